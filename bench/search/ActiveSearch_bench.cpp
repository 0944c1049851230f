// Find-next in the active document on log100.txt (1,000,000 lines) open in a document editor of a tab group:
// a word the file does not hold, searched from the first line through the whole document with [Search]
// Continue off, as plain text (the editor's search) and as an expression (the windows of fifty lines).
// Offscreen platform; the analysis thread stays halted.
#include "bench/support/WidgetBenchMain.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/search/MainSearch.h"
#include "common/MemIni.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Times a find-next that has to fail, so each search runs through the whole loaded log. Setup()
// builds the window, documents and search object once, on first use, and both benchmarks reuse
// them; FindMissing then sets the caret, text and options anew for each pass. The two host classes
// stand in for the application and answer without user interaction.
const QString kFile = QStringLiteral("/tmp/qv-corpus/log100.txt");

class TDocHost : public IDocumentsHost {
public:
    explicit TDocHost(const QString& Data) : FData(Data), FSettings(Data + "/Quillon.ini", 1200) {}
    TMemIniFileW& Settings() override { return FSettings; }
    QString DataFolder() const override { return FData; }

private:
    QString FData;
    TMemIniFileW FSettings;
};

class TSearchHost : public ISearchHost {
public:
    TSearchHost(TDocuments& Docs, TMemIniFileW& Ini) : FDocs(Docs), FIni(Ini) {}
    TDocuments* Documents() const override { return &FDocs; }
    TMemIniFileW* Settings() const override { return &FIni; }
    QString LanguageText(const QString&, const QString&, const QString& Default) const override { return Default; }
    // Answers No at once, so a question raised by the search cannot hold up a run that nobody
    // watches.
    int Prompt(const QString&, const QString&, int, TPromptType) override { return mrNo; }
    void ShowMessage(const QString&) override {}

private:
    TDocuments& FDocs;
    TMemIniFileW& FIni;
};

// Member order matters: DocHost takes its path from Dir, and the later objects refer to the
// earlier ones. Destruction runs backwards, so Search goes before Host, and Docs before the Window
// that parents its panels.
struct TSetup {
    QTemporaryDir Dir;
    TDocHost DocHost{Dir.path()};
    QWidget Window;
    std::unique_ptr<TDocuments> Docs;
    std::unique_ptr<TSearchHost> Host;
    std::unique_ptr<TMainSearch> Search;
    TQvDocumentMemo* Memo = nullptr;
    TSetup()
    {
        // Stored before the search object is made, so the setting is already in place whenever
        // that object reads it.
        DocHost.Settings().WriteBool("Search", "Continue", false);
        Docs = std::make_unique<TDocuments>(DocHost);
        Docs->Panels()->setParent(&Window);
        Window.resize(900, 700);
        Memo = Docs->NewTextFile(QStringLiteral("log100.txt"), 0, false);
        Memo->MemoLines()->LoadFromFile(kFile, true, nullptr);
        Memo->SetHasLoaded(true);
        Memo->SuspendThread(true);
        Docs->FActiveMemo = Memo;
        Host = std::make_unique<TSearchHost>(*Docs, DocHost.Settings());
        Search = std::make_unique<TMainSearch>(*Host);
    }
};

TSetup& Setup()
{
    static TSetup s;
    return s;
}

void FindMissing(benchmark::State& state, bool regex)
{
    TSetup& s = Setup();
    for (auto _ : state) {
        // Puts the caret back at the first line, so every pass covers the same full range wherever
        // the last one left it.
        s.Memo->SetTextCursor(0, 0, true);
        // \d* also accepts no digits, so the expression covers the plain word too: a file without
        // a match for it cannot hold quillonzq either.
        s.Search->SetFindText(regex ? QStringLiteral("quillon\\d*zq") : QStringLiteral("quillonzq"));
        s.Search->SetFindOptions(regex ? frRegExp : 0);
        // Zero means not found, the only valid outcome here; a hit would end the search early and
        // make the time meaningless.
        const int found = s.Search->FindNextInMemo(false, false, false, false, false);
        if (found != 0) state.SkipWithError("the missing word was found");
    }
    state.counters["lines"] = s.Memo->LineCount();
}

void BM_FindNextMissingPlain(benchmark::State& state) { FindMissing(state, false); }
void BM_FindNextMissingExpression(benchmark::State& state) { FindMissing(state, true); }

BENCHMARK(BM_FindNextMissingPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNextMissingExpression)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Checked before any widget or document is built; a missing corpus counts as a skip, so the
    // exit code stays 0.
    if (!QFile::exists(kFile)) {
        std::printf("bench_search_active: %s is missing (run make-corpus.sh); skipped\n", qPrintable(kFile));
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv);
}
