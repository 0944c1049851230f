// The main window's editing commands: the frame every command shares (how the editor is found, the enabling
// conditions, the macro guard), and the edit, clipboard, caret and selection command tables. The window's
// action list takes each command by name with its category, tag, default shortcut and its two handlers.
#pragma once

#include "CommandsHost.h"
#include "CommandArgs.h"
#include "app/clips/ClipboardHistory.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QAction;
class QDateTime;
class QMenu;
class QTimer;
class QWidget;
class TQvMemo;
class TSortForm;

// A command as the action list takes it. ShortCut is the stored form: the virtual key in the low byte with
// scShift, scCtrl and scAlt.
struct TCommandDef {
    QString Name, Category, Caption;
    std::uint16_t ShortCut = 0;
    int Tag = 0;
    bool Checkable = false;
    std::function<void(QAction* Sender)> Execute;
    std::function<void(QAction* Sender)> Update;
};

// The Qt key sequence of a stored shortcut (empty for 0) and back (0 when it has no stored form).
QKeySequence ShortCutToKeys(std::uint16_t ShortCut);
std::uint16_t KeysToShortCut(const QKeySequence& Keys);

// Delete by the editor's mode: synchronised copies, every caret, the column block (the character at the caret
// when it is empty), the hex selection, else the selection; each with its undo step. Both windows' Delete use it.
void DeleteSelectionByMode(TQvMemo& Memo);

// The replacement placeholders: the first of "$Count", "$DateTime", "$Date", "$Time" found, every occurrence.
QString ExpandReplacementPlaceholders(const QString& Text, int Count, const QDateTime& Now);
// The long date, a blank and the long time of the locale.
QString LongDateTimeText(const QDateTime& Now);

class TMainCommands : public QObject {
    Q_OBJECT
public:
    explicit TMainCommands(ICommandsHost& Host, QObject* Parent = nullptr);
    ~TMainCommands() override;

    const QList<TCommandDef>& Commands() const { return FCommands; }
    const TCommandDef* Command(const QString& Name) const;

    // ---- the frame
    TQvMemo* GetMemoControl(bool bMaster = false, bool bSlave = false) const;
    TQvMemo* GetFocusedMemoControl() const;
    bool HasTextMemoFocus(bool bCheckSyncEdit, bool bCheckCanCopy, bool bCheckRTF) const;
    bool HasMemoFocus(bool bCheckSyncEdit) const { return HasTextMemoFocus(bCheckSyncEdit, false, false); }
    bool IsMemoInBinaryMode(bool bTestHexView, QWidget* Memo = nullptr) const;
    bool IsMemoInMultiEditMode(QWidget* Memo = nullptr) const;
    bool IsMemoInCompareMode(QWidget* Memo = nullptr) const;
    bool ExternalMemoFocused() const;
    // True when nothing records or the user stopped the recording.
    bool StopMacroRecording();

    // The enabling conditions the command tables combine.
    bool Doc() const;
    bool DocActive() const;
    bool EditorPage() const;
    bool FocusOnMemoOrSearch(TQvMemo* Memo) const;

    // ---- clipboard slots, capture and history
    // The editors' Copy, Cut and Paste ask here first: a chosen slot takes the copied text, or gives the text to
    // paste (User true); slot 0 leaves the system clipboard to the editor.
    void OnMemoClipboard(QString& Text, bool& User);
    void AddToClipboardHistory(const QString& Text);
    int ClipboardSlot() const { return FClipboardSlot; }
    void ChooseClipboardSlot(int Slot);
    QString UserClip(int Slot) const { return Slot >= 1 && Slot <= 5 ? FUserClip[Slot] : QString(); }
    bool ClipboardHasText() const { return FClipboardHasText; }
    TQvMemo* CaptureMemo() const;
    void ToggleClipboardCapture();
    // Whether the Insert key is held now (the application's key filter keeps it).
    bool FInsertKeyDown = false;
    void KeyEvent(int QtKey, bool Pressed, bool AutoRepeat);
    // The clipboard history (newest first) with its limits from [OptionsEditMisc]; the panel shows it.
    TClipboardHistory FClipboardHistory;
    QStringList& FClipboardList = FClipboardHistory.FClipboardList;
    TClipboardHistoryOptions ClipboardHistoryOptions() const;

    // ---- replacement hook and insert state
    int FReplacementCount = 0;
    void PerlRegExReplace(QString& ReplacementString) const;
    bool FOverwriteMode = false;
    // The clock of Insert Time/Date and the placeholders (tests fix it).
    std::function<QDateTime()> Now;

    // The Execute of the text-clip shortcut actions the clip library creates: the clip of the action's shortcut.
    void SH0ActionExecute(QAction* Sender);
    // A separate document window became active: its first editor is the active external one and answers its
    // own keys.
    void ExternalMemoFormActivate(QWidget* Form);
    // The caption of the chosen slot's menu item for status panel 3 (empty for the system clipboard).
    QString SlotCaption() const;

    // Runs a command by name as its action would (tests and scripts).
    void Run(const QString& Name, QAction* Sender = nullptr);

    // ---- the Format commands (FormatCommands.cpp)
    // Word Wrap on the master editor: on when it is off, and back; column mode gives way to it.
    void WordWrapExecute();
    // Remove line breaks: after the question, the selected lines (all without a selection) become one line per
    // paragraph.
    void UnwrapExecute();

    // ---- the hex view's menu and the Word Wrap button's menu (HexWrapMenus.cpp)
    // Each is made once, owned by Parent, named as the window finds it ("HexPopupMenu", "PopWordWrap"); it
    // prepares itself when it opens.
    QMenu* CreateHexPopupMenu(QWidget* Parent);
    QMenu* CreateWordWrapMenu(QWidget* Parent);
    void HexPopupMenuPopup(QMenu* Menu);
    void PopWordWrapPopup(QMenu* Menu);

    // ---- the editor's context menu (EditorPopupMenu.cpp)
    // Made once, owned by Parent, named "PopupMenu"; the window prepares it on opening.
    QMenu* CreateEditorPopupMenu(QWidget* Parent);
    // An item or submenu of Menu (at any depth) by name.
    static QAction* PopupItem(QMenu* Menu, const char* Name);
    // Each item's enabling and check from the command or main-menu item it runs.
    void UpdateEditorPopupItems(QMenu* Menu);

private:
    void BuildEditCommands();
    void BuildClipboardCommands();
    void BuildCursorCommands();
    void BuildBookmarkCommands();
    void BuildFormatCommands();
    void BuildToolCommands();
    // The hex menu's display choices on the active editor, stored under the key of the document's kind.
    void HexBytesPerRowClick(int Value);
    void HexBytesPerColumnClick(int Value);
    void HexTextAsAsciiClick(bool Ascii);
    // The word-wrap menu's choices: 0 window edge, 1 right margin, 2 column, 3 absolute margin toggled.
    void WrapChoiceClick(int Choice);
    // The bookmark (Notes false) or note quick list of the active editor; the caret to the chosen row's line.
    void FindBookmarkNote(bool Notes);
    TCommandDef& Add(const QString& Name, const QString& Category, const QString& Caption, std::uint16_t ShortCut,
                     std::function<void(QAction*)> Execute, std::function<void(QAction*)> Update, int Tag = 0);
    // A command that calls one editor operation on the active editor; without one it stays disabled. Rule gives
    // the enabling condition, Args the operation's arguments at each execution.
    void AddMemoCommand(const QString& Name, const QString& Category, const QString& Caption, std::uint16_t ShortCut,
                        TMemoOp Op, std::function<bool()> Rule, std::function<TCommandArgs()> Args = {});
    TQvMemo* Hooked(TQvMemo* Memo) const;
    void ClipboardChanged();
    void StartCapture(TQvMemo* Memo);
    void StopCapture(TQvMemo* Memo);
    void ClipboardDataChanged();
    void CopyCommand(QAction* Sender, bool bDosKey);
    void UndoRedo(bool bRedo);
    void DeleteExecute();
    void ShowAbbreviationHintExecute();
    void ColumnModeExecute();
    void ColumnModeUpdate(QAction* Sender);
    void TimeDateExecute();
    TCommandArgs WordArgs() const;

    ICommandsHost& FHost;
    QList<TCommandDef> FCommands;
    QString FUserClip[6];
    int FClipboardSlot = 0;
    int FCopyAsState = -1;
    bool FClipboardHasText = false;
    QPointer<TQvMemo> FClipboardCaptionMemo;
    QPointer<QMenu> FHexPopupMenu, FWordWrapMenu;
    QPointer<QMenu> FEditorPopupMenu;

public:
    // ---- the text tool commands (ToolCommands.cpp)
    // The one open advanced sort dialog, and where the last one closed in this run (-2147483647: not known).
    QPointer<TSortForm> FSortForm;
    int FSortFormLeft = -2147483647, FSortFormTop = -2147483647;
    void ShowSortActionExecute();
    // The Sort button of Form: that dialog's options to the active editor.
    void AdvancedSort(TSortForm* Form);
    void ColumnInsertNumbersActionExecute();
    void InsertTextInLinesActionExecute();
    void WordCountActionExecute();
    void ColumnStatActionExecute();
    void CreateAlignedColumnsActionExecute();
    void InsLineBreaksActionExecute();
    void JoinLinesAdvancedActionExecute();
    void ShowUndoHistoryActionExecute();
    // The calculator over the active editor, and the two direct evaluate commands on its selection.
    void EvaluateExpressionActionExecute();
    void EvaluateSelection(bool Replace);
    void HashGeneratorActionExecute();
    void OpenLoremIpsumActionExecute();
    // The symbol picker's character at the caret of the active editor (recorded as cmdInsertChar).
    void InsertSymbol(const QString& Character);
};
