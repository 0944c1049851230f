// Tab sheets, page controls and the pane tree of the six tab groups.
#include "TabGroups.h"

#include <QStyleOptionTab>
#include <QStylePainter>

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QToolTip>
#include <QVBoxLayout>

TElTabSheet::TElTabSheet(QWidget* Parent) : QWidget(Parent) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
}

QList<QWidget*> TElTabSheet::Controls() const {
    QList<QWidget*> r;
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) r << w;
    return r;
}

void TElTabSheet::AddControl(QWidget* W) {
    W->setParent(this);
    layout()->addWidget(W);
    // The layout would show the control only from the event loop; until then it could not take the focus, and
    // the window handed the focus to the tab bar instead of the editor of a document just opened.
    if (isVisible() && W->isHidden()) W->show();
}

void TDocumentTabBar::paintEvent(QPaintEvent* Event) {
    QTabBar::paintEvent(Event);
    QStylePainter p(this);
    if (OnTabGradient) {
        for (int i = 0; i < count(); ++i) {
            QColor from, to;
            if (!OnTabGradient(i, from, to)) continue;
            QStyleOptionTab opt;
            initStyleOption(&opt, i);
            // Thirty-two bands, as the capture colours have always been drawn; the label goes back on top.
            const QRect r = opt.rect.adjusted(1, 1, -1, 0);
            for (int step = 0; step < 32; ++step) {
                const int y0 = r.top() + r.height() * step / 32, y1 = r.top() + r.height() * (step + 1) / 32;
                const auto mix = [step](int a, int b) { return a + (b - a) * step / 31; };
                p.fillRect(QRect(r.left(), y0, r.width(), std::max(1, y1 - y0)),
                           QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())));
            }
            p.drawControl(QStyle::CE_TabBarTabLabel, opt);
        }
    }
    if (!OnDrawTab) return;
    for (int i = 0; i < count(); ++i) OnDrawTab(i, tabRect(i), p);
}

bool TDocumentTabBar::event(QEvent* Event) {
    if (Event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(Event);
        const int at = tabAt(help->pos());
        QString hint;
        if (at >= 0 && OnShowHint) OnShowHint(at, help->globalPos(), hint);
        if (hint.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), hint, this);
        return true;
    }
    return QTabBar::event(Event);
}

void TDocumentTabBar::contextMenuEvent(QContextMenuEvent* Event) {
    if (!OnContextMenu) return QTabBar::contextMenuEvent(Event);
    OnContextMenu(tabAt(Event->pos()), Event->globalPos());
    Event->accept();
}

TPageControl::TPageControl(int Index, QWidget* Parent) : QTabWidget(Parent), FTag(Index) {
    FTabBar = new TDocumentTabBar(this);
    setTabBar(FTabBar);
    setObjectName(Index == 0 ? QStringLiteral("PageControl") : QStringLiteral("PageControl%1").arg(Index + 1));
    setDocumentMode(true);
    setTabsClosable(true);
    setMovable(true);
    setMinimumSize(1, 20);
    tabBar()->installEventFilter(this);
    installEventFilter(this);
}

bool TPageControl::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(Event);
        if (OnGroupMouseDown) OnGroupMouseDown(this);
        if (Watched == tabBar()) {
            const int at = tabBar()->tabAt(m->position().toPoint());
            const bool close = m->button() == Qt::MiddleButton ||
                               (m->button() == Qt::RightButton && (m->modifiers() & Qt::ShiftModifier));
            if (close && at >= 0 && OnMouseClose) {
                OnMouseClose(this, at);
                return true;
            }
        }
    }
    return QTabWidget::eventFilter(Watched, Event);
}

TTabGroupPanels::TTabGroupPanels(QWidget* Parent) : QSplitter(Qt::Horizontal, Parent) {
    setObjectName(QStringLiteral("TabGroupMasterPanel"));
    setHandleWidth(6);
    for (int c = 0; c < 3; ++c) {
        FColumns[c] = new QSplitter(Qt::Vertical, this);
        FColumns[c]->setObjectName(QStringLiteral("TabGroupPanel%1").arg(c + 1));
        FColumns[c]->setHandleWidth(5);
        addWidget(FColumns[c]);
    }
    for (int i = 0; i < 6; ++i) {
        FPages[i] = new TPageControl(i);
        FColumns[ColumnOf(i)]->addWidget(FPages[i]);
    }
    for (int i = 0; i < 6; ++i) FPages[i]->setVisible(i == 0);
    FColumns[1]->setVisible(false);
    FColumns[2]->setVisible(false);
}

TPageControl* TTabGroupPanels::PageControl(int Index) const { return FPages[Index >= 1 && Index <= 5 ? Index : 0]; }

bool TTabGroupPanels::IsDocumentViewVisible(int Index) const {
    if (Index < 1 || Index > 5) return true;
    const QSplitter* col = FColumns[ColumnOf(Index)];
    return !col->isHidden() && !FPages[Index]->isHidden();
}

void TTabGroupPanels::ShowDocumentTabGroups(int Area1, int Area2, int Area3) {
    const int areas[3] = {Area1, Area2, Area3};
    for (int c = 0; c < 3; ++c) {
        int n = areas[c];
        if (n < 0) continue;
        if (c == 0) n = std::max(1, n);
        FColumns[c]->setVisible(n >= 1);
        FPages[c]->setVisible(n >= 1);
        FPages[c + 3]->setVisible(n >= 2);
    }
}

int TTabGroupPanels::VisibleTabGroups() const {
    int n = 0;
    for (int i = 0; i < 6; ++i) n += (i == 0 || IsDocumentViewVisible(i)) ? 1 : 0;
    return n;
}
