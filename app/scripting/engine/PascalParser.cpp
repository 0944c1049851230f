// The "PascalScript" dialect: source text to the evaluator's tree. Grammar in docs/scripting.md.
#include "PascalParser.h"

#include "ParserKit.h"

namespace ScriptTree {

namespace PascalDialect {
using namespace Kit;

class TPascalLexer : public TLexer {
public:
    explicit TPascalLexer(const QString& S)
        : TLexer(S, {":=", "<>", "<=", ">=", ".."}, QLatin1String("+-*/=<>()[].,;:^@"), {{"//"}, {"{", "}"}, {"(*", "*)"}}) {}

private:
    bool Token(TToken& t) override {
        const QChar c = FS[FPos];
        if (c.isDigit()) Number(t, 0, false);
        else if (c == u'$' && FPos + 1 < FS.size() && IsHexDigit(FS[FPos + 1])) Number(t, 1, true);
        else if (c == u'\'' || c == u'#') String(t);
        else return false;
        return true;
    }
    // 'text' pieces and #code characters, one after the other.
    void String(TToken& t) {
        t.Kind = TTok::Str;
        while (FPos < FS.size() && (FS[FPos] == u'\'' || FS[FPos] == u'#')) {
            if (FS[FPos] == u'\'') {
                DoubledQuoteString(t, u'\'');
                continue;
            }
            ++FPos;
            const qsizetype b = FPos;
            bool hex = FPos < FS.size() && FS[FPos] == u'$';
            if (hex) ++FPos;
            while (FPos < FS.size() && (hex ? IsHexDigit(FS[FPos]) : FS[FPos].isDigit())) ++FPos;
            bool ok = false;
            const uint code = FS.mid(hex ? b + 1 : b, FPos - b - (hex ? 1 : 0)).toUInt(&ok, hex ? 16 : 10);
            if (!ok || code > 0xFFFF) FailAt(t, QStringLiteral("Invalid character code"));
            t.Text += QChar(char16_t(code));
        }
    }
};

class TPascalParser : public TBaseParser {
public:
    TPascalParser(TProgram& P, int Unit, std::vector<TToken> Tokens, QSet<QString>& Loading)
        : TBaseParser(P, Unit, std::move(Tokens), Loading) {
        FAssignSym = ":=";
        FCaretIsDeref = true;
    }

    void Program() override {
        if (EatWord("program")) {
            ExpectIdent();
            Expect(";");
        }
        if (IsWord("uses")) Uses();
        Declarations();
        if (IsWord("begin")) {
            PStmt body = Compound();
            if (!AtEnd()) Expect(".");
            P.Bodies.push_back(std::move(body));
        } else if (!AtEnd()) {
            FailExpected("begin");
        }
        if (!AtEnd() && !IsSym(".")) Fail(QStringLiteral("Unexpected text after the end of the program"));
    }

private:
    bool IsReserved(const QString& W) const override {
        static const QSet<QString> words = {"BEGIN", "END", "IF", "THEN", "ELSE", "WHILE", "DO", "FOR", "TO", "DOWNTO",
                                            "REPEAT", "UNTIL", "CASE", "OF", "VAR", "CONST", "PROCEDURE", "FUNCTION",
                                            "TRY", "EXCEPT", "FINALLY", "RAISE", "AND", "OR", "NOT", "XOR", "DIV",
                                            "MOD", "SHL", "SHR", "IN", "USES", "ARRAY", "NIL", "PROGRAM", "ON"};
        return words.contains(W.toUpper());
    }
    bool IsNilWord(const QString& Key) const override { return Key == u"NIL" || Key == u"NULL"; }
    std::unique_ptr<TBaseParser> SubParser(int Unit, const QString& Text) override {
        return MakeParser<TPascalLexer, TPascalParser>(P, Unit, Text, FLoading);
    }

    // ---- declarations
    void Uses() {
        Next();
        do {
            if (Cur().Kind != TTok::Str && Cur().Kind != TTok::Ident) Fail(QStringLiteral("Unit name expected"));
            const TToken t = Cur();
            Next();
            LoadUnit(t.Kind == TTok::Ident ? t.Text + QStringLiteral(".pas") : t.Text, t.Line, t.Col);
        } while (EatSym(","));
        Expect(";");
    }

    void Declarations() {
        for (;;) {
            if (EatWord("var")) VarSection();
            else if (EatWord("const")) ConstSection();
            else if (IsAnyWord({"procedure", "function"})) Routine();
            else if (IsWord("uses")) Uses();
            else return;
        }
    }

    struct TTypeInfo {
        TScriptValue Init;
        std::int64_t Low = 0;
    };
    TTypeInfo Type() {
        TTypeInfo info;
        if (EatWord("array")) {
            std::int64_t lo = 0, hi = -1;
            bool fixed = false;
            if (EatSym("[")) {
                lo = ConstValue().ToInt();
                Expect("..");
                hi = ConstValue().ToInt();
                Expect("]");
                fixed = true;
            }
            ExpectWord("of");
            const TTypeInfo elem = Type();
            if (fixed) {
                info.Init = TScriptValue::Array(TScriptArray(size_t(ArraySize(hi - lo + 1)), elem.Init));
                info.Low = lo;
            } else {
                info.Init = TScriptValue::Array({});
            }
            return info;
        }
        info.Init = TypeInit(ExpectIdent(), false);  // objects and variants start as nil
        return info;
    }

    // "a, b: type = value", in var sections and parameter lists; a value that is no constant is left out.
    struct TNames {
        QStringList Names;
        TTypeInfo Type;
        PExpr Value;
        const TConst* Const() const { return dynamic_cast<const TConst*>(Value.get()); }
    };
    TNames Names() {
        TNames n;
        do n.Names << ExpectIdent(); while (EatSym(","));
        if (EatSym(":")) n.Type = Type();
        if (EatSym("=")) n.Value = Expression();
        return n;
    }

    void VarSection() {
        while (Cur().Kind == TTok::Ident && !IsReserved(Cur().Text)) {
            const TNames d = Names();
            Expect(";");
            const TConst* c = d.Const();
            for (const QString& n : d.Names)
                Declare(n, c ? c->V : d.Type.Init, c || d.Type.Init.Kind != TScriptValue::vNull, d.Type.Low);
        }
    }

    void ConstSection() {
        while (Cur().Kind == TTok::Ident && !IsReserved(Cur().Text)) {
            const QString name = ExpectIdent();
            if (EatSym(":")) Type();
            Expect("=");
            FConsts.insert(Key(name), ConstValue());
            Expect(";");
        }
    }

    void Routine() {
        const bool isFunction = IsWord("function");
        Next();
        // The result gets its slot after the parameters; until then the name reads as the routine.
        TRoutine* r = BeginRoutine(ExpectIdent(), false, true);
        if (EatSym("(")) {
            while (!EatSym(")")) {
                bool isVar = false;
                if (EatWord("var") || EatWord("out")) isVar = true;
                else EatWord("const");
                // A repeated name is a parameter of its own.
                const TNames d = Names();
                for (const QString& n : d.Names) AddParam(r, n, isVar, d.Const(), d.Type.Low, false);
                if (!EatSym(";") && !IsSym(")")) Fail(QStringLiteral("';' or ')' expected"));
            }
        }
        if (isFunction) {
            Expect(":");
            AddResult(r, Type().Init);
        }
        Expect(";");
        if (EatWord("forward")) {
            Expect(";");
            EndRoutine();
            return;
        }
        while (IsAnyWord({"var", "const"})) {
            if (EatWord("var")) VarSection();
            else if (EatWord("const")) ConstSection();
        }
        r->Body = Compound();
        Expect(";");
        EndRoutine();
    }

    // ---- statements
    PStmt Compound() {
        auto b = MakeStmt<TBlock>();
        ExpectWord("begin");
        StatementList(b->Items, {"end"});
        ExpectWord("end");
        return b;
    }

    void StatementList(std::vector<PStmt>& Out, std::initializer_list<const char*> Ends) {
        auto atEnd = [&] { return AtEnd() || IsAnyWord(Ends); };
        while (!atEnd()) {
            if (EatSym(";")) continue;
            PStmt s = Statement();
            if (s) Out.push_back(std::move(s));
            if (!atEnd() && !EatSym(";")) FailExpected(";");
        }
        if (AtEnd()) FailExpected(*Ends.begin());
    }

    PStmt Statement() {
        TNest nest(*this);
        if (IsSym(";")) return nullptr;  // the empty statement: "while True do;"
        using P = TPascalParser;
        if (auto form = FormFor<P>({{"begin", &P::Compound}, {"if", &P::If}, {"while", &P::While}, {"repeat", &P::Repeat},
                                    {"for", &P::For}, {"case", &P::Case}, {"try", &P::Try}, {"raise", &P::RaiseStmt},
                                    {"exit", &P::Jump}, {"break", &P::Jump}, {"continue", &P::Jump}}))
            return (this->*form)();
        if (IsAnyWord({"end", "else", "until"})) return nullptr;
        return AssignOrCall(StmtStart());
    }
    bool AtStatementEnd() const override { return IsSym(";") || IsAnyWord({"end", "except", "finally", "else"}); }

    // exit [(value)], break, continue
    PStmt Jump() {
        auto j = MakeStmt<TJump>();
        j->Kind = IsWord("exit") ? TFlow::Exit : IsWord("break") ? TFlow::Break : TFlow::Continue;
        if (j->Kind != TFlow::Exit && FLoopDepth == 0) Fail(QStringLiteral("'%1' outside a loop").arg(Cur().Text));
        Next();
        if (j->Kind == TFlow::Exit && EatSym("(")) {
            ResultValue(*j, QStringLiteral("Exit with a value outside a function"));
            Expect(")");
        }
        return j;
    }

    PStmt If() {
        auto s = KeywordStmt<TIf>();
        s->Cond = ExpressionThen("then");
        s->Then = Statement();
        if (EatWord("else")) s->Else = Statement();
        return s;
    }
    PStmt While() {
        auto s = KeywordStmt<TWhile>();
        s->Cond = ExpressionThen("do");
        s->Body = LoopBody([this] { return Statement(); });
        return s;
    }
    PStmt Repeat() {
        auto s = KeywordStmt<TWhile>();
        s->TestAfter = true;
        s->Until = true;
        s->Body = LoopBody([this] {
            auto body = Make<TBlock>();
            StatementList(body->Items, {"until"});
            return body;
        });
        ExpectWord("until");
        s->Cond = Expression();
        return s;
    }
    PStmt For() {
        auto s = ForHead();
        if (EatWord("downto")) s->Down = true;
        else ExpectWord("to");
        s->To = Expression();
        ExpectWord("do");
        s->Body = LoopBody([this] { return Statement(); });
        return s;
    }
    PStmt Case() {
        auto s = KeywordStmt<TCase>();
        s->Selector = Expression();
        ExpectWord("of");
        while (!IsAnyWord({"end", "else"})) {
            if (AtEnd()) FailExpected("end");
            TCase::TBranch b;
            do {
                b.Values.push_back(Expression());
                b.RangeEnds.push_back(EatSym("..") ? Expression() : nullptr);
            } while (EatSym(","));
            Expect(":");
            b.Body = Statement();
            s->Branches.push_back(std::move(b));
            if (!EatSym(";") && !IsAnyWord({"end", "else"})) FailExpected(";");
        }
        if (EatWord("else")) {
            auto e = Make<TBlock>();
            StatementList(e->Items, {"end"});
            s->Else = std::move(e);
        }
        ExpectWord("end");
        return s;
    }
    PStmt Try() {
        auto s = KeywordStmt<TTry>();
        auto body = Make<TBlock>();
        StatementList(body->Items, {"except", "finally"});
        s->Body = std::move(body);
        if (EatWord("finally")) {
            auto f = Make<TBlock>();
            StatementList(f->Items, {"end"});
            s->Finally = std::move(f);
        } else {
            ExpectWord("except");
            auto e = Make<TBlock>();
            if (EatWord("on")) {
                // on E: Exception do statement [else statements]; E is a known variable, else a new one
                const QString var = ExpectIdent();
                if (EatSym(":")) ExpectIdent();
                ExpectWord("do");
                s->ExceptVar = VariableFor(var, true);
                e->Items.push_back(Statement());
                EatSym(";");
                if (EatWord("else")) StatementList(e->Items, {"end"});
            } else {
                StatementList(e->Items, {"end"});
            }
            s->Except = std::move(e);
        }
        ExpectWord("end");
        return s;
    }

    // ---- expressions
    PExpr Expression() override {
        return BinaryLevel({{"=", opEq}, {"<>", opNe}, {"<", opLt}, {">", opGt}, {"<=", opLe}, {">=", opGe}, {"in", opIn, true}},
                           [this] { return Simple(); });
    }
    PExpr Simple() {
        return BinaryLevel({{"+", opAdd}, {"-", opSub}, {"or", opOr, true}, {"xor", opXor, true}}, [this] { return Term(); });
    }
    PExpr Term() {
        return BinaryLevel({{"*", opMul}, {"/", opDiv}, {"div", opIntDiv, true}, {"mod", opMod, true}, {"and", opAnd, true},
                            {"shl", opShl, true}, {"shr", opShr, true}},
                           [this] { return Factor(); });
    }
    PExpr Factor() {
        TNest nest(*this);
        if (IsWord("not") || IsSym("-") || IsSym("+")) return Prefix(IsWord("not") ? opNot : opNeg, [this] { return Factor(); });
        if (EatWord("nil")) return Make<TConst>();
        if (EatSym("@")) {
            const QString name = ExpectIdent();
            if (!P.RoutineIndex.contains(Key(name))) Fail(QStringLiteral("Unknown routine '%1'").arg(name));
            auto r = Make<TProcRef>();
            r->Name = name;
            return r;
        }
        return Primary();
    }
};
}  // namespace PascalDialect

bool ParsePascal(const QString& Source, TProgram& P, TScriptError& Error) {
    // Unit bodies are added while their uses clauses are read: before the script's own body.
    return Kit::RunDialect<PascalDialect::TPascalLexer, PascalDialect::TPascalParser>(
        Source, P, Error, QStringLiteral("Unsatisfied forward declaration: '%1'"));
}

}  // namespace ScriptTree
