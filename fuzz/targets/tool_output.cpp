// The readers of a user tool's output: the delivery of the merged output into lines (app/tools/ToolRunner) and
// the message list's position readers (app/shell/MessageListParse). Byte 0 seeds the delivery sizes and picks a
// pattern; parts: the tool's output (UTF-8), a message pattern, a file name and two numbers for the round trip.
// Properties: no crash; the lines hold no line break, and are the same however the output was cut into
// deliveries (a CR LF split between two of them included); a position read from any line with any pattern names
// a file that is part of the line; a message written in the form of a shipped pattern reads back its file, line
// and column.
#include "fuzz/FuzzSupport.h"

#include "app/shell/MessageListParse.h"
#include "app/tools/ToolRunner.h"

#include <random>

namespace {

constexpr const char* kToolOutputTarget = "tool_output";

QStringList Deliver(const QString& Text, std::uint32_t Seed, bool Whole) {
    QStringList lines;
    bool endedByCr = false;
    if (Whole) {
        Tools::AppendRunData(lines, Text, &endedByCr);
        return lines;
    }
    std::minstd_rand rng(Seed + 1);
    for (qsizetype at = 0; at < Text.size();) {
        qsizetype n = 1 + qsizetype(rng() % 9);
        n = std::min(n, Text.size() - at);
        // The decoder hands over whole characters: a surrogate pair stays in one delivery.
        if (at + n < Text.size() && Text[at + n - 1].isHighSurrogate()) ++n;
        Tools::AppendRunData(lines, Text.mid(at, n), &endedByCr);
        at += n;
    }
    return lines;
}

int FuzzToolOutput(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size < 1 || Size > 65536) return 0;
    const QList<QByteArray> parts = QvFuzz::SplitParts(QvFuzz::View(Data + 1, Size - 1), 4);
    const QString output = QString::fromUtf8(parts.value(0));
    const QStringList whole = Deliver(output, Data[0], true);
    const QStringList cut = Deliver(output, Data[0], false);
    if (!output.isEmpty())
        QV_FUZZ_CHECK(whole == cut, kToolOutputTarget, QStringLiteral("the lines depend on where the output was cut"));
    for (const QString& l : whole)
        QV_FUZZ_CHECK(!l.contains(u'\r') && !l.contains(u'\n'), kToolOutputTarget, QStringLiteral("a line holds a line break"));

    const QString pattern = QString::fromUtf8(parts.value(1));
    for (const QString& l : whole) {
        TMessagePosition p;
        ParseMessageLine(l, pattern, p);
        QV_FUZZ_CHECK(p.FileName.isEmpty() || l.contains(p.FileName), kToolOutputTarget,
                      QStringLiteral("a file name that is not part of the line: %1").arg(p.FileName.left(80)));
        TPositionRange r;
        ParseValidatorLine(l, r);
        ParsePositionRange(l, r);
    }

    // The round trip: a message in a shipped pattern's form, with a file name of plain characters.
    QString file;
    for (const QChar c : QString::fromUtf8(parts.value(2)))
        if (c.isLetterOrNumber() || c == u'.' || c == u'/' || c == u'_') file += c;
    if (file.isEmpty()) return 0;
    const QList<QByteArray> numbers = parts.value(3).split(' ');
    const int line = int(numbers.value(0).toUInt() % 1000000), column = int(numbers.value(1).toUInt() % 1000000);
    const QString L = QString::number(line), C = QString::number(column);
    struct TForm {
        const char* Pattern;
        QString Message;
        bool File, Column;
    };
    const TForm forms[] = {
        {"line %L column %C", QStringLiteral("Warning: <p> at line ") + L + QStringLiteral(" column ") + C + QStringLiteral(" - x"), false, true},
        {"at %F:%L", QStringLiteral("at ") + file + u':' + L, true, false},
        {"File %F, line %L", QStringLiteral("File ") + file + QStringLiteral(", line ") + L + QStringLiteral(", in f"), true, false},
        {"> %F:%L:%C", QStringLiteral("> ") + file + u':' + L + u':' + C + QStringLiteral(": error: e"), true, true},
    };
    const TForm& f = forms[Data[0] % 4];
    // A name that holds the pattern's first literal is found there first; such a message is ambiguous.
    const QString first = QString::fromLatin1(f.Pattern).section(u'%', 0, 0);
    if (file.contains(first.trimmed().isEmpty() ? first : first.trimmed())) return 0;
    TMessagePosition p;
    p.Line = -1;
    p.Column = -1;
    ParseMessageLine(f.Message, QString::fromLatin1(f.Pattern), p);
    QV_FUZZ_CHECK(p.Line == line, kToolOutputTarget, QStringLiteral("line %1 read as %2 from: %3").arg(line).arg(p.Line).arg(f.Message.left(120)));
    if (f.Column)
        QV_FUZZ_CHECK(p.Column == column, kToolOutputTarget,
                      QStringLiteral("column %1 read as %2 from: %3").arg(column).arg(p.Column).arg(f.Message.left(120)));
    if (f.File)
        QV_FUZZ_CHECK(p.FileName == file, kToolOutputTarget, QStringLiteral("file read as %1 from: %2").arg(p.FileName, f.Message.left(120)));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("tool_output", FuzzToolOutput)
