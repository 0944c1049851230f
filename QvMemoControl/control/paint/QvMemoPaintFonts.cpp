// Editor fonts: applying the main or alternative font, the character cell, and the per-weight font cache.
#include "QvMemoPaint.h"

#include "QvMemoControl/store/QvMemoFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>

namespace {
// Face names tried for each weight of the table, and the weight each one falls back to.
struct TWeightRow {
    int weight;
    const char* first;
    const char* second;
    int fallback;
};
constexpr TWeightRow kRows[11] = {
    {100, "Thin", nullptr, 200},           {200, "ExtraLight", "UltraLight", 300}, {300, "Light", nullptr, 350},
    {350, "SemiLight", nullptr, 400},      {400, nullptr, nullptr, 400},           {500, "Medium", nullptr, 400},
    {600, "SemiBold", "DemiBold", 700},    {700, "Bold", nullptr, 700},            {800, "ExtraBold", "UltraBold", 700},
    {900, "Black", "Heavy", 700},          {950, "ExtraBlack", "UltraBlack", 700}};

int RowOf(int weight)
{
    for (int k = 0; k < 11; ++k)
        if (kRows[k].weight == weight) return k;
    return -1;
}

// A face is installed as a family of its own ("DejaVu Sans Light") or as a style of the family.
bool FaceInstalled(const QString& family, const char* face)
{
    if (!face) return false;
    const QString f = QLatin1String(face);
    if (QFontDatabase::families().contains(family + QLatin1Char(' ') + f, Qt::CaseInsensitive)) return true;
    return QFontDatabase::styles(family).contains(f, Qt::CaseInsensitive);
}
}  // namespace

TQvCustomMemo::TFontWeight::TFontWeight(const QFont& base) : FNormal(base)
{
    const QString family = base.family();
    for (int k = 0; k < 11; ++k) {
        QFont f = base;
        f.setWeight(QFont::Weight(kRows[k].weight));
        FFonts.push_back(f);
        FInstalled[k] = kRows[k].weight == 400 || kRows[k].weight == 700 || FaceInstalled(family, kRows[k].first) ||
                        FaceInstalled(family, kRows[k].second);
    }
}

const QFont& TQvCustomMemo::TFontWeight::GetFont(int weight) const
{
    const int k = RowOf(weight);
    return FFonts[k < 0 ? 4 : k];
}

QFont TQvCustomMemo::TFontWeight::FontFor(int boldness, bool italic, bool underline) const
{
    int w = boldness;
    // Walk the fallback chain to the first weight whose face exists; the chain ends at 400 or 700.
    for (int guard = 0; guard < 12; ++guard) {
        const int k = RowOf(w);
        if (k < 0) { w = 700; continue; }
        if (FInstalled[k]) break;
        w = kRows[k].fallback;
    }
    QFont f = GetFont(w);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

void TQvCustomMemo::FontChanged()
{
    if (FClosing) return;
    if (FSettingsDepth > 0) {
        // Measured when the settings bracket closes; a font changed again moves to the end of the queue.
        const int kind = FUseAltFont ? 1 : 0;
        int n = 0;
        for (int i = 0; i < FSettingsFontCount; ++i)
            if (FSettingsFonts[i] != kind) FSettingsFonts[n++] = FSettingsFonts[i];
        FSettingsFonts[n++] = kind;
        FSettingsFontCount = n;
        return;
    }
    const QString oldName = FMetrics.Font().family();
    const int oldSize = FMetrics.Font().pixelSize() > 0 ? FMetrics.Font().pixelSize() : FMetrics.Font().pointSize();
    // A stored family that is not installed is painted with an installed monospaced one; the stored font stays.
    QFont f = QvResolveEditorFont(FUseAltFont ? FAltFont : FFont);
    if (FFontIncreaseValue) {
        if (f.pointSize() > 0) f.setPointSize(std::max(1, f.pointSize() + FFontIncreaseValue));
        else if (f.pixelSize() > 0) f.setPixelSize(std::max(1, f.pixelSize() + FFontIncreaseValue));
    }
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    FMetrics.SetTabSize(FTabSize);
    FMetrics.SetRightToLeft(FUseRTL);
    FMetrics.SetFont(f);
    if ((FColumnMode || (FBinaryMode && !FUseAltFont)) && !FMetrics.FixedPitch()) {
        // Column blocks and binary rows need equal cells.
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        if (f.pixelSize() > 0) mono.setPixelSize(f.pixelSize());
        else mono.setPointSize(f.pointSize() > 0 ? f.pointSize() : 10);
        FMetrics.SetFont(mono);
    }
    // A bold face wider than the regular one would break the cell grid: syntax elements stay regular then.
    {
        QFont bold = FMetrics.Font();
        bold.setBold(true);
        const QFontMetricsF rm(FMetrics.Font()), bm(bold);
        FDisableBoldItalic = bm.averageCharWidth() > rm.averageCharWidth() + 0.01 ||
                             (FMetrics.FixedPitch() && bm.horizontalAdvance(QLatin1Char('W')) >
                                                           rm.horizontalAdvance(QLatin1Char('W')) + 0.01);
        FInternalFontLeading = rm.leading() > 0;
    }
    FMonospacedFont = FMetrics.FixedPitch();
    FCursorLineShown = FShowCursorLine && FMonospacedFont;
    FCellSize = {FMetrics.CellWidth(), FMetrics.LineHeight()};
    FTabInt = FTabSize * FCellSize.W;
    if (FUseAltFont) FDocMapTabInt = FCellSize.W / 2;
    (FUseAltFont ? PaintState().FontWeightAlt : PaintState().FontWeight) =
        std::make_unique<TFontWeight>(FMetrics.Font());
    FTextLead = FCharSpaceEx / 2;
    FCellSize.H = std::max(1, FCellSize.H + FCharSpaceEx);
    PaintState().PictureValid = false;
    PaintState().Faces.clear();
    const int newSize = FMetrics.Font().pixelSize() > 0 ? FMetrics.Font().pixelSize() : FMetrics.Font().pointSize();
    // While the settings bracket replays its fonts, the bracket compares the font before and after it instead.
    if (!FSettingsReplay && (oldName != FMetrics.Font().family() || oldSize != newSize)) {
        // Spelling marks and fold data hold pixel positions of the old font.
        if (Lines()) Lines()->ClearSSA();
        SetUpdateFolding(true);
    }
    ResizeScrollBars(false);
    Invalidate();
}

void TQvCustomMemo::AltFontChanged()
{
    const bool saved = FUseAltFont;
    FUseAltFont = true;
    FontChanged();
    FUseAltFont = saved;
}
