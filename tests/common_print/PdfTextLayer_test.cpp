// The text layer of a printed PDF reads back the printed text (pdftotext), with a font that draws a Kangxi radical
// and its ideograph with one glyph: the ideographs as written, the radicals where the document holds radicals.
#include "PrintTestSupport.h"

#include "common/print/QvPdfTextLayer.h"

#include <QFile>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QString SharedGlyphFont = QStringLiteral("IPAexGothic");

// Empty when the font is here and shares the glyph of 日 with the radical ⽇; else why the test cannot run.
QString SharedGlyphFontMissing()
{
    const QRawFont raw = QRawFont::fromFont(QFont(SharedGlyphFont, 12));
    if (!raw.isValid() || raw.familyName() != SharedGlyphFont)
        return QStringLiteral("IPAexGothic is not installed (fonts-ipaexfont-gothic)");
    const QList<quint32> g = raw.glyphIndexesForString(QString::fromUtf8("\u2F47\u65E5"));
    if (g.size() != 2 || g[0] == 0 || g[0] != g[1]) return QStringLiteral("IPAexGothic draws ⽇ and 日 apart here");
    return {};
}

class PdfTextLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            GTEST_SKIP() << "poppler-utils are not installed";
        if (const QString why = SharedGlyphFontMissing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(Dir.isValid());
    }
    // One page of Text in the shared-glyph font, printed through the "Print to PDF" entry (or saved as a page).
    QString Print(const QString& Text, bool SaveThePage = false)
    {
        const QString pdf = Dir.filePath(QStringLiteral("out%1.pdf").arg(++Files));
        TQvPrinter pr;
        auto* dev = static_cast<TQvQtPrinterDevice*>(&pr.Device());
        dev->SetPrinterIndex(dev->PdfIndex());
        dev->SetOutputFileName(pdf);
        pr.BeginDoc();
        QPainter* c = pr.Canvas(0);
        c->setFont(QFont(SharedGlyphFont, 12));
        c->drawText(pr.GetPrintRect().topLeft() + QPoint(0, 400), Text);
        pr.EndDoc();
        if (SaveThePage)
            EXPECT_TRUE(pr.SavePage(pdf, 0));
        else
            pr.PrintPages(1, 1);
        return pdf;
    }
    static QString TextOf(const QString& pdf)
    {
        return QString::fromUtf8(RunPoppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})).trimmed();
    }
    static QByteArray Bytes(const QString& pdf)
    {
        QFile f(pdf);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir Dir;
    int Files = 0;
};

TEST_F(PdfTextLayer, PrintedJapaneseReadsBackAsWritten)
{
    struct TCase {
        const char* Name;
        QString Text;
    } cases[] = {
        {"ideographs", QString::fromUtf8("日本語のテキスト、日曜日に。一二人大")},
        {"ideographs beside Latin", QString::fromUtf8("abc 日本 xyz")},
        {"radicals the document holds", QString::fromUtf8("⽇⼀⼈")},
    };
    for (const bool save : {false, true}) {
        for (const TCase& t : cases) {
            SCOPED_TRACE(std::string(t.Name) + (save ? ", saved page" : ", printed"));
            const QString pdf = Print(t.Text, save);
            EXPECT_EQ(TextOf(pdf).toStdString(), t.Text.toStdString());
            const QString info = QString::fromUtf8(RunPoppler(QStringLiteral("pdfinfo"), {pdf}));
            EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
        }
    }
}

// Text without radicals is left as Qt wrote it, and a mended file is not mended twice.
TEST_F(PdfTextLayer, AFileWithNothingToMendKeepsItsBytes)
{
    const auto none = [] { return QSet<char32_t>(); };
    const QString latin = Print(QStringLiteral("plain text"));
    const QByteArray before = Bytes(latin);
    EXPECT_FALSE(QvMendPdfTextLayer(latin, none));
    EXPECT_EQ(Bytes(latin), before);

    const QString japanese = Print(QString::fromUtf8("日本語"));
    const QByteArray mended = Bytes(japanese);
    EXPECT_FALSE(QvMendPdfTextLayer(japanese, none));
    EXPECT_EQ(Bytes(japanese), mended);
    EXPECT_EQ(TextOf(japanese).toStdString(), "日本語");
}

} // namespace
