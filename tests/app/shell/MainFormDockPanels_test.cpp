// The main window's dock panels: the View items and toggles (who decides, how often the check flips), contents
// made on first show, the saved layout with its floating and size rules, the edge groups, the find bar's place,
// and the annotation bar over the six tab groups.
#include "MainFormFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/shell/TimerPool.h"
#include "app/search/SearchResultsPanel.h"

#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>

#include <cmath>

namespace MainFormDockPanels_test {

class DockPanelsTest : public TMainFormFixture {
protected:
    std::unique_ptr<TMainForm> Open() {
        ClosingFlag = false;
        auto form = Create();
        form->resize(1200, 800);
        form->show();
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
        return form;
    }
    void Close(std::unique_ptr<TMainForm>& Form) {
        EXPECT_TRUE(Form->close());
        Form.reset();
        SettingsIni.reset();
    }
    void PutLayout(const QByteArray& Panels) {
        PutTestFile(Data + "/Data/DockLayout.xml", "<?xml version=\"1.0\"?>\n<DockLayout Version=\"1\">\n" + Panels + "</DockLayout>\n");
    }
    // Counts the makings of a panel's content.
    static void Count(TMainForm& Form, const QString& Panel, int& Made) {
        Form.PanelCreators.insert(Panel, [&Made, Panel](QDockWidget* Host) {
            ++Made;
            auto* w = new QWidget(Host);
            w->setObjectName(Panel + "Made");
            return w;
        });
    }
};

TEST_F(DockPanelsTest, MessagesItemLetsThePanelDecideAndItsKeyFlipsTheCheckOnce) {
    auto form = Open();
    QDockWidget* panel = form->DockPanel("BottomPanelMessage");
    QAction* item = form->MenuItem("ViewMessagePanel");
    ASSERT_TRUE(panel && item && item->isEnabled());
    ASSERT_TRUE(panel->isHidden());
    ASSERT_FALSE(item->isChecked());

    // A menu click flips the check, the handler sets it again from the panel: the panel's state alone decides,
    // and the tick shows it.
    item->trigger();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(item->isChecked());

    // Shift+Alt+F11 runs the same handler once.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    QTest::keyClick(focus, Qt::Key_F11, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(item->isChecked());
    // The simulated keys leave Shift in the application's modifier state; a plain key release clears it for the
    // tests after this one (Shift+right click on a tab closes it instead of opening the menu).
    QTest::keyRelease(focus, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
}

TEST_F(DockPanelsTest, CloseButtonFlipsTheCheckOnceAndTheCommonItemFollowsItsCheck) {
    auto form = Open();
    for (const char* name : {"SidePanelBookmarks", "PanelCmdPrompt", "SidePanelSites"}) {
        SCOPED_TRACE(name);
        QDockWidget* panel = form->DockPanel(name);
        QAction* item = form->MenuItem(name == QLatin1String("PanelCmdPrompt")   ? "ViewCmdPromptPanel"
                                       : name == QLatin1String("SidePanelSites") ? "ViewSitesPanel"
                                                                                 : "ViewBookmarkPanel");
        ASSERT_TRUE(panel && item);
        item->trigger();  // no auto-check: the handler's flip is the only one
        EXPECT_TRUE(item->isChecked());
        EXPECT_FALSE(panel->isHidden());
        panel->close();  // the panel's close button
        EXPECT_TRUE(panel->isHidden());
        EXPECT_FALSE(item->isChecked());
        // Shown again from the View item: checked, and a panel made on first show keeps its content.
        item->trigger();
        EXPECT_TRUE(item->isChecked());
        EXPECT_FALSE(panel->isHidden());
        if (name == QLatin1String("SidePanelSites")) EXPECT_NE(form->Helper()->SitesForm(), nullptr);
        panel->close();
    }
    // The toggle action of a common panel runs the item's click: one flip.
    TQvAction* toggle = form->FindAction("ToggleConvertPanelAction");
    ASSERT_TRUE(toggle && toggle->isEnabled());
    toggle->trigger();
    EXPECT_TRUE(form->MenuItem("ViewConvertPanel")->isChecked());
    EXPECT_FALSE(form->DockPanel("SidePanelConvert")->isHidden());
}

// View > Panels once had "Preview panel" and "Bottom preview", both for the one bottom preview panel: one entry
// now, ticked whether the panel was opened from it or by the toggle's key.
TEST_F(DockPanelsTest, ThePreviewPanelHasOneEntryThatFollowsItAndItsToggle) {
    auto form = Open();
    int made = 0;
    Count(*form, "BottomPanelPreview", made);
    QMenu* panels = form->Menu("ViewPanels");
    ASSERT_TRUE(panels);
    Q_EMIT panels->aboutToShow();
    QStringList entries;
    for (QAction* a : panels->actions())
        if (a->isVisible() && (a->objectName() == "ViewPreviewPanel" || a->objectName() == "ElMenuItem335")) entries << a->objectName();
    EXPECT_EQ(entries, QStringList{"ViewPreviewPanel"});
    QDockWidget* panel = form->DockPanel("BottomPanelPreview");
    QAction* item = form->MenuItem("ViewPreviewPanel");
    TQvAction* toggle = form->FindAction("ToggleBottomPreviewAction");
    ASSERT_TRUE(panel && item && toggle);
    ASSERT_TRUE(panel->isHidden());
    toggle->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(toggle->isChecked());
}

TEST_F(DockPanelsTest, ContentIsMadeOnTheFirstShowOnlyAndTheTerminalGetsItsFirstPage) {
    auto form = Open();
    int made = 0;
    Count(*form, "SidePanelClips", made);
    QAction* item = form->MenuItem("ViewClipsPanel");
    EXPECT_EQ(made, 0);
    EXPECT_EQ(form->PanelContent("SidePanelClips"), nullptr);
    item->trigger();
    EXPECT_EQ(made, 1);
    item->trigger();
    item->trigger();
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(form->PanelContent("SidePanelClips"));
    EXPECT_EQ(form->PanelContent("SidePanelClips")->objectName(), "SidePanelClipsMade");

    // The terminal panel's first show makes one terminal of [Terminal] Default (1: the command prompt).
    form->MenuItem("ViewCmdPromptPanel")->trigger();
    ASSERT_TRUE(form->TerminalPanel);
    EXPECT_EQ(form->TerminalPanel->ElPageControlTerminalLeft->count(), 1);
    EXPECT_EQ(form->TerminalPanel->ElPageControlTerminalLeft->tabText(0), "Shell");
    ASSERT_TRUE(form->TerminalPanel->FCmdPromptForm());
    EXPECT_EQ(form->TerminalPanel->FCmdPromptForm()->FTerminalType, TTerminalWidget::termCommandPrompt);

    // Nothing is made while the program closes.
    int late = 0;
    Count(*form, "SidePanelDocuments", late);
    ClosingFlag = true;
    form->CreatePanelContent("SidePanelDocuments");
    ClosingFlag = false;
    EXPECT_EQ(late, 0);
}

// Nine panels share the left side: each tab shows its whole title (the bar scrolls when they do not fit), and
// names it in its tip; cut to "P…" they named nothing.
TEST_F(DockPanelsTest, PanelsSharingASideShowTheirWholeTitlesOnTheirTabs) {
    auto form = Open();
    int made = 0;
    const char* const left[][2] = {
        {"SidePanelExplorer1", "ViewExplorerPanel1"}, {"SidePanelExplorer2", "ViewExplorerPanel2"},
        {"SidePanelProject", "ViewProjectPanel"},     {"SidePanelClips", "ViewClipsPanel"},
        {"PanelClipboardHistory", "ViewClipboardHistoryPanel"}, {"SidePanelCodeExplorer", "ViewCodeExplorerPanel"},
        {"SidePanelDocuments", "ViewDocumentsPanel"}, {"SidePanelFTP", "ViewFTPPanel"},
        {"SidePanelSites", "ViewSitesPanel"},
    };
    for (const auto& p : left) {
        Count(*form, p[0], made);
        ASSERT_TRUE(form->MenuItem(p[1])) << p[1];
        form->MenuItem(p[1])->trigger();
    }
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    QTabBar* bar = nullptr;
    for (QTabBar* b : form->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
        if (b->isVisible() && b->count() == int(std::size(left))) bar = b;
    ASSERT_TRUE(bar) << "one tab bar for the nine panels of the left side";
    EXPECT_LT(bar->width(), 400);
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        EXPECT_EQ(bar->elideMode(), Qt::ElideNone);
        EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)));
        EXPECT_EQ(bar->tabToolTip(i), bar->tabText(i));
    }
    // Each title is a panel's: the tab tells which.
    QStringList titles;
    for (int i = 0; i < bar->count(); ++i) titles << bar->tabText(i);
    for (const auto& p : left) EXPECT_TRUE(titles.contains(form->DockPanel(p[0])->windowTitle())) << p[0];

    // Only whole tabs show, before and after scrolling: a tab the arrows or the bar's end would cut is left out
    // (its label ran on under the arrows).
    QList<QToolButton*> arrows;
    for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (b->isVisible()) arrows << b;
    ASSERT_FALSE(arrows.isEmpty()) << "the bar scrolls";
    std::sort(arrows.begin(), arrows.end(), [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
    const QRect room(0, 0, arrows.front()->x(), bar->height());
    auto onlyWholeTabs = [&](const std::string& When) {
        bar->repaint();
        const QRegion shown = bar->mask().isEmpty() ? QRegion(bar->rect()) : bar->mask();
        int whole = 0;
        for (int i = 0; i < bar->count(); ++i) {
            const QRegion seen = shown & (bar->tabRect(i) & room);
            EXPECT_TRUE(seen.isEmpty() || seen == QRegion(bar->tabRect(i))) << When << ": " << bar->tabText(i).toStdString();
            if (!seen.isEmpty()) ++whole;
        }
        EXPECT_GE(whole, 1) << When;
    };
    onlyWholeTabs("at the start");
    for (int i = 0; i < 4; ++i) {
        arrows.back()->click();
        onlyWholeTabs("after " + std::to_string(i + 1) + " scrolls");
    }
}

// The sizes a panel's content saw while it showed: the characters panel fills its grid for each, so a second
// one is a grid the user sees jump.
class TSizesSeen : public QWidget {
public:
    using QWidget::QWidget;
    QStringList Seen;  // "width x height"
    QString Now() const { return QStringLiteral("%1x%2").arg(width()).arg(height()); }

protected:
    void showEvent(QShowEvent*) override { Seen << Now(); }
    void resizeEvent(QResizeEvent*) override {
        if (isVisible()) Seen << Now();
    }
};

// Panels shown at the left and at the bottom never push the window past its screen: a 1400x900 screen at 200 %
// leaves 700x450 for the window and its frame, and the panels of a layout made at 1x are the same there. Their
// contents shrink first, and the window can be made that small.
TEST_F(DockPanelsTest, ShownPanelsLeaveTheWindowRoomToFitAScreenAt200Percent) {
    auto form = Open();
    for (const char* item : {"ViewCodeExplorerPanel", "ViewClipsPanel", "ViewProjectPanel", "ViewMessagePanel",
                             "ViewCmdPromptPanel"})
        form->ViewPanelClick(item);
    for (const char* panel : {"SidePanelCodeExplorer", "BottomPanelMessage", "PanelCmdPrompt"})
        ASSERT_TRUE(form->DockPanel(panel)->isVisible()) << panel;
    QApplication::processEvents();
    const QSize room(700 - 10, 450 - 40);  // less a window manager's frame
    const QSize least = form->minimumSizeHint().expandedTo(form->minimumSize());
    EXPECT_LE(least.height(), room.height()) << "least " << least.width() << "x" << least.height();
    EXPECT_LE(least.width(), room.width()) << "least " << least.width() << "x" << least.height();
    form->resize(room);
    QApplication::processEvents();
    EXPECT_EQ(form->size(), room);
}

TEST_F(DockPanelsTest, APanelShowsAtItsOwnSizeAtOnce) {
    auto form = Open();
    TSizesSeen* content = nullptr;
    form->PanelCreators.insert("BottomPanelSymbols", [&content](QDockWidget* Host) {
        content = new TSizesSeen(Host);
        return content;
    });
    QDockWidget* dock = form->DockPanel("BottomPanelSymbols");
    ASSERT_TRUE(dock);
    const auto settled = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    };
    form->tbCharsClick();
    settled();
    ASSERT_TRUE(content);
    ASSERT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->height(), 200) << "the default layout's bottom panels";
    EXPECT_EQ(content->Seen, QStringList{content->Now()});
    // Shown again after the user made it taller: at that size, once.
    form->resizeDocks({dock}, {260}, Qt::Vertical);
    settled();
    form->MenuItem("ViewSymbolPanel")->trigger();
    settled();
    ASSERT_TRUE(dock->isHidden());
    content->Seen.clear();
    form->MenuItem("ViewSymbolPanel")->trigger();
    settled();
    EXPECT_EQ(dock->height(), 260);
    EXPECT_EQ(content->Seen, QStringList{content->Now()});
}

TEST_F(DockPanelsTest, ExplorerIsMadeByTheTimerOnlyWhileItsPanelStillShows) {
    auto form = Open();
    int made = 0;
    Count(*form, "SidePanelExplorer1", made);
    form->MenuItem("ViewExplorerPanel1")->trigger();
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(form->TimerPool()->Enabled(TTimerPool::EnterExplorerPanel));
    EXPECT_EQ(form->TimerPool()->Interval(TTimerPool::EnterExplorerPanel), 500);
    // Hidden before the half second is over: nothing.
    form->MenuItem("ViewExplorerPanel1")->trigger();
    form->TimerPool()->Fire(TTimerPool::EnterExplorerPanel);
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(form->TimerPool()->Enabled(TTimerPool::EnterExplorerPanel));
    // Still shown: made once, after about half a second.
    form->MenuItem("ViewExplorerPanel1")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return made == 1; }, 3000));
    EXPECT_EQ(made, 1);
}

TEST_F(DockPanelsTest, LayoutIsKeptBetweenRunsAndAFloatingPanelStartsHiddenWithoutContent) {
    {
        auto form = Open();
        form->MenuItem("ViewMessagePanel")->trigger();
        form->MenuItem("ViewConvertPanel")->trigger();
        Close(form);
    }
    QFile file(Data + "/Data/DockLayout.xml");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    file.close();
    EXPECT_TRUE(xml.contains("<DockLayout")) << xml.constData();
    EXPECT_TRUE(xml.contains("Name=\"BottomPanelMessage\" Area=\"Bottom\"")) << xml.constData();
    {
        auto form = Create();
        int made = 0;
        Count(*form, "SidePanelConvert", made);
        form->show();
        QApplication::processEvents();
        EXPECT_EQ(made, 0);
        form->CreateVisiblePanelForms();
        EXPECT_EQ(made, 1);
        EXPECT_FALSE(form->DockPanel("BottomPanelMessage")->isHidden());
        EXPECT_FALSE(form->DockPanel("SidePanelConvert")->isHidden());
        EXPECT_TRUE(form->MenuItem("ViewConvertPanel")->isChecked());
        EXPECT_EQ(form->dockWidgetArea(form->DockPanel("SidePanelConvert")), Qt::RightDockWidgetArea);
        EXPECT_TRUE(form->DockPanel("SidePanelClips")->isHidden());
        Close(form);
    }
    // Saved floating: hidden, unchecked, no content; a damaged file gives the built-in layout.
    PutLayout("<Panel Name=\"SidePanelClips\" Area=\"Left\" Order=\"0\" Size=\"200\" Visible=\"true\" Floating=\"true\" "
              "Left=\"100\" Top=\"100\" Width=\"300\" Height=\"300\"/>\n");
    {
        auto form = Create();
        int made = 0;
        Count(*form, "SidePanelClips", made);
        form->show();
        QApplication::processEvents();
        form->CreateVisiblePanelForms();
        EXPECT_TRUE(form->DockPanel("SidePanelClips")->isHidden());
        EXPECT_FALSE(form->MenuItem("ViewClipsPanel")->isChecked());
        EXPECT_EQ(made, 0);
        Close(form);
    }
    PutTestFile(Data + "/Data/DockLayout.xml", "<DockLayout><Panel Name=\"BottomPanelMessage\" Visible=");
    {
        auto form = Open();
        for (QDockWidget* p : form->DockManager()->Panels()) EXPECT_TRUE(p->isHidden()) << p->objectName().toStdString();
        EXPECT_EQ(form->dockWidgetArea(form->DockPanel("SidePanelBookmarks")), Qt::RightDockWidgetArea);
        Close(form);
    }
}

TEST_F(DockPanelsTest, SizeRepairOfFloatingAndOverwideSidePanels) {
    PutLayout("<Panel Name=\"SidePanelClips\" Area=\"Left\" Order=\"0\" Size=\"200\" Visible=\"false\" Floating=\"true\" "
              "Left=\"100\" Top=\"100\" Width=\"50\" Height=\"50\"/>\n"
              "<Panel Name=\"SidePanelDocuments\" Area=\"Left\" Order=\"1\" Size=\"150\" Visible=\"true\" Floating=\"false\"/>\n"
              "<Panel Name=\"SidePanelConvert\" Area=\"Right\" Order=\"0\" Size=\"900\" Visible=\"true\" Floating=\"false\"/>\n");
    // At the start (the window takes its saved size after the layout is read), and again when the layout is
    // read into the shown window. The panel at the other side keeps its size (the overwide one squeezed it).
    auto form = Open();
    EXPECT_EQ(form->DockPanel("SidePanelConvert")->width(), 300);
    EXPECT_EQ(form->DockPanel("SidePanelDocuments")->width(), 150);
    form->OpenDockSiteFile();
    QApplication::processEvents();
    const QDockWidget* clips = form->DockPanel("SidePanelClips");
    EXPECT_EQ(clips->geometry().width(), 200);
    EXPECT_EQ(clips->geometry().height(), 400);
    EXPECT_EQ(form->DockPanel("SidePanelConvert")->width(), 300);
    EXPECT_EQ(form->DockPanel("SidePanelDocuments")->width(), 150);
}

TEST_F(DockPanelsTest, EdgeGroupsFollowThePositionTests) {
    auto form = Open();
    TDockManager* site = form->DockManager();
    TQvAction* left = form->FindAction("TogglePanelsLeftAction");
    ASSERT_TRUE(left && left->OnUpdate);
    left->OnUpdate();
    EXPECT_FALSE(left->isEnabled());  // no panel at the left edge
    form->TogglePanels(Qt::AlignLeft);  // does nothing

    form->MenuItem("ViewClipsPanel")->trigger();
    form->MenuItem("ViewConvertPanel")->trigger();
    form->MenuItem("ViewMessagePanel")->trigger();
    QApplication::processEvents();
    const struct {
        const char* Panel;
        bool Left, Right, Bottom;
    } cases[] = {{"SidePanelClips", true, false, false},
                 {"SidePanelConvert", false, true, false},
                 {"BottomPanelMessage", false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Panel);
        const QDockWidget* p = form->DockPanel(c.Panel);
        EXPECT_EQ(site->AtEdge(p, TPanelEdge::Left), c.Left);
        EXPECT_EQ(site->AtEdge(p, TPanelEdge::Right), c.Right);
        EXPECT_EQ(site->AtEdge(p, TPanelEdge::Bottom), c.Bottom);
    }
    left->OnUpdate();
    EXPECT_TRUE(left->isEnabled());

    // Collapsing keeps the panel in the layout; the Window menu's check shows the group pinned or not.
    QDockWidget* clips = form->DockPanel("SidePanelClips");
    form->TogglePanels(Qt::AlignLeft);
    EXPECT_TRUE(clips->isHidden());
    EXPECT_TRUE(site->PanelVisible(clips));
    form->UpdatePanelGroupChecks();
    EXPECT_FALSE(left->isChecked());
    EXPECT_TRUE(form->FindAction("TogglePanelsRightAction")->isChecked());
    form->TogglePanels(Qt::AlignLeft);
    EXPECT_FALSE(clips->isHidden());
    form->UpdatePanelGroupChecks();
    EXPECT_TRUE(left->isChecked());
    // The status bar's first panel runs the left group's toggle.
    ASSERT_TRUE(form->OnTogglePanels);
    form->OnTogglePanels(Qt::AlignLeft);
    EXPECT_TRUE(clips->isHidden());
}

TEST_F(DockPanelsTest, FindBarStaysLowestAfterABottomDrop) {
    auto form = Open();
    form->OpenSearchForm(false, true, false, false, false);
    QDockWidget* bar = form->PanelFindBar;
    ASSERT_TRUE(bar && !bar->isHidden());
    QDockWidget* message = form->DockPanel("BottomPanelMessage");
    form->MenuItem("ViewMessagePanel")->trigger();
    // The drop: the panel lands at the very bottom of the site.
    form->removeDockWidget(message);
    form->addDockWidget(Qt::BottomDockWidgetArea, message, Qt::Vertical);
    message->show();
    QApplication::processEvents();
    EXPECT_GT(bar->geometry().top(), message->geometry().top());
    EXPECT_FALSE(bar->isHidden());
}

TEST_F(DockPanelsTest, AnnotationBarAndDocumentMapOnEveryEditorOfTheSixGroupsAndOffRemovesAll) {
    auto form = Open();
    form->FDpiOverride = 144;
    form->ShowDocumentTabGroups(2, 2, 2);
    QList<TQvMemo*> memos;
    for (int g = 0; g < 6; ++g) {
        form->Documents()->SetActiveDocumentView(g);
        memos << form->Documents()->NewTextFile(QString("g%1.txt").arg(g), 0, false);
        ASSERT_TRUE(memos.last());
    }
    TQvAction* a = form->FindAction("ShowDocumentAnnotationBarAction");
    ASSERT_TRUE(a);
    a->trigger();
    EXPECT_TRUE(SettingsIni->ReadBool("EditorMisc", "ShowDocumentAnnotationBar", false));
    for (TQvMemo* m : memos) {
        ASSERT_TRUE(m->AnnotationPanel());
        EXPECT_EQ(m->AnnotationPanel()->width(), 30);  // round(20 x 144 / 96)
        EXPECT_EQ(m->AnnotationPanel()->parentWidget(), m->parentWidget());
    }
    // The document map follows its switch on every editor as well.
    TQvAction* map = form->FindAction("ShowDocumentMapAction");
    ASSERT_TRUE(map);
    map->trigger();
    EXPECT_TRUE(SettingsIni->ReadBool("EditorMisc", "ShowDocumentMap", false));
    for (TQvMemo* m : memos) EXPECT_TRUE(m->ShowDocumentMap());
    map->trigger();
    for (TQvMemo* m : memos) EXPECT_FALSE(m->ShowDocumentMap());
    a->trigger();
    EXPECT_FALSE(SettingsIni->ReadBool("EditorMisc", "ShowDocumentAnnotationBar", true));
    for (TQvMemo* m : memos) {
        EXPECT_EQ(m->AnnotationPanel(), nullptr);
        for (QWidget* w : m->parentWidget()->findChildren<QWidget*>("AnnotationPanel")) EXPECT_TRUE(w->isHidden());
    }
}

// Switched on, the bar reaches the documents made later too, and after a restart every document has one.
TEST_F(DockPanelsTest, AnnotationBarReachesLaterDocumentsAndStaysAfterARestart) {
    auto form = Open();
    TQvAction* a = form->FindAction("ShowDocumentAnnotationBarAction");
    ASSERT_TRUE(a);
    a->trigger();
    ASSERT_TRUE(a->isChecked());
    TQvMemo* later = form->Documents()->NewTextFile("later.txt", 0, false);
    ASSERT_TRUE(later);
    ASSERT_TRUE(later->AnnotationPanel()) << "a document made after the switch has no bar";
    EXPECT_EQ(later->AnnotationPanel()->parentWidget(), later->parentWidget());
    Close(form);

    form = Open();
    a = form->FindAction("ShowDocumentAnnotationBarAction");
    ASSERT_TRUE(a);
    TQvMemo* next = form->Documents()->NewTextFile("next.txt", 0, false);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->AnnotationPanel()) << "after a restart documents have no bar";
    QAction* item = form->MenuItem("ViewDocumentAnnotationBar");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isChecked());
    // Off again: nothing more gets one.
    a->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(next->AnnotationPanel());
    EXPECT_FALSE(form->Documents()->NewTextFile("off.txt", 0, false)->AnnotationPanel());
}

TEST_F(DockPanelsTest, EscInTheSearchResultsClosesTheirPanelOnlyWhenTheyHaveTheFocus) {
    auto form = Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TSearchResultsPanel* panel = form->SearchPanel();
    ASSERT_TRUE(panel);
    form->ViewSearchPanelClick();
    ASSERT_TRUE(panel->isVisible());
    QWidget* inside = panel->widget()->focusProxy() ? panel->widget()->focusProxy() : panel->widget();
    for (QWidget* w : panel->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus && w->isVisible()) {
            inside = w;
            break;
        }
    // Elsewhere (an editor) Esc leaves the panel.
    TQvMemo* memo = form->Documents()->NewTextFile("a.txt", 0, false);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_TRUE(panel->isVisible());
    inside->setFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(panel->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
}

}  // namespace MainFormDockPanels_test
