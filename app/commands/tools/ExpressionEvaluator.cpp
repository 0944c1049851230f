/*
 * Evaluates arithmetic text by recursive descent and formats numbers for display. Value starts the
 * reading: ReadExpression handles sums and calls ReadTerm for products, which calls ReadFactor for
 * numbers, names and parentheses, and the last two can lead back to ReadExpression. Resolve turns
 * a name into a stored value, an answer from OnGetValue or a function call. The readers share
 * FPtr, FLook and FDepth, which Value resets, and each expects FLook to hold its first character
 * already. The calculator passes its text through PrepareExpressionText first.
 */
#include "ExpressionEvaluator.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

bool SsIsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool SsIsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool SsIsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// ASCII letters compared without case; everything else exactly.
bool SsSameText(const QString& A, const QString& B) {
    if (A.size() != B.size()) return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        char16_t a = A[i].unicode(), b = B[i].unicode();
        if (a >= u'a' && a <= u'z') a = char16_t(a - 32);
        if (b >= u'a' && b <= u'z') b = char16_t(b - 32);
        if (a != b) return false;
    }
    return true;
}

constexpr double kRadToDeg = 57.29577951308232, kDegToRad = 0.017453292519943295, kGradToRad = 0.015707963267948967,
                 kRadToGrad = 63.66197723675813;

// Index 0 stands for no function.
const char* const kSsFunctions[] = {
    "",         "ArcCos",    "ArcCosD", "ArcCosH", "ArcSin",   "ArcSinD",  "ArcSinH", "ArcTanH", "Cosecant",
    "CosH",     "Cotan",     "Log10",   "Log2",    "Ln",       "Secant",   "SinH",    "GradToRad", "RadToGrad",
    "Ceil",     "Floor",     "Abs",     "ArcTan",  "ArcTanD",  "Cos",      "CosD",    "Exp",     "Frac",
    "Round",    "Sin",       "SinD",    "Sqr",     "Sqrt",     "Tan",      "TanD",    "TanH",    "Trunc",
    "DegToRad", "RadToDeg",  "Min",     "Max",     "Power"};
// The position in kSsFunctions is the case number in SsApply, and Resolve reads two arguments from
// index 38 on. A name inserted in the middle shifts all later cases, so the table, this count, the
// switch and that limit have to change together.
constexpr int kSsFunctionCount = 40;

// Ignores case whatever FCaseSensitive says: SIN and sin both give 28.
int SsFunctionIndex(const QString& Name) {
    if (Name.isEmpty()) return 0;
    for (int i = 1; i <= kSsFunctionCount; ++i)
        if (SsSameText(Name, QLatin1String(kSsFunctions[i]))) return i;
    return 0;
}

// Integer results outside the integer types come back as the value itself (truncated toward zero where that
// is the function's sense): the conversion would be undefined.
double SsTrunc64(double x) {
    // The negated comparison also catches NaN, for which < is false. The limit is 2 to the power
    // 63, the first value too large for int64.
    if (!(std::fabs(x) < 9.2233720368547758e18)) return std::isnan(x) ? x : std::trunc(x);
    return double(std::int64_t(x));
}

double SsApply(int Index, double x) {
    switch (Index) {
    case 1: return std::acos(x);
    case 2: return std::acos(x) * kRadToDeg;
    case 3: return std::acosh(x);
    case 4: return std::asin(x);
    case 5: return std::asin(x) * kRadToDeg;
    case 6: return std::asinh(x);
    case 7: return std::atanh(x);
    case 8: return 1.0 / std::sin(x);
    case 9: return std::cosh(x);
    case 10: return std::cos(x) / std::sin(x);
    case 11: return std::log(x) * 0.4342944819032518;
    case 12: return std::log(x) * 1.4426950408889634;
    case 13: return std::log(x);
    case 14: return 1.0 / std::cos(x);
    case 15: return std::sinh(x);
    case 16: return x * kGradToRad;
    case 17: return x * kRadToGrad;
    case 18:
    case 19: {
        // Within the int32 range the value is truncated toward zero and then corrected by the
        // remainder: Floor(-2.5) has t = -2 and f = -0.5 and gives -3, while Ceil(-2.5) stays at
        // -2. Larger values and NaN go to the library functions.
        if (!(std::fabs(x) < 2147483648.0)) return Index == 18 ? std::ceil(x) : std::floor(x);
        const double t = double(std::int32_t(x));
        const double f = x - t;
        if (Index == 18) return f > 0 ? t + 1 : t;
        return f < 0 ? t - 1 : t;
    }
    case 20: return std::fabs(x);
    case 21: return std::atan(x);
    case 22: return std::atan(x) * kRadToDeg;
    case 23: return std::cos(x);
    case 24: return std::cos(x * kDegToRad);
    case 25: return std::exp(x);
    case 26: return std::isinf(x) ? std::numeric_limits<double>::quiet_NaN() : x - std::trunc(x);
    // The sign is kept: Frac(-2.75) is -0.75.
    case 27: {
        // Halves go to the even neighbour (the default rounding mode).
        const double r = std::nearbyint(x);
        return SsTrunc64(r);
    }
    case 28: return std::sin(x);
    case 29: return std::sin(x * kDegToRad);
    case 30: return x * x;
    case 31: return std::sqrt(x);
    case 32: return std::tan(x);
    case 33: return std::tan(x * kDegToRad);
    case 34: return std::tanh(x);
    case 35: return SsTrunc64(x);
    case 36: return x * kDegToRad;
    case 37: return x * kRadToDeg;
    default: return x;
    }
}

}  // namespace

// ---- the named values

bool TssNamedValues::IsValidName(const QString& Name) {
    for (QChar ch : Name) {
        const char16_t c = ch.unicode();
        if (!(SsIsDigit(c) || SsIsLetter(c) || c == u'_')) return false;
    }
    return true;
}

// The name is checked before BeginUpdate, so a refused name leaves the update count alone. A known
// name is removed and added again at the end, so its index can change.
void TssNamedValues::Add(const QString& aName, double aValue) {
    if (!IsValidName(aName)) throw EssBadName(aName + QStringLiteral(" is not a valid value name"));
    BeginUpdate();
    const int i = IndexOf(aName);
    if (i >= 0) FValueList.erase(FValueList.begin() + i);
    FValueList.push_back({aName, aValue});
    Changed();
    EndUpdate();
}

void TssNamedValues::Delete(const QString& aName) {
    const int i = IndexOf(aName);
    if (i < 0) throw EssNoSuchName(QStringLiteral("No value with name \"%1\"").arg(aName));
    FValueList.erase(FValueList.begin() + i);
    Changed();
}

void TssNamedValues::Clear() {
    FValueList.clear();
    Changed();
}

int TssNamedValues::IndexOf(const QString& aName) const {
    for (int i = 0; i < Count(); ++i) {
        const QString& n = FValueList[size_t(i)].FName;
        if (FCaseSensitive ? n == aName : SsSameText(n, aName)) return i;
    }
    return -1;
}

const TssNamedValue& TssNamedValues::GetValues(int Index) const {
    if (Index < 0 || Index >= Count()) throw EssNoSuchIndex(QStringLiteral("Invalid index %1").arg(Index));
    return FValueList[size_t(Index)];
}

double TssNamedValues::GetValueByName(const QString& aName) const {
    const int i = IndexOf(aName);
    if (i < 0) throw EssNoSuchName(QStringLiteral("No value with name \"%1\"").arg(aName));
    return FValueList[size_t(i)].FValue;
}

void TssNamedValues::EndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
    if (FUpdateCount == 0) Changed();
}

void TssNamedValues::Assign(const TssNamedValues& Source) {
    // Copying a list onto itself would clear it before it is read.
    if (&Source == this) return;
    BeginUpdate();
    // The case rule has to be in place before the Add calls: without case, x and X from a
    // case-sensitive source would replace each other.
    FCaseSensitive = Source.FCaseSensitive;
    FValueList.clear();
    for (const TssNamedValue& v : Source.FValueList) Add(v.FName, v.FValue);
    EndUpdate();
}

void TssNamedValues::Changed() {
    if (OnChange && FUpdateCount == 0) OnChange(this);
}

// ---- the evaluator

TssExpressionEvaluator::TssExpressionEvaluator() = default;

void TssExpressionEvaluator::SetExpression(const QString& Value) {
    if (Value == FExpression) return;
    FExpression = Value;
    Changed();
}

void TssExpressionEvaluator::SetCaseSensitive(bool Value) {
    if (Value == FCaseSensitive) return;
    FCaseSensitive = Value;
    FTempVariables.SetCaseSensitive(Value);
    FNamedValues.SetCaseSensitive(Value);
    Changed();
}

void TssExpressionEvaluator::SetNamedValues(const TssNamedValues& Values) {
    FNamedValues.Assign(Values);
    // Assign took over the case rule of Values; this carries it to the temporary names as well, so
    // both lists compare alike.
    SetCaseSensitive(FNamedValues.CaseSensitive());
}

bool TssExpressionEvaluator::IsBuiltIn(const QString& FuncName) { return SsFunctionIndex(FuncName) != 0; }

void TssExpressionEvaluator::Changed() {
    if (OnChange) OnChange(this);
}

// FPtr is the index of the next character to read, FLook the one just read. Past the end FLook
// becomes 0, which stops the loops of the readers.
void TssExpressionEvaluator::NextChar() {
    if (FPtr < FExpression.size()) {
        ++FPtr;
        FLook = FExpression[FPtr - 1].unicode();
    } else {
        FLook = 0;
    }
}

void TssExpressionEvaluator::SkipBlanks() {
    while (SsIsBlank(FLook)) NextChar();
}

// Blanks are skipped after a token, not before it, which is how the next reader finds FLook on its
// first character.
void TssExpressionEvaluator::Match(char16_t c) {
    if (FLook != c) throw EssExpressionError(QLatin1Char('\'') + QChar(c) + QStringLiteral("' expected"));
    NextChar();
    SkipBlanks();
}

double TssExpressionEvaluator::ReadExpression() {
    double v = 0;
    // A leading sign is read as if 0 stood before it: -2+5 runs as 0 - 2 + 5 = 3. Signs are taken
    // at this level alone, so 2*-3 fails with "Value expected" while 2*(-3) gives -6.
    if (FLook != u'+' && FLook != u'-') v = ReadTerm();
    while (FLook == u'+' || FLook == u'-') {
        const char16_t op = FLook;
        Match(op);
        const double t = ReadTerm();
        v = op == u'+' ? v + t : v - t;
    }
    return v;
}

double TssExpressionEvaluator::ReadTerm() {
    double v = ReadFactor();
    // The three operators share one loop and group from the left: 8/4/2 is 1 and 2*3^2 is 36.
    while (FLook == u'*' || FLook == u'/' || FLook == u'^') {
        const char16_t op = FLook;
        Match(op);
        const double f = ReadFactor();
        if (op == u'*') v *= f;
        else if (op == u'/') v /= f;
        else v = SsPower(v, f);
    }
    return v;
}

double TssExpressionEvaluator::ReadFactor() {
    if (FLook == u'(') {
        // Each level of parentheses costs a few frames; a bound keeps hostile text from exhausting the stack.
        if (++FDepth > kMaxNesting) throw EssExpressionError(QStringLiteral("expression nested too deeply"));
        Match(u'(');
        const double v = ReadExpression();
        Match(u')');
        // A throw skips this line; the count is put right when Value next sets FDepth to 0.
        --FDepth;
        return v;
    }
    if (SsIsLetter(FLook)) return Resolve(ReadIdentifier());
    return ReadNumber();
}

double TssExpressionEvaluator::ReadNumber() {
    // A digit has to come first: .5 is refused, while 5. is accepted. There is no exponent form,
    // so 1e3 is read as 1 and Value then reports an incomplete expression at the e.
    if (!SsIsDigit(FLook)) throw EssExpressionError(QStringLiteral("Value expected"));
    double v = 0;
    while (SsIsDigit(FLook)) {
        v = v * 10 + (FLook - u'0');
        NextChar();
    }
    if (FLook == u'.') {
        Match(u'.');
        double divisor = 10;
        while (SsIsDigit(FLook)) {
            v += (FLook - u'0') / divisor;
            divisor *= 10;
            NextChar();
        }
    }
    SkipBlanks();
    return v;
}

QString TssExpressionEvaluator::ReadIdentifier() {
    QString name;
    while (SsIsLetter(FLook) || SsIsDigit(FLook)) {
        name += QChar(FLook);
        NextChar();
    }
    SkipBlanks();
    return name;
}

double TssExpressionEvaluator::Resolve(const QString& Name) {
    // Stored values are searched first, so one named Sin would hide the function.
    const int named = FNamedValues.IndexOf(Name);
    if (named >= 0) return FNamedValues.GetValueByIndex(named);
    if (OnGetValue) {
        // An answer is kept for the rest of the evaluation, so x*x asks for x once.
        const int temp = FTempVariables.IndexOf(Name);
        if (temp >= 0) return FTempVariables.GetValueByIndex(temp);
        double value = 0;
        // Starting as undefined lets a callback decline a name by simply returning; the search
        // then goes on to the functions.
        bool undefined = true;
        OnGetValue(this, Name, value, undefined);
        if (!undefined) {
            FTempVariables.Add(Name, value);
            return value;
        }
    }
    const int f = SsFunctionIndex(Name);
    if (f != 0) {
        if (++FDepth > kMaxNesting) throw EssExpressionError(QStringLiteral("expression nested too deeply"));
        Match(u'(');
        double v;
        if (f >= 38) {
            const double a = ReadExpression();
            Match(u',');
            const double b = ReadExpression();
            if (f == 38) v = b >= a ? a : b;
            else if (f == 39) v = a >= b ? a : b;
            else v = SsPower(a, b);
        } else {
            v = SsApply(f, ReadExpression());
        }
        Match(u')');
        --FDepth;
        return v;
    }
    throw EssExpressionError(QStringLiteral("Undefined identifier \"%1\"").arg(Name));
}

double TssExpressionEvaluator::Value() {
    FPtr = 0;
    FDepth = 0;
    double v = 0;
    try {
        NextChar();
        v = ReadExpression();
        if (FLook != 0) throw EssExpressionError(QStringLiteral("incomplete expression"));
    } catch (const EssExpressionError&) {
        // The answers are dropped after a failure as after a success, so the next evaluation asks
        // for them again.
        FTempVariables.Clear();
        throw;
    } catch (const Exception& e) {
        // A list operation's or the callback's failure: the same message, as the evaluator's own class.
        FTempVariables.Clear();
        throw EssExpressionError(e.Message());
    } catch (const std::exception& e) {
        FTempVariables.Clear();
        throw EssExpressionError(QString::fromUtf8(e.what()));
    }
    FTempVariables.Clear();
    return v;
}

double SsPower(double Base, double Exponent) {
    // This test comes first, so 0^0 gives 1.
    if (Exponent == 0) return 1;
    if (Base == 0 && Exponent > 0) return 0;
    if (Exponent == std::trunc(Exponent) && std::fabs(Exponent) <= 2147483647.0) {
        // Repeated squaring takes one round per bit of n, at most 31. For 2^10 the bits of 10 are
        // 1010: b runs through 2, 4, 16 and 256, and the set bits multiply 4 by 256 to 1024. A
        // negative exponent inverts the result at the end.
        std::int64_t n = std::int64_t(std::fabs(Exponent));
        double result = 1, b = Base;
        while (n > 0) {
            if (n & 1) result *= b;
            b *= b;
            n >>= 1;
        }
        return Exponent < 0 ? 1.0 / result : result;
    }
    if (Base < 0) return std::numeric_limits<double>::quiet_NaN();
    return std::exp(Exponent * std::log(Base));
}

QString FormatGeneralNumber(double Value, int Digits, QChar Decimal) {
    if (std::isnan(Value)) return QStringLiteral("NAN");
    if (std::isinf(Value)) return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (Value == 0) return QStringLiteral("0");
    if (Digits < 1) Digits = 1;
    if (Digits > 17) Digits = 17;
    // Correctly rounded to Digits significant digits: d.ddd...e[+-]X, so that E = X + 1.
    char buf[64];
    // With 15 digits, 1234.5 gives 1.23450000000000e+03. Without the point and the trailing zeros
    // that leaves the digits 12345 with x = 3 and e = 4, so four digits go before the decimal
    // point and the text is 1234.5.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(Value), std::chars_format::scientific, Digits - 1);
    const std::string s(buf, r.ptr);
    const std::size_t ePos = s.find('e');
    std::string digits;
    for (std::size_t i = 0; i < ePos; ++i)
        if (s[i] != '.') digits += s[i];
    const int x = std::stoi(s.substr(ePos + 1));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int e = x + 1;
    QString out;
    if (Value < 0) out += QLatin1Char('-');
    // e counts the digits before the decimal point. With 15 digits, 1e14 has e = 15 and is written
    // out in full, while 1e15 becomes 1E15. On the small side 0.0001 has e = -3 and stays plain,
    // and 0.00001 becomes 1E-5.
    if (e > Digits || e < -3) {
        out += QLatin1Char(digits[0]);
        if (digits.size() > 1) {
            out += Decimal;
            out += QString::fromLatin1(digits.c_str() + 1);
        }
        out += QLatin1Char('E') + QString::number(x);
        return out;
    }
    if (e <= 0) {
        out += QLatin1Char('0');
        out += Decimal;
        // For 0.00125 e is -2, so two zeros go between the point and the digits 125.
        out += QString(-e, QLatin1Char('0'));
        out += QString::fromLatin1(digits.c_str());
        return out;
    }
    const std::string intPart = digits.size() >= std::size_t(e) ? digits.substr(0, std::size_t(e))
                                                               : digits + std::string(std::size_t(e) - digits.size(), '0');
    out += QString::fromLatin1(intPart.c_str());
    if (digits.size() > std::size_t(e)) {
        out += Decimal;
        out += QString::fromLatin1(digits.c_str() + e);
    }
    return out;
}

QString FormatGeneralNumber(double Value, int Digits) {
    // The user's decimal point may be a comma; PrepareExpressionText turns it back into a point
    // when such a result is evaluated again.
    const QString dp = QLocale().decimalPoint();
    return FormatGeneralNumber(Value, Digits, dp.isEmpty() ? QChar(u'.') : dp.at(0));
}

// Makes " 1,5 * 2 = " into "1.5 * 2". The trimming is needed because Value does not skip blanks
// before the first token, and a line break counts as no blank at all. One closing equals sign is
// dropped, and every comma becomes a point, the only decimal mark ReadNumber knows.
QString PrepareExpressionText(const QString& Text) {
    auto trim = [](const QString& s) {
        qsizetype a = 0, b = s.size();
        while (a < b && s[a].unicode() <= 32) ++a;
        while (b > a && s[b - 1].unicode() <= 32) --b;
        return s.mid(a, b - a);
    };
    QString t = trim(Text);
    if (t.endsWith(QLatin1Char('='))) t = trim(t.left(t.size() - 1));
    t.remove(QStringLiteral("\r\n"));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}
