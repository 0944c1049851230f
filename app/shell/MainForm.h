// The main window: its creation (settings, tracing, installation, shared objects) and its first show
// (single-instance registration, recent lists, the command line, the start-up timer).
#pragma once

#include <atomic>
#include <future>
#include <map>

#include <QElapsedTimer>

#include "ActionList.h"
#include "CommandLine.h"
#include "FullScreenForm.h"
#include "MainFormHelper.h"
#include "MainMenu.h"
#include "DockPanels.h"
#include "MessagePanel.h"
#include "StandIns.h"
#include "StatusBar.h"
#include "ToolbarImageLists.h"
#include "platform/TaskbarProgress.h"
#include "Toolbars.h"

#include "app/clips/ClipSync.h"
#include "app/commands/MainCommands.h"
#include "app/macros/MacroFiles.h"
#include "app/macros/MacroPlayer.h"
#include "app/commands/NavigationHistory.h"
#include "app/documents/DocumentCommands.h"

#include "app/documents/Documents.h"
#include "app/documents/CompareReports.h"
#include "app/documents/PrintDocuments.h"
#include "app/startpage/Sessions.h"
#include "app/startpage/UpdateDlg.h"
#include "app/documents/StatusFields.h"
#include "app/dialogs/EditorTabForm.h"
#include "app/settings/OptionDialog.h"
#include "app/search/bar/SearchForm.h"
#include "platform/LineDiff.h"

#include <QHash>
#include "platform/FileStamp.h"
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QRect>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QActionGroup;
namespace TidyRun {
struct TTidyResult;
}
class QDockWidget;
class QGridLayout;
class QKeyEvent;
class QMoveEvent;
class QLineEdit;
class QMimeData;
class QDialog;
class TFrameStackForm;
class TSplashScreen;
class TMenuSearchForm;
class TTabDocListForm;
class TFindBookmarkNoteForm;
class TNavigationHistoryForm;
class TSearchModalForm;
class ISearchWindowHost;
class TSearchResultsPanel;
class QLabel;
class QLockFile;
class TInstanceSlot;
class QToolBar;
class QToolButton;
class QTabWidget;
class QTimer;
class TfrmCustomKeyboard;
class QScreen;
class QSystemTrayIcon;
class TTimerPool;
class TCopyDataWindow;
class TIdleClock;
class TMemIniFileW;
class TQvMRUList;
class TQvPrinter;
class TRunOnce;
class TUpdateForm;

// Program-wide state of the main window's unit.
extern std::unique_ptr<TMemIniFileW> SettingsIni;
extern bool ClosingFlag;
extern bool ClearTempOnExit;
// The documents were saved to the crash area and closed before the exit (update installation, end of session).
extern bool ExitPrepared;
extern bool RunningUnderWine;
extern bool ProgramClosing;
extern bool SessionEnding;
// Set while the program restarts itself: no file is loaded, and the close asks nothing and writes no state.
extern bool RestartInProgress;
extern TRunOnce* RunOnce;
extern QString AppIconPath;
extern int AppIconNumber;

enum TPanelStatus { pstOpen, pstMinimized, pstOther };

// Start placement of the window.
struct TWindowPlacement {
    QRect Normal;
};

class TSymbolsForm;
class TDocumentSymbolsForm;
class TConvertForm;
class TQvCompletionList;
class TMainForm : public QMainWindow, private TCommandLineTarget, public IDocumentsHost, public ICommandsHost {
    Q_OBJECT
    friend class TMainFormHelper;
    friend class TMainFormMacroHost;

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
    TDocuments* Documents() const override { return FDocuments.get(); }
    // File > Open: the open dialog with its encoding choice, then every chosen file opened.
    void FileOpenClick();
    const QStringList& OpenedFiles() const { return FOpenedFiles; }
    std::uint64_t WindowHandle() const;

    // Computes the start placement from [Window] Left, Top, Width, Height on the virtual screen of all monitors;
    // sets the width, returns left and top.
    void GetStoredWindowPlacement(TWindowPlacement& Placement, int& Left, int& Top);
    // Once the window manager has put its frame round the restored window (Tries more looks, 50 ms apart),
    // the frame too is moved, and cut when needed, into the screen's available area.
    void KeepFrameInsideScreen(int Tries);
    // Shows 1 to 6 tab groups: area 1 holds 1 or 2, areas 2 and 3 hold 0 to 2; -1 leaves an area as it is.
    void ShowDocumentTabGroups(int Area1, int Area2, int Area3);
    int VisibleTabGroups() const;

    // ---- life cycle: closing, action dispatch, application events, timers (MainFormClose.cpp, MainFormEvents.cpp)
    // The close in order: the query decides and saves the window state, the close frees the shared objects, the
    // destroy empties the temporary folder.
    void FormCloseQuery(bool& CanClose);
    void FormClose();
    void FormDestroy();
    // The window layout; its body comes with the window chrome.
    void SaveLayout(bool Closing);
    TActionList* ActionList() const { return FActionList; }
    TTimerPool* TimerPool() const { return ElTimerPool1; }
    // One line "time | S=Value" at the top of the action trace, which keeps the newest 30.
    void ActionTraceListAdd(const QString& S, const QString& Value);
    const QStringList& ActionTraceList() const { return FActionTraceList; }
    void ApplicationEvents1Activate();
    void ApplicationEvents1Deactivate();
    void ApplicationEvents1Idle(bool& Done);
    // Every key press before a window handles it; true when handled.
    bool ApplicationEvents1ShortCut(QKeyEvent* Key);
    // Shortcuts of the main window fire only while it is the active window.
    bool IsShortCut() const;
    // The main window becomes the active one again when no window is active (a box closed by the mouse without
    // a window manager) and no modal window is open.
    void ReclaimActivation();
    void ActiveControlChanged();
    // The hint of a control in the user's language (the hint table), "&" removed.
    QString GetHintString(QWidget* Control) const;
    void FormResize();
    void Timer1Timer();
    void TimerAutoSaveTimer();
    void BackupErrorTimerTimer();
    // An editor could not write its backup copy: one question about a second after the last failure.
    void BackupError(const QString& Path);
    // The auto-save part of applying the options: item 7's interval and state.
    void ApplyAutoSaveOptions();
    // Opens the settings dialog (at its SearchInfo when set); after OK the settings are applied.
    void OptionsSettingsClick();
    // The one settings dialog, made on first use.
    TOptionDialog* OptionDialog();
    // Openers that ask for a page: tools (with a script to offer as a tool), mappings, document-tab colours.
    void OptionsRequestClick(bool TOptionDialog::*Request, const QString& ScriptName = QString());
    void ToolsCfgClick();
    void etUSAddToolClick();
    void MapOptionsClick();
    void tabChangeColorClick();
    // The parameters of second starts waiting for the next pass (public for the tests' hand-overs).
    std::int64_t HandOver(const QString& Text);

    bool FExitSaveSession = false;
    bool FSessionEnded = false;
    bool FEndingOnSignal = false;
    // Held while this window runs: each instance on the data folder (a /MULTI window among them) owns a slot and
    // the crash folder of that slot; the folders of slots whose process is gone are restored at a start (see
    // FormShow and RestoreCrashFiles).
    std::unique_ptr<TInstanceSlot> FInstanceSlot;
    // The slot taken on a thread while the window is made (FormCreate): the lock file's flush to the disk held the
    // window being shown on a loaded disk. FormShow takes it over.
    std::future<std::unique_ptr<TInstanceSlot>> FInstanceSlotClaim;
    // A settings file the start could not read: its path, why, and where it was moved (empty: left alone). Said
    // once the window shows.
    struct TSettingsNotice {
        QString Path, Problem, Aside;
    } FSettingsNotice;
    void SaySettingsNotice();
    // The definitions the open documents use, with the stamps of their two files, taken when the window goes to
    // the back; when it comes to the front again, each document whose definition another program (Tessaly) saved
    // meanwhile takes the new one.
    QHash<QString, QPair<TFileStamp, TFileStamp>> FDefinitionStamps;
    QHash<QString, QPair<TFileStamp, TFileStamp>> DefinitionStamps() const;
    void NoteDefinitionStamps();
    void TakeChangedDefinitions();
    bool FRestartApplication = false;
    bool FMainformActive = false;
    QPointer<TQvAction> FLastAction;
    bool FCloseActionKeyDown = false;
    int FCloseActionKeyCount = 0;
    int FUpdateActionsCounter = 0;
    bool FMinimized = false;
    bool FIsDPIChanging = false;
    QString FBackupErrorPath;
    // Hooks of commands that come later: the incremental find bar's next/previous match (true when it has the
    // focus and took the key) and the drop caret of a drag over an editor without the focus.
    std::function<bool(bool Forward)> OnIncrementalFindKey;
    std::function<void(TQvMemo* Memo, const QPoint& ClientPos)> OnTrackMouse;
    // ----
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
    bool FDictionaryRestored = false, FDictionaryPending = false;
    // Counts the user's dictionary choices: a start's load in the background gives way to a later one.
    std::shared_ptr<std::atomic<int>> FSpellChoices = std::make_shared<std::atomic<int>>(0);
    // The end of a choice once its dictionary is loaded (or failed with Failure).
    bool FinishSpellChoice(const QString& Caption, const QString& Failure);
    void StartDictionaryLoaded(const QString& Name, bool Saved, bool Loaded, const QString& Failure);
    bool FMaximized = false;
    bool FRunAsAdmin = false;
    bool FDoNotRunAsAdmin = false;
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
    bool Tracing() const override;
    void DebugListAdd(const QString& Text) override;
    void ActionTraceAdd(const QString& Name, const QString& Value) override;
    void AddToRecentList(const QString& Path) override;
    void ShowMessage(const QString& Text) override;
    void ShowError(const QString& Text) override;
    // A script's compile or run error: an error box, traced and hooked as ShowMessage is.
    void ShowScriptError(const QString& Text);
    // "Line: N" of a script component's error place, empty when it names none.
    QString ScriptErrorLine(const class TScriptComponent& Script) const;
    bool AskYesNo(const QString& Text) override { return Confirm(Text); }
    bool InputPassword(QString& Value) override;
    // The caption, with the administrator mark for a process running as root.
    void SetCaption(const QString& Text) override;
    void SetStatusText(int Panel, const QString& Text) override;
    bool ProgramClosing() const override { return ::ProgramClosing || ClosingFlag; }
    bool RestartInProgress() const override { return ::RestartInProgress; }
    void ShowEditorPage() override;
    void ClosePage(TElTabSheet* Sheet, TQvDocumentMemo* Memo) override;
    void RefreshDocumentFields(TQvDocumentMemo* Memo) override;
    // The per-editor settings through the command component (MainFormSettings.cpp).
    void SetMemoMiscOptions(TQvDocumentMemo* Memo) override;
    void SetFontAndTabOptions(TQvDocumentMemo* Memo, bool bAltFont) override;
    void SetMarginOptions(TQvDocumentMemo* Memo) override;
    void SetFoldOptions(TQvDocumentMemo* Memo) override;
    void SetEditorMenuItems(bool bEditor) override;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // TCommandLineTarget
    void RestoreCrashFiles(bool Ask) override;
    // Puts the documents of the crash area's lists into the recent list of opened files and writes it.
    void KeepCrashDocumentsRecent(const QString& Folder);
    void LoadStoredParamStrings(bool Lock) override;
    void ProcessParam(const QString& FileName, int CodePage, bool ReadOnly, bool Reload, bool Hex, bool Binary,
                      bool Monitor) override;
    bool CloseDocument(const QString& FileName) override;
    void SetDefaultSavePath(const QString& Folder) override;
    void BeginUpdateAll() override;
    void EndUpdateAll() override;

    void BuildWindow();
    void LoadRecentLists();
    // The texts of the recent lists' and the dictionary menu's own entries, in the active language (built once, they
    // stayed in the old language after a switch until the next start).
    void SetRecentAndSpellMenusLanguage();
    void SaveRecentLists();
    void CompareTwoFiles(const QString& Left, const QString& Right) override;
    std::int64_t CopyDataReceived(std::uint64_t Code, const QByteArray& Data);
    void ParamsTimerTimer();
    void StartupTimerTimer();
    void SetupActionList();
    void SetupTimerPool();
    // The language servers' timer items, the document hooks and the projects panel's close hook (LSPServers.cpp).
    void SetupLanguageServers();
    void DocumentOpened(TQvDocumentMemo* Memo) override;
    bool LSPSendCompletionRequest(TQvMemo* Memo) override;
    bool LSPSendSignatureHelpRequest(TQvMemo* Memo) override;
    void SetupApplicationEvents();
    void PutCaretAndFocus();
    void TraceOptions();
    bool Confirm(const QString& Text);

    QStringList FArguments;
    TMainFormHelper* FHelper = nullptr;
    std::unique_ptr<TCopyDataWindow> FCopyData;
    std::unique_ptr<TQvMRUList> FMRU, FMRUClosed, FMRUScript, FMRUProject;
    std::unique_ptr<TMemIniFileW> FLanguageFile, SyntaxIni, FImageListOptions;
    // The main script component (menu, tools, script actions, the script editor run in it).
    std::unique_ptr<class TScriptComponent> fsScript1;
    std::unique_ptr<TScFileStorage> ScFileStorage;
    std::unique_ptr<TScSSHClient> ScSSHClient;
    std::unique_ptr<TScSFTPClient> ScSFTPClient;
    // The FTP and FTPS client of the shared connection.
    std::unique_ptr<TFtpClient> IdFTP1;
    std::shared_ptr<TNHunspell> FBEHunspell1;
    // The launcher entry's load progress (none without a session bus).
    std::unique_ptr<TTaskbarProgress> Taskbar1;
    std::unique_ptr<TDockManager> LMDDockManager1;
    QStringList FFTPLogList, FOptionsSyntaxList, FMappings, FFTPTreeList, FTPFileList, FNavigationHistory,
        FActionTraceList;
    std::unique_ptr<TDocuments> FDocuments;
    // ---- the crash area: crash save, safety copies, restore, session exits (MainFormCrash.cpp, MainFormSession.cpp)
public:
    // Copies every open document and the six tab-group lists into the crash area, with the marker of the kind of
    // end; bOnlyModified is kept for the callers' sake (all documents are always saved).
    void CrashSave(bool bUpdatingProgram, bool bOnlyModified, bool bSaveSession, bool bDebugOut, bool bQueryEndSession);
    // Timer pool item 0: the safety copies of the modified documents while the user is idle.
    void TempSaveTimerTimer();
    // The pass behind both: All writes every document, else only modified ones changed since their last copy.
    // StopOnInput ends it when the user becomes active (false then; the earlier set stays in place).
    bool WriteCrashArea(bool All, bool StopOnInput);
    void RestoreCrashArea(bool Ask) { RestoreCrashFiles(Ask); }
    // Close to the tray or to minimized: with the session option the documents go to the crash area first, then
    // all are closed; true when every document closed.
    bool SessionCloseForHide();
    // Back from the tray after SessionCloseForHide: the documents come back from the crash area when they were
    // stored there; false when they were not.
    bool RestoreSessionAfterHide();
    // The end of the desktop session: crash save with its marker, then (with Close) a close without questions.
    void QueryEndSession(bool Close = true);
    // SIGTERM or SIGHUP: the end of the session without the desktop's notice. The crash copies and the session
    // are written and the program ends without a question, also when a close already waits on one; the next
    // start brings the edits back. A second signal meanwhile is ignored.
    void EndOnTerminateSignal();
    // This instance's crash folder: the data folder's "temp" for slot 0 (and before a slot is held), its
    // "temp/Instance<n>" for slot n.
    QString CrashFolder() const;
    QString CrashFolderOf(int Slot) const;
    // Empties this instance's crash folder (for slot 0 the files of "temp", its subfolders kept).
    void ClearCrashFolder() const;
    // Restores one crash folder (this instance's own or one an ended instance left) and empties it. Answer: the
    // answer to the restore question of an earlier folder of the same start (0 before one was asked).
    void RestoreCrashFolder(const QString& Folder, bool Ask, int& Answer);
    // Whether a slot no living process holds left a crash folder with something to restore.
    bool HasAbandonedCrashFiles() const;
    // Sessions: s names a section of the sessions file Sf2 (nil: Data/Sessions.ini is opened).
    void OpenSession(const QString& S, TMemIniFileW* Sf2);
    void OpenSessionManagerActionExecute();
    void SaveSessionActionExecute();
    void SaveSessionActionUpdate();
    void ExitAndSaveSessionActionExecute();
    TIdleClock* IdleClock() const { return FIdleClock; }
    // Started by every input; its pass copies what changed once the user has paused.
    QTimer* IdlePassTimer() const { return FIdlePassTimer; }
    bool FTempSavingFiles = false;
    int FUpdateMessage = 0;  // 0 none, 1 the update was installed, 2 it was not
private:
    void SetupCrashArea();
    void BindSessionActions();
    TSessionTextFunc SessionTexts() const;
    void IdlePassTimerTimer();
    bool CrashPassAllowed() const;
    void ShowCrashGroup(int Group);
    int CrashPrompt(const QString& Text, int Buttons);
    TIdleClock* FIdleClock = nullptr;
    QTimer* FIdlePassTimer = nullptr;
    // What the crash area holds from this run: copy name -> fingerprint of the copied document, list -> bytes.
    QHash<QString, QByteArray> FCrashCopies, FCrashLists;
    // Editors that had input since their last copy; All: input went elsewhere (a menu, a dialog).
    QSet<const QObject*> FCrashDirty;
    bool FCrashDirtyAll = false;
    // ---- the editing commands: edit, clipboard, caret and selection (MainFormCommands.cpp)
public:
    TMainCommands* Commands() const { return FCommands.get(); }
    // ICommandsHost
    QWidget* ActiveControl() const override;
    // The text tool dialogs belong to the window.
    QWidget* ToolDialogOwner() const override { return const_cast<TMainForm*>(this); }
    QWidget* MenuSearchBox() const override;
    void RefreshStatusBar() override;
    QAction* CommandMenuItem(const QString& Name) const override { return MenuItem(Name); }
    bool MacroRecording() const override { return FMacroRecording; }
    bool StopMacroRecording() override;
    bool ShowInputBox(const QString& Caption, const QString& Prompt, QString& Value, bool NumbersOnly) override;
    void RepaintTabGroups() override;
    void RunTextClipShortcut(unsigned short ShortCut) override;
    bool AskTwoButtons(const QString& Caption, const QString& Text, const QString& OkText,
                       const QString& CancelText) override;
    QAction* CommandAction(const QString& Name) const override;
    void PreparePopup(QMenu* Menu) override { ApplyMenuFontToPopup(Menu); }
    // After an undone or redone encoding step: the document's interface and the status bar's encoding.
    void PageControlChanged() override;
    // The input box's answer in tests: false for Cancel.
    std::function<bool(const QString& Prompt, QString& Value)> OnInputBox;
private:
    void SetupCommands();
    std::unique_ptr<TMainCommands> FCommands;
    // ---- saving, new documents and closing (MainFormSave.cpp)
public:
    TDocumentCommands* DocumentCommands() const { return FDocCommands.get(); }
private:
    void SetupDocumentCommands();
    std::unique_ptr<TDocumentCommands> FDocCommands;
    // ---- printing and the exports (MainFormPrint.cpp)
public:
    TQvPrinter* PagePrinter() const { return QvPrinter; }
    TPrintDocuments* PrintDocuments() const { return FPrintDocs.get(); }
private:
    void SetupPrinting();
    void BindPrintMenus();
    // File > FTP > Settings... and the upload menu's Settings... (MainFormRemote.cpp).
    void BindRemoteMenus();
    // Shows the FTP panel after a connection started from the menu (unless the File Commander is the page).
    void ShowFTPPanelForConnection();
    void SetupFTPPanel();
    // The file manager page (MainFormFileManager.cpp): its maker, the page's turn and the options saved at close.
    void SetupFileManager();
    void FileManagerPageShown();
    void SaveFileManagerOptions();
    void SetupSitesPanel();  // MainFormSites.cpp
    // ---- language-server commands, the references and diagnostics panels (LSPCommands.cpp)
public:
    void SetupLSPCommands();
    void FindDeclarationActionUpdate(QAction* Action, int Kind);
    void popLSPClientSubMenuPopup();
    void popRenameSymbolClick();
    void popFormatDocumentClick();
    void DocumentHighlightsActionExecute();
    void ClearDocumentHighlightsActionExecute();
    QIcon DiagnosticIcon(int Severity) const;
    // Whether a server serves the active editor's file (a project file, or with the sites panel made).
    bool LSPServesActive(int Kind);
    void UpdateLSPPopupItems(QMenu* Menu);
private:
    TQvPrinter* QvPrinter = nullptr;   // owned by the window
    std::unique_ptr<TPrintDocuments> FPrintDocs;
    // ---- window chrome: menu bar, toolbars, status bar, saved layout (MainMenu.cpp, Toolbars.cpp, StatusBar.cpp,
    // MainFormLayout.cpp)
public:
    TMenuBarStyle* MenuBarStyle() const { return FMenuStyle; }
    // A menu, a menu item or a submenu's item of the main menu by its name; nil when there is none.
    QMenu* Menu(const QString& Name) const;
    QAction* MenuItem(const QString& Name) const;
    // The top-level menus' preparation before they open (the same for all thirteen).
    void TopMenuClick(QMenu* Menu);
    void TraceSubmenus();
    void CheckMenusActionUpdate();
    void ShowRulerActionUpdate(QObject* Sender);
    void OptionsKeyboardClick();
    void CustomizeKeyboard(const QString& Name);
    void OptionsLayoutClick();
    void LanguagesMenuClick();
    // Creation step 30: without a Language setting, the chooser of the shipped languages; OK writes the choice.
    bool ChooseFirstLanguage();
    // The New button's list of new-document kinds (ElPopupMenuNew).
    void BuildNewDocumentMenu();
    void UpdateSettings(bool UpdateSyntax, bool UpdateFolding, bool UpdateImageLists);
    // Enables the encoding and text items for a document in binary mode (the active one when Memo is nil).
    void CheckBinaryModeAndSetMenus(TQvMemo* Memo);
    // Runs a modal dialog; tests put their own answer in.
    std::function<int(QDialog& Dialog)> OnExecDialog;
    TOptionDialog* FOptions = nullptr;
    int FUpdateSettingsCount = 0;

    // Toolbars and the quick bar.
    QToolBar* ToolBar = nullptr;
    QToolBar* ElToolbar1 = nullptr;
    QToolBar* ToolBarGeneral = nullptr;
    QToolBar* ToolbarScript = nullptr;  // the quick bar's second page: the script buttons
    QWidget* ElPanel1 = nullptr;
    QTabWidget* etPageControl = nullptr;
    QToolButton* tbCodeToolbar = nullptr;
    QToolButton* tbScriptToolbar = nullptr;
    QMenu* PopupScriptMenu = nullptr;
    // The page buttons of the quick bar open the page menu under themselves, its first item selected.
    void tbScriptToolbarClick(QToolButton* Button);
    // Code (0) or Script (1): shows that page of the quick bar and stores it as [Customize] UserToolbarIndex.
    void cbmPageClick(int Page);
    void etPageControlChange();
    QToolButton* tbSyntax = nullptr;
    void SetToolBar(const QString& FileName, QToolBar* Toolbar);
    // Places ElPanel1 and turns ElToolbar1 for one of the four places (the helper's AlignEditorToolbar).
    void PlaceEditorToolbar(TEditorToolbarAlign Align);
    void ViewEditorTB();
    void ViewLeftEditorBarClick();
    void ToggleToolbarActionExecute();
    void mViewQuickToggleClick();
    void ToolbarCustomizeClick(QObject* Sender);
    void cmCustomizeToolbarsClick() { ToolbarCustomizeClick(nullptr); }
    void cmCustomizeToolbarsShowHideClick();
    void popCustomizeToolbarsMenuPopup(QToolBar* Toolbar);
    // Writes the three toolbars' layout stores.
    void SaveToolbarLayouts();
    QMenu* popCustomizeToolbarsMenu = nullptr;
    QAction* cmCustomizeToolbarsShowHide = nullptr;
    QAction* cmCustomizeToolbars = nullptr;
    TMenuCustomForm* ToolbarCustomForm = nullptr;

    // The status bar.
    TStatusPanels* StatusBarPanels() const { return FStatusBar; }
    void StatusbarChanged();
    // Every field of the active document again, after the language changed under them.
    void RefreshStatusBarTexts();
    // The counts of the active document's errors and warnings at the right of the status bar (hidden when it
    // has none); Memo: the editor whose diagnostics changed (nothing happens unless it is the active one).
    void UpdateDiagnosticsStatus(TQvMemo* Memo = nullptr);
    void StatusBarClick(const QPoint& Pos);
    void InsertModeActionExecute();
    void EditBlockSelectClick();
    void ShowStatusbarFileFormatPopup(const QPoint& Pos);
    void ShowStatusbarEncodingPopup(const QPoint& Pos);
    QMenu* popStatusbarFileFormat = nullptr;
    QMenu* popStatusbarEncoding = nullptr;
    // Shows a popup at a screen point; tests look at it instead.
    std::function<void(QMenu* Menu, const QPoint& ScreenPos)> OnPopup;
    // Panel 2's left dock panels: the hook until the dock panels exist.
    std::function<void(Qt::AlignmentFlag)> OnTogglePanels;

    // ---- the abbreviation services behind the editors (MainFormAbbreviations.cpp)
public:
    // Installs (or, with nil, removes) the abbreviation services and binds the expansion events of every open
    // editor and of those opened later; without them the events stay unbound.
    void SetAbbreviationEngine(std::shared_ptr<class IAbbreviationEngine> Engine);
    // The abbreviation left of Memo's caret expanded in place: own list first, then the engine.
    bool ExpandAbbreviationAtCursor(TQvMemo* Memo) override;
    bool AbbreviationsAvailable() const override { return FAbbreviationEngine != nullptr; }
    // The prompt under Memo's top left corner; the abbreviation typed expands at the caret.
    void ExpandAbbreviationInput(TQvMemo* Memo) override;
    // The program's services: the user's abbreviation library and the engine (installed at start-up).
    void InstallAbbreviationServices();
    // The completion entries of "#emmet#" (favourites, engine names, the user's abbreviations) and the order
    // the syntax definition asks for.
    void GetAutoCompletionList(TQvMemo* Memo, const QString& Token, TQvCompletionList& List, bool bUserMenu);
    QPointer<class TEmmetAbbreviationForm> FAbbrevInputForm;
    QString AbbreviationPreview(const QString& Abbrev, bool IncludeSelection, QString& Title, bool EmmetSnippet,
                                bool& MultiCursorTabs) override;
    QString AbbreviationPreviewFor(TQvMemo* Memo, const QString& Abbrev, bool IncludeSelection, QString& Title,
                                   bool EmmetSnippet, bool& MultiCursorTabs);
private:
    void SetAbbreviationEvents(TQvDocumentMemo* Memo);
    std::shared_ptr<class IAbbreviationEngine> FAbbreviationEngine;
public:

    // ---- editor event wiring, the document fields of the status bar, the tab marks (MainFormStatus.cpp)
    // The window's binder of a new document editor (registered with the documents' hook).
    void SetMemoEvents(TQvDocumentMemo* Memo);
    // The find panel's search mode for a document that took the focus (hex, binary or plain).
    void FocusedSearchMode(TQvMemo* Memo);
    // The incremental find bar's text across the status bar while Active, the panels back when not. Sender: the
    // editor whose bar searches; another editor taking the focus gives the panels back too (its bar went with it).
    void IncrementalChange(QObject* Sender, const QString& SearchString, bool Active);
    QPointer<QObject> FIncrementalMemo;
    bool FIncrementalShown = false;
    void OnCursorChange(QObject* Sender);
    // Whether the editor Sender is the one whose caret the status bar shows.
    bool ShowsInStatusBar(QObject* Sender) const;
    void SetStatusLineColData(TQvMemo* Memo);
    // The position panel's text ("Ln 1, Col 1" in the interface language), for a separate window's editor too.
    QString StatusPositionText(const TQvMemo& Memo, StatusFields::TColumnCache& Cache) const;
    // The menu search box's width: what the menu titles leave, 100 to 200 pixels.
    void FitMenuSearchBox();
    // The encoding field and the check of the Format > Encoding item; nil: the active tab's editor.
    void SetStatusBarEnCoding(TQvMemo* Memo);
    void SetSyncErrorReport(const QStringList& List);
    void SetModifiedStatus(bool bModified, bool bReadOnly);
    void SaveActionUpdate();
    void StatusBarResize();
    // The character hint for the mouse at Pos (status bar coordinates); empty outside the position panel.
    QString StatusBarMouseEnter(const QPoint& Pos);
    QString GetUnicodeCharDescription(const QString& Hex) const;
    void DrawDocumentTabMarks(int PageIndex, int TabGroup, const QRect& Rect, QPainter& Canvas);
    // ---- document tab backgrounds (MainFormTabColors.cpp)
    // The fill of one document tab: the capture gradient, a colour group's colours or the other groups' mix;
    // false leaves the tab to its look's own colours.
    bool DrawEditorTabBackground(int PageIndex, int TabGroup, QColor& From, QColor& To);
    // ----
    void DrawTabStatusMark(int TabIndex, int TabGroup, const QRect& Rect, QPainter& Canvas, const QColor& Color);
    void RepaintDocumentTabs();
    bool FDisplaySelectionInStatus = false;
    bool FIsThemeChanging = false;
    QString FReplaceResultString;
    // Opens an address with the desktop (tests look at it instead).
    std::function<void(const QUrl& Url)> OnOpenUrl;
    // ---- tab hints, tab lists, tab-bar menus and the file commands on documents (MainFormTabs.cpp)
    void OnShowDocumentTabHint(TElTabSheet* Sheet, const QPoint& GlobalPos, QString& wHint);
    int ShowEditorTabList(const QString& szExclude);
    // The open-tabs chooser over Paths (Current selected): the index picked, -1 for none.
    // ChooserTitle given: a titled dialog with ChooserPrompt and OK/Cancel instead of the popup.
    int PickFromTabList(const QStringList& Paths, int Current, const QString& ChooserTitle = QString(),
                        const QString& ChooserPrompt = QString());
    void TablistClick(TPageControl* PC);
    void EditorTabPopupPopup();
    void EditorTabBarPopupPopup();
    void EditorTabBarPopupEndPopup();
    void ViewDocumentTabsClick();
    int GetFileTypeImageIndex(const QString& sExt) const;
    TQvDocumentMemo* GetTabSheetMemo(TElTabSheet* Sheet) const;
    void RenameFile(bool TabVersion);
    void RenameMoveFile(bool TabVersion);
    void DeleteFile(bool TabVersion);
    void SetReadOnlyAccess(TQvDocumentMemo* Memo, bool ReadOnly) override;
    void popReadOnlyClick();
    void mTabReadOnlyClick();
    void ConvertLineBreaks(int Style);
    void tabClearUndoClick();
    void tabCopyPathClick(bool NameOnly);
    void tabOpenInWindowClick();
    QMenu* EditorTabPopup = nullptr;
    QMenu* EditorTabBarPopup = nullptr;
    QMenu* PopTabList = nullptr;
    QPointer<TEditorTabForm> FEditorTabList;
    // Starts the program of "Open in Notepad"; tests put their own in.
    std::function<bool(const QString& Program, const QStringList& Arguments)> OnStartProgram;
    // The chooser's modal run; tests answer it.
    std::function<int(TEditorTabForm& Form)> OnExecTabList;
    // The Ctrl+Tab switcher (MainFormTabGroups.cpp): made on first use, filled from the active tab group at every
    // show; the idle pass activates its row's tab once Ctrl is up. Next and previous tab show it while
    // [EditorMisc] DocSwitchEnable is on and step directly otherwise.
    TTabDocListForm* TabDocListForm();
    void EditorTabStep(bool Forward);
    void ShowTabDocList(bool Forward);
    // Activates the switcher's row in the active tab group when Ctrl is no longer held; true when it did.
    bool CommitTabDocList();
    // Hides the switcher and activates its row's tab (Ctrl's release, or the idle pass above).
    void ActivateTabDocListRow();
    // The modifiers held (tests give their own).
    std::function<Qt::KeyboardModifiers()> OnQueryKeyboardModifiers;
    QPointer<TTabDocListForm> FTabDocListForm;
private:
    void SetupSearchPanel();
    void BuildTabMenus();
    void SetupStatusFields();
    bool ActivateMenuTab();
    StatusFields::TColumnCache FColumnCache;
public:

    // The saved layout.
    void OpenLayoutFromFileActionExecute();
    void SaveLayoutToFileActionExecute();
    // Environment > Export... and Import... (MainFormImportExport.cpp).
    void SetupImportExport();
    void ImportExportClick(bool Import);
    // Tests drive the dialog in place of its modal run.
    std::function<void(class TImportExportForm& Form)> OnImportExportForm;
    void RestoreLayoutActionExecute();
    // The layouts folder's dialog (Save: a save dialog); empty when cancelled.
    QString ChooseLayoutFile(bool Save);
    void BottomPanelMessageClose();
    void BottomPanelSearchClose();
    // The search results panel, made (hidden) on first use; its view command; the replace message of the status
    // bar's simple panel until the 5-second timer clears it.
    TSearchResultsPanel* SearchPanel();
    void ShowSearchPanel();
    void ViewSearchPanelClick();
    void ShowReplaceResultInStatusbar(const QString& Text);
    // The interface language chosen now, written into the settings file on disk at once.
    void WriteLanguageChoiceToDisk(const QString& File);
    // The window a command runs for: the separate window of the active document, else this one. Its dialogs and
    // results belong there.
    QWidget* CommandWindow() const;
    // The results tree kept between runs (Reopen): Data/_SearchResult.xml below the data folder.
    QString SearchResultsFileName() const;
    void StoreSearchResults();
    void RestoreSearchResults();
    void ReplaceResultInStatusbarTimerTimer();
    QPointer<TSearchResultsPanel> BottomPanelSearch;
    void BottomPanelSymbolsClose();
    // The monitor's pixels per inch; FDpiOverride when set (tests).
    int MonitorDPI() const;
    int FDpiOverride = 0;
    TNHunspell* SpellChecker() const { return FBEHunspell1.get(); }
    // The editors' spell handlers keep a share, so that closing the window never frees it under their threads.
    std::shared_ptr<TNHunspell> SharedSpellChecker() const { return FBEHunspell1; }
    TTaskbarProgress* TaskbarProgress() const { return Taskbar1.get(); }
    // ---- the editor's context menu, the enclose menu and the mini toolbar's buttons (EditorPopupMenu.cpp)
    void SetupEditorPopupMenu();
    // Before the context menu opens: texts, the compare-mode items, the URL item and the suggestions for the
    // misspelled word at the caret (made again at each opening).
    void PopupMenuPopup(QMenu* Menu);
    void popOpenURLClick();
    void SpellSuggestionClick(const QString& Word);
    void mPopupAddSpellWordClick();
    void SetupEncloseMenu();
    void ElPopupEnclosePopup();
    void EncloseButtonClick(QToolButton* Button);
    // A bracket or quotation-mark item: its caption is the pair with "…" between the halves.
    void mQuotationMarkClick(const QString& Caption);
    QList<struct TMiniToolbarItem> MiniToolbarItems();
    QMenu* ElPopupEnclose = nullptr;
    QToolButton* tbEnclose = nullptr;
    QToolButton* tbGeneralEnclose = nullptr;
    // ---- the spelling dictionary menu and the spelling switch (SpellMenus.cpp)
    // The dictionary menu of the Spell button: "(None)" (Tag 11), one item per dictionary (Tag 10) of the data
    // folder's Spell folder and of the system's dictionaries, then the spell check and add-on commands.
    QMenu* ElPopupMenuSpell = nullptr;
    QToolButton* tbSpellCheck = nullptr;
    int FAutoSpellcheckIndex = 0;
    void FillDictionaryMenu();
    // Chooses the dictionary of that caption (Tag 11: none) for every document; false with the reason shown
    // when it could not be loaded.
    bool SpellMenuClick(const QString& Caption, int Tag);
    // Edit > Set dictionary: the dictionary menu's copy, made again at each opening.
    void SetDictionaryClick();
    void ToggleAutoSpellcheckActionExecute();
    void SpellCheckActionExecute();
    // At the first show: the saved choice, else the dictionary of the user's locale (LANG, then en_US). With
    // InBackground the word list is read off the window thread and the menu and button follow when it is in
    // (DictionaryRestored then turns true); a choice the user makes meanwhile wins.
    void RestoreDictionary(bool InBackground = false);
    // RestoreDictionary once the window has shown the document (after its first paint; soon anyway when it is
    // not painted): Hunspell reads the whole word list, a tenth of a start.
    void RestoreDictionaryWhenShown();
    // Whether RestoreDictionary has run (until then the close keeps the saved choice as it is).
    bool DictionaryRestored() const { return FDictionaryRestored; }
    void SaveDictionaryChoice();
    // The caption of the checked item of the dictionary menu, empty when none is checked.
    QString CheckedDictionary() const;
    QString SpellButtonCaption() const;
private:
    void SetupSpellCommands();
    void BindDictionarySubmenu();
    void SetSpellButtonCaption(const QString& Caption);
    // A caption button of the toolbar (syntax, dictionary) takes Caption and the width it needs, and the toolbar
    // lays its buttons out again, so that no caption is cut or drawn over its neighbour.
    void SetCaptionButtonText(QToolButton* Button, const QString& Caption);
    QAction* DictionaryItem(const QString& Caption) const;
    QActionGroup* FSpellGroup = nullptr;
public:
    // ---- the find bar in its dock panel (MainFormFindBar.cpp)
    // Made on first use (none while the window closes).
    TSearchForm* EnsureSearchForm();
    QPointer<TSearchForm> FSearchForm;
    QDockWidget* PanelFindBar = nullptr;
    // The bar's layout (one row: find only; two: find and replace; three: in files), its panel shown.
    void OpenSearchForm(bool bFindInFolder, bool bFindOnly, bool bResize, bool bFindInProject, bool bFocusFind);
    void CloseSearchForm();
    bool FindBarVisible() const;
    // Whether a project is open (set by the projects panel's glue, MainFormProjects.cpp).
    std::function<bool()> OnProjectExists;
    // ---- the projects panel and the Project menu (MainFormProjects.cpp)
    // The panel, made on first use (none while the window closes); the field stays null until then.
    class TProjectForm* ProjectTabForm();
    void CreateProjectForm();
    QPointer<class TProjectForm> FProjectForm;
    // A project is open (does not make the panel).
    bool ProjectExists() const;
    bool LoadProjectFile(const QString& Path) override;
    void SetupProjectCommands();
    // The document symbols panel (MainFormDocumentSymbols.cpp): null until made.
    void SetupDocumentSymbols();
    TDocumentSymbolsForm* DocumentSymbolsForm() const;
    // The files below a site's local root (hidden ones when the site includes them), for the symbols panel.
    static QStringList SiteLocalFiles(const QString& Root, bool IncludeHidden);
    // Hands the open project's files to the panel (none without a project).
    void HandDocumentSymbolsFiles();
    // The kind filter dialog's answer; tests put their own in (false: cancelled).
    std::function<bool(int& Filter)> OnRunSymbolsFilter;
    void SetProjectMenu(bool Loaded);
    void ShowProjectPanel();
    void ProjectNewClick();
    void ProjectOpenClick();
    void ProjectCloseClick();
    void ProjectMenuClick();
    // Closing the window: the project closes with the exit flag before the documents go.
    void CloseProjectOnExit();
    QString FProjectOnExit;  // the project open when the window began to close (for the reopen list)
    void FindInProject(const QString& Find);
    void popFindInProjectClick();
    // The project's files for a search run (local files and those of synchronised folders).
    QStringList ProjectSearchFiles() const;
    void WriteProjectCrashMarker(const QString& Folder);
    std::shared_ptr<class IProjectFormHost> FProjectHost;
    // Tests answer the project file dialogs (Save: the save dialog), the add-files and add-folder choices, and
    // count the servers a close asks to stop.
    std::function<bool(QString& FileName, bool Save)> OnChooseProjectFile;
    std::function<bool(QStringList& Files)> OnChooseProjectFiles;
    std::function<bool(QString& Folder, QString& Masks)> OnChooseProjectFolder;
    std::function<void(const QString& Name, bool Exit)> OnCloseLSPServer;
private:
    std::unique_ptr<ISearchBarHost> FSearchBarHost;
public:
    // The find/replace window: made on first use, kept, owned as a child of the main window.
    TSearchModalForm* EnsureSearchDlg();
    QPointer<TSearchModalForm> SearchDlg;
    std::shared_ptr<ISearchWindowHost> FSearchDlgHost;
    // The floating replace tool window that carries a modal Replace on: at most one, made when the find/replace
    // window hands over (none while the program closes), freed when it closes (MainFormReplaceTool.cpp).
    QPointer<class TReplaceToolForm> FReplaceToolWindow;
    void ShowReplaceToolWindow();
    void CloseReplaceToolWindow();
    // ---- the Search menu and its openers (MainFormSearchMenu.cpp)
    enum TSearchMode { schmNormal, schmBinary, schmTextHex };
    // Binds the Search menu's commands; runs before the menu table is built, so the menu's entries run them.
    void SetupSearchMenu();
    // Each character as its hexadecimal code, at least two digits, no separators.
    static QString StringToHex(const QString& Text);
    void SetHexSearchMode(TSearchMode ASearchMode);
    // The find bar, the progress box and the find/replace window, made on first use; none while the window closes.
    TSearchForm* SearchForm();
    class TSearchProgress* SearchProgress();
    TSearchModalForm* SearchDialog();
    // The find/replace window on its Replace page (its Find in files page for a folder), seeded from the editor.
    void ShowReplaceWindow(bool InFolder);
    // The find/replace window on its Find page (Find in files for a folder or a project), seeded from the editor.
    void OpenModalFindForm(bool bFindInFolder, bool bFindInProject);
    void SearchFindClick();
    void ReplaceClick();
    void FindInFilesActionExecute();
    void ReplaceInFilesActionExecute();
    void FindNextPrevious(bool bUp);
    void IncrementalSearchActionExecute();
    // Next or previous occurrence in Memo (none: the active editor).
    void OccurrenceSearch(bool Forward, bool Clipboard, TQvMemo* Memo = nullptr);
    // The go-to window, modal, on its Go to page: -1 the last mode, 0 outline, 1 line, 2 marked lines.
    void GotoCommand(int SelectIndex);
    // The document outline of the go-to window; none until the outline exists.
    std::function<QList<struct TFunctionListEntry>(TQvMemo* Memo)> OnGetFunctionList;
    // The macro recorder's step of a command (no count, no text) on the active editor while it records.
    std::function<void(int Command)> OnRecordMacroCommand;
    // ---- macros: recording, playing, the Macros menu (MainFormMacros.cpp)
    void SetupMacros();
    // Turns recording on or off in the active editor and its split partner; the macro commands follow.
    void SetMacroRecording(bool Value);
    void tbMacroSpeedRecClick();
    // True for the key of a macro command that waits while a macro records (the key is not typed then).
    bool MacroKeyWhileRecording(const QKeyEvent* Key) const;
    // The status bar's recording note follows FMacroRecording.
    void UpdateMacroStatus();
    void tbMacroRecClick();
    void tbMacroStopClick();
    void tbMacroPlayClick();
    void tbMacroManageClick();
    void PlayMacroNtimesActionExecute();
    // The current macro, or one the user picks from the macro list when there is none yet; false when none is.
    bool ChooseMacroToPlay(TQvDocumentMemo* Memo);
    // The texts of the macro dialogs from the language file.
    std::function<QString(const QString&, const QString&, const QString&)> MacroTexts() const;
    // Tests answer the macro dialogs: called before they would show; the dialog's result() is then taken.
    std::function<void(class TMacroDialog& Dialog)> OnMacroDialog;
    std::function<void(class TPlayMacroNTimesForm& Dialog)> OnPlayNTimesDialog;
    // Rebuilds the macro entries after MacroDevider and one macro action per shortcut.
    void LoadMacros();
    // Writes the current macro's line into the macro list.
    void SaveMacroSpeedName();
    // One run of the current macro on the active editor (false: the last find step found nothing).
    bool MacroPlayer(QObject* Sender = nullptr);
    // Loads Name, makes it the current macro with ShortCut and plays it.
    void MacroPlay(const QString& Name, std::uint16_t ShortCut, QObject* Sender);
    bool MacroPlayFromShortcut(std::uint16_t ShortCut);
    void MacroReload();
    void UpdateCurrentMacro();
    // The repetition of the play-N-times command: N runs, or until the end of the file (at most Max runs,
    // Max <= 0 without limit), painting locked throughout; Escape or a run that changes nothing ends it.
    void PlayMacroRepeated(bool UntilEndOfFile, int N, int Max, QObject* Sender = nullptr);
    // The recorder of an editor (a split view's second pane: its first pane's).
    TMacroRecorder* MacroRecorderOf(TQvMemo* Memo) const;
    TMacroPlayer& MacroPlayerState();
    QMenu* ElPopupMenuMacro = nullptr;
    void ElPopupMenuMacroPopup();
    std::uint16_t FMacroShortcut = 0;
    // Set by the key filter when Escape is pressed during a repeated play.
    bool FMacroEscape = false;
    bool FMacroRepeating = false;
    // A question a repeated play raises is asked once: its answer holds for the rest of the repetition, and any
    // answer but a yes ends it (FMacroEscape). Keyed by caption, text and buttons.
    std::map<QString, int> FMacroAnswers;
    int AskOncePerRepetition(const QString& Caption, const QString& Text, int Buttons, const std::function<int()>& Ask);
    // The keys and clicks that came while a macro repeated, in order, each with where it went: they wait, and
    // reach the window once the repetition has ended (a Ctrl+S typed right after OK was lost).
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> FMacroHeldInput;
    bool HoldMacroInput(QObject* Watched, QEvent* Event);
    void ReplayMacroInput();
    // The main-window share of the player, made on first use.
    std::unique_ptr<IMacroPlayerHost> FMacroHost;
    std::unique_ptr<TMacroPlayer> FMacroPlayer;
private:
    bool SeedSearchForm(TSearchForm* Bar, bool bResize);
    bool SeedSearchDlg(TSearchModalForm* Dlg, bool ReplacePage);
    void HideSearchDlg();
public:
    // The open dialog of "Open layout"; empty when cancelled.
    std::function<QString(const QString& Folder)> OnChooseLayoutFile;
    // ---- the menu tree and action list from their tables, menu search, hints, layouts, clip shortcuts and the
    // small shell commands (MainFormMenus.cpp)
    // Every entry of the menu table with its language text applied (section/key properties on each entry).
    void ApplyMenuLanguage(QMenu* Menu);
    // Connects the opening of every menu that has a text routine and exists now to that routine (once per menu);
    // menus made later call it again (MainFormMenuTexts.cpp).
    void HookTextMenus();
    TMenuSearchForm* MenuSearchForm();
    TQvAction* FindAction(const QString& Name) const { return FActionList ? FActionList->Find(Name) : nullptr; }
    QLineEdit* txtMenuSearch = nullptr;
    QMenu* popAppSearchMenu = nullptr;
    QMenu* ElSyntaxMenu() const;
    void txtMenuSearchChange();
    void txtMenuSearchExit();
    // True when the key was consumed.
    bool txtMenuSearchKeyDown(QKeyEvent* Key);
    void txtMenuSearchMouseDown();
    void popAppSearchMenuPopup();
    void FindCommandActionExecute();
    void ViewMenuClick();
    void WindowMenuClick();
    void ApplyMenuFontToPopup(QMenu* Popup);
    void LoadLayoutsToMenu();
    void LoadClipShortcuts();
    // The clipboard history: the panel's maker and the list's change hook, the list read at creation and
    // written at closing when [OptionsEditMisc] ClipboardSave is on.
    void BindClipboardHistory();
    // The clip library panel's maker and its hooks, and the clip shortcuts' resolution.
    void BindClipPanel();
    // The document list panel (MainFormDocList.cpp).
    void BindDocumentListPanel();
    // The Home tab's start page (MainFormStartPage.cpp): its maker, the refresh when Home is shown, the
    // sessions list after a session was saved elsewhere.
    void SetupStartPage();
    void HomePageShown();
    void StartPageSessionsChanged();
    class TQvWebForm* StartPage() const;
    // The start page's link entries (tests; default: a free preview window of 800 x 600).
    std::function<void(const QString& Url)> OnOpenLinkWindow;
    // The recent-files window (one, made on first use; none while closing) under the Open button's arrow and the
    // favourites and sessions buttons; Mode as TRecentFilesForm::TMode.
    class TRecentFilesForm* RecentFilesForm();
    void ShowRecentFilesWindow(int Mode, QWidget* Button);
    void SetupRecentFilesButtons();
    QPointer<class TRecentFilesForm> FRecentFilesForm;
    // The add-on manager (modal; FAddons while it shows), opened on page InitPage.
    void OpenAddonsManager(int InitPage);
    void SetupAddonsManager();
    QPointer<class TAddonForm> FAddons;
    QPointer<class TDocumentListForm> DocumentListPanel;
    void SaveClipPanelState();
    void LoadClipboardHistoryItems();
    void SaveClipboardHistoryItems(bool WriteEmpty = false);
    QString ClipboardHistoryFile() const;
    QPointer<class TQvClipboardHistoryForm> ClipboardHistoryForm;
    QPointer<class TQvClipForm> ClipPanel;
    void TextClipShortcut(const QKeySequence& Value);
    // The clip or clip folder of the first Keys.txt line with these keys: true when a clip's text went in.
    bool ClipFromShortcut(const QKeySequence& Keys);
    // The popup of the clip folder Caption with the id Id ("#n") at the active editor's caret.
    void ShowClipFolderPopup(const QString& Caption, const QString& Id);
    QPointer<class TAutoClipFolderForm> FAutoClipFolderForm;
    void UpdateKeyboardCodePage();
    void OpenHighlighterMenuActionExecute();
    void OpenHighlighterMenuActionUpdate();
    // The colour picker for the active editor (MainFormColor.cpp): the output text in Result after OK, inserted
    // at the caret or put on the clipboard when Output; the format is kept in [OptionsEditMisc] ColorOutputIndex.
    void OpenColorDialog(QString& Result, bool FromCaret, bool Output);
    void FileExitClick();
    void FormKeyDown(QKeyEvent* Key);
    void FormKeyUp();
    // " = ?" prompt for a name the evaluator does not know.
    void ExpressionEvaluatorGetValue(const QString& Name, double& Value, bool& Error) override;
    // The symbol picker under the arrow of the toolbar button TBChars, made once.
    void popSymbolsMenuPopup();
    QPointer<TSymbolsForm> FSymbolForm;
    void SetWindowFocus(QWidget* Window);
    // The options block of the trace (one entry).
    QString TraceOptionsText() const;
    // Hooks for tests and the later owners of these commands.
    std::function<QString(const QString& Prompt)> OnInputValue;
    std::function<void(const QKeySequence& Keys)> OnClipFromShortcut;
    std::function<void(const QString& Address)> OnOpenAddress;
    std::function<void(const QString& Text)> OnShowMessage;
    std::function<void(const QString& Topic, int Context)> OnShowHelp;
    std::function<bool()> OnStopMacroRecording;
    // What the menu search reaches of windows that come later; empty until they exist: the top-level items of
    // the file manager's context menu, a recent list of the start page (menu search group 2 files, 3 projects,
    // 4 sessions) and running one of its lines (through the list's double-click), the add-on manager on a page.
    std::function<QList<QAction*>()> OnFileManagerMenuItems;
    std::function<QStringList(int Group)> OnStartPageRecentList;
    std::function<void(int Group, const QString& Line)> OnStartPageRecentRun;
    std::function<void(int Page)> OnOpenAddonsPage;
    // The add-on manager, modal, on page 0 dictionaries, 1 syntax files, 2 languages, 3 extensions.
    void OpenAddons(int Page);
    // An image of the toolbar image list (ToolbarImage).
    QIcon ToolbarListImage(int Index) const;
    bool FMacroRecording = false;
    QString FMacroName;
private:
    void BuildMenuTable();
    // Binds a menu-table entry to its command: its text with the keys, its states, its trigger.
    void BindMenuEntry(QAction* Item, TQvAction* Bound, const QString& Caption);
    void BindLateMenuEntries();
    void BuildMenuSearchBox();
    QPointer<TMenuSearchForm> FMenuSearchForm;
    QPointer<QWidget> FFocusBeforeMenu;
    bool FMenuSearchAutoHide = false;
public:
private:
    void BuildMainMenu();
    void BuildToolbars();
    void BuildStatusBar();
    void ReadToolbarLayouts();
    void BindToolbarActions();
    void ReadMenuChecks();
    QColor StatusPanelColor(int Index) const;
    int ExecDialog(QDialog& Dialog);
    TMenuBarStyle* FMenuStyle = nullptr;
    mutable QHash<QString, QPointer<QAction>> FMenuItems;
    TStatusPanels* FStatusBar = nullptr;
    QLabel* FDiagnosticsStatus = nullptr;
    QLabel* FMacroStatus = nullptr;
    QPointer<TQvMemo> FDiagnosticsStatusMemo;
    QGridLayout* FEditorGrid = nullptr;
    // ----
    QWidget* FEditorPage = nullptr;
    TActionList* FActionList = nullptr;
    TTimerPool* ElTimerPool1 = nullptr;
    bool FRightAltDown = false;  // the AltGr key, or the right Alt key with Ctrl, is held
    bool FShowing = false;       // a hand-over brings the hidden window back: no first-show work
    bool FFormClosed = false;
    QStringList FOpenedFiles;  // paths opened so far; documents come with the editor
    bool FUpdateAllDocuments = false;
    // ---- window messages and the tray, the start-up and update timers, window state and the reopen list
    // (MainFormMessages.cpp, MainFormWindowState.cpp)
public:
    // The system menu's commands, from the window manager, the window state and the tray.
    enum TSysCommand : int { SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030, SC_CLOSE = 0xF060, SC_RESTORE = 0xF120 };
    void WMSysCommand(int Command);
    void TrayIcon1Click() { WMSysCommand(SC_RESTORE); }
    QSystemTrayIcon* TrayIcon() const { return TrayIcon1; }
    void SaveLastOpenFiles();
    void ReopenLastFiles();
    void SaveTabGroupLayout();
    bool CheckNoReopenSwitch();
    bool IsRunAsAdmin() const;
    void ChangeAppIcon(int Nr);
    void ActivateMemoControls(bool Activate);
    void FileStatusTimerTimer();
    void UpdateTimerTimer();
    void ThemeApplyTimerTimer();
    void btnUpdateClick();
    // The update dialog, made once at start-up, and its hand-overs (MainFormUpdate.cpp).
    void SetupUpdateForm();
    void mHelpCheckUpdateClick();
    // Closes the dialog when visible; with a label and AutoUpdateNotification puts Notice on the menu bar's notice
    // button btnUpdate (before the menu-search box), else shows the dialog.
    void InstallUpdate(const QString& Notice = QString(), const QString& Label = QString());
    // Closes the documents, saves the settings and starts the verified installer, then ends the program.
    void RunInstallAndExit();
    // Lays the menu bar's corner out again after the notice button was shown or hidden.
    void LayoutMenuBarCorner();
    std::unique_ptr<TUpdateForm> FUpdateForm;
    // The screen's dots per inch changed from OldDpi to NewDpi: fonts, tab heights and the window's size follow.
    void MonitorDpiChanged(int OldDpi, int NewDpi);
    // The documents closed on hiding and the blank start documents come back (the restore from the tray).
    void RestoreClosedDocuments();
    bool FCloseAndHide = false;
    // A crash restore runs (its question included): the open documents are not yet the complete set.
    bool FRestoringCrashFiles = false;
    bool FDoNotReOpen = false;
    bool FUpdateCheck = false;
    std::int64_t FZenHWnd = 0;
    QString FKeyboardMap;
    // The keyboard dialog: made by the start-up timer (or the first Customize keyboard) and kept for the run.
    TfrmCustomKeyboard* FCustomKeyboard = nullptr;
    TfrmCustomKeyboard* EnsureCustomKeyboard();
    // The action list's own key dispatch: it compares the 16-bit form of a key, so a keypad key never runs the
    // command of its main-keyboard twin. The shortcut override claims a key for its action, whose key press then
    // runs it; Qt's shortcut map, which falls back from a keypad key to its twin, never sees the key.
    bool ClaimShortCut(QObject* Watched, QKeyEvent* Key);
    bool RunClaimedShortCut(QKeyEvent* Key);
    std::uint16_t FClaimedShortCut = 0;
    QPointer<TQvAction> FClaimedAction;
    bool FAskingControlFirst = false;
    // The quiet time after the last move before Left and Top are stored.
    int FMoveEndMs = 400;
    // Hooks of the later owners: the update check, the update window, the menus and panels the start-up timer fills.
    std::function<void()> OnCheckForUpdates;
    std::function<void()> OnShowUpdateForm;
    std::function<void()> OnStartupSteps;
    // Shows a desktop notification; tests put their own in. False when none could be shown.
    std::function<bool(const QString& Title, const QString& Body)> OnNotify;
    // Whether the desktop has a system tray; tests put their own answer in.
    std::function<bool()> OnTrayAvailable;
private Q_SLOTS:
    void NotificationActionInvoked(uint Id, const QString& Action);
private:
    void LoadLastOpenFiles();
    // The remote items of the last run ("name=entry") opened from the server after the window is shown.
    void OpenRemoteReopenItems(const QStringList& Lines);
    void ShowBlankStartDocuments(bool AllGroups);
    void EnsureTrayIcon();
    bool ShowNotification(const QString& Title, const QString& Body);
    void SmartPasteHandOver(const QString& Text);
    void WindowMoveEnded();
    void ScreenChanged(QScreen* Screen);
    bool TrayAvailable() const;
    QSystemTrayIcon* TrayIcon1 = nullptr;
    QTimer* FMoveTimer = nullptr;
    QPointer<QScreen> FScreen;
    bool FSysClosing = false;  // the system menu's close passes on to the close
    uint FNotificationId = 0;
    bool FNotificationHooked = false;
    // ---- the navigation history, the bookmark popups and the quick lists (MainFormNavigation.cpp,
    // MainFormBookmarks.cpp)
public:
    TNavigationHistory* NavigationHistory() const { return FNavigation.get(); }
    // Records a place (the maximum and the main-tab switch as the settings set them); false when refused.
    bool NavigationHistoryAdd(int Line, const QString& sz, const QString& szRemote, const QString& ws);
    void NavigationHistoryFind(int Line, const QString& sz, const QString& szRemote);
    void NavigationHistoryPrevActionExecute();
    void NavigationHistoryNextActionExecute();
    void NavigationHistoryClick(const TNavigationHistoryInfo& Entry);
    void popNavigationHistoryPrevPopup();
    void popNavigationHistoryNextPopup();
    void tbNavigationHistoryPrevDropDown();
    void tbNavigationHistoryNextDropDown();
    TNavigationHistoryForm* EnsureNavigationHistoryForm();
    // The main page control's changing event, once it exists: the main tab being left.
    void NavigationHistoryMainTabChanging(int ActiveIndex, const QString& Caption, bool Visible);
    // The main page control (until it exists the editor page, index 1, is the one main tab) and the remote-file
    // opener (until remote documents exist); tests put theirs in.
    std::function<int()> OnActiveMainTab;
    std::function<QString(int Index)> OnMainTabCaption;
    std::function<void(int Index)> OnActivateMainTab;
    QToolButton* tbNavigationHistoryPrev = nullptr;
    QToolButton* tbNavigationHistoryNext = nullptr;
    // The bookmark popups of the tool buttons, the quick lists (tests answer their modal run).
    int PickBookmarkNoteRow(TQvMemo* Memo, const QList<TBookmarkNoteRow>& Rows, bool Notes) override;
    void ShowBookmarkPopup(bool Goto) override;
    void PopupMenuBookPopup(bool Goto, bool Submenu);
    QMenu* PopupMenuBook = nullptr;
    QMenu* PopupMenuGotoBook = nullptr;
    std::function<int(TFindBookmarkNoteForm& Form)> OnExecBookmarkNoteList;
    // The picture of an image index: the icon theme's for the standard image set, the set's own for a set of the
    // user's (the theme's where that set has none).
    QIcon ToolbarImage(int Index) const;
    // The desktop's default browser and the browsers installed on it (caption, program), for the browser menus
    // when the settings list none.
    QList<std::pair<QString, QString>> DesktopBrowsers() const;
    // True when the image set in force is not the standard set.
    bool OwnImageSetInForce() const;
private:
    void SetupNavigationHistory();
    void SetupBookmarkMenus();
    void NavigationCursorChange(TQvMemo* Memo);
    void NavigationPageChanged(TPageControl* PC, int Index);
    std::unique_ptr<INavigationHistoryHost> FNavigationHost;
    std::unique_ptr<TNavigationHistory> FNavigation;
    QPointer<TNavigationHistoryForm> FNavigationHistoryForm;
    QHash<TPageControl*, QPointer<TElTabSheet>> FNavigationPages;
    QObject* FNavigationKeys = nullptr;
    // ---- what the settings applier sets on the window (MainFormCustomize.cpp)
public:
    // The toolbar image set: its name ([Customize] ImageListName) and the side of its images for the resolution
    // the window was loaded for; the buttons keep the desktop theme's icons at that size.
    struct TToolbarImageList {
        QString Name;
        int ImageSize = 16;
        int Dpi = 0;
        // The list in force: a loaded list or the scaling list scGPImageList (MainFormImageLists.cpp).
        QPointer<TToolbarImages> Images;
    };
    // Loads the toolbar images for NewDpi * ImageScaling / 100 (the monitor's when 0) by the density table, with
    // its fallbacks; AChanged forces the reload. True when the list in force changed.
    bool ReadToolbarImageList(int NewDpi, bool AChanged);
    TToolbarImageList FToolbarImageList;
    QString FImagelistName;
    // The file-type icons of the document tabs: the fixed 16 or 32 pixel list, or the scalable one at a size.
    int FFileTypeImageSize = 16;
    bool FFileTypeImagesScalable = false;
    bool FUseSystemIcons = false;
    bool FNavigationHistoryMainTabs = false;
    int FNavigationHistoryMax = 20;
    TColor FActiveTabFontColor = 0, FCaptureClipTabColor = 0, FCaptureClipTabColorTo = 0;
    // The clip-folder synchronisation options.
    using TClipSyncOptions = Clips::TClipSyncOptions;
    TClipSyncOptions ClipSyncOptions;
    const QStringList& OptionsSyntaxList() const { return FOptionsSyntaxList; }
    TQvMRUList* RecentFiles() const { return FMRU.get(); }
    TQvMRUList* RecentlyClosed() const { return FMRUClosed.get(); }
    TQvMRUList* RecentProjects() const { return FMRUProject.get(); }
    TDockManager* DockManager() const { return LMDDockManager1.get(); }
    // ---- themes (MainFormThemes.cpp): the themes dialog command, the theme entries of Environment > Themes,
    // the window style in force
    void mEnvironmentThemesClick();
    void SetThemesMenu(bool bUpdate);
    void ThemesMenuClick(QAction* Item);
    void mColorSchemesSubMenuPopup();
    // Loads the style's file from the data folder's Styles folder when needed and makes the style active;
    // false when no style of that name can be had. StyleFile gets the blank-free file name.
    bool ApplyWindowStyle(const QString& StyleName, QString* StyleFile = nullptr);
    // Tests run the dialog in place of its modal loop and answer its result.
    std::function<int(class TThemesForm& Form)> OnRunThemesForm;
    // The error boxes of the theme commands; tests take the texts.
    std::function<void(const QString& Text)> OnThemeError;
private:
    void SetupThemesMenu();
    void ApplyStartupWindowStyle();
    void ThemeError(const QString& Text);
    // ---- open commands, recent files, code pages, drops, new documents and templates (MainFormOpen.cpp)
public:
    // Actions before the menu table is built; menu bindings after it.
    void SetupOpenCommands();
    void BindOpenMenus();
    void FileMenuClick();
    void FileSaveClick();
    // File > Reopen: the list by [EditorMisc] MRU_Open (recently opened, else recently closed), rebuilt on opening.
    TQvMRUList* ShownRecentList() const;
    void mruReopenClick();
    void MRUListClick(QAction* Entry);
    void mruReopenProjectClick();
    // One recent path: a remote item, a script, or a file.
    void MRUClick(const QString& Path);
    void ElPopupOpenMenuPopup(QMenu* Popup);
    // Enc 0: binary. AWrap: 1 word wrap on, 0 off, negative unchanged.
    void ReopenDocumentWithEncoding(int Enc, bool Bom, int AWrap, bool bReopenFile);
    void ConvertToCodePage(int CodePage);
    // A Format > Encoding item (CodePage 0: the system ANSI code page).
    void EncodingMenuClick(const QString& Item, int CodePage, bool Bom);
    void OpenFileAtCursorActionExecute();
    void OpenFileInHexEditorActionExecute();
    void InsertFileActionExecute();
    // The document read again as bytes; a modified one asks first. False when nothing was done.
    bool ReOpenFileAsBinary(TQvMemo* Memo);
    void CreateNewDocumentActionExecute();
    void OpenTemplateActionExecute();
    void SaveAsTemplateActionExecute();
    void NewMenuSelectSyntax();
    // Fills the New list (ElPopupMenuNew).
    void PopulateNewList();
    void ApplyEditorConfigAfterSaveAs(TQvMemo* Memo);
    // The drop entry points: the editor's own drag and drop hands files and URLs here as well. Files open in
    // the group (-1: the active one), which becomes the active view; folders are skipped. A URL goes into the
    // editor at At (client pixels; negative: the caret) as a link element in HTML and XML, else as its title and
    // the URL on two lines; text goes in as it comes. True when the drop was taken.
    bool DropFiles(const QStringList& Files, int Group);
    bool DropUrl(TQvMemo* Memo, const QString& Url, const QString& Title, const QPoint& At);
    bool DropText(TQvMemo* Memo, const QString& Text, const QPoint& At);
    bool DropOnTarget(TQvMemo* Memo, int Group, const QMimeData* Data, const QPoint& At, Qt::KeyboardModifiers Modifiers);
    // Drags out of the clip tree, the clipboard history, the unit converter's results and the project tree
    // (MainFormPanelDrops.cpp): each carries a marker of ours and is taken only from that panel's own view
    // (Source). The drop moves the caret of Memo to At and lets the panel insert its selection there; project
    // files open in the group of Memo (or Group when no editor was hit). True when the drop was taken.
    bool PanelDragAccepted(const QMimeData* Data, const QObject* Source) const;
    bool DropFromPanel(TQvMemo* Memo, int Group, const QMimeData* Data, const QObject* Source, const QPoint& At);
    // With tracing on: where the rows of a panel's list sit in the window after it painted ("DragRows - Prefix").
    static void TraceViewRows(class QAbstractItemView* View, const QString& Prefix);
    // Hooks of the later owners and of tests: remote files ("name=profile|path" lines),
    // the script editor, the project's files, the plain open dialog, the binary-reopen question (true: Reload)
    // and the encoding chooser (unset: More... stays disabled).
    std::function<void(const QStringList& Lines)> OnOpenRemoteFiles;
    std::function<void(const QString& Path, int CodePage)> OnOpenScriptFile;
    std::function<QStringList()> OnProjectFiles;
    std::function<QString(const QString& Filter)> OnChooseOpenFile;
    std::function<bool(const QString& Title, const QString& Text)> OnConfirmReloadBinary;
    std::function<bool(int& CodePage, bool& UseBOM, QString& Name)> OnChooseEncoding;
private:
    QString ChooseOpenFile(const QString& Filter);
public:
    // ---- the encoding chooser and the file converter (MainFormConvert.cpp)
    // Binds Format > To Character Set > More..., Format > Convert files and the chooser hook above.
    void BindConvertCommands();
    // The code explorer's maker and document hooks (MainFormCodeExplorer.cpp).
    void SetupCodeExplorer();
    void SetupBookmarksPanel();
    QWidget* CreateCodeExplorerPanel(QDockWidget* Host);
    // The file explorer panels (MainFormExplorer.cpp): maker N (1 or 2), the refresh when a panel is entered,
    // and the state stored when the window closes.
    void SetupExplorerPanels();
    QWidget* CreateExplorerPanel(QDockWidget* Host, int N);
    void ExplorerPanelEntered(const QString& Panel);
    void SaveExplorerPanels();
    // The code explorer's [Window] keys of the layout save, when the panel exists.
    void SaveCodeExplorerLayout(TMemIniFileW& Ini);
    // The unit converter panel's content, made once inside its dock panel; nothing while the program closes.
    QWidget* CreateConvertForm(QDockWidget* Host);
    QPointer<TConvertForm> ConvertForm;
    // Format > To Character Set > More...: the chosen code page; Unicode forms also take the mark, one undo step.
    void ConvertMoreClick();
    void ConvertFilesActionExecute();
    // ---- the dock panels with their View items and toggles, the message and terminal panels, the help commands
    // (DockPanelsForm.cpp, Help.cpp)
    QDockWidget* DockPanel(const QString& Name) const { return LMDDockManager1 ? LMDDockManager1->Panel(Name) : nullptr; }
    // The panel's content once made; the message and terminal panels hold theirs from the start.
    QWidget* PanelContent(const QString& Name) const;
    // The makers of the panels' contents by panel name, run once each; unset: an empty page.
    QHash<QString, std::function<QWidget*(QDockWidget* Host)>> PanelCreators;
    void CreatePanelContent(const QString& Name);
    // The content itself, by the registered maker or an empty page; the command component's operations call it.
    void MakePanelContent(const QString& Name);
    // The close button (Panel: the panel's name), focus entering or the panel shown.
    void PanelClose(const QString& Panel);
    void PanelEnter(const QString& Panel);
    // The View > Panels item's click (Item: the item's name) and a toggle action's execute.
    void ViewPanelClick(const QString& Item);
    void TogglePanelActionExecute(const QString& Action);
    // The focus leaves a panel that went behind another panel's tab or hid, for the document.
    void KeepFocusOffPanel(QDockWidget* Panel);
    void ViewMessagePanelClick() { ViewPanelClick(QStringLiteral("ViewMessagePanel")); }
    // ---- user tools (MainFormUserTools.cpp): the entries after ToolsDevider, their buttons and shortcut
    // actions, rebuilt from Data/Tools/Items.ini; the captured-output runs of the tools.
    void LoadToolsMenu();
    void SetupCompanionPrograms();  // Tools > Tessaly, Glyphora, character map
    void ToolsClick(int Tag);
    // The tool editor's preview: the arguments expanded against the active document, without asking.
    QStringList PreviewToolArguments(const QStringList& Arguments, const QString& Folder) const;
    // Program and its arguments as they are (no shell); Rule is the message panel rule 0-3.
    void RunWithOutput(const QString& Program, const QString& Dir, const QStringList& Args, bool bBackground,
                       bool bOutputToNew, int Rule, bool bUtf8);
    void RunThreadTerminate();
    bool ToolRunning() const;
    std::shared_ptr<struct TUserToolsState> FUserTools;
    // The drop-down menu of submenu buttons, filled before it opens with the tools of the submenu whose button
    // was pressed last (FToolMenuString, the button's hint).
    QMenu* PopMenuTools = nullptr;
    QString FToolMenuString;
    void PopMenuToolsPopup();
    // The icons of the tools shown with the generic image follow the toolbar image list.
    void ApplyToolImages();
    void ViewPanelsSubMenuPopup();
    // The View > Panels ticks and the panels' toggle actions set from the panels themselves (Queue: once the
    // event loop runs, for changes that come while the window is being made or goes).
    void SyncPanelItems();
    void QueueSyncPanelItems();
    bool FPanelSyncQueued = false;
    bool FTabStepFromMenu = false;  // WindowMenuClick: the tab-step entries as a menu shows them
    void EnterExplorerPanelTimerTimer();
    void CreateVisiblePanelForms();
    void OpenDockSiteFile();
    // A panel docked at the left or right wider than half the window gets 300 pixels; run once the window has
    // laid out the layout OpenDockSiteFile applied.
    void RepairOverwideSidePanels();
    void SaveDockSiteFile();
    void HideExplorerPanels();
    void HideFileCommanderTab();
    // Align: Qt::AlignLeft, AlignRight or AlignBottom; any other does nothing.
    void TogglePanels(Qt::AlignmentFlag Align);
    void UpdatePanelGroupChecks();
    void ElSplitter1PositionChanged();
    void ShowDocumentMapActionExecute();
    void ShowDocumentAnnotationBarActionExecute();
    void CreateAnnotationPanel(TQvMemo* Memo, int Width);
    TMessageListBox* MessageListBox = nullptr;
    TTerminalPanel* TerminalPanel = nullptr;
    void ApplyMessageListFont();
    TTerminalWidget* CreateCmdPromptForm(QTabWidget* PageControl, int Kind);
    // The terminal tabs' maker and what they ask of the program (MainFormTerminal.cpp).
    void SetupTerminals();
    void UpdateTerminalLanguage();
    void CloseTerminalForms();
    void SaveTerminalSettings();
    // Help for a topic (context 0: the start page), Help > Latest Changes, Forum and Donation.
    void ShowHelp(const QString& Topic, int Context);
    void HelpChangesClick();
    void mHelpForumClick();
    void mHelpDonationClick();
    // A console window in the folder of the file the user works on, and one of the current terminal's kind.
    void ToolsCmdClick();
    // The terminal of [Tools] Command with Folder as its working folder (the program's own stays).
    void StartCommandPrompt(const QString& Folder);
    void OpenTerminalWindowActionExecute();
    // Starts a program detached in Folder (empty: the program's own); tests put their own in.
    std::function<bool(const QString& Program, const QStringList& Arguments, const QString& Folder)> OnStartDetached;
    // Whether the network may be reached; unset: the platform's answer, none counting as connected.
    std::function<bool()> OnNetworkOnline;
private:
    void SetupDockPanels();
    void RetitlePanels();
    void SetupHelpCommands();
    bool StartDetached(const QString& Program, const QStringList& Arguments, const QString& Folder);
    // Hands Target to the desktop's opener; a missing opener, or one that finds no program for it, is reported
    // with what to install or set. False when the opener could not be started.
    bool OpenWithDesktop(const QString& Target);
    void ReportOpenFailure(const QString& Target, int ExitCode);
    void ReportMissingTerminal(const QString& Program);
    // The settings file's path, where the messages say what to set.
    QString SettingsFileHint() const;
    void CreateExplorerContent(const QString& Name);
    // ---- exception report, splash screen, About box, Help menu items, message list, virtual desktops
    // (MainFormExcept.cpp, Help.cpp, MainFormMessageList.cpp)
public:
    // The application's exception event: fills the report and shows it, or refreshes it when it is open.
    // E is nil for an exception of no known type.
    void HandleException(QObject* Sender, const std::exception* E);
    void PrepareExceptionReport(const std::exception* E, bool IncludeDetails);
    TFrameStackForm* ExceptStackDlg() const { return FExceptStackDlg; }
    TSplashScreen* SplashScreen() const { return FSplash; }
    void CloseSplashScreen();
    void HelpMenuClick();
    void HelpKeysClick();
    void HelpRegExClick();
    void HelpEmmetClick();
    void HelpAboutClick();
    void mHelpBugReportClick();
    void MessageListBoxDblClick();
    // Shows a dialog modally; tests put their own in (the exception report, the About box).
    std::function<void(QDialog* Dialog)> OnShowModal;
private:
    void CreateSplashScreen(int Left, int Top, bool Silent);
    void SetupHelpMenuItems();
    void ShowModal(QDialog* Dialog);
    TFrameStackForm* FExceptStackDlg = nullptr;  // a child of the window
    TSplashScreen* FSplash = nullptr;  // a child of the window until the first show closes it
    // ---- files changed by other programs, followed log files, the .editorconfig writer (MainFormFileWatch.cpp)
public:
    void TimerExternalChangeTimer();
    void CheckMemoTimeStamp();
    // The reload question: 0 none, 1 Yes, 2 No, 3 Yes to all, 4 No to all (Always answers 3 and is remembered).
    int AskReloadChangedFile(const QString& Title, const QString& Text, bool Always);
    void tabReloadClick();
    void MonitorLogFile(bool Flag, TQvDocumentMemo* Memo);
    void FollowTailTimerTimer();
    void mTabMonitorLogFileOptionsClick();
    void mEditorConfigClick();
    class TExternalChangeCheck& ExternalChange() const { return *FExternalChange; }
    // Tests answer the reload question here (the TReloadAnswer values, 5 for Always).
    std::function<int(const QString& Title, const QString& Text, bool Always)> OnAskReload;
    // The question before a save over a file that another program changed: Reload, Overwrite, Cancel (the
    // TSaveOverChangeAnswer values); tests answer it in OnAskSaveOverChange.
    int AskSaveOverChange(const QString& Title, const QString& Text);
    std::function<int(const QString& Title, const QString& Text)> OnAskSaveOverChange;
    // Follows the open documents' files and folders, so that a change starts the check without a tab change.
    class QFileSystemWatcher* FileWatcher() const { return FFileWatcher; }
private:
    void SetupFileWatch();
    void WatchOpenFiles(const QStringList& Paths);
    void MemoFollowTail(TQvDocumentMemo* Memo, bool Follow);
    std::shared_ptr<class TExternalChangeCheck> FExternalChange;
    class QFileSystemWatcher* FFileWatcher = nullptr;   // a child of the window
public:
    // ---- settings reaching every open editor, the view switches and zoom, full screen, the toolbar switches and
    // image lists (MainFormView.cpp, MainFormFullScreen.cpp, MainFormImageLists.cpp)
    // The zoom step to every editor, the fonts of the active editor to those of its file type.
    void UpdateAllMemoForFontChange(bool bSaveOldFontHeight);
    void UpdateAllMemoForMenuOptionChange();
    void UpdateAllMemoForSpellChange();
    void ViewLineNumbersClick();
    void ViewRulerClick();
    void ViewSpecialSpacesClick();
    void ViewSpecialBreaksClick();
    void ViewHighlightCurrentLineClick();
    void ViewHighlightBracesClick();
    void ToggleIndentLinesActionExecute();
    void ToggleHexViewActionExecute();
    void ToggleHexViewActionUpdate(QAction* Action);
    void ToggleCursorLineActionExecute();
    void ToggleAltFontActionExecute();
    void ToggleAltFontActionUpdate(QObject* Sender);
    void ToggleIndentLinesActionUpdate(QObject* Sender);
    void ToggleCursorLineActionUpdate(QObject* Sender);
    void ZoomInActionExecute();
    void ZoomOutActionExecute();
    void ZoomResetActionExecute();
    void ZoomActionUpdate(QObject* Sender);
    // Ctrl+wheel over an editor (Up: away from the user).
    void MemoMouseWheelZoom(bool Up, Qt::KeyboardModifiers Shift, int Lines);
    // Full screen: the window frameless over its monitor, the bars by their [Window] FullScreen* keys.
    void ToggleFullScreenActionExecute();
    void ShowFullscreenMenuActionExecute();
    void ShowFullscreenStatusbarActionExecute();
    void ShowFullscreenBarActionUpdate(QObject* Sender);
    bool InFullScreen() const { return FFullScreenButton != nullptr; }
    QPointer<TFullScreenForm> FFullScreenButton;
    int FFormLeft = 0, FFormTop = 0, FFormWidth = 0, FFormHeight = 0;
    Qt::WindowStates FWinState;
    bool FEditorToolbarVisible = false;
    void ViewEdBarClick(int Align);
    void ViewHelpToolbarClick();
    void popCodeToolbarPopup();
    QMenu* popCodeToolbar = nullptr;
    void OnMemoGetToolbarImages(QObject* Sender, QObject*& Images);
    void OnMemoGetAutoCompleteImages(QObject* Sender, QObject*& Images);
    // The image lists: the temporary list the scaling list draws, the scaling list, the built-in last fallback
    // and the completion lists; the files each load read, in order (the tests look at it).
    QPointer<TToolbarImages> FtmpToolbarImageList, scGPImageList, ImageList16x16, ImageListMemoAuto16x16,
        ImageListMemoAuto32x32, scGPImageListAuto;
    // The 24-pixel completion list of separate windows on screens of 144 to 191 dots per inch.
    QPointer<TToolbarImages> ImageListMemoAuto24x24;
    QStringList FImageListFilesRead;
    // Gives the toolbar buttons and their commands the images of the list in force.
    void ApplyToolbarImages();
    // The editors of separate document windows; filled by those windows.
    QList<QPointer<TQvMemo>> FExternalMemoList;
    // The help toolbar of the start page, once the start page exists.
    std::function<void(bool Visible)> OnShowHelpToolbar;
private:
    void SetupViewCommands();
    // The print dialog's hooks and the language-server pick list.
    void SetupPrintAndPickLists();
    void CreateImageLists();
    template <typename F> void ForEveryMemo(bool WithSplit, F&& Fn);
public:
    // ---- tab-group layouts, moving and dragging tabs, split views, clones, separate windows, combining documents
    // and handing them to other programs, the main pages (MainFormTabGroups.cpp, MainFormPages.cpp)
    void SetupTabGroupCommands();
    void BindTabGroupMenus();
    void DualViewActionExecute();
    // Trace lines of what the groups show and where the panes of a split view sit (the end-to-end tests read them).
    void TraceTabGroups();
    void TraceSplitView();
    void SplitTabToSide(bool Left, bool Right);
    void OpenCloneWindow(bool bNextView, bool bPrevView);
    // The tab's editor into a separate window (Group: where it returns; Torn: dragged out at GlobalPos).
    class TExternalMemoForm* OpenInNewWindow(TElTabSheet* Sheet, int Group, bool Torn, const QPoint& GlobalPos);
    void mtabOpenInNewWindowClick();
    void ExternalMemoFormClose(class TExternalMemoForm* Form);
    // Closes every separate document window, which returns its document to a tab.
    void ReturnExternalDocuments();
    void OpenInWindowsExplorer(const QString& Path);
    void OpenInDefaultProgramActionExecute();
    void SendToAsAttachedClick();
    void SendToAsTextClick();
    // The answer of the dual-view question: 0 Move, 1 Close, 2 Cancel (tests answer it).
    std::function<int()> OnDualViewQuestion;
    // Hands a mail to the desktop's mail program (subject, body, attachment); tests put their own in.
    std::function<bool(const QString& Subject, const QString& Body, const QString& Attachment)> OnSendMail;
    // Both send commands: OnSendMail when set (tests), else the mail worker (app/startpage/MailComposeDlg.h).
    void SendMail(const QString& Subject, const QString& Body, const QString& Attachment);
    // Without a mail account the desktop's mail program takes the message; when there is none, the user is told
    // what is missing and where the account is set.
    void TellNoMailProgram();
    // The main page control: Home, Editor, Preview, File Commander.
    QTabWidget* ElMainPageControl = nullptr;
    void ElMainPageControlChange();
    bool ElMainPageControlChanging(int NewIndex);
    void ViewMainHomeClick();
    void ViewMainPreviewClick();
    void ViewMainFCClick();
    // The Editor tab is shown while any other page tab is.
    void UpdateMainPageTabs();
    QString FHtmlTempBrowserPath;
    QString FPreviewExtensions;
    QString FPreviewFile;   // the page the Preview page shows
private:
    void BuildMainPages();
    // The main pages' names in the active language.
    void SetMainPagesLanguage();
    QList<QPointer<class TExternalMemoForm>> FExternalForms;
    // What the separate windows ask of the main window (MainFormExternalHost.cpp); made on first use.
    class IExternalMemoHost* ExternalMemoHost();
    std::shared_ptr<class IExternalMemoHost> FExternalMemoHost;
public:
    // The image list a separate window's choice names (its scaled lists made once, owned by Owner).
    QObject* ExternalImageList(const struct TImageChoice& Choice, QObject* Owner);
    // The update pass of the separate window the user works in (run by the window's idle pass).
    void UpdateExternalForms();
private:
    QPointer<class TDocumentViewsForm> DocumentViewsForm;
    int FMainPageIndex = 1;
    // ---- compare mode: two documents side by side, the compare toolbar and menus, synchronised scrolling and
    // the line difference strip (MainFormCompare.cpp)
public:
    // Compares two editors and puts both into compare mode; nothing when either is nil.
    void CompareDocumentText(QWidget* LeftControl, QWidget* RightControl);
    // Takes one editor out of compare mode (FreeUndoList: the shared compare-mode history goes as well).
    void ClearCompareTextMode(QWidget* Control, bool FreeUndoList);
    void ShowCompareToolbar(bool Show);
    void ShowLineDiffView(bool Show);
    void CompareDocumentsActionExecute();
    void CompareDocumentsLeftActionExecute();
    void CompareDocumentWithFileActionExecute();
    void CompareDocumentWithSelectedActionExecute();
    void RefreshCompareActionExecute();
    void ExitCompareModeActionExecute();
    void SynchronizeScrollActionExecute();
    // A document tab is about to be removed (closed).
    void DocumentTabRemoved(QWidget* Sheet);
    void OnMemoTextDiffUpdate(QObject* Sender);
    void OnMemoVScrollChange(QObject* Sender, int Value);
    // ICommandsHost: the insert toggle and the Refresh command in compare mode.
    void ExitCompareMode(TQvMemo* Memo) override;
    void CompareDocuments() override;
    TQvMemo* MemoDiffLeft() const;
    TQvMemo* MemoDiffRight() const;
    TQvMemo* MemoSyncScrollLeft() const;
    TQvMemo* MemoSyncScrollRight() const;
    const TDiff& TextDiff() const { return FTextDiff; }
    const TDiff& LineDiff() const { return FLineDiff; }
    // The strip's two rows (empty while it is not shown).
    QStringList LineDiffItems() const;
    QWidget* LineDiffListBox() const { return FLineDiffListBox.data(); }
    // On the sheet it stands on while shown: guarded, since a sheet may go with it.
    QPointer<QToolBar> CompareToolbar;
    QMenu* ElPopDiffMenu = nullptr;
    QMenu* popTextDiffButton = nullptr;
    QToolButton* tbDiffMenu = nullptr;
    // Called before each side takes the marks (tests make it fail).
    std::function<void(bool Left)> OnCompareMarking;
private:
    void SetupCompare();
    void BuildCompareToolbar();
    void SetCompareMemoEvents(TQvDocumentMemo* Memo);
    void CompareGroups(int LeftGroup, int RightGroup);
    void HashAndDiff(TQvMemo* Left, TQvMemo* Right);
    void CompareMarkingFailed(TQvMemo* Left, TQvMemo* Right, const QString& Reason);
    void CompareCursorChange(TQvMemo* Memo);
    // The compare pane whose caret row the character strip shows.
    TQvMemo* LineDiffLead() const;
    void SetSyncScrollChecked(bool Checked);
    void PlaceCompareBars(QWidget* Sheet);
    void RestoreCompareMultiLine();
    void LineDiffButtonClick(int Item);
public:
    // The strip's two rows as painted: one character per position of the comparison, "»" for a tab and "·" for
    // a blank, a blank where that side has no character.
    static QStringList LineDiffDisplayRows(const TDiff& Diff);
private:
    TDiffAlgorithm CompareAlgorithm() const;
    // A guarded editor: nil once the editor is gone.
    class TMemoRef {
    public:
        TMemoRef& operator=(QWidget* W) { FP = W; return *this; }
        TQvMemo* data() const;
        TQvMemo* operator->() const { return data(); }
        operator TQvMemo*() const { return data(); }
    private:
        QPointer<QWidget> FP;
    };
    TMemoRef FMemoDiffLeft, FMemoDiffRight, FMemoSyncScrollLeft, FMemoSyncScrollRight;
    std::vector<std::uint32_t> FHashLeft, FHashRight;
    TDiff FTextDiff, FLineDiff;
    QPointer<QWidget> FLineDiffListBox;
    QPointer<TPageControl> FPageLeft, FPageRight;
    bool FPageLeftMultiLine = false, FPageRightMultiLine = false;
    bool FSyncScrollChecked = false;
    int FLineDiffRow = -1;
public:
    // ---- difference files, compare reports and the external compare program (MainFormDiffFiles.cpp)
    void ToolsSaveDiffFileClick();
    void ToolsSaveUnixDiffFileClick();
    void ImportDiffFile();
    void ImportUnixDiffFile();
    void CompareReportActionExecute();
    // Open: temp/report.html of the data folder handed to the desktop's opener; else saved to a chosen file.
    void HTMLTextDiffReport(bool Open, TDiffReportLayout Layout, bool Syntax, bool Wrap, bool LineNumbers, const QString& Title);
    void PrintTextDiffReport(bool Preview, TDiffReportLayout Layout, bool Syntax, bool Wrap, bool LineNumbers, const QString& Title);
    void RunCompareTool(bool Saved, bool Right, bool Open);
    // The input form of a difference file's blocks (tests answer in its place).
    std::function<int(class TInputForm& Form)> OnExecInputForm;
    // The rows of each page of the last printed report (tests).
    QList<int> FLastDiffReportPages;
private:
    void SetupDiffFiles();
    void SaveDiffFile(bool Unix);
    void ImportDiffFileOf(bool Unix);
public:
    // ---- the multi-expression and highlighted-expressions commands (MainFormExpressions.cpp)
    void MultiExpressionsSearchActionExecute();
    void HighlightExpressionsActionExecute();
    // The one routine of the main and the separate windows' highlighted-expressions command, for Memo.
    void HighlightExpressionsFor(TQvMemo* Memo, QWidget* Parent);
    // The separate window's own highlighted-expressions action, on the main action's keys.
    void SetupExternalHighlightAction(class TExternalMemoForm* Form);
private:
    std::shared_ptr<class IExpressionDialogsHost> FExpressionDialogsHost;
    // The multi-expression run's list: it outlives the run, which reads it as it goes.
    std::vector<std::shared_ptr<struct TExpressionListItem>> FExpressionItems;
    QList<struct TExpressionListItem*> FExpressionList;
public:
    // The look the search area's dialogs take: interface texts, visual style, border and panel colour.
    struct TSearchDialogLook SearchDialogLook() const;
    // ---- the regular-expression workbench (MainFormRegEx.cpp): opens it, or closes it when it is open
    void RegExCreatorActionExecute();
    QPointer<class TRegExWorkbenchForm> FRegExForm;
private:
    std::shared_ptr<class IRegExWorkbenchHost> FRegExHost;
public:
    // ---- the Html menu's commands (MainFormHtml.cpp)
    // Runs the tag dialog named ExecStr (compared case-sensitively with the export names) for a full editor
    // and, with bOutput and a text, inserts it with closing length cm, caret offset cn and macro code mc.
    QString RunHtmlDlg(const QString& ExecStr, TMacroCmd mc, int cm, int cn, bool bOutput);
    // The enabling rules of the web commands: F focus, FC focus without compare mode, EP editor page, TD Tidy,
    // WB web browser.
    bool HtmlRuleF() const;
    bool HtmlRuleFC() const;
    bool HtmlRuleEP() const;
    bool HtmlRuleTD() const;
    bool HtmlRuleWB() const;
    // The menu handlers the macro player calls for the dialog codes.
    void HtmlOpenImageClick();
    void HtmlOpenAnchorClick();
    void HtmlFontClick();
    void HtmlListClick();
    void HtmlTableEditorClick();
    void HtmlInputClick();
    void HtmlTextareaClick();
    void HtmlSelectClick();
    void HtmlMetaClick();
    void HtmlButtonClick();
    // A dialog code of a macro step: its handler runs; false for other codes.
    bool ReplayHtmlDialog(TMacroCmd Cmd);
    void HtmlListFormClick(const QString& Tag);
    void HtmldeflistClick();
    // ---- the value pickers' font button and menus (MainFormPickers.cpp)
    QMenu* ElCSSFontMenu = nullptr;
    QMenu* ElCSSColorMenu = nullptr;
    QToolButton* etCSSFont = nullptr;
    void etCSSFontClick();
    bool CSSFontActionEnabled() const;
    // The clicked caption of the font or colour menu at the active editor's caret.
    void CSSInsertCaption(const QString& Caption);
    // The font dialog of the font button (tests answer in its place).
    static inline std::function<bool(QFont& Font)> OnCssFontDialog;
    // ---- Tidy and the online checkers (MainFormTidy.cpp)
    void SetupTidyCommands();
    // Tidy over the active full editor: its result as a new document "new<ext>" beside it or, when the
    // language's [Customize] setting says so, in place of the text as one undoable change. Lang: 0 HTML,
    // 1 XHTML, 2 XML.
    void RunTidy(int Lang);
    // Tidy's report on the active document (markup off) in the message panel, then "Done".
    void ValidateWithTidy(int Lang);
    void ShowTidyOptions();
    // The shared handlers: the sending action's name picks the language or service; any other name does nothing.
    void TidyActionExecute(const QString& SenderName);
    void TidyValidateActionExecute(const QString& SenderName);
    void OnlineValidateActionExecute(const QString& SenderName);
    // Service: TValidateService, Format: TValidateOutputFormat. Nothing without a full editor or text.
    void StartOnlineValidation(int Service, int Format);
    void OnlineValidationDone(class TOnlineValidateThread* Sender);
    QPointer<class TOnlineValidateThread> FOnlineValidateThread;
    QString TidyOptionFile(int Lang) const;
    // Points the message panel at a document, empties it and shows it.
    void ShowMessagePanelFor(const QString& Path, const QString& ParseString);
    // Shows the message panel and brings it forward, whatever the View entry's check says (a toggle would hide a
    // panel the dock site counts as shown).
    void RaiseMessagePanel();
    void AddMessageLines(const QStringList& Lines);
private:
    bool TidyPrepare(TQvMemo*& Memo, int Lang, bool ValidateOnly, TidyRun::TTidyResult& Result);
public:
    // ---- the web previews (MainFormWebPreview.cpp)
    void SetupWebPreview();
    // Shows the document of Sender (an editor) or of the active tab as a page in its tab, or the editor again.
    void ToggleBrowserViewActionExecute(QObject* Sender = nullptr);
    bool ToggleBrowserViewActionEnabled() const;
    class TEnginePreviewForm* GetMemoPreviewForm(QWidget* ASheet) const;
    void mViewDefaultChromeClick();
    void mViewDefaultIEClick();
    void pmInternalEdgeClick();
    void GetMappings(QStringList& ls) const;
    // The address a tab preview loads for Memo; HomeFilePath: the file behind it (a copy when one was written).
    QString ResolvePreviewAddress(TQvMemo* Memo, QString& HomeFilePath);
    // "_qvtemp_" + the name in Folder, numbered when a file the program did not write holds that name.
    QString PreviewCopyName(const QString& Folder, const QString& FileName);
    bool WritePreviewCopy(TQvMemo* Memo, const QString& Path);
    void DeletePreviewCopy(const QString& Path);
    // Writes the Markdown page of Memo (else the active editor) beside its file or in temp/; its path (empty when
    // nothing was written), also kept in FBottomPreviewAddressText and FHtmlTempBrowserPath.
    QString BottomPreviewCreateHtmlFromMarkdown(TQvMemo* Memo = nullptr);
    QString FBottomPreviewAddressText;
    // The converter of Source's extension run into temp/_<name>.html (Data/PreviewAsHTML.ini): the page to show;
    // Source when no converter handles it; "about:blank" with a message-panel line when it wrote nothing.
    QString PreviewAsHTML(const QString& Source);
    void PreviewAsHTMLClick();
    void ReadPreviewConverters();
    std::unique_ptr<TMemIniFileW> FPreviewIni;
    // The Browsers menu: Internal Edge, then the configured browsers ([Customize] Browser<n>, 11 at most, one per
    // caption); rebuilt each time it opens.
    void LoadBrowserMenu();
    // Opens the active document (its mapped address, its Markdown page) in the browser program Browser.
    void RunBrowser(const QString& Browser);
    // The address a browser gets for the active document; empty when there is none.
    QString BrowserTarget();
    // "Open in Web Browser...": the desktop's web browser, never the file type's own program (which may run it).
    void ToolsBrowserClick();
    // Starts a browser (tests answer in its place).
    static inline std::function<bool(const QString& Program, const QStringList& Arguments)> OnStartBrowser;
    // The page the local server makes of the active document, fetched into temp/"[HTML] - <name>" and opened.
    void GetHTMLSourceFromServerActionExecute();
    void GetHTMLSourceFromServerDone();
    QString FGetHTMLSourceFile;
    QPointer<class TDownloadURLThread> FURLThread;
    // The main toolbar's browser buttons and the browsers pop-up (Internal Edge and every browser).
    QToolButton* tbToggleBrowserView = nullptr;
    QToolButton* TBBrowsers = nullptr;
    QMenu* ElPopupBrowsers = nullptr;
    void FillPopupBrowsers();
    // ---- the bottom preview panel (MainFormBottomPreview.cpp)
    void SetupBottomPreview();
    void BottomPreviewUpdateFile();
    // Whether typing in the document refreshes its page (HTML, style sheets, Markdown) after the pause.
    bool BottomPreviewFollowsTyping(TQvMemo* Memo) const;
    // The file box: entry 0 and [Preview] Files; the entry of [Preview] ListNr; the chosen entry stored.
    void BottomPreviewLoadPreviewFiles(class TBottomPreviewPanel* Panel = nullptr);
    void BottomPreviewSetPreviewFile(class TBottomPreviewPanel* Panel = nullptr);
    void BottomPreviewSaveListNr();
    // The sample files dialog; on OK the file box is filled again.
    void BottomPreviewCustomizeClick();
    class TBottomPreviewPanel* BottomPreviewPanel() const;
    // The panel is on screen: open, and its tab in front when its dock group holds others (a tab behind another
    // counts as visible to Qt, moved out of sight).
    bool BottomPreviewOnScreen() const;
    bool FBottomPreviewShown = false;  // the dock's last visibility change
    QString BottomPreviewPageFor(TQvMemo* Memo);
    // The Markdown page of the bottom panel, built beside the window thread; the panel goes to it once it is
    // written, unless another document or a newer text came meanwhile (FMarkdownRuns counts the requests).
    void BottomPreviewMarkdownLater(TQvMemo* Memo);
    quint64 FMarkdownRuns = 0;
    // One page is built at a time; a request meanwhile is made once that one is done (FMarkdownAgain).
    bool FMarkdownBuilding = false, FMarkdownAgain = false;
    // The document typed in since the last tick of FBottomPreviewTimer: its page is made at the first tick
    // without a change (typing paused), and not while the panel still renders the page before.
    QPointer<TQvMemo> FBottomPreviewTypedIn;
    QString FBottomPreviewHomePath;
    QPointer<TQvMemo> FBottomPreviewMemo;
    QTimer FBottomPreviewTimer;
    QSet<QString> FPreviewCopies;  // the preview copies this program wrote (only these are ever deleted)
    // The save question of "Internal Edge" (tests answer in its place).
    static inline std::function<bool(const QString& Question)> OnInternalEdgeQuestion;
    // ---- the quick-insert trees (MainFormQuickTrees.cpp): CSS, HTML, PHP, script, XSLT
    QToolButton* etCSSTree = nullptr;
    QToolButton* etHtmlTree = nullptr;
    QToolButton* etPHPTree = nullptr;
    QToolButton* etScriptTree = nullptr;
    QToolButton* etXSLTTree = nullptr;
    QPointer<class TQuickTreeForm> FQuickTrees[5];
    // The user-script tree on the script toolbar (kind 5 of the drop-down): the engine's global scope.
    QToolButton* etUSTree = nullptr;
    QPointer<class TUSTreeForm> FUSTreeForm;
    // Closes the kind's visible tree window, else shows it (created on first use) under its button.
    void QuickTreeDropDown(int Kind);
    void USTreeDropDown();
    QToolButton* QuickTreeButton(int Kind) const;
    bool ClickQuickInsertTree() override;
private:
    void SetupQuickTrees();
    int FQuickTreeClosedKind = -1;
    qint64 FQuickTreeClosedAt = 0;
    friend class TQuickTreeButtonFilter;
public:
    // ---- the markup text commands and the characters panel (MainFormWebText.cpp)
    QMenu* ElPhpToMenu = nullptr;
    QMenu* ElphpDocMenu = nullptr;
    QMenu* ElPhpBraceMenu = nullptr;
    QToolButton* etPHPto = nullptr;
    QToolButton* etPHPDocumentor = nullptr;
    // The insert of a row of the wrapping table (WebTextInserts).
    void RunWebTextInsert(const char* Item);
    void phpDocumentorActionExecute();
    void RemoveTagsActionExecute();
    void ConvertTextToHtml(bool BlackWhite);
    void tbCharsClick();
    bool WebDocumentView() const;
    void WrapWithAbbreviationInputActionExecute();
    // The prompt under Memo's top left corner; the abbreviation typed wraps the selection, or the caret line from
    // its first non-blank. StripIndents: the selection's lines lose their leading blanks first (the separate
    // window's form).
    void WrapWithAbbreviationInput(TQvMemo* Memo, bool StripIndents);
private:
    void SetupWebTextCommands();
private:
    void SetupCssPickers();
private:
    void SetupHtmlCommands();
    void RunHtmlDialogCommand(const char* Action);
    bool HtmlEditorPageWithDocument() const;
public:
    // ---- scripts (MainFormScripts.cpp): the global unit and its host objects, running a script file, the
    // run-line hooks, halting, the running box
    void CreateScriptObjects();
    bool ScriptCompile(const QString& sText, const QString& sLang, class TScriptComponent* fs = nullptr);
    QPoint ScriptErrorPos() const;
    void ScriptRun(const QString& sFile, class TScriptComponent* fs = nullptr);
    void RunScriptAction(int Action);  // the scripts of a script-action slot 1-8 (section ScriptActions)
    void RunScripts(const QString& ws);  // each script of a "|"-separated list, in the main script component
    void RunExtensions();  // the active extensions ([Extensionlist] List), each in a component of its own
    void fsScript1RunLine(class TScriptComponent* Sender, const QString& Unit, int Line, int Col);
    void fsScript1RunLineStep(class TScriptComponent* Sender, const QString& Unit, int Line, int Col);
    void ToolsHaltScriptClick(class TScriptComponent* Sender);
    // Halts every running script (the program closes).
    void HaltAllScripts();
    class TScriptGlobalUnit* ScriptUnit() const { return FScriptUnit.get(); }
    class TScriptComponent* MainScript() const { return fsScript1.get(); }
    QString FCurrentScript;
    class TScriptComponent* FActiveScript = nullptr;
    qint64 FScriptStartTime = 0;  // ms of ScriptClock; 0: no run is timed
    qint64 FScriptLastLine = 0;   // ms of ScriptClock at the run's last line; 0: none yet
    bool FScriptDialogSeen = false;  // a modal window opened during the timed run since the last pause
    QPointer<class TScriptRunningForm> FScriptRunningForm;
    bool FScriptHalted = false, FRunning = false, FStopped = false;
    // The clock of the running box (tests inject one); milliseconds.
    std::function<qint64()> ScriptClock;
    std::unique_ptr<class TScriptGlobalUnit> FScriptUnit;
    std::unique_ptr<class TQvEventHelper> FScriptEvents;
    std::unique_ptr<class TWStringlist> FScriptStrings;     // "WStrings"
    std::unique_ptr<class TQvSettings> FScriptSettings;     // "ScriptSettings", written at the end when changed
    std::unique_ptr<class TQvUtils> FScriptUtils;           // "ScriptUtils"
    std::unique_ptr<class TQvDocument> FScriptDocument;     // "Document"
    std::unique_ptr<class TQvMainApp> FScriptMainApp;       // "MainApp"
    std::unique_ptr<struct TScriptLibraryObjects> FScriptLibrary;  // "Printer", "Clipboard"
    struct TScriptAppServices ScriptAppServices();
    // The main window's side of the script Document's commands (line breaks, encodings, wrap, replace, reload, ...).
    QVariant ScriptDocumentCommand(const QString& Name, const QVariantList& Args);
    QElapsedTimer FScriptPoll;
    QPointer<QAction> FHaltScriptAction;  // Tools > Halt script, looked up once
    bool FScriptInputHeld = false, FLeftShiftDown = false, FRightShiftDown = false, FEscapeDown = false;
    // Key state for the halt keys, and input held off all windows but the running box while the hook lets events
    // through; true when the event is held.
    bool ScriptInputFilter(QObject* Watched, QEvent* Event);
    void ProcessScriptEvents();
    void ShowScriptMessage(const QString& Text);
    // The message panel's lines (the last one current), the panel shown when Show.
    void SetMessageLines(const QStringList& Items, bool Show);
    // A script's fault as "file(line,column): message" in the message panel; its double click opens the file there.
    void TellScriptErrorPlace(const QString& ScriptPath, const class TScriptComponent& Script);
    // ---- the Scripts menu (MainFormScriptMenu.cpp)
    void SetupScriptMenu();
    // 0 BasicScript (.vb, .vbfs), 1 C++Script (.cpp, .cppfs), 2 JScript (.js, .jsfs), 3 PascalScript (any other).
    static int ScriptKindOf(const QString& Path);
    static QString ScriptDialectOfKind(int Kind);
    static QString ScriptSyntaxOfKind(int Kind);
    // The warning before the first script of a settings file; true when it showed.
    bool ScriptWarningOnce();
    TQvDocumentMemo* CreateNewScript(int Kind, const QString& Folder, const QString& FileName);
    void LoadScriptStyle(TQvDocumentMemo* Memo, const QString& Name);
    void OpenScriptFile(const QString& Path, int CodePage);
    void etUSOpenClick();
    void etUSSaveClick();
    void etUSSaveAsClick();
    // Script: the one to run, else the one in front of the user (ScriptToRun).
    void etUSRunClick(bool Step, TQvDocumentMemo* Script = nullptr);
    void etUSStopClick();
    void ScriptMenuRunOnDocumentClick();
    // A document the Scripts menu runs: one with a dialect's highlighter or a script file's extension.
    static bool IsScriptDocument(const TQvDocumentMemo* Memo);
    // The script in front of the user (the focused group's active document); null, after saying why, when that
    // is no script or there is no document.
    TQvDocumentMemo* ScriptToRun();
    // Scripts > Stop only while a script runs, Run and Step with a document to run or a run to go on with.
    void UpdateScriptCommands();
    void ScriptMenuRecentClick();
    QString ScriptMenuItemsFile() const;
    QList<QAction*> ScriptFavourites() const;  // the Scripts-menu entries of the favourites file (Tag 10)
    QAction* AddScriptFavourite(const QString& Caption, const QString& Path);
    void LoadScriptMenuItems();
    void SaveScriptMenuItems();
    void ScriptMenuQuickAddClick();
    void ScriptMenuManageClick();
    // The script page of the quick bar: its buttons run the Scripts menu's commands.
    void SetupScriptToolbar();
    // New extension: the description dialog, then the folder, the script from the kind's template with its
    // ExitExtension block, info.ini and the add-on list's section; not activated. A name or file that would
    // leave the extensions folder, or a folder that exists, is refused and nothing is written.
    void NewExtensionClick(int Kind);
    bool CreateExtension(int Kind, const QString& Name, const QString& DisplayName, const QString& File,
                         const QString& Author, const QString& Date, const QString& Description);
    // Edit extension: the description of the active script's extension (its folder's name); a new name moves the
    // folder unless that name is taken or unsafe (refused, nothing written), and both description files follow.
    void etEditExtensionDataClick();
    bool EditExtension(TQvDocumentMemo* Memo, const QString& OldName, const QString& Name, const QString& DisplayName,
                       const QString& File, const QString& Author, const QString& Date, const QString& Description);
    // ----
    friend class TMainFormHelper;
protected:
    void moveEvent(QMoveEvent* Event) override;
};
