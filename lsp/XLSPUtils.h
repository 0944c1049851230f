// JSON mapping of the language-server protocol objects.
//
// Every protocol class and record lists its fields once, in declaration order (base-class fields first), in a
// static descriptor table: the JSON member name, the kind of field and an accessor. One engine walks the tables
// for writing and reading; the tables are built once per process (function-local statics) and only read after
// that, so the operations hold no shared mutable state and may run on several threads at once.
//
// Writing uses a compact writer of our own (member order = table order, integers without ".0"). Reading uses a
// small scanner of our own that keeps each value's source span, so a raw field gets the exact source slice.
// Members are matched without regard to ASCII case, unknown members are skipped, absent members keep the field.
#pragma once

#include "platform/Exception.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

enum class TJsonFormatting { None, Indented };

// Parse errors, members whose JSON value does not fit their field, and the converters' errors.
QV_DECLARE_EXCEPTION(EJsonException, Exception)

// A protocol value that may be a number, a string, a Boolean or null; unassigned stands for "not given".
class TLSPVariant {
public:
    enum class TType { Unassigned, Null, Integer, Double, String, Boolean };

    TLSPVariant() = default;
    TLSPVariant(int V) : FValue(std::int64_t(V)) {}
    TLSPVariant(std::int64_t V) : FValue(V) {}
    TLSPVariant(double V) : FValue(V) {}
    TLSPVariant(const QString& V) : FValue(V) {}
    TLSPVariant(const char*) = delete;  // would become a Boolean
    static TLSPVariant Null() { TLSPVariant v; v.FValue = std::nullptr_t{}; return v; }
    static TLSPVariant Boolean(bool B) { TLSPVariant v; v.FValue = B; return v; }

    TType Type() const { return TType(FValue.index()); }
    bool IsUnassigned() const { return FValue.index() == 0; }
    bool IsNull() const { return FValue.index() == 1; }
    bool IsInteger() const { return FValue.index() == 2; }
    bool IsString() const { return FValue.index() == 4; }
    std::int64_t AsInteger() const;
    double AsDouble() const;
    QString AsString() const;
    bool AsBoolean() const;
    bool operator==(const TLSPVariant&) const = default;

private:
    std::variant<std::monostate, std::nullptr_t, std::int64_t, double, QString, bool> FValue;
};

namespace QvLsp {

// Appends compact JSON to a string. ExcludeEmpty is the caller's IgnoreDefaultAndEmpty; EscapeNonAscii writes
// every character above 127 as a \u escape (controls below 32 always are).
class TJsonWriter {
public:
    explicit TJsonWriter(bool ExcludeEmpty = false, bool EscapeNonAscii = false)
        : FExcludeEmpty(ExcludeEmpty), FEscapeNonAscii(EscapeNonAscii) {}
    bool ExcludeEmpty() const { return FExcludeEmpty; }
    QString& Text() { return FText; }
    QString Take() { return std::move(FText); }

    void Put(QChar C) { FText.append(C); }
    void PutRaw(QStringView S) { FText.append(S); }
    void Null() { FText.append(QLatin1StringView("null")); }
    void Bool(bool B) { FText.append(B ? QLatin1StringView("true") : QLatin1StringView("false")); }
    void Int(std::int64_t V);
    void UInt(std::uint64_t V);
    void Double(double V);
    void String(QStringView S);
    void Name(QLatin1StringView N);  // "N":

private:
    bool FExcludeEmpty;
    bool FEscapeNonAscii;
    QString FText;
};

enum class TJsonToken { Invalid, StartObject, StartArray, String, Integer, Float, Boolean, Null, End };
QLatin1StringView TokenName(TJsonToken T);

// Scans one JSON text; every value's span is its source characters. Nesting deeper than kMaxDepth is refused.
class TJsonReader {
public:
    // JSON nesting (arrays and objects) allowed; a chain of nested protocol objects (children, parents) may be
    // kMaxChain levels deep, each of them an array and an object.
    static constexpr int kMaxDepth = 1100;
    static constexpr int kMaxChain = 512;
    explicit TJsonReader(QStringView Text) : FText(Text) {}

    TJsonToken Peek();  // the next value's kind, after white space; End at the end of the text
    qsizetype Pos() const { return FPos; }
    QStringView Text() const { return FText; }

    // Object members: BeginObject, then NextMember until it answers false (the closing brace is consumed).
    void BeginObject();
    bool NextMember(bool& First, QStringView& Name);
    void BeginArray();
    bool NextElement(bool& First);

    QString ReadString();
    // A number: integral (no fraction or exponent, fits 64 bits) or not.
    struct TNumber {
        bool Integral = true;
        std::int64_t Int = 0;
        double Dbl = 0;
        QStringView Text;
    };
    TNumber ReadNumber();
    bool ReadBool();
    void ReadNull();
    void SkipValue();
    // Skips one value and answers its source text.
    QStringView ReadRawSlice();
    void ExpectEnd();  // only white space may follow the top-level value

    [[noreturn]] void Fail(const QString& What) const;
    [[noreturn]] void Mismatch(const char* Expected);

    // One more level of a recursive member; refused beyond kMaxChain.
    void EnterChain();
    void LeaveChain() { --FChain; }

private:
    void SkipWs();
    void Enter();
    void Leave() { --FDepth; }
    QStringView ScanString(QString& Scratch);  // at '"'; the decoded text (a view of the source or of Scratch)

    QStringView FText;
    qsizetype FPos = 0;
    int FDepth = 0;
    int FChain = 0;
    QString FNameScratch;
};

// A field's accessor: Obj is the record itself, or for a protocol class the object as TSerializer*.
struct TLSPFieldOps {
    virtual ~TLSPFieldOps() = default;
    virtual bool IsEmpty(const void* Obj) const = 0;
    virtual void Write(const void* Obj, TJsonWriter& W) const = 0;
    virtual void Read(void* Obj, TJsonReader& R) const = 0;
};

enum class TLSPFieldKind {
    Integer, Unsigned, Boolean, String, Double, EnumOrdinal, EnumName, Record, Object, Array, Variant, Raw,
    EmptyToNull, Ignored, Hook
};

struct TLSPField {
    QLatin1StringView Name;
    TLSPFieldKind Kind;
    bool AlwaysWritten = false;  // never left out for being empty (positions, URIs, edit texts)
    std::shared_ptr<const TLSPFieldOps> Ops;
};

struct TLSPTypeInfo {
    const char* ClassName = "";
    std::vector<TLSPField> Fields;
    const TLSPField* Find(QStringView JsonName, qsizetype Hint = 0) const;  // ASCII case-insensitive
    const TLSPField* FindExact(QStringView JsonName) const;
};

// The engine: one object's members, written as a JSON object / read from the object value at the reader.
void WriteFields(const TLSPTypeInfo& Info, const void* Obj, TJsonWriter& W);
void ReadFields(const TLSPTypeInfo& Info, void* Obj, TJsonReader& R);

// Compact text of a JSON value with \u escapes (the Indent > 0 form puts one member or element per line).
QString Reformat(QStringView Json, bool EscapeNonAscii, int Indent);
// Whether the text is one JSON value.
bool IsValidJson(QStringView Json);
// A Qt JSON value as compact text with \u escapes.
QString QJsonAsText(const QJsonValue& V);

// The source text of the top-level member Name (exact) of the JSON object ObjectJson; a null view when the text
// is not an object or has no such member.
QStringView FindMemberSlice(QStringView ObjectJson, QStringView Name);

// Records describe themselves by specialising this trait (QV_LSP_RECORD in a header, the table in a source).
template <class T>
struct TLSPRecordInfo;

}  // namespace QvLsp

#define QV_LSP_RECORD(T)                                      \
    template <>                                               \
    struct QvLsp::TLSPRecordInfo<T> {                         \
        static const QvLsp::TLSPTypeInfo& Get();              \
    };

// The root of every protocol class: the six JSON operations, which work on the object's actual class.
class TSerializer {
public:
    virtual ~TSerializer() = default;
    static const QvLsp::TLSPTypeInfo& StaticTypeInfo();
    virtual const QvLsp::TLSPTypeInfo& TypeInfo() const { return StaticTypeInfo(); }

    QString AsJSON(bool IgnoreDefaultAndEmpty, TJsonFormatting Formatting = TJsonFormatting::None) const;
    QJsonObject AsJSONObject(bool IgnoreDefaultAndEmpty) const;
    void FromJSON(const QString& AJson);
    void FromJSON(const QJsonObject& AJsonObject);
    void MemberFromJsonValue(const QString& MemberName, const QJsonValue& Value);
    QString MemberAsJson(const QString& MemberName, bool IgnoreDefaultAndEmpty,
                         TJsonFormatting Formatting = TJsonFormatting::None) const;
    // MemberFromJsonValue on JSON text (one value), without a tree in between; an unknown member does nothing.
    void MemberFromJsonText(const QString& MemberName, QStringView Json);

    // Values that are not protocol objects (records, arrays, or std::unique_ptr of a class): a null or absent
    // value gives T's empty value. Writing leaves no member out.
    template <class T>
    static T FromJSON(const QJsonValue& Value);
    template <class T>
    static T FromJSONText(QStringView Json);
    template <class T>
    static QString AsJSON(const std::type_identity_t<T>& Value, TJsonFormatting Formatting);
};

// In each protocol class's body: its descriptor table and the virtual that finds it.
#define QV_LSP_OBJECT(T)                                                                  \
public:                                                                                   \
    static const QvLsp::TLSPTypeInfo& StaticTypeInfo();                                   \
    const QvLsp::TLSPTypeInfo& TypeInfo() const override { return StaticTypeInfo(); }     \
                                                                                          \
private:

// A deep copy of a protocol object; classes that cannot be copied member by member overload it.
template <class T>
std::unique_ptr<T> LspClone(const T& V) {
    return std::make_unique<T>(V);
}

// An owned object inside a record: copying the record copies the object (LspClone), never shares it.
template <class T>
class TLSPOwned {
public:
    TLSPOwned() = default;
    TLSPOwned(std::nullptr_t) {}
    explicit TLSPOwned(std::unique_ptr<T> P) : FP(std::move(P)) {}
    TLSPOwned(const TLSPOwned& O) : FP(O.FP ? LspClone(*O.FP) : nullptr) {}
    TLSPOwned& operator=(const TLSPOwned& O) {
        if (this != &O) FP = O.FP ? LspClone(*O.FP) : nullptr;
        return *this;
    }
    TLSPOwned(TLSPOwned&&) noexcept = default;
    TLSPOwned& operator=(TLSPOwned&&) noexcept = default;
    TLSPOwned& operator=(std::unique_ptr<T> P) {
        FP = std::move(P);
        return *this;
    }
    T* get() const { return FP.get(); }
    T* operator->() const { return FP.get(); }
    T& operator*() const { return *FP; }
    explicit operator bool() const { return bool(FP); }
    void reset(T* P = nullptr) { FP.reset(P); }
    std::unique_ptr<T>& ptr() { return FP; }
    const std::unique_ptr<T>& ptr() const { return FP; }

private:
    std::unique_ptr<T> FP;
};

namespace QvLsp {

template <class C>
inline C* Cast(void* P) {
    if constexpr (std::is_base_of_v<TSerializer, C>)
        return static_cast<C*>(static_cast<TSerializer*>(P));
    else
        return static_cast<C*>(P);
}
template <class C>
inline const C* Cast(const void* P) {
    return Cast<C>(const_cast<void*>(P));
}

template <class T>
concept LspRecord = requires { TLSPRecordInfo<T>::Get(); };
template <class T>
concept LspObject = std::is_base_of_v<TSerializer, T>;

// Value codecs by C++ type.
template <class T>
struct TLSPCodec;

[[noreturn]] void ThrowRange(TJsonReader& R, const char* Expected);

template <class I>
I ReadIntegral(TJsonReader& R, const char* Expected) {
    if (R.Peek() == TJsonToken::Null) {
        R.ReadNull();
        return I(0);
    }
    const TJsonToken t = R.Peek();
    if (t != TJsonToken::Integer && t != TJsonToken::Float) R.Mismatch(Expected);
    const TJsonReader::TNumber n = R.ReadNumber();
    std::int64_t v = n.Int;
    if (!n.Integral) {
        if (!(n.Dbl >= -9.2e18 && n.Dbl <= 9.2e18) || double(std::int64_t(n.Dbl)) != n.Dbl) ThrowRange(R, Expected);
        v = std::int64_t(n.Dbl);
    }
    if constexpr (std::is_same_v<I, std::int64_t>) {
        return v;
    } else {
        if (v < std::int64_t(std::numeric_limits<I>::min()) || v > std::int64_t(std::numeric_limits<I>::max()))
            ThrowRange(R, Expected);
        return I(v);
    }
}

template <>
struct TLSPCodec<int> {
    static constexpr TLSPFieldKind Kind = TLSPFieldKind::Integer;
    static bool IsEmpty(int V) { return V == 0; }
    static void Write(int V, TJsonWriter& W) { W.Int(V); }
    static void Read(int& V, TJsonReader& R) { V = ReadIntegral<int>(R, "an integer"); }
};
template <>
struct TLSPCodec<std::int64_t> {
    static constexpr TLSPFieldKind Kind = TLSPFieldKind::Integer;
    static bool IsEmpty(std::int64_t V) { return V == 0; }
    static void Write(std::int64_t V, TJsonWriter& W) { W.Int(V); }
    static void Read(std::int64_t& V, TJsonReader& R) { V = ReadIntegral<std::int64_t>(R, "an integer"); }
};
template <>
struct TLSPCodec<std::uint32_t> {
    static constexpr TLSPFieldKind Kind = TLSPFieldKind::Unsigned;
    static bool IsEmpty(std::uint32_t V) { return V == 0; }
    static void Write(std::uint32_t V, TJsonWriter& W) { W.UInt(V); }
    static void Read(std::uint32_t& V, TJsonReader& R) { V = ReadIntegral<std::uint32_t>(R, "an unsigned integer"); }
};
// A place in a document (a line, a character): the protocol's unsigned integers end at 2^31 - 1; a server's
// larger value, past any end, is read as that end, so that the place stays past the end once it is an int.
struct TLSPPlaceCodec {
    static constexpr TLSPFieldKind Kind = TLSPFieldKind::Unsigned;
    static bool IsEmpty(std::uint32_t V) { return V == 0; }
    static void Write(std::uint32_t V, TJsonWriter& W) { W.UInt(V); }
    static void Read(std::uint32_t& V, TJsonReader& R) {
        V = std::min<std::uint32_t>(ReadIntegral<std::uint32_t>(R, "an unsigned integer"), std::uint32_t(INT32_MAX));
    }
};
template <>
struct TLSPCodec<bool> {
    static constexpr TLSPFieldKind Kind = TLSPFieldKind::Boolean;
    static bool IsEmpty(bool V) { return !V; }
    static void Write(bool V, TJsonWriter& W) { W.Bool(V); }
    static void Read(bool& V, TJsonReader& R) {
        if (R.Peek() == TJsonToken::Null) {
            R.ReadNull();
            V = false;
        } else {
            V = R.ReadBool();
        }
    }
};
template <>
struct TLSPCodec<double> {
    static constexpr TLSPFieldKind Kind = TLSPFieldKind::Double;
    static bool IsEmpty(double V) { return V == 0.0; }
    static void Write(double V, TJsonWriter& W) { W.Double(V); }
    static void Read(double& V, TJsonReader& R);
};
template <>
struct TLSPCodec<QString> {
    static constexpr TLSPFieldKind Kind = TLSPFieldKind::String;
    static bool IsEmpty(const QString& V) { return V.isEmpty(); }
    static void Write(const QString& V, TJsonWriter& W) { W.String(V); }
    static void Read(QString& V, TJsonReader& R);
};
template <>
struct TLSPCodec<TLSPVariant> {
    static constexpr TLSPFieldKind Kind = TLSPFieldKind::Variant;
    static bool IsEmpty(const TLSPVariant& V) { return V.IsUnassigned(); }
    static void Write(const TLSPVariant& V, TJsonWriter& W);
    static void Read(TLSPVariant& V, TJsonReader& R);
};

template <class E>
    requires std::is_enum_v<E>
struct TLSPCodec<E> {
    static constexpr TLSPFieldKind Kind = TLSPFieldKind::EnumOrdinal;
    static bool IsEmpty(E V) { return int(V) == 0; }
    static void Write(E V, TJsonWriter& W) { W.Int(std::int64_t(V)); }
    static void Read(E& V, TJsonReader& R) { V = E(ReadIntegral<int>(R, "an enumeration ordinal")); }
};

template <LspRecord T>
struct TLSPCodec<T> {
    static constexpr TLSPFieldKind Kind = TLSPFieldKind::Record;
    static bool IsEmpty(const T&) { return false; }  // a record is never left out as a whole
    static void Write(const T& V, TJsonWriter& W) { WriteFields(TLSPRecordInfo<T>::Get(), &V, W); }
    static void Read(T& V, TJsonReader& R) {
        if (R.Peek() == TJsonToken::Null) {
            R.ReadNull();
            V = T{};
            return;
        }
        ReadFields(TLSPRecordInfo<T>::Get(), &V, R);
    }
};

template <LspObject T>
struct TLSPCodec<std::unique_ptr<T>> {
    static constexpr TLSPFieldKind Kind = TLSPFieldKind::Object;
    static bool IsEmpty(const std::unique_ptr<T>& V) { return !V; }
    static void Write(const std::unique_ptr<T>& V, TJsonWriter& W) {
        if (!V)
            W.Null();
        else
            WriteFields(V->TypeInfo(), static_cast<const TSerializer*>(V.get()), W);
    }
    static void Read(std::unique_ptr<T>& V, TJsonReader& R) {
        if (R.Peek() == TJsonToken::Null) {
            R.ReadNull();
            V.reset();
            return;
        }
        if (R.Peek() != TJsonToken::StartObject) R.Mismatch("an object");
        if (!V) V = std::make_unique<T>();  // filled in place when it exists
        ReadFields(V->TypeInfo(), static_cast<TSerializer*>(V.get()), R);
    }
};

template <LspObject T>
struct TLSPCodec<TLSPOwned<T>> {
    static constexpr TLSPFieldKind Kind = TLSPFieldKind::Object;
    static bool IsEmpty(const TLSPOwned<T>& V) { return !V; }
    static void Write(const TLSPOwned<T>& V, TJsonWriter& W) { TLSPCodec<std::unique_ptr<T>>::Write(V.ptr(), W); }
    static void Read(TLSPOwned<T>& V, TJsonReader& R) { TLSPCodec<std::unique_ptr<T>>::Read(V.ptr(), R); }
};

template <class E>
struct TLSPCodec<std::vector<E>> {
    static constexpr TLSPFieldKind Kind = TLSPFieldKind::Array;
    static bool IsEmpty(const std::vector<E>& V) { return V.empty(); }
    static void Write(const std::vector<E>& V, TJsonWriter& W) {
        W.Put(u'[');
        bool first = true;
        for (const E& e : V) {
            if (!first) W.Put(u',');
            first = false;
            TLSPCodec<E>::Write(e, W);
        }
        W.Put(u']');
    }
    static void Read(std::vector<E>& V, TJsonReader& R) {
        V.clear();
        if (R.Peek() == TJsonToken::Null) {
            R.ReadNull();
            return;
        }
        R.BeginArray();
        bool first = true;
        while (R.NextElement(first)) {
            V.emplace_back();
            TLSPCodec<E>::Read(V.back(), R);
        }
    }
};

// Reading a member's JSON text into a string field (raw) and writing it back as that JSON.
struct TLSPRawCodec {
    static bool IsEmpty(const QString& V) { return V.isEmpty(); }
    static void Write(const QString& V, TJsonWriter& W);
    static void Read(QString& V, TJsonReader& R);
};

// A member of some class, as its field operations reach it: the member pointer's bytes and one small accessor
// for its class. The operations themselves (a class with a vtable, made through make_shared) then exist once per
// member type and codec rather than once per member of every class: as a class per member they were most of the
// compile time of the field tables (XLSPCapabilities.cpp alone took 38 s at -O2).
template <class M>
class TMemberRef {
public:
    template <class C>
    explicit TMemberRef(M C::* P) : FGet(&Get<C>) {
        static_assert(sizeof(P) <= sizeof(FP));
        std::memcpy(FP, &P, sizeof(P));
    }
    M& Of(void* Obj) const { return FGet(Obj, FP); }
    const M& Of(const void* Obj) const { return FGet(const_cast<void*>(Obj), FP); }

private:
    // Any data member pointer has the same size (an offset); the bytes go back into their own type.
    struct TAny {};
    template <class C>
    static M& Get(void* Obj, const unsigned char* P) {
        M C::* q;
        std::memcpy(&q, P, sizeof(q));
        return Cast<C>(Obj)->*q;
    }
    M& (*FGet)(void*, const unsigned char*);
    unsigned char FP[sizeof(int TAny::*)];
};

template <class M, class Codec>
struct TMemberOps final : TLSPFieldOps {
    explicit TMemberOps(TMemberRef<M> P) : FP(P) {}
    bool IsEmpty(const void* Obj) const override { return Codec::IsEmpty(FP.Of(Obj)); }
    void Write(const void* Obj, TJsonWriter& W) const override { Codec::Write(FP.Of(Obj), W); }
    void Read(void* Obj, TJsonReader& R) const override { Codec::Read(FP.Of(Obj), R); }
    TMemberRef<M> FP;
};

// A recursive member (children, parent): counts the levels of the chain while reading.
template <class M>
struct TNestedOps final : TLSPFieldOps {
    explicit TNestedOps(TMemberRef<M> P) : FP(P) {}
    bool IsEmpty(const void* Obj) const override { return TLSPCodec<M>::IsEmpty(FP.Of(Obj)); }
    void Write(const void* Obj, TJsonWriter& W) const override { TLSPCodec<M>::Write(FP.Of(Obj), W); }
    void Read(void* Obj, TJsonReader& R) const override {
        R.EnterChain();
        TLSPCodec<M>::Read(FP.Of(Obj), R);
        R.LeaveChain();
    }
    TMemberRef<M> FP;
};

template <class C, class E>
struct TEnumNameOps final : TLSPFieldOps {
    TEnumNameOps(E C::* P, std::vector<QLatin1StringView> N) : FP(P), FNames(std::move(N)) {}
    bool IsEmpty(const void* Obj) const override { return int(Cast<C>(Obj)->*FP) == 0; }
    void Write(const void* Obj, TJsonWriter& W) const override {
        const int i = int(Cast<C>(Obj)->*FP);
        if (i >= 0 && std::size_t(i) < FNames.size())
            W.String(QString(FNames[std::size_t(i)]));
        else
            W.Int(i);
    }
    void Read(void* Obj, TJsonReader& R) const override {
        if (R.Peek() != TJsonToken::String) R.Mismatch("an enumeration name");
        const QString s = R.ReadString();
        for (std::size_t i = 0; i < FNames.size(); ++i)
            if (s == FNames[i]) {
                Cast<C>(Obj)->*FP = E(i);
                return;
            }
        R.Fail(QStringLiteral("Invalid enumeration name \"%1\"").arg(s));
    }
    E C::* FP;
    std::vector<QLatin1StringView> FNames;
};

template <class E>
struct TEmptyToNullOps final : TLSPFieldOps {
    explicit TEmptyToNullOps(TMemberRef<std::vector<E>> P) : FP(P) {}
    bool IsEmpty(const void* Obj) const override { return FP.Of(Obj).empty(); }
    void Write(const void* Obj, TJsonWriter& W) const override {
        const auto& v = FP.Of(Obj);
        if (v.empty())
            W.Null();
        else
            TLSPCodec<std::vector<E>>::Write(v, W);
    }
    void Read(void* Obj, TJsonReader& R) const override { TLSPCodec<std::vector<E>>::Read(FP.Of(Obj), R); }
    TMemberRef<std::vector<E>> FP;
};

// What a table builder does whatever its class: compiled once, in XLSPUtils.cpp (a copy inlined into every
// table's builder for every field made those the largest functions of the tables' sources).
class TLSPFieldList {
protected:
    TLSPFieldList(const char* ClassName, const TLSPTypeInfo* Base);
    // Takes Ops (null for an ignored field).
    void Add(const char* Name, TLSPFieldKind K, bool Always, TLSPFieldOps* Ops);
    void AddShared(const char* Name, TLSPFieldKind K, std::shared_ptr<const TLSPFieldOps> Ops);
    TLSPTypeInfo FInfo;
};

// Builds the descriptor table of class or record C: the base's fields (when given) first, then C's own.
template <class C>
class TLSPFieldsOf : TLSPFieldList {
public:
    explicit TLSPFieldsOf(const char* ClassName, const TLSPTypeInfo* Base = nullptr)
        : TLSPFieldList(ClassName, Base) {}
    template <class M, class B>
    TLSPFieldsOf& F(const char* Name, M B::* P, bool AlwaysWritten = false) {
        static_assert(std::is_base_of_v<B, C>);
        using Codec = TLSPCodec<M>;
        M C::* q = P;
        Add(Name, Codec::Kind, AlwaysWritten, new TMemberOps<M, Codec>(TMemberRef<M>(q)));
        return *this;
    }
    template <class B>
    TLSPFieldsOf& Place(const char* Name, std::uint32_t B::* P, bool AlwaysWritten = false) {
        std::uint32_t C::* q = P;
        Add(Name, TLSPPlaceCodec::Kind, AlwaysWritten, new TMemberOps<std::uint32_t, TLSPPlaceCodec>(TMemberRef<std::uint32_t>(q)));
        return *this;
    }
    template <class B>
    TLSPFieldsOf& Raw(const char* Name, QString B::* P) {
        QString C::* q = P;
        Add(Name, TLSPFieldKind::Raw, false, new TMemberOps<QString, TLSPRawCodec>(TMemberRef<QString>(q)));
        return *this;
    }
    template <class E, class B>
    TLSPFieldsOf& EnumName(const char* Name, E B::* P, std::initializer_list<const char*> Names) {
        E C::* q = P;
        std::vector<QLatin1StringView> n;
        for (const char* s : Names) n.emplace_back(s);
        Add(Name, TLSPFieldKind::EnumName, false, new TEnumNameOps<C, E>(q, std::move(n)));
        return *this;
    }
    template <class E, class B>
    TLSPFieldsOf& EmptyToNull(const char* Name, std::vector<E> B::* P) {
        std::vector<E> C::* q = P;
        Add(Name, TLSPFieldKind::EmptyToNull, false, new TEmptyToNullOps<E>(TMemberRef<std::vector<E>>(q)));
        return *this;
    }
    template <class M, class B>
    TLSPFieldsOf& Nested(const char* Name, M B::* P) {
        M C::* q = P;
        Add(Name, TLSPCodec<M>::Kind, false, new TNestedOps<M>(TMemberRef<M>(q)));
        return *this;
    }
    // Never written or read; listed so that the table names every field.
    TLSPFieldsOf& Ignored(const char* Name) {
        Add(Name, TLSPFieldKind::Ignored, false, nullptr);
        return *this;
    }
    // A converter of its own (dictionaries, unions): Ops receives the object as Cast<C> expects it.
    TLSPFieldsOf& Hook(const char* Name, std::shared_ptr<const TLSPFieldOps> Ops) {
        AddShared(Name, TLSPFieldKind::Hook, std::move(Ops));
        return *this;
    }
    TLSPTypeInfo Done() { return std::move(FInfo); }
};

}  // namespace QvLsp

template <class T>
T TSerializer::FromJSONText(QStringView Json) {
    T v{};
    if (Json.trimmed().isEmpty()) return v;
    QvLsp::TJsonReader r(Json);
    QvLsp::TLSPCodec<T>::Read(v, r);
    r.ExpectEnd();
    return v;
}

template <class T>
T TSerializer::FromJSON(const QJsonValue& Value) {
    if (Value.isUndefined() || Value.isNull()) return T{};
    return FromJSONText<T>(QvLsp::QJsonAsText(Value));
}

template <class T>
QString TSerializer::AsJSON(const std::type_identity_t<T>& Value, TJsonFormatting Formatting) {
    QvLsp::TJsonWriter w(false, false);
    QvLsp::TLSPCodec<T>::Write(Value, w);
    if (Formatting == TJsonFormatting::Indented) return QvLsp::Reformat(w.Text(), false, 4);
    return w.Take();
}
