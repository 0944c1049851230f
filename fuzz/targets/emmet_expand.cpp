// The abbreviation engine (app/emmet) on any snippet file and abbreviation: input parts are the snippet file, a
// line "profile option-bits", the abbreviation and the text to wrap. Placeholder words come from a seeded source.
// Properties: the result stays within the engine's output bound, a second run with the same seed gives the same
// text (nothing of one expansion leaks into the next), and with indexed stops asked for no caret bar is left (a bar
// of the text is written "\|"), and a bar of the text to wrap comes out as a bar of the text.
#include "fuzz/FuzzSupport.h"

#include "app/emmet/Emmet.h"

#include <random>

namespace {

constexpr const char* kEmmetTarget = "emmet_expand";

int FuzzEmmetExpand(const std::uint8_t* Data, std::size_t Size) {
    if (Size > 1 << 16) return 0;
    QvFuzz::EnsureApp();
    const QList<QByteArray> parts = QvFuzz::SplitParts(QvFuzz::View(Data, Size), 4);
    const QString snippets = QvFuzz::WriteFile(QStringLiteral("emmet/Snippets.ini"), parts.value(0));
    const QString lorem = QvFuzz::WriteFile(QStringLiteral("emmet/Lorem.txt"),
                                            QByteArrayView("lorem\r\nipsum\r\nd\xC3\xA9lor\r\n9sit\r\namet\r\n"));
    const QStringList head = QString::fromUtf8(parts.value(1)).split(u' ');
    const QString profile = head.value(0).trimmed();
    const uint bits = head.value(1).trimmed().toUInt();
    const QString abbreviation = QString::fromUtf8(parts.value(2));
    const QString selection = QString::fromUtf8(parts.value(3));

    TEmmet engine(snippets, lorem);
    // A result of 10 MB takes seconds under the sanitizers: the bounds' logic is the same at 16 K units (an
    // unoptimised build on a loaded machine then stays within the time limit; at 64 K a nested repeat such as
    // "((li*1000)*1000)*1000" took 1.5 s of CPU a unit).
    constexpr qsizetype kOutputBound = 1 << 14;
    engine.SetLimits(kOutputBound, 1 << 22);
    TExpandOptions o = DefaultExpandOptions(profile);
    o.AddSlashToEmptyTags = !(bits & 1);
    o.AlwaysAddNewLine = bits & 2;
    o.AlwaysReturnIndexedTabStops = bits & 4;
    o.CommentTags = bits & 8;
    o.IndentChilds = !(bits & 16);
    o.SingleLine = bits & 32;
    o.TrimLineMarkers = bits & 64;
    o.Wordwrap = bits & 128;
    o.WordwrapAt = int((bits >> 8) & 0xFF) - 8;
    o.TabSize = int((bits >> 16) & 0xF);
    if (bits & (1u << 20)) engine.AddHTMLTagListForValidation(profile, {QStringLiteral("div"), QStringLiteral("p")});

    std::mt19937 rng;
    engine.SetRandom([&rng](int Bound) { return int(rng() % unsigned(Bound)); });
    auto run = [&](QString& section, bool& multi) {
        rng.seed(7);
        return engine.ExpandAbbreviation(abbreviation, profile, selection, section, multi, o);
    };
    QString s1, s2;
    bool m1 = false, m2 = false;
    const QString first = run(s1, m1);
    QV_FUZZ_CHECK(first.size() <= kOutputBound, kEmmetTarget,
                  QStringLiteral("a result of %1 units, past the bound").arg(first.size()));
    // A bar written "\|" is a bar of the text (a Markdown table's, the wrapped text's own), which the editor writes
    // as one; any other is a caret mark.
    if (o.AlwaysReturnIndexedTabStops)
        for (qsizetype i = first.indexOf(u'|'); i >= 0; i = first.indexOf(u'|', i + 1))
            QV_FUZZ_CHECK(i > 0 && first[i - 1] == u'\\', kEmmetTarget,
                          QStringLiteral("a caret bar left: %1").arg(first.mid(std::max<qsizetype>(0, i - 100), 200)));
    // The wrapped text is the user's: a bar in it comes out as a bar of the text, as the same text with another
    // character in the bar's place comes out with that character (wrapping is left out: "\|" is two wide; typed
    // filters after a bar of the abbreviation may ask for it).
    const QChar mark(0xE000);
    if (selection.contains(u'|') && !o.Wordwrap && !abbreviation.contains(u'|') && !first.isEmpty() &&
        first.size() < kOutputBound / 2 &&
        !QString::fromUtf8(QvFuzz::View(Data, Size)).contains(mark)) {
        QString other = selection;
        other.replace(u'|', mark);
        rng.seed(7);
        QString s3;
        bool m3 = false;
        QString plain = engine.ExpandAbbreviation(abbreviation, profile, other, s3, m3, o);
        QV_FUZZ_CHECK(plain.replace(mark, QLatin1String("\\|")) == first, kEmmetTarget,
                      QStringLiteral("the wrapped text's bars became other text: %1").arg(first.left(200)));
    }
    const QString second = run(s2, m2);
    QV_FUZZ_CHECK(first == second && s1 == s2 && m1 == m2, kEmmetTarget,
                  QStringLiteral("a second run differs: %1 -> %2").arg(first.left(200), second.left(200)));
    QString section;
    bool multi = false;
    engine.ExpandAbbreviation(abbreviation, profile, selection, section, multi);
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("emmet_expand", FuzzEmmetExpand)
