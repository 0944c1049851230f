// Screenshots of embedded languages (offscreen, fixed font): every part of one HTML page in its own definition's
// colours, a C++ documentation comment and a PHP here-document. Each definition gets its own keyword colour, as
// a colour scheme would give it.
#include "tests/QvMemoControl/control/MemoTestSupport.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Loads syntax definitions into an offscreen editor, recolours them, takes a picture and looks in
// single character cells for a pixel near the expected colour. Load has to run before EmbScheme,
// which recolours just the groups that exist when it is called, and the text is set before
// EmbExpect takes its picture. Definitions that a test makes up or extends are written to a
// temporary directory, next to copies of the shipped ones. The page test gives the definition in
// each script slot its own colours, so a cell's colour tells which definition painted it.
constexpr TColor kEmbBack = 0xFFFFFF, kEmbText = 0x000000;
constexpr TColor kEmbHtmlKw = 0x0000C0, kEmbTag = 0x800080, kEmbPhp = 0x00A000, kEmbJs = 0xC00000;
constexpr TColor kEmbVb = 0x00A0A0, kEmbCss = 0xA000A0, kEmbSvgTag = 0x0060FF, kEmbHs = 0xA0A000;
constexpr TColor kEmbNumber = 0xFF8000, kEmbComment = 0x808080;
constexpr TColor kEmbDoc4 = 0x0000FF, kEmbDoc3 = 0x00C000, kEmbDoc2 = 0xFF00FF;

// Overwrites whatever colours the loaded definition brought along. Strings, symbols and attributes
// get the plain text colour, so what stands out is keywords, tags, blocks, numbers and comments.
// The line highlight equals the background, so the caret's row looks like the others. A null
// definition is skipped, which lets callers pass a slot without testing it.
void EmbScheme(TQvCustomMemoStyles* d, TColor keyword, TColor tag)
{
    if (!d) return;
    d->BkColor = d->TextColorBK = kEmbBack;
    d->TextColor = kEmbText;
    d->LineHighlightColor = kEmbBack;
    d->BraceHighlightColor = d->BraceHighlightColorE = clNone;
    auto set = [](TCharStyle& s, TColor c) { s = {0, c, clNone, 0}; };
    set(d->CommentStyle, kEmbComment);
    set(d->LineCommentStyle, kEmbComment);
    set(d->StringStyle, kEmbText);
    set(d->CharStyle, kEmbText);
    set(d->NumberStyle, kEmbNumber);
    set(d->HexNumberStyle, kEmbNumber);
    set(d->SymbolsStyle, kEmbText);
    set(d->AttributeName, kEmbText);
    set(d->AttributeValue, kEmbText);
    d->TagColor = tag;
    d->TagColorBk = clNone;
    for (auto& g : d->KeyWords) { g->Color = keyword; g->ColorBk = clNone; g->Style = 0; }
    for (auto& g : d->Tags) { g->Color = tag; g->ColorBk = clNone; g->Style = 0; }
    for (auto& b : d->Blocks) { b->Color = keyword; b->ColorBk = clNone; b->Style = 0; }
}

class EmbPaintMemo : public TQvCustomMemo {
public:
    EmbPaintMemo()
    {
        // The font comes first because the height below is computed from the cell size that the
        // font determines.
        SetFont(TestFont());
        resize(900, 10 * FCellSize.H + 4);
    }
    void Load(const QString& file, const QString& name, bool multi)
    {
        TQvSyntax reader;
        // Set before the load and again after it, so the requested value holds in the end whatever
        // the load does to it.
        ActiveSyntax().SetHtmlMultiSyntax(multi);
        reader.LoadStyleFromFile(&ActiveSyntax(), file, name);
        ActiveSyntax().SetHtmlMultiSyntax(multi);
        SetIsHtml(multi);
        SetCaseSensitive(SyntaxStyles() && SyntaxStyles()->KeywordCase);
    }
    QImage Shot() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Column and row count from 0 at the editor area's corner. Scrolling is not taken into
    // account, so the result fits only an unscrolled view with one cell per character. The
    // widget's coordinates also serve as picture pixels, which needs a device pixel ratio of 1.
    QRect Cell(int col, int row) const
    {
        const QRect a = EditorRect(true, -1);
        return QRect(a.left() + col * FCellSize.W, a.top() + row * FCellSize.H, FCellSize.W, FCellSize.H);
    }
};

// Smallest sum of the three channel differences between the wanted colour and a pixel of the
// rectangle; 0 is an exact hit. The minimum is used because a glyph fills only part of its cell
// and its edges blend into the background. The rectangle must lie inside the picture.
int EmbNearest(const QImage& img, const QRect& r, TColor c)
{
    const QColor want = Q(c);
    int best = 1 << 30;
    // QRect::bottom() and right() are the last pixels inside the rectangle, hence the inclusive
    // bounds.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            best = std::min(best, std::abs(p.red() - want.red()) + std::abs(p.green() - want.green()) +
                                      std::abs(p.blue() - want.blue()));
        }
    return best;
}

struct EmbCell {
    int row;
    const char* word;  // the first occurrence on the row; its first character's cell is checked
    TColor colour;
    int nth = 1;
};

void EmbExpect(EmbPaintMemo& m, const QStringList& rows, const std::vector<EmbCell>& cells)
{
    const QImage img = m.Shot();
    for (const EmbCell& c : cells) {
        int col = -1;
        // Each pass searches on from one past the previous hit. For the second ">" in "<p <?php
        // echo 2 ?>>x</p>" the first pass stops at 17, the end of "?>", and the second at 18, the
        // bracket that closes the tag.
        for (int k = 0; k < c.nth; ++k) col = int(rows[c.row].indexOf(QLatin1String(c.word), col + 1));
        // A word that is not in the row ends this function and skips the remaining cells; the
        // calling test still goes on.
        ASSERT_GE(col, 0) << c.word;
        EXPECT_LT(EmbNearest(img, m.Cell(col, c.row), c.colour), 90)
            << "\"" << c.word << "\" on row " << c.row << " wants " << std::hex << c.colour;
    }
}

// The text ends at its first zero byte. The file is closed when f goes out of scope, so the
// content is on disk before a caller loads it.
QString EmbWrite(QTemporaryDir& dir, const char* name, const char* text)
{
    QFile f(dir.filePath(QLatin1String(name)));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return f.fileName();
}

}  // namespace

TEST(MemoPaintEmbedded, EveryPartOfAPageTakesItsOwnDefinitionsColours)
{
    QTemporaryDir dir;
    for (const char* f : {"html.syx", "php.syx", "javascript.syx", "css.syx"})
        QFile::copy((QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) + QLatin1String(f),
                    dir.filePath(QLatin1String(f)));
    EmbWrite(dir, "vbscript.syx", "[Options]\nString=\"\nSymbols=()=\n\n[Keywords]\nK=Dim|MsgBox\n");
    EmbWrite(dir, "hyperscript.syx", "[Options]\nSymbols=.\n\n[Keywords]\nK=on|toggle\n");
    EmbWrite(dir, "svg.syx", "[Options]\nString=\"\nSymbols=<>/=\n\n[Tags]\nT=svg|rect|circle|style\n");
    EmbWrite(dir, "HtmlMulti.ini",
             "[Highlighters]\n2=php.syx\n3=javascript.syx\n4=vbscript.syx\n5=css.syx\n7=svg.syx\n8=hyperscript.syx\n");
    EmbPaintMemo m;
    m.Load(dir.filePath(QStringLiteral("html.syx")), QStringLiteral("Html"), true);
    TQvActiveSyntax& a = m.ActiveSyntax();
    // These three definitions are the ones made up above and reach their slots through
    // HtmlMulti.ini. Stopping here separates a failed load from a wrong colour.
    ASSERT_NE(a.Slot(scVB), nullptr);
    ASSERT_NE(a.Slot(scSVG), nullptr);
    ASSERT_NE(a.Slot(scHyperscript), nullptr);
    EmbScheme(m.SyntaxStyles(), kEmbHtmlKw, kEmbTag);
    EmbScheme(a.Slot(scPHP), kEmbPhp, kEmbTag);
    EmbScheme(a.Slot(scJS), kEmbJs, kEmbTag);
    EmbScheme(a.Slot(scVB), kEmbVb, kEmbTag);
    EmbScheme(a.Slot(scCSS), kEmbCss, kEmbTag);
    // Only the tag colour differs from the page's own. In row 5 the outer svg tags are expected in
    // the HTML tag colour and rect inside them in this one, which shows where the change of
    // definition happens.
    EmbScheme(a.Slot(scSVG), kEmbHtmlKw, kEmbSvgTag);
    EmbScheme(a.Slot(scHyperscript), kEmbHs, kEmbTag);
    m.SetAllowSyntaxInStrings(true);
    const QStringList rows{
        QStringLiteral("<p class=\"<?php echo 1 ?>\">text</p>"),
        QStringLiteral("<p <?php echo 2 ?>>x</p>"),
        QStringLiteral("<script>var x = 1;</script>"),
        QStringLiteral("<script language=\"vbscript\">Dim y</script>"),
        QStringLiteral("<style>p { color: red }</style>"),
        QStringLiteral("<svg><rect/><style>p { color: red }</style></svg>"),
        QStringLiteral("<div _=\"on click toggle\">a &amp; b</div>"),
    };
    m.SetText(rows.join(QStringLiteral("\r\n")));
    m.SetTextCursor(0, 9, true);
    EmbExpect(m, rows,
              {{0, "p", kEmbTag},       {0, "<?php", kEmbTag}, {0, "echo", kEmbPhp}, {0, "?>", kEmbTag},
               {0, "/p", kEmbTag},      {1, "echo", kEmbPhp},    {1, ">", kEmbTag, 2}, {2, "var", kEmbJs},
               {2, "script", kEmbTag},  {3, "Dim", kEmbVb},      {3, "/script", kEmbTag}, {4, "color", kEmbCss},
               {5, "svg", kEmbTag},  {5, "rect", kEmbSvgTag}, {5, "color", kEmbCss}, {6, "on", kEmbHs},
               {6, "toggle", kEmbHs},   {6, "&amp;", kEmbHtmlKw}, {6, "div", kEmbTag}, {5, "/svg", kEmbTag}});
}

TEST(MemoPaintEmbedded, DocumentationCommentsAndHereDocuments)
{
    QTemporaryDir dir;
    QFile cpp((QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx")));
    // The extra lines are appended directly to the shipped bytes, so they fall into whatever
    // section ends that file.
    ASSERT_TRUE(cpp.open(QIODevice::ReadOnly));
    // The shipped definition with a fifth group and the documentation tags after it.
    EmbWrite(dir, "cpp.syx", (cpp.readAll() + "Extra=zz\n?Doc=@param={} *|@return=*\n").constData());
    EmbPaintMemo m;
    m.Load(dir.filePath(QStringLiteral("cpp.syx")), QStringLiteral("C++"), false);
    EmbScheme(m.SyntaxStyles(), kEmbText, kEmbTag);
    TQvCustomMemoStyles& d = *m.SyntaxStyles();
    ASSERT_GE(d.KeyWords.size(), 6u);
    // The expected colours count down from the group before the documentation tags: the tag word
    // takes group 4, the type in braces group 3 and the parameter name group 2. All other groups
    // stay in the text colour.
    d.KeyWords[4]->Color = kEmbDoc4;
    d.KeyWords[3]->Color = kEmbDoc3;
    d.KeyWords[2]->Color = kEmbDoc2;
    const QStringList rows{QStringLiteral("/** @param {int} count */"), QStringLiteral("int x;")};
    m.SetText(rows.join(QStringLiteral("\r\n")));
    EmbExpect(m, rows, {{0, "/**", kEmbComment}, {0, "@param", kEmbDoc4}, {0, "{int}", kEmbDoc3},
                        {0, "count", kEmbDoc2}, {0, "*/", kEmbComment}});

    EmbPaintMemo php;
    php.Load((QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/php.syx")), QStringLiteral("PHP"), false);
    EmbScheme(php.SyntaxStyles(), kEmbPhp, kEmbTag);
    const QStringList doc{QStringLiteral("$t = <<<EOT"), QStringLiteral("echo text"), QStringLiteral("EOT;"),
                          QStringLiteral("echo 1;")};
    php.SetText(doc.join(QStringLiteral("\r\n")));
    // The opening mark and both EOT words are expected in the number colour. The keyword in row 3
    // shows that the here-document ended at row 2.
    EmbExpect(php, doc, {{0, "<<<", kEmbNumber}, {0, "EOT", kEmbNumber}, {2, "EOT", kEmbNumber},
                         {3, "echo", kEmbPhp}});
    const QImage img = php.Shot();
    // Cell (1, 1) is the "c" of "echo". Black is 160 away from the keyword colour and greys are
    // further still, so plain text stays above the limit of 90.
    EXPECT_GE(EmbNearest(img, php.Cell(1, 1), kEmbPhp), 90) << "no keywords inside the here-document";
}
