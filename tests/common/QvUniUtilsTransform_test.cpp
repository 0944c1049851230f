// String transformations: case, tabs, trimming, replacing, buffer edits, 8-bit and UTF-8 tests, path forms.
#include "common/QvUniUtils.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

using U = TQvUniUtils;

namespace {
// Writes '|' for a tab, so that tabs stay visible in the test data.
QString Tab(const char16_t* s)
{
    return QString::fromUtf16(s).replace(u'|', u'\t');
}
} // namespace

TEST(WideTransformCase, MappingAndInversion)
{
    EXPECT_EQ(U::QvWideInvertCase(u"aBc1"_qs), u"AbC1"_qs);
    EXPECT_EQ(U::QvWideUppercase(u"stra\u00dfe \u00e4"_qs), u"STRA\u00dfE \u00c4"_qs); // length kept
    // Full Unicode lowering of U+0130 gives "i" plus a combining dot; this mapping gives one unit
    // for one, so positions in the text stay valid.
    EXPECT_EQ(U::QvWideLowercase(u"\u0130X"_qs), u"ix"_qs);
    EXPECT_EQ(U::QvWideUppercase(QString()), QString());
    // The surrogate pair passes through whole: one letter and two units.
    EXPECT_EQ(UpperCaseCopy(u"a\U0001F600"_qs).size(), 3);
    EXPECT_EQ(LowerCaseCopy(u"\u0416"_qs), u"\u0436"_qs);
}

TEST(WideTransformTabs, ExpandAndRebuildTabs)
{
    // A tab fills up to the next multiple of the tab size. After "a" that takes 3 blanks, but
    // after "abcd", already on a stop, it takes a full 4.
    struct Case { QString in; int tab; QString out; bool changed; } cases[] = {
        {Tab(u"a|b"), 4, u"a   b"_qs, true},
        {Tab(u"abcd|e"), 4, u"abcd    e"_qs, true},
        {Tab(u"||x"), 2, u"    x"_qs, true},
        {u"no tabs"_qs, 4, u"no tabs"_qs, false},
        {u""_qs, 4, u""_qs, false},
    };
    for (const auto& c : cases) {
        // The flag starts as the opposite of the expected value, so the check fails if the call
        // doesn't write it.
        bool changed = !c.changed;
        EXPECT_EQ(U::WConvertTabToSpace(c.in, c.tab, changed), c.out);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(ExpandTabs(c.in, c.tab, changed), c.out);
    }
    bool ch = false;
    EXPECT_EQ(U::WConvertTabToSpace(Tab(u"a|b"), 4, ch, u'.'), u"a...b"_qs);

    // Existing tabs are expanded first and then blanks are turned into tabs. A run of blanks
    // ending on a stop becomes a tab, as in "ab  x", but a single blank stays, as in "abc x". With
    // leading set, just the indentation is rebuilt, so the inner tab of "    a|b" ends up as three
    // blanks.
    struct Back { QString in; bool leading; QString out; bool changed; } backs[] = {
        {u"        x"_qs, false, Tab(u"||x"), true},
        {u"ab  x"_qs, false, Tab(u"ab|x"), true},
        {u"abc x"_qs, false, u"abc x"_qs, false},
        {Tab(u"    a|b"), true, Tab(u"|a   b"), true},
        {Tab(u"    a|b"), false, Tab(u"|a|b"), true},
        {Tab(u"|x"), false, Tab(u"|x"), false}, // same text after the round trip
        {u"ab"_qs, false, u"ab"_qs, false},      // shorter than a tab stop
        {u"x       "_qs, true, u"x       "_qs, false},
    };
    for (const auto& c : backs) {
        bool changed = !c.changed;
        EXPECT_EQ(U::WConvertSpaceToTab(c.in, 4, c.leading, changed), c.out) << c.in.toStdString();
        EXPECT_EQ(changed, c.changed) << c.in.toStdString();
    }
}

// The line is edited in place and the new length returned; characters after that length mean
// nothing. The work string belongs to the caller and can be passed to call after call to spare
// allocations.
TEST(WideTransformTabs, BufferExpansionReusesItsWorkString)
{
    // The stale tail must not be converted or counted: the three valid characters become five.
    QString line = Tab(u"a|b") + u"STALE"_qs; // three valid characters
    QString work;
    bool changed = false;
    const int n = U::WConvertTabToSpaceB(line, work, 3, 4, changed);
    EXPECT_EQ(n, 5);
    EXPECT_TRUE(changed);
    EXPECT_EQ(line.left(n), u"a   b"_qs);
    const qsizetype workSize = work.size();
    // The work string is given at least 200 units of slack beyond the valid length.
    EXPECT_GE(workSize, 3 + 200);

    QString longer = Tab(u"|x|y|z");
    const int m = U::WConvertTabToSpaceB(longer, work, int(longer.size()), 8, changed);
    // With stops at 8 the tabs give 8, 7 and 7 blanks, so 25 units fit in the room already there.
    EXPECT_EQ(longer.left(m), u"        x       y       z"_qs);
    EXPECT_EQ(work.size(), workSize); // room enough: not grown

    // Large tab sizes outgrow the slack and still fit.
    QString wide = Tab(u"||");
    // Two tabs of 500 need 1000 units, more than the slack, so the room must follow the real
    // expansion.
    const int w = U::WConvertTabToSpaceB(wide, work, 2, 500, changed);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(wide.left(w), QString(1000, u' '));

    QString empty;
    EXPECT_EQ(U::WConvertTabToSpaceB(empty, work, 0, 4, changed), 0);
}

TEST(WideTransformTrim, TrailingBlanksZeroWidthAndBuffers)
{
    bool changed = false;
    // A no-break space counts as a blank at the end; leading blanks, tested below, are kept.
    EXPECT_EQ(U::WRemoveTrailing(u"x \t\u00a0"_qs, changed), u"x"_qs);
    EXPECT_TRUE(changed);
    EXPECT_EQ(U::WRemoveTrailing(u" x"_qs, changed), u" x"_qs);
    EXPECT_FALSE(changed);
    EXPECT_EQ(U::WRemoveZeroWidthSpaces(u"\ufeffa\u200bb\u200c\u200dc"_qs, changed), u"abc"_qs);
    EXPECT_TRUE(changed);
    EXPECT_EQ(U::WRemoveZeroWidthSpaces(u"abc"_qs, changed), u"abc"_qs);
    EXPECT_FALSE(changed);

    QString buf = u" \t a b\u00a0 XX"_qs;
    // The valid part is the first 8 units, which leaves "XX" outside. Three blanks go at the front
    // and two at the end, and the remaining "a b" is moved to the start of the buffer.
    int len = 8;
    U::WideTrimBuffer(buf, len);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(buf.left(len), u"a b"_qs);
    QString blank = u"   "_qs;
    len = 3;
    U::WideTrimBuffer(blank, len);
    EXPECT_EQ(len, 0);

    // This counts characters, not columns: blank, tab, blank is 3.
    EXPECT_EQ(U::LeadingBlankCount(Tab(u" | x")), 3);
    EXPECT_EQ(U::LeadingBlankCount(u"  "_qs), 2);
    // The result is the number of breaks plus one, with CR LF taken as one break. In "\n\r" the
    // order is reversed, so those are two breaks and three lines.
    EXPECT_EQ(U::WCalcLines(u"a\r\nb\rc\n"_qs), 4);
    EXPECT_EQ(U::WCalcLines(u""_qs), 1);
    EXPECT_EQ(U::WCalcLines(u"\n\r"_qs), 3);
    EXPECT_EQ(U::WCalcTabs(Tab(u"|a||")), 3);
}

TEST(WideTransformReplace, ReplaceAndSubstitute)
{
    // Without rfReplaceAll just the first match is replaced. Matches don't overlap, so "aaaa"
    // yields "bb". An empty search text changes nothing. The row built with an explicit size holds
    // a NUL inside, and its result ends there; without the size, fromUtf16 would stop at the NUL
    // too early.
    struct Case { QString s, find, repl; TReplaceFlags flags; QString out; } cases[] = {
        {u"aXbXc"_qs, u"X"_qs, u"YY"_qs, rfReplaceAll, u"aYYbYYc"_qs},
        {u"aXbXc"_qs, u"X"_qs, u"YY"_qs, 0, u"aYYbXc"_qs},
        {u"aXbXc"_qs, u"x"_qs, u"YY"_qs, rfReplaceAll | rfIgnoreCase, u"aXbXc"_qs},
        {u"aaaa"_qs, u"aa"_qs, u"b"_qs, rfReplaceAll, u"bb"_qs},
        {u"abab"_qs, u"ab"_qs, u""_qs, rfReplaceAll, u""_qs},
        {u"ab"_qs, u"abc"_qs, u"x"_qs, rfReplaceAll, u"ab"_qs},
        {u"ab"_qs, u""_qs, u"x"_qs, rfReplaceAll, u"ab"_qs},
        {QString::fromUtf16(u"aXb\0Xc", 6), u"X"_qs, u"-"_qs, rfReplaceAll, u"a-b"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U::WStringReplace(c.s, c.find, c.repl, c.flags), c.out) << c.s.toStdString();

    QString s = u"a b\u00a0c\u2003d\te\u2028f"_qs + u"  tail"_qs;
    // The first 11 units end at "f", so the blanks before "tail" stay. Wide and no-break spaces
    // and U+2028 are replaced, but the tab is not.
    U::WSubstituteWhiteSpace(s, 11, u'\u00b7');
    EXPECT_EQ(s, u"a\u00b7b\u00b7c\u00b7d\te\u00b7f  tail"_qs);

    QString t = u"a-b-c-d"_qs;
    // Just the first four units are covered, so the third hyphen, at position 6, is left for the
    // whole-string call below.
    U::WSubstituteCharsB(t, 4, u'-', u'+');
    EXPECT_EQ(t, u"a+b+c-d"_qs);
    ReplaceCharInPlace(t, u'-', u'=');
    EXPECT_EQ(t, u"a+b+c=d"_qs);
    QString lead = u"  x  "_qs;
    // Just the run at the start is replaced; the first other character ends it.
    ReplaceLeadingChar(lead, u' ', u'.');
    EXPECT_EQ(lead, u"..x  "_qs);
}

TEST(WideTransformBuffer, CopyDeleteInsertFillMove)
{
    struct Copy { int index, len; QString out; } copies[] = {
        {2, 2, u"b"_qs}, {1, 2, u"ab"_qs}, {4, 1, u""_qs}, {1, 9, u"ab"_qs}, {3, 0, u""_qs},
    };
    for (const auto& c : copies)
        EXPECT_EQ(U::WBCopy(u"abc"_qs, c.index, c.len), c.out) << c.index << "," << c.len;

    QString buf = u"abcdefXX"_qs;
    // The arguments are the valid length, the 1-based position and the count: of "abcdef" three
    // units go from position 2. Delete and insert both return the new valid length.
    EXPECT_EQ(U::WDelete(buf, 6, 2, 3), 3);
    EXPECT_EQ(buf.left(3), u"aef"_qs);
    QString ins = u"aef"_qs;
    EXPECT_EQ(U::WInsert(u"bcd"_qs, 2, ins, 3), 6);
    EXPECT_EQ(ins, u"abcdef"_qs);

    QString s = u"abcdef"_qs;
    // The number is the length kept; removing four characters would leave "ab".
    U::StrRemoveRight(s, 4);
    EXPECT_EQ(s, u"abcd"_qs);
    CutStringRight(s, 0);
    EXPECT_EQ(s, u"abcd"_qs);

    char16_t area[6] = {u'a', u'b', u'c', u'd', 0, 0};
    // Source and target overlap. A plain forward copy would read units it had already overwritten
    // and give "ababab".
    MoveWide(area, area + 2, 4);
    EXPECT_EQ(QString::fromUtf16(area, 6), u"ababcd"_qs);
    FillWide(area, 3, u'z');
    EXPECT_EQ(QString::fromUtf16(area, 6), u"zzzbcd"_qs);

    // Each byte becomes the code unit of the same value, and back, so 0xE9 is U+00E9.
    EXPECT_EQ(ASCIITostring(QByteArray("a\xe9", 2)), u"a\u00e9"_qs);
    EXPECT_EQ(stringToASCII(u"a\u00e9"_qs), QByteArray("a\xe9", 2));
}

// RemoveUnits gives QString::remove's result whichever side it moves, and never changes another holder's copy.
TEST(WideTransformBuffer, RemoveUnitsMovesTheShorterSideWithTheResultOfRemove)
{
    const QString text = u"\u6F22ab\U00020BB7cdefghijklmnop"_qs;
    // The cuts cover both ends, a whole surrogate pair at 3, places nearer to either side, a count
    // running past the end, a negative position and a count of 0.
    struct Cut { qsizetype at, n; } cuts[] = {
        {0, 1}, {1, 2}, {3, 2}, {5, 3}, {14, 3}, {17, 1}, {10, 99}, {18, 1}, {-1, 2}, {4, 0},
    };
    for (const Cut& c : cuts) {
        QString expect = text;
        // QString::remove counts a negative position from the end, whereas RemoveUnits must leave
        // the text alone, so the expected value isn't cut then.
        if (c.at >= 0) expect.remove(c.at, c.n);
        // Plain assignment would share text's buffer and the edit would work on a copy; building
        // from the raw data gives own a buffer of its own.
        QString own(text.constData(), text.size());   // alone holding its buffer
        U::RemoveUnits(own, c.at, c.n);
        EXPECT_EQ(own, expect) << c.at << "," << c.n;
        QString shared = own, other = own;
        U::RemoveUnits(shared, 1, 1);
        EXPECT_EQ(other, own) << "a shared buffer is copied, not edited";
        // The string keeps working as any other after starting later in its buffer.
        own.append(u'z');
        own.prepend(u'y');
        EXPECT_EQ(own, u"y"_qs + expect + u"z"_qs);
    }
}

TEST(WideTransformTests, EightBitChecks)
{
    EXPECT_TRUE(IsStringAnsi(u""_qs));
    // Here a tab makes the result false although it is an 8-bit character; U+00FF is the highest
    // code accepted.
    EXPECT_FALSE(IsStringAnsi(Tab(u"a|")));
    EXPECT_TRUE(IsStringAnsi(u"a\u00ff"_qs));
    EXPECT_FALSE(IsStringAnsi(u"a\u0100"_qs));
    // The range is 1-based and inclusive: 3 to 3 sees just "b", while 1 to 3 meets the tab.
    EXPECT_TRUE(IsStringAnsiBetween(Tab(u"a|b"), 3, 3));
    EXPECT_FALSE(IsStringAnsiBetween(Tab(u"a|b"), 1, 3));
    EXPECT_TRUE(IsStringAnsiBetween(u"a\u0001b"_qs, 1, 3)); // control characters other than tab pass
    // The end 9 is lowered to the valid length 2, so the character beyond 8 bits isn't seen.
    EXPECT_TRUE(IsBufferAnsiBetween(u"ab\u4e00"_qs, 2, 1, 9));
    // IsAnsi accepts the tab that IsBufferAnsi refuses below, and with 2 it doesn't reach the
    // third unit.
    EXPECT_TRUE(IsAnsi(Tab(u"a|\u4e00"), 2));
    EXPECT_FALSE(IsAnsi(u"a\u4e00"_qs, 2));
    EXPECT_FALSE(IsBufferAnsi(Tab(u"a|"), 2));
    EXPECT_FALSE(IsAlphaNumeric(u"--"_qs));
    // One ASCII letter anywhere is enough.
    EXPECT_TRUE(IsAlphaNumeric(u"-a"_qs));
    EXPECT_FALSE(IsAlphaNumeric(u""_qs));
    EXPECT_FALSE(IsAlphaNumeric(u"\u00e4"_qs));
}

TEST(WideTransformTests, Utf8Detection)
{
    // In sevenBit, 1 and 0 are the expected flag and -1 means that the call must leave it as it
    // was. Pure ASCII returns false with the flag set. Some literals are split because a hex
    // escape would swallow a following letter such as 'A' or 'b'.
    struct Case { const char* what; QByteArray bytes; bool utf8; int sevenBit; } cases[] = {
        {"two-byte sequence", QByteArray("\xc3\xa9"), true, 0},
        {"ascii", QByteArray("ab"), false, 1},
        {"one byte keeps the flag", QByteArray("a"), false, -1},
        {"first byte not tested", QByteArray("\xe9" "A"), false, 1},
        {"latin-1 text", QByteArray("caf\xe9 ol\xe9"), false, 0},
        {"mixed text", QByteArray("na\xc3\xafve \xe2\x82\xac"), true, 0},
        {"truncated sequence", QByteArray("ab\xe2\x82"), false, 0},
        {"stray continuation", QByteArray("\xc3\xa9\xa9\xc3\xa9"), false, 0},
        {"FE starts nothing", QByteArray("\xc3\xa9\xfe"), false, 0},
        // Runs of ASCII are skipped a word at a time: sequences right after and across such runs.
        {"after a long ascii run", QByteArray("abcdefghijklmnop\xc3\xa9"), true, 0},
        {"split at a word's end", QByteArray("abcdefg\xc3\xa9" "bcdefghijklmnop"), true, 0},
        {"cut at a word's end", QByteArray("abcdefgh\xe2\x82" "abcdefghijklmnop"), false, 0},
        {"ascii then a stray continuation", QByteArray("abcdefghijklmnop\xa9\xc3\xa9"), false, 0},
        {"long ascii", QByteArray("abcdefghijklmnopqrstuvwxyz"), false, 1},
    };
    for (const auto& c : cases) {
        // The flag starts opposite to the expected value, so a missing write is noticed.
        bool seven = true;
        if (c.sevenBit == 0)
            seven = true;
        else if (c.sevenBit == 1)
            seven = false;
        const bool before = seven;
        EXPECT_EQ(IsUtf8Buffer(c.bytes, seven), c.utf8) << c.what;
        if (c.sevenBit < 0)
            EXPECT_EQ(seven, before) << c.what;
        else
            EXPECT_EQ(seven, c.sevenBit == 1) << c.what;
    }
    // Only the first 50,000 bytes count: a sequence cut by the window fails.
    QByteArray big(49999, 'a');
    big += "\xc3\xa9";
    bool seven;
    EXPECT_FALSE(IsUtf8Buffer(big, seven));
    big = QByteArray("\xc3\xa9") + QByteArray(60000, 'a') + "\xff";
    EXPECT_TRUE(IsUtf8Buffer(big, seven));

    QTemporaryDir dir;
    // The file object is destroyed on return, which flushes and closes it before the path is read.
    auto file = [&](const char* name, const QByteArray& content) {
        const QString p = dir.filePath(QString::fromLatin1(name));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return p;
    };
    EXPECT_TRUE(FileMayBeUTF8(file("u.txt", "na\xc3\xafve")));
    // Plain ASCII passes here, unlike in IsUtf8Buffer, which returns false for it.
    EXPECT_TRUE(FileMayBeUTF8(file("a.txt", "plain")));
    EXPECT_FALSE(FileMayBeUTF8(file("l.txt", "x\xa9y\xa9")));
    EXPECT_FALSE(FileMayBeUTF8(dir.filePath(u"missing"_qs)));
    // A pair split across two 128-byte blocks is not counted.
    EXPECT_TRUE(FileMayBeUTF8(file("s.txt", QByteArray(128, 'a') + "\xa9" + QByteArray(10, 'b'))));
}

TEST(WidePaths, VmsSpecifications)
{
    EXPECT_TRUE(IsVmsSystem(u"OpenVMS V8.4"_qs));
    EXPECT_FALSE(IsVmsSystem(u"vms"_qs));
    // The device before the colon and the version after the semicolon are dropped, and the result
    // has no leading slash.
    struct Case { QString in, out; } toUnix[] = {
        {u"[usr.docs]readme.txt;3"_qs, u"usr/docs/readme.txt"_qs},
        {u"DISK:[a.b]c.txt;5"_qs, u"a/b/c.txt"_qs},
        {u"c.txt"_qs, u"c.txt"_qs},
        {u"[a.b]"_qs, u"a/b"_qs},
    };
    for (const auto& c : toUnix)
        EXPECT_EQ(VmsPathToUnix(c.in), c.out);
    // A last part without a dot is taken as a directory, so "/usr/docs" and "/usr/docs/" give the
    // same result.
    struct Case2 { QString in, out; } toVms[] = {
        {u"/usr/docs/readme.txt"_qs, u"[usr.docs]readme.txt"_qs},
        {u"/a/b/c.txt;5"_qs, u"[a.b]c.txt"_qs},
        {u"/usr/docs"_qs, u"[usr.docs]"_qs},
        {u"/usr/docs/"_qs, u"[usr.docs]"_qs},
        {u"c.txt"_qs, u"c.txt"_qs},
    };
    for (const auto& c : toVms)
        EXPECT_EQ(UnixPathToVms(c.in), c.out);
}

TEST(WidePaths, ShortenToWidth)
{
    // One unit per character makes the limits in the table plain string lengths.
    auto width = [](const QString& s) { return int(s.size()); };
    // A width equal to max fits: the first path has 15 characters and stays whole at 15. At 14 it
    // becomes "/.../name.txt" with 13, at 12 the root goes too, and below that the bare name is
    // returned even if it is wider than max. The '|' after a site name is dropped even when the
    // path fits, but a path without a separator comes back unchanged.
    struct Case { QString path; int max; QString out; } cases[] = {
        {u"/a/b/c/name.txt"_qs, 99, u"/a/b/c/name.txt"_qs},
        {u"/a/b/c/name.txt"_qs, 15, u"/a/b/c/name.txt"_qs},
        {u"/a/b/c/name.txt"_qs, 14, u"/.../name.txt"_qs}, // "/.../b/c/name.txt" is wider still
        {u"/a/b/c/name.txt"_qs, 12, u".../name.txt"_qs},
        {u"/a/b/c/name.txt"_qs, 11, u"name.txt"_qs},
        {u"/a/b/c/name.txt"_qs, 1, u"name.txt"_qs},
        {u"name.txt"_qs, 1, u"name.txt"_qs},
        {u"C:\\a\\b\\c\\name.txt"_qs, 17, u"C:\\a\\b\\c\\name.txt"_qs},
        {u"C:\\a\\b\\c\\name.txt"_qs, 16, u"C:\\...\\name.txt"_qs},
        {u"C:\\a\\b\\c\\name.txt"_qs, 12, u"...\\name.txt"_qs},
        {u"site|/x/y/file.htm"_qs, 18, u"site/x/y/file.htm"_qs},
        {u"site|/x/y/file.htm"_qs, 16, u".../file.htm"_qs},
        {u"site|/x/y/file.htm"_qs, 3, u"file.htm"_qs},
        {u"site|file.htm"_qs, 3, u"site|file.htm"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortenPathToWidth(c.path, width, c.max), c.out) << c.path.toStdString() << " " << c.max;

    // Every step in order, each only while still too wide.
    QStringList steps;
    // Reports each candidate as too wide, so the shortening has to go through every step.
    auto recording = [&](const QString& s) {
        steps << s;
        return 0x7fff;
    };
    ShortenPathToWidth(u"/a/b/c/name.txt"_qs, recording, 0);
    // The bare file name is missing from the list because it is the last resort and is returned
    // without being measured.
    EXPECT_EQ(steps, (QStringList{u"/a/b/c/name.txt"_qs, u"/.../b/c/name.txt"_qs, u"/.../c/name.txt"_qs,
                                  u"/.../name.txt"_qs, u".../name.txt"_qs}));
}
