// Split view (two panes over one text) and cloning.
#include "MemoEditSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>

namespace {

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
        QApplication::setActiveWindow(&window);
    }
    void Focus(TRecordingMemo* m)
    {
        m->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
};

TEST(MemoSplitView, BothPanesEditOneTextWithOneHistory)
{
    TSplitPair p({"alpha", "beta", "gamma"});
    ASSERT_TRUE(p.slave->SplitSlave());
    ASSERT_FALSE(p.master->SplitSlave());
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
    p.slave->SetTextCursor(3, 1, true);
    p.slave->Undo();
    EXPECT_EQ(p.master->LineText(0), QStringLiteral("alpha"));
    EXPECT_EQ(CaretOf(*p.slave), (TCaret{0, 0}));
    EXPECT_EQ(CaretOf(*p.master), (TCaret{1, 0}));
    p.Focus(p.master);
    p.master->Undo();
    EXPECT_EQ(p.slave->LineText(2), QStringLiteral("gamma"));
    EXPECT_EQ(CaretOf(*p.master), (TCaret{0, 2}));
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
    p.slave->SetNewDocument(true);
    ASSERT_TRUE(p.master->Modified());
    p.master->Saved(true);
    EXPECT_FALSE(p.master->Modified());
    EXPECT_FALSE(p.slave->Modified());
    EXPECT_FALSE(p.slave->NewDocument());

    p.master->SetColumnMode(true);
    EXPECT_TRUE(p.slave->ColumnMode());
    p.master->SetColumnMode(false);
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
        delete (slaveFirst ? p.slave : p.master);
        EXPECT_EQ(rest->SplitMemo(), nullptr);
        EXPECT_FALSE(rest->SplitSlave());
        rest->InsertText(QStringLiteral("after"), false);
        rest->Undo();
        if (slaveFirst) {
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
    ASSERT_EQ(clone.UndoList()->Count(), src->UndoList()->Count());
    EXPECT_NE(clone.UndoList()->Get(0), src->UndoList()->Get(0));
    clone.Undo();
    clone.Undo();
    EXPECT_EQ(MemoLines(clone), (QStringList{"first", "second"}));
    EXPECT_EQ(MemoLines(*src), (QStringList{"Afirst", "Bsecond"}));

    // A saved source gives an unmodified clone; freeing the source first leaves the clone's history working.
    src->Saved(true);
    TRecordingMemo clean;
    clean.CloneFromMemo(src.get());
    EXPECT_FALSE(clean.Modified());
    src.reset();
    clean.Undo();
    EXPECT_EQ(clean.LineText(1), QStringLiteral("second"));
    EXPECT_TRUE(clean.Modified());
}

}  // namespace
