/*
 * Runs a script in a QJSEngine and lets it work on the program's host objects. Setup builds a
 * fresh engine and runs the JavaScript text below, which puts ordinary-looking objects in front of
 * the bridge; the script's reads, writes and calls arrive in TJsBridge as an object's number and a
 * member name, and TJsBackend turns numbers into hosts and values into QVariant and back. Compile
 * makes the engine and the main function, so it comes before Execute, Call and CallEvent. Both
 * sides share one cache state: what the script side keeps is dropped by Flush once a host object
 * may have changed.
 */
#include "JsBackend.h"

#include <QRegularExpression>

#include "JsPrepass.h"
#include "ScriptTree.h"

#include <QJSValueIterator>

namespace {
// Evaluates to a function that Setup calls once per engine. The numbers it tests are those of
// TJsBridge::kind; 0 and 4 have no branch, so such a member reads as undefined. An example of how
// drop spaces out snapshots of 800 elements: the first comes at 16 reads, and if changes then keep
// dropping it in a run, need goes to 32, 64 and then 100, which is 800 >> 3 and the limit.
const char* const kSetup = R"JS(
(function(g, bridge, globalNames, classNames, builtinNames, constants) {
  var kinds = Object.create(null);  // by class: by member name, what the member is
  // The bridge's members, taken once: reading one off the bridge makes a new function object every time.
  var getIndex = bridge.getIndex, setIndex = bridge.setIndex, snapshot = bridge.snapshot, global = bridge.global;
  // What the script may read again without asking the host: each global name's object, and the whole of a string
  // index property once a loop has read many of its elements. The host empties both (__qvFlush) whenever they may
  // have changed: after a call or an assignment to a host object, an object made or freed, events taken.
  var globals = Object.create(null);
  var drops = [];
  // An index property: every read the snapshot does not answer (none is taken yet, the index is outside it or no
  // element number) asks the host as before; only assignments and "in" are trapped, so that a read the snapshot
  // answers runs no script code at all.
  function indexView(id, name) {
    var reads = 0, need = 16, target, layer = null;
    function read(index) { return getIndex(id, name, index); }
    var miss = new Proxy({}, {
      get: function(t, index) {
        if (typeof index !== "string") return undefined;
        // A loop over the elements: once it has read enough of them, all come at once, kept until the host says
        // they may have changed.
        if (++reads >= need && layer === null) {
          var a = snapshot(id, name, reads);
          if (a) {
            layer = a;
            Object.setPrototypeOf(layer, miss);
            Object.setPrototypeOf(target, layer);
            drops.push(drop);
          } else {
            need = reads * 2;
          }
        }
        return read(index);
      }
    });
    // The layers below the view: plain until a snapshot is taken, then the snapshot's array, and always the miss.
    target = Object.create(miss);
    // After a drop in a run, the next snapshot waits for twice the reads (up to an eighth of the elements), so
    // that a loop which changes the elements every few reads does not take one each time.
    function drop(start) {
      need = start ? 16 : Math.min(Math.max(need, reads) * 2, Math.max(16, layer.length >> 3));
      Object.setPrototypeOf(target, miss);
      layer = null;
      reads = 0;
    }
    var traps = new Proxy(target, {
      set: function(t, index, value) { setIndex(id, name, index, value); return true; },
      has: function(t, index) { return index in Object.prototype; },
      getPrototypeOf: function() { return Object.prototype; }
    });
    // The view is a plain object in front of the traps, with "length" its own: the engine's fast member lookup
    // answers a constant "length" of a proxy, or of an object with a proxy before the name, with 0. This also
    // hides the array's own "length", which a read by that name never meant.
    return Object.defineProperty(Object.create(traps), "length", {
      get: function() { return read("length"); },
      set: function(value) { setIndex(id, name, "length", value); }
    });
  }
  g.__qvFlush = function(start) {
    var names = Object.keys(globals);
    globals = Object.create(null);
    for (var i = 0; i < names.length; i++) resolve(names[i]);
    var d = drops;
    drops = [];
    for (var i = 0; i < d.length; i++) d[i](start);
  };
  // A host object: a plain object in front of a proxy, which answers every member through the bridge. An index
  // property, once used, becomes the object's own accessor, so that a loop over Document.Lines[i] runs no trap.
  g.__qvWrap = function(id, cls) {
    var ks = kinds[cls];
    if (ks === undefined) ks = kinds[cls] = Object.create(null);
    var front;
    function member(name) {
      if (name === "__qvId") return id;
      if (name === "toString") return function() { return "[object " + cls + "]"; };
      var k = ks[name];
      if (k === undefined) k = ks[name] = bridge.kind(id, name);
      if (k === 1) return function() { return bridge.call(id, name, Array.prototype.slice.call(arguments)); };
      if (k === 2) return bridge.get(id, name);
      if (k === 3) {
        var v = indexView(id, name);
        Object.defineProperty(front, name, {
          get: function() { return v; },
          set: function(value) { bridge.set(id, name, value); },
          configurable: true
        });
        return v;
      }
      if (k === 5) return function() { return bridge.call(id, "FREE", []); };
      return undefined;
    }
    front = Object.create(new Proxy({}, {
      get: function(t, name) { return typeof name === "string" ? member(name) : undefined; },
      set: function(t, name, value) { bridge.set(id, name, value); return true; }
    }));
    // Its own, for the fast lookup's sake (see indexView).
    Object.defineProperty(front, "length", {
      get: function() { return member("length"); },
      set: function(value) { bridge.set(id, "length", value); },
      configurable: true
    });
    return front;
  };
  // A global name asks the host on its first use, then is a plain value; a flush asks again for the names used
  // so far and writes their objects into the same plain values. So the global object changes its layout once per
  // name: turning a value back into a getter at every flush made the engine rebuild the layout after some hundred
  // flushes, and the rebuild calls the getters, each of which redefined its name and so started another rebuild,
  // until the stack ran out ("Maximum call stack size exceeded" after about 127 document edits).
  function resolve(n) {
    var o = globals[n] = global(n);
    Object.defineProperty(g, n, { value: o, writable: false, configurable: true });
    return o;
  }
  function lookUp(n) {
    Object.defineProperty(g, n, { get: function() { return resolve(n); }, configurable: true });
  }
  globalNames.forEach(lookUp);
  classNames.forEach(function(n) {
    var f = function() { return bridge.create(n, Array.prototype.slice.call(arguments)); };
    f.Create = f;
    g[n] = f;
  });
  builtinNames.forEach(function(n) {
    if (!(n in g)) g[n] = function() { return bridge.builtin(n, Array.prototype.slice.call(arguments)); };
  });
  Object.keys(constants).forEach(function(n) {
    if (!(n in g)) Object.defineProperty(g, n, { value: constants[n], writable: false, configurable: true });
  });
  g.__qvGlobal = g;
  g.__qvLimit = 1000;
  g.__qvRunLine = bridge.runLine;
})
)JS";

// Setup offers each as a global function only where the name is still free. Host objects and
// classes are defined earlier and win, and so do the engine's own globals: Date stays JavaScript's
// Date.
const char* const kBuiltinNames[] = {
    "IntToStr", "FloatToStr", "DateToStr", "TimeToStr", "DateTimeToStr", "VarToStr", "StrToInt", "StrToFloat",
    "StrToDate", "StrToTime", "StrToDateTime", "Format", "FormatFloat", "FormatDateTime", "FormatMaskText",
    "EncodeDate", "DecodeDate", "EncodeTime", "DecodeTime", "Date", "Time", "Now", "DayOfWeek", "IsLeapYear",
    "DaysInMonth", "Length", "Copy", "Pos", "Delete", "Insert", "Uppercase", "Lowercase", "Trim", "NameCase",
    "CompareText", "Chr", "Ord", "SetLength", "Round", "Trunc", "Int", "Frac", "Sqrt", "Abs", "Sin", "Cos", "ArcTan",
    "Tan", "Exp", "Ln", "Pi", "Inc", "Dec", "RaiseException", "ShowMessage", "Randomize", "Random", "ValidInt",
    "ValidFloat", "ValidDate", "CreateOleObject", "VarArrayCreate", "Assigned", "IntToHex", "MessageDlg", "InputBox",
    "InputQuery"};

// Events delivered on each thread: a script's caches hold while none was on its own thread (the line hook takes
// the window's events now and then, and a handler among them may change a document; another thread's events
// reach no host object).
thread_local quint64 tEvents = 0;
// False lets Qt go on and deliver the event; true would end the delivery here.
bool CountEvent(void**) {
    ++tEvents;
    return false;
}
// At load, before any thread delivers events: the callback table takes no lock.
[[maybe_unused]] const bool gCounting = QInternal::registerCallback(QInternal::EventNotifyCallback, CountEvent);

// Runs Changed when the bridge call it guards returns, however it returns.
struct TAfterChange {
    TJsBackend* Owner;
    // The guard is the first local of a bridge method, so it is destroyed last, when the result
    // has been made and on each early return too. After a Throw it does nothing more, because
    // Flush leaves a pending error alone.
    ~TAfterChange() { Owner->Changed(); }
};

// JavaScript has no var parameters, so a script passes an object such as {value: 5}; the routine
// gets 5 and the new value is written back into the same object. Only an own "value" counts, so
// that asking a host object's wrapper does not go through its proxy to the bridge.
bool IsHolder(const QJSValue& V) { return V.isObject() && !V.isArray() && !V.isCallable() && V.hasOwnProperty(QStringLiteral("value")); }
}  // namespace

// ---- bridge

int TJsBridge::kind(int Id, const QString& Name) {
    // The setup script remembers the answer by class name and spelling of the member, so it has to
    // hold for every object of the class and not depend on the state of this one.
    IScriptHost* h = FOwner->Host(Id);
    TScriptGlobalUnit* unit = FOwner->Component()->Parent();
    const TScriptClassInfo* ci = h && unit ? unit->ClassOf(h) : nullptr;
    // Tested before the class is looked at, so Free works on an object whose class the unit does
    // not know, and it wins over a method of that name.
    if (Name.compare(QLatin1String("Free"), Qt::CaseInsensitive) == 0) return 5;
    if (!ci) return 0;
    if (ci->FindMethod(Name)) return 1;
    if (const auto* p = ci->FindProperty(Name)) return p->Index ? 3 : 2;
    // An event can be assigned through set, but the setup script has no branch for 4, so reading
    // it gives undefined.
    if (ci->HasEvent(Name)) return 4;
    return 0;
}

QJSValue TJsBridge::call(int Id, const QString& Name, const QJSValue& Args) {
    TAfterChange after{FOwner};
    IScriptHost* h = FOwner->Host(Id);
    if (!h) { FOwner->Throw(QStringLiteral("Object was freed")); return QJSValue(); }
    // The setup script sends this one spelling for kind 5, however the script wrote the name. The
    // guard above then flushes, so no cached global goes on showing the object just freed.
    if (Name == u"FREE") {
        FOwner->Component()->FreeObject(h);
        return QJSValue();
    }
    const TScriptClassInfo* ci = FOwner->Component()->Parent()->ClassOf(h);
    const TScriptDecl* d = ci ? ci->FindMethod(Name) : nullptr;
    if (!d) { FOwner->Throw(QStringLiteral("Unknown member '%1'").arg(Name)); return QJSValue(); }
    const int given = Args.property(QStringLiteral("length")).toInt();
    if (given < d->Required()) {
        FOwner->Throw(QStringLiteral("Not enough actual parameters for '%1'").arg(d->Name));
        return QJSValue();
    }
    QVariantList args;
    // Runs over the declared parameters, not the given ones: with three declared and two required,
    // a call with two takes the third from its default, and a fourth argument in a call with four
    // is ignored.
    for (size_t i = 0; i < d->Params.size(); ++i) {
        const TScriptParam& p = d->Params[i];
        if (int(i) < given) {
            QJSValue a = Args.property(quint32(i));
            if (p.IsVar && IsHolder(a)) a = a.property(QStringLiteral("value"));
            args << (p.Type.isEmpty() ? FOwner->FromJs(a) : ScriptConvert(FOwner->FromJs(a), p.Type));
        } else {
            args << ScriptConvert(p.Default, p.Type);
        }
    }
    QVariant r;
    try {
        r = h->ScriptCall(d->Name.toUpper(), args);
    } catch (const TScriptComponent::THalt&) {
        // A C++ exception must not pass through the engine's frames. The halt becomes the engine's
        // interrupt flag, which unwinds the script, and CheckResult turns it back into THalt on
        // the far side.
        FOwner->Engine().setInterrupted(true);
        return QJSValue();
    } catch (const std::exception& e) {
        FOwner->Throw(QString::fromUtf8(e.what()));
        return QJSValue();
    }
    // The host leaves the results of var parameters in args. Only arguments the script really gave
    // are written back, as a parameter filled from its default has no object to receive the value.
    for (size_t i = 0; i < d->Params.size() && int(i) < given; ++i) {
        if (!d->Params[i].IsVar) continue;
        QJSValue a = Args.property(quint32(i));
        if (IsHolder(a)) a.setProperty(QStringLiteral("value"), FOwner->ToJs(args.value(int(i))));
    }
    // A method without a result type is a procedure and gives undefined, whatever the host
    // returned.
    return d->ResultType.isEmpty() ? QJSValue() : FOwner->ToJs(ScriptConvert(r, d->ResultType));
}

QJSValue TJsBridge::get(int Id, const QString& Name) {
    // No TAfterChange here, unlike in call and set: a loop that reads a count property at each
    // step would otherwise drop the snapshot of the elements it is walking through.
    IScriptHost* h = FOwner->Host(Id);
    if (!h) { FOwner->Throw(QStringLiteral("Object was freed")); return QJSValue(); }
    const TScriptClassInfo* ci = FOwner->Component()->Parent()->ClassOf(h);
    const auto* p = ci ? ci->FindProperty(Name) : nullptr;
    try {
        const QVariant v = h->ScriptGet(Name.toUpper());
        return FOwner->ToJs(p && !p->Type.isEmpty() ? ScriptConvert(v, p->Type) : v);
    } catch (const std::exception& e) {
        FOwner->Throw(QString::fromUtf8(e.what()));
    }
    return QJSValue();
}

void TJsBridge::set(int Id, const QString& Name, const QJSValue& Value) {
    TAfterChange after{FOwner};
    IScriptHost* h = FOwner->Host(Id);
    if (!h) { FOwner->Throw(QStringLiteral("Object was freed")); return; }
    const TScriptClassInfo* ci = FOwner->Component()->Parent()->ClassOf(h);
    if (!ci) return;
    // Binds the script's function to the event under its upper-case name; CallEvent runs it later.
    // Assigning anything that is not callable, null for instance, takes the handler off.
    if (ci->HasEvent(Name)) {
        if (Value.isCallable()) {
            TScriptEventBinding b;
            b.Component = FOwner->Component();
            b.Function = Value;
            h->Events.insert(Name.toUpper(), b);
        } else {
            h->Events.remove(Name.toUpper());
        }
        return;
    }
    const auto* p = ci->FindProperty(Name);
    // An index property is assigned element by element through setIndex, so assigning it as a
    // whole is refused like an unknown name.
    if (!p || p->Index) { FOwner->Throw(QStringLiteral("Unknown property '%1' of %2").arg(Name, ci->Name)); return; }
    if (p->ReadOnly) { FOwner->Throw(QStringLiteral("Property '%1' is read-only").arg(Name)); return; }
    try {
        h->ScriptSet(Name.toUpper(), p->Type.isEmpty() ? FOwner->FromJs(Value) : ScriptConvert(FOwner->FromJs(Value), p->Type));
    } catch (const std::exception& e) {
        FOwner->Throw(QString::fromUtf8(e.what()));
    }
}

QJSValue TJsBridge::getIndex(int Id, const QString& Name, const QString& Index) {
    IScriptHost* h = FOwner->Host(Id);
    if (!h) { FOwner->Throw(QStringLiteral("Object was freed")); return QJSValue(); }
    const auto* p = FOwner->Component()->Parent()->ClassOf(h)->FindProperty(Name);
    // The proxy's trap hands over every index as text: Lines[3] arrives as "3", and the property's
    // index type makes the number 3 of it again.
    QVariantList args{ScriptConvert(Index, p ? p->IndexType : QString())};
    try {
        // Hosts serve elements as calls with a suffix: reading Lines[3] calls "LINES.GET" with the
        // index as its one argument.
        return FOwner->ToJs(ScriptConvert(h->ScriptCall(p->Name.toUpper() + QStringLiteral(".GET"), args), p->Type));
    } catch (const std::exception& e) {
        FOwner->Throw(QString::fromUtf8(e.what()));
    }
    return QJSValue();
}

void TJsBridge::setIndex(int Id, const QString& Name, const QJSValue& Index, const QJSValue& Value) {
    TAfterChange after{FOwner};
    IScriptHost* h = FOwner->Host(Id);
    if (!h) { FOwner->Throw(QStringLiteral("Object was freed")); return; }
    const auto* p = FOwner->Component()->Parent()->ClassOf(h)->FindProperty(Name);
    if (p->ReadOnly) { FOwner->Throw(QStringLiteral("Property '%1' is read-only").arg(Name)); return; }
    // The order is fixed for the ".SET" call: the index first, then the value, each converted to
    // the type the property declares for it.
    QVariantList args{ScriptConvert(FOwner->FromJs(Index), p->IndexType), ScriptConvert(FOwner->FromJs(Value), p->Type)};
    try {
        h->ScriptCall(p->Name.toUpper() + QStringLiteral(".SET"), args);
    } catch (const std::exception& e) {
        FOwner->Throw(QString::fromUtf8(e.what()));
    }
}

QJSValue TJsBridge::create(const QString& Class, const QJSValue& Args) {
    TAfterChange after{FOwner};
    // The nearest class up the parent chain that has a factory makes the object, so a class
    // without one of its own can still be created.
    TScriptClassInfo* ci = FOwner->Component()->Parent()->FindClass(Class);
    while (ci && !ci->Factory) ci = ci->Parent;
    if (!ci) { FOwner->Throw(QStringLiteral("Class '%1' cannot be created by a script").arg(Class)); return QJSValue(); }
    QVariantList args;
    const int n = Args.property(QStringLiteral("length")).toInt();
    // No parameter list is consulted here, unlike in call, so the factory gets the values just as
    // FromJs makes them, whole numbers as qint64 for example.
    for (int i = 0; i < n; ++i) args << FOwner->FromJs(Args.property(quint32(i)));
    IScriptHost* h = nullptr;
    try {
        h = ci->Factory(args);
    } catch (const std::exception& e) {
        FOwner->Throw(QString::fromUtf8(e.what()));
        return QJSValue();
    }
    if (!h) { FOwner->Throw(QStringLiteral("Class '%1' cannot be created by a script").arg(Class)); return QJSValue(); }
    FOwner->Component()->Own(h);
    return FOwner->Wrap(h);
}

// The tree dialects' global routines, run through a one-call tree so that all dialects share one implementation.
QJSValue TJsBridge::builtin(const QString& Name, const QJSValue& Args) {
    TAfterChange after{FOwner};
    using namespace ScriptTree;
    // Bit i of mask marks parameter i as a var parameter: a mask of 5, binary 101, stands for the
    // first and the third.
    unsigned mask = 0;
    int mn = 0, mx = 0;
    const int id = FindBuiltin(Name, mask, mn, mx);
    const int n = Args.property(QStringLiteral("length")).toInt();
    if (id < 0 || n < mn || n > mx) {
        FOwner->Throw(QStringLiteral("Wrong number of parameters for '%1'").arg(Name));
        return QJSValue();
    }
    // Each argument becomes a global variable of this throwaway program, so that a var parameter
    // has a place the routine can write to. The slot number is read before the value is pushed,
    // which makes argument i slot i.
    TProgram p;
    p.Component = FOwner->Component();
    p.Global = p.Component->Parent();
    TBuiltinCall call;
    call.Id = id;
    for (int i = 0; i < n; ++i) {
        QJSValue a = Args.property(quint32(i));
        const bool var = (mask >> i) & 1u;
        auto g = std::make_unique<TGlobal>();
        g->Slot = int(p.Globals.size());
        p.Globals.push_back(TScriptValue::FromVariant(FOwner->FromJs(var && IsHolder(a) ? a.property(QStringLiteral("value")) : a)));
        call.Args.push_back(std::move(g));
    }
    std::vector<TScriptValue> frame(1);
    TExec x{p, frame.data()};
    QJSValue result;
    try {
        result = FOwner->ToJs(call.Eval(x).ToVariant());
    } catch (const TRuntimeError& e) {
        FOwner->Throw(e.Message);
        return QJSValue();
    }
    // The new values are read from the program's globals, where the routine left them, and go back
    // only into holder objects given for var parameters. When the routine fails, the return above
    // skips this and the script's holders keep their old values.
    for (int i = 0; i < n; ++i) {
        QJSValue a = Args.property(quint32(i));
        if (((mask >> i) & 1u) && IsHolder(a)) a.setProperty(QStringLiteral("value"), FOwner->ToJs(p.Globals[size_t(i)].ToVariant()));
    }
    return result;
}

void TJsBridge::runLine(int Line) {
    try {
        FOwner->Component()->RunLine(QString(), Line, 1);
    } catch (const TScriptComponent::THalt&) {
        FOwner->Engine().setInterrupted(true);
    }
    // Recheck and not Changed, since in most runs of the hook nothing has happened: a long loop
    // keeps its snapshot across it unless an event was delivered on this thread or the host
    // generation moved.
    FOwner->Recheck();
}

QJSValue TJsBridge::global(const QString& Name) {
    // An unknown name, or a component without a unit, gives null and not an error.
    IScriptHost* h = FOwner->Component()->Parent() ? FOwner->Component()->Parent()->FindObject(Name) : nullptr;
    // Called for null as well, since the setup script keeps that answer too: an object registered
    // under the name later is seen only after a flush.
    FOwner->Cached();
    return h ? FOwner->Wrap(h) : QJSValue(QJSValue::NullValue);
}

QJSValue TJsBridge::snapshot(int Id, const QString& Name, int Reads) {
    IScriptHost* h = FOwner->Host(Id);
    const TScriptClassInfo* ci = h ? FOwner->Component()->Parent()->ClassOf(h) : nullptr;
    const auto* p = ci ? ci->FindProperty(Name) : nullptr;
    // Only where a read is an integer index giving a string, so that the array answers exactly as getIndex.
    static const int integer = ScriptTypeCode(QStringLiteral("Integer")), string = ScriptTypeCode(QStringLiteral("string"));
    // On null the setup script goes on with single reads and asks again after twice as many.
    if (!p || ScriptTypeCode(p->IndexType) != integer || ScriptTypeCode(p->Type) != string) return QJSValue(QJSValue::NullValue);
    const QString name = p->Name.toUpper();
    // The host is asked twice, first with no list, for the count alone, so that a refusal costs no
    // copying. With 10000 elements the requests at 16 and 32 reads are refused (16 * 256 = 4096,
    // 32 * 256 = 8192), and the one at 64 reads (16384) is granted.
    qint64 count = 0;
    QStringList values;
    try {
        // Worth it once the single reads come to a 256th of the elements: a single read costs about as much as
        // 20 elements of the array, and a run that changes the elements now and then waits longer each time.
        if (!h->ScriptIndexedStrings(name, count, nullptr) || qint64(Reads) * 256 < count) return QJSValue(QJSValue::NullValue);
        h->ScriptIndexedStrings(name, count, &values);
    } catch (const std::exception&) {
        // The script is not told: it goes on with single reads through getIndex, which report
        // errors of their own.
        return QJSValue(QJSValue::NullValue);
    }
    FOwner->Cached();
    return FOwner->Snapshot(Id, Name, std::move(values));
}

// ---- back end

TJsBackend::TJsBackend(TScriptComponent* Component) : FComponent(Component) {}
TJsBackend::~TJsBackend() {
    // The order matters: these values belong to the engine and are let go while it still exists,
    // and the engine goes before the bridge, because its wrapper object refers to the bridge until
    // then.
    FFlush = QJSValue();
    FMain = QJSValue();
    FSnapshots.clear();
    FProxies.clear();
    FEngine.reset();
    delete FBridge;
}

void TJsBackend::Throw(const QString& Message) {
    // Before the error: with it pending, no script code runs until the script's catch.
    Changed();
    // This only leaves the error pending and returns, so a bridge method has to return right after
    // Throw; the script sees the error once the bridge call is over.
    FEngine->throwError(QJSValue::GenericError, Message);
}

void TJsBackend::Cached() {
    // The stamp is that of the oldest thing kept. If a global was kept at event 5 and a snapshot
    // comes at event 8, it must stay 5, or Recheck would take the older value for a fresh one.
    if (FCached) return;
    FCached = true;
    FCachedGeneration = ScriptHostGeneration();
    FCachedEvents = tEvents;
}

// Start is true when C++ enters the script anew; index properties whose snapshot is dropped then
// begin again at 16 reads instead of waiting longer.
void TJsBackend::Changed(bool Start) {
    if (FCached) Flush(Start);
}

void TJsBackend::Recheck() {
    if (FCached && (FCachedGeneration != ScriptHostGeneration() || FCachedEvents != tEvents))
        Flush(false);
}

void TJsBackend::Flush(bool Start) {
    // Left for the next run's start when the script is being stopped or unwinds an error: calling into it now
    // would drop the error.
    if (!FEngine || FEngine->isInterrupted() || FEngine->hasError()) return;
    // Cleared before the call, not after: the flush asks for the used globals again, which sets
    // FCached through Cached. Clearing it afterwards would lose that, and later changes would no
    // longer flush those values.
    FCached = false;
    FFlush.call({QJSValue(Start)});
}

QJSValue TJsBackend::Snapshot(int Id, const QString& Name, QStringList&& Values) {
    // The last array is kept per object and property name even after the script side dropped it,
    // so that a loop which changes a few elements between snapshots pays for those and not for a
    // whole new array.
    TSnapshot& last = FSnapshots[qMakePair(Id, Name)];
    if (last.Array.isArray() && last.Values.size() == Values.size()) {
        // Up to an eighth of them changed: replaced in place (the array is no script's to see or keep).
        QList<qsizetype> changed;
        // The comparison stops as soon as too many differ. With 800 elements up to 100 changes are
        // written into the old array, and the 101st ends the loop and leads to a new one; below 8
        // elements a single change does.
        for (qsizetype i = 0; i < Values.size() && changed.size() <= Values.size() / 8; ++i)
            if (Values.at(i) != last.Values.at(i)) changed << i;
        if (changed.size() <= Values.size() / 8) {
            for (const qsizetype i : changed) {
                last.Array.setProperty(quint32(i), Values.at(i));
                last.Values[i] = Values.at(i);
            }
            return last.Array;
        }
    }
    last.Array = FEngine->toScriptValue(Values);
    // Moved only after the conversion above has read the list. Array and Values must always hold
    // the same strings, as the next comparison looks at Values alone.
    last.Values = std::move(Values);
    return last.Array;
}

IScriptHost* TJsBackend::Host(int Id) const {
    // The table keeps plain pointers that may outlive their objects, so each use of a number goes
    // through Alive; the bridge reports a null result as a freed object.
    IScriptHost* h = FHosts.value(Id);
    return IScriptHost::Alive(h) ? h : nullptr;
}

QJSValue TJsBackend::Wrap(IScriptHost* Host) {
    if (!IScriptHost::Alive(Host)) return QJSValue(QJSValue::NullValue);
    // 0 means that the host has no number yet, so real numbers have to start above it. Setup drops
    // the proxies but not the numbers, and a host keeps its number from one engine to the next.
    int id = FIds.value(Host);
    if (!id || FHosts.value(id) != Host) {
        id = FNextId++;
        FIds.insert(Host, id);
        FHosts.insert(id, Host);
    }
    // One proxy per object: a script that names a global in a loop does not make a proxy at every step.
    if (auto it = FProxies.constFind(id); it != FProxies.constEnd()) return *it;
    TScriptClassInfo* ci = FComponent->Parent() ? FComponent->Parent()->ClassOf(Host) : nullptr;
    // The class name selects the table of member kinds in the setup script, shared by all objects
    // of that class. Where the unit does not know the class, the host's own name for it is used.
    const QJSValue proxy = FEngine->globalObject().property(QStringLiteral("__qvWrap"))
        .call({QJSValue(id), QJSValue(ci ? ci->Name : Host->ScriptClassName())});
    FProxies.insert(id, proxy);
    return proxy;
}

QJSValue TJsBackend::ToJs(const QVariant& V) {
    if (IScriptHost* h = ScriptHostFromVariant(V)) return Wrap(h);
    if (!V.isValid()) return QJSValue();
    // A JavaScript number is a double, so whole numbers are exact only up to 2^53; larger ones are
    // rounded here.
    if (V.metaType().id() == QMetaType::LongLong || V.metaType().id() == QMetaType::ULongLong) return QJSValue(double(V.toLongLong()));
    if (V.metaType().id() == QMetaType::QVariantList) {
        const QVariantList l = V.toList();
        QJSValue a = FEngine->newArray(uint(l.size()));
        // Converted one by one, so that host objects inside a list, or inside lists within it, are
        // wrapped as well.
        for (int i = 0; i < l.size(); ++i) a.setProperty(quint32(i), ToJs(l[i]));
        return a;
    }
    return FEngine->toScriptValue(V);
}

QVariant TJsBackend::FromJs(const QJSValue& V) {
    // Both become an invalid variant, which ToJs turns into undefined: a null that goes to the
    // host and back does not return as null.
    if (V.isUndefined() || V.isNull()) return QVariant();
    if (V.isBool()) return V.toBool();
    if (V.isNumber()) {
        const double d = V.toNumber();
        // JavaScript has one number type, so whole values are made integers again: 3.0 gives the
        // qint64 3, while 2.5 stays a double. The limit lies just below 2^53 (about 9.007e15) and
        // also keeps infinity from the cast; NaN fails the first test.
        if (d == std::floor(d) && std::fabs(d) < 9.0e15) return QVariant::fromValue<qint64>(qint64(d));
        return d;
    }
    if (V.isString()) return V.toString();
    // Has to come before the object test, since an array is an object too.
    if (V.isArray()) {
        QVariantList l;
        const int n = V.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < n; ++i) l << FromJs(V.property(quint32(i)));
        return l;
    }
    if (V.isObject()) {
        // The wrapper answers this name itself, without asking the bridge. An ordinary object of
        // the script has no such member and falls through to toVariant.
        const QJSValue id = V.property(QStringLiteral("__qvId"));
        if (id.isNumber()) return ScriptHostToVariant(Host(id.toInt()));
    }
    return V.toVariant();
}

void TJsBackend::Setup() {
    // The same order as in the destructor. Each Compile that gets this far starts with a new
    // engine, so no variable or function of an earlier script is left.
    FFlush = QJSValue();
    FMain = QJSValue();
    FSnapshots.clear();
    FProxies.clear();
    FEngine.reset();
    delete FBridge;
    FEngine = std::make_unique<QJSEngine>();
    FEngine->installExtensions(QJSEngine::ConsoleExtension);
    FBridge = new TJsBridge(this);
    // Without this the engine would own the parentless bridge and its garbage collector could
    // delete it, while the destructor and the next Setup delete it as well.
    QJSEngine::setObjectOwnership(FBridge, QJSEngine::CppOwnership);
    QJSValue bridge = FEngine->newQObject(FBridge);
    QStringList objects, classes, builtins;
    QJSValue constants = FEngine->newObject();
    if (TScriptGlobalUnit* u = FComponent->Parent()) {
        objects = u->ObjectNames();
        classes = u->ClassNames();
        for (const QString& n : u->ConstNames()) {
            QVariant v;
            if (u->FindConst(n, v)) constants.setProperty(n, FEngine->toScriptValue(v));
        }
    }
    for (const char* b : kBuiltinNames) builtins << QString::fromLatin1(b);
    // Named, so that an error raised in its frames keeps its line (the script's own are told apart by having none).
    QJSValue setup = FEngine->evaluate(QString::fromLatin1(kSetup), QStringLiteral("setup"));
    // The arguments follow the parameter list of the function in kSetup and have to be changed
    // together with it.
    const QJSValue done = setup.call({FEngine->globalObject(), bridge, FEngine->toScriptValue(objects), FEngine->toScriptValue(classes), FEngine->toScriptValue(builtins), constants});
    Q_ASSERT(!done.isError());
    FFlush = FEngine->globalObject().property(QStringLiteral("__qvFlush"));
    // The new engine has kept nothing yet, since globals are asked for at first use. Left true, it
    // would make Cached return early and keep a stamp from the old engine.
    FCached = false;
}

int TJsBackend::ScriptLine(const QJSValue& R) const {
    // The innermost of the script's own frames ("name@file:line", innermost first): an error the bridge raises
    // has the setup's frames above them. The main body's function has no file name, and its text begins a line
    // below the script's.
    const QStringList frames = R.property(QStringLiteral("stack")).toString().split(u'\n');
    for (const QString& f : frames) {
        const qsizetype colon = f.lastIndexOf(u':'), at = f.lastIndexOf(u'@', colon);
        if (colon < 0 || at < 0) continue;
        const QStringView file = QStringView(f).mid(at + 1, colon - at - 1);
        if (file == u"file:setup") continue;
        bool ok = false;
        const int line = QStringView(f).mid(colon + 1).toInt(&ok);
        if (ok) return file.isEmpty() ? std::max(1, line - 1) : line;
    }
    // No frame of the script was found, so the engine's own line has to do.
    return R.property(QStringLiteral("lineNumber")).toInt();
}

bool TJsBackend::CheckResult(const QJSValue& R, TScriptError& Error) {
    // Looked at before the result, as a stopped script is no script error. The flag is cleared
    // first because an engine left interrupted would run nothing more.
    if (FEngine->isInterrupted()) {
        FEngine->setInterrupted(false);
        throw TScriptComponent::THalt{};
    }
    if (!R.isError()) return true;
    Error.Message = EngineMessage(R);
    // An error made without text, as by throw new Error(), has an empty message; its string form
    // still gives "Error".
    if (Error.Message.isEmpty()) Error.Message = R.toString();
    Error.Line = ScriptLine(R);
    Error.Col = ErrorColumn(Error.Line, Error.Message);
    Error.Unit.clear();
    return false;
}

QString TJsBackend::EngineMessage(const QJSValue& R) {
    // The parser quotes as `this' ("Expected token `numeric literal'"): quoted as the other dialects quote.
    static const QRegularExpression quoted(QStringLiteral("`([^`']*)'"));
    return R.property(QStringLiteral("message")).toString().replace(quoted, QStringLiteral("'\\1'"));
}

qsizetype TJsBackend::LineStart(const QString& Text, int Line) {
    qsizetype at = 0;
    for (int l = 1; l < Line; ++l) {
        while (at < Text.size() && Text.at(at) != u'\n' && Text.at(at) != u'\r') ++at;
        if (at >= Text.size()) return -1;
        at += Text.at(at) == u'\r' && at + 1 < Text.size() && Text.at(at + 1) == u'\n' ? 2 : 1;
    }
    return at;
}

int TJsBackend::ErrorColumn(int Line, const QString& Message) const {
    // Columns count from 1, and 1 is also the answer for a line outside the script or a blank one.
    if (Line < 1 || Line > FSourceLines.size()) return 1;
    const QString& text = FSourceLines.at(Line - 1);
    // An error at run time has a line but no column: the name it names, where the line has it, else where the
    // line's text begins. An unknown name stands alone, a member after a dot.
    static const QRegularExpression undefinedName(QStringLiteral("^([A-Za-z_$][A-Za-z0-9_$]*) is not defined"));
    static const QRegularExpression member(QStringLiteral("^(?:Cannot (?:read|set) property|Cannot call method|Unknown property|"
                                                          "Unknown member|Property) '([A-Za-z_$][A-Za-z0-9_$]*)'"));
    const QRegularExpressionMatch name = undefinedName.match(Message);
    const QRegularExpressionMatch dotted = name.hasMatch() ? QRegularExpressionMatch() : member.match(Message);
    if (name.hasMatch() || dotted.hasMatch()) {
        // Escaped because a name may hold "$", which means the end of the text in a pattern. As an
        // example, "Unknown member 'Foo'" on the line "  x = Doc.Foo;" gives column 11, the F
        // after the dot.
        const QString n = QRegularExpression::escape(name.hasMatch() ? name.captured(1) : dotted.captured(1));
        const QRegularExpression word(name.hasMatch() ? QStringLiteral("(?<![A-Za-z0-9_$.])") + n + QStringLiteral("(?![A-Za-z0-9_$])")
                                                      : QStringLiteral("(?<=\\.)\\s*") + n + QStringLiteral("(?![A-Za-z0-9_$])"));
        if (const QRegularExpressionMatch at = word.match(text); at.hasMatch()) {
            qsizetype i = at.capturedStart();
            while (i < text.size() && text.at(i).isSpace()) ++i;
            return int(i) + 1;
        }
    }
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) ++i;
    return i < text.size() ? int(i) + 1 : 1;
}

bool TJsBackend::Compile(const QString& Source, TScriptError& Error) {
    // "\r\n" stands first in the pattern, otherwise it would count as two line ends and shift
    // every later line.
    FSourceLines = Source.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    QString err;
    int line = 0;
    // The counter is counted down inline: a call per line would cost more than the line itself.
    QStringList functions;
    QList<std::pair<qsizetype, qsizetype>> inserted;
    // The inserted text counts __qvC down and calls __qvRl when it reaches 0, which refills the
    // counter and runs the line hook. From 1000, the first 999 steps do no more than subtract; in
    // step mode the limit is 1 and every step calls the hook.
    const QString body = JsPrepass(Source, QStringLiteral("(--__qvC||__qvRl(%1));"), err, line, &functions, &inserted);
    if (!err.isEmpty()) {
        Error = {err, QString(), line, 1};
        return false;
    }
    Setup();
    // A syntax check that runs nothing: the text as the body of a function that is never called, on line 1.
    const QString text = body;
    static const QString open = QStringLiteral("(function(){");
    QStringList trace;
    // The line break before the closing brackets keeps a "//" comment on the script's last line
    // from swallowing them.
    const QJSValue r = FEngine->evaluate(open + text + QStringLiteral("\n})"), QStringLiteral("script"), 1, &trace);
    if (r.isError()) {
        Error.Message = EngineMessage(r);
        Error.Line = r.property(QStringLiteral("lineNumber")).toInt();
        // The engine's column comes only with the trace ("function:line:column:file"), of the checked text: it
        // goes back to the script's own text, without the wrapper and the run-line calls.
        const QStringList frame = trace.value(0).split(u':');
        // 0 stands for no usable column: the trace is missing, or its first frame is on another
        // line than the error.
        const int col = frame.size() > 2 && frame.at(1).toInt() == Error.Line ? frame.at(2).toInt() : 0;
        const qsizetype at = LineStart(text, Error.Line), from = LineStart(Source, Error.Line);
        if (col > 0 && at >= 0 && from >= 0) {
            const qsizetype offset = at + col - 1 - (Error.Line == 1 ? open.size() : 0);
            Error.Col = int(std::max<qsizetype>(0, JsSourceOffset(inserted, std::max<qsizetype>(0, offset)) - from)) + 1;
        } else {
            Error.Col = ErrorColumn(Error.Line, Error.Message);
        }
        return false;
    }
    // The main body runs as a function, whose variables the engine reaches much faster than global ones; its
    // functions are made global afterwards, so that the program (ExitExtension, handlers) can call them. The
    // wrapper keeps every line where it was.
    QString exports;
    // These assignments stand before the script's text, which works because function declarations
    // are hoisted. So the functions are reachable even if the main body fails early, and without a
    // line break here the line numbers hold.
    for (const QString& f : functions) exports += QStringLiteral("__qvGlobal.%1 = %1;").arg(f);
    // The line counter is a variable of the run: a global one costs a name lookup at every step.
    const QString main = QStringLiteral("var __qvC = __qvLimit, __qvRl = function(l) { __qvC = __qvLimit; __qvRunLine(l); };") +
                         exports + text;
    // The fast lookup answers "length" of a proxy with 0: a script that makes its own proxies keeps the slower
    // evaluated function (its lines are the script's).
    static const QRegularExpression proxy(QStringLiteral("\\bProxy\\b"));
    // Execute chooses by whether this is empty, so the text of an earlier script must not stay
    // behind.
    FSlowSource.clear();
    FMain = QJSValue();
    if (text.contains(proxy)) {
        FSlowSource = QStringLiteral("(function(){") + main + QStringLiteral("\n})();");
    } else if (FMain = FEngine->globalObject().property(QStringLiteral("Function")).callAsConstructor({QJSValue(main)});
               FMain.isError() || !FMain.isCallable()) {
        // What the check above lets through and a function body may not hold (a "})" that closes the wrapper).
        Error.Message = FMain.property(QStringLiteral("message")).toString();
        Error.Line = 1;
        Error.Col = 1;
        FMain = QJSValue();
        return false;
    }
    FExecuted = false;
    return true;
}

bool TJsBackend::Execute(TScriptError& Error) {
    if (!FEngine) return false;
    // Set before the main function starts, as its first statement copies the limit into its
    // counter.
    FEngine->globalObject().setProperty(QStringLiteral("__qvLimit"), FComponent->StepMode ? 1 : 1000);
    // Has to come before Changed: Flush does nothing while the engine is interrupted, and the old
    // caches would live on into this run.
    FEngine->setInterrupted(false);
    Changed(true);  // what the last run kept may have changed since
    const QJSValue r = FSlowSource.isEmpty() ? FMain.call() : FEngine->evaluate(FSlowSource, QStringLiteral("script"));
    // Set before CheckResult, which throws when the script was halted; a failed or halted run
    // counts as executed too.
    FExecuted = true;
    return CheckResult(r, Error);
}

bool TJsBackend::HasFunction(const QString& Name) const {
    // Looks at the engine's global object, so it is true not only for the script's exported
    // functions but also for those the setup put there, such as IntToStr.
    return FEngine && FEngine->globalObject().property(Name).isCallable();
}

bool TJsBackend::Call(const QString& Name, const QVariantList& Args, QVariant& Result, TScriptError& Error) {
    // A function the script does not have is no error: the call succeeds and Result keeps what the
    // caller put in it, so callers may try optional functions.
    if (!HasFunction(Name)) return true;
    // The program may have changed anything since the script last ran, so the caches are dropped
    // before the arguments are converted and the function is entered.
    Changed(true);
    QJSValueList args;
    for (const QVariant& a : Args) args << ToJs(a);
    const QJSValue r = FEngine->globalObject().property(Name).call(args);
    if (!CheckResult(r, Error)) return false;
    Result = FromJs(r);
    return true;
}

bool TJsBackend::CallEvent(const TScriptEventBinding& Binding, IScriptHost* Sender, TScriptError& Error) {
    if (!FEngine || !Binding.Function.isCallable()) return true;
    Changed(true);
    QJSValue f = Binding.Function;
    // The handler gets the sender as its only argument, null when there is none, and what it
    // returns is used for nothing but the error check.
    const QJSValue r = f.call({Sender ? Wrap(Sender) : QJSValue(QJSValue::NullValue)});
    return CheckResult(r, Error);
}

void TJsBackend::Terminate() {
    // Only raises the flag and does not wait. The script unwinds when the engine next looks at it,
    // and the CheckResult of the running call then clears it and throws THalt.
    if (FEngine) FEngine->setInterrupted(true);
}
