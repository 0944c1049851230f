// The exports a user waits on, on big.cpp of the corpus (1,000,000 lines, C++): coloured HTML and RTF of the
// whole file written to disk, 10,000 selected lines copied as HTML and as RTF, RtfToHtml of that RTF, and 1,000
// lines recorded with PrintLine and printed to PDF. Offscreen platform.
#include "bench/support/WidgetBenchMain.h"
#include "bench/support/RowsFromText.h"
#include "tests/support/TestPaths.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "QvMemoControl/control/unitRTF2HTML.h"
#include "common/print/QvPrinter.h"
#include "app/documents/PrintDocuments.h"
#include "common/MemIni.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "app/documents/CompareReports.h"
#include "platform/LineDiff.h"

#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>

#include <fstream>
#include <memory>

namespace {

// Times the ways text leaves the editor: saving as HTML and RTF, copying a selection, converting
// RTF, printing to PDF and writing a compare report. The first group shares one highlighted
// big.cpp from ExportDoc, the report group shares a pair of page.html memos from ReportPair; both
// are built on first use, before the caller's timed loop. The output collected in Html() outlives
// an export, so the benchmarks clear it to keep one export's memory out of the next. Files go to a
// temporary folder that disappears with the benchmark function.
const QString kExportSyntax = (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/"));
const QString kExportCorpus = QStringLiteral("/tmp/qv-corpus/");

// Resident memory in bytes (Linux).
std::int64_t ResidentBytes()
{
    // The first two fields are the total and the resident size, both in pages. If the file cannot
    // be read, both stay 0 and so does the result.
    std::ifstream f("/proc/self/statm");
    std::int64_t pages = 0, resident = 0;
    f >> pages >> resident;
    return resident * 4096;
}

// ok turns true only when the memo holds at least one row; with no file, memo is null.
struct TExportDoc {
    std::unique_ptr<TQvCustomMemo> memo;
    bool ok = false;
    TExportDoc()
    {
        QFile f(kExportCorpus + QStringLiteral("big.cpp"));
        if (!f.open(QIODevice::ReadOnly)) return;
        memo = std::make_unique<TQvCustomMemo>();
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPointSize(10);
        memo->SetFont(font);
        TQvSyntax reader;
        reader.LoadStyleFromFile(&memo->ActiveSyntax(), kExportSyntax + QStringLiteral("cpp.syx"), QStringLiteral("C++"));
        TQvCustomMemoStyles* d = memo->SyntaxStyles();
        d->BkColor = d->TextColorBK = 0xFFFFFF;
        // Comments, strings and numbers get three different colours, so that the exports have
        // colour changes to write.
        d->CommentStyle = d->LineCommentStyle = {0, 0x008000, clNone, 0};
        d->StringStyle = d->CharStyle = {0, 0x0000FF, clNone, 0};
        d->NumberStyle = d->HexNumberStyle = {0, 0xFF00FF, clNone, 0};
        // Taken from the definition, so it has to follow the loading of the style.
        memo->SetCaseSensitive(d->KeywordCase);
        memo->SetAllowURLClick(true);
        const QString text = QString::fromUtf8(f.readAll());
        FillRowsFromText(*memo->Lines(), BenchLinesOf(text));
        // 65001 is UTF-8, matching the decoding of the file's bytes above.
        memo->Lines()->SetCodePage(65001);
        ok = memo->Lines()->GetCount() > 0;
    }
};

TExportDoc& ExportDoc()
{
    static TExportDoc doc;
    return doc;
}

// Lines 500,000 to 510,000 (of a shortened corpus: 10,000 lines from its middle on).
void SelectCopyLines(TExportDoc& d)
{
    // With 6,000 lines this selects from 3,000 to 5,999 instead of running past the end. The
    // selection ends at column 0, so the end line itself is not part of it: 500,000 to 510,000 is
    // exactly 10,000 lines.
    const int first = std::min(500000, d.memo->LineCount() / 2);
    d.memo->SetSelection2(0, first, 0, std::min(first + 10000, d.memo->LineCount() - 1), false, false);
}

void SaveWhole(benchmark::State& state, bool rtf)
{
    TExportDoc& d = ExportDoc();
    if (!d.ok) {
        state.SkipWithError("corpus file missing: run make-corpus.sh");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(rtf ? QStringLiteral("big.rtf") : QStringLiteral("big.html"));
    std::int64_t peak = 0, size = 0;
    for (auto _ : state) {
        // Drops what an earlier export left before the baseline is read, so that the growth
        // belongs to this save.
        d.memo->Html()->Clear();
        const std::int64_t before = ResidentBytes();
        const bool saved = rtf ? d.memo->SaveToRTF(path) : d.memo->SaveToHTML(path);
        if (!saved) state.SkipWithError("save failed");
        // Read after the save has returned, so it counts the memory still held then, in excess of
        // the baseline.
        peak = std::max(peak, ResidentBytes() - before);
        size = QFileInfo(path).size();
    }
    state.counters["output_MB"] = double(size) / 1e6;
    // A growth of 300 MB for a file of 100 MB gives 3. An empty or absent file gives 0 instead of
    // a division by zero.
    state.counters["memory_over_output"] = size ? double(peak) / double(size) : 0;
    d.memo->Html()->Clear();
}

void CopySelection(benchmark::State& state, bool rtf)
{
    TExportDoc& d = ExportDoc();
    if (!d.ok) {
        state.SkipWithError("corpus file missing: run make-corpus.sh");
        return;
    }
    // Selected once, outside the loop; every pass copies this same selection.
    SelectCopyLines(d);
    for (auto _ : state) {
        if (rtf)
            d.memo->CopyRTFToClipboard();
        else
            d.memo->CopyHTMLToClipboard();
    }
    d.memo->Html()->Clear();
}

void RtfOfTheCopy(benchmark::State& state)
{
    TExportDoc& d = ExportDoc();
    if (!d.ok) {
        state.SkipWithError("corpus file missing: run make-corpus.sh");
        return;
    }
    SelectCopyLines(d);
    d.memo->CopyRTFToClipboard();
    // Fetches the RTF back from the clipboard as one character per byte. All this is done before
    // the loop, so only RtfToHtml is timed.
    const QString rtf = QString::fromLatin1(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf")));
    d.memo->Html()->Clear();
    for (auto _ : state) benchmark::DoNotOptimize(RtfToHtml(rtf, true));
    state.counters["rtf_MB"] = double(rtf.size()) / 1e6;
}

void PrintThousandLines(benchmark::State& state)
{
    TExportDoc& d = ExportDoc();
    if (!d.ok) {
        state.SkipWithError("corpus file missing: run make-corpus.sh");
        return;
    }
    QTemporaryDir dir;
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(10);
    for (auto _ : state) {
        TQvPrinter pr;
        // An unchecked cast: it relies on the printer's device being the Qt one. Printer and file
        // name are chosen before BeginDoc starts the job.
        auto* dev = static_cast<TQvQtPrinterDevice*>(&pr.Device());
        dev->SetPrinterIndex(dev->PdfIndex());
        dev->SetOutputFileName(dir.filePath(QStringLiteral("print.pdf")));
        pr.BeginDoc();
        const QRect r = pr.GetPrintRect();
        QPainter* c = pr.Canvas(0);
        c->setFont(font);
        // Measured on the page's own device, since its resolution sets the row height in the units
        // that y counts in.
        const int rowH = QFontMetrics(font, c->device()).height();
        int y = r.top();
        TStyle st;
        d.memo->GetUpStyle(st, 199999, false);
        TQvCustomMemoStyles* styles = nullptr;
        QPoint pt;
        d.memo->InitPrinting();
        for (int line = 200000; line < 201000; ++line) {
            int off = 0;
            // Each turn prints one row of the line and moves y down. An offset above 0 afterwards
            // means more of the line is left; an empty line still takes one row.
            do {
                // Tested before drawing, so no row crosses the lower edge. With top 0, bottom 999
                // and a row height of 30, the row at 960 ends at 990 and fits; the one at 990
                // would end at 1020 and opens a new page.
                if (y + rowH > r.bottom()) {
                    pr.NewPage();
                    // Every page has its own painter, so the pointer must be fetched again and the
                    // font set again.
                    c = pr.Canvas(pr.PageIndex());
                    c->setFont(font);
                    y = r.top();
                }
                d.memo->PrintLine(c, line, QRect(r.left(), y, r.width(), rowH), off, st, pt, true, styles, false);
                y += rowH;
            } while (off > 0);
        }
        // The pages are recorded first and printed only after EndDoc; both parts are in the time.
        pr.EndDoc();
        pr.PrintPages(1, pr.PageCount());
        state.counters["pages"] = pr.PageCount();
    }
}

// The print command's layout (header, footer with the page total, line numbers, wrapped rows, colours) of the
// first N lines of page.html into a PDF: the layout should grow with the lines.
void PrintFilePageHtml(benchmark::State& state)
{
    QFile f(kExportCorpus + QStringLiteral("page.html"));
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("corpus file missing: run make-corpus.sh");
        return;
    }
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    const int n = int(state.range(0));
    while (lines.size() < n) lines += lines;
    // The list has been doubled until it holds at least n lines and is now cut to exactly n:
    // 30,000 lines grow to 60,000 and 120,000, then become 100,000. Splitting yields at least one
    // piece even for an empty file, so the doubling ends.
    const QString text = QStringList(lines.mid(0, n)).join(u'\n');
    TQvMemo memo;
    memo.resize(800, 600);
    memo.SetPrintFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    TQvSyntax reader;
    reader.LoadStyleFromFile(&memo.ActiveSyntax(), kExportSyntax + QStringLiteral("html.syx"), QStringLiteral("HTML"));
    FillRowsFromText(*memo.Lines(), BenchLinesOf(text));
    // Only gives the memo a name for the job and its header; the text is the cut one filled in
    // above.
    memo.SetFilePath(kExportCorpus + QStringLiteral("page.html"));
    QTemporaryDir dir;
    TMemIniFileW ini(dir.filePath(QStringLiteral("settings.ini")), 1200);
    ini.WriteString(QStringLiteral("Printing"), QStringLiteral("HeaderLeft"), QStringLiteral("$(FileName)"));
    ini.WriteString(QStringLiteral("Printing"), QStringLiteral("FooterCenter"), QStringLiteral("$(PageNumber) / $(TotalPage)"));
    for (auto _ : state) {
        TQvPrinter pr;
        auto* dev = static_cast<TQvQtPrinterDevice*>(&pr.Device());
        dev->SetPrinterIndex(dev->PdfIndex());
        dev->SetOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
        TPrintDocuments p;
        p.Printer = &pr;
        p.Settings = &ini;
        // An empty function, so that no event handling gets into the time.
        p.ProcessMessages = [] {};
        p.PrintFile(memo.FilePath(), false, nullptr, &memo);
        state.counters["pages"] = p.LastJobPages();
    }
    state.counters["lines"] = n;
}

}  // namespace

// The two sizes are a factor of 100 apart: if 1,000 lines take 50 ms, a layout that grows linearly
// takes about 5 s for 100,000.
BENCHMARK(PrintFilePageHtml)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(SaveWhole, html_big_cpp, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(SaveWhole, rtf_big_cpp, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(CopySelection, html_10000_lines, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CopySelection, rtf_10000_lines, true)->Unit(benchmark::kMillisecond);
BENCHMARK(RtfOfTheCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintThousandLines)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- the compare report: page.html (100,000 lines) against a copy with every 50th line changed and 500 lines
// deleted and 500 added in blocks, in compare mode; the HTML report of both against SaveToHTML of both documents.
namespace {

std::unique_ptr<TQvMemo> PageMemo(const QByteArray& Bytes)
{
    auto m = std::make_unique<TQvMemo>();
    m->resize(800, 600);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.html"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    f.write(Bytes);
    // Closed before loading, as bytes still in the write buffer would be absent from the file that
    // LoadFromFile reads.
    f.close();
    m->MemoLines()->LoadFromFile(file, true, nullptr);
    m->SetHasLoaded(true);
    m->ClearUndoList();
    m->SetModified(false);
    return m;
}

struct TReportPair {
    std::unique_ptr<TQvMemo> Left, Right;
    TDiffReportCounts Counts;
};

TReportPair& ReportPair()
{
    static TReportPair p = [] {
        TReportPair r;
        QFile in(kExportCorpus + QStringLiteral("page.html"));
        if (!in.open(QIODevice::ReadOnly)) return r;
        const QByteArray page = in.readAll();
        QList<QByteArray> lines = page.split('\n');
        // Counts from 0, so 100,000 lines get 2,000 edits, the last at index 99,950.
        for (int i = 0; i < lines.size(); i += 50) lines[i] += " <!-- edited -->";
        // Shorter files get no blocks, as the positions below would run past their end. Each turn
        // removes and adds 100 lines, so the size is the same at every test and either all five
        // blocks are made or none.
        for (int b = 0; b < 5 && lines.size() > 100000; ++b) {
            const int at = 10000 + b * 18000;
            lines.erase(lines.begin() + at, lines.begin() + at + 100);
            for (int j = 0; j < 100; ++j)
                lines.insert(at + 9000 + j, QByteArray("<p class=\"added\">block ") + QByteArray::number(b) + " line " + QByteArray::number(j) + "</p>");
        }
        r.Left = PageMemo(page);
        r.Right = PageMemo(lines.join('\n'));
        if (!r.Left || !r.Right) return r;
        std::vector<std::uint32_t> ha, hb;
        // Both stores are hashed with the same options, as hashes are comparable only then.
        r.Left->MemoLines()->FillHashList(ha, false, spNone, false);
        r.Right->MemoLines()->FillHashList(hb, false, spNone, false);
        const TLineDiffResult d = TLineDiff::Execute(ha, hb);
        // Both memos take the same result; the second argument tells the left side from the right.
        r.Left->MemoLines()->EnterTextDiffMode(d, true, false);
        r.Right->MemoLines()->EnterTextDiffMode(d, false, false);
        return r;
    }();
    return p;
}

void DiffReportHtml(benchmark::State& state)
{
    TReportPair& p = ReportPair();
    if (!p.Left) return state.SkipWithError("the corpus is missing (make-corpus.sh)");
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("report.html"));
    TDiffReportOptions o;
    o.Title = QStringLiteral("Compare report");
    for (auto _ : state) {
        // The time is passed as a fixed text, so every run writes the same page. Building the page
        // and writing it are both timed.
        const QByteArray page = CompareReports::HTMLPage(*p.Left, *p.Right, p.Counts, o, {}, QStringLiteral("now"));
        if (!CompareReports::SaveHTML(out, page)) state.SkipWithError("save failed");
    }
    state.counters["output_MB"] = double(QFileInfo(out).size()) / 1e6;
}

void SaveToHtmlBoth(benchmark::State& state)
{
    TReportPair& p = ReportPair();
    if (!p.Left) return state.SkipWithError("the corpus is missing (make-corpus.sh)");
    QTemporaryDir dir;
    for (auto _ : state) {
        // Cleared in every pass, so that each save builds its output anew.
        p.Left->Html()->Clear();
        p.Right->Html()->Clear();
        if (!p.Left->SaveToHTML(dir.filePath(QStringLiteral("l.html"))) || !p.Right->SaveToHTML(dir.filePath(QStringLiteral("r.html"))))
            state.SkipWithError("save failed");
    }
    p.Left->Html()->Clear();
    p.Right->Html()->Clear();
}

}  // namespace

BENCHMARK(SaveToHtmlBoth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DiffReportHtml)->Unit(benchmark::kMillisecond)->Iterations(3);

// Does not look for the corpus: each benchmark tests its own file and skips itself with a message.
int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
