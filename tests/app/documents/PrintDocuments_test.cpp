// Printing documents through the "Print to PDF" entry: the header and footer placeholders with their page totals,
// page ranges, the reserved rows, compare filler lines, selections, hex dumps, the font fitting and the abort,
// read back with poppler's pdftotext and pdfinfo.
#include "app/documents/PrintDocuments.h"

#include "app/dialogs/PrintDialog.h"
#include "common/MemIni.h"
#include "common/print/QvPrinter.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/store/QvMemoAttributes.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QByteArray RunPrintTool(const QString& Tool, const QStringList& Args) {
    const QString exe = QStandardPaths::findExecutable(Tool);
    if (exe.isEmpty()) return {};
    QProcess p;
    p.start(exe, Args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return p.readAllStandardOutput();
}

QString NumberedLines(int Count, const QString& Prefix = QStringLiteral("line")) {
    QStringList l;
    for (int i = 1; i <= Count; ++i) l << QStringLiteral("%1 %2").arg(Prefix).arg(i, 3, 10, QLatin1Char('0'));
    return l.join(QStringLiteral("\r\n"));
}

class PrintDocumentsPdf : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            GTEST_SKIP() << "poppler-utils are not installed";
        ASSERT_TRUE(Dir.isValid());
        Ini = std::make_unique<TMemIniFileW>(Dir.filePath(QStringLiteral("settings.ini")), 1200);
        Ini->WriteString(QStringLiteral("Printing"), QStringLiteral("HeaderLeft"), QStringLiteral("$(FileName)"));
        Ini->WriteString(QStringLiteral("Printing"), QStringLiteral("FooterCenter"), QStringLiteral("$(PageNumber) / $(TotalPage)"));
        auto* dev = static_cast<TQvQtPrinterDevice*>(&Printer.Device());
        dev->SetPrinterIndex(dev->PdfIndex());
        Pdf = Dir.filePath(QStringLiteral("out.pdf"));
        dev->SetOutputFileName(Pdf);
        Memo.resize(800, 600);
        Memo.SetFilePath(Dir.filePath(QStringLiteral("sample.cpp")));
        Memo.SetPrintFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
        P.Printer = &Printer;
        P.Settings = Ini.get();
        P.ActiveMemo = [this]() -> TQvMemo* { return &Memo; };
        P.ShowMessage = [this](const QString& T) { Messages << T; };
        P.ProcessMessages = [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<TPrintAbort*>(w) && w->isVisible()) ProgressShown = true;
        };
    }
    void TearDown() override { PrintAbortFlag() = false; }
    void Set(const char* Key, const QString& Value) {
        Ini->WriteString(QStringLiteral("Printing"), QString::fromLatin1(Key), Value);
    }
    // The pages' texts (form feeds between pages) and their count.
    QStringList PageTexts() const {
        QStringList pages = QString::fromUtf8(RunPrintTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf, QStringLiteral("-")}))
                                .split(u'\f');
        while (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
        return pages;
    }
    int PdfPages() const {
        const QString info = QString::fromUtf8(RunPrintTool(QStringLiteral("pdfinfo"), {Pdf}));
        const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    // The first page rendered at a tenth of its pixels.
    QImage FirstPageImage() const {
        const TQvPrinterPage* page = Printer.Page(0);
        if (!page) return {};
        QImage img(page->width() / 10 + 1, page->height() / 10 + 1, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.scale(0.1, 0.1);
        QvDrawPrinterPage(p, *page);
        return img;
    }

    QTemporaryDir Dir;
    std::unique_ptr<TMemIniFileW> Ini;
    TQvPrinter Printer;
    QString Pdf;
    TQvMemo Memo;
    TPrintDocuments P;
    QStringList Messages;
    bool ProgressShown = false;
};

// Every page carries the file name and "n / total", and the total is the PDF's page count: for plain lines, for
// rows that wrap over several printed rows, and for an empty document (one page).
TEST_F(PrintDocumentsPdf, HeaderAndFooterExpandTheirPlaceholdersAndTheTotalIsThePageCount) {
    const QString wide = QString(QStringLiteral("word ")).repeated(90);
    struct TCase {
        const char* Name;
        QString Text;
        int MinPages;
    } cases[] = {
        {"plain", NumberedLines(150), 2},
        {"wrapped", QStringList(60, wide).join(QStringLiteral("\r\n")), 3},
        {"empty", QString(), 1},
    };
    for (const TCase& c : cases) {
        QFile::remove(Pdf);
        Memo.SetText(c.Text);
        P.PrintFile(Memo.FilePath(), false, nullptr, nullptr);
        const int pages = PdfPages();
        ASSERT_GE(pages, c.MinPages) << c.Name << " " << Messages.join(u'|').toStdString() ;
        if (QString(c.Name) == QLatin1String("empty")) EXPECT_EQ(pages, 1);
        const QStringList texts = PageTexts();
        ASSERT_EQ(texts.size(), pages) << c.Name;
        for (int i = 0; i < pages; ++i) {
            EXPECT_TRUE(texts[i].contains(QStringLiteral("sample.cpp"))) << c.Name << " page " << i + 1;
            EXPECT_TRUE(texts[i].contains(QStringLiteral("%1 / %2").arg(i + 1).arg(pages))) << c.Name << " page " << i + 1;
        }
    }
    EXPECT_TRUE(ProgressShown);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
}

// Pages 2-3: two sheets, the first holding what page 2 of the whole document holds; a stop before the start prints
// nothing and shows no progress window.
TEST_F(PrintDocumentsPdf, APageRangePrintsThosePagesAndAReversedRangeNothing) {
    Memo.SetText(NumberedLines(200));
    P.PrintFile(Memo.FilePath(), false, nullptr, nullptr);
    const QStringList whole = PageTexts();
    ASSERT_GE(whole.size(), 4);
    const auto firstLine = [](const QString& Page) {
        const auto m = QRegularExpression(QStringLiteral("line (\\d+)")).match(Page);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    QFile::remove(Pdf);
    P.PrintPages(Memo.FilePath(), 2, 3, false, nullptr);
    EXPECT_EQ(PdfPages(), 2);
    const QStringList range = PageTexts();
    ASSERT_EQ(range.size(), 2);
    EXPECT_EQ(firstLine(range[0]), firstLine(whole[1]));
    EXPECT_EQ(firstLine(range[1]), firstLine(whole[2]));
    EXPECT_TRUE(range[0].contains(QStringLiteral("2 / 3")));
    EXPECT_TRUE(range[1].contains(QStringLiteral("3 / 3")));

    QFile::remove(Pdf);
    ProgressShown = false;
    P.PrintPages(Memo.FilePath(), 3, 2, false, nullptr);
    EXPECT_FALSE(QFile::exists(Pdf));
    EXPECT_FALSE(ProgressShown);

    // A range past the last page writes nothing and says so.
    Messages.clear();
    P.PrintPages(Memo.FilePath(), whole.size() + 2, whole.size() + 2, false, nullptr);
    EXPECT_FALSE(QFile::exists(Pdf));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("has %1 page").arg(whole.size()))) << Messages[0].toStdString();
}

// A long header field is cut to its third of the row: the centred field stays readable beside it.
TEST_F(PrintDocumentsPdf, LongHeaderFieldsAreCutToTheirThird) {
    Memo.SetText(NumberedLines(10));
    const QString path = QStringLiteral("/home/user/") + QStringLiteral("very_long_folder_name/").repeated(12) + QStringLiteral("end.cpp");
    Set("HeaderLeft", path);
    Set("HeaderCenter", QStringLiteral("CENTRED"));
    Set("HeaderRight", QStringLiteral("RIGHTSIDE"));
    QFile::remove(Pdf);
    P.PrintFile(Memo.FilePath(), false, nullptr, nullptr);
    const QStringList texts = PageTexts();
    ASSERT_EQ(texts.size(), 1);
    QString flat = texts[0];
    flat.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(flat.contains(QStringLiteral("CENTRED"))) << texts[0].toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("RIGHTSIDE")));
    EXPECT_TRUE(flat.contains(QStringLiteral("/home/")) && flat.contains(QStringLiteral("end.cpp"))) << "both ends of the path stay";
    EXPECT_FALSE(flat.contains(path)) << "the path is shortened to its third";
}

// With the header off its separator line still takes a row; with both off the page holds one line more.
TEST_F(PrintDocumentsPdf, AHeaderLineWithoutTheHeaderStillReservesARow) {
    Memo.SetText(NumberedLines(300));
    auto linesOnFirstPage = [&](bool HeaderLine) {
        Set("EnableHeader", QStringLiteral("0"));
        Set("HeaderLine", HeaderLine ? QStringLiteral("1") : QStringLiteral("0"));
        QFile::remove(Pdf);
        P.PrintFile(Memo.FilePath(), false, nullptr, nullptr);
        const QStringList pages = PageTexts();
        EXPECT_FALSE(pages.isEmpty());
        if (pages.isEmpty()) return -1;
        EXPECT_FALSE(pages[0].contains(QStringLiteral("sample.cpp")));
        return int(pages[0].count(QStringLiteral("line ")));
    };
    const int withLine = linesOnFirstPage(true), without = linesOnFirstPage(false);
    EXPECT_GT(withLine, 10);
    EXPECT_EQ(without, withLine + 1);
}

// In compare mode a filler line gets a coloured box and no number; the numbering goes on after it.
TEST_F(PrintDocumentsPdf, CompareFillerLinesPrintABoxAndNoNumber) {
    Memo.SetText(QStringLiteral("alpha\r\n\r\nbeta\r\ngamma"));
    Memo.SetTextDiffModeField(true);
    Memo.Lines()->ModifyLineAttribute(1, [](TAttribute& a) {
        a.TextDiffKind = 2;
        a.Enabled = false;
    });
    P.PrintFile(Memo.FilePath(), false, nullptr, nullptr);
    const QString text = PageTexts().value(0);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("1: alpha"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("2: beta"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("3: gamma"))));
    EXPECT_FALSE(text.contains(QStringLiteral("4:")));
    // The box of the deleted kind's colour, RGB(255, 177, 177), in the number column.
    const QImage img = FirstPageImage();
    ASSERT_FALSE(img.isNull());
    int boxPixels = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width() / 4; ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 240 && std::abs(c.green() - 177) < 12 && std::abs(c.blue() - 177) < 12) ++boxPixels;
        }
    EXPECT_GT(boxPixels, 10);
}

// A selection made from its end towards its start prints from its start, with the document's own numbers, and
// comes back ordered.
TEST_F(PrintDocumentsPdf, ABackwardSelectionPrintsFromItsStartAndIsSelectedAgain) {
    Memo.SetText(NumberedLines(60));
    Memo.SetSelectionFields(4, 30, 2, 10);
    P.PrintSelection(Memo.FilePath(), false, nullptr);
    const QString text = PageTexts().join(u'\n');
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("11: line 011"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("31: line 031"))));
    EXPECT_FALSE(text.contains(QStringLiteral("line 010")));
    EXPECT_FALSE(text.contains(QStringLiteral("line 032")));
    const auto first = QRegularExpression(QStringLiteral("(\\d+): line")).match(text);
    EXPECT_EQ(first.captured(1), QStringLiteral("11"));
    EXPECT_EQ(Memo.SelStartY(), 10);
    EXPECT_EQ(Memo.SelStartX(), 2);
    EXPECT_EQ(Memo.SelEndY(), 30);
    EXPECT_EQ(Memo.SelEndX(), 4);
}

// A selection that ends at column 1 of a line holds nothing of it: 10:1-15:1 prints lines 10 to 14.
TEST_F(PrintDocumentsPdf, ASelectionEndingAtColumnOnePrintsUpToTheLineBefore) {
    Memo.SetText(NumberedLines(60));
    for (const auto& [sx, sy, ex, ey] : {std::array{0, 9, 0, 14}, std::array{0, 14, 0, 9}}) {
        Memo.SetSelectionFields(sx, sy, ex, ey);
        P.PrintSelection(Memo.FilePath(), false, nullptr);
        const QString text = PageTexts().join(u'\n');
        EXPECT_TRUE(text.contains(QStringLiteral("10: line 010"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("14: line 014"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("line 015"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("line 009"))) << text.toStdString();
    }
}

// The PDF's text layer is the document's text: Japanese as it is written (the ideographs, not the Kangxi
// radicals that share their glyphs in the font), so that a search in the PDF finds it.
TEST_F(PrintDocumentsPdf, JapaneseTextIsSearchableInThePdf) {
    const QString japanese = QString::fromUtf8("日本語のテキスト、日曜日に。");
    Memo.SetText(QStringLiteral("abc\r\n") + japanese + QStringLiteral("\r\nxyz"));
    P.PrintFile(Memo.FilePath(), false, nullptr, &Memo);
    const QString text = PageTexts().join(u'\n');
    EXPECT_TRUE(text.contains(japanese)) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("日本語"))) << text.toStdString();
}

// A hex view prints its dump (address, bytes, text) without line numbers, centred on the page.
TEST_F(PrintDocumentsPdf, AHexViewPrintsItsDumpCentredWithoutNumbers) {
    Memo.SetText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));
    Memo.SetHexView(true);
    for (const char* k : {"EnableHeader", "EnableFooter", "HeaderLine", "FooterLine"}) Set(k, QStringLiteral("0"));
    P.PrintFile(Memo.FilePath(), false, nullptr, nullptr);
    const QString text = PageTexts().value(0);
    EXPECT_TRUE(text.contains(QStringLiteral("0041 0042 0043 0044"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ABCDEFGHIJKLMNOP")));
    EXPECT_FALSE(text.contains(QStringLiteral("1: ")));
    const QImage img = FirstPageImage();
    ASSERT_FALSE(img.isNull());
    int left = img.width(), right = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GT(right, left);
    const QRect print = Printer.GetPrintRect();
    const double centre = (print.left() + print.right()) / 20.0, inked = (left + right) / 2.0;
    EXPECT_NEAR(inked, centre, img.width() * 0.03);
    // The fitted font fills the printable width.
    EXPECT_GT(right - left, print.width() / 10 * 0.85);
}

// Abort in the progress window during a long document stops the job: nothing is written and the flag is reset.
TEST_F(PrintDocumentsPdf, AbortDuringALongDocumentWritesNothing) {
    Memo.SetText(NumberedLines(3000));
    int updates = 0;
    P.OnProgress = [&](TPrintAbort& W) {
        if (++updates == 3) W.BtnAbort->click();
    };
    P.PrintFile(Memo.FilePath(), false, nullptr, nullptr);
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(QFile::exists(Pdf));
    EXPECT_FALSE(PrintAbortFlag());
    EXPECT_EQ(Printer.PageCount(), 0);
}

// Printing every open document through "Print to PDF" keeps each one: a file per document beside the chosen one.
TEST_F(PrintDocumentsPdf, AllOpenDocumentsToPdfGiveAFileEach) {
    TQvMemo second;
    second.resize(800, 600);
    second.SetFilePath(Dir.filePath(QStringLiteral("other.txt")));
    second.SetText(QStringLiteral("second document"));
    Memo.SetText(QStringLiteral("first document"));
    P.ForEachDocument = [&](const std::function<bool(TQvMemo*)>& Visit) {
        if (Visit(&Memo)) Visit(&second);
    };
    P.PrintAllOpenFiles(nullptr);
    const QString a = Dir.filePath(QStringLiteral("out-sample.pdf")), b = Dir.filePath(QStringLiteral("out-other.pdf"));
    EXPECT_TRUE(QString::fromUtf8(RunPrintTool(QStringLiteral("pdftotext"), {a, QStringLiteral("-")})).contains(QStringLiteral("first document")));
    EXPECT_TRUE(QString::fromUtf8(RunPrintTool(QStringLiteral("pdftotext"), {b, QStringLiteral("-")})).contains(QStringLiteral("second document")));
    EXPECT_EQ(static_cast<TQvQtPrinterDevice*>(&Printer.Device())->OutputFileName(), Pdf);
}

// Fitting: a long text fits the width, an empty one keeps the size, a very long one stops at 1 point.
TEST(PrintDocumentsFit, FitFontToWidthFitsKeepsAnEmptyTextAndNeverGoesBelowOnePoint) {
    QImage img(800, 100, QImage::Format_RGB32);
    QPainter p(&img);
    QFont f(QStringLiteral("DejaVu Sans Mono"), 10);
    p.setFont(f);
    const QString sample(87, u'n');
    const int size = TPrintDocuments::FitFontToWidth(p, 700, sample);
    EXPECT_GT(size, 1);
    EXPECT_LE(QFontMetrics(p.font(), &img).horizontalAdvance(sample), 700);
    QFont bigger = p.font();
    bigger.setPointSize(size + 1);
    EXPECT_GT(QFontMetrics(bigger, &img).horizontalAdvance(sample), 700);
    p.setFont(f);
    EXPECT_EQ(TPrintDocuments::FitFontToWidth(p, 700, QString()), 10);
    EXPECT_EQ(TPrintDocuments::FitFontToWidth(p, 700, QString(20000, u'W')), 1);
}

// The header and footer texts: each box's key, the placeholders replaced in their order and only in their own
// letter case, the file values empty without an editor, nothing for no box.
TEST(PrintDocumentsMargins, PlaceholdersExpandInOrderCaseSensitiveAndEmptyWithoutAnEditor) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TMemIniFileW ini(dir.filePath(QStringLiteral("settings.ini")), 1200);
    TQvMemo memo;
    memo.SetFilePath(dir.filePath(QStringLiteral("sub/sample.cpp")));
    TPrintDocuments p;
    p.Settings = &ini;
    const QString folder = QDir::toNativeSeparators(dir.filePath(QStringLiteral("sub")));
    const struct {
        TPrintPageOption Option;
        const char* Key;
        QString Stored, Expected;
    } rows[] = {
        {poHLeft, "HeaderLeft", "$(FileName)", "sample.cpp"},
        {poHCenter, "HeaderCenter", "$(FileDir)|$(FilePath)", folder + u'|' + dir.filePath(QStringLiteral("sub/sample.cpp"))},
        {poHRight, "HeaderRight", "$(filename) $(FileName)", "$(filename) sample.cpp"},
        {poFLeft, "FooterLeft", "$(PageNumber)/$(TotalPage)", "3/7"},
        {poFCenter, "FooterCenter", "Page $(PageNumber)$(PageNumber)", "Page 33"},
        {poFRight, "FooterRight", "", ""},
    };
    for (const auto& r : rows) ini.WriteString(QStringLiteral("Printing"), QString::fromLatin1(r.Key), r.Stored);
    for (const auto& r : rows) EXPECT_EQ(p.GetPageMarginString(r.Option, 3, 7, &memo), r.Expected) << r.Key;
    EXPECT_EQ(p.GetPageMarginString(poNone, 3, 7, &memo), QString());
    // A value naming a later placeholder is expanded by the later step.
    memo.SetFilePath(dir.filePath(QStringLiteral("$(PageNumber).txt")));
    EXPECT_EQ(p.GetPageMarginString(poHLeft, 5, 7, &memo), QStringLiteral("5.txt"));
    // No editor at all: the file values are empty, the page values stay.
    EXPECT_EQ(p.GetPageMarginString(poHLeft, 3, 7, nullptr), QString());
    EXPECT_EQ(p.GetPageMarginString(poFLeft, 3, 7, nullptr), QStringLiteral("3/7"));
    // Date and time come in the program's formats.
    ini.WriteString(QStringLiteral("Printing"), QStringLiteral("FooterRight"), QStringLiteral("$(CurrDate)"));
    const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    EXPECT_EQ(p.GetPageMarginString(poFRight, 1, 1, nullptr), date);
    ini.WriteString(QStringLiteral("Printing"), QStringLiteral("FooterRight"), QStringLiteral("$(CurrTime)"));
    EXPECT_FALSE(p.GetPageMarginString(poFRight, 1, 1, nullptr).contains(QStringLiteral("$(")));
}

}  // namespace
