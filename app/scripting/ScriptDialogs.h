// The scripts' dialogs and the two platform globals: MessageDlg and InputBox/InputQuery on Qt's message and
// input boxes, "TOpenDialog"/"TSaveDialog" over the program's one open and save dialog, "Printer" (a QPrinter with
// a canvas; with FileName set it prints to a PDF file, which replaces the old file only at EndDoc) and
// "Clipboard" (text, through the editor's clipboard helper, so that its private markers never travel along).
#pragma once

#include "ScriptForms.h"

#include <functional>
#include <memory>

class QPrinter;

class TScriptFileDialog : public IScriptHost {
public:
    explicit TScriptFileDialog(bool Save) : FSave(Save) {}
    ~TScriptFileDialog() override;
    QString ScriptClassName() const override { return FSave ? QStringLiteral("TSaveDialog") : QStringLiteral("TOpenDialog"); }
    QVariant ScriptCall(const QString& Name, QVariantList& Args) override;
    QVariant ScriptGet(const QString& Name) override;
    void ScriptSet(const QString& Name, const QVariant& Value) override;

private:
    bool FSave;
    QString FFileName, FFilter, FInitialDir, FDefaultExt, FTitle;
    int FFilterIndex = 1, FOptions = 0;
    std::unique_ptr<TScriptWidgetStrings> FFiles;
    QStringList FFileList;
};

class TScriptClipboard : public IScriptHost {
public:
    QString ScriptClassName() const override { return QStringLiteral("TClipboard"); }
    QVariant ScriptCall(const QString& Name, QVariantList& Args) override;
    QVariant ScriptGet(const QString& Name) override;
    void ScriptSet(const QString& Name, const QVariant& Value) override;
};

class TScriptPrinter : public IScriptHost {
public:
    TScriptPrinter();
    ~TScriptPrinter() override;
    QString ScriptClassName() const override { return QStringLiteral("TPrinter"); }
    QVariant ScriptCall(const QString& Name, QVariantList& Args) override;
    QVariant ScriptGet(const QString& Name) override;
    void ScriptSet(const QString& Name, const QVariant& Value) override;

private:
    std::unique_ptr<QPrinter> FPrinter;
    std::unique_ptr<class QPainter> FPainter;
    std::unique_ptr<TScriptCanvas> FCanvas;
    QString FFileName, FTitle, FPartFile;
    int FOrientation = 0, FPage = 0;
    void Finish(bool Keep);
};

// The globals "Printer" and "Clipboard"; they live as long as the unit that names them.
struct TScriptLibraryObjects {
    TScriptPrinter Printer;
    TScriptClipboard Clipboard;
};

// The interface texts (section, key, built-in text) and the window dialogs and new forms sit over.
struct TScriptDialogEnvironment {
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> Text;
    std::function<QWidget*()> Parent;
};

// Registers the general classes, forms, graphics, dialogs, printer and clipboard, adds "Printer" and "Clipboard"
// and makes Qt's boxes the program-wide answer of MessageDlg and InputQuery.
std::unique_ptr<TScriptLibraryObjects> RegisterScriptLibraries(TScriptGlobalUnit& Unit, TScriptDialogEnvironment Env = {});

// The message box of MessageDlg (Buttons: the mb* bits) and the input box of InputQuery, as Qt shows them.
int ScriptMessageDlg(const TScriptDialogEnvironment& Env, const QString& Text, int Type, int Buttons);
bool ScriptInputQuery(const TScriptDialogEnvironment& Env, const QString& Caption, const QString& Prompt, QString& Value);
