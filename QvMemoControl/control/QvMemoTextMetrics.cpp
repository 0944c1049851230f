// Text measuring of the editor control over Qt's font metrics and QTextLayout.
#include "QvMemoTextMetrics.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

TQvTextMetrics::TQvTextMetrics() = default;
TQvTextMetrics::~TQvTextMetrics() = default;

void TQvTextMetrics::SetFont(const QFont& font)
{
    FFont = font;
    FFont.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    QFontMetricsF fm(FFont);
    FFixed = QFontInfo(FFont).fixedPitch();
    const double adv = fm.horizontalAdvance(QLatin1Char('W'));
    FCellW = std::max(1, int(std::lround(adv)));
    if (FFixed && adv != FCellW) {
        // Every glyph one whole cell wide, so arithmetic and layout agree to the pixel.
        FFont.setLetterSpacing(QFont::AbsoluteSpacing, FCellW - adv);
        fm = QFontMetricsF(FFont);
    }
    FLineH = std::max(1, int(std::ceil(fm.height())));
    FAscent = int(std::lround(fm.ascent()));
    FSpaceW = std::max(1, int(std::lround(fm.horizontalAdvance(QLatin1Char(' ')))));
    FLayoutValid = false;
}

void TQvTextMetrics::SetTabSize(int tabSize)
{
    tabSize = std::max(1, tabSize);
    if (tabSize != FTabSize) FLayoutValid = false;
    FTabSize = tabSize;
}

void TQvTextMetrics::SetRightToLeft(bool rtl)
{
    if (rtl != FRtl) FLayoutValid = false;
    FRtl = rtl;
}

bool TQvTextMetrics::IsSimple(QStringView s) const noexcept
{
    if (!FFixed || FRtl) return false;
    for (QChar c : s)
        if (c.unicode() >= 0x100 || c.unicode() == 9) return false;
    return true;
}

QTextLayout& TQvTextMetrics::Layout(QStringView s) const
{
    if (FLayoutValid && FLayoutText == s) return *FLayout;
    FLayoutText = s.toString();
    FLayout = std::make_unique<QTextLayout>(FLayoutText, FFont);
    QTextOption opt;
    opt.setWrapMode(QTextOption::NoWrap);
    opt.setTabStopDistance(double(FTabSize) * FCellW);
    opt.setTextDirection(FRtl ? Qt::RightToLeft : Qt::LeftToRight);
    if (FRtl) opt.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    FLayout->setTextOption(opt);
    FLayout->setCacheEnabled(true);
    FLayout->beginLayout();
    QTextLine line = FLayout->createLine();
    if (line.isValid()) line.setLineWidth(1e7);
    FLayout->endLayout();
    FLayoutValid = true;
    return *FLayout;
}

int TQvTextMetrics::Width(QStringView s) const
{
    if (s.isEmpty()) return 0;
    if (IsSimple(s)) return int(s.size()) * FCellW;
    QTextLine line = Layout(s).lineAt(0);
    return int(std::lround(line.naturalTextWidth()));
}

int TQvTextMetrics::TrailingX(QStringView s, int n) const
{
    if (n <= 0) return 0;
    if (n > s.size()) n = int(s.size());
    if (IsSimple(s)) return n * FCellW;
    QTextLayout& l = Layout(s);
    // A position inside a cluster (a surrogate pair, a base with its marks) moves to the cluster's end.
    while (n < s.size() && !l.isValidCursorPosition(n)) ++n;
    return int(std::lround(l.lineAt(0).cursorToX(n)));
}

int TQvTextMetrics::LeadingX(QStringView s, int i) const
{
    if (i <= 0 && !FRtl) return 0;
    if (i > s.size()) i = int(s.size());
    if (IsSimple(s)) return i * FCellW;
    QTextLayout& l = Layout(s);
    while (i > 0 && !l.isValidCursorPosition(i)) --i;
    return int(std::lround(l.lineAt(0).cursorToX(i)));
}

int TQvTextMetrics::HitTest(QStringView s, int x) const
{
    if (s.isEmpty()) return 0;
    if (IsSimple(s)) {
        if (x <= 0) return 0;
        const int col = x / FCellW + (x % FCellW > FCellW / 2 ? 1 : 0);
        return std::min<int>(col, int(s.size()));
    }
    return Layout(s).lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
}

void TQvTextMetrics::Draw(QPainter& p, int x, int y, QStringView s) const
{
    if (s.isEmpty()) return;
    p.setFont(FFont);
    if (IsSimple(s)) {
        p.drawText(QPointF(x, y + FAscent), s.toString());
        return;
    }
    Layout(s).draw(&p, QPointF(x, y));
}
