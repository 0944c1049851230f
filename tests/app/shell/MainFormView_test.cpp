// The settings that reach every open editor, the View switches with their settings keys, zoom, full screen, and
// the toolbar image lists chosen per screen density, and the bottom preview's style-sheet page built from the
// editor's fold data, on the real main window.
#include "MainFormFixture.h"
#include "app/documents/DocumentMemo.h"
#include "tests/support/TestPaths.h"

#include "app/documents/TabGroups.h"
#include "app/shell/FullScreenForm.h"
#include "app/web/BottomPreview.h"
#include "QvMemoControl/control/hex/QvHexView.h"
#include "platform/ToolbarImages.h"

#include <QBuffer>
#include <QDockWidget>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace MainFormViewTest {

struct TViewFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QString Docs;
    void SetUp() override {
        TMainFormFixture::SetUp();
        Docs = Dir.path() + "/docs";
        qputenv("XDG_DATA_HOME", (Dir.path() + "/xdg").toUtf8());
    }
    TMainForm& Shown(const QString& Settings = QString()) {
        for (const char* f : {"html.syx", "css.syx"})
            PutTestFile(Source + "/Syntax/" + f, ReadTestFile((QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) + f));
        const QString syntaxes = QStringLiteral("[FileExt]\n.html=HTML\n.css=CSS\n[HTML]\nFile=html.syx\n[CSS]\nFile=css.syx\n"
                                                "[Syntaxlist]\nList=HTML|CSS\nCount=2\n");
        PutTestFile(App + "/_Quillon.ini", "\xFF\xFE" + Utf16(syntaxes + Settings, false));
        Form = Create({"/NOREOPEN"});
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        // The start's dictionary comes after the first paint and has every editor analysed again.
        EXPECT_TRUE(QTest::qWaitFor([this] { return Form->DictionaryRestored(); }, 60000));
        return *Form;
    }
    TQvDocumentMemo* Open(const QString& Name, const QByteArray& Bytes = "text\n") {
        PutTestFile(Docs + "/" + Name, Bytes);
        EXPECT_TRUE(Form->Documents()->OpenFile(Docs + "/" + Name));
        return Form->Documents()->GetMemoControl(Docs + "/" + Name);
    }
    void Activate(TQvDocumentMemo* Memo) {
        TPageControl* pc = Form->Documents()->GetPageControlFromIndex(0);
        for (int p = 0; p < pc->PageCount(); ++p)
            if (pc->Page(p)->Controls().contains(Memo)) pc->setCurrentIndex(p);
        ASSERT_EQ(Form->Documents()->GetMemoControl(), Memo);
    }
    TQvAction* Action(const char* Name) const { return Form->ActionList()->Find(Name); }
    void Run(const char* Name) { Form->ActionList()->Execute(Action(Name)); }
    int Increase() const { return SettingsIni->ReadInteger("EditorMisc", "EditorFontIncrease", -99); }
};

}  // namespace MainFormViewTest

using namespace MainFormViewTest;

TEST_F(TViewFixture, ZoomStepsReachEveryEditorAndTheFontOnlyDocumentsOfTheSameKind) {
    TMainForm& form = Shown();
    // No document: the zoom commands are disabled.
    form.ZoomActionUpdate(Action("ZoomInAction"));
    EXPECT_FALSE(Action("ZoomInAction")->isEnabled());
    TQvDocumentMemo* css = Open("c.css", "p { }\n");
    TQvDocumentMemo* other = Open("b.html", "<p>\n");
    TQvDocumentMemo* html = Open("a.html", "<p>\n");
    ASSERT_TRUE(css && other && html);
    form.ZoomActionUpdate(Action("ZoomInAction"));
    EXPECT_TRUE(Action("ZoomInAction")->isEnabled());
    const int cssSize = css->Font().pointSize();
    QFont big = html->Font();
    big.setPointSize(cssSize + 7);
    html->SetFont(big);
    for (const char* step : {"ZoomInAction", "ZoomInAction", "ZoomInAction", "ZoomOutAction"}) Run(step);
    EXPECT_EQ(Increase(), 2);
    for (TQvDocumentMemo* m : {css, other, html}) EXPECT_EQ(m->FontIncreaseValue(), 2) << m->FilePath().toStdString();
    EXPECT_EQ(other->Font().pointSize(), cssSize + 7);
    EXPECT_EQ(other->FontHeight(), cssSize + 7);
    EXPECT_EQ(css->Font().pointSize(), cssSize);
    // The step has no bound below.
    Run("ZoomResetAction");
    EXPECT_EQ(Increase(), 0);
    Run("ZoomOutAction");
    EXPECT_EQ(Increase(), -1);
    EXPECT_EQ(css->FontIncreaseValue(), -1);

    // The keypad keys reach the commands from the editor.
    html->setFocus();
    QTest::keyClick(html, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(Increase(), 0);
    QTest::keyClick(html, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(Increase(), -1);
    // Ctrl+wheel: up and down by one with AllowWheelZoom; nothing without Ctrl or with the key off.
    form.MemoMouseWheelZoom(true, Qt::ControlModifier, 3);
    EXPECT_EQ(Increase(), 0);
    form.MemoMouseWheelZoom(true, Qt::NoModifier, 3);
    form.MemoMouseWheelZoom(true, Qt::ControlModifier, 0);
    EXPECT_EQ(Increase(), 0);
    ASSERT_TRUE(html->OnMouseWheelUp);
    html->OnMouseWheelUp(nullptr, Qt::ControlModifier, 3);
    EXPECT_EQ(Increase(), 1);
    SettingsIni->WriteBool("EditorMisc", "AllowWheelZoom", false);
    html->OnMouseWheelDown(nullptr, Qt::ControlModifier, 3);
    EXPECT_EQ(Increase(), 1);
}

TEST_F(TViewFixture, BothPanesOfASplitViewGetEveryRefresh) {
    TMainForm& form = Shown();
    TQvDocumentMemo* doc = Open("a.html", "<p>\n");
    ASSERT_TRUE(doc);
    // The second pane lives in the split panel, not on the sheet itself.
    QWidget holder;
    auto* pane = new TQvMemo(&holder);
    doc->SetSplitMemo(pane);
    pane->SetSplitMemo(doc);
    pane->SetSpellLanguage("de_DE");

    Run("ZoomInAction");
    EXPECT_EQ(pane->FontIncreaseValue(), 1);
    // Both panes draw with the same font (the second one went on with the alternative, proportional font).
    EXPECT_FALSE(pane->UseAltFont());
    EXPECT_EQ(pane->TextMetrics().Font().family().toStdString(), doc->TextMetrics().Font().family().toStdString());
    EXPECT_EQ(pane->TextMetrics().Font().pointSize(), doc->TextMetrics().Font().pointSize());
    EXPECT_EQ(pane->CellSizeRec().H, doc->CellSizeRec().H);
    Run("ToggleIndentLinesAction");
    EXPECT_TRUE(SettingsIni->ReadBool("EditorMisc", "IndentLines", false));
    EXPECT_TRUE(pane->ShowIndentLines());
    EXPECT_TRUE(doc->ShowIndentLines());
    Run("ToggleCursorLineAction");
    EXPECT_TRUE(pane->ShowCursorLine());
    form.UpdateAllMemoForSpellChange();
    EXPECT_TRUE(pane->SpellLanguage().isEmpty());
    EXPECT_TRUE(pane->UpdateSyntax());
    EXPECT_TRUE(pane->DoThreadInvalidate());
    // The ruler switch, on by default, goes off in both panes and is stored.
    doc->SetShowRuler(true);
    pane->SetShowRuler(true);
    Run("ShowRulerAction");
    EXPECT_FALSE(SettingsIni->ReadBool("EditorMisc", "ShowRuler", true));
    EXPECT_FALSE(doc->ShowRuler());
    EXPECT_FALSE(pane->ShowRuler());
    EXPECT_FALSE(Action("ShowRulerAction")->isChecked());
    doc->SetSplitMemo(nullptr);
}

TEST_F(TViewFixture, LineNumbersAreStoredInTheSectionOfTheDocumentsKind) {
    TMainForm& form = Shown();
    // With no editor in front nothing changes and nothing is written.
    form.ViewLineNumbersClick();
    for (const char* section : {"Default Gutter", "Text Gutter", "ANSI Gutter", "Terminal Gutter", "HTML Gutter"})
        EXPECT_FALSE(SettingsIni->ValueExists(section, "LineNumbers")) << section;

    struct {
        const char* File;
        const char* Section;
        bool TextTheme;
    } const rows[] = {
        {"a.html", "HTML Gutter", false},
        {"b.nfo", "Terminal Gutter", false},
        {"c.txt", "ANSI Gutter", false},
        {"d.txt", "Text Gutter", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.File);
        SettingsIni->WriteBool("Text Gutter", "ThemeColorStyle", r.TextTheme);
        TQvDocumentMemo* m = Open(r.File);
        ASSERT_TRUE(m);
        const bool was = m->LineNumbers();
        form.ViewLineNumbersClick();
        EXPECT_EQ(m->LineNumbers(), !was);
        ASSERT_TRUE(SettingsIni->ValueExists(r.Section, "LineNumbers"));
        EXPECT_EQ(SettingsIni->ReadBool(r.Section, "LineNumbers", was), !was);
        EXPECT_EQ(form.MenuItem("ViewLineNumbers")->isChecked(), !was);
        // Opening the View menu shows the check of the document in front.
        m->SetLineNumbers(was);
        Q_EMIT form.Menu("ViewMenu")->aboutToShow();
        EXPECT_EQ(form.MenuItem("ViewLineNumbers")->isChecked(), was);
        SettingsIni->DeleteKey(r.Section, "LineNumbers");
    }
}

TEST_F(TViewFixture, SwitchesOfEveryEditorAndTheirKeys) {
    TMainForm& form = Shown();
    TQvDocumentMemo* text = Open("a.txt");
    TQvDocumentMemo* html = Open("b.html", "<p>\n");
    ASSERT_TRUE(text && html);
    struct {
        const char* Command;  // an action, or a menu item of its own
        const char* Key;
        bool Default;
        std::function<bool(TQvMemo*)> State;
    } const rows[] = {
        {"ViewSpaceAndTabsAction", "ShowSpaces", false, [](TQvMemo* m) { return m->ShowSpaces() && m->ShowTabs(); }},
        {"ViewLineBreaksAction", "ShowLineBreak", false, [](TQvMemo* m) { return m->ShowCRLF(); }},
        {"ViewHighlightCurrentLine", "HighlightLine", true, [](TQvMemo* m) { return m->HighlightLine(); }},
        {"ViewHighlightBraces", "HighlightBraces", true, [](TQvMemo* m) { return m->HighlightBraces(); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Command);
        for (bool expected : {!r.Default, r.Default}) {
            if (TQvAction* a = Action(r.Command)) form.ActionList()->Execute(a);
            else form.MenuItem(r.Command)->trigger();
            EXPECT_EQ(SettingsIni->ReadBool("EditorMisc", r.Key, !expected), expected);
            EXPECT_EQ(r.State(text), expected);
            EXPECT_EQ(r.State(html), expected);
        }
    }
    // A menu entry bound to its command keeps the command's check after a trigger from the menu.
    form.MenuItem("ViewSpecialSpaces")->trigger();
    EXPECT_TRUE(Action("ViewSpaceAndTabsAction")->isChecked());
    EXPECT_TRUE(SettingsIni->ReadBool("EditorMisc", "ShowSpaces", false));
    // Indent lines and the cursor line need a syntax definition.
    Activate(text);
    form.ToggleIndentLinesActionUpdate(nullptr);
    form.ToggleCursorLineActionUpdate(nullptr);
    EXPECT_FALSE(Action("ToggleIndentLinesAction")->isEnabled());
    EXPECT_FALSE(Action("ToggleCursorLineAction")->isEnabled());
    Activate(html);
    form.ToggleIndentLinesActionUpdate(nullptr);
    EXPECT_TRUE(Action("ToggleIndentLinesAction")->isEnabled());
}

// View > Hex view reads the document again as its bytes and back: the caret stays on its byte both ways (the
// mark and a character's bytes counted), a click on the dump's header switches its cells and is kept, and the
// text comes back as it was, mark included.
TEST_F(TViewFixture, HexViewKeepsTheCaretsByteBothWays) {
    TMainForm& form = Shown();
    const QByteArray bytes = "\xEF\xBB\xBF" "a\xC3\xA9\r\n\xE2\x82\xAC" "b\r\nxyz\r\n";
    TQvDocumentMemo* memo = Open("u.txt", bytes);
    ASSERT_TRUE(memo);
    Activate(memo);
    memo->SetTextCursor(1, 1, true);   // after the euro sign
    Run("ToggleHexViewAction");
    ASSERT_TRUE(memo->BinaryMode() && memo->HexView());
    TQvHexView* hex = memo->HexViewer();
    ASSERT_TRUE(hex);
    EXPECT_EQ(hex->AnsiCurY() * hex->BytesPerRow() + hex->AnsiCurX(), 3 + 5 + 3);
    EXPECT_TRUE(Action("ToggleHexViewAction")->isChecked());
    QTest::mouseClick(memo, Qt::LeftButton, {}, QPoint(hex->HexRect().left() + 2, hex->RulerHeight() / 2));
    EXPECT_EQ(memo->HexBytesPerColumn(), 2);
    EXPECT_EQ(SettingsIni->ReadInteger("Hex General", "BinaryBytesPerColumn", 0), 2);
    hex->HexGotoAddress(3 + 5 + 6 + 1, false);   // the "y"
    Run("ToggleHexViewAction");
    ASSERT_FALSE(memo->BinaryMode() || memo->HexView());
    EXPECT_EQ(QPoint(memo->CurX(), memo->CurY()), QPoint(1, 2));
    EXPECT_FALSE(Action("ToggleHexViewAction")->isChecked());
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    memo->Lines()->SaveToStream(saved);
    EXPECT_EQ(saved.data(), bytes);
    // Inside a character's bytes the caret comes back before it; at the end of the bytes at the text's end.
    memo->SetTextCursor(3, 2, true);
    Run("ToggleHexViewAction");
    ASSERT_TRUE(memo->HexView());
    EXPECT_EQ(memo->HexViewer()->AnsiCurY() * memo->HexViewer()->BytesPerRow() + memo->HexViewer()->AnsiCurX(), 17);
    EXPECT_EQ(memo->TopLine(), 0) << "the dump of two rows shows from its first";
    memo->HexViewer()->HexGotoAddress(3 + 5 + 1, false);   // the euro sign's second byte
    Run("ToggleHexViewAction");
    EXPECT_EQ(QPoint(memo->CurX(), memo->CurY()), QPoint(0, 1));
    Run("ToggleHexViewAction");
    memo->HexViewer()->HexGotoAddress(bytes.size(), false);
    Run("ToggleHexViewAction");
    EXPECT_EQ(QPoint(memo->CurX(), memo->CurY()), QPoint(0, 3));
}

TEST_F(TViewFixture, TheAlternativeFontCheckFollowsTheDocumentInFront) {
    TMainForm& form = Shown();
    TQvDocumentMemo* plain = Open("a.txt");
    TQvDocumentMemo* alt = Open("b.txt");
    ASSERT_TRUE(plain && alt);
    Run("ToggleAltFontAction");
    EXPECT_TRUE(alt->UseAltFont());
    EXPECT_TRUE(Action("ToggleAltFontAction")->isChecked());
    Activate(plain);
    form.ToggleAltFontActionUpdate(nullptr);
    EXPECT_FALSE(Action("ToggleAltFontAction")->isChecked());
    EXPECT_FALSE(plain->UseAltFont());
    Activate(alt);
    form.ToggleAltFontActionUpdate(nullptr);
    EXPECT_TRUE(Action("ToggleAltFontAction")->isChecked());
    Run("ToggleAltFontAction");
    EXPECT_FALSE(alt->UseAltFont());
}

TEST_F(TViewFixture, FullScreenComesBackToTheBoundsAndStateItLeft) {
    TMainForm& form = Shown();
    form.showNormal();
    form.resize(800, 600);
    form.move(100, 100);
    QTest::qWait(20);
    EXPECT_FALSE(Action("ShowFullscreenStatusbarAction")->isEnabled() && !form.InFullScreen());
    form.ActionList()->Update(Action("ShowFullscreenStatusbarAction"));
    EXPECT_FALSE(Action("ShowFullscreenStatusbarAction")->isEnabled());

    Run("ToggleFullScreenAction");
    ASSERT_TRUE(form.InFullScreen());
    EXPECT_TRUE(Action("ToggleFullScreenAction")->isChecked());
    const QRect screen = form.screen()->geometry();
    EXPECT_EQ(form.geometry(), screen);
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    // The bars: menu and main toolbar off, status bar on by default.
    EXPECT_FALSE(form.menuWidget()->isVisible());
    EXPECT_FALSE(form.ToolBar->isVisible());
    EXPECT_TRUE(form.statusBar()->isVisible());
    // The exit button: 70 pixels left of the right edge, 40 below the top.
    TFullScreenForm* button = form.FFullScreenButton;
    ASSERT_TRUE(button);
    EXPECT_EQ(button->geometry().topLeft(), QPoint(screen.x() + screen.width() - 70, screen.y() + 40));
    EXPECT_TRUE(button->isVisible());
    form.ActionList()->Update(Action("ShowFullscreenStatusbarAction"));
    ASSERT_TRUE(Action("ShowFullscreenStatusbarAction")->isEnabled());
    Run("ShowFullscreenStatusbarAction");
    EXPECT_FALSE(form.statusBar()->isVisible());

    Run("ToggleFullScreenAction");
    EXPECT_FALSE(form.InFullScreen());
    QTest::qWait(20);
    EXPECT_EQ(form.pos(), QPoint(100, 100));
    EXPECT_EQ(form.size(), QSize(800, 600));
    EXPECT_FALSE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.statusBar()->isVisible());
    EXPECT_TRUE(form.menuWidget()->isVisible());
    EXPECT_FALSE(SettingsIni->ReadBool("Window", "FullScreenStatusbar", true));
    EXPECT_FALSE(Action("ToggleFullScreenAction")->isChecked());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form.FFullScreenButton);

    // The next full screen starts without the status bar; a maximized window comes back maximized.
    form.showMaximized();
    QTest::qWait(20);
    ASSERT_TRUE(form.isMaximized());
    Run("ToggleFullScreenAction");
    EXPECT_FALSE(form.statusBar()->isVisible());
    EXPECT_EQ(form.geometry(), screen);
    Run("ToggleFullScreenAction");
    QTest::qWait(20);
    EXPECT_TRUE(form.isMaximized());
}

TEST_F(TViewFixture, FullScreenShowsAHiddenEditorToolbarByItsKeyAndHidesItAfter) {
    TMainForm& form = Shown("[Window]\nLeftEditorToolbar=0\n");
    ASSERT_FALSE(form.ElPanel1->isVisible());
    Run("ToggleFullScreenAction");
    EXPECT_TRUE(form.ElPanel1->isVisible());
    Run("ToggleFullScreenAction");
    EXPECT_FALSE(form.ElPanel1->isVisible());
    EXPECT_FALSE(Action("ToggleEditorToolbarAction")->isChecked());
    EXPECT_TRUE(SettingsIni->ReadBool("Window", "FullScreenEditorbar", false));
    // Closing in full screen leaves it first and stores the bars.
    Run("ToggleFullScreenAction");
    form.close();
    EXPECT_FALSE(form.InFullScreen());
}

namespace MainFormViewTest {

// A set of image-list files in the data folder, each image filled with one colour per file.
struct TImageListFixture : TViewFixture {
    QString Folder;
    QRgb Colour(const QString& Set, int Size) const { return qRgba(Set == "Mine" ? 200 : 10, Size, 77, 255); }
    void Put(const QString& Set, int Size) {
        TImageList list;
        list.Width = list.Height = Size;
        QImage image(Size, Size, QImage::Format_ARGB32);
        image.fill(Colour(Set, Size));
        for (int i = 0; i <= ToolbarImages::FullScreen; ++i) list.Images << image;
        ImageListFile::WriteFile(list, Folder + QStringLiteral("/%1%2x%2.bin").arg(Set).arg(Size));
    }
    TMainForm& Ready() {
        TMainForm& form = Shown();
        Folder = Data + "/ImageLists";
        QDir().mkpath(Folder);
        for (const QString& f : QDir(Folder).entryList(QDir::Files)) QFile::remove(Folder + "/" + f);
        for (int size : {16, 20, 24, 32}) Put("Std_Images_Toolbar", size);
        return form;
    }
    void Read(int Dpi, const QString& Scaling = "100", const QString& Set = "Std_Images_Toolbar") {
        Form->FDpiOverride = Dpi;
        SettingsIni->WriteString("Customize", "ImageScaling", Scaling);
        SettingsIni->WriteString("Customize", "ImageListName", Set);
        Form->FImageListFilesRead.clear();
        Form->ReadToolbarImageList(Dpi, true);
    }
    TToolbarImages* List() const { return Form->FToolbarImageList.Images; }
};

}  // namespace MainFormViewTest

TEST_F(TImageListFixture, TheDensityTableChoosesTheFileAndTheSize) {
    TMainForm& form = Ready();
    struct {
        int Dpi;
        const char* Scaling;
        int File;  // the file read last
        int Shown;  // the size of the list in force
        bool Scaled;
    } const rows[] = {
        {96, "100", 16, 16, false},  {120, "100", 20, 20, false}, {144, "100", 24, 24, false},
        {192, "100", 32, 32, false}, {96, "150", 24, 24, false},  {240, "100", 32, 40, true},
        {180, "100", 32, 30, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.Dpi << " dpi at " << r.Scaling);
        Read(r.Dpi, r.Scaling);
        ASSERT_FALSE(form.FImageListFilesRead.isEmpty());
        EXPECT_TRUE(form.FImageListFilesRead.last().endsWith(QStringLiteral("Std_Images_Toolbar%1x%1.bin").arg(r.File)));
        EXPECT_EQ(List()->Height(), r.Shown);
        EXPECT_EQ(List()->IsVirtual(), r.Scaled);
        EXPECT_EQ(form.FToolbarImageList.ImageSize, r.Shown);
        EXPECT_EQ(List()->GrayscaleFactor(), 250);
        EXPECT_EQ(List()->Image(0, r.Shown).pixel(0, 0), Colour("Std_Images_Toolbar", r.File));
    }
    // The toolbar buttons draw from the list in force.
    auto* open = form.ToolBar->findChild<QToolButton*>("TBOpen");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->property("ImageIndex").toInt(), int(ToolbarImages::Open));
    EXPECT_FALSE(open->icon().isNull());
}

TEST_F(TImageListFixture, ASecondCallAtTheSameDensityReadsNothingWhenTheExactFileWasLoaded) {
    TMainForm& form = Ready();
    Read(144);
    ASSERT_EQ(form.FImageListFilesRead.size(), 1);
    form.FImageListFilesRead.clear();
    form.ReadToolbarImageList(144, false);
    EXPECT_TRUE(form.FImageListFilesRead.isEmpty());
    // A set without the exact size ends with the scaling list, and reads its 16-pixel file on every call.
    Put("Mine", 16);
    Read(144, "100", "Mine");
    form.FImageListFilesRead.clear();
    form.ReadToolbarImageList(144, false);
    EXPECT_EQ(form.FImageListFilesRead, QStringList{Folder + "/Mine16x16.bin"});
}

// A set chosen in the options is applied by their OK without a restart, also at an unchanged size.
TEST_F(TImageListFixture, AnotherChosenSetTakesEffectAtOnceAtTheSameSize) {
    TMainForm& form = Ready();
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        Put("Mine", 16);
        Put("Mine", 24);
        Read(dpi);
        SettingsIni->WriteString("Customize", "ImageListName", "Mine");
        // What the options' OK runs.
        form.Helper()->SetCustomize(false, false, false, false);
        const int size = dpi == 96 ? 16 : 24;
        EXPECT_EQ(List()->Image(0, size).pixel(0, 0), Colour("Mine", size));
        EXPECT_EQ(form.FToolbarImageList.Name, "Mine");
        // And back to the standard set.
        SettingsIni->WriteString("Customize", "ImageListName", "Std_Images_Toolbar");
        form.Helper()->SetCustomize(false, false, false, false);
        EXPECT_EQ(List()->Image(0, size).pixel(0, 0), Colour("Std_Images_Toolbar", size));
    }
}

TEST_F(TImageListFixture, ASetWithOnlyItsSmallFileShowsItsOwnImagesScaled) {
    Ready();
    Put("Mine", 16);
    Read(144, "100", "Mine");
    EXPECT_TRUE(List()->IsVirtual());
    EXPECT_EQ(List()->Height(), 24);
    EXPECT_EQ(List()->Image(5).size(), QSize(24, 24));
    EXPECT_EQ(List()->Image(5).pixel(12, 12), Colour("Mine", 16));
}

TEST_F(TImageListFixture, ADamagedFileGivesTheBuiltInImagesAtTheMonitorsSize) {
    TMainForm& form = Ready();
    PutTestFile(Folder + "/Std_Images_Toolbar24x24.bin", QByteArray("\xFF\x0A\x00TIMAGELIST\x00\x30\x10\xFF\xFF\x00\x00", 20));
    Read(144);
    EXPECT_TRUE(List()->IsVirtual());
    EXPECT_EQ(List()->Height(), 24);
    EXPECT_EQ(List()->Loaded(), form.ImageList16x16.data());
    EXPECT_EQ(List()->Image(ToolbarImages::Save), ToolbarImages::Standard(16).ImageAt(ToolbarImages::Save, 24));
    // Below 120 dpi the built-in list itself; a later good file is not loaded over it.
    QFile::remove(Folder + "/Std_Images_Toolbar16x16.bin");
    PutTestFile(Folder + "/Std_Images_Toolbar16x16.bin", "junk");
    Read(96);
    EXPECT_EQ(List(), form.ImageList16x16.data());
    Put("Std_Images_Toolbar", 16);
    Read(96);
    EXPECT_NE(List(), form.ImageList16x16.data());
    EXPECT_EQ(form.ImageList16x16->Image(ToolbarImages::Save), ToolbarImages::Standard(16).Images[ToolbarImages::Save]);
}

TEST_F(TImageListFixture, TheEditorsAskForTheirImages) {
    TMainForm& form = Ready();
    TQvDocumentMemo* m = Open("a.txt");
    ASSERT_TRUE(m && m->OnGetToolbarImages && m->OnGetAutoCompleteImages);
    QObject* images = nullptr;
    m->OnGetToolbarImages(m, images);
    EXPECT_EQ(images, List());
    struct {
        int Dpi;
        TToolbarImages* Expected;
        int Size;
    } const rows[] = {{96, form.ImageListMemoAuto16x16, 16},
                      {144, form.scGPImageListAuto, 24},
                      {192, form.ImageListMemoAuto32x32, 32},
                      {240, form.scGPImageListAuto, 40}};
    for (const auto& r : rows) {
        form.FDpiOverride = r.Dpi;
        m->OnGetAutoCompleteImages(m, images);
        EXPECT_EQ(images, r.Expected) << r.Dpi;
        EXPECT_EQ(static_cast<TToolbarImages*>(images)->Height(), r.Size) << r.Dpi;
    }
}

TEST_F(TViewFixture, BottomPreviewTakesTheRuleHeadsFromTheFoldDataOnceAnalysed) {
    // A rule nested in an at-rule: the fold data heads it, the plain text scan (top level only) does not.
    TMainForm& form = Shown();
    TQvDocumentMemo* css = Open("style.css", "@media screen {\n  .inmedia {\n    color: red;\n  }\n}\n"
                                             "h2,\nh3 {\n  margin: 0;\n}\n.note {color:red}\n");
    Run("ToggleBottomPreviewAction");
    QDockWidget* dock = form.DockPanel("BottomPanelPreview");
    ASSERT_TRUE(dock);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->isVisible() && form.BottomPreviewPanel(); }, 5000));
    const auto heads = [&] {
        QList<int> rows;
        for (int i = 0; i < int(css->Lines()->Count()); ++i)
            if (css->Lines()->RowFlag(i, abNodeHead)) rows << i;
        return rows;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !css->UpdateFolding() && !css->UpdateSyntax() && !heads().isEmpty(); }, 10000));
    form.BottomPreviewUpdateFile();
    QString page = QString::fromUtf8(ReadTestFile(form.FBottomPreviewHomePath));
    EXPECT_TRUE(page.contains("<div class=\"inmedia\">Class selector: inmedia</div><br />")) << page.toStdString();
    EXPECT_TRUE(page.contains("<h2>Selector: h2</h2><br />\r\n<h3>Selector: h3</h3><br />")) << page.toStdString();
    EXPECT_TRUE(page.contains("<div class=\"note\">Class selector: note</div><br />")) << "a rule on one line";
    EXPECT_FALSE(page.contains("Selector: @media"));

    // Without fold data the text scan stands in.
    css->SetAllowNodes(false);
    form.BottomPreviewUpdateFile();
    page = QString::fromUtf8(ReadTestFile(form.FBottomPreviewHomePath));
    EXPECT_FALSE(page.contains("Class selector: inmedia")) << page.toStdString();
    EXPECT_TRUE(page.contains("<h3>Selector: h3</h3><br />")) << page.toStdString();
}
