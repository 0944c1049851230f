// The HTML, XHTML and RTF forms of small documents against golden files (byte for byte), the rich clipboard
// copies through the real clipboard, and what an export leaves behind in the editor.
// QV_WRITE_GOLDEN=1 rewrites the golden files from the current output (look at the difference before committing).
#include "tests/QvMemoControl/control/MemoTestSupport.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "tests/support/TestFiles.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

// One colour per token class, as a colour profile would give the shipped definitions.
void ExportScheme(TQvCustomMemoStyles* d)
{
    // SyntaxStyles or a script slot may yield no definition, and then there is nothing to colour.
    if (!d) return;
    d->BkColor = 0xFFFFFF;
    d->TextColor = 0x000000;
    d->TextColorBK = 0xFFFFFF;
    d->TextStyle = 0;
    // Fills a style in field order: text colour, background and font style follow the first
    // member. Unless told otherwise a token is plain on white.
    auto set = [](TCharStyle& s, TColor c, TFontStyles st = 0, TColor bk = 0xFFFFFF) { s = {0, c, bk, st}; };
    set(d->CommentStyle, 0x008000, fsItalic);
    set(d->LineCommentStyle, 0x008000, fsItalic);
    set(d->StringStyle, 0x0000FF);
    set(d->CharStyle, 0x0000FF);
    set(d->NumberStyle, 0xFF00FF);
    set(d->HexNumberStyle, 0xFF00FF);
    set(d->SymbolsStyle, 0x808000, 0, 0xF0F0F0);
    set(d->AttributeName, 0x008080);
    set(d->AttributeValue, 0x0080FF);
    // Colours are in TColor order, so 0xFF0000 is blue and comes out as #0000FF in the HTML checks
    // further down.
    for (auto& g : d->KeyWords) { g->Color = 0xFF0000; g->ColorBk = clNone; g->Style = fsBold; }
    for (auto& g : d->Tags) { g->Color = 0x800080; g->ColorBk = clNone; g->Style = 0; }
    for (auto& b : d->Blocks) { b->Color = 0x00C0C0; b->ColorBk = clNone; b->Style = 0; }
}

// An editor whose exports depend on nothing outside the test: font, size, token colours and link
// style are all set here. Without a definition name it stays a plain text memo.
class TExportMemo : public TQvCustomMemo {
public:
    using TQvCustomMemo::FBkColor;
    using TQvCustomMemo::Store;
    explicit TExportMemo(const char* syx = nullptr, const char* name = nullptr, bool multi = false)
    {
        // The family name ends up in the RTF font table, which SavedFilesAndHandedOutLists
        // compares literally.
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setPointSize(10);
        SetFont(f);
        resize(600, 300);
        if (syx) {
            TQvSyntax reader;
            // Given before the load and repeated after it, so the mode is certain both while
            // reading the definition and while exporting.
            ActiveSyntax().SetHtmlMultiSyntax(multi);
            reader.LoadStyleFromFile(&ActiveSyntax(), (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) +
                                                          QLatin1String(syx), QString::fromLatin1(name));
            ActiveSyntax().SetHtmlMultiSyntax(multi);
            // Has to come after the load, when the keyword groups, tags and blocks of the
            // definition exist. The embedded script languages get the same colours as the main
            // one.
            ExportScheme(SyntaxStyles());
            for (TScriptType t : {scASP, scPHP, scJS, scVB, scCSS, scCF, scHtml, scSVG}) ExportScheme(ActiveSyntax().Slot(t));
            SetIsHtml(multi);
            // Takes the definition's own rule for keyword case; without a definition, case does
            // not matter.
            SetCaseSensitive(SyntaxStyles() && SyntaxStyles()->KeywordCase);
        }
        // Reads as #3366FF in HTML order, a colour that no token class uses, so a link can be told
        // from other text.
        URLStyle()->TextColor = 0xFF6633;
        URLStyle()->Style = fsUnderline;
        URLStyle()->BkColor = clNone;
        SetAllowURLClick(true);
    }
    // Joins without a final line end, so the document has exactly as many rows as the list has
    // strings.
    void Lines(const QStringList& lines) { SetText(lines.join(QStringLiteral("\r\n"))); }
    // Joins the export list with "\n", one after the last entry as well. The three builders are
    // all read through this same list, RTF included.
    QString HtmlText() const
    {
        QStringList out;
        for (std::int64_t i = 0; i < Html()->Count(); ++i) out << Html()->Get(i);
        return out.join(u'\n') + u'\n';
    }
};

// Each row brings one difficulty: markup characters in a comment, a block comment after code, a
// leading tab with a link that has brackets, characters beyond ASCII, an empty row and a row of
// blanks only.
const QStringList kCppDoc = {
    QStringLiteral("// a<b&c comment"),
    QStringLiteral("int main() { return 7; } /* block */"),
    QStringLiteral("\tconst char* s = \"x<y\"; // see http://example.com/a(b) now"),
    QStringLiteral("caf\u00E9 \u20AC 0x1F;"),
    QString(),
    QStringLiteral("   "),
};

// Moves from markup into PHP and back within one document, with a "<" in a script string and a
// bare "&" in the text.
const QStringList kPhpDoc = {
    QStringLiteral("<html><body class=\"x\">"),
    QStringLiteral("<?php echo \"a<b\"; $n = 1; // note ?>"),
    QStringLiteral("<p>a&b http://example.org</p>"),
    QStringLiteral("</body></html>"),
};

// Points into the source tree, so write mode changes the checked-in files themselves.
QString GoldenPath(const QString& name) { return (QvTestSourceDir() + QStringLiteral("/tests/QvMemoControl/control/paint/export/")) + name; }

// Compares the text with its golden file, or writes that file and returns without comparing when
// the environment variable is set. A run in write mode therefore says nothing about the output.
void ExpectGolden(const QString& name, const QString& actual)
{
    const QString path = GoldenPath(name);
    if (qEnvironmentVariableIsSet("QV_WRITE_GOLDEN")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual.toUtf8());
        return;
    }
    // Opened without text translation, so line ends are compared as they are stored.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(QString::fromUtf8(f.readAll()), actual) << name.toStdString();
}

}  // namespace

TEST(MemoExport, GoldenDocumentsWholeAndFragments)
{
    // The document is held by pointer, so it must outlive the table; that is why the plain one is
    // declared before the cases.
    struct TCase {
        const char* golden;
        const char* syx;
        const char* name;
        bool multi;
        const QStringList* doc;
        // selection: start x, y, end x, y; column mode; -1 = whole document
        int sx, sy, ex, ey;
        bool column;
        char form;   // 'h' coloured HTML, 'b' black-and-white, 'r' RTF
    };
    const QStringList plain = {QStringLiteral("x"), QStringLiteral("a<b&c http://x.org/(y)"), QStringLiteral("\tz")};
    // Columns count from 0 and the end is exclusive. The fragment from 7, 1 to 10, 3 starts at the
    // "n" of "main" and stops after "0x1" in "0x1F", so both ends cut a token and its colour span
    // in two. The column case takes columns 4 to 12 of rows 0 to 2, where row 2 begins with a tab.
    const TCase cases[] = {
        {"cpp.html", "cpp.syx", "C++", false, &kCppDoc, -1, 0, 0, 0, false, 'h'},
        {"cpp_fragment.html", "cpp.syx", "C++", false, &kCppDoc, 7, 1, 10, 3, false, 'h'},
        {"cpp_column.html", "cpp.syx", "C++", false, &kCppDoc, 4, 0, 12, 2, true, 'h'},
        {"cpp.rtf", "cpp.syx", "C++", false, &kCppDoc, -1, 0, 0, 0, false, 'r'},
        {"cpp_fragment.rtf", "cpp.syx", "C++", false, &kCppDoc, 7, 1, 10, 3, false, 'r'},
        {"cpp_bw.xhtml", "cpp.syx", "C++", false, &kCppDoc, -1, 0, 0, 0, false, 'b'},
        {"cpp_bw_fragment.xhtml", "cpp.syx", "C++", false, &kCppDoc, 7, 1, 10, 3, false, 'b'},
        {"php.html", "html.syx", "HTML", true, &kPhpDoc, -1, 0, 0, 0, false, 'h'},
        {"php.rtf", "html.syx", "HTML", true, &kPhpDoc, -1, 0, 0, 0, false, 'r'},
        {"plain.html", nullptr, nullptr, false, &plain, -1, 0, 0, 0, false, 'h'},
        {"plain.rtf", nullptr, nullptr, false, &plain, -1, 0, 0, 0, false, 'r'},
        {"plain_fragment.html", nullptr, nullptr, false, &plain, 1, 1, 2, 2, false, 'h'},
    };
    for (const TCase& c : cases) {
        // Adds the golden file's name to each failure inside this pass of the loop.
        SCOPED_TRACE(c.golden);
        TExportMemo m(c.syx, c.name, c.multi);
        // A constant path keeps whatever an export derives from it the same on every machine.
        m.SetFilePath(QStringLiteral("/tmp/docs/sample.txt"));
        m.Lines(*c.doc);
        const bool fragment = c.sx >= 0;
        if (fragment) {
            // Chosen before the selection is made, so that the selection is set in the mode it is
            // tested in.
            m.SetColumnMode(c.column);
            m.SetSelection2(c.sx, c.sy, c.ex, c.ey, false, false);
        }
        // Exactly one of the three builders runs per case, and each leaves its result in the list
        // that HtmlText reads.
        if (c.form == 'h') m.BuildHtml(fragment);
        if (c.form == 'b') m.BuildHtmlBW(fragment);
        if (c.form == 'r') m.BuildRtf(fragment);
        ExpectGolden(QString::fromLatin1(c.golden), m.HtmlText());
        // RTF has no markup to parse, so only the golden comparison applies to it.
        if (c.form == 'r') continue;
        // The page's text is markup that reads back as the document's own: "<" and "&" are references, so the
        // text block is well-formed and a whole document's lines come back in it.
        const QString page = m.HtmlText();
        // Only the text block is parsed: the page around it is not required to be XML.
        const qsizetype from = page.indexOf(QStringLiteral("<pre")), to = page.indexOf(QStringLiteral("</pre>"));
        ASSERT_TRUE(from >= 0 && to > from);
        // The 6 is the length of "</pre>", which keeps the closing tag and so gives the reader a
        // complete root element.
        QXmlStreamReader xml(page.mid(from, to + 6 - from));
        QString text;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::Characters) text += xml.text();
        // An unescaped "<" or "&" from the document would stop the reader here.
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        // A fragment holds parts of lines, so looking for whole lines would fail.
        if (fragment) continue;
        // Lines are compared without their outer blanks, because leading blanks and tabs are
        // exported in another form; rows of blanks only are passed over.
        for (const QString& line : *c.doc)
            if (!line.trimmed().isEmpty()) EXPECT_TRUE(text.contains(line.trimmed())) << line.toStdString();
    }
}

// Plain ASCII is written as itself (RTF's three specials after a backslash, a tab as \\tab); other units as
// \\uc1\\u<n>?.
TEST(MemoExport, RtfOfOneLetterAndTheUnicodeEscapes)
{
    TExportMemo m;
    m.Lines({QStringLiteral("x")});
    m.BuildRtf(false);
    // The last entry closes the RTF group and the one before it is the last text row, which is why
    // the checks count from the end.
    ASSERT_GE(m.Html()->Count(), 3);
    EXPECT_EQ(m.Html()->Get(m.Html()->Count() - 2), QStringLiteral("{\\pard \\cf1 x\\par}"));
    EXPECT_EQ(m.Html()->Get(m.Html()->Count() - 1), QStringLiteral("}"));

    TExportMemo cpp("cpp.syx", "C++");
    cpp.Lines({QStringLiteral("x A\u20AC\uFFFF")});
    cpp.BuildRtf(false);
    const QString row = cpp.Html()->Get(cpp.Html()->Count() - 2);
    EXPECT_TRUE(row.startsWith(QStringLiteral("{\\pard \\cf2 x"))) << row.toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral("A\\uc1\\u8364?\\uc1\\u-1?"))) << row.toStdString();

    TExportMemo specials;
    specials.Lines({QStringLiteral("{a}\\b c")});
    specials.BuildRtf(false);
    EXPECT_EQ(specials.Html()->Get(specials.Html()->Count() - 2), QStringLiteral("{\\pard \\cf1 \\{a\\}\\\\b c\\par}"));
}

// The colour table holds the colours the editor paints with (the definition's), as the HTML export does.
TEST(MemoExport, RtfColoursAreTheScreenColours)
{
    TExportMemo cpp("cpp.syx", "C++");
    cpp.Lines(kCppDoc);
    const TQvCustomMemoStyles* d = cpp.SyntaxStyles();
    ASSERT_TRUE(d);
    ASSERT_FALSE(d->KeyWords.empty());
    cpp.BuildRtf(false);
    // Everything ahead of the first paragraph is kept, so colour commands in the text itself
    // cannot satisfy the search.
    QString table;
    for (std::int64_t i = 0; i < cpp.Html()->Count(); ++i) table += cpp.Html()->Get(i);
    table = table.left(table.indexOf(QStringLiteral("{\\pard")));
    // Splits a colour into its table entry, low byte first: the comment colour 0x008000 gives
    // \red0\green128\blue0;.
    auto entry = [](TColor c) {
        c = ColorToRGB(c);
        return QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
    };
    // These four classes all occur in kCppDoc, so their colours have to be in the table.
    for (TColor c : {d->CommentStyle.TextColor, d->StringStyle.TextColor, d->NumberStyle.TextColor, d->KeyWords[0]->Color})
        EXPECT_TRUE(table.contains(entry(c))) << entry(c).toStdString() << " not in " << table.toStdString();
    // Every colour of the table is one of the definition's (or the URL's).
    QSet<QString> screen{entry(d->TextColor), entry(d->CharStyle.TextColor), entry(d->SymbolsStyle.TextColor),
                         entry(d->HexNumberStyle.TextColor), entry(cpp.URLStyle()->TextColor),
                         QStringLiteral("\\red0\\green0\\blue0;")};
    for (TColor c : {d->CommentStyle.TextColor, d->StringStyle.TextColor, d->NumberStyle.TextColor}) screen << entry(c);
    for (const auto& b : d->Blocks) screen << entry(b->Color);
    for (const auto& t : d->Tags) screen << entry(t->Color);
    for (const auto& k : d->KeyWords) screen << entry(k->Color);
    // The reverse direction: each entry is picked out of the table and must belong to the allowed
    // set, so a stray colour is caught as well as a missing one.
    const QRegularExpression one(QStringLiteral("\\\\red\\d+\\\\green\\d+\\\\blue\\d+;"));
    for (auto it = one.globalMatch(table); it.hasNext();) {
        const QString e = it.next().captured(0);
        EXPECT_TRUE(screen.contains(e)) << e.toStdString();
    }
}

TEST(MemoExport, WholeExportKeepsTheBackgroundAndDropsTheSelection)
{
    TExportMemo m("cpp.syx", "C++");
    m.Lines(kCppDoc);
    // A value unlike any scheme colour, so that an export which changed the background and did not
    // restore it would show.
    m.FBkColor = 0x123456;
    m.SetSelection2(2, 0, 4, 1, false, false);
    m.BuildHtml(false);
    EXPECT_EQ(m.FBkColor, TColor(0x123456));
    // CanCopy turning false stands for the selection being gone.
    EXPECT_FALSE(m.CanCopy());
    // Selected anew because the HTML export has just dropped the first selection; without it the
    // RTF check would pass on nothing.
    m.SetSelection2(2, 0, 4, 1, false, false);
    m.BuildRtf(false);
    EXPECT_EQ(m.FBkColor, TColor(0x123456));
    EXPECT_FALSE(m.CanCopy());
}

TEST(MemoExport, SavedFilesAndHandedOutLists)
{
    QTemporaryDir dir;
    TExportMemo m("cpp.syx", "C++");
    m.Lines(kCppDoc);
    // Code page 65001 is UTF-8. It decides both the bytes of the saved file and the charset named
    // in the page head.
    m.Store().SetCodePage(65001);
    const QString html = dir.filePath(QStringLiteral("out.html"));
    ASSERT_TRUE(m.SaveToHTML(html));
    // Builds the list again to compare with the file: the entries joined by CRLF, with no line end
    // after the last and no byte order mark in front.
    m.BuildHtml(false);
    QStringList lines;
    for (std::int64_t i = 0; i < m.Html()->Count(); ++i) lines << m.Html()->Get(i);
    EXPECT_EQ(ReadTestFile(html), (lines.join(QStringLiteral("\r\n"))).toUtf8());
    EXPECT_TRUE(lines[3].contains(QStringLiteral("charset=utf-8"))) << lines[3].toStdString();
    ASSERT_TRUE(m.SaveToRTF(dir.filePath(QStringLiteral("out.rtf"))));
    EXPECT_TRUE(ReadTestFile(dir.filePath(QStringLiteral("out.rtf"))).startsWith("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans Mono;}}"));
    // The folder does not exist, so the file cannot be created and the call has to report that.
    EXPECT_FALSE(m.SaveToHtmlBW(dir.filePath(QStringLiteral("missing/folder/out.html")))) << "a failed save is no success";

    // The two hand-out calls differ: the coloured one empties the editor's list after filling the
    // caller's, while the black-and-white one leaves both with the same number of entries.
    TElWideStringList list;
    m.SetListAsHtml(list);
    EXPECT_EQ(list.Count(), std::int64_t(lines.size()));
    EXPECT_EQ(m.Html()->Count(), 0) << "the coloured list is handed out and cleared";
    m.SetListAsHtmlBW(list);
    EXPECT_EQ(list.Get(0), QStringLiteral("<!DOCTYPE html"));
    EXPECT_EQ(m.Html()->Count(), list.Count());
}

TEST(MemoExport, HtmlLineForTheCompareReport)
{
    TExportMemo m("cpp.syx", "C++");
    m.SetTabSize(4);
    m.Lines({QStringLiteral("\t  int a<b&amp;c;")});
    TStyle st;
    // Fills the starting style that GetHTMLLine needs for the first row.
    m.GetUpStyle(st, -1, false);
    // The tab counts as 4 blanks and two more follow, giving 6 non-breaking spaces. "&amp;" in the
    // text is escaped again to "&amp;amp;", because the document's characters are shown and not
    // interpreted.
    EXPECT_EQ(m.GetHTMLLine(0, st, TQvCustomMemo::dmHTML, QRect(), false),
              QString(QChar(0xA0)).repeated(6) + QStringLiteral("int a&lt;b&amp;amp;c;"));
    const QString coloured = m.GetHTMLLine(0, st, TQvCustomMemo::dmHTML, QRect(), true);
    // The last argument switches the colour spans on; the keyword's 0xFF0000 appears as #0000FF
    // and its bold style as a class.
    EXPECT_TRUE(coloured.contains(QStringLiteral("<span class=\"bold\" style=\"color: #0000FF;\">int</span>")))
        << coloured.toStdString();
    // Two calls leave one entry in the list, not one per call.
    EXPECT_EQ(m.Html()->Count(), 1);
}

TEST(MemoExport, UrlLinksAmongColons)
{
    // A link starts wherever a prefix stands, in any case, inside a word too; the earliest prefix wins, several
    // links share a line, and colons of code or an incomplete prefix make none.
    TExportMemo m("cpp.syx", "C++");
    struct Case { QString line; QStringList links; };
    const Case cases[] = {
        {QStringLiteral("a::b c: d // HTTP://x.y/z e"), {QStringLiteral("HTTP://x.y/z")}},
        {QStringLiteral("// mailto:me@x.org,ftp://h/f https://s"),
         {QStringLiteral("mailto:me@x.org"), QStringLiteral("ftp://h/f"), QStringLiteral("https://s")}},
        {QStringLiteral("// xhttps://q"), {QStringLiteral("https://q")}},
        {QStringLiteral("// FiLe://c/x and http:/no mailto"), {QStringLiteral("FiLe://c/x")}},
        {QStringLiteral("std::string s; // ftp:, file:/x"), {}},
    };
    // Captures the address up to the closing quote, so the order and number of links can be
    // compared as one list.
    const QRegularExpression href(QStringLiteral("<a href=\"([^\"]*)\">"));
    for (const Case& c : cases) {
        // The memo is reused: each case replaces the whole text, and the starting style is fetched
        // afresh.
        m.Lines({c.line});
        TStyle st;
        m.GetUpStyle(st, -1, false);
        const QString html = m.GetHTMLLine(0, st, TQvCustomMemo::dmHTML, QRect(), true);
        QStringList links;
        for (auto it = href.globalMatch(html); it.hasNext();) links << it.next().captured(1);
        EXPECT_EQ(links, c.links) << c.line.toStdString();
    }
}

TEST(MemoExport, RichCopiesThroughTheClipboard)
{
    TExportMemo m("cpp.syx", "C++");
    m.Lines({QStringLiteral("int caf\u00E9 = 1; // \u20AC \u4E2D"), QStringLiteral("second line")});
    // Starts at "caf" in row 0 and ends after "second" in row 1, so both rows are cut.
    m.SetSelection2(4, 0, 6, 1, false, false);
    m.CopyRTFToClipboard();
    // The clipboard owns this object, and the next copy may replace it, so all reads through it
    // are done before then.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    const QString selected = QStringLiteral("caf\u00E9 = 1; // \u20AC \u4E2D\nsecond");
    EXPECT_EQ(mime->text(), selected);
    ASSERT_TRUE(mime->hasFormat(QStringLiteral("text/rtf")));
    // Non-ASCII characters travel as numbers: the euro sign as 8364 and U+4E2D as 20013.
    const QByteArray rtf = mime->data(QStringLiteral("text/rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\deff0"));
    EXPECT_TRUE(rtf.contains("\\uc1\\u8364?") && rtf.contains("\\uc1\\u20013?"));
    EXPECT_FALSE(rtf.contains('\r'));

    // The editor's own RTF paste gives the selected characters back, the non-Latin ones included.
    TExportMemo target;
    target.Lines({QString()});
    target.PasteFromClipboardRTF2HTML();
    QString got;
    // Rows are joined with nothing between them, so the expected text has "second" directly behind
    // the last character of row 0.
    for (int i = 0; i < target.LineCount(); ++i) got += target.Store().GetLineString(i);
    // The paste inserts HTML, so the tags are removed to leave the characters alone. The selection
    // has no "<" or "&" that this could disturb.
    got.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    EXPECT_EQ(got, QStringLiteral("caf\u00E9 = 1; // \u20AC \u4E2Dsecond"));

    m.CopyHTMLToClipboard();
    const QString html = QGuiApplication::clipboard()->text();
    // Copied HTML uses bare "\n" line ends, unlike the saved file with its CRLF.
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!-- You may want to put these lines in your style sheet section\n")));
    EXPECT_FALSE(html.contains(u'\r'));
    EXPECT_TRUE(html.endsWith(QStringLiteral("second</span>\n</pre>"))) << html.toStdString();
    // Rich-text programs take the markup, editors its source.
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasHtml());
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->html(), html);
    // This copy ends with the whole last row, although the selection stops after "second".
    m.CopyHTMLToClipboardBW();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("second line\n</pre>")));
}
