/*
 * Shows a popup list of clips, narrows it as keys are typed and passes the chosen clip's text to
 * the insert callback. FList has to be filled before the popup is shown: showEvent clears the
 * filter and calls Refill, and eventFilter then turns keys and clicks into Refill, InsertCurrent
 * or ClosePopup. Closing stores the size once, guarded by FClosing, and the widget then deletes
 * itself, so it must be created with new and not used once control is back in the event loop.
 */
#include "AutoClipFolderForm.h"

#include "common/QvIniFiles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kAutoClipSection = QStringLiteral("AutoClipFolderForm");

// Rows of at least 16 pixels: the text "T_" plus 6; the caption 20 pixels right of the clip mark.
class TAutoClipDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        // A font height of 15 gives 21 pixels, one of 9 gives the minimum of 16. The 22 added to
        // the width is the indent that paint leaves before the caption.
        const int h = std::max(16, o.fontMetrics.height() + 6);
        return QSize(QStyledItemDelegate::sizeHint(o, i).width() + 22, h);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        const bool sel = o.state & QStyle::State_Selected;
        const QPalette& pal = o.palette;
        p->fillRect(o.rect, sel ? pal.highlight() : pal.base());
        const QRect mark(o.rect.left() + 2, o.rect.top() + std::max(0, (o.rect.height() - 12) / 2), 10, 12);
        p->setPen(sel ? pal.highlightedText().color() : pal.mid().color());
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, so the shrink keeps the outline within 10 by 12.
        p->drawRect(mark.adjusted(0, 0, -1, -1));
        p->setPen(sel ? pal.highlightedText().color() : pal.text().color());
        const QRect text = o.rect.adjusted(22, 0, 0, 0);
        p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                    o.fontMetrics.elidedText(i.data().toString(), Qt::ElideRight, text.width()));
    }
};
}  // namespace

TAutoClipFolderForm::TAutoClipFolderForm(QWidget* Parent, TMemIniFileW* Settings,
                                         std::function<void(const QString&)> Insert)
    : QWidget(Parent, Qt::Popup | Qt::FramelessWindowHint), FSettings(Settings), FInsert(std::move(Insert))
{
    setObjectName(QStringLiteral("AutoClipFolderForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(1, 1, 1, 1);
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    // A view does not take ownership of its delegate, so the list box is made the parent that
    // frees it.
    ListBox->setItemDelegate(new TAutoClipDelegate(ListBox));
    ListBox->setUniformItemSizes(false);
    l->addWidget(ListBox);
    const int h = FSettings ? FSettings->ReadInteger(kAutoClipSection, QStringLiteral("Height"), 304) : 304;
    const int w = FSettings ? FSettings->ReadInteger(kAutoClipSection, QStringLiteral("Width"), 320) : 320;
    resize(std::max(60, w), std::max(40, h));
    ListBox->installEventFilter(this);
    // Keys arrive at the list box but mouse events at its viewport, so both need the filter.
    ListBox->viewport()->installEventFilter(this);
}

TAutoClipFolderForm::~TAutoClipFolderForm() = default;

void TAutoClipFolderForm::Refill()
{
    ListBox->clear();
    for (int i = 0; i < int(FList.size()); ++i) {
        if (!FList[i].Caption.startsWith(FString, Qt::CaseInsensitive)) continue;
        auto* item = new QListWidgetItem(FList[i].Caption, ListBox);
        // A row number is no index into FList once filtered: with Date, Footer, Form and the
        // filter "fo", rows 0 and 1 hold 1 and 2.
        item->setData(Qt::UserRole, i);
    }
    if (ListBox->count() > 0) ListBox->setCurrentRow(0);
    ListBox->scrollToTop();
}

void TAutoClipFolderForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FString.clear();
    Refill();
    ListBox->setFocus();
}

void TAutoClipFolderForm::InsertCurrent()
{
    QListWidgetItem* item = ListBox->currentItem();
    // Without a current item, as when the filter matches nothing, this is -1: the popup closes and
    // nothing is inserted.
    const int i = item ? item->data(Qt::UserRole).toInt() : -1;
    QString text;
    const bool have = i >= 0 && i < int(FList.size());
    if (have) {
        text = FList[i].Item1;
        // The marker joins the two parts: "begin" and "end" become "begin%sel%end", while an empty
        // Item2 leaves "begin" alone.
        if (!FList[i].Item2.isEmpty()) text += QStringLiteral("%sel%") + FList[i].Item2;
    }
    // Closed first: the insertion may ask for variables, and the popup must not take that dialog's focus.
    ClosePopup();
    // close() only schedules the deletion, so FInsert is still valid here.
    if (have && FInsert) FInsert(text);
}

void TAutoClipFolderForm::ClosePopup()
{
    if (FClosing) return;
    // Set before close(), whose Close event passes through event() and would otherwise write the
    // size a second time.
    FClosing = true;
    if (FSettings) {
        FSettings->WriteInteger(kAutoClipSection, QStringLiteral("Height"), height());
        FSettings->WriteInteger(kAutoClipSection, QStringLiteral("Width"), width());
    }
    close();
}

bool TAutoClipFolderForm::event(QEvent* e)
{
    // A popup that loses the focus (a click elsewhere) is closed by Qt; the size is written on the way.
    if (e->type() == QEvent::Close && !FClosing) {
        FClosing = true;
        if (FSettings) {
            FSettings->WriteInteger(kAutoClipSection, QStringLiteral("Height"), height());
            FSettings->WriteInteger(kAutoClipSection, QStringLiteral("Width"), width());
        }
    }
    // A key sent to the popup itself is treated as if the list box had received it.
    if (e->type() == QEvent::KeyPress && eventFilter(ListBox, e)) return true;
    return QWidget::event(e);
}

bool TAutoClipFolderForm::eventFilter(QObject* o, QEvent* e)
{
    if (o == ListBox->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (QListWidgetItem* item = ListBox->itemAt(m->position().toPoint())) {
            ListBox->setCurrentItem(item);
            InsertCurrent();
            return true;
        }
        return false;
    }
    if ((o != ListBox && o != this) || e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        InsertCurrent();
        return true;
    case Qt::Key_Backspace:
        if (FString.isEmpty()) {
            ClosePopup();
        } else {
            FString.chop(1);
            Refill();
        }
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
        ClosePopup();
        return true;
    default:
        break;
    }
    const QString t = k->text();
    // Space inserts above and does not reach the filter. Shift is let through for capitals, while
    // Ctrl and Alt combinations go on to the list box.
    if (!t.isEmpty() && !t.at(0).isNull() && t.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        FString += t;
        Refill();
        return true;
    }
    return false;
}
