// Block alignment: the selected lines (all without a selection) moved to the left margin, centred between column
// 0 and the right margin, or pushed against the right margin. One undo step: the lines are replaced as one edit.
#include "QvMemoControl/control/QvMemo.h"

#include <algorithm>

namespace QvMemoCmdAlign {

// Blanks and control characters off both ends (a no-break space stays).
QString AlignTrimmed(const QString& S)
{
    qsizetype b = 0, e = S.size();
    while (b < e && S.at(b).unicode() < 0x21) ++b;
    while (e > b && S.at(e - 1).unicode() < 0x21) --e;
    return S.mid(b, e - b);
}

}  // namespace QvMemoCmdAlign

using namespace QvMemoCmdAlign;

void TQvMemo::acnBlockAlignLeft(int mLeft, int mRight) { BlockAlignLines(0, mLeft, mRight); }
void TQvMemo::acnBlockAlignCenter(int mLeft, int mRight) { BlockAlignLines(1, mLeft, mRight); }
void TQvMemo::acnBlockAlignRight(int mLeft, int mRight) { BlockAlignLines(2, mLeft, mRight); }

void TQvMemo::BlockAlignLines(int Kind, int mLeft, int mRight)
{
    if (CommandBlocked(cgReadOnly | cgCompare)) return;
    LeaveMultiCaret();
    if (FHexView || LineCount() == 0) return;
    if (!CanCopy()) SelectAll(false);
    // Whole lines: a wrapped document is aligned by its logical lines, so no soft break becomes a real one.
    int sy = 0, ey = 0;
    const bool wrapped = SelectedLogicalLines(sy, ey);
    QStringList lines;
    for (int r = sy; r <= ey; ++r) {
        QString row = Store().Get(r);
        if (Kind == 0) {
            qsizetype i = 0;
            while (i < row.size() && (row.at(i) == u' ' || row.at(i) == QChar(0xA0))) ++i;
            row = QString(std::max(0, mLeft), u' ') + row.mid(i);
        } else {
            row = AlignTrimmed(row);
            const int pad = Kind == 1 ? (mRight - int(row.size())) / 2 : mRight - int(row.size());
            if (pad >= 1) row = QString(pad, u' ') + row;
        }
        lines << row;
    }
    // The replacement acts on the whole lines, also when column mode is on.
    const bool column = FColumnMode;
    if (column) SetColumnModeField(false);
    SetSelectionFields(0, sy, LineLength(ey), ey);
    SetSelectionText(lines.join(QStringLiteral("\r\n")));
    if (column) SetColumnModeField(true);
    if (wrapped) WrapAll(true);
    Invalidate();
}
