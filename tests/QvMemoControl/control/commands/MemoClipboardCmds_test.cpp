// The full editor's clipboard commands on a real control and the offscreen clipboard: deleting the marked lines
// and its undo (text, marks, caret), the copies of marked lines in the document's own line break, appending to
// the clipboard (clean text, the marker kept), cut and append of a whole line, the exchange, paste and select,
// and clipboard capture pasting once per burst.
#include "tests/QvMemoControl/control/MemoCommandSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

namespace MemoClipboardCmds_test {

class TClipMemo : public TQvMemo {
public:
    TClipMemo()
    {
        SetFont(TestFont());
        resize(400, 300);
        SetHasLoaded(true);
        SetMacroHolder(&Recorder);
        SetRecordMacro(true);
    }
    void Put(const QStringList& lines) { SetText(lines.join(QStringLiteral("\r\n"))); }
    QStringList All() const
    {
        QStringList l;
        for (int i = 0; i < LineCount(); ++i) l << LineText(i);
        return l;
    }
    bool Linemark(int row) const { return MemoLines()->RowFlag(row, abLinemark); }
    void MarkLine(int row) { MemoLines()->SetRowFlag(row, abLinemark, true); }
    QPoint Caret() const { return QPoint(CurX(), CurY()); }
    TStepRecorder Recorder;
};

class MemoClipboardCmds : public ::testing::Test {
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
    static QClipboard* Clip() { return QGuiApplication::clipboard(); }
    static QString ClipText() { return Clip()->mimeData() ? Clip()->mimeData()->text() : QString(); }
    static bool HasMime(const char* type) { return Clip()->mimeData() && Clip()->mimeData()->hasFormat(QLatin1String(type)); }
    TClipMemo m;
};

}  // namespace MemoClipboardCmds_test

using namespace MemoClipboardCmds_test;

TEST_F(MemoClipboardCmds, DeletingMarkedLinesUndoesTextMarksAndCaret)
{
    const QStringList text{"a", "b", "c", "d", "e", "f"};
    m.Put(text);
    m.MarkLine(1);
    m.SetBookmark(3, 2);
    m.SetTextCursor(1, 4, true);
    m.acnDelBookmarkedLines();
    EXPECT_EQ(m.All(), (QStringList{"a", "c", "e", "f"}));
    EXPECT_EQ(m.Caret(), QPoint(1, 2)) << "the caret stays on its line";
    EXPECT_FALSE(m.GetBookmarkListValue(2));
    m.Undo();
    EXPECT_EQ(m.All(), text);
    EXPECT_TRUE(m.Linemark(1));
    EXPECT_EQ(m.GetBookmark(3), 2);
    EXPECT_TRUE(m.GetBookmarkListValue(2));
    EXPECT_EQ(m.Caret(), QPoint(1, 4));
    m.Redo();
    EXPECT_EQ(m.All(), (QStringList{"a", "c", "e", "f"}));
    m.Undo();
    EXPECT_EQ(m.All(), text);

    // The caret on a deleted line goes to the start of the line that took its place; read-only refuses.
    m.SetTextCursor(1, 3, true);
    m.acnDelBookmarkedLines();
    EXPECT_EQ(m.Caret(), QPoint(0, 2));
    m.Undo();
    m.SetReadOnly(true);
    m.acnDelBookmarkedLines();
    EXPECT_EQ(m.All(), text);
}

TEST_F(MemoClipboardCmds, MarkedLinesCopiedWithLFBreaksWhateverTheDocumentsBreaks)
{
    for (TSysTextType type : {sttWindows, sttUnix, sttMac, sttMixedUnix}) {
        const QString br = QStringLiteral("\n");
        TClipMemo memo;
        memo.Put({"one", "two", "three"});
        memo.MemoLines()->SetSysTextTypeValue(type);
        memo.MarkLine(0);
        memo.SetBookmark(2, 5);
        EXPECT_TRUE(memo.acnCopyBookmarkedLines());
        EXPECT_EQ(ClipText(), "one" + br + "three" + br);
        Clip()->clear();
        memo.acnCutBookmarkedLines();
        EXPECT_EQ(ClipText(), "one" + br + "three" + br);
        EXPECT_EQ(memo.All(), QStringList{"two"});
    }
    m.Put({"x"});
    Clip()->setText("kept");
    EXPECT_FALSE(m.acnCopyBookmarkedLines()) << "nothing marked";
    EXPECT_EQ(ClipText(), "kept");
}

TEST_F(MemoClipboardCmds, CopyAndAppendJoinsCleanTextAndKeepsTheMarker)
{
    Clip()->setText("one");
    m.Put({"two words"});
    m.SetSelection2(0, 0, 3, 0, true, false);
    EXPECT_EQ(m.acnCopyAndAppend(), "onetwo");
    EXPECT_EQ(ClipText(), "onetwo");
    EXPECT_FALSE(ClipText().contains(QChar(0)));
    ASSERT_FALSE(m.Recorder.Steps.empty());
    EXPECT_EQ(m.Recorder.Steps.back().cmd, cmdCopyAndAppendToClipboard);

    // A whole-line copy stays one when more is appended.
    m.Put({"first", "second"});
    m.SetCopyLineToClipboard(true);
    m.SetTextCursor(2, 0, true);
    ASSERT_FALSE(m.CopyToClipboard().isEmpty());
    ASSERT_TRUE(HasMime(TQvCustomMemo::kLineCopyMime));
    m.SetTextCursor(2, 1, true);
    m.acnCopyAndAppend();
    EXPECT_EQ(ClipText(), "first\nsecond\n");
    EXPECT_TRUE(HasMime(TQvCustomMemo::kLineCopyMime));

    // The host's own clipboard takes the text; the system clipboard stays as it was.
    QString held = "held ";
    m.OnClipboard = [&held](QObject*, QString& t, bool& user) {
        user = true;
        if (t.isEmpty()) t = held;
        else held = t;
    };
    m.SetSelection2(0, 1, 3, 1, true, false);
    EXPECT_EQ(m.acnCopyAndAppend(), "held sec");
    EXPECT_EQ(held, "held sec");
    EXPECT_EQ(ClipText(), "first\nsecond\n");
}

TEST_F(MemoClipboardCmds, CutAndAppendTakesTheWholeLineWithoutASelection)
{
    Clip()->setText("x");
    m.Put({"a", "b", "c"});
    m.SetCopyLineToClipboard(true);
    m.SetTextCursor(1, 1, true);
    EXPECT_EQ(m.acnCutAndAppend(), "xb\r\n");
    EXPECT_EQ(ClipText(), "xb\n");
    EXPECT_EQ(m.All(), (QStringList{"a", "c"}));
    m.Undo();
    EXPECT_EQ(m.All(), (QStringList{"a", "b", "c"}));

    // Without the line option nothing is copied and nothing is cut.
    m.SetCopyLineToClipboard(false);
    m.SetTextCursor(0, 2, true);
    m.acnCutAndAppend();
    EXPECT_EQ(m.All(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(ClipText(), "xb\n");
}

TEST_F(MemoClipboardCmds, ExchangeSwapsSelectionAndClipboard)
{
    Clip()->setText("new");
    m.Put({"say old here"});
    m.SetSelection2(4, 0, 7, 0, true, false);
    EXPECT_EQ(m.acnCopyAndPaste(), "old");
    EXPECT_EQ(m.All(), QStringList{"say new here"});
    EXPECT_EQ(ClipText(), "old");
    EXPECT_EQ(StepCodes(m.Recorder), (std::vector<int>{cmdPasteFromClipboard, cmdCopyToClipboard}));
}

TEST_F(MemoClipboardCmds, PasteAndSelectLeavesTheTextSelected)
{
    Clip()->setText("xyz");
    m.Put({"ab"});
    m.SetTextCursor(1, 0, true);
    m.acnPasteAndSelect();
    EXPECT_EQ(m.All(), QStringList{"axyzb"});
    EXPECT_EQ(m.Selection(), "xyz");
    m.Undo();
    EXPECT_EQ(m.All(), QStringList{"ab"});
    m.SetReadOnly(true);
    m.acnPasteAndSelect();
    EXPECT_EQ(m.All(), QStringList{"ab"});
}

TEST_F(MemoClipboardCmds, CapturePastesEveryCopyOncePerBurst)
{
    m.Put({""});
    int captured = 0;
    m.OnClipboardCaptured = [&](QObject*) { ++captured; };
    // A host clipboard of its own does not stand in for what was copied.
    m.OnClipboard = [](QObject*, QString& t, bool& user) {
        user = true;
        if (t.isEmpty()) t = "slot";
    };
    m.acnSetClipboardCapture();
    EXPECT_TRUE(m.CaptureClipboard());
    Clip()->setText("one");   // the first copy counts
    QTest::qWait(300);
    Clip()->setText("two");
    Clip()->setText("three");   // within the burst
    QTest::qWait(300);
    EXPECT_EQ(m.All(), (QStringList{"one", "three", ""}));
    EXPECT_EQ(captured, 2);
    m.acnRemoveClipboardCapture();
    EXPECT_FALSE(m.CaptureClipboard());
    Clip()->setText("four");
    QTest::qWait(300);
    EXPECT_EQ(m.All(), (QStringList{"one", "three", ""}));
}
