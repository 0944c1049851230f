#include "DockPanels.h"

#include <QDockWidget>
#include <QFile>
#include <QMainWindow>
#include <QRegion>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

// ---- the site

TDockManager::TDockManager(QObject* Parent) : QObject(Parent) {}

void TDockManager::Attach(QMainWindow* Window) {
    if (FWindow) FWindow->removeEventFilter(this);
    FWindow = Window;
    if (FWindow) FWindow->installEventFilter(this);
}

// The window makes (and reuses) the tab bars of its panel groups while it lays them out, and sets them to cut
// their titles each time it makes one: after each layout they are set again.
bool TDockManager::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FWindow && (Event->type() == QEvent::LayoutRequest || Event->type() == QEvent::ChildPolished)) {
        ShowWholeTabTitles(FWindow);
        for (QTabBar* bar : FWindow->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
            if (!FWatchedBars.contains(bar)) {
                FWatchedBars.insert(bar);
                bar->installEventFilter(this);
                connect(bar, &QObject::destroyed, this, [this, bar] { FWatchedBars.remove(bar); });
            }
    } else if (Event->type() == QEvent::Paint) {
        // Every scroll of a bar (its arrows, a new current tab, a resize, a title) ends in a paint.
        if (auto* bar = qobject_cast<QTabBar*>(Watched)) HidePartTabs(bar);
    }
    return QObject::eventFilter(Watched, Event);
}

QRegion TDockManager::PartTabMask(const QTabBar* Bar) {
    const bool vertical = Bar->shape() == QTabBar::RoundedWest || Bar->shape() == QTabBar::RoundedEast ||
                          Bar->shape() == QTabBar::TriangularWest || Bar->shape() == QTabBar::TriangularEast;
    // The room the tabs scroll in: the bar without its scroll arrows (at its end, or one at each end).
    int from = 0, to = vertical ? Bar->height() - 1 : Bar->width() - 1;
    bool scrolls = false;
    for (const QToolButton* arrow : Bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (!arrow->isVisible()) continue;
        scrolls = true;
        const QRect g = arrow->geometry();
        const int start = vertical ? g.top() : g.left(), end = vertical ? g.bottom() : g.right();
        if ((start + end) / 2 > (from + to) / 2) to = std::min(to, start - 1);
        else from = std::max(from, end + 1);
    }
    if (!scrolls) return QRegion();
    QRegion hidden;
    for (int i = 0; i < Bar->count(); ++i) {
        const QRect r = Bar->tabRect(i);
        const int start = vertical ? r.top() : r.left(), end = vertical ? r.bottom() : r.right();
        if (end < from || start > to || (start >= from && end <= to)) continue;
        hidden += vertical ? QRect(r.left(), std::max(start, from), r.width(), std::min(end, to) - std::max(start, from) + 1)
                           : QRect(std::max(start, from), r.top(), std::min(end, to) - std::max(start, from) + 1, r.height());
    }
    return hidden.isEmpty() ? QRegion() : QRegion(Bar->rect()) - hidden;
}

void TDockManager::HidePartTabs(QTabBar* Bar) {
    const QRegion mask = PartTabMask(Bar);
    if (mask.isEmpty()) {
        if (!Bar->mask().isEmpty()) Bar->clearMask();
    } else if (Bar->mask() != mask) {
        Bar->setMask(mask);
    }
}

void TDockManager::ShowWholeTabTitles(QMainWindow* Window) {
    if (!Window) return;
    for (QTabBar* bar : Window->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
        // Set only when it differs: each setting lays the bar out again, which asks the window for a layout.
        if (bar->elideMode() != Qt::ElideNone) bar->setElideMode(Qt::ElideNone);
        if (!bar->usesScrollButtons()) bar->setUsesScrollButtons(true);
        // The tip follows a title that changed (a language switch).
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabToolTip(i) != bar->tabText(i)) bar->setTabToolTip(i, bar->tabText(i));
    }
}

Qt::DockWidgetArea TDockManager::EdgeArea(TPanelEdge Edge) {
    switch (Edge) {
    case TPanelEdge::Left: return Qt::LeftDockWidgetArea;
    case TPanelEdge::Right: return Qt::RightDockWidgetArea;
    default: return Qt::BottomDockWidgetArea;
    }
}

void TDockManager::Register(QDockWidget* Panel, Qt::DockWidgetArea Area, bool InLayout, bool HiddenAtStart) {
    if (!Panel || !FWindow || FPanels.contains(Panel)) return;
    FPanels << Panel;
    FHomeArea.insert(Panel, Area);
    if (!InLayout) FOutOfLayout.insert(Panel);
    if (HiddenAtStart) FHiddenAtStart.insert(Panel);
    connect(Panel, &QObject::destroyed, this, [this, Panel] {
        FOutOfLayout.remove(Panel);
        FHiddenAtStart.remove(Panel);
        FHomeArea.remove(Panel);
    });
    // The document area takes no panel above it.
    Panel->setAllowedAreas(Panel->allowedAreas() & ~Qt::TopDockWidgetArea);
    if (FWindow->dockWidgetArea(Panel) == Qt::NoDockWidgetArea) {
        FWindow->addDockWidget(Area, Panel);
        Panel->hide();
    }
    connect(Panel, &QDockWidget::dockLocationChanged, this, [this, Panel](Qt::DockWidgetArea Where) {
        if (!FApplying && OnDockDrop) OnDockDrop(Panel, Where);
    });
    // Made after the layout was applied: the place the layout kept for it.
    if (InLayout && FUnplaced.contains(Panel->objectName())) {
        const bool applying = FApplying;
        FApplying = true;
        TDockPanelState s = FUnplaced.take(Panel->objectName());
        if (HiddenAtStart) s.Visible = false;
        FApplied.insert(s.Name, s);
        ApplyEntry(Panel, s);
        FApplying = applying;
    }
}

int TDockManager::TabIndex(const QDockWidget* Panel, bool* Front, const QTabBar** Bar) const {
    if (Front) *Front = false;
    if (Bar) *Bar = nullptr;
    if (!FWindow || !Panel) return -1;
    // The window's own bars name each tab's panel by its address. A group of one shown panel has no tabs (the
    // window keeps a bar it made before, hidden or not).
    for (const QTabBar* bar : FWindow->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
        for (int i = 0; bar->count() > 1 && i < bar->count(); ++i)
            if (bar->tabData(i).value<quintptr>() == reinterpret_cast<quintptr>(Panel)) {
                if (Front) *Front = bar->currentIndex() == i;
                if (Bar) *Bar = bar;
                return i;
            }
    return -1;
}

const QDockWidget* TDockManager::GroupFront(const QDockWidget* Panel) const {
    if (!Panel || Panel->isHidden() || Panel->isFloating() || !FWindow) return Panel;
    bool front = false;
    if (TabIndex(Panel, &front) < 0 || front) return Panel;
    for (const QDockWidget* other : FWindow->tabifiedDockWidgets(const_cast<QDockWidget*>(Panel)))
        if (!other->isHidden() && TabIndex(other, &front) >= 0 && front) return other;
    return Panel;
}

QDockWidget* TDockManager::Panel(const QString& Name) const {
    for (const QPointer<QDockWidget>& p : FPanels)
        if (p && p->objectName() == Name) return p;
    return nullptr;
}

QList<QDockWidget*> TDockManager::Panels() const {
    QList<QDockWidget*> r;
    for (const QPointer<QDockWidget>& p : FPanels)
        if (p) r << p;
    return r;
}

bool TDockManager::PanelVisible(const QDockWidget* Panel) const {
    if (!Panel) return false;
    if (!Panel->isHidden()) return true;
    for (const QList<QPointer<QDockWidget>>& hidden : FCollapsed)
        if (hidden.contains(Panel)) return true;
    return false;
}

bool TDockManager::OnScreen(const QDockWidget* Panel) const { return Panel && Panel->isVisible(); }

bool TDockManager::HasPanelZones(const QDockWidget* Panel) const {
    return Panel && FWindow && !Panel->isFloating() && FWindow->dockWidgetArea(const_cast<QDockWidget*>(Panel)) != Qt::NoDockWidgetArea;
}

void TDockManager::ShowPanel(QDockWidget* Panel) {
    if (!Panel) return;
    // A panel of a collapsed group brings its group back.
    for (auto it = FCollapsed.begin(); it != FCollapsed.end(); ++it)
        if (it.value().contains(Panel)) {
            SetEdgeCollapsed(TPanelEdge(it.key()), false);
            break;
        }
    // A panel shown the first time, or again, gets the size it had, not the layout's least. It is given before
    // the panel shows: shown at the layout's size first, its content would lay out twice and jump.
    const int size = FApplied.value(Panel->objectName()).Size;
    if (Panel->isHidden() && size > 0 && HasPanelZones(Panel)) {
        const bool bottom = FWindow->dockWidgetArea(Panel) == Qt::BottomDockWidgetArea || FWindow->dockWidgetArea(Panel) == Qt::TopDockWidgetArea;
        FWindow->resizeDocks({Panel}, {size}, bottom ? Qt::Vertical : Qt::Horizontal);
    }
    Panel->show();
    Panel->raise();
}

void TDockManager::SetPanelVisible(QDockWidget* Panel, bool Visible) {
    if (!Panel) return;
    if (Visible) {
        ShowPanel(Panel);
        return;
    }
    for (QList<QPointer<QDockWidget>>& hidden : FCollapsed) hidden.removeAll(Panel);
    if (!Panel->isHidden() && HasPanelZones(Panel)) {
        TDockPanelState& kept = FApplied[Panel->objectName()];
        const bool bottom = FWindow->dockWidgetArea(Panel) == Qt::BottomDockWidgetArea || FWindow->dockWidgetArea(Panel) == Qt::TopDockWidgetArea;
        kept.Name = Panel->objectName();
        kept.Size = bottom ? Panel->height() : Panel->width();
    }
    Panel->hide();
}

QRect TDockManager::SiteGeometry(const QDockWidget* Panel) const {
    if (!Panel || !FWindow) return QRect();
    // The site starts below the toolbars: the top of the document area or of the highest docked panel.
    int top = FWindow->centralWidget() ? FWindow->centralWidget()->geometry().top() : 0;
    for (const QPointer<QDockWidget>& p : FPanels)
        if (p && !p->isFloating() && !p->isHidden()) top = std::min(top, p->geometry().top());
    return Panel->geometry().translated(0, -top);
}

bool TDockManager::AtEdge(const QDockWidget* Panel, TPanelEdge Edge) const {
    if (!Panel || !FWindow || Panel->isFloating()) return false;
    const QRect g = SiteGeometry(Panel);
    const int w = FWindow->frameGeometry().width(), h = FWindow->frameGeometry().height();
    switch (Edge) {
    case TPanelEdge::Left: return g.top() < 10 && g.left() < 10;
    case TPanelEdge::Right: return g.top() < 10 && g.left() + g.width() > w - 30;
    default: return g.top() > h / 2 && g.left() < w / 2 && w / 2 < g.left() + g.width();
    }
}

void TDockManager::SetEdgeCollapsed(TPanelEdge Edge, bool Collapsed) {
    if (!FWindow || Collapsed == EdgeCollapsed(Edge)) return;
    if (Collapsed) {
        QList<QPointer<QDockWidget>> hidden;
        for (const QPointer<QDockWidget>& p : FPanels)
            if (p && !p->isHidden() && HasPanelZones(p) && FWindow->dockWidgetArea(p) == EdgeArea(Edge)) hidden << p;
        FCollapsed.insert(int(Edge), hidden);
        for (const QPointer<QDockWidget>& p : hidden) p->hide();
        return;
    }
    const QList<QPointer<QDockWidget>> hidden = FCollapsed.take(int(Edge));
    for (const QPointer<QDockWidget>& p : hidden)
        if (p) p->show();
}

QList<TDockPanelState> TDockManager::CurrentLayout() const {
    QList<TDockPanelState> out;
    if (!FWindow) return out;
    QList<QDockWidget*> panels;
    for (const QPointer<QDockWidget>& p : FPanels)
        if (p && !FOutOfLayout.contains(p)) panels << p;
    // Order: by place in the area, top to bottom and left to right (a tab group at its front tab's place, its tabs
    // in the bar's order); hidden panels after the shown ones.
    auto key = [this](const QDockWidget* p) {
        const QRect g = GroupFront(p)->geometry();
        return std::make_tuple(int(FWindow->dockWidgetArea(const_cast<QDockWidget*>(p))), p->isHidden() && !PanelVisible(p),
                               g.top(), g.left(), TabIndex(p));
    };
    std::stable_sort(panels.begin(), panels.end(), [&](const QDockWidget* a, const QDockWidget* b) { return key(a) < key(b); });
    QHash<int, int> orders;
    QSet<const QDockWidget*> placed;
    for (QDockWidget* p : panels) {
        TDockPanelState s;
        s.Name = p->objectName();
        s.Area = FWindow->dockWidgetArea(p);
        if (s.Area == Qt::NoDockWidgetArea) s.Area = HomeArea(p);
        s.Order = orders[int(s.Area)]++;
        s.Visible = PanelVisible(p) && !FHiddenAtStart.contains(p);
        s.Floating = p->isFloating();
        const TDockPanelState applied = FApplied.value(s.Name);
        if (p->isHidden()) {
            // Never laid out while hidden: its size and group are the ones it had.
            s.Size = applied.Size > 0 ? applied.Size : s.Area == Qt::BottomDockWidgetArea ? 200 : 250;
            if (Panel(applied.TabWith) && placed.contains(Panel(applied.TabWith))) s.TabWith = applied.TabWith;
            if (s.Floating) s.FloatGeometry = applied.FloatGeometry.isValid() ? applied.FloatGeometry : p->geometry();
        } else {
            // A tab behind keeps the size it had in front: the group's size is its front tab's. Across the bar,
            // the group's size holds its tab bar too, as a size given to the group does.
            const QDockWidget* front = GroupFront(p);
            const bool across = s.Area == Qt::BottomDockWidgetArea || s.Area == Qt::TopDockWidgetArea;
            s.Size = across ? front->height() : front->width();
            const QTabBar* bar = nullptr;
            if (!p->isFloating() && TabIndex(front, nullptr, &bar) >= 0 && bar && bar->isVisible())
                s.Size += across ? bar->height() : 0;
            if (s.Floating) s.FloatGeometry = p->geometry();
            bool inFront = false;
            if (!s.Floating && TabIndex(p, &inFront) >= 0) s.Front = inFront;
        }
        for (QDockWidget* other : FWindow->tabifiedDockWidgets(p))
            if (s.TabWith.isEmpty() && placed.contains(other) && !FOutOfLayout.contains(other)) {
                s.TabWith = other->objectName();
                break;
            }
        placed.insert(p);
        out << s;
    }
    // Panels of the applied layout not made in this run keep their entries.
    QStringList unplaced = FUnplaced.keys();
    unplaced.sort();
    for (const QString& name : unplaced) {
        TDockPanelState s = FUnplaced.value(name);
        s.Order = orders[int(s.Area)]++;
        out << s;
    }
    return out;
}

void TDockManager::ApplyEntry(QDockWidget* p, const TDockPanelState& s) {
    const Qt::DockWidgetArea area = (p->allowedAreas() & s.Area) ? s.Area : HomeArea(p);
    p->setFloating(false);
    QDockWidget* tab = s.TabWith.isEmpty() ? nullptr : Panel(s.TabWith);
    if (tab && tab != p && !tab->isFloating() && FWindow->dockWidgetArea(tab) == area) {
        FWindow->tabifyDockWidget(tab, p);
    } else {
        if (FWindow->dockWidgetArea(p) != Qt::NoDockWidgetArea) FWindow->removeDockWidget(p);
        FWindow->addDockWidget(area, p, area == Qt::BottomDockWidgetArea ? Qt::Horizontal : Qt::Vertical);
    }
    if (s.Floating) {
        p->setFloating(true);
        if (s.FloatGeometry.isValid()) p->setGeometry(s.FloatGeometry);
    }
    p->setVisible(s.Visible);
}

void TDockManager::ApplyLayout(const QList<TDockPanelState>& Layout) {
    if (!FWindow) return;
    FApplying = true;
    QList<TDockPanelState> sorted = Layout;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TDockPanelState& a, const TDockPanelState& b) {
        return std::make_pair(int(a.Area), a.Order) < std::make_pair(int(b.Area), b.Order);
    });
    FCollapsed.clear();
    FUnplaced.clear();
    QHash<int, QList<QDockWidget*>> sized;
    QHash<int, QList<int>> sizes;
    QList<QDockWidget*> fronts;
    for (TDockPanelState s : sorted) {
        QDockWidget* p = Panel(s.Name);
        if (!p) {
            // A panel made later (the search results) takes this place when it registers.
            if (!s.Name.isEmpty()) FUnplaced.insert(s.Name, s);
            continue;
        }
        if (FOutOfLayout.contains(p)) continue;
        if (FHiddenAtStart.contains(p)) s.Visible = false;
        FApplied.insert(s.Name, s);
        const Qt::DockWidgetArea area = (p->allowedAreas() & s.Area) ? s.Area : HomeArea(p);
        QDockWidget* tab = s.TabWith.isEmpty() ? nullptr : Panel(s.TabWith);
        const bool joins = tab && tab != p && !tab->isFloating() && FWindow->dockWidgetArea(tab) == area;
        ApplyEntry(p, s);
        if (!joins && s.Size > 0 && !s.Floating) {
            sized[int(area)] << p;
            sizes[int(area)] << s.Size;
        }
        if (s.Front && s.Visible && !s.Floating) fronts << p;
    }
    // A tab added to a group comes to its front: the one the layout names goes there last.
    for (QDockWidget* p : fronts) p->raise();
    for (auto it = sized.begin(); it != sized.end(); ++it) {
        QList<QDockWidget*> shown;
        QList<int> shownSizes;
        for (int i = 0; i < it.value().size(); ++i)
            if (!it.value()[i]->isHidden()) {
                shown << it.value()[i];
                shownSizes << sizes[it.key()][i];
            }
        if (!shown.isEmpty())
            FWindow->resizeDocks(shown, shownSizes,
                                 it.key() == int(Qt::BottomDockWidgetArea) ? Qt::Vertical : Qt::Horizontal);
    }
    ResizeAgainLater(sized, sizes);
    FApplying = false;
}

void TDockManager::ResizeAgainLater(const QHash<int, QList<QDockWidget*>>& Sized, const QHash<int, QList<int>>& Sizes) {
    QHash<int, QList<QPointer<QDockWidget>>> panels;
    for (auto it = Sized.begin(); it != Sized.end(); ++it)
        for (QDockWidget* p : it.value()) panels[it.key()] << p;
    QTimer::singleShot(0, this, [this, panels, Sizes] {
        if (!FWindow) return;
        for (auto it = panels.begin(); it != panels.end(); ++it) {
            QList<QDockWidget*> shown;
            QList<int> shownSizes;
            for (int i = 0; i < it.value().size(); ++i)
                if (QDockWidget* p = it.value()[i]; p && !p->isHidden() && !p->isFloating()) {
                    shown << p;
                    shownSizes << Sizes.value(it.key()).value(i);
                }
            if (!shown.isEmpty())
                FWindow->resizeDocks(shown, shownSizes,
                                     it.key() == int(Qt::BottomDockWidgetArea) ? Qt::Vertical : Qt::Horizontal);
        }
    });
}

void TDockManager::ApplyDefaultLayout() {
    QList<TDockPanelState> layout;
    QHash<int, QString> first;
    QHash<int, int> orders;
    for (const QPointer<QDockWidget>& p : FPanels) {
        if (!p || FOutOfLayout.contains(p)) continue;
        TDockPanelState s;
        s.Name = p->objectName();
        s.Area = HomeArea(p);
        s.Order = orders[int(s.Area)]++;
        s.Size = s.Area == Qt::BottomDockWidgetArea ? 200 : 250;
        s.TabWith = first.value(int(s.Area));
        if (s.TabWith.isEmpty()) first.insert(int(s.Area), s.Name);
        layout << s;
    }
    ApplyLayout(layout);
}

int TDockManager::AppliedSize(const QDockWidget* Panel) const {
    return Panel ? FApplied.value(Panel->objectName()).Size : 0;
}

bool TDockManager::SaveToFile(const QString& FileName, QString& Error) const {
    return DockLayoutFile::Write(FileName, CurrentLayout(), Error);
}

bool TDockManager::LoadFromFile(const QString& FileName, QString& Error) {
    QList<TDockPanelState> layout;
    if (!DockLayoutFile::Read(FileName, layout, Error)) return false;
    ApplyLayout(layout);
    return true;
}

void TDockManager::DockAtBottom(QDockWidget* Panel) {
    if (!Panel || !FWindow) return;
    const bool wasHidden = Panel->isHidden();
    FApplying = true;
    FWindow->removeDockWidget(Panel);
    // Split off below the whole bottom area.
    FWindow->addDockWidget(Qt::BottomDockWidgetArea, Panel, Qt::Vertical);
    Panel->setVisible(!wasHidden);
    FApplying = false;
}
