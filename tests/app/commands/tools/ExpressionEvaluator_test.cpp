// The expression evaluator on the grammar's edge cases, the name callback and the named values, and the general
// number format under a point and a comma locale.
#include "app/commands/tools/ExpressionEvaluator.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct TEvaluatorCase {
    const char* Text;
    double Want;        // NaN: not-a-number wanted
    const char* Error;  // non-null: the failure's message
};

double EvalText(const QString& Text, TssExpressionEvaluator& E) {
    E.SetExpression(Text);
    return E.Value();
}

}  // namespace

TEST(ExpressionEvaluator, GrammarAndFunctionsTable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TEvaluatorCase cases[] = {
        {"", 0, "Value expected"},
        {" 1", 0, "Value expected"},
        {"1 + 2   ", 3, nullptr},
        {"3. 5", 3.5, nullptr},
        {"3.", 3, nullptr},
        {".5", 0, "Value expected"},
        {"1e3", 0, "incomplete expression"},
        {"1,5", 0, "incomplete expression"},
        {"2 3", 0, "incomplete expression"},
        {"-2 ^ 2", -4, nullptr},
        {"2 * 3 ^ 2", 36, nullptr},
        {"2 ^ 3 ^ 2", 64, nullptr},
        {"2 ^ -1", 0, "Value expected"},
        {"2 ^ (-1)", 0.5, nullptr},
        {"+5", 5, nullptr},
        {"5 * -2", 0, "Value expected"},
        {"--5", 0, "Value expected"},
        {"5 * (-2)", -10, nullptr},
        {"1 / 0", std::numeric_limits<double>::infinity(), nullptr},
        {"0 / 0", nan, nullptr},
        {"MAX(1, 2)", 2, nullptr},
        {"power(2,10)", 1024, nullptr},
        {"Min(3, 2)", 2, nullptr},
        {"Sin 1", 0, "'(' expected"},
        {"Max(1)", 0, "',' expected"},
        {"(1 + 2", 0, "')' expected"},
        {"SinD(30)", 0.49999999999999994, nullptr},
        {"Round(2.5)", 2, nullptr},
        {"Round(-2.5)", -2, nullptr},
        {"Round(3.5)", 4, nullptr},
        {"Trunc(-2.7)", -2, nullptr},
        {"Floor(-2.5)", -3, nullptr},
        {"Ceil(2.1)", 3, nullptr},
        {"Frac(-2.5)", -0.5, nullptr},
        {"Power(-8, 1/3)", nan, nullptr},
        {"Power(-2, 3)", -8, nullptr},
        {"0 ^ 0", 1, nullptr},
        {"Sqrt(0-1)", nan, nullptr},
        {"foo + 1", 0, "Undefined identifier \"foo\""},
        {"rate_2", 0, "Undefined identifier \"rate\""},
        {"1 +\r\n2", 0, "Value expected"},
        {"1\r\n", 0, "incomplete expression"},
        {"#", 0, "Value expected"},
    };
    for (const TEvaluatorCase& c : cases) {
        TssExpressionEvaluator e;
        SCOPED_TRACE(c.Text);
        if (c.Error) {
            try {
                EvalText(QString::fromUtf8(c.Text), e);
                ADD_FAILURE() << "no failure";
            } catch (const EssExpressionError& x) {
                EXPECT_EQ(x.Message(), QString::fromUtf8(c.Error));
            }
            continue;
        }
        const double v = EvalText(QString::fromUtf8(c.Text), e);
        if (std::isnan(c.Want)) EXPECT_TRUE(std::isnan(v)) << v;
        else EXPECT_EQ(v, c.Want);
    }
}

TEST(ExpressionEvaluator, NamedValuesCallbackAndCase) {
    TssExpressionEvaluator e;
    e.NamedValues().Add("Pi", M_PI);
    EXPECT_EQ(EvalText("pi", e), M_PI);
    EXPECT_EQ(EvalText("PI", e), M_PI);
    e.SetCaseSensitive(true);
    try {
        EvalText("pi", e);
        ADD_FAILURE();
    } catch (const EssExpressionError& x) {
        EXPECT_EQ(x.Message(), "Undefined identifier \"pi\"");
    }
    e.SetCaseSensitive(false);

    // A name answered once is not asked again within one evaluation; the next evaluation asks again.
    int asked = 0;
    e.OnGetValue = [&](TssExpressionEvaluator*, const QString& Name, double& V, bool& Undefined) {
        ++asked;
        EXPECT_EQ(Name, "x");
        EXPECT_EQ(V, 0);
        EXPECT_TRUE(Undefined);
        V = 2;
        Undefined = false;
    };
    EXPECT_EQ(EvalText("x * x + x", e), 6);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(EvalText("x * x + x", e), 6);
    EXPECT_EQ(asked, 2);

    // A named value hides the function of its name.
    e.NamedValues().Add("Sin", 5);
    try {
        EvalText("Sin(1)", e);
        ADD_FAILURE();
    } catch (const EssExpressionError& x) {
        EXPECT_EQ(x.Message(), "incomplete expression");
    }

    // The callback's own failure comes back as the evaluator's, with its message.
    e.OnGetValue = [](TssExpressionEvaluator*, const QString&, double&, bool&) { throw EConvertError("bad number"); };
    try {
        EvalText("y", e);
        ADD_FAILURE();
    } catch (const EssExpressionError& x) {
        EXPECT_EQ(x.Message(), "bad number");
    }
}

TEST(ExpressionEvaluator, NamedValueListRules) {
    TssNamedValues v;
    int changes = 0;
    v.OnChange = [&](TssNamedValues*) { ++changes; };
    v.Add("rate_2", 1);
    v.Add("b", 2);
    v.Add("RATE_2", 3);  // replaces, moves to the end
    EXPECT_EQ(v.Count(), 2);
    EXPECT_EQ(v.GetValues(1).FName, "RATE_2");
    EXPECT_EQ(v.GetValueByName("rate_2"), 3);
    EXPECT_EQ(changes, 3);
    EXPECT_THROW(v.Add("a b", 1), EssBadName);
    EXPECT_THROW(v.Delete("zz"), EssNoSuchName);
    EXPECT_THROW(v.GetValues(2), EssNoSuchIndex);
    try {
        v.Delete("zz");
    } catch (const EssNoSuchName& x) {
        EXPECT_EQ(x.Message(), "No value with name \"zz\"");
    }
    EXPECT_TRUE(TssNamedValues::IsValidName(""));
    EXPECT_TRUE(TssNamedValues::IsValidName("1a"));
    EXPECT_TRUE(TssExpressionEvaluator::IsBuiltIn("arctand"));
    EXPECT_FALSE(TssExpressionEvaluator::IsBuiltIn(""));
    EXPECT_FALSE(TssExpressionEvaluator::IsBuiltIn("Sinus"));
}

TEST(ExpressionEvaluator, DeepNestingFailsInsteadOfOverflowing) {
    TssExpressionEvaluator e;
    const QString deep = QString(100000, QLatin1Char('(')) + "1" + QString(100000, QLatin1Char(')'));
    try {
        EvalText(deep, e);
        ADD_FAILURE();
    } catch (const EssExpressionError& x) {
        EXPECT_EQ(x.Message(), "expression nested too deeply");
    }
    QString calls;
    for (int i = 0; i < 5000; ++i) calls += "Abs(";
    EXPECT_THROW(EvalText(calls + "1", e), EssExpressionError);
    // Within the bound nesting works, and the evaluator stays usable.
    const int n = TssExpressionEvaluator::kMaxNesting;
    EXPECT_EQ(EvalText(QString(n, QLatin1Char('(')) + "7" + QString(n, QLatin1Char(')')), e), 7);
}

TEST(ExpressionEvaluator, GeneralNumberFormatUnderPointAndCommaLocales) {
    struct TFormatCase {
        double Value;
        const char* Point;
    } cases[] = {
        {1.0 / 3, "0.333333333333333"},
        {std::pow(2.0, 60), "1.15292150460685E18"},
        {0.00001, "1E-5"},
        {0.0001, "0.0001"},
        {1e20, "1E20"},
        {1.5e-7, "1.5E-7"},
        {2.5, "2.5"},
        {-0.988031624092862, "-0.988031624092862"},
        {12, "12"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {-0.0, "0"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    const QLocale saved;
    for (const char* name : {"en_US", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const bool comma = QLocale().decimalPoint() == ",";
        EXPECT_EQ(comma, QString::fromLatin1(name) == "de_DE");
        for (const TFormatCase& c : cases) {
            QString want = QString::fromLatin1(c.Point);
            if (comma) want.replace('.', ',');
            EXPECT_EQ(FormatGeneralNumber(c.Value, 15), want) << name << " " << c.Point;
        }
        // "1,5 + 1" prepared and evaluated shows with the locale's separator.
        TssExpressionEvaluator e;
        EXPECT_EQ(FormatGeneralNumber(EvalText(PrepareExpressionText(" 1,5 + 1 =\r\n"), e), 15), comma ? "2,5" : "2.5");
    }
    QLocale::setDefault(saved);
    // The converter's eight digits.
    EXPECT_EQ(FormatGeneralNumber(1073741824.0, 8, '.'), "1.0737418E9");
    EXPECT_EQ(FormatGeneralNumber(8388608.0, 8, '.'), "8388608");
    EXPECT_EQ(FormatGeneralNumber(1.0 / 36, 8, '.'), "0.027777778");
    EXPECT_EQ(FormatGeneralNumber(9.5367431640625e-7, 8, '.'), "9.5367432E-7");
}

TEST(ExpressionEvaluator, PrepareText) {
    EXPECT_EQ(PrepareExpressionText("  3 * 4 = "), "3 * 4");
    EXPECT_EQ(PrepareExpressionText("10/4\r\n"), "10/4");
    EXPECT_EQ(PrepareExpressionText("1\r\n+2"), "1+2");
    EXPECT_EQ(PrepareExpressionText("1\n+2"), "1\n+2");
    EXPECT_EQ(PrepareExpressionText("Max(1,2)"), "Max(1.2)");
}
