// The paint-time tokenizer against the line scanner on generated lines, and its own token rules.
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvMemoTokenizer.h"
#include "ScannerTestHost.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

QString Describe(const std::vector<TQvSegment>& segs, const QString& text)
{
    QString s;
    for (const TQvSegment& g : segs)
        s += QStringLiteral("[%1 f%2 i%3 b%4]").arg(text.mid(g.Start, g.Length)).arg(g.Flags, 0, 16).arg(g.Index).arg(g.BracketId);
    return s;
}

struct Lang {
    const char* file;
    const char* name;
    bool multi;
    bool html;
    QStringList pieces;
    bool syntaxInStrings = false;
};

// Random lines from pieces that open and close every construct of the language, so that comments, strings,
// blocks, tags and embedded languages run over line ends in every combination.
QStringList Generate(const Lang& lang, int count, quint32 seed)
{
    QRandomGenerator rnd(seed);
    QStringList out;
    for (int k = 0; k < count; ++k) {
        QString line;
        const int n = int(rnd.bounded(1, 12));
        for (int j = 0; j < n; ++j) line += lang.pieces[int(rnd.bounded(lang.pieces.size()))];
        out << line;
    }
    return out;
}

// Every line: the tokenizer's end state equals the scanner's, its segments tile the line, and inside each
// comment or string segment (and at the start of each plain token) the scanner's state says the same.
void CheckAgainstScanner(const Lang& lang, int lines, quint32 seed)
{
    ScannerFixture f;
    f.Load(lang.file, lang.name, lang.multi);
    ASSERT_NE(f.syn.SyntaxStyles(), nullptr);
    if (lang.html) f.syn.FHtml = true;
    f.SetText(Generate(lang, lines, seed));
    TQvPaintTokenizer tok;
    TQvTokenizerOptions opt;
    opt.CaseSensitive = f.Def().KeywordCase;
    opt.IsHtml = lang.html;
    opt.MultiSyntax = lang.multi;
    opt.AllowSyntaxInStrings = lang.syntaxInStrings;
    f.host.FAllowSyntaxInStrings = lang.syntaxInStrings;
    std::vector<TQvSegment> segs;
    TStyle start;
    TQvLineScanner::ClearStyle(start, true);
    int checked = 0;
    for (int k = 0; k < f.lines.GetCount(); ++k) {
        const QString text = f.lines.GetLineString(k);
        TStyle byScanner = start, byTokenizer = start;
        ASSERT_TRUE(f.sc.GetUpLineStyle(k, 0, -1, byScanner, false));
        ASSERT_TRUE(tok.Tokenize(f.sc, k, text, -1, byTokenizer, opt, segs)) << text.toStdString();
        ASSERT_EQ(byTokenizer, byScanner) << "line " << k << ": " << text.toStdString();
        int at = 0;
        for (size_t gi = 0; gi < segs.size(); ++gi) {
            const TQvSegment& g = segs[gi];
            ASSERT_EQ(g.Start, at) << Describe(segs, text).toStdString();
            ASSERT_GT(g.Length, 0);
            at = g.End();
            const bool comment = g.Has(sbInComment);
            const bool string = g.BracketId >= 0 && !g.Has(sbInTag) && !comment;
            const bool plain = !comment && g.BracketId < 0 && g.BlockId < 0 && !g.Has(sbInTag) && !g.Has(sbTagName);
            if (!(comment || string) && !plain) continue;
            // The scanner's state inside the segment: before its last character or after it (an opening marker
            // shows only after it, a closing one only before it); a word starts outside comments and strings.
            auto stateAt = [&](int stop) {
                TStyle st = start;
                if (stop > 0) f.sc.GetUpLineStyle(k, 0, stop, st, false);
                return std::pair<bool, bool>(st.Properties.GetValue(spInComment) ||
                                                 st.Properties.GetValue(spInLineComment),
                                             // a string that may hold server code keeps its kind aside,
                                             // and is code inside the server sections
                                             st.Properties.BracketId >= 0 ||
                                                 (st.Properties.ScriptStringId >= 0 &&
                                                  st.Properties.ScriptType != scPHP && st.Properties.ScriptType != scASP));
            };
            const std::string where = "line " + std::to_string(k) + " at " + std::to_string(g.Start) + " " +
                                      text.toStdString() + " " + Describe(segs, text).toStdString();
            if (comment || string) {
                int e = g.End() - 1;   // the last character that is not a trailing blank
                while (e > g.Start && (text[e] == u' ' || text[e] == u'\t')) --e;
                const auto a = stateAt(e), b = stateAt(g.End());
                if (comment) { EXPECT_TRUE(a.first || b.first) << where; }
                if (string) { EXPECT_TRUE(a.second || b.second) << where; }
            } else if (text[g.Start].isLetterOrNumber()) {
                const auto a = stateAt(g.Start + 1);
                EXPECT_FALSE(a.first || a.second) << where;
            }
            ++checked;
        }
        ASSERT_EQ(at, text.size()) << Describe(segs, text).toStdString();
        start = byScanner;
    }
    EXPECT_GT(checked, lines);
}

}  // namespace

TEST(PaintTokenizer, AgreesWithTheScannerOnGeneratedCpp)
{
    CheckAgainstScanner({"cpp.syx", "C++", false, false,
                         {QStringLiteral("int "), QStringLiteral("x"), QStringLiteral(" "), QStringLiteral("\t"),
                          QStringLiteral("/*"), QStringLiteral("*/"), QStringLiteral("// c "), QStringLiteral("\""),
                          QStringLiteral("'"), QStringLiteral("\\"), QStringLiteral("0x1F"), QStringLiteral("12 "),
                          QStringLiteral("("), QStringLiteral(")"), QStringLiteral("{"), QStringLiteral("}"),
                          QStringLiteral("#include "), QStringLiteral("R\"("), QStringLiteral(")\""),
                          QStringLiteral("+="), QStringLiteral("and "), QStringLiteral("return "),
                          QStringLiteral("http://a.b/c "), QStringLiteral("1'000"), QStringLiteral("\u00e9t\u00e9")}},
                        1200, 15);
}

TEST(PaintTokenizer, AgreesWithTheScannerOnGeneratedPython)
{
    CheckAgainstScanner({"python.syx", "Python", false, false,
                         {QStringLiteral("def "), QStringLiteral("# c "), QStringLiteral("\"\"\""), QStringLiteral("'''"),
                          QStringLiteral("'"), QStringLiteral("\""), QStringLiteral("x"), QStringLiteral(" "),
                          QStringLiteral("0x1F"), QStringLiteral("("), QStringLiteral(")"), QStringLiteral(":"),
                          QStringLiteral("import "), QStringLiteral("\\"), QStringLiteral("1.5e3 ")}},
                        800, 16);
}

TEST(PaintTokenizer, AgreesWithTheScannerOnGeneratedMultiLanguageHtml)
{
    CheckAgainstScanner({"html.syx", "HTML", true, true,
                         {QStringLiteral("<div "), QStringLiteral(">"), QStringLiteral("</div>"),
                          QStringLiteral("<script>"), QStringLiteral("</script>"), QStringLiteral("<?php "),
                          QStringLiteral("?>"), QStringLiteral("<style>"), QStringLiteral("</style>"),
                          QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("<!--"), QStringLiteral("-->"),
                          QStringLiteral("class="), QStringLiteral("text "), QStringLiteral("var "),
                          QStringLiteral("{"), QStringLiteral("}"), QStringLiteral("// c "), QStringLiteral("/*"),
                          QStringLiteral("*/"), QStringLiteral(" "), QStringLiteral("12 "), QStringLiteral("<svg>"),
                          QStringLiteral("</svg>"), QStringLiteral("<rect "), QStringLiteral("_=\"on x\" "),
                          QStringLiteral("hs='on' "),
                          QStringLiteral("<p <?php echo 1 ?>>"),
                          QStringLiteral("class=\"<?= $a ?>\""), QStringLiteral("&amp;"), QStringLiteral("/** @p x */"),
                          QStringLiteral("\"a $b\"")}},
                        1200, 17);
}

TEST(PaintTokenizer, AgreesWithTheScannerOnGeneratedPhp)
{
    CheckAgainstScanner({"php.syx", "PHP", false, false,
                         {QStringLiteral("<?php "), QStringLiteral("?>"), QStringLiteral("<?= "), QStringLiteral("<<<EOT"),
                          QStringLiteral("<<<'EOT'"), QStringLiteral("EOT;"), QStringLiteral("/** @param int $x */"),
                          QStringLiteral("/**"), QStringLiteral("*/"), QStringLiteral("# c "), QStringLiteral("\"a $b\" "),
                          QStringLiteral("'"), QStringLiteral("\""), QStringLiteral("echo "), QStringLiteral("$v "),
                          QStringLiteral("12 "), QStringLiteral(" "), QStringLiteral("{"), QStringLiteral("}")}},
                        800, 18);
}

// A walk cut short covers at least the characters asked for, with the same segments as the whole walk.
TEST(PaintTokenizer, LimitedWalkGivesTheSamePrefix)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    const QString line = QStringLiteral("int a = 0x1F; /* c */ return \"s\"; // tail");
    f.SetText({line});
    TQvPaintTokenizer tok;
    std::vector<TQvSegment> whole, part;
    TStyle s1, s2;
    TQvLineScanner::ClearStyle(s1, true);
    s2 = s1;
    ASSERT_TRUE(tok.Tokenize(f.sc, 0, line, -1, s1, {}, whole));
    EXPECT_FALSE(tok.Tokenize(f.sc, 0, line, 10, s2, {}, part));
    ASSERT_FALSE(part.empty());
    EXPECT_GE(part.back().End(), 10);
    ASSERT_LE(part.size(), whole.size());
    for (size_t k = 0; k + 1 < part.size(); ++k) EXPECT_EQ(part[k].End(), whole[k].End());
}

// On a short line a keyword expression is searched once per match and the match reused for the words before
// it; a long line searches at every word. Both give the same segments.
TEST(PaintTokenizer, ExpressionMatchesOnShortAndLongLines)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    const QString shortLine = QStringLiteral("x = 1 + 22*3.5e3f - 0x1F; y1 = z2 + 400u; ab12 12ab 7 .5 1.");
    const QString longLine = shortLine + QString(300, u' ');
    f.SetText({shortLine, longLine});
    TQvPaintTokenizer tok;
    std::vector<TQvSegment> a, b;
    TStyle s1, s2;
    TQvLineScanner::ClearStyle(s1, true);
    s2 = s1;
    ASSERT_TRUE(tok.Tokenize(f.sc, 0, shortLine, -1, s1, {}, a));
    ASSERT_TRUE(tok.Tokenize(f.sc, 1, longLine, -1, s2, {}, b));
    while (!b.empty() && b.back().Start >= shortLine.size()) b.pop_back();
    EXPECT_EQ(Describe(a, shortLine), Describe(b, longLine));
    int byExpression = 0;
    for (const TQvSegment& g : a)
        if (g.Has(sbKeyword) && g.Index >= 0 && f.Def().KeyWords[size_t(g.Index)]->RegEx) ++byExpression;
    EXPECT_GE(byExpression, 5) << Describe(a, shortLine).toStdString();
}

// The scanner's number step ends one digit before the end of a digit run; an expression's match runs on over
// the plain steps after it, so a literal is one segment.
TEST(PaintTokenizer, ExpressionMatchRunsOverTheScannersPieces)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    const QString line = QStringLiteral("#if __cplusplus > 201703L");
    f.SetText({line});
    TQvPaintTokenizer tok;
    std::vector<TQvSegment> segs;
    TStyle st;
    TQvLineScanner::ClearStyle(st, true);
    ASSERT_TRUE(tok.Tokenize(f.sc, 0, line, -1, st, {}, segs));
    ASSERT_FALSE(segs.empty());
    const TQvSegment& last = segs.back();
    EXPECT_EQ(line.mid(last.Start, last.Length), QStringLiteral("201703L")) << Describe(segs, line).toStdString();
    ASSERT_TRUE(last.Has(sbKeyword));
    EXPECT_TRUE(f.Def().KeyWords[size_t(last.Index)]->RegEx);
}

// The token rules inside plain stretches, on a small definition.
class PlainTokens : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.Load("cpp.syx", "C++");
        def = &f.Def();
        def->DigitSeparator = QStringLiteral("_");
        def->SymbolWordsA = QStringLiteral(" ++ -- <= ");
    }
    // "text|kind" for every segment: k keyword, n number, h hex number, s symbol (w symbol word), - plain.
    QString Cut(const QString& text)
    {
        std::vector<TQvSegment> out;
        TQvSegment base;
        base.Def = def;
        TQvPaintTokenizer tok;
        tok.CutPlain(text, 0, int(text.size()), base, out);
        QStringList parts;
        for (const TQvSegment& g : out) {
            const QChar kind = g.Has(sbKeyword)     ? u'k'
                               : g.Has(sbHexNumber) ? u'h'
                               : g.Has(sbNumber)    ? u'n'
                               : g.Has(sbSymbol)    ? (g.Index >= siWordsA ? u'w' : u's')
                                                    : u'-';
            parts << text.mid(g.Start, g.Length) + u'|' + kind;
        }
        return parts.join(u' ');
    }
    ScannerFixture f;
    TQvCustomMemoStyles* def = nullptr;
};

TEST_F(PlainTokens, Numbers)
{
    for (auto& g : def->KeyWords)
        if (g->RegEx) g->sRegEx.clear();   // the literal expression of the definition would take them first
    const struct { const char* in; const char* out; } cases[] = {
        {"0x1F", "0x1F|h"},
        {"0x1Fz", "0x1Fz|-"},
        {"12E", "12|n E|-"},
        {"1_000_", "1_000|n _|-"},
        {"1e5", "1|n e5|-"},
        {"5-3", "5-|n 3|n"},
        {"-", "-|s"},
        {".", ".|s"},
        {"+", "+|s"},
    };
    for (const auto& c : cases) EXPECT_EQ(Cut(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(PlainTokens, SymbolRunsBracketsAndSymbolWords)
{
    EXPECT_EQ(Cut(QStringLiteral("a+=b")), QStringLiteral("a|- +=|s b|-"));
    EXPECT_EQ(Cut(QStringLiteral("f(+)")), QStringLiteral("f|- (|s +|s )|s"));
    EXPECT_EQ(Cut(QStringLiteral("a<=b")), QStringLiteral("a|- <=|w b|-"));
    EXPECT_EQ(Cut(QStringLiteral("a<b")), QStringLiteral("a|- <|s b|-"));
}

TEST_F(PlainTokens, KeywordsAndLongWords)
{
    EXPECT_EQ(Cut(QStringLiteral("return x")), QStringLiteral("return|k  |- x|-"));
    EXPECT_EQ(Cut(QStringLiteral("1e5;")), QStringLiteral("1e5|k ;|s")) << "an expression group, before numbers";
    // Over 50 characters a word is never looked up, even when a group lists it.
    const QString longWord(60, u'r');
    def->KeyWords.front()->KeyWords->Add(longWord);
    EXPECT_EQ(Cut(longWord), longWord + QStringLiteral("|-"));
}
