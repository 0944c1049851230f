// The editor's hint windows beside the code: making them, hiding them, the line panel shown while the view is
// dragged, the auto-hiding vertical bar's hover, and the language-server hover window with its stand-in.
#include "ImageHint.h"
#include "QvHintWindow.h"
#include "QvHoverHint.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/QvMemoScrollBar.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The vertical bar's enter and leave, for the auto-hiding bar.
class TQvBarHover : public QObject {
public:
    // The bar is this object's parent, so the filter is destroyed with the bar. The memo is held
    // as a plain pointer and must outlive it.
    TQvBarHover(TQvCustomMemo* memo, QObject* bar) : QObject(bar), FMemo(memo) { bar->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Enter) FMemo->VertScrollBarMouseEnter();
        if (e->type() == QEvent::Leave) FMemo->VertScrollBarMouseLeave();
        // The base filter returns false, so the bar still handles its own enter and leave after
        // the memo has been told.
        return QObject::eventFilter(o, e);
    }

private:
    TQvCustomMemo* FMemo;
};

}  // namespace

// ---- the hover stand-in ----

TQvPlainHoverHint::TQvPlainHoverHint(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setPalette(QToolTip::palette());
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(6, 4, 6, 4);
    box->setSpacing(4);
    // The loop stores each new label through the address of its member. The order of the list is
    // the order of the rows from top to bottom, and plain text format shows any markup literally.
    for (QLabel** l : {&FTitleLabel, &FDetailsLabel, &FDocumentationLabel}) {
        *l = new QLabel(this);
        (*l)->setTextFormat(Qt::PlainText);
        (*l)->setWordWrap(true);
        box->addWidget(*l);
    }
    QFont bold = font();
    bold.setBold(true);
    FTitleLabel->setFont(bold);
    hide();
}

void TQvPlainHoverHint::UpdateHint(bool bDiagnostics, int kind)
{
    (void)bDiagnostics;
    (void)kind;
    if (parentWidget()) setFont(parentWidget()->font());
    const std::pair<QLabel*, const QString*> rows[] = {
        {FTitleLabel, &FTitle}, {FDetailsLabel, &FDetails}, {FDocumentationLabel, &FDocumentation}};
    for (const auto& [label, text] : rows) {
        label->setText(*text);
        // A hidden label takes no room in the layout, so a hint with only a title shrinks to one
        // row.
        label->setVisible(!text->isEmpty());
    }
    // The width cap comes before the resize. ShowLSPHoverHint reads width() and height() right
    // after this method, so the size has to be settled here.
    setMaximumWidth(600);
    adjustSize();
}

// ---- windows made with the editor ----

void TQvCustomMemo::CreateHintWindows()
{
    FHintForm = new TQvHintWindow(this);
    FLinePanel = new QLabel(this);
    FLinePanel->hide();
    FLinePanel->resize(100, 26);
    FLinePanel->setAlignment(Qt::AlignCenter);
    FLinePanel->setAutoFillBackground(true);
    FLinePanel->setBackgroundRole(QPalette::Button);
    QFont f = FLinePanel->font();
    f.setPointSize(8);
    FLinePanel->setFont(f);
    // The filter attaches to FSbVert in its constructor, so the bar must exist before this method
    // runs.
    new TQvBarHover(this, FSbVert);
    // The thumb dragged: the panel shows the top line and follows it; let go, it goes.
    connect(FSbVert, &QScrollBar::sliderPressed, this, [this] { ShowLinePanel(); });
    // valueChanged also fires for the wheel, the keyboard and code. The visibility test limits the
    // update to the time the panel is up.
    connect(FSbVert, &QScrollBar::valueChanged, this, [this] {
        if (FLinePanel->isVisible()) UpdateLinePanelText();
    });
    connect(FSbVert, &QScrollBar::sliderReleased, this, [this] { HideLinePanel(); });
}

// Tells only of the parameter hint window. A visible language-server hover still gives false,
// although HideHint closes both.
bool TQvCustomMemo::HintVisible() const { return FHintForm && FHintForm->isVisible(); }

void TQvCustomMemo::HideHint()
{
    if (FHintForm && FHintForm->isVisible()) FHintForm->hide();
    if (FLSPHoverHint && FLSPHoverHint->isVisible()) FLSPHoverHint->hide();
    // -1 means no anchor. UpdateParameterHint falls back to the caret column when it finds this
    // value.
    FHintLeft = -1;
}

void TQvCustomMemo::HideImageHint()
{
    if (FImageHintForm && FImageHintForm->isVisible()) FImageHintForm->hide();
}

// ---- the line panel ----

void TQvCustomMemo::ShowLinePanel()
{
    if (!FLinePanel || FLinePanel->isVisible() || FClosing) return;
    QString label;
    ReadLanguageValue(QStringLiteral("Macro"), QStringLiteral("018"), label);
    // An empty language value gives the English label. Otherwise outer blanks are cut and one is
    // put back, so "  Row:  " becomes "Row: ".
    FLinePanelString = label.isEmpty() ? QStringLiteral("Line: ") : label.trimmed() + QLatin1Char(' ');
    // The top right corner of the text, left of the map and the bar when they show.
    const int right = EditorRect(false, -1).right() + 1;
    // QRect::right() is the last pixel inside, hence the added 1 above. With a last pixel of 499
    // and a width of 100 the panel starts at 400 and ends at 499.
    FLinePanel->move(right - FLinePanel->width(), -1);
    FLinePanel->clear();
    FLinePanel->show();
    FLinePanel->raise();
    UpdateLinePanelText();
}

void TQvCustomMemo::HideLinePanel()
{
    if (FLinePanel && FLinePanel->isVisible()) FLinePanel->hide();
}

void TQvCustomMemo::UpdateLinePanelText()
{
    if (!FLinePanel) return;
    // A local copy, because GetUnwrappedLinePos changes its argument and FTopLine must stay as it
    // is. The result counts from 0, so 41 is shown as 42.
    int line = FTopLine;
    GetUnwrappedLinePos(line);
    FLinePanel->setText(FLinePanelString + QString::number(line + 1));
    if (HasDebugWrite()) DebugWrite(QStringLiteral("UpdateLinePanelText() - ") + FLinePanel->text(), false);
}

// ---- the auto-hiding vertical bar ----

void TQvCustomMemo::VertScrollBarMouseEnter()
{
    if (!FAutoHideVertScrollBar || FShowDocumentMap) return;
    if (!FSbVert->isVisible()) FSbVert->show();
}

void TQvCustomMemo::VertScrollBarMouseLeave()
{
    if (!FAutoHideVertScrollBar || FShowDocumentMap) return;
    // Leaving does not hide the bar at once but starts the timer. A timer already running is left
    // alone, so a repeated leave does not prolong the wait.
    if (FSbVert->isVisible() && !FTimers->ScrollVTimerOff->isActive()) FTimers->ScrollVTimerOff->start();
}

// ---- the language-server hover ----

void TQvCustomMemo::ShowLSPHoverHint(const TQvCompletionItem& item, const std::vector<TLinkItemRec>& links)
{
    if (FClosing) return;
    if (!FLSPHoverHint) FLSPHoverHint = new TQvPlainHoverHint(this);
    // The window is filled through the interface, so any widget held in FLSPHoverHint works here
    // if it implements IQvHoverHint. One that does not ends the call.
    auto* hover = dynamic_cast<IQvHoverHint*>(FLSPHoverHint.data());
    if (!hover) return;
    QWidget* w = FLSPHoverHint;
    w->setFont(FFont);
    hover->SetTitle(item.label);
    hover->SetDetails(item.detail);
    hover->SetDocumentation(item.documentation.isEmpty() ? item.documentationMarkup : item.documentation);
    hover->SetLinks(links);
    // Resizes the window to its new content, so it must come before the placement below, which
    // uses the window's width and height.
    hover->UpdateHint(item.data.toString() == QLatin1String("-2"), item.kind);
    const QRect area = EditorRect(true, -1);
    // At least 1, since the row height is a divisor below.
    const int W = std::max(1, FCellSize.W), lh = std::max(1, FCellSize.H);
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    int left = origin.x() + FX + FLeftCol * W - area.left() - w->width() / 2;
    left = std::max(left, origin.x() + FLeftCol * W);
    // Snaps FY down to the top of its row. With area.top() 10, row height 20 and FY 57, 47 / 20
    // gives 2 and rowTop is 50.
    const int rowTop = area.top() + lh * ((FY - area.top()) / lh);
    int top = origin.y() + rowTop - w->height() + 4;
    const QScreen* scr = screen();
    const int screenTop = scr ? scr->geometry().top() : 0;
    // No room above the row: the window flips below it. The added height, row and 1, with the 4
    // from before, leave its top 5 pixels under the row.
    if (top < screenTop) top += w->height() + lh + 1;
    if (left + w->width() > origin.x() + width()) left = origin.x() + width() - w->width() - 1;
    w->move(left, top);
    if (!w->isVisible()) w->show();
}
