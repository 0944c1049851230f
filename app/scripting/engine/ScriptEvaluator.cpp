/*
 * Runs a parsed script by walking its tree: expressions answer Eval and, where they can be
 * targets, Assign, while statements answer Exec with a TFlow that tells the enclosing block or
 * loop whether to go on, break or leave. A TExec is handed down the tree and pairs the shared
 * program with the current frame of local slots. Script errors travel as TRuntimeError until a
 * script's try or TTreeBackend::Guard catches them; a halt travels as THalt out to the component.
 * Compile must succeed before Execute fills the globals and runs the bodies, and Call and
 * CallEvent run single routines on that same program.
 */
#include "ScriptTree.h"

#include "platform/DateTime.h"

#include <QDate>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>
#include <exception>
#include <stdexcept>

namespace ScriptTree {

namespace {
// Script calls nest C++ calls, so this cap has to fit the native stack. With 400 routines active,
// the next call fails.
constexpr int kMaxDepth = 400;                       // nested routine calls
constexpr qsizetype kMaxString = 64 * 1024 * 1024;   // characters of one string
constexpr std::size_t kMaxArray = 16 * 1024 * 1024;  // elements of one array

// A script's exception object: "Exception.Create(msg)", "on E: Exception do".
class TExceptionObject : public IScriptHost {
public:
    explicit TExceptionObject(QString M) : Message(std::move(M)) {}
    QString Message;
    QString ScriptClassName() const override { return QStringLiteral("Exception"); }
    // Names are matched in upper case, the form in which TMember passes them.
    QVariant ScriptGet(const QString& Name) override { return Name == u"MESSAGE" ? QVariant(Message) : QVariant(0); }
    void ScriptSet(const QString& Name, const QVariant& V) override { if (Name == u"MESSAGE") Message = V.toString(); }
};

TScriptValue NewException(TExec& X, const QString& Message) {
    // The program owns exception objects, not the component's set of created objects. The value
    // returned holds a bare pointer, which stays good until the script frees the object or the
    // program goes.
    X.P.Exceptions.push_back(std::make_unique<TExceptionObject>(Message));
    return TScriptValue(X.P.Exceptions.back().get());
}

void CheckString(const TNode& At, TExec& X, const QString& S) {
    if (S.size() > kMaxString) X.Fail(At, QStringLiteral("Out of memory: string too long"));
}

// Host calls: a C++ exception out of a handler becomes a script error at the calling line.
template <class F>
auto Guarded(const TNode& At, TExec& X, F&& Body) {
    // A host call can lead back into the script through an event, so script errors and halts may
    // pass through here and must stay what they are. A halt turned into a script error could be
    // swallowed by the script's own except block.
    try {
        return Body();
    } catch (const TRuntimeError&) {
        throw;
    } catch (const TScriptComponent::THalt&) {
        throw;
    } catch (const std::exception& e) {
        X.Fail(At, QString::fromUtf8(e.what()));
    } catch (...) {
        X.Fail(At, QStringLiteral("Host error"));
    }
}

IScriptHost* ObjectOf(const TNode& At, TExec& X, const TScriptValue& V, const QString& Member) {
    // Values hold bare pointers, so an object may have gone since the value was stored. The Alive
    // test must come before any use of the pointer.
    if (V.Kind != TScriptValue::vObj || !IScriptHost::Alive(V.O))
        X.Fail(At, V.Kind == TScriptValue::vObj ? QStringLiteral("Object was freed")
                                                 : QStringLiteral("Object expected before '%1'").arg(Member));
    return V.O;
}
}  // namespace

void TExpr::Assign(TExec& X, const TScriptValue&) { X.Fail(*this, QStringLiteral("Left side cannot be assigned to")); }

bool ValuesEqual(const TScriptValue& L, const TScriptValue& R) {
    using V = TScriptValue;
    // A string against a number needs both the numeric value and the text to agree, so "05" does
    // not equal 5 although both count as five. Against other kinds only the texts are compared.
    if (L.Kind == V::vStr || R.Kind == V::vStr) {
        if (L.Kind == R.Kind) return L.S == R.S;
        if (L.IsNumber() || R.IsNumber()) return L.ToFloat() == R.ToFloat() && L.ToString() == R.ToString();
        return L.ToString() == R.ToString();
    }
    // Objects are equal by identity, not by content, and null equals only null here. Strings were
    // dealt with above, so a string against null has already been compared as text.
    if (L.Kind == V::vObj || R.Kind == V::vObj || L.Kind == V::vNull || R.Kind == V::vNull)
        return L.Kind == R.Kind && (L.Kind == V::vNull || L.O == R.O);
    if (L.Kind == V::vBool || R.Kind == V::vBool) return L.ToBool() == R.ToBool();
    // Integers are compared as integers because a double cannot tell neighbouring values apart
    // beyond 2^53.
    if (L.Kind == V::vInt && R.Kind == V::vInt) return L.I == R.I;
    return L.ToFloat() == R.ToFloat();
}

TScriptValue BinaryOp(const TNode& At, TExec& X, int Op, const TScriptValue& L, const TScriptValue& R) {
    using V = TScriptValue;
    const bool ints = L.Kind == V::vInt && R.Kind == V::vInt;
    switch (Op) {
    case opAdd:
        // The sum is formed in unsigned arithmetic because signed overflow is undefined in C++;
        // this way the largest integer plus 1 wraps to the smallest. Subtraction, multiplication
        // and negation do the same.
        if (ints) return V(std::int64_t(quint64(L.I) + quint64(R.I)));
        [[fallthrough]];
    case opConcat:
        // An addition becomes a concatenation as soon as one side is a string: 1 + "2" gives "12",
        // while 1.5 + 1 goes on to the floating-point sum 2.5. opConcat joins texts whatever the
        // kinds are.
        if (Op == opConcat || L.Kind == V::vStr || R.Kind == V::vStr) {
            if (L.Kind == V::vStr && L.S.size() + R.ToString().size() > kMaxString)
                X.Fail(At, QStringLiteral("Out of memory: string too long"));
            return V(L.ToString() + R.ToString());
        }
        return V(L.ToFloat() + R.ToFloat());
    case opSub: return ints ? V(std::int64_t(quint64(L.I) - quint64(R.I))) : V(L.ToFloat() - R.ToFloat());
    case opMul: return ints ? V(std::int64_t(quint64(L.I) * quint64(R.I))) : V(L.ToFloat() * R.ToFloat());
    // This division is done in floating point even for two integers, so 7 by 2 gives 3.5. The
    // integer forms below cut towards zero: 7 gives 3 and -7 gives -3, with remainders 1 and -1.
    case opDiv: {
        const double r = R.ToFloat();
        if (r == 0) X.Fail(At, QStringLiteral("Division by zero"));
        return V(L.ToFloat() / r);
    }
    case opIntDiv: case opMod: {
        const std::int64_t r = R.ToInt(), l = L.ToInt();
        if (r == 0) X.Fail(At, QStringLiteral("Division by zero"));
        // The smallest integer divided by -1 has no 64-bit result, and both / and % are undefined
        // for it. The quotient is therefore a wrapping negation, and the remainder by -1 is 0 for
        // any number.
        if (r == -1) return Op == opIntDiv ? V(std::int64_t(0 - quint64(l))) : V(std::int64_t(0));
        return Op == opIntDiv ? V(l / r) : V(l % r);
    }
    case opAnd:
        // One boolean operand makes the operation logical; otherwise it works on bits, so 6 and 3
        // gives 2. The same choice is made for or and xor.
        if (L.Kind == V::vBool || R.Kind == V::vBool) return V(L.ToBool() && R.ToBool());
        return V(L.ToInt() & R.ToInt());
    case opOr:
        if (L.Kind == V::vBool || R.Kind == V::vBool) return V(L.ToBool() || R.ToBool());
        return V(L.ToInt() | R.ToInt());
    case opXor:
        if (L.Kind == V::vBool || R.Kind == V::vBool) return V(L.ToBool() != R.ToBool());
        return V(L.ToInt() ^ R.ToInt());
    // C++ leaves shifts by 64 or more undefined, so only the low six bits of the count are used: a
    // shift by 65 is a shift by 1. The right shift fills with zeros, so -1 shifted by 63 gives 1.
    case opShl: return V(std::int64_t(quint64(L.ToInt()) << (R.ToInt() & 63)));
    case opShr: return V(std::int64_t(quint64(L.ToInt()) >> (R.ToInt() & 63)));
    case opEq: return V(ValuesEqual(L, R));
    case opNe: return V(!ValuesEqual(L, R));
    case opLt: case opGt: case opLe: case opGe: {
        int c;
        // Only two strings are ordered as text, with case counting; a string against a number is
        // ordered by value. So "10" comes before "9" but not before 9.
        if (L.Kind == V::vStr && R.Kind == V::vStr) c = QString::compare(L.S, R.S);
        else if (ints) c = L.I < R.I ? -1 : L.I > R.I ? 1 : 0;
        else {
            const double a = L.ToFloat(), b = R.ToFloat();
            c = a < b ? -1 : a > b ? 1 : 0;
        }
        return V(Op == opLt ? c < 0 : Op == opGt ? c > 0 : Op == opLe ? c <= 0 : c >= 0);
    }
    case opIn:
        if (R.Kind == V::vArr && R.A) {
            for (const V& e : *R.A)
                if (ValuesEqual(L, e)) return V(true);
            return V(false);
        }
        if (R.Kind == V::vStr) return V(R.S.contains(L.ToString()));
        return V(false);
    default: X.Fail(At, QStringLiteral("Unknown operator"));
    }
}

TScriptValue TUnary::Eval(TExec& X) {
    const TScriptValue v = E->Eval(X);
    // On an integer this flips the bits, so not 0 gives -1; on other kinds it is the logical
    // negation.
    if (Op == opNot) return v.Kind == TScriptValue::vInt ? TScriptValue(~v.I) : TScriptValue(!v.ToBool());
    if (v.Kind == TScriptValue::vInt) return TScriptValue(std::int64_t(0 - quint64(v.I)));
    return TScriptValue(-v.ToFloat());
}

TScriptValue TBinary::Eval(TExec& X) {
    const TScriptValue l = L->Eval(X);
    // Boolean and/or stop as soon as the left side decides.
    if (l.Kind == TScriptValue::vBool) {
        // The right side is skipped only when the left one is a boolean. With an integer on the
        // left it is always evaluated, since BinaryOp needs its bits.
        if (Op == opAnd && !l.B) return TScriptValue(false);
        if (Op == opOr && l.B) return TScriptValue(true);
    }
    return BinaryOp(*this, X, Op, l, R->Eval(X));
}

TScriptValue CallRoutine(TExec& X, const TNode& At, int Index, std::vector<TScriptValue>& Args) {
    TRoutine& r = *X.P.Routines[size_t(Index)];
    if (X.P.Depth >= kMaxDepth) X.Fail(At, QStringLiteral("Stack overflow: too deep recursion in '%1'").arg(r.Name));
    if (!r.Body) X.Fail(At, QStringLiteral("Routine '%1' has no body").arg(r.Name));
    // Parameters take the first slots, in order, and locals follow by slot number. There is at
    // least one slot, so the frame pointer handed to the body is usable even for a routine without
    // variables.
    std::vector<TScriptValue> frame(size_t(std::max(1, r.LocalCount)));
    for (const auto& [slot, v] : r.LocalInits) frame[size_t(slot)] = v;
    for (size_t i = 0; i < r.Params.size(); ++i) {
        // A missing argument takes its default, evaluated with the caller's frame; without a
        // default the slot keeps what it had. Arguments beyond the parameter list are ignored.
        if (i < Args.size()) frame[i] = Args[i];
        else if (r.Params[i].Default) frame[i] = r.Params[i].Default->Eval(X);
    }
    TExec inner{X.P, frame.data()};
    ++X.P.Depth;
    // The destructor lowers the depth again when an error or a halt leaves the body as well, not
    // just on a normal return.
    struct TDepth { int& D; ~TDepth() { --D; } } depth{X.P.Depth};
    r.Body->Exec(inner);
    // Var parameters work by copy in and copy out: the body changes its own slot, and the final
    // value goes back into Args for the caller to store. A routine left by an error copies nothing
    // back.
    for (size_t i = 0; i < r.Params.size() && i < Args.size(); ++i)
        if (r.Params[i].IsVar) Args[i] = frame[i];
    return r.ResultSlot >= 0 ? frame[size_t(r.ResultSlot)] : TScriptValue();
}

TScriptValue TCallExpr::Eval(TExec& X) {
    std::vector<TScriptValue> args;
    args.reserve(Args.size());
    for (const PExpr& a : Args) args.push_back(a->Eval(X));
    TScriptValue r = CallRoutine(X, *this, Routine, args);
    const TRoutine& rt = *X.P.Routines[size_t(Routine)];
    // Writes the returned var values into the caller's variables. When one variable is passed for
    // two var parameters, the later parameter's value is the one that stays.
    for (size_t i = 0; i < rt.Params.size() && i < Args.size(); ++i)
        if (rt.Params[i].IsVar && Args[i]->IsLValue()) Args[i]->Assign(X, args[i]);
    return r;
}

TScriptValue TGlobalObject::Eval(TExec& X) {
    // The lookup by name is repeated only when the host generation has changed, since the
    // remembered pointer may then be stale. A failed lookup is never reused, because FFound is
    // null.
    if (FFound && FGeneration == ScriptHostGeneration()) return TScriptValue(FFound);
    IScriptHost* h = X.P.Global ? X.P.Global->FindObject(Name) : nullptr;
    FFound = h;
    FGeneration = ScriptHostGeneration();
    if (!h) X.Fail(*this, QStringLiteral("Object '%1' is not available").arg(Name));
    return TScriptValue(h);
}

TScriptValue TClassRef::Eval(TExec&) {
    TScriptValue v(Name);
    v.Kind = TScriptValue::vProc;  // a class used as a value: its name
    // Procedure values have the same kind, so the prefix tells a class from a procedure name.
    // TMember::Eval cuts these six characters off again, and TMember::Assign refuses such a value
    // as an event handler.
    v.S = QStringLiteral("class:") + Name;
    return v;
}

TScriptValue TArrayLit::Eval(TExec& X) {
    TScriptArray a;
    for (size_t i = 0; i < Items.size(); ++i) {
        TScriptValue v = Items[i]->Eval(X);
        // RangeEnds runs parallel to Items but may be shorter, and a null entry marks a single
        // value. The range 1..3 adds 1, 2 and 3; 5..3 adds nothing.
        if (i < RangeEnds.size() && RangeEnds[i]) {
            const std::int64_t from = v.ToInt(), to = RangeEnds[i]->Eval(X).ToInt();
            if (to - from > std::int64_t(kMaxArray)) X.Fail(*this, QStringLiteral("Out of memory: set too large"));
            for (std::int64_t k = from; k <= to; ++k) a.push_back(TScriptValue(k));
        } else {
            a.push_back(std::move(v));
        }
    }
    return TScriptValue::Array(std::move(a));
}

// ---- members of host objects

namespace {
TScriptValue CallMethod(TExec& X, const TNode& At, IScriptHost* Obj, const TScriptDecl& D,
                        std::vector<PExpr>& ArgExprs) {
    QVariantList args;
    const int given = int(ArgExprs.size());
    // The count is checked before any argument is evaluated, so a call with a wrong number of
    // arguments has no side effects.
    if (given < D.Required()) X.Fail(At, QStringLiteral("Not enough actual parameters for '%1'").arg(D.Name));
    if (given > int(D.Params.size())) X.Fail(At, QStringLiteral("Too many actual parameters for '%1'").arg(D.Name));
    for (size_t i = 0; i < D.Params.size(); ++i) {
        const TScriptParam& p = D.Params[i];
        if (int(i) < given) {
            TScriptValue v = ArgExprs[i]->Eval(X);
            // An empty parameter type means the value goes to the host as it is; otherwise it is
            // converted first, so the handler can rely on the declared type.
            args << (p.Type.isEmpty() ? v.ToVariant() : ScriptConvert(v.ToVariant(), p.Type));
        } else {
            args << ScriptConvert(p.Default, p.Type);
        }
    }
    const QString name = D.Name.toUpper();
    const QVariant r = Guarded(At, X, [&] { return Obj->ScriptCall(name, args); });
    // Var arguments are read back from the list after the call. An argument that is not
    // assignable, such as a constant, is accepted and its new value dropped.
    for (size_t i = 0; i < D.Params.size() && int(i) < given; ++i)
        if (D.Params[i].IsVar && ArgExprs[i]->IsLValue()) ArgExprs[i]->Assign(X, TScriptValue::FromVariant(args.value(int(i))));
    // A method declared without a result type gives an empty value, whatever the handler returned.
    return D.ResultType.isEmpty() ? TScriptValue() : TScriptValue::FromVariant(ScriptConvert(r, D.ResultType));
}
}  // namespace

TScriptValue TMember::Eval(TExec& X) {
    const TScriptValue base = Object->Eval(X);
    TScriptGlobalUnit* unit = X.P.Global;
    const QString& upper = Upper();
    // A class: Create makes an object that belongs to the component.
    if (base.Kind == TScriptValue::vProc && base.S.startsWith(QLatin1String("class:"))) {
        const QString cls = base.S.mid(6);
        if (upper != u"CREATE") X.Fail(*this, QStringLiteral("Unknown class member '%1'").arg(Name));
        std::vector<TScriptValue> vals;
        for (const PExpr& a : Args) vals.push_back(a->Eval(X));
        // Exceptions are built here and not through the class registry, so a script can create
        // them even without a global unit.
        if (cls.compare(QLatin1String("Exception"), Qt::CaseInsensitive) == 0)
            return NewException(X, vals.empty() ? QString() : vals[0].ToString());
        // The nearest class up the parent chain that has a factory builds the object, so a class
        // without one of its own gets what its ancestor's factory makes.
        TScriptClassInfo* ci = unit ? unit->FindClass(cls) : nullptr;
        while (ci && !ci->Factory) ci = ci->Parent;
        if (!ci) X.Fail(*this, QStringLiteral("Class '%1' cannot be created by a script").arg(cls));
        QVariantList args;
        for (const TScriptValue& v : vals) args << v.ToVariant();
        IScriptHost* h = Guarded(*this, X, [&] { return ci->Factory(args); });
        if (!h) X.Fail(*this, QStringLiteral("Class '%1' cannot be created by a script").arg(cls));
        // From here on the component deletes the object when it is cleared, unless the script
        // frees it earlier.
        X.P.Component->Own(h);
        return TScriptValue(h);
    }
    if (base.Kind == TScriptValue::vObj && upper == u"FREE" && Args.empty()) {
        // Freeing an object that is already gone does nothing and is no error. FreeObject leaves
        // objects alone that the script did not create, and exception objects are removed from the
        // program's own list instead.
        if (IScriptHost::Alive(base.O)) {
            X.P.Component->FreeObject(base.O);
            for (auto it = X.P.Exceptions.begin(); it != X.P.Exceptions.end(); ++it)
                if (it->get() == base.O) { X.P.Exceptions.erase(it); break; }
        }
        return TScriptValue();
    }
    // A cached object is alive: freeing it would have changed the generation.
    IScriptHost* obj = base.Kind == TScriptValue::vObj && FCache.Valid(base.O) ? base.O : ObjectOf(*this, X, base, Name);
    // The member is looked up once per object and host generation, so a loop over the same object
    // skips the search by name. A method is preferred to a property of the same name, since the
    // property is sought only when no method was found.
    if (!FCache.Valid(obj)) {
        if (obj->ScriptClassName() == u"Exception") {
            // Exception objects answer these names directly, before the registry is asked, so
            // their class need not be registered.
            if (upper == u"MESSAGE") return TScriptValue(static_cast<TExceptionObject*>(obj)->Message);
            if (upper == u"CLASSNAME") return TScriptValue(QStringLiteral("Exception"));
        }
        const TScriptClassInfo* ci = unit ? unit->ClassOf(obj) : nullptr;
        if (!ci) X.Fail(*this, QStringLiteral("Class of '%1' is not registered").arg(Name));
        FCache = TMemberCache{obj, ScriptHostGeneration(), ci, nullptr, ci->FindMethod(Name), QString(), 0, 0};
        if (!FCache.Method) FCache.Prop = ci->FindProperty(Name);
        if (FCache.Prop) FCache.ValueType = ScriptTypeCode(FCache.Prop->Type);
    }
    const TScriptClassInfo* ci = FCache.Class;
    if (const TScriptDecl* d = FCache.Method) return CallMethod(X, *this, obj, *d, Args);
    if (const TScriptClassInfo::TProp* p = FCache.Prop) {
        // An indexed property cannot be read as a plain value; with an index it is served by
        // TIndex::Eval, which does not evaluate this node for it.
        if (p->Index) X.Fail(*this, QStringLiteral("'%1' needs an index").arg(Name));
        const QVariant v = Guarded(*this, X, [&] { return obj->ScriptGet(upper); });
        return TScriptValue::FromVariant(ScriptConvertCode(v, FCache.ValueType));
    }
    // Reading an event gives an empty value, not the procedure bound to it.
    if (ci->HasEvent(Name)) return TScriptValue();
    if (upper == u"CLASSNAME") return TScriptValue(ci->Name);
    X.Fail(*this, QStringLiteral("Unknown member '%1' of %2").arg(Name, ci->Name));
}

void TMember::Assign(TExec& X, const TScriptValue& V) {
    const TScriptValue base = Object->Eval(X);
    IScriptHost* obj = ObjectOf(*this, X, base, Name);
    if (obj->ScriptClassName() == u"Exception" && Name.compare(QLatin1String("Message"), Qt::CaseInsensitive) == 0) {
        static_cast<TExceptionObject*>(obj)->Message = V.ToString();
        return;
    }
    const TScriptClassInfo* ci = X.P.Global ? X.P.Global->ClassOf(obj) : nullptr;
    if (!ci) X.Fail(*this, QStringLiteral("Class of '%1' is not registered").arg(Name));
    const QString upper = Name.toUpper();
    if (ci->HasEvent(Name)) {
        TScriptEventBinding b;
        // A procedure value binds that routine of this component to the event, replacing an
        // earlier binding, and null removes it. The key is in upper case, so the script's spelling
        // of the event does not matter.
        if (V.Kind == TScriptValue::vProc && !V.S.startsWith(QLatin1String("class:"))) {
            b.Component = X.P.Component;
            b.Procedure = V.S;
            obj->Events.insert(upper, b);
        } else if (V.Kind == TScriptValue::vNull) {
            obj->Events.remove(upper);
        } else {
            X.Fail(*this, QStringLiteral("A procedure is expected for the event '%1'").arg(Name));
        }
        return;
    }
    const TScriptClassInfo::TProp* p = ci->FindProperty(Name);
    // An indexed property is refused here because the assignment to one of its elements arrives
    // through TIndex::Assign.
    if (!p || p->Index) X.Fail(*this, QStringLiteral("Unknown property '%1' of %2").arg(Name, ci->Name));
    if (p->ReadOnly) X.Fail(*this, QStringLiteral("Property '%1' is read-only").arg(Name));
    const QVariant v = p->Type.isEmpty() ? V.ToVariant() : ScriptConvert(V.ToVariant(), p->Type);
    Guarded(*this, X, [&] { obj->ScriptSet(upper, v); return 0; });
}

namespace {
// The index property behind "obj.Name[i]", null when Base is no such member; Cache keeps the lookup for the next
// pass over the same object.
const TScriptClassInfo::TProp* IndexProperty(TExec& X, TIndex& N, IScriptHost*& Obj) {
    // The shape of the tree does not change while it runs, so the costly cast is done once per
    // node and its result kept, null included.
    if (!N.FMemberKnown) {
        N.FMember = dynamic_cast<TMember*>(N.Base.get());
        N.FMemberKnown = true;
    }
    TMember* m = N.FMember;
    if (!m || m->Call) return nullptr;
    const TScriptValue base = m->Object->Eval(X);
    if (base.Kind != TScriptValue::vObj) return nullptr;
    TMemberCache& cache = N.FCache;
    // A cached object is alive: freeing it would have changed the generation.
    if (cache.Valid(base.O)) {
        Obj = base.O;
        return cache.Prop;
    }
    Obj = ObjectOf(*m, X, base, m->Name);
    const TScriptClassInfo* ci = X.P.Global ? X.P.Global->ClassOf(Obj) : nullptr;
    const TScriptClassInfo::TProp* p = ci ? ci->FindProperty(m->Name) : nullptr;
    // A property without an index counts as no match, so in "obj.List[i]" the value of List is
    // read first and then indexed. This negative answer is cached as well.
    if (p && !p->Index) p = nullptr;
    cache = TMemberCache{Obj, ScriptHostGeneration(), ci, p, nullptr, QString(), 0, 0};
    if (p) {
        // The accessor name is built once here: a property Cells is read through "CELLS.GET".
        // TIndex::Assign builds the matching "CELLS.SET".
        cache.CallName = p->Name.toUpper() + QStringLiteral(".GET");
        cache.IndexType = ScriptTypeCode(p->IndexType);
        cache.ValueType = ScriptTypeCode(p->Type);
    }
    return p;
}
}  // namespace

TScriptValue TIndex::Eval(TExec& X) {
    IScriptHost* obj = nullptr;
    if (IndexProperty(X, *this, obj)) {
        QVariant r;
        // With one index of this type code the host is first offered a read that needs no argument
        // list. If it returns false, the general call follows with the same k, so the index
        // expression is evaluated only once.
        if (Index.size() == 1 && FCache.IndexType == 1) {
            const std::int64_t k = Index[0]->Eval(X).ToInt();
            if (Guarded(*this, X, [&] { return obj->ScriptGetIndexed(FCache.CallName, k, r); }))
                return TScriptValue::FromVariant(ScriptConvertCode(r, FCache.ValueType));
            QVariantList args{QVariant::fromValue<qint64>(k)};
            r = Guarded(*this, X, [&] { return obj->ScriptCall(FCache.CallName, args); });
            return TScriptValue::FromVariant(ScriptConvertCode(r, FCache.ValueType));
        }
        QVariantList args;
        args.reserve(qsizetype(Index.size()));
        for (const PExpr& e : Index) args << ScriptConvertCode(e->Eval(X).ToVariant(), FCache.IndexType);
        r = Guarded(*this, X, [&] { return obj->ScriptCall(FCache.CallName, args); });
        return TScriptValue::FromVariant(ScriptConvertCode(r, FCache.ValueType));
    }
    TScriptValue base = Base->Eval(X);
    for (const PExpr& e : Index) {
        const TScriptValue i = e->Eval(X);
        // In 'abc' index 3 gives 'c' and index 4 fails. The result is itself a string of one
        // character, on which a further index would work.
        if (base.Kind == TScriptValue::vStr) {
            const std::int64_t k = i.ToInt();  // strings count from 1
            if (k < 1 || k > base.S.size()) X.Fail(*this, QStringLiteral("Index out of bounds (%1)").arg(k));
            base = TScriptValue(QString(base.S[qsizetype(k - 1)]));
            continue;
        }
        if (base.Kind != TScriptValue::vArr || !base.A) X.Fail(*this, QStringLiteral("Array expected"));
        // Low is the array's first index: with Low 1 and three elements, the indexes 1 to 3 become
        // 0 to 2. Several indexes walk through nested arrays, one level for each.
        const std::int64_t k = i.ToInt() - Low;
        if (k < 0 || k >= std::int64_t(base.A->size())) X.Fail(*this, QStringLiteral("Index out of bounds (%1)").arg(i.ToInt()));
        // The element is copied into a temporary before base changes, because the assignment may
        // release the last hold on the array in which the element lies.
        base = TScriptValue((*base.A)[size_t(k)]);
    }
    return base;
}

void TIndex::Assign(TExec& X, const TScriptValue& V) {
    IScriptHost* obj = nullptr;
    if (const TScriptClassInfo::TProp* p = IndexProperty(X, *this, obj)) {
        if (p->ReadOnly) X.Fail(*this, QStringLiteral("Property '%1' is read-only").arg(p->Name));
        QVariantList args;
        for (const PExpr& e : Index) args << ScriptConvert(e->Eval(X).ToVariant(), p->IndexType);
        args << ScriptConvert(V.ToVariant(), p->Type);
        const QString name = p->Name.toUpper() + QStringLiteral(".SET");
        Guarded(*this, X, [&] { return obj->ScriptCall(name, args); });
        return;
    }
    if (Index.size() != 1) X.Fail(*this, QStringLiteral("One index expected"));
    TScriptValue base = Base->Eval(X);
    const std::int64_t raw = Index[0]->Eval(X).ToInt();
    if (base.Kind == TScriptValue::vStr) {
        if (raw < 1 || raw > base.S.size()) X.Fail(*this, QStringLiteral("Index out of bounds (%1)").arg(raw));
        const QString c = V.ToString();
        // Exactly one character is replaced, so the string keeps its length: storing 'xy' at index
        // 2 of 'abc' gives 'axc', and an empty string stores a space. base is a copy, so the
        // result must be assigned back to the variable.
        base.S[qsizetype(raw - 1)] = c.isEmpty() ? QChar(u' ') : c[0];
        Base->Assign(X, base);
        return;
    }
    if (base.Kind != TScriptValue::vArr || !base.A) X.Fail(*this, QStringLiteral("Array expected"));
    const std::int64_t k = raw - Low;
    if (k < 0 || k >= std::int64_t(base.A->size())) X.Fail(*this, QStringLiteral("Index out of bounds (%1)").arg(raw));
    // Pascal arrays are values: the array is copied before it is changed while another variable shares it.
    if (base.A.use_count() > 2) {
        // Two holders are the variable itself and the copy in base; a third is another variable.
        // After b := a, a write to an element of a goes into a fresh array that is stored back in
        // a, while b keeps the old one. Without a third holder the write below reaches the
        // variable through the shared pointer.
        base.A = std::make_shared<TScriptArray>(*base.A);
        (*base.A)[size_t(k)] = V;
        Base->Assign(X, base);
        return;
    }
    (*base.A)[size_t(k)] = V;
}

// ---- statements

TFlow TExprStmt::Exec(TExec& X) {
    // The hook comes before the evaluation, so a halt raised in it keeps the statement from having
    // any effect.
    if (LineStart) X.Hook(*this);
    E->Eval(X);
    return TFlow::Normal;
}

namespace {
// Whether evaluating E can change a script variable: a call of a script routine, a host method (it may raise an
// event into the script), a built-in with var arguments or one that waits for the user can.
bool Pure(const TExpr* E) {
    if (!E) return true;
    if (dynamic_cast<const TConst*>(E) || dynamic_cast<const TLocal*>(E) || dynamic_cast<const TGlobal*>(E) ||
        dynamic_cast<const TGlobalObject*>(E) || dynamic_cast<const TProcRef*>(E) || dynamic_cast<const TClassRef*>(E))
        return true;
    if (auto* u = dynamic_cast<const TUnary*>(E)) return Pure(u->E.get());
    if (auto* b = dynamic_cast<const TBinary*>(E)) return Pure(b->L.get()) && Pure(b->R.get());
    if (auto* c = dynamic_cast<const TBuiltinCall*>(E)) {
        // The dialogs wait in an event loop, where the script's event handlers run.
        const std::vector<TBuiltinEntry> list = BuiltinList();
        // An id outside the table is treated like a built-in with var arguments: nothing is known
        // about its effects, so it does not count as pure.
        if (c->Id < 0 || size_t(c->Id) >= list.size() || list[size_t(c->Id)].VarMask != 0) return false;
        static const QStringList kWaits{QStringLiteral("ShowMessage"), QStringLiteral("MessageDlg"), QStringLiteral("InputBox"),
                                        QStringLiteral("CreateOleObject")};
        if (kWaits.contains(list[size_t(c->Id)].Name)) return false;
        for (const PExpr& a : c->Args)
            if (!Pure(a.get())) return false;
        return true;
    }
    if (auto* i = dynamic_cast<const TIndex*>(E)) {
        // An index property reads through the host's get handler, which raises no event.
        const auto* m = dynamic_cast<const TMember*>(i->Base.get());
        // For "obj.Name[i]" the object expression is judged instead of the member node, because a
        // member on its own is never pure here.
        if (m ? !m->Args.empty() || m->Call || !Pure(m->Object.get()) : !Pure(i->Base.get())) return false;
        for (const PExpr& e : i->Index)
            if (!Pure(e.get())) return false;
        return true;
    }
    // Kinds not listed count as impure. A new expression class therefore takes the ordinary path
    // in TAssign::Exec until it is added above.
    return false;
}

int VariableSlot(const TExpr* E, bool& Local) {
    if (auto* l = dynamic_cast<const TLocal*>(E)) return Local = true, l->Slot;
    if (auto* g = dynamic_cast<const TGlobal*>(E)) return Local = false, g->Slot;
    return -1;
}
}  // namespace

bool TAssign::UpdatesInPlace() {
    auto* b = dynamic_cast<const TBinary*>(Value.get());
    if (!b || (b->Op != opAdd && b->Op != opConcat && b->Op != opSub)) return false;
    bool leftLocal = false;
    // Fills FSlot and FLocal, which Exec uses to reach the variable. "s := s + t" qualifies; "s :=
    // t + s" does not, because the left operand must be the target. Slot numbers of locals and
    // globals overlap, so the scope has to match as well as the number.
    FSlot = VariableSlot(Target.get(), FLocal);
    return FSlot >= 0 && VariableSlot(b->L.get(), leftLocal) == FSlot && leftLocal == FLocal && Pure(b->R.get());
}

TFlow TAssign::Exec(TExec& X) {
    if (LineStart) X.Hook(*this);
    // A negative value means not yet decided. The answer depends only on the shape of the tree, so
    // it is worked out at the first run and kept.
    if (FInPlace < 0) FInPlace = UpdatesInPlace() ? 1 : 0;
    if (FInPlace) {
        // The right side cannot change the variable, so reading it after the right side gives what reading it
        // first would: a string grows where it is instead of being copied at every append.
        TScriptValue& var = FLocal ? X.Locals[FSlot] : X.P.Globals[size_t(FSlot)];
        const auto* b = static_cast<const TBinary*>(Value.get());
        const TScriptValue r = b->R->Eval(X);
        using V = TScriptValue;
        // Concatenation is left out because it joins two integers as text: 1 and 2 give "12", not
        // 3.
        if (var.Kind == V::vInt && r.Kind == V::vInt && b->Op != opConcat) {
            var.I = std::int64_t(b->Op == opSub ? quint64(var.I) - quint64(r.I) : quint64(var.I) + quint64(r.I));
            return TFlow::Normal;
        }
        if (var.Kind == V::vStr && b->Op != opSub) {
            // Taken as a separate string before the append, so "s := s + s" adds the old text
            // once.
            const QString add = r.Kind == V::vStr ? r.S : r.ToString();
            if (var.S.size() + add.size() > kMaxString) X.Fail(*b, QStringLiteral("Out of memory: string too long"));
            var.S.append(add);
            // The value is changed without building a new one, so the date flag has to be cleared
            // by hand.
            var.IsDate = false;
            return TFlow::Normal;
        }
        // Other mixtures of kinds, such as an integer plus a float, take the general operator and
        // the ordinary assignment, because the variable may change its kind.
        const V v = BinaryOp(*b, X, b->Op, var, r);
        if (v.Kind == V::vStr) CheckString(*this, X, v.S);
        Target->Assign(X, v);
        return TFlow::Normal;
    }
    TScriptValue v = Value->Eval(X);
    if (v.Kind == TScriptValue::vStr) CheckString(*this, X, v.S);
    Target->Assign(X, v);
    return TFlow::Normal;
}

TFlow TBlock::Exec(TExec& X) {
    if (LineStart) X.Hook(*this);
    for (const PStmt& s : Items) {
        const TFlow f = s->Exec(X);
        // The first statement that breaks or leaves ends the block, and its flow is passed up
        // unchanged for the enclosing loop or routine to act on.
        if (f != TFlow::Normal) return f;
    }
    return TFlow::Normal;
}

TFlow TIf::Exec(TExec& X) {
    if (LineStart) X.Hook(*this);
    if (Cond->Eval(X).ToBool()) return Then ? Then->Exec(X) : TFlow::Normal;
    return Else ? Else->Exec(X) : TFlow::Normal;
}

// A loop body without statements: the loop itself calls the hook, so that a halt can end it.
static bool NoStatements(const PStmt& Body) {
    if (!Body) return true;
    const auto* b = dynamic_cast<const TBlock*>(Body.get());
    // A block with a line of its own calls the hook in its Exec, so it does not count as empty;
    // otherwise the hook would run twice in each pass.
    return b && b->Items.empty() && !b->LineStart;
}

TFlow TWhile::Exec(TExec& X) {
    if (LineStart) X.Hook(*this);
    const bool empty = NoStatements(Body);
    for (;;) {
        if (!TestAfter && !Cond->Eval(X).ToBool()) break;
        const TFlow f = Body ? Body->Exec(X) : TFlow::Normal;
        // Break ends here and is not passed on, so it leaves only the innermost loop, while Exit
        // travels further up. Other flows go on to the next pass.
        if (f == TFlow::Break) break;
        if (f == TFlow::Exit) return f;
        // An empty body still reaches the hook, so that a halt can end the loop.
        if (empty) X.Hook(*this);
        if (TestAfter) {
            const bool c = Cond->Eval(X).ToBool();
            // Until turns the test round: such a loop ends when the condition is true, the other
            // form when it is false. In both the body has run at least once.
            if (Until ? c : !c) break;
        }
    }
    return TFlow::Normal;
}

TFlow TFor::Exec(TExec& X) {
    if (LineStart) X.Hook(*this);
    // Start, end and step are evaluated once, before the first pass, so changes the body makes to
    // the variables behind them do not alter the number of passes.
    std::int64_t i = From->Eval(X).ToInt();
    const std::int64_t to = To->Eval(X).ToInt();
    const std::int64_t step = Step ? Step->Eval(X).ToInt() : (Down ? -1 : 1);
    if (step == 0) X.Fail(*this, QStringLiteral("Step of 0"));
    // When the range is empty, the loop variable is not assigned at all and keeps its earlier
    // value.
    if (step > 0 ? i > to : i < to) return TFlow::Normal;
    const bool empty = NoStatements(Body);
    for (;;) {
        Var->Assign(X, TScriptValue(i));
        const TFlow f = Body ? Body->Exec(X) : TFlow::Normal;
        if (f == TFlow::Break) break;
        if (f == TFlow::Exit) return f;
        if (empty) X.Hook(*this);
        // The body may change the variable, as in the dialects' for loops.
        i = Var->Eval(X).ToInt();
        // The distance left is compared with the step before adding, so the variable never passes
        // the end. From 1 to 10 by 4 it takes 1, 5 and 9; then 10 - 9 is less than 4 and the loop
        // ends with the variable still 9. The second half mirrors this for negative steps.
        if (step > 0 ? i >= to || to - i < step : i <= to || i - to < -step) break;
        i += step;
    }
    return TFlow::Normal;
}

TFlow TCFor::Exec(TExec& X) {
    if (LineStart) X.Hook(*this);
    if (Init) Init->Exec(X);
    const bool empty = NoStatements(Body);
    for (;;) {
        // Without a condition the loop runs until a break, an exit, an error or a halt ends it.
        if (Cond && !Cond->Eval(X).ToBool()) break;
        const TFlow f = Body ? Body->Exec(X) : TFlow::Normal;
        if (f == TFlow::Break) break;
        if (f == TFlow::Exit) return f;
        if (empty) X.Hook(*this);
        // Reached after each flow other than Break and Exit, so a pass cut short in another way
        // still advances the loop.
        if (Step) Step->Exec(X);
    }
    return TFlow::Normal;
}

TFlow TCase::Exec(TExec& X) {
    if (LineStart) X.Hook(*this);
    const TScriptValue v = Selector->Eval(X);
    for (TBranch& b : Branches) {
        // Values are tested in order and the first hit decides; later ones are not even evaluated,
        // and no branch falls through into the next.
        for (size_t i = 0; i < b.Values.size(); ++i) {
            const TScriptValue c = b.Values[i]->Eval(X);
            bool hit;
            if (i < b.RangeEnds.size() && b.RangeEnds[i]) {
                const TScriptValue e = b.RangeEnds[i]->Eval(X);
                // Both ends belong to the range, so 1..5 matches 1 and 5. The comparison follows
                // BinaryOp, which orders two strings as text.
                hit = BinaryOp(*this, X, opGe, v, c).B && BinaryOp(*this, X, opLe, v, e).B;
            } else {
                hit = ValuesEqual(v, c);
            }
            if (hit) return b.Body ? b.Body->Exec(X) : TFlow::Normal;
        }
    }
    return Else ? Else->Exec(X) : TFlow::Normal;
}

TFlow TTry::Exec(TExec& X) {
    if (LineStart) X.Hook(*this);
    TFlow flow = TFlow::Normal;
    if (Finally) {
        try {
            flow = Body ? Body->Exec(X) : TFlow::Normal;
        } catch (...) {
            // An error raised inside Finally replaces the one in flight, because the rethrow below
            // is then not reached.
            Finally->Exec(X);
            throw;
        }
        const TFlow f = Finally->Exec(X);
        // A break or exit inside Finally wins over the body's. Otherwise the body's own flow, such
        // as an exit, takes effect only now that Finally has run.
        return f != TFlow::Normal ? f : flow;
    }
    // Only script errors are caught in this form. A halt passes straight through, so a script
    // cannot keep itself running by catching it.
    const int depth = X.P.Depth;
    try {
        flow = Body ? Body->Exec(X) : TFlow::Normal;
    } catch (const TRuntimeError& e) {
        X.P.Depth = depth;
        // Kept for a raise without an operand, which repeats the message of the error caught last.
        X.P.LastException = e.Message;
        if (ExceptVar) ExceptVar->Assign(X, NewException(X, e.Message));
        return Except ? Except->Exec(X) : TFlow::Normal;
    }
    return flow;
}

TFlow TRaise::Exec(TExec& X) {
    if (LineStart) X.Hook(*this);
    if (!E) X.Fail(*this, X.P.LastException.isEmpty() ? QStringLiteral("Exception") : X.P.LastException);
    const TScriptValue v = E->Eval(X);
    // Only the message travels with the error, not the object: the except variable that receives
    // it is given a new exception object with the same text. Any other value is raised as its
    // text.
    if (v.Kind == TScriptValue::vObj && IScriptHost::Alive(v.O) && v.O->ScriptClassName() == u"Exception")
        X.Fail(*this, static_cast<TExceptionObject*>(v.O)->Message);
    X.Fail(*this, v.ToString());
}

TFlow TJump::Exec(TExec& X) {
    if (LineStart) X.Hook(*this);
    // The result goes into the frame's result slot, from which CallRoutine takes it once the body
    // has unwound.
    if (Value && ResultSlot >= 0) X.Locals[ResultSlot] = Value->Eval(X);
    return Kind;
}

// ---- the back end

TTreeBackend::TTreeBackend(TScriptComponent* Component, TParser Parser)
    : FComponent(Component), FParser(std::move(Parser)) {}
TTreeBackend::~TTreeBackend() = default;

bool TTreeBackend::Compile(const QString& Source, TScriptError& Error) {
    // Parsing fills a separate program that replaces FProgram only on success, so a failed parse
    // never leaves a half-built tree behind.
    auto p = std::make_unique<TProgram>();
    p->Component = FComponent;
    // The global unit is fixed at this point; a SetParent on the component afterwards takes effect
    // with the next Compile.
    p->Global = FComponent->Parent();
    if (!FParser(Source, *p, Error)) return false;
    FProgram = std::move(p);
    return true;
}

bool TTreeBackend::Guard(const std::function<void()>& Body, TScriptError& Error) {
    try {
        Body();
        return true;
    } catch (const TRuntimeError& e) {
        // The error carries the unit as a number, which is turned into its name here; a number
        // without an entry gives an empty name.
        Error = {e.Message, FProgram ? FProgram->UnitNames.value(e.Unit) : QString(), e.Line, e.Col};
        if (FProgram) FProgram->Depth = 0;
    } catch (const TScriptComponent::THalt&) {
        if (FProgram) FProgram->Depth = 0;
        // A halt is not an error, so no text is written and it goes on to the component, whose
        // running calls decide what it means for their result.
        throw;
    } catch (const std::bad_alloc&) {
        Error = {QStringLiteral("Out of memory"), QString(), 0, 0};
        if (FProgram) FProgram->Depth = 0;
    }
    return false;
}

bool TTreeBackend::Execute(TScriptError& Error) {
    if (!FProgram) return false;
    TProgram& P = *FProgram;
    // Each run starts from fresh globals, so nothing survives from the run before. The number of
    // slots stays as it was, and the listed initial values are then put in.
    P.Globals.assign(P.Globals.size(), TScriptValue());
    for (const auto& [slot, v] : P.GlobalInits) P.Globals[size_t(slot)] = v;
    return Guard([&] {
        // Code outside routines gets a frame of one slot, so that the frame pointer is valid.
        std::vector<TScriptValue> frame(1);
        TExec X{P, frame.data()};
        // The flow a body returns is dropped, so an exit in one body ends that body only and the
        // next one still runs.
        for (const PStmt& s : P.Bodies)
            if (s) s->Exec(X);
    }, Error);
}

bool TTreeBackend::HasFunction(const QString& Name) const {
    return FProgram && FProgram->RoutineIndex.contains(Name.toUpper());
}

bool TTreeBackend::Call(const QString& Name, const QVariantList& Args, QVariant& Result, TScriptError& Error) {
    // A missing routine counts as success and leaves Result as it was.
    if (!HasFunction(Name)) return true;
    TProgram& P = *FProgram;
    const int index = P.RoutineIndex.value(Name.toUpper());
    return Guard([&] {
        std::vector<TScriptValue> args;
        // The arguments are copies, so what a routine stores in its var parameters does not come
        // back to the host; only the result does.
        for (const QVariant& a : Args) args.push_back(TScriptValue::FromVariant(a));
        std::vector<TScriptValue> frame(1);
        TExec X{P, frame.data()};
        // The call comes from the host and not from a script line, so an empty node stands in as
        // the position for errors raised before the body starts.
        TNode at;
        Result = CallRoutine(X, at, index, args).ToVariant();
    }, Error);
}

bool TTreeBackend::CallEvent(const TScriptEventBinding& Binding, IScriptHost* Sender, TScriptError& Error) {
    QVariant r;
    if (!HasFunction(Binding.Procedure)) return true;
    const TRoutine& rt = *FProgram->Routines[size_t(FProgram->RoutineIndex.value(Binding.Procedure.toUpper()))];
    QVariantList args;
    // The sender is passed only to a handler that declares a parameter, so one without any works
    // too. Further parameters get their defaults in CallRoutine.
    if (!rt.Params.empty()) args << ScriptHostToVariant(Sender);
    return Call(Binding.Procedure, args, r, Error);
}

}  // namespace ScriptTree
