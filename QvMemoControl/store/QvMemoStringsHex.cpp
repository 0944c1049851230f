// Line store: the rows and their line breaks as one numbered sequence of units for the hex and binary views.
//
// Unit offsets come from an index: the offset of every kHexBlockRows-th row, and the unit count of every block.
// Rows inserted or removed move every block after them, so those blocks are counted again (HexRowsChanged); a
// change inside a row (its text, its break) marks its own block only (HexRowChanged), and the offsets after it
// are summed again from the block counts, a few thousand additions for 100 MB. The next question brings the index
// up to date up to the block it needs. So reading the row at the end of a 100 MB document costs a block's worth
// of rows, not the whole document, once the index stands, and typing a character costs one block's count.
#include "QvMemoStrings.h"
#include "common/QvHotPath.h"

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

namespace {
void HexLowerTo(std::atomic<int>& mark, int to) noexcept
{
    int v = mark.load(std::memory_order_relaxed);
    while (v > to && !mark.compare_exchange_weak(v, to, std::memory_order_relaxed)) {
    }
}
}  // namespace

void TQvMemoStrings::HexRowsChanged(std::int64_t row) const noexcept
{
    // The offset of block b depends on the rows before b * kHexBlockRows only; the count of row's block and of
    // every block after it on rows that may have moved.
    const int block = int(std::max<std::int64_t>(row, 0) / kHexBlockRows);
    HexLowerTo(FHexCounted, block);
    HexLowerTo(FHexValid, block + 1);
    FHexChanges.fetch_add(1, std::memory_order_release);
}

QV_TYPING_PATH void TQvMemoStrings::HexRowChanged(std::int64_t row) const noexcept
{
    const int block = int(std::max<std::int64_t>(row, 0) / kHexBlockRows);
    // Reported in a free slot (block + 1; 0 is free), or, with every slot taken, as a change of all rows after.
    bool kept = false;
    for (std::atomic<int>& slot : FHexDirty) {
        int v = slot.load(std::memory_order_relaxed);
        if (v == block + 1) {
            kept = true;
            break;
        }
        if (v == 0 && slot.compare_exchange_strong(v, block + 1, std::memory_order_relaxed)) {
            kept = true;
            break;
        }
    }
    if (!kept)
        HexLowerTo(FHexCounted, block);
    HexLowerTo(FHexValid, block + 1);
    FHexChanges.fetch_add(1, std::memory_order_release);
}

void TQvMemoStrings::HexDrainDirty() const noexcept
{
    const int counted = FHexCounted.load(std::memory_order_relaxed);
    for (std::atomic<int>& slot : FHexDirty) {
        const int b = slot.exchange(0, std::memory_order_relaxed) - 1;
        if (b < 0)
            continue;
        if (b < counted && size_t(b) < FHexUnits.size())
            FHexUnits[size_t(b)] = -1;
        // The offsets after it, also where a question counting meanwhile raised the mark again.
        HexLowerTo(FHexValid, b + 1);
    }
}

QV_TYPING_PATH void TQvMemoStrings::HexSlotChanged(const TQvRow& r) const noexcept
{
    const std::ptrdiff_t off = &r - FRows;
    if (!FRows || off < 0 || off >= FRowCapacity)
        return;   // a row being built outside the array: its insertion reports it
    const std::int64_t gap = FRowCapacity - FRowCount;
    const std::int64_t index = off < FGapStart ? off : off - gap;
    // Its own units and the break unit of the row before it.
    HexRowChanged(index);
    if (index > 0 && (index - 1) / kHexBlockRows != index / kHexBlockRows)
        HexRowChanged(index - 1);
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
        FHexCounted.store(0, std::memory_order_relaxed);
    }
    const unsigned changes = FHexChanges.load(std::memory_order_acquire);
    HexDrainDirty();
    if (int(FHexStarts.size()) < block + 1)
        FHexStarts.resize(size_t(std::max(block + 1, HexBlockCount() + 1)));
    if (FHexUnits.size() < FHexStarts.size())
        FHexUnits.resize(FHexStarts.size(), -1);
    const int before = FHexValid.load(std::memory_order_relaxed);
    const int countedBefore = FHexCounted.load(std::memory_order_relaxed);
    int counted = countedBefore;
    int v = std::min(before, counted + 1);
    if (v == 0) {
        FHexStarts[0] = 0;
        v = 1;
    }
    for (; v <= block; ++v) {
        // Offset v from offset v - 1 and the count of block v - 1, counted again where a change marked it.
        const size_t b = size_t(v) - 1;
        if (int(b) >= counted || FHexUnits[b] < 0) {
            FHexUnits[b] = HexUnitsOfRows(int(b) * kHexBlockRows, int(b + 1) * kHexBlockRows, binary);
            counted = std::max(counted, int(b) + 1);
        }
        FHexStarts[b + 1] = FHexStarts[b] + FHexUnits[b];
    }
    // A change reported meanwhile (from either thread) keeps its lower marks; this answer stays out of the index.
    if (FHexChanges.load(std::memory_order_acquire) == changes) {
        int expected = countedBefore;
        if (counted > countedBefore) FHexCounted.compare_exchange_strong(expected, counted, std::memory_order_relaxed);
        expected = before;
        if (v > before) FHexValid.compare_exchange_strong(expected, v, std::memory_order_relaxed);
    }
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

    // The row as shown: address, hex column, two blanks, text column; then a blank and the units themselves.
    // Its length follows from len alone, so it is written in place.
    const bool paired = binary && nHexChars == 4;
    int pairGaps = 0;   // paired groups: a blank after every second unit but the last
    for (int i = 1; i < len - 1; i += 2)
        ++pairGaps;
    const int hexLen = paired ? 2 * len + pairGaps : len * nHexChars + (len - 1);
    nStringLength = 10 + hexLen + 2 + len;
    const int need = nStringLength + 1 + got;
    if (sBuffer.size() < need)
        sBuffer.resize(need);
    char16_t* o = reinterpret_cast<char16_t*>(sBuffer.data());
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    auto digits = [&o](unsigned v, int n) {
        for (int k = n - 1; k >= 0; --k)
            *o++ = kDigits[(v >> (4 * k)) & 0xF];
    };
    auto blanks = [&o](int n) {
        for (int k = 0; k < n; ++k)
            *o++ = u' ';
    };
    *o++ = u' ';
    digits(unsigned(std::max<std::int64_t>(startByte - 1, 0) & 0xFFFFFFFFu), 8);
    *o++ = u' ';
    const char16_t* unit = reinterpret_cast<const char16_t*>(items.constData());
    for (int i = 0; i < len; ++i) {
        const bool last = i == len - 1;
        if (i < got) {
            const char16_t u = unit[i];
            if (!binary && nHexChars == 4 && (u == 13 || u == 10 || u == 12)) {
                const char16_t* name = u == 13 ? u"<CR>" : (u == 10 ? u"<LF>" : u"<BR>");
                for (int k = 0; k < 4; ++k)
                    *o++ = name[k];
            } else {
                digits(u, paired ? 2 : nHexChars);
            }
            if (!last && (!paired || i % 2 == 1))
                *o++ = u' ';
        } else if (paired) {
            blanks(last ? 2 : (i % 2 == 0 ? 2 : 3));
        } else {
            blanks(last ? nHexChars : nHexChars + 1);
        }
    }
    blanks(2);
    QString shown = items;
    if (bAscii)
        ShowControlCharsCodePage(shown, !binary, 0);
    else
        ShowControlCharsAnsi(shown, !binary);
    std::copy_n(reinterpret_cast<const char16_t*>(shown.constData()), got, o);
    o += got;
    blanks(len - got);
    *o++ = u' ';
    std::copy_n(unit, got, o);
    return got;
}
