// The window chrome: menu bar drawing and editor-only items, the settings dialog, toolbars with their stores,
// the editor toolbar's places, the quick bar, the status bar panels and the saved layout.
#include "MainFormFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/shell/MainMenu.h"
#include "app/shell/StatusBar.h"
#include "app/shell/Toolbars.h"
#include "app/shell/Trace.h"

#include "app/documents/TabGroups.h"

#include <QListWidget>
#include <QMainWindow>
#include <QTimer>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QStyleOptionMenuItem>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <stdexcept>

namespace {

// Object names of the menu items that are enabled only while an editor is active. There are 19,
// and EditorOnlyItemsFollowTheActiveDocument expects that number, so a change to the list needs a
// change there.
const char* const kEditorOnly[] = {"ElMenuItem271", "ElMenuItem144", "ElMenuItem272", "ViewLineNumbers", "ViewHighlight",
                                   "ViewSpecial", "mFormatCase", "mFormatTabsSpaces", "mFormatSort", "ConvertEncoding",
                                   "mFormatFileFormat", "ViewCodePage", "mFormatBlock", "HtmlMenuText",
                                   "HtmlMenuParagraph", "HtmlMenuList", "HtmlMenuTable", "HtmlMenuFrames",
                                   "mHtmlConvertion"};

// Base of the window tests. Settings fills the template file, Shown then creates and shows the
// window from it, and the helpers read menu states. Settings has to run before Shown, since the
// window takes its values at creation.
struct TChromeFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    // Settings of the template, the first start's settings file.
    void Settings(const std::function<void(TMemIniFileW&)>& Fill) {
        // Code page 1200 is UTF-16 LE. The values are only in memory until UpdateFile writes them.
        // An existing template is opened again, so several calls add up.
        TMemIniFileW tmpl(App + "/_Quillon.ini", 1200);
        Fill(tmpl);
        tmpl.UpdateFile();
    }
    TMainForm& Shown(const QStringList& Args = {}) {
        ShipEnglish();
        // These tests work with the quick bar shown (the settings applier hides it without the key).
        Settings([](TMemIniFileW& Ini) {
            // Written only when the key is missing, so a test that chose its own value through
            // Settings beforehand keeps it.
            if (!Ini.ValueExists("Customize", "ViewQuickbar")) Ini.WriteBool("Customize", "ViewQuickbar", true);
        });
        Form = Create(Args);
        Form->FMainformActive = true;
        Form->show();
        // Waiting for exposure matters because later checks read visibility and geometry, which
        // are settled only once the window is really on the screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        Form->resize(1000, 600);  // the first show placed it at three quarters of the screen
        // Lets the event loop deliver the resize, so that the layout is final before a test
        // measures it.
        QTest::qWait(10);
        return *Form;
    }
    QStringList EnabledEditorItems() const {
        QStringList on;
        for (const char* n : kEditorOnly) {
            QAction* a = Form->MenuItem(n);
            // An unknown name fails the test with that name and is then skipped, so one renamed
            // item does not crash the rest of the loop.
            EXPECT_TRUE(a) << n;
            if (a && a->isEnabled()) on << n;
        }
        return on;
    }
    void OpenMenus() {
        // Runs the same handler as opening these three menus, which brings their items up to date.
        // Call it after changing the active page and before EnabledEditorItems.
        for (const char* m : {"EditMenu", "FormatMenu", "HtmlMenu"}) Form->TopMenuClick(Form->Menu(m));
    }
};

// A file that cannot be opened gives an empty array, the same as an empty file. Where the
// difference matters, check for existence first.
QByteArray ReadAll(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QColor RenderedPixel(const QImage& Image, int X, int Y) { return Image.pixelColor(X, Y); }

}  // namespace

TEST_F(TChromeFixture, ThirteenMenusInOrderAndTheSyntaxMenuOnItsButton) {
    Shown();
    QStringList names;
    // Relies on each entry of the bar having a menu; a plain action there would be a null
    // dereference, not a failed comparison.
    for (QAction* a : Form->menuBar()->actions()) names << a->menu()->objectName();
    EXPECT_EQ(names, (QStringList{"FileMenu", "EditMenu", "SearchMenu", "ViewMenu", "FormatMenu", "ProjectMenu",
                                  "HtmlMenu", "OptionsMenu", "ToolsMenu", "MacrosMenu", "ScriptMenu", "WindowMenu",
                                  "HelpMenu"}));
    ASSERT_TRUE(Form->tbSyntax);
    // The button must hold the very menu object that the syntax component owns, so the pointers
    // are compared and not the contents.
    EXPECT_EQ(Form->tbSyntax->menu(), Form->Documents()->Syntax().ElSyntaxMenu());
    // Opening a menu records it in the action trace.
    Form->TopMenuClick(Form->Menu("FormatMenu"));
    EXPECT_TRUE(Form->ActionTraceList().join('\n').contains("FormatMenuClick()="));
}

TEST_F(TChromeFixture, EditorOnlyItemsFollowTheActiveDocument) {
    Shown();
    OpenMenus();
    EXPECT_TRUE(EnabledEditorItems().isEmpty()) << EnabledEditorItems().join(' ').toStdString();
    // The handler is called without a sender here and with the action further down; in both cases
    // it has to update the action found in the list.
    Form->ShowRulerActionUpdate(nullptr);
    EXPECT_FALSE(Form->ActionList()->Find("ShowRulerAction")->isEnabled());

    Form->Documents()->NewTextFile("a.txt", 0, false);
    OpenMenus();
    EXPECT_EQ(EnabledEditorItems().size(), 19);
    Form->ShowRulerActionUpdate(nullptr);
    EXPECT_TRUE(Form->ActionList()->Find("ShowRulerAction")->isEnabled());

    // A tab without an editor (a preview, a start page) active.
    TPageControl* pc = Form->Documents()->GetPageControlFromIndex(0);
    // The text document stays open behind this page. The items must go off because the active page
    // has no editor, not because no document is left.
    auto* sheet = new TElTabSheet(pc);
    pc->addTab(sheet, "page");
    pc->SetActivePage(sheet);
    OpenMenus();
    EXPECT_TRUE(EnabledEditorItems().isEmpty());
    Form->ShowRulerActionUpdate(Form->ActionList()->Find("ShowRulerAction"));
    EXPECT_FALSE(Form->ActionList()->Find("ShowRulerAction")->isEnabled());
}

TEST(MenuBarStyle, SelectedItemFillAndFramePerDrawStyle) {
    const QColor accent(0, 120, 215), highlight(200, 100, 50);
    // Percent p darkens each channel by round(p * 2.55) / 256: 80 -> 204, 90 -> 230, 70 -> 178.
    const QColor h90(179, 89, 44), h70(139, 69, 34), a80(0, 95, 171);
    // On the newer platform tdsNormal and tdsClassic use the accent colour, and classic frames it
    // at 80 percent: 215 * 204 / 256 = 171.3, cut to 171. On the older one both use the highlight
    // at 90 percent: 200 * 230 / 256 = 179.7, cut to 179. The other styles keep the highlight even
    // on the newer platform, with a 70 percent frame.
    const struct {
        TMenuDrawStyle Style;
        bool Newer;
        QColor Brush, Frame;
    } cases[] = {{tdsNormal, true, accent, accent},   {tdsClassic, true, accent, a80},
                 {tdsNormal, false, h90, h90},        {tdsClassic, false, h90, h90},
                 {tdsOfficeXP, true, h90, h70},       {tdsWindowsXP, true, h90, h70},
                 {tdsWindowsVista, true, h90, h70},   {tdsOffice2003, true, h90, h70}};
    QMenuBar bar;
    for (const auto& c : cases) {
        TMenuBarStyle style;
        style.DrawStyle = c.Style;
        style.NewerPlatform = c.Newer;
        style.AccentColor = [&] { return accent; };
        QStyleOptionMenuItem option;
        // initFrom overwrites palette, rectangle and state with those of the bar, so it has to
        // come before the assignments below.
        option.initFrom(&bar);
        option.palette.setColor(QPalette::Highlight, highlight);
        option.palette.setColor(QPalette::HighlightedText, Qt::white);
        option.rect = QRect(0, 0, 60, 20);
        option.text = "&Edit";
        option.state = QStyle::State_Enabled | QStyle::State_Selected;
        option.menuItemType = QStyleOptionMenuItem::Normal;
        QImage image(60, 20, QImage::Format_RGB32);
        // Black is none of the expected colours, so a pixel the style leaves undrawn fails the
        // comparison.
        image.fill(Qt::black);
        {
            // The painter lives in its own block: it must have ended before the image's pixels are
            // read.
            QPainter p(&image);
            style.drawControl(QStyle::CE_MenuBarItem, &option, &p, &bar);
        }
        // Two opposite corners stand for the frame. The point (2, 2) lies inside it and still
        // clear of the caption, so it shows the fill.
        EXPECT_EQ(RenderedPixel(image, 0, 0), c.Frame) << int(c.Style) << c.Newer;
        EXPECT_EQ(RenderedPixel(image, 59, 19), c.Frame) << int(c.Style);
        EXPECT_EQ(RenderedPixel(image, 2, 2), c.Brush) << int(c.Style) << c.Newer;
        // The caption is drawn in the highlight-text colour somewhere in the middle.
        bool white = false;
        // One fully white pixel is enough. The search keeps to the middle of the item, since glyph
        // edges may be blended and the exact glyph positions depend on the font.
        for (int x = 15; x < 45 && !white; ++x)
            for (int y = 4; y < 16 && !white; ++y) white = RenderedPixel(image, x, y) == QColor(Qt::white);
        EXPECT_TRUE(white) << int(c.Style);
    }
}

TEST(TMenuBarStyleTest, AnUnselectedTitleHasNoLineUnderIt) {
    // The bar draws its bottom line once along its whole width; a title drawn over it adds none of its own.
    QMenuBar bar;
    TMenuBarStyle style;
    QStyleOptionMenuItem option;
    option.initFrom(&bar);
    option.rect = QRect(0, 0, 60, 20);
    option.text = "&Edit";
    option.state = QStyle::State_Enabled;
    option.menuItemType = QStyleOptionMenuItem::Normal;
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        style.drawControl(QStyle::CE_MenuBarItem, &option, &p, &bar);
    }
    // Column 2 is compared with its own top pixel, so the check does not depend on the background
    // colour. A line along the bottom would make row 19 differ.
    for (int y = 0; y < 20; ++y) EXPECT_EQ(RenderedPixel(image, 2, y), RenderedPixel(image, 2, 0)) << "row " << y;
}

TEST_F(TChromeFixture, OptionsDialogHaltsTheEditorThreadAndCancelChangesNothing) {
    Shown();
    TQvMemo* memo = Form->Documents()->NewTextFile("a.txt", 0, false);
    ASSERT_TRUE(memo);
    Form->tbSyntax->setText("PlainText");
    bool haltedWhileOpen = false;
    QString highlighter;
    int result = QDialog::Rejected;
    // Called in place of the dialog's modal run, with its return value taken as the dialog's
    // result. It captures by reference, so changing result below changes the answer of the next
    // run.
    Form->OnExecDialog = [&](QDialog& D) {
        // Read inside the callback because the halt lasts only as long as the dialog; after the
        // click it must be off again.
        haltedWhileOpen = memo->HaltBkThread();
        highlighter = static_cast<TOptionDialog&>(D).FCurrentHighlighterName;
        return result;
    };
    const int before = Form->FUpdateSettingsCount;
    Form->OptionsSettingsClick();
    EXPECT_TRUE(haltedWhileOpen);
    EXPECT_FALSE(memo->HaltBkThread());
    EXPECT_EQ(highlighter, "PlainText");
    EXPECT_EQ(Form->FUpdateSettingsCount, before);

    result = QDialog::Accepted;
    Form->OptionsSettingsClick();
    // Accepting applies the settings exactly once; the cancelled run before left the counter
    // alone.
    EXPECT_EQ(Form->FUpdateSettingsCount, before + 1);

    // A dialog that raises still lets the thread run again.
    Form->OnExecDialog = [&](QDialog&) -> int { throw std::runtime_error("dialog"); };
    // The exception must still reach the caller: the halt is undone on the way out, but the error
    // is not swallowed.
    EXPECT_THROW(Form->OptionsSettingsClick(), std::runtime_error);
    EXPECT_FALSE(memo->HaltBkThread());
}

TEST_F(TChromeFixture, EditorToolbarInEachPlace) {
    Shown();
    QWidget* panels = Form->Documents()->Panels();
    for (bool two : {false, true}) {
        // The second argument turns the second tab group on or off, so each of the four places is
        // tried with one group and with two.
        Form->ShowDocumentTabGroups(1, two ? 1 : 0, 0);
        for (int align : {aleTop, aleLeft, aleRight, aleBottom}) {
            SCOPED_TRACE(testing::Message() << "align " << align << " two groups " << two);
            Form->Helper()->SetAlignEditorToolbar(align);
            QTest::qWait(20);
            QWidget* p = Form->ElPanel1;
            // Toolbar and tab groups need not share a parent, so both rectangles are mapped into
            // the window's coordinates before their edges are compared.
            const QRect r(p->mapTo(Form.get(), QPoint(0, 0)), p->size());
            const QRect g(panels->mapTo(Form.get(), QPoint(0, 0)), panels->size());
            const bool horizontal = align == aleTop || align == aleBottom;
            EXPECT_EQ(Form->ElToolbar1->orientation(), horizontal ? Qt::Horizontal : Qt::Vertical);
            // The thickness is 28 pixels in each place: the height of a horizontal bar, the width
            // of a vertical one.
            EXPECT_EQ(horizontal ? r.height() : r.width(), 28);
            const char* const items[] = {"ViewEdBarTop", "ViewEdBarLeft", "ViewEdBarRight", "ViewEdBarBottom"};
            // The place value is the index into this array, so its order must match the constants:
            // top 0, left 1, right 2, bottom 3.
            EXPECT_TRUE(Form->MenuItem(items[align])->isChecked());
            switch (align) {
            // QRect::bottom is the last row inside the rectangle. A bar from 40 with height 28
            // ends at 67, and the groups must start at 68, with neither gap nor overlap.
            case aleTop: EXPECT_EQ(r.bottom() + 1, g.top()); break;
            case aleLeft: EXPECT_EQ(r.right() + 1, g.left()); break;
            case aleBottom: EXPECT_EQ(g.bottom() + 1, r.top()); break;
            case aleRight: {
                EXPECT_EQ(g.right() + 1, r.left());
                if (two) {
                    QWidget* second = Form->Documents()->GetPageControlFromIndex(1);
                    ASSERT_TRUE(second->isVisible());
                    // The bar belongs right of the second group, not between the two. Mapping the
                    // point at x = width already gives the first column outside, so no 1 is added
                    // here.
                    EXPECT_EQ(second->mapTo(Form.get(), QPoint(second->width(), 0)).x(), r.left());
                }
                break;
            }
            }
        }
    }
    // A value outside the four places is stored and moves nothing.
    const QPoint at = Form->ElPanel1->pos();
    // The loop's last round left the bar at the bottom. The value 7 is kept as the setting, but
    // the bar must not move from there.
    Form->Helper()->SetAlignEditorToolbar(7);
    EXPECT_EQ(Form->Helper()->AlignEditorToolbar(), 7);
    EXPECT_EQ(Form->ElPanel1->pos(), at);
}

TEST_F(TChromeFixture, OlderButtonFileOnceThenTheToolbarStore) {
    // The length is given explicitly, and the two bytes are the UTF-16 LE byte order mark that
    // tells the reader how to decode the file.
    QByteArray utf16("\xFF\xFE", 2);
    const QString text = "[Buttons]\r\nTBSave=0\r\nTBOpen=0\r\ntbSaveAs=0\r\n";
    // QString counts 16-bit units, so the byte count is twice its size. The bytes are copied in
    // the machine's order, which matches the mark on a little-endian platform.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    PutTestFile(Data + "/Data/Toolbars/Main01.ini", utf16);
    PutTestFile(Data + "/Data/Toolbars/User.ini", "[Buttons]\r\nusClose=0\r\n");  // without the mark: read as UTF-8
    // The button files have to be in place before this, as they are taken over while the window is
    // created.
    Form = Create();
    // A listed 0 wins over the three fixed buttons; a button without a key stays shown.
    EXPECT_FALSE(ToolbarControlVisible(Form->ToolBar, "TBSave"));
    EXPECT_FALSE(ToolbarControlVisible(Form->ToolBar, "TBOpen"));
    EXPECT_FALSE(ToolbarControlVisible(Form->ToolBar, "tbSaveAs"));
    EXPECT_TRUE(ToolbarControlVisible(Form->ToolBar, "TBNew"));
    EXPECT_TRUE(ToolbarControlVisible(Form->ToolBar, "TBSaveAll"));
    EXPECT_FALSE(ToolbarControlVisible(Form->ToolBarGeneral, "usClose"));
    // The old files are gone after the take-over. If they stayed, the next start would apply them
    // again over what the toolbar store holds.
    EXPECT_FALSE(QFile::exists(Data + "/Data/Toolbars/Main01.ini"));
    EXPECT_FALSE(QFile::exists(Data + "/Data/Toolbars/User.ini"));
    MoveToolbarControl(Form->ToolBar, "TBOptions", -1);
    // The order is remembered after TBOptions has moved one place forward, so the second start has
    // a change of order to restore and not just the default.
    const QStringList order = ToolbarControlNames(Form->ToolBar);
    Form->SaveToolbarLayouts();
    EXPECT_TRUE(ReadAll(Data + "/Data/Toolbars/Toolbar_Main.ini").startsWith("\xFF\xFE"));
    // Window first, then settings: the window uses the settings object while it lives. With both
    // gone, the next Create has to rebuild its state from the files alone.
    Form.reset();
    SettingsIni.reset();

    Form = Create();
    EXPECT_EQ(ToolbarControlNames(Form->ToolBar), order);
    // The old file no longer exists, so a hidden TBSave can now come only from the saved layout.
    EXPECT_FALSE(ToolbarControlVisible(Form->ToolBar, "TBSave"));
    EXPECT_TRUE(ToolbarControlVisible(Form->ToolBar, "TBNew"));
    EXPECT_FALSE(ToolbarControlVisible(Form->ToolBarGeneral, "usClose"));
}

TEST_F(TChromeFixture, CustomisationDialogFromTheContextMenuOfTheEditorToolbar) {
    Shown();
    // Remembers which toolbar the menu was opened on. Both commands below depend on it: the dialog
    // preselects that toolbar, and Show/Hide acts on it.
    Form->popCustomizeToolbarsMenuPopup(Form->ElToolbar1);
    QString caption;
    int selected = -1, items = 0;
    bool fixedLocked = false;
    Form->OnExecDialog = [&](QDialog& D) {
        auto& f = static_cast<TMenuCustomForm&>(D);
        // The window's pointer to the dialog is valid only during this run; after the command it
        // must be null again.
        EXPECT_EQ(Form->ToolbarCustomForm, &f);
        caption = f.CaptionString();
        selected = f.ComboBox->currentIndex();
        items = f.ComboBox->count();
        // Unchecking a button hides it at once.
        f.List()->item(0)->setCheckState(Qt::Unchecked);
        // Changes to the main toolbar, whose first row is one of the fixed buttons: ticked, but
        // not enabled, so it cannot be unticked.
        f.ComboBox->setCurrentIndex(0);
        QListWidgetItem* first = f.List()->item(0);
        fixedLocked = first->checkState() == Qt::Checked && !(first->flags() & Qt::ItemIsEnabled);
        return int(QDialog::Accepted);
    };
    Form->cmCustomizeToolbarsClick();
    EXPECT_EQ(caption, "Customize toolbars");
    EXPECT_EQ(items, 3);
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(fixedLocked);
    // The tick was removed in the callback before the toolbar was changed there, and it has to
    // outlast both that change and the closing of the dialog.
    EXPECT_FALSE(ToolbarControlVisible(Form->ElToolbar1, ToolbarControlNames(Form->ElToolbar1).first()));
    EXPECT_EQ(Form->ToolbarCustomForm, nullptr);
    EXPECT_TRUE(QFile::exists(Data + "/Data/Toolbars/Toolbar_Editor.ini"));

    // Show/Hide of the editor toolbar's menu toggles only that toolbar.
    Form->cmCustomizeToolbarsShowHideClick();
    EXPECT_FALSE(Form->ElPanel1->isVisible());
    EXPECT_TRUE(Form->ToolBar->isVisible());
    EXPECT_TRUE(Form->etPageControl->isVisible());
    // The default is true, so false proves that the hidden state was really written.
    EXPECT_FALSE(SettingsIni->ReadBool("Window", "LeftEditorToolbar", true));
}

TEST_F(TChromeFixture, QuickBarWithoutVisibleTabsStaysHiddenButItsCheckFlips) {
    Shown();
    QAction* check = Form->ActionList()->Find("ToggleUserToolbarAction");
    ASSERT_TRUE(Form->etPageControl->isVisible());
    ASSERT_TRUE(check->isChecked());
    Form->mViewQuickToggleClick();
    EXPECT_FALSE(Form->etPageControl->isVisible());
    EXPECT_FALSE(check->isChecked());
    // With no tab left to show, the bar has nothing to display. The next toggle therefore changes
    // the check and the stored wish, but not the visibility.
    for (int i = 0; i < Form->etPageControl->count(); ++i) Form->etPageControl->setTabVisible(i, false);
    Form->mViewQuickToggleClick();
    EXPECT_FALSE(Form->etPageControl->isVisible());
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(SettingsIni->ReadBool("Customize", "ViewQuickbar", false));
    // From the menu the action's own toggle and the handler agree.
    check->trigger();
    // A checkable action flips its own check before its handler runs. If the handler flipped it
    // once more, the check would be back on here.
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(SettingsIni->ReadBool("Customize", "ViewQuickbar", true));
}

TEST(StatusBarPanels, SignalColours) {
    // A default QColor is invalid; a panel without a signal colour returns exactly that.
    const QColor plain;
    // As the rows show, the flags are in order: internal clipboard, an editor of the tab groups,
    // compare, overwrite, several carets, column mode. The second flag is needed for panel 4 but
    // not for the column colour of panel 5.
    const struct {
        TStatusPanelState S;
        int Panel;
        QColor Colour;
    } cases[] = {
        {{false, true, true, true, false, false}, 4, QColor(120, 20, 20)},  // compare wins over overwrite
        {{false, true, false, true, false, false}, 4, QColor(30, 70, 120)},
        {{false, false, true, true, false, false}, 4, plain},               // not an editor of the tab groups
        {{false, true, false, false, true, true}, 5, QColor(80, 20, 120)},  // multi-caret wins over column mode
        {{false, true, false, false, false, true}, 5, QColor(30, 120, 40)},
        {{false, false, false, false, false, true}, 5, QColor(30, 120, 40)},
        {{true, false, false, false, false, false}, 3, QColor(120, 30, 70)},
        {{false, true, false, false, false, false}, 3, plain},
        {{true, true, true, true, true, true}, 6, plain},
    };
    for (const auto& c : cases) EXPECT_EQ(StatusPanelColor(c.Panel, c.S), c.Colour) << c.Panel;
}

TEST(StatusBarPanels, ClickRuleAndWideningPanel6) {
    // Adding up the widths puts the left edges at 0, 2, 122, 222, 342, 442, 542 and 792. Each edge
    // belongs to the panel that starts there: 121 is still panel 1, 122 is panel 2.
    const std::array<int, 8> w{2, 120, 100, 120, 100, 100, 250, 50};
    const struct {
        int X, Panel;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {121, 1}, {122, 2}, {441, 4}, {791, 6}, {792, 7}, {979, 7}, {980, -1}, {999, -1}};
    // Panel 7 would end at 842 by its width, but it takes the rest of the bar up to 979. The last
    // 20 of the 1000 pixels, from 980 on, belong to no panel.
    for (const auto& c : cases) EXPECT_EQ(StatusPanelAt(w, 1000, c.X), c.Panel) << c.X;

    TStatusPanels bar;
    bar.SetDpi(144);
    // Widths scale from 96 dpi: at 144 the factor is 1.5, so 2 becomes 3 and 250 becomes 375.
    EXPECT_EQ(bar.PanelWidth(0), 3);
    EXPECT_EQ(bar.PanelWidth(6), 375);
    bar.SetDpi(120);
    EXPECT_EQ(bar.PanelWidth(0), 2);  // 2.5 rounds to the even neighbour
    EXPECT_EQ(bar.PanelWidth(1), 150);
    const QString longText = QString("Ln 123456, Col 7890, Sel 12345 | ").repeated(4);
    bar.SetText(6, longText);
    const int wide = bar.PanelWidth(6);
    // At 120 dpi the base width of panel 6 is 250 * 1.25 = 312.5, rounded to 312, so anything
    // above that comes from the long text.
    EXPECT_GT(wide, 312);
    bar.SetText(6, "Ln 1");
    // The panel grows with its text but does not shrink back, so a caret position of changing
    // length does not make the bar jump.
    EXPECT_EQ(bar.PanelWidth(6), wide);
}

TEST_F(TChromeFixture, PanelTextsColoursAndClicks) {
    Shown();
    TQvDocumentMemo* memo = Form->Documents()->NewTextFile("a.txt", 0, false);
    ASSERT_TRUE(memo);
    TStatusPanels* bar = Form->StatusBarPanels();
    auto pixel = [&](int Panel) {
        // grab renders the bar at the moment of the call, so no waiting for a paint event is
        // needed. The sample point is near the top left corner of the panel, away from the text.
        const QImage image = bar->grab().toImage();
        return image.pixelColor(bar->PanelRect(Panel).left() + 3, 1);
    };
    Form->StatusbarChanged();
    EXPECT_EQ(bar->Text(4), "Insert");
    EXPECT_EQ(bar->Text(5), "Row");

    // Panel 4 switches overwrite; a click in the last 20 pixels does nothing.
    Form->StatusBarClick(bar->PanelRect(4).center());
    EXPECT_TRUE(memo->Overwrite());
    // The click refreshes the texts by itself, whereas changes made directly on the editor need a
    // StatusbarChanged call before they show.
    EXPECT_EQ(bar->Text(4), "Overwrite");
    EXPECT_EQ(pixel(4), QColor(30, 70, 120));
    Form->StatusBarClick(QPoint(bar->width() - 10, 5));
    EXPECT_TRUE(memo->Overwrite());
    // Compare mode reads "Compare" on dark red; the click leaves compare mode and keeps overwrite.
    memo->SetTextDiffModeField(true);
    Form->StatusbarChanged();
    EXPECT_EQ(bar->Text(4), "Compare");
    EXPECT_EQ(pixel(4), QColor(120, 20, 20));
    Form->StatusBarClick(bar->PanelRect(4).center());
    EXPECT_FALSE(memo->TextDiffMode());
    EXPECT_TRUE(memo->Overwrite());

    // Two carets (the list holds them all): "Row (2)" on purple; column mode: "Column" on green.
    memo->SetMultiCursorList({TMultiCursorPos{}, TMultiCursorPos{}});
    memo->SetAllowMultiEditMode(true);
    memo->SetMultiEditMode(true);
    Form->StatusbarChanged();
    EXPECT_EQ(bar->Text(5), "Row (2)");
    EXPECT_EQ(pixel(5), QColor(80, 20, 120));
    // Several carets win over column mode in this panel, so they have to be off before the click
    // can show the column text and colour.
    memo->SetMultiEditMode(false);
    Form->StatusBarClick(bar->PanelRect(5).center());
    EXPECT_TRUE(memo->ColumnMode());
    EXPECT_TRUE(Form->MenuItem("EditBlockSelect")->isChecked());
    EXPECT_EQ(bar->Text(5), "Column");
    EXPECT_EQ(pixel(5), QColor(30, 120, 40));

    // An internal clipboard: its caption without "&" on red-violet; back to the system clipboard: empty, plain.
    Form->MenuItem("EditClip2")->trigger();
    EXPECT_EQ(bar->Text(3), "Clipboard &2");
    EXPECT_EQ(pixel(3), QColor(120, 30, 70));
    Form->MenuItem("EditClip0")->trigger();
    EXPECT_EQ(bar->Text(3), "");
    // A panel without a signal colour is painted in the palette's window colour, the drawn
    // counterpart of the invalid colour from StatusPanelColor.
    EXPECT_EQ(pixel(3), bar->palette().color(QPalette::Window));
}

// An Alt+drag's block is that selection's own: the command's tick, the status bar and the next document keep the
// mode the command chose, and the keys typed over it replace it in every row until the caret moves. The command's
// own mode still ticks.
TEST_F(TChromeFixture, AnAltDragBlockLeavesTheColumnTickTheStatusBarAndLaterDocumentsAlone) {
    Shown();
    TQvDocumentMemo* memo = Form->Documents()->NewTextFile("a.txt", 0, false);
    ASSERT_TRUE(memo);
    memo->SetText(QStringLiteral("abcdefgh\r\nijklmnop\r\nrest"));
    QTest::qWait(20);
    TStatusPanels* bar = Form->StatusBarPanels();
    QAction* tick = Form->MenuItem("EditBlockSelect");
    auto altDrag = [](TQvDocumentMemo* Memo) {
        // (Without the mini toolbar a selection shows: its pictures are not this test's subject.)
        Memo->SetShowMiniToolbar(false);
        // Gives a point one pixel inside the left edge of a character cell, so that a press or
        // release there falls on the boundary before that character.
        auto cell = [Memo](int Col, int Line) {
            const QRect r = Memo->CharCellRect(Col, Line);
            return QPoint(r.left() + 1, r.center().y());
        };
        // Waits out the double-click interval, so that this press is not joined to an earlier
        // click.
        QTest::qWait(QApplication::doubleClickInterval() + 20);
        QTest::mousePress(Memo, Qt::LeftButton, Qt::AltModifier, cell(1, 0));
        // Built by hand because QTest::mouseMove takes neither a held button nor a modifier, and
        // the drag needs the left button and Alt during the move.
        QMouseEvent move(QEvent::MouseMove, cell(3, 1), Memo->mapToGlobal(cell(3, 1)), Qt::NoButton, Qt::LeftButton,
                         Qt::AltModifier);
        QApplication::sendEvent(Memo, &move);
        QTest::mouseRelease(Memo, Qt::LeftButton, Qt::AltModifier, cell(3, 1));
    };
    altDrag(memo);
    ASSERT_TRUE(memo->ColumnMode());
    // The drag runs from before column 1 in row 0 to before column 3 in row 1, which takes columns
    // 1 and 2 of both rows: "bc" and "jk".
    EXPECT_EQ(memo->GetColumnSelText(), QStringLiteral("bc\r\njk"));
    Form->StatusbarChanged();
    // The editor itself is in column mode here, yet the command's tick and the status bar must not
    // follow it.
    EXPECT_FALSE(tick->isChecked());
    EXPECT_EQ(bar->Text(5), "Row");
    // Typed over, the block is replaced in both rows; the next caret move ends the gesture's mode.
    QTest::keyClicks(memo, QStringLiteral("XY"));
    // The first key replaces the block in both rows, and the second is inserted behind it in both.
    // So the mode has to last across the typing, not just for one key.
    EXPECT_EQ(memo->GetText(), QStringLiteral("aXYdefgh\r\niXYlmnop\r\nrest"));
    Form->StatusbarChanged();
    EXPECT_FALSE(tick->isChecked());
    QTest::keyClick(memo, Qt::Key_Right);
    EXPECT_FALSE(memo->ColumnMode());
    // Undo brings the text back, but it must not bring back the mode that ended with the caret
    // move.
    memo->Undo();
    EXPECT_FALSE(memo->ColumnMode());
    EXPECT_FALSE(tick->isChecked());
    // This is the choice the documents component keeps for editors opened later; the gesture must
    // not have written to it.
    EXPECT_FALSE(Form->Documents()->FColumnSelect);
    // Opens a new file with the same text and returns the active editor, or null if the file could
    // not be opened.
    auto openLater = [&](const QString& Name) -> TQvDocumentMemo* {
        PutTestFile(Dir.path() + "/" + Name, QByteArray("abcdefgh\r\nijklmnop\r\nrest"));
        if (!Form->Documents()->OpenFile(Dir.path() + "/" + Name)) return nullptr;
        QTest::qWait(20);
        return Form->Documents()->GetMemoControl(true);
    };
    TQvDocumentMemo* later = openLater("b.txt");
    // Also checks that it is a different editor, since getting the first one back would make the
    // following check meaningless.
    ASSERT_TRUE(later && later != memo);
    EXPECT_FALSE(later->ColumnMode()) << "a document opened later";

    // The command's mode: ticked, "Column", kept through an Alt+drag and its typed key, and by the next document.
    tick->trigger();
    ASSERT_TRUE(later->ColumnMode());
    EXPECT_TRUE(tick->isChecked());
    Form->StatusbarChanged();
    EXPECT_EQ(bar->Text(5), "Column");
    altDrag(later);
    // After the command, the typed key ends only the block; the mode belongs to the command and
    // stays on, unlike in the first half of the test.
    QTest::keyClicks(later, QStringLiteral("Z"));
    EXPECT_TRUE(later->ColumnMode());
    EXPECT_TRUE(tick->isChecked());
    TQvDocumentMemo* third = openLater("c.txt");
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->ColumnMode());
    tick->trigger();
    EXPECT_FALSE(tick->isChecked());
}

TEST_F(TChromeFixture, EncodingPopupChecksTheCurrentEncodingAndConverts) {
    Shown();
    TQvDocumentMemo* memo = Form->Documents()->NewTextFile("a.txt", 0, false);
    memo->Lines()->SetCodePage(1200);
    memo->SetUseBOM(true);
    QMenu* shown = nullptr;
    // Catches the menu instead of letting it pop up, so the test can look at its actions and
    // trigger them.
    Form->OnPopup = [&](QMenu* M, const QPoint&) { shown = M; };
    TStatusPanels* bar = Form->StatusBarPanels();
    Form->StatusBarClick(bar->PanelRect(7).center());
    ASSERT_EQ(shown, Form->popStatusbarEncoding);
    QStringList checked;
    for (QAction* a : shown->actions())
        if (a->isChecked()) checked << a->text();
    // Comparing the whole list shows that the old encoding is ticked and that it is the only tick.
    EXPECT_EQ(checked, QStringList{"UTF-16 LE"});
    // the seven encodings, a separator, the character sets with their DOS, Mac and More groups
    EXPECT_EQ(shown->actions().size(), 7 + 1 + 16);
    shown->actions().at(1)->trigger();              // UTF-8
    EXPECT_EQ(memo->Lines()->CodePage(), 65001u);
    // The document had a byte order mark before; choosing this entry converts to UTF-8 and turns
    // the mark off.
    EXPECT_FALSE(memo->UseBOM());

    Form->StatusBarClick(bar->PanelRect(1).center());
    ASSERT_EQ(shown, Form->popStatusbarFileFormat);
    // A new document starts with the first file format of the menu; the second one converts its
    // line ends to Unix.
    EXPECT_TRUE(shown->actions().at(0)->isChecked());
    shown->actions().at(1)->trigger();
    EXPECT_EQ(memo->Lines()->SysTextType(), sttUnix);
}

TEST_F(TChromeFixture, SaveLayoutPlacementKeys) {
    Shown();
    Form->setGeometry(100, 80, 800, 600);
    QTest::qWait(20);
    // FHeight is the height the window had at its first show, in device pixels. SaveLayout
    // compares the current height with it to decide whether the stored height is replaced.
    Form->Helper()->FHeight = 600;
    // 555 matches none of the heights used here, so it is visible afterwards whether the save
    // overwrote it.
    SettingsIni->WriteInteger("Window", "Height", 555);
    Form->setGeometry(140, 90, 800, 608);  // moved, 8 pixels higher: the stored height stays
    Form->SaveLayout(true);
    EXPECT_EQ(SettingsIni->ReadInteger("Window", "Left", 0), 140);
    EXPECT_EQ(SettingsIni->ReadInteger("Window", "Top", 0), 90);
    EXPECT_EQ(SettingsIni->ReadInteger("Window", "Width", 0), 800);
    EXPECT_EQ(SettingsIni->ReadInteger("Window", "Height", 0), 555);
    EXPECT_FALSE(SettingsIni->ReadBool("Window", "Maximized", true));
    // 640 is 40 pixels away from the 600 of the first show. That counts as a resize, unlike the 8
    // pixels before, so the height is now stored.
    Form->setGeometry(140, 90, 800, 640);
    Form->SaveLayout(true);
    EXPECT_EQ(SettingsIni->ReadInteger("Window", "Height", 0), 640);

    // At 144 dpi: 900 device pixels at the first show and not resized since keep the stored height; sizes are
    // stored in 96-dpi units.
    Form->FDpiOverride = 144;
    Form->setGeometry(30, 40, 1200, 900);
    Form->Helper()->FHeight = 900;
    SettingsIni->WriteInteger("Window", "Height", 555);
    Form->SaveLayout(true);
    // 1200 device pixels at 144 dpi are 1200 * 96 / 144 = 800 units. The height would be 600 by
    // the same rule, but it is unchanged since the first show, so 555 stays.
    EXPECT_EQ(SettingsIni->ReadInteger("Window", "Width", 0), 800);
    EXPECT_EQ(SettingsIni->ReadInteger("Window", "Height", 0), 555);
    Form->setGeometry(30, 40, 1200, 960);
    Form->SaveLayout(true);
    // 960 * 96 / 144 = 640.
    EXPECT_EQ(SettingsIni->ReadInteger("Window", "Height", 0), 640);

    // Maximized: the restored rectangle.
    Form->FDpiOverride = 96;
    // This rectangle is set before maximizing because it is the one the save has to write,
    // together with the Maximized flag.
    Form->setGeometry(50, 60, 700, 500);
    Form->showMaximized();
    // The change to the maximized state arrives through the event loop, so saving at once could
    // still see the normal state.
    QTest::qWait(50);
    Form->SaveLayout(true);
    EXPECT_TRUE(SettingsIni->ReadBool("Window", "Maximized", false));
    EXPECT_EQ(SettingsIni->ReadInteger("Window", "Left", 0), 50);
    EXPECT_EQ(SettingsIni->ReadInteger("Window", "Width", 0), 700);
}

TEST_F(TChromeFixture, SaveLayoutFindBarDualViewBarsAndBackup) {
    Shown();
    // The stored value is 0 when the bar is missing or hidden, 3 for find in files, 1 for find
    // only and 2 for the full bar. Hidden comes first: the second row has both flags set and still
    // gives 0. Find in files wins over find only, as the third row shows.
    const struct {
        bool Exists, Visible, InFiles, FindOnly;
        int Value;
    } cases[] = {{false, false, false, false, 0}, {true, false, true, true, 0}, {true, true, true, true, 3},
                 {true, true, false, true, 1},    {true, true, false, false, 2}};
    for (const auto& c : cases) {
        // The bar is made once; the first case runs before it exists.
        if (c.Exists) {
            TSearchForm* bar = Form->EnsureSearchForm();
            bar->SetFindInFiles(c.InFiles);
            bar->SetFindOnly(c.FindOnly);
            Form->PanelFindBar->setVisible(c.Visible);
        }
        Form->SaveLayout(true);
        // The default -1 differs from each expected value, so a key that was not written cannot
        // pass as 0.
        EXPECT_EQ(SettingsIni->ReadInteger("Customize", "FindReplaceBar", -1), c.Value);
    }
    Form->ShowDocumentTabGroups(1, 1, 0);
    Form->Helper()->SetAlignEditorToolbar(aleBottom);
    // The main toolbar starts out shown, so this one toggle hides it, and the save has to write
    // false for it.
    Form->ToggleToolbarActionExecute();
    Form->SaveLayout(true);
    EXPECT_TRUE(SettingsIni->ReadBool("Window", "Dual document view", false));
    // 3 is aleBottom: the place is stored as the number of the constant.
    EXPECT_EQ(SettingsIni->ReadInteger("Window", "LeftEditorToolbarAlign", -1), 3);
    EXPECT_FALSE(SettingsIni->ReadBool("Customize", "ShowMainToolbar", true));
    EXPECT_TRUE(SettingsIni->ReadBool("Customize", "ViewQuickbar", false));
    EXPECT_FALSE(QFile::exists(Data + "/Layouts/_backup.txt"));  // the closing save makes no backup

    // "Save layout" twice refreshes the backup each time, with the dock layout beside it.
    PutTestFile(Data + "/Data/DockLayout.xml", "<dock/>");
    Form->OptionsLayoutClick();
    // Asserted before the contents are read, because ReadAll would turn a missing file into an
    // empty text.
    ASSERT_TRUE(QFile::exists(Data + "/Layouts/_backup.txt"));
    EXPECT_EQ(ReadAll(Data + "/Layouts/_backup.xml"), "<dock/>");
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(ReadAll(Data + "/Layouts/_backup.txt").constData()))
                    .contains("LeftEditorToolbarAlign=3"));
    Form->Helper()->SetAlignEditorToolbar(aleTop);
    // The second save has to replace the existing backup. Had it kept the first one, the file
    // would still say 3 and not 0.
    Form->OptionsLayoutClick();
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(ReadAll(Data + "/Layouts/_backup.txt").constData()))
                    .contains("LeftEditorToolbarAlign=0"));
}

TEST_F(TChromeFixture, CompareSwitchKeepsTheStoredDualView) {
    // The switch is recognised with a slash or a dash and in either letter case.
    for (const char* arg : {"/compare", "-COMPARE"}) {
        // The first round has nothing to drop. In the second, the window goes before the settings
        // it uses, so that the next start reads its command line afresh.
        Form.reset();
        SettingsIni.reset();
        Shown({arg});
        SettingsIni->WriteBool("Window", "Dual document view", true);
        // Only one tab group is shown now, which contradicts the stored true. The key can keep its
        // value only if the save leaves it alone in compare mode.
        Form->ShowDocumentTabGroups(1, 0, 0);
        Form->SaveLayout(true);
        EXPECT_TRUE(SettingsIni->ReadBool("Window", "Dual document view", false)) << arg;
    }
}

TEST_F(TChromeFixture, MenuChecksFromTheSettings) {
    Settings([](TMemIniFileW& S) {
        S.WriteBool("Customize", "Mappings", false);
        S.WriteBool("Customize", "SearchKeepOld", true);
        S.WriteBool("EditorMisc", "ExpandAbbreviationWithSpace", true);
        S.WriteBool("Window", "LeftEditorToolbar", false);
        S.WriteInteger("Window", "LeftEditorToolbarAlign", 2);
        S.WriteBool("Customize", "ShowMainToolbar", false);
    });
    Shown();
    EXPECT_FALSE(Form->MenuItem("MapEnabled")->isChecked());
    EXPECT_TRUE(Form->MenuItem("SearchOptionKeepOld")->isChecked());
    // The two search options exclude each other, so turning on SearchKeepOld leaves this one
    // without a tick.
    EXPECT_FALSE(Form->MenuItem("SearchOptionReopen")->isChecked());
    // No key was written for this item, so its tick is the default; the next one comes from the
    // settings above.
    EXPECT_TRUE(Form->MenuItem("mAbbreviationUseTab")->isChecked());
    EXPECT_TRUE(Form->MenuItem("mAbbreviationUseSpace")->isChecked());
    EXPECT_TRUE(Form->MenuItem("EditClip0")->isChecked());
    EXPECT_FALSE(Form->ElPanel1->isVisible());
    EXPECT_FALSE(Form->ActionList()->Find("ToggleEditorToolbarAction")->isChecked());
    // The place is ticked even though the toolbar is hidden, so showing it again brings it back on
    // the right.
    EXPECT_TRUE(Form->MenuItem("ViewEdBarRight")->isChecked());
    EXPECT_FALSE(Form->ToolBar->isVisible());
}

TEST_F(TChromeFixture, OpenLayoutCancelledChangesNothingAChosenFileBacksUpFirst) {
    Shown();
    QString folder;
    QString chosen;
    // An empty answer counts as a cancelled choice. The variable chosen is captured by reference,
    // so the second run gets the path set in between.
    Form->OnChooseLayoutFile = [&](const QString& F) {
        folder = F;
        return chosen;
    };
    Form->ActionList()->Execute(Form->ActionList()->Find("OpenLayoutFromFileAction"));
    EXPECT_EQ(folder, Data + "/Layouts");
    // The command creates the layout folder before it asks, even if the choice is then cancelled.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(QFile::exists(folder + "/_backup.txt"));
    chosen = folder + "/mine.txt";
    Form->ActionList()->Execute(Form->ActionList()->Find("OpenLayoutFromFileAction"));
    // The chosen file was never created. The backup is there all the same, so it is made
    // regardless of what the file holds.
    EXPECT_TRUE(QFile::exists(folder + "/_backup.txt"));
}

// The status bar is refreshed at every idle moment; a repaint asked there would wake the loop into the next idle
// moment, so an idle window would never rest (a core kept busy).
TEST_F(TChromeFixture, AnIdleWindowDoesNotRepaintItsStatusBar) {
    Shown();
    ASSERT_TRUE(Form->Documents()->NewTextFile("a.txt", 0, false));
    // Lets the paints caused by showing the window and opening the document finish before the
    // counting starts.
    QTest::qWait(100);
    struct TPaintCounter : QObject {
        int Paints = 0;
        bool eventFilter(QObject*, QEvent* Event) override {
            if (Event->type() == QEvent::Paint) ++Paints;
            // Returning false passes the event on, so the bar is still painted normally while it
            // is counted.
            return false;
        }
    } counter;
    Form->StatusBarPanels()->installEventFilter(&counter);
    // The event loop runs and goes idle during this time. A refresh that asked for a repaint at
    // each idle moment would count up far beyond the one paint allowed below.
    QTest::qWait(400);
    Form->StatusBarPanels()->removeEventFilter(&counter);
    EXPECT_LE(counter.Paints, 1);
}

// The customisation list on toolbars of its own: which controls are rows, what the rows say and what ticking
// and moving do to the live toolbar.
TEST(MenuCustomForm, RowsTicksAndMovesActOnTheLiveToolbar) {
    QMainWindow host;
    auto* main = new QToolBar(&host);
    auto* editor = new QToolBar(&host);
    host.addToolBar(main);
    host.addToolBar(editor);
    // Makes an action owned by the bar and adds its button under the given object name, by which
    // the form and the checks find the control.
    auto button = [](QToolBar* Bar, const QString& Name, const QString& Text) {
        auto* a = new QAction(Text, Bar);
        return AddToolbarButton(Bar, Name, a, QString());
    };
    for (const char* n : {"TBNew", "TBOpen", "TBSave"}) button(main, n, QString::fromLatin1(n).mid(2));
    button(main, "TBFind", "&Find");
    AddToolbarSpacer(main, "Spacer1");
    button(main, "TBPrint", "Print");
    button(editor, "LTBOne", "One");
    button(editor, "LTBTwo", "Two");
    // A configurable command button has its own place after the listed ones.
    button(editor, "LTBUser", "User")->setProperty("Tag", 1);
    host.show();

    TMenuCustomForm form;
    form.ComboBox->addItems({"Main", "Editor", "User"});
    form.ToolbarInfo.Toolbar01 = main;
    form.ToolbarInfo.Toolbar02 = editor;
    // A hint that is not empty becomes the row's text; otherwise the caption is used without its
    // "&". So TBPrint reads "Print the document" and "&Find" reads "Find".
    form.OnHintString = [](QWidget* Control) { return Control->objectName() == "TBPrint" ? QString("Print the document") : QString(); };
    // The bars, the combo box entries and the hint callback must be set before this call, because
    // it fills the rows from them.
    form.SetInitToolbar(0);
    QListWidget* list = form.List();
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    EXPECT_EQ(texts, (QStringList{"New", "Open", "Save", "Find", "---", "Print the document"}));
    // New, Open and Save are fixed: ticked, disabled in the list and marked as not enabled in the
    // form's own row data.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
        EXPECT_FALSE(list->item(i)->flags() & Qt::ItemIsEnabled);
        EXPECT_FALSE(form.ListObjects()[i].Enabled);
    }
    // The lock has to hold for a call from code too, not only for a click in the list.
    form.SetRowChecked(1, false);
    EXPECT_TRUE(ToolbarControlVisible(main, "TBOpen"));

    // Ticking hides and shows at once; the spacer as well.
    form.SetRowChecked(3, false);
    EXPECT_FALSE(ToolbarControlVisible(main, "TBFind"));
    form.SetRowChecked(4, false);
    EXPECT_FALSE(ToolbarControlVisible(main, "Spacer1"));

    // The move buttons by position; a move takes the row and the control together.
    list->setCurrentRow(0);
    EXPECT_FALSE(form.btnMoveUp->isEnabled());
    EXPECT_TRUE(form.btnMoveDown->isEnabled());
    list->setCurrentRow(5);
    EXPECT_TRUE(form.btnMoveUp->isEnabled());
    EXPECT_FALSE(form.btnMoveDown->isEnabled());
    form.btnMoveUp->click();
    // The selection moves along with the row, so repeated clicks go on moving the same control.
    EXPECT_EQ(list->currentRow(), 4);
    EXPECT_EQ(list->item(4)->text(), "Print the document");
    // Print and the spacer have changed places on the live toolbar too, without an accept step.
    EXPECT_EQ(ToolbarControlNames(main), (QStringList{"TBNew", "TBOpen", "TBSave", "TBFind", "TBPrint", "Spacer1"}));
    list->setCurrentRow(5);
    form.btnMoveDown->click();  // disabled: nothing moves
    EXPECT_EQ(ToolbarControlNames(main).last(), "Spacer1");

    // Another toolbar: its rows, without the configurable button; the first toolbar keeps what was done.
    form.ComboBox->setCurrentIndex(1);
    texts.clear();
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    EXPECT_EQ(texts, (QStringList{"One", "Two"}));
    form.SetRowChecked(0, false);
    EXPECT_FALSE(ToolbarControlVisible(editor, "LTBOne"));
    form.ComboBox->setCurrentIndex(0);
    // The rows are filled again from the live toolbar, so the hidden state and the new order are
    // still there after visiting the other one.
    EXPECT_EQ(list->item(3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(4)->text(), "Print the document");
    EXPECT_FALSE(ToolbarControlVisible(main, "TBFind"));
    EXPECT_FALSE(ToolbarControlVisible(editor, "LTBOne"));

    // An unlisted control between listed ones: said in the log; a move still takes the row's own control.
    MoveToolbarControl(editor, "LTBUser", -1);
    // The log is the program's own for the whole run: only what this step adds is read.
    const qsizetype logged = DebugList().size();
    // The bar now holds LTBOne, LTBUser, LTBTwo, while the list has only the rows One and Two, so
    // a row number is no longer the position on the bar.
    form.ComboBox->setCurrentIndex(1);
    const QString added = DebugList().mid(logged).join("\n");
    EXPECT_TRUE(added.contains("stand between listed ones")) << added.toStdString();
    list->setCurrentRow(1);
    form.btnMoveUp->click();
    // Row 1 is "Two". Taking the control at position 1 would have moved LTBUser; the right one
    // went in front of LTBOne instead.
    EXPECT_EQ(ToolbarControlNames(editor), (QStringList{"LTBTwo", "LTBOne", "LTBUser"}));
}

TEST(MenuCustomForm, ClosesOnceOnEscapeAndWhenItLosesTheActivation) {
    for (bool byEscape : {true, false}) {
        TMenuCustomForm form;
        QWidget other;
        other.show();
        // The delay of 0 makes this run as soon as exec has started its event loop, because exec
        // blocks until the form closes.
        QTimer::singleShot(0, &form, [&] {
            form.activateWindow();
            // The form must really have become active first, or there would be no activation to
            // lose in the second round.
            QTest::qWait(20);
            if (byEscape) QTest::keyClick(&form, Qt::Key_Escape);
            else other.activateWindow();
        });
        // A fallback that ends the form with 99 after three seconds, so a form that does not close
        // by itself fails the check below instead of hanging the run.
        QTimer::singleShot(3000, &form, [&] { static_cast<QDialog&>(form).done(99); });
        EXPECT_NE(form.exec(), 99) << (byEscape ? "Escape" : "a click elsewhere");
    }
}
