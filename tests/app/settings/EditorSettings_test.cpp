// The per-editor appliers on real editors, offscreen: the behaviour rows and their number rules, the section
// choice of the font, tab and gutter settings, binary mode, the font in effect, .editorconfig precedence, one
// layout per call, and the fold flags.
#include "app/settings/EditorSettings.h"
#include "tests/support/TestPaths.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/EditCfg.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "common/MemIni.h"
#include "platform/FallbackFonts.h"
#include "tests/support/FoldPassMemo.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

namespace EditorSettingsTest {

using namespace EditorSettings;

// Answers what the appliers ask of the program around the editor, and records what they tell it. A
// test sets Dpi before applying the settings and reads the ruler members afterwards.
class TFakeHost : public IHost {
public:
    int Dpi = 96;
    int RulerChecks = 0;
    bool RulerChecked = false;
    int MonitorDpi() const override { return Dpi; }
    QString LanguageText(const QString& Section, const QString& Key, const QString& Default) const override {
        // One message has a translation and every other request gets its default back, so "Search
        // wrapped" in an editor proves that the text came through this call.
        return Section == u"Messages" && Key == u"088" ? QStringLiteral("Search wrapped") : Default;
    }
    void SetViewRulerChecked(bool Checked) override {
        ++RulerChecks;
        RulerChecked = Checked;
    }
};

// A settings file written as the user left it, read as the program reads it.
class TSettingsFile {
public:
    // The file is written before the reader is made, because the reader gets only its path. UTF-8
    // keeps the infinity sign that one case uses. An empty Text gives a file without keys, which
    // is how the built-in defaults are tested.
    explicit TSettingsFile(const QString& Text) {
        Path = Dir.path() + QStringLiteral("/Quillon.ini");
        PutTestFile(Path, Text.toUtf8());
        Ini = std::make_unique<TMemIniFileW>(Path, 65001);
    }
    // Declared first and so destroyed last, after the reader of the file inside it.
    QTemporaryDir Dir;
    QString Path;
    std::unique_ptr<TMemIniFileW> Ini;
};

// An editor that counts the layouts it does (a call inside the settings bracket only marks one as due).
class TCountingMemo : public TQvMemo {
public:
    int Layouts = 0;
    void ResizeEditor() override {
        // Calls inside the bracket are not counted but still go to the base class, which has to
        // note that a layout is due. Leaving out the base call would lose the one layout at the
        // end of the bracket.
        if (!InSettingsUpdate()) ++Layouts;
        TQvMemo::ResizeEditor();
    }
};

// The path matters even though the tests mostly name files they never create: with no definition
// loaded, /t/x.nfo gets the Terminal section and /t/x.txt the Text one. The caller owns the
// editor.
std::unique_ptr<TQvMemo> TextEditor(const QString& Path = QStringLiteral("/tmp/a.txt")) {
    auto m = std::make_unique<TQvMemo>();
    m->resize(400, 300);
    m->SetFilePath(Path);
    return m;
}

// Reads a definition from the source tree straight into the editor's active syntax. The loader is
// handed only that syntax object, so the type name, from which a section such as "HTML
// FontAndTabs" is built, is set on the editor separately.
void LoadSyntax(TQvMemo& M, const char* File, const char* Name) {
    TQvSyntax().LoadStyleFromFile(&M.ActiveSyntax(),
                                  (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) + QLatin1String(File),
                                  QString::fromLatin1(Name));
    M.FSyntaxType = QString::fromLatin1(Name);
}

}  // namespace EditorSettingsTest

using namespace EditorSettingsTest;

TEST(EditorSettingsRows, TableRunsInOrderOverEveryRow) {
    const auto& rows = MiscRows();
    // Row numbers start at 1 and have no gaps, so the row at index 0 is number 1. Inserting or
    // moving a row means renumbering those after it.
    for (int i = 0; i < int(rows.size()); ++i) EXPECT_EQ(rows[std::size_t(i)].Number, i + 1);
}

TEST(EditorSettingsRows, RulesOfTheBehaviourRows) {
    struct Case {
        const char* Name;
        QString Ini;
        // Runs before the settings are applied. It puts in a value that differs from the expected
        // one, or for a kept setting the very value that must survive, such as the undo limit of
        // 77.
        std::function<void(TQvMemo&)> Before;
        std::function<void(TQvMemo&, TFakeHost&)> Check;
        // Comes last so that a case can leave it out and get 96, where widths are not scaled.
        int Dpi = 96;
    };
    const auto noop = [](TQvMemo&) {};
    // An empty undo size keeps the current limit, a leading infinity sign means INT_MAX whatever
    // follows it, and a plain number is taken as it is. The column width has a lower bound of 512:
    // 100 becomes 512 and 10000 stays.
    const std::vector<Case> cases = {
        {"empty undo size keeps the limit", "[EditorMisc]\nUndoRedoSize=\n", [](TQvMemo& m) { m.SetUndoSize(77); },
         [](TQvMemo& m, TFakeHost&) { EXPECT_EQ(m.UndoList()->Limit(), 77); }},
        {"infinity prefix is unlimited", QStringLiteral("[EditorMisc]\nUndoRedoSize=\u221E steps\n"), noop,
         [](TQvMemo& m, TFakeHost&) { EXPECT_EQ(m.UndoList()->Limit(), INT_MAX); }},
        {"a number is the limit", "[EditorMisc]\nUndoRedoSize=250\n", noop,
         [](TQvMemo& m, TFakeHost&) { EXPECT_EQ(m.UndoList()->Limit(), 250); }},
        {"short column width is raised to 512", "[EditorMisc]\nMaxColumnWidth=100\n", noop,
         [](TQvMemo& m, TFakeHost&) { EXPECT_EQ(m.ForcewrapLength(), 512); }},
        {"long column width stays", "[EditorMisc]\nMaxColumnWidth=10000\n", noop,
         [](TQvMemo& m, TFakeHost&) { EXPECT_EQ(m.ForcewrapLength(), 10000); }},
        {"active-node guide needs the guides", "[EditorMisc]\nIndentLines=0\nShowIndentLineOnActiveNode=1\n",
         [](TQvMemo& m) { m.SetShowIndentLineOnActiveNode(true); },
         [](TQvMemo& m, TFakeHost&) { EXPECT_FALSE(m.ShowIndentLineOnActiveNode()); }},
        {"active-node guide with the guides", "[EditorMisc]\nIndentLines=1\nShowIndentLineOnActiveNode=1\n", noop,
         [](TQvMemo& m, TFakeHost&) { EXPECT_TRUE(m.ShowIndentLineOnActiveNode()); }},
        {"Disdrag turns dragging off", "[EditorMisc]\nDisdrag=1\n", noop,
         [](TQvMemo& m, TFakeHost&) { EXPECT_FALSE(m.AllowDragText()); }},
        {"widths at 144 dpi", "", [](TQvMemo& m) { m.SetAnnotationPanel(new QWidget(&m)); },
         [](TQvMemo& m, TFakeHost&) {
             // The factor is 144 / 96 = 1.5. The built-in line width 1 gives 1.5 and so 2, the
             // guide width 2 gives 3, and the panel width 20 gives 30.
             EXPECT_EQ(m.IndentLineWidth(), 2) << "1.5 halves to even";
             EXPECT_EQ(m.IndentGuideWidth(), 3);
             EXPECT_EQ(m.AnnotationPanel()->width(), 30);
         },
         144},
        {"widths at 120 dpi", "[EditorMisc]\nIndentLineWidth=2\n", noop,
         [](TQvMemo& m, TFakeHost&) {
             // The factor is 120 / 96 = 1.25, so the built-in guide width 2 and the line width 2
             // from the file both give 2.5, which goes to the even 2. Rounding halves up would
             // give 3.
             EXPECT_EQ(m.IndentGuideWidth(), 2) << "2.5 halves to even";
             EXPECT_EQ(m.IndentLineWidth(), 2);
         },
         120},
        {"text editor reads the Text hex keys", "[Hex General]\nTextBytesPerRow=8\nBinaryBytesPerRow=32\n", noop,
         [](TQvMemo& m, TFakeHost&) { EXPECT_EQ(m.HexBytesPerRow(), 8); }},
        {"binary editor reads the Binary hex keys", "[Hex General]\nTextBytesPerRow=8\nBinaryBytesPerRow=32\n",
         [](TQvMemo& m) { m.SetBinaryModeField(true); },
         [](TQvMemo& m, TFakeHost&) { EXPECT_EQ(m.HexBytesPerRow(), 32); }},
        {"continue message from the language", "", [](TQvMemo& m) { m.SetSearchContinueMessage("old"); },
         [](TQvMemo& m, TFakeHost&) { EXPECT_EQ(m.SearchContinueMessage(), "Search wrapped"); }},
        {"continue message off clears it", "[Search]\nContinueMessage=0\n",
         [](TQvMemo& m) { m.SetSearchContinueMessage("old"); },
         [](TQvMemo& m, TFakeHost&) { EXPECT_TRUE(m.SearchContinueMessage().isEmpty()); }},
        {"spaces show spaces and tabs; the ruler item follows", "[EditorMisc]\nShowSpaces=1\nShowRuler=0\n", noop,
         [](TQvMemo& m, TFakeHost& h) {
             EXPECT_TRUE(m.ShowSpaces());
             EXPECT_TRUE(m.ShowTabs());
             EXPECT_FALSE(m.ShowRuler());
             // RulerChecked starts out false, so the value alone could not show that the host was
             // told; the count does.
             EXPECT_EQ(h.RulerChecks, 1);
             EXPECT_FALSE(h.RulerChecked);
         }},
        {"defaults of a missing file",
         "", noop,
         [](TQvMemo& m, TFakeHost&) {
             EXPECT_EQ(m.UserDelimiters().size(), 23);
             EXPECT_EQ(m.NodeColor(), 8421504u);
             EXPECT_EQ(m.MaxBackupFiles(), 3);
             EXPECT_EQ(m.AutoCompletionDelay(), 500);
             EXPECT_TRUE(m.AutoCompletionActive());
             EXPECT_EQ(m.ListFontName(), BuiltInFontName(TBuiltInFont::ListFont));
             EXPECT_EQ(m.ListFontSize(), 8);
             EXPECT_EQ(m.UndoList()->Limit(), 10000);
         }},
    };
    // Each case has its own file, host and editor, so no setting carries over to the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSettingsFile f(c.Ini);
        TFakeHost host;
        host.Dpi = c.Dpi;
        auto m = TextEditor();
        c.Before(*m);
        SetMemoMiscOptions(m.get(), *f.Ini, host);
        c.Check(*m, host);
    }
}

// One hand-edited key is no reason to leave an editor half configured: each such number counts as its default,
// the later rows are applied, and the file keeps the text the user wrote.
TEST(EditorSettingsRows, TextWhereANumberBelongsCountsAsTheDefault) {
    // An empty value is not treated alike everywhere: TabSize= counts as the default here, whereas
    // an empty UndoRedoSize keeps the limit the editor has. 1.5 is no whole number and counts as
    // text.
    TSettingsFile f(QStringLiteral("[EditorMisc]\nUndoRedoSize=lots\nNavigationHistoryOffset=1.5\n"
                                   "AutoCompleteDelayValue=fast\nShowSpaces=1\n[Save]\nBackupMax=x\n"
                                   "[Default FontAndTabs]\nFontSize=abc\nTabSize=\n"));
    TFakeHost host;
    auto m = TextEditor();
    // 9 is neither default, so the 0 and 3 expected below show that the defaults were really set
    // and the fields were not just skipped.
    m->SetNavigationHistoryOffset(9);
    m->SetMaxBackupFiles(9);
    ASSERT_NO_THROW(SetMemoMiscOptions(m.get(), *f.Ini, host));
    EXPECT_EQ(m->UndoList()->Limit(), 10000);
    EXPECT_EQ(m->NavigationHistoryOffset(), 0);
    EXPECT_EQ(m->MaxBackupFiles(), 3);
    EXPECT_EQ(m->AutoCompletionDelay(), 500);
    // The font and tab settings are applied by the same call, which is why their defaults can be
    // checked without calling SetFontAndTabOptions.
    EXPECT_EQ(m->Font().pointSize(), 10);
    EXPECT_EQ(m->TabSize(), 4);
    EXPECT_TRUE(m->ShowSpaces()) << "rows after the bad keys still apply";
    // Falling back to a default must not write it into the settings, or a later save would replace
    // the user's text.
    EXPECT_FALSE(f.Ini->Modified());
    EXPECT_EQ(f.Ini->ReadString("EditorMisc", "UndoRedoSize", ""), "lots");
    EXPECT_EQ(f.Ini->ReadString("Save", "BackupMax", ""), "x");
}

TEST(EditorSettingsRows, NoEditorDoesNothing) {
    TSettingsFile f("");
    TFakeHost host;
    // All four appliers accept a null editor. The ruler count of 0 shows that this one returns
    // without telling the host anything.
    SetMemoMiscOptions(nullptr, *f.Ini, host);
    SetFontAndTabOptions(nullptr, *f.Ini, host, true);
    SetMarginOptions(nullptr, *f.Ini);
    SetFoldOptions(nullptr, *f.Ini);
    EXPECT_EQ(host.RulerChecks, 0);
}

// Every row used to re-lay out and repaint on its own: a call now lays out once and runs one LinesChanged, also
// when many layout rows change, and twice applied gives the same editor.
TEST(EditorSettingsRows, OneCallLaysOutOnce) {
    TSettingsFile f("[EditorMisc]\nShowRuler=0\nShowDocumentMap=1\nDocumentMapHideScrollbar=1\nShowSpaces=1\n"
                    "[Options EditMisc]\nDocumentmapWidth=150.7\n");
    TFakeHost host;
    TCountingMemo m;
    m.resize(400, 300);
    m.SetText(QStringLiteral("a\r\nb\r\nc"));
    int changes = 0;
    // Attached after SetText, so loading the text is not counted. The layouts done by resize and
    // SetText are cleared just below for the same reason.
    m.OnChange = [&](QObject*) { ++changes; };
    m.Layouts = 0;
    SetMemoMiscOptions(&m, *f.Ini, host);
    EXPECT_EQ(m.Layouts, 1);
    EXPECT_EQ(changes, 1);
    // The fraction of 150.7 is cut off; rounding would give 151.
    EXPECT_EQ(m.DocumentMapWidth(), 150);
    // The bracket has to be closed again by now, or later layouts of this editor would only be
    // marked as due.
    EXPECT_FALSE(m.InSettingsUpdate());
    const int tab = m.TabSize(), cell = m.CellSize();
    // The same settings again cost one more layout and one more change, no less, but the sizes
    // must not move. A value worked out from its own former result would drift here.
    SetMemoMiscOptions(&m, *f.Ini, host);
    EXPECT_EQ(m.Layouts, 2);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(m.TabSize(), tab);
    EXPECT_EQ(m.CellSize(), cell);
}

TEST(EditorSettingsSections, ChoiceByKindMarkerAndSection) {
    struct Case {
        const char* Name;
        QString Ini;
        const char* Path;
        const char* Syntax;   // definition file and name, or nullptr
        bool Ascii;
        // The expected section names. The two are chosen separately, so one can be the syntax's
        // own while the other is a common one.
        QString FontTabs, Gutter;
        int TabSize;
    };
    // The sections hold different tab sizes, so the resulting number tells which one was read.
    const QString terminal = "[Terminal]\nTabSize=4\n[Default FontAndTabs]\nTabSize=8\n";
    // ThemeColorStyle=1 marks a section as the one to use. For HTML, a marked "HTML FontAndTabs"
    // gives 2; unmarked, the old "HTML" gives 4; with neither, the name is "Text" and the common
    // default gives 6. A marked section without a TabSize takes 5 from "Syntax General", and
    // without that the built-in 4. The HTML gutter needs no marker, while plain text uses "ANSI
    // Gutter" until "Text Gutter" is marked.
    const std::vector<Case> cases = {
        {"nfo without a definition", terminal, "/t/x.nfo", nullptr, false, "Terminal", "Terminal Gutter", 4},
        {"ASCII mode", terminal, "/t/x.txt", nullptr, true, "Terminal", "Terminal Gutter", 4},
        {"plain text", terminal, "/t/x.txt", nullptr, false, "Text", "ANSI Gutter", 8},
        {"plain text with a marked gutter", "[Text Gutter]\nThemeColorStyle=1\n", "/t/x.txt", nullptr, false, "Text",
         "Text Gutter", 4},
        {"HTML marked", "[HTML FontAndTabs]\nThemeColorStyle=1\nTabSize=2\n[HTML]\nTabSize=4\n", "/t/x.html", "html",
         false, "HTML FontAndTabs", "HTML Gutter", 2},
        {"HTML old section", "[HTML FontAndTabs]\nTabSize=2\n[HTML]\nTabSize=4\n", "/t/x.html", "html", false,
         "HTML", "HTML Gutter", 4},
        {"HTML neither: the common default", "[Default FontAndTabs]\nTabSize=6\n[Syntax General]\nTabSize=5\n",
         "/t/x.html", "html", false, "Text", "HTML Gutter", 6},
        {"HTML marked: the syntax base", "[HTML FontAndTabs]\nThemeColorStyle=1\n[Syntax General]\nTabSize=5\n",
         "/t/x.html", "html", false, "HTML FontAndTabs", "HTML Gutter", 5},
        {"HTML marked: built in", "[HTML FontAndTabs]\nThemeColorStyle=1\n", "/t/x.html", "html", false,
         "HTML FontAndTabs", "HTML Gutter", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSettingsFile f(c.Ini);
        TFakeHost host;
        auto m = TextEditor(QString::fromLatin1(c.Path));
        // Compared through QByteArray because == on two char pointers would compare addresses, not
        // text.
        if (c.Syntax) LoadSyntax(*m, c.Syntax == QByteArray("html") ? "html.syx" : c.Syntax, "HTML");
        m->SetIsASCII(c.Ascii);
        const TSyntaxSections s = SyntaxSections(*m, *f.Ini);
        EXPECT_EQ(s.FontTabs, c.FontTabs);
        EXPECT_EQ(s.Gutter, c.Gutter);
        SetFontAndTabOptions(m.get(), *f.Ini, host, false);
        // Checks that the applier reads from the sections named above, since SyntaxSections by
        // itself changes no tab size.
        EXPECT_EQ(m->TabSize(), c.TabSize);
    }
}

TEST(EditorSettingsSections, GutterAndTabHandling) {
    struct Case {
        const char* Name;
        QString Ini;
        std::function<void(TQvMemo&)> Check;
    };
    // Gutter values are looked up key by key: LineNumbers=0 in the HTML section beats the 1 in the
    // default one, while NumEveryLine, missing there, still comes from the default.
    const std::vector<Case> cases = {
        {"right margin from the common gutter", "[Default Gutter]\nRightMarginPosition=100\n",
         [](TQvMemo& m) { EXPECT_EQ(m.RightMargin(), 100); }},
        {"right margin built in", "", [](TQvMemo& m) {
             EXPECT_EQ(m.RightMargin(), 80);
             EXPECT_TRUE(m.LineNumbers());
             EXPECT_TRUE(m.EnableLeftMargin());
         }},
        {"own gutter section first", "[HTML Gutter]\nLineNumbers=0\n[Default Gutter]\nLineNumbers=1\nNumEveryLine=1\n",
         [](TQvMemo& m) {
             EXPECT_FALSE(m.LineNumbers());
             EXPECT_TRUE(m.NumEveryLine());
         }},
        {"tabs kept unless they become spaces", "[Default FontAndTabs]\nTabAsSpaces=0\nPreserveTabs=0\n",
         [](TQvMemo& m) {
             // PreserveTabs=0 has no effect while tabs are not turned into spaces; the next case
             // shows it working once TabAsSpaces is 1.
             EXPECT_TRUE(m.PreserveTab());
             EXPECT_FALSE(m.TabAsSpaces());
         }},
        {"spaces without preserving", "[Default FontAndTabs]\nTabAsSpaces=1\nPreserveTabs=0\n", [](TQvMemo& m) {
             EXPECT_FALSE(m.PreserveTab());
             EXPECT_TRUE(m.TabAsSpaces());
         }},
        {"delimiters built in", "", [](TQvMemo& m) {
             EXPECT_EQ(m.SelectDelimiters().size(), 32) << "30 and the blank and tab the editor adds";
             EXPECT_TRUE(m.SelectDelimiters().contains(QChar(0xA4)));
             EXPECT_EQ(m.SelectDelimitersAlt(), QStringLiteral(",{}<>\"' \t"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSettingsFile f(c.Ini);
        TFakeHost host;
        auto m = TextEditor(QStringLiteral("/t/x.html"));
        LoadSyntax(*m, "html.syx", "HTML");
        SetFontAndTabOptions(m.get(), *f.Ini, host, false);
        // The right margin and line numbers come from this call, the tabs and delimiters from the
        // one before, so the cases need both.
        SetMarginOptions(m.get(), *f.Ini);
        c.Check(*m);
    }
}

TEST(EditorSettingsFonts, BinaryModeIgnoresTheSyntaxSections) {
    TSettingsFile f("[Text]\nTabSize=7\nSmartTab=1\n[Default FontAndTabs]\nTabSize=8\nHexViewFont=DejaVu Sans Mono\n"
                    "[Hex General]\nFontSize=12\n");
    TFakeHost host;
    auto m = TextEditor(QStringLiteral("/t/x.bin"));
    // Has to be set before the options are applied, because the applier chooses its keys by this
    // mode.
    m->SetBinaryModeField(true);
    SetFontAndTabOptions(m.get(), *f.Ini, host, false);
    // Neither 7 nor 8 from the file is used. The tab size is fixed at 1, and the only delimiters
    // are the blank and tab the editor adds itself.
    EXPECT_EQ(m->TabSize(), 1);
    EXPECT_FALSE(m->SmartTab());
    EXPECT_EQ(m->SelectDelimiters(), QStringLiteral(" \t"));
    EXPECT_EQ(m->AltFont().family(), BuiltInFontName(TBuiltInFont::HexFixedPitch));
    // The family comes from HexViewFont in the common section and the size from "Hex General", so
    // both sections are still read in binary mode.
    EXPECT_EQ(m->Font().family(), "DejaVu Sans Mono");
    EXPECT_EQ(m->Font().pointSize(), 12);
    EXPECT_EQ(m->HexFontName(), "DejaVu Sans Mono");
    EXPECT_EQ(m->PrintFont().pointSize(), 12);
}

TEST(EditorSettingsFonts, TheFontAppliedLastIsInEffect) {
    TSettingsFile f("[Default FontAndTabs]\nFont=DejaVu Sans Mono\nFontSize=20\nAltFont=DejaVu Sans\nAltFontSize=8\n"
                    "[EditorMisc]\nEditorFontIncrease=0\n");
    TFakeHost host;
    for (bool useAlt : {false, true}) {
        SCOPED_TRACE(useAlt ? "alternative font in use" : "main font in use");
        auto m = TextEditor();
        m->SetUseAltFont(useAlt);
        SetMemoMiscOptions(m.get(), *f.Ini, host);
        EXPECT_EQ(m->UseAltFont(), useAlt) << "the switch stays";
        EXPECT_EQ(m->Font().family(), "DejaVu Sans Mono");
        EXPECT_EQ(m->AltFont().pointSize(), 8);
        // Font() and AltFont() return the two configured fonts whichever is in use; the text
        // metrics show the one that is painted. That is 20 points for the main font and 8 for the
        // alternative.
        EXPECT_EQ(m->TextMetrics().Font().pointSize(), useAlt ? 8 : 20);
    }
    // A change of syntax applies the alternative font first: the main font ends in effect.
    auto m = TextEditor();
    m->SetUseAltFont(true);
    // Called directly, the applier leaves the main font in effect even with the alternative
    // switched on. The loop above gets 8 points through SetMemoMiscOptions instead.
    SetFontAndTabOptions(m.get(), *f.Ini, host, false);
    EXPECT_EQ(m->TextMetrics().Font().pointSize(), 20);
}

TEST(EditorSettingsFonts, AFamilyNotInstalledKeepsItsName) {
    TSettingsFile f("[Default FontAndTabs]\nFont=No Such Mono Font\n");
    TFakeHost host;
    auto m = TextEditor();
    SetMemoMiscOptions(m.get(), *f.Ini, host);
    // The editor keeps the name that was asked for; the substitute shows only in the metrics.
    EXPECT_EQ(m->Font().family(), "No Such Mono Font");
    EXPECT_TRUE(m->TextMetrics().FixedPitch()) << "a fixed-pitch font paints in its place";
}

// The document's .editorconfig is read before the settings are applied; its indent size and style win.
TEST(EditorSettingsFonts, EditorConfigIndentBeatsTheSettings) {
    QTemporaryDir dir;
    // root = true ends the search here, so an .editorconfig in a directory above the temporary one
    // cannot change the result.
    PutTestFile(dir.path() + "/.editorconfig", "root = true\n[*.c]\nindent_size = 2\nindent_style = tab\n");
    PutTestFile(dir.path() + "/a.c", "int x;\n");
    TSettingsFile f("[Default FontAndTabs]\nTabSize=8\nTabAsSpaces=1\nPreserveTabs=0\n");
    TFakeHost host;
    TQvDocumentMemo m;
    m.SetFilePath(dir.path() + "/a.c");
    TEditorConfig config;
    // The file is looked up by the document's path, so SetFilePath comes first. The settings call
    // below then finds the properties on the document and lets them win.
    config.ReadPropertiesFor(&m);
    SetMemoMiscOptions(&m, *f.Ini, host);
    EXPECT_EQ(m.TabSize(), 2);
    // indent_style = tab overrides both keys of the file, TabAsSpaces=1 and PreserveTabs=0.
    EXPECT_FALSE(m.TabAsSpaces());
    EXPECT_TRUE(m.PreserveTab());
    m.ClearEditorConfigProperties();
    // The settings have to be applied again after the properties are cleared, to put 8 in place of
    // 2.
    SetMemoMiscOptions(&m, *f.Ini, host);
    EXPECT_EQ(m.TabSize(), 8) << "without the file the settings hold";
}

TEST(EditorSettingsFolds, FlagsOfTheFirstAnalysis) {
    struct Case {
        const char* Ini;
        bool All, Nested, CloseNested;
    };
    // Fold1 wins over Fold2: with both set, only the flag for folding all is on. Fold3 is
    // independent of that choice and sets its own flag.
    const Case cases[] = {
        {"", false, false, false},
        {"[EditorMisc]\nFold1=1\nFold2=1\n", true, false, false},
        {"[EditorMisc]\nFold2=1\nFold3=1\n", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Ini);
        TSettingsFile f(QString::fromLatin1(c.Ini));
        auto m = TextEditor();
        SetFoldOptions(m.get(), *f.Ini);
        EXPECT_EQ(m->OpenAndFoldAll(), c.All);
        EXPECT_EQ(m->OpenAndFoldNested(), c.Nested);
        EXPECT_EQ(m->AllwaysCloseNestedNodes(), c.CloseNested);
    }
}

namespace EditorSettingsTest {

using TFoldPassEditor = TFoldPassMemo<TQvMemo>;   // a C++ editor whose analysis thread runs one fold pass

}  // namespace EditorSettingsTest

TEST(EditorSettingsFolds, FoldAllSparesARestoredFoldState) {
    TSettingsFile f("[EditorMisc]\nFold1=1\n");
    for (bool restored : {false, true}) {
        SCOPED_TRACE(restored ? "fold state restored" : "first open");
        TFoldPassEditor m;
        // Suspended before there is any text, so the first analysis is the one Pass starts, after
        // the fold state and flags are in place.
        m.SuspendThread(true);
        m.resize(400, 300);
        m.SetFilePath("/t/a.cpp");
        LoadSyntax(m, "cpp.syx", "C++");
        m.SetAllowNodes(true);
        m.SetHasLoaded(true);
        m.SetText(QStringLiteral("int f() {\r\n  a();\r\n}\r\nint g() {\r\n  b();\r\n}"));
        if (restored) m.SetFoldLines(QStringLiteral("3|"));
        // Follows SetFoldLines, so the flag to fold all is set even when there is a state to
        // restore. The pass has to decide between them.
        SetFoldOptions(&m, *f.Ini);
        ASSERT_TRUE(m.Pass());
        // On a first open both nodes are folded. With a restored state, f must stay open; if
        // fold-all still ran, it would be closed here.
        EXPECT_EQ(m.IsClosedNode(0), !restored);
        EXPECT_TRUE(m.IsClosedNode(3));
        EXPECT_FALSE(m.OpenAndFoldAll()) << "consumed by the first pass";
    }
}
