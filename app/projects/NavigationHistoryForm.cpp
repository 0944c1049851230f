// The navigation history drop-down: its sizes, its drawing and its keys.
#include "NavigationHistoryForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The factor 153/256 is just under 0.6, and floor rounds towards the lower value in both
// directions. White background and black text give 255 + floor(-152.4) = 102; black background and
// white text give 152. The result stays between the two inputs, so each channel is valid.
QColor NavigationHistoryBlend(const QColor& Background, const QColor& Text) {
    const auto mix = [](int b, int t) { return b + int(std::floor(double(t - b) * 153.0 / 256.0)); };
    return QColor(mix(Background.red(), Text.red()), mix(Background.green(), Text.green()),
                  mix(Background.blue(), Text.blue()));
}

// A channel of 200 lies 55 below white and loses 22, giving 178. A channel of 0 would lose 102, so
// max holds it at 0; a channel of 255 stays as it is.
QColor NavigationHistoryFrame(const QColor& Highlight) {
    const auto dark = [](int c) { return std::max(0, c - int(std::lround((255 - c) * 0.4))); };
    return QColor(dark(Highlight.red()), dark(Highlight.green()), dark(Highlight.blue()));
}

namespace {

// The image of an entry: a document, or a main tab by its index.
int EntryImage(const TNavigationHistoryInfo& E) {
    // A file path settles the image first. Without a path the entry is a main tab and Line is read
    // as the tab's index, not as a line in a file.
    if (!E.FilePath.isEmpty()) return 28;
    switch (E.Line) {
    case 0: return 77;
    case 1: return 93;
    case 2: return 92;
    case 3: return 88;
    case 4: return 94;
    case 5: return 109;
    default: return 28;
    }
}

}  // namespace

// Paints one row from the form's entry of the same row number. It takes its column positions from
// the widths that PrepareShow measured, so painting and measuring must use the same fonts and
// gaps.
class TNavigationHistoryDelegate : public QStyledItemDelegate {
public:
    explicit TNavigationHistoryDelegate(TNavigationHistoryForm* Form) : QStyledItemDelegate(Form), FForm(Form) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The height is the one PrepareShow worked out, so it must be set before the list is laid
        // out.
        return QSize(FForm->width(), FForm->FItemHeight);
    }
    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const TNavigationHistoryInfo* e = FForm->Entry(Index.row());
        if (!e) return;
        const QPalette& pal = FForm->palette();
        const bool selected = Option.state & QStyle::State_Selected;
        const QColor bg = pal.color(QPalette::Base), text = pal.color(QPalette::Text);
        const QColor hi = pal.color(QPalette::Highlight), hiText = pal.color(QPalette::HighlightedText);
        // The painter is shared by the rows, so font, pen and clip rectangle are put back at the
        // end; otherwise the clip set for one row would cut the next.
        P->save();
        if (selected) {
            P->fillRect(Option.rect, hi);
            P->setPen(NavigationHistoryFrame(hi));
            // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width
            // and height, hence the -1 on the right and bottom.
            P->drawRect(Option.rect.adjusted(0, 0, -1, -1));
        } else {
            P->fillRect(Option.rect, bg);
        }
        const QRect r = Option.rect.adjusted(2, 2, -2, -2);
        const int image = FForm->ImageSize;
        // Without an Images callback no icon is drawn, but the space for it stays reserved in
        // left, so the names keep their column.
        if (FForm->Images) {
            const QIcon icon = FForm->Images(EntryImage(*e));
            icon.paint(P, QRect(r.left() + 6, r.top() + (r.height() - image) / 2, image, image));
        }
        QFont font = FForm->font();
        const bool tab = e->FilePath.isEmpty();
        font.setBold(tab);
        P->setFont(font);
        const QFontMetrics fm(font);
        // With a 16-pixel image this is 6 pixels of gap, the image, and 6 more pixels before the
        // name.
        const int left = r.left() + image + 12;
        const int th = fm.height();
        const int top = r.top() + (r.height() - th) / 2;
        P->setPen(selected ? hiText : text);
        P->drawText(QRect(left, top, r.right() - left, th), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    tab ? u'[' + e->Filename + u']' : e->Filename);
        if (!e->LineNumber.isEmpty() || !e->LineText.isEmpty()) {
            font.setBold(false);
            P->setFont(font);
            const QFontMetrics plain(font);
            // Right-aligns the line numbers. With left 30, name column 130 and number column 24, a
            // number 16 pixels wide starts at 168 and ends at 184, as every other number does, so
            // the colons line up. An entry without a number starts its text at 184.
            const int x = left + FForm->FFilenameWidth + FForm->FLineWidth - plain.horizontalAdvance(e->LineNumber);
            const QString second = e->LineNumber.isEmpty() ? e->LineText : e->LineNumber + QStringLiteral(" : ") + e->LineText;
            P->setPen(selected ? hiText : NavigationHistoryBlend(bg, text));
            P->setClipRect(r);
            P->drawText(QRect(x, top, std::max(0, r.right() - x), th), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        plain.elidedText(second, Qt::ElideRight, std::max(0, r.right() - x)));
        }
        P->restore();
    }

private:
    TNavigationHistoryForm* FForm;
};

TNavigationHistoryForm::TNavigationHistoryForm(QWidget* Parent) : QWidget(Parent, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("NavigationHistoryForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    HistoryList = new QListWidget(this);
    HistoryList->setObjectName(QStringLiteral("HistoryList"));
    HistoryList->setFrameShape(QFrame::NoFrame);
    HistoryList->setUniformItemSizes(true);
    // The texts are cut to the width: no sideways scrolling.
    HistoryList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Moves must arrive with no button held, because eventFilter makes the row under the pointer
    // the current one.
    HistoryList->setMouseTracking(true);
    HistoryList->setItemDelegate(new TNavigationHistoryDelegate(this));
    HistoryList->installEventFilter(this);
    HistoryList->viewport()->installEventFilter(this);
    layout->addWidget(HistoryList);
    connect(HistoryList, &QListWidget::itemClicked, this, [this] {
        if (OnListClick) OnListClick();
        else HistoryListClick();
    });
    // The frame: the window colour inside, the active border around it.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, palette().color(QPalette::Mid));
    setPalette(p);
}

TNavigationHistoryForm::~TNavigationHistoryForm() = default;

void TNavigationHistoryForm::Clear() {
    HistoryList->clear();
    FEntries.clear();
}

void TNavigationHistoryForm::AddEntry(const TNavigationHistoryInfo& Entry) {
    // Row n of the widget must stay entry n of FEntries, since Entry, the delegate and the click
    // handler look entries up by row.
    FEntries.append(Entry);
    HistoryList->addItem(Entry.Filename);
}

// The pointer leads into FEntries and is good only until entries are added or cleared. A row out
// of range, -1 included, gives null.
const TNavigationHistoryInfo* TNavigationHistoryForm::Entry(int Row) const {
    return Row >= 0 && Row < FEntries.size() ? &FEntries[Row] : nullptr;
}

int TNavigationHistoryForm::SelectedRow() const { return HistoryList->currentRow(); }

// Call it after the entries, ImageSize, Dpi and MaxHeight are set and before the window is shown;
// it measures all entries and sizes the window from them.
void TNavigationHistoryForm::PrepareShow() {
    // The last hide left this set, and CloseList does nothing while it is set.
    FClosing = false;
    FKeyDown = FNoNavigation;
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(font()), fb(bold);
    FFilenameWidth = 30;
    FLineWidth = 0;
    int textWidth = 0;
    for (const TNavigationHistoryInfo& e : FEntries) {
        // Tab names are measured in bold and with their brackets, just as the delegate draws them.
        const int name = e.FilePath.isEmpty() ? fb.horizontalAdvance(u'[' + e.Filename + u']') : fm.horizontalAdvance(e.Filename);
        FFilenameWidth = std::max(FFilenameWidth, name + 30);
        FLineWidth = std::max(FLineWidth, fm.horizontalAdvance(e.LineNumber));
        textWidth = std::max(textWidth, fm.horizontalAdvance(QStringLiteral(" : ") + e.LineText));
    }
    // The margin follows the monitor: 6 pixels at 96 per inch, 9 at 144.
    const int m = int(std::lround(6.0 * Dpi / 96.0));
    FItemHeight = std::max(m + fm.boundingRect(QStringLiteral("Tg")).height(), m + ImageSize);
    // With rows of 23 and a margin of 6, ten entries need (23 + 3) * 10 + 24 = 284 pixels. Thirty
    // would need 804 and are cut to a MaxHeight of 600, but the cap never falls below one row plus
    // 24.
    const int height = std::min((FItemHeight + m / 2) * int(FEntries.size()) + 24, std::max(FItemHeight + 24, MaxHeight));
    const int width = std::clamp(ImageSize + 12 + FFilenameWidth + FLineWidth + textWidth + 20, 250, 700);
    resize(width, height);
    HistoryList->setCurrentRow(FEntries.isEmpty() ? -1 : 0);
}

void TNavigationHistoryForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // The key filter sits on the list, so the list must hold the focus for the keys to work.
    HistoryList->setFocus();
}

void TNavigationHistoryForm::hideEvent(QHideEvent* Event) {
    // Set for every kind of hide, also when the popup is closed without CloseList.
    FClosing = true;
    QWidget::hideEvent(Event);
}

void TNavigationHistoryForm::CloseList() {
    if (FClosing) return;
    FClosing = true;
    hide();
}

void TNavigationHistoryForm::HistoryListClick() {
    if (FNoNavigation) return;
    const TNavigationHistoryInfo* e = Entry(SelectedRow());
    if (!e) return;
    // Taken as a copy, because e points into FEntries and OnNavigate may clear or refill the
    // entries.
    const TNavigationHistoryInfo chosen = *e;
    CloseList();
    FKeyDown = false;
    if (OnNavigate) OnNavigate(chosen);
}

bool TNavigationHistoryForm::HistoryListKeyDown(QKeyEvent* Key) {
    switch (Key->key()) {
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Space:
        if (OnListClick) OnListClick();
        else HistoryListClick();
        return true;
    case Qt::Key_Escape:
        CloseList();
        return true;
    case Qt::Key_Down: case Qt::Key_Up: {
        FKeyDown = true;
        const int row = HistoryList->currentRow() + (Key->key() == Qt::Key_Down ? 1 : -1);
        // The selection stops at both ends and does not wrap; the key still counts as handled.
        if (row >= 0 && row < Count()) HistoryList->setCurrentRow(row);
        return true;
    }
    default:
        return false;
    }
}

void TNavigationHistoryForm::mousePressEvent(QMouseEvent* Event) {
    // A press outside closes the list; one on the button that opened it is not replayed there, so the button
    // does not open the list again.
    const QPoint global = Event->globalPosition().toPoint();
    const bool onOpener = Opener && Opener->isVisible() && Opener->rect().contains(Opener->mapFromGlobal(global));
    // Set on each press, so the answer for an earlier press does not linger.
    setAttribute(Qt::WA_NoMouseReplay, onOpener);
    QWidget::mousePressEvent(Event);
}

bool TNavigationHistoryForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == HistoryList && Event->type() == QEvent::KeyPress && HistoryListKeyDown(static_cast<QKeyEvent*>(Event)))
        return true;
    if (Watched == HistoryList->viewport() && Event->type() == QEvent::MouseMove) {
        const QPoint pos = static_cast<QMouseEvent*>(Event)->position().toPoint();
        const int row = HistoryList->indexAt(pos).row();
        // Over empty space the row is -1 and the selection stays where it was.
        if (row >= 0 && row != HistoryList->currentRow()) HistoryList->setCurrentRow(row);
        const TNavigationHistoryInfo* e = Entry(row);
        const QString hint = !FNoNavigation && Hints && e ? e->FilePath : QString();
        // The tip is touched only when its text changes; the old one is hidden first so that it
        // does not stand beside another row.
        if (hint != HistoryList->toolTip()) {
            QToolTip::hideText();
            HistoryList->setToolTip(hint);
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
