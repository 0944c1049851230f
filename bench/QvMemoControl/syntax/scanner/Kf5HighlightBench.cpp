// Comparison figures: the KDE syntax-highlighting library highlights big.cpp and page.html with its own
// definitions, every line from the initial state, as the line scanner benchmark does.
#include <KSyntaxHighlighting/AbstractHighlighter>
#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Format>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/State>

#include <QFile>
#include <QStringList>

#include <chrono>
#include <cstdio>

namespace {

// Times highlighting passes over a corpus file and prints a row of figures for it. main hands one
// repository to each Run, which splits the file into lines, finds the definition by name and gives
// every line to a Highlighter with the state the line before it returned. The fastest pass is the
// one reported.
class Highlighter : public KSyntaxHighlighting::AbstractHighlighter {
public:
    long formats = 0;
    // highlightLine is protected in the base class; this makes it callable from Run.
    KSyntaxHighlighting::State Line(const QString& text, const KSyntaxHighlighting::State& st)
    {
        return highlightLine(text, st);
    }

protected:
    void applyFormat(int, int, const KSyntaxHighlighting::Format&) override { ++formats; }
};

void Run(KSyntaxHighlighting::Repository& repo, const char* file, const char* definition, int passes)
{
    QFile f(QStringLiteral("/tmp/qv-corpus/") + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly)) {
        std::printf("%s: corpus file missing, skipped\n", file);
        return;
    }
    // A newline at the end of the file adds an empty last line: "a\nb\n" counts as three.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    Highlighter h;
    h.setDefinition(repo.definitionForName(QLatin1String(definition)));
    if (!h.definition().isValid()) {
        std::printf("%s: definition %s not found\n", file, definition);
        return;
    }
    double best = 1e30;
    for (int p = 0; p < passes; ++p) {
        const auto t0 = std::chrono::steady_clock::now();
        // A new state for each pass, so nothing carries over from the end of the pass before.
        KSyntaxHighlighting::State st;
        for (const QString& l : lines) st = h.Line(l, st);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        best = std::min(best, s);
    }
    std::printf("%-12s %-6s %8lld lines  best of %d: %8.1f ms  %12.0f lines/s\n", file, definition,
                static_cast<long long>(lines.size()), passes, best * 1000, lines.size() / best);
}

}  // namespace

int main()
{
    KSyntaxHighlighting::Repository repo;
    Run(repo, "big.cpp", "C++", 3);
    Run(repo, "page.html", "HTML", 5);
    return 0;
}
