#include "app/language/WindowFit.h"

#include "platform/ScreenFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

namespace {

constexpr char kScrolled[] = "QvWindowFitScrolled";

// A layout of buttons and spacers only, one button at least.
bool ButtonsOnly(const QLayout* l) {
    if (!l || l->count() == 0) return false;
    bool button = false;
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* it = l->itemAt(i);
        if (it->spacerItem()) continue;
        if (!it->widget() || !qobject_cast<QAbstractButton*>(it->widget())) return false;
        button = true;
    }
    return button;
}

// The row of buttons at a dialog's foot: a button box, a panel of buttons or a layout of them.
bool ButtonRow(QLayoutItem* Item) {
    if (!Item) return false;
    if (QWidget* w = Item->widget()) return qobject_cast<QDialogButtonBox*>(w) || ButtonsOnly(w->layout());
    return ButtonsOnly(Item->layout());
}

// The window's content moved into a scroll area that fills it; a button row at the foot of a vertical layout
// stays outside, below it.
void ScrollContent(QWidget* Window) {
    QLayout* content = Window->layout();
    QLayoutItem* foot = nullptr;
    auto* box = qobject_cast<QBoxLayout*>(content);
    if (box && box->direction() == QBoxLayout::TopToBottom && box->count() > 1 && ButtonRow(box->itemAt(box->count() - 1)))
        foot = box->takeAt(box->count() - 1);
    const QMargins margins = content->contentsMargins();
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("QvWindowFitContent"));
    // Takes the layout off the window, and its widgets with it.
    inner->setLayout(content);
    auto* scroll = new QScrollArea(Window);
    scroll->setObjectName(QStringLiteral("QvWindowFitScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);
    auto* outer = new QVBoxLayout(Window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll, 1);
    if (foot) {
        auto* row = new QVBoxLayout;
        row->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
        if (QLayout* l = foot->layout()) {
            row->addLayout(l);
        } else {
            row->addWidget(foot->widget());
            delete foot;
        }
        outer->addLayout(row);
    }
    Window->setProperty(kScrolled, true);
}

class TWindowFitFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::Show || !Watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(Watched);
        if (!w->isWindow()) return false;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool) WindowFit::Fit(w);
        return false;
    }
};

}  // namespace

namespace WindowFit {

void Install(QApplication& App) {
    static TWindowFitFilter* filter = nullptr;
    if (filter) return;
    filter = new TWindowFitFilter(&App);
    App.installEventFilter(filter);
}

void Fit(QWidget* Window, QRect Area) {
    if (!Window || !Window->isWindow()) return;
    if (Area.isEmpty()) {
        const QScreen* s = Window->screen() ? Window->screen() : QGuiApplication::primaryScreen();
        if (!s) return;
        Area = s->availableGeometry();
    }
    // The window manager's frame: known once the window has shown, else a title bar and thin borders.
    QMargins frame;
    const QRect outerNow = Window->frameGeometry(), inside = Window->geometry();
    if (outerNow != inside && outerNow.contains(inside)) {
        frame = QMargins(inside.left() - outerNow.left(), inside.top() - outerNow.top(), outerNow.right() - inside.right(),
                         outerNow.bottom() - inside.bottom());
    } else {
        const int title = Window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, Window);
        frame = QMargins(4, title + 4, 4, 4);
    }
    const QSize room = Area.size().shrunkBy(frame);
    if (room.width() <= 0 || room.height() <= 0) return;
    const QSize least = Window->layout() ? Window->layout()->totalMinimumSize().expandedTo(Window->minimumSize())
                                         : Window->minimumSize();
    const bool tooLarge = least.width() > room.width() || least.height() > room.height();
    // A main window's own layout holds its docks and bars: it shrinks, never scrolls.
    if (tooLarge && Window->layout() && !Window->property(kScrolled).toBool() && !qobject_cast<QMainWindow*>(Window))
        ScrollContent(Window);
    if (Window->minimumWidth() > room.width() || Window->minimumHeight() > room.height())
        Window->setMinimumSize(Window->minimumSize().boundedTo(room));
    const QSize size = Window->size().boundedTo(room);
    if (size != Window->size()) Window->resize(size);
    const QRect placed = ScreenFit::KeptInside(QRect(Window->pos(), size.grownBy(frame)), Area);
    if (placed.topLeft() != Window->pos()) Window->move(placed.topLeft());
}

}  // namespace WindowFit
