// The "BasicScript" dialect: source text to the evaluator's tree. Grammar in docs/scripting.md.
#include "BasicParser.h"

#include "ParserKit.h"

namespace ScriptTree {

namespace BasicDialect {
using namespace Kit;

class TBasicLexer : public TLexer {
public:
    explicit TBasicLexer(const QString& S) : TLexer(S, {"<>", "<=", ">="}, QLatin1String("+-*/\\&=<>()[].,^")) {
        FLineEnds = true;
    }

private:
    void SkipSpace() override {
        for (;;) {
            while (FPos < FS.size() && FS[FPos] != u'\n' && FS[FPos].isSpace()) ++FPos;
            // " _" at the end of a line continues the statement on the next line.
            if (FPos < FS.size() && FS[FPos] == u'_' && (FPos + 1 >= FS.size() || FS[FPos + 1].isSpace())) {
                qsizetype p = FPos + 1;
                while (p < FS.size() && FS[p] != u'\n' && FS[p].isSpace()) ++p;
                if (p < FS.size() && FS[p] == u'\n') {
                    FPos = p;
                    NewLine();
                    ++FPos;
                    continue;
                }
            }
            if (IsComment()) SkipToLineEnd();
            else return;
        }
    }
    // ' and "rem" comment the rest of the line.
    bool IsComment() const {
        if (FPos >= FS.size()) return false;
        if (FS[FPos] == u'\'') return true;
        qsizetype e = FPos;
        while (e < FS.size() && (FS[e].isLetterOrNumber() || FS[e] == u'_')) ++e;
        return (FS[FPos].isLetter() || FS[FPos] == u'_') &&
               QStringView(FS).sliced(FPos, e - FPos).compare(QLatin1String("rem"), Qt::CaseInsensitive) == 0;
    }
    bool Token(TToken& t) override {
        const QChar c = FS[FPos];
        if (c == u'\n' || c == u':') {
            t.Kind = TTok::NewLine;
            if (c == u'\n') NewLine();
            ++FPos;
        } else if (c.isDigit()) {
            Number(t, 0, false);
        } else if (c == u'&' && FPos + 1 < FS.size() && FS[FPos + 1].toLower() == u'h') {
            Number(t, 2, true);
        } else if (c == u'"') {
            DoubledQuoteString(t, u'"');
        } else {
            return false;
        }
        return true;
    }
};

class TBasicParser : public TBaseParser {
public:
    using TBaseParser::TBaseParser;

    void Program() override {
        Predeclare();
        auto body = Make<TBlock>();
        SkipLines();
        while (Cur().Kind != TTok::End) {
            if (IsWord("imports")) {
                Imports();
            } else if (IsWord("sub") || IsWord("function")) {
                Routine();
            } else {
                PStmt s = Statement();
                if (s) body->Items.push_back(std::move(s));
            }
            EndOfStatement();
            SkipLines();
        }
        P.Bodies.push_back(std::move(body));
    }

private:
    int FExitKind = 0;  // inside: 1 a sub, 2 a function
    bool IsReserved(const QString& W) const override {
        static const QSet<QString> words = {
            "AND", "AS", "BYREF", "BYVAL", "CALL", "CASE", "CATCH", "CONST", "DIM", "DO", "EACH", "ELSE", "ELSEIF",
            "END", "ENDIF", "EXCEPT", "EXIT", "FINALLY", "FOR", "FUNCTION", "IF", "IMPORTS", "IS", "LOOP", "MOD",
            "NEW", "NEXT", "NOT", "OR", "RAISE", "RETURN", "SELECT", "SET", "STEP", "SUB", "THEN", "THROW", "TO",
            "TRY", "UNTIL", "WEND", "WHILE", "XOR"};
        return words.contains(W.toUpper());
    }
    std::unique_ptr<TBaseParser> SubParser(int Unit, const QString& Text) override {
        return MakeParser<TBasicLexer, TBasicParser>(P, Unit, Text, FLoading);
    }

    bool AtLineEnd() const { return Cur().Kind == TTok::NewLine || Cur().Kind == TTok::End; }
    void SkipLines() { while (Cur().Kind == TTok::NewLine) Next(); }
    void EndOfStatement() {
        if (Cur().Kind == TTok::End) return;
        if (Cur().Kind != TTok::NewLine) Fail(QStringLiteral("End of statement expected"));
        Next();
    }

    // Routines may be called before the text declares them: their heads are read first.
    void Predeclare() {
        for (size_t i = 0; i < T.size(); ++i) {
            const bool lineStart = i == 0 || T[i - 1].Kind == TTok::NewLine;
            if (lineStart && (IsWordTok(T[i], "sub") || IsWordTok(T[i], "function"))) ReadHeadAhead(i, [this] { Header(true); });
        }
    }

    void Imports() {
        Next();
        do {
            if (Cur().Kind != TTok::Str) Fail(QStringLiteral("Unit name expected"));
            const TToken t = Cur();
            Next();
            LoadUnit(t.Text, t.Line, t.Col);
        } while (EatSym(","));
    }

    QString AsType() {
        if (!EatWord("as")) return QString();
        EatWord("new");
        QString t = ExpectIdent();
        while (EatSym(".")) t = ExpectIdent();
        return t;
    }

    TRoutine* Header(bool Predeclared) {
        const bool isFunction = IsWord("function");
        Next();
        const QString name = ExpectIdent();
        TRoutine* r = BeginRoutine(name, isFunction, Predeclared);
        if (EatSym("(")) {
            while (!EatSym(")")) {
                bool isVar = false;
                if (EatWord("byref")) isVar = true;
                else EatWord("byval");
                const QString pn = ExpectIdent();
                const QString type = AsType();
                PExpr def;
                if (EatSym("=")) def = Expression();
                AddParam(r, pn, isVar, def.get());
                if (!EatSym(",") && !IsSym(")")) Fail(QStringLiteral("',' or ')' expected"));
            }
        }
        if (isFunction) AddResult(r, TypeInit(AsType()));
        return r;
    }

    void Routine() {
        const bool isFunction = IsWord("function");
        TRoutine* r = Header(true);
        if (!AtLineEnd()) Fail(QStringLiteral("End of statement expected"));
        FExitKind = isFunction ? 2 : 1;
        auto body = MakeStmt<TBlock>();
        Block(body->Items, {"end"}, isFunction ? "end function" : "end sub");
        ExpectWord("end");
        ExpectWord(isFunction ? "function" : "sub");
        r->Body = std::move(body);
        FExitKind = 0;
        EndRoutine();
    }

    // Statements up to one of Ends at the start of a line ("end" is also the start of "end if" and the like).
    // Closer names the missing end in the error ("end if"), else the first of Ends.
    void Block(std::vector<PStmt>& Out, std::initializer_list<const char*> Ends, const char* Closer = nullptr) {
        EndOfStatement();
        for (;;) {
            SkipLines();
            if (AtEnd()) FailExpected(Closer ? Closer : *Ends.begin());
            if (IsAnyWord(Ends)) return;
            if (IsAnyWord({"sub", "function"})) Fail(QStringLiteral("Nested routines are not supported"));
            PStmt s = Statement();
            if (s) Out.push_back(std::move(s));
            EndOfStatement();
        }
    }
    PStmt BlockStmt(std::initializer_list<const char*> Ends, const char* Closer = nullptr) {
        auto b = Make<TBlock>();
        Block(b->Items, Ends, Closer);
        return b;
    }

    PStmt Statement() {
        TNest nest(*this);
        using P = TBasicParser;
        if (auto form = FormFor<P>({{"dim", &P::Dim}, {"const", &P::Const}, {"if", &P::If}, {"for", &P::For}, {"do", &P::Do},
                                    {"while", &P::While}, {"select", &P::Select}, {"try", &P::Try}, {"raise", &P::RaiseStmt},
                                    {"throw", &P::RaiseStmt}, {"exit", &P::Exit}, {"return", &P::ReturnStmt}}))
            return (this->*form)();
        const TStmtStart at = StmtStart();
        EatWord("call") || EatWord("set");
        return AssignOrCall(at);
    }
    bool AtStatementEnd() const override { return AtLineEnd(); }

    PStmt Const() {
        Next();
        do {
            const QString name = ExpectIdent();
            AsType();
            Expect("=");
            FConsts.insert(Key(name), ConstValue());
        } while (EatSym(","));
        return nullptr;
    }
    // exit sub|function: the routine ends; exit for|do|while: the loop ends
    PStmt Exit() {
        auto j = KeywordStmt<TJump>();
        if (IsAnyWord({"sub", "function"})) {
            if (!FExitKind) Fail(QStringLiteral("'exit' outside a routine"));
            Next();
            j->Kind = TFlow::Exit;
        } else if (IsAnyWord({"for", "do", "while"})) {
            if (!FLoopDepth) Fail(QStringLiteral("'exit' outside a loop"));
            Next();
            j->Kind = TFlow::Break;
        } else {
            Fail(QStringLiteral("'sub', 'function', 'for', 'do' or 'while' expected"));
        }
        return j;
    }

    PStmt Dim() {
        auto block = KeywordStmt<TBlock>();
        do {
            const TToken at = Cur();
            const QString name = ExpectIdent();
            bool isArray = false;
            std::int64_t size = 0;
            if (EatSym("(") || EatSym("[")) {
                // dim a(10): eleven elements, 0 to 10
                isArray = true;
                if (!IsSym(")") && !IsSym("]")) size = ArraySize(ConstValue().ToInt() + 1);
                if (!EatSym(")")) Expect("]");
            }
            const QString type = AsType();
            const TScriptValue init = isArray ? TScriptValue::Array(TScriptArray(size_t(size), TypeInit(type))) : TypeInit(type);
            DeclareAssigned(*block, at, name, init, init.Kind != TScriptValue::vNull || isArray);
        } while (EatSym(","));
        if (block->Items.empty()) return nullptr;
        return block;
    }

    PStmt If() {
        auto s = KeywordStmt<TIf>();
        s->Cond = ExpressionThen("then");
        if (!AtLineEnd()) {
            // if c then statement [else statement], on one line
            s->Then = Statement();
            if (EatWord("else")) s->Else = Statement();
            return s;
        }
        s->Then = BlockStmt({"elseif", "else", "end", "endif"}, "end if");
        TIf* last = s.get();
        while (IsWord("elseif")) {
            auto e = KeywordStmt<TIf>();
            e->Cond = ExpressionThen("then");
            e->Then = BlockStmt({"elseif", "else", "end", "endif"}, "end if");
            TIf* ep = e.get();
            last->Else = std::move(e);
            last = ep;
        }
        if (EatWord("else")) last->Else = BlockStmt({"end", "endif"}, "end if");
        if (!EatWord("endif")) {
            ExpectWord("end");
            ExpectWord("if");
        }
        return s;
    }

    PStmt For() {
        auto s = ForHead();
        ExpectWord("to");
        s->To = Expression();
        if (EatWord("step")) s->Step = Expression();
        ++FLoopDepth;
        s->Body = BlockStmt({"next"});
        --FLoopDepth;
        ExpectWord("next");
        if (Cur().Kind == TTok::Ident) Next();
        return s;
    }

    PExpr Negate(PExpr E) {
        auto u = Make<TUnary>();
        u->Op = opNot;
        u->E = std::move(E);
        return u;
    }

    PStmt Do() {
        auto s = KeywordStmt<TWhile>();
        bool pre = false;
        if (IsAnyWord({"while", "until"})) {
            const bool until = IsWord("until");
            Next();
            s->Cond = until ? Negate(Expression()) : Expression();
            pre = true;
        }
        ++FLoopDepth;
        s->Body = BlockStmt({"loop"});
        --FLoopDepth;
        ExpectWord("loop");
        if (!pre && IsAnyWord({"while", "until"})) {
            s->Until = IsWord("until");
            Next();
            s->Cond = Expression();
            s->TestAfter = true;
        } else if (!pre) {
            auto c = Make<TConst>();
            c->V = TScriptValue(true);
            s->Cond = std::move(c);
        }
        return s;
    }

    PStmt While() {
        auto s = KeywordStmt<TWhile>();
        s->Cond = Expression();
        ++FLoopDepth;
        s->Body = BlockStmt({"wend", "end"}, "wend");
        --FLoopDepth;
        if (!EatWord("wend")) {
            ExpectWord("end");
            ExpectWord("while");
        }
        return s;
    }

    PStmt Select() {
        auto s = KeywordStmt<TCase>();
        ExpectWord("case");
        s->Selector = Expression();
        EndOfStatement();
        SkipLines();
        while (IsWord("case")) {
            Next();
            if (EatWord("else")) {
                s->Else = BlockStmt({"end", "case"}, "end select");
                break;
            }
            TCase::TBranch b;
            do {
                b.Values.push_back(Expression());
                b.RangeEnds.push_back(EatWord("to") ? Expression() : nullptr);
            } while (EatSym(","));
            b.Body = BlockStmt({"end", "case"}, "end select");
            s->Branches.push_back(std::move(b));
        }
        ExpectWord("end");
        ExpectWord("select");
        return s;
    }

    // try ... except|catch [e] ... [finally ...] end try; try ... finally ... end try
    PStmt Try() {
        auto s = KeywordStmt<TTry>();
        PStmt body = BlockStmt({"except", "catch", "finally", "end"}, "end try");
        PStmt fin;
        if (IsAnyWord({"except", "catch"})) {
            auto inner = Make<TTry>();
            Next();
            if (Cur().Kind == TTok::Ident && !AtLineEnd()) {
                inner->ExceptVar = VariableFor(ExpectIdent());
                AsType();
            }
            inner->Body = std::move(body);
            inner->Except = BlockStmt({"finally", "end"}, "end try");
            body = std::move(inner);
        }
        if (EatWord("finally")) fin = BlockStmt({"end"}, "end try");
        ExpectWord("end");
        ExpectWord("try");
        return TryOf(std::move(s), std::move(body), std::move(fin), QStringLiteral("'except' or 'finally' expected"));
    }

    // ---- expressions, lowest to highest
    PExpr Expression() override {
        return BinaryLevel({{"or", opOr, true}, {"xor", opXor, true}}, [this] { return AndExpr(); });
    }
    PExpr AndExpr() { return BinaryLevel({{"and", opAnd, true}}, [this] { return NotExpr(); }); }
    PExpr NotExpr() {
        TNest nest(*this);
        if (IsWord("not")) return Prefix(opNot, [this] { return NotExpr(); });
        return Compare();
    }
    PExpr Compare() {
        return BinaryLevel({{"=", opEq}, {"is", opEq, true}, {"<>", opNe}, {"<", opLt}, {">", opGt}, {"<=", opLe}, {">=", opGe}},
                           [this] { return Concat(); });
    }
    PExpr Concat() { return BinaryLevel({{"&", opConcat}}, [this] { return Additive(); }); }
    PExpr Additive() { return BinaryLevel({{"+", opAdd}, {"-", opSub}}, [this] { return Multiplicative(); }); }
    PExpr Multiplicative() {
        return BinaryLevel({{"*", opMul}, {"/", opDiv}, {"\\", opIntDiv}, {"mod", opMod, true}}, [this] { return Unary(); });
    }
    PExpr Unary() {
        TNest nest(*this);
        if (IsSym("-") || IsSym("+")) return Prefix(opNeg, [this] { return Unary(); });
        return Primary();
    }
};
}  // namespace BasicDialect

bool ParseBasic(const QString& Source, TProgram& P, TScriptError& Error) {
    return Kit::RunDialect<BasicDialect::TBasicLexer, BasicDialect::TBasicParser>(Source, P, Error);
}

}  // namespace ScriptTree
