#include "ParserKit.h"

namespace ScriptTree::Kit {

bool ReadNumber(const QString& S, qsizetype& Pos, TToken& T, bool Hex) {
    const qsizetype b = Pos;
    bool ok = false;
    if (Hex) {
        auto isHex = [](QChar c) { return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'); };
        while (Pos < S.size() && isHex(S[Pos])) ++Pos;
        T.Kind = TTok::Int;
        T.I = S.mid(b, Pos - b).toLongLong(&ok, 16);
        return ok;
    }
    while (Pos < S.size() && S[Pos].isDigit()) ++Pos;
    bool isFloat = false;
    if (Pos + 1 < S.size() && S[Pos] == u'.' && S[Pos + 1].isDigit()) {
        isFloat = true;
        ++Pos;
        while (Pos < S.size() && S[Pos].isDigit()) ++Pos;
    }
    if (Pos + 1 < S.size() && S[Pos].toLower() == u'e' &&
        (S[Pos + 1].isDigit() || ((S[Pos + 1] == u'-' || S[Pos + 1] == u'+') && Pos + 2 < S.size() && S[Pos + 2].isDigit()))) {
        isFloat = true;
        Pos += 2;
        while (Pos < S.size() && S[Pos].isDigit()) ++Pos;
    }
    const QString text = S.mid(b, Pos - b);
    if (!isFloat) {
        T.Kind = TTok::Int;
        T.I = text.toLongLong(&ok);
        if (ok) return true;
    }
    T.Kind = TTok::Float;
    T.D = text.toDouble(&ok);
    return ok;
}

TScriptValue TBaseParser::TypeInit(const QString& TypeName) {
    const QString t = TypeName.toLower();
    static const QSet<QString> ints = {"integer", "int", "long", "short", "byte", "word", "cardinal", "int64",
                                       "longint", "smallint", "unsigned"};
    static const QSet<QString> strs = {"string", "widestring", "ansistring", "char", "widechar", "wchar_t"};
    static const QSet<QString> floats = {"double", "float", "single", "extended", "real", "currency", "tdatetime"};
    if (ints.contains(t)) return TScriptValue(std::int64_t(0));
    if (strs.contains(t)) return TScriptValue(QString());
    if (t == u"boolean" || t == u"bool") return TScriptValue(false);
    if (floats.contains(t)) return TScriptValue(0.0);
    return TScriptValue();
}

PExpr TBaseParser::VarNode(const TVarInfo& V, const TToken& At) {
    PExpr e;
    if (V.Local) {
        auto l = std::make_unique<TLocal>();
        l->Slot = V.Slot;
        e = std::move(l);
    } else {
        auto g = std::make_unique<TGlobal>();
        g->Slot = V.Slot;
        e = std::move(g);
    }
    e->Line = At.Line, e->Col = At.Col, e->Unit = FUnit;
    return e;
}

PExpr TBaseParser::Declare(const QString& Name, const TScriptValue& Init, bool HasInit) {
    const QString key = Key(Name);
    TVarInfo v;
    if (FRoutine) {
        v = {FRoutine->LocalCount++, true};
        FLocals.insert(key, v);
        if (HasInit) FRoutine->LocalInits.push_back({v.Slot, Init});
    } else {
        v = {int(P.Globals.size()), false};
        P.Globals.emplace_back();
        FGlobals.insert(key, v);
        if (HasInit) P.GlobalInits.push_back({v.Slot, Init});
    }
    return VarNode(v, Cur());
}

PExpr TBaseParser::VariableFor(const QString& Name) {
    const QString key = Key(Name);
    if (FLocals.contains(key)) return VarNode(FLocals.value(key), Cur());
    if (!FRoutine && FGlobals.contains(key)) return VarNode(FGlobals.value(key), Cur());
    return Declare(Name, TScriptValue(), false);
}

TRoutine* TBaseParser::BeginRoutine(const QString& Name, bool IsFunction, bool Predeclared) {
    if (FRoutine) Fail(QStringLiteral("Nested routines are not supported"));
    const QString key = Key(Name);
    auto r = std::make_unique<TRoutine>();
    r->Name = Name;
    r->Unit = FUnit;
    TRoutine* rp = r.get();
    if (P.RoutineIndex.contains(key)) {
        const int index = P.RoutineIndex.value(key);
        if (P.Routines[size_t(index)]->Body || !Predeclared)
            Fail(QStringLiteral("Identifier redeclared: '%1'").arg(Name));
        P.Routines[size_t(index)] = std::move(r);
    } else {
        P.RoutineIndex.insert(key, int(P.Routines.size()));
        P.Routines.push_back(std::move(r));
    }
    FRoutine = rp;
    FLocals.clear();
    if (IsFunction) rp->ResultSlot = -2;  // given its slot after the parameters
    return rp;
}

void TBaseParser::AddParam(TRoutine* R, const QString& Name, bool IsVar, PExpr Default, const QString& TypeName) {
    Q_UNUSED(TypeName);
    const QString key = Key(Name);
    if (FLocals.contains(key)) Fail(QStringLiteral("Identifier redeclared: '%1'").arg(Name));
    FLocals.insert(key, {R->LocalCount++, true});
    TParamInfo pi;
    pi.Name = Name;
    pi.IsVar = IsVar;
    if (Default) {
        auto* c = dynamic_cast<TConst*>(Default.get());
        if (!c) Fail(QStringLiteral("Constant expression expected"));
        auto d = std::make_unique<TConst>();
        d->V = c->V;
        pi.Default = std::move(d);
    }
    R->Params.push_back(std::move(pi));
}

void TBaseParser::EndRoutine() {
    FRoutine = nullptr;
    FLocals.clear();
}

std::vector<PExpr> TBaseParser::CallArguments(const char* Open, const char* Close) {
    std::vector<PExpr> args;
    if (!EatSym(Open)) return args;
    if (!IsSym(Close)) {
        do args.push_back(Expression()); while (EatSym(","));
    }
    Expect(Close);
    return args;
}

void TBaseParser::CheckArgs(TCallExpr& C) {
    const TRoutine& r = *P.Routines[size_t(C.Routine)];
    size_t required = 0;
    for (const TParamInfo& p : r.Params) if (!p.Default) ++required;
    if (C.Args.size() < required) Fail(QStringLiteral("Not enough actual parameters for '%1'").arg(r.Name));
    if (C.Args.size() > r.Params.size()) Fail(QStringLiteral("Too many actual parameters for '%1'").arg(r.Name));
    for (size_t i = 0; i < C.Args.size(); ++i)
        if (r.Params[i].IsVar && !C.Args[i]->IsLValue())
            Fail(QStringLiteral("Variable expected for the var parameter '%1'").arg(r.Params[i].Name));
}

PExpr TBaseParser::Designator(bool Statement, const char* AssignSym) {
    const TToken t = Cur();
    const QString name = ExpectIdent();
    const QString key = Key(name);
    PExpr e;
    if (FLocals.contains(key)) {
        e = VarNode(FLocals.value(key), t);
    } else if (FRoutine && FRoutine->ResultSlot >= 0 && (key == u"RESULT" || key == Key(FRoutine->Name)) && !IsSym("(")) {
        e = VarNode({FRoutine->ResultSlot, true}, t);
    } else if (FGlobals.contains(key)) {
        e = VarNode(FGlobals.value(key), t);
    } else if (FConsts.contains(key)) {
        auto c = std::make_unique<TConst>();
        c->V = FConsts.value(key);
        e = std::move(c);
    } else if (key == u"TRUE" || key == u"FALSE") {
        auto c = std::make_unique<TConst>();
        c->V = TScriptValue(key == u"TRUE");
        e = std::move(c);
    } else if (key == u"NIL" || key == u"NULL" || key == u"NOTHING") {
        e = std::make_unique<TConst>();
    } else if (P.RoutineIndex.contains(key)) {
        const int index = P.RoutineIndex.value(key);
        const bool isProc = P.Routines[size_t(index)]->ResultSlot == -1;
        if (!IsSym("(") && (isProc || FBareRoutineIsRef) && (!Statement || !IsSym(AssignSym))) {
            auto r = std::make_unique<TProcRef>();
            r->Name = P.Routines[size_t(index)]->Name;
            e = std::move(r);
        } else {
            auto c = std::make_unique<TCallExpr>();
            c->Line = t.Line, c->Col = t.Col, c->Unit = FUnit;
            c->Routine = index;
            c->Args = CallArguments("(", ")");
            CheckArgs(*c);
            e = std::move(c);
        }
    } else {
        QString error;
        e = OuterNameExpr(P, name, key, [this] { return CallArguments("(", ")"); }, error);
        if (!e) throw TCompileError{error, t.Line, t.Col};
    }
    e->Line = t.Line, e->Col = t.Col, e->Unit = FUnit;
    return Postfix(std::move(e));
}

PExpr TBaseParser::Postfix(PExpr E) {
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
                m->Args = CallArguments("(", ")");
            }
            E = std::move(m);
        } else if (IsSym("[")) {
            auto ix = Make<TIndex>();
            Next();
            do ix->Index.push_back(Expression()); while (EatSym(","));
            Expect("]");
            ix->Base = std::move(E);
            E = std::move(ix);
        } else {
            return E;
        }
    }
}

PExpr TBaseParser::NewObject() {
    const TToken t = Cur();
    const QString cls = ExpectIdent();
    if (!(P.Global && P.Global->FindClass(cls)) && Key(cls) != u"EXCEPTION")
        throw TCompileError{QStringLiteral("Unknown class: %1").arg(cls), t.Line, t.Col};
    auto ref = std::make_unique<TClassRef>();
    ref->Name = cls;
    ref->Line = t.Line, ref->Col = t.Col, ref->Unit = FUnit;
    auto m = std::make_unique<TMember>();
    m->Line = t.Line, m->Col = t.Col, m->Unit = FUnit;
    m->Object = std::move(ref);
    m->Name = QStringLiteral("Create");
    m->Call = true;
    m->Args = CallArguments("(", ")");
    return Postfix(std::move(m));
}

PExpr TBaseParser::Fold(std::unique_ptr<TBinary> B) {
    auto* l = dynamic_cast<TConst*>(B->L.get());
    auto* r = dynamic_cast<TConst*>(B->R.get());
    if (!l || !r || l->V.Kind == TScriptValue::vArr || r->V.Kind == TScriptValue::vArr) return B;
    std::vector<TScriptValue> none(1);
    TExec x{P, none.data()};
    try {
        auto c = std::make_unique<TConst>();
        c->Line = B->Line, c->Col = B->Col, c->Unit = B->Unit;
        c->V = BinaryOp(*B, x, B->Op, l->V, r->V);
        return c;
    } catch (const TRuntimeError&) {
        return B;  // division by zero and the like: the error comes when the line runs
    }
}

PExpr TBaseParser::FoldUnary(std::unique_ptr<TUnary> U) {
    if (!dynamic_cast<TConst*>(U->E.get())) return U;
    std::vector<TScriptValue> none(1);
    TExec x{P, none.data()};
    auto k = std::make_unique<TConst>();
    k->Line = U->Line, k->Col = U->Col, k->Unit = U->Unit;
    k->V = U->Eval(x);
    return k;
}

void TBaseParser::LoadUnit(const QString& Name, int Line, int Col) {
    const QString key = Name.toLower();
    if (FLoading.contains(key)) return;  // used twice, or in a circle: once is enough
    FLoading.insert(key);
    QString text, err;
    if (!P.Component || !P.Component->LoadUnit(Name, text, err)) throw TCompileError{err, Line, Col};
    P.UnitNames << Name;
    const int unit = int(P.UnitNames.size() - 1);
    std::unique_ptr<TBaseParser> sub;
    try {
        sub = SubParser(unit, text);
        sub->Program();
    } catch (TUnitError&) {
        throw;
    } catch (TCompileError& e) {
        throw TUnitError{e, unit};
    }
    for (auto it = sub->FGlobals.cbegin(); it != sub->FGlobals.cend(); ++it) FGlobals.insert(it.key(), it.value());
    for (auto it = sub->FConsts.cbegin(); it != sub->FConsts.cend(); ++it) FConsts.insert(it.key(), it.value());
}

bool RunParser(TProgram& P, const std::function<std::unique_ptr<TBaseParser>(QSet<QString>&)>& Make, TScriptError& Error) {
    QSet<QString> loading;
    try {
        std::unique_ptr<TBaseParser> parser = Make(loading);
        parser->Program();
        for (const auto& r : P.Routines)
            if (!r->Body) throw TCompileError{QStringLiteral("Routine '%1' has no body").arg(r->Name), 1, 1};
        return true;
    } catch (const TUnitError& e) {
        Error = {e.E.Message, P.UnitNames.value(e.Unit), e.E.Line, e.E.Col};
    } catch (const TCompileError& e) {
        Error = {e.Message, QString(), e.Line, e.Col};
    }
    return false;
}

}  // namespace ScriptTree::Kit
