// The line scanner and the paint tokenizer over any lines with each shipped definition (HTML also with its
// embedded languages). Property, line after line from the state the scanner reached: the tokenizer ends the line in
// the scanner's state, and its segments tile the line. (The suite's agreement test checks the same on generated
// lines; here the lines are whatever the fuzzer makes.)
#include "fuzz/FuzzSupport.h"
#include "tests/QvMemoControl/syntax/ScannerTestHost.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvMemoTokenizer.h"
#include "platform/IniText.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr const char* kScanTarget = "scanner";

// Html and Multi are separate because the HTML definition is run both with and without its
// embedded languages.
struct ScanLang {
    const char* File;
    const char* Name;
    bool Multi;
    bool Html;
};
// The first input byte picks a row by its remainder, so adding or moving a row changes which
// definition an existing input reaches. With twelve rows, byte 14 gives row 2 (HTML with Multi)
// and byte 23 gives row 11 (HTML without it).
constexpr ScanLang kScanLangs[] = {
    {"cpp.syx", "C++", false, false},       {"python.syx", "Python", false, false},
    {"html.syx", "HTML", true, true},       {"php.syx", "PHP", false, false},
    {"css.syx", "CSS", false, false},       {"javascript.syx", "JavaScript", false, false},
    {"json.syx", "JSON", false, false},     {"xml.syx", "XML", false, false},
    {"ini.syx", "INI", false, false},       {"shell.syx", "Shell", false, false},
    {"text.syx", "Text", false, false},     {"html.syx", "HTML", false, true},
};
constexpr std::size_t kScanLangCount = sizeof kScanLangs / sizeof kScanLangs[0];

// One fixture per definition, loaded once (the reader is the syntax target's business).
ScannerFixture& ScanFixture(std::size_t i) {
    // The first call loads every row, in table order, so one index serves both the table and the
    // fixtures. They live on between inputs, so whatever an input changes in a fixture has to be
    // set again by the next one.
    static std::vector<std::unique_ptr<ScannerFixture>> all = [] {
        std::vector<std::unique_ptr<ScannerFixture>> v;
        for (const ScanLang& l : kScanLangs) {
            auto f = std::make_unique<ScannerFixture>();
            f->Load(l.File, l.Name, l.Multi);
            // A definition that fails to load would leave its row untested, so the run stops here
            // instead of going on.
            if (!f->syn.SyntaxStyles()) {
                std::fprintf(stderr, "qvfuzz: shipped definition %s did not load\n", l.File);
                std::abort();
            }
            if (l.Html) f->syn.FHtml = true;
            v.push_back(std::move(f));
        }
        return v;
    }();
    return *all[i];
}

// Renders segments for failure messages: covered text, flags in hex, index and bracket id, such as
// [int f10 i3 b0].
QString ScanDescribe(const std::vector<TQvSegment>& segs, const QString& text) {
    QString s;
    for (const TQvSegment& g : segs)
        s += QStringLiteral("[%1 f%2 i%3 b%4]").arg(text.mid(g.Start, g.Length)).arg(g.Flags, 0, 16).arg(g.Index).arg(g.BracketId);
    return s;
}

int FuzzScanner(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    // Two bytes are taken as selectors, and Size - 2 below would wrap around on a shorter input.
    // Exactly two bytes leave an empty text.
    if (Size < 2 || Size > 8192) return 0;
    const std::size_t which = Data[0] % kScanLangCount;
    const ScanLang& lang = kScanLangs[which];
    const bool inStrings = Data[1] & 1;
    ScannerFixture& f = ScanFixture(which);
    QStringList lines = IniText::SplitLines(QString::fromUtf8(QvFuzz::View(Data + 2, Size - 2)));
    if (lines.size() > 64) lines = lines.mid(0, 64);
    f.SetText(lines);
    // Scanner and tokenizer must get the same value, here and in opt, or their states could differ
    // without either being wrong.
    f.host.FAllowSyntaxInStrings = inStrings;

    TQvPaintTokenizer tok;
    TQvTokenizerOptions opt;
    opt.CaseSensitive = f.Def().KeywordCase;
    opt.IsHtml = lang.Html;
    opt.MultiSyntax = lang.Multi;
    opt.AllowSyntaxInStrings = inStrings;
    std::vector<TQvSegment> segs;
    TStyle start;
    TQvLineScanner::ClearStyle(start, true);
    for (int k = 0; k < f.lines.GetCount(); ++k) {
        // Taken from the fixture's own line store, so the tokenizer sees the very text the scanner
        // reads.
        const QString text = f.lines.GetLineString(k);
        // Both calls update their state in place, so each gets its own copy of the line's start
        // state.
        TStyle byScanner = start, byTokenizer = start;
        QV_FUZZ_CHECK(f.sc.GetUpLineStyle(k, 0, -1, byScanner, false), kScanTarget, QStringLiteral("scanner refused a line"));
        QV_FUZZ_CHECK(tok.Tokenize(f.sc, k, text, -1, byTokenizer, opt, segs), kScanTarget,
                      QStringLiteral("tokenizer refused line %1").arg(k));
        QV_FUZZ_CHECK(byTokenizer == byScanner, kScanTarget,
                      QStringLiteral("%1: line %2 ends in another state than the scanner's: %3 %4")
                          .arg(QLatin1String(lang.File))
                          .arg(k)
                          .arg(text.left(200), ScanDescribe(segs, text).left(400)));
        // Segments of lengths 3, 1 and 4 must start at 0, 3 and 4 and leave at on 8, the line's
        // length. An empty line passes only with no segments.
        int at = 0;
        for (const TQvSegment& g : segs) {
            QV_FUZZ_CHECK(g.Start == at && g.Length > 0, kScanTarget,
                          QStringLiteral("%1: segments do not tile line %2: %3")
                              .arg(QLatin1String(lang.File))
                              .arg(k)
                              .arg(ScanDescribe(segs, text).left(400)));
            at = g.End();
        }
        // The loop alone would accept a list that stops early or is empty.
        QV_FUZZ_CHECK(at == text.size(), kScanTarget,
                      QStringLiteral("%1: segments end at %2 of %3").arg(QLatin1String(lang.File)).arg(at).arg(text.size()));
        start = byScanner;
    }
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("scanner", FuzzScanner)
