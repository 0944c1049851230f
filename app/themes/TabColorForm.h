// The dialog of tab colours by file extension or folder: the groups of [TabColors] with their top and bottom
// colours and the override of the active tab, edited in a list and written back into the settings object (not
// the file) on OK. What it needs of the main window (texts, the folder picker, the input box, a message) comes
// through TTabColorFormHost. Also the two small widgets the tab colour page shares with it: a colour button and
// a sample tab painted like a document tab.
#pragma once

#include "TabColors.h"

#include <QDialog>
#include <QIcon>
#include <QToolButton>

#include <functional>

class QCheckBox;
class QColorDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TMemIniFileW;

// A button showing a colour; SetColor to another colour runs OnChange.
class TTabColorButton : public QToolButton {
    Q_OBJECT
public:
    explicit TTabColorButton(QWidget* Parent = nullptr);
    TColor Color() const { return FColor; }
    void SetColor(TColor Color);
    std::function<void()> OnChange;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TColor FColor = clBlack;
};

// A tab sample: a top-to-bottom gradient of 32 bands under its caption.
class TTabSample : public QWidget {
    Q_OBJECT
public:
    explicit TTabSample(const QString& Caption, QWidget* Parent = nullptr);
    TColor From = clBtnFace, To = clBtnFace, TextColor = clBlack;
    bool Bold = false;
    QString Caption;
    QSize sizeHint() const override { return QSize(90, 24); }

protected:
    void paintEvent(QPaintEvent* Event) override;
};

// Fills Rect with 32 bands from From (top) to To (bottom), or with From alone when they are equal.
void PaintTabGradient(class QPainter& Painter, const QRect& Rect, const QColor& From, const QColor& To);

struct TTabColorFormHost {
    TMemIniFileW* Ini = nullptr;
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> ReadText;
    std::function<bool(QString& Folder)> SelectFolder;                      // true with Folder replaced
    std::function<bool(const QString& Prompt, QString& Value)> InputBox;    // true on OK
    std::function<void(const QString& Text)> ShowMessage;
};

class TTabColorForm : public QDialog {
    Q_OBJECT
public:
    explicit TTabColorForm(const TTabColorFormHost& Host, QWidget* Parent = nullptr);

    void LoadTabColors();
    void SaveTabColors();
    // Runs the colour dialog of a colour button; default exec(). Tests replace it.
    std::function<int(QColorDialog& Dialog)> RunColorDialog;

    QCheckBox *ElCheckBox1, *ElCheckBox2;
    QLineEdit* TntEdit;
    QToolButton *btnFolder, *btnUp, *btnDown;
    QPushButton *btnAdd, *btnRename, *btnDelete, *btnOk, *btnCancel;
    QListWidget* TntListBox;
    TTabColorButton *ColorActEdTab, *ColorActEdTabTo;
    TTabSample* ElPanel1;
    QLabel *TntLabel1, *TntLabel2, *TntLabel28, *TntLabel30;

private:
    void SetLanguage();
    void ElCheckBox1Click();
    void TntListBoxClick();
    void btnFolderClick();
    void btnAddClick();
    void btnRenameClick();
    void btnDeleteClick();
    void Move(int By);
    void PickColor(TTabColorButton* Button);
    void ColorChange(bool Top);
    void EnableGroupControls(bool Enabled);
    Themes::TTabColorGroup* Selected();
    QString Text(const char* Section, const char* Key, const QString& Default = QString()) const;

    TTabColorFormHost FHost;
    std::vector<Themes::TTabColorGroup> FGroups;  // parallel to the list's rows
};
