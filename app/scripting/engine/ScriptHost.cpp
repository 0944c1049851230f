/*
 * Gives script code a typed view of native objects, with values that convert to and from QVariant,
 * parsed method declarations, and tables of classes, objects and constants. Live hosts register
 * themselves in one shared set, and host pointers coming out of variants or the object table are
 * checked against it before use. A shared generation number moves when hosts come or go and when
 * class or object tables change. Names are matched without regard to case through upper-case keys,
 * while separate order lists keep the order of registration. Ancestors must be registered before
 * their descendants, because a class resolves its parent pointer when it is added.
 */
#include "ScriptHost.h"

#include "ScriptComponent.h"

#include <QDateTime>
#include <QSet>

#include <atomic>
#include <cmath>
#include <stdexcept>

namespace {
// Never destroyed: hosts held in statics (a program's or a test's) may go after every other static.
QSet<const IScriptHost*>& LiveHosts() {
    static auto* hosts = new QSet<const IScriptHost*>;
    return *hosts;
}
// Hosts may be made on other threads (a library's worker); the count only has to change, not to order anything.
std::atomic<quint64> gGeneration{1};
}  // namespace

// The count starts at 1, so a cache that stores 0 is bound to look stale the first time. A changed
// number says that something moved, not what.
quint64 ScriptHostGeneration() { return gGeneration.load(std::memory_order_relaxed); }

// ---- values

std::int64_t TScriptValue::ToInt() const {
    // Conversion never fails; what has no integer meaning gives 0. Strings must be whole integers
    // after trimming: " 12 " gives 12, but "12.5" gives 0.
    switch (Kind) {
    case vInt: return I;
    // Casting a double outside the int64 range is undefined behaviour, so infinities, NaN and
    // magnitudes from 9.2e18, just under 2^63, become 0. The cast truncates toward zero: -7.9
    // gives -7.
    case vFloat: return std::isfinite(D) && std::fabs(D) < 9.2e18 ? static_cast<std::int64_t>(D) : 0;
    case vBool: return B ? 1 : 0;
    case vStr: {
        bool ok = false;
        const qlonglong v = S.trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    default: return 0;
    }
}

double TScriptValue::ToFloat() const {
    switch (Kind) {
    case vInt: return double(I);
    case vFloat: return D;
    case vBool: return B ? 1 : 0;
    case vStr: return S.trimmed().toDouble();
    default: return 0;
    }
}

bool TScriptValue::ToBool() const {
    switch (Kind) {
    case vInt: return I != 0;
    case vFloat: return D != 0;
    case vBool: return B;
    // Text is true unless it is empty, exactly "0", or "false" in any case, so "no" and "00" both
    // count as true. Nothing is trimmed here, unlike in the numeric conversions.
    case vStr: return S.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (!S.isEmpty() && S != u"0" &&
                                                                                     S.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0);
    // Only tests the pointer; it does not ask whether the host is still alive.
    case vObj: return O != nullptr;
    case vArr: return A && !A->empty();
    default: return false;
    }
}

QString TScriptValue::ToString() const {
    switch (Kind) {
    case vInt: return QString::number(I);
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
    case vFloat: return QString::number(D, 'g', 15);
    case vBool: return B ? QStringLiteral("True") : QStringLiteral("False");
    case vStr: return S;
    case vProc: return S;
    default: return QString();
    }
}

QVariant ScriptHostToVariant(IScriptHost* Host) {
    // The pointer must go into void* as an IScriptHost*, since the way back casts to exactly that
    // type. Casting from a derived pointer could yield another address under multiple inheritance.
    return Host ? QVariant::fromValue(static_cast<void*>(Host)) : QVariant();
}

IScriptHost* ScriptHostFromVariant(const QVariant& V) {
    if (V.metaType() != QMetaType::fromType<void*>()) return nullptr;
    auto* h = static_cast<IScriptHost*>(V.value<void*>());
    // Looks the address up in the live set without dereferencing it, so a variant that outlived
    // its host yields null.
    return IScriptHost::Alive(h) ? h : nullptr;
}

namespace {
const bool kScriptDateConverters = [] {
    QMetaType::registerConverter<TScriptDate, double>([](const TScriptDate& D) { return D.Days; });
    QMetaType::registerConverter<TScriptDate, QString>([](const TScriptDate& D) { return QVariant(D.Days).toString(); });
    return true;
}();
}  // namespace

QVariant TScriptValue::ToVariant() const {
    switch (Kind) {
    case vInt: return QVariant::fromValue<qint64>(I);
    case vFloat:
        // A date travels in its own type so that FromVariant can restore the date mark; a plain
        // double would come back as an ordinary float.
        if (IsDate) {
            (void)kScriptDateConverters;
            return QVariant::fromValue(TScriptDate{D});
        }
        return D;
    case vBool: return B;
    case vStr: case vProc: return S;
    case vObj: return ScriptHostToVariant(O);
    case vArr: {
        QVariantList l;
        if (A)
            for (const TScriptValue& v : *A) l << v.ToVariant();
        return l;
    }
    default: return QVariant();
    }
}

TScriptValue TScriptValue::FromVariant(const QVariant& V) {
    // Inverse of ToVariant for the kinds listed. The narrower integer types widen to int64, and a
    // type not handled below falls back to its string form.
    switch (V.metaType().id()) {
    case QMetaType::UnknownType: return TScriptValue();
    case QMetaType::Bool: return TScriptValue(V.toBool());
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::UChar: case QMetaType::SChar:
        return TScriptValue(std::int64_t(V.toLongLong()));
    case QMetaType::Double: case QMetaType::Float: return TScriptValue(V.toDouble());
    case QMetaType::QString: return TScriptValue(V.toString());
    case QMetaType::QChar: return TScriptValue(QString(V.toChar()));
    // Milliseconds since 1970 become days, shifted by 25569, the day number of 1970-01-01 when
    // counting from 1899-12-30. Noon on 1970-01-02 gives 1.5 + 25569 = 25570.5.
    case QMetaType::QDateTime: return DateTime(V.toDateTime().toMSecsSinceEpoch() / 86400000.0 + 25569.0);
    case QMetaType::QVariantList: case QMetaType::QStringList: {
        TScriptArray a;
        for (const QVariant& e : V.toList()) a.push_back(FromVariant(e));
        return Array(std::move(a));
    }
    default:
        if (V.metaType() == QMetaType::fromType<void*>()) return TScriptValue(ScriptHostFromVariant(V));
        if (V.metaType() == QMetaType::fromType<TScriptDate>()) return DateTime(V.value<TScriptDate>().Days);
        return TScriptValue(V.toString());
    }
}

// ---- declarations

int TScriptDecl::Required() const {
    // Counts only the leading parameters without a default: for (A; B = 1; C) the answer is 1.
    int n = 0;
    for (const TScriptParam& p : Params) {
        if (p.HasDefault) break;
        ++n;
    }
    return n;
}

namespace {
// Cursor over the declaration text. It keeps a reference, so the string must outlive the lexer.
// Ident returns an empty string when no word starts at the cursor, and Eat moves past a character
// only when it matches.
struct TDeclLexer {
    const QString& S;
    int P = 0;
    void Skip() { while (P < S.size() && S[P].isSpace()) ++P; }
    QString Ident() {
        Skip();
        const int b = P;
        while (P < S.size() && (S[P].isLetterOrNumber() || S[P] == u'_')) ++P;
        return S.mid(b, P - b);
    }
    bool Eat(QChar c) {
        Skip();
        if (P < S.size() && S[P] == c) { ++P; return true; }
        return false;
    }
    bool AtEnd() { Skip(); return P >= S.size(); }
};

QVariant DefaultLiteral(const QString& Text) {
    // Tries boolean, quoted string, integer, then float, and otherwise keeps the raw text. So 42
    // becomes an int64, 1.5 a double, and 'it''s' becomes it's. The size test stops a lone quote
    // from serving as both ends.
    const QString t = Text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\''))
        return t.mid(1, t.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    bool ok = false;
    const qlonglong i = t.toLongLong(&ok);
    if (ok) return QVariant::fromValue<qint64>(i);
    const double d = t.toDouble(&ok);
    if (ok) return d;
    return t;
}
}  // namespace

bool ParseScriptDeclaration(const QString& Text, TScriptDecl& Out, QString& Error) {
    // Out is reset first and filled along the way, so after a false return it may hold half a
    // declaration and only Error is meaningful.
    Out = TScriptDecl();
    TDeclLexer lx{Text};
    Out.Kind = lx.Ident().toLower();
    if (Out.Kind != u"procedure" && Out.Kind != u"function" && Out.Kind != u"constructor") {
        Error = QStringLiteral("procedure, function or constructor expected");
        return false;
    }
    Out.Name = lx.Ident();
    // Ident accepts digits anywhere in a word, so a leading digit has to be refused here.
    if (Out.Name.isEmpty() || Out.Name[0].isDigit()) {
        Error = QStringLiteral("name expected");
        return false;
    }
    if (lx.Eat(u'(')) {
        while (!lx.Eat(u')')) {
            if (lx.AtEnd()) { Error = QStringLiteral("')' expected"); return false; }
            bool isVar = false;
            // The first word may be a modifier or already the parameter name. If it is no
            // modifier, the cursor goes back so that the name loop reads it again.
            int save = lx.P;
            const QString mod = lx.Ident().toLower();
            if (mod == u"var" || mod == u"out") isVar = true;
            else if (mod != u"const") lx.P = save;
            QStringList names;
            do {
                const QString n = lx.Ident();
                if (n.isEmpty()) { Error = QStringLiteral("parameter name expected"); return false; }
                names << n;
            } while (lx.Eat(u','));
            QString type;
            if (lx.Eat(u':')) {
                type = lx.Ident();
                // For "array of Integer" the word "of" and the element type are read and dropped;
                // only "array" is kept as the type.
                if (type.compare(QLatin1String("array"), Qt::CaseInsensitive) == 0) {
                    lx.Ident();  // of
                    type = QStringLiteral("array");
                    lx.Ident();
                }
                if (type.isEmpty()) { Error = QStringLiteral("type expected"); return false; }
            }
            bool hasDefault = false;
            QVariant def;
            if (lx.Eat(u'=')) {
                lx.Skip();
                const int b = lx.P;
                bool quoted = false;
                // A ';' or ')' inside quotes belongs to the default, as in 'a;b'. A doubled quote
                // toggles the flag twice and so leaves the state unchanged.
                while (lx.P < Text.size() && (quoted || (Text[lx.P] != u';' && Text[lx.P] != u')'))) {
                    if (Text[lx.P] == u'\'') quoted = !quoted;
                    ++lx.P;
                }
                def = DefaultLiteral(Text.mid(b, lx.P - b));
                hasDefault = true;
            }
            // Names in one group share everything after them: "A, B: Integer = 1" adds two
            // parameters, each with that type and default.
            for (const QString& n : names) Out.Params.push_back({n, type, isVar, hasDefault, def});
            // A ';' is consumed, but a ')' is only looked at, because the loop condition must
            // still eat it to finish.
            if (!lx.Eat(u';') && !(lx.Skip(), lx.P < Text.size() && Text[lx.P] == u')')) {
                Error = QStringLiteral("';' or ')' expected");
                return false;
            }
        }
    }
    // A result type is accepted after any kind of declaration but demanded only for a function.
    if (lx.Eat(u':')) {
        Out.ResultType = lx.Ident();
        if (Out.ResultType.isEmpty()) { Error = QStringLiteral("result type expected"); return false; }
    } else if (Out.Kind == u"function") {
        Error = QStringLiteral("result type expected");
        return false;
    }
    // The closing semicolon is optional, and text after it is an error: "procedure A; stdcall;" is
    // rejected.
    lx.Eat(u';');
    if (!lx.AtEnd()) {
        Error = QStringLiteral("end of declaration expected");
        return false;
    }
    return true;
}

int ScriptTypeCode(const QString& Type) {
    // These codes are the ones ScriptConvertCode switches on, so the two must change together.
    // Code 0 means "leave the value alone" and covers untyped parameters, class names and arrays.
    if (Type.isEmpty()) return 0;
    auto is = [&Type](std::initializer_list<QLatin1StringView> Names) {
        for (QLatin1StringView n : Names)
            if (Type.compare(n, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    using namespace Qt::Literals::StringLiterals;
    if (is({"integer"_L1, "cardinal"_L1, "word"_L1, "byte"_L1, "longint"_L1, "int64"_L1, "smallint"_L1})) return 1;
    if (is({"boolean"_L1})) return 2;
    if (is({"string"_L1, "widestring"_L1, "ansistring"_L1, "char"_L1, "widechar"_L1})) return 3;
    if (is({"double"_L1, "extended"_L1, "single"_L1, "tdatetime"_L1, "real"_L1, "currency"_L1})) return 4;
    return 0;
}

QVariant ScriptConvertCode(const QVariant& V, int Code) {
    switch (Code) {
    case 1:
        // An int64 skips the round trip through TScriptValue. The declared width is not applied:
        // 300 passed as Byte stays 300.
        return QVariant::fromValue<qint64>(V.typeId() == QMetaType::LongLong ? V.toLongLong() : TScriptValue::FromVariant(V).ToInt());
    case 2: return TScriptValue::FromVariant(V).ToBool();
    case 3: return V.typeId() == QMetaType::QString ? V : QVariant(TScriptValue::FromVariant(V).ToString());
    // The result is a plain double, so a date loses its date mark here and keeps its day number.
    case 4: return TScriptValue::FromVariant(V).ToFloat();
    default: return V;
    }
}

QVariant ScriptConvert(const QVariant& V, const QString& Type) { return ScriptConvertCode(V, ScriptTypeCode(Type)); }

// ---- hosts

bool TScriptEventBinding::IsSet() const { return Component && (!Procedure.isEmpty() || Function.isCallable()); }


IScriptHost::IScriptHost() {
    // Registration in the base constructor covers each derived host without help from the derived
    // class.
    LiveHosts().insert(this);
    ++gGeneration;
}
IScriptHost::~IScriptHost() {
    // The base destructor runs last, so Alive still answers true while the derived destructors are
    // at work.
    LiveHosts().remove(this);
    ++gGeneration;
}
bool IScriptHost::Alive(const IScriptHost* Host) { return Host && LiveHosts().contains(Host); }

bool IScriptHost::HasHandler(const QString& Event) const {
    // Keys in Events must be stored in upper case, or neither this lookup nor RaiseEvent finds
    // them.
    const auto it = Events.constFind(Event.toUpper());
    return it != Events.constEnd() && it->IsSet();
}

void IScriptHost::RaiseEvent(const QString& Event, IScriptHost* Sender) {
    if (Events.isEmpty()) return;
    const auto it = Events.constFind(Event.toUpper());
    if (it == Events.constEnd() || !it->IsSet()) return;
    // Works on a copy because the handler may rebind or clear events, or even delete this host.
    // Nothing of the host is touched after the call for the same reason.
    const TScriptEventBinding b = *it;
    b.Component->CallEvent(b, Sender);
}

void ScriptUnbindComponent(TScriptComponent* Component) {
    // Sweeps all live hosts, dropping bindings to this component and also those whose component is
    // already null. The iterator continues from what erase returns, since the erased one is no
    // longer valid.
    for (const IScriptHost* h : LiveHosts()) {
        auto* host = const_cast<IScriptHost*>(h);
        for (auto it = host->Events.begin(); it != host->Events.end();) {
            if (!it->Component || it->Component == Component) it = host->Events.erase(it);
            else ++it;
        }
    }
}

// ---- classes

bool TScriptClassInfo::AddMethod(const QString& Declaration) {
    ++gGeneration;
    TScriptDecl d;
    QString err;
    if (!ParseScriptDeclaration(Declaration, d, err)) return false;
    // Declaring a method again replaces it but keeps its place and first spelling in the order
    // list. A declaration that does not parse leaves both tables as they were.
    const QString key = d.Name.toUpper();
    if (!FMethods.contains(key)) FMethodOrder << d.Name;
    FMethods.insert(key, d);
    return true;
}

void TScriptClassInfo::AddProperty(const QString& Name, const QString& Type, bool ReadOnly) {
    ++gGeneration;
    if (!FProps.contains(Name.toUpper())) FPropOrder << Name;
    FProps.insert(Name.toUpper(), {Name, Type, QString(), false, ReadOnly});
}

void TScriptClassInfo::AddIndexProperty(const QString& Name, const QString& IndexType, const QString& Type,
                                        bool ReadOnly) {
    ++gGeneration;
    if (!FProps.contains(Name.toUpper())) FPropOrder << Name;
    // Shares one table with plain properties, so the later registration under a name wins; the
    // flag tells the two apart.
    FProps.insert(Name.toUpper(), {Name, Type, IndexType, true, ReadOnly});
}

void TScriptClassInfo::AddEvent(const QString& Name) {
    ++gGeneration;
    if (!FEvents.contains(Name.toUpper())) FEvents << Name.toUpper();
}

const TScriptDecl* TScriptClassInfo::FindMethod(const QString& Name) const {
    const QString key = Name.toUpper();
    // The nearest class wins, so a redeclared method hides the ancestor's. The pointer leads into
    // that class's table and should not be kept across further additions.
    for (const TScriptClassInfo* c = this; c; c = c->Parent) {
        const auto it = c->FMethods.constFind(key);
        if (it != c->FMethods.constEnd()) return &*it;
    }
    return nullptr;
}

const TScriptClassInfo::TProp* TScriptClassInfo::FindProperty(const QString& Name) const {
    const QString key = Name.toUpper();
    for (const TScriptClassInfo* c = this; c; c = c->Parent) {
        const auto it = c->FProps.constFind(key);
        if (it != c->FProps.constEnd()) return &*it;
    }
    return nullptr;
}

bool TScriptClassInfo::HasEvent(const QString& Name) const {
    const QString key = Name.toUpper();
    for (const TScriptClassInfo* c = this; c; c = c->Parent)
        if (c->FEvents.contains(key)) return true;
    return false;
}

QStringList TScriptClassInfo::MethodNames() const {
    // Own names come first, then each ancestor's. A method redeclared in a descendant is listed
    // once per class.
    QStringList l;
    for (const TScriptClassInfo* c = this; c; c = c->Parent) l << c->FMethodOrder;
    return l;
}
QStringList TScriptClassInfo::PropertyNames() const {
    QStringList l;
    for (const TScriptClassInfo* c = this; c; c = c->Parent) l << c->FPropOrder;
    return l;
}
QStringList TScriptClassInfo::EventNames() const {
    // Unlike methods and properties, events are stored in upper case only, so that is how they are
    // listed.
    QStringList l;
    for (const TScriptClassInfo* c = this; c; c = c->Parent) l << c->FEvents;
    return l;
}

// ---- the global unit

TScriptClassInfo* TScriptGlobalUnit::AddClass(const QString& Name, const QString& Ancestor) {
    ++gGeneration;
    // The shared pointer keeps the class object at a fixed address while the table grows, which
    // the Parent pointers rely on. Adding a known name again reuses the object with its members
    // and only renews its name and ancestor.
    auto& slot = FClasses[Name.toUpper()];
    if (!slot) {
        slot = std::make_shared<TScriptClassInfo>();
        FClassOrder << Name;
    }
    slot->Name = Name;
    slot->Ancestor = Ancestor;
    TScriptClassInfo* parent = FindClass(Ancestor);
    // A class naming itself as ancestor gets no parent; otherwise the lookups that walk up the
    // chain would never end. An ancestor not yet registered also leaves this null.
    slot->Parent = parent != slot.get() ? parent : nullptr;
    return slot.get();
}

TScriptClassInfo* TScriptGlobalUnit::FindClass(const QString& Name) const {
    const auto it = FClasses.constFind(Name.toUpper());
    return it != FClasses.constEnd() ? it->get() : nullptr;
}

void TScriptGlobalUnit::AddObject(const QString& Name, IScriptHost* Object) {
    ++gGeneration;
    if (!FObjects.contains(Name.toUpper())) FObjectOrder << Name;
    // Stores the bare pointer and takes no ownership; FindObject checks it on each lookup.
    FObjects.insert(Name.toUpper(), Object);
}

IScriptHost* TScriptGlobalUnit::FindObject(const QString& Name) const {
    IScriptHost* h = FObjects.value(Name.toUpper());
    // A destroyed object keeps its entry until it is removed or replaced, but from then on the
    // lookup gives null.
    return IScriptHost::Alive(h) ? h : nullptr;
}

void TScriptGlobalUnit::RemoveObject(const QString& Name) {
    ++gGeneration;
    FObjects.remove(Name.toUpper());
    for (int i = 0; i < FObjectOrder.size(); ++i)
        if (FObjectOrder[i].compare(Name, Qt::CaseInsensitive) == 0) FObjectOrder.removeAt(i--);
}

TScriptClassInfo* TScriptGlobalUnit::ClassOf(const IScriptHost* Host) const {
    // The liveness test must come first, as asking a destroyed host for its class name would be
    // undefined behaviour.
    return IScriptHost::Alive(Host) ? FindClass(Host->ScriptClassName()) : nullptr;
}

void TScriptGlobalUnit::AddConst(const QString& Name, const QVariant& Value) {
    if (!FConsts.contains(Name.toUpper())) FConstOrder << Name;
    FConsts.insert(Name.toUpper(), Value);
}

bool TScriptGlobalUnit::FindConst(const QString& Name, QVariant& Value) const {
    const auto it = FConsts.constFind(Name.toUpper());
    // Value stays untouched on a miss, and the return value separates a missing constant from one
    // that holds an empty variant.
    if (it == FConsts.constEnd()) return false;
    Value = *it;
    return true;
}

void ScriptHostError(const QString& Text) { throw std::runtime_error(Text.toStdString()); }

void ScriptCheckIndex(qint64 Index, qint64 Count) {
    // With a count of 3, indexes 0 to 2 pass while -1 and 3 throw; a count of 0 refuses every
    // index.
    if (Index < 0 || Index >= Count)
        throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(Index).toStdString());
}

int ScriptSetBits(const QVariant& V) {
    if (V.typeId() != QMetaType::QVariantList) return V.toInt();
    int b = 0;
    // Elements are bit values, not bit positions: [1, 4] gives 5. Using OR rather than a sum makes
    // duplicates harmless, so [1, 1] stays 1, and an empty list gives 0.
    for (const QVariant& e : V.toList()) b |= e.toInt();
    return b;
}
