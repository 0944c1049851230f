// Column commands: fields after a delimiter lined up into columns, a column block filled, cleared or prefixed, the
// numbers of a selection summed, and numbers written down a column block or at every caret.
#include "QvMemoControl/control/QvMemo.h"

#include "QvMemoControl/undo/QvMemoUndoLineCmds.h"
#include "common/QvUniUtils.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace QvMemoCmdColumns {

constexpr QChar kAlignMarker = QChar(0xFFFF);

bool IsBlankOrTab(QChar c) { return c == u' ' || c == u'\t'; }

// 1-based position of the c-th delimiter of Line; 0 when there is none. A blank delimiter is a run of blanks and
// tabs (its last position is answered) that does not reach the line's end; the first column is never one.
int FindDelimiter(const QString& Line, const QString& Del, int c)
{
    int p = 1;
    const qsizetype n = Line.size();
    const bool blank = Del == QLatin1String(" ");
    for (int k = 0; k < c; ++k) {
        if (n == 0) return 0;
        if (blank) {
            const qsizetype q = Line.indexOf(u' ', p);   // from p + 1, 1-based
            if (q < 0) return 0;
            qsizetype r = q;
            while (r < n && IsBlankOrTab(Line.at(r))) ++r;
            if (r >= n) return 0;   // trailing blanks start no field
            p = int(r);             // the run's last position, 1-based
        } else {
            const qsizetype q = Line.indexOf(Del, p);
            if (q < 0) return 0;
            p = int(q) + 1;
        }
    }
    return p;
}

// A value as text: Roman, decimal or letters (A..Z, AA..), in that order of precedence.
QString NumberText(std::int32_t Value, bool bRoman, bool bAlpha, bool bLowerCase)
{
    // One "M" per thousand: past 100,000 a Roman numeral would be megabytes long, so those are written in decimal.
    if (bRoman && Value <= 100000) {
        static const int values[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
        static const char* const upper[] = {"M", "CM", "D", "CD", "C", "XC", "L", "XL", "X", "IX", "V", "IV", "I"};
        QString s;
        int v = Value;
        for (int i = 0; i < 13 && v > 0; ++i)
            while (v >= values[i]) {
                s += QLatin1String(upper[i]);
                v -= values[i];
            }
        return bLowerCase ? s.toLower() : s;
    }
    if (bRoman || !bAlpha) return QString::number(Value);
    // Letters: n = |value - 1|, so 0 and below continue past A the other way (0 is B, -1 is C).
    std::int64_t n = std::llabs(std::int64_t(Value) - 1);
    const char16_t a = bLowerCase ? u'a' : u'A';
    QString s;
    for (;;) {
        s.prepend(QChar(char16_t(a + n % 26)));
        n = (n - n % 26) / 26;
        if (n == 0) break;
        --n;
    }
    return s;
}

// The texts of the k-th numbers, each brought to the width of the longest.
QStringList NumberTexts(int Count, int nStartAt, int nIncBy, bool bRightAlign, bool bRoman, bool bAlpha,
                        bool bLowerCase, bool bLeadingZeros)
{
    QStringList texts;
    texts.reserve(Count);
    qsizetype w = 1;
    for (int k = 0; k < Count; ++k) {
        // 32-bit signed arithmetic, wrapping as the machine does.
        const auto v = std::int32_t(std::uint32_t(nStartAt) + std::uint32_t(k) * std::uint32_t(nIncBy));
        texts << NumberText(v, bRoman, bAlpha, bLowerCase);
        w = std::max(w, texts.last().size());
    }
    for (QString& t : texts) {
        if (!bRightAlign)
            t += QString(w - t.size(), u' ');
        else
            t.prepend(QString(w - t.size(), bLeadingZeros ? u'0' : u' '));
    }
    return texts;
}

}  // namespace QvMemoCmdColumns

using namespace QvMemoCmdColumns;

// ---------------------------------------------------------------------------------------------------------------
// Fill, clear, insert before

namespace {
// s once per row of the selection's lines, CR LF between them.
QString OncePerRow(const QString& s, int sy, int ey)
{
    const int rows = std::abs(ey - sy) + 1;
    QString t;
    t.reserve(qsizetype(rows) * (s.size() + 2));
    for (int i = 0; i < rows; ++i) {
        if (i) t += QLatin1String("\r\n");
        t += s;
    }
    return t;
}
}  // namespace

void TQvMemo::acnColumnFill(const QString& s)
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex) || !FColumnMode) return;
    SetColSelText(OncePerRow(s, FSelStartY, FSelEndY), true, true, false, false, false);
}

void TQvMemo::acnColumnClear()
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex) || !FColumnMode) return;
    const int width = std::abs(FSelEndX - FSelStartX);
    if (width < 1) return;
    SetColSelText(OncePerRow(QString(width, u' '), FSelStartY, FSelEndY), true, true, false, false, false);
}

void TQvMemo::acnColumnInsertBefore(const QString& s)
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    const QString text = OncePerRow(s, FSelStartY, FSelEndY);
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    OrderTextPositions(sx, sy, ex, ey, FColumnMode);
    ClearSelection(true);
    SetCurY(sy);
    SetCurX(sx);
    SetColSelText(text, true, true, false, false, false);
}

// ---------------------------------------------------------------------------------------------------------------
// Statistics

void TQvMemo::acnColumnStatistics(TColumnStat& AColStat)
{
    AColStat = TColumnStat();
    const QString text = Selection();
    if (text.isEmpty()) return;
    QLocale loc;
    // Thousands separators are not read: "1,234.5" is no number.
    loc.setNumberOptions(loc.numberOptions() | QLocale::RejectGroupSeparator);
    const QString ds = loc.decimalPoint();
    const QChar dc = ds.isEmpty() ? QChar(u'.') : ds.at(0);
    auto isNumberChar = [dc](QChar c) { return c.isDigit() || c == dc; };
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (QString line : lines) {
        qsizetype b = 0, e = line.size();
        while (b < e && line.at(b).unicode() <= 0x20) ++b;
        while (e > b && line.at(e - 1).unicode() <= 0x20) --e;
        line = line.mid(b, e - b);
        if (!line.contains(dc)) {
            line.replace(u'.', dc);
            line.replace(u',', dc);
        }
        qsizetype first = 0, last = line.size();
        while (first < last && !isNumberChar(line.at(first))) ++first;
        while (last > first && !isNumberChar(line.at(last - 1))) --last;
        // A minus right before the number is its sign: -4 counts as -4, not as 4.
        const bool negative = first > 0 && first < last && line.at(first - 1) == u'-';
        QString number = line.mid(first, last - first);
        if (number.isEmpty()) continue;
        if (negative) number.prepend(u'-');
        bool ok = false;
        const double v = loc.toDouble(number, &ok);
        if (!ok) continue;
        AColStat.nSum += v;
        if (AColStat.nNr == 0) {
            AColStat.nMin = AColStat.nMax = v;
        } else {
            AColStat.nMin = std::min(AColStat.nMin, v);
            AColStat.nMax = std::max(AColStat.nMax, v);
        }
        ++AColStat.nNr;
    }
    // The average of any numbers found, also of a sum of 0 or below.
    if (AColStat.nNr >= 1) AColStat.nAverage = AColStat.nSum / AColStat.nNr;
}

// ---------------------------------------------------------------------------------------------------------------
// Align columns

int TQvMemo::ColumnPrefixWidth(const QString& Line, int n, QString& Scratch) const
{
    if (n <= 0 || Line.isEmpty()) return 0;
    Scratch = QStringView(Line).left(std::min<qsizetype>(n, Line.size())).toString();
    // Measured as painted: control characters as their symbols, tabs at the editor's stops.
    if (!(FIsASCII && FFont.family() == QLatin1String("Terminal")))
        TQvUniUtils::WSubstituteControlCharsB(Scratch, int(Scratch.size()), FShowSpaces, FIsASCII, FBinaryMode);
    return FMetrics.Width(Scratch);
}

void TQvMemo::acnColumnAlignText(const QString& del, bool bTabs, bool bRemoveString, int aSize)
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    if (del.isEmpty() || LineCount() == 0) return;
    LeaveMultiCaret();
    const int tabWidth = std::max(1, aSize);
    const bool colMode = FColumnMode;
    struct TColumnModeBack {
        TQvMemo& m;
        bool was;
        ~TColumnModeBack() { m.SetColumnModeField(was); }
    } modeBack{*this, colMode};
    SetColumnModeField(false);

    // Whole logical lines: a wrapped document is aligned unwrapped and wrapped again afterwards.
    const bool whole = !CanCopy();
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    OrderTextPositions(sx, sy, ex, ey);
    RowPosToLogical(sx, sy);
    RowPosToLogical(ex, ey);
    const bool wrapped = FWordWrap;
    if (wrapped) UnWrap(false);
    struct TWrapBack {
        TQvMemo& m;
        bool wrapped;
        ~TWrapBack()
        {
            if (wrapped) m.WrapAll(true);
        }
    } wrapBack{*this, wrapped};
    const int lastRow = LineCount() - 1;
    int first = 0, last = lastRow;
    if (!whole) {
        first = std::clamp(sy, 0, lastRow);
        last = std::clamp(ey, first, lastRow);
    }
    TQvMemoStrings& st = Store();
    TEditGuard guard(this);

    auto u = std::make_unique<TAlignColumnsUndo>();
    u->SetUndoData(this, 0, 0, FCurX, FCurY, FCurX, FCurY, QString(), false);
    u->SetSelection(this, 0, first, LineLength(last), last);
    u->SetSeparatorString(del);
    u->SetUseTab(bTabs);
    u->SetRemoveString(bRemoveString);
    u->SetColMode(colMode);
    u->SetaSize(aSize);

    // The working copy: the lines as painted without markers (tabs as blanks unless tabs are the pads).
    const int n = last - first + 1;
    QStringList work;
    work.reserve(n);
    std::vector<char> changed(size_t(n), 0);
    const int editorTab = std::max(1, TabSize());
    for (int i = first; i <= last; ++i) {
        QString s = st.Get(i);
        if (!bTabs && s.contains(u'\t')) {
            bool had = false;
            s = TQvUniUtils::WConvertTabToSpace(s, editorTab, had, u' ');
        }
        work << s;
    }
    QString delimiter = del;
    if (bRemoveString) {
        for (int k = 0; k < n; ++k)
            if (work[k].contains(del)) {
                work[k].replace(del, QString(kAlignMarker));
                changed[size_t(k)] = 1;
            }
        delimiter = QString(kAlignMarker);
    }
    // The first line's indentation for every later line that is indented.
    {
        const QString& f = work[0];
        qsizetype k = 0;
        while (k < f.size() && IsBlankOrTab(f.at(k))) ++k;
        if (k > 0) {
            const QString indent = f.left(k);
            for (int i = 1; i < n; ++i) {
                QString& s = work[i];
                if (s.isEmpty() || !IsBlankOrTab(s.at(0))) continue;
                qsizetype j = 0;
                while (j < s.size() && IsBlankOrTab(s.at(j))) ++j;
                if (QStringView(s).left(j) == indent) continue;
                s.replace(0, j, indent);
                changed[size_t(i)] = 1;
            }
        }
    }
    const qsizetype delLen = delimiter.size();
    auto pad = [&](int p) { return bTabs ? QString(u'\t') : QString(tabWidth - (p - 1) % tabWidth, u' '); };
    QString scratch;
    const int blankWidth = ColumnPrefixWidth(QStringLiteral(" "), 1, scratch);
    const bool fixedPitch = FMetrics.FixedPitch();
    for (int c = 1;; ++c) {
        bool found = false;
        int W = 0, restarts = 0;
        // A restart starts every line again from its text at the start of this column: re-padding the lines as
        // they stand would push each one a pad further at every restart, which in a proportional font sets off
        // restart after restart (with a fixed pitch both give the same stops).
        const QStringList passStart = work;
        for (int i = 0; i < n; ++i) {
            QString& s = work[i];
            int p = FindDelimiter(s, delimiter, c);
            if (p < 2) continue;
            found = true;
            p += int(delLen);
            while (p - 1 < s.size() && IsBlankOrTab(s.at(p - 1))) ++p;
            const QString before = s;
            QString pd = pad(p);
            s.insert(p - 1, pd);
            p += int(pd.size());
            int w = ColumnPrefixWidth(s, p - 1, scratch);
            while (w < W) {
                // A proportional font's blanks close in on the target: whole pads would overshoot it by up to a
                // pad and raise it again at every line. The blanks the gap needs go in at once, then one by one.
                if (bTabs || fixedPitch)
                    pd = pad(p);
                else
                    pd = QString(std::max(1, (W - w) / std::max(1, blankWidth) - 1), u' ');
                s.insert(p - 1, pd);
                p += int(pd.size());
                const int w2 = ColumnPrefixWidth(s, p - 1, scratch);
                if (w2 <= w) break;   // a pad that adds no width would never reach the target
                w = w2;
            }
            changed[size_t(i)] = 1;
            if (W < 1 || w <= W) {
                W = w;
                continue;
            }
            // Blanks of a proportional font rarely land on the target pixel: a field within one blank of it has
            // reached it (with a fixed pitch the stops fall on whole cells, so nothing changes there). Raising
            // the target to each overshoot instead would push every line further at each restart.
            if (!bTabs && w - W <= blankWidth) continue;
            // This field starts further right than the target: every line before it must follow.
            s = before;
            W = w;
            if (restarts < 50) {
                ++restarts;
                work = passStart;
                i = -1;
            }
        }
        if (!found) break;
    }
    if (bRemoveString)
        for (int k = 0; k < n; ++k)
            if (work[k].contains(kAlignMarker)) {
                work[k].remove(kAlignMarker);
                changed[size_t(k)] = 1;
            }

    bool any = false;
    for (int k = 0; k < n; ++k) {
        if (!changed[size_t(k)]) continue;
        const int row = first + k;
        const QString old = st.Get(row);
        if (old == work[k]) continue;
        u->AddLine(row, old);
        st.SetLineString(row, work[k]);
        ChangeLineHistory(row);
        any = true;
    }
    if (any) {
        u->SetSelection(this, 0, first, LineLength(last), last);
        AddUndo(std::move(u));
        if (LSPSyncronized()) {
            LSPMemoChangeSet(first, last, false);
            FireMemoChange();
        }
        ClearLineStylesFrom(first);
    }
    ClearSelection(false);
    LinesChanged(true, false, true);
    Invalidate();
}

// ---------------------------------------------------------------------------------------------------------------
// Numbers

void TQvMemo::acnColumnInsertNumbers(int nStartAt, int nIncBy, bool bRightAlign, bool bRoman, bool bAlpha,
                                     bool bLowerCase, bool bLeadingZeros)
{
    if (MultiEditMode() && !MultiCursorList().isEmpty())
        MultiEditInsertNumbers(nStartAt, nIncBy, bRightAlign, bRoman, bAlpha, bLowerCase, bLeadingZeros);
    else
        InsertNumbers(nStartAt, nIncBy, bRightAlign, bRoman, bAlpha, bLowerCase, bLeadingZeros);
}

void TQvMemo::InsertNumbers(int nStartAt, int nIncBy, bool bRightAlign, bool bRoman, bool bAlpha, bool bLowerCase,
                            bool bLeadingZeros)
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex) || !FColumnMode) return;
    const int top = std::min(FSelStartY, FSelEndY);
    const int count = std::abs(FSelEndY - FSelStartY) + 1;
    const QStringList texts =
        NumberTexts(count, nStartAt, nIncBy, bRightAlign, bRoman, bAlpha, bLowerCase, bLeadingZeros);
    SetColSelText(texts.join(QStringLiteral("\r\n")), false, true, false, false, false);
    // A block of width 0 after the numbers, down over the rows they went into.
    SetSelectionFields(FCurX, top, FCurX, std::min(FCurY + count - 1, LineCount() - 1));
    Invalidate();
}

void TQvMemo::MultiEditInsertNumbers(int nStartAt, int nIncBy, bool bRightAlign, bool bRoman, bool bAlpha,
                                     bool bLowerCase, bool bLeadingZeros)
{
    if (MultiCursorList().isEmpty()) return;
    const QStringList texts = NumberTexts(int(MultiCursorList().size()), nStartAt, nIncBy, bRightAlign, bRoman,
                                          bAlpha, bLowerCase, bLeadingZeros);
    int k = 0;
    MultiEditReplay([this, &texts, &k] { InsertSelection(texts.value(k++)); });
    Invalidate();
}
