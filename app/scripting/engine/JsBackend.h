// The "JScript" dialect on QJSEngine. Host objects appear as JavaScript proxies whose members reach the one
// dispatcher of the layer (names in upper case, argument arrays, index properties as NAME.GET/NAME.SET); a `var`
// parameter is written back into a {value: ...} holder passed in its place.
#pragma once

#include "ScriptComponent.h"

#include <QJSEngine>
#include <QObject>

#include <memory>

class TJsBackend;

class TJsBridge : public QObject {
    Q_OBJECT
public:
    explicit TJsBridge(TJsBackend* Owner) : FOwner(Owner) {}
    Q_INVOKABLE int kind(int Id, const QString& Name);
    Q_INVOKABLE QJSValue call(int Id, const QString& Name, const QJSValue& Args);
    Q_INVOKABLE QJSValue get(int Id, const QString& Name);
    Q_INVOKABLE void set(int Id, const QString& Name, const QJSValue& Value);
    // Index: the property key, always a string.
    Q_INVOKABLE QJSValue getIndex(int Id, const QString& Name, const QString& Index);
    Q_INVOKABLE void setIndex(int Id, const QString& Name, const QJSValue& Index, const QJSValue& Value);
    // The whole string index property as an array, once Reads single reads make it worth it; else null.
    Q_INVOKABLE QJSValue snapshot(int Id, const QString& Name, int Reads);
    Q_INVOKABLE QJSValue create(const QString& Class, const QJSValue& Args);
    Q_INVOKABLE QJSValue builtin(const QString& Name, const QJSValue& Args);
    Q_INVOKABLE void runLine(int Line);
    Q_INVOKABLE QJSValue global(const QString& Name);

private:
    TJsBackend* FOwner;
};

class TJsBackend : public IScriptBackend {
public:
    explicit TJsBackend(TScriptComponent* Component);
    ~TJsBackend() override;
    bool Compile(const QString& Source, TScriptError& Error) override;
    bool Execute(TScriptError& Error) override;
    bool HasFunction(const QString& Name) const override;
    bool Call(const QString& Name, const QVariantList& Args, QVariant& Result, TScriptError& Error) override;
    bool CallEvent(const TScriptEventBinding& Binding, IScriptHost* Sender, TScriptError& Error) override;
    void Terminate() override;

    // The bridge's side.
    TScriptComponent* Component() const { return FComponent; }
    QJSEngine& Engine() { return *FEngine; }
    QJSValue Wrap(IScriptHost* Host);
    IScriptHost* Host(int Id) const;
    QJSValue ToJs(const QVariant& V);
    QVariant FromJs(const QJSValue& V);
    void Throw(const QString& Message);
    // The script side's caches (global objects, index snapshots): Cached when one is made, Changed after a call
    // that may have changed anything (Start: at the start of a run), Recheck where only events taken or objects
    // made or freed can have.
    void Cached();
    void Changed(bool Start = false);
    void Recheck();
    QJSValue Snapshot(int Id, const QString& Name, QStringList&& Values);

private:
    TScriptComponent* FComponent;
    std::unique_ptr<QJSEngine> FEngine;
    TJsBridge* FBridge = nullptr;
    // The run's main body, compiled once: a function made by the Function constructor, whose code reaches
    // globals and members through the engine's fast lookups (evaluated text does without them, several times
    // slower). Its lines are one below the script's.
    QJSValue FMain;
    // The last snapshot of each index property (by object id and name): the host's strings and the array made of
    // them. A snapshot whose strings are all the same takes the array again, one with a few changed has them
    // replaced, so that a loop run again over an unchanged document makes no strings. Emptied with the engine.
    struct TSnapshot {
        QStringList Values;
        QJSValue Array;
    };
    QHash<QPair<int, QString>, TSnapshot> FSnapshots;
    QString FSlowSource;  // instead, evaluated at every run (see Compile)
    QStringList FSourceLines;  // the script as written, for the column of an error
    // A run-time error has a line but no column: the column of the name or member the message names, else
    // where the line's text begins.
    int ErrorColumn(int Line, const QString& Message) const;
    static QString EngineMessage(const QJSValue& R);
    // The offset where line Line (from 1) of Text begins, -1 past its end.
    static qsizetype LineStart(const QString& Text, int Line);
    QHash<int, IScriptHost*> FHosts;
    QHash<const IScriptHost*, int> FIds;
    int FNextId = 1;
    QHash<int, QJSValue> FProxies;  // by id; emptied before the engine goes
    bool FExecuted = false;
    bool FCached = false;
    quint64 FCachedGeneration = 0, FCachedEvents = 0;
    QJSValue FFlush;
    void Flush(bool Start);
    bool CheckResult(const QJSValue& R, TScriptError& Error);
    int ScriptLine(const QJSValue& R) const;
    void Setup();
};
