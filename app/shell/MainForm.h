// The main window: its creation (settings, tracing, installation, shared objects) and its first show
// (single-instance registration, recent lists, the command line, the start-up timer).
#pragma once

#include "CommandLine.h"
#include "MainFormHelper.h"
#include "StandIns.h"

#include "app/documents/DocumentCommands.h"

#include "app/documents/Documents.h"

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QTabWidget;
class QTimer;
class TCopyDataWindow;
class TMemIniFileW;
class TQvMRUList;
class TRunOnce;

// Program-wide state of the main window's unit.
extern std::unique_ptr<TMemIniFileW> SettingsIni;
extern bool ClosingFlag;
extern bool ClearTempOnExit;
extern bool RunningUnderWine;
extern bool ProgramClosing;
extern bool SessionEnding;
extern TRunOnce* RunOnce;
extern QString AppIconPath;
extern int AppIconNumber;

enum TPanelStatus { pstOpen, pstMinimized, pstOther };

// Start placement of the window.
struct TWindowPlacement {
    QRect Normal;
};

class TMainForm : public QMainWindow, private TCommandLineTarget, public IDocumentsHost {
    Q_OBJECT
public:
    // Arguments: the program's arguments without its name.
    explicit TMainForm(const QStringList& Arguments, QWidget* Parent = nullptr);
    ~TMainForm() override;

    // The creation steps; false when the user refused the first-run installation (nothing was created and the
    // process ends with exit code 0).
    bool FormCreate();
    // The show steps; the body runs on the first show only.
    void FormShow();

    // Asks a Yes/No question; a message box unless a caller puts another answerer in.
    std::function<bool(const QString& Text)> OnConfirm;

    TMainFormHelper* Helper() const { return FHelper; }
    // The documents of the tab groups; made by the creation, nil before it.
    TDocuments* Documents() const { return FDocuments.get(); }
    // File > Open: the open dialog with its encoding choice, then every chosen file opened.
    void FileOpenClick();
    const QStringList& OpenedFiles() const { return FOpenedFiles; }
    std::uint64_t WindowHandle() const;

    // Computes the start placement from [Window] Left, Top, Width, Height; sets the width, returns left and top.
    void ReadWindowPlacement(TWindowPlacement& Placement, int& Left, int& Top);
    // Shows 1 to 6 tab groups: area 1 holds 1 or 2, areas 2 and 3 hold 0 to 2; -1 leaves an area as it is.
    void ShowDocumentTabGroups(int Area1, int Area2, int Area3);
    int VisibleTabGroups() const;

    // Fields with the first values of the creation.
    int FCloneNr = 1;
    int FOldDPI = 96;
    TPanelStatus FTerminalPanelStatus = pstOther;
    bool FHexValueSearch = true;
    double FDualViewSize = 0.5;
    QString FDefaultSavePath;
    QString WinVer;
    int FToolbarSize = 28, FPanelToolbarSize = 24, FEditorToolbarSize = 24;
    int FSortFormLeft = -2147483647, FSortFormTop = -2147483647, FSpellFormLeft = -2147483647,
        FSpellFormTop = -2147483647, FSearchFormLeft = -2147483647, FSearchFormTop = -2147483647,
        FExtSearchFormLeft = -2147483647, FExtSearchFormTop = -2147483647;
    bool FLoadParams = false;
    bool FIsChromeEnabled = false;
    bool FMaximized = false;
    bool FRunAsAdmin = false;
    int FLine = 0;
    int FKeyboardCodePage = 0;
    QString FMarkdownExtensions;
    QString FParamStrings;
    std::uint64_t FWndHandle = 0;
    TWindowPlacement FWindata;

    // IDocumentsHost
    TMemIniFileW& Settings() override;
    QString DataFolder() const override;
    QString LanguageText(const QString& Section, const QString& Key, const QString& Default) const override;
    void Trace(const QString& Text, bool EmptyLineBefore) override;
    void DebugListAdd(const QString& Text) override;
    void ActionTraceAdd(const QString& Name, const QString& Value) override;
    void AddToRecentList(const QString& Path) override;
    void ShowMessage(const QString& Text) override;
    void ShowError(const QString& Text) override;
    bool AskYesNo(const QString& Text) override { return Confirm(Text); }
    bool InputPassword(QString& Value) override;
    void SetCaption(const QString& Text) override { setWindowTitle(Text); }
    void SetStatusText(int Panel, const QString& Text) override;
    bool ProgramClosing() const override { return ::ProgramClosing || ClosingFlag; }
    void ShowEditorPage() override;
    void ClosePage(TElTabSheet* Sheet, TQvDocumentMemo* Memo) override;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    // TCommandLineTarget
    void RestoreCrashFiles(bool Ask) override;
    void LoadStoredParamStrings(bool Lock) override;
    void ProcessParam(const QString& FileName, int CodePage, bool ReadOnly, bool Reload, bool Hex, bool Binary,
                      bool Monitor) override;
    bool CloseDocument(const QString& FileName) override;
    void SetDefaultSavePath(const QString& Folder) override;
    void BeginUpdateAll() override;
    void EndUpdateAll() override;

    void BuildWindow();
    void LoadRecentLists();
    void SaveRecentLists();
    void CompareTwoFiles(const QString& Left, const QString& Right);
    std::int64_t CopyDataReceived(std::uint64_t Code, const QByteArray& Data);
    void ParamsTimerTimer();
    void StartupTimerTimer();
    bool Confirm(const QString& Text);

    QStringList FArguments;
    TMainFormHelper* FHelper = nullptr;
    std::unique_ptr<TCopyDataWindow> FCopyData;
    std::unique_ptr<TQvMRUList> FMRU, FMRUClosed, FMRUScript, FMRUProject;
    std::unique_ptr<TMemIniFileW> FLanguageFile, SyntaxIni, FImageListOptions;
    std::unique_ptr<TScriptEngine> fsScript1;
    std::unique_ptr<TScFileStorage> ScFileStorage;
    std::unique_ptr<TScSSHClient> ScSSHClient;
    std::unique_ptr<TScSFTPClient> ScSFTPClient;
    std::unique_ptr<TNHunspell> FBEHunspell1;
    std::unique_ptr<TDockManager> LMDDockManager1;
    QStringList FFTPLogList, FOptionsSyntaxList, FMappings, FFTPTreeList, FTPFileList, FNavigationHistory,
        FActionTraceList;
    std::unique_ptr<TDocuments> FDocuments;
    // ---- saving, new documents and closing (MainFormSave.cpp)
public:
    TDocumentCommands* DocumentCommands() const { return FDocCommands.get(); }
private:
    void SetupDocumentCommands();
    std::unique_ptr<TDocumentCommands> FDocCommands;
    // ----
    QWidget* FEditorPage = nullptr;
    QLabel* FStatusPanels[8] = {};
    QTimer* FParamsTimer = nullptr;
    QTimer* FStartupTimer = nullptr;
    QStringList FOpenedFiles;  // paths opened so far; documents come with the editor
    bool FUpdateAllDocuments = false;
};
