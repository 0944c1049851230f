// Host classes and objects as scripts see them. A host class is registered with its ancestor's name, its methods by
// their Pascal declaration text, its plain and index properties and its events; every object of it answers through
// one call handler, one get handler and one set handler (the dispatch convention): member names arrive in upper case,
// index properties as "NAME.GET" / "NAME.SET" with the index as element 0, the arguments as an array, `var`
// parameters written back by the handler into their elements; a name without a branch answers 0.
#pragma once

#include "ScriptValue.h"

#include <QHash>
#include <QJSValue>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TScriptComponent;
class TScriptClassInfo;

// One parameter of a declaration: "const a: Integer", "var s: string", "b: Boolean = False".
struct TScriptParam {
    QString Name;
    QString Type;  // as declared ("Integer", "string", ...), empty when untyped
    bool IsVar = false;
    bool HasDefault = false;
    QVariant Default;
};

// A parsed declaration "procedure|function|constructor Name(params)[: Type]".
struct TScriptDecl {
    QString Name;  // as declared
    QString Kind;  // "procedure", "function", "constructor"
    std::vector<TScriptParam> Params;
    QString ResultType;
    int Required() const;  // parameters before the first default
};

// Parses Text; false with Error set when it is no declaration. Used for the host's texts and fuzzed.
bool ParseScriptDeclaration(const QString& Text, TScriptDecl& Out, QString& Error);

// Converts V to the declared type (Integer, Boolean, string, Double/Extended/TDateTime; anything else unchanged).
QVariant ScriptConvert(const QVariant& V, const QString& Type);
// The same in two steps, for a caller that converts to one type many times: the type's code, then the conversion.
int ScriptTypeCode(const QString& Type);
QVariant ScriptConvertCode(const QVariant& V, int Code);

// The script procedure bound to an event of a host object.
struct TScriptEventBinding {
    QPointer<TScriptComponent> Component;
    QString Procedure;  // a routine of the component (tree dialects)
    QJSValue Function;  // or a JScript function
    bool IsSet() const;
};

class IScriptHost {
public:
    IScriptHost();
    IScriptHost(const IScriptHost&) = delete;
    IScriptHost& operator=(const IScriptHost&) = delete;
    virtual ~IScriptHost();

    // The registered class of this object (by name in the global unit).
    virtual QString ScriptClassName() const = 0;
    virtual QVariant ScriptCall(const QString& Name, QVariantList& Args) { (void)Name; (void)Args; return 0; }
    virtual QVariant ScriptGet(const QString& Name) { (void)Name; return 0; }
    virtual void ScriptSet(const QString& Name, const QVariant& Value) { (void)Name; (void)Value; }
    // A read of an index property by one integer index ("NAME.GET" with the index) without the argument list, for
    // loops over many elements; false when the host answers such reads only through ScriptCall.
    virtual bool ScriptGetIndexed(const QString& Name, qint64 Index, QVariant& Result) {
        (void)Name, (void)Index, (void)Result;
        return false;
    }
    // All elements 0..Count-1 of a string index property ("NAME" in upper case) at once, each as "NAME.GET" reads
    // it, for a JScript loop over many of them (only Count when Values is null); false when the host gives none so.
    virtual bool ScriptIndexedStrings(const QString& Name, qint64& Count, QStringList* Values) {
        (void)Name, (void)Count, (void)Values;
        return false;
    }

    // Events: the bound procedure of each event name (upper case); raising one calls it with Sender.
    QHash<QString, TScriptEventBinding> Events;
    bool HasHandler(const QString& Event) const;
    void RaiseEvent(const QString& Event, IScriptHost* Sender = nullptr);

    // Whether Host is a live host object (a script's reference to a freed object is an error, not a crash).
    static bool Alive(const IScriptHost* Host);
};

// Counts every change of what a name or an object can resolve to: a host object made or freed, a class, member or
// global object registered or removed. What a script caches from such a lookup holds while the count stays.
quint64 ScriptHostGeneration();

// Helpers of the host objects' handlers; what they throw reaches the script as its error text.
[[noreturn]] void ScriptHostError(const QString& Text);
// "List index out of bounds (Index)" unless 0 <= Index < Count.
void ScriptCheckIndex(qint64 Index, qint64 Count);
// A set literal ([fsBold, fsItalic]) or a number, as bits.
int ScriptSetBits(const QVariant& V);

class TScriptClassInfo {
public:
    QString Name, Ancestor;
    TScriptClassInfo* Parent = nullptr;
    // Script-side Create: a new object owned by the calling component; null when scripts cannot create one.
    std::function<IScriptHost*(const QVariantList& Args)> Factory;

    struct TProp {
        QString Name, Type, IndexType;
        bool Index = false, ReadOnly = false;
    };
    // Registration; false when the declaration does not parse.
    bool AddMethod(const QString& Declaration);
    void AddProperty(const QString& Name, const QString& Type, bool ReadOnly = false);
    void AddIndexProperty(const QString& Name, const QString& IndexType, const QString& Type, bool ReadOnly = false);
    void AddEvent(const QString& Name);

    // Looked up along the ancestors, names without case.
    const TScriptDecl* FindMethod(const QString& Name) const;
    const TProp* FindProperty(const QString& Name) const;
    bool HasEvent(const QString& Name) const;
    QStringList MethodNames() const;
    QStringList PropertyNames() const;
    QStringList EventNames() const;

private:
    QHash<QString, TScriptDecl> FMethods;  // by upper-case name
    QHash<QString, TProp> FProps;
    QStringList FEvents;                   // upper case
    QStringList FMethodOrder, FPropOrder;
};

// The one program-wide unit every component sees: host classes, global objects and global constants.
class TScriptGlobalUnit {
public:
    TScriptClassInfo* AddClass(const QString& Name, const QString& Ancestor);
    TScriptClassInfo* FindClass(const QString& Name) const;
    void AddObject(const QString& Name, IScriptHost* Object);
    IScriptHost* FindObject(const QString& Name) const;
    void RemoveObject(const QString& Name);
    QStringList ObjectNames() const { return FObjectOrder; }
    QStringList ClassNames() const { return FClassOrder; }
    // The class record of Host (its registered class), null when unregistered.
    TScriptClassInfo* ClassOf(const IScriptHost* Host) const;
    // Named constants of the libraries (colours, dialog buttons, file modes): read-only values in every dialect.
    void AddConst(const QString& Name, const QVariant& Value);
    bool FindConst(const QString& Name, QVariant& Value) const;
    QStringList ConstNames() const { return FConstOrder; }

private:
    QHash<QString, std::shared_ptr<TScriptClassInfo>> FClasses;  // by upper-case name
    QHash<QString, IScriptHost*> FObjects;
    QHash<QString, QVariant> FConsts;
    QStringList FClassOrder, FObjectOrder, FConstOrder;
};

// A script-visible error: message, unit ("" for the script itself) and position.
struct TScriptError {
    QString Message, Unit;
    int Line = 0, Col = 0;
};
