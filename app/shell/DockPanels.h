// The main window's dock site: the dock panels around the document area, their saved layout
// (Data/DockLayout.xml, a format of our own) and the collapsing of the panel groups at the left, right and bottom
// edges. Qt's docks have no auto-hide sides: a collapsed group is hidden and comes back as it was.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSet>
#include <QString>

#include <functional>

class QDockWidget;
class QMainWindow;
class QTabBar;

#include "DockLayoutFile.h"

enum class TPanelEdge { Left, Right, Bottom };

class TDockManager : public QObject {
    Q_OBJECT
public:
    explicit TDockManager(QObject* Parent = nullptr);

    QString StyleName = QStringLiteral("VCLStyle");
    // The switches the settings applier sets; they concern the auto-hide sides, which Qt's docks do not have.
    bool AutoOpenOnHover = true, PanelTabImages = true, PanelImages = false, ShowCaptionInAutoHideSides = true,
         ShowCaptionInTabs = true;

    void Attach(QMainWindow* Window);
    QMainWindow* Window() const { return FWindow; }
    // Adds a panel to the site under its object name, hidden, in Area; panels made by other areas register too.
    // A panel that stays out of the layout file (the find bar) passes InLayout false. A panel made later than the
    // layout was applied (the search results) takes its place from the layout as it registers; HiddenAtStart:
    // the layout keeps its place, never its visibility (it shows only when asked for).
    void Register(QDockWidget* Panel, Qt::DockWidgetArea Area, bool InLayout = true, bool HiddenAtStart = false);
    QDockWidget* Panel(const QString& Name) const;
    // In the site's order: the order of registration.
    QList<QDockWidget*> Panels() const;

    // Part of the layout: shown, or in a collapsed edge group.
    bool PanelVisible(const QDockWidget* Panel) const;
    // On screen now.
    bool OnScreen(const QDockWidget* Panel) const;
    // Docked in an area of the site (not floating): the panel's group can collapse.
    bool HasPanelZones(const QDockWidget* Panel) const;
    void ShowPanel(QDockWidget* Panel);
    void SetPanelVisible(QDockWidget* Panel, bool Visible);

    // The panel's place relative to the dock site (the window below the menu and the toolbars).
    QRect SiteGeometry(const QDockWidget* Panel) const;
    // The edge tests on the panel's place, W and H the window's outer size.
    bool AtEdge(const QDockWidget* Panel, TPanelEdge Edge) const;
    bool EdgeCollapsed(TPanelEdge Edge) const { return FCollapsed.contains(int(Edge)); }
    // Hides the docked panels of the edge's area that show, or shows the ones it hid.
    void SetEdgeCollapsed(TPanelEdge Edge, bool Collapsed);

    // The layout of every registered panel of the layout; applying it places, sizes and shows the named panels
    // and leaves the others where they are.
    QList<TDockPanelState> CurrentLayout() const;
    void ApplyLayout(const QList<TDockPanelState>& Layout);
    // The built-in layout: every panel hidden in its own area, the panels of an area in one tab group.
    void ApplyDefaultLayout();
    bool SaveToFile(const QString& FileName, QString& Error) const;
    // False for a damaged file: nothing applied.
    bool LoadFromFile(const QString& FileName, QString& Error);
    // The size the last applied layout gave the panel (0: none).
    int AppliedSize(const QDockWidget* Panel) const;
    // The panel's own area at registration.
    Qt::DockWidgetArea HomeArea(const QDockWidget* Panel) const { return FHomeArea.value(Panel, Qt::LeftDockWidgetArea); }

    // While a layout is being applied panels show and hide without being entered.
    bool Applying() const { return FApplying || FBatch > 0; }
    void BeginBatch() { ++FBatch; }
    void EndBatch() { --FBatch; }

    // Docks the panel below everything else in the bottom area.
    void DockAtBottom(QDockWidget* Panel);
    // A panel arrived in an area by the user's drag (or a layout step).
    std::function<void(QDockWidget* Panel, Qt::DockWidgetArea Area)> OnDockDrop;

    // The tab bars of panels that share a place show each title whole, scrolling when they do not fit: cut to
    // "P…" a tab names nothing.
    static void ShowWholeTabTitles(QMainWindow* Window);
    // A bar whose tabs scroll shows whole tabs only: a tab the arrows or the bar's end would cut is left out (the
    // region Bar keeps; empty when nothing is cut), as the label under the arrows named nothing.
    static QRegion PartTabMask(const QTabBar* Bar);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    static Qt::DockWidgetArea EdgeArea(TPanelEdge Edge);
    // The place of Panel's tab in the window's tab bar of its group (-1: no bar shows it) and whether it is the
    // one in front.
    int TabIndex(const QDockWidget* Panel, bool* Front = nullptr, const QTabBar** Bar = nullptr) const;
    // The panel of Panel's group that is on screen: Panel itself when it is alone, hidden, floating or in front.
    // A tab behind is moved off its place with its old size, so the group's place and size are the front one's.
    const QDockWidget* GroupFront(const QDockWidget* Panel) const;
    // Applies one entry (the panel registered).
    void ApplyEntry(QDockWidget* Panel, const TDockPanelState& State);
    // The sizes of the last applied layout given again once the window has laid itself out: given while the window
    // is still being shown they were scaled with the window's first size.
    void ResizeAgainLater(const QHash<int, QList<QDockWidget*>>& Sized, const QHash<int, QList<int>>& Sizes);
    static void HidePartTabs(QTabBar* Bar);
    QSet<const QTabBar*> FWatchedBars;
    QPointer<QMainWindow> FWindow;
    QList<QPointer<QDockWidget>> FPanels;
    QSet<const QDockWidget*> FOutOfLayout;
    QHash<const QDockWidget*, Qt::DockWidgetArea> FHomeArea;
    // Per edge, the panels its collapse hid.
    QHash<int, QList<QPointer<QDockWidget>>> FCollapsed;
    // The last applied state per panel: a hidden panel keeps its size and tab group from it.
    QHash<QString, TDockPanelState> FApplied;
    // Entries of the applied layout whose panel was not made yet, kept for it and written again meanwhile.
    QHash<QString, TDockPanelState> FUnplaced;
    QSet<const QDockWidget*> FHiddenAtStart;
    bool FApplying = false;
    int FBatch = 0;
};
