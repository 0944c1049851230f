// One Right-arrow move through a document editor with the status fields it refreshes (position with the
// character at the caret, encoding, modified), as the main window binds them: at line 500,000 of big.cpp and
// in the middle of the 20 MB line of oneline.json.
#include "bench/support/WidgetBenchMain.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/StatusFields.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Loads a corpus file into an editor that is never shown, hooks its cursor-change callback to
// rebuild three status strings, and times Right key events sent straight to it. Events are
// delivered synchronously, so one iteration covers key handling, the caret move and whatever the
// callback does. The caret goes back to its start every 60 moves with the clock stopped, which
// keeps the measurement at the chosen place.
const QString kCorpus = QStringLiteral("/tmp/qv-corpus/");

// Keeps the editor together with what its callback writes. The column cache lives here so that it
// carries over from one move to the next; X and Y are the start position the timed loop returns
// to.
struct TDoc {
    std::unique_ptr<TQvDocumentMemo> Memo;
    StatusFields::TColumnCache Cache;
    QString Position, Encoding, ModifiedText;
    int X = 0, Y = 0;
};

std::unique_ptr<TDoc> MakeDoc(const QString& File, bool Middle)
{
    auto d = std::make_unique<TDoc>();
    d->Memo = std::make_unique<TQvDocumentMemo>();
    TQvDocumentMemo& m = *d->Memo;
    m.resize(1000, 700);
    m.MemoLines()->LoadFromFile(kCorpus + File, true, nullptr);
    m.SetHasLoaded(true);
    // The callback captures the heap address, which stays the same when the unique_ptr is
    // returned; the local d would be gone by then.
    TDoc* doc = d.get();
    m.OnCursorChange = [doc](QObject*) {
        TQvMemo& memo = *doc->Memo;
        doc->Position = StatusFields::PositionText(memo, false, doc->Cache);
        doc->Encoding = StatusFields::EncodingField(int(memo.Lines()->CodePage()), memo.UseBOM(), QStringLiteral("UTF-8"),
                                                    QString()).Text;
        // Read only wins over modified; an editor that is neither shows an empty field.
        doc->ModifiedText = memo.ReadOnly() ? QStringLiteral("Read only") : memo.Modified() ? QStringLiteral("Modified") : QString();
    };
    // The long line is held as wrapped rows: its middle is the middle row.
    d->Y = Middle ? m.LineCount() / 2 : std::min(499999, m.LineCount() - 1);
    // A row of 1,000 characters starts at column 500; without Middle the caret starts at column 0.
    d->X = Middle ? m.LineLength(d->Y) / 2 : 0;
    m.SetTextCursor(d->X, d->Y, true);
    return d;
}

// sendEvent handles the event before it returns and does not take ownership, so both events can
// live on the stack.
void SendRight(QWidget& w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QApplication::sendEvent(&w, &release);
}

void BM_RightWithStatusFields(benchmark::State& state, const QString& File, bool Middle)
{
    std::unique_ptr<TDoc> d = MakeDoc(File, Middle);
    // Covers a file that did not load as well as an empty start row.
    if (d->Memo->LineCount() < 1 || d->Memo->LineLength(d->Y) < 1) {
        state.SkipWithError("corpus missing");
        return;
    }
    int moved = 0;
    for (auto _ : state) {
        SendRight(*d->Memo);
        // After the 60th move the caret is put back; the reset and the callback work it causes are
        // not timed.
        if (++moved == 60) {
            state.PauseTiming();
            d->Memo->SetTextCursor(d->X, d->Y, true);
            moved = 0;
            state.ResumeTiming();
        }
    }
    // An empty position means the callback produced nothing, so the timing would not include the
    // status fields.
    if (d->Position.isEmpty()) state.SkipWithError("no status text");
    state.SetLabel(d->Position.left(40).toStdString());
}

void BM_RightBigCpp(benchmark::State& s) { BM_RightWithStatusFields(s, QStringLiteral("big.cpp"), false); }
void BM_RightOneLineJson(benchmark::State& s) { BM_RightWithStatusFields(s, QStringLiteral("oneline.json"), true); }

BENCHMARK(BM_RightBigCpp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RightOneLineJson)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Returning 0 lets a run without the corpus count as success.
    if (!QFile::exists(kCorpus + QStringLiteral("oneline.json"))) {
        std::printf("bench_status_fields: the corpus is missing in %s (run make-corpus.sh); skipped\n",
                    qPrintable(kCorpus));
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv);
}
