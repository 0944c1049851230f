// The project settings dialog: edits a working copy of the open project (the nine build commands of the three
// profiles with their file lists, the run command, the output parse string, the options, the encoding warning,
// the diagnostics highlighting and the language servers with their log settings), and starts and stops the
// project's servers on the spot. The caller takes FProject and FRestartServers after OK.
#pragma once

#include "app/projects/engine/ProjectTypes.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TContextHelpHint;

enum class TActiveType { aNone, aCompileD, aCompile, aCompileU, aBuildD, aBuild, aBuildU, aCom1, aCom2, aCom3, aOpt };

// What the dialog asks of the program: the running servers and the pickers.
struct TProjectSettingsHost {
    // A client with that id runs.
    std::function<bool(const QString& Name)> ServerRunning;
    std::function<void(const TLSPServerOptions& Server)> StartServer;
    // An orderly shutdown.
    std::function<void(const QString& Name)> CloseServer;
    // The running client's id follows a rename.
    std::function<void(const QString& OldName, const QString& NewName)> RenameServer;
    // Unset: the program-wide folder and file dialogs.
    std::function<bool(QString& Folder)> SelectFolder;
    std::function<bool(QString& File)> OpenFile;
};

class TProjectSettings : public QDialog {
public:
    TProjectSettings(const TQvProject& Project, TProjectSettingsHost Host, QWidget* Parent = nullptr);
    ~TProjectSettings() override;

    // The working copy and the restart flag, read by the caller after OK.
    TQvProject FProject;
    bool FRestartServers = false;
    TActiveType FActivePage = TActiveType::aCompileD;

    // Left buttons: options, servers, output parsing, compile, build, run, user.
    QToolButton *MenuBtnOptions = nullptr, *MenuBtnLSP = nullptr, *MenuBtnOutputParse = nullptr,
                *MenuBtnCompile = nullptr, *MenuBtnBuild = nullptr, *MenuBtnRun = nullptr, *MenuBtnUser = nullptr;
    QStackedWidget* PageControl = nullptr;
    QWidget *tsOptions = nullptr, *tsLSP = nullptr, *tsOutputParse = nullptr, *tsCommand = nullptr, *tsRun = nullptr;
    // command page
    QLabel* lblCommandTitle = nullptr;
    QTabBar* CmdTabControl = nullptr;
    QLineEdit *txtCompiler = nullptr, *txtBuildArgs = nullptr;
    QToolButton* btnCompilerCmd = nullptr;
    QListWidget *TntListBox1 = nullptr, *TntListBox2 = nullptr;
    QToolButton *btnLeftAll = nullptr, *btnLeft = nullptr, *btnDel = nullptr;
    // run page
    QLineEdit *txtViewer = nullptr, *txtViewArgs = nullptr;
    QToolButton* btnViewerCmd = nullptr;
    QCheckBox* cbViewDOS = nullptr;
    // output parsing
    QLineEdit* txtOutputParse = nullptr;
    // options
    QLineEdit *txtRoot = nullptr, *txtPath = nullptr;
    QToolButton *btnRoot = nullptr, *btnPath = nullptr;
    QCheckBox *cbAddNew = nullptr, *cbAddOpen = nullptr, *cbRemoveClose = nullptr, *cbSaveAllBeforeBuild = nullptr,
              *cbMarkProjectFiles = nullptr, *ElCheckBox1 = nullptr, *cbBOM = nullptr;
    QPushButton* ColorPickerMarkProjectFiles = nullptr;
    QComboBox *cboEncodingsFrom = nullptr, *cboNewline = nullptr;
    // servers
    QCheckBox *cbLSPErrors = nullptr, *cbLSPWarnings = nullptr, *cbLSPInformation = nullptr, *cbLSPHints = nullptr;
    QComboBox* cboLSP = nullptr;
    QPushButton *btnNewLSP = nullptr, *btnEditLSP = nullptr, *btnLSPStart = nullptr, *btnLSPClose = nullptr;
    QCheckBox *cbLSPLogFile = nullptr, *cbLSPComLog = nullptr, *cbLSPServerLog = nullptr;
    QLineEdit* txtLSPLogFile = nullptr;
    QToolButton* btnLSPLogFile = nullptr;
    QLabel* LabelServerStatus = nullptr;
    // bottom bar
    QPushButton *btnHelp = nullptr, *btnOk = nullptr, *btnCancel = nullptr;
    QTimer LSPStartTimer, LSPCloseTimer;

    // The steps, public for tests that drive them as the controls do.
    void ShowPage(QToolButton* Button);
    void CmdTabChange(int Tab);
    void StorePage();
    void btnLeftClick();
    void btnLeftAllClick();
    void btnDelClick();
    void btnNewLSPClick();
    void btnEditLSPClick();
    void btnLSPStartClick();
    void btnLSPCloseClick();
    void cboLSPSelect();
    void UpdateServerState();
    void btnOkClick();
    bool FormHelp(int HelpContext, const QPoint& GlobalPos);
    QLabel* HintWnd() const;

protected:
    bool event(QEvent* Event) override;
    void done(int Result) override;

private:
    struct TCommandRef {
        QString *Program, *Args;
        QStringList* Files;
    };
    TCommandRef CommandOf(TActiveType T);
    TActiveType CommandAt(QToolButton* Button, int Tab) const;
    void LoadCommand(TActiveType T);
    void StoreIncludedFiles();
    void LoadControls();
    void LoadOptionsBoxes();
    void LoadLogControls();
    TLSPServerOptions* SelectedServer();
    void SetTabCaptions(bool User);
    // A file from the host's chooser, else the open dialog, starting at File; false when none was chosen.
    bool ChooseFile(QString& File);
    void ChooseProgram(QLineEdit* Edit);
    bool ChooseFolder(QString& Folder);
    void ApplyLanguage();
    void SetMarkColor(quint32 Color);

    TProjectSettingsHost FHost;
    TContextHelpHint* FHelpHint = nullptr;
    QButtonGroup* FMenuGroup = nullptr;
    QToolButton* FPressed = nullptr;
    int FInitialCodePageIndex = -1;
    int FInitialCodePage = 0;
    quint32 FMarkColor = 0;
};
