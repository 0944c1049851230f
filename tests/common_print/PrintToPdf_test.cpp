// A C++ document printed to PDF through the "Print to PDF" entry: pages, lines continued at word boundaries
// (pdftotext), and the print palette's colours on the sheet (pdftoppm pixels inside pdftotext's word boxes).
#include "PrintTestSupport.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Prints the text of an editor control through a TQvPrinter set to its PDF entry, then reads the
// file back with poppler tools and checks words, row breaks and colours. A test points the printer
// at a file with PdfPrinter, fills a TPrintMemo, records the pages with PrintDocument and writes
// them with PrintPages. WordBoxes tells where a word lies on a page and PageImage gives the
// pixels; InkOf joins the two to measure how much of a colour the word carries. The last test
// calls PrintLine itself and compares row offsets, so it reads no PDF.
class TPrintMemo : public TQvCustomMemo {
public:
    explicit TPrintMemo(const char* syx = "cpp.syx", const char* name = "C++")
    {
        resize(500, 300);
        if (syx) {
            TQvSyntax reader;
            reader.LoadStyleFromFile(&ActiveSyntax(), (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) +
                                                          QLatin1String(syx), QLatin1String(name));
            SetCaseSensitive(SyntaxStyles() && SyntaxStyles()->KeywordCase);
            // InkPixel measures a pixel's distance from white, so the style's background is forced
            // to white whatever the syntax file sets.
            SyntaxStyles()->BkColor = 0xFFFFFF;
        }
        SetAllowURLClick(true);
    }
};

// Document uses this font to work out the rows per page and the tests pass it to PrintDocument;
// with different fonts the expected page count would no longer fit.
QFont PrintFont()
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPointSize(10);
    return f;
}

// One word as pdftotext splits it, with adjoining punctuation kept, as in "8888;". The box is
// measured from the page's top left, so InkOf only has to scale it to reach the pixels.
struct TWord {
    QString text;
    QRectF box;   // points
};

// Picks the word elements of one page out of pdftotext's -bbox output with a regular expression.
// The list is empty when the tool fails, because RunPoppler then returns nothing.
std::vector<TWord> WordBoxes(const QString& pdf, int page)
{
    std::vector<TWord> out;
    const QString html = QString::fromUtf8(RunPoppler(QStringLiteral("pdftotext"),
                                                      {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                                       QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")}));
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString word = m.captured(5);
        // The ampersand entity is replaced last: were it first, the text "&amp;lt;" would become
        // "&lt;" and then wrongly "<".
        word.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&lt;"), QLatin1String("<"));
        word.replace(QLatin1String("&gt;"), QLatin1String(">")).replace(QLatin1String("&amp;"), QLatin1String("&"));
        out.push_back({word, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

// Renders one page at the given resolution. The image is null when the tool wrote no file, which
// callers test before they measure.
QImage PageImage(const QTemporaryDir& dir, const QString& pdf, int page, int dpi)
{
    const QString base = dir.filePath(QStringLiteral("page%1").arg(page));
    // With -singlefile the tool adds no page number to the name, so the result is exactly base
    // plus ".png".
    RunPoppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                            QString::number(page), QStringLiteral("-l"), QString::number(page),
                                            QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// A pixel drawn in colour c over white at coverage a is white - a * (white - c): its distance from white points
// the way of c's. Answers that coverage, or 0 for a pixel of another colour (or too faint to tell).
double InkPixel(const QColor& p, TColor c)
{
    // TColor keeps red in the low byte and blue in the third. For blue, 0xFF0000, the vector from
    // white is (255, 255, 0) with length about 361. A half covered pixel (128, 128, 255) lies
    // (127, 127, 0) away, length about 180, and gives a coverage of about 0.5. The colour c must
    // not be white itself, as the length wn would be 0.
    const double wr = 255 - double(c & 0xFF), wg = 255 - double((c >> 8) & 0xFF), wb = 255 - double((c >> 16) & 0xFF);
    const double wn = std::sqrt(wr * wr + wg * wg + wb * wb);
    const double dr = 255 - p.red(), dg = 255 - p.green(), db = 255 - p.blue();
    const double dn = std::sqrt(dr * dr + dg * dg + db * db);
    // The first test drops faint pixels and keeps a white one, with dn 0, out of the division. The
    // second compares directions by their cosine: a black pixel tested against blue gives about
    // 0.82, below 0.97, so it does not count as blue.
    if (dn < 60 || (dr * wr + dg * wg + db * wb) / (dn * wn) < 0.97) return 0;
    return dn / wn;
}

// The summed coverage of colour c inside the word's box (points, at dpi); bounds gets the box of those pixels.
double InkOf(const QImage& img, const QRectF& box, int dpi, TColor c, QRect* bounds = nullptr)
{
    const double s = dpi / 72.0;
    // Points become pixels at dpi / 72. The box is extended by 3 points downwards, about 8 pixels
    // at 200 dpi, so that an underline below the letters is still inside.
    const QRect r = QRectF(box.left() * s, box.top() * s, box.width() * s, box.height() * s + 3 * s).toAlignedRect();
    double ink = 0;
    QRect b;
    // The box is clamped to the image because pixelColor needs valid coordinates; QRect's right
    // and bottom belong to the rectangle, hence the <= tests.
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            if (const double a = InkPixel(img.pixelColor(x, y), c); a > 0) {
                ink += a;
                // Uniting with a null rectangle yields the other one, so the first matching pixel
                // starts the bounds. With no match they stay null.
                b |= QRect(x, y, 1, 1);
            }
    if (bounds) *bounds = b;
    return ink;
}

// Returns the first exact match, or null. The pointer refers into the caller's vector, which must
// stay alive and unchanged while it is used.
const TWord* FindWord(const std::vector<TWord>& words, const QString& text)
{
    for (const TWord& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

}  // namespace

class PrintToPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the tools RunPoppler returns empty output, which would look like failed
        // printing, so the tests are skipped instead.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            GTEST_SKIP() << "poppler-utils are not installed";
        ASSERT_TRUE(dir.isValid());
        dir.setAutoRemove(!qEnvironmentVariableIsSet("QV_KEEP_PRINT_FILES"));   // to look at the pages
    }
    // A document of first lines with every token class, a long comment line, and numbered lines up to about
    // two and a half pages of rows.
    QStringList Document(TQvPrinter& pr)
    {
        QStringList lines = {QStringLiteral("#include <stdio.h>"),
                             QStringLiteral("int main() { return 8888; } /* blockcomment */"),
                             QStringLiteral("const char* s = \"textual\"; // see http://example.com/path now"),
                             QStringLiteral("_8888 x;")};
        QString lng = QStringLiteral("// ");
        for (int i = 1; i <= 80; ++i) lng += QStringLiteral("alpha%1 ").arg(i, 3, 10, QLatin1Char('0'));
        lines << lng.trimmed();
        // A job is opened just to get a canvas, since the row height in pixels depends on the
        // device being drawn to. Its empty page is no part of the document printed later.
        pr.BeginDoc();
        QPainter* c = pr.Canvas(0);
        c->setFont(PrintFont());
        const int perPage = pr.GetPrintRect().height() / QFontMetrics(PrintFont(), c->device()).height();
        pr.EndDoc();
        // The 8 stands for the additional rows the long comment wraps onto. With 60 rows per page
        // the target is 60 * 5 / 2 = 150, so lines are added until there are 142. The single arg
        // call fills both places marked %1.
        for (int i = 0; lines.size() + 8 < perPage * 5 / 2; ++i) lines << QStringLiteral("int f%1 = %1;").arg(i);
        return lines;
    }
    QString PdfPrinter(TQvPrinter& pr, const QString& name)
    {
        // The cast is unchecked: it relies on pr still having the Qt printer device it was
        // constructed with.
        auto* dev = static_cast<TQvQtPrinterDevice*>(&pr.Device());
        dev->SetPrinterIndex(dev->PdfIndex());
        const QString pdf = dir.filePath(name);
        dev->SetOutputFileName(pdf);
        pr.SetLeftMargin(15);
        pr.SetRightMargin(15);
        pr.SetTopMargin(15);
        pr.SetBottomMargin(15);
        return pdf;
    }
    // GoogleTest builds a new fixture for each test, so each has its own folder.
    QTemporaryDir dir;
};

TEST_F(PrintToPdf, WrappedDocumentOverThreePagesInThePrintColours)
{
    TQvPrinter pr;
    const QString pdf = PdfPrinter(pr, QStringLiteral("doc.pdf"));
    ASSERT_EQ(pr.Device().Printers().last(), QStringLiteral("Print to PDF"));
    TPrintMemo m;
    m.SetText(Document(pr).join(QStringLiteral("\r\n")));
    // Document has run a job of its own on this printer, so the entry, file and margins are set
    // again before the real one.
    PdfPrinter(pr, QStringLiteral("doc.pdf"));
    PrintDocument(m, pr, PrintFont(), true);
    ASSERT_EQ(pr.PageCount(), 3);
    // The range is wider than the document on purpose; the file must still hold just the three
    // recorded pages.
    pr.PrintPages(0, 1000);
    const QByteArray bytes = [&] {
        QFile f(pdf);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(bytes.isEmpty());
    // The character after "/Page" is part of each pattern so that the page tree's "/Type /Pages"
    // is not counted as a page.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 3);

    // The long comment goes on over several rows, each ending at a word.
    const QString text = QString::fromUtf8(RunPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    QStringList rows;
    for (const QString& row : text.split(u'\n'))
        if (row.contains(QStringLiteral("alpha"))) rows << row.trimmed();
    ASSERT_GE(rows.size(), 2) << text.left(2000).toStdString();
    QString joined = rows.join(u' ');
    // Once the comment marker is gone, the rows joined by spaces must give back the 80 words. A
    // word split between two rows would gain a space inside and fail the comparison.
    joined.remove(QStringLiteral("// "));
    QStringList want;
    for (int i = 1; i <= 80; ++i) want << QStringLiteral("alpha%1").arg(i, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(joined.simplified(), want.join(u' ')) << "every word whole and in order";
    for (const QString& row : rows) EXPECT_TRUE(QRegularExpression(QStringLiteral("alpha\\d{3}$")).match(row).hasMatch()) << row.toStdString();

    // Colours of the print table on page 1.
    const int dpi = 200;
    const QImage img = PageImage(dir, pdf, 1, dpi);
    ASSERT_FALSE(img.isNull());
    const std::vector<TWord> words = WordBoxes(pdf, 1);
    // Words are spelled as pdftotext delivers them, quotes and semicolon included. Colours have
    // red in the low byte, so 0x003399 is red 0x99, green 0x33 and blue 0. "_8888" must stay
    // black: its digits belong to a name.
    const struct {
        const char* word;
        TColor color;
    } expect[] = {{"int", 0xFF0000}, {"return", 0xFF0000}, {"\"textual\";", 0x800080}, {"blockcomment", 0x808080},
                  {"see", 0x008000}, {"8888;", 0x003399}, {"_8888", 0x000000}};   // C++ literals: keyword group 3
    for (const auto& e : expect) {
        const TWord* w = FindWord(words, QString::fromLatin1(e.word));
        ASSERT_TRUE(w) << e.word;
        EXPECT_GT(InkOf(img, w->box, dpi, e.color), 15) << e.word;
    }
    // A URL underlined in 0xFF6633: one pixel row of its colour spans most of the word.
    const TWord* url = FindWord(words, QStringLiteral("http://example.com/path"));
    ASSERT_TRUE(url);
    QRect b;
    ASSERT_GT(InkOf(img, url->box, dpi, 0xFF6633, &b), 50);
    int longest = 0;
    for (int y = b.top(); y <= b.bottom(); ++y) {
        int run = 0;
        // Counts the matching pixels of a row, gaps allowed. With bounds 300 wide, a row needs
        // more than 240 of them; letters leave too much white between their strokes for that, a
        // line does not.
        for (int x = b.left(); x <= b.right(); ++x) run += InkPixel(img.pixelColor(x, y), 0xFF6633) > 0;
        longest = std::max(longest, run);
    }
    EXPECT_GT(longest, b.width() * 8 / 10) << "underlined";
}

TEST_F(PrintToPdf, NumbersInRegularWeight)
{
    TQvPrinter pr;
    const QString pdf = PdfPrinter(pr, QStringLiteral("js.pdf"));
    TPrintMemo m("javascript.syx", "JavaScript");
    m.SetText(QStringLiteral("var n = 8888; var _8888;"));
    PrintDocument(m, pr, PrintFont(), true);
    pr.PrintPages(1, 1);
    const int dpi = 300;
    const QImage img = PageImage(dir, pdf, 1, dpi);
    const std::vector<TWord> words = WordBoxes(pdf, 1);
    const TWord* number = FindWord(words, QStringLiteral("8888;"));
    const TWord* name = FindWord(words, QStringLiteral("_8888;"));
    // Both must be found before their boxes are read below, as FindWord answers null for a missing
    // word.
    ASSERT_TRUE(number && name);
    // The magenta digits take as much ink as the black ones of the name (each has one more sign beside it).
    const double magenta = InkOf(img, number->box, dpi, 0xFF00FF);
    const double black = InkOf(img, name->box, dpi, 0x000000);
    EXPECT_GT(magenta, 30);
    // Bold digits would cover more paper and raise the ratio. The max avoids a division by zero
    // when no black was found; the ratio is then above 30 and the test fails.
    EXPECT_NEAR(magenta / std::max(1.0, black), 1.0, 0.2);
}

TEST_F(PrintToPdf, BlackAndWhiteFormAndUnwrappedRows)
{
    TQvPrinter pr;
    const QString pdf = PdfPrinter(pr, QStringLiteral("bw.pdf"));
    TPrintMemo m;
    // Six lines are the five special ones, with the long comment last, and one numbered line.
    m.SetText(Document(pr).mid(0, 6).join(QStringLiteral("\r\n")));
    PdfPrinter(pr, QStringLiteral("bw.pdf"));
    PrintDocument(m, pr, PrintFont(), false);
    pr.PrintPages(1, 1);
    const QImage img = PageImage(dir, pdf, 1, 100);
    ASSERT_FALSE(img.isNull());
    int dark = 0, coloured = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            // The difference between the strongest and weakest channel is 0 for any grey, so
            // smoothed edges of black letters do not count as coloured, while pure blue gives 255.
            const int spread = std::max({p.red(), p.green(), p.blue()}) - std::min({p.red(), p.green(), p.blue()});
            if (p.lightness() < 200) ++dark;
            if (spread > 40) ++coloured;
        }
    // Keeps a blank page from passing as black-and-white.
    EXPECT_GT(dark, 500);
    EXPECT_EQ(coloured, 0) << "the black-and-white form prints in black";

    // Without wrapping a long line is cut where the row is full and not continued.
    TQvPrinter cut;
    const QString pdf2 = PdfPrinter(cut, QStringLiteral("cut.pdf"));
    // With wrap false, PrintDocument calls PrintLine once per line and ignores the offset it hands
    // back.
    PrintDocument(m, cut, PrintFont(), true, false);
    cut.PrintPages(1, 1);
    const QString text = QString::fromUtf8(RunPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf2, QStringLiteral("-")}));
    // More than 3 words show that the line was printed at all, fewer than 80 that its end was cut
    // off.
    EXPECT_TRUE(text.count(QStringLiteral("alpha")) < 80 && text.count(QStringLiteral("alpha")) > 3) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("alpha080")));
}

TEST_F(PrintToPdf, MeasuringAndPrintingAdvanceAlike)
{
    TQvPrinter pr;
    PdfPrinter(pr, QStringLiteral("m.pdf"));
    TPrintMemo m;
    QString lng;
    for (int i = 0; i < 60; ++i) lng += QStringLiteral("word%1\t").arg(i);
    m.SetText(lng);
    pr.BeginDoc();
    QPainter* c = pr.Canvas(0);
    c->setFont(PrintFont());
    const QRect r = pr.GetPrintRect();
    TStyle st;
    m.GetUpStyle(st, -1, false);
    TQvCustomMemoStyles* styles = nullptr;
    QPoint pt;
    m.InitPrinting();
    std::vector<int> measured, printed;
    // The first pass measures, the second draws. PrintLine takes the row's start in off and leaves
    // the start of the next row there, or 0 when the line is done. If a row holds "word0", tab,
    // "word1", tab, off becomes 12 and character 11 is the tab that ended the row.
    for (bool calc : {true, false}) {
        int off = 0;
        do {
            // All rows go to the same rectangle and overprint each other, which does no harm as
            // only the offsets are compared.
            m.PrintLine(c, 0, QRect(r.left(), r.top(), r.width(), 100), off, st, pt, true, styles, calc);
            (calc ? measured : printed).push_back(off);
        } while (off > 0 && measured.size() < 100);
    }
    pr.EndDoc();
    // At least three rows are needed for the check of the breaks below to have something to test.
    // The last offset is 0 and has no character before it, so that check leaves it out.
    EXPECT_GT(measured.size(), 2u) << m.LineCount() << " " << m.LineLength(0) << " " << r.width();
    EXPECT_EQ(measured, printed);
    // Every row is broken after a tab, never inside a word.
    for (size_t i = 0; i + 1 < measured.size(); ++i) EXPECT_EQ(lng[measured[i] - 1], u'\t') << measured[i];
}
