// Line store: the rows and their line breaks as one numbered sequence of units for the hex and binary views.
//
// Unit offsets come from an index: the offset of every kHexBlockRows-th row. A change of a row invalidates the
// blocks after it (HexRowsChanged, called by the row primitives); the next question brings the index up to date
// from the first invalid block up to the block it needs. So reading the row at the end of a 100 MB document costs
// a block's worth of rows, not the whole document, once the index stands.
#include "QvMemoStrings.h"

#include "common/QvUniUtils.h"

#include <algorithm>

int TQvMemoStrings::BreakUnitAfter(int r, bool binary) const noexcept
{
    if (binary || r + 1 >= FRowCount || IsLineWrapped(r + 1))
        return 0;
    const std::uint16_t f2 = RowFlags2(r + 1);
    const bool cr = f2 & kLinefeedCRMask, lf = f2 & kLinefeedLFMask;
    return cr && !lf ? 13 : (lf && !cr ? 10 : 12);
}

// ---- the index ----

void TQvMemoStrings::HexRowsChanged(std::int64_t row) const noexcept
{
    // The offset of block b depends on the rows before b * kHexBlockRows only.
    const int keep = int(std::max<std::int64_t>(row, 0) / kHexBlockRows) + 1;
    int v = FHexValid.load(std::memory_order_relaxed);
    while (v > keep && !FHexValid.compare_exchange_weak(v, keep, std::memory_order_relaxed)) {
    }
}

void TQvMemoStrings::HexSlotChanged(const TQvRow& r) const noexcept
{
    const std::ptrdiff_t off = &r - FRows;
    if (!FRows || off < 0 || off >= FRowCapacity)
        return;   // a row being built outside the array: its insertion reports it
    const std::int64_t gap = FRowCapacity - FRowCount;
    const std::int64_t index = off < FGapStart ? off : off - gap;
    // Its own units and the break unit of the row before it.
    HexRowsChanged(index - 1);
}

std::int64_t TQvMemoStrings::HexUnitsOfRows(int from, int to, bool binary) const noexcept
{
    std::int64_t n = 0;
    for (int r = from; r < to; ++r)
        n += RowLength(Slot(r));
    if (!binary) {
        // One break unit after every row that is followed by a row starting a new line.
        const int last = std::min<int>(to, int(FRowCount) - 1);
        for (int r = from; r < last; ++r)
            n += IsLineWrapped(r + 1) ? 0 : 1;
    }
    return n;
}

std::int64_t TQvMemoStrings::HexBlockStart(int block, bool binary) const
{
    if (binary != FHexBinary) {
        FHexBinary = binary;
        FHexValid.store(0, std::memory_order_relaxed);
    }
    if (int(FHexStarts.size()) < block + 1)
        FHexStarts.resize(size_t(std::max(block + 1, HexBlockCount() + 1)));
    const int before = FHexValid.load(std::memory_order_relaxed);
    int v = before;
    if (v == 0) {
        FHexStarts[0] = 0;
        v = 1;
    }
    for (; v <= block; ++v)
        FHexStarts[size_t(v)] = FHexStarts[size_t(v) - 1] + HexUnitsOfRows((v - 1) * kHexBlockRows, v * kHexBlockRows, binary);
    // A change reported meanwhile (the analysis thread marks rows) keeps its lower mark.
    int expected = before;
    if (v > before) FHexValid.compare_exchange_strong(expected, v, std::memory_order_relaxed);
    return FHexStarts[size_t(block)];
}

int TQvMemoStrings::HexBlockBefore(std::int64_t pos, bool binary) const
{
    const int blocks = HexBlockCount();
    if (blocks <= 1)
        return 0;
    // The valid part first, by bisection; then on block by block while the next block still starts before pos.
    int lo = 0;
    const int valid = std::min(FHexValid.load(std::memory_order_relaxed), blocks);
    if (binary == FHexBinary && valid > 1) {
        int hi = valid - 1;
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (FHexStarts[size_t(mid)] < pos) lo = mid;
            else hi = mid - 1;
        }
        if (lo < valid - 1) return lo;
    }
    while (lo + 1 < blocks && HexBlockStart(lo + 1, binary) < pos)
        ++lo;
    return lo;
}

// ---- the four calls ----

std::int64_t TQvMemoStrings::GetHexCount()
{
    const bool binary = FMemo && FMemo->BinaryMode();
    const int blocks = HexBlockCount();
    std::int64_t n = 0;
    if (blocks > 0) {
        const int b = blocks - 1;
        n = HexBlockStart(b, binary) + HexUnitsOfRows(b * kHexBlockRows, int(FRowCount), binary);
    }
    FTotalHexCount = n;
    return n;
}

std::int64_t TQvMemoStrings::GetHexPos(int ACurY, int ACurX) const
{
    const bool binary = FMemo && FMemo->BinaryMode();
    const int rows = std::clamp<int>(ACurY, 0, int(FRowCount));
    if (rows == 0)
        return ACurX;
    // The units of every row before ACurY with the break unit after each (HexUnitsOfRows counts the break after
    // its last row too when another row follows).
    const int b = std::min(rows / kHexBlockRows, HexBlockCount() - 1);
    const std::int64_t n = HexBlockStart(b, binary) + HexUnitsOfRows(b * kHexBlockRows, rows, binary);
    return n + ACurX;
}

int TQvMemoStrings::GetTextPosFromHexPos(std::int64_t APos, int& APosX, int& APosY, bool bBinaryMode) const
{
    if (FRowCount == 0)
        return 1;
    // The first row whose end lies at or after APos; the search starts in the block before APos.
    const int b = HexBlockBefore(APos, bBinaryMode);
    std::int64_t a = HexBlockStart(b, bBinaryMode);
    for (int r = b * kHexBlockRows; r < FRowCount; ++r) {
        const int len = RowLength(Slot(r));
        std::int64_t j = a + len;
        if (APos <= j) {
            APosY = r;
            APosX = int(APos - a);
            // Just after a break unit: column 0 of the line it starts.
            const bool afterBreak = APos == a && r > 0 && !bBinaryMode && BreakUnitAfter(r - 1, false);
            return afterBreak ? 2 : 1;
        }
        APosY = r;
        APosX = len;
        if (!bBinaryMode && BreakUnitAfter(r, false))
            ++j;
        a = j;
    }
    return 1;
}

namespace {
// Upper-case hex digits of v, `digits` wide, appended.
inline void HexStoreDigits(QString& out, unsigned v, int digits)
{
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i)
        out += QChar(kDigits[(v >> (4 * i)) & 0xF]);
}
}  // namespace

int TQvMemoStrings::GetHexBuffer(QString& sBuffer, std::int64_t startByte, int len, int& nStringLength, QPoint& nPos,
                                 int nHexChars, bool bAscii) const
{
    if (len <= 0)
        return 0;
    const bool binary = FMemo && FMemo->BinaryMode();
    auto rowUnits = [&](int r) { return RowLength(Slot(r)) + (BreakUnitAfter(r, binary) ? 1 : 0); };

    if (nPos.y() < 0) {
        // A fresh search: the first row whose units reach startByte (counted from 1). Beyond the data there is
        // none, and the row reads no units (the row after a full last row shows only its address).
        nPos = QPoint(1, int(FRowCount));
        if (FRowCount > 0) {
            const int b = HexBlockBefore(startByte, binary);
            std::int64_t a = HexBlockStart(b, binary);
            for (int r = b * kHexBlockRows; r < FRowCount; ++r) {
                const int n = rowUnits(r);
                if (a + n >= startByte) {
                    nPos = QPoint(int(startByte - a), r);
                    break;
                }
                a += n;
            }
        }
    }

    // Collect up to len units from (row nPos.y, 1-based column nPos.x).
    QString items;
    items.reserve(len);
    int r = std::max(nPos.y(), 0);
    int col = std::max(nPos.x(), 1);
    QString tmp;
    while (items.size() < len && r < FRowCount) {
        const QStringView row = RowView(Slot(r), tmp);
        const int b = BreakUnitAfter(r, binary);
        const int units = int(row.size()) + (b ? 1 : 0);
        const int take = std::min<int>(len - int(items.size()), units - (col - 1));
        if (take > 0) {
            const int fromRow = std::clamp<int>(int(row.size()) - (col - 1), 0, take);
            items.append(row.mid(col - 1, fromRow));
            if (fromRow < take)
                items.append(QChar(char16_t(b)));
            nPos = QPoint(col + take, r);
            col += take;
        }
        if (col - 1 >= units) {
            ++r;
            col = 1;
        } else {
            break;
        }
    }
    const int got = int(items.size());

    QString line;
    line.reserve(16 + len * (nHexChars + 1) + 2 + len);
    line += u' ';
    HexStoreDigits(line, unsigned(std::max<std::int64_t>(startByte - 1, 0) & 0xFFFFFFFFu), 8);
    line += u' ';
    const bool paired = binary && nHexChars == 4;
    for (int i = 0; i < len; ++i) {
        const bool last = i == len - 1;
        if (i < got) {
            const char16_t u = items[i].unicode();
            if (!binary && nHexChars == 4 && (u == 13 || u == 10 || u == 12))
                line += u == 13 ? QStringLiteral("<CR>") : (u == 10 ? QStringLiteral("<LF>") : QStringLiteral("<BR>"));
            else
                HexStoreDigits(line, u, paired ? 2 : nHexChars);
            if (!last && (!paired || i % 2 == 1))
                line += u' ';
        } else if (paired) {
            line += QString(last ? 2 : (i % 2 == 0 ? 2 : 3), u' ');
        } else {
            line += QString(last ? nHexChars : nHexChars + 1, u' ');
        }
    }
    line += QStringLiteral("  ");
    QString shown = items;
    if (bAscii)
        ShowControlCharsCodePage(shown, !binary, 0);
    else
        ShowControlCharsAnsi(shown, !binary);
    line += shown;
    line += QString(len - got, u' ');
    nStringLength = int(line.size());
    const int need = nStringLength + 1 + got;
    if (sBuffer.size() < need)
        sBuffer.resize(need);
    std::copy_n(line.constData(), nStringLength, sBuffer.data());
    sBuffer[nStringLength] = u' ';
    std::copy_n(items.constData(), got, sBuffer.data() + nStringLength + 1);
    return got;
}
