// Word wrap kept up by every edit: a long random run of typing, Enter, Backspace, Delete, paste, line tools,
// comments, undo and redo, done on a wrapped and an unwrapped control side by side.
#include "MemoKeyTestSupport.h"
#include "tests/support/TestPaths.h"
#include "MemoWrapSupport.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <random>

namespace MemoWrapEdits_test {

// Two of these controls, one wrapping and one not, get the same edits from a seeded random run and
// are compared after each step. The logical lines put back together from the wrapped rows must
// equal the plain control's lines, and the wrapped rows must equal those FreshRows cuts from that
// text. Positions are picked as logical line and column from the plain twin; PlaceLogical and
// SelectLogical turn them into rows, which differ between the twins.
class TWrapEditMemo : public TKeyMemo {
public:
    explicit TWrapEditMemo(bool wrap)
    {
        SetProcessShortcuts(true);
        SetTabSize(4);
        SetTabAsSpaces(true);
        SetKeepTrailing(true);   // the unwrapped twin would strip blanks where the wrapped one may not
        SetAutoIndent(true);
        TQvSyntax().LoadStyleFromFile(&ActiveSyntax(), (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx")),
                                      QStringLiteral("C++"));
        // A fixed wrap column: the rows must not depend on whether a scroll bar shows.
        SetVisibleColumns(*this, 40);
        SetWrapAtColumn(true);
        SetWrapAtColumnValue(24);
        SetLinesText({"int main() { return 0; } // a first line that is long enough to wrap twice or more",
                      "  short", "", "another line with words, commas, and (brackets) to break at"});
        if (wrap) SetWordWrap(true);
    }
    // Caret and selection from logical positions.
    void PlaceLogical(int x, int y)
    {
        // LogicalPosToRow changes x and y in place: on the wrapped twin they become a row and a
        // column in it, so one logical position reaches the same character in both controls.
        LogicalPosToRow(x, y);
        SetTextCursor(x, y, true);
    }
    void SelectLogical(int ax, int ay, int bx, int by)
    {
        LogicalPosToRow(ax, ay);
        LogicalPosToRow(bx, by);
        SetTextCursor(bx, by, true);
        SetSelectionFields(ax, ay, bx, by);
    }
};

// The rows a fresh wrap makes of the control's logical lines.
QStringList FreshRows(const TQvCustomMemo& m)
{
    QStringList rows;
    for (const QString& line : LogicalLines(m)) {
        const QList<int> lens = m.WrapRowLengths(line);
        int at = 0;
        for (int len : lens) {
            rows << line.mid(at, len);
            at += len;
        }
        // A line for which no lengths come back still counts as one row, or the lists would be out
        // of step from there on.
        if (lens.isEmpty()) rows << line;
    }
    return rows;
}

}  // namespace MemoWrapEdits_test

using namespace MemoWrapEdits_test;

TEST(MemoWrapEdits, RandomEditsKeepRowsAFreshWrapOfTheUnwrappedText)
{
    TWrapEditMemo wrapped(true), plain(false);
    // If wrapping did nothing here, the twins would match trivially and the run would prove
    // nothing.
    ASSERT_GT(wrapped.LineCount(), plain.LineCount()) << "the wrapped twin has continuation rows";
    std::mt19937 rng(34);
    auto pick = [&](int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); };
    const QString letters = QStringLiteral("abc xyz,.(){}");
    for (int step = 0; step < 2000; ++step) {
        const QStringList lines = plain.AllLines();
        const int y = pick(int(lines.size()));
        // One more than the length, so the caret can also stand at the line's end: 7 characters
        // give 0 to 7.
        const int x = pick(int(lines[y].size()) + 1);
        const int op = pick(13);
        std::string what;
        // Random draws have to be made outside f: a draw inside it would happen once per twin and
        // give them different edits.
        auto both = [&](const std::function<void(TWrapEditMemo&)>& f) {
            f(wrapped);
            f(plain);
        };
        switch (op) {
        case 0: case 1: case 2: {
            const QChar c = letters[pick(int(letters.size()))];
            what = "type " + QString(c).toStdString();
            both([&](TWrapEditMemo& m) {
                m.PlaceLogical(x, y);
                QTest::keyClick(&m, c.toLatin1());
            });
            break;
        }
        case 3:
            what = "enter";
            both([&](TWrapEditMemo& m) {
                m.PlaceLogical(x, y);
                m.Key(Qt::Key_Return);
            });
            break;
        case 4:
            what = "backspace";
            both([&](TWrapEditMemo& m) {
                m.PlaceLogical(x, y);
                m.Key(Qt::Key_Backspace);
            });
            break;
        case 5:
            what = "delete";
            both([&](TWrapEditMemo& m) {
                m.PlaceLogical(x, y);
                m.Key(Qt::Key_Delete);
            });
            break;
        case 6:
            what = "paste";
            both([&](TWrapEditMemo& m) {
                m.PlaceLogical(x, y);
                m.InsertText(QStringLiteral("pasted text\r\nwith a second line that runs long"), false);
            });
            break;
        case 7: case 8: {
            // Up to two lines further down, held to the last line: with 4 lines, y = 3 and a draw
            // of 2, y2 stays 3.
            const int y2 = std::min(int(lines.size()) - 1, y + pick(3));
            const int x2 = pick(int(lines[y2].size()) + 1);
            const bool back = op == 8;
            what = back ? "shift+tab block" : "tab block";
            both([&](TWrapEditMemo& m) {
                m.SelectLogical(0, y, x2, y2);
                // Shift+Tab is sent only for a selection over several lines; within one line both
                // cases press plain Tab, on an empty selection when x2 is 0.
                if (y2 > y)
                    back ? m.Key(Qt::Key_Backtab, Qt::ShiftModifier) : m.Key(Qt::Key_Tab);
                else
                    m.Key(Qt::Key_Tab);
            });
            break;
        }
        case 9: {
            const int y2 = std::min(int(lines.size()) - 1, y + pick(2));
            what = "toggle comment";
            both([&](TWrapEditMemo& m) {
                if (y2 > y)
                    m.SelectLogical(0, y, int(lines[y2].size()), y2);
                else
                    m.PlaceLogical(x, y);
                m.ToggleCommentBlock();
            });
            break;
        }
        case 10:
            // Drawn once for both twins; the text in what then carries the choice into the lambda.
            what = pick(2) ? "duplicate line" : "delete line";
            both([&](TWrapEditMemo& m) {
                m.PlaceLogical(x, y);
                what == "duplicate line" ? m.Key(Qt::Key_L, Qt::ControlModifier)
                                         : m.Key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
            });
            break;
        case 11:
            what = "undo";
            // No caret is placed first. One press must take back the same amount in both controls,
            // or the texts differ below.
            both([&](TWrapEditMemo& m) { m.Key(Qt::Key_Z, Qt::ControlModifier); });
            break;
        default:
            what = "redo";
            both([&](TWrapEditMemo& m) { m.Key(Qt::Key_Y, Qt::ControlModifier); });
            break;
        }
        // The text is compared before the rows, so a wrong edit shows up apart from a wrong break.
        // A lost wrap flag also fails here, as it splits a logical line in two.
        ASSERT_EQ(LogicalLines(wrapped), plain.AllLines()) << "step " << step << ": " << what;
        ASSERT_EQ(Rows(wrapped), FreshRows(wrapped)) << "step " << step << ": " << what;
    }
}
