/*
 * Holds what the script parsers share: a lexer that turns text into tokens, and a recursive
 * descent parser base whose methods build the expression and statement nodes of a TProgram. Names
 * are resolved while parsing, so variables become slot numbers and calls become routine indexes,
 * and a name has to be known before it is used. Parsers of used units merge their names into the
 * parser that used them. Errors travel as exceptions up to RunParser, which turns them into a
 * TScriptError.
 */
#include "ParserKit.h"

namespace ScriptTree::Kit {

bool IsHexDigit(QChar C) { return C.isDigit() || (C.toLower() >= u'a' && C.toLower() <= u'f'); }

// Reads from Pos and leaves Pos after the last character taken. Hexadecimal input fails when there
// are no digits or the value doesn't fit a signed 64-bit integer.
bool ReadNumber(const QString& S, qsizetype& Pos, TToken& T, bool Hex) {
    const qsizetype b = Pos;
    bool ok = false;
    if (Hex) {
        while (Pos < S.size() && IsHexDigit(S[Pos])) ++Pos;
        T.Kind = TTok::Int;
        T.I = S.mid(b, Pos - b).toLongLong(&ok, 16);
        return ok;
    }
    while (Pos < S.size() && S[Pos].isDigit()) ++Pos;
    bool isFloat = false;
    // The dot belongs to the number only if a digit follows, so "1..5" gives 1 and leaves the
    // range sign, and "1.Name" leaves the dot for a member.
    if (Pos + 1 < S.size() && S[Pos] == u'.' && S[Pos + 1].isDigit()) {
        isFloat = true;
        ++Pos;
        while (Pos < S.size() && S[Pos].isDigit()) ++Pos;
    }
    // Likewise "e" counts only when digits follow it, with or without a sign: "2e-3" is a number,
    // while in "2else" only the 2 is taken.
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
    // Also reached by a whole number too large for 64 bits: 9223372036854775808 becomes a floating
    // point value instead of an error.
    T.Kind = TTok::Float;
    T.D = text.toDouble(&ok);
    return ok;
}

std::vector<TToken> TLexer::Run() {
    std::vector<TToken> out;
    for (;;) {
        SkipSpace();
        TToken t;
        // The position is set before anything is read, so errors raised through t point at the
        // start of the token. Columns count from 1.
        t.Line = FLine;
        t.Col = int(FPos - FLineStart + 1);
        if (FPos >= FS.size()) {
            // The last statement is closed by a line end even if the text has none there;
            // PushToken drops it when one is already present.
            if (FLineEnds) {
                t.Kind = TTok::NewLine;
                PushToken(out, t);
                t.Kind = TTok::End;
            }
            out.push_back(t);
            return out;
        }
        const QChar c = FS[FPos];
        // The dialect's Token has the first choice, and true means that it filled t. Only words
        // and symbols are handled below, so a digit that Token declines ends up in the symbol
        // branch.
        if (Token(t)) {
        } else if (c.isLetter() || c == u'_') {
            const qsizetype b = FPos;
            while (FPos < FS.size() && (FS[FPos].isLetterOrNumber() || FS[FPos] == u'_')) ++FPos;
            t.Kind = TTok::Ident;
            t.Text = FS.mid(b, FPos - b);
        } else {
            t.Kind = TTok::Sym;
            t.Text = QString(c);
            // FPos hasn't moved yet, so each two-character symbol is tried at the same place, and
            // a match replaces the single character.
            for (const char* s : FTwoChar)
                if (At(s)) t.Text = QLatin1String(s);
            FPos += t.Text.size();
            // Only the first character is looked up, so the first character of every two-character
            // symbol must be in FOneChar as well.
            if (!FOneChar.contains(QStringView(t.Text).left(1)))
                FailAt(t, QStringLiteral("Unexpected character '%1'").arg(t.Text));
        }
        PushToken(out, std::move(t));
    }
}

// Drops line ends at the start of the text and repeated ones, so that blank lines never reach the
// parser as empty statements.
void TLexer::PushToken(std::vector<TToken>& Out, TToken T) {
    if (T.Kind == TTok::NewLine && (Out.empty() || Out.back().Kind == TTok::NewLine)) return;
    Out.push_back(std::move(T));
}

// Space may follow a comment and a comment may follow space, so both are tried in turn until a
// round finds no comment.
void TLexer::SkipSpace() {
    for (;;) {
        while (FPos < FS.size() && FS[FPos].isSpace()) {
            if (FS[FPos] == u'\n') NewLine();
            ++FPos;
        }
        bool any = false;
        for (const TCommentForm& c : FComments)
            if ((any = Comment(c))) break;
        if (!any) return;
    }
}

// A form without Close runs to the end of the line. Otherwise the first Close ends the comment,
// whatever was opened inside it, so comments don't nest.
bool TLexer::Comment(const TCommentForm& C) {
    if (!At(C.Open)) return false;
    if (!C.Close) {
        SkipToLineEnd();
        return true;
    }
    const QLatin1String close(C.Close);
    // Saved before the loop, because FLine and FLineStart move on with each line the comment
    // covers and the error should point at its opening.
    const int line = FLine, col = int(FPos - FLineStart + 1);
    FPos += qsizetype(qstrlen(C.Open));
    while (FPos < FS.size() && !At(close)) {
        if (FS[FPos] == u'\n') NewLine();
        ++FPos;
    }
    if (FPos >= FS.size()) throw TCompileError{QStringLiteral("Unterminated comment"), line, col};
    FPos += close.size();
    return true;
}

void TLexer::Number(TToken& T, qsizetype PrefixLength, bool Hex) {
    FPos += PrefixLength;
    if (!ReadNumber(FS, FPos, T, Hex)) FailAt(T, QStringLiteral("Invalid number"));
}

// Expects FPos on the opening quote. Two quotes in a row stand for one: 'it''s' gives it's, and
// '''' gives a single quote. A line break inside is an error.
void TLexer::DoubledQuoteString(TToken& T, QChar Quote) {
    T.Kind = TTok::Str;
    ++FPos;
    for (;;) {
        if (FPos >= FS.size() || FS[FPos] == u'\n') FailAt(T, QStringLiteral("Unterminated string"));
        if (FS[FPos] == Quote) {
            if (FPos + 1 < FS.size() && FS[FPos + 1] == Quote) {
                T.Text += Quote;
                FPos += 2;
                continue;
            }
            ++FPos;
            return;
        }
        T.Text += FS[FPos++];
    }
}

// The start value for a declared type, compared without regard to case. The C spellings count only
// with CNames, so "int" gives 0 with it and an empty value without it, as does a type not listed
// here.
TScriptValue TBaseParser::TypeInit(const QString& TypeName, bool CNames) {
    const QString t = TypeName.toLower();
    static const QSet<QString> ints = {"integer", "byte", "word", "cardinal", "int64", "longint", "smallint"};
    static const QSet<QString> strs = {"string", "widestring", "ansistring", "char", "widechar"};
    static const QSet<QString> floats = {"double", "single", "extended", "real", "currency", "tdatetime"};
    static const QSet<QString> cInts = {"int", "long", "short", "unsigned"};
    if (ints.contains(t) || (CNames && cInts.contains(t))) return TScriptValue(std::int64_t(0));
    if (strs.contains(t) || (CNames && t == u"wchar_t")) return TScriptValue(QString());
    if (t == u"boolean" || (CNames && t == u"bool")) return TScriptValue(false);
    if (floats.contains(t) || (CNames && t == u"float")) return TScriptValue(0.0);
    return TScriptValue();
}

// Accepts whatever comes back as a single TConst, which includes operations that Fold or FoldUnary
// has already worked out. One that Fold gave up on, such as a division by zero, is refused.
TScriptValue TBaseParser::ConstValue() {
    PExpr e = Expression();
    auto* c = dynamic_cast<TConst*>(e.get());
    if (!c) Fail(QStringLiteral("Constant expression expected"));
    return c->V;
}

std::int64_t TBaseParser::ArraySize(std::int64_t N) const {
    // Zero is allowed, and so is exactly 16777216; one more fails.
    if (N < 0 || N > 16 * 1024 * 1024) Fail(QStringLiteral("Array too large"));
    return N;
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

// The new slot is the current count, of the routine's locals or of the program's globals, so it
// must be taken before the count grows. A name declared again gets a fresh slot, while nodes built
// earlier keep the old one. Init is only queued here, for the start of the routine or program.
PExpr TBaseParser::Declare(const QString& Name, const TScriptValue& Init, bool HasInit, std::int64_t Low) {
    const QString key = Key(Name);
    TVarInfo v;
    if (FRoutine) {
        v = {FRoutine->LocalCount++, true, Low};
        FLocals.insert(key, v);
        if (HasInit) FRoutine->LocalInits.push_back({v.Slot, Init});
    } else {
        v = {int(P.Globals.size()), false, Low};
        P.Globals.emplace_back();
        FGlobals.insert(key, v);
        if (HasInit) P.GlobalInits.push_back({v.Slot, Init});
    }
    return VarNode(v, Cur());
}

void TBaseParser::DeclareAssigned(TBlock& Block, const TToken& At, const QString& Name, const TScriptValue& Init,
                                  bool HasInit) {
    // Declared before the value is parsed, so a use of the same name on the right side already
    // means the new variable.
    PExpr var = Declare(Name, Init, HasInit);
    if (!EatSym("=")) return;
    auto a = std::make_unique<TAssign>();
    a->Line = At.Line, a->Col = At.Col, a->Unit = FUnit;
    a->Target = std::move(var);
    a->Value = Expression();
    Block.Items.push_back(std::move(a));
}

// Finds a variable or makes one. In a routine with Outer false a global of the same name is passed
// over and a new local is declared, without a start value.
PExpr TBaseParser::VariableFor(const QString& Name, bool Outer) {
    const QString key = Key(Name);
    if (FLocals.contains(key)) return VarNode(FLocals.value(key), Cur());
    if ((Outer || !FRoutine) && FGlobals.contains(key)) return VarNode(FGlobals.value(key), Cur());
    return Declare(Name, TScriptValue(), false);
}

// Makes the routine current until EndRoutine. The order of calls matters: AddParam for each
// parameter, then AddResult for a function, since both take the next free slot.
TRoutine* TBaseParser::BeginRoutine(const QString& Name, bool IsFunction, bool Predeclared) {
    if (FRoutine) Fail(QStringLiteral("Nested routines are not supported"));
    const QString key = Key(Name);
    auto r = std::make_unique<TRoutine>();
    r->Name = Name;
    r->Unit = FUnit;
    TRoutine* rp = r.get();
    if (P.RoutineIndex.contains(key)) {
        const int index = P.RoutineIndex.value(key);
        // Only a predeclared routine that has no body yet may be replaced. It keeps its index, so
        // calls parsed before the body reach the new routine.
        if (P.Routines[size_t(index)]->Body || !Predeclared)
            Fail(QStringLiteral("Identifier redeclared: '%1'").arg(Name));
        P.Routines[size_t(index)] = std::move(r);
    } else {
        P.RoutineIndex.insert(key, int(P.Routines.size()));
        P.Routines.push_back(std::move(r));
    }
    // The raw pointer stays valid as P.Routines grows, because the vector moves the owning
    // pointers and not the routines.
    FRoutine = rp;
    FLocals.clear();
    // Negative, so that Designator doesn't yet take the function's name for its result, but not
    // -1, which it reads as a procedure.
    if (IsFunction) rp->ResultSlot = -2;  // given its slot after the parameters
    return rp;
}

void TBaseParser::AddParam(TRoutine* R, const QString& Name, bool IsVar, const TExpr* Default, std::int64_t Low,
                           bool RepeatedNameFails) {
    const QString key = Key(Name);
    // Where repeated names are allowed, the later parameter hides the earlier one, which still
    // keeps its own slot and its place in Params.
    if (RepeatedNameFails && FLocals.contains(key)) Fail(QStringLiteral("Identifier redeclared: '%1'").arg(Name));
    FLocals.insert(key, {R->LocalCount++, true, Low});
    TParamInfo pi;
    pi.Name = Name;
    pi.IsVar = IsVar;
    if (Default) {
        auto* c = dynamic_cast<const TConst*>(Default);
        if (!c) Fail(QStringLiteral("Constant expression expected"));
        // Default still belongs to the caller, so the parameter gets a node of its own with the
        // same value.
        auto d = std::make_unique<TConst>();
        d->V = c->V;
        pi.Default = std::move(d);
    }
    R->Params.push_back(std::move(pi));
}

void TBaseParser::AddResult(TRoutine* R, const TScriptValue& Init) {
    R->ResultSlot = R->LocalCount++;
    if (Init.Kind != TScriptValue::vNull) R->LocalInits.push_back({R->ResultSlot, Init});
}

void TBaseParser::EndRoutine() {
    FRoutine = nullptr;
    FLocals.clear();
}

// A missing Open and an empty pair of brackets both give an empty list, so a caller that must tell
// them apart looks at the current token first.
std::vector<PExpr> TBaseParser::CallArguments(const char* Open, const char* Close) {
    std::vector<PExpr> args;
    if (!EatSym(Open)) return args;
    if (!IsSym(Close)) {
        do args.push_back(Expression()); while (EatSym(","));
    }
    Expect(Close);
    return args;
}

// Parameters with a default may be left out: with three parameters, one of them with a default,
// two or three arguments pass. The upper limit is checked before the loop, which indexes Params by
// argument.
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

// Resolves a name in a fixed order: locals, the function's result, globals, constants, true, false
// and nil, routines, and last the names from outside the script. An earlier kind hides a later
// one, so a local may bear the name of a routine.
PExpr TBaseParser::Designator(bool Statement) {
    const TToken t = Cur();
    const QString name = ExpectIdent();
    const QString key = Key(name);
    PExpr e;
    std::int64_t low = 0;  // set for the suffixes once the arguments of a call are read
    auto var = [&](const TVarInfo& V) {
        low = V.Low;
        return VarNode(V, t);
    };
    if (FLocals.contains(key)) {
        e = var(FLocals.value(key));
    } else if (FRoutine && FRoutine->ResultSlot >= 0 && (key == u"RESULT" || key == Key(FRoutine->Name)) && !IsSym("(")) {
        // Inside a function its bare name means the result variable; followed by "(" it goes on to
        // the routine branch and is a recursive call.
        e = var({FRoutine->ResultSlot, true});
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
    } else if (IsNilWord(key)) {
        e = std::make_unique<TConst>();
    } else if (P.RoutineIndex.contains(key)) {
        const int index = P.RoutineIndex.value(key);
        const bool isProc = P.Routines[size_t(index)]->ResultSlot == -1;
        // Without parentheses a procedure's name gives a reference to it, which CallStmt turns
        // back into a call when it stands alone as a statement. A function's bare name is called
        // at once, unless the dialect sets FBareRoutineIsRef.
        if (!IsSym("(") && (isProc || FBareRoutineIsRef) && (!Statement || !IsSym(FAssignSym))) {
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
        // Thrown with the position of the name, since reading arguments may have moved the current
        // token past it.
        if (!e) throw TCompileError{error, t.Line, t.Col};
    }
    e->Line = t.Line, e->Col = t.Col, e->Unit = FUnit;
    FLow = low;
    return Postfix(std::move(e));
}

// Each round wraps what was read so far, so "a.b(1)[2]" becomes an index whose base is the member
// call on a.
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
            // The low bound belongs to the variable itself, not to a member reached through it.
            FLow = 0;
        } else if (IsSym("[")) {
            // the low bound before the index expressions, whose own names set it again
            auto ix = Make<TIndex>();
            ix->Low = FLow;
            // Only the first pair of brackets uses the declared low bound. For an array starting
            // at 1, the index in "x[1][2]" gets Low 1 for the first pair and 0 for the second.
            FLow = 0;
            Next();
            do ix->Index.push_back(Expression()); while (EatSym(","));
            Expect("]");
            ix->Base = std::move(E);
            E = std::move(ix);
        } else if (FCaretIsDeref && IsSym("^")) {
            // The caret is dropped without a node, so "p^.Name" parses to the same tree as
            // "p.Name".
            Next();
        } else {
            return E;
        }
    }
}

// Builds "new Cls(args)" as the member call Cls.Create(args). An unknown class is refused already
// here, at its name; Exception is accepted without a lookup.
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

PExpr TBaseParser::Primary() {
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
        // a list, or a Pascal set with "a..b" ranges
        auto a = Make<TArrayLit>();
        Next();
        if (!IsSym("]")) {
            do {
                a->Items.push_back(Expression());
                // RangeEnds runs parallel to Items, with null for a single value: "[1..3, 7]"
                // gives the items 1 and 7 and the ends 3 and null.
                a->RangeEnds.push_back(EatSym("..") ? Expression() : nullptr);
            } while (EatSym(","));
        }
        Expect("]");
        return a;
    }
    // Where the dialect doesn't reserve "new", the word goes on as an ordinary name.
    if (IsWord("new") && IsReserved(t.Text)) {
        Next();
        return NewObject();
    }
    if (t.Kind == TTok::Ident) return Designator(false);
    Fail(t.Kind == TTok::End ? QStringLiteral("Unexpected end of file") : QStringLiteral("Expression expected"));
}

// Replaces an operation on two constants by its value, so "2 * 3" becomes the constant 6 at the
// position of the operation. Operations with an array constant are left as they are.
PExpr TBaseParser::Fold(std::unique_ptr<TBinary> B) {
    auto* l = dynamic_cast<TConst*>(B->L.get());
    auto* r = dynamic_cast<TConst*>(B->R.get());
    if (!l || !r || l->V.Kind == TScriptValue::vArr || r->V.Kind == TScriptValue::vArr) return B;
    // Running the operation needs a frame of locals; constants read none, so one empty slot will
    // do.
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

// Reads only the keyword, the variable and its start value; the limit and the body are left to the
// caller.
std::unique_ptr<TFor> TBaseParser::ForHead() {
    auto s = MakeStmt<TFor>();
    Next();
    s->Var = Designator(false);
    if (!s->Var->IsLValue()) Fail(QStringLiteral("Variable expected"));
    Expect(FAssignSym);
    s->From = Expression();
    return s;
}

PStmt TBaseParser::RaiseStmt() {
    auto r = KeywordStmt<TRaise>();
    if (!AtStatementEnd()) r->E = Expression();
    return r;
}

PStmt TBaseParser::ReturnStmt() {
    auto j = KeywordStmt<TJump>();
    j->Kind = TFlow::Exit;
    if (!AtStatementEnd()) ResultValue(*j, QStringLiteral("Return with a value outside a function"));
    return j;
}

PStmt TBaseParser::AssignOrCall(const TStmtStart& At) {
    PExpr target = Designator(true);
    if (!EatSym(FAssignSym)) return CallStmt(At, std::move(target));
    // Checked before the right side is parsed, so that this error comes ahead of one in the value.
    // AssignStmt checks again for callers that reach it directly.
    if (!target->IsLValue()) Fail(QStringLiteral("Left side cannot be assigned to"));
    return AssignStmt(At, std::move(target), Expression());
}

PStmt TBaseParser::AssignStmt(const TStmtStart& At, PExpr Target, PExpr Value) {
    if (!Target->IsLValue()) Fail(QStringLiteral("Left side cannot be assigned to"));
    auto a = std::make_unique<TAssign>();
    a->Line = At.Line, a->Col = At.Col, a->Unit = FUnit, a->LineStart = At.LineStart;
    a->Target = std::move(Target);
    a->Value = std::move(Value);
    return a;
}

PStmt TBaseParser::CallStmt(const TStmtStart& At, PExpr Target) {
    auto s = std::make_unique<TExprStmt>();
    s->Line = At.Line, s->Col = At.Col, s->Unit = FUnit, s->LineStart = At.LineStart;
    // A bare procedure name as a statement is a call without arguments, so CheckArgs refuses it if
    // a parameter has no default.
    if (auto* ref = dynamic_cast<TProcRef*>(Target.get())) {
        auto call = std::make_unique<TCallExpr>();
        call->Line = ref->Line, call->Col = ref->Col, call->Unit = FUnit;
        call->Routine = P.RoutineIndex.value(Key(ref->Name));
        CheckArgs(*call);
        Target = std::move(call);
    }
    s->E = std::move(Target);
    return s;
}

void TBaseParser::ResultValue(TJump& J, const QString& OutsideFunction) {
    // Fails at the top level and in a procedure, neither of which has a result slot.
    if (!FRoutine || FRoutine->ResultSlot < 0) Fail(OutsideFunction);
    J.Value = Expression();
    J.ResultSlot = FRoutine->ResultSlot;
}

// With a finally part, Outer wraps Body, which may itself be a try with handlers. Without one,
// Body must be such a try: it takes over the position of Outer, which is then discarded, and
// anything else fails with the message Missing.
PStmt TBaseParser::TryOf(std::unique_ptr<TTry> Outer, PStmt Body, PStmt Finally, const QString& Missing) {
    if (!Finally) {
        auto* t = dynamic_cast<TTry*>(Body.get());
        if (!t) Fail(Missing);
        t->Line = Outer->Line, t->Col = Outer->Col, t->LineStart = Outer->LineStart;
        return Body;
    }
    Outer->Body = std::move(Body);
    Outer->Finally = std::move(Finally);
    return Outer;
}

void TBaseParser::LoadUnit(const QString& Name, int Line, int Col) {
    const QString key = Name.toLower();
    if (FLoading.contains(key)) return;  // used twice, or in a circle: once is enough
    // Marked before parsing, so that a unit which uses itself through another one finds its name
    // here and stops.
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
        // An error from a unit used by this one already carries that unit's number and must keep
        // it; only a plain TCompileError gets the number of this unit.
        throw;
    } catch (TCompileError& e) {
        throw TUnitError{e, unit};
    }
    // The unit's names are the script's names too.
    for (auto it = sub->FGlobals.cbegin(); it != sub->FGlobals.cend(); ++it) FGlobals.insert(it.key(), it.value());
    // Routines need no copying, since they are looked up in P.RoutineIndex. The slots of the
    // globals are taken over unchanged, so the unit's parser must number them in the same P.
    for (auto it = sub->FConsts.cbegin(); it != sub->FConsts.cend(); ++it) FConsts.insert(it.key(), it.value());
}

bool RunParser(TProgram& P, const std::function<std::unique_ptr<TBaseParser>(QSet<QString>&)>& Make, TScriptError& Error,
               const QString& NoBody) {
    // Shared by the main parser and those of the units, and declared ahead of the parser so that
    // it outlives it.
    QSet<QString> loading;
    try {
        std::unique_ptr<TBaseParser> parser = Make(loading);
        parser->Program();
        // Bodies are looked for only after everything is parsed, since a predeclared routine may
        // get its body anywhere later. The routine's own place isn't kept, so the error points at
        // the start of the script.
        for (const auto& r : P.Routines)
            if (!r->Body) throw TCompileError{NoBody.arg(r->Name), 1, 1};
        return true;
    } catch (const TUnitError& e) {
        Error = {e.E.Message, P.UnitNames.value(e.Unit), e.E.Line, e.E.Col};
    } catch (const TCompileError& e) {
        // An empty unit name stands for the main script. On failure P keeps whatever was parsed up
        // to the error.
        Error = {e.Message, QString(), e.Line, e.Col};
    }
    return false;
}

}  // namespace ScriptTree::Kit
