// Offscreen screenshots (fixed font) of C++, HTML with embedded PHP, JavaScript and CSS, and Python, coloured by
// the real loaders from a fresh settings file and the shipped Windows.xml: each token class shows the colour the
// profile gives it, and no token class is drawn black unless the profile says so.
#include "ThemesFixture.h"
#include "tests/support/TestPaths.h"

#include "app/themes/ColorLoaders.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "tests/QvMemoControl/control/MemoTestSupport.h"

#include <QImage>

using namespace Themes;

namespace {

class TShotMemo : public TQvMemo {
public:
    TShotMemo() {
        SetFont(TestFont());
        resize(520, 8 * FCellSize.H + 4);
    }
    QImage Shot() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect Cell(int col, int row) const {
        const QRect a = EditorRect(true, -1);
        return QRect(a.left() + col * FCellSize.W, a.top() + row * FCellSize.H, FCellSize.W, FCellSize.H);
    }
};

int Distance(const QColor& p, TColor c) {
    return std::abs(p.red() - Colors::RedOf(c)) + std::abs(p.green() - Colors::GreenOf(c)) +
           std::abs(p.blue() - Colors::BlueOf(c));
}
// The pixel of the cell nearest to the colour.
int Nearest(const QImage& img, const QRect& r, TColor c) {
    int best = 1 << 30;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) best = std::min(best, Distance(img.pixelColor(x, y), c));
    return best;
}

struct TCell {
    int col, row;
    const char* key;  // the profile key whose colour the cell shows
};

struct TScreenshotFixture : TThemesFixture {
    TShotMemo Memo;

    void SetUp() override {
        TThemesFixture::SetUp();
        ASSERT_TRUE(QFile::copy((QvTestSourceDir() + QStringLiteral("/InstallData/Syntax color themes/Windows.xml")),
                                Data + ColorThemesFolder + "Windows.xml"));
        LoadIni(QStringLiteral("[FileExt]\r\n.php=PHP\r\n.js=JavaScript\r\n.css=CSS\r\n[HTML]\r\nTags=2\r\n"));
    }
    void Load(const char* syx, const char* name, bool multi, const QString& text) {
        TQvSyntax reader;
        Memo.ActiveSyntax().SetHtmlMultiSyntax(multi);
        reader.LoadStyleFromFile(&Memo.ActiveSyntax(), (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) +
                                                           QLatin1String(syx), QString::fromLatin1(name));
        Memo.ActiveSyntax().SetHtmlMultiSyntax(multi);
        Memo.SetCaseSensitive(Memo.SyntaxStyles() && Memo.SyntaxStyles()->KeywordCase);
        LoadStylerOptions(*Ini, Data, name, name, &Memo);
        Memo.SetText(text);
        Memo.SetTextCursor(0, 7, true);  // the caret on a line out of the way
    }
    TColor Key(const char* key) const { return TColor(Int("Theme_Windows", key)); }
    void Expect(const std::vector<TCell>& cells) {
        ASSERT_TRUE(Ini->SectionExists("Theme_Windows"));
        const QImage img = Memo.Shot();
        if (qEnvironmentVariableIsSet("QV_SHOT_DIR"))
            img.save(qEnvironmentVariable("QV_SHOT_DIR") + u'/' +
                     QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
        for (const TCell& c : cells) {
            const TColor want = Key(c.key);
            ASSERT_NE(want, TColor(-12345)) << c.key;
            EXPECT_LT(Nearest(img, Memo.Cell(c.col, c.row), want), 90)
                << c.key << " at " << c.col << "," << c.row << " " << std::hex << want;
            if (want != 0) {
                EXPECT_GT(Nearest(img, Memo.Cell(c.col, c.row), 0), 90) << c.key << " drawn black at " << c.col << "," << c.row;
            }
        }
    }
};

}  // namespace

TEST_F(TScreenshotFixture, CppTokensTakeTheProfilesColours) {
    Load("cpp.syx", "C++", false,
         QStringLiteral("int x = 0x1F + 42; // note\r\nreturn \"HMM\"; /* block */\r\n#include <a>\r\nchar c = 'q';"));
    Expect({{1, 0, "Keyword2Color"},    // type
            {9, 0, "HexNumberColor"},
            {16, 0, "Keyword4Color"},   // "42" whole in the literal expression group (group 4)
            {6, 0, "SymbolColor"},
            {22, 0, "LineCommentColor"},
            {2, 1, "Keyword1Color"},    // keyword
            {8, 1, "StringColor"},
            {17, 1, "CommentColor"},
            {3, 2, "Block1Color"},      // preprocessor
            {10, 3, "CharColor"}});
}

TEST_F(TScreenshotFixture, HtmlWithEmbeddedPhpJavaScriptAndCssTakesTheProfilesColours) {
    Load("html.syx", "HTML", true,
         QStringLiteral("<p class=\"a\">text</p> <!-- c -->\r\n<?php echo \"HMM\"; ?>\r\n"
                        "<script>var s = \"HMM\"; // j\r\n</script><style>p { color: red; }</style>"));
    Expect({{1, 0, "Keyword4Color"},         // tag name (tag group 1 after three keyword groups)
            {4, 0, "HTMLAttributeColor"},
            {10, 0, "HTMLAttributeValueColor"},
            {24, 0, "CommentColor"},
            {1, 1, "PHPTagColor"},
            {7, 1, "Keyword1Color"},          // PHP keyword
            {13, 1, "StringColor"},           // PHP string
            {9, 2, "Keyword1Color"},          // JavaScript keyword
            {18, 2, "StringColor"},
            {23, 2, "LineCommentColor"},
            {22, 3, "Keyword1Color"}});       // CSS property
}

TEST_F(TScreenshotFixture, PythonTokensTakeTheProfilesColours) {
    Load("python.syx", "Python", false, QStringLiteral("def f(): # c\r\n    s = \"HM\" + 42\r\n    \"\"\"doc\"\"\""));
    Expect({{1, 0, "Keyword1Color"}, {9, 0, "LineCommentColor"}, {9, 1, "StringColor"}, {16, 1, "NumberColor"},
            {7, 2, "Block1Color"}});
}
