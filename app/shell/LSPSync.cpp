// The language-server messages of the editors: the document notifications that keep a server's copy in step
// and the requests of the editor events and commands. Each finds the server of the file and sends only what it
// takes.
#include "MainFormHelper.h"

#include "MainForm.h"
#include "Trace.h"
#include "app/dialogs/DigitsEdit.h"
#include "app/dialogs/SelectFileForm.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/FileType.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "lsp/XLSPClient.h"
#include "lsp/gui/LSPHint.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUuid>

using QvLsp::TLSPClient;

namespace {

// The helper finds its main form through its QObject parent; the cast gives null when that parent
// is missing or of another class, so callers test the result before use.
TMainForm* SyncFormOf(QObject* Helper) { return qobject_cast<TMainForm*>(Helper->parent()); }

// Cuts at the last slash first, so that a dot in a folder name is not taken for an extension. The
// dot stays in the result: "/a.d/x.tar.gz" gives ".gz", "/a.d/Makefile" gives an empty string and
// "/a.d/.rc" gives ".rc".
QString ExtensionOfPath(const QString& Path)
{
    // Without a slash lastIndexOf gives -1, and the cut then starts at 0 and keeps the whole path.
    const QString name = Path.mid(Path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

// Line comes first here, while the editor positions in this code are QPoints with the character in
// x and the line in y. Callers therefore pass y before x; swapped arguments would compile without
// a word.
QJsonObject JsonPosition(int Line, int Character)
{
    return QJsonObject{{QStringLiteral("line"), Line}, {QStringLiteral("character"), Character}};
}

// The URI comes from the same PathToFileUri that builds the keys of the lent, written and version
// records, so that a file has one spelling in messages and records.
QJsonObject JsonDocument(const QString& Path)
{
    return QJsonObject{{QStringLiteral("uri"), PathToFileUri(Path)}};
}

QString JsonText(const QJsonObject& O) { return QString::fromUtf8(QJsonDocument(O).toJson(QJsonDocument::Compact)); }

// The unwrapped caret, mouse or selection ends of an editor.
QPoint CaretPos(TQvMemo* M)
{
    // GetUnwrappedPos changes both values in place, from the row and column shown under word wrap
    // to the line and character of the text, which is what a server counts in.
    int x = M->CurX(), y = M->CurY();
    M->GetUnwrappedPos(x, y);
    return {x, y};
}

QPoint MousePos(TQvMemo* M)
{
    // The cursor position may come back negative; both parts are raised to 0 before they are
    // unwrapped, so that the lookup starts from a real row and column.
    const QPoint p = M->GetCaretXYAtCursor();
    int x = std::max(0, p.x()), y = std::max(0, p.y());
    M->GetUnwrappedPos(x, y);
    return {x, y};
}

// An editor without a line list counts as empty text.
QString WholeText(TQvMemo* M) { return M->Lines() ? M->Lines()->GetTextWithLinefeeds() : QString(); }

// Every open document of the six groups, in order.
template <typename Fn>
void ForEachOpenDocument(QObject* Helper, Fn&& F)
{
    // Without a main form or its document list nothing is visited and F is not called.
    TMainForm* form = SyncFormOf(Helper);
    if (!form || !form->Documents()) return;
    TDocuments* d = form->Documents();
    for (int g = 0; g < 6; ++g) {
        // A group without a page control is passed over by the test in the inner loop, and a tab
        // without an editor by the test on its memo.
        QTabWidget* pc = d->GetPageControlFromIndex(g);
        for (int i = 0; pc && i < pc->count(); ++i)
            if (TQvDocumentMemo* m = d->GetMemoControl(i, g)) F(m);
    }
}

// A strict order: two equal positions are not before one another. ShiftDiagnostics relies on this
// to count a position exactly at the end of a replaced range as lying after it.
bool Before(const TLSPPosition& A, const TLSPPosition& B)
{
    return A.line < B.line || (A.line == B.line && A.character < B.character);
}

}  // namespace

// Moves the ranges of the diagnostics along with the edits and tells whether one of them changed.
// The changes must come in the order they were made, since the range of each is measured in the
// text the earlier ones left.
bool TMainFormHelper::ShiftDiagnostics(TDiagnosticList& List, const QList<TLSPTextDocumentContentChangeEvent>& Changes)
{
    bool moved = false;
    for (const TLSPTextDocumentContentChangeEvent& c : Changes) {
        // A rangeLength of 1 serves as a mark for a whole-text record here, not as a length;
        // LSPSendDidChangeDocumentNotification reads it the same way.
        if (c.rangeLength == 1) continue;  // the whole text: nothing tells where a line went
        const TLSPPosition from = c.range.start, to = c.range.end;
        // The new text's breaks (CR LF, LF or CR) and the length of its last line.
        std::int64_t breaks = 0;
        // Stays 0 while no break is found, so that text without breaks counts in full as the last
        // line.
        qsizetype lastStart = 0;
        for (qsizetype i = 0; i < c.text.size(); ++i) {
            const QChar ch = c.text[i];
            // For CR LF the index steps onto the LF while ch still holds the CR: the pair counts
            // as one break and the last line starts after both.
            if (ch == u'\r' && i + 1 < c.text.size() && c.text[i + 1] == u'\n') ++i;
            if (ch == u'\r' || ch == u'\n') {
                ++breaks;
                lastStart = i + 1;
            }
        }
        const TLSPPosition newEnd{std::uint32_t(from.line + breaks),
                                  std::uint32_t((breaks ? 0 : from.character) + (c.text.size() - lastStart))};
        auto shift = [&](TLSPPosition& P) {
            const TLSPPosition old = P;
            // Replacing (3, 4) to (3, 6) by "x" puts the new end at (3, 5), and a position at (3,
            // 9) goes to 5 + (9 - 6) = 8. On a later line than the range's end just the line
            // number changes. The character is worked out first because its test needs the line as
            // it was before the move.
            if (!Before(P, to)) {
                // After the replaced range: the same distance from the new text's end.
                if (P.line == to.line) P.character = newEnd.character + (P.character - to.character);
                // The fields are unsigned and an edit that removes lines gives a negative
                // difference, so the sum is made in signed 64-bit numbers.
                P.line = std::uint32_t(std::int64_t(P.line) + std::int64_t(newEnd.line) - std::int64_t(to.line));
            } else if (Before(from, P) && Before(newEnd, P)) {
                // With (3, 4) to (3, 10) replaced by "ab" the new end is (3, 6): a position at (3,
                // 8) is pulled back to it, one at (3, 5) stays.
                P = newEnd;  // inside the replaced range: at most the new text's end
            }
            moved = moved || old.line != P.line || old.character != P.character;
        };
        // Both ends are moved on their own. A diagnostic whose whole range is deleted stays in the
        // list with its start and end on the same position.
        for (auto& d : List) {
            shift(d->Range.start);
            shift(d->Range.end);
        }
    }
    return moved;
}

// Gives the server for a request of this kind, or null when there is no editor, no server for the
// extension or no support for the kind. The pending edits are flushed before the lookup, thus also
// when the result is null. LanguageId is written just on success.
TLSPClient* TMainFormHelper::LSPClientFor(TQvMemo* AMemo, int Kind, QString* LanguageId)
{
    if (!AMemo) return nullptr;
    // Whatever the request is, the server has the editor's text first.
    AMemo->FlushLSPChanges();
    TLSPClient* client = nullptr;
    QString id;
    FindLSPFromExtension(ExtensionOfPath(AMemo->FilePath()), client, id);
    if (!client || !client->IsRequestSupported(TLSPKind(Kind))) return nullptr;
    if (LanguageId) *LanguageId = id;
    return client;
}

// ---- document notifications ----

void TMainFormHelper::LSPSendDidOpenNotification(TQvMemo* AMemo, TLSPClient* Sender)
{
    if (!AMemo) return;
    TLSPClient* client = nullptr;
    QString languageId;
    const QString name = FindLSPFromExtension(ExtensionOfPath(AMemo->FilePath()), client, languageId);
    // With a Sender the message goes to that server alone, and files whose extension belongs to
    // another server are left out. Without one the server found by the extension gets it.
    if (Sender) {
        if (name.isEmpty() || name != Sender->Id) return;
        client = Sender;
    }
    if (!client || !client->IsRequestSupported(lspDidOpenTextDocument)) return;
    TLSPDidOpenTextDocumentParams p;
    p.textDocument.uri = PathToFileUri(AMemo->FilePath());
    // Opened to the server for an outline or after an edit wrote it: closed first, so that the server hears one
    // open of the file.
    FLSPWrittenOpen.erase({client, p.textDocument.uri});
    // The records of outline answers still awaited go too: a late answer then finds nothing in
    // LSPReturnLentFile and cannot lead to a close of the document the editor now holds open.
    if (FLSPLentFiles.erase({client, p.textDocument.uri}) > 0) {
        for (auto it = FLSPLentAnswers.begin(); it != FLSPLentAnswers.end();)
            it = it->first.first == client && it->second == p.textDocument.uri ? FLSPLentAnswers.erase(it) : std::next(it);
        TLSPDidCloseTextDocumentParams c;
        c.textDocument.uri = p.textDocument.uri;
        client->SendNotification(lspDidCloseTextDocument, &c);
    }
    p.textDocument.languageId = languageId;
    // The server's copy starts at 0 while the editor's own counter runs on. The next didChange
    // carries that counter raised by one, so the numbers sent may jump but have to keep growing.
    p.textDocument.version = 0;
    // Edits not yet sent are in the text sent now: an answer computed for the text before them is for an older
    // version of the editor's counter.
    if (!AMemo->LSPInStep() || !AMemo->MemoChanges().isEmpty()) AMemo->SetVersion(AMemo->Version() + 1);
    if (client->IncludeText(lspDidOpenTextDocument, true)) p.textDocument.text = WholeText(AMemo);
    // Edits recorded before this point are in the text just sent: sent again as changes they would corrupt the
    // server's copy.
    AMemo->MemoChanges().clear();
    client->SendNotification(lspDidOpenTextDocument, &p);
    // Must be set before the code lens request below, which returns at once for an editor not yet
    // in step.
    AMemo->SetLSPSyncronized(true);
    // The editor gets the characters after which this server wants to be asked for completion. A
    // server that offers no completion leaves the editor's list as it was.
    if (const TLSPServerCapabilities* c = client->ServerCapabilities(); c && c->completionProvider) {
        QStringList triggers;
        for (const QString& t : c->completionProvider->triggerCharacters) triggers << t;
        AMemo->SetLSPTriggerArray(triggers);
    }
    LSPSendCodeLensRequest(AMemo);
}

void TMainFormHelper::LSPFlushOpenDocuments()
{
    // Editors whose file was not opened to a server are left out; their text goes whole with their
    // didOpen.
    ForEachOpenDocument(this, [](TQvDocumentMemo* m) {
        if (m->LSPSyncronized()) m->FlushLSPChanges();
    });
}

void TMainFormHelper::LSPNoteVersions(TLSPClient* Client, int Id)
{
    // An id of 0 or less means that no request went out, so callers can pass the result of a send
    // without testing it.
    if (!Client || Id <= 0) return;
    // Answers that never came are dropped when the record grows.
    if (FLSPAskedVersions.size() > 64) FLSPAskedVersions.erase(FLSPAskedVersions.begin());
    // Dropping one entry above 64 before adding one keeps the record at 65 entries at the most.
    // The entry maps the URI of each document in step to the version the server had when it was
    // asked.
    TLSPVersions& v = FLSPAskedVersions[{Client, Id}];
    ForEachOpenDocument(this, [&v](TQvDocumentMemo* m) {
        if (!m->LSPSyncronized()) return;
        // (its changes went before the request: LSPClientFor or the flush of all)
        m->FlushLSPChanges();
        v[PathToFileUri(m->FilePath())] = m->Version();
    });
}

// Hands the noted versions over once: the entry is moved out and erased, so a second call for the
// same id finds none. Found separates a request without a record from one made while no document
// was in step, as both give an empty map.
TMainFormHelper::TLSPVersions TMainFormHelper::LSPTakeVersions(TLSPClient* Client, int Id, bool* Found)
{
    const auto it = FLSPAskedVersions.find({Client, Id});
    if (Found) *Found = it != FLSPAskedVersions.end();
    if (it == FLSPAskedVersions.end()) return {};
    TLSPVersions v = std::move(it->second);
    FLSPAskedVersions.erase(it);
    return v;
}

void TMainFormHelper::LSPSendDidOpenNotificationForAllOpenFiles(TLSPClient* Sender)
{
    // The documents of separate windows come first once those windows exist; then the six groups in order.
    ForEachOpenDocument(this, [this, Sender](TQvDocumentMemo* m) { LSPSendDidOpenNotification(m, Sender); });
}

// Sends the recorded edits of an editor as one didChange and empties the record. It is the handler
// of OnMemoChange; a call with nothing recorded returns without a message, so repeated flushes
// cost no version number.
void TMainFormHelper::LSPSendDidChangeDocumentNotification(TQvMemo* AMemo)
{
    if (!AMemo || AMemo->MemoChanges().isEmpty()) return;
    // A clip's markers are no text of the file: its changes wait for its end and then go as one whole text.
    if (AMemo->HoldsChangesForLSP()) return;
    // The markers follow the text until the server publishes for it again.
    if (ShiftDiagnostics(AMemo->LSPDiagnostics(), AMemo->MemoChanges())) {
        AMemo->update();
        UpdateDiagnostics(AMemo);
    }
    const bool afterClip = AMemo->TakeWholeTextForLSP();
    TLSPClient* client = nullptr;
    QString id;
    FindLSPFromExtension(ExtensionOfPath(AMemo->FilePath()), client, id);
    // In the protocol 0 stands for no synchronisation, 1 for the whole text with each change and 2
    // for single edits.
    const int sync = client ? client->GetSyncKind() : 0;
    if (!client || sync == 0 || !client->IsRequestSupported(lspDidChangeTextDocument)) {
        // Nobody takes them: kept, they would grow without bound; the next didOpen sends the whole text anyway.
        AMemo->MemoChanges().clear();
        return;
    }
    TLSPDidChangeTextDocumentParams p;
    p.textDocument.uri = PathToFileUri(AMemo->FilePath());
    // Raised before it is sent, so that Version() afterwards names the text the server holds.
    // LSPNoteVersions stores this number to date an answer.
    AMemo->SetVersion(AMemo->Version() + 1);
    p.textDocument.version = AMemo->Version();
    // A server that takes whole texts gets one, and so does one that takes edits when a clip has
    // just ended or a whole-text record is among the changes.
    bool whole = sync == 1 || afterClip;
    for (const TLSPTextDocumentContentChangeEvent& e : AMemo->MemoChanges())
        if (e.rangeLength == 1) whole = true;  // a whole-text record replaces everything before it
    if (whole) {
        // The base type carries text without a range, which the protocol reads as a replacement of
        // the whole document.
        TLSPBaseTextDocumentContentChangeEvent all;
        all.text = WholeText(AMemo);
        p.contentChanges.emplace_back(all);
    } else {
        // The order of recording is kept, because the server applies each edit to the text left by
        // the one before it.
        p.contentChanges.reserve(std::size_t(AMemo->MemoChanges().size()));
        for (const TLSPTextDocumentContentChangeEvent& e : AMemo->MemoChanges()) p.contentChanges.emplace_back(e);
    }
    // Cleared ahead of the send and the hook: if either leads back into this method, it finds
    // nothing recorded and does not send the same edits twice.
    AMemo->MemoChanges().clear();
    client->SendNotification(lspDidChangeTextDocument, &p);
    if (OnLSPDocumentChanged) OnLSPDocumentChanged(AMemo);
}

void TMainFormHelper::LSPSendWillSaveNotification(TQvMemo* AMemo)
{
    // The lookup flushes the pending edits, so the server hears them before it hears of the save.
    TLSPClient* client = LSPClientFor(AMemo, lspWillSaveTextDocument);
    if (!client) return;
    TLSPWillSaveTextDocumentParams p;
    p.textDocument.uri = PathToFileUri(AMemo->FilePath());
    // The protocol's value for a save asked for by hand, as against one after a delay or a loss of
    // focus.
    p.reason = 1;
    client->SendNotification(lspWillSaveTextDocument, &p);
}

void TMainFormHelper::LSPSendDidSaveNotification(TQvMemo* AMemo)
{
    TLSPClient* client = LSPClientFor(AMemo, lspDidSaveTextDocument);
    if (!client) return;
    QJsonObject p{{QStringLiteral("textDocument"), JsonDocument(AMemo->FilePath())}};
    // The text member is left out altogether when the server did not ask for it, as an empty one
    // would tell it that the saved file is empty.
    if (client->IncludeText(lspDidSaveTextDocument, false)) p.insert(QStringLiteral("text"), WholeText(AMemo));
    client->SendNotification(lspDidSaveTextDocument, {}, nullptr, JsonText(p));
}

// Pending edits go out before the close. The editor's LSPSyncronized flag and its version are left
// as they are.
void TMainFormHelper::LSPSendDidCloseNotification(TQvMemo* AMemo)
{
    TLSPClient* client = LSPClientFor(AMemo, lspDidCloseTextDocument);
    if (!client) return;
    TLSPDidCloseTextDocumentParams p;
    p.textDocument.uri = PathToFileUri(AMemo->FilePath());
    client->SendNotification(lspDidCloseTextDocument, &p);
}

// ---- requests ----

void TMainFormHelper::PinLSPMenuPlace(TQvMemo* AMemo)
{
    // Keeps the place under the mouse for the commands of a menu, since the mouse has moved on by
    // the time one is chosen. Null removes the pin, and the position (-1, -1) then marks that
    // there is none.
    FLSPMenuMemo = AMemo;
    FLSPMenuPos = AMemo ? MousePos(AMemo) : QPoint(-1, -1);
}

QPoint TMainFormHelper::LSPMousePos(TQvMemo* AMemo)
{
    // The pinned place counts just for the editor it was taken in; another editor gets its own
    // mouse position.
    if (AMemo && FLSPMenuMemo == AMemo && FLSPMenuPos.x() >= 0) return FLSPMenuPos;
    return MousePos(AMemo);
}

namespace {

// A request at a position of the editor's file; its id when sent, else 0.
int SendAt(TLSPClient* Client, TLSPKind Kind, TQvMemo* M, QPoint Pos, QJsonObject Extra = {})
{
    // Lets callers hand over the result of LSPClientFor unchecked: no server means no message and
    // the id 0.
    if (!Client) return 0;
    QJsonObject p{{QStringLiteral("textDocument"), JsonDocument(M->FilePath())},
                  {QStringLiteral("position"), JsonPosition(Pos.y(), Pos.x())}};
    // Added after the two standard members, so an extra member of the same name would replace
    // them.
    for (auto it = Extra.begin(); it != Extra.end(); ++it) p.insert(it.key(), it.value());
    if (TraceMode > 0)
        WriteDebugTrace(QStringLiteral("LSPRequest - %1 | %2 | At=%3,%4").arg(KindToMethod(Kind), M->FilePath()).arg(Pos.x()).arg(Pos.y()));
    return Client->SendRequest(Kind, JsonText(p), QvLsp::TLSPResponseHandler());
}

}  // namespace

bool TMainFormHelper::LSPSendCompletionRequest(TQvMemo* AMemo)
{
    // An editor whose didOpen has not gone out is unknown to the server, which could not answer
    // for a position in it.
    if (!AMemo || !AMemo->LSPSyncronized()) return false;
    TLSPClient* client = LSPClientFor(AMemo, lspCompletion);
    // Read after LSPClientFor has flushed the edits, so that the position belongs to the text the
    // server now has.
    const QPoint at = CaretPos(AMemo);
    const int id = SendAt(client, lspCompletion, AMemo, at,
                          {{QStringLiteral("context"), QJsonObject{{QStringLiteral("triggerKind"), 1}}}});
    LSPNoteAsker(client, id, AMemo);
    LSPNoteNewest(client, lspCompletion, id);
    // Remembers what was asked: the line, the character and the text left of the caret. With the
    // caret at character 5 of "foo.bar" the last is "foo.b". A request that was not sent leaves
    // the former place standing.
    if (id != 0) FLSPCompletionPlace = {AMemo, at.y(), at.x(), LogicalLineText(AMemo, at.y()).left(at.x())};
    return id != 0;
}

void TMainFormHelper::LSPSendCompletionResolveRequest(TQvMemo* AMemo, const TQvCompletionItem& Item)
{
    if (!AMemo || !AMemo->LSPSyncronized()) return;
    TLSPClient* client = LSPClientFor(AMemo, lspCompletionItemResolve);
    if (!client) return;
    // The item goes back as it came, without what the server added for showing only.
    QJsonObject o{{QStringLiteral("label"), Item.label}, {QStringLiteral("kind"), Item.kind}};
    // Empty strings are left out, so that the server does not take them for values it gave itself.
    auto text = [&o](const char* Key, const QString& V) {
        if (!V.isEmpty()) o.insert(QLatin1String(Key), V);
    };
    text("detail", Item.detail);
    text("sortText", Item.sortText);
    text("filterText", Item.filterText);
    text("insertText", Item.insertText);
    if (Item.preselect) o.insert(QStringLiteral("preselect"), true);
    if (Item.insertTextFormat) o.insert(QStringLiteral("insertTextFormat"), Item.insertTextFormat);
    if (Item.insertTextMode) o.insert(QStringLiteral("insertTextMode"), Item.insertTextMode);
    // These four are kept as raw JSON and go back unchanged. The data member matters most, since a
    // server may use it to recognise its own item.
    for (const auto& [key, value] : {std::pair{"textEdit", &Item.textEdit}, std::pair{"commitCharacters", &Item.commitCharacters},
                                     std::pair{"command", &Item.command}, std::pair{"data", &Item.data}})
        if (!value->isUndefined() && !value->isNull()) o.insert(QLatin1String(key), *value);
    client->SendRequest(lspCompletionItemResolve, JsonText(o), QvLsp::TLSPResponseHandler());
}

bool TMainFormHelper::LSPSendHoverRequest(TQvMemo* AMemo)
{
    if (!AMemo) return false;
    TLSPClient* client = LSPClientFor(AMemo, lspHover);
    // Takes the live mouse position and not LSPMousePos: a place pinned for a menu must not decide
    // what a hover shows.
    const int id = SendAt(client, lspHover, AMemo, MousePos(AMemo));
    LSPNoteAsker(client, id, AMemo);
    LSPNoteNewest(client, lspHover, id);
    return id != 0;
}

bool TMainFormHelper::LSPSendSignatureHelpRequest(TQvMemo* AMemo)
{
    if (!AMemo || !AMemo->LSPSyncronized()) return false;
    TLSPClient* client = LSPClientFor(AMemo, lspSignatureHelp);
    // Asks at the caret, where the arguments are being typed, and not at the mouse.
    const int id = SendAt(client, lspSignatureHelp, AMemo, CaretPos(AMemo));
    LSPNoteAsker(client, id, AMemo);
    LSPNoteNewest(client, lspSignatureHelp, id);
    return id != 0;
}

// The requests for declaration, definition, type definition and implementation share one pattern:
// they ask at the pinned menu place or else at the mouse, and send nothing when the server lacks
// the kind.
void TMainFormHelper::LSPSendGotoDeclarationRequest(TQvMemo* AMemo)
{
    if (AMemo) SendAt(LSPClientFor(AMemo, lspGotoDeclaration), lspGotoDeclaration, AMemo, LSPMousePos(AMemo));
}

void TMainFormHelper::LSPSendGotoDefinitionRequest(TQvMemo* AMemo)
{
    if (AMemo) SendAt(LSPClientFor(AMemo, lspGotoDefinition), lspGotoDefinition, AMemo, LSPMousePos(AMemo));
}

void TMainFormHelper::LSPSendGotoTypeDefinitionRequest(TQvMemo* AMemo)
{
    if (AMemo)
        SendAt(LSPClientFor(AMemo, lspGotoTypeDefinition), lspGotoTypeDefinition, AMemo, LSPMousePos(AMemo));
}

void TMainFormHelper::LSPSendGotoImplementationRequest(TQvMemo* AMemo)
{
    if (AMemo)
        SendAt(LSPClientFor(AMemo, lspGotoImplementation), lspGotoImplementation, AMemo, LSPMousePos(AMemo));
}

void TMainFormHelper::LSPSendFindReferencesRequest(TQvMemo* AMemo)
{
    if (!AMemo) return;
    TLSPClient* client = LSPClientFor(AMemo, lspReferences);
    if (!client) return;
    if (AMemo->LSPHoverHint() && AMemo->LSPHoverHint()->isVisible()) AMemo->HideHint();
    // A fresh token for each search, set before the request goes out. Progress the server reports
    // for an earlier search carries the old token and no longer matches.
    FFindReferencesGUID = QUuid::createUuid().toString(QUuid::WithBraces);
    SendAt(client, lspReferences, AMemo, LSPMousePos(AMemo),
           {{QStringLiteral("context"), QJsonObject{{QStringLiteral("includeDeclaration"), true}}},
            {QStringLiteral("partialResultToken"), QString()},
            {QStringLiteral("workDoneToken"), FFindReferencesGUID}});
}

void TMainFormHelper::LSPSendDocumentHighlightRequest(TQvMemo* AMemo)
{
    if (!AMemo) return;
    TLSPClient* client = LSPClientFor(AMemo, lspDocumentHighlight);
    LSPNoteAsker(client, SendAt(client, lspDocumentHighlight, AMemo, LSPMousePos(AMemo)), AMemo);
}

// Asks for the outline of a file by path, whether or not an editor holds it. Returns -1 when no
// server takes the request, else what SendRequest gave; Sent receives the server, as ids are kept
// per server in the records here.
int TMainFormHelper::LSPSendDocumentSymbolsRequest(const QString& sz, TLSPClient** Sent)
{
    TLSPClient* client = nullptr;
    QString id;
    if (Sent) *Sent = nullptr;
    FindLSPFromExtension(ExtensionOfPath(sz), client, id);
    if (!client || !client->IsRequestSupported(lspDocumentSymbol)) return -1;
    if (Sent) *Sent = client;
    // A file no editor holds is unknown to the server (clangd answers with an error): it is opened to the
    // server from disk for the request and closed again with the answer. So is one whose editor is still being
    // opened (a jump from the panel into a closed file asks for its outline before the editor's didOpen).
    TMainForm* form = SyncFormOf(this);
    TQvMemo* editor = form && form->Documents() ? form->Documents()->GetMemoControl(sz) : nullptr;
    const bool open = editor && editor->LSPSyncronized();
    if (open) editor->FlushLSPChanges();   // the outline of the text as it is
    const QString uri = PathToFileUri(sz);
    // A file lent already is not opened a second time; the new request then uses the copy the
    // server has. The opening must come before the request, which would otherwise name an unknown
    // file.
    if (!open && !FLSPLentFiles.contains({client, uri}) && client->IsRequestSupported(lspDidOpenTextDocument))
        LSPLendFile(client, sz, uri, id);
    const int request = client->SendRequest(lspDocumentSymbol, JsonText({{QStringLiteral("textDocument"), JsonDocument(sz)}}),
                                            QvLsp::TLSPResponseHandler());
    // Ties the file to this answer. With two outlines asked for the same lent file there are two
    // entries, and the file stays open until both are gone.
    if (FLSPLentFiles.contains({client, uri})) FLSPLentAnswers[{client, request}] = uri;
    return request;
}

void TMainFormHelper::LSPLendFile(TLSPClient* Client, const QString& Path, const QString& Uri, const QString& LanguageId)
{
    // ReadTextFileDetect reports the encoding and the byte order mark through these; just the text
    // is used, as the message carries it as a JSON string.
    int encoding = 0;
    bool bom = false;
    TLSPDidOpenTextDocumentParams p;
    p.textDocument.uri = Uri;
    p.textDocument.languageId = LanguageId;
    p.textDocument.version = 0;
    p.textDocument.text = ReadTextFileDetect(Path, encoding, bom);
    Client->SendNotification(lspDidOpenTextDocument, &p);
    // This entry makes the file close later. Callers must have checked or erased it before,
    // because the protocol allows one open at a time for a document.
    FLSPLentFiles.insert({Client, Uri});
}

void TMainFormHelper::LSPReturnLentFile(TLSPClient* Client, int Id)
{
    // Ids without an entry do nothing, so this can be called for answers that have no lent file.
    const auto it = FLSPLentAnswers.find({Client, Id});
    if (it == FLSPLentAnswers.end()) return;
    // Copied before the erase, which destroys the string the iterator points to. The erase in turn
    // must precede the check below, which would otherwise find this very entry and keep the file
    // open.
    const QString uri = it->second;
    FLSPLentAnswers.erase(it);
    LSPCloseLentFileIfDone(Client, uri);
}

void TMainFormHelper::LSPCloseLentFileIfDone(TLSPClient* Client, const QString& Uri)
{
    // Another request for the file still waits for its answer, or the server has not read a written file yet.
    for (const auto& [key, u] : FLSPLentAnswers)
        if (key.first == Client && u == Uri) return;
    if (FLSPWrittenOpen.count({Client, Uri})) return;
    // No entry means the file is not lent, for instance because an editor has taken it over with
    // its own didOpen; a close sent now would take that document from the server.
    if (FLSPLentFiles.erase({Client, Uri}) == 0) return;
    TLSPDidCloseTextDocumentParams p;
    p.textDocument.uri = Uri;
    Client->SendNotification(lspDidCloseTextDocument, &p);
}

// Tells the servers of files changed on disk and opens each file to its server for a while. The
// paths must be files that no editor has open, as nothing here looks for an editor and the server
// would hear a second open.
void TMainFormHelper::LSPAnnounceWrittenFiles(const QStringList& Paths)
{
    // Collected per server, so that each gets one watched-files message for the whole list.
    std::map<TLSPClient*, QJsonArray> changed;
    for (const QString& path : Paths) {
        TLSPClient* client = nullptr;
        QString languageId;
        FindLSPFromExtension(ExtensionOfPath(path), client, languageId);
        if (!client || !client->Initialized()) continue;
        const QString uri = PathToFileUri(path);
        // Type 2 is the protocol's value for a changed file. It is noted before the test for
        // didOpen, so a server that takes no documents still hears of the change.
        changed[client].append(QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("type"), 2}});
        if (!client->IsRequestSupported(lspDidOpenTextDocument)) continue;
        // Lent already (for an outline, or by the last edit): closed first, so that it hears one open.
        if (FLSPLentFiles.erase({client, uri}) > 0) {
            TLSPDidCloseTextDocumentParams c;
            c.textDocument.uri = uri;
            client->SendNotification(lspDidCloseTextDocument, &c);
        }
        LSPLendFile(client, path, uri, languageId);
        // The number tells one opening from the next. If a file is written twice, with openings 4
        // and 5, the timer of 4 finds 5 in the record and does nothing; the timer of 5 closes the
        // file.
        const int opening = ++FLSPWrittenOpenings;
        FLSPWrittenOpen[{client, uri}] = opening;
        // A server that publishes no diagnostics for it gets it closed after a while.
        QTimer::singleShot(kLSPWrittenOpenMs, this, [this, client = QPointer<TLSPClient>(client), uri, opening] {
            // The server may have been deleted while the timer ran, and the guarded pointer is
            // null then. The timer itself is bound to the helper and does not fire after the
            // helper is gone.
            if (!client) return;
            const auto it = FLSPWrittenOpen.find({client.data(), uri});
            if (it == FLSPWrittenOpen.end() || it->second != opening) return;
            // Erased first, because LSPCloseLentFileIfDone keeps a file open as long as this entry
            // exists. An outline answer still awaited keeps it open even so, and that answer
            // closes it.
            FLSPWrittenOpen.erase(it);
            LSPCloseLentFileIfDone(client, uri);
        });
    }
    for (auto& [client, changes] : changed)
        client->SendNotification(lspDidChangeWatchedFiles, {}, nullptr, JsonText({{QStringLiteral("changes"), changes}}));
    if (TraceMode > 0 && !Paths.isEmpty())
        WriteDebugTrace(QStringLiteral("LSPWrittenFiles - Announced: ") + Paths.join(QStringLiteral(" ; ")));
}

void TMainFormHelper::LSPSendWorkspaceSymbolsRequest(const QString& s, const QString& sz)
{
    TLSPClient* client = nullptr;
    QString id;
    FindLSPFromExtension(ExtensionOfPath(sz), client, id);
    // Without a file (or one no server takes): the active document's server, else the first running server that
    // searches its workspace.
    if (!client || !client->IsRequestSupported(lspWorkspaceSymbol)) {
        TMainForm* form = SyncFormOf(this);
        if (TQvMemo* m = form && form->Documents() ? form->Documents()->GetMemoControl() : nullptr)
            FindLSPFromExtension(ExtensionOfPath(m->FilePath()), client, id);
        if (!client || !client->IsRequestSupported(lspWorkspaceSymbol)) {
            // Forgets a server that was found but does not search, so that it is not used when the
            // loop finds none either.
            client = nullptr;
            for (const auto& c : FLSPClients)
                if (c && c->IsRequestSupported(lspWorkspaceSymbol)) {
                    client = c;
                    break;
                }
        }
    }
    if (!client) return;
    // The workspace's symbols of the texts as they are in the editors.
    LSPFlushOpenDocuments();
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral("LSPRequest - workspace/symbol | %1 | Query=%2").arg(sz, s));
    LSPNoteNewest(client, lspWorkspaceSymbol,
                  client->SendRequest(lspWorkspaceSymbol, JsonText({{QStringLiteral("query"), s}}), QvLsp::TLSPResponseHandler()));
}

void TMainFormHelper::LSPSendCodeActionRequest(TQvMemo* AMemo, bool bQuickfix)
{
    TLSPClient* client = LSPClientFor(AMemo, lspCodeAction);
    if (!client) return;
    QPoint start, end;
    // A selection is sent as the range; without one the range is empty, with both ends at the
    // pinned menu place or the mouse.
    if (AMemo->CanCopy()) {
        int sx = AMemo->SelStartX(), sy = AMemo->SelStartY(), ex = AMemo->SelEndX(), ey = AMemo->SelEndY();
        AMemo->GetUnwrappedPos(sx, sy);
        AMemo->GetUnwrappedPos(ex, ey);
        start = {sx, sy};
        end = {ex, ey};
    } else {
        start = end = LSPMousePos(AMemo);
    }
    QJsonArray only;
    if (bQuickfix) {
        only << QStringLiteral("quickfix");
    } else {
        for (const char* k : {"quickfix", "refactor", "refactor.extract", "refactor.inline", "refactor.rewrite", "source",
                              "source.organizeImports"})
            only << QString::fromLatin1(k);
    }
    // A diagnostic goes along when the request range lies inside its range, positions compared as (line,
    // character) pairs: a range from line 3 character 10 to line 5 character 2 holds line 4 character 0.
    auto before = [](std::uint32_t L1, std::uint32_t C1, std::uint32_t L2, std::uint32_t C2) {
        return L1 < L2 || (L1 == L2 && C1 <= C2);
    };
    QJsonArray diagnostics;
    for (const auto& d : AMemo->LSPDiagnostics()) {
        // The comparison includes equality, so a place exactly on the start or the end of a
        // diagnostic still takes it along.
        if (!before(d->Range.start.line, d->Range.start.character, std::uint32_t(start.y()), std::uint32_t(start.x())) ||
            !before(std::uint32_t(end.y()), std::uint32_t(end.x()), d->Range.end.line, d->Range.end.character))
            continue;
        QJsonObject o{{QStringLiteral("range"),
                       QJsonObject{{QStringLiteral("start"), JsonPosition(int(d->Range.start.line), int(d->Range.start.character))},
                                   {QStringLiteral("end"), JsonPosition(int(d->Range.end.line), int(d->Range.end.character))}}},
                      {QStringLiteral("severity"), d->Severity},
                      {QStringLiteral("message"), d->MessageStr}};
        // The data is kept as JSON text and may be a bare value, which QJsonDocument does not
        // parse on its own. Wrapped in brackets, 42 becomes [42] and its first element is the
        // value; text that does not parse leaves the member out.
        if (!d->data.isEmpty()) {
            const QJsonDocument data = QJsonDocument::fromJson(QByteArray("[") + d->data.toUtf8() + "]");
            if (data.isArray() && !data.array().isEmpty()) o.insert(QStringLiteral("data"), data.array().first());
        }
        diagnostics << o;
    }
    const QJsonObject p{
        {QStringLiteral("textDocument"), JsonDocument(AMemo->FilePath())},
        {QStringLiteral("range"), QJsonObject{{QStringLiteral("start"), JsonPosition(start.y(), start.x())},
                                              {QStringLiteral("end"), JsonPosition(end.y(), end.x())}}},
        {QStringLiteral("context"), QJsonObject{{QStringLiteral("diagnostics"), diagnostics}, {QStringLiteral("only"), only}}}};
    // The actions may touch other documents as well, so those have to be up to date too, not just
    // the one asked about.
    LSPFlushOpenDocuments();
    const int id = client->SendRequest(lspCodeAction, JsonText(p), QvLsp::TLSPResponseHandler());
    LSPNoteAsker(client, id, AMemo);
    // Follows the send because the id is known just then. The versions let the answer be checked
    // against edits made in the meantime.
    LSPNoteVersions(client, id);
}

void TMainFormHelper::LSPSendCodeLensRequest(TQvMemo* AMemo)
{
    // Also called at the end of LSPSendDidOpenNotification, which has set the flag by then.
    if (!AMemo || !AMemo->LSPSyncronized()) return;
    TLSPClient* client = LSPClientFor(AMemo, lspCodeLens);
    if (!client) return;
    client->SendRequest(lspCodeLens, JsonText({{QStringLiteral("textDocument"), JsonDocument(AMemo->FilePath())}}),
                        QvLsp::TLSPResponseHandler());
}

void TMainFormHelper::LSPSendExecuteCommand(TQvMemo* AMemo, const QString& Command, const QString& ArgumentsJson)
{
    TLSPClient* client = LSPClientFor(AMemo, lspWorkspaceExecuteCommand);
    if (client) client->SendExecuteCommandRequest(Command, ArgumentsJson);
}

namespace {

// The formatting dialog's options, or false when it was not accepted.
bool FormattingOptions(TMainFormHelper& H, TQvMemo* M, bool Selection, QJsonObject& Options)
{
    TFormattingOptionsForm* dlg = H.LSPFormatOptions();
    if (!dlg) return false;
    dlg->FFormatSelection = Selection;
    // The dialog starts from the tab size of this editor; the other options keep the state the
    // dialog has.
    dlg->Edit1->setText(QString::number(M->TabSize()));
    // The hook, when set, stands in for the modal dialog and its result counts as the user's
    // answer.
    const bool ok = H.OnRunFormattingOptions ? H.OnRunFormattingOptions(*dlg) : dlg->exec() == QDialog::Accepted;
    if (!ok) return false;
    Options = QJsonObject{{QStringLiteral("tabSize"), dlg->Edit1->text().toInt()},
                          {QStringLiteral("insertSpaces"), dlg->cbInsertSpaces->isChecked()},
                          {QStringLiteral("trimTrailingWhitespace"), dlg->cbTrimTrailingSpaces->isChecked()},
                          {QStringLiteral("insertFinalNewline"), dlg->cbInsertFinalNewline->isChecked()},
                          {QStringLiteral("trimFinalNewlines"), dlg->cbTrimFinalNewlines->isChecked()}};
    return true;
}

}  // namespace

void TMainFormHelper::LSPSendFormatDocumentRequest(TQvMemo* AMemo)
{
    TLSPClient* client = LSPClientFor(AMemo, lspDocumentFormatting);
    QJsonObject options;
    // The server is tested first, so the dialog does not open when nobody could format the file. A
    // cancelled dialog sends nothing.
    if (!client || !FormattingOptions(*this, AMemo, false, options)) return;
    const int id = client->SendRequest(lspDocumentFormatting,
                        JsonText({{QStringLiteral("textDocument"), JsonDocument(AMemo->FilePath())},
                                  {QStringLiteral("options"), options},
                                  {QStringLiteral("workDoneToken"), QString()}}),
                        QvLsp::TLSPResponseHandler());
    LSPNoteAsker(client, id, AMemo);
    LSPNoteVersions(client, id);
}

void TMainFormHelper::LSPSendRangeFormatDocumentRequest(TQvMemo* AMemo)
{
    TLSPClient* client = LSPClientFor(AMemo, lspDocumentRangeFormatting);
    QJsonObject options;
    if (!client || !FormattingOptions(*this, AMemo, true, options)) return;
    // The ends are read as shown on screen and unwrapped as pairs; the server would otherwise
    // format other lines whenever word wrap is on.
    int sx = AMemo->SelStartX(), sy = AMemo->SelStartY(), ex = AMemo->SelEndX(), ey = AMemo->SelEndY();
    AMemo->GetUnwrappedPos(sx, sy);
    AMemo->GetUnwrappedPos(ex, ey);
    const int id = client->SendRequest(lspDocumentRangeFormatting,
                        JsonText({{QStringLiteral("textDocument"), JsonDocument(AMemo->FilePath())},
                                  {QStringLiteral("range"), QJsonObject{{QStringLiteral("start"), JsonPosition(sy, sx)},
                                                                        {QStringLiteral("end"), JsonPosition(ey, ex)}}},
                                  {QStringLiteral("options"), options},
                                  {QStringLiteral("workDoneToken"), QString()}}),
                        QvLsp::TLSPResponseHandler());
    LSPNoteAsker(client, id, AMemo);
    LSPNoteVersions(client, id);
}

void TMainFormHelper::LSPSendRenameRequest(TQvMemo* AMemo, const QString& NewName)
{
    if (!AMemo) return;
    TLSPClient* client = LSPClientFor(AMemo, lspRename);
    // A rename may change every open document: each has sent its text.
    if (client) LSPFlushOpenDocuments();
    const int id = SendAt(client, lspRename, AMemo, LSPMousePos(AMemo), {{QStringLiteral("newName"), NewName}});
    // A rename that was not sent has the id 0 and leaves no record.
    LSPNoteVersions(client, id);
}

// ---- editor events ----

void TMainFormHelper::SetLSPMemoEvents(TQvMemo* Memo)
{
    if (!Memo) return;
    // Gives null when the sender is not an editor; the methods called below accept that and send
    // nothing.
    auto memoOf = [](QObject* Sender) { return qobject_cast<TQvMemo*>(Sender); };
    // The handlers are assigned, not added, so setting up the same editor again replaces them and
    // no message goes out twice. They hold this helper, which must therefore outlive the events of
    // the editor.
    Memo->OnMemoChange = [this, memoOf](QObject* Sender) { LSPSendDidChangeDocumentNotification(memoOf(Sender)); };
    Memo->OnMemoCompletionLSP = [this, memoOf](QObject* Sender) { LSPSendCompletionRequest(memoOf(Sender)); };
    Memo->OnMemoCompletionResolveLSP = [this, memoOf](QObject* Sender, const TQvCompletionItem& Item) {
        LSPSendCompletionResolveRequest(memoOf(Sender), Item);
    };
    // The flag tells the editor whether a request went out; the answer itself comes later.
    Memo->OnLSPSignatureHint = [this, memoOf](QObject* Sender, bool& bSent) {
        bSent = LSPSendSignatureHelpRequest(memoOf(Sender));
    };
    Memo->OnHoverRequest = [this, memoOf](QObject* Sender, bool& bValue) { bValue = LSPSendHoverRequest(memoOf(Sender)); };
    Memo->OnGotoDeclarationLSP = [this, memoOf](QObject* Sender) { LSPSendGotoDeclarationRequest(memoOf(Sender)); };
    Memo->OnMemoLSPHoverLinkAction = [this](QObject*, const QString& HRef) { LSPHoverLinkAction(HRef); };
    // The server's hover popup takes the editor's hover slot (in place of the editor's plain stand-in).
    if (!qobject_cast<TLSPHoverHintForm*>(Memo->LSPHoverHint())) {
        // An existing server popup is kept, so a repeated call changes nothing here. Another
        // widget is deleted later, from the event loop, since it may still be handling an event.
        // The new popup is given the editor as its parent.
        if (QWidget* old = Memo->LSPHoverHint()) old->deleteLater();
        Memo->SetLSPHoverHint(new TLSPHoverHintForm(Memo));
    }
}
