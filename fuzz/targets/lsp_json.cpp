// The protocol objects' JSON readers (lsp/) on server bytes. The first byte picks the class or the factory.
// Properties: a reader either fills its object or raises EJsonException with a message (no other exception, no
// crash, no hang); what was read writes, reads back and writes again to the same text.
#include "fuzz/FuzzSupport.h"

#include "lsp/XLSPClient.h"
#include "lsp/XLSPFunctions.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr const char* kLspJsonTarget = "lsp_json";

template <class T>
void LspJsonRoundTrip(const QString& Text) {
    T v;
    try {
        v = TSerializer::FromJSONText<T>(Text);
    } catch (const EJsonException& e) {
        QV_FUZZ_CHECK(!e.Message().isEmpty(), kLspJsonTarget, QStringLiteral("an error without a message"));
        return;
    }
    const QString once = TSerializer::AsJSON<T>(v, TJsonFormatting::None);
    const T again = TSerializer::FromJSONText<T>(once);
    const QString twice = TSerializer::AsJSON<T>(again, TJsonFormatting::None);
    QV_FUZZ_CHECK(once == twice, kLspJsonTarget, QStringLiteral("writes differently after reading back: %1").arg(once.left(200)));
}

template <class T>
void LspJsonObject(const QString& Text) {
    T v;
    try {
        v.FromJSON(Text);
    } catch (const EJsonException& e) {
        QV_FUZZ_CHECK(!e.Message().isEmpty(), kLspJsonTarget, QStringLiteral("an error without a message"));
        return;
    }
    const QString once = v.AsJSON(false);
    T again;
    again.FromJSON(once);
    QV_FUZZ_CHECK(again.AsJSON(false) == once, kLspJsonTarget, QStringLiteral("object differs: %1").arg(once.left(200)));
    v.AsJSON(true, TJsonFormatting::Indented);
}

// A factory's object writes, reads back member by member and writes again to the same text.
void LspJsonResult(std::unique_ptr<TSerializer> R) {
    if (!R) return;
    const QString once = R->AsJSON(false);
    R->FromJSON(once);
    QV_FUZZ_CHECK(R->AsJSON(false) == once, kLspJsonTarget, QStringLiteral("result differs: %1").arg(once.left(200)));
}

template <class F>
void LspJsonFactory(F Factory, const QString& Text) {
    try {
        LspJsonResult(Factory(Text));
    } catch (const EJsonException& e) {
        QV_FUZZ_CHECK(!e.Message().isEmpty(), kLspJsonTarget, QStringLiteral("an error without a message"));
    }
}

// One client for the whole run, listening on a sample of its events: whole server messages go through the
// classifier with the user-interface step inline, as a running client takes them.
QvLsp::TLSPClient& DispatchClient() {
    static QvLsp::TLSPClient* c = [] {
        QvFuzz::EnsureApp();
        auto* client = new QvLsp::TLSPClient();
        client->OnHover = [](QvLsp::TLSPClient*, int, TLSPHoverResult&) {};
        client->OnCompletion = [](QvLsp::TLSPClient*, int, TLSPCompletionList&) {};
        client->OnCompletionItemResolve = [](QvLsp::TLSPClient*, int, TLSPCompletionItem&) {};
        client->OnDocumentSymbols = [](QvLsp::TLSPClient*, int, TLSPDocumentSymbolsResult&) {};
        client->OnGotoDefinition = [](QvLsp::TLSPClient*, int, TLSPGotoResult&) {};
        client->OnRename = [](QvLsp::TLSPClient*, int, TLSPWorkspaceEdit&) {};
        client->OnDocumentDiagnostic = [](QvLsp::TLSPClient*, int, const QString&, const QString&,
                                          std::vector<TLSPDiagnostic>&) {};
        client->OnWorkspaceSymbol = [](QvLsp::TLSPClient*, int, std::vector<TLSPSymbolInformation>&) {};
        client->OnPublishDiagnostics = [](QvLsp::TLSPClient*, const QString&, std::uint32_t, std::vector<TLSPDiagnostic>&) {};
        client->OnProgress = [](QvLsp::TLSPClient*, TLSPKind, const QString&, TSerializer*) {};
        client->OnTelemetryEvent = [](QvLsp::TLSPClient*, const QString&) {};
        client->OnShowMessageRequest = [](QvLsp::TLSPClient*, TLSPShowMessageRequestParams& P, QString& A) {
            if (!P.actions.empty()) A = P.actions.front().title;
        };
        client->OnWorkspaceApplyEdit = [](QvLsp::TLSPClient*, TLSPApplyWorkspaceEditParams&, bool&, int&, QString&) {};
        client->OnWorkspaceFolders = [](QvLsp::TLSPClient*, std::vector<TLSPWorkspaceFolder>& V, bool&, bool&, int&,
                                        QString&) { V.push_back({QStringLiteral("file:///w"), QStringLiteral("w")}); };
        client->RegisterPartialResultToken(lspDocumentSymbol, QStringLiteral("sym"));
        return client;
    }();
    return *c;
}

void LspJsonDispatch(const QString& Text) {
    QvLsp::TLSPClient& c = DispatchClient();
    // An answer reaches its typed event only for an id in flight: count the message's own id as sent.
    const QJsonValue id = QJsonDocument::fromJson(Text.toUtf8()).object().value(QLatin1String("id"));
    if (id.isDouble() && id.toDouble() >= 0 && id.toDouble() < 2147483647.0) c.ExpectResponse(int(id.toDouble()));
    c.DispatchMessage(Text);  // a malformed message is logged and dropped; nothing escapes
    if (c.GetKindFromPartialResultToken(QStringLiteral("sym")) < 0)
        c.RegisterPartialResultToken(lspDocumentSymbol, QStringLiteral("sym"));
}

int FuzzLspJson(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 1 || Size > 65536) return 0;
    const QString text = QString::fromUtf8(QvFuzz::View(Data + 1, Size - 1));
    // 9 + kind: that kind's result factory (and its partial result); 100-104: the capability side.
    if (Data[0] >= 9 && Data[0] < 9 + kLSPKindCount) {
        const TLSPKind kind = TLSPKind(Data[0] - 9);
        LspJsonFactory([kind](const QString& t) { return JsonToResult(kind, t); }, text);
        LspJsonFactory([kind](const QString& t) { return JsonToPartialResult(kind, t); }, text);
        return 0;
    }
    switch (Data[0]) {
    case 100: {
        auto r = JsonToInitializeResult(text);  // never raises: odd members read as absent
        for (int k = 0; k < kLSPKindCount; ++k) IsRequestSupported(r->capabilities.get(), TLSPKind(k));
        return 0;
    }
    case 101:
        for (const TLSPRegistration& reg : JsonToRegistrations(text)) {
            QV_FUZZ_CHECK(!reg.id.isEmpty() && !reg.method.isEmpty(), kLspJsonTarget, QStringLiteral("kept without id"));
            TLSPRegistration copy = reg;
        }
        return 0;
    case 102: JsonToUnregistrations(text); return 0;
    case 103: JsonToConfigurationItems(text); return 0;
    case 105: LspJsonDispatch(text); return 0;
    case 104: {
        int type = 0;
        QString message;
        JsonToShowMessage(text, type, message);
        JsonToProgressToken(text);
        JsonToText(text);
        return 0;
    }
    default: break;
    }
    switch (Data[0] % 9) {
    case 0: LspJsonRoundTrip<std::vector<TLSPDiagnostic>>(text); break;
    case 1: LspJsonRoundTrip<TLSPTextDocumentItem>(text); break;
    case 2: LspJsonObject<TLSPProgressParams>(text); break;
    case 3: LspJsonObject<TLSPResponseError>(text); break;
    case 5: LspJsonFactory([](const QString& t) { return JsonToWorkspaceEdit(t); }, text); break;
    case 6: LspJsonFactory([](const QString& t) { return JsonToCompletionList(t); }, text); break;
    case 7: LspJsonFactory([](const QString& t) { return JsonToHoverResult(t); }, text); break;
    case 8: LspJsonFactory([](const QString& t) { return JsonToDocumentSymbolsResult(t); }, text); break;
    default: {
        const TLSPMarkupContent m = TLSPMarkupContent::FromJsonRaw(text);  // never raises
        if (!m.value.isEmpty()) TLSPMarkupContent::FromJsonRaw(m.ToJsonRaw());
        QvLsp::IsValidJson(text);
        break;
    }
    }
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("lsp_json", FuzzLspJson)
