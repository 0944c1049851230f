/*
 * Shows search results as a one-column tree and hands the user's actions on them to callbacks. The
 * delegate paints a row from its node's ExTag: search and file rows as one coloured text, line
 * rows with the match highlighted, address rows as hexadecimal codes followed by characters. The
 * view keeps its column three times as wide as itself while there are rows, so that long lines can
 * be scrolled, and shows a message in place of an empty tree. Opening, deleting, copying and the
 * popup menu are left to whoever sets the callbacks; those not set are skipped.
 */
#include "ExtSearchView.h"

#include <QContextMenuEvent>
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

namespace ExtSearchViewPaint {

// One piece of a row: drawn at X, X advanced by its measured width.
void DrawPiece(QPainter& p, const QRect& row, int& x, const QString& text, const QFont& font, const QColor& color)
{
    if (text.isEmpty()) return;
    p.setFont(font);
    p.setPen(color);
    const int w = QFontMetrics(font).horizontalAdvance(text);
    // The rectangle is one pixel wider than the text, but x moves on by the measured width alone,
    // so neighbouring pieces join without a gap.
    p.drawText(QRect(x, row.top(), w + 1, row.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    x += w;
}

// The match: its own background from 3 pixels below the top to 2 above the bottom.
void DrawMatch(QPainter& p, const QRect& row, int& x, const QString& text, QFont font, const QColor& back)
{
    if (text.isEmpty()) return;
    // Bold is set before measuring, so the background is as wide as the text DrawPiece puts on it.
    // The background has to be filled first or it would cover the text.
    font.setBold(true);
    const int w = QFontMetrics(font).horizontalAdvance(text);
    p.fillRect(QRect(x, row.top() + 3, w, row.height() - 5), back);
    DrawPiece(p, row, x, text, font, Qt::yellow);
}

}  // namespace ExtSearchViewPaint

using namespace ExtSearchViewPaint;

TSearchResultDelegate::TSearchResultDelegate(QTreeView* View) : QStyledItemDelegate(View), FView(View) {}

// Counter belongs to the caller and runs on through the pieces of a row, so the grouping does not
// restart at the match. With GroupBy 4 and Counter 0, "AB" gives "4142 " and a following "C" gives
// "43". Codes have at least two digits; a character above U+00FF takes more, as "20AC" does.
QString TSearchResultDelegate::HexCodes(const QString& Text, int GroupBy, int& Counter)
{
    QString out;
    out.reserve(Text.size() * 3);
    for (QChar c : Text) {
        out += QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        ++Counter;
        // Grouped by 4: a blank after every second code; else after every code.
        if (GroupBy != 4 || Counter % 2 == 0) out += u' ';
    }
    return out;
}

void TSearchResultDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    // The cast is unchecked: the view's model must be a TSearchResultModel itself, not a proxy
    // around one.
    const auto* model = static_cast<const TSearchResultModel*>(Index.model());
    const TElTreeItemEx* n = model ? model->Node(Index) : nullptr;
    if (!n) return;
    QPainter& p = *Painter;
    p.save();
    const QPalette& pal = Option.palette;
    const bool selected = Option.state & QStyle::State_Selected;
    QColor back = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
    QColor text = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    QFont font = FView->font();
    if (n->ExTag == TElTreeItemEx::tagAddress) font.setFamily(QStringLiteral("Consolas"));
    const QRect r = Option.rect;
    p.setClipRect(r);
    // Selected rows keep the palette's highlight colours. This branch returns early, so it needs
    // its own restore() and draws no focus frame.
    if (n->ExTag == TElTreeItemEx::tagFile || n->ExTag == TElTreeItemEx::tagSearch) {
        if (!selected) {
            back = n->ExTag == TElTreeItemEx::tagFile ? FileBack() : SearchBack();
            text = n->ExTag == TElTreeItemEx::tagFile ? FileText() : SearchText();
        }
        p.fillRect(r, back);
        int x = r.left() + 4;
        DrawPiece(p, r, x, n->ExText, font, text);
        p.restore();
        return;
    }
    // One blank for each tab keeps the length, so the match position still fits.
    const QString line = QString(n->ExText).replace(u'\t', u' ');
    // ExPosX counts from the start of the whole line and ExTextOffset is where ExText begins in
    // it. For "foo bar" with ExPosX 14, ExTextOffset 10 and ExLen 3, at is 4 and the pieces are
    // "foo ", "bar" and an empty rest. The clamp keeps a position outside the text at its nearest
    // end, and a negative ExLen counts as 0.
    const int at = std::clamp(n->ExPosX - n->ExTextOffset, 0, int(line.size()));
    const QString before = line.left(at), match = line.mid(at, std::max(0, n->ExLen)), rest = line.mid(at + std::max(0, n->ExLen));
    if (n->ExTag == TElTreeItemEx::tagLine) {
        p.fillRect(r, back);
        int x = r.left() + 4;
        DrawPiece(p, r, x, n->ExName, font, text);
        DrawPiece(p, r, x, before, font, text);
        DrawMatch(p, r, x, match, font, QColor(128, 0, 0));
        DrawPiece(p, r, x, rest, font, text);
    } else if (n->ExTag == TElTreeItemEx::tagAddress) {
        // Without a HexLook callback the default look applies. When FullEditor is off, nothing but
        // a possible focus frame is drawn for the row.
        const TSearchHexLook look = HexLook ? HexLook() : TSearchHexLook();
        if (look.FullEditor) {
            p.fillRect(r, back);
            int x = r.left() + 4;
            DrawPiece(p, r, x, n->ExName, font, text);
            // Shared by the three calls below, which must stay in text order for the blanks to
            // fall in the right places.
            int counter = 0;
            DrawPiece(p, r, x, HexCodes(before, look.GroupBy, counter), font, text);
            DrawMatch(p, r, x, HexCodes(match, look.GroupBy, counter), font, Qt::red);
            DrawPiece(p, r, x, HexCodes(rest, look.GroupBy, counter), font, text);
            // Gap in pixels between the codes and the same three pieces shown as characters.
            x += 30;
            auto shown = [&](const QString& s) { return DisplayChars ? DisplayChars(s, look) : s; };
            DrawPiece(p, r, x, shown(before), font, text);
            DrawMatch(p, r, x, shown(match), font, Qt::red);
            DrawPiece(p, r, x, shown(rest), font, text);
        }
    }
    if (Option.state & QStyle::State_HasFocus) {
        p.setPen(QPen(text, 1, Qt::DotLine));
        // An outline is drawn one pixel beyond the rectangle's width and height, so it is shrunk
        // by one to stay inside the clip.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    p.restore();
}

// The width matches the column width set in FitTextPart. The height is the same for each row, as
// setUniformRowHeights in the view requires.
QSize TSearchResultDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(3 * FView->width(), LineHeight);
}

TExtSearchView::TExtSearchView(QWidget* Parent) : QTreeView(Parent), FDelegate(new TSearchResultDelegate(this))
{
    setObjectName(QStringLiteral("ExtSearchView"));
    setItemDelegate(FDelegate);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With stretching off and a fixed section, the column keeps the width that FitTextPart gives
    // it.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

// The current row counts only while it is selected too: the two can differ, for instance after a
// Ctrl+click takes the selection away. Otherwise the model is asked for the node of an invalid
// index. Null without a model.
TElTreeItemEx* TExtSearchView::Selected() const
{
    return ResultModel() ? ResultModel()->Node(currentIndex().isValid() && selectionModel()->isSelected(currentIndex())
                                                   ? currentIndex()
                                                   : QModelIndex())
                         : nullptr;
}

// Making the index current also selects it in single-selection mode, so Selected() then answers
// this node. Without a model the current index is cleared.
void TExtSearchView::Select(TElTreeItemEx* Node)
{
    const QModelIndex i = ResultModel() ? ResultModel()->IndexOf(Node) : QModelIndex();
    setCurrentIndex(i);
}

void TExtSearchView::resizeEvent(QResizeEvent* Event)
{
    QTreeView::resizeEvent(Event);
    FitTextPart();
}

void TExtSearchView::setModel(QAbstractItemModel* Model)
{
    // The old model may live on; its connections would keep calling FitTextPart for rows this view
    // no longer shows.
    if (model()) disconnect(model(), nullptr, this, nullptr);
    QTreeView::setModel(Model);
    if (!Model) return;
    // An empty tree has nothing to scroll to: its width follows the rows.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(Model, signal, this, [this] { FitTextPart(); });
    connect(Model, &QAbstractItemModel::modelReset, this, [this] { FitTextPart(); });
    FitTextPart();
}

// A view 400 pixels wide gets a column of 1200, or of 0 with the scroll bar off when there are no
// rows. The repaint makes the empty-tree message appear or vanish with the rows.
void TExtSearchView::FitTextPart()
{
    const bool rows = model() && model()->rowCount() > 0;
    setHorizontalScrollBarPolicy(rows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    header()->resizeSection(0, rows ? 3 * width() : 0);
    viewport()->update();
}

void TExtSearchView::SetEmptyText(const QString& Text)
{
    FEmptyText = Text;
    viewport()->update();
}

void TExtSearchView::paintEvent(QPaintEvent* Event)
{
    QTreeView::paintEvent(Event);
    if (FEmptyText.isEmpty() || (model() && model()->rowCount() > 0)) return;
    // Created after the base class has finished, since a widget takes one active painter at a
    // time.
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(viewport()->rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, FEmptyText);
}

void TExtSearchView::mouseReleaseEvent(QMouseEvent* Event)
{
    const QPoint pos = Event->position().toPoint();
    // Looked up before the base class sees the event, because in some styles the release expands
    // or collapses a node and moves the rows.
    const QModelIndex i = indexAt(pos);
    QTreeView::mouseReleaseEvent(Event);
    // Over a node's text (not its expand button), unless opening needs a double click.
    if (i.isValid() && pos.x() >= visualRect(i).left() && !(DblClickSearchResult && DblClickSearchResult()) && OnOpenResult)
        OnOpenResult(ResultModel()->Node(i));
}

// Counterpart of the release handler: the same setting decides which of the two opens a result, so
// one double click does not open it through both. The node comes from the selection, not from the
// mouse position.
void TExtSearchView::mouseDoubleClickEvent(QMouseEvent* Event)
{
    QTreeView::mouseDoubleClickEvent(Event);
    if (DblClickSearchResult && DblClickSearchResult() && OnOpenResult)
        if (TElTreeItemEx* n = Selected()) OnOpenResult(n);
}

void TExtSearchView::keyPressEvent(QKeyEvent* Event)
{
    // Enter on the numeric pad carries KeypadModifier and would otherwise not count as unmodified.
    const Qt::KeyboardModifiers mods = Event->modifiers() & ~Qt::KeypadModifier;
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        if (TElTreeItemEx* n = Selected(); n && OnOpenResult) OnOpenResult(n);
        return;
    }
    if (Event->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
        if (OnDelete) OnDelete();
        return;
    }
    // Kept from the base class even without a callback, as it would copy the current row's display
    // text on its own.
    if (Event->key() == Qt::Key_C && mods == Qt::ControlModifier) {
        if (OnCopy) OnCopy();
        return;
    }
    QTreeView::keyPressEvent(Event);
}

// The base class is not called. The event comes from the keyboard's menu key as well as from the
// mouse.
void TExtSearchView::contextMenuEvent(QContextMenuEvent* Event)
{
    if (OnPopup) OnPopup(Event->globalPos());
}

bool TExtSearchView::viewportEvent(QEvent* Event)
{
    if (Event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(Event);
        const QModelIndex i = indexAt(help->pos());
        // Near the left edge, or off the nodes, the tree has no hint.
        if (!i.isValid() || help->pos().x() < 60) {
            FHintIndex = QPersistentModelIndex();
            QToolTip::hideText();
            return true;
        }
        if (QModelIndex(FHintIndex) != i) QToolTip::hideText();
        // Persistent, so it follows its row when others are inserted or removed and turns invalid
        // when the row itself goes. Hiding the old hint on a change of row makes the new one
        // appear at the new place.
        FHintIndex = i;
        const QString hint = i.data(Qt::ToolTipRole).toString();
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, viewport());
        // Handled here in full; passing the event on would let the delegate show its own hint as
        // well.
        return true;
    }
    return QTreeView::viewportEvent(Event);
}
