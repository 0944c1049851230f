// The document list panel over a tab group the test holds: the natural sort and the tab order, a click telling
// apart two documents of one name by their paths, refreshes that change nothing when up to date, closed and
// vanished tabs, the toolbar's enabling by group and selection, Close and Move on the selected rows, the options
// written to the settings, and the context menu's items by the list's state.
#include "app/startpage/DocList.h"

#include "common/MemIni.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Stands in for the application behind the panel: the form reaches the tabs through the callbacks
// of Host(), and the lists record what it asked for. The tests change Tabs, Index or Project
// directly and then call UpdateList or PreparePopup. A Group has to outlive its forms, so it is
// declared before them.
struct Group {
    QList<TDocListTab> Tabs;
    int Active = 0, Index = 0;
    QList<int> Activated, Closed;
    QList<std::pair<int, QList<int>>> Moved;
    QList<std::pair<int, int>> Reordered;
    QStringList Commands;
    bool Project = false, GroupOneShown = true;
    QTemporaryDir Dir;
    // Stays below Dir, because members are built in declaration order and the path comes from Dir.
    // Destruction runs in reverse, so the ini object goes before its directory is removed.
    std::unique_ptr<TMemIniFileW> Ini{std::make_unique<TMemIniFileW>(Dir.filePath("s.ini"), 1200)};

    // The lambdas hold this and Settings is a raw pointer into Ini, so the Group keeps ownership
    // and must not be moved or copied from while a form uses the host.
    TDocListHost Host() {
        TDocListHost h;
        h.ActiveGroup = [this] { return Index; };
        h.Tabs = [this] { return Tabs; };
        // With no tabs the answer is -1 whatever Active still holds, so clearing Tabs needs no
        // reset of Active.
        h.ActivePage = [this] { return Tabs.isEmpty() ? -1 : Active; };
        h.ActivateTab = [this](int P) { Activated << P; Active = P; };
        // Close and Move are recorded but not carried out: Tabs keeps its entries, which lets one
        // test close and then move the same rows. Closed holds the latest call, while Moved
        // collects them.
        h.CloseTabs = [this](const QList<int>& P) { Closed = P; };
        h.MoveTabs = [this](int T, const QList<int>& P) { Moved.append({T, P}); };
        // Group 1 alone can be hidden, which is the right neighbour of the default group 0.
        h.GroupVisible = [this](int G) { return G != 1 || GroupOneShown; };
        h.Settings = Ini.get();
        h.TabCommand = [this](const QString& C) { Commands << C; };
        h.ProjectOpen = [this] { return Project; };
        // Unlike closing, a reorder is carried out, so that the rows can be checked afterwards.
        // Moving 0 to 2 turns a, b, c into b, c, a, and the dragged tab becomes the active one at
        // its new page.
        h.ReorderTab = [this](int From, int To) {
            Reordered.append({From, To});
            Tabs.move(From, To);
            Active = To;
        };
        return h;
    }
    // The caption is the last part of the path, so /x/a.txt and /y/a.txt give two tabs that differ
    // by path alone.
    void Add(const QString& Path) {
        Tabs << TDocListTab{QFileInfo(Path).fileName(), Path, QIcon()};
    }
};

QStringList Rows(const TDocumentListForm& F) {
    QStringList out;
    for (int r = 0; r < F.Listbox1->count(); ++r) out << F.Listbox1->item(r)->text();
    return out;
}

}  // namespace

TEST(DocList, NaturalOrderAndTabOrder) {
    // Letter case is ignored and runs of digits compare by value: 2 comes before 10, although the
    // character 1 sorts before 2.
    EXPECT_TRUE(DocListLess("File1.txt", "file2.txt"));
    EXPECT_TRUE(DocListLess("file2.txt", "file10.txt"));
    EXPECT_FALSE(DocListLess("file10.txt", "File1.txt"));
    Group g;
    // The tabs are added in an order that differs from the sorted one, so the two modes give
    // different rows.
    for (const char* p : {"/d/file10.txt", "/d/file2.txt", "/d/File1.txt"}) g.Add(p);
    g.Active = 1;
    TDocumentListForm f(g.Host());
    f.show();
    EXPECT_EQ(Rows(f), (QStringList{"File1.txt", "file2.txt", "file10.txt"}));
    ASSERT_TRUE(f.Listbox1->currentItem());
    EXPECT_EQ(f.Listbox1->currentItem()->text(), "file2.txt") << "the active tab's row is current";
    f.SetSorted(false);
    EXPECT_EQ(Rows(f), (QStringList{"file10.txt", "file2.txt", "File1.txt"}));
    // The default of -1 tells a missing key from a stored 0, the value for tab order. The same
    // idea serves ShowPath below, where the default is false and true is expected.
    EXPECT_EQ(g.Ini->ReadInteger("SidebarDocumentList", "SortType", -1), 0);
    f.SetShowPath(true);
    EXPECT_EQ(Rows(f).first(), "/d/file10.txt");
    EXPECT_TRUE(g.Ini->ReadBool("SidebarDocumentList", "ShowPath", false));
    // A new panel takes both settings.
    TDocumentListForm again(g.Host());
    EXPECT_TRUE(again.ShowPath());
    EXPECT_FALSE(again.Sorted());
}

TEST(DocList, AClickFindsTheTabByNameAndPath) {
    Group g;
    g.Add("/x/a.txt");
    g.Add("/y/a.txt");
    TDocumentListForm f(g.Host());
    f.show();
    // Both rows read a.txt, so the row is found by its tooltip, which carries the full path. The
    // click must then activate page 1 and not the first tab of that name.
    for (int r = 0; r < f.Listbox1->count(); ++r)
        if (f.Listbox1->item(r)->toolTip() == "/y/a.txt") f.RowClicked(f.Listbox1->item(r));
    EXPECT_EQ(g.Activated, QList<int>{1});
    // A null item has to be accepted, and it leaves the Close button disabled.
    f.RowClicked(nullptr);
    EXPECT_FALSE(f.tbDeleteSelected->isEnabled());
}

TEST(DocList, RefreshesChangeNothingWhenUpToDateAndFollowTheTabs) {
    Group g;
    for (const char* p : {"/d/a.txt", "/d/b.txt", "/d/c.txt"}) g.Add(p);
    TDocumentListForm f(g.Host());
    f.show();
    // Showing the form has already filled the list, so this refresh finds nothing to do.
    f.UpdateList();
    EXPECT_EQ(f.LastChanges(), 0);
    // A renamed document and a closed last tab.
    g.Tabs[0] = TDocListTab{"z.txt", "/d/z.txt", QIcon()};
    // Together with the rename this leaves z.txt on page 0 and b.txt on page 1. The refresh must
    // drop a row and also sort again, which gives b.txt, z.txt.
    g.Tabs.removeLast();
    f.UpdateList();
    EXPECT_GT(f.LastChanges(), 0);
    EXPECT_EQ(Rows(f), (QStringList{"b.txt", "z.txt"}));
    f.UpdateList();
    EXPECT_EQ(f.LastChanges(), 0);
    // An empty group empties the list and disables the three buttons.
    g.Tabs.clear();
    f.UpdateList();
    EXPECT_EQ(f.Listbox1->count(), 0);
    EXPECT_FALSE(f.tbDeleteSelected->isEnabled());
    EXPECT_FALSE(f.tbMoveLeftDocs->isEnabled());
    EXPECT_FALSE(f.tbMoveRightDocs->isEnabled());
}

TEST(DocList, CloseAndMoveTheSelectedRowsAndTheButtonsByGroup) {
    Group g;
    for (const char* p : {"/d/a.txt", "/d/b.txt", "/d/c.txt"}) g.Add(p);
    TDocumentListForm f(g.Host());
    f.show();
    // The row of the active tab may be selected after show, so the selection is cleared before
    // rows are picked by hand.
    f.Listbox1->clearSelection();
    f.Listbox1->item(0)->setSelected(true);
    // The Select flag makes row 2 current and adds it to the selection, where a replacing
    // selection would lose row 0. The names sort in tab order here, so rows 0 and 2 are also pages
    // 0 and 2.
    f.Listbox1->setCurrentRow(2, QItemSelectionModel::Select);
    // Brings the buttons up to date; the two selected rows must survive the refresh, as the Close
    // below relies on them.
    f.UpdateList();
    EXPECT_FALSE(f.tbMoveLeftDocs->isEnabled()) << "group 0 has no left neighbour";
    EXPECT_TRUE(f.tbMoveRightDocs->isEnabled());
    EXPECT_TRUE(f.tbDeleteSelected->isEnabled());
    f.tbDeleteSelected->trigger();
    // Descending order keeps the remaining numbers valid: if page 0 were closed first, c.txt would
    // slide from page 2 to page 1.
    EXPECT_EQ(g.Closed, (QList<int>{2, 0})) << "from the last page down";
    f.tbMoveRightDocs->trigger();
    ASSERT_EQ(g.Moved.size(), 1);
    // The target is the neighbour of the active group, here 0 + 1.
    EXPECT_EQ(g.Moved[0].first, 1);
    EXPECT_EQ(g.Moved[0].second, (QList<int>{2, 0}));
    g.Index = 5;
    f.UpdateList();
    EXPECT_FALSE(f.tbMoveRightDocs->isEnabled());
    EXPECT_TRUE(f.tbMoveLeftDocs->isEnabled());
    // Calls the move directly, past the disabled button, so the method itself has to refuse when
    // there is no group to the right. True means right.
    f.MoveSelected(true);
    EXPECT_EQ(g.Moved.size(), 1) << "nothing right of group 5";
}

TEST(DocList, TheContextMenuByTheListsState) {
    Group g;
    TDocumentListForm f(g.Host());
    f.show();
    // Sets the visibility of the items without opening a menu; isVisible on a QAction reads the
    // action's own flag.
    f.PreparePopup();
    EXPECT_FALSE(f.tabClose->isVisible());
    EXPECT_FALSE(f.tabCloseAll->isVisible());
    EXPECT_TRUE(f.mNew->isVisible());
    EXPECT_TRUE(f.mMoveRight->isVisible()) << "Move in group 0";
    EXPECT_FALSE(f.mMoveLeft->isVisible());
    g.Add("/d/a.txt");
    // From group 2 the move offered is to the left, so the two Move items swap their visibility.
    g.Index = 2;
    f.UpdateList();
    f.PreparePopup();
    EXPECT_TRUE(f.tabClose->isVisible());
    EXPECT_TRUE(f.mMoveLeft->isVisible());
    EXPECT_FALSE(f.mMoveRight->isVisible());
}

TEST(DocList, ContextMenuTableByRowsSelected) {
    // One row per state of the list. Close covers the two closing items, OneDocument the items
    // that work on a single document, and AddToProject its own item. With rows but none selected
    // the menu acts as with one selected; with 2 of 3 selected the single-document items go, while
    // closing and adding stay.
    struct Case {
        int Rows, Selected;
        bool Close, OneDocument, AddToProject;
    } cases[] = {{0, 0, false, false, false}, {2, 0, true, true, true}, {2, 1, true, true, true}, {3, 2, true, false, true}};
    for (const Case& c : cases) {
        Group g;
        for (int i = 0; i < c.Rows; ++i) g.Add(QStringLiteral("/d/f%1.txt").arg(i));
        TDocumentListForm f(g.Host());
        f.show();
        f.Listbox1->clearSelection();
        for (int i = 0; i < c.Selected; ++i) f.Listbox1->item(i)->setSelected(true);
        f.PreparePopup();
        const QString at = QStringLiteral("rows %1, selected %2").arg(c.Rows).arg(c.Selected);
        EXPECT_TRUE(f.mNew->isVisible() && f.mOpen->isVisible() && f.mOptions->menuAction()->isVisible()) << at.toStdString();
        EXPECT_EQ(f.tabClose->isVisible(), c.Close) << at.toStdString();
        EXPECT_EQ(f.tabCloseAll->isVisible(), c.Close) << at.toStdString();
        // A submenu is shown or hidden in its parent through its menuAction, so those entries can
        // be checked like plain actions.
        for (QAction* a : {f.tabCloseAllNotThis, f.mCompare->menuAction(), f.mTabReadOnly, f.tabOpenInNew, f.tabReload,
                           f.ElMenuItem360->menuAction(), f.tabPrint, f.tabPrintPreview, f.tabCopyPath, f.tabCopyFileName})
            EXPECT_EQ(a->isVisible(), c.OneDocument) << at.toStdString() << " " << a->text().toStdString();
        EXPECT_EQ(f.tabAddToProject->isVisible(), c.AddToProject) << at.toStdString();
        // Add to project with one document needs an open project.
        if (c.Rows > 0 && c.Selected <= 1) {
            // Project is false in this Group, so the item is visible yet disabled.
            EXPECT_FALSE(f.tabAddToProject->isEnabled());
        }
    }
    Group g;
    g.Add("/d/a.txt");
    g.Project = true;
    TDocumentListForm f(g.Host());
    f.show();
    f.PreparePopup();
    EXPECT_TRUE(f.tabAddToProject->isEnabled());
    f.tabReload->trigger();
    // The first entry of the compare submenu sends its own command name through the same
    // TabCommand callback as the plain items.
    f.mCompare->actions().at(0)->trigger();
    EXPECT_EQ(g.Commands, (QStringList{"tabReload", "mTabCompareRight"}));
}

TEST(DocList, CtrlDragReordersOnlyUnsortedAndMoveSkipsAHiddenGroup) {
    Group g;
    for (const char* p : {"/d/a.txt", "/d/b.txt", "/d/c.txt"}) g.Add(p);
    TDocumentListForm f(g.Host());
    f.resize(300, 300);
    f.show();
    // The drag below takes its points from visualItemRect, so the window has to be on screen and
    // laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Plays a Ctrl drag between the centres of two rows. The events go to the viewport, which is
    // the widget that receives the mouse in an item view.
    auto drag = [&f](int From, int To) {
        QWidget* v = f.Listbox1->viewport();
        const QPoint a = f.Listbox1->visualItemRect(f.Listbox1->item(From)).center();
        const QPoint b = f.Listbox1->visualItemRect(f.Listbox1->item(To)).center();
        QTest::mousePress(v, Qt::LeftButton, Qt::ControlModifier, a);
        // Built by hand because QTest::mouseMove has no parameters for a held button or a
        // modifier. The first button argument is NoButton, since a move presses nothing, and the
        // second says that the left one is down.
        QMouseEvent move(QEvent::MouseMove, QPointF(b), v->mapToGlobal(QPointF(b)), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(v, &move);
        QTest::mouseRelease(v, Qt::LeftButton, Qt::ControlModifier, b);
    };
    drag(0, 2);
    EXPECT_TRUE(g.Reordered.isEmpty()) << "sorted rows keep the tabs";
    // In tab order a row number equals a page number, so the same gesture now reports 0 to 2.
    f.SetSorted(false);
    drag(0, 2);
    ASSERT_EQ(g.Reordered.size(), 1);
    EXPECT_EQ(g.Reordered[0], (std::pair<int, int>{0, 2}));
    EXPECT_EQ(Rows(f), (QStringList{"b.txt", "c.txt", "a.txt"}));

    g.GroupOneShown = false;
    f.Listbox1->item(0)->setSelected(true);
    // Nothing is moved at all: the panel does not go on to group 2 when group 1 is hidden.
    f.mMoveRight->trigger();
    EXPECT_TRUE(g.Moved.isEmpty()) << "group 1 hidden";
}

// The toolbar shows pictures, never its captions, also on a desktop without an icon theme.
TEST(DocList, ToolbarButtonsShowPictures) {
    Group g;
    TDocumentListForm f(g.Host());
    f.show();
    for (QAction* a : {f.tbNewDoc, f.tbDeleteSelected, f.tbMoveLeftDocs, f.tbMoveRightDocs}) {
        auto* button = qobject_cast<QToolButton*>(f.ElToolbar4->widgetForAction(a));
        ASSERT_NE(button, nullptr) << a->text().toStdString();
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << a->text().toStdString();
        // A non-null icon may still paint nothing, so the pixels are searched for one that is not
        // fully transparent. A missing icon gives an empty image, the loops do not run and drawn
        // stays false.
        const QImage picture = a->icon().pixmap(16, 16).toImage();
        bool drawn = false;
        for (int y = 0; y < picture.height() && !drawn; ++y)
            for (int x = 0; x < picture.width() && !drawn; ++x) drawn = qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_TRUE(drawn) << a->text().toStdString() << " has no picture";
    }
}
