// Settings export and import: the twelve-item check list over SettingsArchive. The main window sets the mode
// and the hooks for its own steps (saving layouts, lists and the settings, showing the archive, restarting),
// shows the dialog modally and frees it.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

class TImportExportForm : public QDialog {
    Q_OBJECT
public:
    using TReadText = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;
    TImportExportForm(QWidget* Parent, const QString& DataFolder, const QString& SettingsFile, TReadText Text);

    bool FImport = false;
    QListWidget* ListBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The main window's steps. Item 1: toolbars, window layout, dock layout and tab groups into their files;
    // item 3: the recent lists; item 7: the clip panel's tree state; item 0: the settings file.
    std::function<void()> OnSaveLayouts, OnSaveRecentLists, OnSaveClipTree, OnSaveSettings;
    // The new archive shown in the file manager.
    std::function<void(const QString& Archive)> OnShowArchive;
    // After an import: the program restarts.
    std::function<void()> OnRestart;
    // The archive dialog (Save: the export's save dialog with Proposed); empty when cancelled. Unset: the
    // program-wide open/save dialog.
    std::function<QString(bool Save, const QString& Proposed)> OnChooseArchive;
    std::function<void(const QString& Text)> OnMessage;
    std::function<bool(const QString& Text)> OnAsk;

    // Import, first part (FormShow): the archive chosen and unpacked, the items of the archive enabled. False
    // when the dialog should not come up (cancelled, refused or broken archive).
    bool PrepareImport();
    // OK: the export or the import; false when it stopped (a message said why).
    bool RunExport();
    bool RunImport();
    int exec() override;
    QString LastArchive() const { return FArchive; }

private:
    void SetTexts();
    void ItemChanged(int Row);
    void Say(const QString& Text);
    bool Ask(const QString& Text);
    QString T(const char* Section, const char* Key, const QString& Default) const;
    QString Choose(bool Save, const QString& Proposed);
    QString FDataFolder, FSettingsFile, FArchive;
    TReadText FText;
    bool FFilling = false;
};
