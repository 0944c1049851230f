// The "C++Script" dialect: source text to the evaluator's tree. Grammar in docs/scripting.md.
#include "CppParser.h"

#include "ParserKit.h"

namespace ScriptTree {

namespace CppDialect {
using namespace Kit;

class TCppLexer : public TLexer {
public:
    explicit TCppLexer(const QString& S)
        : TLexer(S, {"==", "!=", "<=", ">=", "&&", "||", "++", "--", "+=", "-=", "*=", "/=", "<<", ">>", "::"},
                 QLatin1String("+-*/%=<>!&|^~()[]{}.,;:?#"), {{"//"}, {"/*", "*/"}}) {}

private:
    bool Token(TToken& t) override {
        const QChar c = FS[FPos];
        if (c.isDigit()) {
            const bool hex = c == u'0' && FPos + 2 < FS.size() && FS[FPos + 1].toLower() == u'x';
            Number(t, hex ? 2 : 0, hex);
        } else if (c == u'"' || c == u'\'') {
            String(t, c);
        } else {
            return false;
        }
        return true;
    }
    void String(TToken& t, QChar Quote) {
        t.Kind = TTok::Str;
        ++FPos;
        for (;;) {
            if (FPos >= FS.size() || FS[FPos] == u'\n') FailAt(t, QStringLiteral("Unterminated string"));
            const QChar ch = FS[FPos++];
            if (ch == Quote) return;
            if (ch != u'\\') {
                t.Text += ch;
                continue;
            }
            if (FPos >= FS.size()) FailAt(t, QStringLiteral("Unterminated string"));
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
                if (!ok) FailAt(t, QStringLiteral("Invalid character code"));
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
        : TBaseParser(P, Unit, std::move(Tokens), Loading) {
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
        return MakeParser<TCppLexer, TCppParser>(P, Unit, Text, FLoading);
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
        int depth = 0;
        for (size_t i = 0; i < T.size(); ++i) {
            if (SymAt(i, "{")) ++depth;
            else if (SymAt(i, "}")) --depth;
            else if (depth == 0 && (i == 0 || SymAt(i - 1, ";") || SymAt(i - 1, "}") || T[i - 1].Kind == TTok::Str) &&
                     IsFunctionHead(i))
                ReadHeadAhead(i, [this] { Head(); });
        }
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
            if (IdentAt(FPos + 1) || SymAt(FPos + 1, "&") || SymAt(FPos + 1, "*")) Next();  // the type
            EatSym("*");
            if (EatSym("&")) isVar = true;
            const QString pn = ExpectIdent();
            PExpr def;
            if (EatSym("=")) def = Expression();
            AddParam(r, pn, isVar, def.get());
            if (!EatSym(",") && !IsSym(")")) Fail(QStringLiteral("',' or ')' expected"));
        }
        if (isFunction) AddResult(r, TypeInit(type));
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
            if (AtEnd()) FailExpected("}");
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
                const std::int64_t n = ArraySize(ConstValue().ToInt());
                Expect("]");
                init = TScriptValue::Array(TScriptArray(size_t(n), init));
                hasInit = true;
            }
            DeclareAssigned(*block, at, name, init, hasInit);
        } while (EatSym(","));
        if (block->Items.empty()) return nullptr;
        return block;
    }

    PStmt Statement() {
        TNest nest(*this);
        if (IsSym("{")) return Block();
        if (EatSym(";")) return nullptr;
        using P = TCppParser;
        if (auto form = FormFor<P>({{"if", &P::If}, {"while", &P::While}, {"do", &P::DoWhile}, {"for", &P::For},
                                    {"switch", &P::Switch}, {"try", &P::Try}}))
            return (this->*form)();
        // the statements that end with ";"
        const TForm<P> simple = FormFor<P>({{"throw", &P::RaiseStmt}, {"return", &P::ReturnStmt}, {"break", &P::Jump},
                                            {"continue", &P::Jump}, {"delete", &P::Delete}});
        PStmt s = simple ? (this->*simple)() : IsDeclaration() ? Declaration() : Simple();
        Expect(";");
        return s;
    }
    bool AtStatementEnd() const override { return IsSym(";"); }

    PStmt If() {
        auto s = KeywordStmt<TIf>();
        s->Cond = Paren();
        s->Then = Statement();
        if (EatWord("else")) s->Else = Statement();
        return s;
    }
    PStmt While() {
        auto s = KeywordStmt<TWhile>();
        s->Cond = Paren();
        s->Body = LoopBody();
        return s;
    }
    PStmt DoWhile() {
        auto s = KeywordStmt<TWhile>();
        s->TestAfter = true;
        s->Body = LoopBody();
        ExpectWord("while");
        s->Cond = Paren();
        Expect(";");
        return s;
    }
    // break, continue
    PStmt Jump() {
        auto j = MakeStmt<TJump>();
        j->Kind = IsWord("break") ? TFlow::Break : TFlow::Continue;
        if (FLoopDepth == 0) Fail(QStringLiteral("'%1' outside a loop").arg(Cur().Text));
        Next();
        return j;
    }
    // delete p: p.Free
    PStmt Delete() {
        auto s = KeywordStmt<TExprStmt>();
        auto m = Make<TMember>();
        m->Object = Expression();
        m->Name = QStringLiteral("Free");
        m->Call = true;
        s->E = std::move(m);
        return s;
    }

    PStmt LoopBody() {
        const int keep = FSwitchDepth;
        FSwitchDepth = 0;
        PStmt b = TBaseParser::LoopBody([this] { return Statement(); });
        FSwitchDepth = keep;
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
        const TStmtStart at = StmtStart();
        // x op= e and x++: the target is read twice, so it is parsed twice.
        auto combine = [&](size_t TargetAt, int Op, PExpr Right) -> PStmt {
            const size_t after = FPos;
            FPos = TargetAt;
            PExpr again = Designator(false);
            FPos = after;
            PExpr target;
            FPos = TargetAt;
            target = Designator(true);
            FPos = after;
            auto b = std::make_unique<TBinary>();
            b->Line = at.Line, b->Col = at.Col, b->Unit = FUnit;
            b->Op = Op;
            b->L = std::move(again);
            b->R = std::move(Right);
            return AssignStmt(at, std::move(target), std::move(b));
        };
        auto one = [&] {
            auto c = Make<TConst>();
            c->V = TScriptValue(std::int64_t(1));
            return c;
        };
        if (IsSym("++") || IsSym("--")) {
            const int op = IsSym("++") ? opAdd : opSub;
            Next();
            const size_t targetAt = FPos;
            Designator(true);
            return combine(targetAt, op, one());
        }
        const size_t targetAt = FPos;
        if (Cur().Kind != TTok::Ident) Fail(QStringLiteral("Statement expected"));
        PExpr target = Designator(true);
        if (EatSym("=")) return AssignStmt(at, std::move(target), Expression());
        static const std::pair<const char*, int> ops[] = {{"+=", opAdd}, {"-=", opSub}, {"*=", opMul}, {"/=", opDiv}};
        for (const auto& [sym, op] : ops)
            if (EatSym(sym)) return combine(targetAt, op, Expression());
        if (IsSym("++") || IsSym("--")) {
            const int op = IsSym("++") ? opAdd : opSub;
            Next();
            return combine(targetAt, op, one());
        }
        return CallStmt(at, std::move(target));
    }

    PStmt For() {
        auto s = KeywordStmt<TCFor>();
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
        auto s = KeywordStmt<TCase>();
        s->Selector = Paren();
        Expect("{");
        while (!EatSym("}")) {
            if (AtEnd()) FailExpected("}");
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
                if (AtEnd()) FailExpected("}");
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
        auto s = KeywordStmt<TTry>();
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
        PStmt fin = EatWord("finally") ? Block() : nullptr;
        return TryOf(std::move(s), std::move(body), std::move(fin), QStringLiteral("'catch' or 'finally' expected"));
    }

    // ---- expressions, lowest to highest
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
    PExpr BitOr() { return BinaryLevel({{"|", opOr}}, [this] { return BitXor(); }); }
    PExpr BitXor() { return BinaryLevel({{"^", opXor}}, [this] { return BitAnd(); }); }
    PExpr BitAnd() { return BinaryLevel({{"&", opAnd}}, [this] { return Equality(); }); }
    PExpr Equality() { return BinaryLevel({{"==", opEq}, {"!=", opNe}}, [this] { return Relational(); }); }
    PExpr Relational() {
        return BinaryLevel({{"<", opLt}, {">", opGt}, {"<=", opLe}, {">=", opGe}}, [this] { return Shift(); });
    }
    PExpr Shift() { return BinaryLevel({{"<<", opShl}, {">>", opShr}}, [this] { return Additive(); }); }
    PExpr Additive() { return BinaryLevel({{"+", opAdd}, {"-", opSub}}, [this] { return Multiplicative(); }); }
    PExpr Multiplicative() {
        return BinaryLevel({{"*", opMul}, {"/", opDiv}, {"%", opMod}}, [this] { return Unary(); });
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
        if (IsSym("-") || IsSym("~") || IsSym("+")) return Prefix(IsSym("~") ? opNot : opNeg, [this] { return Unary(); });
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
};
}  // namespace CppDialect

bool ParseCpp(const QString& Source, TProgram& P, TScriptError& Error) {
    return Kit::RunDialect<CppDialect::TCppLexer, CppDialect::TCppParser>(Source, P, Error);
}

}  // namespace ScriptTree
