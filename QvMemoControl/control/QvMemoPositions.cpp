// Conversions between character indexes, visual columns, pixels and text offsets of the editor control.
#include "QvMemo.h"
#include "common/QvHotPath.h"

#include "QvMemoControl/store/QvMemoWrapHelpers.h"
#include "common/QvUniUtils.h"

namespace {
bool IsTab(QChar c) { return c.unicode() == 9; }

// Whether every character of s is below U+0100 and none is a tab (arithmetic measuring applies).
QV_TYPING_PATH bool IsAnsi(QStringView s)
{
    // A typed character's few units are looked at here: Qt's scans are calls into the library (the first one of a
    // process bound there and then) and their set-up costs more than the units.
    if (s.size() <= 16) {
        for (QChar c : s)
            if (c.unicode() >= 256 || c.unicode() == 9) return false;
        return true;
    }
    // Qt's vectorised scans: every caret placement asks this of the whole caret line.
    return QtPrivate::isLatin1(s) && !s.contains(u'\t');
}
}  // namespace

QV_TYPING_PATH const TQvCustomMemo::TDisplayRow& TQvCustomMemo::DisplayRow(int line) const
{
    TDisplayRow& d = FDisplayRow;
    QString s = (line < 0 || line >= LineCount()) ? QString() : Store().Get(line);
    const bool substitute = !(FIsASCII && FFont.family() == QLatin1String("Terminal"));
    const std::uint32_t mode = std::uint32_t(substitute) | std::uint32_t(FShowSpaces) << 1 |
                               std::uint32_t(FIsASCII) << 2 | std::uint32_t(FBinaryMode) << 3;
    // Holding the buffer keeps it unchanged: the same buffer is the same text.
    if (!d.RawLetGo && d.Mode == mode && d.Raw.size() == s.size() &&
        (s.isEmpty() || d.Raw.constData() == s.constData()))
        return d;
    const qsizetype rawSize = d.RawLetGo ? d.EditRawSize : d.Raw.size();
    const bool letGo = d.RawLetGo, displayLetGo = d.RawLetGo && d.DisplayLetGo;
    const bool noted = d.EditLine == line && d.EditLine >= 0 && d.EditRemoved > 0 && d.EditAt >= 0 &&
                       d.EditRawSize == rawSize && d.EditAt + d.EditRemoved <= rawSize &&
                       rawSize - d.EditRemoved == s.size() && (displayLetGo || d.Display.size() == rawSize);
    const int ticket = displayLetGo ? d.MetricsTicket : -1;
    d.EditLine = -1;
    d.RawLetGo = d.DisplayLetGo = false;
    d.MetricsTicket = -1;
    // An edit of the kept row: only the changed middle is scanned and substituted, the rest is copied.
    if (d.Mode == mode && (noted || (!letGo && !d.Raw.isEmpty())) && !s.isEmpty()) {
        // A noted deletion leaves the text before and after the removed units as they were.
        const qsizetype p = noted ? d.EditAt : TQvTextMetrics::CommonPrefix(d.Raw, s);
        const qsizetype q = noted ? rawSize - d.EditAt - d.EditRemoved
                                  : TQvTextMetrics::CommonSuffix(d.Raw, s, std::min(d.Raw.size(), s.size()) - p);
        const QStringView mid = QStringView(s).mid(p, s.size() - p - q);
        // (a deletion leaves no middle: nothing new to scan)
        const bool noMid = mid.isEmpty();
        d.Ansi = d.Ansi ? noMid || IsAnsi(mid) : IsAnsi(s);
        // A let-go raw text had a display text of its own, or was the display text (see NoteDisplayRowDeletion).
        const bool shared = displayLetGo || (!letGo && d.Display.constData() == d.Raw.constData());
        if (displayLetGo) {
            // The store's string, edited where it lies, is the display text again (substituted if need be); the
            // sums let go of take it back with the units around the edit.
            QString t = s;
            if (substitute && !noMid && TQvUniUtils::WHasControlCharsB(mid, FShowSpaces, FIsASCII, FBinaryMode))
                TQvUniUtils::WSubstituteControlCharsB(t, int(t.size()), FShowSpaces, FIsASCII, FBinaryMode);
            d.Display = t;
            FMetrics.TakeBack(ticket, d.Display, p, q);
        } else if (!substitute ||
                   (shared && (noMid || !TQvUniUtils::WHasControlCharsB(mid, FShowSpaces, FIsASCII, FBinaryMode)))) {
            const QString before = d.Display;
            QvAssignShared(d.Display, s);
            // The displayed text changed in the same units: the metrics keep their sums before them.
            FMetrics.NoteEdit(before, d.Display, p, q);
        } else {
            // A display text of its own is changed where it lies (a copy only while something else holds it), its
            // measure with it; substitution keeps the units, so the display's middle is where the row's is.
            // Only a middle with control characters needs a substituted copy (a typed character has none).
            QString m;
            const bool control = substitute && !noMid &&
                                 TQvUniUtils::WHasControlCharsB(mid, FShowSpaces, FIsASCII, FBinaryMode);
            if (control) {
                m = mid.toString();
                TQvUniUtils::WSubstituteControlCharsB(m, int(m.size()), FShowSpaces, FIsASCII, FBinaryMode);
            }
            const QStringView middle = control ? QStringView(m) : mid;
            if (shared) {
                const QString before = d.Display;
                const QStringView old(before);
                QString t;
                t.reserve(s.size());
                t.append(old.left(p)).append(middle).append(old.right(q));
                d.Display = t;
                FMetrics.NoteEdit(before, d.Display, p, q);
            } else {
                FMetrics.EditHeld(d.Display, p, d.Display.size() - p - q, middle);
            }
        }
        QvAssignShared(d.Raw, s);
        return d;
    }
    d.Mode = mode;
    QvAssignShared(d.Raw, s);
    d.Ansi = IsAnsi(s);
    if (substitute && TQvUniUtils::WHasControlCharsB(s, FShowSpaces, FIsASCII, FBinaryMode))
        TQvUniUtils::WSubstituteControlCharsB(s, int(s.size()), FShowSpaces, FIsASCII, FBinaryMode);
    QvAssignShared(d.Display, s);
    return d;
}

bool TQvCustomMemo::DisplayRowHolds(int line) const
{
    return line >= 0 && line < LineCount() && !FDisplayRow.RawLetGo && Store().HoldsRowText(line, FDisplayRow.Raw);
}

void TQvCustomMemo::NoteDisplayRowDeletion(int line, qsizetype at, qsizetype removed, qsizetype length)
{
    TDisplayRow& d = FDisplayRow;
    if (at < 0 || removed <= 0 || at + removed > length || d.Raw.size() != length) return;
    d.EditLine = line;
    d.EditAt = at;
    d.EditRemoved = removed;
    d.EditRawSize = length;
    // With the display text a buffer of its own, the raw text is not needed to find the change: letting go of it
    // leaves the store's string one holder, so the store edits it too where it lies instead of making it again.
    if (d.Display.size() != length) return;
    if (d.Display.constData() != d.Raw.constData()) {
        d.Raw = QString();
        d.RawLetGo = true;
    } else {
        // The display text is the store's string: it and the metrics' sums of it let go too, and take it back
        // when the row is looked up again.
        d.MetricsTicket = FMetrics.LetGo(d.Display);
        d.Raw = QString();
        d.Display = QString();
        d.RawLetGo = d.DisplayLetGo = true;
    }
}

QString TQvCustomMemo::DisplayText(int line) const
{
    return DisplayRow(line).Display;
}

// ---- character index and visual column ----

int TQvCustomMemo::FromRealCursorPos(int line, int x) const
{
    if (FClosing || x <= 0) return x;
    const QString s = LineText(line);
    int col = 0;
    for (int p = 0; p < x; ++p) {
        if (p >= s.size() || !IsTab(s[p]))
            ++col;
        else
            col += FTabSize - col % FTabSize;
    }
    return col;
}

namespace {
// Walks text from index `from` until `vx` columns are reached; tab stops count from `from`. Characters at or
// past `limit` count one column each. A column in the first half of a tab's cells stays before the tab.
int WalkColumns(const QString& text, int from, int limit, int vx, int tabSize)
{
    int i = from;
    int col = 0;
    while (col < vx) {
        if (i >= limit || !IsTab(text[i])) {
            ++col;
            ++i;
            continue;
        }
        const int stop = (col / tabSize + 1) * tabSize;
        if (stop > vx && vx < stop - tabSize / 2) break;
        col = stop;
        ++i;
    }
    return i;
}
}  // namespace

int TQvCustomMemo::ToRealCursorPos(int line, int vx, const QString& sv) const
{
    if (vx < 1) return vx;
    if (sv.isEmpty() && (line < 0 || line >= LineCount())) return vx;
    const QString text = sv.isEmpty() ? LineText(line) : sv;
    return WalkColumns(text, 0, int(text.size()), vx, FTabSize);
}

int TQvCustomMemo::ToRealStringPos(int vx, const QString& W, int indx, int ALen) const
{
    if (vx <= 0 || W.isEmpty()) return vx;
    if (ALen < 0 || ALen > W.size()) ALen = int(W.size());
    if (ALen <= 0 || ALen < indx + 1) return vx;
    return WalkColumns(W, indx, ALen, vx, FTabSize) - indx;
}

QString TQvCustomMemo::StringToVisual(const QString& W) const
{
    QString out;
    int i = 0;
    for (; i < W.size(); ++i) {
        const char16_t c = W[i].unicode();
        if (c == 9)
            out += QString(FTabSize - int(out.size()) % FTabSize, QLatin1Char(' '));
        else if (c == 32 || c == 0xA0)
            out += W[i];
        else
            break;
    }
    return out + W.mid(i);
}

// ---- pixels ----

QV_TYPING_PATH int TQvCustomMemo::TextLength(int ALine, int CharX, bool bPrinter, bool bDocumentMap)
{
    if (ALine < 0 || ALine >= LineCount() || CharX <= 0) return 0;
    const int w = bDocumentMap ? FDocumentMapInfo.CharWidth : FCellSize.W;
    // Where every cell is one width the display text is not needed: a pasted 20 MB line, measured before its
    // forced wrap, is not copied and scanned for it.
    if (FBinaryMode || bDocumentMap || ((bPrinter || FMonospacedFont) && !FUseRTL && Store().RowIsAnsi(ALine)))
        return CharX * w;
    const TDisplayRow& d = DisplayRow(ALine);
    if (d.Raw.isEmpty()) return CharX * w;
    const bool complex = (!bPrinter && !FMonospacedFont) || FUseRTL || !d.Ansi;
    if (!complex || bDocumentMap) return CharX * w;
    // Measured as painted; positions past the end are blanks (virtual space).
    return FMetrics.TrailingXPadded(d.Display, CharX);
}

void TQvCustomMemo::TextPoints(int ALine, int& x1, int& x2, int& x3, bool bDocumentMap)
{
    if (std::max({x1, x2, x3}) <= 0) return;
    const int w = bDocumentMap ? FDocumentMapInfo.CharWidth : FCellSize.W;
    const QString t = DisplayText(ALine);
    const int n = int(t.size());
    for (int* p : {&x1, &x2, &x3}) {
        const int i = *p;
        if (n == 0) {
            *p = i * w;
            continue;
        }
        *p = (i >= 0 && i < n) ? FMetrics.LeadingX(t, i) : FMetrics.Width(t);
        if (i > n) *p += (i - n) * w;
    }
}

TFullPos TQvCustomMemo::CharXYFromPos(int x, int Y, bool bPrinter, const QString& ws)
{
    if (FCellSize.H == 0) FontChanged();
    if (FCellSize.W == 0 || FCellSize.H == 0) return {};
    const int row = Y / FCellSize.H;
    const int line = bPrinter ? row : GetLineFromRow(row, true);
    QString t;
    if (line < 0 || line >= LineCount()) {
        t = QString(std::max(0, x / FCellSize.W), QLatin1Char(' '));
    } else {
        t = ws.isEmpty() ? LineText(line) : ws;
        // Enough blanks to reach x: a blank of a proportional font is narrower than its cell.
        const int blank = std::max(1, std::min(FCellSize.W, FMetrics.SpaceWidth()));
        t += QString(ws.isEmpty() ? std::max(0, x / blank) : 5, QLatin1Char(' '));
        if (!(FIsASCII && FFont.family() == QLatin1String("Terminal")))
            TQvUniUtils::WSubstituteControlCharsB(t, int(t.size()), FShowSpaces, FIsASCII, FBinaryMode);
    }
    if (t.isEmpty()) return {0, line};
    return {FMetrics.HitTest(t, x), line};
}

TFullPos TQvCustomMemo::PixelToTextPos(int x, int y, bool bPrinter, bool bClamp)
{
    const QRect area = EditorRect(true, -1);
    if (FCellSize.H == 0) FontChanged();
    if (FCellSize.W == 0 || FCellSize.H == 0) return {};
    const int row = (y - area.top()) / FCellSize.H;
    const int line = std::max(0, GetLineFromRow(row, bClamp));
    return {HitColumn(line, x, bPrinter), line};
}

int TQvCustomMemo::HitColumn(int line, int x, bool bPrinter)
{
    const int W = FCellSize.W;
    if (W <= 0) return 0;
    const QString t = DisplayText(line);
    const int e = x + FLeftCol * W - EditorRect(true, line).left();
    int col = 0;
    if (t.isEmpty() || (FBinaryMode && !bPrinter)) {
        if (e > 0) col = e / W + (e % W > W / 2 ? 1 : 0);
    } else {
        const int w = FMetrics.Width(t);
        if (e > 0 && e < w)
            col = FMetrics.HitTest(t, e);
        else if (e >= w)
            col = int(t.size()) + (e - w) / FMetrics.SpaceWidth();   // beyond the end: virtual space
    }
    return col;
}

TFullPos TQvCustomMemo::CaretPosAtPixel(int x, int y)
{
    TFullPos pos = PixelToTextPos(x, y);
    pos.x = std::max(0, pos.x);
    pos.Y = std::max(0, pos.Y);
    const int last = std::max(0, LineCount() - 1);
    // Without folding the row below the text is a line past the store, measured in cells; a proportional font's
    // characters are not cells, so the column comes from the line the caret goes to.
    if (pos.Y > last) pos = {std::max(0, HitColumn(last, x, false)), last};
    return pos;
}

int TQvCustomMemo::CharXFromLineAndPixel(int line, int x, const QString& ws)
{
    return CharXYFromPos(x, GetRowFromLine(line) * FCellSize.H, false, ws).x;
}

QRect TQvCustomMemo::CharCellRect(int CharX, int line)
{
    CharX = std::max(0, CharX);
    line = std::max(0, line);
    int x = 0;
    if (line < LineCount()) {
        if (CharX > 0) x = TextLength(line, CharX);
    } else if (CharX > 0) {
        x = CharX * FCellSize.W;
        line = std::max(0, LineCount() - 1);
    }
    const QRect area = EditorRect(true, line);
    return QRect(area.left() + x - FLeftCol * FCellSize.W, area.top() + GetRowFromLine(line) * FCellSize.H + 1,
                 FCellSize.W, FCellSize.H);
}

// ---- offsets ----

void TQvCustomMemo::PosFromText(std::int64_t TextPos, int& x, int& y) const
{
    Store().GetXYFromCharPos(TextPos, x, y, false, 0);
}

void TQvCustomMemo::TextFromPos(int x, int y, std::int64_t& TextPos) const
{
    Store().GetCharPosFromXY(x, y, TextPos);
}

void TQvCustomMemo::LineColToOffset(int x, int line, int firstLine, std::int64_t& offset) const
{
    const int n = LineCount();
    offset = 0;
    for (int i = std::max(0, firstLine); i < line && i < n; ++i) {
        offset += LineLength(i);
        if (!FBinaryMode && !GetWrapped(i + 1)) offset += 2;
    }
    if (line >= 0 && line < n) offset += std::min(std::max(0, x), LineLength(line));
}

// ---- character queries ----

QChar TQvCustomMemo::CharAtPosX(int x) const
{
    return CharAt(FCurY, x);
}

QChar TQvCustomMemo::CharBeforeCaret() const
{
    return CharAt(FCurY, FCurX);
}

namespace {
bool IsUrlChar(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= 256) return false;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return QStringView(u"!#$&'()*+,-./:;=?@_~").contains(ch);
}
}  // namespace

bool TQvCustomMemo::IsPosInURL(const QString& text, int x, const TTextAttribute& attr) const
{
    const int len = int(text.size());
    if (!FAllowURLClick || x > len) return false;
    if (attr.URL()) {
        // The row continues a URL from the row before.
        int i = 1;
        while (i - 1 < len - 1 && IsUrlChar(text[i - 1])) ++i;
        if (i == 1) i = len;
        return x < i;
    }
    static const QString prefixes[] = {QStringLiteral("http://"), QStringLiteral("mailto:"), QStringLiteral("ftp://"),
                                       QStringLiteral("file://"), QStringLiteral("https://")};
    int from = 0;
    for (;;) {
        int start = -1;
        for (const QString& p : prefixes) {
            const int k = int(text.indexOf(p, from, Qt::CaseInsensitive));
            if (k >= 0 && (start < 0 || k < start)) start = k;
        }
        if (start < 0) return false;
        int end = start;
        while (end < len - 1 && IsUrlChar(text[end])) ++end;
        if (x >= start && x < end) return true;
        from = std::max(end, start + 1);
    }
}
