/*
 * Paints the rows of the replacement tree and keeps its check marks, its count and its bulk update
 * in step. The nodes live in Items, which the tree shows as its model; the delegate reads the same
 * nodes and draws them itself instead of leaving that to the style. A changed box arrives through
 * Items.OnItemChecked in Tree1ItemChecked, which carries the state down to the lines or up to the
 * file node and then recounts. The first showing opens a bulk update on Items, and EndUpdate
 * closes it. CheckedPlaces turns the marks into the list a run follows.
 */
#include "ReplacePreview.h"

#include "app/search/results/ExtSearchView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ReplacePreviewPaint {

// One piece of a row, drawn at X; X moves on by its width. With Back the piece gets its own background.
void Piece(QPainter& p, const QRect& row, int& x, const QString& text, const QFont& font, const QColor& color,
           const QColor& back = QColor())
{
    // An empty piece, such as the text before a match in column 0, draws nothing and leaves X
    // where it was.
    if (text.isEmpty()) return;
    const int w = QFontMetrics(font).horizontalAdvance(text);
    if (back.isValid()) p.fillRect(QRect(x, row.top(), w, row.height()), back);
    p.setFont(font);
    p.setPen(color);
    // The drawing rectangle is one pixel wider than the measured advance, but X moves on by the
    // advance alone, so the next piece joins without a gap.
    p.drawText(QRect(x, row.top(), w + 1, row.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    x += w;
}

}  // namespace ReplacePreviewPaint

using namespace ReplacePreviewPaint;

// The view is also the delegate's parent, so the delegate is deleted with the tree.
TReplacePreviewDelegate::TReplacePreviewDelegate(QAbstractItemView* View) : QStyledItemDelegate(View), FView(View) {}

QColor TReplacePreviewDelegate::EvenRow(const QColor& Window)
{
    // A channel of 55 is 200 away from 255, loses 2 and becomes 53. White stays white, and 240
    // stays too, as 0.15 rounds to 0.
    auto lower = [](int c) { return c - int(std::lrint((255 - c) / 100.0)); };
    return QColor(lower(Window.red()), lower(Window.green()), lower(Window.blue()));
}

QRect TReplacePreviewDelegate::CheckRect(const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QStyleOptionViewItem opt(Option);
    initStyleOption(&opt, Index);
    // The indicator is asked for even when the node has no box. The style then reserves the same
    // place in both kinds of row, and paint relies on that to line up their texts.
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, w);
}

void TReplacePreviewDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    // The index's model is taken to be a TSearchResultModel, so the tree must show Items directly,
    // with no proxy model in between.
    const auto* model = static_cast<const TSearchResultModel*>(Index.model());
    const TElTreeItemEx* n = model ? model->Node(Index) : nullptr;
    if (!n) return;
    QPainter& p = *Painter;
    p.save();
    QStyleOptionViewItem opt(Option);
    initStyleOption(&opt, Index);
    const QPalette& pal = opt.palette;
    const bool selected = opt.state & QStyle::State_Selected;
    // Stripes: the tree's palette holds the even rows' colour as its base and the button face as the alternate.
    const QColor back = selected ? pal.color(QPalette::Highlight)
                        : (opt.features & QStyleOptionViewItem::Alternate) ? pal.color(QPalette::AlternateBase)
                                                                             : pal.color(QPalette::Base);
    const QColor text = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    const QRect r = opt.rect;
    // Pieces are drawn at their full width however long the line is; the clip keeps them inside
    // the row.
    p.setClipRect(r);
    p.fillRect(r, back);
    const QFont font = FView->font();
    QFont bold = font;
    bold.setBold(true);
    const QRect check = CheckRect(Option, Index);
    // A negative CheckState means the node has no box.
    if (n->CheckState >= 0) {
        QStyleOptionViewItem box(opt);
        box.rect = check;
        // The focus is drawn once, around the whole row at the end, so the box is drawn without
        // it.
        box.state = box.state & ~QStyle::State_HasFocus;
        box.state |= n->CheckState == Qt::Checked            ? QStyle::State_On
                     : n->CheckState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                             : QStyle::State_Off;
        const QWidget* w = opt.widget;
        (w ? w->style() : QApplication::style())->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, &p, w);
    }
    // Texts start after the check box; a changed line (no box) lines up with its source line.
    const int textLeft = check.right() + 1;
    if (n->ExTag == TPreviewTag::Root || n->ExTag == TPreviewTag::File) {
        int x = (n->ExTag == TPreviewTag::File ? textLeft : r.left()) + 4;
        Piece(p, r, x, n->ExText, font, text);
    } else {
        // One blank for one tab keeps the number of characters, so the match position below still
        // fits.
        const QString line = QString(n->ExText).replace(u'\t', u' ');
        // ExPosX counts in the full line and ExTextOffset is where the shown text starts in it:
        // position 120 with offset 100 marks character 20. The clamp keeps a position outside the
        // shown text at one of its ends, where the match part may come out short or empty.
        const int at = std::clamp(n->ExPosX - n->ExTextOffset, 0, int(line.size()));
        const int len = std::max(0, n->ExLen);
        const QString before = line.left(at), match = line.mid(at, len), rest = line.mid(at + len);
        int x = textLeft + 3;
        if (n->ExTag == TPreviewTag::Source) {
            Piece(p, r, x, n->ExName, font, text);
            Piece(p, r, x, before, font, text);
            Piece(p, r, x, match, bold, text);
            Piece(p, r, x, rest, font, text);
        } else {
            // The source line's prefix is not repeated here, but its width is skipped, so the
            // changed text starts exactly below the source text.
            x += QFontMetrics(font).horizontalAdvance(n->ExName);
            Piece(p, r, x, before, font, text);
            Piece(p, r, x, match, bold, Qt::yellow, Qt::red);
            Piece(p, r, x, rest, font, text);
        }
    }
    if (opt.state & QStyle::State_HasFocus) {
        p.setPen(QPen(text, 1, Qt::DotLine));
        // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is
        // made one pixel smaller to stay within the clip.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    p.restore();
}

QSize TReplacePreviewDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Three view widths leave room to scroll sideways to the end of a long line without measuring
    // each text.
    return QSize(3 * FView->width(), LineHeight);
}

TReplacePreviewForm::TReplacePreviewForm(const TSearchDialogLook& Look, const QFont& TreeFont, QWidget* Parent)
    : QDialog(Parent), FLook(Look), FBody(new TSearchDialogBody(this, Look))
{
    setObjectName(QStringLiteral("ReplacePreviewForm"));
    // The size is given for 96 dpi and scaled by the parent's: at 144 dpi the factor is 1.5 and
    // the height 456 becomes 684.
    const double scale = (Parent ? Parent->logicalDpiY() : 96) / 96.0;
    resize(int(std::lrint(573 * scale)), int(std::lrint(456 * scale)));
    auto* body = new QVBoxLayout(FBody->Body());
    body->setContentsMargins(0, 0, 0, 0);
    Tree1 = new TExtSearchView(FBody->Body());
    Tree1->setObjectName(QStringLiteral("Tree1"));
    FDelegate = new TReplacePreviewDelegate(Tree1);
    Tree1->setItemDelegate(FDelegate);
    Tree1->setFont(TreeFont);
    Tree1->setModel(&Items);
    Tree1->setRootIsDecorated(false);
    Tree1->setAlternatingRowColors(true);
    QPalette pal = Tree1->palette();
    // Taken from the base colour before that is overwritten below; read afterwards, the stripe
    // would be darkened from itself.
    const QColor even = TReplacePreviewDelegate::EvenRow(pal.color(QPalette::Base));
    const QColor odd = pal.color(QPalette::Button);
    pal.setColor(QPalette::Base, even);
    pal.setColor(QPalette::AlternateBase, odd);
    Tree1->setPalette(pal);
    body->addWidget(Tree1);
    auto* buttons = new QHBoxLayout(FBody->ButtonPanel());
    buttons->setContentsMargins(8, 6, 8, 6);
    lblCount = new QLabel(FBody->ButtonPanel());
    lblCount->setObjectName(QStringLiteral("lblCount"));
    btnRun = new QPushButton(Look.Text("Buttons", "100", "Run"), FBody->ButtonPanel());
    btnRun->setObjectName(QStringLiteral("btnRun"));
    btnCancel = new QPushButton(Look.Text("Buttons", "101", "Cancel"), FBody->ButtonPanel());
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(lblCount, 1);
    buttons->addWidget(btnRun);
    buttons->addWidget(btnCancel);
    btnRun->setDefault(true);
    btnRun->setAutoDefault(true);
    setWindowTitle(Look.Caption(Look.Text("FindReplace", "138", "Replace preview")));
    // OnRun is looked up at the click, so it can be set after the dialog is made. The click itself
    // does not close the dialog.
    connect(btnRun, &QPushButton::clicked, this, [this] {
        if (OnRun) OnRun();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The root is there from the start, so Root() finds it before the first file node is added.
    TElTreeItemEx* root = Items.Insert(nullptr, 0);
    root->ExTag = TPreviewTag::Root;
    root->ImageIndex = 1;
    Items.OnItemChecked = [this](TElTreeItemEx* Node) { Tree1ItemChecked(Node); };
}

// Items is a member and goes before the QDialog base deletes its child widgets. The tree is such a
// child, so it is deleted by hand here; this also takes it off the parent's list, and it is not
// deleted a second time.
TReplacePreviewForm::~TReplacePreviewForm()
{
    // The view goes before the nodes it shows.
    delete Tree1;
}

void TReplacePreviewForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // The line height, the centring and the bulk update belong to the first showing; a later one
    // keeps the place the user gave the dialog.
    if (FShownOnce) return;
    FShownOnce = true;
    const int dpi = Dpi > 0 ? Dpi : logicalDpiY();
    // At 96 dpi the height is 17, at 144 dpi 25.5 rounds to 26. A large tree font raises it to the
    // font's height plus 2.
    FDelegate->LineHeight = std::max(int(std::lrint(17.0 * dpi / 96.0)), QFontMetrics(Tree1->font()).height() + 2);
    Tree1->doItemsLayout();
    CentreOnOwner(this);
    // FUpdating pairs this BeginUpdate with the one EndUpdate that answers it.
    if (!FUpdating) {
        FUpdating = true;
        Items.BeginUpdate();
    }
}

void TReplacePreviewForm::EndUpdate()
{
    // With no bulk update open, as before the first showing, pending changes are flushed and the
    // model's EndUpdate is not called without its begin.
    if (!FUpdating) {
        Items.Flush();
        return;
    }
    FUpdating = false;
    Items.EndUpdate();
}

void TReplacePreviewForm::Tree1ItemChecked(TElTreeItemEx* Node)
{
    if (!Node) return;
    if (Node->ExTag == TPreviewTag::File) {
        // A file node acts on its lines as all or nothing, so a partial state counts as checked.
        const int state = Node->CheckState == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
        Node->CheckState = state;
        Items.Changed(Node);
        for (int i = 0; i < Node->Count(); ++i) {
            TElTreeItemEx* c = Node->Child(i);
            // Changed lines have no box and must keep their negative state, or paint would give
            // them one.
            if (c->CheckState < 0) continue;
            c->CheckState = state;
            Items.Changed(c);
        }
    } else if (TElTreeItemEx* file = Node->Parent(); file && file->CheckState >= 0) {
        int lines = 0, checked = 0;
        for (int i = 0; i < file->Count(); ++i) {
            const TElTreeItemEx* c = file->Child(i);
            if (c->CheckState < 0) continue;
            ++lines;
            if (c->CheckState == Qt::Checked) ++checked;
        }
        // With 3 boxes below the file, 3 checked give Checked, 0 give Unchecked, and 1 or 2 give
        // PartiallyChecked.
        file->CheckState = checked == lines ? Qt::Checked : checked == 0 ? Qt::Unchecked : Qt::PartiallyChecked;
        Items.Changed(file);
    }
    SetSelCount();
}

void TReplacePreviewForm::SetSelCount()
{
    int places = 0, files = 0;
    if (const TElTreeItemEx* root = Root()) {
        for (int i = 0; i < root->Count(); ++i) {
            const TElTreeItemEx* f = root->Child(i);
            // An unchecked file is skipped with its lines. With 3 of 3 lines checked in one file
            // and 1 of 4 in another, the label counts 4 places in 2 files.
            if (f->CheckState != Qt::Checked && f->CheckState != Qt::PartiallyChecked) continue;
            for (int j = 0; j < f->Count(); ++j)
                if (f->Child(j)->CheckState == Qt::Checked) ++places;
            ++files;
        }
    }
    lblCount->setText(QString::number(places) + u' ' + FLook.Text("FindReplace", "185", "replacements in") + u' ' +
                      QString::number(files) + u' ' + FLook.Text("FindReplace", "186", "files"));
}

std::vector<TPreviewPlace> TReplacePreviewForm::CheckedPlaces() const
{
    std::vector<TPreviewPlace> places;
    const TElTreeItemEx* root = Root();
    if (!root) return places;
    for (int i = 0; i < root->Count(); ++i) {
        const TElTreeItemEx* f = root->Child(i);
        if (f->ExTag != TPreviewTag::File) continue;
        TPreviewPlace place;
        place.File = f->ExFile;
        // An unchecked file still gets its entry, marked as not checked, so the list has one entry
        // per file node, in order.
        place.Checked = f->CheckState == Qt::Checked || f->CheckState == Qt::PartiallyChecked;
        // One mark per source line, so the index is the number of the match in the file: checked,
        // unchecked, checked gives true, false, true. Changed lines are left out, as they would
        // shift the numbers.
        for (int j = 0; j < f->Count(); ++j)
            if (f->Child(j)->ExTag == TPreviewTag::Source) place.ItemChecked.push_back(f->Child(j)->CheckState == Qt::Checked);
        places.push_back(std::move(place));
    }
    return places;
}

QRect TReplacePreviewForm::CheckRect(TElTreeItemEx* Node) const
{
    const QModelIndex i = Items.IndexOf(Node);
    if (!i.isValid()) return {};
    // The option is put together as the view would do it for painting, so the result is the box's
    // place on screen. A node that the model does not know gives an empty rectangle.
    QStyleOptionViewItem opt;
    opt.initFrom(Tree1->viewport());
    opt.widget = Tree1;
    opt.rect = Tree1->visualRect(i);
    opt.font = Tree1->font();
    opt.fontMetrics = QFontMetrics(opt.font);
    return FDelegate->CheckRect(opt, i);
}
