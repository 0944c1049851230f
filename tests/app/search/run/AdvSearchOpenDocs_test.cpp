// Runs over open documents in real tab groups: a replace over two groups replaces in the writable editor with one
// undo record and lists the read-only editor's matches as finds; the current document; a file of a folder run that
// is open is replaced in its editor, not on disk; freeing a run that holds an editor gives the editor back.
#include "FakeSearchDriver.h"
#include "app/documents/DocumentMemo.h"

#include "app/documents/Documents.h"
#include "tests/app/documents/DocumentsTestHost.h"
#include "common/MemIni.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

namespace AdvSearchOpenDocs_test {

class SearchOpenDocsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString data = Dir.path() + "/data";
        QDir().mkpath(data + "/Data");
        Host = std::make_unique<TDocumentsTestHost>(data);
        Docs = std::make_unique<TDocuments>(*Host);
        Docs->ApplySettings();
        Window.resize(700, 400);
        Docs->Panels()->setParent(&Window);
        Docs->Panels()->resize(700, 400);
        Window.show();
    }
    void TearDown() override { Docs.reset(); }
    TQvDocumentMemo* Open(const QString& name, const QByteArray& bytes, int group, bool readOnly = false)
    {
        const QString p = Dir.path() + u'/' + name;
        EXPECT_TRUE(WriteTestFile(p, bytes));
        Docs->SetActiveDocumentView(group);
        EXPECT_TRUE(Docs->LoadFile(p, cpAutoDetect, false, false, true, -1, -1, false, readOnly, false, QString(),
                                   true, true, QString(), nullptr, false));
        return Docs->GetMemoControl(p);
    }
    TAdvSearchOptions Options(bool replace) const
    {
        TAdvSearchOptions o;
        o.sFind = QStringLiteral("alpha");
        o.sReplace = QStringLiteral("omega");
        o.bCase = true;
        o.bReplace = replace;
        o.bListItemsFound = o.bListItemsReplaced = true;
        return o;
    }
    bool Run()
    {
        TAdvSearchThread run(Driver, Docs.get());
        const bool ended = Driver.RunToEnd();
        EXPECT_EQ(Driver.WrongThread, 0);
        return ended;
    }
    static QString Text(TQvMemo* m) { return m->MemoTextLF(); }

    QTemporaryDir Dir;
    QWidget Window;
    std::unique_ptr<TDocumentsTestHost> Host;
    std::unique_ptr<TDocuments> Docs;
    TFakeSearchDriver Driver;
};

TEST_F(SearchOpenDocsTest, ReplaceOverTwoGroupsSkipsTheReadOnlyEditor)
{
    Docs->Panels()->ShowDocumentTabGroups(2, 0, 0);
    TQvDocumentMemo* a = Open("a.txt", "alpha one\nalpha two", 0);
    TQvDocumentMemo* b = Open("b.txt", "x alpha", 1, true);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(b->ReadOnly());
    a->SetTextCursor(3, 1, true);
    const int undoBefore = a->InternalUndoList()->Count();
    Driver.Options = Options(true);
    Driver.Options.bAllOpen = true;
    ASSERT_TRUE(Run());
    EXPECT_EQ(Text(a), "omega one\nomega two");
    EXPECT_EQ(Text(b), "x alpha");
    EXPECT_EQ(Driver.UndoRecords, 1);
    EXPECT_EQ(a->InternalUndoList()->Count(), undoBefore + 1);
    EXPECT_EQ(a->CurX(), 3);  // the caret is given back
    EXPECT_EQ(a->CurY(), 1);
    ASSERT_EQ(Driver.Items.size(), 3u);
    EXPECT_TRUE(Driver.Items[0].Replace);
    EXPECT_FALSE(Driver.Items[2].Replace);  // the read-only editor's match, listed as a find
    EXPECT_EQ(Driver.Items[2].File, b->FilePath());
    ASSERT_EQ(Driver.ProgressInfo.size(), 1u);
    EXPECT_EQ(Driver.ProgressInfo[0], std::make_pair(2, -2));
    a->Undo();
    EXPECT_EQ(Text(a), "alpha one\nalpha two");
    EXPECT_EQ(ReadTestFile(a->FilePath()), "alpha one\nalpha two");  // the editor, not the file
}

TEST_F(SearchOpenDocsTest, CurrentDocumentFromTheSelection)
{
    TQvDocumentMemo* a = Open("a.txt", "alpha\nalpha\nalpha", 0);
    ASSERT_TRUE(a);
    a->SetSelection(0, 1, 5, 1);
    Driver.Options = Options(false);
    Driver.Options.bCurrent = true;
    Driver.Options.bFromSelection = true;
    ASSERT_TRUE(Run());
    ASSERT_EQ(Driver.Items.size(), 1u);
    EXPECT_EQ(Driver.Items[0].Line, 1);
    ASSERT_EQ(Driver.ProgressInfo.size(), 1u);
    EXPECT_EQ(Driver.ProgressInfo[0], std::make_pair(1, -3));
}

TEST_F(SearchOpenDocsTest, AnOpenFileOfAFolderRunIsReplacedInItsEditor)
{
    TQvDocumentMemo* a = Open("a.txt", "alpha", 0);
    ASSERT_TRUE(WriteTestFile(Dir.path() + "/b.txt", "alpha"));
    ASSERT_TRUE(a);
    Driver.Options = Options(true);
    Driver.Options.bFolder = true;
    Driver.Options.sFolder = Dir.path();
    Driver.Options.sFileTypes = QStringLiteral("*.txt");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Text(a), "omega");
    EXPECT_EQ(ReadTestFile(Dir.path() + "/a.txt"), "alpha");
    EXPECT_EQ(ReadTestFile(Dir.path() + "/b.txt"), "omega");
    EXPECT_EQ(Driver.UndoRecords, 1);
}

// The plain replace of a whole text reads the editor's lines in chunks and sets the edits in its rows; from the
// cursor at the text's start the same replace goes through the whole text. Both must leave the same text, marks,
// one undo record, and the same text and marks after undo and redo.
TEST_F(SearchOpenDocsTest, ReplaceInTheRowsAgreesWithTheWholeTextReplace)
{
    QByteArray bytes;
    for (int i = 0; i < 30; ++i)
        bytes += i % 3 ? "alpha beta alpha\n" : "gamma\n";
    bytes += "a long last line with alpha at its end: alpha";
    struct Case {
        const char* find;
        const char* repl;
    } cases[] = {{"alpha", "omega!"}, {"alpha", ""}, {"beta alpha", "b"}, {"alpha", "om\nega"}};
    Docs->Panels()->ShowDocumentTabGroups(2, 0, 0);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repl);
        ++n;
        TQvDocumentMemo* rows = Open(QStringLiteral("rows%1.txt").arg(n), bytes, 0);
        TQvDocumentMemo* whole = Open(QStringLiteral("whole%1.txt").arg(n), bytes, 1);
        ASSERT_TRUE(rows && whole);
        for (TQvDocumentMemo* m : {rows, whole}) {
            m->SetLineChangeMarks(4, 2, true);  // marks from earlier edits, kept per line through undo and redo
            m->SetTextCursor(2, 1, true);
        }
        auto replace = [&](TQvDocumentMemo* m, bool fromCursor) {
            Docs->SetActiveDocumentView(fromCursor ? 1 : 0);
            ASSERT_EQ(Docs->GetMemoControl(), m);
            TFakeSearchDriver d;
            d.Options = Options(true);
            d.Options.sFind = QString::fromLatin1(c.find);
            d.Options.sReplace = QString::fromLatin1(c.repl);
            d.Options.bCurrent = true;
            d.Options.bFromCursor = fromCursor;
            if (fromCursor)
                m->SetTextCursor(0, 0, true);
            TAdvSearchThread run(d, Docs.get(), true);
            run.SetEditorChunkUnits(7);  // a few lines per chunk, and lines longer than a chunk
            run.Start();
            ASSERT_TRUE(d.RunToEnd());
            EXPECT_EQ(d.UndoRecords, 1);
            if (fromCursor)
                m->SetTextCursor(2, 1, true);
        };
        auto marks = [](TQvMemo* m) {
            std::vector<std::pair<int, bool>> v;
            for (int i = 0; i < m->LogicalLineCount(); ++i) {
                int h = 0;
                bool saved = false;
                m->GetLineChangeMarks(i, h, saved);
                v.push_back({h, saved});
            }
            return v;
        };
        const int undoBefore = rows->InternalUndoList()->Count();
        replace(rows, false);
        replace(whole, true);
        EXPECT_EQ(rows->InternalUndoList()->Count(), undoBefore + 1);
        EXPECT_EQ(Text(rows), Text(whole));
        EXPECT_NE(Text(rows), QString::fromUtf8(bytes));
        EXPECT_EQ(marks(rows), marks(whole));
        EXPECT_EQ(rows->CurX(), 2);
        EXPECT_EQ(rows->CurY(), 1);
        EXPECT_TRUE(rows->Modified());
        rows->Undo();
        whole->Undo();
        EXPECT_EQ(Text(rows), QString::fromUtf8(bytes));
        EXPECT_EQ(marks(rows), marks(whole));
        rows->Redo();
        whole->Redo();
        EXPECT_EQ(Text(rows), Text(whole));
        EXPECT_EQ(marks(rows), marks(whole));
    }
}

// A pasted line longer than the forced-wrap width is cut into rows of that width. A match that runs over a cut
// (starting one or two characters before it) is as much a match as one inside a row: replace all (plain and
// case-blind, which read the rows in chunks, and the expression, which reads the whole text), count, find all and
// find next see every one, and undo gives the pasted line back; a replace whose matches all lie inside rows edits
// those rows alone.
TEST_F(SearchOpenDocsTest, APastedLongLineIsSearchedAcrossItsRowCuts)
{
    constexpr int kWidth = 64, kRows = 40;
    QString line;
    std::int64_t expected = 0;
    while (line.size() < kWidth * kRows) {
        const qsizetype cut = (line.size() / kWidth + 1) * kWidth;
        line += QStringLiteral("..foo..");  // one inside the row
        line += QString(cut - line.size() - 1 - expected / 2 % 2, u'.');  // one or two characters before the cut
        line += QStringLiteral("foo");
        expected += 2;
    }
    auto pasted = [&](const char* name) {
        TQvDocumentMemo* m = Docs->NewDefaultTextFile(QString::fromLatin1(name));
        EXPECT_TRUE(m);
        if (!m)
            return m;
        m->SetForcewrapLength(kWidth);
        m->InsertText(line, false);
        QCoreApplication::processEvents();
        EXPECT_EQ(Docs->GetMemoControl(false, false), m);
        EXPECT_GT(m->LineCount(), kRows / 2);  // cut into rows
        EXPECT_EQ(Text(m), line);
        return m;
    };
    // Every row of the text stays within the width (a line set whole is cut again).
    auto rowsFit = [&](TQvMemo* m) {
        for (int r = 0; r < m->LineCount(); ++r)
            if (m->Lines()->GetLineLength(r) > kWidth)
                return false;
        return true;
    };
    const struct {
        const char* name;
        bool regular, matchCase;
        const char* find;
        const char* replacement;
        std::int64_t count;
    } replaces[] = {{"plain", false, true, "foo", "qux", expected},
                    {"case-blind", false, false, "foo", "Q", expected},
                    {"expression", true, true, "f[o]o", "quuuux", expected},
                    {"inside the rows only", false, true, "..foo..", "!", expected / 2}};
    for (const auto& c : replaces) {
        SCOPED_TRACE(c.name);
        TQvDocumentMemo* m = pasted(c.name);
        ASSERT_TRUE(m);
        TFakeSearchDriver d;
        d.Options = Options(true);
        d.Options.sFind = QString::fromLatin1(c.find);
        d.Options.sReplace = QString::fromLatin1(c.replacement);
        d.Options.bRegular = c.regular;
        d.Options.bCase = c.matchCase;
        d.Options.bCurrent = true;
        d.Options.bListItemsFound = d.Options.bListItemsReplaced = false;  // counted, as the replace dialog does
        TAdvSearchThread run(d, Docs.get(), true);
        run.Start();
        ASSERT_TRUE(d.RunToEnd());
        EXPECT_EQ(d.Count, c.count);
        const QString replaced = QString(line).replace(c.regular ? QStringLiteral("foo") : QString::fromLatin1(c.find),
                                                       QString::fromLatin1(c.replacement));
        EXPECT_EQ(Text(m), replaced);
        EXPECT_TRUE(rowsFit(m));
        m->Undo();
        EXPECT_EQ(Text(m), line);
        EXPECT_TRUE(rowsFit(m));
        m->Redo();
        EXPECT_EQ(Text(m), replaced);
    }
    TQvDocumentMemo* m = pasted("finds");
    ASSERT_TRUE(m);
    for (const bool count : {true, false}) {
        SCOPED_TRACE(count ? "count" : "find all");
        TFakeSearchDriver d;
        d.Options = Options(false);
        d.Options.sFind = QStringLiteral("foo");
        d.Options.bCurrent = true;
        d.Options.bCount = count;
        TAdvSearchThread run(d, Docs.get(), true);
        run.Start();
        ASSERT_TRUE(d.RunToEnd());
        EXPECT_EQ(std::int64_t(d.Items.size()), expected);  // a count lists each match for its dialog
    }
    m->SetTextCursor(0, 0, true);
    std::int64_t found = 0;
    while (m->FindText(QStringLiteral("foo"), frDownward | frCase) && found <= expected)
        ++found;
    EXPECT_EQ(found, expected);
}

// What `perl -pe` makes of the bytes with the expression (the reference for a replace's result).
QByteArray PerlReplaced(const QString& dir, const QByteArray& bytes, const QString& expression)
{
    const QString in = dir + "/perl-in.txt";
    if (!WriteTestFile(in, bytes))
        return {};
    QProcess perl;
    perl.start(QStringLiteral("perl"), {QStringLiteral("-pe"), expression, in});
    if (!perl.waitForFinished(120000) || perl.exitCode() != 0)
        return {};
    return perl.readAllStandardOutput();
}

// Replace All over a line of 20 MB with 208,400 matches (a pasted one and one read from disk, cut into rows of
// 8,192 characters) gives the bytes perl gives, for a replacement longer than the match, one in a selection and
// one with groups; one undo gives back the original bytes, and nothing is reported as replaced that was not.
TEST_F(SearchOpenDocsTest, ReplaceAllOnATwentyMegabyteLineGivesPerlsBytesAndOneUndoRestores)
{
    constexpr int kMatches = 208400;
    QByteArray bytes;
    bytes.reserve(20 * 1024 * 1024 + 1024);
    for (int i = 0; i < kMatches; ++i) {
        bytes += "alpha";
        bytes += QByteArray(90 + i % 7, '.');
    }
    ASSERT_GT(bytes.size(), 20 * 1000 * 1000);
    const QString line = QString::fromLatin1(bytes);
    const struct {
        const char* name;
        bool regular, selection, pasted;
        const char* find;
        const char* replacement;
        const char* perl;
    } cases[] = {
        {"longer replacement, from disk", false, false, false, "alpha", "omega-omega", "s/alpha/omega-omega/g"},
        {"longer replacement, pasted", false, false, true, "alpha", "omega-omega", "s/alpha/omega-omega/g"},
        {"groups", true, false, false, "(al)(pha)", "\\2-\\1-\\2", "s/(al)(pha)/$2-$1-$2/g"},
        // Rows 10 to 2,000 (of the rows' width each).
        {"in a selection", false, true, false, "alpha", "omega-omega",
         "substr($_, 10 * %1, 1990 * %1) =~ s/alpha/omega-omega/g"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TQvDocumentMemo* m = nullptr;
        ++n;
        if (c.pasted) {
            m = Docs->NewDefaultTextFile(QStringLiteral("pasted"));
            ASSERT_TRUE(m);
            m->InsertText(line, false);
            QCoreApplication::processEvents();
        } else {
            m = Open(QStringLiteral("long%1.txt").arg(n), bytes, 0);
            ASSERT_TRUE(m);
        }
        ASSERT_GT(m->LineCount(), 2000) << "the line is held in rows";
        const int width = m->Lines()->GetLineLength(10);
        ASSERT_GE(width, 4096);
        const QByteArray want = PerlReplaced(Dir.path(), bytes, QString::fromLatin1(c.perl).arg(width));
        ASSERT_FALSE(want.isEmpty()) << "perl ran";
        if (c.selection) {
            m->SetSelectionFields(0, 10, 0, 2000);
            m->SetTextCursor(0, 2000, false);
        }
        TFakeSearchDriver d;
        d.Options = Options(true);
        d.Options.sFind = QString::fromLatin1(c.find);
        d.Options.sReplace = QString::fromLatin1(c.replacement);
        d.Options.bRegular = c.regular;
        d.Options.bCurrent = true;
        d.Options.bFromSelection = c.selection;
        d.Options.bListItemsFound = d.Options.bListItemsReplaced = false;
        TAdvSearchThread run(d, Docs.get(), true);
        run.Start();
        ASSERT_TRUE(d.RunToEnd(300000));
        EXPECT_EQ(d.End.ErrorMessage, QString());
        EXPECT_TRUE(m->Modified());
        if (!c.selection)
            EXPECT_EQ(d.Count, kMatches);
        // (Compared whole, shown by size: a difference of 20 MB is no message.)
        const QByteArray replaced = Text(m).toLatin1();
        EXPECT_TRUE(replaced == want) << replaced.size() << " bytes, perl's " << want.size();
        m->Undo();
        const QByteArray undone = Text(m).toLatin1();
        EXPECT_TRUE(undone == bytes) << "one undo: " << undone.size() << " bytes, the original's " << bytes.size();
        if (!c.pasted)
            EXPECT_FALSE(m->Modified()) << "the undo comes back to the file as opened";
    }
}

// The same for a file of 100 MB in a million lines with two million matches.
TEST_F(SearchOpenDocsTest, ReplaceAllOfTwoMillionMatchesInAHundredMegabyteFileGivesPerlsBytes)
{
    constexpr int kLines = 1000000;
    QByteArray bytes;
    bytes.reserve(std::size_t(kLines) * 101);
    for (int i = 0; i < kLines; ++i) {
        bytes += "alpha";
        bytes += QByteArray(40 + i % 5, '.');
        bytes += "alpha";
        bytes += QByteArray(49 - i % 5, ':');
        bytes += '\n';
    }
    ASSERT_GE(bytes.size(), 100 * 1000 * 1000);
    const QByteArray want = PerlReplaced(Dir.path(), bytes, QStringLiteral("s/alpha/omega-omega/g"));
    ASSERT_FALSE(want.isEmpty()) << "perl ran";
    TQvDocumentMemo* m = Open(QStringLiteral("big.txt"), bytes, 0);
    ASSERT_TRUE(m);
    TFakeSearchDriver d;
    d.Options = Options(true);
    d.Options.sReplace = QStringLiteral("omega-omega");
    d.Options.bCurrent = true;
    d.Options.bListItemsFound = d.Options.bListItemsReplaced = false;
    TAdvSearchThread run(d, Docs.get(), true);
    run.Start();
    ASSERT_TRUE(d.RunToEnd(300000));
    EXPECT_EQ(d.End.ErrorMessage, QString());
    EXPECT_EQ(d.Count, 2 * kLines);
    const QByteArray replaced = Text(m).toLatin1();
    EXPECT_TRUE(replaced == want) << replaced.size() << " bytes, perl's " << want.size();
    m->Undo();
    const QByteArray undone = Text(m).toLatin1();
    EXPECT_TRUE(undone == bytes) << "one undo: " << undone.size() << " bytes, the original's " << bytes.size();
}

// A replace whose pass fails (here an expression that reaches its match limit after three matches) leaves the text
// as it was and tells so: the error, no count and no item listed as replaced.
TEST_F(SearchOpenDocsTest, AFailedReplaceListsNothingAsReplaced)
{
    const QByteArray bytes = "xb xb xb\n" + QByteArray(40, 'a') + "\n";
    TQvDocumentMemo* m = Open(QStringLiteral("limit.txt"), bytes, 0);
    ASSERT_TRUE(m);
    TFakeSearchDriver d;
    d.Options = Options(true);
    d.Options.sFind = QStringLiteral("xb|(a+)+c");
    d.Options.sReplace = QStringLiteral("Z");
    d.Options.bRegular = true;
    d.Options.bCurrent = true;
    TAdvSearchThread run(d, Docs.get(), true);
    run.Start();
    ASSERT_TRUE(d.RunToEnd());
    EXPECT_TRUE(d.End.ErrorMessage.contains(QStringLiteral("limit"))) << d.End.ErrorMessage.toStdString();
    EXPECT_EQ(Text(m).toLatin1(), bytes);
    EXPECT_FALSE(m->Modified());
    EXPECT_EQ(d.Count, 0);
    EXPECT_TRUE(d.Items.empty()) << d.Items.size() << " items listed";
}

TEST_F(SearchOpenDocsTest, FreeingARunThatHoldsAnEditorGivesItBack)
{
    TQvDocumentMemo* a = Open("a.txt", "alpha\nbeta alpha", 0);
    ASSERT_TRUE(a);
    Driver.Options = Options(false);
    Driver.Options.bCurrent = true;
    auto run = std::make_unique<TAdvSearchThread>(Driver, Docs.get());
    bool heldOnItem = true;
    // The owner frees the run from its first result, while the editor is still held by it.
    Driver.OnItem = [&] {
        if (!run)
            return;
        heldOnItem = !a->Lines()->OnChange;
        run.reset();
    };
    QElapsedTimer t;
    t.start();
    while (run && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(run);
    EXPECT_TRUE(heldOnItem);
    EXPECT_EQ(Driver.Ends, 0);
    EXPECT_TRUE(bool(a->Lines()->OnChange));  // the store notifies its editor again
    QCoreApplication::processEvents();
    EXPECT_EQ(Driver.Ends, 0);
}

}  // namespace AdvSearchOpenDocs_test
