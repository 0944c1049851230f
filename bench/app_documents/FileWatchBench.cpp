// Followed log files and outside changes: one full repaint of a 60-row window of log100.txt with five keywords
// (two of them expressions), and one outside-change check of 50 open documents of tree/ when none changed.
#include "bench/support/WidgetBenchMain.h"

#include "app/documents/ExternalChange.h"
#include "QvMemoControl/control/QvMemo.h"

#include <benchmark/benchmark.h>

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <memory>

namespace {

// Each case builds its fixture on first call in function-local statics, so loading stays out of
// the timed loops and survives the repeated calls the benchmark library makes. The repaint case
// fills one editor with rows and keywords, paints once untimed, then times the same window with
// only the follow flag differing between arguments. The check case holds loaded editors whose
// recorded file times match the disk and hands the same entry list to the checker on each pass,
// counting prompts as it goes.
const QString kCorpus = QStringLiteral("/tmp/qv-corpus/");

// Opens the base editor's follow flag and keyword list to the benchmark. Keywords() returns a
// reference, so an Add through it changes the editor's own list.
class LogMemo : public TQvCustomMemo {
public:
    void Follow(bool On) { FMonitorLogFileMode = On; }
    TMonitorLogFileOptionList& Keywords() { return MonitorLogFileOptions; }
};

// Keywords: the five keywords on (1) or the same window not followed (0), the painter's cost without them.
void BM_LogRepaint(benchmark::State& state) {
    static std::unique_ptr<LogMemo> memo;
    static QImage target;
    // A failed open returns before memo is made, so the next call tries the setup again.
    if (!memo) {
        QFile f(kCorpus + QStringLiteral("log100.txt"));
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("corpus file missing: run /work/shared/make-corpus.sh");
            return;
        }
        memo = std::make_unique<LogMemo>();
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        // A pixel size, unlike a point size, does not depend on the screen's resolution, so the
        // cell height and the window stay comparable between machines.
        font.setPixelSize(13);
        memo->SetFont(font);
        const QString text = QString::fromUtf8(f.readAll());
        TQvMemoStrings* lines = memo->Lines();
        lines->Clear();
        // rest is a view into text and owns nothing, so text must stay alive and unchanged until
        // the loop ends.
        QStringView rest(text);
        while (!rest.isEmpty()) {
            const qsizetype e = rest.indexOf(u'\n');
            // "a\n\nb\n" gives the rows "a", "" and "b": an empty line in the middle is kept,
            // while a final line break adds no row. A carriage return would stay in its row.
            lines->AppendRow(e < 0 ? rest : rest.left(e));
            rest = e < 0 ? QStringView() : rest.mid(e + 1);
        }
        auto add = [&](const char* k, TColor fore, TColor back, bool regex, bool transparent) {
            TMonitorLogFileOption o;
            o.ColorText = fore;
            o.ColorBk = back;
            o.RegEx = regex;
            o.Transparent = transparent;
            memo->Keywords().Add(QLatin1String(k), o);
        };
        add("ERROR", 0xFFFFFF, 0x0000C0, false, false);
        add("WARN", 0x000000, 0x00FFFF, false, false);
        add("timeout", 0x0000FF, 0, false, true);
        add("took=3\\d{3}ms", 0x800000, 0, true, true);
        add("status=5\\d\\d", 0xFFFFFF, 0x800080, true, false);
        // Sized after SetFont, because the cell height follows the font; exactly 60 cells high.
        memo->resize(900, 60 * memo->CellSizeRec().H);
        target = QImage(memo->size(), QImage::Format_RGB32);
        memo->SetTopLine(500000);
        // The caret lands two rows below the top line, inside the painted window.
        memo->SetTextCursor(0, 500002, true);
        QPainter p(&target);
        // The first paint's one-time work is done here, untimed. This painter ends with the block,
        // which matters because an image takes one active painter at a time.
        memo->Paint(p, QRect(QPoint(0, 0), target.size()));
    }
    // Set on every call, since both arguments share the one editor.
    memo->Follow(state.range(0) != 0);
    for (auto _ : state) {
        QPainter p(&target);
        memo->Paint(p, QRect(QPoint(0, 0), target.size()));
    }
    state.counters["rows"] = memo->PaintedRowCount();
}

void BM_CheckFiftyDocuments(benchmark::State& state) {
    static std::vector<std::unique_ptr<TQvMemo>> memos;
    static TExternalChangeCheck check;
    static int asked = 0;
    if (memos.empty()) {
        QDirIterator it(kCorpus + QStringLiteral("tree"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext() && memos.size() < 50) {
            const QString path = it.next();
            auto m = std::make_unique<TQvMemo>();
            m->SetHasLoaded(true);
            m->SetFilePath(path);
            m->Lines()->LoadFromFile(path, true, nullptr);
            m->SetModified(false);
            // The recorded time comes from the checker's own FileTime, after loading, so the
            // untouched file compares as unchanged.
            m->SetFileTimeStamp(TExternalChangeCheck::FileTime(path));
            memos.push_back(std::move(m));
        }
        // Stands in for the question to the user: it counts the call and answers raNo at once. The
        // count is static and adds up over repeated calls; 0 means no document was taken as
        // changed.
        check.Ask = [](const QString&, const QString&, bool) { ++asked; return int(raNo); };
    }
    if (memos.size() < 50) {
        state.SkipWithError("corpus tree/ missing: run /work/shared/make-corpus.sh");
        return;
    }
    std::vector<TExternalChangeCheck::TEntry> list;
    // The entries hold bare pointers; the static memos vector owns the editors and outlives the
    // list.
    for (auto& m : memos) list.push_back({m.get(), 0});
    for (auto _ : state) check.Run(list);
    state.counters["asked"] = asked;
}

BENCHMARK(BM_LogRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CheckFiftyDocuments)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
