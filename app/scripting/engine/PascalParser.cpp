#include "PascalParser.h"

#include <QSet>

namespace ScriptTree {

namespace {
enum class TTok { End, Ident, Int, Float, Str, Sym };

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

class TLexer {
public:
    explicit TLexer(const QString& S) : FS(S) {}
    std::vector<TToken> Run() {
        std::vector<TToken> out;
        for (;;) {
            SkipSpace();
            TToken t;
            t.Line = FLine;
            t.Col = FPos - FLineStart + 1;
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
            } else if (c.isDigit() || (c == u'$' && FPos + 1 < FS.size() && IsHex(FS[FPos + 1]))) {
                Number(t);
            } else if (c == u'\'' || c == u'#') {
                String(t);
            } else {
                t.Kind = TTok::Sym;
                static const char* const two[] = {":=", "<>", "<=", ">=", ".."};
                t.Text = QString(c);
                for (const char* s : two)
                    if (FS.mid(FPos, 2) == QLatin1String(s)) t.Text = QLatin1String(s);
                FPos += t.Text.size();
                if (!QStringLiteral("+-*/=<>()[].,;:^@").contains(t.Text.left(1)))
                    throw TCompileError{QStringLiteral("Unexpected character '%1'").arg(t.Text), t.Line, t.Col};
            }
            out.push_back(t);
        }
    }

private:
    const QString& FS;
    qsizetype FPos = 0, FLineStart = 0;
    int FLine = 1;
    static bool IsHex(QChar c) { return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'); }
    void NewLine() { ++FLine; FLineStart = FPos + 1; }
    void SkipSpace() {
        for (;;) {
            while (FPos < FS.size() && FS[FPos].isSpace()) {
                if (FS[FPos] == u'\n') NewLine();
                ++FPos;
            }
            if (FS.mid(FPos, 2) == u"//") {
                while (FPos < FS.size() && FS[FPos] != u'\n') ++FPos;
            } else if (FPos < FS.size() && FS[FPos] == u'{') {
                Comment(QStringLiteral("}"));
            } else if (FS.mid(FPos, 2) == u"(*") {
                Comment(QStringLiteral("*)"));
            } else {
                return;
            }
        }
    }
    void Comment(const QString& Close) {
        const int line = FLine, col = int(FPos - FLineStart + 1);
        FPos += Close.size() == 1 ? 1 : 2;
        while (FPos < FS.size() && FS.mid(FPos, Close.size()) != Close) {
            if (FS[FPos] == u'\n') NewLine();
            ++FPos;
        }
        if (FPos >= FS.size()) throw TCompileError{QStringLiteral("Unterminated comment"), line, col};
        FPos += Close.size();
    }
    void Number(TToken& t) {
        const qsizetype b = FPos;
        if (FS[FPos] == u'$') {
            ++FPos;
            while (FPos < FS.size() && IsHex(FS[FPos])) ++FPos;
            bool ok = false;
            t.I = FS.mid(b + 1, FPos - b - 1).toLongLong(&ok, 16);
            if (!ok) throw TCompileError{QStringLiteral("Invalid number"), t.Line, t.Col};
            t.Kind = TTok::Int;
            return;
        }
        while (FPos < FS.size() && FS[FPos].isDigit()) ++FPos;
        bool isFloat = false;
        if (FPos + 1 < FS.size() && FS[FPos] == u'.' && FS[FPos + 1].isDigit()) {
            isFloat = true;
            ++FPos;
            while (FPos < FS.size() && FS[FPos].isDigit()) ++FPos;
        }
        if (FPos < FS.size() && FS[FPos].toLower() == u'e' &&
            (FPos + 1 < FS.size() && (FS[FPos + 1].isDigit() ||
                                      ((FS[FPos + 1] == u'-' || FS[FPos + 1] == u'+') && FPos + 2 < FS.size() && FS[FPos + 2].isDigit())))) {
            isFloat = true;
            FPos += 2;
            while (FPos < FS.size() && FS[FPos].isDigit()) ++FPos;
        }
        const QString text = FS.mid(b, FPos - b);
        bool ok = false;
        if (isFloat) {
            t.Kind = TTok::Float;
            t.D = text.toDouble(&ok);
        } else {
            t.Kind = TTok::Int;
            t.I = text.toLongLong(&ok);
            if (!ok) { t.Kind = TTok::Float; t.D = text.toDouble(&ok); }
        }
        if (!ok) throw TCompileError{QStringLiteral("Invalid number"), t.Line, t.Col};
    }
    void String(TToken& t) {
        t.Kind = TTok::Str;
        while (FPos < FS.size() && (FS[FPos] == u'\'' || FS[FPos] == u'#')) {
            if (FS[FPos] == u'#') {
                ++FPos;
                const qsizetype b = FPos;
                bool hex = FPos < FS.size() && FS[FPos] == u'$';
                if (hex) ++FPos;
                while (FPos < FS.size() && (hex ? IsHex(FS[FPos]) : FS[FPos].isDigit())) ++FPos;
                bool ok = false;
                const uint code = FS.mid(hex ? b + 1 : b, FPos - b - (hex ? 1 : 0)).toUInt(&ok, hex ? 16 : 10);
                if (!ok || code > 0xFFFF) throw TCompileError{QStringLiteral("Invalid character code"), t.Line, t.Col};
                t.Text += QChar(char16_t(code));
                continue;
            }
            ++FPos;
            for (;;) {
                if (FPos >= FS.size() || FS[FPos] == u'\n')
                    throw TCompileError{QStringLiteral("Unterminated string"), t.Line, t.Col};
                if (FS[FPos] == u'\'') {
                    if (FPos + 1 < FS.size() && FS[FPos + 1] == u'\'') { t.Text += u'\''; FPos += 2; continue; }
                    ++FPos;
                    break;
                }
                t.Text += FS[FPos++];
            }
        }
    }
};

bool IsWord(const TToken& t, const char* W) {
    return t.Kind == TTok::Ident && t.Text.compare(QLatin1String(W), Qt::CaseInsensitive) == 0;
}

struct TVarInfo {
    int Slot = 0;
    bool Local = false;
    std::int64_t Low = 0;
};

class TParser {
public:
    TParser(TProgram& P, int Unit, std::vector<TToken> Tokens, QSet<QString>& Loading)
        : P(P), FUnit(Unit), T(std::move(Tokens)), FLoading(Loading) {}

    void Program() {
        if (IsWord(Cur(), "program")) {
            Next();
            ExpectIdent();
            Expect(";");
        }
        if (IsWord(Cur(), "uses")) Uses();
        Declarations();
        if (IsWord(Cur(), "begin")) {
            PStmt body = Compound();
            if (Cur().Kind != TTok::End) Expect(".");
            P.Bodies.push_back(std::move(body));
        } else if (Cur().Kind != TTok::End) {
            Fail(QStringLiteral("'begin' expected"));
        }
        if (Cur().Kind != TTok::End && !(Cur().Kind == TTok::Sym && Cur().Text == u"."))
            Fail(QStringLiteral("Unexpected text after the end of the program"));
    }

private:
    TProgram& P;
    int FUnit;
    std::vector<TToken> T;
    size_t FPos = 0;
    QSet<QString>& FLoading;
    QHash<QString, TVarInfo> FGlobals;
    QHash<QString, TScriptValue> FConsts;
    QHash<QString, TVarInfo> FLocals;
    TRoutine* FRoutine = nullptr;
    int FLastLine = 0;
    int FLoopDepth = 0;
    int FNesting = 0;
    // Nested statements and expressions: a bound keeps the parser's stack (and the evaluator's) small.
    struct TNest {
        TParser& P;
        explicit TNest(TParser& Parser) : P(Parser) {
            if (++P.FNesting > 200) P.Fail(QStringLiteral("Too deeply nested"));
        }
        ~TNest() { --P.FNesting; }
    };

    const TToken& Cur() const { return T[FPos]; }
    const TToken& Peek(size_t n = 1) const { return T[std::min(FPos + n, T.size() - 1)]; }
    void Next() { if (FPos + 1 < T.size()) ++FPos; }
    [[noreturn]] void Fail(const QString& M) const { throw TCompileError{M, Cur().Line, Cur().Col}; }
    bool IsSym(const char* S) const { return Cur().Kind == TTok::Sym && Cur().Text == QLatin1String(S); }
    bool EatSym(const char* S) {
        if (!IsSym(S)) return false;
        Next();
        return true;
    }
    bool EatWord(const char* W) {
        if (!IsWord(Cur(), W)) return false;
        Next();
        return true;
    }
    void Expect(const char* S) {
        if (!EatSym(S)) Fail(QStringLiteral("'%1' expected").arg(QLatin1String(S)));
    }
    void ExpectWord(const char* W) {
        if (!EatWord(W)) Fail(QStringLiteral("'%1' expected").arg(QLatin1String(W)));
    }
    QString ExpectIdent() {
        if (Cur().Kind != TTok::Ident || IsReserved(Cur().Text)) Fail(QStringLiteral("Identifier expected"));
        const QString s = Cur().Text;
        Next();
        return s;
    }
    static bool IsReserved(const QString& W) {
        static const QSet<QString> words = {"BEGIN", "END", "IF", "THEN", "ELSE", "WHILE", "DO", "FOR", "TO", "DOWNTO",
                                            "REPEAT", "UNTIL", "CASE", "OF", "VAR", "CONST", "PROCEDURE", "FUNCTION",
                                            "TRY", "EXCEPT", "FINALLY", "RAISE", "AND", "OR", "NOT", "XOR", "DIV",
                                            "MOD", "SHL", "SHR", "IN", "USES", "ARRAY", "NIL", "PROGRAM", "ON"};
        return words.contains(W.toUpper());
    }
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

    // ---- declarations
    void Uses() {
        Next();
        do {
            if (Cur().Kind != TTok::Str && Cur().Kind != TTok::Ident) Fail(QStringLiteral("Unit name expected"));
            QString name = Cur().Text;
            if (Cur().Kind == TTok::Ident) name += QStringLiteral(".pas");
            Next();
            LoadUnit(name);
        } while (EatSym(","));
        Expect(";");
    }

    void LoadUnit(const QString& Name) {
        const int line = T[FPos - 1].Line, col = T[FPos - 1].Col;
        const QString key = Name.toLower();
        if (FLoading.contains(key)) return;  // used twice, or in a circle: once is enough
        FLoading.insert(key);
        QString text, err;
        if (!P.Component || !P.Component->LoadUnit(Name, text, err)) throw TCompileError{err, line, col};
        P.UnitNames << Name;
        const int unit = int(P.UnitNames.size() - 1);
        TLexer lx(text);
        std::vector<TToken> tokens;
        try {
            tokens = lx.Run();
        } catch (TCompileError& e) {
            throw TUnitError{e, unit};
        }
        TParser sub(P, unit, std::move(tokens), FLoading);
        try {
            sub.Program();
        } catch (TUnitError&) {
            throw;
        } catch (TCompileError& e) {
            throw TUnitError{e, unit};
        }
        // The unit's names are the script's names too.
        for (auto it = sub.FGlobals.cbegin(); it != sub.FGlobals.cend(); ++it) FGlobals.insert(it.key(), it.value());
        for (auto it = sub.FConsts.cbegin(); it != sub.FConsts.cend(); ++it) FConsts.insert(it.key(), it.value());
    }

public:
    struct TUnitError {
        TCompileError E;
        int Unit;
    };

private:
    void Declarations() {
        for (;;) {
            if (EatWord("var")) VarSection();
            else if (EatWord("const")) ConstSection();
            else if (IsWord(Cur(), "procedure") || IsWord(Cur(), "function")) Routine();
            else if (IsWord(Cur(), "uses")) Uses();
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
                lo = ConstInt();
                Expect("..");
                hi = ConstInt();
                Expect("]");
                fixed = true;
            }
            ExpectWord("of");
            const TTypeInfo elem = Type();
            if (fixed) {
                if (hi - lo + 1 < 0 || hi - lo + 1 > 16 * 1024 * 1024) Fail(QStringLiteral("Array too large"));
                info.Init = TScriptValue::Array(TScriptArray(size_t(hi - lo + 1), elem.Init));
                info.Low = lo;
            } else {
                info.Init = TScriptValue::Array({});
            }
            return info;
        }
        const QString t = ExpectIdent().toLower();
        if (t == u"integer" || t == u"cardinal" || t == u"word" || t == u"byte" || t == u"longint" || t == u"int64" ||
            t == u"smallint")
            info.Init = TScriptValue(std::int64_t(0));
        else if (t == u"string" || t == u"widestring" || t == u"ansistring" || t == u"char" || t == u"widechar")
            info.Init = TScriptValue(QString());
        else if (t == u"boolean")
            info.Init = TScriptValue(false);
        else if (t == u"double" || t == u"extended" || t == u"single" || t == u"real" || t == u"tdatetime" || t == u"currency")
            info.Init = TScriptValue(0.0);
        return info;  // objects and variants start as nil
    }

    std::int64_t ConstInt() {
        PExpr e = Expression();
        auto* c = dynamic_cast<TConst*>(e.get());
        if (!c) Fail(QStringLiteral("Constant expression expected"));
        return c->V.ToInt();
    }

    void VarSection() {
        while (Cur().Kind == TTok::Ident && !IsReserved(Cur().Text)) {
            QStringList names;
            do names << ExpectIdent(); while (EatSym(","));
            TTypeInfo type;
            if (EatSym(":")) type = Type();
            PExpr init;
            if (EatSym("=")) init = Expression();
            Expect(";");
            for (const QString& n : names) {
                const QString key = n.toUpper();
                if (FRoutine) {
                    const int slot = FRoutine->LocalCount++;
                    FLocals.insert(key, {slot, true, type.Low});
                    if (auto* c = dynamic_cast<TConst*>(init.get())) FRoutine->LocalInits.push_back({slot, c->V});
                    else if (type.Init.Kind != TScriptValue::vNull) FRoutine->LocalInits.push_back({slot, type.Init});
                } else {
                    const int slot = int(P.Globals.size());
                    P.Globals.emplace_back();
                    FGlobals.insert(key, {slot, false, type.Low});
                    if (auto* c = dynamic_cast<TConst*>(init.get())) P.GlobalInits.push_back({slot, c->V});
                    else if (type.Init.Kind != TScriptValue::vNull) P.GlobalInits.push_back({slot, type.Init});
                }
            }
        }
    }

    void ConstSection() {
        while (Cur().Kind == TTok::Ident && !IsReserved(Cur().Text)) {
            const QString name = ExpectIdent();
            if (EatSym(":")) Type();
            Expect("=");
            PExpr e = Expression();
            auto* c = dynamic_cast<TConst*>(e.get());
            if (!c) Fail(QStringLiteral("Constant expression expected"));
            FConsts.insert(name.toUpper(), c->V);
            Expect(";");
        }
    }

    void Routine() {
        const bool isFunction = IsWord(Cur(), "function");
        Next();
        if (FRoutine) Fail(QStringLiteral("Nested routines are not supported"));
        const QString name = ExpectIdent();
        const QString key = name.toUpper();
        auto r = std::make_unique<TRoutine>();
        r->Name = name;
        r->Unit = FUnit;
        TRoutine* rp = r.get();
        int index;
        if (P.RoutineIndex.contains(key)) {
            index = P.RoutineIndex.value(key);
            if (P.Routines[size_t(index)]->Body) Fail(QStringLiteral("Identifier redeclared: '%1'").arg(name));
            P.Routines[size_t(index)] = std::move(r);
        } else {
            index = int(P.Routines.size());
            P.Routines.push_back(std::move(r));
            P.RoutineIndex.insert(key, index);
        }
        FRoutine = rp;
        FLocals.clear();
        if (EatSym("(")) {
            while (!EatSym(")")) {
                bool isVar = false;
                if (EatWord("var") || EatWord("out")) isVar = true;
                else EatWord("const");
                QStringList names;
                do names << ExpectIdent(); while (EatSym(","));
                TTypeInfo type;
                if (EatSym(":")) type = Type();
                PExpr def;
                if (EatSym("=")) def = Expression();
                for (const QString& n : names) {
                    const int slot = rp->LocalCount++;
                    FLocals.insert(n.toUpper(), {slot, true, type.Low});
                    TParamInfo pi;
                    pi.Name = n;
                    pi.IsVar = isVar;
                    if (auto* c = dynamic_cast<TConst*>(def.get())) {
                        auto d = std::make_unique<TConst>();
                        d->V = c->V;
                        pi.Default = std::move(d);
                    }
                    rp->Params.push_back(std::move(pi));
                }
                if (!EatSym(";") && !IsSym(")")) Fail(QStringLiteral("';' or ')' expected"));
            }
        }
        if (isFunction) {
            Expect(":");
            const TTypeInfo t = Type();
            rp->ResultSlot = rp->LocalCount++;
            if (t.Init.Kind != TScriptValue::vNull) rp->LocalInits.push_back({rp->ResultSlot, t.Init});
        }
        Expect(";");
        if (EatWord("forward")) {
            Expect(";");
            FRoutine = nullptr;
            return;
        }
        while (IsWord(Cur(), "var") || IsWord(Cur(), "const")) {
            if (EatWord("var")) VarSection();
            else if (EatWord("const")) ConstSection();
        }
        rp->Body = Compound();
        Expect(";");
        FRoutine = nullptr;
        FLocals.clear();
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
        auto atEnd = [&] {
            if (Cur().Kind == TTok::End) return true;
            for (const char* e : Ends)
                if (IsWord(Cur(), e)) return true;
            return false;
        };
        while (!atEnd()) {
            if (EatSym(";")) continue;
            PStmt s = Statement();
            if (s) Out.push_back(std::move(s));
            if (!atEnd() && !EatSym(";")) Fail(QStringLiteral("';' expected"));
        }
        if (Cur().Kind == TTok::End) Fail(QStringLiteral("'%1' expected").arg(QLatin1String(*Ends.begin())));
    }

    PStmt Statement() {
        TNest nest(*this);
        const TToken& t = Cur();
        if (IsSym(";")) return nullptr;  // the empty statement: "while True do;"
        if (t.Kind == TTok::Ident) {
            if (IsWord(t, "begin")) return Compound();
            if (IsWord(t, "if")) return If();
            if (IsWord(t, "while")) return While();
            if (IsWord(t, "repeat")) return Repeat();
            if (IsWord(t, "for")) return For();
            if (IsWord(t, "case")) return Case();
            if (IsWord(t, "try")) return Try();
            if (IsWord(t, "raise")) {
                auto r = MakeStmt<TRaise>();
                Next();
                if (!IsSym(";") && !IsWord(Cur(), "end") && !IsWord(Cur(), "except") && !IsWord(Cur(), "finally") && !IsWord(Cur(), "else"))
                    r->E = Expression();
                return r;
            }
            if (IsWord(t, "exit") || IsWord(t, "break") || IsWord(t, "continue")) {
                auto j = MakeStmt<TJump>();
                j->Kind = IsWord(t, "exit") ? TFlow::Exit : IsWord(t, "break") ? TFlow::Break : TFlow::Continue;
                if (j->Kind != TFlow::Exit && FLoopDepth == 0) Fail(QStringLiteral("'%1' outside a loop").arg(t.Text));
                Next();
                if (j->Kind == TFlow::Exit && EatSym("(")) {
                    if (!FRoutine || FRoutine->ResultSlot < 0) Fail(QStringLiteral("Exit with a value outside a function"));
                    j->Value = Expression();
                    j->ResultSlot = FRoutine->ResultSlot;
                    Expect(")");
                }
                return j;
            }
            if (IsWord(t, "end") || IsWord(t, "else") || IsWord(t, "until")) return nullptr;
        }
        const int line = Cur().Line, col = Cur().Col;
        const bool lineStart = line != FLastLine;
        FLastLine = line;
        PExpr target = Designator(true);
        if (EatSym(":=")) {
            if (!target->IsLValue()) Fail(QStringLiteral("Left side cannot be assigned to"));
            auto a = std::make_unique<TAssign>();
            a->Line = line;
            a->Col = col;
            a->Unit = FUnit;
            a->LineStart = lineStart;
            a->Target = std::move(target);
            a->Value = Expression();
            return a;
        }
        auto s = std::make_unique<TExprStmt>();
        s->Line = line;
        s->Col = col;
        s->Unit = FUnit;
        s->LineStart = lineStart;
        // A bare procedure name is a call.
        if (auto* ref = dynamic_cast<TProcRef*>(target.get())) {
            auto call = std::make_unique<TCallExpr>();
            call->Line = ref->Line;
            call->Col = ref->Col;
            call->Routine = P.RoutineIndex.value(ref->Name.toUpper());
            CheckArgs(*call);
            target = std::move(call);
        }
        s->E = std::move(target);
        return s;
    }

    PStmt If() {
        auto s = MakeStmt<TIf>();
        Next();
        s->Cond = Expression();
        ExpectWord("then");
        s->Then = Statement();
        if (EatWord("else")) s->Else = Statement();
        return s;
    }
    PStmt While() {
        auto s = MakeStmt<TWhile>();
        Next();
        s->Cond = Expression();
        ExpectWord("do");
        ++FLoopDepth;
        s->Body = Statement();
        HookEveryPass(s->Body.get());
        --FLoopDepth;
        return s;
    }
    PStmt Repeat() {
        auto s = MakeStmt<TWhile>();
        Next();
        s->TestAfter = true;
        s->Until = true;
        auto body = Make<TBlock>();
        ++FLoopDepth;
        StatementList(body->Items, {"until"});
        --FLoopDepth;
        ExpectWord("until");
        HookEveryPass(body.get());
        s->Body = std::move(body);
        s->Cond = Expression();
        return s;
    }
    PStmt For() {
        auto s = MakeStmt<TFor>();
        Next();
        s->Var = Designator(false);
        if (!s->Var->IsLValue()) Fail(QStringLiteral("Variable expected"));
        Expect(":=");
        s->From = Expression();
        if (EatWord("downto")) s->Down = true;
        else ExpectWord("to");
        s->To = Expression();
        ExpectWord("do");
        ++FLoopDepth;
        s->Body = Statement();
        HookEveryPass(s->Body.get());
        --FLoopDepth;
        return s;
    }
    PStmt Case() {
        auto s = MakeStmt<TCase>();
        Next();
        s->Selector = Expression();
        ExpectWord("of");
        while (!IsWord(Cur(), "end") && !IsWord(Cur(), "else")) {
            if (Cur().Kind == TTok::End) Fail(QStringLiteral("'end' expected"));
            TCase::TBranch b;
            do {
                b.Values.push_back(Expression());
                b.RangeEnds.push_back(EatSym("..") ? Expression() : nullptr);
            } while (EatSym(","));
            Expect(":");
            b.Body = Statement();
            s->Branches.push_back(std::move(b));
            if (!EatSym(";") && !IsWord(Cur(), "end") && !IsWord(Cur(), "else")) Fail(QStringLiteral("';' expected"));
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
        auto s = MakeStmt<TTry>();
        Next();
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
            if (IsWord(Cur(), "on")) {
                // on E: Exception do statement [else statements]
                Next();
                const QString var = ExpectIdent();
                if (EatSym(":")) ExpectIdent();
                ExpectWord("do");
                s->ExceptVar = VariableFor(var);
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

    // The variable of an exception handler: a known variable, else a new local (or global) one.
    PExpr VariableFor(const QString& Name) {
        const QString key = Name.toUpper();
        if (!FLocals.contains(key) && !FGlobals.contains(key)) {
            if (FRoutine) FLocals.insert(key, {FRoutine->LocalCount++, true, 0});
            else {
                FGlobals.insert(key, {int(P.Globals.size()), false, 0});
                P.Globals.emplace_back();
            }
        }
        const TVarInfo v = FLocals.contains(key) ? FLocals.value(key) : FGlobals.value(key);
        if (v.Local) {
            auto l = Make<TLocal>();
            l->Slot = v.Slot;
            return l;
        }
        auto g = Make<TGlobal>();
        g->Slot = v.Slot;
        return g;
    }

    // ---- expressions
    PExpr Expression() {
        PExpr l = Simple();
        for (;;) {
            int op = -1;
            if (IsSym("=")) op = opEq;
            else if (IsSym("<>")) op = opNe;
            else if (IsSym("<")) op = opLt;
            else if (IsSym(">")) op = opGt;
            else if (IsSym("<=")) op = opLe;
            else if (IsSym(">=")) op = opGe;
            else if (IsWord(Cur(), "in")) op = opIn;
            if (op < 0) return l;
            l = Bin(op, std::move(l), [this] { return Simple(); });
        }
    }
    PExpr Simple() {
        PExpr l = Term();
        for (;;) {
            int op = -1;
            if (IsSym("+")) op = opAdd;
            else if (IsSym("-")) op = opSub;
            else if (IsWord(Cur(), "or")) op = opOr;
            else if (IsWord(Cur(), "xor")) op = opXor;
            if (op < 0) return l;
            l = Bin(op, std::move(l), [this] { return Term(); });
        }
    }
    PExpr Term() {
        PExpr l = Factor();
        for (;;) {
            int op = -1;
            if (IsSym("*")) op = opMul;
            else if (IsSym("/")) op = opDiv;
            else if (IsWord(Cur(), "div")) op = opIntDiv;
            else if (IsWord(Cur(), "mod")) op = opMod;
            else if (IsWord(Cur(), "and")) op = opAnd;
            else if (IsWord(Cur(), "shl")) op = opShl;
            else if (IsWord(Cur(), "shr")) op = opShr;
            if (op < 0) return l;
            l = Bin(op, std::move(l), [this] { return Factor(); });
        }
    }
    template <class F>
    PExpr Bin(int Op, PExpr L, F&& Right) {
        auto b = Make<TBinary>();
        Next();
        b->Op = Op;
        b->L = std::move(L);
        b->R = Right();
        return Fold(std::move(b));
    }
    // Constant operands are folded, so that constants and array bounds may be expressions.
    PExpr Fold(std::unique_ptr<TBinary> B) {
        auto* l = dynamic_cast<TConst*>(B->L.get());
        auto* r = dynamic_cast<TConst*>(B->R.get());
        if (!l || !r || l->V.Kind == TScriptValue::vArr || r->V.Kind == TScriptValue::vArr) return B;
        std::vector<TScriptValue> none(1);
        TExec x{P, none.data()};
        try {
            auto c = Make<TConst>();
            c->V = BinaryOp(*B, x, B->Op, l->V, r->V);
            return c;
        } catch (const TRuntimeError&) {
            return B;  // division by zero and the like: the error comes when the line runs
        }
    }
    PExpr Factor() {
        TNest nest(*this);
        const TToken t = Cur();
        if (t.Kind == TTok::Int || t.Kind == TTok::Float || t.Kind == TTok::Str) {
            auto c = Make<TConst>();
            c->V = t.Kind == TTok::Int ? TScriptValue(t.I) : t.Kind == TTok::Float ? TScriptValue(t.D) : TScriptValue(t.Text);
            Next();
            return c;
        }
        if (IsWord(t, "not") || IsSym("-") || IsSym("+")) {
            const bool plus = IsSym("+");
            auto u = Make<TUnary>();
            u->Op = IsWord(t, "not") ? opNot : opNeg;
            Next();
            u->E = Factor();
            if (plus) return std::move(u->E);
            if (auto* c = dynamic_cast<TConst*>(u->E.get())) {
                std::vector<TScriptValue> none(1);
                TExec x{P, none.data()};
                auto k = Make<TConst>();
                k->V = u->Eval(x);
                (void)c;
                return k;
            }
            return u;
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
                    a->RangeEnds.push_back(EatSym("..") ? Expression() : nullptr);
                } while (EatSym(","));
            }
            Expect("]");
            return a;
        }
        if (IsWord(t, "nil")) {
            Next();
            return Make<TConst>();
        }
        if (EatSym("@")) {
            const QString name = ExpectIdent();
            if (!P.RoutineIndex.contains(name.toUpper())) Fail(QStringLiteral("Unknown routine '%1'").arg(name));
            auto r = Make<TProcRef>();
            r->Name = name;
            return r;
        }
        if (t.Kind == TTok::Ident) return Designator(false);
        Fail(t.Kind == TTok::End ? QStringLiteral("Unexpected end of file") : QStringLiteral("Expression expected"));
    }

    std::vector<PExpr> Arguments() {
        std::vector<PExpr> args;
        if (!EatSym("(")) return args;
        if (!IsSym(")")) {
            do args.push_back(Expression()); while (EatSym(","));
        }
        Expect(")");
        return args;
    }

    void CheckArgs(TCallExpr& C) {
        const TRoutine& r = *P.Routines[size_t(C.Routine)];
        size_t required = 0;
        for (const TParamInfo& p : r.Params) if (!p.Default) ++required;
        if (C.Args.size() < required) Fail(QStringLiteral("Not enough actual parameters for '%1'").arg(r.Name));
        if (C.Args.size() > r.Params.size()) Fail(QStringLiteral("Too many actual parameters for '%1'").arg(r.Name));
        for (size_t i = 0; i < C.Args.size(); ++i)
            if (r.Params[i].IsVar && !C.Args[i]->IsLValue())
                Fail(QStringLiteral("Variable expected for the var parameter '%1'").arg(r.Params[i].Name));
    }

    // A name and what follows it: .member, [index], (arguments).
    PExpr Designator(bool Statement) {
        const TToken t = Cur();
        const QString name = ExpectIdent();
        const QString key = name.toUpper();
        PExpr e;
        auto var = [&](const TVarInfo& v) -> PExpr {
            if (v.Local) {
                auto l = std::make_unique<TLocal>();
                l->Slot = v.Slot;
                l->Line = t.Line, l->Col = t.Col, l->Unit = FUnit;
                FLow = v.Low;
                return l;
            }
            auto g = std::make_unique<TGlobal>();
            g->Slot = v.Slot;
            g->Line = t.Line, g->Col = t.Col, g->Unit = FUnit;
            FLow = v.Low;
            return g;
        };
        FLow = 0;
        if (FLocals.contains(key)) {
            e = var(FLocals.value(key));
        } else if (FRoutine && FRoutine->ResultSlot >= 0 && (key == u"RESULT" || key == FRoutine->Name.toUpper()) &&
                   !IsSym("(")) {
            e = var({FRoutine->ResultSlot, true, 0});
        } else if (FGlobals.contains(key)) {
            e = var(FGlobals.value(key));
        } else if (FConsts.contains(key)) {
            auto c = std::make_unique<TConst>();
            c->V = FConsts.value(key);
            e = std::move(c);
        } else if (key == u"TRUE" || key == u"FALSE") {
            auto c = std::make_unique<TConst>();
            c->V = TScriptValue(key == u"TRUE");
            e = std::move(c);
        } else if (key == u"NIL" || key == u"NULL") {
            e = std::make_unique<TConst>();
        } else if (P.RoutineIndex.contains(key)) {
            const int index = P.RoutineIndex.value(key);
            const bool isProc = P.Routines[size_t(index)]->ResultSlot < 0;
            if (!IsSym("(") && isProc && !Statement) {
                auto r = std::make_unique<TProcRef>();
                r->Name = P.Routines[size_t(index)]->Name;
                e = std::move(r);
            } else if (!IsSym("(") && isProc && Statement && !IsSym(":=")) {
                auto r = std::make_unique<TProcRef>();
                r->Name = P.Routines[size_t(index)]->Name;
                e = std::move(r);
            } else {
                auto c = std::make_unique<TCallExpr>();
                c->Line = t.Line, c->Col = t.Col, c->Unit = FUnit;
                c->Routine = index;
                c->Args = Arguments();
                CheckArgs(*c);
                e = std::move(c);
            }
        } else {
            QString error;
            e = OuterNameExpr(P, name, key, [this] { return Arguments(); }, error);
            if (!e) throw TCompileError{error, t.Line, t.Col};
        }
        e->Line = t.Line, e->Col = t.Col, e->Unit = FUnit;
        return Postfix(std::move(e));
    }
    std::int64_t FLow = 0;

    PExpr Postfix(PExpr E) {
        for (;;) {
            if (IsSym(".")) {
                Next();
                auto m = Make<TMember>();
                m->Name = Cur().Kind == TTok::Ident ? Cur().Text : QString();
                if (m->Name.isEmpty()) Fail(QStringLiteral("Member name expected"));
                Next();
                m->Object = std::move(E);
                if (IsSym("(")) {
                    m->Call = true;
                    m->Args = Arguments();
                }
                E = std::move(m);
                FLow = 0;
            } else if (IsSym("[")) {
                auto ix = Make<TIndex>();
                Next();
                do ix->Index.push_back(Expression()); while (EatSym(","));
                Expect("]");
                ix->Base = std::move(E);
                ix->Low = FLow;
                FLow = 0;
                E = std::move(ix);
            } else if (IsSym("^")) {
                Next();
            } else {
                return E;
            }
        }
    }
};
}  // namespace

bool ParsePascal(const QString& Source, TProgram& P, TScriptError& Error) {
    QSet<QString> loading;
    try {
        TLexer lx(Source);
        TParser parser(P, 0, lx.Run(), loading);
        parser.Program();
        for (const auto& r : P.Routines)
            if (!r->Body) throw TCompileError{QStringLiteral("Unsatisfied forward declaration: '%1'").arg(r->Name), 1, 1};
        // Unit bodies were added while their uses clauses were read: before the script's own body.
        return true;
    } catch (const TParser::TUnitError& e) {
        Error = {e.E.Message, P.UnitNames.value(e.Unit), e.E.Line, e.E.Col};
    } catch (const TCompileError& e) {
        Error = {e.Message, QString(), e.Line, e.Col};
    }
    return false;
}

}  // namespace ScriptTree
