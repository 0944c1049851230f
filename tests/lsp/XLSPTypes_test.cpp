// The kinds with their method strings and the core protocol types.
#include "lsp/XLSPTypes.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(LspTypes, EveryKindHasItsMethodAndBack) {
    std::set<QString> seen;
    // lspUnknown doubles as the end of the range, so the kinds have to be numbered from 0 without
    // gaps and new ones belong before it.
    for (int k = 0; k < lspUnknown; ++k) {
        const QString m = KindToMethod(TLSPKind(k));
        ASSERT_FALSE(m.isEmpty()) << k;
        // insert reports false for a string that is already there: two kinds with one method could
        // not be told apart on the way back.
        EXPECT_TRUE(seen.insert(m).second) << m.toStdString();
        EXPECT_EQ(MethodToKind(m, -1), k);
    }
    // The loop follows the enumeration by itself, so this number is what has to change when a kind
    // is added.
    EXPECT_EQ(seen.size(), 89u);
    EXPECT_TRUE(KindToMethod(lspUnknown).isEmpty());
    EXPECT_EQ(KindToMethod(lspInitialize), "initialize");
    EXPECT_EQ(KindToMethod(lspCallHierarchyIncommingCalls), "callHierarchy/incomingCalls");
    EXPECT_EQ(KindToMethod(lspSetTrace), "$/setTrace");
    // Pins the position of one kind: inserting another before it shifts the value and fails here.
    EXPECT_EQ(int(lspHover), 36);
    EXPECT_EQ(MethodToKind(u"Initialize", -1), -1);  // case-sensitive
    // The second argument comes back when nothing matches. The 7 shows that it is passed through,
    // not replaced by a fixed -1.
    EXPECT_EQ(MethodToKind(u"", 7), 7);
    EXPECT_EQ(KindName(lspHover), "lspHover");
}

TEST(LspTypes, EnumerationsOnTheWire) {
    TLSPMarkupContent m{TLSPMarkupKind::markdown, QStringLiteral("*x*")};
    EXPECT_EQ(m.ToJsonRaw(), "{\"kind\":\"markdown\",\"value\":\"*x*\"}");
    // Content without a value gives an empty text, not an object with an empty value.
    EXPECT_EQ(TLSPMarkupContent().ToJsonRaw(), "");
    // The protocol sends symbol kinds as numbers, so these values must not move.
    EXPECT_EQ(int(symFunction), 12);
    EXPECT_EQ(int(symTypeParameter), 26);
}

TEST(LspTypes, MarkupFromRawJson) {
    struct Case {
        const char* raw;
        TLSPMarkupKind kind;
        const char* value;
    };
    // A bare string is read as plain text. An unknown kind such as html drops the value as well,
    // and wrong types or broken JSON give the default content instead of an exception.
    const Case cases[] = {
        {"\"abc\"", TLSPMarkupKind::plaintext, "abc"},
        {"{\"kind\":\"markdown\",\"value\":\"**b**\"}", TLSPMarkupKind::markdown, "**b**"},
        {"{\"kind\":\"plaintext\",\"value\":\"p\"}", TLSPMarkupKind::plaintext, "p"},
        {"[1]", TLSPMarkupKind::plaintext, ""},
        {"42", TLSPMarkupKind::plaintext, ""},
        {"", TLSPMarkupKind::plaintext, ""},
        {"{\"kind\":\"html\",\"value\":\"x\"}", TLSPMarkupKind::plaintext, ""},
        {"{broken", TLSPMarkupKind::plaintext, ""},
    };
    for (const Case& c : cases) {
        const TLSPMarkupContent m = TLSPMarkupContent::FromJsonRaw(QString::fromLatin1(c.raw));
        EXPECT_EQ(m.kind, c.kind) << c.raw;
        EXPECT_EQ(m.value, QLatin1StringView(c.value)) << c.raw;
    }
}

TEST(LspTypes, DiagnosticsReadAndPassDataBack) {
    // The odd spacing inside data is deliberate: it shows whether the source text is kept or
    // written anew. One code is a string and the other a number, because both forms have to
    // survive.
    const QString json = QStringLiteral(
        "[{\"range\":{\"start\":{\"line\":1,\"character\":2},\"end\":{\"line\":1,\"character\":5}},\"severity\":1,"
        "\"code\":\"E12\",\"source\":\"s\",\"message\":\"bad\",\"tags\":[1,2],\"relatedInformation\":[{\"location\":"
        "{\"uri\":\"file:///a\",\"range\":{\"start\":{\"line\":0,\"character\":0},\"end\":{\"line\":0,\"character\":1}}},"
        "\"message\":\"here\"}],\"data\":{\"fix\" : [1, \"a\"]}},"
        "{\"range\":{\"start\":{\"line\":0,\"character\":0},\"end\":{\"line\":0,\"character\":0}},\"code\":404,"
        "\"message\":\"m\",\"codeDescription\":{\"href\":\"http://h\"}}]");
    const auto d = TSerializer::FromJSONText<std::vector<TLSPDiagnostic>>(json);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].code.AsString(), "E12");
    EXPECT_TRUE(d[0].code.IsString());
    EXPECT_TRUE(d[1].code.IsInteger());
    EXPECT_EQ(d[1].code.AsInteger(), 404);
    EXPECT_EQ(d[0].range.end.character, 5u);
    ASSERT_EQ(d[0].relatedInformation.size(), 1u);
    EXPECT_EQ(d[0].relatedInformation[0].location.uri, "file:///a");
    // data is held as the JSON text itself, so a client can return it to the server without
    // understanding it.
    EXPECT_EQ(d[0].data, "{\"fix\" : [1, \"a\"]}");
    EXPECT_EQ(d[1].codeDescription.href, "http://h");
    // data goes back out as it came in.
    const QString again = TSerializer::AsJSON<TLSPDiagnostic>(d[0], TJsonFormatting::None);
    EXPECT_TRUE(again.contains(QLatin1StringView("\"data\":{\"fix\" : [1, \"a\"]}"))) << again.toStdString();
    const auto back = TSerializer::FromJSONText<TLSPDiagnostic>(again);
    EXPECT_EQ(back.data, d[0].data);
    // From a tree, too.
    const auto fromTree =
        TSerializer::FromJSON<std::vector<TLSPDiagnostic>>(QJsonDocument::fromJson(json.toUtf8()).array());
    ASSERT_EQ(fromTree.size(), 2u);
    EXPECT_EQ(fromTree[0].data, "{\"fix\":[1,\"a\"]}");
    // A null in place of the array gives an empty vector and does not raise.
    EXPECT_TRUE(TSerializer::FromJSON<std::vector<TLSPDiagnostic>>(QJsonValue()).empty());

    // arguments is kept as raw text in the same way, down to the space before the empty object.
    TLSPCommand c = TSerializer::FromJSONText<TLSPCommand>(u"{\"title\":\"t\",\"command\":\"c\",\"arguments\":[1,\"a\", {}]}");
    EXPECT_EQ(c.arguments, "[1,\"a\", {}]");
    EXPECT_TRUE(TSerializer::AsJSON<TLSPCommand>(c, TJsonFormatting::None).endsWith(QLatin1StringView("\"arguments\":[1,\"a\", {}]}")));
}

TEST(LspTypes, TypeErrorRaisesAndKeepsEarlierMembers) {
    TLSPResponseError e;
    // The fields are assigned while the text is being read and are not rolled back. code and
    // message precede the broken data, so they hold their new values after the exception.
    EXPECT_THROW(e.FromJSON(QStringLiteral("{\"code\":-32601,\"message\":\"m\",\"data\":[1,}")), EJsonException);
    EXPECT_EQ(e.code, -32601);
    EXPECT_EQ(e.message, "m");
    TLSPProgressParams p;
    // The same holds one level down: kind was read before the percentage of the wrong type and
    // stays set in the nested value.
    EXPECT_THROW(p.FromJSON(QStringLiteral("{\"token\":\"t\",\"value\":{\"kind\":\"report\",\"percentage\":\"x\"}}")),
                 EJsonException);
    EXPECT_EQ(p.token, "t");
    EXPECT_EQ(p.value.kind, "report");
}

TEST(LspTypes, BaseClassFieldsComeFirst) {
    TLSPPartialResultParams p;
    p.workDoneToken = TLSPVariant(1);
    p.partialResultToken = TLSPVariant(QStringLiteral("p"));
    // Writing through a reference to the root class must still find the fields of the actual
    // object, those of its base class first.
    const TSerializer& root = p;
    EXPECT_EQ(root.AsJSON(false), "{\"workDoneToken\":1,\"partialResultToken\":\"p\"}");
    TLSPCancelParams c;
    // A plain number can be assigned to the id and is written as a number, without quotes.
    c.id = 5;
    EXPECT_EQ(c.AsJSON(true), "{\"id\":5}");
}

TEST(LspTypes, ExceptionTexts) {
    EXPECT_EQ(XLSPException::NotANotificationText(QStringLiteral("initialize")), "\"initialize\" is not a notification");
    EXPECT_EQ(XLSPException::NotARequestText(QStringLiteral("exit")), "\"exit\" is not a request");
    EXPECT_EQ(XLSPException::EmptyMethodText(), "\"lspUnknown\" with empty method string");
    // The class name is reported by the exception itself, so a handler can name the type without
    // knowing it at compile time.
    XLSPException x(XLSPException::InvalidResponseIdText());
    EXPECT_EQ(x.ClassName(), "XLSPException");
}
