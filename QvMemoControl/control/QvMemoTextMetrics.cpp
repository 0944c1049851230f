// Text measuring of the editor control over Qt's font metrics and QTextLayout.
#include "QvMemoTextMetrics.h"
#include "common/QvHotPath.h"

#include "QvMemoControl/store/QvMemoFonts.h"
#include "QvMemoControl/store/QvMemoWrapHelpers.h"
#include "common/QvUniUtils.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {
constexpr std::int32_t kUnit = 64;   // QFixed: 1/64 pixel
constexpr std::int32_t kUnknown = -1;   // advance not measured yet
constexpr std::int32_t kComplex = -2;   // the unit needs shaping

std::int32_t ToUnits(double px) { return std::int32_t(std::lround(px * kUnit)); }
// Halves away from zero, as lround of the quotient, in integers: a caret's x asks this, and lround is a call
// into the maths library.
int ToPixels(std::int64_t units)
{
    return int(units >= 0 ? (units + kUnit / 2) / kUnit : -((kUnit / 2 - units) / kUnit));
}

// Characters outside QvIsTextComplex's reach that still change the advances of their neighbours: conjoining
// Hangul jamo, joiners and directional marks, variation selectors and specials.
bool IsJoining(char16_t u) noexcept
{
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0xA960 && u <= 0xA97F) || (u >= 0xD7B0 && u <= 0xD7FF) ||
           (u >= 0x200B && u <= 0x200F) || (u >= 0x2028 && u <= 0x202E) || (u >= 0x2060 && u <= 0x206F) ||
           (u >= 0xFE00 && u <= 0xFE0F) || u >= 0xFFF0 || u == 0x034F || u == 0xFEFF;
}

// The tallest accented capitals of the Latin alphabets and the deepest descenders: where they reach, the row holds.
constexpr char16_t kAccentProbes[] = {u'\u00C2', u'\u00C5', u'\u00C9', u'\u00D6', u'\u00DC'};   // Â Å É Ö Ü
constexpr char16_t kDescenderProbes[] = {u'g', u'j', u'p', u'q', u'y', u'_'};  // the underscore sits lowest in many fonts

// Pairs that fonts commonly join into one glyph; where any of them shapes to another width than its letters, the
// font's ligatures are turned off (a letter spacing of one unit) so that sums of advances hold.
constexpr const char16_t* kLigatureProbes[] = {u"fi", u"fl", u"ff", u"ffi", u"ffl", u"ft", u"st", u"Th", u"->",
                                               u"=>", u"<=", u">=", u"!=", u"==", u"www", u"--", u"::", u"&&"};
}  // namespace

TQvTextMetrics::TQvTextMetrics() = default;
TQvTextMetrics::~TQvTextMetrics() = default;

void TQvTextMetrics::SetFont(const QFont& font)
{
    FFont = font;
    FFont.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    // Advances of an editor line add up: no kerning pairs.
    FFont.setKerning(false);
    FFixed = QvIsMonospaced(FFont);
    QFontMetricsF fm(FFont);
    const double adv = fm.horizontalAdvance(QLatin1Char('W'));
    // A proportional font's column is its average character: "W", its widest letter, would put the ruler's
    // column 10 over character 15 or more.
    FCellW = std::max(1, int(std::lround(FFixed ? adv : fm.averageCharWidth())));
    if (FFixed && adv != FCellW) {
        // Every glyph one whole cell wide, so arithmetic and layout agree to the pixel.
        FFont.setLetterSpacing(QFont::AbsoluteSpacing, FCellW - adv);
        fm = QFontMetricsF(FFont);
    }
    FFm = std::make_unique<QFontMetricsF>(FFont);
    for (auto& page : FAdvances) page.reset();
    if (FFont.letterSpacing() == 0) {
        for (const char16_t* probe : kLigatureProbes) {
            const QString s = QString::fromUtf16(probe);
            std::int64_t sum = 0;
            for (QChar c : s) sum += Advance(c.unicode());
            if (ToUnits(FFm->horizontalAdvance(s)) != sum) {
                // Letter spacing of one unit is what makes Qt's shaper leave ligatures out.
                FFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / kUnit);
                FFm = std::make_unique<QFontMetricsF>(FFont);
                for (auto& page : FAdvances) page.reset();
                fm = *FFm;
                break;
            }
        }
    }
    FLineH = std::max(1, int(std::ceil(fm.height())));
    FAscent = int(std::lround(fm.ascent()));
    // Accented capitals stand higher than the ascent of some fonts (DejaVu Sans Mono at 15 pixels: the dots of "Ö"
    // 15 pixels above the baseline, an ascent of 13.92): the baseline goes down until they lie inside their row,
    // where the row above, the ruler or a repaint of the row alone cut them off before; the row grows only where
    // the descenders would then leave it.
    int inkTop = 0, inkBottom = 0;
    for (char16_t u : kAccentProbes)
        if (fm.inFont(QChar(u))) inkTop = std::max(inkTop, int(std::ceil(-fm.tightBoundingRect(QChar(u)).top())));
    for (char16_t u : kDescenderProbes)
        if (fm.inFont(QChar(u))) inkBottom = std::max(inkBottom, int(std::ceil(fm.tightBoundingRect(QChar(u)).bottom())));
    FAscent = std::max(FAscent, inkTop);
    FLineH = std::max(FLineH, FAscent + inkBottom);
    FSpaceW = std::max(1, int(std::lround(fm.horizontalAdvance(QLatin1Char(' ')))));
    FTabStop = FTabSize * FCellW * kUnit;
    DropLayouts();
}

void TQvTextMetrics::SetTabSize(int tabSize)
{
    tabSize = std::max(1, tabSize);
    if (tabSize != FTabSize) DropLayouts();
    FTabSize = tabSize;
    FTabStop = FTabSize * FCellW * kUnit;
}

void TQvTextMetrics::SetRightToLeft(bool rtl)
{
    if (rtl != FRtl) DropLayouts();
    FRtl = rtl;
}

void TQvTextMetrics::DropLayouts() const
{
    for (TLayoutSlot& slot : FLayouts) {
        slot.Layout.reset();
        slot.Text.clear();
    }
    for (TEdgeSlot& slot : FEdges) {
        slot = TEdgeSlot();
    }
    FLastEdge = -1;
    FPaddedText.clear();
    FPaddedN = -1;
    ++FGeneration;
}

bool TQvTextMetrics::SumsPrefixOf(const QString& s) const noexcept
{
    if (FRtl) return false;
    if (IsSimple(s)) return true;
    for (const TEdgeSlot& slot : FEdges)
        if (slot.Used && !slot.LetGo && slot.Text.size() == s.size() && slot.Text.constData() == s.constData())
            return !slot.Complex;
    return false;
}

QV_TYPING_PATH bool TQvTextMetrics::IsSimple(QStringView s) const noexcept
{
    if (!FFixed || FRtl) return false;
    return QtPrivate::isLatin1(s) && !s.contains(u'\t');
}

bool TQvTextMetrics::NeedsLayout(QStringView s) const noexcept
{
    if (FRtl) return true;
    for (QChar c : s)
        if (Advance(c.unicode()) == kComplex) return true;
    return false;
}

QV_TYPING_PATH std::int32_t TQvTextMetrics::Advance(char16_t u) const
{
    std::unique_ptr<TAdvancePage>& page = FAdvances[u >> 8];
    if (!page) {
        page = std::make_unique<TAdvancePage>();
        page->fill(kUnknown);
    }
    std::int32_t& a = (*page)[u & 0xFF];
    if (a == kUnknown) {
        const QChar c(u);
        if (IsJoining(u) || QvIsTextComplex(QStringView(&c, 1)))
            a = kComplex;
        else
            a = u == 9 ? 0 : FFm ? ToUnits(FFm->horizontalAdvance(QString(c))) : 0;
    }
    return a;
}

std::int32_t TQvTextMetrics::TabAdvance(std::int64_t x) const noexcept
{
    if (FTabStop <= 0) return 0;
    return std::int32_t((x / FTabStop + 1) * FTabStop - x);
}

// A memcmp at a time.
QV_TYPING_PATH qsizetype TQvTextMetrics::CommonPrefix(QStringView a, QStringView b) noexcept
{
    const qsizetype n = std::min(a.size(), b.size());
    constexpr qsizetype kBlock = 256;
    qsizetype i = 0;
    while (i + kBlock <= n && std::memcmp(a.data() + i, b.data() + i, kBlock * sizeof(QChar)) == 0) i += kBlock;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

QV_TYPING_PATH qsizetype TQvTextMetrics::CommonSuffix(QStringView a, QStringView b, qsizetype limit) noexcept
{
    constexpr qsizetype kBlock = 256;
    const QChar* ea = a.data() + a.size();
    const QChar* eb = b.data() + b.size();
    qsizetype i = 0;
    while (i + kBlock <= limit && std::memcmp(ea - i - kBlock, eb - i - kBlock, kBlock * sizeof(QChar)) == 0)
        i += kBlock;
    while (i < limit && ea[-i - 1] == eb[-i - 1]) ++i;
    return i;
}

QV_TYPING_PATH TQvTextMetrics::TEdgeSlot& TQvTextMetrics::Measured(QStringView s, const QString* owner) const
{
    // The same string as before (a shared buffer cannot have changed while a slot holds it), then the same text.
    for (int k = 0; k < kEdgeSlots; ++k) {
        TEdgeSlot& slot = FEdges[size_t(k)];
        if (slot.Used && !slot.LetGo && slot.Text.size() == s.size() && slot.Text.constData() == s.data()) {
            FLastEdge = k;
            return slot;
        }
    }
    for (int k = 0; k < kEdgeSlots; ++k) {
        TEdgeSlot& slot = FEdges[size_t(k)];
        if (slot.Used && !slot.LetGo && slot.Text.size() == s.size() && QStringView(slot.Text) == s) {
            if (owner) slot.Text = *owner;
            FLastEdge = k;
            return slot;
        }
    }
    // An edit of the text measured last keeps the sums before the edit and the units around it.
    if (FLastEdge >= 0 && FEdges[size_t(FLastEdge)].Used && !FEdges[size_t(FLastEdge)].LetGo) {
        TEdgeSlot& slot = FEdges[size_t(FLastEdge)];
        const QStringView old(slot.Text);
        const qsizetype p = CommonPrefix(old, s);
        if (p >= kStep) {
            Edited(slot, s, owner, p, CommonSuffix(old, s, std::min(old.size(), s.size()) - p));
            return slot;
        }
    }
    const qsizetype checkpoints = s.size() / kStep + 1;
    FLastEdge = FNextEdge;
    TEdgeSlot& slot = FEdges[size_t(FNextEdge)];
    FNextEdge = (FNextEdge + 1) % kEdgeSlots;
    slot.Text = owner ? *owner : s.toString();
    slot.Complex = NeedsLayout(s);
    slot.X.assign(size_t(checkpoints), 0);
    slot.Valid = 1;
    slot.SumN = -1;
    slot.Used = true;
    slot.LetGo = false;
    return slot;
}

QV_TYPING_PATH void TQvTextMetrics::Edited(TEdgeSlot& slot, QStringView s, const QString* owner, qsizetype p, qsizetype q) const
{
    bool complex = slot.Complex;
    if (!complex && !FRtl)
        for (qsizetype i = p; i < s.size() - q; ++i)
            if (Advance(s[i].unicode()) == kComplex) {
                complex = true;
                break;
            }
    slot.Complex = complex ? NeedsLayout(s) : FRtl;
    // Checkpoint k sums the units before k * kStep: those of the shared start stay right.
    slot.Valid = std::min(slot.Valid, p / kStep + 1);
    if (slot.SumN > p) slot.SumN = -1;
    slot.X.resize(size_t(s.size() / kStep + 1));
    slot.Text = owner ? *owner : s.toString();
}

QV_TYPING_PATH void TQvTextMetrics::NoteEdit(const QString& before, const QString& after, qsizetype p, qsizetype q) const
{
    if (before.isEmpty() || after.isEmpty()) return;
    p = std::min({p, before.size(), after.size()});
    q = std::min({q, before.size() - p, after.size() - p});
    for (int k = 0; k < kEdgeSlots; ++k) {
        TEdgeSlot& slot = FEdges[size_t(k)];
        if (slot.Used && !slot.LetGo && slot.Text.size() == before.size() && slot.Text.constData() == before.constData()) {
            Edited(slot, after, &after, p, q);
            FLastEdge = k;
            return;
        }
    }
}

QV_TYPING_PATH void TQvTextMetrics::EditHeld(QString& text, qsizetype p, qsizetype n, QStringView insert) const
{
    p = std::clamp<qsizetype>(p, 0, text.size());
    n = std::clamp<qsizetype>(n, 0, text.size() - p);
    // The caret's last answer on this text (TrailingXPadded) holds after an edit behind its column that changes
    // no Latin-1 or tab test of the text: the same prefix, summed or counted in cells as before.
    const int paddedN = FPaddedN, paddedX = FPaddedX;
    const bool keepPadded = paddedN >= 0 && paddedN <= p && !FRtl && FPaddedText.constData() == text.constData() &&
                            FPaddedText.size() == text.size() && PlainUnits(QStringView(text).mid(p, n)) && PlainUnits(insert);
    // Nothing here may keep the buffer while its units change; with text its only holder the edit needs no copy.
    const int ticket = LetGo(text);
    // Insert may view text itself, which the removal changes: copied first then, else inserted from where it lies
    // (a typed character's string would be a heap block of its own).
    const std::less<const QChar*> before;
    const bool inText = !insert.isEmpty() && !text.isEmpty() && !before(insert.data(), text.constData()) &&
                        before(insert.data(), text.constData() + text.size());
    const QString kept = inText ? insert.toString() : QString();
    const QStringView added = inText ? QStringView(kept) : insert;
    if (n > 0) TQvUniUtils::RemoveUnits(text, p, n);
    if (!added.isEmpty()) text.insert(p, added.data(), added.size());
    TakeBack(ticket, text, p, text.size() - p - added.size());
    // (a shaped text may change before the edit: measured again)
    if (keepPadded && ticket >= 0 && FEdges[size_t(ticket)].Used && !FEdges[size_t(ticket)].Complex &&
        paddedN <= text.size()) {
        FPaddedText = text;
        FPaddedN = paddedN;
        FPaddedX = paddedX;
    }
}

QV_TYPING_PATH int TQvTextMetrics::LetGo(const QString& text) const
{
    if (text.isEmpty()) return -1;
    if (FPaddedText.constData() == text.constData()) {
        FPaddedText = QString();
        FPaddedN = -1;
    }
    for (int k = 0; k < kEdgeSlots; ++k) {
        TEdgeSlot& slot = FEdges[size_t(k)];
        if (slot.Used && !slot.LetGo && slot.Text.size() == text.size() && slot.Text.constData() == text.constData()) {
            slot.Text = QString();
            slot.LetGo = true;
            if (FLastEdge == k) FLastEdge = -1;
            return k;
        }
    }
    return -1;
}

QV_TYPING_PATH void TQvTextMetrics::TakeBack(int ticket, const QString& text, qsizetype p, qsizetype q) const
{
    if (ticket < 0 || ticket >= kEdgeSlots) return;
    TEdgeSlot& slot = FEdges[size_t(ticket)];
    if (!slot.Used || !slot.LetGo) return;
    slot.LetGo = false;
    if (text.isEmpty()) {
        slot = TEdgeSlot();
        return;
    }
    p = std::clamp<qsizetype>(p, 0, text.size());
    q = std::clamp<qsizetype>(q, 0, text.size() - p);
    Edited(slot, text, &text, p, q);
    FLastEdge = ticket;
}

void TQvTextMetrics::ExtendTo(TEdgeSlot& slot, qsizetype upto) const
{
    upto = std::min<qsizetype>(upto, qsizetype(slot.X.size()) - 1);
    if (upto < slot.Valid) return;
    const QChar* t = slot.Text.constData();
    std::int64_t x = slot.X[size_t(slot.Valid - 1)];
    for (qsizetype k = slot.Valid; k <= upto; ++k) {
        for (qsizetype i = (k - 1) * kStep, e = k * kStep; i < e; ++i)
            x += t[i].unicode() == 9 ? TabAdvance(x) : Advance(t[i].unicode());
        slot.X[size_t(k)] = x;
    }
    slot.Valid = upto + 1;
}

QV_TYPING_PATH std::int64_t TQvTextMetrics::SumTo(TEdgeSlot& slot, qsizetype n) const
{
    if (n == slot.SumN) return slot.SumX;
    const qsizetype k = n >> kStepBits;
    const QChar* t = slot.Text.constData();
    qsizetype i = k * kStep;
    std::int64_t x;
    // From the last sum where it lies between the checkpoint and n (the units before it are those it summed).
    if (slot.SumN > i && slot.SumN < n) {
        i = slot.SumN;
        x = slot.SumX;
    } else {
        ExtendTo(slot, k);
        x = slot.X[size_t(k)];
    }
    for (; i < n; ++i) x += t[i].unicode() == 9 ? TabAdvance(x) : Advance(t[i].unicode());
    slot.SumN = n;
    slot.SumX = x;
    return x;
}

QTextLayout& TQvTextMetrics::Layout(QStringView s) const
{
    for (TLayoutSlot& slot : FLayouts)
        if (slot.Layout && slot.Text.size() == s.size() && slot.Text == s) return *slot.Layout;
    TLayoutSlot& slot = FLayouts[FNextSlot];
    FNextSlot = (FNextSlot + 1) % kLayoutSlots;
    slot.Text = s.toString();
    slot.Layout = std::make_unique<QTextLayout>(slot.Text, FFont);
    QTextOption opt;
    opt.setWrapMode(QTextOption::NoWrap);
    opt.setTabStopDistance(double(FTabSize) * FCellW);
    opt.setTextDirection(FRtl ? Qt::RightToLeft : Qt::LeftToRight);
    if (FRtl) opt.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    slot.Layout->setTextOption(opt);
    slot.Layout->setCacheEnabled(true);
    slot.Layout->beginLayout();
    QTextLine line = slot.Layout->createLine();
    if (line.isValid()) line.setLineWidth(1e7);
    slot.Layout->endLayout();
    return *slot.Layout;
}

int TQvTextMetrics::WidthOf(QStringView s, const QString* owner) const
{
    if (s.isEmpty()) return 0;
    if (IsSimple(s)) return int(s.size()) * FCellW;
    TEdgeSlot& slot = Measured(s, owner);
    if (!slot.Complex) return ToPixels(SumTo(slot, s.size()));
    QTextLine line = Layout(s).lineAt(0);
    return int(std::lround(line.naturalTextWidth()));
}

QV_TYPING_PATH int TQvTextMetrics::TrailingXOf(QStringView s, int n, const QString* owner) const
{
    if (n <= 0) return 0;
    if (n > s.size()) n = int(s.size());
    // The units up to n and the one after it (a mark there would widen the cluster) decide: a long line is not
    // scanned to its end for every column asked.
    if (IsSimple(s.left(std::min<qsizetype>(qsizetype(n) + 1, s.size())))) return n * FCellW;
    TEdgeSlot& slot = Measured(s, owner);
    if (!slot.Complex) return ToPixels(SumTo(slot, n));
    QTextLayout& l = Layout(s);
    // A position inside a cluster (a surrogate pair, a base with its marks) moves to the cluster's end.
    while (n < s.size() && !l.isValidCursorPosition(n)) ++n;
    return int(std::lround(l.lineAt(0).cursorToX(n)));
}

QV_TYPING_PATH int TQvTextMetrics::TrailingXPadded(const QString& s, int n) const
{
    // The caret's x is asked for several times per key or undo step (scroll, caret box, the remembered column):
    // the same buffer and column give the last answer. The kept copy holds the buffer, so its address names it.
    if (n == FPaddedN && s.constData() == FPaddedText.constData() && s.size() == FPaddedText.size()) return FPaddedX;
    const int x = PaddedX(s, n);
    FPaddedText = s;
    FPaddedN = n;
    FPaddedX = x;
    return x;
}

QV_TYPING_PATH int TQvTextMetrics::PaddedX(const QString& s, int n) const
{
    if (n <= s.size()) return TrailingX(s, n);
    const std::int64_t blanks = n - s.size();
    if (!s.isEmpty() && IsSimple(s)) return n * FCellW;
    if (!s.isEmpty() && !FRtl) {
        // Blanks need no shaping and have no tab stops: the sum goes on by their advance.
        TEdgeSlot& slot = Measured(s, &s);
        if (!slot.Complex) return ToPixels(SumTo(slot, s.size()) + blanks * Advance(u' '));
    }
    const QString t = s + QString(qsizetype(blanks), QLatin1Char(' '));
    return TrailingX(t, n);
}

int TQvTextMetrics::LeadingXOf(QStringView s, int i, const QString* owner) const
{
    if (i <= 0 && !FRtl) return 0;
    if (i > s.size()) i = int(s.size());
    if (IsSimple(s.left(std::min<qsizetype>(qsizetype(i) + 1, s.size())))) return i * FCellW;
    TEdgeSlot& slot = Measured(s, owner);
    if (!slot.Complex) return i <= 0 ? 0 : ToPixels(SumTo(slot, i));
    QTextLayout& l = Layout(s);
    while (i > 0 && !l.isValidCursorPosition(i)) --i;
    return int(std::lround(l.lineAt(0).cursorToX(i)));
}

int TQvTextMetrics::HitTestOf(QStringView s, int x, const QString* owner) const
{
    if (s.isEmpty()) return 0;
    if (IsSimple(s)) {
        if (x <= 0) return 0;
        const int col = x / FCellW + (x % FCellW > FCellW / 2 ? 1 : 0);
        return std::min<int>(col, int(s.size()));
    }
    TEdgeSlot& slot = Measured(s, owner);
    if (!slot.Complex) {
        // The nearer edge of the character under x, as QTextLine::xToCursor decides it: the first unit whose end
        // lies beyond x (edges only grow), found from the last checkpoint at or before x.
        const std::int64_t target = std::int64_t(x) * kUnit;
        ExtendTo(slot, qsizetype(slot.X.size()) - 1);
        const auto it = std::upper_bound(slot.X.begin(), slot.X.end(), target);
        const qsizetype j = std::max<qsizetype>(0, qsizetype(it - slot.X.begin()) - 1);
        const QChar* t = slot.Text.constData();
        qsizetype k = j * kStep;
        std::int64_t pos = slot.X[size_t(j)], next = 0;
        for (;; ++k) {
            if (k == s.size()) return int(k);
            next = pos + (t[k].unicode() == 9 ? TabAdvance(pos) : Advance(t[k].unicode()));
            if (next > target) break;
            pos = next;
        }
        // The middle of a tab belongs to its end (so QTextLine has it).
        const bool tab = t[k].unicode() == 9;
        return int(target - pos > next - target || (tab && target - pos == next - target) ? k + 1 : k);
    }
    return Layout(s).lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
}

void TQvTextMetrics::Draw(QPainter& p, int x, int y, QStringView s) const
{
    if (s.isEmpty()) return;
    p.setFont(FFont);
    // QPainter::drawText knows no tab stops of ours: text with tabs goes through the layout.
    if (!NeedsLayout(s) && !s.contains(u'\t')) {
        p.drawText(QPointF(x, y + FAscent), s.toString());
        return;
    }
    // On the font's own baseline, also where a fallback font of the line is taller.
    QTextLayout& l = Layout(s);
    l.draw(&p, QPointF(x, y + FAscent - l.lineAt(0).ascent()));
}
