// The "BasicScript" dialect: source text to the evaluator's tree. Grammar in docs/scripting.md.
#include "BasicParser.h"

#include "ParserKit.h"

namespace ScriptTree {

namespace BasicDialect {
using namespace Kit;

class TBasicLexer {
public:
    explicit TBasicLexer(const QString& S) : FS(S) {}
    std::vector<TToken> Run() {
        std::vector<TToken> out;
        auto push = [&](TToken t) {
            // One line-end token for a run of empty lines and statement separators.
            if (t.Kind == TTok::NewLine && (out.empty() || out.back().Kind == TTok::NewLine)) return;
            out.push_back(std::move(t));
        };
        for (;;) {
            SkipSpace();
            TToken t;
            t.Line = FLine;
            t.Col = int(FPos - FLineStart + 1);
            if (FPos >= FS.size()) {
                t.Kind = TTok::NewLine;
                push(t);
                t.Kind = TTok::End;
                out.push_back(t);
                return out;
            }
            const QChar c = FS[FPos];
            if (c == u'\n' || c == u':') {
                t.Kind = TTok::NewLine;
                if (c == u'\n') NewLine();
                ++FPos;
                push(t);
                continue;
            }
            if (c == u'\'') {
                SkipToLineEnd();
                continue;
            }
            if (c.isLetter() || c == u'_') {
                const qsizetype b = FPos;
                while (FPos < FS.size() && (FS[FPos].isLetterOrNumber() || FS[FPos] == u'_')) ++FPos;
                t.Kind = TTok::Ident;
                t.Text = FS.mid(b, FPos - b);
                if (t.Text.compare(QLatin1String("rem"), Qt::CaseInsensitive) == 0) {
                    SkipToLineEnd();
                    continue;
                }
            } else if (c.isDigit()) {
                if (!ReadNumber(FS, FPos, t, false)) throw TCompileError{QStringLiteral("Invalid number"), t.Line, t.Col};
            } else if (c == u'&' && FPos + 1 < FS.size() && FS[FPos + 1].toLower() == u'h') {
                FPos += 2;
                if (!ReadNumber(FS, FPos, t, true)) throw TCompileError{QStringLiteral("Invalid number"), t.Line, t.Col};
            } else if (c == u'"') {
                t.Kind = TTok::Str;
                ++FPos;
                for (;;) {
                    if (FPos >= FS.size() || FS[FPos] == u'\n')
                        throw TCompileError{QStringLiteral("Unterminated string"), t.Line, t.Col};
                    if (FS[FPos] == u'"') {
                        if (FPos + 1 < FS.size() && FS[FPos + 1] == u'"') { t.Text += u'"'; FPos += 2; continue; }
                        ++FPos;
                        break;
                    }
                    t.Text += FS[FPos++];
                }
            } else {
                t.Kind = TTok::Sym;
                t.Text = QString(c);
                for (const char* s : {"<>", "<=", ">="})
                    if (FS.mid(FPos, 2) == QLatin1String(s)) t.Text = QLatin1String(s);
                FPos += t.Text.size();
                if (!QStringLiteral("+-*/\\&=<>()[].,^").contains(t.Text.left(1)))
                    throw TCompileError{QStringLiteral("Unexpected character '%1'").arg(t.Text), t.Line, t.Col};
            }
            out.push_back(t);
        }
    }

private:
    const QString& FS;
    qsizetype FPos = 0, FLineStart = 0;
    int FLine = 1;
    void NewLine() { ++FLine; FLineStart = FPos + 1; }
    void SkipToLineEnd() { while (FPos < FS.size() && FS[FPos] != u'\n') ++FPos; }
    void SkipSpace() {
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
            return;
        }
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
        TBasicLexer lx(Text);
        return std::make_unique<TBasicParser>(P, Unit, lx.Run(), FLoading, false);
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
        const size_t keep = FPos;
        for (size_t i = 0; i < T.size(); ++i) {
            const bool lineStart = i == 0 || T[i - 1].Kind == TTok::NewLine;
            if (!lineStart || !(IsWordTok(T[i], "sub") || IsWordTok(T[i], "function"))) continue;
            FPos = i;
            try {
                Header(true);
            } catch (const TCompileError&) {
                // reported where the text itself is read
            }
            EndRoutine();
        }
        FPos = keep;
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
                AddParam(r, pn, isVar, std::move(def), type);
                if (!EatSym(",") && !IsSym(")")) Fail(QStringLiteral("',' or ')' expected"));
            }
        }
        const QString type = isFunction ? AsType() : QString();
        if (isFunction) {
            r->ResultSlot = r->LocalCount++;
            const TScriptValue init = TypeInit(type);
            if (init.Kind != TScriptValue::vNull) r->LocalInits.push_back({r->ResultSlot, init});
        }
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
            if (Cur().Kind == TTok::End)
                Fail(QStringLiteral("'%1' expected").arg(QLatin1String(Closer ? Closer : *Ends.begin())));
            for (const char* e : Ends)
                if (IsWord(e)) return;
            if (IsWord("sub") || IsWord("function")) Fail(QStringLiteral("Nested routines are not supported"));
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
        if (IsWord("dim")) return Dim();
        if (IsWord("const")) {
            Next();
            do {
                const QString name = ExpectIdent();
                AsType();
                Expect("=");
                PExpr e = Expression();
                auto* c = dynamic_cast<TConst*>(e.get());
                if (!c) Fail(QStringLiteral("Constant expression expected"));
                FConsts.insert(Key(name), c->V);
            } while (EatSym(","));
            return nullptr;
        }
        if (IsWord("if")) return If();
        if (IsWord("for")) return For();
        if (IsWord("do")) return Do();
        if (IsWord("while")) return While();
        if (IsWord("select")) return Select();
        if (IsWord("try")) return Try();
        if (IsWord("raise") || IsWord("throw")) {
            auto r = MakeStmt<TRaise>();
            Next();
            if (!AtLineEnd()) r->E = Expression();
            return r;
        }
        if (IsWord("exit")) {
            auto j = MakeStmt<TJump>();
            Next();
            if (IsWord("sub") || IsWord("function")) {
                if (!FExitKind) Fail(QStringLiteral("'exit' outside a routine"));
                Next();
                j->Kind = TFlow::Exit;
            } else if (IsWord("for") || IsWord("do") || IsWord("while")) {
                if (!FLoopDepth) Fail(QStringLiteral("'exit' outside a loop"));
                Next();
                j->Kind = TFlow::Break;
            } else {
                Fail(QStringLiteral("'sub', 'function', 'for', 'do' or 'while' expected"));
            }
            return j;
        }
        if (IsWord("return")) {
            auto j = MakeStmt<TJump>();
            Next();
            j->Kind = TFlow::Exit;
            if (!AtLineEnd()) {
                if (!FRoutine || FRoutine->ResultSlot < 0) Fail(QStringLiteral("Return with a value outside a function"));
                j->Value = Expression();
                j->ResultSlot = FRoutine->ResultSlot;
            }
            return j;
        }
        const int line = Cur().Line, col = Cur().Col;
        const bool lineStart = line != FLastLine;
        FLastLine = line;
        EatWord("call") || EatWord("set");
        PExpr target = Designator(true, "=");
        if (EatSym("=")) {
            if (!target->IsLValue()) Fail(QStringLiteral("Left side cannot be assigned to"));
            auto a = std::make_unique<TAssign>();
            a->Line = line, a->Col = col, a->Unit = FUnit, a->LineStart = lineStart;
            a->Target = std::move(target);
            a->Value = Expression();
            return a;
        }
        auto s = std::make_unique<TExprStmt>();
        s->Line = line, s->Col = col, s->Unit = FUnit, s->LineStart = lineStart;
        if (auto* ref = dynamic_cast<TProcRef*>(target.get())) {
            auto call = std::make_unique<TCallExpr>();
            call->Line = ref->Line, call->Col = ref->Col, call->Unit = FUnit;
            call->Routine = P.RoutineIndex.value(Key(ref->Name));
            CheckArgs(*call);
            target = std::move(call);
        }
        s->E = std::move(target);
        return s;
    }

    PStmt Dim() {
        auto block = MakeStmt<TBlock>();
        Next();
        do {
            const TToken at = Cur();
            const QString name = ExpectIdent();
            bool isArray = false;
            std::int64_t size = 0;
            if (EatSym("(") || EatSym("[")) {
                // dim a(10): eleven elements, 0 to 10
                isArray = true;
                if (!IsSym(")") && !IsSym("]")) {
                    PExpr n = Expression();
                    auto* c = dynamic_cast<TConst*>(n.get());
                    if (!c) Fail(QStringLiteral("Constant expression expected"));
                    size = c->V.ToInt() + 1;
                    if (size < 0 || size > 16 * 1024 * 1024) Fail(QStringLiteral("Array too large"));
                }
                if (!EatSym(")")) Expect("]");
            }
            const QString type = AsType();
            const TScriptValue init = isArray ? TScriptValue::Array(TScriptArray(size_t(size), TypeInit(type))) : TypeInit(type);
            PExpr var = Declare(name, init, init.Kind != TScriptValue::vNull || isArray);
            if (EatSym("=")) {
                auto a = std::make_unique<TAssign>();
                a->Line = at.Line, a->Col = at.Col, a->Unit = FUnit;
                a->Target = std::move(var);
                a->Value = Expression();
                block->Items.push_back(std::move(a));
            }
        } while (EatSym(","));
        if (block->Items.empty()) return nullptr;
        return block;
    }

    PStmt If() {
        auto s = MakeStmt<TIf>();
        Next();
        s->Cond = Expression();
        ExpectWord("then");
        if (!AtLineEnd()) {
            // if c then statement [else statement], on one line
            s->Then = Statement();
            if (EatWord("else")) s->Else = Statement();
            return s;
        }
        s->Then = BlockStmt({"elseif", "else", "end", "endif"}, "end if");
        TIf* last = s.get();
        while (IsWord("elseif")) {
            auto e = MakeStmt<TIf>();
            Next();
            e->Cond = Expression();
            ExpectWord("then");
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
        auto s = MakeStmt<TFor>();
        Next();
        s->Var = Designator(false, "=");
        if (!s->Var->IsLValue()) Fail(QStringLiteral("Variable expected"));
        Expect("=");
        s->From = Expression();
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
        auto s = MakeStmt<TWhile>();
        Next();
        bool pre = false;
        if (IsWord("while") || IsWord("until")) {
            const bool until = IsWord("until");
            Next();
            s->Cond = until ? Negate(Expression()) : Expression();
            pre = true;
        }
        ++FLoopDepth;
        s->Body = BlockStmt({"loop"});
        --FLoopDepth;
        ExpectWord("loop");
        if (!pre && (IsWord("while") || IsWord("until"))) {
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
        auto s = MakeStmt<TWhile>();
        Next();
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
        auto s = MakeStmt<TCase>();
        Next();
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
        auto s = MakeStmt<TTry>();
        Next();
        PStmt body = BlockStmt({"except", "catch", "finally", "end"}, "end try");
        PStmt fin;
        if (IsWord("except") || IsWord("catch")) {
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
        if (!fin) {
            auto* t = dynamic_cast<TTry*>(body.get());
            if (!t) Fail(QStringLiteral("'except' or 'finally' expected"));
            t->Line = s->Line, t->Col = s->Col, t->LineStart = s->LineStart;
            return body;
        }
        s->Body = std::move(body);
        s->Finally = std::move(fin);
        return s;
    }

    // ---- expressions
    template <class F>
    PExpr Bin(int Op, PExpr L, F&& Right) {
        auto b = Make<TBinary>();
        Next();
        b->Op = Op;
        b->L = std::move(L);
        b->R = Right();
        return Fold(std::move(b));
    }
    PExpr Expression() override {
        PExpr l = AndExpr();
        for (;;) {
            if (IsWord("or")) l = Bin(opOr, std::move(l), [this] { return AndExpr(); });
            else if (IsWord("xor")) l = Bin(opXor, std::move(l), [this] { return AndExpr(); });
            else return l;
        }
    }
    PExpr AndExpr() {
        PExpr l = NotExpr();
        while (IsWord("and")) l = Bin(opAnd, std::move(l), [this] { return NotExpr(); });
        return l;
    }
    PExpr NotExpr() {
        TNest nest(*this);
        if (IsWord("not")) {
            auto u = Make<TUnary>();
            Next();
            u->Op = opNot;
            u->E = NotExpr();
            return FoldUnary(std::move(u));
        }
        return Compare();
    }
    PExpr Compare() {
        PExpr l = Concat();
        for (;;) {
            int op = -1;
            if (IsSym("=") || IsWord("is")) op = opEq;
            else if (IsSym("<>")) op = opNe;
            else if (IsSym("<")) op = opLt;
            else if (IsSym(">")) op = opGt;
            else if (IsSym("<=")) op = opLe;
            else if (IsSym(">=")) op = opGe;
            if (op < 0) return l;
            l = Bin(op, std::move(l), [this] { return Concat(); });
        }
    }
    PExpr Concat() {
        PExpr l = Additive();
        while (IsSym("&")) l = Bin(opConcat, std::move(l), [this] { return Additive(); });
        return l;
    }
    PExpr Additive() {
        PExpr l = Multiplicative();
        for (;;) {
            if (IsSym("+")) l = Bin(opAdd, std::move(l), [this] { return Multiplicative(); });
            else if (IsSym("-")) l = Bin(opSub, std::move(l), [this] { return Multiplicative(); });
            else return l;
        }
    }
    PExpr Multiplicative() {
        PExpr l = Unary();
        for (;;) {
            int op = -1;
            if (IsSym("*")) op = opMul;
            else if (IsSym("/")) op = opDiv;
            else if (IsSym("\\")) op = opIntDiv;
            else if (IsWord("mod")) op = opMod;
            if (op < 0) return l;
            l = Bin(op, std::move(l), [this] { return Unary(); });
        }
    }
    PExpr Unary() {
        TNest nest(*this);
        if (IsSym("-") || IsSym("+")) {
            const bool plus = IsSym("+");
            auto u = Make<TUnary>();
            Next();
            u->Op = opNeg;
            u->E = Unary();
            if (plus) return std::move(u->E);
            return FoldUnary(std::move(u));
        }
        return Primary();
    }
    PExpr Primary() {
        const TToken t = Cur();
        if (t.Kind == TTok::Int || t.Kind == TTok::Float || t.Kind == TTok::Str) {
            auto c = Make<TConst>();
            c->V = t.Kind == TTok::Int ? TScriptValue(t.I) : t.Kind == TTok::Float ? TScriptValue(t.D) : TScriptValue(t.Text);
            Next();
            return c;
        }
        if (EatSym("(")) {
            PExpr e = Expression();
            Expect(")");
            return Postfix(std::move(e));
        }
        if (IsSym("[")) {
            auto a = Make<TArrayLit>();
            Next();
            if (!IsSym("]")) {
                do {
                    a->Items.push_back(Expression());
                    a->RangeEnds.push_back(nullptr);
                } while (EatSym(","));
            }
            Expect("]");
            return a;
        }
        if (EatWord("new")) return NewObject();
        if (t.Kind == TTok::Ident) return Designator(false, "=");
        Fail(t.Kind == TTok::End ? QStringLiteral("Unexpected end of file") : QStringLiteral("Expression expected"));
    }
};
}  // namespace BasicDialect

bool ParseBasic(const QString& Source, TProgram& P, TScriptError& Error) {
    return Kit::RunParser(P, [&](QSet<QString>& Loading) -> std::unique_ptr<Kit::TBaseParser> {
        BasicDialect::TBasicLexer lx(Source);
        return std::make_unique<BasicDialect::TBasicParser>(P, 0, lx.Run(), Loading, false);
    }, Error);
}

}  // namespace ScriptTree
