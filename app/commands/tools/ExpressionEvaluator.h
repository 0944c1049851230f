// The arithmetic expression evaluator behind the calculator and the evaluate commands: one line of numbers, + - * /
// and ^ on one level each (left to right), parentheses, named constants, names answered on demand by a callback,
// and forty built-in functions. It computes while it parses (recursive descent, no tree) and reports every failure
// as EssExpressionError with a short English message. Arithmetic faults raise nothing: IEEE infinities and
// not-a-number values flow on. Beside it the general number format the tools show their numbers in.
#pragma once

#include "platform/Exception.h"

#include <QChar>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

QV_DECLARE_EXCEPTION(EssExpressionError, Exception)
QV_DECLARE_EXCEPTION(EssBadName, Exception)
QV_DECLARE_EXCEPTION(EssNoSuchName, Exception)
QV_DECLARE_EXCEPTION(EssNoSuchIndex, Exception)

// One named number.
struct TssNamedValue {
    QString FName;
    double FValue = 0;
};

// An ordered list of named numbers; names are unique under the comparison rule (Add replaces, and the new entry
// goes to the end).
class TssNamedValues {
public:
    TssNamedValues() = default;
    TssNamedValues(const TssNamedValues&) = delete;
    TssNamedValues& operator=(const TssNamedValues&) = delete;

    // Every character a digit, an ASCII letter or "_"; the empty name is valid.
    static bool IsValidName(const QString& Name);
    // Raises EssBadName for a name that is not valid.
    void Add(const QString& aName, double aValue);
    // Raises EssNoSuchName for an unknown name.
    void Delete(const QString& aName);
    void Clear();
    int IndexOf(const QString& aName) const;
    int Count() const { return int(FValueList.size()); }
    // Raise EssNoSuchIndex out of range.
    const TssNamedValue& GetValues(int Index) const;
    double GetValueByIndex(int Index) const { return GetValues(Index).FValue; }
    // Raises EssNoSuchName for an unknown name.
    double GetValueByName(const QString& aName) const;
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    // Copies the rule and the entries, with one notification at the end.
    void Assign(const TssNamedValues& Source);

    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
    std::function<void(TssNamedValues* Sender)> OnChange;

private:
    void Changed();
    bool FCaseSensitive = false;
    int FUpdateCount = 0;
    std::vector<TssNamedValue> FValueList;
};

class TssExpressionEvaluator {
public:
    // Sender, the name as typed, the value (0 on entry) and Undefined (true on entry): the handler clears
    // Undefined and fills Value when it knows the name.
    using TssGetValueEvent =
        std::function<void(TssExpressionEvaluator* Sender, const QString& Identifier, double& Value, bool& Undefined)>;

    // Parentheses and function calls nest at most this deep; deeper text fails instead of exhausting the stack.
    static constexpr int kMaxNesting = 1000;

    TssExpressionEvaluator();
    TssExpressionEvaluator(const TssExpressionEvaluator&) = delete;
    TssExpressionEvaluator& operator=(const TssExpressionEvaluator&) = delete;

    const QString& Expression() const { return FExpression; }
    void SetExpression(const QString& Value);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);
    TssNamedValues& NamedValues() { return FNamedValues; }
    void SetNamedValues(const TssNamedValues& Values);
    // Evaluates Expression anew; raises EssExpressionError with the innermost failure's message.
    double Value();
    // One of the forty function names, ignoring ASCII letter case.
    static bool IsBuiltIn(const QString& FuncName);

    TssGetValueEvent OnGetValue;
    std::function<void(TssExpressionEvaluator* Sender)> OnChange;

private:
    void NextChar();
    void SkipBlanks();
    void Match(char16_t c);
    double ReadExpression();
    double ReadTerm();
    double ReadFactor();
    double ReadNumber();
    QString ReadIdentifier();
    double Resolve(const QString& Name);
    void Changed();

    bool FCaseSensitive = false;
    QString FExpression;
    char16_t FLook = 0;
    int FPtr = 0;
    int FDepth = 0;
    TssNamedValues FNamedValues;
    TssNamedValues FTempVariables;
};

// The power of the operator ^ and of Power: exponent 0 gives 1, base 0 with a positive exponent 0, an integral
// exponent up to 2^31-1 in magnitude by repeated squaring, a negative base otherwise not-a-number, else
// exp(b ln a).
double SsPower(double Base, double Exponent);

// The general number format: rounded to Digits significant digits, trailing zeros dropped, scientific ("1E20",
// "1.5E-7") when the decimal exponent E of 0.d1d2... x 10^E is above Digits or below -3, else fixed point; no
// grouping; "INF", "-INF", "NAN"; Decimal is the separator shown. Negative zero shows as "0".
QString FormatGeneralNumber(double Value, int Digits, QChar Decimal);
// The same with the decimal separator of the user's locale.
QString FormatGeneralNumber(double Value, int Digits);

// The evaluate commands' preparation of a text: trimmed, a final "=" dropped, CR LF pairs removed, "," read as
// ".".
QString PrepareExpressionText(const QString& Text);
