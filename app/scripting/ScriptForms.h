// The scripts' forms and graphics on Qt widgets: "TForm" with labels, edits, memos, buttons, check boxes, list
// boxes, combo boxes, panels and paint boxes; "TFont", "TPen", "TBrush" and "TCanvas". Events (OnClick,
// OnChange, OnDblClick, OnPaint, OnShow, OnClose) are assignable to script procedures. A control the script
// creates belongs to the script's component and to its Owner control: freeing either frees the control, its
// window goes at once (hidden, deleted once control returns to the event loop) and its handlers never fire again.
#pragma once

#include "app/scripting/engine/ScriptHost.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QDialog;

// Delphi-style colours: $00BBGGRR, the system colours as negative numbers.
QColor ScriptColor(qint64 Color);

class TScriptFont : public IScriptHost {
public:
    QString ScriptClassName() const override { return QStringLiteral("TFont"); }
    QVariant ScriptGet(const QString& Name) override;
    void ScriptSet(const QString& Name, const QVariant& Value) override;
    QFont Font;
    qint64 Color = 0;  // clBlack
    std::function<void()> Changed;
};

class TScriptPen : public IScriptHost {
public:
    QString ScriptClassName() const override { return QStringLiteral("TPen"); }
    QVariant ScriptGet(const QString& Name) override;
    void ScriptSet(const QString& Name, const QVariant& Value) override;
    qint64 Color = 0;
    int Width = 1;
};

class TScriptBrush : public IScriptHost {
public:
    QString ScriptClassName() const override { return QStringLiteral("TBrush"); }
    QVariant ScriptGet(const QString& Name) override;
    void ScriptSet(const QString& Name, const QVariant& Value) override;
    qint64 Color = 0xFFFFFF;  // clWhite
    int Style = 0;            // bsSolid; 1 bsClear
};

// Draws through whatever painter its owner hands over: a paint box's, a printer page's. Outside a drawing
// moment the calls are refused with a script error.
class TScriptCanvas : public IScriptHost {
public:
    TScriptCanvas();
    ~TScriptCanvas() override;
    QString ScriptClassName() const override { return QStringLiteral("TCanvas"); }
    QVariant ScriptCall(const QString& Name, QVariantList& Args) override;
    QVariant ScriptGet(const QString& Name) override;
    // The painter of the drawing moment, null outside one.
    std::function<QPainter*()> Painter;

    std::unique_ptr<TScriptFont> Font;
    std::unique_ptr<TScriptPen> Pen;
    std::unique_ptr<TScriptBrush> Brush;
    QPoint PenPos;

private:
    void Draw(const std::function<void(QPainter&)>& F);
    void Prepare(QPainter& P, bool Fill) const;
};

// "TStrings" over a list box's, combo box's or memo's lines.
class TScriptWidgetStrings : public IScriptHost {
public:
    QString ScriptClassName() const override { return QStringLiteral("TStrings"); }
    QVariant ScriptCall(const QString& Name, QVariantList& Args) override;
    QVariant ScriptGet(const QString& Name) override;
    void ScriptSet(const QString& Name, const QVariant& Value) override;
    std::function<QStringList()> Get;
    std::function<void(const QStringList&)> Set;
};

class TScriptControl : public IScriptHost {
public:
    // Kind: the registered class name ("TForm", "TButton", ...).
    TScriptControl(const QString& Kind, TScriptControl* Owner);
    ~TScriptControl() override;
    QString ScriptClassName() const override { return FKind; }
    QVariant ScriptCall(const QString& Name, QVariantList& Args) override;
    QVariant ScriptGet(const QString& Name) override;
    void ScriptSet(const QString& Name, const QVariant& Value) override;

    QWidget* Widget() const { return FWidget; }
    QDialog* Form() const;
    // The parent window of new forms (the main window in the program), null for none.
    static inline std::function<QWidget*()> FormParent;
    // Every control of Kind that scripts may create (the test and the shell read the list).
    static const QStringList& Kinds();

private:
    QString FKind;
    QPointer<QWidget> FWidget;
    std::unique_ptr<QObject> FContext;  // receiver of the widget's signals; gone with the control
    std::vector<IScriptHost*> FOwned;   // controls made with this one as Owner
    TScriptControl* FOwner = nullptr;
    TScriptControl* FParentHost = nullptr;
    bool FHiddenByScript = false;
    std::unique_ptr<TScriptFont> FFont;
    std::unique_ptr<TScriptCanvas> FCanvas;
    std::unique_ptr<TScriptWidgetStrings> FItems;
    qint64 FColor = -1;  // none set: the palette's
    int FModalResult = 0, FTag = 0;
    QString FName;
    void Raise(const char* Event);
    void ApplyFont();
};

// Registers the control, graphics and canvas classes with the colour, style and modal-result constants.
void RegisterScriptForms(TScriptGlobalUnit& Unit);
