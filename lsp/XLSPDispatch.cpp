// The incoming half of TLSPClient: what the reader thread does with every message (parse, log, classify, run a
// registered response handler) and what the user-interface thread does with the rest (typed answer events,
// answers to server requests, notifications, progress and partial results).
#include "XLSPClient.h"

#include "XLSPFunctions.h"
#include "XLSPUtils.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QMutexLocker>

#include <cmath>

namespace QvLsp {

namespace {

// Turns each raw message from the server into a handler call, an event or an answer.
// ReadFromServer parses and sorts it by whether it has an id and a method: with both it is a
// server request, with a method alone a notification, with an id alone a response. A registered
// response handler runs at once on the calling thread; the rest is posted to a Process method,
// queued or inline. FHandlerDict and FPendingIds, both under FHandlerLock, let an answer take
// effect once. Output held back until initialization is released by ProcessInitializeAnswer.
const QString kNotificationWithoutParams = QStringLiteral("All notification should have params");

// The typed event of one answer kind, its value from the kind's factory (an empty value when the factory gives
// none, as for a null rename result). Nothing is read when no one listens.
template <class T, class F>
void Fire(TLSPClient* Client, const TLSPResultEvent<T>& Event, int Id, F Factory)
{
    if (!Event)
        return;
    // The factory is a lambda over the raw result text, so the parsing happens here, past the
    // listener check, and not at the call in RaiseResult.
    std::unique_ptr<T> value = Factory();
    if (!value)
        value = std::make_unique<T>();
    Event(Client, Id, *value);
}

// Decides which methods get past the unknown-method answer in ProcessServerRequest. A kind added
// here also needs its own case in that method's switch, whose default sends nothing, so the server
// would wait for an answer in vain.
bool IsServerRequestKind(int Kind)
{
    switch (Kind) {
    case lspShowMessageRequest:
    case lspShowDocumentRequest:
    case lspWorkDoneProgress:
    case lspClientRegisterCapabilities:
    case lspClientUnRegisterCapabilities:
    case lspWorkspaceFolders:
    case lspWorkspaceConfiguration:
    case lspWorkspaceApplyEdit:
    case lspCodeLensRefresh:
    case lspSemanticTokensRefresh:
    case lspInlayHintRefresh:
    case lspInlineValueRefresh:
    case lspWorkspaceDiagnosticRefresh: return true;
    default: return false;
    }
}

// Holds the kinds whose case in ProcessServerRequest parses params. The workspace folders request
// and the refresh requests are left out because they carry nothing to read, so a missing params
// member is accepted for them.
bool RequestTakesParams(int Kind)
{
    switch (Kind) {
    case lspShowMessageRequest:
    case lspShowDocumentRequest:
    case lspWorkDoneProgress:
    case lspClientRegisterCapabilities:
    case lspClientUnRegisterCapabilities:
    case lspWorkspaceConfiguration:
    case lspWorkspaceApplyEdit: return true;
    default: return false;
    }
}

// Whether a partial result closes its stream (its token is then forgotten).
bool EndsStream(TLSPKind Kind, const TSerializer* R)
{
    // An empty list is the end mark. The casts give null both for a null R and for an object of
    // another type, and the groups of cases treat that null differently: from here down to the
    // call hierarchy kinds it leaves the stream open.
    switch (Kind) {
    case lspWorkspaceSymbol: {
        auto* r = dynamic_cast<const TLSPWorkspaceSymbolInformationResult*>(R);
        return r && r->values.empty();
    }
    case lspDocumentHighlight: {
        auto* r = dynamic_cast<const TLSPDocumentHighlightResult*>(R);
        return r && r->list.empty();
    }
    case lspDocumentLink: {
        auto* r = dynamic_cast<const TLSPDocumentLinkResult*>(R);
        return r && r->documentLinks.empty();
    }
    case lspDocumentColor: {
        auto* r = dynamic_cast<const TLSPColorInformationResult*>(R);
        return r && r->colors.empty();
    }
    case lspColorPresentation: {
        auto* r = dynamic_cast<const TLSPColorPresentationResult*>(R);
        return r && r->colorPresentations.empty();
    }
    case lspSelectionRange: {
        auto* r = dynamic_cast<const TLSPSelectionRangeResult*>(R);
        return r && r->selRanges.empty();
    }
    case lspCallHierarchyIncommingCalls: {
        auto* r = dynamic_cast<const TLSPCallHierarchyIncomingCallResult*>(R);
        return r && r->items.empty();
    }
    case lspCallHierarchyOutgoingCalls: {
        auto* r = dynamic_cast<const TLSPCallHierarchyOutgoingCallResult*>(R);
        return r && r->items.empty();
    }
    // From here to the semantic token kinds a null result ends the stream as well, so the token is
    // forgotten when the value could not be read as this kind's result.
    case lspFoldingRange: {
        auto* r = dynamic_cast<const TLSPFoldingRangeResult*>(R);
        return !r || r->foldingRanges.empty();
    }
    case lspMoniker: {
        auto* r = dynamic_cast<const TLSPMonikerResult*>(R);
        return !r || r->monikers.empty();
    }
    case lspInlayHint: {
        auto* r = dynamic_cast<const TLSPInlayHintResult*>(R);
        return !r || r->inlayHints.empty();
    }
    case lspSemanticTokensFull:
    case lspSemanticTokensRange: {
        auto* r = dynamic_cast<const TLSPSemanticTokensResult*>(R);
        return !r || r->data.empty();
    }
    case lspSemanticTokensFullDelta: {
        auto* r = dynamic_cast<const TLSPSemanticTokensDeltaResult*>(R);
        return !r || r->edits.empty();
    }
    case lspGotoDeclaration:
    case lspGotoDefinition:
    case lspGotoTypeDefinition:
    case lspGotoImplementation: {
        auto* r = dynamic_cast<const TLSPGotoResult*>(R);
        // A goto answer may be a single location, a list of locations or a list of links, so it is
        // empty only when all three are. One location with a uri and two empty lists keeps the
        // stream open.
        return r && r->location.uri.isEmpty() && r->locations.empty() && r->locationLinks.empty();
    }
    case lspDocumentSymbol: {
        auto* r = dynamic_cast<const TLSPDocumentSymbolsResult*>(R);
        return r && r->symbols.empty() && r->symbolInformations.empty();
    }
    // Kinds without a case never end by their content: their token stays registered until
    // UnRegisterPartialResultToken is called for it elsewhere.
    default: return false;
    }
}

QString ExceptionText(const std::exception& E)
{
    // The library's own exception type carries its text as a QString; what() of other exceptions
    // is bytes, read here as UTF-8.
    if (auto* e = dynamic_cast<const Exception*>(&E))
        return e->Message();
    return QString::fromUtf8(E.what());
}

}  // namespace

// ---- reader thread ----

void TLSPClient::ReadFromServer(const QString& Json, bool Inline)
{
    // Once destruction has begun the message is dropped before anything is logged or queued.
    if (FDestroying.load())
        return;
    // Any message counts as a sign of life, even one that turns out to be no JSON, so this comes
    // before the parsing.
    FResponseArmed.store(false);  // the deadline's timer re-checks this flag when it fires
    if ((LogItems.load() & liServerRPCMessages) && !Json.isEmpty())
        SaveToLogFile(QStringLiteral("Read from server:\r\n") + Json);

    // Every user-interface step runs guarded: an exception ends the handling of its message only.
    auto post = [this, Inline](std::function<void()> Fn) {
        // Fn is moved into the wrapper because a queued step runs after this method has returned.
        // For the same reason the lambdas passed to post capture their objects and texts by value,
        // never by reference.
        auto guarded = [this, Fn = std::move(Fn)] {
            try {
                Fn();
            } catch (const std::exception& e) {
                ReportError(ExceptionText(e));
            }
        };
        // Inline runs the step before post returns, so DispatchMessage has finished the whole
        // handling when it comes back. Otherwise steps are handed to Queue in the order the
        // messages were read.
        if (Inline)
            guarded();
        else
            Queue(std::move(guarded));
    };

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(Json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        SaveToLogFile(QStringLiteral("Message from server is no JSON, dropped: ") + error.errorString());
        const QString text = error.errorString();
        post([this, text] { if (OnInvalidMessage) OnInvalidMessage(this, text); });
    } else if (!doc.isObject()) {
        SaveToLogFile(QStringLiteral("Message from server is no JSON object, dropped"));
        post([this] { if (OnInvalidMessage) OnInvalidMessage(this, QString()); });
        return;
    } else {
        const QJsonObject obj = doc.object();
        const bool hasId = obj.contains(QLatin1String("id"));
        const bool hasMethod = obj.contains(QLatin1String("method"));
        if (hasId && hasMethod) {
            // The raw text travels with the parsed object: the object serves for id, method and
            // error, while the typed readers work on slices cut from the text. The copy in the
            // lambda keeps those slices valid while the step runs.
            post([this, obj, Json] { ProcessServerRequest(obj, Json); });
        } else if (hasMethod) {
            post([this, obj, Json] { ProcessServerNotification(obj, Json); });
        } else if (hasId) {
            const QJsonValue idValue = obj.value(QLatin1String("id"));
            // Only a whole number in the range of a non-negative int is looked up: 7 and 7.0 give
            // 7, while 7.5, -3 or the string "7" give -1. With -1 no handler is sought and the
            // message goes to ProcessServerResponse, which rejects such an id with an exception.
            const double d = idValue.isDouble() ? idValue.toDouble() : -1.0;
            const int id = d >= 0 && d <= 2147483647.0 && d == std::floor(d) ? int(d) : -1;
            TLSPResponseHandler handler;
            if (id >= 0) {
                QMutexLocker lock(&FHandlerLock);
                auto it = FHandlerDict.find(id);
                if (it != FHandlerDict.end()) {
                    // The handler is moved out and its entry erased under the lock, but it is
                    // called after the lock is released. A handler that sends a further request
                    // needs the same non-recursive mutex and would otherwise deadlock. Erasing
                    // first also means a second answer to this id finds no handler.
                    handler = std::move(it.value());
                    FHandlerDict.erase(it);
                    // The id leaves the in-flight set together with its handler, so a repeated
                    // answer that falls through to ProcessServerResponse is dropped there too.
                    FPendingIds.remove(id);
                }
            }
            if (handler) {
                QString failure;
                try {
                    // This runs on the thread that called ReadFromServer, the reader thread in a
                    // live client, so a handler must not touch widgets directly. Nothing may
                    // escape from it, hence the two catch clauses.
                    handler(obj);
                } catch (const std::exception& e) {
                    failure = ExceptionText(e);
                } catch (...) {
                    failure = QStringLiteral("unknown exception");
                }
                if (!failure.isEmpty()) {
                    // Not lost: the log and the message panel's error line say what the handler raised.
                    const QString text = QStringLiteral("Response handler for id %1 failed: %2").arg(id).arg(failure);
                    SaveToLogFile(text);
                    post([this, text] { if (OnLogMessage) OnLogMessage(this, 1, text); });
                }
                // Wakes the thread waiting for a synchronous request. The signal comes after the
                // handler, so the waiter finds its results complete, and it comes even if the
                // handler threw, so a failure does not cost the full timeout. The flag is set
                // under FSyncMutex so that the wake-up cannot slip between the waiter's check and
                // its wait.
                if (id == FSyncRequestId.load()) {
                    std::lock_guard<std::mutex> lock(FSyncMutex);
                    FSyncSignalled = true;
                    FSyncCv.notify_all();
                }
            } else {
                // Without a handler the answer belongs to the typed events. The in-flight check is
                // left to ProcessServerResponse, which removes the id itself.
                post([this, obj, Json] { ProcessServerResponse(obj, Json); });
            }
        }
    }
    // Each message read is also a Log line for the message panel, when the user asked for the messages and no
    // log file takes them.
    if ((LogItems.load() & liServerRPCMessages) && !Json.isEmpty() && !LogFileOpen())
        post([this, Json] { if (OnLogMessage) OnLogMessage(this, 4, Json); });
}

// Same path as a live message, but the steps run on the caller's thread. A response reaches its
// typed event only if its id was first marked with ExpectResponse.
void TLSPClient::DispatchMessage(const QString& Json) { ReadFromServer(Json, true); }

void TLSPClient::ExpectResponse(int Id)
{
    QMutexLocker lock(&FHandlerLock);
    FPendingIds.insert(Id);
}

// The end point of exceptions thrown in the user-interface steps: the guard in ReadFromServer
// calls it, so throwing from a Process method means one error line (type 1) and the next message
// goes on as usual.
void TLSPClient::ReportError(const QString& Text)
{
    SaveToLogFile(Text);
    if (OnLogMessage)
        OnLogMessage(this, 1, Text);
}

void TLSPClient::WriteAnswer(const QString& Message)
{
    // Answers to the server's own requests are never held back: the server may ask before it is initialized.
    if (LogItems.load() & liClientRPCMessages)
        SaveToLogFile(QStringLiteral("Write to server:\r\n") + Message);
    // The text is framed as UTF-8 bytes, since the Content-Length of the protocol counts bytes and
    // not characters. After the run has ended there is no thread and the answer is discarded.
    if (FServerThread)
        FServerThread->SendToServer(TLSPFrameParser::Frame(Message.toUtf8()));
}

// ---- responses (user-interface thread) ----

void TLSPClient::ProcessServerResponse(const QJsonObject& Response, const QString& Text)
{
    const QJsonValue idValue = Response.value(QLatin1String("id"));
    if (!idValue.isDouble())
        throw XLSPException(XLSPException::InvalidResponseIdText());
    const double d = idValue.toDouble();
    if (d < 0 || d > 2147483647.0 || d != std::floor(d))
        throw XLSPException(XLSPException::InvalidResponseIdText());
    const int id = int(d);
    // The request kind is recovered from the id itself, so no table from ids to kinds is kept. An
    // id that yields a kind beyond lspUnknown cannot come from this client and is rejected.
    const int kind = IdToKind(id);
    if (kind >= int(lspUnknown) + 1)
        throw XLSPException(XLSPException::InvalidResponseIdText());
    {
        // An answer to an id never sent, or answered already, would repeat its effects (a rename twice).
        QMutexLocker lock(&FHandlerLock);
        // remove both tests and takes the id out, in one step under the lock, so of two equal
        // answers only the first goes on.
        if (!FPendingIds.remove(id)) {
            // Released early so that the log file is not written while other threads wait for the
            // handler lock.
            lock.unlock();
            SaveToLogFile(QStringLiteral("Answer to id %1, which is not in flight, dropped").arg(id));
            return;
        }
    }

    int code = 0;
    QString message;
    if (ReadResponseError(Response, code, message)) {
        bool retrigger = false;
        // The retrigger hint is looked for with this code only. A missing error, data or
        // retriggerRequest member reads as an undefined value, and anything but a JSON true leaves
        // the flag false.
        if (code == -32802) {
            const QJsonValue r = Response.value(QLatin1String("error")).toObject().value(QLatin1String("data"))
                                     .toObject().value(QLatin1String("retriggerRequest"));
            retrigger = r.isBool() && r.toBool();
        }
        if (OnError)
            OnError(this, id, code, message, retrigger);
        // Without a successful initialize the server is of no use, so it is ended after OnError
        // has told why. The return skips OnResponse for this answer.
        if (kind == lspInitialize) {
            if (FServerThread)
                FServerThread->Terminate();
            return;
        }
    } else {
        QStringView result = FindMemberSlice(Text, u"result");
        if (kind == lspInitialize) {
            // A null, missing or non-object result throws, so FInitialized stays unset and what
            // was held back is not sent. The error line comes from the guard around this step.
            if (!Response.value(QLatin1String("result")).isObject())
                throw XLSPException(XLSPException::InitializeFailedText());
            ProcessInitializeAnswer(result.toString());
        } else if (kind == lspShutdown) {
            // A running close timer means CloseServer is waiting for this very answer: the timer
            // is stopped before it can end the server by force, and the sequence goes on with
            // exit. OnShutdown is raised only for a shutdown sent outside that sequence.
            if (FCloseTimer.isActive()) {
                FCloseTimer.stop();
                ExitServer(false);
            } else if (OnShutdown) {
                OnShutdown(this);
            }
        } else {
            RaiseResult(TLSPKind(kind), id, result);
        }
    }
    // Reached for results and for errors alike, except a failed initialize. An exception in a
    // typed reader or event above also skips it.
    if (OnResponse)
        OnResponse(this, Response);
}

void TLSPClient::ProcessInitializeAnswer(const QString& Result)
{
    // Assigning frees the answer of an earlier initialize, so a pointer obtained from
    // ServerCapabilities() before this must not be kept.
    FInitializeResultObject = JsonToInitializeResult(Result);
    // The protocol wants this notification before other client traffic, so it precedes both the
    // flag and the release of the held-back output.
    SendNotification(lspInitialized, {}, nullptr, QStringLiteral("{}"));
    FInitialized.store(true);
    // The handler gets the client's own object, not a copy: what it changes there is what
    // ServerCapabilities() and the support checks see from then on.
    if (OnInitialized)
        OnInitialized(this, *FInitializeResultObject);
    // The buffer holds messages that are already framed, so they go out as one block without
    // framing again. It is cleared even when no server thread is left, so nothing of it reaches a
    // later run.
    if (!FTempOutput.isEmpty()) {
        if (FServerThread)
            FServerThread->SendToServer(FTempOutput);
        FTempOutput.clear();
    }
}

void TLSPClient::RaiseResult(TLSPKind Kind, int Id, QStringView R)
{
    switch (Kind) {
    case lspWorkspaceSymbol:
        // The event takes the list inside the result and not the result object, so Fire does not
        // fit. The listener check is therefore written out, here and in the similar cases below.
        if (OnWorkspaceSymbol) {
            auto r = JsonToWorkspaceSymbolInformationResult(R);
            OnWorkspaceSymbol(this, Id, r->values);
        }
        break;
    case lspWorkspaceExecuteCommand:
        if (OnExecuteCommand) {
            QString text = JsonToText(R);
            OnExecuteCommand(this, Id, text);
        }
        break;
    case lspWorkspaceWillCreateFiles: Fire(this, OnWorkspaceWillCreateFiles, Id, [&] { return JsonToWorkspaceEdit(R); }); break;
    case lspWorkspaceWillRenameFiles: Fire(this, OnWorkspaceWillRenameFiles, Id, [&] { return JsonToWorkspaceEdit(R); }); break;
    case lspWorkspaceWillDeleteFiles: Fire(this, OnWorkspaceWillDeleteFiles, Id, [&] { return JsonToWorkspaceEdit(R); }); break;
    case lspWillSaveWaitUntilTextDocument:
        if (OnWillSaveWaitUntilTextDocument) {
            std::vector<TLSPAnnotatedTextEdit> edits = JsonToWillSaveEdits(R);
            OnWillSaveWaitUntilTextDocument(this, Id, edits);
        }
        break;
    case lspCompletion: Fire(this, OnCompletion, Id, [&] { return JsonToCompletionList(R); }); break;
    case lspCompletionItemResolve:
        if (OnCompletionItemResolve) {
            auto r = JsonToCompetionItemResolveResult(R);
            // Set after parsing, whatever the server sent, so that the receiver can tell this item
            // from one that still has to be resolved.
            r->completionItem.resolved = true;
            OnCompletionItemResolve(this, Id, r->completionItem);
        }
        break;
    case lspHover: Fire(this, OnHover, Id, [&] { return JsonToHoverResult(R); }); break;
    case lspSignatureHelp: Fire(this, OnSignatureHelp, Id, [&] { return JsonToSignatureHelpResult(R); }); break;
    case lspGotoDeclaration: Fire(this, OnGotoDeclaration, Id, [&] { return JsonToGotoResult(R); }); break;
    case lspGotoDefinition: Fire(this, OnGotoDefinition, Id, [&] { return JsonToGotoResult(R); }); break;
    case lspGotoTypeDefinition: Fire(this, OnGotoTypeDefinition, Id, [&] { return JsonToGotoResult(R); }); break;
    case lspGotoImplementation: Fire(this, OnGotoImplementation, Id, [&] { return JsonToGotoResult(R); }); break;
    case lspDocumentHighlight: Fire(this, OnDocumentHighlight, Id, [&] { return JsonToDocumentHighlightResult(R); }); break;
    case lspDocumentSymbol: Fire(this, OnDocumentSymbols, Id, [&] { return JsonToDocumentSymbolsResult(R); }); break;
    case lspReferences: Fire(this, OnFindReferences, Id, [&] { return JsonToFindReferencesResult(R); }); break;
    case lspCodeAction: Fire(this, OnCodeAction, Id, [&] { return JsonToCodeActionResult(R); }); break;
    case lspCodeActionResolve: Fire(this, OnCodeActionResolve, Id, [&] { return JsonToCodeActionResolveResult(R); }); break;
    case lspCodeLens: Fire(this, OnCodeLens, Id, [&] { return JsonToCodeLensResult(R); }); break;
    case lspCodeLensResolve: Fire(this, OnCodeLensResolve, Id, [&] { return JsonToCodeLensResolveResult(R); }); break;
    case lspDocumentLink: Fire(this, OnDocumentLink, Id, [&] { return JsonToDocumentLinkResult(R); }); break;
    case lspDocumentLinkResolve: Fire(this, OnDocumentLinkResolve, Id, [&] { return JsonToDocumentLinkResolveResult(R); }); break;
    case lspDocumentColor: Fire(this, OnDocumentColor, Id, [&] { return JsonToColorInformationResult(R); }); break;
    case lspColorPresentation: Fire(this, OnColorPresentation, Id, [&] { return JsonToColorPresentationResult(R); }); break;
    // The three formatting kinds share one reader, as the goto kinds and both type hierarchy
    // directions do; they differ only in the event raised.
    case lspDocumentFormatting: Fire(this, OnDocumentFormatting, Id, [&] { return JsonToFormattingResult(R); }); break;
    case lspDocumentRangeFormatting: Fire(this, OnDocumentRangeFormatting, Id, [&] { return JsonToFormattingResult(R); }); break;
    case lspDocumentOnTypeFormatting: Fire(this, OnDocumentOnTypeFormatting, Id, [&] { return JsonToFormattingResult(R); }); break;
    case lspRename: Fire(this, OnRename, Id, [&] { return JsonToWorkspaceEdit(R); }); break;
    case lspPrepareRename: Fire(this, OnPrepareRename, Id, [&] { return JsonToPrepareRenameResult(R); }); break;
    case lspFoldingRange: Fire(this, OnFoldingRange, Id, [&] { return JsonToFoldingRangeResult(R); }); break;
    case lspSelectionRange: Fire(this, OnSelectionRange, Id, [&] { return JsonToSelectionRangeResult(R); }); break;
    case lspPrepareCallHierarchy: Fire(this, OnPrepareCallHierarchy, Id, [&] { return JsonToPrepareCallHierarchyResult(R); }); break;
    case lspCallHierarchyIncommingCalls: Fire(this, OnCallHierarchyIncomming, Id, [&] { return JsonToCallHierarchyIncomingCallResult(R); }); break;
    case lspCallHierarchyOutgoingCalls: Fire(this, OnCallHierarchyOutgoing, Id, [&] { return JsonToCallHierarchyOutgoingCallResult(R); }); break;
    case lspPrepareTypeHierarchy: Fire(this, OnPrepareTypeHierarchy, Id, [&] { return JsonToPrepareTypeHierarchyResult(R); }); break;
    case lspTypeHierarchySupertypes: Fire(this, OnTypeHierarchySupertypes, Id, [&] { return JsonToTypeHierarchyResult(R); }); break;
    case lspTypeHierarchySubtypes: Fire(this, OnTypeHierarchySubtypes, Id, [&] { return JsonToTypeHierarchyResult(R); }); break;
    case lspSemanticTokensFull: Fire(this, OnSemanticTokensFull, Id, [&] { return JsonToSemanticTokensResult(R); }); break;
    case lspSemanticTokensFullDelta: Fire(this, OnSemanticTokensFullDelta, Id, [&] { return JsonToSemanticTokensDeltaResult(R); }); break;
    case lspSemanticTokensRange: Fire(this, OnSemanticTokensRange, Id, [&] { return JsonToSemanticTokensResult(R); }); break;
    case lspLinkedEditingRange: Fire(this, OnLinkedEditingRange, Id, [&] { return JsonToLinkedEditingRangeResult(R); }); break;
    case lspMoniker: Fire(this, OnMoniker, Id, [&] { return JsonToMonikerResult(R); }); break;
    case lspInlayHint: Fire(this, OnInlayHint, Id, [&] { return JsonToInlayHintResult(R); }); break;
    case lspInlayHintResolve: Fire(this, OnInlayHintResolve, Id, [&] { return JsonToInlayHintResolveResult(R); }); break;
    case lspInlineValue: Fire(this, OnInlineValue, Id, [&] { return JsonToInlineValueResult(R); }); break;
    case lspDocumentDiagnostic:
        if (OnDocumentDiagnostic) {
            auto r = JsonToRelatedDocumentDiagnosticReport(R);
            OnDocumentDiagnostic(this, Id, r->kind, r->resultId, r->items);
        }
        break;
    case lspWorkspaceDiagnostic:
        if (OnWorkspaceDiagnostic) {
            auto r = JsonToWorkspaceDiagnosticReport(R);
            OnWorkspaceDiagnostic(this, Id, r->items);
        }
        break;
    default: break;  // the other kinds, lspUnknown included, raise nothing
    }
}

// ---- server requests (user-interface thread) ----

void TLSPClient::ProcessServerRequest(const QJsonObject& Request, const QString& Text)
{
    const QJsonValue idValue = Request.value(QLatin1String("id"));
    TLSPVariant id;
    // The answer must carry the id in the type it came in, so numbers and strings are kept apart.
    // The bound lies just under 2 to the power of 53 (about 9.007e15), up to which a double holds
    // every whole number exactly. 12 is answered as 12 and "12" as "12"; 12.5 gets no answer.
    if (idValue.isDouble() && idValue.toDouble() == std::floor(idValue.toDouble()) &&
        std::fabs(idValue.toDouble()) < 9.0e15)
        id = TLSPVariant(std::int64_t(idValue.toDouble()));
    else if (idValue.isString())
        id = TLSPVariant(idValue.toString());
    else
        return;  // no id to answer to

    // These helpers give the answers one shape. In the calls of ResponseToJson in this method, 0
    // goes with a result or error object, 1 with ready JSON text and 2 with a null result.
    auto answerError = [&](int Code, const QString& Message) {
        TLSPResponseError e;
        e.code = Code;
        e.message = Message;
        WriteAnswer(ResponseToJson(id, nullptr, &e, 0, QString()));
    };
    auto answerNull = [&] { WriteAnswer(ResponseToJson(id, nullptr, nullptr, 2, QString())); };
    auto answerNullOrError = [&](int Code, const QString& Message) {
        if (Code != 0)
            answerError(Code, Message);
        else
            answerNull();
    };

    const QJsonValue methodValue = Request.value(QLatin1String("method"));
    if (!methodValue.isString()) {
        answerError(kLSPInvalidMethodCode, LSPInvalidMethodText());
        return;
    }
    const QString method = methodValue.toString();
    // An unknown method gives -1. The check that follows also refuses methods that are known but
    // that a server does not ask of a client.
    const int kind = MethodToKind(method, -1);
    if (!IsServerRequestKind(kind)) {
        answerError(kLSPUnknownMethodCode, LSPUnknownMethodText());
        return;
    }
    const QStringView params = FindMemberSlice(Text, u"params");
    // A null slice means that the member is absent. The exception leaves this method before any
    // answer is written and ends as an error line through the guard in ReadFromServer.
    if (RequestTakesParams(kind) && params.isNull())
        throw XLSPException(QStringLiteral("ProcessServerRequest: \"%1\" without params, not answered").arg(method));

    int errorCode = 0;
    QString errorMessage;
    switch (kind) {
    case lspShowMessageRequest: {
        auto p = JsonToShowMessageRequestParams(params);
        QString action;
        if (OnShowMessageRequest)
            OnShowMessageRequest(this, *p, action);
        // An empty action stands for no choice, whether the user closed the message or no handler
        // is set, and the protocol expresses that as null.
        if (action.isEmpty()) {
            answerNull();
        } else {
            TLSPShowMessageRequestResponse r;
            r.title = action;
            WriteAnswer(ResponseToJson(id, &r, nullptr, 0, QString()));
        }
        break;
    }
    case lspShowDocumentRequest: {
        auto p = JsonToShowDocumentParams(params);
        // Starts false so that without a handler the server learns that nothing was shown.
        bool success = false;
        if (OnShowDocument)
            OnShowDocument(this, p->uri, p->external, p->takeFocus, p->selection.start, p->selection.end, success);
        TLSPShowDocumentResult r;
        r.success = success;
        WriteAnswer(ResponseToJson(id, &r, nullptr, 0, QString()));
        break;
    }
    case lspWorkDoneProgress: {
        const QString token = JsonToProgressToken(params);
        // With no handler errorCode stays 0 and the token is accepted.
        if (OnWorkDoneProgress)
            OnWorkDoneProgress(this, token, errorCode, errorMessage);
        answerNullOrError(errorCode, errorMessage);
        break;
    }
    case lspClientRegisterCapabilities: {
        const std::vector<TLSPRegistration> regs = JsonToRegistrations(params);
        if (OnRegisterCapability)
            OnRegisterCapability(this, regs, errorCode, errorMessage);
        // The handler decides before anything is stored, and for the whole batch: one non-zero
        // code leaves FDynamicCapabilities as it was, which agrees with the error the server
        // receives.
        if (errorCode == 0)
            for (const TLSPRegistration& r : regs)
                AddDynamicCapability(r);
        answerNullOrError(errorCode, errorMessage);
        break;
    }
    case lspClientUnRegisterCapabilities: {
        const std::vector<TLSPUnregistration> regs = JsonToUnregistrations(params);
        if (OnUnregisterCapability)
            OnUnregisterCapability(this, regs, errorCode, errorMessage);
        // Removal goes by method and not by registration id, which is enough because the list
        // keeps one entry per method.
        if (errorCode == 0)
            for (const TLSPUnregistration& r : regs)
                RemoveDynamicCapability(r.method);
        answerNullOrError(errorCode, errorMessage);
        break;
    }
    case lspWorkspaceFolders: {
        std::vector<TLSPWorkspaceFolder> folders;
        bool singleFileOpen = false, noWorkspaceFolders = false;
        if (OnWorkspaceFolders)
            OnWorkspaceFolders(this, folders, singleFileOpen, noWorkspaceFolders, errorCode, errorMessage);
        // The order sets the precedence: an error outranks both flags, and noWorkspaceFolders
        // outranks singleFileOpen. With singleFileOpen set and two folders filled in, the answer
        // is still null.
        if (errorCode != 0)
            answerError(errorCode, errorMessage);
        else if (noWorkspaceFolders)
            WriteAnswer(ResponseToJson(id, nullptr, nullptr, 3, QString()));
        else if (singleFileOpen || folders.empty())
            answerNull();
        else
            WriteAnswer(ResponseToJson(
                id, nullptr, nullptr, 1,
                TSerializer::AsJSON<std::vector<TLSPWorkspaceFolder>>(folders, TJsonFormatting::None)));
        break;
    }
    case lspWorkspaceConfiguration: {
        const std::vector<TLSPConfigurationItem> items = JsonToConfigurationItems(params);
        QString json;
        if (OnConfiguration)
            OnConfiguration(this, items, json, errorCode, errorMessage);
        if (errorCode != 0) {
            answerError(errorCode, errorMessage);
        } else {
            // Empty text means that no settings were given, by the handler or for want of one. A
            // request for three items is then answered with [null,null,null].
            if (json.isEmpty()) {
                // One null per item asked for: the answer's array must be as long as the request's.
                QStringList nulls;
                for (size_t i = 0; i < std::max<size_t>(1, items.size()); ++i)
                    nulls << QStringLiteral("null");
                json = QLatin1Char('[') + nulls.join(QLatin1Char(',')) + QLatin1Char(']');
            }
            WriteAnswer(ResponseToJson(id, nullptr, nullptr, 1, json));
        }
        break;
    }
    case lspWorkspaceApplyEdit: {
        auto p = JsonToApplyWorkspaceEditParams(params);
        bool applied = false;
        // Remembered apart from applied so that the failure reason can tell a handler that did not
        // apply the edit from a client that has no handler at all.
        const bool handled = bool(OnWorkspaceApplyEdit);
        if (handled)
            OnWorkspaceApplyEdit(this, *p, applied, errorCode, errorMessage);
        TLSPApplyWorkspaceEditResponse r;
        // An error code overrides the handler's claim: applied set to true together with code 5 is
        // answered as not applied. The refusal travels inside a normal result here, not as an
        // error response as in the other cases.
        r.applied = applied && errorCode == 0;
        if (!r.applied) {
            r.failureReason = !errorMessage.isEmpty() ? errorMessage
                              : handled ? QStringLiteral("The edit was not applied")
                                        : QStringLiteral("The client applies no workspace edits");
            r.failedChange = errorCode > 0 ? std::uint32_t(errorCode) : 0;
        }
        WriteAnswer(ResponseToJson(id, &r, nullptr, 0, QString()));
        break;
    }
    // This is the one refresh whose handler can refuse. The four below take no error code and are
    // acknowledged with null, with or without a handler.
    case lspCodeLensRefresh:
        if (OnCodeLensRefresh)
            OnCodeLensRefresh(this, errorCode, errorMessage);
        answerNullOrError(errorCode, errorMessage);
        break;
    case lspSemanticTokensRefresh:
        if (OnSemanticTokensRefresh)
            OnSemanticTokensRefresh(this);
        answerNull();
        break;
    case lspInlayHintRefresh:
        if (OnInlayHintRefresh)
            OnInlayHintRefresh(this);
        answerNull();
        break;
    case lspInlineValueRefresh:
        if (OnInlineValueRefresh)
            OnInlineValueRefresh(this);
        answerNull();
        break;
    case lspWorkspaceDiagnosticRefresh:
        if (OnWorkspaceDiagnosticRefresh)
            OnWorkspaceDiagnosticRefresh(this);
        answerNull();
        break;
    default: break;
    }
}

// ---- notifications (user-interface thread) ----

void TLSPClient::ProcessServerNotification(const QJsonObject& Message, const QString& Text)
{
    const QJsonValue methodValue = Message.value(QLatin1String("method"));
    if (!methodValue.isString())
        return;
    const int kind = MethodToKind(methodValue.toString(), -1);
    // This first switch filters before params are looked at, so a notification the client does not
    // take is passed over silently even if it has no params, instead of raising an error line. A
    // new kind has to be entered in both switches.
    switch (kind) {
    case lspShowMessage:
    case lspLogMessage:
    case lspTelemetryEvent:
    case lspPublishDiagnostics:
    case lspProgress:
    case lspLogTrace: break;
    default: return;  // not one the client takes
    }
    const QStringView params = FindMemberSlice(Text, u"params");
    if (params.isNull())
        throw XLSPException(kNotificationWithoutParams);
    switch (kind) {
    case lspShowMessage: {
        int type = 0;
        QString msg;
        JsonToShowMessage(params, type, msg);
        if (OnShowMessage)
            OnShowMessage(this, type, msg);
        break;
    }
    case lspLogMessage: {
        int type = 0;
        QString msg;
        JsonToShowMessage(params, type, msg);
        // The event is raised whatever LogItems says; the liServerMessages flag governs only the
        // copy for the log file. OnShowMessage above has no such copy.
        if (OnLogMessage)
            OnLogMessage(this, type, msg);
        if (LogItems.load() & liServerMessages)
            SaveToLogFile(MessageTypeToText(type) + QStringLiteral(": ") + msg + QStringLiteral("\r\n"));
        break;
    }
    case lspTelemetryEvent:
        if (OnTelemetryEvent)
            OnTelemetryEvent(this, params.toString());
        break;
    case lspPublishDiagnostics:
        // The reading stands inside the check, so diagnostics are not parsed when nobody listens.
        // The vector belongs to this local object, so a handler that wants to keep it moves it
        // out.
        if (OnPublishDiagnostics) {
            TLSPPublishDiagnosticsParams p;
            p.FromJSON(params.toString());
            OnPublishDiagnostics(this, p.uri, p.version, p.diagnostics);
        }
        break;
    case lspLogTrace: {
        // Parsed without a listener check because the log file may need the message even when
        // OnLogTrace is unset.
        auto p = JsonToLogTraceParams(params);
        if (OnLogTrace)
            OnLogTrace(this, *p);
        if (LogItems.load() & liServerMessages)
            SaveToLogFile(QStringLiteral("Logtrace: ") + p->message + QStringLiteral("\r\n"));
        break;
    }
    case lspProgress: ProcessProgress(params.toString()); break;
    default: break;
    }
}

void TLSPClient::ProcessProgress(const QString& Params)
{
    const QString token = JsonToProgressToken(Params);
    if (token.isEmpty())
        return;
    const int kind = GetKindFromPartialResultToken(token);
    // A token that was not registered for partial results is taken as work-done progress. Params
    // that are not an object are dropped quietly.
    if (kind <= 0) {
        if (Params.trimmed().startsWith(QLatin1Char('{'))) {
            TLSPProgressParams p;
            p.FromJSON(Params);
            if (OnProgress)
                OnProgress(this, lspProgress, token, &p);
        }
        return;
    }
    // The registered kind decides how the value is read, since the message itself names only the
    // token. The result may be null and is passed on as such, so an OnProgress handler has to
    // check Value.
    std::unique_ptr<TSerializer> result = JsonToPartialResult(TLSPKind(kind), FindMemberSlice(Params, u"value"));
    // The token is forgotten before the event is raised, so a handler that registers the same
    // token again for a new request does not lose it afterwards. The final, empty part is still
    // delivered.
    if (EndsStream(TLSPKind(kind), result.get()))
        UnRegisterPartialResultToken(token);
    if (OnProgress)
        OnProgress(this, TLSPKind(kind), token, result.get());
}

// ---- capabilities ----

const TLSPServerCapabilities* TLSPClient::ServerCapabilities() const
{
    // The pointer belongs to the stored initialize answer and is null before there is one, so
    // callers test it each time.
    return FInitializeResultObject ? FInitializeResultObject->capabilities.get() : nullptr;
}

// The leading :: picks the free function; without it the name would resolve to this method.
bool TLSPClient::IsRequestSupported(TLSPKind Kind) const { return ::IsRequestSupported(ServerCapabilities(), Kind); }

int TLSPClient::GetSyncKind() const
{
    const TLSPServerCapabilities* c = ServerCapabilities();
    // 0, which the protocol defines as no synchronization, also stands for a missing initialize
    // answer and for a server that gave no sync options.
    return c && c->textDocumentSync ? int(c->textDocumentSync->change) : 0;
}

bool TLSPClient::IncludeText(TLSPKind Kind, bool IncludeDefault) const
{
    const TLSPServerCapabilities* c = ServerCapabilities();
    // Only the save notification has an includeText option. Other kinds, and a server without sync
    // options, get the caller's default back.
    if (Kind != lspDidSaveTextDocument || !c || !c->textDocumentSync)
        return IncludeDefault;
    return c->textDocumentSync->save.includeText;
}

bool TLSPClient::FindDynamicCapability(const QString& Method, TLSPRegistration& Registration) const
{
    for (const TLSPRegistration& r : FDynamicCapabilities)
        if (r.method == Method) {
            // Copied because a pointer into the vector would go stale with the next registration
            // or removal. Registration is left untouched when nothing matches.
            Registration = r;
            return true;
        }
    return false;
}

void TLSPClient::AddDynamicCapability(const TLSPRegistration& Registration)
{
    // Removing first keeps the list at one entry per method. The argument must not be an element
    // of FDynamicCapabilities itself, because the removal would destroy it before it is copied.
    RemoveDynamicCapability(Registration.method);
    FDynamicCapabilities.push_back(Registration);
}

void TLSPClient::RemoveDynamicCapability(const QString& Method)
{
    for (auto it = FDynamicCapabilities.begin(); it != FDynamicCapabilities.end(); ++it)
        if (it->method == Method) {
            FDynamicCapabilities.erase(it);  // its options object goes with it
            // The erase invalidates the iterator, so the loop must end here; with one entry per
            // method there is nothing further to find. A method that was not registered leaves the
            // list unchanged.
            return;
        }
}

}  // namespace QvLsp
