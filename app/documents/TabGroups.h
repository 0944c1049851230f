// The six tab groups of the editor page: tab sheets (documents), page controls with their update counters, and
// the two-level pane tree that places them in three columns of a top and a bottom group.
#pragma once

#include "DocumentTypes.h"

#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

class TQvDocumentMemo;

// A document tab. Its child is the document's editor, or nothing while the tab is not loaded yet.
class TElTabSheet : public QWidget {
    Q_OBJECT
public:
    explicit TElTabSheet(QWidget* Parent = nullptr);
    TElTabSheetLoadOptions LoadOptions;
    int FActivateHighlighterData = 0;
    int Tag = 0;   // activation stamp
    QString Hint;
    bool Destroying() const { return FDestroying; }
    // The sheet's child controls in order (editors and other widgets placed on it).
    QList<QWidget*> Controls() const;
    int ControlCount() const { return int(Controls().size()); }
    void AddControl(QWidget* W);

protected:
    void closeEvent(QCloseEvent*) override { FDestroying = true; }

private:
    bool FDestroying = false;
};

// How the document tabs are painted once the settings gave them colours: flat tabs on the face colour, the
// active one filled from Active fading to ActiveTo (one colour when ActiveTo is invalid).
struct TDocumentTabLook {
    bool Custom = false;
    QColor Face, Active, ActiveTo, ActiveText, Text, Border;
    bool BoldActive = false;
    bool Frame = false;  // the flat border around the tab row
};

// Close buttons of the document tabs: on every tab, on the active tab only, on none.
enum TTabCloseButtons { tcbAllTabs = 0, tcbActiveTab = 1, tcbNoTabs = 2 };

// The tab row of a page control: it paints the tabs, then lets the owner draw its marks on each, and asks
// the owner for a tab's hover hint and context menu. Multi-line, it wraps its tabs into rows of its own layout
// (QTabBar has one row); every position query goes through TabIndexAt and TabRectAt, which know both layouts.
class TDocumentTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TDocumentTabBar(QWidget* Parent = nullptr);
    void SetLook(const TDocumentTabLook& Look);
    const TDocumentTabLook& Look() const { return FLook; }
    // 0: the width of the caption.
    void SetFixedTabWidth(int Width);
    int FixedTabWidth() const { return FFixedWidth; }
    // 0: the style's height.
    void SetTabHeight(int Height);
    int TabHeight() const { return FTabHeight; }
    void SetMultiLine(bool Value);
    bool MultiLine() const { return FMultiLine; }
    void SetCloseButtons(int Mode);
    int CloseButtons() const { return FCloseButtons; }
    void SetShowImages(bool Value);
    bool ShowImages() const { return FShowImages; }
    int RowCount() const;
    int TabIndexAt(const QPoint& Pos) const;
    QRect TabRectAt(int Index) const;
    QSize tabSizeHint(int Index) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // After the tabs are painted: once per tab, with its rectangle.
    std::function<void(int Index, const QRect& Rect, QPainter& Canvas)> OnDrawTab;
    // A tab filled with a top-to-bottom gradient under its label (the clipboard-capturing document, the tab
    // colours by file type or folder, the tabs of the other groups): true and the two colours, or false for the
    // look's own tab.
    std::function<bool(int Index, QColor& From, QColor& To)> OnTabGradient;
    // The hint of a tab at a point in global coordinates; an empty hint shows none.
    std::function<void(int Index, const QPoint& GlobalPos, QString& Hint)> OnShowHint;
    // Right button on a tab (Index) or on the free part of the row (-1), in global coordinates.
    std::function<void(int Index, const QPoint& GlobalPos)> OnContextMenu;

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool event(QEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void tabLayoutChange() override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // The rows of the multi-line layout for a width: one rectangle per tab.
    QList<QRect> RowLayout(int Width) const;
    int AvailableWidth() const;
    void PlaceButtons();
    void PaintTab(QPainter& P, int Index, const QRect& R);
    TDocumentTabLook FLook;
    int FFixedWidth = 0, FTabHeight = 0, FCloseButtons = tcbAllTabs;
    bool FMultiLine = false, FShowImages = true, FWasMovable = true;
};

// One tab group's page control.
class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    TPageControl(int Index, QWidget* Parent = nullptr);
    int Tag() const { return FTag; }
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { if (FUpdateCount > 0) --FUpdateCount; }
    int UpdateCount() const { return FUpdateCount; }
    int PageCount() const { return count(); }
    TElTabSheet* Page(int Index) const { return qobject_cast<TElTabSheet*>(widget(Index)); }
    TElTabSheet* ActivePage() const { return qobject_cast<TElTabSheet*>(currentWidget()); }
    void SetActivePage(TElTabSheet* Sheet) { if (Sheet) setCurrentWidget(Sheet); }
    int ActivePageIndex() const { return currentIndex(); }
    TDocumentTabBar* DocumentTabBar() const { return FTabBar; }
    // Middle click or Shift+right click on a tab: the tab to close.
    std::function<void(TPageControl*, int TabIndex)> OnMouseClose;
    // Mouse down anywhere on the group (makes it the active group).
    std::function<void(TPageControl*)> OnGroupMouseDown;
    // A double click on the free part of the tab row, and the tab-list button beside the row.
    std::function<void(TPageControl*)> OnEmptyBarDoubleClick;
    std::function<void(TPageControl*)> OnTabListClick;
    // Dragging tabs: a drag starts once the pressed pointer moved more than 5 pixels and carries this group's
    // index (kTabDragMime); a drop on a group reports the source group and the point in the target's tab-bar
    // coordinates; a drag that no group took ends as a tear-off of the dragged sheet at the pointer.
    static const char* const kTabDragMime;
    std::function<void(TPageControl* Target, int SourceGroup, const QPoint& BarPos)> OnTabDrop;
    std::function<void(TPageControl* Source, TElTabSheet* Sheet, const QPoint& GlobalPos)> OnTabTornOff;
    // A double click on a tab: true arms the close of that tab on the button's release.
    std::function<bool(TPageControl*, int TabIndex)> OnTabDoubleClick;
    // The settings of the tab row (the settings applier).
    void SetTabsAtBottom(bool Bottom);
    void SetTabBarShown(bool Shown);
    bool TabBarShown() const { return FTabBarShown; }
    void SetTabListButtonShown(bool Shown);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void StartTabDrag();
    QPoint FPressPos;
    bool FLeftDown = false;
    int FCloseOnRelease = -1;
    int FTag;
    int FUpdateCount = 0;
    TDocumentTabBar* FTabBar = nullptr;
    QWidget* FTabListButton = nullptr;
    bool FTabBarShown = true;
};

// TabGroupMasterPanel: three columns (TabGroupPanel1..3), each a top and a bottom group.
class TTabGroupPanels : public QSplitter {
    Q_OBJECT
public:
    explicit TTabGroupPanels(QWidget* Parent = nullptr);
    // Index 0..5; any other index gives group 0.
    TPageControl* PageControl(int Index) const;
    QSplitter* Column(int Column) const { return FColumns[Column]; }
    // Column of a group (0..2) and whether it is the bottom item.
    static int ColumnOf(int Index) { return Index % 3; }
    static bool IsBottom(int Index) { return Index >= 3; }
    // The pane rule: the column is visible and the group's own item is visible; group 0 always counts as shown.
    bool IsDocumentViewVisible(int Index) const;
    // Column 1 holds 1 or 2 groups, columns 2 and 3 hold 0 to 2; -1 leaves a column as it is.
    void ShowDocumentTabGroups(int Area1, int Area2, int Area3);
    int VisibleTabGroups() const;

private:
    QSplitter* FColumns[3] = {};
    TPageControl* FPages[6] = {};
};
