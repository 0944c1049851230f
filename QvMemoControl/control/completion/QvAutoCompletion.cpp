// The completion popup: settings, the list's rows (size, drawing, images) and the popup window's frame.
#include "QvAutoCompletion.h"

#include "QvMemoControl/control/QvMemo.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

// ---- settings ----

TAutoCompletion::TAutoCompletion(TQvCustomMemo* owner) : FOwner(owner), FFont(QStringLiteral("Tahoma"))
{
    // The values the control starts with (the stored defaults of Height and Width follow these).
    FColor = clWindow;
    FHeight = 220;
    FWidth = 250;
    FActive = true;
    FDelay = 500;
    FSizeDropDown = true;
    FWordComplete = false;
}

TAutoCompletion::~TAutoCompletion() { FOwner = nullptr; }

// Keeps the colour for later and hands it to an existing popup's list, whose DrawRow reads it at
// the next paint; no repaint is asked for here.
void TAutoCompletion::SetColor(TColor value)
{
    FColor = value;
    if (FOwner && FOwner->FormAutoCompletion()) FOwner->FormAutoCompletion()->FList->FColorBk = value;
}

void TAutoCompletion::SetDelay(int value)
{
    // A negative delay switches completion off: SetDelay(-1) leaves FActive false and FDelay 0. A
    // later value of 0 or more sets the delay only and does not touch FActive.
    if (value < 0) {
        FActive = false;
        value = 0;
    }
    FDelay = value;
    if (FOwner) FOwner->SetCompletionTimerInterval(FDelay);
}

void TAutoCompletion::SetFont(const QFont& value)
{
    FFont = value;
    // Only the font changes here; the row height follows when AutoAdaptSize next measures it.
    if (FOwner && FOwner->FormAutoCompletion()) FOwner->FormAutoCompletion()->FList->setFont(value);
}

// ---- the list's model and row delegate ----

class TAutoCompletionListModel : public QAbstractListModel {
public:
    explicit TAutoCompletionListModel(const TQvCompletionList& items, QObject* parent)
        : QAbstractListModel(parent), FRows(items)
    {
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : FRows.Count(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The row is checked against the live count, because FItems can already be empty while an
        // open BeginUpdate still holds back the reset.
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= FRows.Count()) return {};
        return FRows.Caption(index.row());
    }
    // A reset makes the view drop its current row and selection, so a row must be selected after
    // the last call that leads here, not before.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    // A reference, not a copy: changes to the list box's FItems show here at once, but the view
    // learns of them only through Reset.
    const TQvCompletionList& FRows;
};

namespace {

// Hands the painting and the row size back to the list box, which holds the items, colours and
// images a row needs.
class TAcpRowDelegate : public QStyledItemDelegate {
public:
    explicit TAcpRowDelegate(TAutoCompletionListBox* list) : QStyledItemDelegate(list), FList(list) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        FList->DrawRow(*p, option.rect, index.row(), option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(FList->viewport()->width(), FList->RowHeight());
    }

private:
    TAutoCompletionListBox* FList;
};

QColor AcpColor(TColor c, const QPalette& pal, QPalette::ColorRole role)
{
    // A top byte of FF marks a system colour whose low byte picks a palette entry; for an index
    // without a case the caller's role decides.
    if ((c & 0xFF000000u) == 0xFF000000u) {
        switch (c & 0xFF) {
        case 5: return pal.color(QPalette::Base);
        case 8: return pal.color(QPalette::Text);
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: return pal.color(QPalette::Button);
        default: return pal.color(role);
        }
    }
    // Plain colours carry red in the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The image index of a language-server completion item kind.
int AcpKindImage(int kind)
{
    // Several kinds share an image, such as 2, 3 and 4 with image 15; a kind without a case, 0
    // included, gets 16.
    switch (kind) {
    case 1: return 30;
    case 2: case 3: case 4: return 15;
    case 5: case 6: return 2;
    case 7: case 8: case 22: return 19;
    case 10: return 14;
    case 14: return 0;
    case 15: return 12;
    case 16: return 17;
    case 17: return 28;
    case 21: return 1;
    case 23: return 3;
    default: return 16;
    }
}

int AcpImageCount(QObject* list)
{
    int n = 0;
    // The image list is known only as a QObject, so its method is called by name and must be
    // invokable with this exact signature. If the call fails, n stays 0. The connection is direct
    // because a queued call cannot return a value.
    if (list) QMetaObject::invokeMethod(list, "Count", Qt::DirectConnection, Q_RETURN_ARG(int, n));
    return n;
}

QImage AcpImage(QObject* list, int index, int size)
{
    QImage img;
    // Without a list, or with a negative index, the result is a null image, which DrawRow skips.
    if (list && index >= 0)
        QMetaObject::invokeMethod(list, "Image", Qt::DirectConnection, Q_RETURN_ARG(QImage, img), Q_ARG(int, index),
                                  Q_ARG(int, size));
    return img;
}

bool AcpSplitStart(QChar c)
{
    return c == u'\t' || c == u' ' || c == u'(' || c == u'[' || c == u'{' || c == QChar(0x00A0);
}

bool AcpSplitEnd(QChar c)
{
    return c == u'\t' || c == u' ' || c == u')' || c == u':' || c == u';' || c == u']' || c == u'}' ||
           c == QChar(0x00A0);
}

}  // namespace

// Which image a row shows: the entry's, the language-server kind's, or the list's fallbacks (-1 none).
int CompletionRowImage(const TQvBitmap* entry, bool showImages, bool haveList, int listCount, bool nameValue,
                       int nameValueIndex)
{
    if (showImages && haveList && (entry || nameValue)) {
        // The number from a "name=value" caption wins over the entry, which may be null here.
        if (nameValue) return nameValueIndex;
        // The last two images of the list have fixed roles: with 31 images, an Emmet entry gets 30
        // and a row with neither entry nor value gets 29 below. A list too short for this gives a
        // negative index, and DrawRow then draws no image.
        if (entry->IsEmmet) return listCount - 1;
        return entry->nr;
    }
    if (entry && haveList) return AcpKindImage(entry->Item.kind);
    if (showImages && haveList) return listCount - 2;
    return -1;
}

// ---- the list ----

TAutoCompletionListBox::TAutoCompletionListBox(QWidget* parent)
    : QListView(parent), FModel(new TAutoCompletionListModel(FItems, this))
{
    setModel(FModel);
    setItemDelegate(new TAcpRowDelegate(this));
    // The view may measure one row and use that size for all, which holds because sizeHint gives
    // each row the same RowHeight.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setTabKeyNavigation(false);
    setMouseTracking(false);
    viewport()->setCursor(Qt::ArrowCursor);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Base and Text are fixed in the list's own palette, and AcpColor looks system colours up
    // there, so unselected rows in those colours do not follow the application's theme.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
}

TAutoCompletionListBox::~TAutoCompletionListBox() = default;

void TAutoCompletionListBox::BeginUpdate() { ++FUpdates; }

void TAutoCompletionListBox::EndUpdate()
{
    // Calls nest: with two open, the first EndUpdate lowers the count to 1 and returns, and the
    // second resets the model. A call with none open resets it as well.
    if (FUpdates > 0 && --FUpdates > 0) return;
    FModel->Reset();
}

void TAutoCompletionListBox::Clear()
{
    FItems.Clear();
    // Inside an update the reset is left to the closing EndUpdate.
    if (FUpdates == 0) FModel->Reset();
}

int TAutoCompletionListBox::ItemIndex() const
{
    const QModelIndex i = currentIndex();
    // Qt keeps the current row apart from the selection, so a row that is current but not selected
    // counts as none and gives -1.
    return i.isValid() && selectionModel()->isSelected(i) ? i.row() : -1;
}

void TAutoCompletionListBox::SetItemIndex(int index)
{
    // An index out of range, such as -1, clears both the selection and the current row; clearing
    // the selection alone would leave the current row standing.
    if (index < 0 || index >= FItems.Count()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex i = FModel->index(index);
    setCurrentIndex(i);
    selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
}

void TAutoCompletionListBox::SetRowHeight(int value)
{
    // Returning early for an unchanged height matters, since the reset below would cost the list
    // its selection.
    if (value == FRowHeight) return;
    FRowHeight = value;
    FModel->Reset();
}

// Images are drawn square, so the list's height serves as the width. It falls back to 2 pixels
// when there is no list or no usable height comes back.
int TAutoCompletionListBox::ImageWidth() const
{
    if (!ImageList) return 2;
    int h = 0;
    QMetaObject::invokeMethod(ImageList.data(), "Height", Qt::DirectConnection, Q_RETURN_ARG(int, h));
    return h > 0 ? h : 2;
}

// Only computes the popup's size and leaves applying it to the caller, but it does set the row
// height, which can reset the model and lose the selection.
QSize TAutoCompletionListBox::AutoAdaptSize(int)
{
    FIdentifierWidth = 0;
    const QFontMetrics fm(font());
    int w = 0;
    for (const auto& it : FItems.Items()) w = std::max(w, fm.horizontalAdvance(it.caption));
    if (FShowImages) w += 20;
    const int h = fm.height();
    // Rows are at least 18 pixels high: a font height of 14 gives 18, and 15 gives 19.
    SetRowHeight(h > 14 ? h + 4 : 18);
    const int n = FItems.Count();
    // The height stops at 14 rows. With 18-pixel rows, 5 items need 92 pixels, while 20 items
    // would need 362 and are held to 252, the rest being scrolled to.
    const int height = std::min(FRowHeight * n + 2, FRowHeight * 14);
    const int width = w + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 100;
    return QSize(width, height);
}

void TAutoCompletionListBox::DrawRow(QPainter& p, const QRect& rect, int index, bool selected) const
{
    const QPalette& pal = palette();
    QColor bg, fg;
    if (selected) {
        bg = pal.color(QPalette::Active, QPalette::Highlight);
        fg = pal.color(QPalette::Active, QPalette::HighlightedText);
    } else {
        bg = AcpColor(FColorBk, pal, QPalette::Base);
        fg = AcpColor(FColorText, pal, QPalette::Text);
    }
    // The background is filled before the index is checked, so a row that no longer has an item is
    // still painted over.
    p.fillRect(rect, bg);
    const int iw = ImageWidth();
    if (index < 0 || index >= FItems.Count()) return;
    QString s = FItems.Caption(index);
    bool nameValue = false;
    int valueIndex = 200;
    // With method highlighting off, "Foo=7" is shown as "Foo" with image 7. "Foo=" takes image 200
    // and "Foo=x" image 0, while "=7" has no name before the sign and stays whole.
    if (!FHighlightMethods) {
        const qsizetype eq = s.indexOf(u'=');
        if (eq > 0) {
            nameValue = true;
            const QString v = s.mid(eq + 1);
            bool ok = false;
            valueIndex = v.isEmpty() ? 200 : v.toInt(&ok);
            if (!v.isEmpty() && !ok) valueIndex = 0;
            s.truncate(eq);
        }
    }
    const TQvBitmap* entry = FItems.Object(index).get();
    const int count = AcpImageCount(ImageList);
    const int image = CompletionRowImage(entry, FShowImages, bool(ImageList), count, nameValue, valueIndex);
    if (image >= 0 && ImageList) {
        const QImage img = AcpImage(ImageList, image, iw);
        if (!img.isNull()) {
            // A smaller image is centred in the row, so 16 pixels in a row of 18 start 1 pixel
            // down; a taller one starts at the row's top.
            const int top = rect.top() + (rect.height() > iw ? (rect.height() - iw) / 2 : 0);
            p.drawImage(QRect(rect.left(), top, iw, iw), img);
        }
    }
    int x = rect.left() + (FShowImages ? iw + 4 : 5);
    const int y = rect.top() + 1;
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs;
    QFont normal = font();
    QFont bold = normal;
    bold.setBold(true);
    const QColor key = selected ? fg : AcpColor(FColorKey1, pal, QPalette::Link);
    // Each call moves x on by the width of its text, so the pieces of a caption must be drawn from
    // left to right.
    auto draw = [&](const QString& t, const QFont& f, const QColor& c) {
        if (t.isEmpty()) return;
        p.setFont(f);
        p.setPen(c);
        // A long caption can push x past the right edge; the lower bound keeps the width from
        // going negative.
        const QRect r(x, y, std::max(0, rect.right() - x + 1), rect.height() - 1);
        QRect used;
        p.drawText(r, flags, t, &used);
        x += QFontMetrics(f).horizontalAdvance(t);
    };
    // j: the first opening character (1-based), i: the last closing one (0 when none).
    int j = 0, i = 0;
    // With j at 1 neither split below applies, so an HTML caption is drawn whole in bold.
    if (Html) {
        j = 1;
        i = int(s.size());
    } else {
        for (int k = 0; k < s.size(); ++k)
            if (AcpSplitStart(s[k])) {
                j = k + 1;
                break;
            }
        for (int k = int(s.size()) - 1; k >= 0; --k)
            if (AcpSplitEnd(s[k])) {
                i = k + 1;
                break;
            }
    }
    // Splits a caption in three: for "Foo(a: Integer): Boolean" j is 4 and i is 17, which gives
    // "Foo" in bold, "(a: Integer): " in normal type and "Boolean" in the key colour.
    if (FHighlightMethods && j > 1 && i > j) {
        draw(s.left(j - 1), bold, fg);
        x += 4;
        draw(s.mid(j - 1, i - j + 1), normal, fg);
        draw(s.mid(i), normal, key);
    } else if (FHighlightMethods && j > 1) {
        // No closing character follows the first opening one: in "Foo Bar" the blank sets both j
        // and i to 4, so "Foo" is bold and " Bar" takes the key colour.
        draw(s.left(j - 1), bold, fg);
        x += 4;
        draw(s.mid(j - 1), normal, key);
    } else {
        draw(s, bold, fg);
    }
}

bool TAutoCompletionListBox::event(QEvent* e)
{
    // The keys of the open list (typing, Escape, Enter, Tab, arrows) are the list's, not a window shortcut's.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Shift is not tested, so shifted letters also stay with the list; combinations with Ctrl,
        // Alt or Meta remain open to shortcuts.
        if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            e->accept();
            return true;
        }
    }
    return QListView::event(e);
}

void TAutoCompletionListBox::keyPressEvent(QKeyEvent* e)
{
    Word key = VirtualKeys::KeyOf(*e);
    const TShiftState shift = VirtualKeys::ShiftOf(*e) & (ssShift | ssCtrl | ssAlt);
    if (key != 0 && OnListKeyDown) OnListKeyDown(key, shift);
    // A key of 0 at this point ends the event: the list does not move and no character is passed
    // on.
    if (key == 0) {
        e->accept();
        return;
    }
    switch (key) {
    case VK::UP: case VK::DOWN: case VK::PRIOR: case VK::NEXT: case VK::HOME: case VK::END:
        // The base class sees these movement keys only; other keys never reach it, so typing does
        // not set off the view's own keyboard search.
        QListView::keyPressEvent(e);
        return;
    default: break;
    }
    if ((shift & ssCtrl) || (shift & ssAlt)) {
        e->accept();
        return;
    }
    const QString text = e->text();
    for (QChar c : text) {
        // Tested again before each character, because the handler may have hidden the list while
        // taking the previous one.
        if (!isVisible() || !OnListKeyPress) break;
        OnListKeyPress(c);
    }
    e->accept();
}

void TAutoCompletionListBox::keyReleaseEvent(QKeyEvent* e)
{
    // A held key sends repeated releases; skipping them leaves OnListKeyUp one call per real
    // release.
    if (e->isAutoRepeat()) return;
    Word key = VirtualKeys::KeyOf(*e);
    const TShiftState shift = VirtualKeys::ShiftOf(*e) & (ssShift | ssCtrl | ssAlt);
    if (OnListKeyUp) OnListKeyUp(key, shift);
    e->accept();
}

void TAutoCompletionListBox::mouseReleaseEvent(QMouseEvent* e)
{
    // The view finishes with the release before the handler hears of it, in case the handler hides
    // the list.
    QListView::mouseReleaseEvent(e);
    if (OnListMouseUp) OnListMouseUp(e->button(), e->position().toPoint());
}

void TAutoCompletionListBox::focusOutEvent(QFocusEvent* e)
{
    QListView::focusOutEvent(e);
    if (OnListExit) OnListExit();
}

// ---- the popup window ----

TAutoForm::TAutoForm(QWidget* owner, int) : QWidget(nullptr), FOwner(owner)
{
    // The window has no Qt parent, so the owner's destruction does not delete it through Qt's
    // object tree.
    setWindowFlags(Qt::FramelessWindowHint);
    FList = new TAutoCompletionListBox(this);
    auto* layout = new QVBoxLayout(this);
    // The one-pixel margin keeps the list off the frame that paintEvent draws.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(FList);
    FList->setFont(QFont(QStringLiteral("Tahoma")));
    FList->SetRowHeight(18);
    // Images are asked for once, at construction, and only from an owner that is a TQvCustomMemo
    // with a handler set.
    if (auto* memo = qobject_cast<TQvCustomMemo*>(owner); memo && memo->OnGetAutoCompleteImages) {
        QObject* images = nullptr;
        memo->OnGetAutoCompleteImages(this, images);
        FList->FImageList = images;
    }
}

void TAutoForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so without
    // the adjustment the right and bottom edges would fall outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Correcting the height brings a second resizeEvent, which finds it within bounds and stops there.
void TAutoForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The popup keeps between 10 and 400 pixels of height.
    if (height() < 10 || height() > 400) resize(width(), std::clamp(height(), 10, 400));
}
