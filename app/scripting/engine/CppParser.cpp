// The "C++Script" dialect: source text to the evaluator's tree. Grammar in docs/scripting.md.
#include "CppParser.h"

#include "ParserKit.h"

namespace ScriptTree {

namespace CppDialect {
using namespace Kit;

class TCppLexer {
public:
    explicit TCppLexer(const QString& S) : FS(S) {}
    std::vector<TToken> Run() {
        std::vector<TToken> out;
        for (;;) {
            SkipSpace();
            TToken t;
            t.Line = FLine;
            t.Col = int(FPos - FLineStart + 1);
            if (FPos >= FS.size()) {
                out.push_back(t);
                return out;
            }
            const QChar c = FS[FPos];
            if (c.isLetter() || c == u'_') {
                const qsizetype b = FPos;
                while (FPos < FS.size() && (FS[FPos].isLetterOrNumber() || FS[FPos] == u'_')) ++FPos;
                t.Kind = TTok::Ident;
                t.Text = FS.mid(b, FPos - b);
            } else if (c.isDigit()) {
                bool ok;
                if (c == u'0' && FPos + 2 < FS.size() && FS[FPos + 1].toLower() == u'x') {
                    FPos += 2;
                    ok = ReadNumber(FS, FPos, t, true);
                } else {
                    ok = ReadNumber(FS, FPos, t, false);
                }
                if (!ok) throw TCompileError{QStringLiteral("Invalid number"), t.Line, t.Col};
            } else if (c == u'"' || c == u'\'') {
                String(t, c);
            } else {
                t.Kind = TTok::Sym;
                t.Text = QString(c);
                for (const char* s : {"==", "!=", "<=", ">=", "&&", "||", "++", "--", "+=", "-=", "*=", "/=", "<<", ">>", "::"})
                    if (FS.mid(FPos, 2) == QLatin1String(s)) t.Text = QLatin1String(s);
                FPos += t.Text.size();
                if (!QStringLiteral("+-*/%=<>!&|^~()[]{}.,;:?#").contains(t.Text.left(1)))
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
    void SkipSpace() {
        for (;;) {
            while (FPos < FS.size() && FS[FPos].isSpace()) {
                if (FS[FPos] == u'\n') NewLine();
                ++FPos;
            }
            if (FS.mid(FPos, 2) == u"//") {
                while (FPos < FS.size() && FS[FPos] != u'\n') ++FPos;
            } else if (FS.mid(FPos, 2) == u"/*") {
                const int line = FLine, col = int(FPos - FLineStart + 1);
                FPos += 2;
                while (FPos < FS.size() && FS.mid(FPos, 2) != u"*/") {
                    if (FS[FPos] == u'\n') NewLine();
                    ++FPos;
                }
                if (FPos >= FS.size()) throw TCompileError{QStringLiteral("Unterminated comment"), line, col};
                FPos += 2;
            } else {
                return;
            }
        }
    }
    void String(TToken& t, QChar Quote) {
        t.Kind = TTok::Str;
        ++FPos;
        for (;;) {
            if (FPos >= FS.size() || FS[FPos] == u'\n') throw TCompileError{QStringLiteral("Unterminated string"), t.Line, t.Col};
            const QChar ch = FS[FPos++];
            if (ch == Quote) return;
            if (ch != u'\\') {
                t.Text += ch;
                continue;
            }
            if (FPos >= FS.size()) throw TCompileError{QStringLiteral("Unterminated string"), t.Line, t.Col};
            const QChar e = FS[FPos++];
            switch (e.unicode()) {
            case 'n': t.Text += u'\n'; break;
            case 'r': t.Text += u'\r'; break;
            case 't': t.Text += u'\t'; break;
            case '0': t.Text += QChar(0); break;
            case 'x': {
                const qsizetype b = FPos;
                while (FPos < FS.size() && FPos - b < 4 && QStringLiteral("0123456789abcdefABCDEF").contains(FS[FPos])) ++FPos;
                bool ok = false;
                const uint code = FS.mid(b, FPos - b).toUInt(&ok, 16);
                if (!ok) throw TCompileError{QStringLiteral("Invalid character code"), t.Line, t.Col};
                t.Text += QChar(char16_t(code));
                break;
            }
            default: t.Text += e;  // \\ \" \' and the rest stand for themselves
            }
        }
    }
};

class TCppParser : public TBaseParser {
public:
    TCppParser(TProgram& P, int Unit, std::vector<TToken> Tokens, QSet<QString>& Loading)
        : TBaseParser(P, Unit, std::move(Tokens), Loading, false) {
        FBareRoutineIsRef = true;
    }

    void Program() override {
        Predeclare();
        auto body = Make<TBlock>();
        while (Cur().Kind != TTok::End) {
            if (IsSym("#")) {
                Include();
            } else if (IsFunctionHead(FPos)) {
                Function();
            } else {
                PStmt s = Statement();
                if (s) body->Items.push_back(std::move(s));
            }
        }
        P.Bodies.push_back(std::move(body));
    }

private:
    int FSwitchDepth = 0;
    bool IsReserved(const QString& W) const override {
        static const QSet<QString> words = {"BREAK", "CASE", "CATCH", "CONTINUE", "DEFAULT", "DELETE", "DO", "ELSE",
                                            "FINALLY", "FOR", "IF", "NEW", "RETURN", "SWITCH", "THROW", "TRY", "WHILE",
                                            "VOID", "CONST"};
        return words.contains(W.toUpper());
    }
    std::unique_ptr<TBaseParser> SubParser(int Unit, const QString& Text) override {
        TCppLexer lx(Text);
        return std::make_unique<TCppParser>(P, Unit, lx.Run(), FLoading);
    }

    bool SymAt(size_t I, const char* S) const {
        return I < T.size() && T[I].Kind == TTok::Sym && T[I].Text == QLatin1String(S);
    }
    bool IdentAt(size_t I) const { return I < T.size() && T[I].Kind == TTok::Ident; }
    // After the ")" that closes the "(" at I, or T.size().
    size_t AfterParens(size_t I) const {
        int depth = 0;
        for (size_t k = I; k < T.size(); ++k) {
            if (SymAt(k, "(")) ++depth;
            else if (SymAt(k, ")") && --depth == 0) return k + 1;
        }
        return T.size();
    }
    // "[type] name ( ... ) {" at I, outside every block.
    bool IsFunctionHead(size_t I) const {
        if (!IdentAt(I) || (IsReserved(T[I].Text) && !IsWordTok(T[I], "void"))) return false;
        size_t n = I;
        if (IdentAt(I + 1) || SymAt(I + 1, "*")) {
            n = SymAt(I + 1, "*") ? I + 2 : I + 1;
            if (!IdentAt(n)) return false;
        }
        if (!SymAt(n + 1, "(")) return false;
        return SymAt(AfterParens(n + 1), "{");
    }

    // Functions may be called before the text declares them: their heads are read first.
    void Predeclare() {
        const size_t keep = FPos;
        int depth = 0;
        for (size_t i = 0; i < T.size(); ++i) {
            if (SymAt(i, "{")) ++depth;
            else if (SymAt(i, "}")) --depth;
            else if (depth == 0 && (i == 0 || SymAt(i - 1, ";") || SymAt(i - 1, "}") || T[i - 1].Kind == TTok::Str) &&
                     IsFunctionHead(i)) {
                FPos = i;
                try {
                    Head();
                } catch (const TCompileError&) {
                    // reported where the text itself is read
                }
                EndRoutine();
            }
        }
        FPos = keep;
    }

    void Include() {
        Next();
        if (!IsWord("include")) Fail(QStringLiteral("'include' expected"));
        Next();
        if (Cur().Kind != TTok::Str) Fail(QStringLiteral("Unit name expected"));
        const TToken t = Cur();
        Next();
        LoadUnit(t.Text, t.Line, t.Col);
    }

    TRoutine* Head() {
        QString type;
        if (IdentAt(FPos + 1) || SymAt(FPos + 1, "*")) {
            type = Cur().Text;
            Next();
            EatSym("*");
        }
        const QString name = ExpectIdent();
        const bool isFunction = type.compare(QLatin1String("void"), Qt::CaseInsensitive) != 0;
        TRoutine* r = BeginRoutine(name, isFunction, true);
        Expect("(");
        while (!EatSym(")")) {
            EatWord("const");
            bool isVar = EatWord("var");
            QString ptype;
            if (IdentAt(FPos + 1) || SymAt(FPos + 1, "&") || SymAt(FPos + 1, "*")) {
                ptype = Cur().Text;
                Next();
            }
            EatSym("*");
            if (EatSym("&")) isVar = true;
            const QString pn = ExpectIdent();
            PExpr def;
            if (EatSym("=")) def = Expression();
            AddParam(r, pn, isVar, std::move(def), ptype);
            if (!EatSym(",") && !IsSym(")")) Fail(QStringLiteral("',' or ')' expected"));
        }
        if (isFunction) {
            r->ResultSlot = r->LocalCount++;
            const TScriptValue init = TypeInit(type);
            if (init.Kind != TScriptValue::vNull) r->LocalInits.push_back({r->ResultSlot, init});
        }
        return r;
    }

    void Function() {
        TRoutine* r = Head();
        r->Body = Block();
        EndRoutine();
    }

    PStmt Block() {
        auto b = MakeStmt<TBlock>();
        Expect("{");
        while (!EatSym("}")) {
            if (Cur().Kind == TTok::End) Fail(QStringLiteral("'}' expected"));
            PStmt s = Statement();
            if (s) b->Items.push_back(std::move(s));
        }
        return b;
    }

    // "type name" starts a declaration.
    bool IsDeclaration() const {
        if (!IdentAt(FPos) || IsReserved(Cur().Text)) return false;
        return IdentAt(FPos + 1) || (SymAt(FPos + 1, "*") && IdentAt(FPos + 2) && !SymAt(FPos + 3, "("));
    }

    PStmt Declaration() {
        auto block = MakeStmt<TBlock>();
        const QString type = Cur().Text;
        Next();
        EatSym("*");
        do {
            const TToken at = Cur();
            const QString name = ExpectIdent();
            TScriptValue init = TypeInit(type);
            bool hasInit = init.Kind != TScriptValue::vNull;
            if (EatSym("[")) {
                PExpr n = Expression();
                auto* c = dynamic_cast<TConst*>(n.get());
                if (!c) Fail(QStringLiteral("Constant expression expected"));
                if (c->V.ToInt() < 0 || c->V.ToInt() > 16 * 1024 * 1024) Fail(QStringLiteral("Array too large"));
                Expect("]");
                init = TScriptValue::Array(TScriptArray(size_t(c->V.ToInt()), init));
                hasInit = true;
            }
            PExpr var = Declare(name, init, hasInit);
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

    PStmt Statement() {
        TNest nest(*this);
        if (IsSym("{")) return Block();
        if (EatSym(";")) return nullptr;
        if (IsWord("if")) {
            auto s = MakeStmt<TIf>();
            Next();
            s->Cond = Paren();
            s->Then = Statement();
            if (EatWord("else")) s->Else = Statement();
            return s;
        }
        if (IsWord("while")) {
            auto s = MakeStmt<TWhile>();
            Next();
            s->Cond = Paren();
            s->Body = LoopBody();
            return s;
        }
        if (IsWord("do")) {
            auto s = MakeStmt<TWhile>();
            Next();
            s->TestAfter = true;
            s->Body = LoopBody();
            ExpectWord("while");
            s->Cond = Paren();
            Expect(";");
            return s;
        }
        if (IsWord("for")) return For();
        if (IsWord("switch")) return Switch();
        if (IsWord("try")) return Try();
        if (IsWord("throw")) {
            auto r = MakeStmt<TRaise>();
            Next();
            if (!IsSym(";")) r->E = Expression();
            Expect(";");
            return r;
        }
        if (IsWord("return")) {
            auto j = MakeStmt<TJump>();
            Next();
            j->Kind = TFlow::Exit;
            if (!IsSym(";")) {
                if (!FRoutine || FRoutine->ResultSlot < 0) Fail(QStringLiteral("Return with a value outside a function"));
                j->Value = Expression();
                j->ResultSlot = FRoutine->ResultSlot;
            }
            Expect(";");
            return j;
        }
        if (IsWord("break") || IsWord("continue")) {
            auto j = MakeStmt<TJump>();
            j->Kind = IsWord("break") ? TFlow::Break : TFlow::Continue;
            if (FLoopDepth == 0) Fail(QStringLiteral("'%1' outside a loop").arg(Cur().Text));
            Next();
            Expect(";");
            return j;
        }
        if (IsWord("delete")) {
            auto s = MakeStmt<TExprStmt>();
            Next();
            auto m = Make<TMember>();
            m->Object = Expression();
            m->Name = QStringLiteral("Free");
            m->Call = true;
            s->E = std::move(m);
            Expect(";");
            return s;
        }
        PStmt s = IsDeclaration() ? Declaration() : Simple();
        Expect(";");
        return s;
    }

    PStmt LoopBody() {
        ++FLoopDepth;
        const int keep = FSwitchDepth;
        FSwitchDepth = 0;
        PStmt b = Statement();
        HookEveryPass(b.get());
        FSwitchDepth = keep;
        --FLoopDepth;
        return b;
    }

    PExpr Paren() {
        Expect("(");
        PExpr e = Expression();
        Expect(")");
        return e;
    }

    // An assignment, an increment or a call, without its ";".
    PStmt Simple() {
        const int line = Cur().Line, col = Cur().Col;
        const bool lineStart = line != FLastLine;
        FLastLine = line;
        auto assign = [&](PExpr Target, PExpr Value) -> PStmt {
            if (!Target->IsLValue()) Fail(QStringLiteral("Left side cannot be assigned to"));
            auto a = std::make_unique<TAssign>();
            a->Line = line, a->Col = col, a->Unit = FUnit, a->LineStart = lineStart;
            a->Target = std::move(Target);
            a->Value = std::move(Value);
            return a;
        };
        // x op= e and x++: the target is read twice, so it is parsed twice.
        auto combine = [&](size_t TargetAt, int Op, PExpr Right) -> PStmt {
            const size_t after = FPos;
            FPos = TargetAt;
            PExpr again = Designator(false, "=");
            FPos = after;
            PExpr target;
            FPos = TargetAt;
            target = Designator(true, "=");
            FPos = after;
            auto b = std::make_unique<TBinary>();
            b->Line = line, b->Col = col, b->Unit = FUnit;
            b->Op = Op;
            b->L = std::move(again);
            b->R = std::move(Right);
            return assign(std::move(target), std::move(b));
        };
        auto one = [&] {
            auto c = Make<TConst>();
            c->V = TScriptValue(std::int64_t(1));
            return c;
        };
        if (IsSym("++") || IsSym("--")) {
            const int op = IsSym("++") ? opAdd : opSub;
            Next();
            const size_t at = FPos;
            Designator(true, "=");
            return combine(at, op, one());
        }
        const size_t at = FPos;
        if (Cur().Kind != TTok::Ident) Fail(QStringLiteral("Statement expected"));
        PExpr target = Designator(true, "=");
        if (EatSym("=")) return assign(std::move(target), Expression());
        static const std::pair<const char*, int> ops[] = {{"+=", opAdd}, {"-=", opSub}, {"*=", opMul}, {"/=", opDiv}};
        for (const auto& [sym, op] : ops)
            if (EatSym(sym)) return combine(at, op, Expression());
        if (IsSym("++") || IsSym("--")) {
            const int op = IsSym("++") ? opAdd : opSub;
            Next();
            return combine(at, op, one());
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

    PStmt For() {
        auto s = MakeStmt<TCFor>();
        Next();
        Expect("(");
        if (!IsSym(";")) s->Init = IsDeclaration() ? Declaration() : Simple();
        Expect(";");
        if (!IsSym(";")) s->Cond = Expression();
        Expect(";");
        if (!IsSym(")")) s->Step = Simple();
        Expect(")");
        s->Body = LoopBody();
        return s;
    }

    // switch (e) { case v: ... default: ... }: a case ends at the next case; a "break" directly in it ends it.
    PStmt Switch() {
        auto s = MakeStmt<TCase>();
        Next();
        s->Selector = Paren();
        Expect("{");
        while (!EatSym("}")) {
            if (Cur().Kind == TTok::End) Fail(QStringLiteral("'}' expected"));
            auto body = Make<TBlock>();
            bool isDefault = false;
            TCase::TBranch b;
            if (EatWord("default")) {
                isDefault = true;
                Expect(":");
            } else {
                ExpectWord("case");
                b.Values.push_back(Expression());
                b.RangeEnds.push_back(nullptr);
                Expect(":");
                while (IsWord("case")) {
                    Next();
                    b.Values.push_back(Expression());
                    b.RangeEnds.push_back(nullptr);
                    Expect(":");
                }
            }
            while (!IsWord("case") && !IsWord("default") && !IsSym("}")) {
                if (Cur().Kind == TTok::End) Fail(QStringLiteral("'}' expected"));
                if (IsWord("break") && SymAt(FPos + 1, ";")) {
                    Next();
                    Next();
                    continue;
                }
                PStmt st = Statement();
                if (st) body->Items.push_back(std::move(st));
            }
            if (isDefault) {
                s->Else = std::move(body);
            } else {
                b.Body = std::move(body);
                s->Branches.push_back(std::move(b));
            }
        }
        return s;
    }

    // try { } catch [( [type] name )] { } [finally { }]; try { } finally { }
    PStmt Try() {
        auto s = MakeStmt<TTry>();
        Next();
        PStmt body = Block();
        if (EatWord("catch")) {
            auto inner = Make<TTry>();
            if (EatSym("(")) {
                if (IdentAt(FPos + 1)) Next();
                if (!IsSym(")")) inner->ExceptVar = VariableFor(ExpectIdent());
                Expect(")");
            }
            inner->Body = std::move(body);
            inner->Except = Block();
            body = std::move(inner);
        }
        if (EatWord("finally")) {
            s->Body = std::move(body);
            s->Finally = Block();
            return s;
        }
        auto* t = dynamic_cast<TTry*>(body.get());
        if (!t) Fail(QStringLiteral("'catch' or 'finally' expected"));
        t->Line = s->Line, t->Col = s->Col, t->LineStart = s->LineStart;
        return body;
    }

    // ---- expressions, lowest to highest
    template <class F>
    PExpr Bin(int Op, PExpr L, F&& Right) {
        auto b = Make<TBinary>();
        Next();
        b->Op = Op;
        b->L = std::move(L);
        b->R = Right();
        return Fold(std::move(b));
    }
    PExpr Expression() override { return LogicalOr(); }
    PExpr LogicalOr() {
        PExpr l = LogicalAnd();
        while (IsSym("||")) l = Bin(opOr, Truth(std::move(l)), [this] { return Truth(LogicalAnd()); });
        return l;
    }
    PExpr LogicalAnd() {
        PExpr l = BitOr();
        while (IsSym("&&")) l = Bin(opAnd, Truth(std::move(l)), [this] { return Truth(BitOr()); });
        return l;
    }
    // A number used as a condition: true when it is not 0 (so that && and || stay logical).
    PExpr Truth(PExpr E) {
        if (dynamic_cast<TBinary*>(E.get())) {
            const int op = static_cast<TBinary*>(E.get())->Op;
            if (op >= opEq && op <= opIn) return E;
        }
        auto b = std::make_unique<TBinary>();
        b->Line = E->Line, b->Col = E->Col, b->Unit = E->Unit;
        b->Op = opNe;
        b->L = std::move(E);
        auto f = std::make_unique<TConst>();
        f->V = TScriptValue(false);
        b->R = std::move(f);
        return Fold(std::move(b));
    }
    PExpr BitOr() {
        PExpr l = BitXor();
        while (IsSym("|")) l = Bin(opOr, std::move(l), [this] { return BitXor(); });
        return l;
    }
    PExpr BitXor() {
        PExpr l = BitAnd();
        while (IsSym("^")) l = Bin(opXor, std::move(l), [this] { return BitAnd(); });
        return l;
    }
    PExpr BitAnd() {
        PExpr l = Equality();
        while (IsSym("&")) l = Bin(opAnd, std::move(l), [this] { return Equality(); });
        return l;
    }
    PExpr Equality() {
        PExpr l = Relational();
        for (;;) {
            if (IsSym("==")) l = Bin(opEq, std::move(l), [this] { return Relational(); });
            else if (IsSym("!=")) l = Bin(opNe, std::move(l), [this] { return Relational(); });
            else return l;
        }
    }
    PExpr Relational() {
        PExpr l = Shift();
        for (;;) {
            int op = -1;
            if (IsSym("<")) op = opLt;
            else if (IsSym(">")) op = opGt;
            else if (IsSym("<=")) op = opLe;
            else if (IsSym(">=")) op = opGe;
            if (op < 0) return l;
            l = Bin(op, std::move(l), [this] { return Shift(); });
        }
    }
    PExpr Shift() {
        PExpr l = Additive();
        for (;;) {
            if (IsSym("<<")) l = Bin(opShl, std::move(l), [this] { return Additive(); });
            else if (IsSym(">>")) l = Bin(opShr, std::move(l), [this] { return Additive(); });
            else return l;
        }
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
            else if (IsSym("%")) op = opMod;
            if (op < 0) return l;
            l = Bin(op, std::move(l), [this] { return Unary(); });
        }
    }
    PExpr Unary() {
        TNest nest(*this);
        if (IsSym("!")) {
            // !x: x compared with false, for numbers as for booleans
            auto b = Make<TBinary>();
            Next();
            b->Op = opEq;
            b->L = Unary();
            auto f = std::make_unique<TConst>();
            f->V = TScriptValue(false);
            b->R = std::move(f);
            return Fold(std::move(b));
        }
        if (IsSym("-") || IsSym("~") || IsSym("+")) {
            const bool plus = IsSym("+");
            auto u = Make<TUnary>();
            u->Op = IsSym("~") ? opNot : opNeg;
            Next();
            u->E = Unary();
            if (plus) return std::move(u->E);
            return FoldUnary(std::move(u));
        }
        if (IsSym("&")) {
            // &Handler: the routine as a value
            Next();
            const TToken t = Cur();
            const QString name = ExpectIdent();
            if (!P.RoutineIndex.contains(Key(name))) throw TCompileError{QStringLiteral("Unknown routine '%1'").arg(name), t.Line, t.Col};
            auto r = std::make_unique<TProcRef>();
            r->Line = t.Line, r->Col = t.Col, r->Unit = FUnit;
            r->Name = P.Routines[size_t(P.RoutineIndex.value(Key(name)))]->Name;
            return r;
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
}  // namespace CppDialect

bool ParseCpp(const QString& Source, TProgram& P, TScriptError& Error) {
    return Kit::RunParser(P, [&](QSet<QString>& Loading) -> std::unique_ptr<Kit::TBaseParser> {
        CppDialect::TCppLexer lx(Source);
        return std::make_unique<CppDialect::TCppParser>(P, 0, lx.Run(), Loading);
    }, Error);
}

}  // namespace ScriptTree
