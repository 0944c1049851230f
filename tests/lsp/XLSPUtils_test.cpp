// The JSON mapping of protocol objects: both exclusion modes, the converters, reading from text and from a tree,
// errors, ownership and use from two threads at once.
#include "lsp/XLSPTypes.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A plain record without a base class or macro inside; its field list is supplied from outside,
// through TLSPRecordInfo further down.
struct TUtilRec {
    int a = 0;
    QString s;
};

class TUtilChild : public TLSPBaseParams {
    // The macro goes with the static StaticTypeInfo that is defined outside the class below; the
    // serializer knows just the fields listed there.
    QV_LSP_OBJECT(TUtilChild)
public:
    int n = 0;
};

// One field of every kind the engine knows.
class TUtilAll : public TLSPWorkDoneProgressParams {
    QV_LSP_OBJECT(TUtilAll)
public:
    int i = 0;
    std::uint32_t u = 0;
    bool b = false;
    QString s;
    // mk and sk are both enumerations, but mk is registered with names and travels as a string,
    // while sk travels as its number.
    TLSPMarkupKind mk = TLSPMarkupKind::plaintext;
    TLSPSymbolKind sk = symUnknown;
    TUtilRec rec;
    std::unique_ptr<TUtilChild> child;
    std::vector<int> arr;
    std::vector<TUtilRec> recs;
    TLSPVariant v;
    // Holds JSON text, not a string value: a string in it carries its own quotes.
    QString raw;
    // Differs from arr in the full form: when empty it is written as null instead of [].
    std::vector<QString> e2n;
    // Starts at 5 so that a value wrongly read from the input would show.
    int ignored = 5;
};

// A tree of owned objects, for freeing.
class TUtilNode : public TLSPBaseResult {
    QV_LSP_OBJECT(TUtilNode)
public:
    // next and children own their nodes, so destroying the root frees the whole tree.
    QString name;
    std::unique_ptr<TUtilNode> next;
    std::vector<std::unique_ptr<TUtilNode>> children;
};

class TUtilPos : public TLSPBaseParams {
    QV_LSP_OBJECT(TUtilPos)
public:
    // Position and range are the members that must not shrink when empty fields are left out.
    TLSPPosition position;
    TLSPRange range;
};

}  // namespace

QV_LSP_RECORD(TUtilRec)
const QvLsp::TLSPTypeInfo& QvLsp::TLSPRecordInfo<TUtilRec>::Get() {
    // Built on first use and kept for the life of the program. The language makes this
    // initialisation thread-safe, which the test with two threads relies on. The order of the F
    // calls is the order of the output.
    static const TLSPTypeInfo info = TLSPFieldsOf<TUtilRec>("TUtilRec").F("a", &TUtilRec::a).F("s", &TUtilRec::s).Done();
    return info;
}
const QvLsp::TLSPTypeInfo& TUtilChild::StaticTypeInfo() {
    // Passing the description of the base class is what brings in inherited fields, ahead of the
    // ones listed here.
    static const QvLsp::TLSPTypeInfo info =
        QvLsp::TLSPFieldsOf<TUtilChild>("TUtilChild", &TLSPBaseParams::StaticTypeInfo()).F("n", &TUtilChild::n).Done();
    return info;
}
const QvLsp::TLSPTypeInfo& TUtilAll::StaticTypeInfo() {
    // Raw, EmptyToNull and EnumName choose another converter for the field than its C++ type alone
    // would. Ignored takes a name without a member pointer, so nothing can be stored through it.
    static const QvLsp::TLSPTypeInfo info =
        QvLsp::TLSPFieldsOf<TUtilAll>("TUtilAll", &TLSPWorkDoneProgressParams::StaticTypeInfo())
            .F("i", &TUtilAll::i)
            .F("u", &TUtilAll::u)
            .F("b", &TUtilAll::b)
            .F("s", &TUtilAll::s)
            .EnumName("mk", &TUtilAll::mk, {"plaintext", "markdown"})
            .F("sk", &TUtilAll::sk)
            .F("rec", &TUtilAll::rec)
            .F("child", &TUtilAll::child)
            .F("arr", &TUtilAll::arr)
            .F("recs", &TUtilAll::recs)
            .F("v", &TUtilAll::v)
            .Raw("raw", &TUtilAll::raw)
            .EmptyToNull("e2n", &TUtilAll::e2n)
            .Ignored("ignored")
            .Done();
    return info;
}
const QvLsp::TLSPTypeInfo& TUtilNode::StaticTypeInfo() {
    // next and children have the very type described here. Their description must not be fetched
    // while this static is being built, since entering its initialisation again from within is
    // undefined.
    static const QvLsp::TLSPTypeInfo info = QvLsp::TLSPFieldsOf<TUtilNode>("TUtilNode", &TLSPBaseResult::StaticTypeInfo())
                                                .F("name", &TUtilNode::name)
                                                .F("next", &TUtilNode::next)
                                                .F("children", &TUtilNode::children)
                                                .Done();
    return info;
}
const QvLsp::TLSPTypeInfo& TUtilPos::StaticTypeInfo() {
    static const QvLsp::TLSPTypeInfo info = QvLsp::TLSPFieldsOf<TUtilPos>("TUtilPos", &TLSPBaseParams::StaticTypeInfo())
                                                .F("position", &TUtilPos::position)
                                                .F("range", &TUtilPos::range)
                                                .Done();
    return info;
}

TEST(LspJson, EmptyObjectInBothModes) {
    TUtilChild c;
    // The argument true leaves out fields with an empty value, here the 0; false writes them all.
    EXPECT_EQ(c.AsJSON(true), "{}");
    EXPECT_EQ(c.AsJSON(false), "{\"n\":0}");
    TUtilAll a;
    // Only the record member is left, with its own empty fields left out.
    EXPECT_EQ(a.AsJSON(true), "{\"rec\":{}}");
    // The empty values differ by kind: null for the unassigned token and variant, the missing
    // child, raw and e2n, but [] for the plain arrays and "" for the string.
    EXPECT_EQ(a.AsJSON(false),
              "{\"workDoneToken\":null,\"i\":0,\"u\":0,\"b\":false,\"s\":\"\",\"mk\":\"plaintext\",\"sk\":0,"
              "\"rec\":{\"a\":0,\"s\":\"\"},\"child\":null,\"arr\":[],\"recs\":[],\"v\":null,\"raw\":null,\"e2n\":null}");
}

TEST(LspJson, FilledObjectWritesAndReadsBack) {
    TUtilAll a;
    a.workDoneToken = TLSPVariant(QStringLiteral("tok"));
    a.i = -3;
    // Larger than a signed 32-bit integer can hold, so a detour through int would turn it
    // negative.
    a.u = 4000000000u;
    a.b = true;
    // A quote, a backslash, a line feed and a control character must be escaped; the umlaut behind
    // them stays as it is in this form.
    a.s = QStringLiteral("q\"\\\n\x01ä");
    a.mk = TLSPMarkupKind::markdown;
    a.sk = symFunction;
    a.rec = {7, QStringLiteral("r")};
    a.child = std::make_unique<TUtilChild>();
    a.child->n = 9;
    a.arr = {1, 2};
    // Each record has one empty field, so leaving out applies inside array elements too: {"a":1}
    // and {"s":"x"}.
    a.recs = {{1, QString()}, {0, QStringLiteral("x")}};
    // 2 to the power of 40 is 1099511627776, which needs more than 32 bits.
    a.v = TLSPVariant(std::int64_t(1) << 40);
    a.raw = QStringLiteral("{\"a\" : [1, 2]}");
    a.e2n = {QStringLiteral("p")};
    const QString json = a.AsJSON(true);
    EXPECT_EQ(json,
              QString::fromUtf8("{\"workDoneToken\":\"tok\",\"i\":-3,\"u\":4000000000,\"b\":true,\"s\":\"q\\\"\\\\\\n\\u0001ä\","
                                "\"mk\":\"markdown\",\"sk\":12,\"rec\":{\"a\":7,\"s\":\"r\"},\"child\":{\"n\":9},\"arr\":[1,2],"
                                "\"recs\":[{\"a\":1},{\"s\":\"x\"}],\"v\":1099511627776,\"raw\":{\"a\" : [1, 2]},\"e2n\":[\"p\"]}"));
    TUtilAll b;
    b.FromJSON(json);
    // Comparing the full form covers the registered fields at once, including those that the text
    // read by b left out.
    EXPECT_EQ(b.AsJSON(false), a.AsJSON(false));
    EXPECT_EQ(b.raw, a.raw);  // the source slice, spacing kept
    // The tree form agrees with QJsonDocument's reading of the same text.
    EXPECT_EQ(a.AsJSONObject(false), QJsonDocument::fromJson(a.AsJSON(false).toUtf8()).object());
    EXPECT_FALSE(a.AsJSONObject(true).isEmpty());
}

TEST(LspJson, RawMembers) {
    TUtilAll a;
    // The slice begins at the brace, not at the two spaces before it, and ends with the value.
    a.FromJSON(QStringLiteral("{\"raw\":  {\"a\" : 1} }"));
    EXPECT_EQ(a.raw, "{\"a\" : 1}");
    // The quotes and the backslash belong to the raw text; they are not decoded.
    a.FromJSON(QStringLiteral("{\"raw\":\"x\\\"y\"}"));
    EXPECT_EQ(a.raw, "\"x\\\"y\"");
    a.FromJSON(QStringLiteral("{\"raw\":-1.5e3}"));
    EXPECT_EQ(a.raw, "-1.5e3");
    // A JSON null empties the field, so it replaces the number left by the previous call.
    a.FromJSON(QStringLiteral("{\"raw\":null}"));
    EXPECT_EQ(a.raw, "");
    // From a tree: the compact form, characters above 127 escaped.
    a.FromJSON(QJsonDocument::fromJson("{\"raw\": {\"a\" : [1, \"\xc3\xa4\"]}}").object());
    EXPECT_EQ(a.raw, "{\"a\":[1,\"\\u00e4\"]}");
    // Empty: null, or left out.
    a.raw.clear();
    EXPECT_EQ(a.MemberAsJson(QStringLiteral("raw"), false), "null");
    EXPECT_FALSE(a.AsJSON(true).contains(QLatin1StringView("raw")));
    // Not JSON: null through the tree and in text, never a broken message.
    a.raw = QStringLiteral("{oops");
    EXPECT_TRUE(a.AsJSONObject(false).value(QLatin1StringView("raw")).isNull());
    EXPECT_TRUE(QJsonDocument::fromJson(a.AsJSON(false).toUtf8()).isObject());
}

TEST(LspJson, Variants) {
    struct Case {
        TLSPVariant v;
        const char* full;
        // A null pointer here means that the member is missing when empty fields are left out.
        // That is the difference between an unassigned variant and one that is explicitly Null:
        // the latter is still written.
        const char* excluded;
    };
    const Case cases[] = {
        {TLSPVariant(7), "7", "7"},
        {TLSPVariant(QStringLiteral("7")), "\"7\"", "\"7\""},
        {TLSPVariant(), "null", nullptr},
        {TLSPVariant::Null(), "null", "null"},
        {TLSPVariant(std::int64_t(1) << 40), "1099511627776", "1099511627776"},
        {TLSPVariant(std::int64_t(-2147483648LL)), "-2147483648", "-2147483648"},
        {TLSPVariant(2.5), "2.5", "2.5"},
        {TLSPVariant::Boolean(true), "true", "true"},
    };
    for (const Case& c : cases) {
        TUtilAll a;
        a.v = c.v;
        EXPECT_EQ(a.MemberAsJson(QStringLiteral("v"), false), QLatin1StringView(c.full));
        EXPECT_EQ(a.AsJSON(true).contains(QLatin1StringView("\"v\"")), c.excluded != nullptr) << c.full;
        if (c.excluded) {
            EXPECT_EQ(a.MemberAsJson(QStringLiteral("v"), true), QLatin1StringView(c.excluded));
        }
        TUtilAll b;
        b.FromJSON(a.AsJSON(false));
        // An unassigned variant is written as null in the full form, so the two states cannot be
        // told apart after reading. Both sides are brought to Null before comparing.
        EXPECT_EQ(b.v.IsUnassigned() ? TLSPVariant::Null() : b.v, c.v.IsUnassigned() ? TLSPVariant::Null() : c.v)
            << c.full;
    }
    TUtilAll a;
    a.FromJSON(QStringLiteral("{\"v\":7}"));
    EXPECT_TRUE(a.v.IsInteger());
    a.FromJSON(QStringLiteral("{\"v\":\"7\"}"));
    EXPECT_TRUE(a.v.IsString());
    try {
        a.FromJSON(QStringLiteral("{\"v\":{}}"));
        // Reached just when no exception came; it fails the test and returns.
        FAIL();
    } catch (const EJsonException& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1StringView("Unsupported JSON token type for Variant: StartObject")))
            << e.Message().toStdString();
    }
}

TEST(LspJson, PositionsKeepEveryMember) {
    TUtilPos p;
    EXPECT_EQ(p.AsJSON(true), p.AsJSON(false));
    EXPECT_EQ(p.AsJSON(true),
              "{\"position\":{\"line\":0,\"character\":0},\"range\":{\"start\":{\"line\":0,\"character\":0},"
              "\"end\":{\"line\":0,\"character\":0}}}");
    // An edit with an empty newText deletes its range, so the empty string has to appear in the
    // output.
    TLSPAnnotatedTextEdit deletion;
    deletion.range.end.character = 3;
    EXPECT_EQ(TSerializer::AsJSON<TLSPAnnotatedTextEdit>(deletion, TJsonFormatting::None),
              "{\"range\":{\"start\":{\"line\":0,\"character\":0},\"end\":{\"line\":0,\"character\":3}},\"newText\":\"\","
              "\"annotationId\":\"\"}");
}

TEST(LspJson, ReadingRules) {
    TUtilAll a;
    a.i = 11;
    a.s = QStringLiteral("kept");
    // An empty text, a blank one, an empty object and an undefined value all leave the fields as
    // they were, without raising.
    a.FromJSON(QString());
    a.FromJSON(QStringLiteral("  "));
    a.FromJSON(QJsonObject());
    a.MemberFromJsonValue(QStringLiteral("i"), QJsonValue(QJsonValue::Undefined));
    EXPECT_EQ(a.i, 11);
    // Names without regard to case; unknown members (nested ones too) skipped; absent ones keep the field; an
    // object field that exists is filled in place; ignored members are not read.
    a.child = std::make_unique<TUtilChild>();
    // Remembers the address to show that reading fills the existing child instead of replacing it.
    // The pointer is valid until the null further down frees the child.
    TUtilChild* before = a.child.get();
    a.FromJSON(QStringLiteral("{\"I\":4,\"UNKNOWN\":{\"x\":[1,{\"y\":null}]},\"Child\":{\"N\":2},\"ignored\":1}"));
    EXPECT_EQ(a.i, 4);
    EXPECT_EQ(a.s, "kept");
    EXPECT_EQ(a.child.get(), before);
    EXPECT_EQ(a.child->n, 2);
    EXPECT_EQ(a.ignored, 5);
    a.MemberFromJsonValue(QStringLiteral("arr"), QJsonArray{3, 4});
    EXPECT_EQ(a.arr, (std::vector<int>{3, 4}));
    a.MemberFromJsonValue(QStringLiteral("child"), QJsonValue());  // null frees it
    EXPECT_EQ(a.child, nullptr);
    EXPECT_EQ(a.MemberAsJson(QStringLiteral("i"), true), "4");
    EXPECT_EQ(a.MemberAsJson(QStringLiteral("b"), true), "null");  // left out
    // An unknown name gives the same null as a member that was left out, so a caller cannot tell
    // the two apart.
    EXPECT_EQ(a.MemberAsJson(QStringLiteral("nothing"), false), "null");
    a.s = QString::fromUtf8("ä\x01");
    // Characters above 127 are escaped here, unlike in the text from AsJSON.
    EXPECT_EQ(a.MemberAsJson(QStringLiteral("s"), false), "\"\\u00e4\\u0001\"");
    a.recs = {{1, QStringLiteral("x")}};
    EXPECT_EQ(a.MemberAsJson(QStringLiteral("recs"), false, TJsonFormatting::Indented),
              "[\n    {\n        \"a\": 1,\n        \"s\": \"x\"\n    }\n]");
}

TEST(LspJson, ErrorsKeepEarlierMembers) {
    // Each text sets i to 1 before its fault, so the loop can check that what was read earlier
    // stays. Some faults are wrong types or ranges (99999999999 exceeds 32 bits), others broken
    // syntax.
    const char* bad[] = {
        "{\"i\":1,\"s\":2,\"b\":true}",       // a number for a string
        "{\"i\":1,\"u\":-1,\"b\":true}",      // negative unsigned
        "{\"i\":1,\"b\":1.5}",                // a number for a Boolean
        "{\"i\":1,\"mk\":\"html\"}",          // an unknown markup kind
        "{\"i\":1,\"arr\":[1,2,\"x\"]}",
        "{\"i\":1,\"s\":\"unterminated}",
        "{\"i\":1,\"b\":true,}",
        "{\"i\":1} tail",
        "{\"i\":1,\"u\":99999999999}",
    };
    for (const char* j : bad) {
        TUtilAll a;
        EXPECT_THROW(a.FromJSON(QString::fromLatin1(j)), EJsonException) << j;
        EXPECT_EQ(a.i, 1) << j;
    }
    // The root has to be a complete object: an array, a string, a number, a cut-off object and a
    // misspelled null all raise.
    for (const char* j : {"[1]", "\"abc\"", "7", "{", "nul"}) {
        TUtilAll a;
        EXPECT_THROW(a.FromJSON(QString::fromLatin1(j)), EJsonException) << j;
    }
    try {
        TUtilAll a;
        a.FromJSON(QStringLiteral("{\"recs\":[{\"a\":\"x\"}]}"));
        FAIL();
    } catch (const EJsonException& e) {
        // The message leads to the place of the error, the outer member before the inner one:
        // recs, then a.
        EXPECT_EQ(e.ClassName(), "EJsonException");
        EXPECT_TRUE(e.Message().startsWith(QLatin1StringView("recs: a: Invalid JSON value: an integer expected, String"))) << e.Message().toStdString();
    }
    // Deep nesting is refused, not followed down the stack.
    TUtilAll a;
    // The depth limit has to hold for raw members too, although their content is just copied and
    // not mapped to fields.
    const QString deep = QStringLiteral("{\"raw\":") + QString(100000, u'[') + QString(100000, u']') + u'}';
    EXPECT_THROW(a.FromJSON(deep), EJsonException);
}

TEST(LspJson, FreesNestedTreesOnce) {
    TUtilNode n;
    QString json = QStringLiteral("{\"name\":\"root\",\"children\":[");
    // Each of the 20 elements ends with a comma, and the {} appended below closes the list without
    // a trailing one. That makes 21 children, 20 of them with a node named d two steps down.
    for (int i = 0; i < 20; ++i) json += QStringLiteral("{\"name\":\"c%1\",\"next\":{\"next\":{\"name\":\"d\"}}},").arg(i);
    json += QStringLiteral("{}],\"next\":{\"children\":[{},null]}}");
    n.FromJSON(json);
    ASSERT_EQ(n.children.size(), 21u);
    EXPECT_EQ(n.children[3]->next->next->name, "d");
    ASSERT_EQ(n.next->children.size(), 2u);
    // A null in an array of owned objects keeps its place as a null pointer, so code that walks
    // the children has to check for it.
    EXPECT_EQ(n.next->children[1], nullptr);
    EXPECT_EQ(n.AsJSON(false).count(QLatin1StringView("\"d\"")), 20);
    n.FromJSON(QStringLiteral("{\"children\":[]}"));  // replaced arrays free their elements
    EXPECT_TRUE(n.children.empty());
}

TEST(LspJson, TwoThreadsAtOnce) {
    // Each thread works on its own objects and its own flag; what they share is the type
    // descriptions. The modes alternate with k, so both ways of writing run side by side.
    auto work = [](int seed, bool* ok) {
        for (int k = 0; k < 300; ++k) {
            TUtilAll a;
            a.i = seed + k;
            a.recs = {{k, QStringLiteral("t")}};
            a.raw = QStringLiteral("[1,{\"a\":2}]");
            const QString j = a.AsJSON(k % 2 == 0);
            TUtilAll b;
            b.FromJSON(j);
            TLSPDiagnostic d = TSerializer::FromJSONText<TLSPDiagnostic>(u"{\"message\":\"m\",\"code\":3}");
            if (b.i != a.i || b.raw != a.raw || d.message != "m") *ok = false;
        }
    };
    // The flags are read after both joins, so they need no lock.
    bool ok1 = true, ok2 = true;
    std::thread t1(work, 1, &ok1), t2(work, 1000, &ok2);
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}
