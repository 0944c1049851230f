/*
 * Walks the parsed blocks over an editor in list order and asks about each until an answer accepts
 * the rest. A block finds its rows by number alone, as Row plus a running offset; the document's
 * text is not compared with Body. The offset changes only when a block is refused, because the
 * later row numbers already count an accepted block's lines as added or gone. The selection is set
 * before the question, and the edit then works on that selection.
 */
#include "DiffFiles.h"

#include "QvMemoControl/control/QvMemo.h"

#include <algorithm>

namespace DiffFiles {

namespace {
const QString kApplyBreak = QStringLiteral("\r\n");
}  // namespace

int Apply(TQvMemo& Memo, const QList<TBlock>& Blocks, const TApplyHooks& Hooks)
{
    auto message = [&Hooks](const char* Key) { return Hooks.Message ? Hooks.Message(QLatin1String(Key)) : QString(); };
    auto shown = [&Hooks] {
        if (Hooks.ProcessMessages) Hooks.ProcessMessages();
    };
    auto isAll = [](int A) { return A == kAll || A == kYesToAll; };
    // Starting as Yes lets the first block through to its question. A No is turned back into Yes
    // after its block, while All or Yes to all stays and silences the later questions.
    int answer = kYes, applied = 0;
    // How far refused blocks have moved the document from the numbering. Refusing 3 added lines
    // makes it -3, so a later Row of 10 means row 7; refusing a deletion of 2 rows adds 2.
    qint64 offset = 0;
    // The remarks of the normal format: the second file ends without a break, or the first did and the second
    // does not. The document's last row is empty after a final break.
    auto finalBreak = [&Memo](bool want) {
        const int n = Memo.LineCount();
        if (n <= 0) return;
        // A lone empty row is an empty document, not a final break, and gets none added either.
        const bool has = n > 1 && Memo.LineLength(n - 1) == 0;
        if (want && !has && Memo.LineLength(n - 1) > 0) {
            Memo.SetTextCursor(Memo.LineLength(n - 1), n - 1, true);
            Memo.InsertSelection(kApplyBreak);
        } else if (!want && has) {
            Memo.SetSelection2(Memo.LineLength(n - 2), n - 2, 0, n - 1, true, false);
            Memo.DeleteSelection(true, true, false, false);
        }
    };
    auto ends = [&finalBreak](const TBlock& b) {
        if (b.NewOpenEnd) finalBreak(false);
        else if (b.OldOpenEnd) finalBreak(true);
    };
    for (const TBlock& b : Blocks) {
        if (answer != kYes && !isAll(answer)) break;
        const int rows = Memo.LineCount();
        const qint64 target = qint64(b.Row) + offset;
        const bool find = !isAll(answer);
        // Only added lines may point one past the last row. A block out of range is passed over
        // unasked and leaves the offset alone.
        if (target < 0 || target > rows || (target == rows && b.Kind != TBlockKind::Add)) continue;
        const int row = int(target);
        if (b.Kind == TBlockKind::Add) {
            QString text;
            for (const QString& l : b.Body) text += l + kApplyBreak;
            // Beyond the last row (a document without a final break) the lines go after it.
            const bool atEnd = row == rows;
            if (atEnd) Memo.SetTextCursor(Memo.LineLength(rows - 1), rows - 1, true);
            else Memo.SetSelection2(0, row, 0, row, true, find);
            if (!isAll(answer)) {
                // A missing hook counts as Cancel and so ends the walk.
                answer = Hooks.Ask ? Hooks.Ask(message("152"), message("153"), text) : kCancel;
                if (answer == kNo) {
                    offset -= b.Body.size();
                    answer = kYes;
                    continue;
                }
                if (answer != kYes && !isAll(answer)) break;
                if (!text.endsWith(u'\n')) text += kApplyBreak;
            }
            if (atEnd) {
                // The cursor stands at the end of the last row, so the break moves from the end of
                // the text to its front: a CRLF b CRLF goes in as CRLF a CRLF b. Text edited in
                // the form may end in a bare LF, hence 2 or 1.
                text.chop(text.endsWith(kApplyBreak) ? 2 : 1);
                text.prepend(kApplyBreak);
            }
            Memo.InsertSelection(text);
            ends(b);
            ++applied;
        } else if (b.Kind == TBlockKind::Delete) {
            const int k = b.OldRows;
            if (k <= 0) continue;
            if (row + k < rows) {
                Memo.SetSelection2(0, row, 0, row + k, true, find);
            } else {
                // No break follows the last row, so the one before the block goes instead. With 10
                // rows, row 8 and 2 old rows, the selection runs from the end of row 7 to the end
                // of row 9.
                const int last = rows - 1;
                if (row > 0) Memo.SetSelection2(Memo.LineLength(row - 1), row - 1, Memo.LineLength(last), last, true, find);
                else Memo.SetSelection2(0, 0, Memo.LineLength(last), last, true, find);
            }
            shown();
            if (!isAll(answer)) {
                QString body;
                for (const QString& l : b.Body) body += l + kApplyBreak;
                answer = Hooks.Confirm ? Hooks.Confirm(message("154"), message("155") + DeletionExcerpt(body)) : kCancel;
                if (answer == kNo) {
                    offset += k;
                    answer = kYes;
                    continue;
                }
                if (answer != kYes && !isAll(answer)) break;
            }
            Memo.DeleteSelection(true, true, false, false);
            ends(b);
            ++applied;
        } else {
            const int last = std::min(rows - 1, row + std::max(b.OldRows, 1) - 1);
            if (b.OldRows > 0) Memo.SetSelection2(0, row, Memo.LineLength(last), last, true, find);
            else Memo.SetSelection2(0, row, 0, row, true, find);
            shown();
            // The selection stops before the break of the last old row, so the new lines are
            // joined without one at the end.
            QString text = b.Body.join(kApplyBreak);
            if (!isAll(answer)) {
                answer = Hooks.Ask ? Hooks.Ask(message("156"), message("157"), text) : kCancel;
                if (answer == kNo) {
                    // The later numbers count the new lines as present.
                    offset += b.OldRows - b.Body.size();
                    answer = kYes;
                    continue;
                }
                if (answer != kYes && !isAll(answer)) break;
            }
            Memo.SetSelectionText(text);
            ends(b);
            ++applied;
        }
    }
    return applied;
}

}  // namespace DiffFiles
