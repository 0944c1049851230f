// The macro files: the stored line form, the reader's rules, the list and the encodings a file is written in.
#include "app/macros/MacroFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks how a macro step becomes a text line and back, then how whole files of such lines are
// saved, loaded, listed and deleted. The first tests call the line and name functions directly;
// the later ones go through TMacroRecorder on a temporary folder. ReadAll and WriteAll bypass the
// recorder, so expected line ends and byte-order marks are compared as raw bytes. Tests share no
// state, but the steps inside the recorder test build on each other: m1 is saved first, loaded by
// a second recorder and deleted near the end.
QByteArray ReadAll(const QString& Path)
{
    QFile f(Path);
    // A file that can't be opened reads as empty bytes, so a missing file shows up as a failed
    // comparison in the caller rather than as an error here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function, and a failure leaves only this helper; the calling test goes
// on. The file closes when f goes out of scope, so the bytes are there before the caller loads
// them.
void WriteAll(const QString& Path, const QByteArray& Bytes)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

}  // namespace

TEST(MacroFiles, StoredLinesRoundTrip)
{
    struct Case {
        TMacroCmd cmd;
        int count;
        QString text, line;
    };
    // The blank after the count stays even when the text is empty. A CR LF pair becomes the single
    // mark U+0008 and comes back as CR LF. The count 65537 is 65536 + 1, so a cut to 16 bits would
    // return 1.
    const Case cases[] = {
        {cmdInsertString, 0, QStringLiteral("a\r\nb"), QStringLiteral("1 0 a\u0008b")},
        {cmdNewLine, 0, QString(), QStringLiteral("4 0 ")},
        {cmdInsertString, 0, QStringLiteral("with  blanks "), QStringLiteral("1 0 with  blanks ")},
        {keyRight, -2, QString(), QStringLiteral("94 -2 ")},
        {cmdReplaceAll, 65537, QStringLiteral("a\u00A0b"), QStringLiteral("67 65537 a\u00A0b")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MacroStoredLine(c.cmd, c.count, c.text), c.line);
        TMacroCmd cmd;
        // No case uses 99, so a parser that leaves the count untouched is caught.
        int count = 99;
        QString text;
        ASSERT_TRUE(ParseMacroStoredLine(c.line, cmd, count, text)) << c.line.toStdString();
        EXPECT_EQ(cmd, c.cmd);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(text, c.text);
    }
    // A lone line break would split the stored line; it is kept as a break mark too.
    EXPECT_EQ(MacroStoredLine(cmdInsertString, 0, QStringLiteral("a\nb")), QStringLiteral("1 0 a\u0008b"));
}

TEST(MacroFiles, ReaderRulesAndBadLines)
{
    // step and bad are separate answers: a comment or an empty line is neither a step nor an
    // error. The last three fields matter only where step is true.
    struct Case {
        QString line;
        bool step, bad;
        int cmd = 0, count = 0;
        QString text = {};
    };
    // With one blank, what follows it is text, as in "1 abc"; with two, the part between must be a
    // number, so "1 y a" is bad. Code 133 is the highest accepted. Cut to its low byte, 300 would
    // become 44 and pass as another command; 13, 15 and 16 are refused although they lie in the
    // range.
    const Case cases[] = {
        {QStringLiteral("1 abc"), true, false, 1, 7, QStringLiteral("abc")},  // no count: the caller's value
        {QStringLiteral("4"), true, false, 4, 7, QStringLiteral("4")},        // no blank: number and text
        {QStringLiteral("// a comment"), false, false},
        {QString(), false, false},
        {QStringLiteral("x 0 "), false, true},
        {QStringLiteral("1 y a"), false, true},
        {QStringLiteral("134 0 "), false, true},
        {QStringLiteral("300 0 "), false, true},  // no low-byte wrap into another code
        {QStringLiteral("-1 0 "), false, true},
        {QStringLiteral("13 0 "), false, true},
        {QStringLiteral("15 0 "), false, true},
        {QStringLiteral("16 0 "), false, true},
        {QStringLiteral("133 0 "), true, false, 133, 0, QString()},
    };
    for (const Case& c : cases) {
        TMacroCmd cmd = cmdInsertChar;
        int count = 7;
        QString text;
        bool bad = false;
        EXPECT_EQ(ParseMacroStoredLine(c.line, cmd, count, text, &bad), c.step) << c.line.toStdString();
        EXPECT_EQ(bad, c.bad) << c.line.toStdString();
        if (!c.step) continue;
        EXPECT_EQ(int(cmd), c.cmd);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(text, c.text);
    }
    // The result is a zero-based index, and comment and empty lines count towards it.
    // BadLineNumber further down counts from one.
    EXPECT_EQ(FindBadMacroLine({QStringLiteral("// c"), QString(), QStringLiteral("4 0 "), QStringLiteral("1 z t")}), 3);
}

TEST(MacroFiles, NamesAndCommandNames)
{
    // The bar is refused because it separates the name from the shortcut in a list line; the
    // slashes would lead out of the macro folder.
    for (const char* n : {"", ".", "..", "a/b", "a\\b", "x|y", "tab\there"})
        EXPECT_FALSE(IsValidMacroName(QString::fromUtf8(n))) << n;
    for (const char* n : {"Wrap", "_QuickMacro", "a.b", "...x", "Ümlaut macro"}) EXPECT_TRUE(IsValidMacroName(QString::fromUtf8(n))) << n;
    EXPECT_EQ(MacroCmdName(0), QStringLiteral("cmdInsertChar"));
    EXPECT_EQ(MacroCmdName(133), QStringLiteral("cmdSortUniqueDesc"));
    EXPECT_EQ(MacroCmdName(134), QString());
    // Names are found without regard to case, and an unknown name gives -1, which can't be
    // mistaken for code 0, cmdInsertChar.
    EXPECT_EQ(MacroCmdFromName(QStringLiteral("LOOP_X")), int(loop_x));
    EXPECT_EQ(MacroCmdFromName(QStringLiteral("nothing")), -1);
}

TEST(MacroFiles, RecorderSavesLoadsAndLists)
{
    QTemporaryDir tmp;
    // Neither Data nor Macros exists yet, so the constructor has to make both levels.
    const QString folder = tmp.path() + QStringLiteral("/Data/Macros");
    TMacroRecorder r(folder);
    EXPECT_TRUE(QDir(folder).exists()) << "the folder is made";
    EXPECT_EQ(r.SavePath(), folder + u'/');
    r.AddItem(cmdInsertChar, 0, QStringLiteral("a"));
    r.AddItem(cmdNewLine, 0, QString());
    ASSERT_TRUE(r.SaveMacro(QStringLiteral("m1")));
    EXPECT_TRUE(r.Loaded());
    EXPECT_EQ(ReadAll(folder + QStringLiteral("/m1.mcr")), QByteArray("0 0 a\r\n4 0 \r\n"));

    // A second recorder starts without steps, so the two items counted below can only come from
    // the file.
    TMacroRecorder other(folder);
    EXPECT_EQ(other.LoadMacro(QStringLiteral("m1")), TMacroLoad::Loaded);
    EXPECT_EQ(other.ItemCount(), 2);
    EXPECT_EQ(other.LoadMacro(QStringLiteral("none")), TMacroLoad::Missing);
    EXPECT_FALSE(other.Loaded());
    // BadName instead of Missing shows that the name is judged before a file is looked for.
    EXPECT_EQ(other.LoadMacro(QStringLiteral("../m1")), TMacroLoad::BadName);
    EXPECT_FALSE(r.SaveMacro(QStringLiteral("../escape")));
    EXPECT_FALSE(QFile::exists(tmp.path() + QStringLiteral("/Data/escape.mcr")));

    // A bad line: named by its number, nothing taken.
    WriteAll(folder + QStringLiteral("/bad.mcr"), "// note\r\n\r\n4 0 \r\n1 q x\r\n");
    EXPECT_EQ(other.LoadMacro(QStringLiteral("bad")), TMacroLoad::BadLine);
    EXPECT_EQ(other.BadLineNumber(), 4);
    // The third line is a good step, yet it is dropped as well: a file loads whole or not at all.
    EXPECT_EQ(other.ItemCount(), 0);

    // Comments and empty lines are skipped but counted.
    WriteAll(folder + QStringLiteral("/c.mcr"), "// note\r\n\r\n4 0 \r\n");
    ASSERT_EQ(other.LoadMacro(QStringLiteral("c")), TMacroLoad::Loaded);
    EXPECT_EQ(other.ItemCount(), 3);
    TMacroCmd cmd;
    int n = 0;
    QString t;
    // False stands for a skipped line as well as for an index past the end, so a caller needs
    // ItemCount to tell the two apart.
    EXPECT_FALSE(other.ReadItem(0, cmd, n, t));
    EXPECT_FALSE(other.ReadItem(1, cmd, n, t));
    EXPECT_TRUE(other.ReadItem(2, cmd, n, t));
    EXPECT_FALSE(other.ReadItem(3, cmd, n, t));

    // The list: sorted without regard to case; Wrap with Ctrl+M.
    EXPECT_TRUE(r.GetMacroList().isEmpty());
    // The list was empty until now although the folder holds three macro files: it is kept apart
    // from the files. A case-sensitive sort would put Wrap before alpha.
    QStringList list = {QStringLiteral("zeta|0"), QStringLiteral("Wrap|16461"), QStringLiteral("alpha")};
    ASSERT_TRUE(r.SetMacroList(list));
    EXPECT_EQ(r.GetMacroList(), QStringList({QStringLiteral("alpha"), QStringLiteral("Wrap|16461"), QStringLiteral("zeta|0")}));
    QString name;
    int sc = -1;
    bool has = true;
    SplitMacroListLine(QStringLiteral("Wrap|16461"), name, sc, &has);
    EXPECT_EQ(name, QStringLiteral("Wrap"));
    EXPECT_EQ(sc, 16461);
    // Without a bar the shortcut is set to 0; the 16461 of the call before must not remain.
    SplitMacroListLine(QStringLiteral("alpha"), name, sc, &has);
    EXPECT_FALSE(has);
    EXPECT_EQ(sc, 0);

    // DeleteMacro without a list line still deletes the file and writes the list unchanged.
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/m1.mcr")));
    EXPECT_TRUE(r.DeleteMacro(QStringLiteral("m1")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/m1.mcr")));
    EXPECT_EQ(r.GetMacroList().size(), 3);
    // The opposite case to m1: zeta has a list line but no file, and deleting it still succeeds.
    EXPECT_TRUE(r.DeleteMacro(QStringLiteral("zeta")));
    EXPECT_EQ(r.GetMacroList(), QStringList({QStringLiteral("alpha"), QStringLiteral("Wrap|16461")}));
}

TEST(MacroFiles, EncodingsAreKept)
{
    QTemporaryDir tmp;
    TMacroRecorder r(tmp.path());
    // UTF-16 with a byte-order mark is written back so.
    QByteArray utf16("\xFF\xFE", 2);
    // Each byte gets a zero high byte, which is right for characters below U+0100: E4 becomes E4
    // 00, read as U+00E4. The escape ends at x, which is no hex digit.
    for (char c : QByteArray("1 0 \xE4x\r\n")) {
        utf16.append(c);
        utf16.append('\0');
    }
    WriteAll(tmp.path() + QStringLiteral("/u.mcr"), utf16);
    ASSERT_EQ(r.LoadMacro(QStringLiteral("u")), TMacroLoad::Loaded);
    TMacroCmd cmd;
    int n = 0;
    QString t;
    ASSERT_TRUE(r.ReadItem(0, cmd, n, t));
    EXPECT_EQ(t, QStringLiteral("\u00E4x"));
    r.AddItem(cmdInsertChar, 0, QStringLiteral("\u20AC"));
    // The encoding belongs to the recorder since the load, so it also holds under a new file name.
    ASSERT_TRUE(r.SaveMacro(QStringLiteral("u2")));
    const QByteArray back = ReadAll(tmp.path() + QStringLiteral("/u2.mcr"));
    EXPECT_TRUE(back.startsWith("\xFF\xFE"));
    TMacroFileEncoding enc;
    EXPECT_EQ(DecodeMacroText(back, enc), QStringList({QStringLiteral("1 0 \u00E4x"), QStringLiteral("0 0 \u20AC")}));
    EXPECT_EQ(enc, TMacroFileEncoding::Utf16LE);

    // A file never read: ANSI when every character fits, else UTF-8 with a byte-order mark.
    TMacroRecorder fresh(tmp.path());
    fresh.AddItem(cmdInsertChar, 0, QStringLiteral("a"));
    ASSERT_TRUE(fresh.SaveMacro(QStringLiteral("plain")));
    EXPECT_EQ(ReadAll(tmp.path() + QStringLiteral("/plain.mcr")), QByteArray("0 0 a\r\n"));
    fresh.AddItem(cmdInsertString, 0, QStringLiteral("\u65E5\u672C"));
    ASSERT_TRUE(fresh.SaveMacro(QStringLiteral("wide")));
    const QByteArray wide = ReadAll(tmp.path() + QStringLiteral("/wide.mcr"));
    EXPECT_TRUE(wide.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(wide.contains('?'));
    // Index 1, because the step "a" saved as plain is still the recorder's first item.
    EXPECT_EQ(DecodeMacroText(wide, enc).value(1), QStringLiteral("1 0 \u65E5\u672C"));
}

TEST(MacroFiles, FailedWriteKeepsSteps)
{
    QTemporaryDir tmp;
    TMacroRecorder r(tmp.path());
    r.AddItem(cmdNewLine, 0, QString());
    // A folder where the file should go makes the rename fail.
    ASSERT_TRUE(QDir().mkpath(tmp.path() + QStringLiteral("/blocked.mcr")));
    // The failed save must leave the step in memory so that it can be saved again, and the
    // recorder must not count as loaded.
    EXPECT_FALSE(r.SaveMacro(QStringLiteral("blocked")));
    EXPECT_FALSE(r.LastError().isEmpty());
    EXPECT_EQ(r.ItemCount(), 1);
    EXPECT_FALSE(r.Loaded());
}
