// The expression evaluator on any text, the names it asks for answered by the callback from the input's first
// byte. Properties: every failure is the evaluator's own exception (nothing else escapes, the stack holds for any
// nesting), an evaluation of the same text gives the same answer twice, and the general number format gives a
// text for any value.
#include "fuzz/FuzzSupport.h"

#include "app/commands/tools/ExpressionEvaluator.h"

#include <cmath>

namespace {

constexpr const char* kExpressionTarget = "expression";

int FuzzExpression(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size < 1 || Size > 300000) return 0;
    const std::uint8_t mode = Data[0];
    const QString text = QString::fromUtf8(QvFuzz::View(Data + 1, Size - 1));
    TssExpressionEvaluator e;
    e.NamedValues().Add(QStringLiteral("Pi"), 3.141592653589793);
    e.NamedValues().Add(QStringLiteral("e"), std::exp(1.0));
    int asked = 0;
    e.OnGetValue = [&](TssExpressionEvaluator*, const QString& Name, double& Value, bool& Undefined) {
        ++asked;
        if (TssExpressionEvaluator::IsBuiltIn(Name) || (mode & 1)) return;
        Value = double(Name.size()) * ((mode & 2) ? -1.5 : 1e300);
        Undefined = false;
    };
    e.SetCaseSensitive(mode & 4);
    e.SetExpression((mode & 8) ? PrepareExpressionText(text) : text);
    auto run = [&](QString& Out) {
        try {
            const double v = e.Value();
            Out = FormatGeneralNumber(v, 15, QLatin1Char('.'));
            QV_FUZZ_CHECK(!Out.isEmpty(), kExpressionTarget, QStringLiteral("empty format"));
            FormatGeneralNumber(v, 8, QLatin1Char(','));
        } catch (const EssExpressionError& x) {
            Out = QStringLiteral("error: ") + x.Message();
        }
    };
    QString first, second;
    run(first);
    run(second);
    QV_FUZZ_CHECK(first == second, kExpressionTarget, QStringLiteral("two answers: %1 / %2").arg(first, second));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("expression", FuzzExpression)
