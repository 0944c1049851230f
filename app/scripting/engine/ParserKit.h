// What the Pascal, Basic and C++ dialects share. The kit holds the tokens, the compile error, a lexer base (the
// token loop, identifiers, numbers, symbols, comments and doubled-quote strings) and a base parser that owns the
// name scopes, builds nodes with their unit and position, resolves a name to a variable, constant, routine,
// built-in, host object or class, reads member, index and call suffixes, the operands every dialect writes alike,
// binary operator levels, assignments and calls, declarations, routine heads and units. A dialect adds its lexer
// rules, its keywords and its statement and operator grammar.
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
    std::int64_t Low = 0;  // a Pascal array's declared low bound
};

bool IsHexDigit(QChar C);
// Reads a run of decimal digits (with fraction and exponent) or a hexadecimal number given without its prefix.
bool ReadNumber(const QString& S, qsizetype& Pos, TToken& T, bool Hex);

// A comment from Open to Close, or to the end of the line when Close is null.
struct TCommentForm {
    const char* Open;
    const char* Close = nullptr;
};

// The token loop of every dialect: white space and comments (SkipSpace), then the dialect's own tokens (Token),
// then identifiers and symbols. Symbols are the two-character ones of TwoChar, else one character of OneChar.
class TLexer {
public:
    TLexer(const QString& S, std::initializer_list<const char*> TwoChar, QLatin1String OneChar,
           std::initializer_list<TCommentForm> Comments = {})
        : FS(S), FTwoChar(TwoChar), FOneChar(OneChar), FComments(Comments) {}
    virtual ~TLexer() = default;
    std::vector<TToken> Run();

protected:
    const QString& FS;
    qsizetype FPos = 0, FLineStart = 0;
    int FLine = 1;
    bool FLineEnds = false;  // line-end tokens, one for a run of them, and one before the end

    // White space with its line ends and the comments.
    virtual void SkipSpace();
    // Numbers, strings, line ends and what else the dialect reads itself; false leaves identifiers and symbols.
    virtual bool Token(TToken& T) = 0;

    [[noreturn]] static void FailAt(const TToken& T, const QString& M) { throw TCompileError{M, T.Line, T.Col}; }
    bool At(QLatin1String S) const { return QStringView(FS).sliced(FPos).startsWith(S); }
    bool At(const char* S) const { return At(QLatin1String(S)); }
    void NewLine() { ++FLine; FLineStart = FPos + 1; }
    void SkipToLineEnd() { while (FPos < FS.size() && FS[FPos] != u'\n') ++FPos; }
    // A comment from Open to Close, or to the line end; false when none begins here.
    bool Comment(const TCommentForm& C);
    // A number after a prefix of PrefixLength characters.
    void Number(TToken& T, qsizetype PrefixLength, bool Hex);
    // Quote ... Quote with the quote doubled inside; appends to T.Text.
    void DoubledQuoteString(TToken& T, QChar Quote);
    static void PushToken(std::vector<TToken>& Out, TToken T);

private:
    std::vector<const char*> FTwoChar;
    QLatin1String FOneChar;
    std::vector<TCommentForm> FComments;
};

class TBaseParser {
public:
    TBaseParser(TProgram& P, int Unit, std::vector<TToken> Tokens, QSet<QString>& Loading)
        : P(P), FUnit(Unit), T(std::move(Tokens)), FLoading(Loading) {}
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
    // What the dialect says differently: set once by its constructor.
    const char* FAssignSym = "=";
    bool FBareRoutineIsRef = false;  // a routine's name without "(" is the routine itself, not a call
    bool FCaretIsDeref = false;      // Pascal's "p^": read as p itself
    virtual bool IsNilWord(const QString& Key) const { return Key == u"NIL" || Key == u"NULL" || Key == u"NOTHING"; }
    QHash<QString, TVarInfo> FLocals;
    TRoutine* FRoutine = nullptr;
    int FLastLine = 0;
    int FLoopDepth = 0;
    int FNesting = 0;
    std::int64_t FLow = 0;  // the low bound of the variable a designator began with
    // Nested statements and expressions: a bound keeps the parser's stack (and the evaluator's) small.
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
    [[noreturn]] void FailExpected(const char* What) const { Fail(QStringLiteral("'%1' expected").arg(QLatin1String(What))); }
    bool AtEnd() const { return Cur().Kind == TTok::End; }
    bool IsSym(const char* S) const { return Cur().Kind == TTok::Sym && Cur().Text == QLatin1String(S); }
    static bool IsWordTok(const TToken& t, const char* W) {
        return t.Kind == TTok::Ident && t.Text.compare(QLatin1String(W), Qt::CaseInsensitive) == 0;
    }
    bool IsWord(const char* W) const { return IsWordTok(Cur(), W); }
    bool IsAnyWord(std::initializer_list<const char*> Words) const {
        for (const char* w : Words)
            if (IsWord(w)) return true;
        return false;
    }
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
        if (!EatSym(S)) FailExpected(S);
    }
    void ExpectWord(const char* W) {
        if (!EatWord(W)) FailExpected(W);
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
    // A statement that its keyword begins, the keyword read.
    template <class N>
    std::unique_ptr<N> KeywordStmt() {
        auto n = MakeStmt<N>();
        Next();
        return n;
    }
    // Where a statement begins that is known only once its first words are read (an assignment or a call).
    struct TStmtStart {
        int Line, Col;
        bool LineStart;
    };
    TStmtStart StmtStart() {
        const TStmtStart s{Cur().Line, Cur().Col, Cur().Line != FLastLine};
        FLastLine = s.Line;
        return s;
    }

    // A new variable in the current scope: a local inside a routine, else a global.
    PExpr Declare(const QString& Name, const TScriptValue& Init, bool HasInit, std::int64_t Low = 0);
    // Declares Name and, after "=", assigns it its first value in Block.
    void DeclareAssigned(TBlock& Block, const TToken& At, const QString& Name, const TScriptValue& Init, bool HasInit);
    PExpr VarNode(const TVarInfo& V, const TToken& At);
    // A known variable, else a new one. Outer: inside a routine a global of the name is the one meant.
    PExpr VariableFor(const QString& Name, bool Outer = false);

    // The start value of a declared type ("" for strings, 0, False), nil for objects and variants. CNames: the C
    // spellings (int, bool, float, ...) count too.
    static TScriptValue TypeInit(const QString& TypeName, bool CNames = true);
    // An expression that must be a constant.
    TScriptValue ConstValue();
    // An array's element count, within what a script may allocate.
    std::int64_t ArraySize(std::int64_t N) const;

    // Registers a routine (or finds its earlier declaration); the parser's scope becomes the routine's.
    TRoutine* BeginRoutine(const QString& Name, bool IsFunction, bool Predeclared);
    // Default: a constant, else none. RepeatedNameFails: a second parameter of the same name is an error.
    void AddParam(TRoutine* R, const QString& Name, bool IsVar, const TExpr* Default, std::int64_t Low = 0,
                  bool RepeatedNameFails = true);
    // A function's result slot after its parameters, with the start value of its type.
    static void AddResult(TRoutine* R, const TScriptValue& Init);
    void EndRoutine();
    // The statement forms by the keyword that begins them: the form of the current word, or null.
    template <class D>
    using TForm = PStmt (D::*)();
    template <class D>
    TForm<D> FormFor(std::initializer_list<std::pair<const char*, TForm<D>>> Forms) const {
        for (const auto& [word, form] : Forms)
            if (IsWord(word)) return form;
        return nullptr;
    }
    // Where a statement that may end without a value ends ("raise", "return").
    virtual bool AtStatementEnd() const = 0;
    PStmt RaiseStmt();
    PStmt ReturnStmt();
    // Reads the routine head at token I before the text is read, so that a routine may be called above it; its
    // faults are reported where the text itself is read.
    template <class F>
    void ReadHeadAhead(size_t I, F&& Head) {
        const size_t keep = FPos;
        FPos = I;
        try {
            Head();
        } catch (const TCompileError&) {
        }
        EndRoutine();
        FPos = keep;
    }

    std::vector<PExpr> CallArguments(const char* Open, const char* Close);
    void CheckArgs(TCallExpr& C);
    // A name and what follows it. Statement: a bare procedure name is a call when nothing is assigned to it.
    PExpr Designator(bool Statement);
    PExpr Postfix(PExpr E);
    // new TClass(args): the class's Create.
    PExpr NewObject();
    // What every dialect reads alike as an operand: a literal, "(expression)", "[items]", a reserved "new", a name.
    PExpr Primary();
    virtual PExpr Expression() = 0;
    // An expression closed by a keyword: "if c then", "while c do".
    PExpr ExpressionThen(const char* Word) {
        PExpr e = Expression();
        ExpectWord(Word);
        return e;
    }
    PExpr Fold(std::unique_ptr<TBinary> B);
    PExpr FoldUnary(std::unique_ptr<TUnary> U);
    // A prefix operator: Op applied to what Operand reads after it; "+" leaves the operand as it is.
    template <class F>
    PExpr Prefix(int Op, F&& Operand) {
        const bool plus = IsSym("+");
        auto u = Make<TUnary>();
        Next();
        u->Op = Op;
        u->E = Operand();
        if (plus) return std::move(u->E);
        return FoldUnary(std::move(u));
    }
    // Op applied to L and what Right reads after the operator.
    template <class F>
    PExpr Bin(int Op, PExpr L, F&& Right) {
        auto b = Make<TBinary>();
        Next();
        b->Op = Op;
        b->L = std::move(L);
        b->R = Right();
        return Fold(std::move(b));
    }
    // One level of left-associative operators: a symbol, or a word when Word is set.
    struct TOpSpelling {
        const char* Text;
        int Op;
        bool Word = false;
    };
    template <class F>
    PExpr BinaryLevel(std::initializer_list<TOpSpelling> Ops, F&& Operand) {
        PExpr l = Operand();
        for (;;) {
            const TOpSpelling* hit = nullptr;
            for (const TOpSpelling& o : Ops)
                if (o.Word ? IsWord(o.Text) : IsSym(o.Text)) {
                    hit = &o;
                    break;
                }
            if (!hit) return l;
            l = Bin(hit->Op, std::move(l), Operand);
        }
    }

    // A loop's body: "break" and "continue" belong to it, and it reaches the hook on every pass.
    template <class F>
    PStmt LoopBody(F&& Body) {
        ++FLoopDepth;
        PStmt b = Body();
        HookEveryPass(b.get());
        --FLoopDepth;
        return b;
    }
    // "for v = from" (the dialect's assignment symbol): the loop with its variable and start; the dialect reads the rest.
    std::unique_ptr<TFor> ForHead();
    // "target = value" (the dialect's assignment symbol), else a call: a bare procedure name is called.
    PStmt AssignOrCall(const TStmtStart& At);
    PStmt AssignStmt(const TStmtStart& At, PExpr Target, PExpr Value);
    PStmt CallStmt(const TStmtStart& At, PExpr Target);
    // The value a return (exit) gives back as the function's result.
    void ResultValue(TJump& J, const QString& OutsideFunction);
    // try with a handler and no finally is the handler itself; else Outer holds Body (with its handler) and Finally.
    PStmt TryOf(std::unique_ptr<TTry> Outer, PStmt Body, PStmt Finally, const QString& Missing);

    // A unit of the same dialect, read through the component's unit rule.
    void LoadUnit(const QString& Name, int Line, int Col);
    virtual std::unique_ptr<TBaseParser> SubParser(int Unit, const QString& Text) = 0;
};

// Runs a dialect: the parser of the script, errors turned into the component's form. NoBody: the error of a
// routine declared without its body ("%1" its name).
bool RunParser(TProgram& P, const std::function<std::unique_ptr<TBaseParser>(QSet<QString>&)>& Make, TScriptError& Error,
               const QString& NoBody);

// A dialect's parser over the tokens of Text (the script, 0, or a unit).
template <class Lexer, class Parser>
std::unique_ptr<TBaseParser> MakeParser(TProgram& P, int Unit, const QString& Text, QSet<QString>& Loading) {
    Lexer lx(Text);
    return std::make_unique<Parser>(P, Unit, lx.Run(), Loading);
}
template <class Lexer, class Parser>
bool RunDialect(const QString& Source, TProgram& P, TScriptError& Error,
                const QString& NoBody = QStringLiteral("Routine '%1' has no body")) {
    return RunParser(P, [&](QSet<QString>& Loading) { return MakeParser<Lexer, Parser>(P, 0, Source, Loading); }, Error, NoBody);
}

}  // namespace ScriptTree::Kit
