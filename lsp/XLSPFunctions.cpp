// Result factories, response texts and kind lookups.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "lsp/XLSPFunctions.h"

#include "lsp/XLSPTables.h"

#include <QStringDecoder>
#include <QUrl>

#include <climits>
#include <cmath>

using QvLsp::TJsonReader;
using QvLsp::TJsonToken;

namespace {

// Classifies a JSON text by its first token without consuming it. An empty or null view gives End,
// so the result of a member lookup can be passed straight in: an absent member simply matches no
// shape and needs no separate null test.
TJsonToken FnShape(QStringView Json) {
    if (Json.isEmpty()) return TJsonToken::End;
    TJsonReader r(Json);
    return r.Peek();
}

// Reads the members of one object into an existing serializer through its type info. ExpectEnd
// then checks that nothing follows the closing brace. The callers here test for StartObject first,
// since ReadFields works on an object's members.
void FnFill(TSerializer& Obj, QStringView Json) {
    TJsonReader r(Json);
    QvLsp::ReadFields(Obj.TypeInfo(), &Obj, r);
    r.ExpectEnd();
}

// An object value fills the result member by member.
template <class T>
std::unique_ptr<T> FnWhole(QStringView Json) {
    // The result is created before the shape is known, so the caller gets a non-null object for
    // null, an array or empty text too; it then holds just the defaults of T. Factories that need
    // to report "no answer" test the shape themselves and return nullptr.
    auto r = std::make_unique<T>();
    if (FnShape(Json) == TJsonToken::StartObject) FnFill(*r, Json);
    return r;
}

// A value of the given shape fills one member.
template <class T>
std::unique_ptr<T> FnMember(QStringView Json, TJsonToken Shape, const char* Member) {
    // The whole of Json becomes the value of Member, which suits answers that are a bare array or
    // object while the result type wraps them in a named field. With another shape, such as null,
    // the result keeps its defaults and is still non-null.
    auto r = std::make_unique<T>();
    if (FnShape(Json) == Shape) r->MemberFromJsonText(QString::fromLatin1(Member), Json);
    return r;
}

template <class T>
std::unique_ptr<T> FnArrayMember(QStringView Json, const char* Member) {
    // Most list answers come through here: for Member "edits", the text [a, b] fills edits with
    // two entries, while null leaves the member as T's constructor set it.
    return FnMember<T>(Json, TJsonToken::StartArray, Member);
}

// The source text of the first element of a non-empty array, else a null view.
QStringView FnFirstElement(QStringView Json) {
    // Callers use the first element to tell apart two array forms that share one method. The
    // returned view points into Json, so that text must outlive it. Not an array, an empty array
    // and a JSON error all give a null view, which callers treat as an empty answer.
    if (FnShape(Json) != TJsonToken::StartArray) return QStringView();
    try {
        TJsonReader r(Json);
        r.BeginArray();
        bool first = true;
        if (!r.NextElement(first)) return QStringView();
        return r.ReadRawSlice();
    } catch (const EJsonException&) {
        return QStringView();
    }
}

// The integer at a member of an object value, or Default (absent, null, not an integral number).
int FnIntAt(QStringView Json, QStringView Name, int Default) {
    // Errors and unsuitable values end in Default rather than an exception, so one malformed
    // member does not stop the caller from reading the others.
    const QStringView v = QvLsp::FindMemberSlice(Json, Name);
    if (v.isNull()) return Default;
    try {
        TJsonReader r(v);
        const TJsonToken t = r.Peek();
        if (t != TJsonToken::Integer) return Default;
        const TJsonReader::TNumber n = r.ReadNumber();
        // The range is tested on the wider value before narrowing: 3000000000 is integral but
        // above INT_MAX, so it gives Default instead of a wrapped negative number.
        if (!n.Integral || n.Int < INT_MIN || n.Int > INT_MAX) return Default;
        return int(n.Int);
    } catch (const EJsonException&) {
        return Default;
    }
}

// The text at a member: a string decoded, a number as its digits, else Default.
QString FnTextAt(QStringView Json, QStringView Name, const QString& Default = QString()) {
    // Accepting numbers lets a member that the protocol allows as integer or string be held as one
    // text: 17 and "17" both give 17. Booleans, null, arrays and objects fall through to Default,
    // as does a value that fails to parse.
    const QStringView v = QvLsp::FindMemberSlice(Json, Name);
    if (v.isNull()) return Default;
    try {
        TJsonReader r(v);
        const TJsonToken t = r.Peek();
        if (t == TJsonToken::String) return r.ReadString();
        if (t == TJsonToken::Integer || t == TJsonToken::Float) return r.ReadNumber().Text.toString();
    } catch (const EJsonException&) {
    }
    return Default;
}

}  // namespace

QString PathToFileUri(const QString& Path) {
    if (Path.isEmpty()) return QString();
    return QString::fromLatin1(QUrl::fromLocalFile(Path).toEncoded(QUrl::FullyEncoded));
}

// Goes from a file URI back to a path in three steps: strip the scheme and authority, turn the
// rest into bytes, decode those bytes as UTF-8. Input that breaks a step throws XLSPException, so
// callers must be ready for it when the URI comes from a server. Messages quote at most 200
// characters of the URI.
QString FileUriToPath(const QString& Uri) {
    if (!Uri.startsWith(QLatin1StringView("file:"), Qt::CaseInsensitive))
        throw XLSPException(QStringLiteral("Not a file URI: %1").arg(Uri.left(200)));
    QStringView rest = QStringView(Uri).mid(5);
    if (rest.startsWith(u"//")) {
        rest = rest.mid(2);
        const qsizetype slash = rest.indexOf(u'/');
        const QStringView host = slash < 0 ? rest : rest.left(slash);
        if (!host.isEmpty() && host.compare(u"localhost", Qt::CaseInsensitive) != 0)
            throw XLSPException(QStringLiteral("Not a local file URI: %1").arg(Uri.left(200)));
        rest = slash < 0 ? QStringView() : rest.mid(slash);
    }
    if (!rest.startsWith(u'/')) throw XLSPException(QStringLiteral("Not an absolute file URI: %1").arg(Uri.left(200)));
    // Percent escapes are bytes of UTF-8; other characters stand for themselves ("+" included: no form encoding).
    QByteArray bytes;
    // One byte per character is a first estimate; the array grows if unescaped characters need
    // several bytes.
    bytes.reserve(rest.size());
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (c == u'%') {
            auto hex = [](QChar h) {
                const char16_t u = h.unicode();
                if (u >= u'0' && u <= u'9') return int(u - u'0');
                if (u >= u'a' && u <= u'f') return int(u - u'a' + 10);
                if (u >= u'A' && u <= u'F') return int(u - u'A' + 10);
                return -1;
            };
            // Both digits must lie inside the text before they are read. In "%4" at the very end,
            // i + 2 equals the size, so both values stay -1 and the escape is rejected as
            // malformed, just as "%G1" is.
            const int h1 = i + 2 < rest.size() ? hex(rest[i + 1]) : -1;
            const int h2 = i + 2 < rest.size() ? hex(rest[i + 2]) : -1;
            if (h1 < 0 || h2 < 0) throw XLSPException(QStringLiteral("Malformed escape in URI: %1").arg(Uri.left(200)));
            // The byte is stored undecoded because one character may span several escapes: %C3
            // gives 12 * 16 + 3 = 195 and %A9 gives 10 * 16 + 9 = 169, and just the two together
            // decode to a single letter.
            const char b = char(h1 * 16 + h2);
            // Native file functions take NUL as the end of a path, so %00 would make them see a
            // shorter path than the one returned here.
            if (b == 0) throw XLSPException(QStringLiteral("A NUL byte in URI: %1").arg(Uri.left(200)));
            bytes.append(b);
            // Steps over the two hex digits; the loop's own increment passes the percent sign.
            i += 2;
        } else {
            bytes.append(QString(c).toUtf8());
        }
    }
    // Stateless makes a sequence cut off at the end count as an error. A stateful decoder would
    // hold those bytes back, waiting for a further call.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs when the returned proxy is converted to QString. Keep the explicit type:
    // with auto the work would be put off and hasError below would be asked too early.
    QString path = dec.decode(bytes);
    if (dec.hasError()) throw XLSPException(QStringLiteral("A URI that is not UTF-8: %1").arg(Uri.left(200)));
    return path;
}

// Gives the method name as a JSON string literal, quotes included, ready to be placed into message
// text. The name is not escaped. A kind without a method gives a null string, not a pair of
// quotes.
QString KindToMethodText(TLSPKind Kind) {
    const QString m = KindToMethod(Kind);
    if (m.isEmpty()) return QString();
    return u'"' + m + u'"';
}

void JsonToShowMessage(QStringView Json, int& Type, QString& Message) {
    // Both outputs are reset first, so a value that is not an object cannot leave the caller with
    // data from an earlier message. Type 0 then means absent or unusable, and MessageTypeToText
    // gives no text for it.
    Type = 0;
    Message.clear();
    if (FnShape(Json) != TJsonToken::StartObject) return;
    Type = FnIntAt(Json, u"type", 0);
    Message = FnTextAt(Json, u"message");
}

std::unique_ptr<TLSPShowMessageRequestParams> JsonToShowMessageRequestParams(QStringView Json) {
    return FnWhole<TLSPShowMessageRequestParams>(Json);
}
std::unique_ptr<TLSPShowDocumentParams> JsonToShowDocumentParams(QStringView Json) {
    return FnWhole<TLSPShowDocumentParams>(Json);
}

// The protocol allows a progress token to be an integer or a string; both come back as text, so a
// lookup by token has to use the same text form. A null string means that no usable token was
// found.
QString JsonToProgressToken(QStringView Json) {
    if (FnShape(Json) != TJsonToken::StartObject) return QString();
    return FnTextAt(Json, u"token");
}

// Collects the entries of the "items" array in the order sent. A missing list is a null view,
// which FnShape reports as End, so it ends in the same empty vector as a list of another type.
std::vector<TLSPConfigurationItem> JsonToConfigurationItems(QStringView Json) {
    std::vector<TLSPConfigurationItem> items;
    if (FnShape(Json) != TJsonToken::StartObject) return items;
    const QStringView list = QvLsp::FindMemberSlice(Json, u"items");
    if (FnShape(list) != TJsonToken::StartArray) return items;
    TJsonReader r(list);
    r.BeginArray();
    bool first = true;
    while (r.NextElement(first)) {
        if (r.Peek() != TJsonToken::StartObject) {
            r.SkipValue();  // not an object: no entry
            continue;
        }
        // Taking the raw slice consumes the whole element, which leaves the reader ready for
        // NextElement; the members are then looked up in the slice in whatever order they were
        // sent.
        const QStringView e = r.ReadRawSlice();
        TLSPConfigurationItem item;
        // The members are stored as their JSON source text, not decoded: a string keeps its quotes
        // and escapes, and an absent member gives an empty text.
        item.scopeUri = QvLsp::FindMemberSlice(e, u"scopeUri").toString();
        item.section = QvLsp::FindMemberSlice(e, u"section").toString();
        items.push_back(item);
    }
    return items;
}

std::unique_ptr<TLSPWorkspaceSymbolInformationResult> JsonToWorkspaceSymbolInformationResult(QStringView Json) {
    return FnArrayMember<TLSPWorkspaceSymbolInformationResult>(Json, "values");
}

// Passes on a value whose type is not modelled here, as reformatted JSON text. Empty input and
// input that cannot be parsed both give a null string, while the JSON value null still gives text.
QString JsonToText(QStringView Json) {
    if (FnShape(Json) == TJsonToken::End) return QString();
    try {
        return QvLsp::Reformat(Json, true, 0);
    } catch (const EJsonException&) {
        return QString();  // not one JSON value: nothing to pass on
    }
}

std::unique_ptr<TLSPApplyWorkspaceEditParams> JsonToApplyWorkspaceEditParams(QStringView Json) {
    return FnWhole<TLSPApplyWorkspaceEditParams>(Json);
}

// Unlike the factories that return a default object, this one gives nullptr for an answer such as
// null, so that "no edit" differs from an edit without changes. Callers must test the pointer.
std::unique_ptr<TLSPWorkspaceEdit> JsonToWorkspaceEdit(QStringView Json) {
    if (FnShape(Json) != TJsonToken::StartObject) return nullptr;
    return FnWhole<TLSPWorkspaceEdit>(Json);
}

// The edits are returned by value, without a result wrapper. A null answer, which the protocol
// allows for "no edits", gives an empty vector.
std::vector<TLSPAnnotatedTextEdit> JsonToWillSaveEdits(QStringView Json) {
    if (FnShape(Json) != TJsonToken::StartArray) return {};
    return TSerializer::FromJSONText<std::vector<TLSPAnnotatedTextEdit>>(Json);
}

// The server may answer with a bare array of items or with a list object that carries further
// members. Both end in the same type; for an array, just items is filled and the other members
// keep their defaults.
std::unique_ptr<TLSPCompletionList> JsonToCompletionList(QStringView Json) {
    if (FnShape(Json) == TJsonToken::StartArray) return FnArrayMember<TLSPCompletionList>(Json, "items");
    return FnWhole<TLSPCompletionList>(Json);
}

// The answer is the completion item itself, so the whole object becomes the completionItem member.
// The other resolve factories wrap their answers in the same way.
std::unique_ptr<TLSPCompetionItemResolveResult> JsonToCompetionItemResolveResult(QStringView Json) {
    return FnMember<TLSPCompetionItemResolveResult>(Json, TJsonToken::StartObject, "completionItem");
}

// Hover contents come in several forms: a string, an object with language and value, a markup
// object, or an array of marked strings. Each form is put into the member that fits it. The result
// is never null; an answer that is not an object gives an empty hover.
std::unique_ptr<TLSPHoverResult> JsonToHoverResult(QStringView Json) {
    auto h = std::make_unique<TLSPHoverResult>();
    if (FnShape(Json) != TJsonToken::StartObject) return h;
    const QStringView range = QvLsp::FindMemberSlice(Json, u"range");
    // The range is optional in the protocol, so it is converted just when an object is there;
    // otherwise the member keeps its default.
    if (FnShape(range) == TJsonToken::StartObject) h->range = TSerializer::FromJSONText<TLSPRange>(range);
    const QStringView contents = QvLsp::FindMemberSlice(Json, u"contents");
    switch (FnShape(contents)) {
    case TJsonToken::StartArray: {
        TJsonReader r(contents);
        r.BeginArray();
        bool first = true;
        while (r.NextElement(first)) {
            // A fresh entry for each element keeps a language read for one element from showing up
            // in the next, which may be a plain string that sets the value alone.
            TLSPMarkedString m;
            const TJsonToken t = r.Peek();
            if (t == TJsonToken::String)
                m.value = r.ReadString();
            else if (t == TJsonToken::StartObject)
                QvLsp::TLSPCodec<TLSPMarkedString>::Read(m, r);
            else
                r.SkipValue();  // neither form: an empty entry
            // One entry is added per element whatever its form, so positions match those in the
            // server's array.
            h->contentsMarkedArray.push_back(m);
        }
        break;
    }
    case TJsonToken::StartObject:
        // Both object forms have a value, so a non-empty language is what marks the language and
        // value pair; {"kind": "markdown", "value": "x"} has none and goes to contents.
        if (!FnTextAt(contents, u"language").isEmpty())
            h->MemberFromJsonText(QStringLiteral("contentsMarked"), contents);
        else
            h->MemberFromJsonText(QStringLiteral("contents"), contents);
        break;
    case TJsonToken::String: {
        TJsonReader r(contents);
        h->contents.value = r.ReadString();
        break;
    }
    default: break;
    }
    return h;
}

std::unique_ptr<TLSPSignatureHelpResult> JsonToSignatureHelpResult(QStringView Json) {
    return FnWhole<TLSPSignatureHelpResult>(Json);
}

// Sorts the three answer forms into three members: a single object into location, and an array
// into locationLinks or locations. The first element decides for the whole array, because the
// protocol does not mix the two; targetUri exists just in links. Null and an empty array give an
// empty result.
std::unique_ptr<TLSPGotoResult> JsonToGotoResult(QStringView Json) {
    if (FnShape(Json) == TJsonToken::StartObject)
        return FnMember<TLSPGotoResult>(Json, TJsonToken::StartObject, "location");
    const QStringView first = FnFirstElement(Json);
    if (first.isNull()) return std::make_unique<TLSPGotoResult>();
    const bool links = !QvLsp::FindMemberSlice(first, u"targetUri").isNull();
    return FnArrayMember<TLSPGotoResult>(Json, links ? "locationLinks" : "locations");
}

std::unique_ptr<TLSPDocumentHighlightResult> JsonToDocumentHighlightResult(QStringView Json) {
    return FnArrayMember<TLSPDocumentHighlightResult>(Json, "list");
}

std::unique_ptr<TLSPDocumentSymbolsResult> JsonToDocumentSymbolsResult(QStringView Json) {
    const QStringView first = FnFirstElement(Json);
    if (first.isNull()) return std::make_unique<TLSPDocumentSymbolsResult>();
    // A document symbol has range as a direct member, while a symbol information has it inside
    // location, so the presence of range in the first element picks the target member for the
    // whole array.
    const bool symbols = !QvLsp::FindMemberSlice(first, u"range").isNull();
    return FnArrayMember<TLSPDocumentSymbolsResult>(Json, symbols ? "symbols" : "symbolInformations");
}

std::unique_ptr<TLSPFindReferencesResult> JsonToFindReferencesResult(QStringView Json) {
    return FnArrayMember<TLSPFindReferencesResult>(Json, "locations");
}

std::unique_ptr<TLSPCodeActionResult> JsonToCodeActionResult(QStringView Json) {
    if (FnShape(Json) == TJsonToken::StartObject)
        return FnMember<TLSPCodeActionResult>(Json, TJsonToken::StartObject, "command");
    // The answer's array may mix code actions with bare commands ({title, command: "name", arguments}): a bare
    // command becomes a code action without title that runs it, so one such element does not drop the answer.
    const QJsonDocument d = QJsonDocument::fromJson(Json.toString().toUtf8());
    // Text that QJsonDocument cannot parse gives a document that is not an array, so it drops
    // through to the ordinary path at the end.
    if (d.isArray()) {
        QJsonArray items = d.array();
        bool changed = false;
        for (qsizetype i = 0; i < items.size(); ++i) {
            // An element that is not an object converts to an empty one, whose command is
            // undefined, and is therefore left alone. A real code action has an object as its
            // command, so a string there identifies the bare form.
            const QJsonObject o = items.at(i).toObject();
            if (!o.value(QStringLiteral("command")).isString()) continue;
            // The command object is nested under a new "command" key: {"title": "Fix", "command":
            // "x.fix"} becomes {"command": {"title": "Fix", "command": "x.fix"}}, which reads as a
            // code action.
            items[i] = QJsonObject{{QStringLiteral("command"), o}};
            changed = true;
        }
        // The rewritten text is used just when an element was wrapped. Otherwise the server's own
        // text is read, without the trip through QJson, which would reorder keys and may change
        // how numbers are written.
        if (changed) {
            const QString fixed = QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
            return FnArrayMember<TLSPCodeActionResult>(fixed, "codeActions");
        }
    }
    return FnArrayMember<TLSPCodeActionResult>(Json, "codeActions");
}

std::unique_ptr<TLSPCodeActionResolveResult> JsonToCodeActionResolveResult(QStringView Json) {
    return FnMember<TLSPCodeActionResolveResult>(Json, TJsonToken::StartObject, "codeAction");
}
std::unique_ptr<TLSPCodeLensResult> JsonToCodeLensResult(QStringView Json) {
    return FnArrayMember<TLSPCodeLensResult>(Json, "codeLensArray");
}
std::unique_ptr<TLSPCodeLensResolveResult> JsonToCodeLensResolveResult(QStringView Json) {
    return FnMember<TLSPCodeLensResolveResult>(Json, TJsonToken::StartObject, "codeLens");
}
std::unique_ptr<TLSPDocumentLinkResult> JsonToDocumentLinkResult(QStringView Json) {
    return FnArrayMember<TLSPDocumentLinkResult>(Json, "documentLinks");
}
std::unique_ptr<TLSPDocumentLinkResolveResult> JsonToDocumentLinkResolveResult(QStringView Json) {
    return FnMember<TLSPDocumentLinkResolveResult>(Json, TJsonToken::StartObject, "documentLink");
}
std::unique_ptr<TLSPColorInformationResult> JsonToColorInformationResult(QStringView Json) {
    return FnArrayMember<TLSPColorInformationResult>(Json, "colors");
}
std::unique_ptr<TLSPColorPresentationResult> JsonToColorPresentationResult(QStringView Json) {
    return FnArrayMember<TLSPColorPresentationResult>(Json, "colorPresentations");
}
std::unique_ptr<TLSPTextEditResult> JsonToFormattingResult(QStringView Json) {
    return FnArrayMember<TLSPTextEditResult>(Json, "edits");
}

// Tells the answer forms apart by their members: "start" at the top level marks a bare range, and
// other objects are read member by member. Nullptr stands for an answer that is not an object,
// such as null, by which the protocol says that a rename is not valid at the position.
std::unique_ptr<TLSPPrepareRenameResult> JsonToPrepareRenameResult(QStringView Json) {
    if (FnShape(Json) != TJsonToken::StartObject) return nullptr;
    auto r = std::make_unique<TLSPPrepareRenameResult>();
    if (!QvLsp::FindMemberSlice(Json, u"start").isNull())
        r->range = TSerializer::FromJSONText<TLSPRange>(Json);  // a bare range
    else
        FnFill(*r, Json);
    return r;
}

std::unique_ptr<TLSPFoldingRangeResult> JsonToFoldingRangeResult(QStringView Json) {
    return FnArrayMember<TLSPFoldingRangeResult>(Json, "foldingRanges");
}
std::unique_ptr<TLSPSelectionRangeResult> JsonToSelectionRangeResult(QStringView Json) {
    return FnArrayMember<TLSPSelectionRangeResult>(Json, "selRanges");
}
std::unique_ptr<TLSPPrepareCallHierarchyResult> JsonToPrepareCallHierarchyResult(QStringView Json) {
    return FnArrayMember<TLSPPrepareCallHierarchyResult>(Json, "items");
}
std::unique_ptr<TLSPCallHierarchyIncomingCallResult> JsonToCallHierarchyIncomingCallResult(QStringView Json) {
    return FnArrayMember<TLSPCallHierarchyIncomingCallResult>(Json, "items");
}
std::unique_ptr<TLSPCallHierarchyOutgoingCallResult> JsonToCallHierarchyOutgoingCallResult(QStringView Json) {
    return FnArrayMember<TLSPCallHierarchyOutgoingCallResult>(Json, "items");
}
std::unique_ptr<TLSPPrepareTypeHierarchyResult> JsonToPrepareTypeHierarchyResult(QStringView Json) {
    return FnArrayMember<TLSPPrepareTypeHierarchyResult>(Json, "items");
}
// Supertypes and subtypes answer with the same array of items as the prepare request, so they
// share its result type.
std::unique_ptr<TLSPPrepareTypeHierarchyResult> JsonToTypeHierarchyResult(QStringView Json) {
    return FnArrayMember<TLSPPrepareTypeHierarchyResult>(Json, "items");
}
std::unique_ptr<TLSPSemanticTokensResult> JsonToSemanticTokensResult(QStringView Json) {
    return FnWhole<TLSPSemanticTokensResult>(Json);
}
// The protocol lets a server answer a delta request with full tokens instead of edits. Both are
// objects, so both are read by the same member-wise fill.
std::unique_ptr<TLSPSemanticTokensDeltaResult> JsonToSemanticTokensDeltaResult(QStringView Json) {
    return FnWhole<TLSPSemanticTokensDeltaResult>(Json);
}
std::unique_ptr<TLSPLinkedEditingRangeResult> JsonToLinkedEditingRangeResult(QStringView Json) {
    return FnWhole<TLSPLinkedEditingRangeResult>(Json);
}
std::unique_ptr<TLSPMonikerResult> JsonToMonikerResult(QStringView Json) {
    return FnArrayMember<TLSPMonikerResult>(Json, "monikers");
}
std::unique_ptr<TLSPInlayHintResult> JsonToInlayHintResult(QStringView Json) {
    return FnArrayMember<TLSPInlayHintResult>(Json, "inlayHints");
}
std::unique_ptr<TLSPInlayHintResolveResult> JsonToInlayHintResolveResult(QStringView Json) {
    return FnMember<TLSPInlayHintResolveResult>(Json, TJsonToken::StartObject, "inlayHint");
}
std::unique_ptr<TLSPInlineValueResult> JsonToInlineValueResult(QStringView Json) {
    return FnArrayMember<TLSPInlineValueResult>(Json, "inlineValues");
}
std::unique_ptr<TLSPRelatedDocumentDiagnosticReport> JsonToRelatedDocumentDiagnosticReport(QStringView Json) {
    return FnWhole<TLSPRelatedDocumentDiagnosticReport>(Json);
}
std::unique_ptr<TLSPWorkspaceDiagnosticReport> JsonToWorkspaceDiagnosticReport(QStringView Json) {
    return FnWhole<TLSPWorkspaceDiagnosticReport>(Json);
}
std::unique_ptr<TLSPLogTraceParams> JsonToLogTraceParams(QStringView Json) {
    return FnWhole<TLSPLogTraceParams>(Json);
}

// Picks the factory by request kind. The static type is the common base, so the receiver must
// derive the concrete class from the same kind: the four goto requests all yield TLSPGotoResult,
// for instance. Nullptr means either a kind without a typed result or, for edits and prepare
// rename, an answer that is not an object.
std::unique_ptr<TSerializer> JsonToResult(TLSPKind Kind, QStringView Json) {
    switch (Kind) {
    case lspInitialize: return JsonToInitializeResult(Json);
    case lspWorkspaceSymbol: return JsonToWorkspaceSymbolInformationResult(Json);
    case lspWorkspaceWillCreateFiles:
    case lspWorkspaceWillRenameFiles:
    case lspWorkspaceWillDeleteFiles:
    case lspRename: return JsonToWorkspaceEdit(Json);
    case lspCompletion: return JsonToCompletionList(Json);
    case lspCompletionItemResolve: return JsonToCompetionItemResolveResult(Json);
    case lspHover: return JsonToHoverResult(Json);
    case lspSignatureHelp: return JsonToSignatureHelpResult(Json);
    case lspGotoDeclaration:
    case lspGotoDefinition:
    case lspGotoTypeDefinition:
    case lspGotoImplementation: return JsonToGotoResult(Json);
    case lspDocumentHighlight: return JsonToDocumentHighlightResult(Json);
    case lspDocumentSymbol: return JsonToDocumentSymbolsResult(Json);
    case lspReferences: return JsonToFindReferencesResult(Json);
    case lspCodeAction: return JsonToCodeActionResult(Json);
    case lspCodeActionResolve: return JsonToCodeActionResolveResult(Json);
    case lspCodeLens: return JsonToCodeLensResult(Json);
    case lspCodeLensResolve: return JsonToCodeLensResolveResult(Json);
    case lspDocumentLink: return JsonToDocumentLinkResult(Json);
    case lspDocumentLinkResolve: return JsonToDocumentLinkResolveResult(Json);
    case lspDocumentColor: return JsonToColorInformationResult(Json);
    case lspColorPresentation: return JsonToColorPresentationResult(Json);
    case lspDocumentFormatting:
    case lspDocumentRangeFormatting:
    case lspDocumentOnTypeFormatting: return JsonToFormattingResult(Json);
    case lspPrepareRename: return JsonToPrepareRenameResult(Json);
    case lspFoldingRange: return JsonToFoldingRangeResult(Json);
    case lspSelectionRange: return JsonToSelectionRangeResult(Json);
    case lspPrepareCallHierarchy: return JsonToPrepareCallHierarchyResult(Json);
    case lspCallHierarchyIncommingCalls: return JsonToCallHierarchyIncomingCallResult(Json);
    case lspCallHierarchyOutgoingCalls: return JsonToCallHierarchyOutgoingCallResult(Json);
    case lspPrepareTypeHierarchy: return JsonToPrepareTypeHierarchyResult(Json);
    case lspTypeHierarchySupertypes:
    case lspTypeHierarchySubtypes: return JsonToTypeHierarchyResult(Json);
    case lspSemanticTokensFull:
    case lspSemanticTokensRange: return JsonToSemanticTokensResult(Json);
    case lspSemanticTokensFullDelta: return JsonToSemanticTokensDeltaResult(Json);
    case lspLinkedEditingRange: return JsonToLinkedEditingRangeResult(Json);
    case lspMoniker: return JsonToMonikerResult(Json);
    case lspInlayHint: return JsonToInlayHintResult(Json);
    case lspInlayHintResolve: return JsonToInlayHintResolveResult(Json);
    case lspInlineValue: return JsonToInlineValueResult(Json);
    case lspDocumentDiagnostic: return JsonToRelatedDocumentDiagnosticReport(Json);
    case lspWorkspaceDiagnostic: return JsonToWorkspaceDiagnosticReport(Json);
    default: return nullptr;
    }
}

// Lets through just the kinds listed and gives nullptr for the rest, even where JsonToResult could
// read them, as with completion. A chunk is parsed by the same factory as the final answer, so a
// new kind here must use the same shape for both.
std::unique_ptr<TSerializer> JsonToPartialResult(TLSPKind Kind, QStringView Json) {
    switch (Kind) {
    case lspWorkspaceSymbol:
    case lspGotoDeclaration:
    case lspGotoDefinition:
    case lspGotoTypeDefinition:
    case lspGotoImplementation:
    case lspDocumentHighlight:
    case lspDocumentSymbol:
    case lspReferences:
    case lspDocumentLink:
    case lspDocumentColor:
    case lspColorPresentation:
    case lspFoldingRange:
    case lspSelectionRange:
    case lspCallHierarchyIncommingCalls:
    case lspCallHierarchyOutgoingCalls:
    case lspSemanticTokensFull:
    case lspSemanticTokensFullDelta:
    case lspMoniker: return JsonToResult(Kind, Json);
    default: return nullptr;
    }
}

// The requests.full member holds JSON source text that depends on the chosen token type, so it
// must be set before serializing. Params is changed by this; a token type outside the three cases
// leaves the text as it was. The pointers are tested in order because each level may be absent.
QString InitializeParamsToJson(TLSPInitializeParams& Params) {
    if (Params.capabilities && Params.capabilities->textDocument && Params.capabilities->textDocument->semanticTokens) {
        auto& req = Params.capabilities->textDocument->semanticTokens->requests;
        switch (req.semanticTokensType) {
        case TLSPSemanticTokenType::semtokenFullFalse: req.full = QStringLiteral("false"); break;
        case TLSPSemanticTokenType::semtokenFull: req.full = QStringLiteral("true"); break;
        case TLSPSemanticTokenType::semtokenDelta: req.full = QStringLiteral("{\"delta\": true}"); break;
        }
    }
    return Params.AsJSON(true);
}

// Gives the params text for a request or notification; null Params gives a null string. Resolve
// requests send the bare item, not an object around it, hence the unwrapping. If the object's
// dynamic type does not match the kind, the case breaks out to the general serialization at the
// end.
QString ParamsToJson(TLSPKind Kind, const TLSPBaseParams* Params) {
    if (!Params) return QString();
    switch (Kind) {
    case lspInitialize:
        // The const_cast is there because InitializeParamsToJson writes requests.full into the
        // object. The caller's parameters are therefore modified, so the object passed for this
        // kind must not be declared const.
        if (auto* p = dynamic_cast<const TLSPInitializeParams*>(Params))
            return InitializeParamsToJson(const_cast<TLSPInitializeParams&>(*p));
        break;
    case lspDidSaveTextDocument:
    case lspCompletion: return Params->AsJSON(true);
    case lspCompletionItemResolve:
        if (auto* p = dynamic_cast<const TLSPCompletionItemResolveParams*>(Params))
            return TSerializer::AsJSON<TLSPCompletionItem>(p->completionItem, TJsonFormatting::None);
        break;
    case lspCodeActionResolve:
        if (auto* p = dynamic_cast<const TLSPCodeActionResolveParams*>(Params))
            return TSerializer::AsJSON<TLSPCodeAction>(p->codeAction, TJsonFormatting::None);
        break;
    case lspCodeLensResolve:
        if (auto* p = dynamic_cast<const TLSPCodeLensResolveParams*>(Params))
            return TSerializer::AsJSON<TLSPCodeLens>(p->codeLens, TJsonFormatting::None);
        break;
    case lspDocumentLinkResolve:
        if (auto* p = dynamic_cast<const TLSPDocumentLinkResolveParams*>(Params))
            return TSerializer::AsJSON<TLSPDocumentLink>(p->documentLink, TJsonFormatting::None);
        break;
    case lspInlayHintResolve:
        if (auto* p = dynamic_cast<const TLSPInlayHintResolveParams*>(Params))
            return TSerializer::AsJSON<TLSPInlayHint>(p->inlayHint, TJsonFormatting::None);
        break;
    default: break;
    }
    return Params->AsJSON(false);
}

// Builds the answer to a server's request. An error takes precedence over any result, since a
// response may carry just one of them. ResultForm selects the result: 1 is RawResult, inserted
// unchecked and so required to be valid JSON, 2 is null, 3 is an empty array, and other values
// serialize Result.
QString ResponseToJson(const TLSPVariant& Id, const TSerializer* Result, const TLSPResponseError* Error,
                       int ResultForm, const QString& RawResult) {
    QvLsp::TJsonWriter idw;
    // The id must return with the type it came with, or the server cannot match the answer:
    // integer 7 is written as 7 and the string "7" with quotes.
    switch (Id.Type()) {
    case TLSPVariant::TType::Integer: idw.Int(Id.AsInteger()); break;
    case TLSPVariant::TType::Unassigned:
    case TLSPVariant::TType::Null: idw.Null(); break;
    default: idw.String(Id.AsString()); break;  // escaped: a quote in an id keeps the answer valid JSON
    }
    QString head = QStringLiteral("{\"jsonrpc\": \"2.0\",\"id\": ") + idw.Text() + u',';
    if (Error) return head + QStringLiteral("\"error\": ") + Error->AsJSON(false) + u'}';
    QString result;
    switch (ResultForm) {
    case 1: result = RawResult; break;
    case 2: result = QStringLiteral("null"); break;
    case 3: result = QStringLiteral("[]"); break;
    default:
        if (Result) result = Result->AsJSON(false);
        break;
    }
    // Covers an empty RawResult and a missing Result. A successful response must have a result
    // member, so with id 7 the text is {"jsonrpc": "2.0","id": 7,"result": null}.
    if (result.isEmpty()) result = QStringLiteral("null");
    return head + QStringLiteral("\"result\": ") + result + u'}';
}

QString MessageTypeToText(int Type) {
    switch (Type) {
    case 1: return QStringLiteral("Error");
    case 2: return QStringLiteral("Warning");
    case 3: return QStringLiteral("Info");
    case 4: return QStringLiteral("Log");
    case 5: return QStringLiteral("Debug");
    default: return QString();
    }
}

// The return value says whether the response holds an error object, not whether its members were
// usable: an error without a valid code still gives true with Code 0. The outputs are reset first,
// so they are also defined when false is returned.
bool ReadResponseError(const QJsonObject& Response, int& Code, QString& Message) {
    Code = 0;
    Message.clear();
    const QJsonValue e = Response.value(QLatin1StringView("error"));
    if (!e.isObject()) return false;
    const QJsonObject o = e.toObject();
    const QJsonValue c = o.value(QLatin1StringView("code"));
    // A code outside int (or with a fraction) is no error code: it stays 0. The range is checked before the
    // conversion, which would be undefined beyond it.
    if (c.isDouble()) {
        const double d = c.toDouble();
        // NaN fails the comparisons, and 1.5 differs from its floor, so neither reaches the cast.
        // The limits of a 32-bit int are exact as doubles, so -32601 and both end values pass
        // unchanged.
        if (d >= double(INT_MIN) && d <= double(INT_MAX) && d == std::floor(d)) Code = int(d);
    }
    const QJsonValue m = o.value(QLatin1StringView("message"));
    if (m.isString())
        Message = m.toString();
    else if (m.isDouble())
        Message = QString::number(m.toDouble(), 'g', 17);
    return true;
}
