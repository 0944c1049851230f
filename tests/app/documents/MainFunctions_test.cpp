// The string, line, proxy, path and colour helpers of the document commands.
#include "app/documents/MainFunctions.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QFile>

// Checks free helper functions by feeding them literal input and comparing exact results. The
// tests share no fixture and can run in any order; the path test creates the environment variable
// and the file it needs. Edge values sit beside the ordinary ones: empty text, a missing port, a
// line number past the end, colours at the limits of their range.
TEST(MainFunctions, StringAndLineHelpers) {
    EXPECT_FALSE(HasValidFileNameChars(""));
    EXPECT_TRUE(HasValidFileNameChars("C:\\p\\a.txt"));
    EXPECT_FALSE(HasValidFileNameChars("a?.txt"));
    EXPECT_FALSE(HasValidFileNameChars("a|b"));
    EXPECT_EQ(RemoteFileName("/srv/www/a.html"), "a.html");
    EXPECT_EQ(RemoteFileName("a.html"), "a.html");
    // Messages show an entry as the user knows it, never in its "profile|path" form.
    EXPECT_EQ(RemoteEntryText("Live|/srv/www/a.html"), "/srv/www/a.html (Live)");
    EXPECT_EQ(RemoteEntryText("/srv/www/a.html"), "/srv/www/a.html");
    // The closing slash is dropped before the last part is cut off, so the parent is "/srv" and
    // not "/srv/www".
    EXPECT_EQ(RemoteParentPath("/srv/www/"), "/srv");
    EXPECT_EQ(RemoteParentPath("a.html"), "/");
    // Lines count from 1 and "\r\n" is one break; a number past the end gives an empty text.
    EXPECT_EQ(GetNthLine("a\r\nb\nc", 3), "c");
    EXPECT_EQ(GetNthLine("a\r\nb\nc", 4), "");
    EXPECT_EQ(FirstLineBreakKind("a\nb\r\n"), 1);
    EXPECT_EQ(FirstLineBreakKind("a\rb"), 2);
    EXPECT_EQ(FirstLineBreakKind("ab"), 0);
    // A break at the very end is removed, not converted: three breaks go in and two come out.
    EXPECT_EQ(NormalizeLineBreaks("a\rb\nc\r\n"), "a\r\nb\r\nc");
    EXPECT_EQ(NormalizeLineBreaks("a\r\nb"), "a\r\nb");
    EXPECT_EQ(CollapseWhiteSpace("a \t\n b"), "a b");
    EXPECT_EQ(TrimLeftWhiteSpace(" \t x "), "x ");
    EXPECT_EQ(TrimRightKeepLineBreaks("ab  \r\n"), "ab\r\n");
    EXPECT_EQ(TrimRightKeepLineBreaks("ab\r\n"), "ab\r\n");
    QString w = QStringLiteral("AB");
    SwapWideByteOrder(w);
    EXPECT_EQ(w.at(0).unicode(), 0x4100);
    // The "$" prefix marks hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(ParseIntDefault("$1F", 0), 31);
    EXPECT_EQ(ParseIntDefault("x", 7), 7);
}

TEST(MainFunctions, ProxyList) {
    struct Case { const char* list; const char* proto; const char* host; int port; } cases[] = {
        {"ftp=f.example:21;http=h.example:8080;https=s.example:443", "http", "h.example", 8080},
        {"proxy.example:3128", "https", "proxy.example", 3128},
        {"http=h.example", "http", "", 0},
        {"", "http", "", 0},
    };
    for (const Case& c : cases) {
        // Neither start value is an expected result, so the function must write both outputs even
        // when it finds no proxy.
        QString host = "x";
        int port = -1;
        GetSystemProxy(c.proto, host, port, QString::fromLatin1(c.list));
        EXPECT_EQ(host, c.host) << c.list;
        EXPECT_EQ(port, c.port) << c.list;
    }
}

TEST(MainFunctions, PathMacrosAndFileSize) {
    qputenv("QV_TEST_FOLDER", "/opt/x");
    EXPECT_EQ(ExpandEditorPath("[EditorDir]/tools", "/usr/lib/quillon"), "/usr/lib/quillon/tools");
    EXPECT_EQ(ExpandEditorPath("%QV_TEST_FOLDER%/a", "/p"), "/opt/x/a");
    EXPECT_EQ(ExpandEditorPath("", "/p"), "");
    QTemporaryDir d;
    QFile f(d.path() + "/b.log");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12345");
    // Closing flushes the buffered bytes; the size is read from the disk afterwards.
    f.close();
    EXPECT_EQ(GetFileSizeByName(d.path() + "/*.log"), 5);
    EXPECT_EQ(GetFileSizeByName(d.path() + "/*.txt"), -1);
}

TEST(MainFunctions, Colours) {
    // The text is in red, green, blue order, the value holds red in its lowest byte: FF, 80, 00
    // becomes 0x0080FF.
    EXPECT_EQ(ParseColorText("#FF8000"), 0x000080FFu);
    EXPECT_EQ(ParseColorText("#-1"), 0x1FFFFFFFu);
    EXPECT_EQ(ParseColorText("-5"), 0x1FFFFFFFu);
    EXPECT_EQ(ParseColorText("255"), 255u);
    int h, s, l;
    ColorToHSL(0x808080, h, s, l);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    ColorToHSL(0x0000FF, h, s, l);   // pure red
    EXPECT_EQ(HSLToColor(h, s, l), 0x0000FFu);
    // The percentage is the weight of the first colour, so 0 leaves only the second, black.
    EXPECT_EQ(MainFunctions::BlendColors(0xFFFFFF, 0x000000, 0), 0u);
    EXPECT_EQ(MainFunctions::BlendColors(0x000000, 0xFFFFFF, 50), BlendColorsPercent(0x000000, 0xFFFFFF, 50));
    EXPECT_EQ(DarkenColor(0x000000, 10), 0u);
    EXPECT_EQ(LightenColor(0xFFFFFF, 10), 0xFFFFFFu);
}
