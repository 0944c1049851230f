// The clip panel's three modal dialogs: the item editor (name, text, variables, shortcut), the folder editor
// (name and shortcut, or an abbreviation folder's syntax) and the copy dialog (a check tree of clips to import
// or export). The panel fills them, runs them and reads them back.
#pragma once

#include "ClipTexts.h"
#include "app/clips/ClipLibrary.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class IKeyboardActions;
class TCustomIniFile;

// The shortcut group of both editors: a capture box that takes no typing, and who holds the captured key.
// OnCheckShortcut answers whether the key text is free, else fills the holder's name.
class TClipShortcutGroup : public QObject {
    Q_OBJECT
public:
    TClipShortcutGroup(QDialog* Dialog, const TClipText& Text);
    QGroupBox* GroupNewShortcutKey;
    QLineEdit* txtShortcut;
    QLabel* lblCurrent;
    QLabel* lblAssignedTo;
    std::function<bool(const QString& KeyText, QString& Holder)> OnCheckShortcut;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QDialog* FDialog;
    bool GotKey = false;
    void KeyUp();
};

// Where a key text is already in use. The item editor names user tools ("#" hint) and macros ("¤" hint) by
// their caption; the folder editor names every action by its name and also looks into the macro list and the
// tool definitions. Browsers come from [Customize] Browser<n>. True when the key is free.
struct TClipShortcutSources {
    IKeyboardActions* Actions = nullptr;
    TCustomIniFile* Settings = nullptr;
    QString DataFolder;  // the user-data folder
    TClipText Text;
};
bool ClipCheckShortcut(const TClipShortcutSources& Sources, bool FolderEditor, const QString& KeyText, QString& Holder);

class TUserMenuForm : public QDialog {
    Q_OBJECT
public:
    TUserMenuForm(const TClipText& Text, QWidget* Parent = nullptr);
    QLineEdit* txtItem;
    QPlainTextEdit* DataMemo;
    QTableWidget* StringGrid1;
    QMenu* popVarMenu;
    QPushButton* btnMemoEnd;
    QPushButton* btnHelpStart;
    QLabel* lblMessage;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    TClipShortcutGroup* Shortcut;
    std::function<void()> OnHelp;

    // "[[name]]" from a typed name; a text of one character stays as it is.
    static QString CompleteName(const QString& Typed);
    // Fills row 0 and the "..." and "x" columns.
    void InitGrid();
    void SetRow(int Row, const QString& Name, const QString& Value);
    // The rows from 1 with a name, in order.
    QList<QPair<QString, QString>> Variables() const;
    // The variable menu's entry Index (0-based, in menu order) applied to Row.
    void ApplyTemplate(int Row, int Index);
    // Column 3's "x": rows below move up, the last row is emptied.
    void RemoveRow(int Row);
    void CellSelected(int Row, int Column);

private:
    TClipText FText;
    int FRow = 0, FCol = -1;
    bool FCompleting = false;
    void ResizeColumns();
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
};

class TClipFolderForm : public QDialog {
    Q_OBJECT
public:
    TClipFolderForm(const TClipText& Text, QWidget* Parent = nullptr);
    QLabel* TntLabel2;
    QComboBox* txtItem;
    QPushButton* TntBitBtn1;
    QPushButton* TntBitBtn2;
    TClipShortcutGroup* Shortcut;
    bool FNewAbbrevFolder = false;
    bool FAbbrevationName = false;
    QString FSelectedHighlighter;
    // The syntax names for an abbreviation folder ([Syntaxlist] List split at "|").
    QStringList SyntaxList;
    // What showing does: the name field's kind and list, the shortcut group's state. Called once.
    void FormShow();
    QString Name() const;
    void SetName(const QString& Name);

private:
    TClipText FText;
    bool FShown = false;
    void showEvent(QShowEvent* Event) override;
};

class TClipsCopyForm : public QDialog {
    Q_OBJECT
public:
    TClipsCopyForm(const TClipText& Text, bool Importing, QWidget* Parent = nullptr);
    QTreeWidget* ElTree1;
    QLabel* Label1;
    QCheckBox* cbImportToSelected;
    QPushButton* Button1;
    QPushButton* Button2;
    bool FImporting;
    std::function<QIcon(int)> OnImage;
    // The check tree holds a copy of Root's children, every node checked as given.
    void Fill(const TClipNode& Root, bool Checked);
    // The checked nodes as a tree (the check tree's top level becomes Out's children); shortcuts are left out
    // when KeepShortcuts is false.
    void CheckedNodes(TClipNode& Out, bool KeepShortcuts) const;
    TClipNode Tree;  // what the check tree shows

private:
    void AddItems(const TClipNode& From, QTreeWidgetItem* Parent, bool Checked);
};
