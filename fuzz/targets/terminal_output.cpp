// The terminal's output filter (app/terminal/engine/TerminalOutput) on any bytes a shell may write, fed in
// pieces whose sizes the first byte chooses.
// Properties: no escape character, NUL or other control character reaches the console but tab, form feed and
// the CR LF pair; every CR is followed by LF and every LF follows a CR; the result does not depend on where the
// reads were cut, for text that decodes without errors.
#include "fuzz/FuzzSupport.h"

#include "app/terminal/engine/TerminalOutput.h"

#include <QStringDecoder>

namespace {

constexpr const char* kTerminalTarget = "terminal_output";

QString FilterInPieces(QByteArrayView Bytes, int Step) {
    TTerminalOutputFilter f(QStringLiteral("UTF-8"));
    QString out;
    for (qsizetype at = 0; at < Bytes.size(); at += Step) out += f.Feed(Bytes.sliced(at, std::min<qsizetype>(Step, Bytes.size() - at)).toByteArray());
    return out + f.Flush();
}

int FuzzTerminalOutput(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size < 1 || Size > 65536) return 0;
    const QByteArrayView rest = QvFuzz::View(Data + 1, Size - 1);
    const int step = 1 + Data[0] % 17;
    const QString whole = FilterInPieces(rest, int(std::max<qsizetype>(rest.size(), 1)));
    const QString pieces = FilterInPieces(rest, step);
    for (const QString& s : {whole, pieces}) {
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t c = s.at(i).unicode();
            QV_FUZZ_CHECK(c != 0x1B && c != 0 && c != 0x9B, kTerminalTarget, QStringLiteral("escape or NUL at %1").arg(i));
            if (c == u'\r')
                QV_FUZZ_CHECK(i + 1 < s.size() && s.at(i + 1) == u'\n', kTerminalTarget, QStringLiteral("lone CR at %1").arg(i));
            else if (c == u'\n')
                QV_FUZZ_CHECK(i > 0 && s.at(i - 1) == u'\r', kTerminalTarget, QStringLiteral("lone LF at %1").arg(i));
            else if (c < 0x20)
                QV_FUZZ_CHECK(c == u'\t' || c == u'\f', kTerminalTarget, QStringLiteral("control %1").arg(int(c)));
        }
    }
    // Bad UTF-8 may decode differently when cut (and a sequence the filter drops may hide the replacement
    // character), so the bytes themselves must decode cleanly.
    QStringDecoder clean(QStringDecoder::Utf8);
    const QString decoded = clean.decode(rest);
    if (!clean.hasError() && !decoded.contains(QChar(0xFFFD)))
        QV_FUZZ_CHECK(whole == pieces, kTerminalTarget, QStringLiteral("reads cut at %1 give another text").arg(step));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("terminal_output", FuzzTerminalOutput)
