// The colour loaders on real editors with the shipped definitions and small fixture definitions: what a given
// Quillon.ini gives the definition and the editor.
#include "ThemesFixture.h"
#include "tests/support/TestPaths.h"

#include "app/themes/ColorLoaders.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <QCoreApplication>

using namespace Themes;
using Colors::Rgb;

namespace {

struct TLoaderFixture : TThemesFixture {
    std::vector<std::unique_ptr<TQvMemo>> Editors;

    // An editor with the definition of File (a shipped name or a path) loaded as Name.
    TQvMemo& Editor(const QString& File = QString(), const QString& Name = QString()) {
        Editors.push_back(std::make_unique<TQvMemo>());
        TQvMemo& m = *Editors.back();
        if (!File.isEmpty()) {
            const QString path = File.contains(u'/') ? File : (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) + File;
            TQvSyntax reader;
            reader.LoadStyleFromFile(&m.ActiveSyntax(), path, Name);
        }
        return m;
    }
    // A definition with Keys keyword groups and Tags tag groups.
    QString Definition(int Keys, int Tags) {
        // Sections end at an empty line.
        QString text = QStringLiteral("[Options]\r\nSymbols=;\r\n\r\n[Tags]\r\n");
        for (int i = 1; i <= Tags; ++i) text += QStringLiteral("T%1=t%1\r\n").arg(i);
        text += QStringLiteral("\r\n[Keywords]\r\n");
        for (int i = 1; i <= Keys; ++i) text += QStringLiteral("K%1=k%1\r\n").arg(i);
        const QString path = Data + QStringLiteral("/k%1t%2.syx").arg(Keys).arg(Tags);
        WriteTheme(path, text.toUtf8());
        return path;
    }
    void LoadColors(TQvMemo& m, const QString& Section, bool WithEditor = true) {
        ASSERT_NE(m.SyntaxStyles(), nullptr);
        LoadStyleColors(*Ini, Data, Section, *m.SyntaxStyles(), WithEditor ? &m : nullptr);
    }
};

}  // namespace

TEST_F(TLoaderFixture, SyntaxKeysBeatGenericKeysAndTransparentSelectionDefaultsByProfile) {
    LoadIni(QStringLiteral("[Theme_Windows]\r\nCommentColor=255\r\nHTML_CommentColor=0\r\nDefaultColorBk=15790320\r\n"
                           "[Theme_Windows #1]\r\nAuthor=x\r\n"));
    TQvMemo& html = Editor("html.syx", "HTML");
    TQvMemo& cpp = Editor("cpp.syx", "C++");
    LoadColors(html, "HTML");
    LoadColors(cpp, "C++");
    EXPECT_EQ(html.SyntaxStyles()->CommentStyle.TextColor, 0u);
    EXPECT_EQ(cpp.SyntaxStyles()->CommentStyle.TextColor, 255u);
    EXPECT_EQ(cpp.SyntaxStyles()->SyntaxName, "C++");
    EXPECT_EQ(cpp.BkColor(), 15790320u);
    EXPECT_EQ(cpp.SyntaxStyles()->StringStyle.BkColor, 15790320u);  // B
    EXPECT_EQ(cpp.SelBkColor(), Rgb(203, 245, 188));
    EXPECT_EQ(cpp.SyntaxStyles()->SelBkColor, Rgb(203, 245, 188));
    Ini->WriteInteger("VisualThemes", "ActiveColorScheme", 1);
    LoadColors(cpp, "C++");
    EXPECT_EQ(cpp.SelBkColor(), Rgb(61, 89, 141));
    EXPECT_EQ(cpp.SyntaxStyles()->CommentStyle.TextColor, 0x008000u);  // profile 1 has no comment key
    // Without an editor the transparency switch is not read: the selection background stays "ColorBk".
    TQvMemo& bare = Editor("cpp.syx", "C++");
    bare.SetGutterTextColor(0x123456);
    LoadColors(bare, "C++", false);
    EXPECT_EQ(bare.SyntaxStyles()->SelBkColor, clHighlight);
    EXPECT_EQ(bare.GutterTextColor(), 0x123456u);  // no editor block
}

TEST_F(TLoaderFixture, HighGroupNumbersWrapAround) {
    LoadIni(QStringLiteral("[Theme_Windows]\r\nAuthor=x\r\nKeyword2Color=222\r\nKeyword3Color=333\r\n"
                           "Keyword4Color=444\r\nKeyword5Color=555\r\nKeyword12Color=1212\r\n"));
    TQvMemo& twelve = Editor(Definition(12, 0), "Twelve");
    LoadColors(twelve, "Twelve");
    const auto& k = twelve.SyntaxStyles()->KeyWords;
    ASSERT_EQ(k.size(), 12u);
    EXPECT_EQ(k[9]->Color, 0xFF6600u);  // group 10: its default, no wrap
    EXPECT_EQ(k[10]->Color, 222u);      // group 11 takes group 2's key
    EXPECT_EQ(k[11]->Color, 1212u);     // its own key differs from the default: kept

    TQvMemo& tags = Editor(Definition(3, 9), "Tagged");
    LoadColors(tags, "Tagged");
    const auto& t = tags.SyntaxStyles()->Tags;
    ASSERT_EQ(t.size(), 9u);
    EXPECT_EQ(t[0]->Color, 444u);                            // tag 1 is number 4
    EXPECT_EQ(t[4]->Color, NumberedElementColor(5));         // number 8 = K + 5: no wrap
    for (int j = 6; j <= 8; ++j)                             // numbers 9..11 wrap to 2..4
        EXPECT_EQ(t[j - 1]->Color, TColor(std::array{222, 333, 444}[j - 6])) << j;
    EXPECT_EQ(t[8]->Color, 1212u);  // number 12 has its own key
}

TEST_F(TLoaderFixture, ScriptTagElementFollowsTheSyntaxName) {
    LoadIni(QStringLiteral("[Theme_Windows]\r\nPHPTagColor=1\r\nASPTagColor=2\r\n"));
    TQvMemo& m = Editor("php.syx", "PHP");
    for (auto [name, color] : {std::pair{"ASP", 2u}, {"asp", 2u}, {"PHP", 1u}, {"Aspx", 1u}}) {
        LoadColors(m, name);
        EXPECT_EQ(m.SyntaxStyles()->TagColor, color) << name;
    }
}

TEST_F(TLoaderFixture, LineTypesOutsideTheirRangeLeaveTheEditorsValue) {
    LoadIni(QStringLiteral("[Theme_Windows]\r\nGutterLineType=5\r\nCursorLineType=3\r\nRightMarginLineType=2\r\n"));
    TQvMemo& m = Editor("cpp.syx", "C++");
    m.SetMarginLine(m3d);
    m.SetCursorLineType(mSolid);
    LoadColors(m, "C++");
    EXPECT_EQ(m.MarginLine(), m3d);
    EXPECT_EQ(m.CursorLineType(), mSolid);
    EXPECT_EQ(m.RightMarginLine(), mSolid);
}

TEST_F(TLoaderFixture, TextAndTerminalPseudoSyntaxes) {
    LoadIni(QStringLiteral("[Theme_Windows]\r\nDefaultColorBk=100\r\nText_DefaultColorBk=200\r\n"
                           "Text_GutterLineType=2\r\nTerminal_GutterLineType=7\r\nHexViewGutterColor=77\r\n"
                           "Text_HexViewGutterColor=88\r\nURLColorBk=536870911\r\n"
                           "[Default]\r\nBraceHighlightEnabled=0\r\n[EditorMisc]\r\nHighlightBraces=1\r\n"));
    struct Case {
        const char* path;
        bool ascii;
        const char* pseudo;
        TColor bk;
    };
    for (const Case& c : {Case{"/d/README.NFO", false, "Terminal", 100}, Case{"/d/readme.txt", false, "Text", 200},
                          Case{"/d/x.Diz", false, "Terminal", 100}, Case{"/d/readme.txt", true, "Terminal", 100}}) {
        TQvMemo& m = Editor();
        m.SetFilePath(c.path);
        m.SetIsASCII(c.ascii);
        m.SetMarginLine(mDotted);
        EXPECT_EQ(PseudoSyntaxName(m), c.pseudo) << c.path;
        LoadTextOptions(*Ini, Data, &m);
        EXPECT_EQ(m.BkColor(), c.bk) << c.path;
        EXPECT_EQ(m.BkTextColor(), c.bk) << c.path;                 // no text background: the editor's
        EXPECT_EQ(m.URLStyle()->BkColor, c.bk) << c.path;           // no colour: the editor's background
        EXPECT_EQ(m.MarginLine(), c.pseudo == std::string("Text") ? mSolid : mDotted) << c.path;
        EXPECT_EQ(m.HexGutterTextColor(), 77u);                      // never a pseudo-syntax key
        EXPECT_FALSE(m.HighlightBraces());                           // [Default] beats [EditorMisc]
    }
    // Built-in defaults: a transparent selection over the profile's default colour, blue underlined links.
    LoadIni(QStringLiteral("[Theme_Windows]\r\nAuthor=x\r\n"));
    TQvMemo& m = Editor();
    LoadTextOptions(*Ini, Data, &m);
    EXPECT_EQ(m.BkColor(), clWindow);
    EXPECT_EQ(m.FontColor(), 0u);
    EXPECT_TRUE(m.TransparentSelection());
    EXPECT_EQ(m.SelColor(), clHighlightText);
    EXPECT_EQ(m.SelBkColor(), Rgb(203, 245, 188));
    EXPECT_EQ(m.URLStyle()->TextColor, 0xFF0000u);
    EXPECT_EQ(m.URLStyle()->Style, fsUnderline);
    EXPECT_TRUE(m.HighlightLine());
    EXPECT_EQ(m.MarginLine(), mDotted);
    EXPECT_EQ(m.MarginLineColor(), 0xC0C0C0u);
}

TEST_F(TLoaderFixture, StylerOptionsSwitchChainsTagsAndEmbeddedSlots) {
    LoadIni(QStringLiteral("[VisualThemes]\r\nActiveTheme=Windows\r\n[Theme_Windows]\r\nLineHighlightColorBk=255\r\n"
                           "CommentColor=4242\r\n[HTML]\r\nTags=2\r\n[Default]\r\nLineHighlightEnabled=0\r\n"
                           "HighlightXMLEnabled=0\r\n[EditorMisc]\r\nHighlightLine=1\r\nHighlightXML=1\r\n"
                           "[FileExt]\r\n.js=JavaScript\r\n"));
    TQvMemo& m = Editor("html.syx", "HTML");
    TQvCustomMemoStyles* js = m.HtmlStyleOf(scJS);  // the multi-language reader fills the slot
    if (!js) m.SetHtmlStyleJS(js = new TQvCustomMemoStyles);  // the slot owns it
    ASSERT_NE(js, nullptr);
    LoadStylerOptions(*Ini, Data, "HTML", "HTML", &m);
    EXPECT_EQ(m.LineHighlightColor(), 255u);
    EXPECT_FALSE(m.HighlightLine());   // [Default] beats [EditorMisc]
    EXPECT_FALSE(m.HighlightXML());
    EXPECT_TRUE(m.IsHtml());
    EXPECT_EQ(m.ASPXLanguage(), -1);
    EXPECT_EQ(js->SyntaxName, "JavaScript");  // the type [FileExt] assigns to ".js"
    EXPECT_EQ(js->CommentStyle.TextColor, 4242u);
    EXPECT_EQ(m.InTagHighlightColor(), m.SyntaxStyles()->HTMLTagHighlightColor1);

    // Tags = 0: not HTML, the embedded definitions untouched.
    Ini->WriteInteger("HTML", "Tags", 0);
    js->CommentStyle.TextColor = 1;
    LoadStylerOptions(*Ini, Data, "HTML", "HTML", &m);
    EXPECT_FALSE(m.IsHtml());
    EXPECT_EQ(js->CommentStyle.TextColor, 1u);

    // Without ActiveTheme the editor-wide keys take their defaults; the element colours still come from
    // "Theme_Windows".
    Ini->DeleteKey("VisualThemes", "ActiveTheme");
    LoadStylerOptions(*Ini, Data, "HTML", "HTML", &m);
    EXPECT_EQ(m.LineHighlightColor(), 0xF0FBFFu);
    EXPECT_EQ(m.SyntaxStyles()->CommentStyle.TextColor, 4242u);

    // No definition: the plain-text loader.
    TQvMemo& plain = Editor();
    LoadStylerOptions(*Ini, Data, "HTML", "HTML", &plain);
    EXPECT_EQ(plain.FontColor(), 0u);
}

TEST_F(TLoaderFixture, MissingThemeSectionIsImportedOnceFromWindowsXml) {
    QFile::copy((QvTestSourceDir() + QStringLiteral("/InstallData/Syntax color themes/Windows.xml")),
                Data + ColorThemesFolder + "Windows.xml");
    LoadIni(QStringLiteral("[VisualThemes]\r\nActiveTheme=Mine\r\n"));
    TQvMemo& m = Editor("cpp.syx", "C++");
    LoadColors(m, "C++");
    EXPECT_TRUE(Ini->SectionExists("Theme_Mine"));
    EXPECT_FALSE(Ini->SectionExists("Theme_Windows"));
    EXPECT_EQ(m.SyntaxStyles()->CommentStyle.TextColor, TColor(Int("Theme_Mine", "CommentColor")));
    EXPECT_TRUE(TMemIniFileW(IniPath(), 1200).SectionExists("Theme_Mine"));  // saved
}

TEST_F(TLoaderFixture, ColourLoadsWhileTheAnalysisThreadRuns) {
    QFile::copy((QvTestSourceDir() + QStringLiteral("/InstallData/Syntax color themes/Windows.xml")),
                Data + ColorThemesFolder + "Windows.xml");
    TQvMemo& m = Editor("html.syx", "HTML");
    m.ActiveSyntax().SetHtmlMultiSyntax(true);
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines << QStringLiteral("<p class=\"c%1\">text <?php echo \"%1\"; ?></p> <!-- %1 -->").arg(i);
    m.SetText(lines.join(QStringLiteral("\r\n")));
    Ini->WriteInteger("HTML", "Tags", 2);
    for (int round = 0; round < 20; ++round) {
        m.SuspendThread(false);  // the analysis runs between the loads
        m.SetUpdateSyntax(true);
        m.SetUpdateFolding(true);
        QCoreApplication::processEvents();
        Ini->WriteInteger("VisualThemes", "ActiveColorScheme", round % 2);
        LoadStylerOptions(*Ini, Data, "HTML", "HTML", &m);
    }
    EXPECT_EQ(m.SyntaxStyles()->SyntaxName, "HTML");
    EXPECT_TRUE(m.IsHtml());
}
