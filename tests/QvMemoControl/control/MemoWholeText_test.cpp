// Whole-text and file operations of the editor control: clearing, saving, reloading, and a million lines.
#include "MemoWrapSupport.h"
#include "tests/support/TestPaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {
// A failed ASSERT returns from this helper only, so the calling test runs on. The file is closed
// when f goes out of scope, which puts the data on disk before the caller loads it.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Each line ends in a break, so the control shows one more, empty line after the last: 8 numbered
// lines load as 9.
QByteArray NumberedFile(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i) b += "line " + QByteArray::number(i) + "\r\n";
    return b;
}

void SetBookmark(TQvCustomMemo& m, int line, int nr) { m.GetLineAttributes(line)->Bookmark = std::int8_t(nr); }
}  // namespace

// Every test gets its own folder and control. Members are destroyed in reverse order, so the
// control goes before the folder and its files are removed.
class MemoWholeText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("doc.txt"));
        memo.SetHasLoaded(true);
    }
    // The path is stored in the control as well as loaded from, because ReloadFile takes no path
    // of its own.
    void Open(const QByteArray& data)
    {
        WriteFile(path, data);
        memo.SetFilePath(path);
        memo.MemoLines()->LoadFromFile(path, true);
    }
    QTemporaryDir dir;
    QString path;
    TRecordingMemo memo;
};

TEST_F(MemoWholeText, ClearLeavesNothingOrOneEmptyLine)
{
    memo.SetLinesText({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    SetBookmark(memo, 2, 1);
    memo.SetTextCursor(1, 2, true);
    memo.Clear(true, false);
    EXPECT_EQ(memo.LineCount(), 0) << "without invalidation the store stays empty";
    memo.SetLinesText({QStringLiteral("a"), QStringLiteral("b")});
    // The bookmark and caret are set again before the second Clear, so that values surviving it
    // would show in the checks below.
    SetBookmark(memo, 1, 2);
    memo.SetTextCursor(1, 1, true);
    memo.Clear(false, true);
    EXPECT_EQ(memo.LineCount(), 1);
    EXPECT_EQ(memo.LineText(0), QString());
    EXPECT_EQ(memo.CurX(), 0);
    EXPECT_EQ(memo.CurY(), 0);
    EXPECT_EQ(memo.GetLineAttributes(0)->Bookmark, -1);
}

TEST_F(MemoWholeText, SaveMarksChangesSavedUnlessItWritesATemporaryCopy)
{
    Open("one\r\ntwo\r\n");
    memo.GetLineAttributes(1)->SetChanged(true);
    memo.GetLineAttributes(1)->ChangeHistory = 4;
    memo.SetModified(true);
    // The 3 is a marker: the temporary copy must leave it alone, while the real save replaces it
    // with 0.
    memo.InternalUndoList()->SetSavePosIndex(3);
    ASSERT_TRUE(memo.SaveToFile(dir.filePath(QStringLiteral("copy.txt")), false, false, true, true));
    EXPECT_FALSE(memo.GetLineAttributes(1)->ChangeSaved()) << "a temporary copy leaves the marks";
    EXPECT_FALSE(memo.ModifiedAndSaved());
    EXPECT_EQ(memo.InternalUndoList()->SavePosIndex(), 3);
    // Set only after the copy, so the flag found cleared below was cleared by the save to the
    // document's own path.
    memo.SetNewDocument(true);
    ASSERT_TRUE(memo.SaveToFile(path));
    EXPECT_TRUE(memo.GetLineAttributes(1)->ChangeSaved());
    EXPECT_EQ(memo.GetLineAttributes(1)->ChangeLastSavedAt, 4);
    EXPECT_TRUE(memo.ModifiedAndSaved());
    EXPECT_FALSE(memo.NewDocument());
    EXPECT_FALSE(memo.Modified());
    EXPECT_EQ(memo.InternalUndoList()->SavePosIndex(), 0);
    // The file is read without text translation, so the comparison covers the exact line breaks
    // and shows that the empty last line adds none.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("one\r\ntwo\r\n"));
}

TEST_F(MemoWholeText, FailedSaveKeepsTheDocumentModified)
{
    memo.SetLinesText({QStringLiteral("text")});
    memo.SetModified(true);
    // The folders in this path do not exist, so the file cannot be created.
    EXPECT_FALSE(memo.SaveToFile(dir.filePath(QStringLiteral("missing/folder/x.txt"))));
    EXPECT_TRUE(memo.Modified());
    EXPECT_FALSE(memo.LastSaveError().isEmpty());
}

TEST_F(MemoWholeText, ReloadKeepsBookmarksLineMarksCaretAndTopLine)
{
    Open(NumberedFile(20));
    SetBookmark(memo, 10, 3);
    memo.MemoLines()->SetRowFlag(12, abLinemark, true);
    memo.SetTextCursor(2, 15, true);
    memo.ReloadFile(false);
    EXPECT_EQ(memo.GetLineAttributes(10)->Bookmark, 3);
    EXPECT_TRUE(memo.MemoLines()->RowFlag(12, abLinemark));
    EXPECT_EQ(memo.CurY(), 15);
    EXPECT_EQ(memo.CurX(), 2);
    // The file shrinks below the caret and the marks: they go, the caret goes home; the preview is told.
    WriteFile(path, NumberedFile(8));
    // Cleared first, so that the true found afterwards must come from the reload.
    memo.SetUpdatePreviewFile(false);
    memo.ReloadFile(false);
    EXPECT_TRUE(memo.UpdatePreviewFile());
    EXPECT_EQ(memo.LineCount(), 9);
    EXPECT_EQ(memo.CurY(), 0);
    EXPECT_EQ(memo.CurX(), 0);
    for (int i = 0; i < memo.LineCount(); ++i) {
        EXPECT_EQ(memo.GetLineAttributes(i)->Bookmark, -1);
        EXPECT_FALSE(memo.MemoLines()->RowFlag(i, abLinemark));
    }
}

TEST_F(MemoWholeText, ReloadFromATemporaryCopyStaysModifiedAndAMissingFileChangesNothing)
{
    Open("a\r\nb\r\n");
    const QString temp = dir.filePath(QStringLiteral("temp.txt"));
    WriteFile(temp, "x\r\ny\r\nz\r\n");
    memo.SetTempFilePath(temp);
    // The third line tells the sources apart, since the document's own file has only two lines of
    // text. The temporary path is used once and emptied, so the next reload goes back to the
    // document's path.
    memo.ReloadFile(true);
    EXPECT_EQ(memo.LineText(2), QStringLiteral("z"));
    EXPECT_TRUE(memo.Modified());
    EXPECT_EQ(memo.InternalUndoList()->SavePosIndex(), 100);
    EXPECT_TRUE(memo.TempFilePath().isEmpty());
    QFile::remove(path);
    memo.ReloadFile(false);
    EXPECT_EQ(memo.LineText(2), QStringLiteral("z"));
}

TEST_F(MemoWholeText, MillionLineDocumentRoundTrip)
{
    const int n = QvTestSanitized() ? 50000 : 1000000;   // the sanitizers run many times slower; the paths are the same
    QByteArray data;
    // An entry takes at most 59 bytes: 6 for "entry ", up to 6 digits, and 47 for the rest with
    // its line break. The buffer therefore never has to grow.
    data.reserve(n * 60);
    for (int i = 0; i < n; ++i)
        data += "entry " + QByteArray::number(i) + " alpha beta gamma delta epsilon zeta eta theta\n";
    SetVisibleColumns(memo, 40);
    Open(data);
    ASSERT_EQ(memo.LineCount(), n + 1);
    SetBookmark(memo, n / 2, 5);
    memo.SetTextCursor(7, n - 3, true);
    memo.SetWordWrap(true);
    // The shortest entry has 53 characters, so each needs at least two rows of 40; the empty last
    // line takes the count above twice n.
    EXPECT_GT(memo.LineCount(), n * 2) << "every line wraps at 40 columns";
    const QString caretLine = QStringLiteral("entry %1 alpha beta gamma delta epsilon zeta eta theta").arg(n - 3);
    EXPECT_EQ(memo.LineText(memo.CurY()).mid(memo.CurX(), 1), caretLine.mid(7, 1)) << "the caret keeps its character";
    // The requested row lies past the end, so the control must limit it to the last allowed top
    // line.
    memo.SetTopLine(memo.LineCount());
    EXPECT_EQ(memo.TopLine(), memo.GetLastTopLine());
    EXPECT_GT(memo.TopLine(), n * 2 - 100);
    // Unwrapping must give back the logical line count, text, caret and bookmark exactly, although
    // caret and bookmark were moved to other row numbers by the wrap.
    memo.SetWordWrap(false);
    EXPECT_EQ(memo.LineCount(), n + 1);
    for (int i : {0, n / 2, n - 3, n - 1})
        ASSERT_EQ(memo.LineText(i), QStringLiteral("entry %1 alpha beta gamma delta epsilon zeta eta theta").arg(i));
    EXPECT_EQ(memo.CurY(), n - 3);
    EXPECT_EQ(memo.CurX(), 7);
    EXPECT_EQ(memo.GetLineAttributes(n / 2)->Bookmark, 5);
    memo.SetWordWrap(true);
    // Edit in the wrapped text, save, reload.
    memo.InsertText(QStringLiteral("EDIT"), false);
    // The insertion made the caret's row longer, so that row is wrapped again before the save.
    memo.InvalidateWrap(memo.CurY(), memo.CurY(), true, true, false);
    EXPECT_TRUE(memo.Modified());
    ASSERT_TRUE(memo.SaveToFile(path));
    EXPECT_FALSE(memo.Modified());
    // Modified follows the undo list back to the save point.
    memo.InsertText(QStringLiteral("X"), false);
    EXPECT_TRUE(memo.Modified());
    // One undo step reaches the save point, and the text again equals the saved file, which the
    // reload below depends on.
    memo.Undo();
    EXPECT_FALSE(memo.Modified());
    // These are positions in wrapped rows, so they match after the reload only if the text is
    // wrapped the same way again.
    const int cx = memo.CurX(), cy = memo.CurY(), top = memo.TopLine();
    memo.ReloadFile(false);
    EXPECT_TRUE(memo.WordWrap());
    EXPECT_EQ(memo.CurX(), cx);
    EXPECT_EQ(memo.CurY(), cy);
    EXPECT_EQ(memo.TopLine(), top);
    int x = 0, y = n - 3;
    // The call changes x and y in place, from a logical position to a row. Starting at column 0
    // gives the line's first row; the loop then adds rows while GetWrapped marks them as
    // continuations. With a million lines the result starts with "entry 9EDIT99997".
    memo.LogicalPosToRow(x, y);
    QString edited = memo.LineText(y);
    for (int r = y + 1; r < memo.LineCount() && memo.GetWrapped(r); ++r) edited += memo.LineText(r);
    EXPECT_EQ(edited, QString(caretLine).insert(7, QStringLiteral("EDIT")));
    int bookmarked = -1;
    // The scan ends at the first match. A row may have no attributes, so FAttr is checked before
    // the bookmark is read.
    for (int i = 0; i < memo.LineCount() && bookmarked < 0; ++i)
        if (const TQvRow* r = memo.MemoLines()->GetPointerToListItem(i); r->FAttr && r->FAttr->Bookmark == 5)
            bookmarked = i;
    ASSERT_GE(bookmarked, 0);
    // Only the first ten characters are compared, because the wrapped row holds just the beginning
    // of the line.
    EXPECT_TRUE(QStringLiteral("entry %1 alpha").arg(n / 2).startsWith(memo.LineText(bookmarked).left(10)));
    EXPECT_FALSE(memo.GetWrapped(bookmarked)) << "the bookmark stays on the line's first row";
}
