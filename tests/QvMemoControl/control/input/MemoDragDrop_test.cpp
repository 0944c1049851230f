// Drag and drop of text onto the editor: moves and copies inside one editor and between two, text from other
// programs, collapsed folds, column blocks and read-only targets.
#include "tests/QvMemoControl/control/MemoEditSupport.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/syntax/QvSyntax.h"
#include "tests/support/FoldPassMemo.h"

#include <QDropEvent>
#include <QMimeData>

namespace {

// The client pixel of a text position (the left edge of its cell, mid-row); the control is shown, so that its
// gutter is laid out as the hit test counts it.
QPoint DragAt(TQvCustomMemo& m, int x, int y)
{
    if (!m.isVisible()) m.show();
    const QRect r = m.CharCellRect(x, y);
    return QPoint(r.left() + 1, r.top() + r.height() / 2);
}

void SelectRange(TQvCustomMemo& m, int sx, int sy, int ex, int ey)
{
    m.SetSelectionFields(sx, sy, ex, ey);
    m.SetTextCursorValues(ex, ey);
}

TEST(MemoDragDrop, MoveAndCopyInsideOneEditor)
{
    struct Case {
        const char* name;
        bool move;
        QStringList want;
        TSel sel;
    } cases[] = {
        {"move two lines down", true, {"one  three", "four", "five two"}, {5, 2, 8, 2}},
        {"copy with Ctrl", false, {"one two three", "four", "five two"}, {5, 2, 8, 2}},
    };
    for (const Case& c : cases) {
        auto m = EditMemo({"one two three", "four", "five "});
        SelectRange(*m, 4, 0, 7, 0);
        const QPoint p = DragAt(*m, 5, 2);
        m->DropText(p.x(), p.y(), c.move, nullptr, QString());
        EXPECT_EQ(MemoLines(*m), c.want) << c.name;
        EXPECT_EQ(SelOf(*m), c.sel) << c.name << ": the dropped text ends selected";
        // One undo step takes the whole drop back.
        m->Undo();
        EXPECT_EQ(MemoLines(*m), (QStringList{"one two three", "four", "five "})) << c.name;
    }
}

TEST(MemoDragDrop, DropIntoTheDraggedTextChangesNothing)
{
    auto m = EditMemo({"one two three"});
    SelectRange(*m, 4, 0, 7, 0);
    const QPoint p = DragAt(*m, 5, 0);
    m->DropText(p.x(), p.y(), true, nullptr, QString());
    EXPECT_EQ(MemoLines(*m), (QStringList{"one two three"}));
    EXPECT_EQ(SelOf(*m), (TSel{4, 0, 7, 0}));
    EXPECT_EQ(UndoSteps(*m), 0);
}

TEST(MemoDragDrop, MoveBetweenEditorsAndReadOnlyTargets)
{
    auto src = EditMemo({"take this word"});
    auto dst = EditMemo({"into here"});
    SelectRange(*src, 5, 0, 9, 0);
    const QPoint p = DragAt(*dst, 5, 0);
    dst->SetReadOnly(true);
    dst->DropText(p.x(), p.y(), true, src.get(), QString());
    EXPECT_EQ(MemoLines(*src), (QStringList{"take this word"}));
    EXPECT_EQ(MemoLines(*dst), (QStringList{"into here"}));

    dst->SetReadOnly(false);
    dst->DropText(p.x(), p.y(), true, src.get(), QString());
    EXPECT_EQ(MemoLines(*src), (QStringList{"take  word"}));
    EXPECT_EQ(MemoLines(*dst), (QStringList{"into thishere"}));
    EXPECT_EQ(SelOf(*dst), (TSel{5, 0, 9, 0}));
    // Each editor takes back its own half, and neither undo reaches into an older step.
    dst->Undo();
    EXPECT_EQ(MemoLines(*dst), (QStringList{"into here"}));
    src->Undo();
    EXPECT_EQ(MemoLines(*src), (QStringList{"take this word"}));
}

class TDropMemo : public TRecordingMemo {
public:
    using TQvCustomMemo::dropEvent;
};

TEST(MemoDragDrop, TextFromAnotherProgramIsOnlyInserted)
{
    auto m = std::make_unique<TDropMemo>();
    m->SetLinesText({"abc", "def"});
    m->ClearUndoList();
    SelectRange(*m, 0, 0, 3, 0);
    QMimeData mime;
    mime.setText(QStringLiteral("X\nY"));
    QDropEvent e(DragAt(*m, 1, 1), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    m->dropEvent(&e);
    EXPECT_TRUE(e.isAccepted());
    EXPECT_EQ(MemoLines(*m), (QStringList{"abc", "dX", "Yef"}));
    EXPECT_EQ(SelOf(*m), (TSel{1, 1, 1, 2}));
    // A file list is left to the main window.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.txt"))});
    QDropEvent f(DragAt(*m, 0, 0), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    f.setAccepted(false);
    m->dropEvent(&f);
    EXPECT_FALSE(f.isAccepted());
    EXPECT_EQ(MemoLines(*m), (QStringList{"abc", "dX", "Yef"}));
}

TEST(MemoDragDrop, ColumnBlockLandsAsABlock)
{
    auto m = EditMemo({"ab12cd", "ef34gh", "ijklmn"});
    m->SetColumnMode(true);
    SelectRange(*m, 2, 0, 4, 1);   // the block "12" / "34"
    const QPoint p = DragAt(*m, 0, 1);
    m->DropText(p.x(), p.y(), true, nullptr, QString());
    EXPECT_EQ(MemoLines(*m), (QStringList{"abcd", "12efgh", "34ijklmn"}));
}

class TFoldDropMemo : public TFoldPassMemo<TQvCustomMemo> {
public:
    TFoldDropMemo()
    {
        SetFont(TestFont());
        resize(420, 300);
        TQvSyntax().LoadStyleFromFile(&ActiveSyntax(), (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx")),
                                      QStringLiteral("C++"));
        SetAllowNodes(true);
        SetHasLoaded(true);
    }
};

TEST(MemoDragDrop, ACollapsedFoldTravelsWhole)
{
    TFoldDropMemo m;
    m.SetText(QStringLiteral("f() {\r\n  body;\r\n}\r\nafter"));
    ASSERT_TRUE(m.Pass());
    m.ClearUndoList();
    m.ToggleNode(0, false, false);
    ASSERT_TRUE(m.IsClosedNode(0));
    SelectRange(m, 0, 0, 5, 0);   // the head line to its end
    const QPoint p = DragAt(m, 5, 3);
    m.DropText(p.x(), p.y(), true, nullptr, QString());
    EXPECT_EQ(MemoLines(m), (QStringList{"", "afterf() {", "  body;", "}"}));
}

}  // namespace
