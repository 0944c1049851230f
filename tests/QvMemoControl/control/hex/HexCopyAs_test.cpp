// The hex view's copy-as texts on real documents: the source arrays of binary and text documents with their line
// lengths, an empty selection, the HTML page's fill cells and escapes, and the RTF text part.
#include "tests/QvMemoControl/control/MemoKeyTestSupport.h"

#include "QvMemoControl/control/hex/QvHexView.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>

namespace hex_copy_as_test {

class TCopyAsMemo : public TQvMemo {
public:
    TCopyAsMemo()
    {
        SetFont(TestFont());
        SetHexFontName(QStringLiteral("DejaVu Sans Mono"));
        SetHexFontSize(10);
        SetCurrentDPI(96);
        resize(760, 400);
        SetHasLoaded(true);
    }
    TQvHexView& H() { return *HexViewer(); }
    void Binary(const QByteArray& bytes)
    {
        SetBinaryModeField(true);
        const QString path = Dir.path() + QStringLiteral("/doc.bin");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        Lines()->LoadFromFile(path, true);
        SetHexView(true);
    }
    void Text(const QString& text)
    {
        SetText(text);
        SetHexView(true);
    }
    QTemporaryDir Dir;
};

// The text after the two comment lines of the header.
QString Body(const QString& Text)
{
    EXPECT_TRUE(Text.startsWith(QStringLiteral("// "))) << Text.toStdString();
    return Text.section(QStringLiteral("\r\n"), 2);
}

}  // namespace hex_copy_as_test

using namespace hex_copy_as_test;

TEST(HexCopyAs, SourceArraysOfBinaryAndTextDocuments)
{
    const struct {
        const char* Label;
        QByteArray Bytes;   // a binary document, or empty for the text below
        const char* Text;
        int Format;
        const char* Expected;
    } cases[] = {
        {"three bytes as C", "ABC", "", 2, "unsigned char rawData[3] = {\r\n\t0x41, 0x42, 0x43\r\n};\r\n"},
        {"thirteen bytes as C#", "ABCDEFGHIJKLM", "", 1,
         "byte[] rawData = {\r\n\t0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C,\r\n\t0x4D\r\n};\r\n"},
        {"twelve bytes as C#", "ABCDEFGHIJKL", "", 1,
         "byte[] rawData = {\r\n\t0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C\r\n};\r\n"},
        {"seven bytes as Java", "ABCDEFG", "", 3,
         "byte rawData[] = {\r\n\t(byte)0x41, (byte)0x42, (byte)0x43, (byte)0x44, (byte)0x45, (byte)0x46,\r\n\t(byte)0x47\r\n};\r\n"},
        {"two bytes as Basic", QByteArray("\x01\x7E", 2), "", 0, "Dim rawData As Byte() = { _\r\n\t&H01, &H7E_\r\n}\r\n"},
        {"a text with a line break as Pascal", "", "A\r\nB", 4,
         "RawData: array[0..3] of Word = (\r\n  $0041, $000D, $000A, $0042\r\n);\r\n"},
    };
    for (const auto& c : cases) {
        TCopyAsMemo m;
        if (c.Bytes.isEmpty())
            m.Text(QString::fromLatin1(c.Text));
        else
            m.Binary(c.Bytes);
        m.H().SelectAll();
        EXPECT_EQ(Body(m.H().CopyAsArrayText(c.Format)).toStdString(), c.Expected) << c.Label;
    }
    // An empty selection.
    TCopyAsMemo m;
    m.Binary("ABC");
    EXPECT_EQ(Body(m.H().CopyAsArrayText(2)).toStdString(), "unsigned char rawData[0] = {\r\n\t\r\n};\r\n");
    EXPECT_TRUE(Body(m.H().CopyAsArrayText(4)).startsWith("RawData: array[0..-1] of Byte = ("));
    // Through the clipboard.
    m.H().SelectAll();
    m.H().CopyAsCToClipboard();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith("0x41, 0x42, 0x43\n};\n"));
}

TEST(HexCopyAs, HtmlAndRtfRowsFillsAndEscapes)
{
    TCopyAsMemo m;
    m.Binary("<A\n");
    m.H().SelectAll();
    const QString html = m.H().CopyAsHtmlText();
    EXPECT_TRUE(html.startsWith("<!DOCTYPE HTML>\r\n<html>\r\n")) << html.toStdString();
    EXPECT_TRUE(html.contains("<span class=\"address\">00000000: </span><span class=\"hex\">3C 41 0A ")) << html.toStdString();
    EXPECT_TRUE(html.contains("<span class=\"ansi\">&lt;A")) << "the text part escapes the markup";
    // Thirteen fill cells complete the row of three.
    EXPECT_TRUE(html.contains(QStringLiteral("&nbsp;").repeated(39) + "; </span>")) << html.toStdString();
    EXPECT_TRUE(html.endsWith("</pre>\r\n</div>\r\n</body>\r\n</html>\r\n"));

    QString rtf, plain;
    m.H().CopyAsRTFText(rtf, plain);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi")) << rtf.toStdString();
    // The markup byte is written by its value; the line feed's rendering (a period) is plain text.
    EXPECT_TRUE(rtf.contains("\\cf3 \\'3CA.")) << rtf.toStdString();
    EXPECT_TRUE(rtf.endsWith("}"));
    EXPECT_TRUE(plain.startsWith("8bit      ")) << plain.toStdString();
    EXPECT_TRUE(plain.contains("00000000  3C 41 0A ")) << plain.toStdString();

    // A text document: a line break is one unit.
    TCopyAsMemo t;
    t.Text("A\r\nB");
    t.H().SelectAll();
    EXPECT_TRUE(t.H().CopyAsHtmlText().contains("0041 &lt;BR&gt; 0042 "));
}
