// The Ctrl+Tab document switcher.
#include "DocListForm.h"

#include <QApplication>
#include <QCollator>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeDatabase>
#include <QHash>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace {

// A channel moved 40 % of the way to white, or as far again away from it (not below 0).
QColor Lightened(const QColor& C) {
    auto ch = [](int c) { return int(std::lround(c + (255 - c) * 40 / 100.0)); };
    return QColor(ch(C.red()), ch(C.green()), ch(C.blue()));
}
QColor Darkened(const QColor& C) {
    auto ch = [](int c) { return std::max(0, int(std::lround(c - (255 - c) * 40 / 100.0))); };
    return QColor(ch(C.red()), ch(C.green()), ch(C.blue()));
}

class TDocListDelegate : public QStyledItemDelegate {
public:
    explicit TDocListDelegate(TTabDocListForm* Form) : QStyledItemDelegate(Form), FForm(Form) {}
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const override {
        return QSize(Option.rect.width(), FForm->RowHeight());
    }
    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const QPalette& pal = Option.palette;
        const QRect r = Option.rect;
        P->save();
        const bool selected = Option.state & QStyle::State_Selected;
        if (selected) {
            const QColor hl = pal.color(QPalette::Highlight);
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, Lightened(hl));
            g.setColorAt(1, hl);
            P->fillRect(r, g);
            P->setPen(Darkened(hl));
            P->drawRect(r.adjusted(0, 0, -1, -1));
        } else {
            P->fillRect(r, pal.color(QPalette::Base));
        }
        const int row = Index.row();
        const auto& items = FForm->Items();
        QIcon icon = row >= 0 && row < items.size() ? items[row].Icon : QIcon();
        if (icon.isNull()) icon = FileTypeIcon(QString());
        icon.paint(P, QRect(r.left() + 2, r.top() + 1, 16, 16));
        P->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        P->setFont(Option.font);
        const QRect textRect(r.left() + 19, r.top() + 2, r.width() - 21, r.height() - 2);
        P->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    QFontMetrics(Option.font).elidedText(Index.data().toString(), Qt::ElideRight, textRect.width()));
        P->restore();
    }

private:
    TTabDocListForm* FForm;
};

}  // namespace

QIcon FileTypeIcon(const QString& FileName, int Size) {
    if (!FileName.isEmpty()) {
        // By name only: the file need not exist.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(FileName, QMimeDatabase::MatchExtension);
        QIcon icon = QIcon::fromTheme(type.iconName());
        if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
        if (!icon.isNull()) return icon;
    }
    // A plain page with a folded corner, drawn once per size (rows ask for it on every paint). Interface thread only.
    const int s = std::max(8, Size);
    static QHash<int, QIcon> drawn;
    if (const auto it = drawn.constFind(s); it != drawn.constEnd()) return *it;
    QPixmap pm(s * 2, s * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = s, fold = s * 0.3;
    QPolygonF page{{w * 0.2, 0.5}, {w * 0.8 - fold + 0.5, 0.5}, {w * 0.8 + 0.5, fold}, {w * 0.8 + 0.5, w - 0.5}, {w * 0.2, w - 0.5}};
    p.setPen(QColor(110, 120, 140));
    p.setBrush(QColor(250, 250, 252));
    p.drawPolygon(page);
    p.drawLine(QPointF(w * 0.8 - fold + 0.5, 0.5), QPointF(w * 0.8 - fold + 0.5, fold));
    p.drawLine(QPointF(w * 0.8 - fold + 0.5, fold), QPointF(w * 0.8 + 0.5, fold));
    p.end();
    return *drawn.insert(s, QIcon(pm));
}

TTabDocListForm::TTabDocListForm(QWidget* Owner) : QWidget(Owner, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TabDocListForm"));
    setFocusPolicy(Qt::StrongFocus);
    const qreal k = logicalDpiX() / 96.0;
    auto px = [k](int v) { return int(std::lround(v * k)); };
    setFixedSize(px(392), px(306));
    TntLabel1 = new QLabel(QStringLiteral("Documents"), this);
    TntLabel1->setObjectName(QStringLiteral("TntLabel1"));
    QFont bold = TntLabel1->font();
    bold.setBold(true);
    TntLabel1->setFont(bold);
    TntLabel1->setGeometry(px(8), px(8), px(376), px(20));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFrameShape(QFrame::NoFrame);
    ListBox1->setFocusPolicy(Qt::NoFocus);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setItemDelegate(new TDocListDelegate(this));
    ListBox1->setGeometry(px(24), px(33), px(345), px(232));
    ListBox1->viewport()->installEventFilter(this);
    TntLabel2 = new QLabel(this);
    TntLabel2->setObjectName(QStringLiteral("TntLabel2"));
    TntLabel2->setGeometry(px(8), px(274), px(361), px(20));
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { UpdateLabels(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* Item) {
        const int row = ListBox1->row(Item);
        if (row >= 0 && row < FItems.size() && OnActivateTab) OnActivateTab(FItems[row].PageIndex);
    });
}

void TTabDocListForm::Fill(const QList<TDocListItem>& Tabs, int ActivePosition, bool AscSort, bool MruSort) {
    FRowHeight = std::max(QFontMetrics(ListBox1->font()).height(), FToolbarImageSize) + 4;
    ListBox1->setUpdatesEnabled(false);
    ListBox1->clear();
    FItems = Tabs;
    int start = ActivePosition;
    if (AscSort) {
        const QString active = ActivePosition >= 0 && ActivePosition < FItems.size() ? FItems[ActivePosition].Caption : QString();
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(FItems.begin(), FItems.end(),
                         [&](const TDocListItem& a, const TDocListItem& b) { return collator.compare(a.Caption, b.Caption) < 0; });
        start = -1;
        for (int i = 0; i < FItems.size() && start < 0; ++i)
            if (FItems[i].Caption.compare(active, Qt::CaseInsensitive) == 0) start = i;
    } else if (MruSort) {
        std::stable_sort(FItems.begin(), FItems.end(), [](const TDocListItem& a, const TDocListItem& b) { return a.Tag > b.Tag; });
        start = 0;
    }
    for (const TDocListItem& item : FItems) new QListWidgetItem(item.Caption, ListBox1);
    ListBox1->setUpdatesEnabled(true);
    const int n = int(FItems.size());
    if (n == 0) {
        UpdateLabels();
        return;
    }
    if (start < 0 || start >= n) start = 0;
    SelectRow(FNextTabForward ? (start + 1) % n : (start - 1 + n) % n);
    UpdateLabels();
}

void TTabDocListForm::ShowCentred() {
    if (QWidget* owner = parentWidget()) {
        const QRect g = owner->window()->frameGeometry();
        move(g.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

int TTabDocListForm::RowCount() const { return ListBox1->count(); }

int TTabDocListForm::SelectedRow() const { return ListBox1->currentRow(); }

void TTabDocListForm::SelectRow(int Row) {
    if (Row < 0 || Row >= RowCount()) return;
    ListBox1->setCurrentRow(Row);
    ListBox1->scrollToItem(ListBox1->item(Row));
}

const TDocListItem* TTabDocListForm::SelectedItem() const {
    const int row = SelectedRow();
    return row >= 0 && row < FItems.size() ? &FItems[row] : nullptr;
}

QString TTabDocListForm::CaptionLabel() const { return TntLabel1->text(); }

QString TTabDocListForm::PathLabel() const { return TntLabel2->text(); }

void TTabDocListForm::UpdateLabels() {
    const TDocListItem* item = SelectedItem();
    TntLabel1->setText(item ? item->Caption : QString());
    TntLabel2->setText(item ? TntLabel2->fontMetrics().elidedText(item->Hint, Qt::ElideMiddle, TntLabel2->width()) : QString());
    TntLabel2->setToolTip(item ? item->Hint : QString());
}

bool TTabDocListForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == ListBox1->viewport() && Event->type() == QEvent::Wheel) {
        const int dy = static_cast<QWheelEvent*>(Event)->angleDelta().y();
        if (dy != 0) ListBox1->verticalScrollBar()->setValue(ListBox1->verticalScrollBar()->value() + (dy > 0 ? -1 : 1));
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

bool TTabDocListForm::event(QEvent* Event) {
    // Every key is the switcher's while it is shown: no command of the main window runs.
    if (Event->type() == QEvent::ShortcutOverride) {
        Event->accept();
        return true;
    }
    if (Event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        // Chosen once this event is done, not inside it: the popup hidden while it handled its own key left the
        // main window inactive on a busy machine (it never got the focus back), and what follows the active
        // editor, such as the code explorer, never took up the chosen file. A call queued now still runs after
        // every Tab typed before the release.
        if (!key->isAutoRepeat() && !(key->modifiers() & Qt::ControlModifier) && OnCtrlReleased)
            QMetaObject::invokeMethod(
                this, [this] {
                    if (isVisible() && OnCtrlReleased) OnCtrlReleased();
                },
                Qt::QueuedConnection);
        return true;
    }
    return QWidget::event(Event);
}

void TTabDocListForm::keyPressEvent(QKeyEvent* Event) {
    const int n = RowCount();
    const int row = SelectedRow();
    const bool shift = Event->modifiers() & Qt::ShiftModifier;
    if (n > 0) switch (Event->key()) {
        case Qt::Key_Tab:
            if (shift) SelectRow(row <= 0 ? n - 1 : row - 1);
            else SelectRow(row + 1 >= n ? 0 : row + 1);
            break;
        case Qt::Key_Down: SelectRow(row + 1 >= n ? 0 : row + 1); break;
        case Qt::Key_Backtab:
        case Qt::Key_Up: SelectRow(row <= 0 ? n - 1 : row - 1); break;
        case Qt::Key_Home: SelectRow(0); break;
        case Qt::Key_End: SelectRow(n - 1); break;
        default: break;  // Esc and Enter included: Ctrl's release decides
        }
    UpdateLabels();
    Event->accept();
}

void TTabDocListForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
