// Column blocks through real key and mouse events: deleting, typing, Backspace and Delete on a block or a column
// caret, pasting a block, the clipboard round trip, and do/undo/redo of the three column undo records.
#include "MemoEditSupport.h"

#include "QvMemoControl/undo/QvMemoUndoColumn.h"

#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

namespace {
struct TColState {
    QStringList lines;
    std::vector<int> marks;
    TCaret caret;
    bool operator==(const TColState&) const = default;
};
void PrintTo(const TColState& s, std::ostream* os)
{
    PrintTo(s.lines, os);
    *os << " marks";
    for (int v : s.marks) *os << ' ' << v;
    *os << " caret ";
    PrintTo(s.caret, os);
}
TColState ColStateOf(TQvCustomMemo& m)
{
    TColState s{MemoLines(m), {}, CaretOf(m)};
    for (int i = 0; i < m.LineCount(); ++i) {
        int h;
        bool saved;
        m.GetLineChangeMarks(i, h, saved);
        s.marks.push_back(h);
    }
    return s;
}

std::unique_ptr<TRecordingMemo> ColumnMemo(const QStringList& lines)
{
    auto m = EditMemo(lines);
    m->SetTabSize(4);
    m->SetColumnMode(true);
    return m;
}
// A block or column caret with the caret at its moving end (character columns).
void ColumnBlock(TQvCustomMemo& m, int sx, int sy, int ex, int ey)
{
    m.SetSelectionFields(sx, sy, ex, ey);
    m.SetTextCursorValues(ex, ey);
}
QPoint ColCell(TQvCustomMemo& m, int col, int line)
{
    const QRect r = m.CharCellRect(col, line);
    return QPoint(r.left() + 1, r.center().y());
}
// An Alt+drag from one cell to another, released with Alt still held; after a pause, so that it is no double click.
void AltDrag(TQvCustomMemo& m, int fromCol, int fromLine, int toCol, int toLine)
{
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    QTest::mousePress(&m, Qt::LeftButton, Qt::AltModifier, ColCell(m, fromCol, fromLine));
    QMouseEvent move(QEvent::MouseMove, ColCell(m, toCol, toLine), m.mapToGlobal(ColCell(m, toCol, toLine)),
                     Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
    QApplication::sendEvent(&m, &move);
    QTest::mouseRelease(&m, Qt::LeftButton, Qt::AltModifier, ColCell(m, toCol, toLine));
}
}  // namespace

TEST(MemoColumnEdit, AltDragAndDeleteKeepVisualEdgesOverTabs)
{
    // Visual columns 4 to 8: the tab fills 0..3 of the first line.
    auto m = ColumnMemo({QStringLiteral("\tabcd"), QStringLiteral("abcdefgh"), QStringLiteral("rest")});
    m->SetColumnMode(false);
    QTest::mousePress(m.get(), Qt::LeftButton, Qt::AltModifier, ColCell(*m, 4, 1));
    QMouseEvent move(QEvent::MouseMove, ColCell(*m, 5, 0), m->mapToGlobal(ColCell(*m, 5, 0)), Qt::NoButton,
                     Qt::LeftButton, Qt::AltModifier);
    QApplication::sendEvent(m.get(), &move);
    QTest::mouseRelease(m.get(), Qt::LeftButton, Qt::AltModifier, ColCell(*m, 5, 0));
    ASSERT_TRUE(m->ColumnMode());
    EXPECT_EQ(m->GetColumnSelText(), QStringLiteral("abcd\r\nefgh"));
    const TColState before = ColStateOf(*m);
    QTest::keyClick(m.get(), Qt::Key_Delete);
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("\t"), QStringLiteral("abcd"), QStringLiteral("rest")}));
    EXPECT_EQ(UndoSteps(*m), 1);
    m->Undo();
    EXPECT_EQ(MemoLines(*m), before.lines);
    EXPECT_EQ(ColStateOf(*m).marks, before.marks);
}

// Column mode from an Alt+drag lasts for that selection only; the Column command's mode stays after a plain click.
TEST(MemoColumnEdit, AltDragColumnModeEndsWithTheNextPlainSelection)
{
    const auto drag = [](TQvCustomMemo& m, Qt::KeyboardModifiers mods, QPoint from, QPoint to) {
        QTest::mousePress(&m, Qt::LeftButton, mods, from);
        QMouseEvent move(QEvent::MouseMove, to, m.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, mods);
        QApplication::sendEvent(&m, &move);
        QTest::mouseRelease(&m, Qt::LeftButton, mods, to);
    };
    for (bool byCommand : {false, true}) {
        SCOPED_TRACE(byCommand ? "column command" : "Alt+drag");
        auto m = ColumnMemo({QStringLiteral("abcdefgh"), QStringLiteral("ijklmnop"), QStringLiteral("rest")});
        m->SetColumnMode(byCommand);
        drag(*m, Qt::AltModifier, ColCell(*m, 1, 0), ColCell(*m, 3, 1));
        ASSERT_TRUE(m->ColumnMode());
        EXPECT_EQ(m->GetColumnSelText(), QStringLiteral("bc\r\njk"));
        drag(*m, Qt::NoModifier, ColCell(*m, 6, 0), ColCell(*m, 2, 1));
        EXPECT_EQ(m->ColumnMode(), byCommand);
        if (!byCommand)
            EXPECT_EQ(m->Selection(), QStringLiteral("gh\r\nij"));
        // Select all and Escape end it as well; the command's mode stays.
        for (bool escape : {false, true}) {
            QTest::qWait(QApplication::doubleClickInterval() + 20);  // a drag, not a double click
            m->SetTextCursor(0, 2, true);
            drag(*m, Qt::AltModifier, ColCell(*m, 1, 0), ColCell(*m, 3, 1));
            ASSERT_TRUE(m->ColumnMode());
            if (escape)
                QTest::keyClick(m.get(), Qt::Key_Escape);
            else
                m->SelectAll(false);
            EXPECT_EQ(m->ColumnMode(), byCommand) << (escape ? "Escape" : "select all");
        }
    }
}

// An Alt+drag released with Alt still held leaves its block selected; the next editing key (but a typed character,
// below) or caret move acts as outside column mode and
// the chosen mode (what the command's tick and later documents follow) never moves. With the command's mode on, the
// mode stays.
TEST(MemoColumnEdit, AltDragBlockEndsWithTheNextKeyAndLeavesTheChosenModeAlone)
{
    const QStringList text{QStringLiteral("abcdefgh"), QStringLiteral("ijklmnop"), QStringLiteral("rest")};
    struct Case {
        const char* name;
        std::function<void(TQvCustomMemo&)> key;
        QStringList expect;   // outside column mode
    } cases[] = {
        {"Enter", [](TQvCustomMemo& m) { QTest::keyClick(&m, Qt::Key_Return); },
         {QStringLiteral("adefgh"), QStringLiteral("i"), QStringLiteral("lmnop"), QStringLiteral("rest")}},
        {"Backspace", [](TQvCustomMemo& m) { QTest::keyClick(&m, Qt::Key_Backspace); },
         {QStringLiteral("adefgh"), QStringLiteral("ilmnop"), QStringLiteral("rest")}},
        {"undo", [](TQvCustomMemo& m) { m.Undo(); }, {QStringLiteral("bcdefgh"), QStringLiteral("ijklmnop"), QStringLiteral("rest")}},
        {"caret move", [](TQvCustomMemo& m) { QTest::keyClick(&m, Qt::Key_PageDown); }, {}},
    };
    for (bool byCommand : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byCommand ? ", column command on" : ""));
            auto m = ColumnMemo(text);
            m->SetColumnMode(byCommand);
            // An earlier edit for the undo to take back: "a" typed at the start of the first line.
            m->SetTextCursor(0, 0, true);
            m->SetText(QStringLiteral("bcdefgh\r\nijklmnop\r\nrest"));
            m->SetTextCursor(0, 0, true);
            QTest::keyClicks(m.get(), QStringLiteral("a"));
            ASSERT_EQ(MemoLines(*m), text);
            std::vector<bool> chosen;
            m->OnColumnModeChange = [&chosen, mm = m.get()](QObject* Sender, bool) {
                EXPECT_EQ(Sender, mm);
                chosen.push_back(mm->ColumnModeChosen());
            };
            AltDrag(*m, 1, 0, 3, 1);
            ASSERT_TRUE(m->ColumnMode());
            EXPECT_EQ(m->ColumnModeChosen(), byCommand);
            EXPECT_EQ(m->GetColumnSelText(), QStringLiteral("bc\r\njk"));
            c.key(*m);
            EXPECT_EQ(m->ColumnMode(), byCommand);
            EXPECT_EQ(m->ColumnModeChosen(), byCommand);
            for (bool v : chosen) EXPECT_EQ(v, byCommand) << "the chosen mode moved";
            if (!byCommand) {
                EXPECT_EQ(MemoLines(*m), c.expect.isEmpty() ? text : c.expect);
                EXPECT_FALSE(m->CanCopy() && c.expect.isEmpty()) << "a caret move leaves no block behind";
            }
        }
    }
}

// Typing over an Alt+drag block replaces it in every row, as in column mode, and the keys typed on (Backspace
// too) act in every row; the typed run is one undo step. The next caret move ends the gesture's mode.
TEST(MemoColumnEdit, TypingOverAnAltDragBlockReplacesItInEveryRow)
{
    const QStringList text{QStringLiteral("abcdefgh"), QStringLiteral("ijklmnop"), QStringLiteral("qrstuvwx"),
                           QStringLiteral("yz012345"), QStringLiteral("rest")};
    const QStringList typed{QStringLiteral("aZZfgh"), QStringLiteral("iZZnop"), QStringLiteral("qZZvwx"),
                            QStringLiteral("yZZ345"), QStringLiteral("rest")};
    for (bool byCommand : {false, true}) {
        SCOPED_TRACE(byCommand ? "column command" : "Alt+drag");
        auto m = ColumnMemo(text);
        m->SetColumnMode(byCommand);
        AltDrag(*m, 1, 0, 5, 3);
        ASSERT_EQ(m->GetColumnSelText(), QStringLiteral("bcde\r\njklm\r\nrstu\r\nz012"));
        QTest::keyClicks(m.get(), QStringLiteral("ZZY"));
        QTest::keyClick(m.get(), Qt::Key_Backspace);  // on every row too
        EXPECT_EQ(MemoLines(*m), typed);
        EXPECT_EQ(m->CurX(), 3);
        EXPECT_EQ(UndoSteps(*m), 2);
        m->Undo();
        EXPECT_EQ(MemoLines(*m), QStringList(typed).replaceInStrings(QStringLiteral("ZZ"), QStringLiteral("ZZY")));
        m->Undo();
        EXPECT_EQ(MemoLines(*m), text);
        m->Redo();
        m->Redo();
        EXPECT_EQ(MemoLines(*m), typed);
        QTest::keyClick(m.get(), Qt::Key_Right);
        EXPECT_EQ(m->ColumnMode(), byCommand);
        EXPECT_EQ(m->ColumnModeChosen(), byCommand);
        EXPECT_FALSE(m->CanCopy());
        m->Undo();
        m->Undo();
        EXPECT_EQ(MemoLines(*m), text);
        EXPECT_FALSE(m->CanUndo());
    }
}

TEST(MemoColumnEdit, TypingBackspaceAndDeleteOnAColumnCaret)
{
    const QStringList text{QStringLiteral("abcdef"), QStringLiteral("ab"), QStringLiteral("abcdef")};
    struct Case {
        const char* name;
        int column;
        Qt::Key key;
        QString typed;
        QStringList expect;
        int caretX;
    } cases[] = {
        {"type", 3, Qt::Key_unknown, QStringLiteral("X"),
         {QStringLiteral("abcXdef"), QStringLiteral("ab X"), QStringLiteral("abcXdef")}, 4},
        {"backspace at 3", 3, Qt::Key_Backspace, {}, {QStringLiteral("abdef"), QStringLiteral("ab"), QStringLiteral("abdef")}, 2},
        {"backspace at 0", 0, Qt::Key_Backspace, {}, text, 0},
        {"delete at 2", 2, Qt::Key_Delete, {}, {QStringLiteral("abdef"), QStringLiteral("ab"), QStringLiteral("abdef")}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = ColumnMemo(text);
        ColumnBlock(*m, c.column, 0, c.column, 2);
        if (c.typed.isEmpty())
            QTest::keyClick(m.get(), c.key);
        else
            QTest::keyClicks(m.get(), c.typed);
        EXPECT_EQ(MemoLines(*m), c.expect);
        EXPECT_EQ(m->CurX(), c.caretX);
        // The column caret stays on all lines, so typing goes on on every line.
        EXPECT_EQ(m->SelStartY(), 0);
        EXPECT_EQ(m->SelEndY(), 2);
        const bool changed = c.expect != text;
        EXPECT_EQ(UndoSteps(*m), changed ? 1 : 0);
        if (changed) {
            m->Undo();
            EXPECT_EQ(MemoLines(*m), text);
        }
    }
}

TEST(MemoColumnEdit, ThreeLinePasteAtACaretAppendsAndPadsLines)
{
    // A column caret at column 3 of both lines: one piece on each line from the top, the third on a line of its own.
    auto m = ColumnMemo({QStringLiteral("abcdef"), QStringLiteral("a")});
    ColumnBlock(*m, 3, 0, 3, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("11\r\n22\n33"));
    m->PasteFromClipboard(false);
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("abc11def"), QStringLiteral("a  22"), QStringLiteral("   33")}));
    EXPECT_EQ(UndoSteps(*m), 1);
    m->Undo();
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("abcdef"), QStringLiteral("a")}));
    m->Redo();
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("abc11def"), QStringLiteral("a  22"), QStringLiteral("   33")}));
}

// A clip of more lines than the selected block replaces the block's rows only: its other lines go in at the block's
// column on the rows below, as they stand (short ones padded), never over text the user did not select; one undo
// step gives the text back and redo makes the same text again.
TEST(MemoColumnEdit, PasteOfMoreLinesThanTheBlockInsertsBelowItAndOverwritesNothing)
{
    const QStringList text{QStringLiteral("abcdef"), QStringLiteral("ghijkl"), QStringLiteral("m"),
                           QStringLiteral("stuvwx"), QStringLiteral("yz0123")};
    struct Case {
        const char* name;
        int sx, sy, ex, ey;   // the block, caret at its end
        QString clip;
        QStringList want;
    } cases[] = {
        {"two rows selected, four lines pasted", 2, 0, 4, 1, QStringLiteral("11\n22\n33\n44"),
         {"ab11ef", "gh22kl", "m 33", "st44uvwx", "yz0123"}},
        {"a block at the end, lines past the last row", 2, 3, 4, 4, QStringLiteral("11\r\n22\r\n33"),
         {"abcdef", "ghijkl", "m", "st11wx", "yz2223", "  33"}},
        {"a wider clip", 1, 0, 2, 1, QStringLiteral("AAA\nBBB\nCCC"), {"aAAAcdef", "gBBBijkl", "mCCC", "stuvwx", "yz0123"}},
        {"fewer lines than the block", 1, 0, 3, 2, QStringLiteral("11\n22"), {"a11def", "g22jkl", "m", "stuvwx", "yz0123"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = ColumnMemo(text);
        ColumnBlock(*m, c.sx, c.sy, c.ex, c.ey);
        QGuiApplication::clipboard()->setText(c.clip);
        m->PasteFromClipboard(false);
        const QStringList after = MemoLines(*m);
        EXPECT_EQ(after, c.want);
        EXPECT_EQ(UndoSteps(*m), 1);
        m->Undo();
        EXPECT_EQ(MemoLines(*m), text);
        m->Redo();
        EXPECT_EQ(MemoLines(*m), after);
        m->Undo();
        EXPECT_EQ(MemoLines(*m), text);
    }
}

TEST(MemoColumnEdit, CopyAndPasteRoundTripWithCleanTextForOtherPrograms)
{
    auto m = ColumnMemo({QStringLiteral("abcdef"), QStringLiteral("gh"), QStringLiteral("mnopqr")});
    ColumnBlock(*m, 1, 0, 4, 2);
    m->CopyToClipboard();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->text(), QStringLiteral("bcd\nh  \nnop")) << "padded to the block, LF breaks, no marker in the text";
    EXPECT_TRUE(mime->hasFormat(QLatin1String(TQvCustomMemo::kColumnBlockMime)));

    // Outside column mode the marked text still goes in as a block at the caret.
    m->SetColumnMode(false);
    m->SetTextCursor(0, 0, true);
    m->PasteFromClipboard(false);
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("bcdabcdef"), QStringLiteral("h  gh"), QStringLiteral("nopmnopqr")}));
    EXPECT_EQ(UndoSteps(*m), 1);
    m->Undo();
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("abcdef"), QStringLiteral("gh"), QStringLiteral("mnopqr")}));
}

TEST(MemoColumnEdit, EveryRecordDoUndoRedoUndoGivesTextMarksAndCaretBack)
{
    // Texts hold the characters other records use as separators.
    const QStringList text{QStringLiteral("a\x01|;\x03" "b\tc"), QStringLiteral("\x02\x04;|xyz"), QStringLiteral("q")};
    struct Case {
        const char* name;
        std::function<void(TRecordingMemo&)> edit;
    } cases[] = {
        {"delete block", [](TRecordingMemo& m) { ColumnBlock(m, 1, 0, 4, 2); QTest::keyClick(&m, Qt::Key_Delete); }},
        {"backspace column", [](TRecordingMemo& m) { ColumnBlock(m, 3, 0, 3, 1); QTest::keyClick(&m, Qt::Key_Backspace); }},
        {"replace block", [](TRecordingMemo& m) { ColumnBlock(m, 1, 0, 3, 1); QTest::keyClicks(&m, QStringLiteral("Z")); }},
        {"type column past short line", [](TRecordingMemo& m) { ColumnBlock(m, 5, 1, 5, 2); QTest::keyClicks(&m, QStringLiteral("|")); }},
        {"paste lines appended", [](TRecordingMemo& m) {
             m.SetTextCursor(2, 2, true);
             m.SetColSelText(QStringLiteral("\x01;\r\n|\x04\r\nend"), false, true, false, true, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = ColumnMemo(text);
        m->SetTextCursor(0, 0, true);
        c.edit(*m);
        ASSERT_EQ(UndoSteps(*m), 1);
        const TColState after = ColStateOf(*m);
        ASSERT_NE(after.lines, text);
        m->Undo();
        const TColState undone = ColStateOf(*m);
        EXPECT_EQ(undone.lines, text);
        EXPECT_EQ(undone.marks, std::vector<int>(size_t(text.size()), 0));
        m->Redo();
        EXPECT_EQ(ColStateOf(*m).lines, after.lines);
        EXPECT_EQ(ColStateOf(*m).marks, after.marks);
        m->Undo();
        EXPECT_EQ(ColStateOf(*m), undone);
    }
}

TEST(MemoColumnEdit, RefusedWithWordWrapAndInSyncEdit)
{
    auto m = ColumnMemo({QStringLiteral("abc"), QStringLiteral("def")});
    ColumnBlock(*m, 1, 0, 1, 1);
    m->SetSyncEdit(true);
    m->SetColSelText(QStringLiteral("X"), true, true, false, false, false);
    m->DeleteColSelection(true, true, true, false);
    m->SetSyncEdit(false);
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("abc"), QStringLiteral("def")}));
    EXPECT_EQ(UndoSteps(*m), 0);
}
