// The search run end to end: (a) a folder run over tree/ of the corpus, start to end handler, every hit delivered
// to the event loop, beside ripgrep, grep -rP and pcre2grep on the same tree in the same process run; (b) replace
// all of INFO by NOTE in log100.txt open in a document editor, then its undo and redo; (c) both again through the
// advanced search driver: the folder run listed in the results model under a view, the progress box modal, and the
// replace all started by ReplaceAllInMemo. QV_CORPUS names the corpus folder (default /tmp/qv-corpus);
// QV_BENCH_THREADS the searcher count of the "threads" variants. Each folder run and each tool is timed after one
// untimed run of its own (warm cache, heap and threads; the first run of a process was up to a third slower), and
// the driver's runs share one driver, as the main window does.
#include "bench/support/WidgetBenchMain.h"
#include "bench/support/ProcStatus.h"
#include "app/documents/DocumentMemo.h"

#include "app/documents/Documents.h"
#include "app/search/AdvancedSearch.h"
#include "app/search/dialogs/MultiExpressionsSearch.h"
#include "app/search/results/ExtSearchView.h"
#include "app/search/run/AdvSearchThr.h"
#include "app/search/run/AdvSearchFiles.h"

#include "QvMemoControl/undo/QvMemoUndoReplaceAll.h"
#include "common/MemIni.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <fstream>
#include <sys/resource.h>
#include <ctime>
#include <string>

namespace {

QString Corpus(const char* name)
{
    const QByteArray dir = qgetenv("QV_CORPUS");
    return QString::fromLocal8Bit(dir.isEmpty() ? QByteArray("/tmp/qv-corpus") : dir) + u'/' + QLatin1String(name);
}

// CPU time of every thread of this process, and of the tools it waited for: on a loaded machine the wall time
// mostly measures the wait for a core, these do not.
double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double ChildrenCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void ResetPeak()
{
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

// Counts what arrives; the matching lines are the distinct (file, line) pairs. Hits arrive in the walk's order and
// in text order within a file, so a line is counted where its pair differs from the hit's before (a set of the
// pairs, compiled without optimisation as the benchmarks are in the test tree, took about a third of a core beside
// the 225,000 hits of the expression's run; the check against ripgrep's count shows any miscount).
class TCountingDriver : public IAdvSearchDriver {
public:
    TAdvSearchOptions Options;
    std::int64_t Items = 0;
    std::int64_t Lines = 0;
    QString LastFile;
    int LastLine = -1;
    bool Ended = false;
    QString Error;
    TAdvSearchOptions GetAdvSearchOpt() override { return Options; }
    void EnableSearchFormButtons(bool) override {}
    void SetSearchProgressInfo(int, int) override {}
    void UpdateSearchProgress(const QString&) override {}
    void AddSearchFileCount() override {}
    void SetSearchCount(std::int64_t) override {}
    void AddSearchItem(const TSearchResultItem& i) override
    {
        ++Items;
        if (i.Line != LastLine || i.File != LastFile) {
            ++Lines;
            LastLine = i.Line;
            LastFile = i.File;
        }
    }
    void AddPreviewItem(const TSearchResultItem&) override {}
    void AdvSearchThreadsDone(const TAdvSearchRunEnd& e) override
    {
        Error = e.ErrorMessage;
        Ended = true;
    }
    void AdvSearchPreviewThreadsDone(const TAdvSearchRunEnd& e) override { AdvSearchThreadsDone(e); }
};

struct TPattern {
    const char* text;
    bool regex;
    bool caseSensitive;
};
const TPattern kPatterns[] = {
    {"EXPORT_SYMBOL", false, true},
    {"__attribute__", false, true},
    {"\\b[A-Z]+_[A-Z]+\\(", true, true},
    {"EXPORT_SYMBOL", false, false},
};

// The arguments of an outside tool (0 rg, 1 grep -rP, 2 pcre2grep) for a pattern over a tree: per-file counts.
QStringList ToolArgs(const TPattern& p, int tool, const QString& tree)
{
    QStringList args;
    const QString pat = QString::fromLatin1(p.text);
    if (tool == 0) {
        args << "-uu" << "-c" << "--no-filename";
        if (!p.regex)
            args << "-F";
        if (!p.caseSensitive)
            args << "-i";
        args << "-e" << pat << tree;
    } else if (tool == 1) {
        args << "-r" << "-c" << "-h" << (p.regex ? "-P" : "-F");
        if (!p.caseSensitive)
            args << "-i";
        args << "-e" << pat << tree;
    } else {
        args << "-r" << "-c" << "-h";
        if (!p.regex)
            args << "-F";
        if (!p.caseSensitive)
            args << "-i";
        args << "-e" << pat << tree;
    }
    return args;
}

// Matching lines: the tool's per-file counts summed; -1 when it cannot run.
std::int64_t ToolLines(const QString& exe, const QStringList& args)
{
    QProcess proc;
    proc.start(exe, args);
    if (!proc.waitForFinished(-1))
        return -1;
    std::int64_t lines = 0;
    for (const QByteArray& l : proc.readAllStandardOutput().split('\n'))
        lines += l.toLongLong();
    return lines;
}

void BM_FolderRun(benchmark::State& state)
{
    const TPattern& p = kPatterns[state.range(0)];
    const int threads = int(state.range(1));
    const QString tree = Corpus("tree");
    if (!QFile::exists(tree))
        return state.SkipWithError("corpus missing: run make-corpus.sh");
    std::int64_t items = 0, lines = 0;
    auto once = [&] {
        TCountingDriver d;
        d.Options.bFolder = true;
        d.Options.bSubFolders = true;
        d.Options.sFolder = tree;
        d.Options.sFileTypes = QStringLiteral("*.*");
        d.Options.sFind = QString::fromLatin1(p.text);
        d.Options.bRegular = p.regex;
        d.Options.bCase = p.caseSensitive;
        d.Options.bListItemsFound = true;
        TAdvSearchThread run(d, nullptr, true);
        run.SetSearcherCount(threads);
        run.Start();
        while (!d.Ended)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        items = d.Items;
        lines = d.Lines;
        if (!d.Error.isEmpty())
            state.SkipWithError(d.Error.toStdString().c_str());
    };
    // Warm: the first run of a process also pays for growing its heap and its threads' first pages.
    once();
    // The same matching lines as ripgrep, where it is installed.
    const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
    if (!rg.isEmpty()) {
        const std::int64_t rgLines = ToolLines(rg, ToolArgs(p, 0, tree));
        state.counters["rg_lines"] = double(rgLines);
        if (rgLines != lines)
            return state.SkipWithError("the matching lines differ from ripgrep's");
    }
    const double cpu0 = ProcessCpuMs();
    for (auto _ : state)
        once();
    state.counters["hits"] = double(items);
    state.counters["lines"] = double(lines);
    state.counters["cpu_ms"] = (ProcessCpuMs() - cpu0) / double(state.iterations());
}

// An outside tool over the same tree: matching lines summed over its per-file counts.
void BM_Tool(benchmark::State& state)
{
    const TPattern& p = kPatterns[state.range(0)];
    const int tool = int(state.range(1));
    const char* names[] = {"rg", "grep", "pcre2grep"};
    const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(names[tool]));
    const QString tree = Corpus("tree");
    if (exe.isEmpty() || !QFile::exists(tree))
        return state.SkipWithError("tool or corpus missing");
    const QStringList args = ToolArgs(p, tool, tree);
    std::int64_t lines = ToolLines(exe, args);  // the same warm start as ours
    const double cpu0 = ChildrenCpuMs();
    for (auto _ : state)
        lines = ToolLines(exe, args);
    state.counters["lines"] = double(lines);
    state.counters["cpu_ms"] = (ChildrenCpuMs() - cpu0) / double(state.iterations());
}

void FolderArgs(benchmark::internal::Benchmark* b)
{
    const int threads = qEnvironmentVariableIntValue("QV_BENCH_THREADS");
    for (int p = 0; p < 4; ++p) {
        b->Args({p, 0});
        if (p < 3)
            b->Args({p, threads > 0 ? threads : 2});
    }
}

void ToolArgs(benchmark::internal::Benchmark* b)
{
    for (int p = 0; p < 4; ++p)
        for (int t = 0; t < 3; ++t)
            b->Args({p, t});
}

// ---- (b) replace all in an open document ----

class TBenchDocsHost : public IDocumentsHost {
public:
    explicit TBenchDocsHost(const QString& data) : FData(data), FSettings(data + "/Quillon.ini", 1200) {}
    TMemIniFileW& Settings() override { return FSettings; }
    QString DataFolder() const override { return FData; }

private:
    QString FData;
    TMemIniFileW FSettings;
};

// Documents of their own in a shown window, with a data folder of their own; kept to the end of the process:
// nothing of them is destroyed after the application.
TDocuments* ShownDocuments()
{
    auto* dir = new QTemporaryDir;
    QDir().mkpath(dir->path() + "/Data");
    auto* host = new TBenchDocsHost(dir->path());
    auto* docs = new TDocuments(*host);
    docs->ApplySettings();
    auto* window = new QWidget;
    window->resize(800, 600);
    docs->Panels()->setParent(window);
    docs->Panels()->resize(800, 600);
    window->show();
    return docs;
}

// log100.txt as the active document of the first tab group.
TDocuments* LogDocuments(long& textKb)
{
    static TDocuments* docs = nullptr;
    static long kb = 0;
    if (!docs) {
        QFile f(Corpus("log100.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return nullptr;
        docs = ShownDocuments();
        TQvDocumentMemo* m = docs->NewTextFile(QStringLiteral("log100.txt"), 0, false);
        const QString text = QString::fromUtf8(f.readAll());
        kb = long(text.size() * 2 / 1024);
        m->SetMemoText(text);
        m->ClearUndoList();
    }
    textKb = kb;
    return docs;
}

class TReplaceDriver : public TCountingDriver {
public:
    int Undos = 0;
    void AddReplaceAllUndo(std::unique_ptr<TReplaceAllUndo> u, TQvMemo* m) override
    {
        ++Undos;
        IAdvSearchDriver::AddReplaceAllUndo(std::move(u), m);
    }
};

// The run over the current document, until the editor holds the new text and its undo record.
void ReplaceOnce(TDocuments& docs, const QString& find, const QString& repl, int& undos)
{
    TReplaceDriver d;
    d.Options.bCurrent = true;
    d.Options.bReplace = true;
    d.Options.bCase = true;
    d.Options.sFind = find;
    d.Options.sReplace = repl;
    TAdvSearchThread run(d, &docs);
    while (!d.Ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    undos = d.Undos;
}

// Replace all of find by repl in the active document of docs, timed, with its peak memory over the text's
// size; each run is undone untimed.
void MeasureReplaceAll(benchmark::State& state, TDocuments& docs, long textKb, const QString& find, const QString& repl)
{
    TQvDocumentMemo* m = docs.GetMemoControl();
    long peakKb = 0, baseKb = 0;
    int undos = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        baseKb = StatusKb("VmRSS:");
        ResetPeak();
        state.ResumeTiming();
        const double cpu0 = ProcessCpuMs();
        ReplaceOnce(docs, find, repl, undos);
        cpu += ProcessCpuMs() - cpu0;
        state.PauseTiming();
        peakKb = StatusKb("VmHWM:");
        m->Undo();
        m->ClearUndoList();
        state.ResumeTiming();
    }
    state.counters["undo_records"] = undos;
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["peak_over_text"] = double(peakKb - baseKb) / double(textKb);
    state.counters["peak_mb"] = double(peakKb - baseKb) / 1024.0;
}

void BM_ReplaceAllOpenDocument(benchmark::State& state)
{
    long textKb = 0;
    TDocuments* docs = LogDocuments(textKb);
    if (!docs)
        return state.SkipWithError("corpus missing");
    MeasureReplaceAll(state, *docs, textKb, QStringLiteral("INFO"), QStringLiteral("NOTE"));
}

// A pasted line of 20 MB with 208,400 matches (held in rows of the forced wrap) as the active document of its
// own documents; a replacement longer than the match; the peak over the text's UTF-16 size, measured, not judged.
TDocuments* LongLineDocuments(long& textKb)
{
    static TDocuments* docs = nullptr;
    static long kb = 0;
    if (!docs) {
        docs = ShownDocuments();
        QString line;
        line.reserve(20 * 1024 * 1024 + 1024);
        for (int i = 0; i < 208400; ++i) {
            line += QStringLiteral("alpha");
            line += QString(90 + i % 7, u'.');
        }
        kb = long(line.size() * 2 / 1024);
        TQvDocumentMemo* m = docs->NewTextFile(QStringLiteral("oneline.txt"), 0, false);
        m->InsertText(line, false);
        m->ClearUndoList();
    }
    textKb = kb;
    return docs;
}

void BM_ReplaceAllLongLine(benchmark::State& state)
{
    long textKb = 0;
    TDocuments* docs = LongLineDocuments(textKb);
    MeasureReplaceAll(state, *docs, textKb, QStringLiteral("alpha"), QStringLiteral("omega-omega"));
}

void BM_ReplaceAllOpenDocumentUndo(benchmark::State& state)
{
    long textKb = 0;
    TDocuments* docs = LogDocuments(textKb);
    if (!docs)
        return state.SkipWithError("corpus missing");
    TQvDocumentMemo* m = docs->GetMemoControl();
    int undos = 0;
    ReplaceOnce(*docs, QStringLiteral("INFO"), QStringLiteral("NOTE"), undos);
    const bool redo = state.range(0) != 0;
    if (redo)
        m->Undo();
    for (auto _ : state) {
        if (redo)
            m->Redo();
        else
            m->Undo();
        state.PauseTiming();
        if (redo)
            m->Undo();
        else
            m->Redo();
        state.ResumeTiming();
    }
    if (!redo)
        m->Undo();
    m->ClearUndoList();
}

// ---- (c) through the driver ----

// The main window as the driver sees it: the documents, a settings object, a results view on the model (shown
// offscreen, as the panel is), a progress box owner.
class TBenchSearchHost : public IAdvancedSearchHost {
public:
    TBenchSearchHost(TDocuments* docs, const QString& data) : FDocs(docs), FSettings(data + "/Quillon.ini", 1200)
    {
        FWindow.resize(800, 600);
        FWindow.show();
    }
    TDocuments* Documents() const override { return FDocs; }
    TMemIniFileW* Settings() const override { return const_cast<TMemIniFileW*>(&FSettings); }
    QString LanguageText(const QString&, const QString&, const QString& d) const override { return d; }
    int Prompt(const QString&, const QString&, int, TPromptType) override { return 0; }
    void ShowMessage(const QString&) override {}
    QWidget* MainWindow() const override { return const_cast<QWidget*>(&FWindow); }
    void ShowSearchPanel() override
    {
        if (!View) {
            View = new TExtSearchView(&FWindow);
            View->setModel(&Driver->Results());
            View->setGeometry(0, 300, 800, 300);
            View->show();
        }
    }
    int SearcherCount() const override { return Threads; }
    TAdvancedSearch* Driver = nullptr;
    TExtSearchView* View = nullptr;
    int Threads = 0;

private:
    TDocuments* FDocs;
    TMemIniFileW FSettings;
    QWidget FWindow;
};

struct TBenchDriver {
    explicit TBenchDriver(TDocuments* docs) : Host(docs, Dir.path()), Search(Host), Driver(Search, Host)
    {
        Host.Driver = &Driver;
        Search.OnAdvancedSearch = [this] { Driver.AdvancedSearch(); };
    }
    QTemporaryDir Dir;
    TBenchSearchHost Host;
    TMainSearch Search;
    TAdvancedSearch Driver;
};

void BM_FolderRunDriver(benchmark::State& state)
{
    const TPattern& p = kPatterns[state.range(0)];
    const QString tree = Corpus("tree");
    if (!QFile::exists(tree))
        return state.SkipWithError("corpus missing: run make-corpus.sh");
    std::int64_t rows = 0;
    // One driver, as the main window has: its progress box and results panel are made once and shown again.
    TBenchDriver b(nullptr);
    b.Host.Threads = int(state.range(1));
    auto once = [&] {
        TAdvSearchOptions& o = b.Search.AdvSearchOpt;
        o.bFolder = o.bSubFolders = true;
        o.sFolder = tree;
        o.sFileTypes = QStringLiteral("*.*");
        o.sFind = QString::fromLatin1(p.text);
        o.bRegular = p.regex;
        o.bCase = p.caseSensitive;
        o.bListItemsFound = true;
        b.Search.OnAdvancedSearch();
        rows = 0;
        TSearchResultModel& m = b.Driver.Results();
        if (m.TopCount() > 0)
            for (int i = 0; i < m.Top(0)->Count(); ++i)
                rows += m.rowCount(m.IndexOf(m.Top(0)->Child(i)));
    };
    once();  // warm, as the other runs
    const double cpu0 = ProcessCpuMs();
    for (auto _ : state)
        once();
    state.counters["hits"] = double(rows);
    state.counters["cpu_ms"] = (ProcessCpuMs() - cpu0) / double(state.iterations());
}

// What the driver adds to any folder run: the progress box shown modal and closed, the search node, over a folder
// with nothing in it.
void BM_FolderRunDriverEmpty(benchmark::State& state)
{
    QTemporaryDir empty;
    TBenchDriver b(nullptr);
    auto once = [&] {
        TAdvSearchOptions& o = b.Search.AdvSearchOpt;
        o.bFolder = o.bSubFolders = true;
        o.sFolder = empty.path();
        o.sFileTypes = QStringLiteral("*.*");
        o.sFind = QStringLiteral("EXPORT_SYMBOL");
        o.bCase = true;
        o.bListItemsFound = true;
        b.Search.OnAdvancedSearch();
    };
    once();
    for (auto _ : state)
        once();
}

void BM_ReplaceAllInMemoDriver(benchmark::State& state)
{
    long textKb = 0;
    TDocuments* docs = LogDocuments(textKb);
    if (!docs)
        return state.SkipWithError("corpus missing");
    TQvDocumentMemo* m = docs->GetMemoControl();
    TBenchDriver b(docs);
    double cpu = 0;
    for (auto _ : state) {
        b.Search.SetFindText(QStringLiteral("INFO"));
        b.Search.SetReplaceText(QStringLiteral("NOTE"));
        b.Search.AdvSearchOpt.bCase = true;
        const double cpu0 = ProcessCpuMs();
        b.Search.ReplaceAllInMemo(false, false);
        cpu += ProcessCpuMs() - cpu0;
        state.PauseTiming();
        if (m->Text().contains(QStringLiteral("INFO ")))
            state.SkipWithError("not replaced");
        m->Undo();
        m->ClearUndoList();
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
}

// (d) The multi-expression dialog's hand-over: three ticked rows turned into the run's list and replaced over a
// copy of tree/ in the Folder scope (Arg 0), beside GNU sed -i with the same three expressions on another copy
// (Arg 1). Each copy is made before its one timed run.
const TExpressionRow kMultiRows[] = {{"Copyright", "Copyleft", "^", true},
                                     {"License", "Licence", "^", true},
                                     {"include", "inklude", "^", true}};

bool CopyTree(const QString& From, const QString& To)
{
    QProcess p;
    p.start(QStringLiteral("cp"), {QStringLiteral("-a"), From, To});
    return p.waitForFinished(600000) && p.exitCode() == 0;
}

void BM_MultiExpressionFolder(benchmark::State& state)
{
    const QString tree = Corpus("tree");
    const QString sed = QStandardPaths::findExecutable(QStringLiteral("sed"));
    if (!QFile::exists(tree) || sed.isEmpty())
        return state.SkipWithError("corpus or sed missing");
    QTemporaryDir dir;
    const QString copy = dir.path() + QStringLiteral("/tree");
    TBenchDriver b(nullptr);
    // The question before replacing in folders is answered once and for all, as a user does.
    b.Host.Settings()->WriteBool(QStringLiteral("Search"), QStringLiteral("ReplaceFolderWarning"), false);
    for (auto _ : state) {
        state.PauseTiming();
        if (!CopyTree(tree, copy)) return state.SkipWithError("copy failed");
        std::vector<TExpressionListItem> items;
        QList<TExpressionListItem*> list;
        for (const TExpressionRow& r : kMultiRows) items.push_back(MultiExpressions::ExpressionItem(r));
        for (TExpressionListItem& i : items) list << &i;
        state.ResumeTiming();
        if (state.range(0) == 0) {
            b.Driver.MultiExpressionReplace(&list, false, false, false, true, true, copy, QStringLiteral("*.*"));
        } else {
            QStringList args{copy, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-exec"), sed,
                             QStringLiteral("-i")};
            for (const TExpressionRow& r : kMultiRows)
                args << QStringLiteral("-e") << QStringLiteral("s/%1/%2/g").arg(r.Find, r.Replace);
            args << QStringLiteral("{}") << QStringLiteral("+");
            QProcess p;
            p.start(QStringLiteral("find"), args);
            p.waitForFinished(-1);
        }
        state.PauseTiming();
        QDir(copy).removeRecursively();
        state.ResumeTiming();
    }
}

// The listing of tree/ alone (ListFolderEach, every name taken), its folders read by the walk itself (Arg 0) or
// ahead of it by that many reader threads.
void BM_FolderListing(benchmark::State& state)
{
    const QString tree = Corpus("tree");
    if (!QFile::exists(tree))
        return state.SkipWithError("corpus missing: run make-corpus.sh");
    const AdvSearchFiles::TFileTypeFilter filter(QStringLiteral("*.*"));
    std::int64_t files = 0;
    for (auto _ : state) {
        files = 0;
        AdvSearchFiles::ListFolderEach(tree, filter, true, nullptr, [&](QString&&) { ++files; }, int(state.range(0)));
    }
    state.counters["files"] = double(files);
}

// The byte-wise expression filter of a folder run alone, one thread, over every fifth file of tree/ read into memory
// beforehand: the part of a searcher's time that is the expression's (Arg: the pattern), apart from reading.
void BM_RawExpressionFilter(benchmark::State& state)
{
    const TPattern& p = kPatterns[state.range(0)];
    const QString tree = Corpus("tree");
    if (!QFile::exists(tree))
        return state.SkipWithError("corpus missing: run make-corpus.sh");
    static std::vector<QByteArray> files;
    if (files.empty()) {
        const AdvSearchFiles::TFileTypeFilter filter(QStringLiteral("*.*"));
        int k = 0;
        AdvSearchFiles::ListFolderEach(tree, filter, true, nullptr, [&](QString&& f) {
            QFile file(f);
            if (k++ % 5 == 0 && file.open(QIODevice::ReadOnly))
                files.push_back(file.readAll());
        });
    }
    const AdvSearchFiles::TRawExpressionFilter filter(QString::fromLatin1(p.text), p.caseSensitive, 10000000, 10000);
    AdvSearchFiles::TRawMatches matches;
    std::int64_t spans = 0;
    for (auto _ : state) {
        spans = 0;
        for (const QByteArray& b : files) {
            filter.MayMatch(b, &matches);
            spans += std::int64_t(matches.Spans.size());
        }
    }
    state.counters["spans"] = double(spans);
}

BENCHMARK(BM_FolderRunDriver)->Apply(FolderArgs)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderRunDriverEmpty)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllInMemoDriver)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderRun)->Apply(FolderArgs)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tool)->Apply(ToolArgs)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllOpenDocument)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllLongLine)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllOpenDocumentUndo)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiExpressionFolder)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawExpressionFilter)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderListing)->Arg(0)->Arg(1)->Arg(3)->Arg(7)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
