// The online checkers' report formatters (app/web/ValidatorReports) on any reply a server may send; the first
// byte picks the formatter (0 Nu JSON, 1 Nu GNU, 2 CSS, 3 PHP), the rest is the reply as UTF-8.
// Properties: no crash; the GNU form never fails and gives one report line per reply line; a formatter that
// fails appended only complete lines.
#include "fuzz/FuzzSupport.h"

#include "app/web/ValidatorReports.h"

namespace {

constexpr const char* kValidatorTarget = "validator_reports";

int FuzzValidatorReports(const std::uint8_t* Data, std::size_t Size)
{
    if (Size < 1 || Size > 4 << 20) return 0;
    const QString reply = QString::fromUtf8(QvFuzz::View(Data + 1, Size - 1).toByteArray());
    QString out;
    bool ok = false;
    switch (Data[0] % 4) {
    case 0: ok = ValidatorReports::FormatNuJsonReport(reply, out); break;
    case 1: {
        ok = ValidatorReports::FormatNuGnuReport(reply, out);
        QV_FUZZ_CHECK(ok, kValidatorTarget, QStringLiteral("the GNU form failed"));
        QString t = reply;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        qsizetype lines = t.count(u'\n');
        if (!t.isEmpty() && !t.endsWith(u'\n')) ++lines;
        QV_FUZZ_CHECK(out.count(QStringLiteral("\r\n")) >= lines, kValidatorTarget, QStringLiteral("a reply line was lost"));
        break;
    }
    case 2: ok = ValidatorReports::FormatCssJsonReport(reply, out); break;
    default: ok = ValidatorReports::FormatPhpReport(reply, out); break;
    }
    if (!ok) QV_FUZZ_CHECK(out.isEmpty() || out.endsWith(QStringLiteral("\r\n")), kValidatorTarget,
                           QStringLiteral("a failed report ends inside a line"));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("validator_reports", FuzzValidatorReports)
