// The GUI-settings applier on the real main window: its rules for the menu style, tab widths, close buttons,
// the quick bar and the find bar, what a theme update leaves alone and what it redoes, the recent lists, the
// per-file store, the auto-save interval, a hand-edited key that is no number, the sizes per resolution and
// the document tab colours.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/TabGroups.h"
#include "app/shell/TimerPool.h"
#include "common/QvMRUList.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace MainFormCustomizeTest {

struct TCustomizeFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    // The window on a first start whose settings template holds Settings.
    TMainForm& Shown(const QString& Settings = QString()) {
        PutTestFile(App + "/_Quillon.ini", "\xFF\xFE" + Utf16(Settings, false));
        Form = Create({"/NOREOPEN"});
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        return *Form;
    }
    void Apply(const char* Section, const char* Key, const QString& Value, bool Theme = false) {
        SettingsIni->WriteString(Section, Key, Value);
        Form->Helper()->SetCustomize(Theme, false, false, false);
    }
    TPageControl* Group(int I) const { return Form->Documents()->GetPageControlFromIndex(I); }
};

}  // namespace MainFormCustomizeTest

using namespace MainFormCustomizeTest;

TEST_F(TCustomizeFixture, MenuStyleTabWidthsCloseButtonsQuickBarAndFindBar) {
    TMainForm& form = Shown("[Customize]\nMenuStyle=1\nMaxTabWidth=0\nTabWidth=120\nViewQuickbar=1\n");
    // MenuStyle=1 stands for the normal style of this system, and the value is stored.
    EXPECT_EQ(SettingsIni->ReadInteger("Customize", "MenuStyle", 0), 6);
    EXPECT_EQ(form.MenuBarStyle()->DrawStyle, tdsNormal);
    Apply("Customize", "MenuStyle", "3");
    EXPECT_EQ(form.MenuBarStyle()->DrawStyle, tdsWindowsXP);
    Apply("Customize", "MenuStyle", "9");  // another value leaves the drawing as it is
    EXPECT_EQ(form.MenuBarStyle()->DrawStyle, tdsWindowsXP);

    // MaxTabWidth=0: automatic widths whatever TabWidth says; on, every group takes TabWidth.
    for (int g = 0; g < 6; ++g) EXPECT_EQ(Group(g)->DocumentTabBar()->FixedTabWidth(), 0);
    Apply("Customize", "MaxTabWidth", "1");
    for (int g = 0; g < 6; ++g) EXPECT_EQ(Group(g)->DocumentTabBar()->FixedTabWidth(), 120);

    // TabCloseBtn: 2 none, 7 leaves them as they were, 1 only the active tab.
    Apply("Customize", "TabCloseBtn", "2");
    EXPECT_FALSE(Group(0)->tabsClosable());
    Apply("Customize", "TabCloseBtn", "7");
    EXPECT_FALSE(Group(0)->tabsClosable());
    Apply("Customize", "TabCloseBtn", "1");
    EXPECT_TRUE(Group(3)->tabsClosable());
    EXPECT_EQ(Group(3)->DocumentTabBar()->CloseButtons(), tcbActiveTab);

    // ViewQuickbar=1 with a visible tab shows the quick bar; without one it stays hidden and unchecked.
    QAction* quick = form.ActionList()->Find("ToggleUserToolbarAction");
    EXPECT_TRUE(form.etPageControl->isVisible());
    EXPECT_TRUE(quick->isChecked());
    for (int i = 0; i < form.etPageControl->count(); ++i) form.etPageControl->setTabVisible(i, false);
    form.Helper()->SetCustomize(false, false, false, false);
    EXPECT_FALSE(form.etPageControl->isVisible());
    EXPECT_FALSE(quick->isChecked());

    // SearchInWindow (on without the key) closes the docked find bar and stores FindReplaceBar=0.
    form.OpenSearchForm(false, true, false, false, false);
    ASSERT_TRUE(form.FindBarVisible());
    SettingsIni->WriteInteger("Customize", "FindReplaceBar", 2);
    form.Helper()->SetCustomize(false, false, false, false);
    EXPECT_FALSE(form.FindBarVisible());
    EXPECT_EQ(SettingsIni->ReadInteger("Customize", "FindReplaceBar", -1), 0);
    Apply("Customize", "SearchInWindow", "0");
    form.OpenSearchForm(false, true, false, false, false);
    SettingsIni->WriteInteger("Customize", "FindReplaceBar", 2);
    form.Helper()->SetCustomize(false, false, false, false);
    EXPECT_TRUE(form.FindBarVisible());
    EXPECT_EQ(SettingsIni->ReadInteger("Customize", "FindReplaceBar", -1), 2);

    // A double click on the free part of a tab row runs New.
    const int before = form.Documents()->GetPageControlFromIndex(0)->PageCount();
    ASSERT_TRUE(Group(0)->OnEmptyBarDoubleClick);
    Group(0)->OnEmptyBarDoubleClick(Group(0));
    EXPECT_EQ(Group(0)->PageCount(), before + 1);
}

// Every button of the quick bar shows a picture or its whole caption; the PHP documentation button, once cut to
// "cu" for want of a picture, has one.
TEST_F(TCustomizeFixture, QuickBarButtonsShowAPictureOrTheirWholeCaption) {
    TMainForm& form = Shown("[Customize]\nViewQuickbar=1\n");
    ASSERT_TRUE(form.etPHPDocumentor);
    EXPECT_FALSE(form.etPHPDocumentor->icon().isNull());
    EXPECT_EQ(form.etPHPDocumentor->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // A button without a picture (another icon theme may lack one) keeps the width of its caption.
    form.etPHPDocumentor->setIcon(QIcon());
    form.etPHPDocumentor->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (int pass = 0; pass < 2; ++pass) {
        form.Helper()->SetCustomize(false, false, false, false);
        QApplication::processEvents();
        for (QToolBar* bar : {form.ToolBarGeneral, form.ToolbarScript})
            for (QToolButton* b : bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (b->objectName().startsWith("qt_") || b->icon().isNull() == false) continue;
                SCOPED_TRACE(b->objectName().toStdString() + " \"" + b->text().toStdString() + "\"");
                EXPECT_GE(b->width(), b->sizeHint().width());
            }
    }
}

TEST_F(TCustomizeFixture, AThemeUpdateLeavesListsFontsTabsAndDockAloneButRedoesEveryEditor) {
    TMainForm& form = Shown("[Customize]\nMenuRecent=30\nHomeRecent=10\nMenuRecentlyClosed=5\nHomeRecentlyClosed=7\n");
    // Capacities are the larger of the menu and home counts; the menu shows the menu count.
    EXPECT_EQ(form.RecentFiles()->Capacity(), 30);
    EXPECT_EQ(form.RecentFiles()->MaxDisplay(), 30);
    EXPECT_EQ(form.RecentlyClosed()->Capacity(), 7);
    EXPECT_EQ(form.RecentlyClosed()->MaxDisplay(), 5);
    EXPECT_EQ(form.RecentProjects()->Capacity(), 65535);
    form.Documents()->NewTextFile("a.txt", 0, false);
    TQvDocumentMemo* memo = form.Documents()->GetMemoControl();
    ASSERT_TRUE(memo);
    const QFont appFont = QApplication::font();

    SettingsIni->WriteString("Customize", "MenuRecent", "3");
    SettingsIni->WriteString("Customize", "BottomTabs", "1");
    SettingsIni->WriteString("Customize", "AutoOpenPanels", "0");
    SettingsIni->WriteString("Customize", "GUIFontSize", "15");
    SettingsIni->WriteString("EditorMisc", "CaretWidth", "4");
    memo->SetDoThreadInvalidate(false);
    form.Helper()->SetCustomize(true, false, false, false);
    EXPECT_EQ(form.Helper()->FCustomizeSteps, QList<int>({1, 2, 3, 5, 6, 8, 9, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(form.RecentFiles()->Capacity(), 30);
    EXPECT_EQ(Group(0)->tabPosition(), QTabWidget::North);
    EXPECT_TRUE(form.DockManager()->AutoOpenOnHover);
    EXPECT_EQ(QApplication::font(), appFont);
    // Every editor is initialised again: its behaviour settings and a repaint from its analysis.
    EXPECT_EQ(memo->CaretWidth(), 4);
    EXPECT_TRUE(memo->DoThreadInvalidate());

    form.Helper()->SetCustomize(false, false, false, false);
    EXPECT_EQ(form.RecentFiles()->Capacity(), 10);
    EXPECT_EQ(Group(5)->tabPosition(), QTabWidget::South);
    EXPECT_FALSE(form.DockManager()->AutoOpenOnHover);
    EXPECT_EQ(QApplication::font().pointSizeF(), 15);
    QApplication::setFont(appFont);
}

TEST_F(TCustomizeFixture, StoreFlagsAutoSaveAndAKeyThatIsNoNumber) {
    TMainForm& form = Shown("[Customize]\nStoreEncoding=1\nStoreCursor=0\n[EditorMisc]\nNavigationHistoryOffset=x\n"
                            "[AutoSave]\nEnable=1\nInterval=5\n");
    // The offset counts as 0 and every later step still ran.
    EXPECT_EQ(form.Helper()->NavigationHistoryOffset, 0);
    EXPECT_EQ(form.Helper()->FCustomizeSteps.size(), 17);
    TFileQue& q = form.Documents()->FileQ();
    EXPECT_TRUE(q.StoreEncoding);
    EXPECT_FALSE(q.StoreCursor);
    EXPECT_TRUE(q.StoreFoldState);
    EXPECT_EQ(q.MaxIndex(), 10);
    // Auto-save minutes; 0, below 0 and text give 10 minutes instead of a timer firing without pause.
    TTimerPool* pool = form.TimerPool();
    EXPECT_EQ(pool->Interval(TTimerPool::AutoSave), 300000);
    EXPECT_TRUE(pool->Enabled(TTimerPool::AutoSave));
    for (const char* v : {"0", "-3", "abc"}) {
        Apply("AutoSave", "Interval", v);
        EXPECT_EQ(pool->Interval(TTimerPool::AutoSave), 600000) << v;
    }
    // Switched off, the timer is left as it is.
    Apply("AutoSave", "Interval", "2");
    Apply("AutoSave", "Enable", "0");
    EXPECT_EQ(pool->Interval(TTimerPool::AutoSave), 120000);
    Apply("EditorMisc", "NavigationHistoryOffset", "7");
    EXPECT_EQ(form.Helper()->NavigationHistoryOffset, 7);
}

TEST_F(TCustomizeFixture, ToolbarSizesPerResolutionOnTheWindow) {
    TMainForm& form = Shown();
    struct {
        int Dpi;
        const char* Scaling;
        int Image, Button, Panel, Editor, Icon;
    } const rows[] = {
        {96, "100", 16, 28, 26, 28, 16},
        {144, "100", 24, 42, 39, 42, 24},
        {192, "100", 32, 56, 52, 56, 32},
        {192, "105", 32, 56, 52, 56, 34},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.Dpi << " dpi " << r.Scaling);
        form.FDpiOverride = r.Dpi;
        SettingsIni->WriteString("Customize", "ImageScaling", r.Scaling);
        form.Helper()->SetCustomize(false, false, false, true);
        EXPECT_EQ(form.FToolbarImageList.ImageSize, r.Image);
        EXPECT_EQ(form.FPanelToolbarSize, r.Panel);
        EXPECT_EQ(form.FToolbarSize, r.Panel);
        EXPECT_EQ(form.FEditorToolbarSize, r.Editor);
        EXPECT_EQ(form.FFileTypeImageSize, r.Icon);
        EXPECT_EQ(Group(2)->tabBar()->iconSize(), QSize(r.Icon, r.Icon));
        auto* open = form.ToolBar->findChild<QToolButton*>("TBOpen");
        ASSERT_TRUE(open);
        EXPECT_EQ(open->size(), QSize(r.Button, r.Button));
        EXPECT_EQ(form.ToolBar->height(), r.Button + 1);
        EXPECT_EQ(form.tbSyntax->height(), r.Button);
    }
    // ToolbarSize=7 is the largest size: 14 pixels at 96 dpi.
    form.FDpiOverride = 96;
    SettingsIni->WriteString("Customize", "ImageScaling", "100");
    SettingsIni->WriteString("Customize", "ToolbarSize", "7");
    form.Helper()->SetCustomize(false, false, false, true);
    EXPECT_EQ(form.ToolBar->findChild<QToolButton*>("TBOpen")->width(), 30);
}

TEST_F(TCustomizeFixture, DocumentTabColoursBottomTabsAndTheEditorFonts) {
    TMainForm& form = Shown("[Customize]\nBottomTabs=1\nBoldFontActiveTab=1\n[Theme_Windows]\nActiveEditorTabColor=255\n");
    for (int g = 0; g < 6; ++g) {
        EXPECT_EQ(Group(g)->tabPosition(), QTabWidget::South);
        const TDocumentTabLook& look = Group(g)->DocumentTabBar()->Look();
        EXPECT_TRUE(look.Custom);
        EXPECT_EQ(look.Active, QColor(255, 0, 0));
        EXPECT_EQ(look.ActiveTo, QColor(255, 255, 255));
        EXPECT_EQ(look.ActiveText, QColor(0, 0, 0));
        EXPECT_TRUE(look.BoldActive);
        EXPECT_EQ(look.Frame, g == 5);
    }
    // The splash colour is written again on every run of the applier.
    SettingsIni->WriteInteger("Window", "Splash_PanelColor", 1);
    form.Helper()->SetCustomize(false, false, false, false);
    EXPECT_EQ(TColor(SettingsIni->ReadInteger("Window", "Splash_PanelColor", 1)), ColorToRGB(clWindow));
    // The first start wrote installed open fonts into the empty editor font keys.
    const QStringList families = QFontDatabase::families();
    for (const char* s : {"Syntax General", "Text", "Terminal"})
        EXPECT_TRUE(families.contains(SettingsIni->ReadString(s, "Font", ""))) << s;
    // The tab height: the caption's text height and 10 pixels at 96 dpi.
    EXPECT_EQ(Group(1)->DocumentTabBar()->TabHeight(), QFontMetrics(form.font()).height() + 10);
}

// ---- pop-up menus: draw style and font

namespace MainFormCustomizeTest {
// The share of the item's pixels in Colour.
double ShareOf(const QImage& Image, const QRect& R, const QColor& Colour) {
    int hits = 0;
    for (int y = R.top(); y <= R.bottom(); ++y)
        for (int x = R.left(); x <= R.right(); ++x)
            if (QColor(Image.pixel(x, y)).rgb() == Colour.rgb()) ++hits;
    return double(hits) / std::max(1, R.width() * R.height());
}
}  // namespace MainFormCustomizeTest

TEST_F(TCustomizeFixture, PopupMenusTakeTheDrawStyleEachTimeTheyOpen) {
    TMainForm& form = Shown();
    SettingsIni->DeleteKey("Customize", "MenuStyle");
    QMenu* menu = form.EditorTabPopup;
    auto open = [&] { Q_EMIT menu->aboutToShow(); };
    open();
    EXPECT_EQ(SettingsIni->ReadInteger("Customize", "MenuStyle", 0), 6) << "absent: the default, stored";
    auto* style = qobject_cast<TPopupMenuStyle*>(menu->style());
    ASSERT_NE(style, nullptr);
    SettingsIni->WriteInteger("Customize", "MenuStyle", 1);
    open();
    EXPECT_EQ(SettingsIni->ReadInteger("Customize", "MenuStyle", 0), 6);

    const QColor highlight = menu->palette().color(QPalette::Highlight);
    const QColor accent = style->AccentColor();
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
        if (!item && a->isVisible() && a->isEnabled() && !a->isSeparator() && !a->menu()) item = a;
    ASSERT_NE(item, nullptr);
    for (auto [value, draw] : {std::pair{2, tdsOfficeXP}, {3, tdsWindowsXP}, {4, tdsWindowsVista}, {5, tdsClassic},
                               {6, tdsNormal}}) {
        SettingsIni->WriteInteger("Customize", "MenuStyle", value);
        menu->popup(QPoint(0, 0));
        QApplication::processEvents();
        EXPECT_EQ(style->DrawStyle, draw) << value;
        menu->setActiveAction(item);
        QApplication::processEvents();
        const QImage shot = menu->grab().toImage();
        const QRect r = menu->actionGeometry(item);
        const TMenuItemColors c = SelectedMenuItemColors(draw, accent, highlight, true);
        // The fill covers most of the item (text and icon take the rest), the frame its left edge.
        EXPECT_GT(ShareOf(shot, r.adjusted(1, 1, -1, -1), c.Brush), 0.4) << value;
        EXPECT_EQ(QColor(shot.pixel(r.left(), r.center().y())).rgb(), c.Frame.rgb()) << value;
        menu->hide();
    }
    // Other values: written back, the menu's drawing as it was.
    for (int value : {0, 7}) {
        SettingsIni->WriteInteger("Customize", "MenuStyle", 5);
        open();
        SettingsIni->WriteInteger("Customize", "MenuStyle", value);
        SettingsIni->DeleteKey("Customize", "Unrelated");
        open();
        EXPECT_EQ(SettingsIni->ReadInteger("Customize", "MenuStyle", -1), value);
        EXPECT_EQ(style->DrawStyle, tdsClassic) << value;
    }
}

TEST_F(TCustomizeFixture, MenuFontReachesTheBarItsMenusAndEveryPreparedPopup) {
    TMainForm& form = Shown();
    const QString family = QFontDatabase::families().value(1, QStringLiteral("Sans"));
    form.Helper()->SetMenuFont(family, 13, 0);
    EXPECT_EQ(form.menuBar()->font().family(), family);
    EXPECT_EQ(form.menuBar()->font().pointSizeF(), 13);
    for (QMenu* m : form.menuBar()->findChildren<QMenu*>()) EXPECT_EQ(m->font().family(), family) << m->objectName().toStdString();
    for (QMenu* m : {form.EditorTabPopup, form.PopTabList})
        EXPECT_EQ(m->font().pointSizeF(), 13) << m->objectName().toStdString();
    if (form.popTextDiffButton) EXPECT_EQ(form.popTextDiffButton->font().pointSizeF(), 13);
    // A menu of its own, prepared as every pop-up is before it opens, takes the font and the draw style.
    QMenu own;
    own.addAction("x");
    form.ApplyMenuFontToPopup(&own);
    EXPECT_EQ(own.font().family(), family);
    EXPECT_EQ(own.font().pointSizeF(), 13);
    EXPECT_NE(qobject_cast<TPopupMenuStyle*>(own.style()), nullptr);
}
