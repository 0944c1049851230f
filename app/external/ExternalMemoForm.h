// The separate document window: one document's editor moved out of its tab into a top-level window of its own,
// and moved back into a tab of the group in Tag when the window closes. The window neither owns nor frees the
// editor. It has its own command set (ExternalCommands.h): each action takes the keys of its main-window
// counterpart when the window is shown, and a key pressed in the window reaches only the window's action. Its
// menus (ExternalMenus.h) and eight status panels show the editor's state; the search panel is later work.
#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class IExternalMemoHost;
class QAction;
class QMenu;
class QMenuBar;
class TQvMemo;
class TStatusPanels;
struct TExternalCommand;

class TExternalMemoForm : public QWidget {
public:
    // Owner: the main window (the window goes with it), though it stands on its own on the desktop.
    explicit TExternalMemoForm(QWidget* Owner, IExternalMemoHost* Host = nullptr);
    ~TExternalMemoForm() override;
    // The tab group (0 to 5) the document returns to.
    int Tag = 0;
    // Moves the editor into the window, filling it.
    void SetEditor(QWidget* Editor);
    QWidget* Editor() const { return FEditor; }
    // The window's editor, found when the window is shown (the first child editor); nil before.
    TQvMemo* Memo() const;
    IExternalMemoHost* Host() const { return FHost; }
    // Not in binary mode, hex view or synchronised editing (the read-only flag is the operations' own test).
    bool CanEditText() const;

    // ---- the command set
    QAction* Action(const QString& Name) const;
    const QList<QAction*>& Actions() const { return FActions; }
    // Each action takes the current keys of its main-window counterpart (run at every show); the window's own
    // keys (Ins, Shift+Alt+arrows) stay.
    void AssignMainShortcuts();
    // Every action's enabled state from its rule (the main window's update pass runs it while this window is
    // active).
    void UpdateActions();
    void UpdateAction(QAction* Action);
    // Runs the action as its key would: updated first, then executed when enabled. True when it ran.
    bool RunAction(const QString& Name);
    QAction* GotoAction = nullptr;
    // The go-to dialog on the window's editor (address input when it shows the hex view), modal, freed after.
    void GotoActionExecute();
    // The colour picker for the editor: from the literal at the caret, the result inserted or copied (Output).
    void OpenColorDialog(QString& Text, bool FromCaret, bool Output);
    // Runs the main window's action Name (it acts on the active editor, this window's while it is in use).
    void RunMainAction(const QString& Name);
    void HexadecimalViewActionExecute();
    // The date and time at the caret: [EditorMisc] LongDateTime (default on) the locale's long date and time,
    // else the short date and the long time, the time left out at exactly midnight.
    void InsertDateTimeActionExecute();
    std::function<QDateTime()> Now;
    // The terminal in the document's folder (a document never saved: no folder).
    void OpenCmdPromptActionExecute();
    // A View toggle (ShowIndentLinesAction, ShowDocumentMapAction, ShowRulerAction, ShowWhiteSpacesAction,
    // ShowLineBreaksAction, WordwrapModeAction): the editor's own value flipped, then every mark follows the editor.
    void ToggleViewSetting(const QString& Action);
    // The View marks from the editor (also on show and in every update pass), so that a mark never disagrees
    // with what the editor shows.
    void SyncViewMarks();
    // Traces where the bar's replace box and Replace all button sit on the screen, once the bar is laid out (while tracing).
    void TraceReplaceAllPlace();
    // A command's result in the window's own status bar, for five seconds (a newer report replaces it).
    void ShowReport(const QString& Text);
    // The annotation bar at the window's right edge, [EditorMisc] AnnotationBarWidth (default 20) wide at 96 dots
    // per inch; switched off, it is freed (the editor's guarded reference clears with it).
    void ShowAnnotationBarActionExecute();
    QWidget* AnnotationBar() const { return FAnnotationBar; }
    // Saves the window's document (As: under a name asked for), by the main window's save routines.
    void SaveDocument(bool As);
    void ShowHelp();
    // Runs the colour picker; tests replace it (answers the dialog's result, 1 for OK).
    std::function<int(class TWebColorForm& Dialog)> OnExecColorDialog;

    // ---- the editor's image requests, by this window's screen
    void MemoGetToolbarImages(QObject* Sender, QObject*& Images);
    void MemoGetAutoCompleteImages(QObject* Sender, QObject*& Images);
    // The dots per inch of the window's screen; tests set it (0: the screen's).
    int DpiOverride = 0;
    int ScreenDpi() const;
    // The screen changed (Old and New dots per inch): the editor rescales.
    void ScreenDpiChanged(int NewDpi, int OldDpi);

    // ---- the status panels
    void UpdateModifiedPanel();
    void UpdateModePanels();
    void UpdateCursorPanel();
    void UpdateEncodingPanel();
    void StatusBarResize();
    QColor StatusPanelColor(int Panel) const;
    void StatusBarClick(const QPoint& Pos);
    // The position panel's hint for the mouse at Pos (empty elsewhere).
    QString StatusBarMouseEnter(const QPoint& Pos) const;

    // ---- the menus
    QMenu* Menu(const QString& Name) const;
    QAction* MenuItem(const QString& Name) const;
    // A top menu opens: the texts of its items from the language, the Format marks from the document.
    // The menu's entries in the trace once it shows (for the end-to-end tests).
    void TraceMenu(QMenu* Menu);
    void TopMenuOpen(QMenu* Top);
    // The top menus' texts.
    void SetLanguage();
    void EncodingItemClick(const QString& Item);
    // The code page and mark for the next save: one undo step, the document modified; the text stays.
    void SetDocumentEncoding(int CodePage, bool Bom);
    void NewlineItemClick(const QString& Item);
    void TriggerItemClick(const QString& Item);
    void HelpItemClick(const QString& Item);

    // ---- macros
    // Rebuilds the macro items after MacroDevider from the macro list: one item per line, a key and an action of
    // category "UserMacro" (hint "¤") for a line with a key; the check mark on the macro loaded in the editor.
    void LoadMacroMenu();
    void MacroStopActionExecute();
    void MacroManagerClick();
    // The macro actions of the last rebuild.
    QList<QAction*> MacroActions() const;

    // ---- parts
    QMenuBar* ElMenuBar1 = nullptr;
    TStatusPanels* StatusBar = nullptr;
    class TExternalSearchPanel* SearchPanel = nullptr;

    std::function<void(TExternalMemoForm* Form)> OnActivate;
    // The window closes (its close box, the desktop): the owner takes the editor back.
    std::function<void(TExternalMemoForm* Form)> OnClose;
    // Every resize and move of the window (the editor inside hears of them as in the main window).
    std::function<void(TExternalMemoForm* Form)> OnSized;
    std::function<void(TExternalMemoForm* Form)> OnMoved;
    // The window's highlighted-expressions command: its action (keys set by the owner) runs OnHighlightExpression
    // for the window's editor.
    class QAction* HighlightExpressionAction = nullptr;
    void HighlightExpressionActionExecute();
    std::function<void(TExternalMemoForm* Form)> OnHighlightExpression;

protected:
    void closeEvent(class QCloseEvent* Event) override;
    void resizeEvent(class QResizeEvent* Event) override;
    void moveEvent(class QMoveEvent* Event) override;
    bool event(QEvent* Event) override;
    void showEvent(class QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    int FReportsShown = 0;  // the latest ShowReport, so that an older one's timer leaves a newer text alone
    void BuildActions();
    void BuildMenus();
    void FormShow();
    void HookMemoEvents();
    const TExternalCommand* Row(const QAction* Action) const;
    QAction* ActionForKey(const QKeySequence& Key) const;
    bool KeyLeftByItsCommand(const QKeySequence& Key) const;

    QWidget* FEditor = nullptr;
    QPointer<TQvMemo> FMemo;
    IExternalMemoHost* FHost;
    QList<QAction*> FActions;
    int FDpi = 0;
    QList<QMenu*> FMenus;
    QList<QAction*> FMenuItems;
    std::unique_ptr<struct TExternalColumnCache> FColumnCache;
    QPointer<QWidget> FAnnotationBar;
    QList<QAction*> FMacroItems;
    class QHBoxLayout* FEditorRow = nullptr;
};
