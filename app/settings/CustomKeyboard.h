// The keyboard dialog: gives each command of the main window a primary and a secondary shortcut. It lists the
// configurable actions with their description and both shortcut texts, filters the list by a find box,
// captures keys in two shortcut boxes, names the command that already holds a pressed shortcut, and assigns or
// removes shortcuts on the live actions. The caller writes the keyboard map after OK.
#pragma once

#include "KeyboardMap.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TCustomIniFile;

class TfrmCustomKeyboard : public QDialog {
public:
    explicit TfrmCustomKeyboard(QWidget* Owner);
    ~TfrmCustomKeyboard() override;

    // What the dialog takes from the program: the language texts, the settings file ([Window] CKBHeight and
    // CKBWidth, [Customize] Browser<n>, [VisualThemes] StyleBorder) and the monitor's dots per inch.
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> ReadWideString;
    TCustomIniFile* Settings = nullptr;
    std::function<int()> MonitorDpi;
    // Runs the dialog modally; tests put their own in.
    std::function<int(QDialog& Dialog)> OnExec;

    // Shows the dialog with the action Name selected (none when empty); true when it closed with OK.
    bool Execute(IKeyboardActions& List, const QString& Name);
    void PrepActions(IKeyboardActions& List);
    void ReleaseActions();
    void SetLanguage();
    void SetOptions();

    // The owner of a shortcut text: 0 nobody, 1 an ordinary command (that may lose it), 2 a holder that keeps it.
    int FindAssigned(const QString& Text, QString& Description);
    // Refills the list from FunctionList through the find text.
    void FillList();

    QAction* FAssignedAction = nullptr;
    QString FSelectActionName;
    bool GotKey = false;
    // Case-insensitive name order; the dialog owns none of the actions.
    struct TNameLess {
        bool operator()(const QString& A, const QString& B) const { return A.compare(B, Qt::CaseInsensitive) < 0; }
    };
    std::map<QString, QAction*, TNameLess> FunctionList;
    IKeyboardActions* ActionList = nullptr;

    QLineEdit* txtFind;
    QTreeWidget* ListView;
    QLineEdit* edNewShortcut;
    QLineEdit* edNewShortcut2;
    QPushButton* btnAssign;
    QPushButton* btnRemove;
    QPushButton* btnAssign2;
    QPushButton* btnRemove2;
    QLabel* lblFind;
    QLabel* lblBox1;
    QLabel* lblBox2;
    QLabel* lblCurrent;
    QLabel* lblAssignedTo;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QTimer* TimerUpdate;

    // Column numbers of the list.
    enum { colAction, colDesc, colShortcut1, colShortcut2 };

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    QString Lang(const char* Section, const char* Key, const char* Default) const;
    int Dpi() const;
    QAction* SelectedAction() const;
    QTreeWidgetItem* RowOf(const QString& Name) const;
    bool ShortcutKeyDown(QLineEdit* Box, QKeyEvent* Key);
    void ShortcutKeyUp(QLineEdit* Box);
    void BoxChanged(QLineEdit* Box);
    void AssignClick(bool Secondary);
    void RemoveClick();
    void Remove2Click();
    void ListViewSelect();
};
