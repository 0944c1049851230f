// The editor's copy, cut and paste in hex view through the real clipboard: a binary document's bytes come back
// exactly (zero and bytes no code page has included), the host's clipboard slot, a text document's text path, and
// the HTML page's escaped file path.
#include "tests/QvMemoControl/control/MemoKeyTestSupport.h"

#include "QvMemoControl/control/hex/QvHexView.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>

namespace hex_clipboard_test {

class THexClipMemo : public TQvMemo {
public:
    THexClipMemo()
    {
        SetFont(TestFont());
        SetHexFontName(QStringLiteral("DejaVu Sans Mono"));
        SetHexFontSize(10);
        SetCurrentDPI(96);
        resize(760, 400);
        SetHasLoaded(true);
    }
    TQvHexView& H() { return *HexViewer(); }
    void Binary(const QByteArray& bytes, const QString& name = QStringLiteral("doc.bin"))
    {
        SetBinaryModeField(true);
        const QString path = Dir.path() + u'/' + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        Lines()->LoadFromFile(path, true);
        SetFilePath(path);
        SetHexView(true);
    }
    // Every byte of the document, read through the view.
    QByteArray Bytes()
    {
        H().SelectAll();
        QByteArray out;
        for (QChar c : H().GetSelText(false)) out += char(c.unicode());
        return out;
    }
    // Units from..to-1 selected, the caret at `to`.
    void Select(int from, int to)
    {
        H().HexGotoAddress(from, false);
        H().HexGotoAddress(to, true);
    }
    QTemporaryDir Dir;
};

}  // namespace hex_clipboard_test

using namespace hex_clipboard_test;

TEST(HexClipboard, BinaryBytesRoundTripThroughTheClipboard)
{
    const QByteArray bytes("\x00\x80\x9F\xFF\x41", 5);
    THexClipMemo m;
    m.Binary(bytes);
    m.Select(0, 4);
    ASSERT_EQ(m.H().GetSelectionLength(), 4);
    EXPECT_EQ(m.CopyToClipboard().size(), 4);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->data(QLatin1String(TQvHexView::kBytesMime)), bytes.left(4)) << "every byte, the zero too";
    EXPECT_EQ(mime->text(), QString::fromLatin1(bytes.left(4))) << "the text twin is Latin-1";

    // Pasted behind the last byte.
    m.Select(5, 5);
    m.PasteFromClipboard(false);
    EXPECT_EQ(m.Bytes(), bytes + bytes.left(4));

    // Cut takes the bytes away and leaves them on the clipboard.
    m.Select(1, 3);
    m.CutToClipboard();
    EXPECT_EQ(m.Bytes(), QByteArray("\x00\xFF\x41\x00\x80\x9F\xFF", 7));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QLatin1String(TQvHexView::kBytesMime)), QByteArray("\x80\x9F"));

    // Text from another program goes in as Latin-1 bytes.
    QGuiApplication::clipboard()->setText(QStringLiteral("Z\u00E9"));
    m.Select(0, 0);
    m.PasteFromClipboard(false);
    EXPECT_EQ(m.Bytes().left(3), QByteArray("Z\xE9\x00", 3));

    // A read-only document is not changed by cut or paste.
    m.SetReadOnly(true);
    const QByteArray before = m.Bytes();
    m.Select(0, 2);
    m.CutToClipboard();
    m.PasteFromClipboard(false);
    EXPECT_EQ(m.Bytes(), before);
}

TEST(HexClipboard, HostSlotTextDocumentsAndTheHtmlPath)
{
    THexClipMemo m;
    m.Binary("ABCD");
    QString handed;
    m.OnClipboard = [&](QObject*, QString& ws, bool& user) {
        if (ws.isEmpty()) ws = QStringLiteral("xy");   // paste asks with an empty text
        else handed = ws;
        user = true;
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    m.Select(1, 3);
    EXPECT_EQ(m.CopyToClipboard(), QStringLiteral("BC"));
    EXPECT_EQ(handed, QStringLiteral("BC"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    m.Select(4, 4);
    m.PasteFromClipboard(false);
    EXPECT_EQ(m.Bytes(), QByteArray("ABCDxy"));
    m.OnClipboard = nullptr;

    // A text document copies its text from the hex selection.
    THexClipMemo t;
    t.SetText(QStringLiteral("one\r\ntwo"));
    t.SetHexView(true);
    t.Select(2, 6);   // "e", the line break, "t"... the break is one unit
    EXPECT_EQ(t.CopyToClipboard(), QStringLiteral("e\r\ntw"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("e\ntw"));

    // The file path is text on the HTML page.
    THexClipMemo h;
    h.Binary("A", QStringLiteral("a<b&c.bin"));
    h.H().SelectAll();
    const QString page = h.H().CopyAsHtmlText();
    EXPECT_TRUE(page.contains(QStringLiteral("a&lt;b&amp;c.bin</title>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("a&lt;b&amp;c.bin</h4>")));
    EXPECT_FALSE(page.contains(QStringLiteral("a<b")));
}
