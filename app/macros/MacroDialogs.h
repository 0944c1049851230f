// The macro dialogs: the macro manager (record and manager modes), the play-N-times dialog and the macro
// editor, which shows a ".mcr" file as the readable macro script.
#pragma once

#include "app/settings/KeyboardMap.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCustomIniFile;
class TQvMemo;

using TMacroTextLookup = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;

// The owner of a shortcut: the first action of the list holding it (a user tool as the tools text and its
// caption, a macro action as the macros text and its caption, any other by its name), then the browsers of
// [Customize]. False with Owner set when it is taken; true when it is free.
bool FindShortcutOwner(const IKeyboardActions* Actions, TCustomIniFile* Settings, const TMacroTextLookup& Text,
                       const QString& ShortcutText, QString& Owner);

class TPlayMacroNTimesForm : public QDialog {
    Q_OBJECT
public:
    TPlayMacroNTimesForm(const TMacroTextLookup& Text, QWidget* Parent = nullptr);
    int FColumn = 0, FLine = 0, FStartLine = 0, FEndLine = 0, FTotalLines = 0;
    QLineEdit *txtNumber = nullptr, *txtMax = nullptr;
    QRadioButton *cbNumber = nullptr, *cbEOF = nullptr;
    QLabel* Labels[10] = {};
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    TMacroTextLookup FText;
};

class TMacroEditorDlg : public QDialog {
    Q_OBJECT
public:
    // DataFolder: where temp/QvMacro.ini (the completion list of command names) goes; Settings: the colour theme.
    TMacroEditorDlg(const TMacroTextLookup& Text, QWidget* Parent = nullptr, const QString& DataFolder = QString(),
                    TCustomIniFile* Settings = nullptr);
    ~TMacroEditorDlg() override;
    QString FilePath;
    TQvMemo* memo = nullptr;
    QPushButton *btnDone = nullptr, *btnCancel = nullptr;
    QLabel* TntLabel1 = nullptr;
    // Reads FilePath into the editor; false (after saying so) when a stored line cannot be shown.
    bool LoadFile();
    // Done: checks the script, writes the file and ends with OK; a bad line keeps the dialog open with the
    // caret on it. False when nothing was written.
    bool Done();
    // Update indention: the script stored without saving and shown again.
    void UpdateIndent();
    std::function<void(const QString& Text)> OnMessage;

protected:
    void showEvent(QShowEvent* Event) override;
    // Escape in the editor (no completion list showing) cancels, as the Cancel button does.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TMacroTextLookup FText;
    bool FLoaded = false, FUnreadable = false;
    QString T(const char* Section, const char* Key, const char* Default) const;
};

class TMacroDialog : public QDialog {
    Q_OBJECT
public:
    TMacroDialog(const IKeyboardActions* Actions, TCustomIniFile* Settings, const TMacroTextLookup& Text,
                 QWidget* Parent = nullptr);
    bool Recording = false;
    QString SavePath;
    QString MacroName() const { return FMacroName; }
    std::uint16_t MacroShortcut() const { return FMacroShortcut; }

    QLineEdit* txtName = nullptr;
    QTreeWidget* TntListView1 = nullptr;
    QLabel *lblMacroName = nullptr, *lblAssignedTo = nullptr, *lblCurrent = nullptr;
    QPushButton *btnAdd = nullptr, *btnDelete = nullptr, *btnRename = nullptr, *btnEdit = nullptr;
    QGroupBox* GroupNewShortcutKey = nullptr;
    QPushButton *btnAssign = nullptr, *btnRemove = nullptr, *btnClose = nullptr, *btnRecord = nullptr;
    QLineEdit* txtShortcut = nullptr;

    void btnAddClick();
    void RowClick();
    void AssignClick();
    void RemoveClick();
    void RenameClick();
    void DeleteClick();
    void EditClick();
    void CloseClick();
    void RecordClick();
    void SaveMacroList();

    // The question of Rename's name box.
    QString RenamePrompt() const;
    // The new name of Rename (tests answer it); empty: cancelled.
    std::function<QString(const QString& OldName)> OnAskName;
    std::function<void(const QString& Text)> OnMessage;
    // Edit: shows the macro editor for the file; true after Done.
    std::function<bool(const QString& FilePath)> OnEditMacro;
    std::function<void()> OnMacroReload;
    // For the macro editor: the data folder (its temporary completion file) and the settings (colours).
    QString DataFolder;

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    const IKeyboardActions* FActions;
    TCustomIniFile* FSettings;
    TMacroTextLookup FText;
    QString FMacroName;
    std::uint16_t FMacroShortcut = 0;
    bool GotKey = false, FFilled = false;
    QString T(const char* Section, const char* Key, const char* Default) const;
    QTreeWidgetItem* Selected() const;
    void AddRow(const QString& Name, const QString& Shortcut);
    void Renumber();
    void ClearShortcutElsewhere(const QString& Text, QTreeWidgetItem* Row);
    void AssignShortcut();
    void ShortcutKeyUp();
    void Message(const QString& Text);
};
