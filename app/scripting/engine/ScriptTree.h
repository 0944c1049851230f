// The tree the Pascal (and later Basic and C++) parsers build and the evaluator that runs it. Names are resolved
// while parsing: locals and globals are slots, routines are indexes, host objects and classes are looked up in the
// global unit once. Statements that begin a source line call the run-line hook first.
#pragma once

#include "ScriptComponent.h"
#include "ScriptValue.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ScriptTree {

struct TProgram;
struct TExec;

// A script error at a place: thrown by the evaluator, caught by try/except and by the component.
struct TRuntimeError {
    QString Message;
    int Line = 0, Col = 0;
    int Unit = 0;
};

struct TNode {
    int Line = 0, Col = 0;
    int Unit = 0;  // 0 the script, else the index of a used unit
    virtual ~TNode() = default;
};

struct TExpr : TNode {
    virtual TScriptValue Eval(TExec& X) = 0;
    virtual bool IsLValue() const { return false; }
    virtual void Assign(TExec& X, const TScriptValue& V);
    // A routine name used as a value (an event handler).
    virtual QString ProcName() const { return QString(); }
};
using PExpr = std::unique_ptr<TExpr>;

enum class TFlow { Normal, Break, Continue, Exit };

struct TStmt : TNode {
    bool LineStart = false;  // the first statement of its source line: the hook runs first
    virtual TFlow Exec(TExec& X) = 0;
};
using PStmt = std::unique_ptr<TStmt>;

struct TParamInfo {
    QString Name;
    bool IsVar = false;
    PExpr Default;  // a constant
};

struct TRoutine {
    QString Name;
    std::vector<TParamInfo> Params;
    int LocalCount = 0;       // parameters first, then locals, then the result
    int ResultSlot = -1;      // functions
    std::vector<std::pair<int, TScriptValue>> LocalInits;  // typed locals start as 0, '' or False
    PStmt Body;
    int Unit = 0;
};

struct TProgram {
    TScriptComponent* Component = nullptr;
    TScriptGlobalUnit* Global = nullptr;
    QStringList UnitNames{QString()};
    std::vector<TScriptValue> Globals;
    std::vector<std::pair<int, TScriptValue>> GlobalInits;
    std::vector<std::unique_ptr<TRoutine>> Routines;
    QHash<QString, int> RoutineIndex;  // upper-case names
    std::vector<PStmt> Bodies;         // the units' bodies first, the main body last
    std::vector<std::unique_ptr<IScriptHost>> Exceptions;  // exception objects of this run
    int Depth = 0;
    QString LastException;
};

struct TExec {
    TProgram& P;
    TScriptValue* Locals = nullptr;
    void Hook(const TNode& N) {
        static const QString kScript;
        P.Component->RunLine(N.Unit > 0 && N.Unit < P.UnitNames.size() ? P.UnitNames.at(N.Unit) : kScript, N.Line, N.Col);
    }
    [[noreturn]] void Fail(const TNode& N, const QString& Message) const { throw TRuntimeError{Message, N.Line, N.Col, N.Unit}; }
};

// The evaluator's routines for the parsers.
TScriptValue CallRoutine(TExec& X, const TNode& At, int Index, std::vector<TScriptValue>& Args);
TScriptValue BinaryOp(const TNode& At, TExec& X, int Op, const TScriptValue& L, const TScriptValue& R);
bool ValuesEqual(const TScriptValue& L, const TScriptValue& R);

// Operators of the tree (the parsers map their spellings to these).
enum TOp {
    opAdd, opSub, opMul, opDiv, opIntDiv, opMod, opAnd, opOr, opXor, opShl, opShr,
    opEq, opNe, opLt, opGt, opLe, opGe, opIn, opNot, opNeg, opConcat
};

// ---- expressions
struct TConst : TExpr {
    TScriptValue V;
    TScriptValue Eval(TExec&) override { return V; }
};
struct TLocal : TExpr {
    int Slot = 0;
    TScriptValue Eval(TExec& X) override { return X.Locals[Slot]; }
    bool IsLValue() const override { return true; }
    void Assign(TExec& X, const TScriptValue& V) override { X.Locals[Slot] = V; }
};
struct TGlobal : TExpr {
    int Slot = 0;
    TScriptValue Eval(TExec& X) override { return X.P.Globals[Slot]; }
    bool IsLValue() const override { return true; }
    void Assign(TExec& X, const TScriptValue& V) override { X.P.Globals[Slot] = V; }
};
struct TUnary : TExpr {
    int Op = opNeg;
    PExpr E;
    TScriptValue Eval(TExec& X) override;
};
struct TBinary : TExpr {
    int Op = opAdd;
    PExpr L, R;
    TScriptValue Eval(TExec& X) override;
};
struct TCallExpr : TExpr {
    int Routine = -1;
    std::vector<PExpr> Args;
    TScriptValue Eval(TExec& X) override;
};
struct TProcRef : TExpr {
    QString Name;
    TScriptValue Eval(TExec&) override { return TScriptValue::Proc(Name); }
    QString ProcName() const override { return Name; }
};
struct TBuiltinCall : TExpr {
    int Id = 0;
    std::vector<PExpr> Args;
    TScriptValue Eval(TExec& X) override;
};
struct TGlobalObject : TExpr {
    QString Name;
    TScriptValue Eval(TExec& X) override;
    // The object found last, while nothing was registered or freed since.
    IScriptHost* FFound = nullptr;
    quint64 FGeneration = 0;
};
// What a member name resolved to on the class of the object met last (the lookup by name runs again when another
// object comes or anything was registered or freed since).
struct TMemberCache {
    const IScriptHost* Object = nullptr;
    quint64 Generation = 0;
    const TScriptClassInfo* Class = nullptr;
    const TScriptClassInfo::TProp* Prop = nullptr;
    const TScriptDecl* Method = nullptr;
    QString CallName;  // an index property's "NAME.GET"
    int IndexType = 0, ValueType = 0;  // ScriptTypeCode of the property's index and value
    bool Valid(const IScriptHost* O) const { return O == Object && Generation == ScriptHostGeneration(); }
};
struct TClassRef : TExpr {
    QString Name;
    TScriptValue Eval(TExec& X) override;
};
struct TArrayLit : TExpr {
    std::vector<PExpr> Items;
    std::vector<PExpr> RangeEnds;  // a set's "a..b": the end, or null
    TScriptValue Eval(TExec& X) override;
};
// obj.Name, obj.Name(args): a method, property or event of a host object, or Create/Free.
struct TMember : TExpr {
    PExpr Object;
    QString Name;
    std::vector<PExpr> Args;
    bool Call = false;  // written with parentheses
    QString FUpper;     // Name in upper case, made on first use
    const QString& Upper() {
        if (FUpper.isEmpty()) FUpper = Name.toUpper();
        return FUpper;
    }
    TMemberCache FCache;
    TScriptValue Eval(TExec& X) override;
    bool IsLValue() const override { return true; }
    void Assign(TExec& X, const TScriptValue& V) override;
};
// a[i], a[i, j]: an array element or an index property.
struct TIndex : TExpr {
    PExpr Base;
    std::vector<PExpr> Index;
    std::int64_t Low = 0;  // the declared low bound
    TMemberCache FCache;   // an index property of a host object
    TMember* FMember = nullptr;  // Base as a member, once looked at
    bool FMemberKnown = false;
    TScriptValue Eval(TExec& X) override;
    bool IsLValue() const override { return true; }
    void Assign(TExec& X, const TScriptValue& V) override;
};

// ---- statements
struct TExprStmt : TStmt {
    PExpr E;
    TFlow Exec(TExec& X) override;
};
struct TAssign : TStmt {
    PExpr Target, Value;
    TFlow Exec(TExec& X) override;
    // "v := v + e" (or "- e") on a variable whose right side cannot change it: a string is appended to and an
    // integer added to where it is (-1: not yet looked at).
    int FInPlace = -1;
    int FSlot = 0;        // the variable's slot, a local's or a global's
    bool FLocal = false;
    bool UpdatesInPlace();
};
struct TBlock : TStmt {
    std::vector<PStmt> Items;
    TFlow Exec(TExec& X) override;
};
struct TIf : TStmt {
    PExpr Cond;
    PStmt Then, Else;
    TFlow Exec(TExec& X) override;
};
struct TWhile : TStmt {
    PExpr Cond;
    PStmt Body;
    bool TestAfter = false;  // repeat/do: the body runs first
    bool Until = false;      // repeat ... until: ends when the condition holds
    TFlow Exec(TExec& X) override;
};
struct TFor : TStmt {
    PExpr Var, From, To, Step;  // Step null: 1 or -1 (Down)
    bool Down = false;
    PStmt Body;
    TFlow Exec(TExec& X) override;
};
// C-like for (init; cond; step) body
struct TCFor : TStmt {
    PStmt Init, Step;
    PExpr Cond;
    PStmt Body;
    TFlow Exec(TExec& X) override;
};
struct TCase : TStmt {
    struct TBranch {
        std::vector<PExpr> Values, RangeEnds;
        PStmt Body;
    };
    PExpr Selector;
    std::vector<TBranch> Branches;
    PStmt Else;
    TFlow Exec(TExec& X) override;
};
struct TTry : TStmt {
    PStmt Body, Except, Finally;
    PExpr ExceptVar;  // "on E: Exception do": E
    TFlow Exec(TExec& X) override;
};
struct TRaise : TStmt {
    PExpr E;  // null: raise again
    TFlow Exec(TExec& X) override;
};
struct TJump : TStmt {
    TFlow Kind = TFlow::Break;
    PExpr Value;  // C-like return value
    int ResultSlot = -1;
    TFlow Exec(TExec& X) override;
};

// A loop body reaches the hook on every pass: when neither it nor any of its statements begins a line of its
// own (a body on the loop's line), it is marked to call the hook itself.
inline void HookEveryPass(TStmt* Body) {
    if (!Body || Body->LineStart) return;
    if (auto* b = dynamic_cast<TBlock*>(Body))
        for (const PStmt& s : b->Items)
            if (s && s->LineStart) return;
    Body->LineStart = true;
}

// The built-in routines every tree dialect has; -1 when Name is none. VarMask: bit i set when argument i is var.
int FindBuiltin(const QString& Name, unsigned& VarMask, int& MinArgs, int& MaxArgs);
// A name that is none of the script's own: a built-in call (Args reads its arguments), a global object or a class.
// Null, with Error set, when it is none of them or the call's arguments do not fit; the caller raises its dialect's
// error at the name.
PExpr OuterNameExpr(TProgram& P, const QString& Name, const QString& Key, const std::function<std::vector<PExpr>()>& Args,
                    QString& Error);
// The global routines in their order, with their argument counts and `var` arguments (bit i: argument i).
struct TBuiltinEntry {
    QString Name;
    unsigned VarMask = 0;
    int MinArgs = 0, MaxArgs = 0;
};
std::vector<TBuiltinEntry> BuiltinList();

// The compiled program as a component's back end.
class TTreeBackend : public IScriptBackend {
public:
    using TParser = std::function<bool(const QString& Source, TProgram& P, TScriptError& Error)>;
    TTreeBackend(TScriptComponent* Component, TParser Parser);
    ~TTreeBackend() override;
    bool Compile(const QString& Source, TScriptError& Error) override;
    bool Execute(TScriptError& Error) override;
    bool HasFunction(const QString& Name) const override;
    bool Call(const QString& Name, const QVariantList& Args, QVariant& Result, TScriptError& Error) override;
    bool CallEvent(const TScriptEventBinding& Binding, IScriptHost* Sender, TScriptError& Error) override;

private:
    TScriptComponent* FComponent;
    TParser FParser;
    std::unique_ptr<TProgram> FProgram;
    bool Guard(const std::function<void()>& Body, TScriptError& Error);
};

}  // namespace ScriptTree
