// The main window's command component: the operations that commands, panels and scripts reach the main window
// through. It starts with the language lookup and the start-up state.
#pragma once

#include <QHash>

#include "QvMemoControl/control/QvMemoKeyTypes.h"
#include "QvMemoControl/control/QvMemoLSPTypes.h"
#include "app/documents/DocumentTypes.h"
#include "app/language/Language.h"
#include "app/language/TextBindings.h"
#include "app/search/MainSearch.h"
#include "app/settings/EditorSettings.h"
#include "app/settings/GuiSettings.h"
#include "platform/Colors.h"
#include "platform/remote/RemoteRequest.h"
#include "app/remote/engine/RemoteTransfer.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <set>

class QAction;
class QMenu;
class QStyle;
class TPopupMenuStyle;
class IAdvancedSearchHost;
class TAdvancedSearch;
class TFormattingOptionsForm;
class TQvCodeExplorerForm;
class TQvExplorerForm;
class TSelectFileForm;
class QMenu;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QJsonObject;
class TLSPWorkspaceEdit;
class TLSPGotoResult;
class TLSPFindReferencesResult;
class TLSPCodeActionResult;
class TLSPCodeActionResolveResult;
class TLSPTextEditResult;
struct TLSPAnnotatedTextEdit;
struct TLSPCodeAction;
struct TLSPLocationEntry;
struct TLSPWorkDoneProgressValue;
struct TLSPPosition;
struct TLSPSymbolInformation;
class TMainForm;
class TSaveAsRemoteForm;
class TNHunspell;
class TQvCustomMemoStyles;
class TQvMemo;
class TQvDocumentMemo;
class TTerminalWidget;
class QTabWidget;
class QEvent;
struct TLSPServerOptions;
class TLSPInitializeParams;
class TLSPInitializeResult;
class TLSPCompletionList;
struct TLSPCompletionItem;
class TLSPHoverResult;
class TLSPSignatureHelpResult;
class TLSPDocumentHighlightResult;
class TLSPDocumentSymbolsResult;
struct TLSPSymbolInformation;
struct TLSPDiagnostic;
struct TQvCompletionItem;
namespace QvLsp {
class TLSPClient;
}

enum TEditListViewType { elvNone };
// The place of the editor toolbar.
enum TEditorToolbarAlign { aleTop, aleLeft, aleRight, aleBottom };

class TFTPConnect;
class IRemoteHost;
class IRemotePanel;
class TRemoteConnection;
struct TFTPFileData;
class TPermissionsForm;

// The text of a logical line (0-based) of an editor, also when word wrap splits it into rows.
QString LogicalLineText(TQvMemo* Memo, int Line);

class TMainFormHelper : public QObject {
    Q_OBJECT
public:
    explicit TMainFormHelper(TMainForm* Owner);
    ~TMainFormHelper() override;

    // The message list's document (full path) and the pattern that says where its lines keep positions
    // ("_HTML" for the HTML checker, else literal text with %L, %C and %F); set by the producers.
    QString FMessagePath, FMessageParseString;
    // Where the file names of the lines are found when they have no folder (the project command's working
    // folder); empty: only open documents are searched.
    QString FMessageFolder;

    // The text of Section / Key ("001") from the active language file, else a non-empty Default, else the
    // English file's text (app/language); the result says whether Text is not empty. Safe from any thread.
    bool ReadWideString(const QString& Section, const QString& Key, const QString& Default, QString& Text) const;
    // Texts by "Section/Key" that answer before the language files (tests fill it).
    QHash<QString, QString> FLanguageTexts;
    QString ReadText(const QString& Section, const QString& Key, const QString& Default) const;
    QString ReadString(const QString& Section, const QString& Key, const QString& Default) const {
        return ReadText(Section, Key, Default);
    }
    // The active language file's own text, without the English fallback; empty when it has none.
    QString ReadActiveText(const QString& Section, const QString& Key) const;
    // Whether the active language file has the section.
    bool LanguageHasSection(const QString& Section) const;
    // ---- the interface language (MainFormLanguage.cpp)
    // The active and English tables; the main window makes it empty at creation and releases it at its end.
    Language::TLanguage FLanguage;
    // The file name the last SetLanguage took from the settings.
    const QString& Language() const { return FLanguage.Language; }
    // Loads the language of [Customize] Language and applies it to the window; without bForce only when the
    // name changed.
    void SetLanguage(bool bForce);
    // The right-to-left state: from Language/_list.ver for a non-empty AName, else bRTL.
    void SetBidiMode(const QString& AName, bool bRTL);
    bool FRightToLeft = false;
    // The row offset between the two editors of a synchronised-scroll pair (0 during a comparison).
    int FSyncScrollDiff = 0;
    // Forms and panels that translate themselves after a load, in the order they were added; an entry whose
    // owner is gone is skipped. Later forms add their SetLanguage here.
    void AddLanguageForm(QObject* Owner, std::function<void()> SetLanguageOfForm);
    // A new document from Templates/Language/empty.ini, named FileName, in the Language folder, with the
    // ".ini" syntax.
    void LoadLanguageTemplate(const QString& FileName);
    // File > New > language file: "New" + the running count + ".ini".
    void NewMenuSelectLanguage();
    // ---- the texts of the menus and actions from their binding tables (MainFormMenuTexts.cpp): each menu runs
    // its routine every time it opens; the action hints are set by the two customisation commands.
    void RunTextRoutine(const Language::TTextRoutine& Routine);
    // The routine of the menu with that object name; false when it has none.
    bool RunMenuTextRoutine(const QString& MenuName);
    void SetMenuLanguageFile(), SetMenuLanguageReopenEnc(), SetMenuLanguageEdit(), SetMenuLanguageSearch(),
        SetMenuLanguageView(), SetMenuLanguageFormat(), SetMenuLanguageCodePage(), SetMenuLanguageProject(),
        SetMenuLanguageHtml(), SetMenuLanguageEnvironment(), SetMenuLanguageTools(), SetMenuLanguageMacros(),
        SetMenuLanguageScripts(), SetMenuLanguageWindow(), SetMenuLanguageHelp();
    void SetLanguageEditorMenu(), SetLanguageTabMenu(), SetLanguageHexMenu(), SetLanguageSearchContextMenu(),
        SetLanguageSetBookmarkContextMenu(), SetLanguageGotoBookmarkContextMenu(), SetLanguageHtmlQuick(),
        SetLanguageHtmlText(), SetLanguageHtmlParagraph(), SetLanguageHtmlList(), SetLanguageHtmlTable(),
        SetLanguageHtmlAdvanced();

    // True when an embedded browser runtime is available; none is built in.
    // The embedded engine (QtWebEngine) is part of the program.
    bool ChromeEnabled() const { return true; }
    void InitFileQ() { FFileQCreated = true; }
    QString GetTempDir() const;

    // The 148 named colours, "name=#rrggbb" (app/themes/ColorFormats.h).
    const QStringList& HTMLColorNames() const;
    // A name to its "#rrggbb", or a "#" text to the first name whose value holds it; Value empty without a match.
    void MemoGetHTMLColor(QObject* Sender, const QString& colorName, QString& Value) const;
    // The "»" value pickers of the completion lists and the style-sheet tree (MainFormPickers.cpp): sResult the
    // picker's text, empty when cancelled or when the picker inserted it itself (bOutput).
    void MemoAutoMacroExecute(QObject* Sender, const QString& sMacro, QString& sResult, bool bOutput);
    // The message of an unknown picker name (tests answer in its place).
    static inline std::function<void(const QString&)> OnPickerMessage;
    // Themes (app/themes) over the program-wide settings object and the data folder.
    TColor DefaultTransparent(const QString& sTheme) const;
    TColor GetDefaultThemeColor(const QString& ATheme, const QString& AElement, TColor AColorBk) const;
    void ImportSyntaxColors(const QString& sTheme, const QString& sSyntax, const QString& sImportToTheme, bool bSave,
                            const QString& szFilePath);
    // The colour loaders; a nil editor means the active one, and nothing happens without one.
    void LoadStyleColors(const QString& Section, TQvCustomMemoStyles& Style, TQvMemo* Editor);
    void LoadTextOptions(TQvMemo* Editor);
    void LoadStylerOptions(const QString& Section, const QString& SyntaxName, TQvMemo* Editor);
    // Carries the interface settings into the running window (MainFormCustomize.cpp): seventeen steps in order,
    // each a member below; bUpdateTheme skips the steps a theme change leaves alone, the other flags re-initialise
    // every editor. Objects that do not exist yet are passed over, never created.
    void SetCustomize(bool bUpdateTheme, bool bUpdateSyntax, bool bUpdateFolding, bool bUpdateImageLists);
    // The colour profile menu Environment > Themes > Editor colors (MainFormThemes.cpp): "Customize...", a
    // divider, one radio item per profile of the active theme (Tag the profile number, Hint the theme).
    void FillColorSchemeMenu();
    void ColorSchemeMenuSelect(QAction* Item);
    void ColorSchemeCustomizeClick();

    bool FFormVisible = false;
    int FHeight = 0;
    int PMarginLeft = 0;
    QString FDefaultTextExtension = QStringLiteral(".txt");
    TOpenAs FOpenAs = oaNone;
    bool FFirefoxEnabled = false;
    bool FFileQCreated = false;
    int FNewCount = 0;
    TEditListViewType FEditListViewType = elvNone;
    int FUploadResult = 100;
    TOverwriteType FOverwrite = owNone;
    QStringList FSyncErrorList, FToolList, FRemoteFileList;
    std::unique_ptr<TMemIniFileW> FToolsIni;

    // ---- window chrome (Toolbars.cpp, MainFormLayout.cpp)
    int AlignEditorToolbar() const { return FAlignEditorToolbar; }
    // Stores the value; 0-3 also places the editor toolbar.
    void SetAlignEditorToolbar(int Value);
    int QuickTabsVisible() const;
    // Once per run (FLayoutSaved): the layout as Layouts/_backup.txt, Data/DockLayout.xml as Layouts/_backup.xml.
    void BackupLayoutToFile();
    void SetActionsLanguage();
    int FAlignEditorToolbar = aleLeft;
    bool FLayoutSaved = false;
    QColor FAccentColor;
    // Writes the flags file FileName and the dock layout <base name>.xml beside it.
    void SaveLayoutToFile(const QString& FileName);
    // Applies a named layout: the backup first, then its dock file, pages, bars, panels and size.
    void SetLayoutFromFile(const QString& FileName);
    // Back to the backup of this run; nothing without one.
    void RestoreLayoutFromFile();
    // The main tabs' and the side panels' View checks into [Customize].
    void SaveMainTabStatus();
    void SaveSidebarTabStatus();
    // ---- panel forms made on first use (MainFormPanels.cpp)
    // One operation per panel; each does nothing while the program closes or once its form exists. A maker that
    // throws leaves the reference empty, so the next call tries again.
    void CreateBookmarksForm(), CreateClipboardForm(), CreateClipForm(), CreateCodeExplorerForm(), CreateConvertForm(),
        CreateDocListForm(), CreateDocumentSymbolForm(), CreateExplorerForm1(), CreateExplorerForm2(), CreateFM(),
        CreateFTPForm(), CreatePreviewForm(), CreateProjectForm(), CreateProjectTodoForm(), CreateSitesForm(),
        CreateSymbolForm(), CreateWebForm(), CreatePreviewBottomForm();
    // The file manager with the FTP panel.
    void CreateFileCommander();
    // Accessors that create: the form a panel's own area registered, empty while closing or until one is.
    QWidget *ClipForm(), *CodeExplorerForm(), *ExplorerForm1(), *ExplorerForm2(), *FMForm(), *FTPTabForm(),
        *PreviewForm(), *ProjectTabForm(), *ProjectTodoForm(), *WebForm();
    // Makes Value the start page of ElTabHome (one is made first when there is none); the page held before gives
    // way and is deleted, so that the sheet never holds two.
    void SetWebForm(QWidget* Value);
    // Fields only.
    QWidget* BookmarkForm() const { return Form(QStringLiteral("SidePanelBookmarks")); }
    QWidget* ConvertForm() const { return Form(QStringLiteral("SidePanelConvert")); }
    QWidget* SymbolForm() const { return Form(QStringLiteral("BottomPanelSymbols")); }
    QWidget* SitesForm() const { return Form(QStringLiteral("SidePanelSites")); }
    // Closes the site panel's open site (its trees stored, its connections and language servers ended) (MainFormSites.cpp).
    void CloseSite(bool Exit);
    // The form made for a dock panel or main tab sheet by its registered maker; empty without one.
    QWidget* Form(const QString& Host) const;
    // Makers of the main tab sheets' forms (ElTabHome, ElTabHtml, ElTabFTP); the dock panels' are the window's
    // PanelCreators.
    QHash<QString, std::function<QWidget*(QWidget* Host)>> PageCreators;
    // Read when the code explorer is made.
    bool AutoUpdateCodeExplorer = true, TrackMethodAtCursor = true, AutoUpdateCodeExplorerTags = true,
         TrackTagsAtCursor = true, TrackTagsAutoOpen = true;
    // The code explorer's first fill is due (set when the panel is made).
    bool CodeExplorerInitialScan = false;
    // The panel, null until made (MainFormCodeExplorer.cpp); its dock panel holds the focus.
    TQvCodeExplorerForm* CodeExplorer() const;
    // File explorer panel 1 or 2 when it exists (never made here).
    TQvExplorerForm* ExplorerPanel(int N) const;
    void CustomizeExplorerPanels(bool bUpdateTheme);
    bool CodeExplorerDockActive() const;
    // An explorer panel's stored settings, read before its maker runs; Path is empty when the stored folder is
    // the desktop or does not exist (the explorer then keeps its own start folder).
    struct TExplorerSettings {
        int ViewStyle = 4;
        QString Filter = QStringLiteral("*.*");
        QString Path;
        bool Combo = false;
        int TreeHeight = 200;
        bool Tree = true;
    };
    TExplorerSettings ReadExplorerSettings(int N) const;
    TExplorerSettings FExplorerSettings[2];
    // Runs on every CreateDocumentSymbolForm while the symbols panel exists: the project's or site's files.
    std::function<void()> OnDocumentSymbolsFiles;
    // A document's changes went to its server, or a server opened the open documents: the symbols panel asks
    // for the outline of the text as it is (after a pause in the edits).
    std::function<void(TQvMemo* Memo)> OnLSPDocumentChanged;
    // The bottom preview's menu checks and state.
    struct TBottomPreviewState {
        bool IE = false, Chrome = true, AutoUpdate = true, Rulers = true;
    } FBottomPreview;
    bool BottomPreviewExists = false;
    // The main window's preview file list and rulers after the bottom preview was made.
    std::function<void()> OnBottomPreviewLoaded, OnBottomPreviewSetRulers;
    // A terminal in a new tab of PageControl, its events bound; nil while closing or without a page control.
    TTerminalWidget* CreateCmdPromptForm(QTabWidget* PageControl, int Kind);
    // Enables every terminal's "Current document folder" item when a document tab is open.
    void UpdateTerminalActions();
    TTerminalWidget* CmdPromptForm() const;
    // The terminal events (bound by CreateCmdPromptForm).
    void TerminalOpenNewTab(TTerminalWidget* Sender, int AType, bool bSplit);
    void TerminalAddHistory(TTerminalWidget* Sender, const QString& CommandLine);
    void TerminalExit(TTerminalWidget* Sender);
    void TerminalExitQuery(TTerminalWidget* Sender, bool& CanExit);
    void TerminalFocus(TTerminalWidget* Sender);
    // ---- restart and elevation (MainFormRestart.cpp)
    // Ends this instance and starts a new one that reads the same settings; after an import.
    void RestartApplication();
    // Always false here (no part of the program runs elevated): says so once per run unless one of the four
    // refusals holds, so the caller falls back to Save As.
    bool ElevateProgram();
    bool FElevateToldOnce = false;
    // Files of the data folder were replaced by an import: the exit writes nothing over them.
    bool FSettingsImported = false;
    // Starts the new instance; tests put a recorder in.
    std::function<bool(const QString& Program, const QStringList& Arguments)> OnStartInstance;
    // ---- the mouse wheel under the pointer (MainFormWheel.cpp): an application event filter
    bool MsgHandler(QObject* Watched, QEvent* Event);
    // ---- editor settings (MainFormSettings.cpp): the per-editor appliers over the program's settings, and the
    // services that apply a view option to every editor, switch the HTML menus and read a setting for others.
    void SetMemoMiscOptions(TQvMemo* Memo);
    void SetFontAndTabOptions(TQvMemo* Memo, bool bAltFont);
    void SetMarginOptions(TQvMemo* Memo);
    void SetFoldOptions(TQvMemo* Memo);
    void ViewOptions(TViewOption ViewOpt, bool bView);
    void SetEditorMenuItems(bool bEditor);
    // A null Sec or Key (QString()) stands for a missing argument: false, the empty string. Called from another
    // thread, the read runs on the user-interface thread through a blocking queued call.
    bool ReadIniBool(const QString& Sec, const QString& Key, bool Value);
    QString ReadIniString(const QString& Sec, const QString& Key, const QString& Value);
    // ----

    // ---- the GUI-settings applier's steps and their results (MainFormCustomize.cpp)
    void CustomizePalette();                       // 1: palette, splash colours, hint colour, accent
    void CustomizeThemeName();                     // 2
    void CustomizeInterfaceFont();                 // 3
    void CustomizeApplicationFont();               // 4 (not on a theme update)
    void CustomizeHelperValues();                  // 5
    void CustomizeResultTrees();                   // 6: the result trees, the message list, empty editor fonts
    void CustomizeMenuChecks();                    // 7 (not on a theme update)
    void CustomizeDocumentOptions();               // 8: the file options and the recent lists
    void CustomizeLocalhost();                     // 9: the local server path and the document switcher
    void CustomizeTabGroups(bool bUpdateImageLists);  // 10 (not on a theme update)
    void CustomizeMenuStyle();                     // 11
    void CustomizeBarColors();                     // 12
    void CustomizeDockPanels();                    // 13: open panels and windows restyle themselves
    void CustomizeFileQue();                       // 14
    void CustomizeEditors(bool bUpdateSyntax, bool bUpdateFolding);  // 15: tab colours, every editor
    void CustomizeSyntaxButton();                  // 16
    void CustomizeDockSite();                      // 17 (not on a theme update)
    // Sizes of the toolbars, buttons, tab icons and status panels for the resolution (the monitor's when 0).
    void SetImageListSizes(bool bUpdatePanelToolbars, int newDPI);
    // The interface font for the menu bar and the menus of the tab groups.
    void SetMenuFont(const QString& Name, double Size, int Quality);
    // The draw style of a pop-up menu (and its submenus) from [Customize] MenuStyle, each time it opens; values
    // outside 2 to 6 leave the menu as it is.
    void SetPopMenuOptions(QMenu* pMenu);
    // The docked find bar closes when searching happens in the find window; nothing until the bar exists.
    void CloseDockedFindBar();
    bool FUpdateTheme = false;
    bool FStyled = false;
    bool FStyleBorder = true;
    QString FActiveTheme = QStringLiteral("Windows");
    GuiSettings::TPalette FPalette;
    GuiSettings::TInterfaceFont FInterfaceFont;
    GuiSettings::TDocumentTabColors FTabColors;
    QColor FAccentColorLight;
    QString FSnippetsConfigFile;
    int NavigationHistoryOffset = 0;
    int ReplaceContextHint = 0;
    bool CheckFileStamp = true, DisplaySelectionInStatus = true, DelayTabLoad = false;
    QString LocalhostPath;
    bool DocSwitchActive = true, DocSwitchAscSort = false, DocSwitchMRUSort = false;
    bool AlwaysMouseScrollMemo = false;
    bool TabColorsEnabled = false;
    // ---- document tab colours by file type or folder (MainFormTabColors.cpp)
    // Top and bottom colour and the override of the active tab for a document's extension (with its dot) and
    // path, from [TabColors] read on every call; the first group's inactive tab colour when none applies.
    void GetInactiveTabColor(const QString& Ext, const QString& Path, TColor& Top, TColor& Bottom, bool& Override);
    // ----
    int FMenuStyleValue = 6;
    TPopupMenuStyle* FPopupStyle = nullptr;
    QStyle* FPopupStyleBase = nullptr;
    // Which steps ran in the last call (tests see that a hand-edited key did not stop the routine).
    QList<int> FCustomizeSteps;
    // ----

    // ---- the search share, life cycle and small services (MainFormHelperServices.cpp)
    // The search state and find operations; made on first use.
    TMainSearch& Search();
    int FindNextInMemo(bool bUp, bool bMessage, bool bSetOptionsIfNew, bool bHaltAtEOF, bool bInProcedure) {
        return Search().FindNextInMemo(bUp, bMessage, bSetOptionsIfNew, bHaltAtEOF, bInProcedure);
    }
    int ReplaceInMemo() { return Search().ReplaceInMemo(); }
    void GotoLine(TQvMemo* Memo, const TGotoRequest& Request) { Search().GotoLine(Memo, Request); }
    void SaveFindCombo() { Search().SaveFindCombo(); }
    QString MarkTabsAndBreaks(const QString& Text) const { return ::MarkTabsAndBreaks(Text); }
    // The advanced search driver (find all, count, replace all, multi-document runs); made on first use, it runs
    // what the search share's OnAdvancedSearch starts. FreeAdvancedSearch stops a run and frees it.
    TAdvancedSearch& AdvSearch();
    void FreeAdvancedSearch();
    // The main window as the search share and the driver see it.
    IAdvancedSearchHost& SearchHost();
    // The program-wide tool definitions (Data/Tools/Items.ini, UTF-16), opened on first use; the settings
    // dialog edits it in place and the Tools menu is built from it.
    TMemIniFileW* ToolsIni();
    // Frees the owned objects while the main window closes.
    void FreeObjects();
    // The folder picker; true with Folder replaced when the user chose one.
    bool SelectFolder(QString& Folder, const QString& Title = QString());
    void SaveLastColorThemeInfo(const QString& Author, const QString& Desc);
    // Puts the active editor's selection between Text's first part and its last |ClosingLength| characters (or
    // inserts the empty pair); a negative CaretOffset leaves the caret before the closing part. One macro step
    // of MacroCmd (cmdInsertTag: the text and the offset).
    void InsertTag(const QString& Text, int ClosingLength, int CaretOffset, TMacroCmd MacroCmd = cmdInsertTag);
    // The document editor that has the keyboard focus (not a terminal's console editor); nil otherwise.
    TQvMemo* GetFocusedMemoControl() const;
    // The same on every line of the selection, one step each; nothing while a macro is recorded.
    void InsertTagOnEachLine(const QString& Text, int ClosingLength, int CaretOffset, TMacroCmd MacroCmd = cmdInsertTag);
    // Loads (bLoad) or unloads the dictionary Name of the data folder's Spell folder; load errors propagate.
    void InitDictionary(bool bLoad, const QString& Name);
    QString SpellLanguage;
    // The editors' spelling question: whether Word is misspelled, and then its suggestions appended to
    // Suggestions when one is given. Not misspelled while the program closes, for an empty word or without a
    // loaded dictionary. Called on the editors' analysis threads too (the spell checker serialises its calls).
    void OnSpellCheck(QObject* Sender, const QString& Word, QStringList* Suggestions, bool& bMissSpelled);
    // The check itself, safe on any thread: not misspelled while Closing, for an empty word or without a dictionary.
    static void SpellCheckWord(TNHunspell* Spell, bool Closing, const QString& Word, QStringList* Suggestions,
                               bool& bMissSpelled);
    bool AutoReloadLoadDocuments = false, AutoAdjustPrintFontSize = true, ReloadRemoteFile = false;
    // The language-server windows kept for the run (the main window owns them): the formatting options, made on
    // first use so that its boxes keep their state, and the result pick list, made with the window.
    TFormattingOptionsForm* FLSPFormatOptions = nullptr;
    TSelectFileForm* FSelectForm = nullptr;
    TFormattingOptionsForm* LSPFormatOptions();
    // ---- language servers (LSPServers.cpp: slots and life cycle; LSPSync.cpp: document messages and requests)
    // Five slots, searched in order; a slot is free when empty or when its client carries no name.
    static constexpr int kLSPSlots = 5;
    QPointer<QvLsp::TLSPClient> FLSPClients[kLSPSlots];
    // Starts the server AName in AClient, else in a free slot (nothing when one runs under that name or none is
    // free). The program is started by its full path (a bare name looked up on PATH), never through a shell.
    void StartLSPServer(const QString& AName, const QString& APath, const QString& Args, const QString& ADir,
                        const QString& AEnvList, QvLsp::TLSPClient* AClient, const QString& AHost, int APort,
                        bool AsSocketServer, bool AsSocketClient);
    QvLsp::TLSPClient* LSPGetServer(const QString& s) const;
    // The server name serving AExt (".cpp"; any case), its client (running or not) and the language id.
    QString FindLSPFromExtension(const QString& AExt, QvLsp::TLSPClient*& AClient, QString& sId);
    TLSPServerOptions* GetLSPProjectSetting(const QString& AName) const;
    // The settings of a server the project settings dialog started, not yet in the project (after the project's).
    std::function<TLSPServerOptions*(const QString& AName)> OnDialogLSPSetting;
    TLSPServerOptions* GetLSPSiteSetting(const QString& AName) const;  // none until the site manager keeps servers
    void UpdateProjectLSPOptions();
    void UpdateSiteLSPOptions();
    // Servers started from the site dialog before its OK (newest last): their options for the start.
    std::vector<std::shared_ptr<TLSPServerOptions>> FSiteDialogServers;
    // The language servers of the site open in the site manager; null without an open site.
    const std::vector<std::shared_ptr<TLSPServerOptions>>* SiteLSPServerList() const;
    // Deletes the active editor's selection as one undo step and focuses it; nothing for a read-only editor or
    // without an editor.
    void DeleteInMemo();
    // A running server's client takes a new name (the site dialog renamed its server).
    void RenameLSPServer(const QString& OldName, const QString& NewName);
    // The remote folder browser in folder mode: the profile, the chosen folder (ending in "/", with the selected
    // name appended when there is one) and the server's address.
    bool RunFolderBrowser(QString& Profile, QString& Folder, QString& Address);
    void CloseLSPServer(const QString& AName, bool bExit);
    // Every server is told to exit; the start timers are armed only once every run has ended (a client that
    // still carries its name when they fire would count as running and start nothing).
    void LSPRestartAllServers();
    QPointer<QObject> FLSPRestartWait;
    void TimerLSPProjectTimer();
    void TimerLSPSitesTimer();
    // Placeholders of a server path: only the first of %appdata%, %localappdata%, %programfiles%, %homepath% found
    // (in that order, exact case) is replaced, at its first occurrence.
    static QString ExpandLSPFolder(const QString& Path);
    // A server named in a project or site file runs only with the user's word, asked once per program and
    // arguments and kept in [LSPTrust]; the project settings dialog's Start counts as that word.
    bool LSPServerTrusted(const QString& Program, const QString& Args);
    void SetLSPServerTrusted(const QString& Program, const QString& Args, bool Trusted);
    // Stand-ins for tests: the trust question (answers true for Yes) and the time of a client's run that ended.
    std::function<bool(const QString& Name, const QString& Program, const QString& Args)> OnAskLSPTrust;
    std::function<double(QvLsp::TLSPClient*)> OnLSPRunTime;
    // A server that ends unasked after a run of at least 20 s is started again at once. One that ends sooner, or
    // before it answered initialize, failed its start: after a start by the user it is told and offered; after
    // an automatic restart it is started again after LSPRestartBackoffMs, then twice that, and after
    // kLSPQuickFailures such ends it is given up with one message naming its command and last error line.
    static constexpr int kLSPQuickFailures = 3;
    int LSPRestartBackoffMs = 1000;
    struct TLSPRestartState {
        QString Command;         // as started, for the message that gives up
        bool Automatic = false;  // the run was started by a restart, not by the user or a project or site
        int QuickFailures = 0;
        QPointer<QTimer> Pending;
    };
    std::map<QString, TLSPRestartState> FLSPRestarts;
    // Whether a restart of the server waits for its time (the settings dialogs show it as running, to be stopped).
    bool LSPRestartPending(const QString& Name) const;
    void CancelLSPRestart(const QString& Name);
    // A slot for a new server (made when empty), or null when five clients carry names.
    QvLsp::TLSPClient* FreeLSPSlot();
    // Stands in for the box that offers to start again a server that ended unasked (tests).
    std::function<void(const QString& Name, const QString& Line, const QStringList& ErrorTail)> OnOfferLSPRestart;
    // Lines for the message panel (the panel shown for errors). The row is added at once; the scroll to the
    // end, and the trim of the oldest rows past kLSPMessageRows, follow once per batch of lines.
    void LSPMessage(const QString& Line, bool ShowPanel = false);
    static constexpr int kLSPMessageRows = 20000;
    QPointer<QTimer> FLSPMessageScroll;
    // Document messages and requests; each finds the server of the editor's file and sends only what it takes.
    void LSPSendDidOpenNotification(TQvMemo* AMemo, QvLsp::TLSPClient* Sender);
    void LSPSendDidOpenNotificationForAllOpenFiles(QvLsp::TLSPClient* Sender);
    void LSPSendDidChangeDocumentNotification(TQvMemo* AMemo);
    // Moves the diagnostics of a document by its recorded changes (lines and characters before each change);
    // true when any moved.
    static bool ShiftDiagnostics(TDiagnosticList& List, const QList<TLSPTextDocumentContentChangeEvent>& Changes);
    void LSPSendWillSaveNotification(TQvMemo* AMemo);
    void LSPSendDidSaveNotification(TQvMemo* AMemo);
    void LSPSendDidCloseNotification(TQvMemo* AMemo);
    bool LSPSendCompletionRequest(TQvMemo* AMemo);
    void LSPSendCompletionResolveRequest(TQvMemo* AMemo, const TQvCompletionItem& Item);
    bool LSPSendHoverRequest(TQvMemo* AMemo);
    bool LSPSendSignatureHelpRequest(TQvMemo* AMemo);
    void LSPSendGotoDeclarationRequest(TQvMemo* AMemo);
    void LSPSendGotoDefinitionRequest(TQvMemo* AMemo);
    void LSPSendGotoTypeDefinitionRequest(TQvMemo* AMemo);
    void LSPSendGotoImplementationRequest(TQvMemo* AMemo);
    void LSPSendFindReferencesRequest(TQvMemo* AMemo);
    void LSPSendDocumentHighlightRequest(TQvMemo* AMemo);
    // The request id (-1: nothing sent); Sent, when given, receives the server asked.
    int LSPSendDocumentSymbolsRequest(const QString& sz, QvLsp::TLSPClient** Sent = nullptr);
    // Files no editor holds, opened to a server for an outline request, and the requests that wait on them.
    std::set<std::pair<const QvLsp::TLSPClient*, QString>> FLSPLentFiles;
    std::map<std::pair<const QvLsp::TLSPClient*, int>, QString> FLSPLentAnswers;
    // Opens a file no editor holds to Client from its disk text, until its requests are answered.
    void LSPLendFile(QvLsp::TLSPClient* Client, const QString& Path, const QString& Uri, const QString& LanguageId);
    void LSPReturnLentFile(QvLsp::TLSPClient* Client, int Id);
    // Files a workspace edit wrote on disk: each server that serves one hears that it changed
    // (workspace/didChangeWatchedFiles) and gets it opened with its new text until it has read it (its
    // diagnostics for the file come, or kLSPWrittenOpenMs pass), so that what it knows of the workspace, say
    // for the next rename, is the new text. (clangd reads a closed file again only when it is opened to it.)
    void LSPAnnounceWrittenFiles(const QStringList& Paths);
    static constexpr int kLSPWrittenOpenMs = 30000;
    std::map<std::pair<const QvLsp::TLSPClient*, QString>, int> FLSPWrittenOpen;  // the opening's number
    int FLSPWrittenOpenings = 0;
    // Closes a lent file to the server once no request and no written-file opening needs it any more.
    void LSPCloseLentFileIfDone(QvLsp::TLSPClient* Client, const QString& Uri);
    void LSPSendWorkspaceSymbolsRequest(const QString& s, const QString& sz);
    void LSPSendCodeActionRequest(TQvMemo* AMemo, bool bQuickfix);
    void LSPSendCodeLensRequest(TQvMemo* AMemo);
    void LSPSendExecuteCommand(TQvMemo* AMemo, const QString& Command, const QString& ArgumentsJson);
    void LSPSendFormatDocumentRequest(TQvMemo* AMemo);
    void LSPSendRangeFormatDocumentRequest(TQvMemo* AMemo);
    void LSPSendRenameRequest(TQvMemo* AMemo, const QString& NewName);
    // The editor events that reach the language servers (changes, completion, signature help, hover, go to).
    void SetLSPMemoEvents(TQvMemo* Memo);
    // The work-done token of the last references request (braced GUID), for the progress handler.
    QString FFindReferencesGUID;
    // The formatting dialog's answer; tests put their own in (false: cancelled).
    std::function<bool(TFormattingOptionsForm& Dialog)> OnRunFormattingOptions;
    // ---- the servers' answers in the editors (LSPAnswers.cpp)
    // A hover link's action for the active editor: "Action", the four go-tos, "References"; "Rename",
    // "Highlight" and "ClearHL" come with the rename and highlight commands; any other text does nothing.
    void LSPHoverLinkAction(const QString& href);
    // The site's source files for the symbols panel; nothing until the site manager and the panel exist.
    void AddSiteToDocumentSymbols();
    // A server's show-message box (type 1 error, 2 warning, 3 information, else confirmation); tests replace it.
    std::function<void(int Type, const QString& Msg)> OnLSPShowMessageBox;
    // The symbols panel's intake of a document-symbols answer; none until the panel exists.
    std::function<void(QvLsp::TLSPClient* Sender, int Id, TLSPDocumentSymbolsResult& Value)> OnLSPDocumentSymbolsAnswer;
    // The symbols panel's intake of a workspace-symbols answer; none until the panel exists.
    std::function<void(QvLsp::TLSPClient* Sender, std::vector<TLSPSymbolInformation>& Values)> OnLSPWorkspaceSymbolsAnswer;
    // The code explorer's and diagnostics tree's refresh after an editor's diagnostics changed.
    std::function<void(TQvMemo* Memo)> OnLSPDiagnosticsChanged;
    // The editor that asked request Id of Client (completion, hover, signature help, highlights); answers for
    // an editor no longer active are dropped.
    void LSPNoteAsker(QvLsp::TLSPClient* Client, int Id, TQvMemo* Memo);
    TQvMemo* LSPAskerIfActive(QvLsp::TLSPClient* Client, int Id);
    // The newest request of a kind (a TLSPKind) sent to a client: an answer to any other, which a newer request
    // replaced (a longer query, a caret moved on), is dropped. Ids start again with each run of a server, so
    // only the id itself is compared, and a new run forgets the old run's.
    void LSPNoteNewest(QvLsp::TLSPClient* Client, int Kind, int Id);
    bool LSPReplaced(QvLsp::TLSPClient* Client, int Kind, int Id) const;
    void LSPForgetRequests(QvLsp::TLSPClient* Client);
    std::map<std::pair<const QvLsp::TLSPClient*, int>, int> FLSPNewest;
    // Where the last completion was asked: the caret's line and column, and the line's text before it. A late
    // answer opens its list only while the caret is still in that word (the same text before it, only word
    // characters typed since).
    struct TLSPCompletionPlace {
        QPointer<TQvMemo> Memo;
        int Line = -1, Column = -1;
        QString Before;
    };
    TLSPCompletionPlace FLSPCompletionPlace;
    bool LSPCompletionStillFits(TQvMemo* Memo) const;
    // ---- workspace edits, code actions and locations (LSPEdits.cpp)
    // Whether a server serves Memo's file and supports the request kind (a TLSPKind).
    bool LSPCanDo(TQvMemo* Memo, int Kind);
    // Applies a workspace edit to open editors (one undo step each) and to closed files (written as a save
    // writes), all or none: true when every file was changed; else nothing changed, and one message-panel line
    // (and FLSPEditFailure) names the file and the reason.
    // The versions of the open documents (by URI) a request was sent for. An edit a server answers with is for
    // those texts: a document whose version moved on since (or that was not open then) refuses the whole edit.
    using TLSPVersions = std::map<QString, int>;
    void LSPNoteVersions(QvLsp::TLSPClient* Client, int Id);
    TLSPVersions LSPTakeVersions(QvLsp::TLSPClient* Client, int Id, bool* Found = nullptr);
    std::map<std::pair<const QvLsp::TLSPClient*, int>, TLSPVersions> FLSPAskedVersions;
    // The versions the shown code actions were computed for.
    TLSPVersions FCodeActionVersions;
    // Every document a server has open sends its pending changes first, so that versions compare the texts.
    void LSPFlushOpenDocuments();
    // AskedAt: the versions the request was sent for (none: a server's own apply-edit request, where only the
    // versions the edit names are checked).
    bool LSPApplyChanges(const TLSPWorkspaceEdit& Value, const TLSPVersions* AskedAt = nullptr);
    bool LSPApplyChangesJson(const QJsonObject& Value, const TLSPVersions* AskedAt = nullptr);
    QString FLSPEditFailure;
    // Whether a file outside the open documents may be written: inside the project's folders (its file's, root
    // and tree folders, its sync folders, its files), the open site's local root, or a server's Paths.
    bool LSPMayEditFile(const QString& Path) const;
    void LSPApplyFormatEdits(TQvMemo* Memo, std::vector<TLSPAnnotatedTextEdit> Edits, const TLSPVersions* AskedAt = nullptr);
    // Jumps to the one location, or lets the user pick one (none: the "not found" box).
    void LSPShowLocations(std::vector<TLSPLocationEntry> Lines);
    // Opens Path (automatic encoding) and puts the caret on the logical position, scrolled like a find hit.
    void LSPJumpTo(const QString& Path, const TLSPPosition& At, const TLSPPosition* SelectTo = nullptr);
    // A file opened for a jump: the caret and selection its remembered state would put there later (with the
    // first fold pass) are dropped, so that the jump's target stays.
    static void DropRememberedPlace(class TQvDocumentMemo* Memo);
    void LSPRunCodeAction(TQvMemo* Memo, const TLSPCodeAction& Action);
    void LSPSendCodeActionResolve(TQvMemo* Memo, const TLSPCodeAction& Action);
    // The code actions of the last answer shown in the editor menu (the items' index into it).
    std::vector<std::shared_ptr<TLSPCodeAction>> FCodeActionItems;
    // The "LSP Client" menu's code-action sub-menu; set by the window.
    QPointer<QMenu> FCodeActionsMenu;
    // The place the editor menu was opened on: its commands act there. The mouse has gone to the menu by the
    // time one is chosen, and the move Qt reports to the editor when the menu closes names another character.
    // PinLSPMenuPlace(nullptr) forgets it.
    void PinLSPMenuPlace(TQvMemo* AMemo);
    // The character a positional request is about: the pinned place for its editor, else the one under the mouse.
    QPoint LSPMousePos(TQvMemo* AMemo);
    QPointer<TQvMemo> FLSPMenuMemo;
    QPoint FLSPMenuPos{-1, -1};
    // The location box of "none found" (tests replace it) and the jump's modal pick list (true: a row chosen).
    std::function<void(const QString& Text)> OnLSPLocationMessage;
    std::function<bool(TSelectFileForm& Pick)> OnRunLocationPick;
    // The text of one line of a file (0-based): the logical line of an open editor trimmed, else as written.
    QString LSPReferenceLineText(const QString& Path, int Line);
    // The references panel's tree and its progress text, the diagnostics tree; set by the window.
    QPointer<QTreeWidget> FLSPReferencesTree, FLSPDiagnosticsTree;
    QPointer<QLabel> FLSPReferencesPanel;
    std::function<bool(const QString& Panel)> OnLSPPanelShowing;
    std::function<void(const QString& Panel, bool Show)> OnLSPShowPanel;
    // Refreshes the code explorer's diagnostics and, while its panel shows, the diagnostics tree.
    void UpdateDiagnostics(TQvMemo* AMemo);
    // Opens the place of a tree node (a node with a parent).
    void LSPTreeNodeJump(QTreeWidgetItem* Node);
    // Work-done progress of the last references request in the references panel.
    void OnLSPReferencesProgress(const QString& Token, const TLSPWorkDoneProgressValue& Value);
    // ----
    // Editor events: the code explorer's and the to-do list's (idle while their panels do not exist) and the
    // Boolean setting writer; bound with the search services to every editor.
    void CodeExplorerUpdate(QObject* Sender, bool bFullScan);
    void CodeExplorerUpdateTagsList(QObject* Sender, const QStringList& ls, bool bNew, bool& bReturn);
    void UpdateTodoList(QObject* Sender, const QStringList* ls);
    void WriteBooleanSetting(QObject* Sender, const QString& Section, const QString& Key, bool Value);
    void SetMemoEvents(TQvDocumentMemo* Memo);
    // The program's message prompt: AButtons a set of TPromptButtons, AType the kind; an empty ACaption takes
    // the kind's caption. Returns the answer (mrYes, mrCancel, ...). X and Y are not used (callers pass -1).
    int Prompt(const QString& ACaption, const QString& APrompt, int AButtons, TPromptType AType, int X = -1, int Y = -1);
    // ---- remote connections (app/remote)
    // The profile list (File > FTP > Settings..., the upload menu's Settings...): true when it closed with Connect,
    // whose request is then kept here until the shared connection takes it. Select: the profile selected as it opens.
    bool FTPAddressDlg(const QString& Select = QString());
    QString FLastConnectProfile;
    TRemoteRequest FLastConnectRequest;
    // Stand-in for tests: runs the profile list instead of its modal loop.
    std::function<int(TFTPConnect& Dialog)> OnRunProfileList;
    // The shared connection (MainFormRemote.cpp), made on first use.
    TRemoteConnection& Remote();
    bool HasRemote() const { return FRemote != nullptr; }
    // Ends the connection while the window's clients still exist (the window's teardown).
    void FreeRemote();
    // Connects with the profile chosen in Dialog; without one the profile list is shown (selecting ProfileName).
    void FTPConnect(TFTPConnect* Dialog = nullptr, const QString& ProfileName = QString());
    bool FTPConnected();
    // The remote folder change that refills the remote lists (empty without a connection).
    QString ChangeFTPDir(const QString& Folder, bool Verbose = false);
    // Saves the active document (after a new one with NewDocument) to a temporary copy and uploads it into the
    // remote files panel's folder.
    void UploadActiveDocument(bool NewDocument);
    // Saves Memo to a temporary copy and uploads it into the folder of the remote list.
    void LTBUploadClick(TQvDocumentMemo* Memo);
    // Whether the shared connection stands for an upload (a dropped one is made again once); when it does not,
    // a message that names the file (Name, when given) and the server.
    bool UploadConnectionStands(const QString& Name);
    // A document tab dropped on the remote list: its document is uploaded.
    void FTPSendTab(QWidget* Sender);
    // Rows dragged out of the remote list onto an editor or a tab group: as a double click on the list.
    void FTPListViewEndDrag();
    // A new folder in the remote folder shown (the remote list's "New folder", the file manager's New).
    void FMFTPNew();
    // Deleting the selection of a remote list on the delete worker while the transfer dialog waits
    // (MainFormFileManager.cpp): the remote files panel's, the file manager's, or the given panel's.
    void FTPDeleteSelected(bool Silent);
    void FMFTPDelete(bool Silent);
    void PublishDeleteSelected(IRemotePanel* Panel, bool Silent);
    std::shared_ptr<class TRemoteDeleteThread> FDeleteThread;
    std::function<int(const QString& Caption, const QString& Text)> OnDeleteQuestion;  // tests answer it
    // The permissions dialog of the selected remote entry.
    // The permissions dialog for the selected entry of the focused remote list, or of Panel's list.
    void ShowRemotePermissions(IRemotePanel* Panel = nullptr);
    // The selected entry of the focused remote list; false (Data unchanged) without one.
    bool GetFTPFileData(TFTPFileData& Data);
    // The folder of the file manager's local pane (Path unchanged while there is no file manager).
    void GetFTPLocalPath(QString& Path);
    std::function<QString()> OnFileManagerLocalPath;
    // The file last selected in a local list of the file manager (MainFormFileManager.cpp).
    QString ActiveShellFileName;
    // The file manager's splitter rule and the upload threads' call after each file (MainFormFileManager.cpp).
    void ResizePublishPage();
    void SetPathAsUploaded(const QString& Path);
    // ---- remote transfers (MainFormTransfers.cpp)
    // The transfer dialog of the remote workers, made on first use; none while the program closes.
    class TTransferDialog* TransferDialog();
    void SetTransferPos(qint64 Start, qint64 Stop, qint64 Position);
    void ShowTransferFile(const QString& FileName, TRemoteTransferMode Mode);
    // The bytes of the file under way in the transfer dialog (File: its path, empty: the one shown).
    void ShowTransferBytes(const QString& File, qint64 Done, qint64 Total, qint64 PerSecond);
    void ShowTransferMessage(const QString& Text);
    // The overwrite question; the transfer dialog is hidden while it is asked.
    TOverwriteType OverwritePrompt(const QString& FileName);
    // The queue of remote document transfers: "profile|remote path?local path" per line.
    QStringList RemoteFiles;
    void DownloadRemoteFiles();
    void UploadRemoteFiles();
    // One local file to one remote entry ("profile|path") through the upload thread, behind the transfer dialog.
    void UploadSingleFile(const QString& Src, const QString& Dest);
    // A document sent to the remote folder (LTBUploadClick): it takes its entry once the upload arrived.
    QPointer<TQvDocumentMemo> FSentMemo;
    QString FSentEntry, FSentCopy;
    // End handlers of the document transfers with the run's lines (done ones marked) and its failures; the
    // remote documents fill them. Without them failures are shown in one message.
    std::function<void(const QStringList& Lines, const QStringList& Errors)> OnSingleGetThreadsDone, OnSinglePutThreadsDone;
    void SingleGetThreadsDone(const QStringList& Lines, const QStringList& Errors);
    void SinglePutThreadsDone(const QStringList& Lines, const QStringList& Errors);
    // The site manager's upload of its own profile's queue: the profile of the site open there ("" none) and
    // the hand-off. Set by the site manager while it exists.
    std::function<QString()> OnSiteProfile;
    std::function<void(const QStringList& Lines)> OnSaveRemoteFiles;
    // The file manager's transfers over the shared connection; their threads come with the file manager. The
    // maker starts a worker and returns it (the worker calls Done on the user-interface thread when it ends).
    void PublishFTPDownload(bool Move);
    // Move: the local sources that arrived are offered for deletion afterwards.
    void PublishFTPUpload(bool Move = false);
    void GetThreadsDone();
    void PutThreadsDone();
    // The folder of the remote lists shown again after a run, unless another run uses the shared clients by now.
    void RelistAfterRun(const QString& Folder = QString());
    // A user's stop of a File Commander run ends saying so ("Stopped" in the lists' log and progress and the
    // status line); the relisting after the run says it again, as its own "Done" would stand there otherwise.
    void TellRunStopped();
    bool FRunStopped = false;
    std::function<std::shared_ptr<void>(bool Download, bool Move, std::function<void()> Done)> OnStartFileManagerThread;
    std::function<void()> OnFileManagerRefresh;
    enum class TTransferState { Idle, Running, Asking, Aborting };
    TTransferState FTransferState = TTransferState::Idle;
    // The one wait of every starter: the dialog shown until EndTransferWait or Abort; true when the user aborted.
    bool RunTransferWait(const QString& Caption);
    void EndTransferWait();
    // Ends the document transfer threads (the window's teardown).
    void StopTransfers();
    // The quit's wait for a running document upload: it runs to its end (Abort of its dialog stops it) and its end
    // handler marks the documents saved before the quit asks about them.
    void FinishUploads();
    // ---- remote documents (MainFormRemoteDocs.cpp)
    // Items "name=profile|path": open documents are activated, the others downloaded and opened.
    void OpenRemoteFiles(const QStringList& RemoteList);
    // A file of the shared connection's current folder, opened as a remote document through the download thread
    // (progress and Abort). The names asked for in one turn of the event loop (the selected rows) go in one run.
    void FTPLoadFile(const QString& FileName);
    QStringList FPendingLoads;
    // Downloads a file of the shared connection's current folder to Dest (two tries); false when it failed.
    bool FTPCopyTo(const QString& SrcName, const QString& Dest);
    // The remote list's folder + "/"; unchanged without a remote list.
    void GetRemotePath(QString& Path);
    // Writes the document's upload copy and queues it for its remote entry; false when the copy failed.
    bool AddFileForUpload(TQvDocumentMemo* Memo);
    // Save (Remote) and Upload of the active document.
    void FTPSaveActionExecute();
    void FTPUploadActionExecute();
    // The remote folder browser (open or save mode) over a connection of its own; false when cancelled. Folder
    // ends with "/"; Names: save mode the typed name, open mode "a;b;".
    bool RunRemoteBrowser(bool OpenMode, const QString& Name, QString& Folder, QString& Names, QString& Profile);
    // Tests answer the browser (connect it, pick names); unset: shown modally.
    std::function<bool(TSaveAsRemoteForm& Browser)> OnRunRemoteBrowser;
    void OpenFromServerActionExecute();
    // Save As (Remote) (UploadOnly false: the document takes the new entry and name) and Upload As.
    void FTPSaveAsActionExecute(bool UploadOnly);
    // Save All (Remote): every modified document with a remote entry keeps it, the others go to the shared
    // connection's folder; two that would land on one remote file are listed and not uploaded. False when nothing
    // was started.
    bool SaveAllFilesRemote();
    // File > Save and Save All of a remote document: the save location (the setting, the document's own, or the
    // question), then a local save (100, by the caller: false returned), the upload (101) or both (102).
    // QueueOnly queues the upload for FlushQueuedRemoteSaves. True when the save was taken here.
    bool SaveRemoteDocument(TQvMemo* Memo, bool QueueOnly, bool& Result);
    void FlushQueuedRemoteSaves();
    int FSaveUploadResult = 100;
    bool FQueuedRemoteSaves = false;
    // Stand-in for tests: the save-location question instead of its modal loop (the dialog's result).
    std::function<int(class TSaveUploadDialog& Dialog)> OnRunSaveUpload;
    // A remote document whose local copy is gone: downloaded again to that copy and reloaded keeping the caret.
    bool ReloadRemoteDocument(TQvDocumentMemo* Memo);
    bool FReloadRemoteFile = false;
    bool FUploadOnly = false;
    bool FFTPSave = false;
    // Stand-ins for tests: the overwrite question instead of its modal loop.
    std::function<TOverwriteType(class TOverwritePrompt& Dialog)> OnRunOverwritePrompt;
    // Stand-in for tests: runs the permissions dialog instead of its modal loop.
    std::function<void(TPermissionsForm& Dialog)> OnRunPermissions;
    bool CheckFTPConnection();
    bool FTPReconnect();
    void FTPDisconnect();
    // The connect command (File > FTP Connect, the upload menu's Connect) and the remote abort and log commands.
    void btnPublishConnectClick();
    void btnPublishAbortClick();
    void tbPublishLogClick();
    // Stand-ins for tests: the message box and the folder dialog.
    std::function<int(const QString& Caption, const QString& Text, int Buttons, TPromptType Type)> OnPrompt;
    std::function<bool(QString& Folder, const QString& Title, const QString& OkLabel)> OnSelectFolder;
protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override { return MsgHandler(Watched, Event); }

private:
    // The client events of a configured server (LSPServers.cpp); the answer handlers come with their own work.
    void SetLSPClientEvents(QvLsp::TLSPClient* Client);
    void OnLSPServerConnected(QvLsp::TLSPClient* Sender);
    void OnLSPInitialize(QvLsp::TLSPClient* Sender, TLSPInitializeParams& Value);
    void OnLSPInitialized(QvLsp::TLSPClient* Sender, TLSPInitializeResult& Value);
    void OnLSPShutdown(QvLsp::TLSPClient* Sender);
    void OnLSPExit(QvLsp::TLSPClient* Sender, int ExitCode, bool bRestartServer);
    // "exit code N" or "signal N (SIGNAME)", as the messages about a server's end name it.
    QString LSPExitText(int ExitCode, int Signal) const;
    // The box with Restart and Close for a server that ended unasked.
    void OfferLSPRestart(const QString& Name, const QString& Line, const QStringList& Tail);
    // Starts the project's or site's server of that name again (nothing when it runs or is no longer set up).
    void RestartLSPServerByName(const QString& Name);
    void OnLSPError(QvLsp::TLSPClient* Sender, int Id, int ErrorCode, const QString& ErrorMsg, bool Retrigger);
    void OnLSPLogMessage(QvLsp::TLSPClient* Sender, int Type, const QString& Msg);
    void SetLSPAnswerEvents(QvLsp::TLSPClient* Client);
    void OnLSPCompletion(QvLsp::TLSPClient* Sender, int Id, TLSPCompletionList& Value);
    void OnLSPCompletionItemResolve(QvLsp::TLSPClient* Sender, int Id, TLSPCompletionItem& Value);
    void OnLSPHover(QvLsp::TLSPClient* Sender, int Id, TLSPHoverResult& Value);
    void OnLSPSignatureHelp(QvLsp::TLSPClient* Sender, int Id, TLSPSignatureHelpResult& Value);
    void OnLSPDocumentHighlight(QvLsp::TLSPClient* Sender, int Id, TLSPDocumentHighlightResult& Value);
    void OnLSPDocumentSymbols(QvLsp::TLSPClient* Sender, int Id, TLSPDocumentSymbolsResult& Value);
    void OnLSPPublishDiagnostics(QvLsp::TLSPClient* Sender, const QString& Uri, std::vector<TLSPDiagnostic>& Items);
    void OnLSPShowMessage(QvLsp::TLSPClient* Sender, int Type, const QString& Msg);
    void SetLSPEditEvents(QvLsp::TLSPClient* Client);
    void OnLSPGoto(QvLsp::TLSPClient* Sender, int Id, TLSPGotoResult& Value);
    void OnLSPFindReferences(QvLsp::TLSPClient* Sender, int Id, TLSPFindReferencesResult& Value);
    void OnLSPCodeAction(QvLsp::TLSPClient* Sender, int Id, TLSPCodeActionResult& Value);
    void OnLSPFormatting(QvLsp::TLSPClient* Sender, int Id, TLSPTextEditResult& Value);
    std::map<std::pair<const QvLsp::TLSPClient*, int>, QPointer<TQvMemo>> FLSPAskers;
    // Starts the client's server again once its ended run is down and DelayMs have passed; false when it is no
    // longer set up.
    bool RestartLanguageServer(QvLsp::TLSPClient* Client, int DelayMs = 0);
    // The client that serves the editor's file and takes Kind, with the document's URI; null otherwise.
    QvLsp::TLSPClient* LSPClientFor(TQvMemo* AMemo, int Kind, QString* LanguageId = nullptr);
    QPointer<class TTransferDialog> FTransferDialog;
    class QEventLoop* FTransferLoop = nullptr;
    int FTransferResult = 0;
    std::unique_ptr<class TSingleTransferThread> FSingleGetThread, FSinglePutThread;
    // Upload runs that have ended whose end handler has not run yet.
    int FPutEndsPending = 0;
    std::unique_ptr<class ISingleTransferHost> FTransferHost;
    std::shared_ptr<void> FFileManagerThread;
    void StartSingleThread(bool Download, const QStringList& Lines, const QString& Caption = QString());
    QHash<QString, QPointer<QWidget>> FForms;
    void CreatePanel(const QString& Host);
    struct TLanguageForm {
        QPointer<QObject> Owner;
        std::function<void()> Apply;
    };
    QList<TLanguageForm> FLanguageForms;
    void SetFormsLanguage();
    std::unique_ptr<ISearchHost> FSearchHost;
    std::unique_ptr<TMainSearch> FSearch;
    std::unique_ptr<TAdvancedSearch> FAdvSearch;
    std::unique_ptr<IRemoteHost> FRemoteHost;
    std::unique_ptr<IRemotePanel> FRemoteLog;
    std::unique_ptr<TRemoteConnection> FRemote;
    // ----
};
