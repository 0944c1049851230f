// The customisable toolbars: each control of a toolbar is a named button (its object name, "TBNew" and so on)
// whose place and visibility the toolbar's layout store keeps, and the customisation dialog that lists them.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QAction;
class QComboBox;
class QIcon;
class QListWidget;
class QSize;
class QToolBar;
class QToolButton;

// Adds a button for Action named Name; the desktop theme's icon IconName, else the caption.
QToolButton* AddToolbarButton(QToolBar* Toolbar, const QString& Name, QAction* Action, const QString& IconName);
// Gives a button its command, with the icon named by its IconName, else a lettered tile from the caption.
void BindToolbarButton(QToolButton* Button, QAction* Action);
QIcon FallbackToolbarIcon(const QString& Caption, const QSize& Size, bool AsGiven = false);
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

struct TToolbarInfo {
    QToolBar* Toolbar01 = nullptr;
    QToolBar* Toolbar02 = nullptr;
    QToolBar* Toolbar03 = nullptr;
    // The image lists come with the toolbar image lists; the buttons carry their icons themselves.
    const void* Images01 = nullptr;
    const void* Images02 = nullptr;
    const void* Images03 = nullptr;
};

// The toolbar customisation dialog: the chosen toolbar's controls with a check box for visibility (applied at
// once), up and down; TBNew, TBOpen and TBSave of the main toolbar stay checked and cannot be unchecked.
class TMenuCustomForm : public QDialog {
    Q_OBJECT
public:
    explicit TMenuCustomForm(QWidget* Parent = nullptr);
    void SetCaptionString(const QString& Value);
    QString CaptionString() const { return FCaptionString; }
    QComboBox* ComboBox = nullptr;
    TToolbarInfo ToolbarInfo;
    int FPosLeft = 0, FPosTop = 0;
    QRect FMainFormRect;
    // Selects a toolbar (0 first, 1 second, 2 third) and lists its controls.
    void SetInitToolbar(int Index);
    QListWidget* List() const { return FList; }
    QToolBar* SelectedToolbar() const;
    void MoveSelected(int Delta);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void Fill();
    QString FCaptionString;
    QListWidget* FList = nullptr;
    bool FFilling = false;
};
