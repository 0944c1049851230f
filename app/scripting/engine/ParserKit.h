// What the Basic and C++ parsers share: tokens, the compile error, and a base parser that owns the name scopes,
// builds nodes with their unit and position, resolves a name to a variable, constant, routine, built-in, host
// object or class, and reads member, index and call suffixes. Each dialect adds its lexer rules and statements.
#pragma once

#include "ScriptTree.h"

#include <QSet>

namespace ScriptTree::Kit {

enum class TTok { End, Ident, Int, Float, Str, Sym, NewLine };

struct TToken {
    TTok Kind = TTok::End;
    QString Text;  // identifiers as written, symbols, string values
    std::int64_t I = 0;
    double D = 0;
    int Line = 1, Col = 1;
};

struct TCompileError {
    QString Message;
    int Line, Col;
};
struct TUnitError {
    TCompileError E;
    int Unit;
};

struct TVarInfo {
    int Slot = 0;
    bool Local = false;
};

// Reads a run of decimal digits (with fraction and exponent) or a hexadecimal number given without its prefix.
bool ReadNumber(const QString& S, qsizetype& Pos, TToken& T, bool Hex);

class TBaseParser {
public:
    TBaseParser(TProgram& P, int Unit, std::vector<TToken> Tokens, QSet<QString>& Loading, bool NamesWithCase)
        : P(P), FUnit(Unit), T(std::move(Tokens)), FLoading(Loading), FNamesWithCase(NamesWithCase) {}
    virtual ~TBaseParser() = default;
    virtual void Program() = 0;

    QHash<QString, TVarInfo> FGlobals;
    QHash<QString, TScriptValue> FConsts;

protected:
    TProgram& P;
    int FUnit;
    std::vector<TToken> T;
    size_t FPos = 0;
    QSet<QString>& FLoading;
    bool FNamesWithCase;
    bool FBareRoutineIsRef = false;  // a routine's name without "(" is the routine itself, not a call
    QHash<QString, TVarInfo> FLocals;
    TRoutine* FRoutine = nullptr;
    int FLastLine = 0;
    int FLoopDepth = 0;
    int FNesting = 0;
    struct TNest {
        TBaseParser& P;
        explicit TNest(TBaseParser& Parser) : P(Parser) {
            if (++P.FNesting > 200) P.Fail(QStringLiteral("Too deeply nested"));
        }
        ~TNest() { --P.FNesting; }
    };

    const TToken& Cur() const { return T[FPos]; }
    const TToken& Peek(size_t n = 1) const { return T[std::min(FPos + n, T.size() - 1)]; }
    void Next() { if (FPos + 1 < T.size()) ++FPos; }
    [[noreturn]] void Fail(const QString& M) const { throw TCompileError{M, Cur().Line, Cur().Col}; }
    bool IsSym(const char* S) const { return Cur().Kind == TTok::Sym && Cur().Text == QLatin1String(S); }
    static bool IsWordTok(const TToken& t, const char* W) {
        return t.Kind == TTok::Ident && t.Text.compare(QLatin1String(W), Qt::CaseInsensitive) == 0;
    }
    bool IsWord(const char* W) const { return IsWordTok(Cur(), W); }
    bool EatSym(const char* S) {
        if (!IsSym(S)) return false;
        Next();
        return true;
    }
    bool EatWord(const char* W) {
        if (!IsWord(W)) return false;
        Next();
        return true;
    }
    void Expect(const char* S) {
        if (!EatSym(S)) Fail(QStringLiteral("'%1' expected").arg(QLatin1String(S)));
    }
    void ExpectWord(const char* W) {
        if (!EatWord(W)) Fail(QStringLiteral("'%1' expected").arg(QLatin1String(W)));
    }
    virtual bool IsReserved(const QString& W) const = 0;
    QString ExpectIdent() {
        if (Cur().Kind != TTok::Ident || IsReserved(Cur().Text)) Fail(QStringLiteral("Identifier expected"));
        const QString s = Cur().Text;
        Next();
        return s;
    }
    // Names are compared without case in every dialect (the host's names are registered in upper case).
    static QString Key(const QString& Name) { return Name.toUpper(); }

    template <class N>
    std::unique_ptr<N> Make() {
        auto n = std::make_unique<N>();
        n->Line = Cur().Line;
        n->Col = Cur().Col;
        n->Unit = FUnit;
        return n;
    }
    template <class N>
    std::unique_ptr<N> MakeStmt() {
        auto n = Make<N>();
        n->LineStart = n->Line != FLastLine;
        FLastLine = n->Line;
        return n;
    }

    // A new variable in the current scope: a local inside a routine, else a global.
    PExpr Declare(const QString& Name, const TScriptValue& Init, bool HasInit);
    PExpr VarNode(const TVarInfo& V, const TToken& At);
    PExpr VariableFor(const QString& Name);  // a known variable, else a new one

    // The start value of a declared type ("" for strings, 0, False), nil for objects and variants.
    static TScriptValue TypeInit(const QString& TypeName);

    // Registers a routine (or finds its earlier declaration); the parser's scope becomes the routine's.
    TRoutine* BeginRoutine(const QString& Name, bool IsFunction, bool Predeclared);
    void AddParam(TRoutine* R, const QString& Name, bool IsVar, PExpr Default, const QString& TypeName);
    void EndRoutine();

    std::vector<PExpr> CallArguments(const char* Open, const char* Close);
    void CheckArgs(TCallExpr& C);
    // A name and what follows it. Statement: a bare procedure name is a call when nothing is assigned to it.
    PExpr Designator(bool Statement, const char* AssignSym);
    PExpr Postfix(PExpr E);
    // new TClass(args): the class's Create.
    PExpr NewObject();
    virtual PExpr Expression() = 0;
    PExpr Fold(std::unique_ptr<TBinary> B);
    PExpr FoldUnary(std::unique_ptr<TUnary> U);

    // A unit of the same dialect, read through the component's unit rule.
    void LoadUnit(const QString& Name, int Line, int Col);
    virtual std::unique_ptr<TBaseParser> SubParser(int Unit, const QString& Text) = 0;
};

// Runs a dialect: the parser of the script, errors turned into the component's form.
bool RunParser(TProgram& P, const std::function<std::unique_ptr<TBaseParser>(QSet<QString>&)>& Make, TScriptError& Error);

}  // namespace ScriptTree::Kit
