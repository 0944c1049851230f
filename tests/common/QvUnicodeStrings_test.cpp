// Wide string list: text splitting, sorting and duplicates, ownership of line objects, streams and events.
#include "common/QvUnicodeStrings.h"
#include "platform/AnsiCodePage.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads the list back through Count and Get only, so one comparison with a QStringList checks the
// number, order and text of the lines. Line objects are left out and need checks of their own.
QStringList Lines(const TElWideStrings& L)
{
    QStringList r;
    for (std::int64_t i = 0; i < L.Count(); ++i)
        r << L.Get(i);
    return r;
}

// Takes ints because a braced list of char would reject constants such as 0xFF as narrowing on
// platforms where char is signed; char(x) then keeps the low eight bits.
QByteArray Bytes(std::initializer_list<int> b)
{
    QByteArray r;
    for (int x : b)
        r.append(char(x));
    return r;
}

// An owned line object that records its destruction, and what the list looked like at that moment.
struct Probe : TObject {
    // The log is held by reference, so the vector has to outlive the list that owns the probe. The
    // tests declare the log outside the block holding the list for that reason.
    Probe(std::vector<int>& log, int id, const TElWideStringList* owner = nullptr) : FLog(log), FId(id), FOwner(owner) {}
    ~Probe() override
    {
        // Ids are appended as probes die, so the log gives both which objects were freed and in
        // what order; an id that appears twice would mean a double free.
        FLog.push_back(FId);
        if (FOwner)
            FOwnerCountAtDeath = FOwner->Count();
    }
    std::vector<int>& FLog;
    int FId;
    const TElWideStringList* FOwner;
    // Static because it is read after the probe is gone. Only a probe built with an owner writes
    // it, and the starting -1 tells "never written" apart from a real count of 0.
    static inline std::int64_t FOwnerCountAtDeath = -1;
};

// Records the order of OnChanging ("<") and OnChange (">") calls.
struct EventLog {
    QString s;
    // Replaces both handlers of the list. They append to one string, so pairing and nesting can be
    // read from it: "<>" is one complete change, a lone "<" is a change still open. Tests clear s
    // before the step they measure.
    void Attach(TElWideStringList& L)
    {
        L.OnChanging = [this](TObject*) { s += u'<'; };
        L.OnChange = [this](TObject*) { s += u'>'; };
    }
};

class AnsiCodePage1252 : public ::testing::Test {
protected:
    // The 8-bit expectations below hold only under this page, where 0xE9 is U+00E9 and 0x80 is
    // U+20AC. The setting lives outside the fixture, so TearDown sets it again after each test,
    // even one stopped by a fatal assertion.
    void SetUp() override { AnsiCodePage::SetSystemAnsiCodePage(1252); }
    void TearDown() override { AnsiCodePage::SetSystemAnsiCodePage(0); }
};

} // namespace

TEST(WideStringListText, SplitsAtEveryLineBreakForm)
{
    // Only CR followed by LF counts as one break, so LF CR is two and leaves an empty line between
    // a and b. A final break ends its line without opening another. U+0000 ends the whole text:
    // the explicit length 3 is needed to get "a\0b" into the QString at all, and b is still
    // dropped.
    struct Case { QString text; QStringList lines; } cases[] = {
        {u"a\r\nb"_qs, {u"a"_qs, u"b"_qs}},
        {u"a\r\n"_qs, {u"a"_qs}},
        {u"a\n\rb"_qs, {u"a"_qs, u""_qs, u"b"_qs}},
        {u"a\rb\nc"_qs, {u"a"_qs, u"b"_qs, u"c"_qs}},
        {QString::fromUtf16(u"a\0b", 3), {u"a"_qs}},
        {u""_qs, {}},
        {u"\r\n\r\n"_qs, {u""_qs, u""_qs}},
    };
    for (const auto& c : cases) {
        TElWideStringList L;
        L.SetTextStr(c.text);
        EXPECT_EQ(Lines(L), c.lines) << c.text.toStdString();
    }
}

TEST(WideStringListText, EveryLineEndsWithCrLf)
{
    TElWideStringList L;
    EXPECT_EQ(L.Text(), QString());
    L.Add(u"a"_qs);
    // An empty line still writes its own CR LF, which is what lets SetTextStr bring it back:
    // "\r\n\r\n" reads as two empty lines.
    L.Add(QString());
    EXPECT_EQ(L.Text(), u"a\r\n\r\n"_qs);

    // The result owns the character buffer, so it has to be kept in a variable while fromUtf16
    // reads it. Without a length, fromUtf16 stops at the terminating U+0000, so this also checks
    // that the buffer is terminated.
    auto buf = L.GetText();
    EXPECT_EQ(QString::fromUtf16(buf.get()), u"a\r\n\r\n"_qs);
    TElWideStringList M;
    M.SetText(u"x\ny");
    EXPECT_EQ(Lines(M), (QStringList{u"x"_qs, u"y"_qs}));
}

TEST(WideStringListText, CommaTextIsUnquoted)
{
    TElWideStringList L;
    // The space is written without quotes, so this text does not survive a round trip: "a b,c" is
    // read back as three lines in the first case below.
    L.Add(u"a b"_qs);
    L.Add(u"c"_qs);
    EXPECT_EQ(L.CommaText(), u"a b,c"_qs);

    TElWideStringList one;
    // A list holding one empty line is written as two quote characters rather than as empty text.
    one.Add(QString());
    EXPECT_EQ(one.CommaText(), u"\"\""_qs);

    // Spaces separate items as commas do, but spaces around a comma add nothing. Two commas
    // enclose an empty line and a leading comma gives an empty first line, while a trailing comma
    // adds none. Quotes are ordinary characters on reading and stay in the line.
    struct Case { QString text; QStringList lines; } cases[] = {
        {u"a b,c"_qs, {u"a"_qs, u"b"_qs, u"c"_qs}},
        {u"  a ,  b "_qs, {u"a"_qs, u"b"_qs}},
        {u"a,,b"_qs, {u"a"_qs, u""_qs, u"b"_qs}},
        {u",a"_qs, {u""_qs, u"a"_qs}},
        {u"a,"_qs, {u"a"_qs}},
        {u"\"x\",y"_qs, {u"\"x\""_qs, u"y"_qs}},
        {u""_qs, {}},
    };
    for (const auto& c : cases) {
        TElWideStringList M;
        // The earlier line must vanish in each case, also for empty text, since setting the comma
        // text replaces the content.
        M.Add(u"old"_qs);
        M.SetCommaText(c.text);
        EXPECT_EQ(Lines(M), c.lines) << c.text.toStdString();
    }
}

TEST(WideStringListSorted, DuplicatesAndCaseInsensitiveFind)
{
    TElWideStringList L;
    // No duplicates mode is set yet, so this covers the default: adding an equal line stores
    // nothing and returns the index of the one already there. Equality ignores case, so "ABC" is
    // dropped and the spelling "abc" stays.
    L.SetSorted(true);
    const auto i1 = L.Add(u"abc"_qs);
    const auto i2 = L.Add(u"abc"_qs);
    const auto i3 = L.Add(u"ABC"_qs);
    EXPECT_EQ(i1, i2);
    EXPECT_EQ(i1, i3);
    EXPECT_EQ(L.Count(), 1);

    L.Add(u"zeta"_qs);
    L.Add(u"Beta"_qs);
    L.Add(u"alpha"_qs);
    // An order by character code would put "Beta" first, as capitals come before small letters;
    // here it falls between "alpha" and "zeta".
    EXPECT_EQ(Lines(L), (QStringList{u"abc"_qs, u"alpha"_qs, u"Beta"_qs, u"zeta"_qs}));
    std::int64_t idx = -1;
    EXPECT_TRUE(L.Find(u"BETA"_qs, idx));
    EXPECT_EQ(idx, 2);
    // Find sets idx on failure too. "b" sorts after "alpha" at 1 and before "Beta" at 2, so it
    // would go in at 2.
    EXPECT_FALSE(L.Find(u"b"_qs, idx));
    EXPECT_EQ(idx, 2); // insertion point

    // The mode can be changed on a filled list and applies to the next Add. FAIL returns from the
    // test, so only the exception leads on to the count check, which shows that the refused line
    // was not stored.
    L.SetDuplicates(dupError);
    try {
        L.Add(u"ALPHA"_qs);
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), u"String list does not allow duplicates"_qs);
    }
    EXPECT_EQ(L.Count(), 4);

    L.SetDuplicates(dupAccept);
    EXPECT_EQ(L.Add(u"ALPHA"_qs), 1); // before the run of equal lines
    EXPECT_EQ(L.Get(1), u"ALPHA"_qs);
}

TEST(WideStringListSorted, IndexOfIsExactUnsortedAndCaseInsensitiveSorted)
{
    TElWideStringList L;
    L.Add(u"x"_qs);
    L.Add(u"abc"_qs);
    EXPECT_EQ(L.IndexOf(u"abc"_qs), 1);
    EXPECT_EQ(L.IndexOf(u"ABC"_qs), -1);
    // Sorting moves "abc" from 1 to 0 and also changes how IndexOf compares: the "ABC" that was
    // not found a moment ago now matches.
    L.SetSorted(true);
    EXPECT_EQ(L.IndexOf(u"abc"_qs), 0);
    EXPECT_EQ(L.IndexOf(u"ABC"_qs), 0);
    EXPECT_EQ(L.IndexOf(u"q"_qs), -1);
}

TEST(WideStringListSorted, SortAndCustomSort)
{
    TElWideStringList L;
    L.SetCommaText(u"pear,Apple,fig,banana,apple2,Fig"_qs);
    // The callback gets two indexes, not two strings, and has to read the lines through the list
    // it is handed. Its sign gives the order: "fig" against "pear" is 3 - 4 = -1, so "fig" goes
    // first. Lines of equal length may end up in either order, so only lengths are compared below.
    L.CustomSort([](TElWideStringList& List, std::int64_t a, std::int64_t b) {
        return int(List.Get(a).size() - List.Get(b).size());
    });
    for (std::int64_t i = 1; i < L.Count(); ++i)
        EXPECT_LE(L.Get(i - 1).size(), L.Get(i).size());

    // The list is ordered by length at this point, so switching sorting on has to reorder it
    // without a separate Sort call. "Apple" comes before "apple2" because, case aside, it is a
    // prefix of it.
    L.SetSorted(true);
    for (std::int64_t i = 1; i < L.Count(); ++i)
        EXPECT_LE(TElWideStringList::CompareStrings(L.Get(i - 1), L.Get(i)), 0) << i;
    EXPECT_EQ(L.Get(0), u"Apple"_qs);

    // Sorting a long shuffled list keeps every line.
    TElWideStringList big;
    // 7919 shares no factor with 500, so the products modulo 500 run through 0 to 499 once each in
    // mixed order: 0, 419, 338 and so on. Every line is therefore distinct, which the final count
    // relies on.
    for (int i = 0; i < 500; ++i)
        big.Add(QString::number((i * 7919) % 500));
    big.Sort();
    QStringList got = Lines(big);
    for (int i = 1; i < got.size(); ++i)
        EXPECT_LE(TElWideStringList::CompareStrings(got[i - 1], got[i]), 0);
    // Removing duplicates and still having 500 entries shows that the sort neither lost a line nor
    // wrote one twice.
    got.sort();
    got.removeDuplicates();
    EXPECT_EQ(got.size(), 500);
}

TEST(WideStringListErrors, IndexAndSortedChecksLeaveTheListUnchanged)
{
    TElWideStringList L;
    // Filled before the handlers are attached, so the log starts empty.
    L.SetCommaText(u"a,b"_qs);
    EventLog ev;
    ev.Attach(L);

    // An index equal to Count is valid for Insert and appends. That is why, with three lines, the
    // first bad index for Insert is 4, while Get, Delete and the target of Move already fail at 3.
    L.Insert(L.Count(), u"c"_qs);
    EXPECT_EQ(L.Get(2), u"c"_qs);
    ev.s.clear();

    // Each message carries the offending index itself, so for Exchange and Move it also tells
    // which of the two arguments was refused.
    struct Case { const char* what; std::function<void()> op; QString msg; } cases[] = {
        {"insert past end", [&] { L.Insert(4, u"x"_qs); }, u"List index out of bounds (4)"_qs},
        {"insert negative", [&] { L.Insert(-1, u"x"_qs); }, u"List index out of bounds (-1)"_qs},
        {"get", [&] { L.Get(3); }, u"List index out of bounds (3)"_qs},
        {"get object", [&] { L.GetObject(-1); }, u"List index out of bounds (-1)"_qs},
        {"put", [&] { L.Put(7, u"x"_qs); }, u"List index out of bounds (7)"_qs},
        {"put object", [&] { L.PutObject(3, nullptr); }, u"List index out of bounds (3)"_qs},
        {"delete", [&] { L.Delete(3); }, u"List index out of bounds (3)"_qs},
        {"exchange first", [&] { L.Exchange(5, 0); }, u"List index out of bounds (5)"_qs},
        {"exchange second", [&] { L.Exchange(0, 6); }, u"List index out of bounds (6)"_qs},
        {"move source", [&] { L.Move(9, 0); }, u"List index out of bounds (9)"_qs},
        {"move target", [&] { L.Move(0, 3); }, u"List index out of bounds (3)"_qs},
    };
    for (const auto& c : cases) {
        try {
            c.op();
            ADD_FAILURE() << c.what;
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), c.msg) << c.what;
        }
        // Compared after every call, so a half-done operation is pinned to its case; a Move, for
        // instance, must not take the source line out before it has checked the target.
        EXPECT_EQ(Lines(L), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs})) << c.what;
    }
    // Not even a "<" may appear: the index check has to come before OnChanging, or handlers would
    // hear of a change that never happens.
    EXPECT_EQ(ev.s, QString());

    // The lines are already in order, so sorting leaves them as they are. The log is cleared
    // afterwards to drop whatever the switch itself reported.
    L.SetSorted(true);
    ev.s.clear();
    // The indexes are all valid here, so the sorted state alone is the reason for refusal. Free
    // placement by Insert, Put or Move could break the order that Find depends on.
    const std::function<void()> sortedOps[] = {
        [&] { L.Insert(0, u"x"_qs); },
        [&] { L.Put(0, u"x"_qs); },
        [&] { L.Move(0, 2); },
    };
    for (const auto& op : sortedOps) {
        try {
            op();
            ADD_FAILURE();
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), u"Operation not allowed on sorted list"_qs);
        }
        EXPECT_EQ(Lines(L), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
    }
    EXPECT_EQ(ev.s, QString());
}

TEST(WideStringListEvents, BracketsAndSingleOperations)
{
    TElWideStringList L;
    EventLog ev;
    ev.Attach(L);
    // Clearing an empty list changes nothing and so reports nothing.
    L.Clear();
    EXPECT_EQ(ev.s, QString());

    L.Add(u"a"_qs);
    EXPECT_EQ(ev.s, u"<>"_qs);
    ev.s.clear();
    L.Delete(0);
    EXPECT_EQ(ev.s, u"<>"_qs);

    ev.s.clear();
    // Updates nest by count: two adds and the inner EndUpdate leave the log at "<", and only the
    // outermost EndUpdate adds ">".
    L.BeginUpdate();
    L.BeginUpdate();
    L.Add(u"a"_qs);
    L.Add(u"b"_qs);
    L.EndUpdate();
    EXPECT_EQ(ev.s, u"<"_qs);
    L.EndUpdate();
    EXPECT_EQ(ev.s, u"<>"_qs);

    ev.s.clear();
    // Replacing all the text is one change to a listener, however many lines it removes and adds.
    L.SetTextStr(u"x\ny\nz"_qs);
    EXPECT_EQ(ev.s, u"<>"_qs);

    // An exception inside a bracket still closes it.
    L.SetSorted(true);
    // The second "q" throws halfway through SetTextStr, after the bracket was opened. If it stayed
    // open, the nesting count would never get back to zero and the later Add of "r" could not log
    // a full "<>".
    L.SetDuplicates(dupError);
    ev.s.clear();
    EXPECT_THROW(L.SetTextStr(u"q\nq"_qs), EStringListError);
    EXPECT_EQ(ev.s, u"<>"_qs);
    ev.s.clear();
    L.Add(u"r"_qs);
    EXPECT_EQ(ev.s, u"<>"_qs);
}

TEST(WideStringListCapacity, GrowsInFixedSteps)
{
    TElWideStringList L;
    // Holds each distinct capacity once, in order, beginning with that of an empty list.
    std::vector<std::int64_t> seen{L.Capacity()};
    for (int i = 0; i < 2200; ++i) {
        L.Add(QString());
        if (L.Capacity() != seen.back())
            seen.push_back(L.Capacity());
    }
    // Steps of 16 reach 2048 at entry 128, as 128 * 16 = 2048; from there the steps are 64. Room
    // for 2200 lines takes three more entries, 2112, 2176 and 2240, so there are 132 with the
    // initial 0. The assertion is fatal because the indexing below would otherwise run past the
    // vector.
    ASSERT_GE(seen.size(), 132u);
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], 16);
    EXPECT_EQ(seen[2], 32);
    EXPECT_EQ(seen[128], 2048);
    EXPECT_EQ(seen[129], 2112);
    EXPECT_EQ(seen[130], 2176);
    // Clear gives the storage back rather than keeping it for reuse.
    L.Clear();
    EXPECT_EQ(L.Capacity(), 0);
}

TEST(WideStringListObjects, TheListOwnsLineObjects)
{
    std::vector<int> log;
    {
        TElWideStringList L;
        L.AddObject(u"a"_qs, new Probe(log, 1));
        L.AddObject(u"b"_qs, new Probe(log, 2));
        L.AddObject(u"c"_qs, new Probe(log, 3));
        auto* four = new Probe(log, 4);
        // Storing a new object frees the old one. Storing the pointer already held must free
        // nothing, or the line would be left with a dangling pointer.
        L.PutObject(0, four); // replaces and frees 1
        L.PutObject(0, four); // same object: kept
        EXPECT_EQ(log, (std::vector<int>{1}));
        L.Delete(1); // frees 2
        EXPECT_EQ(log, (std::vector<int>{1, 2}));
        // Put changes the text only; the object stays attached to its line.
        L.Put(0, u"A"_qs);
        EXPECT_EQ(L.GetObject(0), four);
        EXPECT_EQ(L.IndexOfObject(four), 0);
        // This line has no object, so Clear passes it without a log entry. Going backwards it then
        // frees 3 from "c" and 4 from "A".
        L.Add(u"d"_qs);
        L.Clear(); // last line first
        EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4}));
    }
    log.clear();
    {
        TElWideStringList L;
        L.AddObject(u"a"_qs, new Probe(log, 1));
        L.AddObject(u"b"_qs, new Probe(log, 2));
        auto* moved = new Probe(log, 3);
        L.AddObject(u"c"_qs, moved);
        // Move and Exchange carry the object along with its text and free nothing. After Move the
        // lines are c, a, b; after Exchange they are b, a, c with objects 2, 1 and 3.
        L.Move(2, 0);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(Lines(L), (QStringList{u"c"_qs, u"a"_qs, u"b"_qs}));
        EXPECT_EQ(L.GetObject(0), moved);
        L.Exchange(0, 2);
        EXPECT_EQ(L.GetObject(2), moved);
        // The middle line now holds 5, so destruction in line order appends 2, 5, 3 after the 1
        // freed here. Probe 5 alone knows the list and reads its Count while dying.
        L.PutObject(1, new Probe(log, 5, &L)); // frees 1
    }
    // Destruction frees in line order, after the list is already empty.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 5, 3}));
    EXPECT_EQ(Probe::FOwnerCountAtDeath, 0);

    log.clear();
    {
        TElWideStringList L;
        L.SetSorted(true);
        L.AddObject(u"abc"_qs, new Probe(log, 1));
        // An equal line is not added, yet its object is taken: it replaces the one on the existing
        // line, and probe 1 is freed. Ownership passes to the list even though the text is
        // dropped, so the caller must not delete it.
        EXPECT_EQ(L.AddObject(u"ABC"_qs, new Probe(log, 2)), 0);
        EXPECT_EQ(log, (std::vector<int>{1}));
        EXPECT_EQ(L.Count(), 1);
    }
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST(WideStringListNames, NameValueLines)
{
    TElWideStringList L;
    // The first "=" separates name from value, so "other=a=b" has the value "a=b". A line without
    // "=" has no name and is returned whole as its value, which is why "plain" cannot be found by
    // name.
    L.SetTextStr(u"Key=1\nplain\nother=a=b\nkey=lower"_qs);
    EXPECT_EQ(L.GetName(0), u"Key"_qs);
    EXPECT_EQ(L.GetName(1), QString());
    EXPECT_EQ(L.GetValueFromIndex(1), u"plain"_qs);
    EXPECT_EQ(L.GetValueFromIndex(2), u"a=b"_qs);
    EXPECT_EQ(L.IndexOfName(u"key"_qs), 3); // exact, case-sensitive
    EXPECT_EQ(L.IndexOfName(u"plain"_qs), -1);
    EXPECT_EQ(L.GetValue(u"other"_qs), u"a=b"_qs);
    EXPECT_EQ(L.GetValue(u"none"_qs), QString());

    // An existing name is rewritten in place, a new one is appended, and an empty value deletes
    // the line. An empty value for an absent name does nothing. "key=lower" survives because names
    // are matched by exact case.
    L.SetValue(u"Key"_qs, u"2"_qs);
    L.SetValue(u"new"_qs, u"v"_qs);
    L.SetValue(u"other"_qs, QString());
    L.SetValue(u"absent"_qs, QString());
    EXPECT_EQ(Lines(L), (QStringList{u"Key=2"_qs, u"plain"_qs, u"key=lower"_qs, u"new=v"_qs}));
}

TEST(WideStringListCopy, AssignEqualsAndPlainLists)
{
    TElWideStringList A, B;
    A.SetCommaText(u"x,y"_qs);
    B.Add(u"old"_qs);
    B.Assign(&A);
    EXPECT_TRUE(B.Equals(A));
    // Assigning a list to itself has to keep the lines; clearing the target before copying would
    // empty the source as well.
    B.Assign(&B);
    EXPECT_EQ(Lines(B), (QStringList{u"x"_qs, u"y"_qs}));
    B.Put(1, u"Y"_qs);
    EXPECT_FALSE(B.Equals(A));

    // Items from a plain list are split at line breaks, so two items become three lines.
    B.Assign(QStringList{u"p"_qs, u"q\r\nr"_qs});
    EXPECT_EQ(Lines(B), (QStringList{u"p"_qs, u"q"_qs, u"r"_qs}));
    QStringList plain{u"junk"_qs};
    A.AssignTo(plain);
    EXPECT_EQ(plain, (QStringList{u"x"_qs, u"y"_qs}));

    // The error text takes the source's name from ClassName, so the override is what puts "TOther"
    // into the message. The target keeps its lines after the failure.
    struct Other : TPersistent {
        QString ClassName() const override { return u"TOther"_qs; }
    } other;
    try {
        A.Assign(&other);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"Cannot assign a TOther to a TElWideStringList"_qs);
    }
    EXPECT_EQ(Lines(A), (QStringList{u"x"_qs, u"y"_qs}));
}

TEST_F(AnsiCodePage1252, LoadFromStreamDetectsMarks)
{
    // A leading byte order mark decides the encoding whatever the flag says. Without one, the flag
    // chooses between UTF-16 little endian and the 8-bit system page: 0x41 0x42 with the flag off
    // is "AB". Marks are not text, and a last byte that makes no full character is dropped.
    struct Case { bool saveUnicode; QByteArray bytes; QStringList lines; } cases[] = {
        {false, Bytes({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x42}), {u"AB"_qs}},
        {false, Bytes({0xFF, 0xFE, 0x41, 0x00}), {u"A"_qs}},
        {false, Bytes({0x41, 0x42}), {u"AB"_qs}},
        {false, Bytes({0x41}), {u"A"_qs}},
        {false, Bytes({0x61, 0xE9, 0x0D, 0x0A, 0x80}), {u"a\u00e9"_qs, u"\u20ac"_qs}},
        {false, Bytes({0xFF, 0xFE, 0xFF, 0xFE, 0x41, 0x00, 0x42}), {u"A"_qs}}, // repeated mark, odd byte
        {true, Bytes({0x41, 0x00, 0x0A, 0x00, 0x42, 0x00}), {u"A"_qs, u"B"_qs}},
        {true, Bytes({0xFE, 0xFF, 0x00, 0x41}), {u"A"_qs}},
        {true, Bytes({}), {}},
    };
    for (const auto& c : cases) {
        TElWideStringList L;
        L.Add(u"old"_qs);
        L.SetSaveUnicode(c.saveUnicode);
        QBuffer buf;
        buf.setData(c.bytes);
        buf.open(QIODevice::ReadOnly);
        L.LoadFromStream(buf);
        EXPECT_EQ(Lines(L), c.lines) << c.bytes.toHex().constData();
        // The flag is a setting for the caller to choose; loading does not adapt it to the
        // encoding found.
        EXPECT_EQ(L.SaveUnicode(), c.saveUnicode);
    }
}

TEST_F(AnsiCodePage1252, SaveToStreamWritesMarkOrAnsi)
{
    // With the flag on, the mark is written even for an empty list; with it off, an empty list
    // gives no bytes at all. U+4E00 does not exist in page 1252 and becomes "?", so the 8-bit form
    // can lose text.
    struct Case { bool saveUnicode; QStringList lines; QByteArray bytes; } cases[] = {
        {true, {}, Bytes({0xFF, 0xFE})},
        {false, {}, QByteArray()},
        {true, {u"a"_qs, u"\u00e9"_qs}, Bytes({0xFF, 0xFE, 0x61, 0, 0x0D, 0, 0x0A, 0, 0xE9, 0, 0x0D, 0, 0x0A, 0})},
        {false, {u"a"_qs, u"\u00e9\u20ac\u4e00"_qs}, Bytes({0x61, 0x0D, 0x0A, 0xE9, 0x80, '?', 0x0D, 0x0A})},
    };
    for (const auto& c : cases) {
        TElWideStringList L;
        for (const QString& s : c.lines)
            L.Add(s);
        L.SetSaveUnicode(c.saveUnicode);
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        L.SaveToStream(buf);
        EXPECT_EQ(buf.data(), c.bytes);
        EXPECT_TRUE(L.Saved());
    }
}

TEST_F(AnsiCodePage1252, FilesAndStreamErrors)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"list.txt"_qs);
    TElWideStringList L;
    // Needed for the comparison below, because U+4E00 would come back as "?" from an 8-bit file. M
    // needs no such setting, as the mark in the file tells it the encoding.
    L.SetSaveUnicode(true);
    L.SetTextStr(u"one\ntwo \u4e00"_qs);
    L.SaveToFile(path);
    TElWideStringList M;
    M.LoadFromFile(path);
    EXPECT_TRUE(M.Equals(L));

    // The file has to be opened before the old lines are given up, so that a missing file leaves M
    // equal to L.
    EXPECT_THROW(M.LoadFromFile(dir.filePath(u"missing.txt"_qs)), EFOpenError);
    EXPECT_THROW(M.SaveToFile(dir.filePath(u"no/such/dir/x.txt"_qs)), EFCreateError);
    EXPECT_TRUE(M.Equals(L));

    QTemporaryFile f;
    ASSERT_TRUE(f.open());
    f.write("ab");
    // Places the read position beyond the two bytes of the file, so there is nothing at that point
    // to read.
    ASSERT_TRUE(f.seek(10));
    try {
        M.LoadFromStream(f);
        FAIL();
    } catch (const Exception& e) {
        // The handler would also catch derived classes, so the name is compared to pin the exact
        // type.
        EXPECT_EQ(e.ClassName(), u"Exception"_qs);
        EXPECT_EQ(e.Message(), u"Invalid string header read from the stream"_qs);
    }

    QBuffer ro;
    ro.open(QIODevice::ReadOnly);
    // With the flag on there is at least the mark to write, so the read-only buffer is sure to be
    // hit. The failed write has to leave Saved false.
    M.SetSaveUnicode(true);
    EXPECT_THROW(M.SaveToStream(ro), EWriteError);
    EXPECT_FALSE(M.Saved());
}

namespace {
// Records what an object hands to a filer, as a component writer would see it.
struct RecordingFiler : TFiler {
    using TFiler::TFiler;
    // Stores the callbacks instead of running them, so a test can look at the decision in FHasData
    // first and then read or write against a buffer of its own. They act on the list that supplied
    // them, which has to be alive when they run.
    void DefineProperty(const QString& Name, const std::function<void(QIODevice&)>& ReadData,
                        const std::function<void(QIODevice&)>& WriteData, bool HasData) override
    {
        FName = Name;
        FHasData = HasData;
        FRead = ReadData;
        FWrite = WriteData;
    }
    QString FName;
    bool FHasData = false;
    std::function<void(QIODevice&)> FRead, FWrite;
};
} // namespace

TEST_F(AnsiCodePage1252, StreamedStringsProperty)
{
    TElWideStringList L;
    // U+4E00 has no 8-bit form in page 1252, and the empty line below it must be written as an
    // item too rather than skipped.
    L.Add(u"A\u4e00"_qs);
    L.Add(QString());

    RecordingFiler w;
    L.DefineProperties(w);
    EXPECT_EQ(w.FName, u"Strings"_qs);
    EXPECT_TRUE(w.FHasData);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    w.FWrite(out);
    EXPECT_EQ(out.data(), Bytes({1, 18, 2, 0, 0, 0, 0x41, 0, 0x00, 0x4E, 18, 0, 0, 0, 0, 0}));

    TElWideStringList same, empty;
    same.Assign(&L);
    // With an ancestor, the property is written only if the lines differ from the ancestor's;
    // without one, only if there are any lines. So L against an equal copy has no data, while L
    // against an empty list has.
    RecordingFiler withSame(&same), withEmpty(&empty), noAncestor;
    L.DefineProperties(withSame);
    L.DefineProperties(withEmpty);
    empty.DefineProperties(noAncestor);
    EXPECT_FALSE(withSame.FHasData);
    EXPECT_TRUE(withEmpty.FHasData);
    EXPECT_FALSE(noAncestor.FHasData);

    // Reading accepts wide, short and long 8-bit items and UTF-8 items.
    QBuffer in;
    // The 8-bit items depend on the page set by the fixture, 0xE9 and 0x80 giving U+00E9 and
    // U+20AC; the UTF-8 bytes 0xC3 0xA9 give U+00E9 whatever the page.
    in.setData(Bytes({1, 18, 1, 0, 0, 0, 0x42, 0, 6, 2, 0x61, 0xE9, 12, 1, 0, 0, 0, 0x80, 20, 2, 0, 0, 0, 0xC3, 0xA9,
                      18, 0, 0, 0, 0, 0}));
    in.open(QIODevice::ReadOnly);
    TElWideStringList R;
    R.Add(u"old"_qs);
    RecordingFiler r;
    R.DefineProperties(r);
    r.FRead(in);
    EXPECT_EQ(Lines(R), (QStringList{u"B"_qs, u"a\u00e9"_qs, u"\u20ac"_qs, u"\u00e9"_qs, u""_qs}));

    // Two differently malformed inputs have to end in the same error, so callers can handle one
    // exception type and message.
    for (const QByteArray& bad : {Bytes({1, 7, 0}), Bytes({2, 0})}) {
        QBuffer b;
        b.setData(bad);
        b.open(QIODevice::ReadOnly);
        try {
            R.ReadData(b);
            FAIL();
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), u"Error while reading wide strings list"_qs);
        }
    }
}
