// The full editor control's construction, destruction and properties, and the abbreviation balloon.
#include "QvMemoControl/control/QvMemo.h"
#include "common/QvHotPath.h"
#include "QvMemoControl/control/hex/QvHexView.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

// ---- the abbreviation balloon ----

TQvHintBalloon::TQvHintBalloon(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 225));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(6, 4, 6, 4);
    box->setSpacing(2);
    FTitle = new QLabel(this);
    QFont bold = FTitle->font();
    bold.setBold(true);
    FTitle->setFont(bold);
    FText = new QLabel(this);
    FText->setTextFormat(Qt::PlainText);
    box->addWidget(FTitle);
    box->addWidget(FText);
    hide();
}

void TQvHintBalloon::ShowHint(const QString& title, const QString& text, const QPoint& globalPos)
{
    FTitle->setText(title);
    FTitle->setVisible(!title.isEmpty());
    FText->setText(text);
    adjustSize();
    // The tip sits at the point; the balloon opens above it.
    move(globalPos.x(), globalPos.y() - height());
    show();
}

QV_TYPING_PATH void TQvHintBalloon::HideHint()
{
    hide();
}

QString TQvHintBalloon::Title() const
{
    return FTitle->text();
}

QString TQvHintBalloon::Text() const
{
    return FText->text();
}

// ---- construction ----

TQvMemo::TQvMemo(QWidget* parent) : TQvCustomMemo(parent)
{
    // 1. The screen's resolution.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    SetCurrentDPI(s ? qRound(s->logicalDotsPerInch()) : 96);
    // 2.-4. Follow tail, abbreviation keys, annotation bar, selection folds, backups and the code explorer.
    FMonitorLogFileFollowTail = true;
    FTabShouldExpandAbbreviations = true;
    FSpaceShouldExpandAbbreviations = false;
    FUpdateAnnotationBar = false;
    SetAnnotationPanel(nullptr);
    FHaveSelNodes = false;
    FMaxBackupFiles = 3;
    FHomeEndKeysIgnoreSoftBreaks = false;
    FInitClipboardCapture = false;
    FCodeExplorerView = -1;
    FLocalRemoteID = 0;
    FHexViewer = std::make_unique<TQvHexView>(this);
    FHexIntf = FHexViewer.get();
    // 5.-7. Bounds, colours and modes.
    setGeometry(0, 0, 350, 250);
    SetBkColor(0xFFFFFF);
    SetDelErase(true);
    SetSizeMove(false);
    SetNumEveryLine(false);
    SetCaseSensitive(false);
    SetBookmarkColor(0xFFDCC8);           // RGB(200, 220, 255)
    SetLineChangedColor(0x00FFFF);        // yellow
    SetLineChangedSavedColor(0x00FF00);   // green
    SetReadOnly(false);
    FClipStartLine = FClipEndLine = FClipTabIndex = -1;
    FClipTabs = 0;
    // 8. The stored font name is kept; where the face is missing Qt's monospaced fallback draws.
    QFont f(QStringLiteral("COURIER NEW"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(13);
    SetFont(f);
    SetFontColor(0x000000);
    SetFontStyles(0);
    // 9. Handlers of its own; the host may replace either.
    OnGutterClick = [this](QObject*, int LineNo) { SetCurY(LineNo); };
    OnChange = [this](QObject*) { Invalidate(); };
    // 10.
    FAddToMRU = true;
    FTabCharsReplaced = FTabCharsChangedLines = 0;
    SetAllwaysCloseNestedNodes(false);
    SetShowLineChanges(true);
    // 11. The lists are members; the balloon, the gutter binding and the capture timer.
    FCEList1.Clear();
    FCEList2.Clear();
    FCEFavoriteList.clear();
    FAbbreviationHint = new TQvHintBalloon(this);
    // The hint timer's preview shows in the balloon unless the host shows it its own way.
    OnShowAbbreviationHint = [this](const QString& title, const QString& value, QPoint at) {
        if (FAbbreviationHint && !FClosing) FAbbreviationHint->ShowHint(title, value, at);
    };
    Gutter()->Init();
    FClipboardCaptureTimer = new QTimer(this);
    FClipboardCaptureTimer->setSingleShot(true);
    FClipboardCaptureTimer->setInterval(100);
    connect(FClipboardCaptureTimer, &QTimer::timeout, this, [this] { ClipboardCaptureTimerTimer(); });
}

TQvMemo::~TQvMemo()
{
    // The analysis thread calls this editor's own functions: it stops before this layer goes.
    StopBackgroundThread(true);
    OnGutterClick = nullptr;
    OnChange = nullptr;
    FHexIntf = nullptr;
    if (FClipboardCaptureTimer) FClipboardCaptureTimer->stop();
    FCEList1.Clear();
    FCEList2.Clear();
    FCEFavoriteList.clear();
    // The compare-mode list belongs to the compare-mode owner: forgotten, not freed.
    SetDiffModeUndoList(nullptr);
}

double TQvMemo::FileTimeStamp() const
{
    return Lines()->FileDateTime();
}

void TQvMemo::SetFileTimeStamp(double value)
{
    Lines()->SetFileDateTime(value);
}

double TQvMemo::TempFileTimeStamp() const
{
    return Lines()->TempFileDateTime();
}

void TQvMemo::SetTempFileTimeStamp(double value)
{
    Lines()->SetTempFileDateTime(value);
}
