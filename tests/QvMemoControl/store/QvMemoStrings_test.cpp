// Line store: row storage, reads outside the rows, notifications, attributes, hidden rows and VisibleCount.
#include "QvMemoControl/store/QvMemoStrings.h"
#include "tests/support/QvMemoTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Collects the texts alone, so one comparison covers row order and count; attributes and flags
// need checks of their own.
QStringList Rows(const TQvMemoStrings& s)
{
    QStringList r;
    for (std::int64_t i = 0; i < s.Count(); ++i)
        r << s.Get(i);
    return r;
}

// Records the order in which the two notifications arrive. Bind stores lambdas that hold this
// object's address, so the handlers must be taken off the store, or not fire again, once the
// object is gone.
struct Events {
    QStringList log;
    void Bind(TQvMemoStrings& s) {
        s.OnChanging = [this](TObject*) { log << QStringLiteral("changing"); };
        s.OnChange = [this](TObject*) { log << QStringLiteral("change"); };
    }
};

// Every unit from the blank to U+00FF and a few more: a narrow row long enough for the block steps and a tail.
QString EveryLatin1Unit()
{
    QString s;
    // The counter is wider than eight bits on purpose: it has to reach 0x100 for the loop to end.
    // The result has 224 + 3 = 227 units.
    for (char16_t u = 0x20; u <= 0xFF; ++u) s += QChar(u);
    return s + QStringLiteral("\u00e9\u00ff!");
}

} // namespace

TEST(TQvMemoStringsTest, RowsKeepTextOfEveryKind)
{
    TQvMemoStrings s;
    // The list mixes an empty row, 8-bit rows, a wide row and a long one. The row that starts with
    // a zero unit shows that a row's length is stored and not found by looking for a terminator.
    const QStringList texts = {QString(), QStringLiteral("plain ascii"), QStringLiteral("caf\u00e9 \u00ff"),
                               QStringLiteral("\u65e5\u672c\u8a9e"), QString(QChar(0)) + QStringLiteral("nul"),
                               QString(300, u'x'), EveryLatin1Unit()};
    for (const QString& t : texts)
        s.Add(t);
    EXPECT_EQ(Rows(s), texts);
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(s.GetLineLength(i), texts[i].size());
    // Replacing switches a row between the 8-bit and the UTF-16 form.
    s.Put(1, QStringLiteral("\u0100wide"));
    // The other direction: a row that held wide text takes narrow text and must read back without
    // remains of the old form.
    s.Put(3, QStringLiteral("narrow"));
    EXPECT_EQ(s.Get(1), QStringLiteral("\u0100wide"));
    EXPECT_EQ(s.Get(3), QStringLiteral("narrow"));
}

// Every span of a narrow and of a wide row, short ones (looked at unit by unit) and long ones (Qt's and the C
// library's scans) alike, against the characters themselves: a tab or a character past U+00FF makes it not plain.
TEST(TQvMemoStringsTest, PlainSpansOfNarrowAndWideRows)
{
    TQvMemoStrings s;
    const QString narrow = QStringLiteral("caf\u00e9 au lait\tsans sucre, s'il vous pla\u00eet\t!");
    const QString wide = QStringLiteral("abc \u65e5\u672c defghijklmnopqrstuvwxyz\t0123456789 \u00ff\u0100 end");
    s.Add(narrow);
    s.Add(wide);
    for (int line = 0; line < 2; ++line) {
        const QString& t = line ? wide : narrow;
        const int len = int(t.size());
        // Both ends run from 0 to one past the length, so spans that start before the row, end
        // behind it or have their ends reversed are covered as well.
        for (int ns = 0; ns <= len + 1; ++ns) {
            for (int ne = 0; ne <= len + 1; ++ne) {
                // Restates the span rules in the simplest form. Columns count from one and a start
                // of 0 means 1; an end of 0 or past the row means the row's last column. With
                // start 5 and end 3 the loop below does not run, so an empty span counts as plain.
                const int from = std::max(ns, 1), to = (ne <= 0 || ne > len) ? len : ne;
                bool plain = true;
                for (int i = from; i <= to; ++i)
                    plain = plain && t[i - 1].unicode() < 256 && t[i - 1] != u'\t';
                EXPECT_EQ(s.IsAnsiBetween(line, ns, ne), plain) << line << ' ' << ns << ' ' << ne;
            }
        }
    }
    EXPECT_FALSE(s.IsAnsiBetween(2, 1, 1));   // no such line
}

// The whole row, read where it lies: as the caret's measure asks it of a row before the forced wrap cuts it.
TEST(TQvMemoStringsTest, WholeRowsAreAnsiWithoutATabOrAUnitAboveFF)
{
    TQvMemoStrings s;
    // The units that decide sit at the start, in the middle and at the end, so a scan that skips
    // its tail or its first block fails here. The repeated row has 227 * 200 = 45400 units and the
    // last one 70000, so long rows are read to the end too.
    const struct {
        QString Text;
        bool Ansi;
    } rows[] = {{QString(), true},
                {EveryLatin1Unit().repeated(200), true},
                {EveryLatin1Unit() + QStringLiteral("\t"), false},
                {QStringLiteral("\tlead"), false},
                {QStringLiteral("x\u0100"), false},
                {EveryLatin1Unit() + QStringLiteral("\u65e5") + EveryLatin1Unit(), false},
                {QStringLiteral("\u00ff").repeated(70000), true}};
    for (const auto& r : rows) s.Add(r.Text);
    for (int i = 0; i < int(std::size(rows)); ++i) {
        EXPECT_EQ(s.RowIsAnsi(i), rows[i].Ansi) << i;
        // The whole-row answer has to agree with the span from column 1 to the last one. For an
        // empty row the second operand makes the right side true, whatever the span read answers
        // for an end of 0.
        EXPECT_EQ(s.RowIsAnsi(i), s.IsAnsiBetween(i, 1, int(rows[i].Text.size())) || rows[i].Text.isEmpty()) << i;
    }
    // A row made wide by an edit and narrow text again.
    s.Put(4, QStringLiteral("x\u00ff"));
    EXPECT_TRUE(s.RowIsAnsi(4));
    EXPECT_FALSE(s.RowIsAnsi(int(std::size(rows))));   // no such row
    EXPECT_FALSE(s.RowIsAnsi(-1));
}

TEST(TQvMemoStringsTest, ReadsOutsideTheRowsAnswerDefaults)
{
    TQvMemoStrings s;
    // The Unix style makes the default attribute recognisable: its line-break flags must follow
    // the document style, LF set and CR not, even for a row that does not exist.
    s.SetSysTextTypeValue(sttUnix);
    s.Add(QStringLiteral("a"));
    // With one row stored, these are the index before the first row, the one just behind the last
    // and one far outside.
    for (int i : {-1, 1, 100}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.Get(i), QString());
        EXPECT_EQ(s.GetLineLength(i), 0);
        EXPECT_FALSE(s.GetHiddenLine(i));
        EXPECT_FALSE(s.IsLineWrapped(i));
        EXPECT_EQ(s.GetPointerToListItem(i), nullptr);
        EXPECT_EQ(s.GetLineStringFromThread(i), QString());
        // The list starts with an entry, so the check below shows that a failed read empties the
        // caller's list and does not just leave it alone.
        TSpellList l{TSpellRec{1, 2, 3, 4}};
        EXPECT_EQ(s.GetSpellList(i, l), 0);
        EXPECT_TRUE(l.isEmpty());
        TAttribute* a = s.GetLineAttribute(i);
        EXPECT_EQ(a->Bookmark, -1);
        // From the second pass on this also proves a reset: the pass before wrote 7 into the
        // scratch attribute, and a new request must show -1 again.
        EXPECT_EQ(a->UndoNr, -1);
        EXPECT_EQ(a->ChangeLastSavedAt, -100);
        EXPECT_TRUE(a->LinefeedLF());
        EXPECT_FALSE(a->LinefeedCR());
        a->UndoNr = 7;   // writing to the scratch attribute changes no row
        EXPECT_EQ(s.GetLineAttribute(0)->UndoNr, -1);
        EXPECT_EQ(s.GetLineAttributeFromThread(i).UndoNr, -1);
    }
}

TEST(TQvMemoStringsTest, WritersRaiseListErrors)
{
    TQvMemoStrings s;
    s.Add(QStringLiteral("a"));
    // Turns the outcome of a call into a text. A call that raises nothing yields "no error", so a
    // missing exception shows up as a plain mismatch; an exception of another type is not caught
    // here and fails the test.
    const auto message = [&](auto fn) {
        try {
            fn();
        } catch (const EStringListError& e) {
            return e.Message();
        }
        return QStringLiteral("no error");
    };
    QString buf = QStringLiteral("xyz");
    int len = 3;
    EXPECT_EQ(message([&] { s.Put(1, QStringLiteral("b")); }), QStringLiteral("List index out of bounds (1)"));
    EXPECT_EQ(message([&] { s.Put(-1, QStringLiteral("b")); }), QStringLiteral("List index out of bounds (-1)"));
    EXPECT_EQ(message([&] { s.SetLineString(5, QStringLiteral("b")); }), QStringLiteral("List index out of bounds (5)"));
    EXPECT_EQ(message([&] { s.SetLineBufferPlain(2, buf, len); }), QStringLiteral("List index out of bounds (2)"));
    // Insert accepts a position up to the row count; with one row, 3 leaves a hole and is refused.
    // InsertRowText, in contrast, fills such a hole with empty rows.
    EXPECT_EQ(message([&] { s.Insert(3, QStringLiteral("b")); }), QStringLiteral("List index out of bounds (3)"));
    // The index checks come first because sorting changes the answer: from here on even the valid
    // index 0 is refused by Put and Insert, and only Add may place a row.
    s.SetSorted(true);
    EXPECT_EQ(message([&] { s.Put(0, QStringLiteral("b")); }), QStringLiteral("Operation not allowed on sorted list"));
    EXPECT_EQ(message([&] { s.Insert(0, QStringLiteral("b")); }), QStringLiteral("Operation not allowed on sorted list"));
    s.SetDuplicates(dupError);
    // "A" collides with the stored "a", so duplicates are found without regard to case. The
    // refused Add must leave the list as it was, which the last check confirms.
    EXPECT_EQ(message([&] { s.Add(QStringLiteral("A")); }), QStringLiteral("String list does not allow duplicates"));
    EXPECT_EQ(Rows(s), QStringList{QStringLiteral("a")});
}

TEST(TQvMemoStringsTest, SilentAndNotifyingChanges)
{
    TQvMemoTestHost host;
    TQvMemoStrings s(&host);
    s.Add(QStringLiteral("seed"));
    s.Add(QStringLiteral("more"));
    struct Case {
        const char* name;
        std::function<void()> op;
        bool notifies;
    };
    // The operations run in this order on one shared store, so each sees the rows its forerunners
    // left. They capture the store by reference and are called only while it lives.
    const std::vector<Case> cases = {
        {"Add", [&] { s.Add(QStringLiteral("x")); }, true},
        {"Insert", [&] { s.Insert(0, QStringLiteral("x")); }, true},
        {"AddLine", [&] { s.AddLine(QStringLiteral("x"), s.CreateAttribute()); }, true},
        {"PutObject", [&] { s.PutObject(0, new TAttribute); }, true},
        {"Exchange", [&] { s.Exchange(0, 1); }, true},
        {"SwapLines notifying", [&] { s.SwapLines(0, 1, true); }, true},
        {"SwapLines silent", [&] { s.SwapLines(0, 1, false); }, false},
        {"DoAdd", [&] { s.DoAdd(QStringLiteral("x")); }, false},
        {"DoInsert", [&] { s.DoInsert(0, QStringLiteral("x")); }, false},
        {"InsertSilent", [&] { s.InsertSilent(1, QStringLiteral("x")); }, false},
        {"InsertRowText", [&] { s.InsertRowText(1, QStringLiteral("x")); }, false},
        {"Put", [&] { s.Put(0, QStringLiteral("x")); }, false},
        {"DoDelete", [&] { s.DoDelete(0); }, false},
        {"Delete with owner", [&] { s.Delete(0); }, false},
        {"DeleteSilent", [&] { s.DeleteSilent(0, true); }, false},
        {"DeleteLinesSilent", [&] { s.DeleteLinesSilent(0, 0, false); }, false},
        {"PrepareLines", [&] { s.PrepareLines(0, 3); }, false},
        {"Clear", [&] { s.Clear(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tops the store up to three rows so that the indices 0 and 1 used by the cases exist.
        // This happens before the handlers are bound, so padding cannot appear in the log.
        while (s.Count() < 3)
            s.DoAdd(QStringLiteral("pad"));
        Events ev;
        ev.Bind(s);
        c.op();
        // Comparing the whole log checks three things: each notification comes once, "changing"
        // comes before "change", and a silent operation raises neither.
        const QStringList want = c.notifies ? QStringList{QStringLiteral("changing"), QStringLiteral("change")} : QStringList();
        EXPECT_EQ(ev.log, want);
        // The handlers point into the log object of this pass, which dies at the closing brace;
        // left in place, the padding or operation of the next pass could call into a dead object.
        s.OnChange = nullptr;
        s.OnChanging = nullptr;
    }
    // An update bracket fires nothing at all in the store, and counts LockCount.
    Events ev;
    ev.Bind(s);
    s.BeginUpdate();
    s.BeginUpdate();
    EXPECT_EQ(s.LockCount(), 1);   // the hook runs for the outermost bracket only
    s.Add(QStringLiteral("inside"));
    s.EndUpdate();
    s.EndUpdate();
    // One EndUpdate more than there were BeginUpdate calls: the surplus is ignored and the count
    // stays at 0 instead of turning negative.
    s.EndUpdate();
    EXPECT_EQ(s.LockCount(), 0);
    EXPECT_TRUE(ev.log.isEmpty());
}

TEST(TQvMemoStringsTest, InsertionsAndRemovalsKeepOrder)
{
    TQvMemoStrings s;
    for (const char* t : {"a", "b", "c", "d"})
        s.Add(QString::fromLatin1(t));
    // The count names the rows a block needs in total, one of which is already there. So 1 adds
    // nothing and 3 adds two empty rows, moving "b" from index 1 to 3.
    s.PrepareLines(1, 1);
    EXPECT_EQ(s.Count(), 4);
    s.PrepareLines(1, 3);
    EXPECT_EQ(Rows(s), (QStringList{"a", "", "", "b", "c", "d"}));
    // Both ends belong to the range: 1 to 2 removes two rows.
    s.DeleteLinesSilent(1, 2, false);
    EXPECT_EQ(Rows(s), (QStringList{"a", "b", "c", "d"}));
    s.DeleteLinesSilent(2, 1, false);   // endLine = startLine - 1 removes nothing
    s.DeleteLinesSilent(2, 4, false);   // past the end: nothing
    EXPECT_EQ(s.Count(), 4);
    // With four rows, position 6 first needs empty rows at 4 and 5. A negative position, as in the
    // next insertion, means the front.
    s.InsertRowText(6, QStringLiteral("g"));   // pads with empty rows
    EXPECT_EQ(Rows(s), (QStringList{"a", "b", "c", "d", "", "", "g"}));
    s.InsertRowText(-3, QStringLiteral("first"));
    EXPECT_EQ(s.Get(0), QStringLiteral("first"));
    // DoDelete ignores an index outside the rows where Put and Insert raise an error. The visible
    // count below must not drop either, so the ignored calls may not touch it: 7 + 1 rows, all
    // visible.
    s.DoDelete(-1);
    s.DoDelete(100);
    EXPECT_EQ(s.Count(), 8);
    EXPECT_EQ(s.VisibleCount(), 8);
}

// Edits that jump about the rows (as at many carets), each step checked against a plain list: rows, their
// attributes and the 8-bit and wide kinds stay with their text wherever the free slots lie.
TEST(TQvMemoStringsTest, EditsAtScatteredPlacesKeepRowsAndAttributes)
{
    TQvMemoStrings s;
    QStringList model;
    QList<int> marks;   // UndoNr of each row's attribute, -1 for none set
    // Every third row contains U+4E00 and is stored wide, the others narrow, so the edits below
    // move both kinds past each other.
    for (int i = 0; i < 200; ++i) {
        const QString t = (i % 3 ? QStringLiteral("row ") : QStringLiteral("r\u00f6w \u4e00")) + QString::number(i);
        s.Add(t);
        model << t;
        marks << -1;
    }
    // A fixed seed makes every run take the same steps, so a failing step number can be
    // reproduced. The unsigned arithmetic wraps by definition, and the shift drops the lowest
    // bits, which repeat after very few steps in such a generator.
    unsigned seed = 7;
    auto next = [&seed](int n) { seed = seed * 1103515245u + 12345u; return int((seed >> 8) % unsigned(n)); };
    for (int step = 0; step < 600; ++step) {
        const int at = next(int(model.size()));
        // Insertions and deletions have two chances in eight each; marking, exchanging, replacing
        // and appending have one each. Every branch makes the same change in the store and in the
        // model.
        switch (next(8)) {
        case 0: case 1: {
            const QString t = QStringLiteral("new %1").arg(step);
            s.Insert(at, t);
            model.insert(at, t);
            marks.insert(at, -1);
            break;
        }
        case 2: case 3:
            s.Delete(at);
            model.removeAt(at);
            marks.removeAt(at);
            break;
        case 4:
            // The step number serves as a mark on the row's attribute. It has to travel with the
            // row through later insertions, deletions and exchanges, and is compared once after
            // the last step.
            s.GetLineAttribute(at)->UndoNr = step;
            marks[at] = step;
            break;
        case 5: {
            // The second row may turn out to be the first one again, so exchanging a row with
            // itself is covered.
            const int b = next(int(model.size()));
            s.Exchange(at, b);
            model.swapItemsAt(at, b);
            marks.swapItemsAt(at, b);
            break;
        }
        case 6:
            // Replacing the text leaves the list of marks alone: Put must keep the attribute the
            // row already has.
            s.Put(at, QStringLiteral("put \u00e9%1").arg(step));
            model[at] = QStringLiteral("put \u00e9%1").arg(step);
            break;
        default:
            s.Add(QStringLiteral("end"));
            model << QStringLiteral("end");
            marks << -1;
            // Leaves between 0 and 49 spare slots behind the rows, so later edits meet storage of
            // varying slack, including none at all.
            s.SetCapacity(s.Count() + next(50));
            break;
        }
        // Keeps the model at 50 rows or more. Without it the deletions could empty the list, and
        // the next draw of a row index would divide by zero.
        if (model.size() < 50) {
            s.Add(QStringLiteral("more"));
            model << QStringLiteral("more");
            marks << -1;
        }
        // Stops at the first step that differs; going on would only report follow-up errors of the
        // same cause.
        ASSERT_EQ(Rows(s), model) << "step " << step;
    }
    for (int i = 0; i < model.size(); ++i)
        if (marks[i] >= 0) EXPECT_EQ(s.GetLineAttribute(i)->UndoNr, marks[i]) << "row " << i;
    // An insertion in the middle right before Sort makes sorting start from wherever that edit
    // left the free slots.
    s.Insert(10, QStringLiteral("gap in the middle"));
    s.Sort();
    model.insert(10, QStringLiteral("gap in the middle"));
    QStringList sorted = Rows(s);
    // The store sorts by its own comparison, which may order texts differently from
    // QStringList::sort. So the order is checked with the store's comparison, and the content
    // separately, after sorting both lists the same way with Qt.
    const auto before = [](const QString& a, const QString& b) { return TElWideStringList::CompareStrings(a, b) < 0; };
    EXPECT_TRUE(std::is_sorted(sorted.cbegin(), sorted.cend(), before));
    sorted.sort();
    model.sort();
    EXPECT_EQ(sorted, model);
    // Sort orders the rows once and does not make the list a sorted one, so Insert is still
    // allowed. The Clear after this edit must also forget where the free slots were, or the next
    // row would land in the wrong place.
    s.Insert(5, QStringLiteral("x"));
    s.Clear();
    s.Add(QStringLiteral("after clear"));
    EXPECT_EQ(Rows(s), QStringList{QStringLiteral("after clear")});
}

TEST(TQvMemoStringsTest, MoveKeepsTheRowAttribute)
{
    TQvMemoStrings s;
    for (const char* t : {"a", "b", "c"})
        s.Add(QString::fromLatin1(t));
    s.GetLineAttribute(0)->UndoNr = 5;
    // The target is the index the row has afterwards: moving 0 to 2 in a list of three puts it
    // last. Its mark must arrive with it, and the row that moves up to index 0 must not inherit
    // it.
    s.Move(0, 2);
    EXPECT_EQ(Rows(s), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(s.GetLineAttribute(2)->UndoNr, 5);
    EXPECT_EQ(s.GetLineAttribute(0)->UndoNr, -1);
}

TEST(TQvMemoStringsTest, DeleteWithOwnerRestoresTheCaret)
{
    struct Case {
        int rows, caretX, caretY, index, wantX, wantY;
    };
    const Case cases[] = {
        {1, 5, 0, 0, 0, 0},   // the only row: column 0
        {3, 4, 2, 0, 4, 1},   // a row above the caret line
        {3, 4, 1, 1, 4, 1},   // the caret line itself
        {3, 4, 0, 2, 4, 0},   // a row below
    };
    for (const Case& c : cases) {
        TQvMemoTestHost host;
        TQvMemoStrings s(&host);
        for (int i = 0; i < c.rows; ++i)
            s.Add(QString::number(i));
        // Set after the rows are added, so that filling the store cannot disturb the starting
        // position.
        host.FCurX = c.caretX;
        host.FCurY = c.caretY;
        s.Delete(c.index);
        EXPECT_EQ(s.Count(), c.rows - 1);
        EXPECT_EQ(host.FCurX, c.wantX) << c.index;
        EXPECT_EQ(host.FCurY, c.wantY) << c.index;
    }
}

TEST(TQvMemoStringsTest, TabsExpandOnlyForAnOwnerThatDropsThem)
{
    TQvMemoTestHost host;
    host.FTabSize = 4;
    host.FPreserveTab = false;
    TQvMemoStrings s(&host);
    // A tab fills up to the next multiple of 4: "a" plus tab takes three blanks, a leading tab
    // four. Add and DoInsert expand for this owner, while Put stores the text as given.
    s.Add(QStringLiteral("a\tb"));
    s.DoInsert(0, QStringLiteral("\tx"));
    s.DoAdd(QStringLiteral("raw\t"));
    s.Put(2, QStringLiteral("p\tq"));
    EXPECT_EQ(Rows(s), (QStringList{"    x", "a   b", "p\tq"}));
    // The same text through SetLineString is expanded, unlike through Put just above.
    s.SetLineString(2, QStringLiteral("p\tq"));
    EXPECT_EQ(s.Get(2), QStringLiteral("p   q"));
    QString buf = QStringLiteral("\tab\tREST");
    int len = 4;
    // The length goes in and comes out. Only the first 4 units are read, so "REST" is ignored;
    // they expand to 4 blanks, "ab" and 2 blanks, and the length returned is 8.
    s.SetLineBuffer(2, buf, len);
    EXPECT_EQ(len, 8);
    EXPECT_EQ(s.Get(2), QStringLiteral("    ab  "));
    host.FPreserveTab = true;
    s.Add(QStringLiteral("k\tk"));
    EXPECT_EQ(s.Get(3), QStringLiteral("k\tk"));
    // Without an owner there is no tab setting to consult, and the tab stays.
    TQvMemoStrings free;
    free.Add(QStringLiteral("k\tk"));
    EXPECT_EQ(free.Get(0), QStringLiteral("k\tk"));
}

TEST(TQvMemoStringsTest, NewRowsTakeLineBreakFlagsOfTheDocumentStyle)
{
    struct Case {
        TSysTextType style;
        bool cr, lf;
    };
    // A mixed style gives new rows the same breaks as its plain counterpart. The flags are kept in
    // the second flag word, which is why the first one is expected to be 0 below.
    for (const Case c : {Case{sttWindows, true, true}, Case{sttUnix, false, true}, Case{sttMac, true, false},
                         Case{sttMixedWindows, true, true}, Case{sttMixedUnix, false, true}, Case{sttMixedMac, true, false}}) {
        TQvMemoStrings s;
        s.SetSysTextTypeValue(c.style);
        s.Add(QStringLiteral("x"));
        TAttribute* a = s.GetLineAttribute(0);
        EXPECT_EQ(a->LinefeedCR(), c.cr) << c.style;
        EXPECT_EQ(a->LinefeedLF(), c.lf) << c.style;
        EXPECT_EQ(a->FBooleanArray, 0u);
        EXPECT_TRUE(a->Enabled);
        EXPECT_EQ(a->NodeLevel, -1);
        EXPECT_EQ(a->BookmarkOffset, -1);
    }
}

// A new dictionary for the whole text: every row is flagged for a new check and loses its marks, whether it keeps
// an attribute object or the compact record; nothing else of the row changes.
TEST(TQvMemoStringsTest, RespellAllRowsFlagsEveryRowAndDropsItsMarks)
{
    TQvMemoStrings s;
    for (int i = 0; i < 4; ++i) s.Add(QStringLiteral("row %1").arg(i));
    // Row 1 gets an attribute object with marks, row 3 already has the flag set, and rows 0 and 2
    // stay untouched, so each starting state a row can have here is present.
    TAttribute* marked = s.GetLineAttribute(1);
    marked->SpellList = {TSpellRec{1, 2, 3, 4}};
    marked->Bookmark = 5;
    s.SetRowFlag(3, abSpellCheck, true);
    s.RespellAllRows();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(s.GetLineAttributeObject(i)->SpellCheck()) << i;
        TSpellList l;
        EXPECT_EQ(s.GetSpellList(i, l), 0) << i;
    }
    // The bookmark stands for the fields that a new check must leave alone.
    EXPECT_EQ(s.GetLineAttributeObject(1)->Bookmark, 5);
    EXPECT_EQ(s.GetLineString(2), QStringLiteral("row 2"));
}

// A fold scan's start: the temporary fold marks of the rows asked go, on rows with an object and on compact rows
// alike (which stay compact), across more rows than one lock covers; the kept fold fields, other flags and rows
// outside the range stay.
TEST(TQvMemoStringsTest, ClearTempFoldMarksClearsTheRangeAndKeepsRowsCompact)
{
    // The caller passes the flags to clear as masks, one for each flag word; the store then clears
    // just these and keeps, for example, abNodeHead.
    constexpr std::uint32_t kTempBits = (1u << abTempNodeHead) | (1u << abTempNodeEnd);
    constexpr std::uint16_t kTemp2 = 1u << ab2TempNodeEndBefore;
    TQvMemoStrings s;
    constexpr int n = 20000;
    for (int i = 0; i < n; ++i) s.Add(QStringLiteral("row %1").arg(i));
    // NodeLevel belongs to the kept fold and must survive, while the three fields after it are
    // temporary and must go back to their defaults.
    TQvMemoStrings::TRowFoldFields f;
    f.NodeLevel = 2;
    f.TempNodeLevel = 3;
    f.TempNodeTopIdNr = 9;
    f.ceTempListItem = ceClass;
    for (int i = 0; i < n; ++i) {
        s.SetRowFoldFields(i, f);
        s.SetRowFlag(i, abTempNodeHead, true);
        s.SetRowFlag(i, abNodeHead, true);
    }
    // Asking for a changeable attribute gives row 10 an object of its own, with marks the compact
    // record is not used for here; all other rows stay compact.
    TAttribute* object = s.GetLineAttribute(10);
    object->TempNodeTopIdNrList = {4, 5};
    object->SetTempNodeEndBefore(true);
    // The range includes both ends, 5 to 19998. Rows 4 and 19999 lie just outside and are checked
    // for being unchanged, rows 5 and 19998 for being cleared.
    s.ClearTempFoldMarks(5, n - 2, kTempBits, kTemp2);
    for (int i : {0, 4, n - 1}) {
        EXPECT_EQ(s.RowFoldFields(i), f) << i;
        EXPECT_TRUE(s.RowFlag(i, abTempNodeHead)) << i;
    }
    TQvMemoStrings::TRowFoldFields cleared = f;
    cleared.TempNodeLevel = -1;
    cleared.TempNodeTopIdNr = 0;
    cleared.ceTempListItem = ceNone;
    for (int i : {5, 10, 9000, n - 2}) {
        EXPECT_EQ(s.RowFoldFields(i), cleared) << i;
        EXPECT_FALSE(s.RowFlag(i, abTempNodeHead)) << i;
        EXPECT_TRUE(s.RowFlag(i, abNodeHead)) << i;
    }
    // Clearing must not create an attribute object for a compact row; in a long text that would
    // cost one object for each row scanned.
    EXPECT_FALSE(s.HasAttributeObject(9000));
    EXPECT_TRUE(s.GetLineAttributeObject(10)->TempNodeTopIdNrList.isEmpty());
    EXPECT_FALSE(s.GetLineAttributeObject(10)->TempNodeEndBefore());
    // To < 0: to the end.
    s.ClearTempFoldMarks(0, -1, kTempBits, kTemp2);
    EXPECT_EQ(s.RowFoldFields(n - 1), cleared);
}

TEST(TQvMemoStringsTest, AttributeCopyRules)
{
    TQvMemoStrings s;
    s.Add(QStringLiteral("src"));
    s.Add(QStringLiteral("dst"));
    TAttribute* src = s.GetLineAttribute(0);
    // Every field gets a value different from its default, so a field that was copied and one that
    // was left out can be told apart below.
    src->FBooleanArray = 0x80000005;
    src->FBooleanArray2 = 0x000F;
    src->Bookmark = 3;
    src->BookmarkOffset = 9;
    src->UndoNr = 12;
    src->ChangeHistory = 4;
    src->LineNr = 8;
    src->Indent = 2;
    src->TodoId = 6;
    src->SelNodeTopIdNr = 5;
    src->TextDiffKind = 2;
    src->Enabled = false;
    src->SpellList = {TSpellRec{1, 2, 3, 4}};
    src->Style.SetValue(0, true);
    src->Style.Properties.BracketId = 4;
    src->Braces1 = QStringLiteral("((");
    src->NodeTopIdNrList = {7, 8};
    src->ceListItem = ceFunction;
    src->NodeLevel = 2;

    // CopyAttribute: a new object; style, offset, indent, to-do and selection fold are not copied.
    auto copy = s.CopyAttribute(src);
    EXPECT_EQ(copy->FBooleanArray, 0x80000005u);
    EXPECT_EQ(copy->FBooleanArray2, 0x000F);
    EXPECT_EQ(copy->Bookmark, 3);
    EXPECT_EQ(copy->UndoNr, 12);
    EXPECT_EQ(copy->LineNr, 8);
    EXPECT_FALSE(copy->Enabled);
    EXPECT_EQ(copy->TextDiffKind, 2);
    EXPECT_EQ(copy->SpellList.size(), 1);
    EXPECT_EQ(copy->Braces1, QStringLiteral("(("));
    EXPECT_EQ(copy->NodeTopIdNrList, (QList<int>{7, 8}));
    EXPECT_EQ(copy->ceListItem, ceFunction);
    EXPECT_EQ(copy->Style, TStyle());
    EXPECT_EQ(copy->BookmarkOffset, -1);
    EXPECT_EQ(copy->Indent, 0);
    EXPECT_EQ(copy->TodoId, 0);
    EXPECT_EQ(copy->SelNodeTopIdNr, 0);
    // The copy's lists are independent: changing an entry in the copy must not reach the row's own
    // attribute.
    copy->NodeTopIdNrList[0] = 99;
    EXPECT_EQ(src->NodeTopIdNrList[0], 7);

    // SetLineAttribute copies into the row's own object and keeps its style, enabled state, compare mark and breaks.
    s.GetLineAttribute(1)->Style.NodeSection = 42;
    // The row gets a style and a line-break flag of its own first, so the checks can show that
    // these survive the copy.
    s.GetLineAttribute(1)->FBooleanArray2 = kLinefeedLFMask;
    // The two copies differ in which fields they take. CopyAttribute brings TextDiffKind and drops
    // SelNodeTopIdNr; SetLineAttribute does the reverse. Of the source's second flag word 0x000F
    // only 0x3 arrives, while the LF flag seen below is the row's own.
    s.SetLineAttribute(1, *src);
    const TAttribute* d = s.GetLineAttribute(1);
    EXPECT_EQ(d->FBooleanArray, 0x80000005u);
    EXPECT_EQ(d->FBooleanArray2, kLinefeedLFMask | 0x3);
    EXPECT_EQ(d->SelNodeTopIdNr, 5);
    EXPECT_EQ(d->Style.NodeSection, 42);
    EXPECT_TRUE(d->Enabled);
    EXPECT_EQ(d->TextDiffKind, 0);
    EXPECT_EQ(d->BookmarkOffset, -1);
    EXPECT_EQ(d->Braces1, QStringLiteral("(("));

    // GetLineAttributeObject hands out a copy the caller owns.
    auto owned = s.GetLineAttributeObject(0);
    owned->UndoNr = 1;
    EXPECT_EQ(s.GetLineAttribute(0)->UndoNr, 12);
}

TEST(TQvMemoStringsTest, HiddenRowsAndVisibleCount)
{
    TQvMemoStrings s;
    for (int i = 0; i < 4; ++i)
        s.Add(QString::number(i));
    EXPECT_EQ(s.VisibleCount(), 4);
    s.SetHiddenLine(1, true);
    // Hiding a hidden row again must not lower the count a second time: 4 becomes 3 once, and
    // showing the row twice brings it back to 4 once.
    s.SetHiddenLine(1, true);
    EXPECT_EQ(s.VisibleCount(), 3);
    s.SetHiddenLine(1, false);
    s.SetHiddenLine(1, false);
    EXPECT_EQ(s.VisibleCount(), 4);
    // Hiding already took the row out of the count, 4 to 3; deleting it must not subtract it
    // again.
    s.SetHiddenLine(2, true);
    s.DoDelete(2);   // a hidden row was not counted
    EXPECT_EQ(s.VisibleCount(), 3);
    auto hidden = s.CreateAttribute();
    hidden->SetValue(abHidden, true);
    s.AddLine(QStringLiteral("h"), std::move(hidden));
    EXPECT_EQ(s.VisibleCount(), 4);   // added rows count as visible
    EXPECT_TRUE(s.GetHiddenLine(3));
    // A negative count is repaired through the editor.
    TQvMemoTestHost host;
    s.SetMemo(&host);
    // The count is set wrong deliberately. Deleting a visible row would take it from 0 to -1, and
    // the store then asks the editor for the right number, which the call log confirms.
    s.SetVisibleCount(0);
    s.DeleteSilent(0, false);
    EXPECT_EQ(s.VisibleCount(), 3);
    EXPECT_EQ(host.FCalls, QStringList{QStringLiteral("GetVisibleLines")});
}

TEST(TQvMemoStringsTest, WrappedRowsGoWithTheirFirstRow)
{
    TQvMemoStrings s;
    // Three lines as rows: "l0" with two continuation rows, "l1" alone and "l2" with one.
    for (const char* t : {"l0", "l0b", "l0c", "l1", "l2", "l2b"})
        s.Add(QString::fromLatin1(t));
    for (int r : {1, 2, 5})
        s.SetRowFlag(r, abWrapped, true);
    TQvMemoStrings a;
    a.Assign(&s);
    // With the flag set, deleting a first row takes its continuations along: index 0 removes three
    // rows. In the next call the range 1 to 1 names only "l2", yet "l2b" goes too.
    a.DeleteSilent(0, true);
    EXPECT_EQ(Rows(a), (QStringList{"l1", "l2", "l2b"}));
    a.DeleteLinesSilent(1, 1, true);
    EXPECT_EQ(Rows(a), QStringList{"l1"});
    // Assign copied the wrap flags of every row.
    EXPECT_TRUE(s.IsLineWrapped(1));
    a.Assign(&s);
    EXPECT_TRUE(a.IsLineWrapped(5));
    EXPECT_FALSE(a.IsLineWrapped(3));
}

TEST(TQvMemoStringsTest, RealCountAndClear)
{
    TQvMemoStrings s;
    EXPECT_EQ(s.RealCount(), 0);
    s.Add(QStringLiteral("\r\n"));
    // A single row holding nothing but a line break counts as an empty text. As soon as a second
    // row exists both are counted, so the result jumps from 0 to 2.
    EXPECT_EQ(s.RealCount(), 0);
    s.Add(QStringLiteral("x"));
    EXPECT_EQ(s.RealCount(), 2);
    s.GetLineAttribute(0)->UndoNr = 3;
    s.Clear();
    EXPECT_EQ(s.Count(), 0);
    // Clear leaves room for 16 rows instead of giving up all storage.
    EXPECT_EQ(s.Capacity(), 16);
    EXPECT_EQ(s.VisibleCount(), 0);
    s.SetIllegalControlCodes(true);
    s.Add(QStringLiteral("y"));
    // ClearQuick resets the mark for illegal control codes along with the rows.
    s.ClearQuick();
    EXPECT_FALSE(s.IllegalControlCodes());
    EXPECT_EQ(s.Count(), 0);
}

TEST(TQvMemoStringsTest, AssignWithOwnerRefreshesTheEditor)
{
    TQvMemoStrings src;
    src.Add(QStringLiteral("a"));
    src.Add(QStringLiteral("b"));
    src.GetLineAttribute(1)->Style.NodeSection = 5;
    TQvMemoTestHost host;
    TQvMemoStrings s(&host);
    s.Assign(&src);
    EXPECT_EQ(Rows(s), (QStringList{"a", "b"}));
    // The exact order matters here: the editor is told of the change before the syntax states are
    // rebuilt, and the repaint comes last so that it shows the finished states.
    EXPECT_EQ(host.FCalls, (QStringList{"LetRefresh", "LinesChanged(0,0,1)", "SyntaxUpdate(1)", "GetUpStyle(1)",
                                        "SyntaxUpdate(0)", "Refresh"}));
    EXPECT_EQ(s.GetLineAttribute(1)->Style.NodeSection, -1);   // states are computed again
    host.FCalls.clear();
    // With nodes allowed, Assign additionally looks for folds. AssignSilent comes first to show
    // that it calls nothing in the editor even then.
    host.FRegionNodes = host.FAllowNodes = true;
    s.AssignSilent(&src);
    EXPECT_TRUE(host.FCalls.isEmpty());
    s.Assign(&src);
    EXPECT_TRUE(host.FCalls.contains(QStringLiteral("CheckForNodes(0)")));
}

TEST(TQvMemoStringsTest, RepeatedGetOfARowSharesOneString)
{
    TQvMemoStrings s;
    s.Add(QStringLiteral("a row that is read again and again"));
    const QString a = s.Get(0);
    const QString b = s.Get(0);
    // Equal data pointers prove that the second read builds no new string but shares the first.
    // Reading through constData is needed, as a detaching access would give each its own buffer.
    EXPECT_EQ(a.constData(), b.constData());
    // A change must drop the shared string, or the next read would return the old text. The copy
    // held in a stays valid and unchanged, since QString shares its data by reference count.
    s.Put(0, QStringLiteral("changed"));
    EXPECT_EQ(s.Get(0), QStringLiteral("changed"));
    EXPECT_EQ(a, QStringLiteral("a row that is read again and again"));
}

TEST(TQvMemoStringsTest, ThreadReadersCopy)
{
    TQvMemoStrings s;
    s.Add(QStringLiteral("first"));
    s.Add(QStringLiteral("\u4e2dsecond"));
    s.Add(QStringLiteral("third"));
    s.SetRowFlag(1, abWrapped, true);
    TStyle st;
    st.Block.HereDocString = QStringLiteral("EOT");
    s.SetLineStyle(1, st);
    int n = 0;
    // Asked from continuation row 1, the read goes back to the first row and joins an 8-bit and a
    // wide row. The count is the number of rows joined, 2, since "third" starts a line of its own.
    EXPECT_EQ(s.GetUnwrappedLineFromThread(1, n), QStringLiteral("first\u4e2dsecond"));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(s.GetUnwrappedLine(0, n), QStringLiteral("first\u4e2dsecond"));
    // The attribute is returned by value, with the nested style text included, so the reader does
    // not depend on the row afterwards.
    TAttribute a = s.GetLineAttributeFromThread(1);
    EXPECT_EQ(a.Style.Block.HereDocString, QStringLiteral("EOT"));
    EXPECT_TRUE(a.Wrapped());
    EXPECT_EQ(s.GetLineStyleCopy(1).Block.HereDocString, QStringLiteral("EOT"));
    EXPECT_EQ(s.GetLineStringFromThread(1), QStringLiteral("\u4e2dsecond"));
}

namespace {

// A default style with only the cached bit set: enough for the store to treat the row's state as
// valid.
TStyle ValidState()
{
    TStyle st;
    st.SetValue(TQvMemoStrings::kStyleCachedBit, true);
    return st;
}

// Lists the rows whose cached bit is set. It reads copies of the styles, so looking cannot itself
// give a row a state.
std::vector<int> RowsWithState(const TQvMemoStrings& s)
{
    std::vector<int> r;
    for (int i = 0; i < int(s.Count()); ++i)
        if (s.GetLineStyleCopy(i).GetValue(TQvMemoStrings::kStyleCachedBit))
            r.push_back(i);
    return r;
}

} // namespace

// A clear visits only the rows below the store's bound of rows with a state, so the bound must follow every way a
// state reaches a row or a row moves; otherwise a clear leaves a stale state behind (wrong highlighting).
TEST(TQvMemoStringsTest, ClearOfStatesReachesRowsMovedOrStoredPastTheOldEnd)
{
    struct Case {
        const char* name;
        std::vector<int> states;   // rows given a valid state first
        std::function<void(TQvMemoStrings&)> op;
        std::vector<int> after;    // rows holding a state after op
        // Chosen above the states that should stay and below the one that should go. After
        // exchanging rows 20 and 29, a bound still at 21 would make a clear from 25 visit nothing
        // and leave row 29 stale.
        int clearFrom;
        std::vector<int> left;     // rows holding a state after the clear
    };
    // Builds a fresh attribute with a valid state on each call, because the store takes ownership:
    // PutObject receives the released pointer, AddLine the unique pointer itself.
    auto adopted = [] {
        auto a = std::make_unique<TAttribute>();
        a->Style = ValidState();
        return a;
    };
    // How the expected rows arise: five insertions at the top move 10 and 20 to 15 and 25.
    // PrepareLines with 4 adds three rows, so 20 becomes 23. Deleting rows 0 to 4 takes off five.
    // Sorting reverses the thirty rows, k to 29 - k, so 3 and 10 become 26 and 19. Wrapping every
    // row in two moves row k to 2k, and the state stays with the first half: 20 and 40.
    const std::vector<Case> cases = {
        {"rows inserted above", {10, 20}, [](TQvMemoStrings& s) { for (int k = 0; k < 5; ++k) s.Insert(0, "n"); },
         {15, 25}, 22, {15}},
        {"rows inserted between", {10, 20}, [](TQvMemoStrings& s) { s.PrepareLines(12, 4); }, {10, 23}, 21, {10}},
        {"rows inserted below", {10, 20}, [](TQvMemoStrings& s) { s.InsertSilent(25, "n"); }, {10, 20}, 15, {10}},
        {"rows deleted above", {10, 20}, [](TQvMemoStrings& s) { s.DeleteLinesSilent(0, 4, false); }, {5, 15}, 12,
         {5}},
        {"rows deleted below", {10, 20}, [](TQvMemoStrings& s) { s.DeleteLinesSilent(24, 28, false); }, {10, 20}, 18,
         {10}},
        {"rows deleted across the last state", {10, 17, 20},
         [](TQvMemoStrings& s) { s.DeleteLinesSilent(18, 25, false); }, {10, 17}, 11, {10}},
        {"one row deleted above", {10, 20}, [](TQvMemoStrings& s) { s.Delete(0); }, {9, 19}, 15, {9}},
        {"exchange past the end", {10, 20}, [](TQvMemoStrings& s) { s.Exchange(20, 29); }, {10, 29}, 25, {10}},
        {"swap past the end", {10, 20}, [](TQvMemoStrings& s) { s.SwapLines(27, 10, false); }, {20, 27}, 22, {20}},
        {"move past the end", {10, 20}, [](TQvMemoStrings& s) { s.Move(20, 29); }, {10, 29}, 25, {10}},
        {"sort", {3, 10}, [](TQvMemoStrings& s) { s.Sort(); }, {19, 26}, 15, {}},
        {"state set in place", {10, 20},
         [](TQvMemoStrings& s) { s.ModifyLineAttribute(27, [](TAttribute& a) { a.Style = ValidState(); }); },
         {10, 20, 27}, 25, {10, 20}},
        {"attribute adopted", {10, 20}, [&](TQvMemoStrings& s) { s.PutObject(28, adopted().release()); },
         {10, 20, 28}, 21, {10, 20}},
        {"row appended with its attribute", {10, 20}, [&](TQvMemoStrings& s) { s.AddLine("new", adopted()); },
         {10, 20, 30}, 25, {10, 20}},
        {"every row wrapped in two", {10, 20},
         [](TQvMemoStrings& s) { s.RewrapAll([](QStringView t, QList<int>& lens) { lens << 1 << int(t.size()) - 1; }); },
         {20, 40}, 30, {20}},
        {"everything cleared and refilled", {10, 20},
         [](TQvMemoStrings& s) { s.Clear(); for (int k = 0; k < 30; ++k) s.Add("r"); s.SetLineStyle(4, ValidState()); },
         {4}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a store of its own with thirty rows, "r29" down to "r00". The zero
        // padding makes text order equal number order, which the sort case relies on.
        TQvMemoStrings s;
        // Descending texts, so that sorting reverses the rows.
        for (int k = 0; k < 30; ++k)
            s.Add(QStringLiteral("r%1").arg(29 - k, 2, 10, QChar(u'0')));
        for (int r : c.states)
            s.SetLineStyle(r, ValidState());
        c.op(s);
        // Checked before the clear: if the operation had not carried the states to these rows, the
        // result of the clear would say nothing about the bound.
        ASSERT_EQ(RowsWithState(s), c.after);
        s.ClearCachedStylesFrom(c.clearFrom);
        EXPECT_EQ(RowsWithState(s), c.left);
        // The clear lowers the bound, so the next one from there on walks nothing.
        EXPECT_LE(s.CachedStyleBound(), c.clearFrom);
    }
}

TEST(TQvMemoStringsTest, ClearOfStatesKeepsTheRestOfTheState)
{
    TQvMemoStrings s;
    for (int k = 0; k < 4; ++k)
        s.Add("r");
    // The bracket id is a second part of the style beside the cached bit. Clearing may drop only
    // the bit, so the id 7 must still be there afterwards.
    TStyle st = ValidState();
    st.Properties.BracketId = 7;
    s.SetLineStyle(1, st);
    s.SetLineStyle(3, st);
    s.ClearCachedStylesFrom(-5);   // from the first row
    EXPECT_TRUE(RowsWithState(s).empty());
    EXPECT_EQ(s.GetLineStyleCopy(3).Properties.BracketId, 7);
    EXPECT_EQ(s.CachedStyleBound(), 0);
    s.ClearCachedStylesFrom(100);  // past the end: nothing to do
}
