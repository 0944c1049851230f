// The macro file reader (app/macros) on any bytes, as a macro file from elsewhere gives them.
// Properties: decoding and writing back in the encoding found gives the same lines; every line either parses
// into a step whose stored form parses into the same step, is skipped (empty, comment) or is bad, and a file
// is bad exactly when one of its lines is; the macro editor's script and stored lines round-trip.
#include "fuzz/FuzzSupport.h"

#include "app/macros/MacroFiles.h"
#include "app/macros/MacroScript.h"

namespace {

constexpr const char* kMacroTarget = "macro_file";

int FuzzMacroFile(const std::uint8_t* Data, std::size_t Size)
{
    if (Size > 1 << 16) return 0;
    QvFuzz::EnsureApp();
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    TMacroFileEncoding enc = TMacroFileEncoding::None;
    const QStringList lines = DecodeMacroText(bytes, enc);
    TMacroFileEncoding again = TMacroFileEncoding::None;
    const QStringList back = DecodeMacroText(EncodeMacroText(lines, enc), again);
    QV_FUZZ_CHECK(back == lines, kMacroTarget, QStringLiteral("written back differently: %1").arg(QvFuzz::Show(bytes)));
    bool anyBad = false;
    for (const QString& line : lines) {
        TMacroCmd cmd = cmdInsertChar;
        int count = 0;
        QString text;
        bool bad = false;
        if (!ParseMacroStoredLine(line, cmd, count, text, &bad)) {
            anyBad = anyBad || bad;
            continue;
        }
        QV_FUZZ_CHECK(cmd >= 0 && cmd < kMacroCmdCount && cmd != showHtmlCSS && cmd != showHtmlFormDlg && cmd != showHtmlFrameDlg,
                      kMacroTarget, QStringLiteral("a step outside the codes: %1").arg(line));
        TMacroCmd c2 = cmdInsertChar;
        int n2 = 0;
        QString t2;
        const bool ok = ParseMacroStoredLine(MacroStoredLine(cmd, count, text), c2, n2, t2);
        QV_FUZZ_CHECK(ok && c2 == cmd && n2 == count && t2 == text, kMacroTarget,
                      QStringLiteral("a stored step reads back differently: %1").arg(line));
    }
    QV_FUZZ_CHECK((FindBadMacroLine(lines) >= 0) == anyBad, kMacroTarget, QStringLiteral("the bad-line search disagrees"));
    // The macro editor's pair: a file that plays shows as a script; any text taken as a script either is
    // refused or stores into lines that show and store again unchanged.
    QString script;
    QV_FUZZ_CHECK(StoredToScript(lines, script) == !anyBad, kMacroTarget, QStringLiteral("the script view disagrees"));
    QStringList stored;
    if (ScriptToStored(QString::fromUtf8(bytes), stored)) {
        QV_FUZZ_CHECK(FindBadMacroLine(stored) < 0, kMacroTarget, QStringLiteral("a stored script does not play"));
        QString again;
        QStringList twice;
        QV_FUZZ_CHECK(StoredToScript(stored, again) && ScriptToStored(again, twice) && twice == stored, kMacroTarget,
                      QStringLiteral("script and stored lines drift: %1").arg(QvFuzz::Show(bytes)));
    }
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("macro_file", FuzzMacroFile)
