// Split view (two panes over one text) and cloning.
#include "MemoEditSupport.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QWidget>

namespace {

// Shows two panes side by side over one text and checks that an edit, bookmark, undo or save made
// in one is seen in the other, and that a clone shares nothing with its source. The first fixture
// fills the master, resets its history and modified flag, and only then attaches the slave, so
// tests start from an empty shared history. The second pane type loads real syntax colours and
// cuts its text rows out of a screenshot for a pixel comparison. The panes belong to their window,
// which deletes whichever of them a test has not deleted itself.
struct TSplitPair {
    QWidget window;
    TRecordingMemo* master;
    TRecordingMemo* slave;
    explicit TSplitPair(const QStringList& lines)
    {
        auto* lay = new QHBoxLayout(&window);
        master = new TRecordingMemo(&window);
        slave = new TRecordingMemo(&window);
        lay->addWidget(master);
        lay->addWidget(slave);
        master->SetLinesText(lines);
        master->ClearUndoList();
        master->SetModified(false);
        master->AssignSplitMemo(slave, true);
        window.resize(900, 300);
        window.show();
        // Qt gives keyboard focus only inside the active window, so without this Focus() could
        // leave hasFocus() false.
        QApplication::setActiveWindow(&window);
    }
    void Focus(TRecordingMemo* m)
    {
        m->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
};

// A pane with the shipped C++ definition, each token class in a colour of its own, the way a document's editor
// and the split view's second pane each load the definition for themselves.
class TCppPane : public TQvCustomMemo {
public:
    explicit TCppPane(QWidget* parent) : TQvCustomMemo(parent)
    {
        SetFont(TestFont());
        TQvSyntax reader;
        reader.LoadStyleFromFile(&ActiveSyntax(), QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx"),
                                 QStringLiteral("C++"));
        TQvCustomMemoStyles* d = SyntaxStyles();
        // With no definition loaded the pane stays uncoloured; the painting test asserts on the
        // master's styles, so it stops there instead of comparing two plain panes.
        if (!d) return;
        // Colours are stored as 0x00BBGGRR: 0xFF0000 below is blue, 0x0000FF red and 0x00C0C0 a
        // dark yellow.
        d->BkColor = 0xFFFFFF;
        d->TextColor = 0x000000;
        d->TextColorBK = 0xFFFFFF;
        d->LineHighlightColor = 0xC0FFFF;
        auto set = [](TCharStyle& s, TColor c) { s = {0, c, clNone, 0}; };
        set(d->CommentStyle, 0x008000);
        set(d->LineCommentStyle, 0x008000);
        set(d->StringStyle, 0x0000FF);
        set(d->NumberStyle, 0xFF00FF);
        for (auto& g : d->KeyWords) { g->Color = 0xFF0000; g->ColorBk = clNone; g->Style = 0; }
        for (auto& b : d->Blocks) { b->Color = 0x00C0C0; b->ColorBk = clNone; b->Style = 0; }
        SetCaseSensitive(d->KeywordCase);
    }
    using TQvCustomMemo::FCellSize;
    QImage Shot() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The text area's pixel rows of lines from..to (the top line first).
    QImage Lines(int from, int to)
    {
        const QRect a = EditorRect(true, -1);
        return Shot().copy(QRect(a.left(), a.top() + from * FCellSize.H, a.width(), (to - from + 1) * FCellSize.H));
    }
};

TEST(MemoSplitView, BothPanesPaintTheSameColours)
{
    QWidget window;
    auto* lay = new QHBoxLayout(&window);
    auto* master = new TCppPane(&window);
    auto* slave = new TCppPane(&window);
    ASSERT_TRUE(master->SyntaxStyles());
    lay->addWidget(master);
    lay->addWidget(slave);
    master->SetText(QStringLiteral("#include <stdio.h>\r\n// a comment\r\n/* block\r\n   comment */\r\n"
                                   "int main() {\r\n    if (1) {\r\n        puts(\"str\");\r\n    }\r\n}\r\n"));
    // Only the master was given text; the slave gets it here.
    master->AssignSplitMemo(slave, true);
    window.resize(900, 300);
    window.show();
    QApplication::processEvents();
    for (TCppPane* m : {master, slave}) {
        m->SetTextCursor(0, 9, true);
        m->SetTopLine(0);
    }
    QApplication::processEvents();
    // Lines 0-8: the preprocessor line, both comments, the string and the brackets of both levels; the caret's line
    // (9) stays out, since only one pane shows the caret.
    const QImage a = master->Lines(0, 8), b = slave->Lines(0, 8);
    ASSERT_EQ(a.size(), b.size());
    for (int y = 0; y < a.height(); ++y) {
        int differ = 0;
        for (int x = 0; x < a.width(); ++x) differ += a.pixel(x, y) != b.pixel(x, y);
        EXPECT_EQ(differ, 0) << "pixel row " << y << " (line " << y / master->FCellSize.H << ") differs";
        // One differing row is enough: stopping here keeps a single shift or colour error from
        // being reported for every row below it.
        if (differ) break;
    }
}

// The edits are made alternately, S in the slave and then M in the master, and each is undone from
// the other pane. This shows one history in order of time, not one per pane.
TEST(MemoSplitView, BothPanesEditOneTextWithOneHistory)
{
    TSplitPair p({"alpha", "beta", "gamma"});
    ASSERT_TRUE(p.slave->SplitSlave());
    ASSERT_FALSE(p.master->SplitSlave());
    // Compares the pointers, so the panes must hold the same text store, not two equal ones.
    EXPECT_EQ(p.slave->Lines(), p.master->Lines());
    EXPECT_EQ(p.slave->InternalUndoList(), p.master->InternalUndoList());

    p.Focus(p.slave);
    p.slave->SetTextCursor(0, 2, true);
    p.slave->InsertText(QStringLiteral("S"), false);
    EXPECT_EQ(p.master->LineText(2), QStringLiteral("Sgamma"));
    p.Focus(p.master);
    p.master->SetTextCursor(0, 0, true);
    p.master->InsertText(QStringLiteral("M"), false);
    EXPECT_EQ(p.slave->LineText(0), QStringLiteral("Malpha"));
    EXPECT_TRUE(p.slave->Modified());

    // Undo in the slave takes back the master's last change and puts the slave's caret on it.
    p.Focus(p.slave);
    ASSERT_TRUE(p.slave->hasFocus());
    // Parks the slave's caret away from the change, so that finding it at (0, 0) afterwards proves
    // that Undo moved it.
    p.slave->SetTextCursor(3, 1, true);
    p.slave->Undo();
    EXPECT_EQ(p.master->LineText(0), QStringLiteral("alpha"));
    EXPECT_EQ(CaretOf(*p.slave), (TCaret{0, 0}));
    // The master's caret stays at column 1, where typing M left it; only the pane that undoes gets
    // its caret moved.
    EXPECT_EQ(CaretOf(*p.master), (TCaret{1, 0}));
    p.Focus(p.master);
    p.master->Undo();
    EXPECT_EQ(p.slave->LineText(2), QStringLiteral("gamma"));
    EXPECT_EQ(CaretOf(*p.master), (TCaret{0, 2}));
    // With both insertions undone, the text is back at the state the constructor marked as
    // unmodified.
    EXPECT_FALSE(p.master->Modified());
}

TEST(MemoSplitView, BookmarksSavedStateAndColumnMode)
{
    TSplitPair p({"a", "b", "c"});
    p.slave->SetBookmark(1, 4);
    EXPECT_TRUE(p.master->GetBookmarkListValue(4));
    EXPECT_EQ(p.master->GetBookmark(1), 4);

    p.slave->InsertText(QStringLiteral("x"), false);
    p.master->SetNewDocument(true);
    // Both panes get the flag, so that its absence from the slave below can only come from the
    // master's Saved().
    p.slave->SetNewDocument(true);
    ASSERT_TRUE(p.master->Modified());
    p.master->Saved(true);
    EXPECT_FALSE(p.master->Modified());
    EXPECT_FALSE(p.slave->Modified());
    EXPECT_FALSE(p.slave->NewDocument());

    p.master->SetColumnMode(true);
    EXPECT_TRUE(p.slave->ColumnMode());
    p.master->SetColumnMode(false);
    // Column mode passes from master to slave but not back: the slave turns it on for itself and
    // the master stays off.
    p.slave->SetColumnMode(true);
    EXPECT_FALSE(p.master->ColumnMode());
}

TEST(MemoSplitView, EitherPaneDestroyedFirst)
{
    for (bool slaveFirst : {true, false}) {
        TSplitPair p({"one", "two"});
        p.Focus(p.slave);
        p.slave->InsertText(QStringLiteral("s"), false);
        TRecordingMemo* rest = slaveFirst ? p.master : p.slave;
        // Deleting a child widget also takes it out of its parent's list, so the window does not
        // delete it again when the pair goes out of scope.
        delete (slaveFirst ? p.slave : p.master);
        EXPECT_EQ(rest->SplitMemo(), nullptr);
        EXPECT_FALSE(rest->SplitSlave());
        rest->InsertText(QStringLiteral("after"), false);
        rest->Undo();
        if (slaveFirst) {
            // The first Undo took back "after"; this one takes back the "s" typed in the slave,
            // which is already gone. The record therefore outlives the pane that made it. This is
            // checked only where the master survives.
            rest->Undo();
            EXPECT_EQ(rest->LineText(0), QStringLiteral("one"));
        }
    }
}

TEST(MemoClone, CopiesTextHistoryEncodingAndModifiedState)
{
    auto src = EditMemo({"first", "second"});
    src->Lines()->SetCodePage(65001);
    src->Lines()->SetUseBOM(false);
    // The byte order mark setting exists on both the store and the control, so each is set here
    // and checked separately in the clone.
    src->SetUseBOM(false);
    src->SetBookmark(1, 2);
    src->SetTextCursor(0, 0, true);
    src->InsertText(QStringLiteral("A"), false);
    src->SetTextCursor(0, 1, true);
    src->InsertText(QStringLiteral("B"), false);

    TRecordingMemo clone;
    clone.CloneFromMemo(src.get());
    EXPECT_EQ(MemoLines(clone), (QStringList{"Afirst", "Bsecond"}));
    EXPECT_EQ(clone.Lines()->CodePage(), 65001u);
    EXPECT_FALSE(clone.Lines()->UseBOM());
    EXPECT_FALSE(clone.UseBOM());
    EXPECT_TRUE(clone.GetBookmarkListValue(2));
    EXPECT_EQ(clone.GetBookmark(1), 2);
    EXPECT_TRUE(clone.Modified());
    // Must hold before Get(0) is compared. The records have to be different objects, since a
    // shared one would tie the clone's history to the source's lifetime.
    ASSERT_EQ(clone.UndoList()->Count(), src->UndoList()->Count());
    EXPECT_NE(clone.UndoList()->Get(0), src->UndoList()->Get(0));
    clone.Undo();
    clone.Undo();
    EXPECT_EQ(MemoLines(clone), (QStringList{"first", "second"}));
    // Two undos in the clone leave the source's text as edited, so the text is a copy too.
    EXPECT_EQ(MemoLines(*src), (QStringList{"Afirst", "Bsecond"}));

    // A saved source gives an unmodified clone; freeing the source first leaves the clone's history working.
    src->Saved(true);
    TRecordingMemo clean;
    clean.CloneFromMemo(src.get());
    EXPECT_FALSE(clean.Modified());
    src.reset();
    clean.Undo();
    EXPECT_EQ(clean.LineText(1), QStringLiteral("second"));
    // The clone was taken in the saved state, so undoing B moves it away from that state and it
    // counts as modified.
    EXPECT_TRUE(clean.Modified());
}

}  // namespace
