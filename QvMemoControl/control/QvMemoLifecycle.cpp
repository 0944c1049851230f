// Construction, destruction, the owned helper objects and the small life-cycle queries of the editor control.
#include "QvMemo.h"
#include "common/QvHotPath.h"
#include "QvMemoScrollBar.h"
#include "QvMemoControl/control/completion/QvAutoCompletion.h"

#include "platform/PointerSettings.h"

#include "QvMemoControl/analysis/bkthread.h"
#include "platform/AnsiCodePage.h"

#include <QApplication>
#include <QScrollBar>
#include <mutex>

namespace {
std::mutex gDataFolderLock;
QString gDataFolder;   // one data folder for every editor of the process

QTimer* MakeTimer(QObject* owner, int interval)
{
    auto* t = new QTimer(owner);
    t->setInterval(interval);
    return t;
}
}  // namespace

TQvMemoTimers::TQvMemoTimers(QObject* owner)
    : FoldNodeFadeTimer(MakeTimer(owner, 1000)),
      DocumentMapPreviewTimer(MakeTimer(owner, 300)),
      AbbreviationHintTimer(MakeTimer(owner, 300)),
      AutoCompletionHintTimer(MakeTimer(owner, 400)),
      JSONTimer(MakeTimer(owner, 5000)),
      MultiCursorTimer(MakeTimer(owner, 500)),
      ColorHintTimer(MakeTimer(owner, 800)),
      ScrollTimer(MakeTimer(owner, 1000)),
      ScrollVTimerOff(MakeTimer(owner, 3000)),
      ScrollHTimerOff(MakeTimer(owner, 3000)),
      AutoCompleteTimer(MakeTimer(owner, 1000))
{
}

void TQvMemoTimers::StopWorkTimers()
{
    JSONTimer->stop();
    MultiCursorTimer->stop();
    ColorHintTimer->stop();
    AutoCompleteTimer->stop();
}

void TQvMemoTimers::StopAll()
{
    for (QTimer* t : {FoldNodeFadeTimer, DocumentMapPreviewTimer, AbbreviationHintTimer, AutoCompletionHintTimer,
                      JSONTimer, MultiCursorTimer, ColorHintTimer, ScrollTimer, ScrollVTimerOff, ScrollHTimerOff,
                      AutoCompleteTimer})
        t->stop();
}

QString TQvCustomMemo::GetMemoDataFolder()
{
    std::lock_guard<std::mutex> g(gDataFolderLock);
    return gDataFolder;
}

void TQvCustomMemo::SetMemoDataFolder(const QString& folder)
{
    std::lock_guard<std::mutex> g(gDataFolderLock);
    gDataFolder = folder;
}

TQvCustomMemo* TQvCustomMemo::CreateAndSetDataFolder(QWidget* parent, const QString& szDataFolder)
{
    SetMemoDataFolder(szDataFolder);
    return new TQvCustomMemo(parent);
}

TQvCustomMemo::TQvCustomMemo(QWidget* parent) : QWidget(parent)
{
    // Fold-marker fading, the other timers and their handlers.
    FTimers = std::make_unique<TQvMemoTimers>(this);
    FDoubleClickTime = PointerSettings::DoubleClickTime();
    // The gutter paint counts the fade steps down and stops the timer.
    connect(FTimers->FoldNodeFadeTimer, &QTimer::timeout, this, [this] { FoldNodeFadeTimerTimer(); });
    connect(FTimers->JSONTimer, &QTimer::timeout, this, [this] {
        FTimers->JSONTimer->stop();
        SetUpdateCodeExplorerTags(true);
    });
    connect(FTimers->MultiCursorTimer, &QTimer::timeout, this, [this] { MultiCursorTimerTimer(); });
    connect(FTimers->ColorHintTimer, &QTimer::timeout, this, [this] { ColorHintTimerTimer(); });
    connect(FTimers->AutoCompleteTimer, &QTimer::timeout, this, [this] { AutoCompleteTimerTimer(); });
    connect(FTimers->AbbreviationHintTimer, &QTimer::timeout, this, [this] { AbbreviationHintTimerTick(); });
    connect(FTimers->AutoCompletionHintTimer, &QTimer::timeout, this, [this] { CompletionHintTimerTick(); });
    connect(FTimers->DocumentMapPreviewTimer, &QTimer::timeout, this, [this] { DocumentMapPreviewTimerTick(); });

    FBookmarkList.fill(false);
    FTaglines.fill(-1);
    FAlines.fill(-1);
    FCachedDelimiters = QStringLiteral("!\"#\u00A4%&/()=?@\u00A3${}[]*;:,.<>|\\-+~'");
    FSelectDelimiters = FCachedDelimiters + QStringLiteral(" \t");
    FDefaultEncoding = AnsiCodePage::SystemAnsiCodePage();

    // The analysis thread is made with the control and stays halted until the owner resumes it.
    FBkThread = std::make_unique<TBackgroundThread>(this);

    FSbVert = new TQvScrollBar(Qt::Vertical, this);
    FSbHorz = new TQvScrollBar(Qt::Horizontal, this);
    for (QScrollBar* sb : {FSbVert, FSbHorz}) {
        sb->hide();
        sb->setFocusPolicy(Qt::NoFocus);
    }
    FSbVert->setSingleStep(1);
    ConnectScrollBars();

    FGutter = std::make_unique<TQvGutter>();
    FGutter->Memo = this;
    FRuler = std::make_unique<TQvRuler>(this);
    CreateDocumentMapWindows();
    CreateHintWindows();
    FUrlStyle = std::make_unique<TCharStyle>();
    FUrlStyle->TextColor = 0xFF0000;
    FUrlStyle->BkColor = 0xFFFFFF;
    FUrlStyle->Style = fsUnderline;
    FWWList = std::make_unique<TIntList>();

    resize(100, 40);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);   // moves without a button choose the pointer shape and the hover hints
    setCursor(FOldCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);

    FFont = QFont(QStringLiteral("Courier New"), 10);
    FFont.setStyleHint(QFont::Monospace);
    FAltFont = FFont;
    FPrintFont = QFont(QStringLiteral("Courier New"));
    FFontHeight = FOldFontHeight = FFont.pointSize();
    FAltFontHeight = FOldAltFontHeight = FAltFont.pointSize();

    FHtml = std::make_unique<TQvMemoStrings>(this);
    FLines = std::make_unique<TQvMemoStrings>(this);
    FLines->Add(QString());
    AttachLinesChange();
    FActive = std::make_unique<TQvActiveSyntax>();
    FScanner = std::make_unique<TQvLineScanner>(FLines.get(), FActive.get(), &FScanHost);

    FUndoList = std::make_unique<TQvUndoList>();
    FUndoList->SetMasterMemo(this);
    setAcceptDrops(true);   // text dropped on the editor (QvMemoDragDrop.cpp)

    FHaltBkThread = true;
    ConnectScannerHooks();
    PublishState();
    FBkThread->Start();
    FontChanged();
    InitKeyboard();
    CreateCompletionPopup();
}

TQvCustomMemo::~TQvCustomMemo()
{
    FBkState.Closing = true;
    StopTimersAndThreads(true);
    FClosing = true;   // after the thread has stopped: it reads the shared flag, never this field
    // Partners forget this control before its store goes; a slave's thread reads this store, so it stops first.
    if (FSplitMemo && FSplitMemo->FSplitMemo == this) {
        if (FSplitMemo->FSplitSlave) FSplitMemo->StopBackgroundThread(true);
        TQvCustomMemo* partner = FSplitMemo;
        partner->FSplitMemo = nullptr;
        // The shared store and list may point at this pane: they go back to their owner.
        if (partner->FLines && !partner->FSplitSlave) partner->AttachLinesChange();
        if (partner->FUndoList && partner->FUndoList->MasterMemo() == this) partner->FUndoList->SetMasterMemo(partner);
        partner->FSplitSlave = false;
        partner->BindScannerStore();   // back to its own store before this one goes
    }
    ForgetCompareList();
    if (FTextDiffMemo && FTextDiffMemo->FTextDiffMemo == this) FTextDiffMemo->FTextDiffMemo = nullptr;
    FSplitMemo = nullptr;
    FTextDiffMemo = nullptr;
    OnGetAutoCompletionList = nullptr;
    OnInsertAutoCompletionEntry = nullptr;
    if (FFormAutoCompletion) {
        FFormAutoCompletion->FList->OnListKeyDown = nullptr;
        FFormAutoCompletion->FList->OnListKeyPress = nullptr;
        FFormAutoCompletion->FList->OnListKeyUp = nullptr;
        FFormAutoCompletion->FList->OnListMouseUp = nullptr;
        FFormAutoCompletion->FList->OnListExit = nullptr;
    }
    OnMouseUp = nullptr;
    OnURLClick = nullptr;
    OnDragOver = nullptr;
    OnDragDrop = nullptr;
    OnAutoCompletion = nullptr;
    if (FLines) FLines->OnChange = nullptr;
    if (FTimers) FTimers->StopAll();
    // The undo records may call back into the control: the list goes while the store still exists.
    FUndoList.reset();
    FScanner.reset();
    try {
        FActive.reset();   // frees the syntax definitions
    } catch (...) {
    }
    FLines.reset();
    FHtml.reset();
    FGutter.reset();
    FRuler.reset();
    FWWList.reset();
    FUrlStyle.reset();
    FLetRefresh = false;
}

void TQvCustomMemo::PublishState()
{
    FBkState.HaltBkThread = FHaltBkThread;
    FBkState.Closing = FClosing;
    FBkState.BinaryMode = FBinaryMode;
    FBkState.AllowNodes = FAllowNodes;
    FBkState.XML = FXML;
    FBkState.Html = FIsHtml;
    FBkState.HasStyles = SyntaxStyles() != nullptr;
    FBkState.HasStylesThread = SyntaxStylesThread() != nullptr;
    FBkState.CurX = FCurX;
    FBkState.CurY = FCurY;
    FBkState.TopLine = FTopLine;
    FBkState.HighlightBraces = FHighlightBraces;
    FBkState.HighlightBracesWhenInside = FHighlightBracesWhenInside;
    FBkState.HighlightWordInsideMethod = FHighlightWordInsideMethod;
    FBkState.HighlightFoldBlock = FHighlightFoldBlock;
    FBkState.TextDiffMode = FTextDiffMode;
    FBkState.KeyIsDown = FKeyIsDown;
    FBkState.KeyScroll = FKeyScroll;
    FBkState.HasCursorMoved = FHasCursorMoved;
    FBkState.HasFocus = HasFocus();
    FBkState.UpdateSyntax = FUpdateSyntax;
    FBkState.UpdateCheckTagsToHighlight = FUpdateCheckTagsToHighlight;
    FBkState.ShowIndentLines = FShowIndentLines;
    FBkState.HighlightCurrentNode = FHighlightCurrentNode;
    FBkState.FoldComments = FFoldComments;
    FBkState.OnlyDisplayNamedFolds = FOnlyDisplayNamedFolds;
    FBkState.IgnoreSmallFolds = FIgnoreSmallFolds;
    FBkState.IgnoreSmallFoldsNr = FIgnoreSmallFoldsNr;
    FBkState.HasOnCodeExplorerUpdate = bool(FOnCodeExplorerUpdate);
    FScanHost.FClosing = FClosing;
    FScanHost.FHaltBkThread = FHaltBkThread;
    FScanHost.FHexView = FHexView;
    FScanHost.FRegionNodes = FRegionNodes;
    FScanHost.FWordWrap = FWordWrap;
    FScanHost.FForceWrap = FForceWrap;
    FScanHost.FTabSize = FTabSize;
    FScanHost.FUpdate = FUpdate;
    if (FLines) {
        FBkState.LastVisibleLine = LastVisibleLine();
        PublishSpellState();
    }
}

void TQvCustomMemo::StopTimersAndThreads(bool bFreeThreads)
{
    FClosing = true;
    FHaltBkThread = true;
    FBkState.Closing = true;
    FBkState.HaltBkThread = true;
    FScanHost.FClosing = true;
    FScanHost.FHaltBkThread = true;
    if (FActive) FActive->FClosing = true;
    if (FTimers) FTimers->StopWorkTimers();
    if (bFreeThreads) StopBackgroundThread(true);
}

void TQvCustomMemo::StopBackgroundThread(bool bWait)
{
    if (!FBkThread) return;
    FHaltBkThread = true;
    FBkState.HaltBkThread = true;
    FScanHost.FHaltBkThread = true;
    FBkThread->SetNotifyTerminate(false);
    // Joined in every case: the editor never goes on while a stopped pass may still touch it.
    FBkThread->StopAndJoin();
    if (bWait) FBkThread.reset();
}

void TQvCustomMemo::SuspendThread(bool bSuspend)
{
    if (FBinaryMode) bSuspend = true;   // binary rows are never analysed
    FHaltBkThread = bSuspend;
    FBkState.HaltBkThread = bSuspend;
    FScanHost.FHaltBkThread = bSuspend;
    if (bSuspend || FClosing) return;
    // Definitions installed straight into the slots (by the syntax reader) reach the thread here.
    if (SyntaxSnapshotsStale()) PublishSyntaxSnapshots();
    if (FBkThread && FBkThread->Finished()) FBkThread.reset();
    if (!FBkThread) {
        FBkThread = std::make_unique<TBackgroundThread>(this);
        FBkThread->Start();
    }
}

void TQvCustomMemo::BkThreadTerminated(TBackgroundThread* thread)
{
    // The thread ended on its own: forget it, so the next request makes a fresh one.
    if (FBkThread.get() == thread) {
        FBkThread->StopAndJoin();
        FBkThread.reset();
        // It left on a halt that was lifted before it had ended: that lift found it still there and made
        // none, so without a new one the text would go unanalysed (no spelling, folds or highlights) until
        // the next edit.
        if (!FHaltBkThread && !FClosing) SuspendThread(false);
    }
}

bool TQvCustomMemo::IsValid() const
{
    return isEnabled() && !FClosing && parentWidget() != nullptr;
}

bool TQvCustomMemo::HasFocus() const
{
    return FHasCaret;
}

void TQvCustomMemo::SetFocus()
{
    if (focusPolicy() == Qt::NoFocus || hasFocus()) return;
    try {
        setFocus(Qt::OtherFocusReason);
    } catch (...) {
    }
}

int TQvCustomMemo::CountTextLines(const QString& text)
{
    return 1 + int(text.count(QStringLiteral("\r\n")));
}

bool TQvCustomMemo::IsDelimiterChar(QChar c) const
{
    static const QString set = QStringLiteral(" ()[]{},.:;\"<>=+-/\\?!\u00A4%&*\u00B4`^'\t");
    return set.contains(c);
}

bool TQvCustomMemo::IsSpaceChar(QChar c) const
{
    const char16_t u = c.unicode();
    return u == 9 || u == 32 || u == 160 || u == 183;
}

void TQvCustomMemo::SelectionChanged()
{
    if (OnSelectionChange) OnSelectionChange(this, false);
}

QV_TYPING_PATH void TQvCustomMemo::DoStatusChange()
{
    if (FUndoStepDepth > 0) {
        FUndoStepDue.Status = true;
        return;
    }
    FlushStepViewIfDue();
    if (OnStatusChange) OnStatusChange(this);
}
