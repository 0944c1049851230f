// The worked-out values of the GUI-settings applier: colour arithmetic at its halves, the tab colours with and
// without a window style, the toolbar and icon sizes per resolution, the status panels, the menu style and the
// editor fonts written on a first start.
#include "app/settings/GuiSettings.h"

#include "common/MemIni.h"
#include "platform/FallbackFonts.h"

#include "platform/WindowStyle.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QTemporaryDir>

using namespace GuiSettings;

namespace GuiSettingsTest {

struct TGuiIniFixture : ::testing::Test {
    QTemporaryDir Dir;
    std::unique_ptr<TMemIniFileW> Ini;
    void SetUp() override { Ini = std::make_unique<TMemIniFileW>(Dir.path() + "/Quillon.ini", 1200); }
    void Set(const char* Section, const char* Key, const QString& Value) { Ini->WriteString(Section, Key, Value); }
};

TColor Grey(int V) { return Colors::Rgb(V, V, V); }

}  // namespace GuiSettingsTest

using namespace GuiSettingsTest;

TEST(GuiSettingsColours, LightenAndFadeAtTheirHalves) {
    const struct {
        int Channel, Percent, Lightened, Faded;
    } rows[] = {
        // 155 * 50 / 100 = 77.5: Lighten rounds away from zero (78), Fade to even (78).
        {100, 50, 178, 22},
        // 153 / 2 = 76.5: 77 away from zero, 76 to even.
        {102, 50, 179, 26},
        // 5 * 0.1f is a little above one half in single precision: Fade takes 1.
        {250, 10, 251, 249},
        {0, 20, 51, 0},     // 255 * 0.2 = 51: Fade goes below 0 and stays at 0
        {255, 40, 255, 255},
        {0, 0, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.Channel << " at " << r.Percent << "%");
        EXPECT_EQ(Lighten(Grey(r.Channel), r.Percent), Grey(r.Lightened));
        EXPECT_EQ(Fade(Grey(r.Channel), r.Percent), Grey(r.Faded));
    }
    // Each channel on its own.
    EXPECT_EQ(Lighten(Colors::Rgb(0, 100, 255), 40), Colors::Rgb(102, 162, 255));
    EXPECT_TRUE(IsPaintableColor(clBtnFace));
    EXPECT_FALSE(IsPaintableColor(TColor(0xFFFFFFFFu)));
    EXPECT_FALSE(IsPaintableColor(clNone));
}

// One key for the modal find/replace window, written where the window reads it; a file with the older key alone
// keeps its choice.
TEST_F(TGuiIniFixture, SearchWindowModalReadsEitherKeyAndWritesOne) {
    const struct {
        const char *Search, *Customize;
        bool Modal;
    } rows[] = {{nullptr, nullptr, false}, {nullptr, "1", true}, {"1", nullptr, true}, {"0", "1", false}, {"1", "0", true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << (r.Search ? r.Search : "-") << "/" << (r.Customize ? r.Customize : "-"));
        SetUp();
        if (r.Search) Set("Search", "ModalWindow", QString::fromLatin1(r.Search));
        if (r.Customize) Set("Customize", "ModalWindow", QString::fromLatin1(r.Customize));
        EXPECT_EQ(SearchWindowModal(*Ini), r.Modal);
        SetSearchWindowModal(*Ini, !r.Modal);
        EXPECT_EQ(SearchWindowModal(*Ini), !r.Modal);
        EXPECT_EQ(Ini->ReadString("Search", "ModalWindow", ""), r.Modal ? "0" : "1");
        EXPECT_FALSE(Ini->ValueExists("Customize", "ModalWindow"));
    }
}

TEST_F(TGuiIniFixture, DocumentTabColoursUnstyledWithoutAThemeSection) {
    const TPalette p = ComputePalette(false);
    EXPECT_EQ(p.DarkShadow, Colors::Rgb(200, 200, 200));
    const TDocumentTabColors c = ReadDocumentTabColors(*Ini, p, false);
    EXPECT_EQ(c.ActiveColor, Colors::Rgb(204, 255, 204));
    EXPECT_EQ(c.ActiveColorTo, clWhite);
    EXPECT_EQ(c.ActiveFontColor, clBlack);
    EXPECT_EQ(c.FontColor, clGrayText);
    EXPECT_EQ(c.CaptureColorTo, Colors::Rgb(205, 150, 180));
    // The capture bottom colour falls back to its own [Customize] key.
    Set("Customize", "CaptureClipboardTabColorTo", "255");
    EXPECT_EQ(ReadDocumentTabColors(*Ini, p, false).CaptureColorTo, clRed);
    EXPECT_FALSE(c.BoldActive);
    // The [Customize] keys are the fallbacks of the theme's keys, which win when present.
    Set("Customize", "ActiveEditorTabColor", "255");
    Set("Customize", "BoldFontActiveTab", "1");
    Set("Theme_Windows", "EditorTabFontColor", "16711680");
    const TDocumentTabColors d = ReadDocumentTabColors(*Ini, p, false);
    EXPECT_EQ(d.ActiveColor, clRed);
    EXPECT_TRUE(d.BoldActive);
    EXPECT_EQ(d.FontColor, clBlue);
}

TEST_F(TGuiIniFixture, DocumentTabColoursStyled) {
    // A style that is not loaded: the system colours stand in.
    Set("VisualThemes", "ActiveVCLStyle", "Windows10 Dark");
    ASSERT_TRUE(VisualStyleActive(*Ini));
    const TPalette p = ComputePalette(true);
    const TDocumentTabColors a = ReadDocumentTabColors(*Ini, p, true);
    EXPECT_EQ(a.ActiveColor, Fade(clHighlight, 40));
    EXPECT_EQ(a.ActiveColorTo, Fade(clHighlight, 20));
    EXPECT_EQ(a.ActiveFontColor, clHighlightText);
    EXPECT_EQ(a.CaptureColorTo, Colors::Rgb(205, 150, 180));
    // A loaded style gives its own colours; "Charcoal Dark Slate" fades into the first element's background.
    WindowStyles::ResetForTests();
    const QString style = WindowStyles::LoadFromFile(QvTestSourceDir() + "/InstallData/Styles/CharcoalDarkSlate.vsf");
    ASSERT_FALSE(style.isEmpty());
    Set("VisualThemes", "ActiveVCLStyle", style);
    const TDocumentTabColors s = ReadDocumentTabColors(*Ini, p, true);
    const QPalette& sp = WindowStyles::Find(style)->Palette;
    EXPECT_EQ(s.ActiveColor, Lighten(QColorToColor(sp.color(QPalette::Highlight)), 40));
    EXPECT_EQ(s.ActiveFontColor, QColorToColor(sp.color(QPalette::HighlightedText)));
    Set("VisualThemes", "ActiveTheme", "Charcoal Dark Slate");
    const TDocumentTabColors c = ReadDocumentTabColors(*Ini, p, true, [] { return TColor(0x202020); });
    EXPECT_EQ(c.ActiveColor, Colors::Rgb(102, 102, 102));
    EXPECT_EQ(c.ActiveColorTo, TColor(0x202020));
    WindowStyles::ResetForTests();
    Set("VisualThemes", "ActiveVCLStyle", "Windows");
    EXPECT_FALSE(VisualStyleActive(*Ini));
}

TEST_F(TGuiIniFixture, SplashColoursAreRewrittenOnEveryApplication) {
    Set("Window", "Splash_PanelColor", "12345");
    const TPalette p = ComputePalette(false);
    WriteDerivedColors(*Ini, p, false);
    EXPECT_EQ(TColor(Ini->ReadInteger("Window", "Splash_PanelColor", 0)), p.Window);
    WriteDerivedColors(*Ini, p, true);
    EXPECT_EQ(TColor(Ini->ReadInteger("Window", "Splash_PanelColor", 0)), p.BtnFace);
    EXPECT_EQ(TColor(Ini->ReadInteger("Colors", "Preset2", 0)), p.BtnShadow);
}

TEST_F(TGuiIniFixture, ToolbarAndIconSizesPerResolution) {
    const struct {
        int Dpi;
        const char* Scaling;
        int Image, TB, PT, ET, Icon;
        TFileTypeList List;
    } rows[] = {
        {96, nullptr, 16, 12, 10, 12, 16, TFileTypeList::Fixed16},
        {144, nullptr, 24, 18, 15, 18, 24, TFileTypeList::Scalable},
        {192, "100", 32, 24, 20, 24, 32, TFileTypeList::Fixed32},
        {192, "105", 32, 24, 20, 24, 34, TFileTypeList::Scalable},  // E = 202
        {96, "abc", 16, 12, 10, 12, 16, TFileTypeList::Fixed16},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.Dpi << " dpi, scaling " << (r.Scaling ? r.Scaling : "-"));
        if (r.Scaling) Set("Customize", "ImageScaling", r.Scaling);
        const TImageListSizes s = ComputeImageListSizes(*Ini, r.Dpi, r.Image);
        EXPECT_EQ(s.TB, r.TB);
        EXPECT_EQ(s.PT, r.PT);
        EXPECT_EQ(s.ET, r.ET);
        EXPECT_EQ(s.FileTypeIconSize, r.Icon);
        EXPECT_EQ(s.FileTypeList, r.List);
        EXPECT_EQ(s.MainButton, r.Image + r.TB);
        EXPECT_EQ(s.PanelToolbarSize, r.Image + r.PT);
        EXPECT_EQ(s.ToolbarSize, r.Image + r.PT);
        EXPECT_EQ(s.EditorToolbarSize, r.Image + r.ET);
    }
    Ini->DeleteKey("Customize", "ImageScaling");
    // 96 dpi with the defaults: buttons 28, panel toolbars 26, editor toolbar 28.
    const TImageListSizes d = ComputeImageListSizes(*Ini, 96, 16);
    EXPECT_EQ(d.MainButton, 28);
    EXPECT_EQ(d.PanelToolbarSize, 26);
    EXPECT_EQ(d.EditorToolbarSize, 28);
    // ToolbarSize=7 behaves as 2: 14 pixels.
    Set("Customize", "ToolbarSize", "7");
    EXPECT_EQ(ComputeImageListSizes(*Ini, 96, 16).TB, 14);
    EXPECT_EQ(ToolbarImageSizeFor(96), 16);
    EXPECT_EQ(ToolbarImageSizeFor(144), 24);
    EXPECT_EQ(ToolbarImageSizeFor(202), 32);
}

TEST(GuiSettingsSizes, StatusPanelWidths) {
    const std::array<int, 8> current{2, 120, 100, 120, 100, 100, 250, 50};
    std::array<QString, 8> texts;
    texts[2] = "Modified";
    texts[3] = "";
    auto width = [](const QString& T) { return int(T.size()) * 7; };
    const std::array<int, 8> w = StatusPanelWidths(current, texts, width, 144);
    EXPECT_EQ(w[0], 2);
    EXPECT_EQ(w[1], 120);
    EXPECT_EQ(w[2], 8 * 7 + 20);
    EXPECT_EQ(w[3], 40);  // an empty panel
    EXPECT_EQ(w[5], 40);
    EXPECT_EQ(w[6], 375);
    EXPECT_EQ(w[7], 375);
}

TEST_F(TGuiIniFixture, MenuStyleNumbersFontsAndQuality) {
    EXPECT_EQ(MenuStyle(*Ini), 6);
    Set("Customize", "MenuStyle", "1");
    EXPECT_EQ(MenuStyle(*Ini), 6);
    Set("Customize", "MenuStyle", "3");
    EXPECT_EQ(MenuStyle(*Ini), 3);
    EXPECT_EQ(StrictInt("x", 0), 0);
    EXPECT_EQ(StrictInt(" 12 ", 0), 12);
    EXPECT_EQ(StrictInt("1.5", 7), 7);
    EXPECT_EQ(FontQualityStrategy(3), QFont::NoAntialias);
    for (int q : {4, 5, 6}) EXPECT_EQ(FontQualityStrategy(q), QFont::PreferAntialias);
    for (int q : {0, 1, 2, 7}) EXPECT_EQ(FontQualityStrategy(q), QFont::PreferDefault);
    // A chosen interface font: its keys, a size that is no number gives 9, scaled by monitor / screen dpi.
    Set("Customize", "Font", "DejaVu Sans");
    Set("Customize", "FontSize", "zz");
    Set("Customize", "FontQuality", "3");
    const TInterfaceFont f = ReadInterfaceFont(*Ini, QString(), false, 192, 96);
    EXPECT_EQ(f.Name, "DejaVu Sans");
    EXPECT_EQ(f.Size, 18);
    EXPECT_EQ(f.Quality, 3);
    // The system's font when SystemFont is on.
    EXPECT_EQ(ReadInterfaceFont(*Ini, QString(), true, 96, 96).Name,
              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

TEST_F(TGuiIniFixture, EmptyEditorFontsGetInstalledOpenFonts) {
    // A stored name stays, missing or not; plain text gets the fixed-pitch font as the syntaxes do.
    Set("Terminal", "Font", "My Font");
    EXPECT_TRUE(FillEmptyEditorFonts(*Ini));
    EXPECT_EQ(Ini->ReadString("Terminal", "Font", ""), "My Font");
    const QStringList families = QFontDatabase::families();
    for (const char* s : {"Syntax General", "Text"}) {
        const QString name = Ini->ReadString(s, "Font", "");
        EXPECT_TRUE(families.contains(name)) << s << ": " << name.toStdString();
        EXPECT_EQ(name, PickMonospaceFallbackFont()) << s;
    }
    EXPECT_FALSE(FillEmptyEditorFonts(*Ini));
}
