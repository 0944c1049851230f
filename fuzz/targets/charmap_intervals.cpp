// The character map's chart reader (tools/charmap/model) on mutated UnicodeIntervals.ini files: every chart
// section and the code-page range walked with a stub glyph test. Properties: the walk ends (bounds are clamped),
// the cells fill whole rows of 20, every row begins with a character and its filler cells come only after the
// last one, every code lies in 0..U+10FFFF and is one the glyph test accepted, and a walk that stops on a damaged
// bound says so.
#include "fuzz/FuzzSupport.h"

#include "common/MemIni.h"
#include "tools/charmap/model/CharMapData.h"

namespace {

constexpr const char* kCharmap = "charmap_intervals";

// A font with a few holes and nothing above the first planes' start, so that a range up to U+10FFFF stays cheap.
bool StubGlyph(char32_t C) { return C < 0x3000 && C % 7 != 3; }

void CheckWalk(const Charmap::TFillResult& R, const QString& What) {
    QV_FUZZ_CHECK(R.Cells.size() % Charmap::GridColumns == 0, kCharmap, What + QStringLiteral(": a row is not whole"));
    for (std::size_t row = 0; row < R.Cells.size(); row += Charmap::GridColumns) {
        QV_FUZZ_CHECK(R.Cells[row].Code >= 0, kCharmap, What + QStringLiteral(": a row begins with a filler"));
        bool filler = false;
        for (int c = 0; c < Charmap::GridColumns; ++c) {
            const Charmap::TCell& cell = R.Cells[row + std::size_t(c)];
            if (cell.Code < 0) {
                filler = true;
                QV_FUZZ_CHECK(cell.Text().isEmpty(), kCharmap, What + QStringLiteral(": a filler has text"));
                continue;
            }
            QV_FUZZ_CHECK(!filler, kCharmap, What + QStringLiteral(": a character after a filler"));
            QV_FUZZ_CHECK(cell.Code <= Charmap::LastCodePoint && StubGlyph(char32_t(cell.Code)), kCharmap,
                          What + QStringLiteral(": a code the font does not show: %1").arg(cell.Code));
            QV_FUZZ_CHECK(!cell.Text().isEmpty() && cell.Text().size() <= 2, kCharmap,
                          What + QStringLiteral(": a cell holds no character"));
        }
    }
}

int FuzzCharmapIntervals(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size > (1 << 16)) return 0;
    const QString file = QvFuzz::WriteFile(QStringLiteral("UnicodeIntervals.ini"), QvFuzz::View(Data, Size));
    TMemIniFile ini(file, 65001);
    for (int i = 0; i < Charmap::ChartCount; ++i) {
        const QStringList lines = Charmap::ChartLines(ini, Charmap::ChartSection(i));
        const Charmap::TFillResult r = Charmap::FillCells(lines, Charmap::UnicodeMode, StubGlyph);
        CheckWalk(r, Charmap::ChartSection(i));
        bool damaged = false;
        for (const QString& l : lines) {
            if (l == QLatin1String("CR=LF")) continue;
            const qsizetype eq = l.indexOf(u'=');
            bool a = false, b = false;
            if (eq >= 0) {
                l.left(eq).trimmed().toLongLong(&a);
                l.mid(eq + 1).trimmed().toLongLong(&b);
            }
            if (!a || !b) damaged = true;
        }
        QV_FUZZ_CHECK(damaged == !r.Error.isEmpty(), kCharmap,
                      Charmap::ChartSection(i) + QStringLiteral(": a damaged bound is not reported, or a sound one is"));
    }
    // The code pages read no file, but the byte walk shares the row rules.
    CheckWalk(Charmap::FillCells({QStringLiteral("0=255")}, 437, StubGlyph), QStringLiteral("code page"));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("charmap_intervals", FuzzCharmapIntervals)
