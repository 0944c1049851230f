// The customisable toolbars: each control of a toolbar is a named button (its object name, "TBNew" and so on)
// whose place and visibility the toolbar's layout store keeps, and the customisation dialog that lists them.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/ThemeIcons.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QIcon;
class QListWidget;
class QSize;
class QToolBar;
class QToolButton;
class QWidget;

// Adds a button for Action named Name; the desktop theme's icon IconName, else the caption.
QToolButton* AddToolbarButton(QToolBar* Toolbar, const QString& Name, QAction* Action, const QString& IconName);
// Gives a button its command, with the first icon its IconName names ("a|b|own:c", see ThemeIcons::Named);
// a button whose names give no icon shows its caption.
void BindToolbarButton(QToolButton* Button, QAction* Action);
// The toolbar's controls in toolbar order, their names and the toolbar's action that shows each one.
QStringList ToolbarControlNames(const QToolBar* Toolbar);
QAction* ToolbarControlAction(const QToolBar* Toolbar, const QString& Name);
bool ToolbarControlVisible(const QToolBar* Toolbar, const QString& Name);
void SetToolbarControlVisible(QToolBar* Toolbar, const QString& Name, bool Visible);
// Moves a control one place up (Delta -1) or down (+1).
void MoveToolbarControl(QToolBar* Toolbar, const QString& Name, int Delta);
// A toolbar's layout store (a UTF-16 INI): [Toolbar] Order = the names in order, [Buttons] name = 1 or 0.
void SaveToolbarLayout(const QToolBar* Toolbar, const QString& FileName);
// Restores order and visibility; names the store does not list keep their place and state.
void RestoreToolbarLayout(QToolBar* Toolbar, const QString& FileName);

// A spacer control of a toolbar: a thin divider that the customisation list shows as "---".
QWidget* AddToolbarSpacer(QToolBar* Toolbar, const QString& Name);
bool IsToolbarSpacer(const QWidget* Control);
// The widget of a named control.
QWidget* ToolbarControl(const QToolBar* Toolbar, const QString& Name);
// Moves control Name to the place of control Other (before it when Before, else after it).
void MoveToolbarControlBeside(QToolBar* Toolbar, const QString& Name, const QString& Other, bool Before);

struct TToolbarInfo {
    // The image lists come with the toolbar image lists; the buttons carry their icons themselves.
    const void* Images01 = nullptr;
    const void* Images02 = nullptr;
    const void* Images03 = nullptr;
    // The layout files of the three toolbars (not used by the customisation list).
    QString IniFilePath01, IniFilePath02, IniFilePath03;
    QToolBar* Toolbar01 = nullptr;
    QToolBar* Toolbar02 = nullptr;
    QToolBar* Toolbar03 = nullptr;
    // Toolbars that continue the first and the second to the right; none so far.
    QToolBar* ToolbarMainRight = nullptr;
    QToolBar* ToolbarEdRight = nullptr;
};

// One row of the customisation list: the control's image (-1: none), its name, and false for the rows that
// cannot be changed.
struct TListObject {
    int ImageIndex = -1;
    QString Name;
    bool Enabled = true;
};

// The toolbar customisation list: the chosen toolbar's controls (those with a Tag of 1 or more are not listed),
// ticked when shown; ticking shows or hides the live control at once, Move Up and Move Down move the row and the
// control together. TBNew, TBOpen and TBSave stay ticked and cannot be changed. Closes on Esc, its close button
// or when it loses the activation.
class TMenuCustomForm : public QDialog {
    Q_OBJECT
public:
    explicit TMenuCustomForm(QWidget* Parent = nullptr);
    void SetCaptionString(const QString& Value);
    QString CaptionString() const { return FCaptionString; }
    QComboBox* ComboBox = nullptr;
    QAbstractButton* btnMoveUp = nullptr;
    QAbstractButton* btnMoveDown = nullptr;
    QAbstractButton* TntBitBtn1 = nullptr;
    TToolbarInfo ToolbarInfo;
    int FPosLeft = 0, FPosTop = 0;
    QRect FMainFormRect;
    int FInitToolbar = 0;
    // Selects a toolbar (0 main, 1 editor, 2 user) and lists its controls.
    void SetInitToolbar(int Index);
    QListWidget* List() const { return FList; }
    QToolBar* SelectedToolbar() const;
    const QList<TListObject>& ListObjects() const { return FObjects; }
    // Moves the selected row with its control one place up (-1) or down (+1).
    void MoveSelected(int Delta);
    // The main window's hint text of a control (empty when it has none).
    std::function<QString(QWidget* Control)> OnHintString;
    // The toolbar image height the rows are sized for.
    int FToolbarImageSize = 16;
    // Ticks or clears a row as a click on its box does.
    void SetRowChecked(int Row, bool Checked);

protected:
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void done(int Result) override;

private:
    void Fill();
    void UpdateMoveButtons();
    QString RowText(QWidget* Control) const;
    QString FCaptionString;
    int FRowHeight = 20;
    QListWidget* FList = nullptr;
    QList<TListObject> FObjects;
    QToolBar* FToolbar = nullptr;
    QToolBar* FToolbar2 = nullptr;
    bool FFilling = false;
    bool FClosing = false;
    bool FWasActive = false;
};
