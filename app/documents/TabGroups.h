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

// The tab row of a page control: it paints the tabs, then lets the owner draw its marks on each, and asks
// the owner for a tab's hover hint and context menu.
class TDocumentTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TDocumentTabBar(QWidget* Parent = nullptr) : QTabBar(Parent) {}
    // After the tabs are painted: once per tab, with its rectangle.
    std::function<void(int Index, const QRect& Rect, QPainter& Canvas)> OnDrawTab;
    // A tab filled with a top-to-bottom gradient under its label (the clipboard-capturing document): true and the
    // two colours, or false for the style's own tab.
    std::function<bool(int Index, QColor& From, QColor& To)> OnTabGradient;
    // The hint of a tab at a point in global coordinates; an empty hint shows none.
    std::function<void(int Index, const QPoint& GlobalPos, QString& Hint)> OnShowHint;
    // Right button on a tab (Index) or on the free part of the row (-1), in global coordinates.
    std::function<void(int Index, const QPoint& GlobalPos)> OnContextMenu;

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool event(QEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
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

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    int FTag;
    int FUpdateCount = 0;
    TDocumentTabBar* FTabBar = nullptr;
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
