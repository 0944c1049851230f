// The difference files' reader: both formats' headers and target rows, the bodies, what is passed over, the
// encodings of a file, and the framed excerpt of a deletion.
#include "app/documents/DiffFiles.h"

#include <gtest/gtest.h>

using namespace DiffFiles;

namespace {

QStringList Lines(const char* Text) { return QString::fromUtf8(Text).split(u'\n'); }

// "kind row oldRows body|body" for each block, ";"-separated.
QString Show(const QList<TBlock>& Blocks)
{
    QStringList out;
    for (const TBlock& b : Blocks)
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(QChar(b.Kind == TBlockKind::Add ? u'a' : b.Kind == TBlockKind::Delete ? u'd' : u'c'))
                   .arg(b.Row)
                   .arg(b.OldRows)
                   .arg(b.Body.join(u'|'));
    return out.join(u';');
}

}  // namespace

TEST(DiffFilesTest, ReaderCasesOfBothFormats)
{
    const struct {
        const char* Name;
        bool Unix;
        const char* File;
        const char* Blocks;
    } cases[] = {
        {"8a9 inserts before row 8", true, "8a9\n> x", "a 8 0 x"},
        {"5,7d4 deletes from row 4", true, "5,7d4\n< e\n< f\n< g", "d 4 3 e|f|g"},
        {"5c5 changes row 4", true, "5c5\n< old\n---\n> new", "c 4 1 new"},
        {"a change selects its \"<\" lines, whatever the \">\" side has", true, "2,4c2\n< a\n< b\n< c\n---\n> x", "c 1 3 x"},
        {"the POSIX tools' blank after the marker goes, one only", true, "1a2,3\n>  lead\n>tight", "a 1 0  lead|tight"},
        {"a backslash remark with an \"a\" is passed over", true, "1c1\n< a\n---\n> b\n\\ No newline at end of file", "c 0 1 b"},
        {"a remark inside a block belongs to it", true,
         "6c6,7\n< six\n\\ No newline at end of file\n---\n> six\n> seven\n\\ No newline at end of file\n7a9\n> z",
         "c 5 1 six|seven;a 8 0 z"},
        {"no digits after the letter", true, "xa\n> y\n1d0\n< z", "d 0 1 z"},
        {"a number that does not fit", true, "1a99999999999\n> y", ""},
        {"own: headers after an empty line only", false, "[+] (line 3)\nx\n[-] (line 5)\ny\n\n[-] (line 7)\nz",
         "a 2 3 x|[-] (line 5)|y;d 6 1 z"},
        {"own: a header after a text line is not one", false, "text\n[+] (line 3)\nx", ""},
        {"own: a non-number header is passed over", false, "[+] (line x)\nskip\n\n[~] (line 2) // f() {\nnew", "c 1 1 new"},
        {"own: a row beyond an int is passed over", false, "[+] (line 99999999999)\nskip", ""},
        {"own: a header on the last line has an empty block", false, "[+] (line 1)\na\n\n[-] (line 4)", "a 0 1 a;d 3 0 "},
        {"own: an empty line inside a body stays", false, "[+] (line 2)\n\n\n[-] (line 3)\nq", "a 1 1 ;d 2 1 q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QStringList l = Lines(c.File);
        EXPECT_EQ(Show(c.Unix ? ParseUnixFormat(l) : ParseOwnFormat(l)), QString::fromUtf8(c.Blocks));
    }
}

TEST(DiffFilesTest, ReadLinesTakesTheMarkThenUtf8ThenTheSystemCodePage)
{
    EXPECT_EQ(ReadLines("\xEF\xBB\xBF\xC3\xA9\r\nb\r\n"), QStringList({QStringLiteral("\u00e9"), QStringLiteral("b")}));
    EXPECT_EQ(ReadLines(QByteArray("\xFF\xFE" "a\0\r\0\n\0" "b\0", 10)), QStringList({"a", "b"}));
    EXPECT_EQ(ReadLines("\xC3\xA9\nx"), QStringList({QStringLiteral("\u00e9"), QStringLiteral("x")}));
    // Not UTF-8: the system code page (1252 here).
    EXPECT_EQ(ReadLines("\xE9t\xE9\r"), QStringList({QStringLiteral("\u00e9t\u00e9")}));
    EXPECT_EQ(ReadLines("a\n\nb"), QStringList({"a", "", "b"}));
    EXPECT_TRUE(ReadLines("").isEmpty());
    // One mark is the encoding's; a second one is a character of the text, in every encoding.
    const QString feff(QChar(0xFEFF));
    EXPECT_EQ(ReadLines("\xEF\xBB\xBF\xEF\xBB\xBFx"), QStringList{feff + u'x'});
    EXPECT_EQ(ReadLines(QByteArray("\xFF\xFE\xFF\xFE" "x\0", 6)), QStringList{feff + u'x'});
    EXPECT_EQ(ReadLines(QByteArray("\xFE\xFF\xFE\xFF\0x", 6)), QStringList{feff + u'x'});
    // The lines of a CR LF document's normal diff.
    EXPECT_EQ(ReadLines("1a2\r\n> x\r\r\n> y\r\r\n"), QStringList({"1a2", "> x", "> y"}));
}

TEST(DiffFilesTest, EncodeLinesEndsEveryLineWithCrLfInTheCodePage)
{
    EXPECT_EQ(EncodeLines(QStringLiteral("a\r\n\u00e9\r\n"), 65001, false), QByteArray("a\r\n\xC3\xA9\r\n"));
    EXPECT_EQ(EncodeLines(QStringLiteral("a"), 65001, true), QByteArray("\xEF\xBB\xBF" "a\r\n"));
    EXPECT_EQ(EncodeLines(QStringLiteral("a"), 1200, true), QByteArray("\xFF\xFE" "a\0\r\0\n\0", 8));
    EXPECT_EQ(EncodeLines(QStringLiteral("\u00e9"), 1252, true), QByteArray("\xE9\r\n"));
    EXPECT_EQ(EncodeLines(QString(), 65001, false), QByteArray());
    // The lines of a CR LF document's normal diff keep their CR, so that patch writes it back.
    EXPECT_EQ(EncodeLines(QStringLiteral("1a2\r\n> x\r\r\n"), 65001, false), QByteArray("1a2\r\n> x\r\r\n"));
    // The normal format keeps its own breaks: LF, and the CR LF of a CR LF document's lines.
    EXPECT_EQ(EncodeLines(QStringLiteral("1a2\n> x\r\n\\ No newline at end of file\n"), 65001, false, true),
              QByteArray("1a2\n> x\r\n\\ No newline at end of file\n"));
}

TEST(DiffFilesTest, DeletionExcerptIsFramedAndCutAtABreak)
{
    const QString dots(15, QChar(0x00B7)), br = QStringLiteral("\r\n");
    EXPECT_EQ(DeletionExcerpt(QStringLiteral("one\r\ntwo\r\n")), br + dots + br + QStringLiteral("one\r\ntwo") + br + dots);
    // Longer than 120: after the last break character at or before 120, not further back than 61.
    const QString words = QString(100, u'x') + QStringLiteral(", ") + QString(40, u'y');
    EXPECT_EQ(DeletionExcerpt(words), br + dots + br + QString(100, u'x') + QStringLiteral(", ...") + br + dots);
    const QString solid(200, u'z');
    EXPECT_EQ(DeletionExcerpt(solid), br + dots + br + QString(60, u'z') + QStringLiteral("...") + br + dots);
}
