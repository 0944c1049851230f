// Line store: conversions between rows, logical lines and character offsets, and the rows as painted.
#include "QvMemoStrings.h"
#include "common/QvHotPath.h"
#include "QvMemoControl/textio/QvBlanks.h"

#include "QvMemoWrapHelpers.h"
#include "common/QvUniUtils.h"
#include "common/QvUtf16.h"

#include <algorithm>

namespace {

// Translates between three ways of naming a place in the text: a row of the store, a logical line
// (a row plus the continuation rows after it that carry the wrapped flag) and a character offset.
// It also measures indentation and builds the text as painted. The conversions walk rows and test
// that flag. GetWrapIndex resumes from the pair FWrapLine and FRealLine left by its last hit,
// while the position conversions count from the editor's TopLine and RealTopLine, so those two
// must name the same place. Binary positions are folded at 80 columns instead.
QV_TYPING_PATH bool Wrapping(const IQvMemoEditor* m) { return m && (m->WordWrap() || m->ForceWrap()); }
bool SoftWrapping(const IQvMemoEditor* m) { return Wrapping(m) && !m->HardWrapAtRightMargin(); }
using QvBlanks::IsBlankOrNbsp;

// The part of a buffer that a display routine for whole strings works on.
template <typename Fn>
void OnPrefix(QString& s, int len, Fn fn)
{
    // fn works on a copy of the first len characters, since s may hold spare room or old text
    // behind them. It must leave at least len characters, as that many are copied back.
    QString part = s.left(len);
    fn(part);
    std::copy_n(part.constData(), len, s.data());
}

bool TerminalFont(const IQvMemoEditor* m)
{
    return m && m->IsASCII() && m->Font().family() == QStringLiteral("Terminal");
}

} // namespace

int TQvMemoStrings::GetWrapIndex(int Index)
{
    if (!Wrapping(FMemo))
        return Index;
    const int n = int(FRowCount);
    int i = FWrapLine, j = FRealLine;
    if (i < 0 || i >= n || IsLineWrapped(i)) {
        i = 0;
        j = 0;
    }
    if (j < Index) {
        // With rows start, wrapped, start, wrapped, start and Index 2 from row 0, j becomes 1 at
        // row 2 and 2 at row 4, so 4 is returned.
        int r = i + 1;
        for (; r < n; ++r)
            if (!IsLineWrapped(r) && ++j == Index)
                break;
        i = r;
        // Rows ran out: the position after the last row.
        if (j < Index)
            i = n;
    } else if (j > Index) {
        int r = i;
        while (j > Index && r > 0) {
            --r;
            if (!IsLineWrapped(r))
                --j;
        }
        while (r > Index && IsLineWrapped(r))
            --r;
        i = r;
    }
    // Just a line that was really found is cached; the n for a line past the end and the 0 for a
    // negative Index leave the pair alone.
    if (i < n && j == Index) {
        FWrapLine = i;
        FRealLine = Index;
    }
    return i;
}

int TQvMemoStrings::GetWrappedLineCount(int line) const
{
    if ((FMemo && (FMemo->HexView() || FMemo->BinaryMode())) || !InRange(line))
        return 1;
    // Counting begins at the given row, so a continuation row yields just the rest of its line.
    int r = line + 1;
    while (r < FRowCount && IsLineWrapped(r))
        ++r;
    return r - line;
}

int TQvMemoStrings::GetWrappedMainLineNumber(int line) const
{
    if (!SoftWrapping(FMemo) || FRowCount == 0)
        return line;
    line = std::clamp(line, 0, int(FRowCount) - 1);
    while (line > 0 && IsLineWrapped(line))
        --line;
    return line;
}

QString TQvMemoStrings::GetUnwrappedLine(int Index, int& nLines) const
{
    // nLines keeps its old value here, so the caller must not rely on it after an Index out of
    // range.
    if (Index < 0 || Index >= FRowCount)
        return QString();
    int first = Index;
    while (first > 0 && IsLineWrapped(first))
        --first;
    int last = first + 1;
    while (last < FRowCount && IsLineWrapped(last))
        ++last;
    nLines = last - first;
    if (nLines == 1)
        return Get(first);
    QString s;
    QString tmp;
    for (int r = first; r < last; ++r)
        s.append(RowView(Slot(r), tmp));
    return s;
}

int TQvMemoStrings::CountLineFrom(int refRow, int refLine, int row) const
{
    int line = refLine;
    if (row > refRow) {
        for (int r = refRow + 1; r <= row; ++r)
            if (!IsLineWrapped(r))
                ++line;
    } else {
        for (int r = refRow; r > row; --r)
            if (!IsLineWrapped(r))
                --line;
    }
    return line;
}

// Goes the other way from CountLineFrom, with the same kind of anchor. A line past the end gives
// the last row and one before the start gives row 0, so the result is a valid row unless the store
// is empty.
int TQvMemoStrings::FirstRowOfLine(int refRow, int refLine, int line) const
{
    const int n = int(FRowCount);
    if (n == 0)
        return 0;
    refRow = std::clamp(refRow, 0, n - 1);
    int cur = refLine;
    // (the flags read in place, the rows being in range: every conversion of a position walks from the view's top)
    const auto wrapped = [this](int r) { return (Flags(Slot(r)) & kWrappedMask) != 0; };
    if (line > cur) {
        for (int r = refRow + 1; r < n; ++r)
            if (!wrapped(r) && ++cur == line)
                return r;
        return n - 1;
    }
    // The walk includes refRow itself, since the anchor may be a continuation row whose line
    // starts further up.
    for (int r = refRow; r >= 0; --r) {
        if (!wrapped(r)) {
            if (cur == line)
                return r;
            --cur;
        }
    }
    return 0;
}

int TQvMemoStrings::GetRealLine(int line)
{
    if (line < 0)
        return 0;
    if (!FMemo)
        return line;
    if (FMemo->BinaryMode() || FMemo->HexView())
        return line;
    if (!(Wrapping(FMemo) || FMemo->TextDiffMode())) {
        FMemo->SetRealTopLine(FMemo->TopLine());
        return line;
    }
    if (FMemo->TextDiffMode()) {
        // A compare pane's filler rows are no lines of its text: its numbers are counted from its start, as the
        // gutter goes on counting them (the editor's top line counts rows, fillers included).
        const int last = std::min<int>(line, int(FRowCount) - 1);
        int count = 0;
        // A row raises the count when the row before it is enabled: with a filler at row 1, rows 1
        // and 2 both get number 1.
        for (int r = 1; r <= last; ++r)
            if (!IsLineWrapped(r) && RowEnabled(r - 1))
                ++count;
        return count;
    }
    const int top = FMemo->TopLine();
    const int realTop = FMemo->RealTopLine();
    auto counted = [this](int r) { return !IsLineWrapped(r) && RowEnabled(r); };
    if (line == top)
        return realTop;
    int count = realTop;
    if (line > top) {
        for (int r = top; r <= line; ++r)
            if (counted(r))
                ++count;
        return (counted(top) && RowEnabled(line)) ? count - 1 : count;
    }
    for (int r = top; r >= line; --r)
        if (counted(r))
            --count;
    // Going up, the start of the requested line was taken off as well and is given back here; for
    // a continuation row the loop stopped short of that start.
    return counted(line) ? count + 1 : count;
}

void TQvMemoStrings::GetUnwrappedLinePos(int& cy) const
{
    if (!SoftWrapping(FMemo))
        return;
    cy = CountLineFrom(FMemo->TopLine(), FMemo->RealTopLine(), cy);
}

QV_TYPING_PATH void TQvMemoStrings::GetUnwrappedPos(int& cx, int& cy) const
{
    if (!FMemo)
        return;
    if (FMemo->BinaryMode()) {
        while (cx >= 80) {
            ++cy;
            cx -= 80;
        }
        return;
    }
    if (!SoftWrapping(FMemo))
        return;
    const bool hex = FMemo->HexView();
    const int refRow = hex ? 0 : FMemo->TopLine();
    const int refLine = hex ? 0 : FMemo->RealTopLine();
    const int row = cy;
    // Adds the lengths of the rows above within the same line: column 5 on a third row, after rows
    // of 40 and 38 characters, becomes 83.
    for (int r = std::min<int>(row, int(FRowCount) - 1); r > 0 && IsLineWrapped(r);) {
        --r;
        cx += GetLineLength(r);
    }
    cy = CountLineFrom(refRow, refLine, row);
}

void TQvMemoStrings::GetWrappedPos(int& cx, int& cy) const
{
    int cx2 = cx;
    GetWrappedPos(cx, cx2, cy);
}

bool TQvMemoStrings::PositionsAreRows() const
{
    return !FMemo || (!FMemo->BinaryMode() && !SoftWrapping(FMemo));
}

// cx1 picks the row and cx2 is merely shifted by the same amount, so cx2 may end up negative or
// beyond the row.
void TQvMemoStrings::GetWrappedPos(int& cx1, int& cx2, int& cy) const
{
    if (!FMemo)
        return;
    if (FMemo->BinaryMode()) {
        while (cx1 >= 80) {
            ++cy;
            cx1 -= 80;
            cx2 -= 80;
        }
        return;
    }
    if (!SoftWrapping(FMemo))
        return;
    const bool hex = FMemo->HexView();
    int row = FirstRowOfLine(hex ? 0 : FMemo->TopLine(), hex ? 0 : FMemo->RealTopLine(), cy);
    // A column equal to the row's length stays at the end of that row: with a first row of 40,
    // column 40 stays and 41 becomes column 1 of the next. The binary fold above differs, as
    // column 80 moves on to column 0.
    while (cx1 > GetLineLength(row) && row + 1 < FRowCount && IsLineWrapped(row + 1)) {
        const int len = GetLineLength(row);
        cx1 -= len;
        cx2 -= len;
        ++row;
    }
    cy = row;
}

int TQvMemoStrings::SpaceWidth() const
{
    return FMemo ? std::max(1, int(Measure().Width(u" ") + 0.5)) : 1;
}

int TQvMemoStrings::GetMainLineIndent(int line) const
{
    if (!InRange(line) || !FMemo)
        return 0;
    while (line > 0 && IsLineWrapped(line))
        --line;
    QString tmp;
    const QStringView s = RowView(Slot(line), tmp);
    const int cell = FMemo->CellSize();
    const int tab = std::max(1, FMemo->TabSize());
    int px = 0, col = 1;
    for (QChar c : s) {
        if (c == u' ' || c.unicode() == 0x00A0) {
            px += FMemo->MonospacedFont() ? cell : SpaceWidth();
            ++col;
        } else if (c == u'\t') {
            // A tab runs to the next stop, with col counting from 1: after two blanks and a tab
            // size of 4, col is 3 and the tab takes 4 - 2 = 2 cells.
            const int n = tab - (col - 1) % tab;
            px += cell * n;
            col += n;
        } else {
            break;
        }
    }
    return px;
}

QString TQvMemoStrings::GetMainLineIndentString(int line) const
{
    if (!InRange(line))
        return QString();
    while (line > 0 && IsLineWrapped(line))
        --line;
    const QString s = Get(line);
    int i = 0;
    while (i < s.size() && IsBlankOrNbsp(s[i]))
        ++i;
    return s.left(i);
}

void TQvMemoStrings::GetCharPosFromXY(int x, int y, std::int64_t& pos) const
{
    pos = 0;
    if (FRowCount == 0)
        return;
    y = std::clamp(y, 0, int(FRowCount) - 1);
    const bool binary = FMemo && FMemo->BinaryMode();
    for (int r = 0; r < y; ++r) {
        pos += RowLength(Slot(r));
        // A line break counts as two characters whatever its real form, and a wrap inside a line
        // as none. For rows abc and de as two lines, x 1 in row 1 gives 3 + 2 + 1 = 6.
        if (!binary && !IsLineWrapped(r + 1))
            pos += 2;
    }
    pos += std::min(std::max(x, 0), RowLength(Slot(y)));
}

void TQvMemoStrings::GetXYFromCharPos(std::int64_t pos, int& x, int& y, bool bStartFromXY, std::int64_t nStartPos) const
{
    const int n = int(FRowCount);
    if (n == 0) {
        x = y = 0;
        return;
    }
    const bool binary = FMemo && FMemo->BinaryMode();
    int r = 0;
    std::int64_t col = pos;
    if (bStartFromXY) {
        r = std::clamp(y, 0, n - 1);
        // nStartPos must be the offset of the given x and y. The walk goes forward from there, so
        // a pos before the start row ends up at that row's column 0.
        col = pos - nStartPos + x;
    }
    while (r < n) {
        const int len = RowLength(Slot(r));
        if (col <= len) {
            // col is negative for an offset between the two characters of a break: offset 4 after
            // a row of 3 gives 4 - 5 = -1, hence column 0 of the next row.
            x = int(std::max<std::int64_t>(col, 0));
            y = r;
            return;
        }
        if (r == n - 1)
            break;
        col -= len + ((!binary && !IsLineWrapped(r + 1)) ? 2 : 0);
        ++r;
    }
    // An offset past the end lands on the last character of the last row, not behind it.
    y = n - 1;
    x = std::max(0, RowLength(Slot(n - 1)) - 1);
}

QString TQvMemoStrings::GetVisual(int Index, bool bShowTabs, bool bShowLinebreaks, bool bShowSpaces,
                                  bool bTabExpanded, bool bSubCtrl) const
{
    QString s = Get(Index);
    if (bShowSpaces)
        TQvUniUtils::WSubstituteWhiteSpace(s, int(s.size()), QChar(char16_t(0x00B7)));
    if (bTabExpanded && FMemo) {
        bool changed = false;
        s = ExpandTabs(s, FMemo->TabSize(), changed);
    }
    if (bShowLinebreaks && InRange(Index)) {
        const bool more = Index + 1 < FRowCount;
        if (Wrapping(FMemo) ? (more && !IsLineWrapped(Index + 1)) : more)
            s.append(QChar(char16_t(0x00B6)));
    }
    if (bSubCtrl && !TerminalFont(FMemo))
        ShowControlCharsOem(s, false, FMemo && FMemo->IsASCII(), FMemo && FMemo->BinaryMode());
    return s;
}

int TQvMemoStrings::GetBuffer(int Index, QString& s) const
{
    if (!InRange(Index))
        return 0;
    const TQvRow& r = Slot(Index);
    const int len = RowLength(r);
    // The buffer grows with room to spare but is not shrunk, so characters of an earlier row may
    // follow the text; the returned length is what counts.
    if (s.size() < len)
        s.resize(len + 100);
    if (!r.FText)
        return 0;
    if (r.FWide) {
        std::copy_n(QvRowWideView(r).utf16(), len, reinterpret_cast<char16_t*>(s.data()));
    } else {
        QvUtf16::WidenLatin1(static_cast<const unsigned char*>(r.FText), len, QvUtf16::Data(s));
    }
    return len;
}

int TQvMemoStrings::GetVisualBuffer(QString& s, int Index, bool bShowTabs, bool bShowLinebreaks,
                                    bool bShowSpaces, bool bTabExpanded, bool bSubCtrl)
{
    int len = GetBuffer(Index, s);
    if (len == 0 && !bShowLinebreaks)
        return 0;
    if (FMemo && FMemo->BinaryMode()) {
        const bool ascii = FMemo->HexTextAsAscii();
        OnPrefix(s, len, [&](QString& p) {
            if (ascii)
                ShowControlCharsCodePage(p, false, 0);
            else
                ShowControlCharsAnsi(p, false);
        });
        return len;
    }
    if (FMemo && FMemo->IsASCII()) {
        OnPrefix(s, len, [&](QString& p) { ShowControlCharsCodePage(p, false, int(FCodePage)); });
        return len;
    }
    if (bShowSpaces)
        TQvUniUtils::WSubstituteWhiteSpace(s, len, QChar(char16_t(0x00B7)));
    if (bTabExpanded && FMemo) {
        bool changed = false;
        len = TQvUniUtils::WConvertTabToSpaceB(s, FWST, len, FMemo->TabSize(), changed);
        if (s.size() < len + 100)
            s.resize(len + 100);
    }
    if (bShowLinebreaks && InRange(Index) && Index + 1 < FRowCount &&
        (!Wrapping(FMemo) || !IsLineWrapped(Index + 1))) {
        // The break that ends this row is recorded in the flags of the row after it. CR alone and
        // LF alone have their own marks; other cases share the third.
        const std::uint16_t f2 = RowFlags2(Index + 1);
        const bool cr = f2 & kLinefeedCRMask, lf = f2 & kLinefeedLFMask;
        if (s.size() < len + 1)
            s.resize(len + 100);
        s[len++] = QChar(char16_t(cr && !lf ? 0x00A4 : (lf && !cr ? 0x00AC : 0x00B6)));
    }
    if (bSubCtrl && !TerminalFont(FMemo))
        TQvUniUtils::WSubstituteControlCharsB(s, len, false, FMemo && FMemo->IsASCII(), FMemo && FMemo->BinaryMode());
    return len;
}

int TQvMemoStrings::VisualIndentOf(QStringView s, int TabSize, bool SkipBlankLines) noexcept
{
    if (s.isEmpty())
        return -1;
    TabSize = std::max(1, TabSize);
    int col = 0;
    for (QChar c : s) {
        if (c == u'\t')
            col = (col / TabSize + 1) * TabSize;
        else if (c == u' ' || c.unicode() == 0x00A0)
            ++col;
        else
            return col;
    }
    // Reached when the text is blank throughout. -1 tells such a line apart from one whose text
    // starts at column 0.
    return SkipBlankLines ? -1 : col;
}

int TQvMemoStrings::GetVisualIndent(int Index, int TabSize, bool bInPixels, bool SkipBlankLines) const
{
    if (GetLineLength(Index) == 0)
        return -1;
    const int cell = (bInPixels && FMemo) ? FMemo->CellSize() : 1;
    QString tmp;
    const int col = VisualIndentOf(RowView(Slot(Index), tmp), TabSize, SkipBlankLines);
    return col < 0 ? -1 : col * cell;
}

int TQvMemoStrings::GetVisualLength(int line) const
{
    if (!InRange(line))
        return 0;
    const int tab = FMemo ? std::max(1, FMemo->TabSize()) : 8;
    QString tmp;
    const QStringView s = RowView(Slot(line), tmp);
    int extra = 0;
    // The size already counts a tab as one character, so extra holds the rest of its width: in ab,
    // tab, c with tab size 4 the tab adds 4 - 2 - 1 = 1 and the length is 5.
    for (int p = 1; p <= int(s.size()); ++p)
        if (s[p - 1] == u'\t')
            extra += tab - ((extra + p - 1) % tab) - 1;
    return int(s.size()) + extra;
}
