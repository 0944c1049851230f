// The site dialog: creates one site (new-site mode) or lists every site to rename, reorder, delete and change
// them (edit mode). It keeps no copy of the sites: it works on the panel's store object in place, writes it to
// Data/Sites.ini on OK and reloads it from there on Cancel (or when the window is closed by its frame). What it
// needs of the main window (folder picker, remote folder browser, language servers) comes through its hooks.
#pragma once

#include "app/projects/engine/LSPServerOptions.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TLSPForm;
class TQvMemIniFile;

struct TNewSiteHooks {
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> Text;
    std::function<void(const QString& Text)> Message;
    // The folder picker: starts at Folder, true with the chosen one.
    std::function<bool(QString& Folder)> SelectFolder;
    // The remote folder browser in folder mode: true on OK with the profile, the chosen folder (ending in "/",
    // with the selected name appended when there is one) and the server's address.
    std::function<bool(QString& Profile, QString& Folder, QString& Address)> BrowseRemote;
    // The open dialog for a log file: starts with Name, true with the chosen file.
    std::function<bool(QString& Name)> ChooseLogFile;
    // Language servers, by name: running?, start, close, rename a running one's client, apply log options,
    // restart all.
    std::function<bool(const QString& Name)> LSPRunning;
    std::function<void(const TLSPServerOptions& Server)> StartLSPServer;
    std::function<void(const QString& Name)> CloseLSPServer;
    std::function<void(const QString& OldName, const QString& NewName)> RenameLSPServer;
    std::function<void()> UpdateSiteLSPOptions;
    std::function<void()> LSPRestartAllServers;
    // Runs the server settings dialog (tests answer it); unset: exec().
    std::function<int(TLSPForm& Dialog)> RunLSPForm;
};

class TNewSiteForm : public QDialog {
public:
    TNewSiteForm(std::unique_ptr<TQvMemIniFile>& Store, TNewSiteHooks Hooks, QWidget* Parent = nullptr);
    ~TNewSiteForm() override;

    // Before showing: the mode, and the site to choose ("*" in new-site mode; the panel's open site otherwise).
    bool NewSiteMode = false;
    QString CurrentSiteName;
    void SetSiteName(const QString& Name);
    QString SiteName() const { return FSiteName; }
    bool RestartServers() const { return FRestartServers; }
    bool Modified() const { return FModified; }
    QString ProfileName() const { return FProfileName; }
    QString TestProfileName() const { return FTestProfileName; }

    QTreeWidget* ElTree1;
    QPushButton *btnMoveSiteUp, *btnMoveSiteDown, *btnDeleteSite, *btnNewSite;
    QLabel* Header1;
    QLineEdit* txtLocalPath;
    QPushButton* btnLocalPath;
    QCheckBox* cbIncludeHidden;
    QTabWidget* PageControl;
    QLabel *lblRemoteProfile, *lblTestProfile;
    QLineEdit *txtRemotePath, *txtWebPath, *txtTestRemotePath, *txtTestWebPath;
    QPushButton *btnRemotePath, *btnTestRemotePath, *btnRemoveRemote, *btnRemoveTest;
    QCheckBox *cpAutoUploadToRemote, *cpAutoUploadToTest;
    QComboBox* cboLSP;
    QPushButton *btnNewLSP, *btnEditLSP, *btnLSPStart, *btnLSPClose;
    QLabel* LabelServerStatus;
    QGroupBox *GroupBox1, *GroupBox2;
    QCheckBox *cbLSPLogFile, *cbLSPComLog, *cbLSPServerLog;
    QLineEdit* txtLSPLogFile;
    QPushButton* btnLSPLogFile;
    QCheckBox *cbLSPErrors, *cbLSPWarnings, *cbLSPInformation, *cbLSPHints;
    QPushButton *btnOk, *btnCancel;
    QTimer LSPStartTimer, LSPCloseTimer;

    // The handlers (public for tests that drive them as the controls do).
    void btnNewSiteClick();
    void btnDeleteSiteClick();
    void MoveSite(int Delta);
    void btnLocalPathClick();
    void BrowseRemote(bool Test);
    void RemoveServer(bool Test);
    void btnNewLSPClick();
    void btnEditLSPClick();
    void btnLSPStartClick();
    void btnLSPCloseClick();
    void btnLSPLogFileClick();
    void btnOkClick();
    void btnCancelClick();
    // The servers of the shown site, in list order.
    const std::vector<std::unique_ptr<TLSPServerOptions>>& Servers() const { return FServers; }

protected:
    void showEvent(QShowEvent* Event) override;
    void reject() override;

private:
    QString Txt(const char* Section, const char* Key, const char* Default) const;
    void SetTexts();
    void FillList();
    void LoadSite(QTreeWidgetItem* Item);
    void StoreSite();
    void ClearFields();
    void UpdateButtons();
    void SetHeader(const QString& Name);
    void SetChanged();
    void ItemChanged(QTreeWidgetItem* Item);
    void EditorClosed();
    void CurrentItemChanged(QTreeWidgetItem* Item);
    void SelectServer(int Index);
    void ShowRunState();
    TLSPServerOptions* SelectedServer() const;
    void FillServerList(int Select);

    std::unique_ptr<TQvMemIniFile>& FStore;
    TNewSiteHooks H;
    QString FSiteName, FProfileName, FTestProfileName, FPendingName;
    bool FModified = false, FRestartServers = false, FLoading = false, FShownOnce = false, FEnded = false;
    std::vector<std::unique_ptr<TLSPServerOptions>> FServers;
};
