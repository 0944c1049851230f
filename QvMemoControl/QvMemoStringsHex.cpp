// Line store: the rows and their line breaks as one numbered sequence of units for the hex and binary views.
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

std::int64_t TQvMemoStrings::GetHexCount()
{
    const bool binary = FMemo && FMemo->BinaryMode();
    std::int64_t n = 0;
    for (int r = 0; r < FRowCount; ++r)
        n += RowLength(Slot(r)) + (BreakUnitAfter(r, binary) ? 1 : 0);
    FTotalHexCount = n;
    return n;
}

std::int64_t TQvMemoStrings::GetHexPos(int ACurY, int ACurX) const
{
    const bool binary = FMemo && FMemo->BinaryMode();
    std::int64_t n = 0;
    const int rows = std::clamp<int>(ACurY, 0, int(FRowCount));
    for (int r = 0; r < rows; ++r)
        n += RowLength(Slot(r)) + (BreakUnitAfter(r, binary) ? 1 : 0);
    return n + ACurX;
}

int TQvMemoStrings::GetTextPosFromHexPos(std::int64_t APos, int& APosX, int& APosY, bool bBinaryMode) const
{
    if (FRowCount == 0)
        return 1;
    std::int64_t a = 0;
    for (int r = 0; r < FRowCount; ++r) {
        const int len = RowLength(Slot(r));
        std::int64_t j = a + len;
        if (APos <= j) {
            APosY = r;
            APosX = int(APos - a);
            return 1;
        }
        APosY = r;
        APosX = len;
        if (!bBinaryMode && BreakUnitAfter(r, false)) {
            ++j;
            if (APos == j) {
                APosY = r + 1;
                APosX = 0;
                return 2;
            }
        }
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
        std::int64_t a = 0;
        for (int r = 0; r < FRowCount; ++r) {
            const int n = rowUnits(r);
            if (a + n >= startByte) {
                nPos = QPoint(int(startByte - a), r);
                break;
            }
            a += n;
        }
    }

    // Collect up to len units from (row nPos.y, 1-based column nPos.x).
    QString items;
    items.reserve(len);
    int r = std::max(nPos.y(), 0);
    int col = std::max(nPos.x(), 1);
    QString rowBuf;
    while (items.size() < len && r < FRowCount) {
        rowBuf.resize(0);
        QString tmp;
        rowBuf.append(RowView(Slot(r), tmp));
        if (const int b = BreakUnitAfter(r, binary))
            rowBuf.append(QChar(char16_t(b)));
        const int take = std::min<int>(len - int(items.size()), int(rowBuf.size()) - (col - 1));
        if (take > 0) {
            items.append(QStringView(rowBuf).mid(col - 1, take));
            nPos = QPoint(col + take, r);
            col += take;
        }
        if (col - 1 >= rowBuf.size()) {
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
    line += QStringLiteral("%1").arg(quint64(std::max<std::int64_t>(startByte - 1, 0)), 8, 16, QLatin1Char('0')).toUpper();
    line += u' ';
    const bool paired = binary && nHexChars == 4;
    for (int i = 0; i < len; ++i) {
        const bool last = i == len - 1;
        if (i < got) {
            const char16_t u = items[i].unicode();
            if (!binary && nHexChars == 4 && (u == 13 || u == 10 || u == 12))
                line += u == 13 ? QStringLiteral("<CR>") : (u == 10 ? QStringLiteral("<LF>") : QStringLiteral("<BR>"));
            else
                line += QStringLiteral("%1").arg(uint(u), paired ? 2 : nHexChars, 16, QLatin1Char('0')).toUpper();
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
