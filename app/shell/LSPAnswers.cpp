// The servers' answers in the editors: the completion list, resolved items, the hover popup and its links, the
// signature hint, highlighted occurrences, diagnostics and the servers' messages. Completion, hover, signature
// help and highlights land only in the editor that asked, and only while it is still the active one.
#include "MainFormHelper.h"

#include "MainForm.h"
#include "Trace.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/projects/ProjectForm.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "lsp/XLSPClient.h"
#include "lsp/XLSPEditResults.h"
#include "lsp/XLSPFunctions.h"
#include "lsp/XLSPNavResults.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMessageBox>

using QvLsp::TLSPClient;

namespace {

// The cast gives null when the helper has no parent or its parent is not a TMainForm, so callers
// test the result before using it.
TMainForm* AnswerFormOf(QObject* Helper) { return qobject_cast<TMainForm*>(Helper->parent()); }

// The active document's editor when it is a full editor.
TQvMemo* ActiveFullMemo(QObject* Helper)
{
    TMainForm* form = AnswerFormOf(Helper);
    if (!form || !form->Documents()) return nullptr;
    return form->Documents()->GetMemoControl();
}

}  // namespace

QString LogicalLineText(TQvMemo* Memo, int Line)
{
    int x = 0, row = Line;
    // Line counts without word wrap, while GetUnwrappedLine is handed the row that GetWrappedPos
    // writes back into row. With wrapped lines above, the two numbers differ.
    Memo->GetWrappedPos(x, row);
    return Memo->GetUnwrappedLine(row);
}

namespace {

// Blanks and control characters off both ends.
QString TrimLabel(const QString& s)
{
    // The kept part is [b, e). Two blanks, "max", a blank and a tab (size 7) end with b = 2 and e
    // = 5, so mid(2, 3) gives "max". In an all-blank string b meets e and the result is empty.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= u' ') ++b;
    while (e > b && s.at(e - 1).unicode() <= u' ') --e;
    return s.mid(b, e - b);
}

QJsonObject JsonOfPosition(const TLSPPosition& p)
{
    return {{QStringLiteral("line"), int(p.line)}, {QStringLiteral("character"), int(p.character)}};
}

QJsonObject JsonOfRange(const TLSPRange& r)
{
    return {{QStringLiteral("start"), JsonOfPosition(r.start)}, {QStringLiteral("end"), JsonOfPosition(r.end)}};
}

// Raw JSON (any value) as a JSON value; undefined when empty or not JSON.
QJsonValue JsonOfRaw(const QString& Raw)
{
    // Undefined is kept apart from JSON null: a Raw of null comes back as a null value, not as
    // undefined.
    if (Raw.trimmed().isEmpty()) return QJsonValue(QJsonValue::Undefined);
    // The brackets let a bare value parse as well as an object or array: 7 becomes [7] and element
    // 0 is the number. Text that does not parse gives a document that is no array, hence
    // undefined.
    const QJsonDocument d = QJsonDocument::fromJson(QStringLiteral("[%1]").arg(Raw).toUtf8());
    return d.isArray() && !d.array().isEmpty() ? d.array().at(0) : QJsonValue(QJsonValue::Undefined);
}

// Used for listed and for resolved items alike. Both callers pass the label through TrimLabel, so
// an item keeps the same label form in both.
TQvCompletionItem MemoItemOf(const TLSPCompletionItem& c, const QString& Label)
{
    TQvCompletionItem it;
    it.resolved = false;
    it.label = Label;
    it.kind = c.kind;
    it.detail = c.detail;
    it.deprecated = c.deprecated;
    it.preselect = c.preselect;
    it.sortText = c.sortText;
    it.filterText = c.filterText;
    it.insertText = c.insertText;
    it.insertTextFormat = int(c.insertTextFormat);
    it.insertTextMode = int(c.insertTextMode);
    // The edit's own text wins and textEditText is only the fallback; the ranges come from
    // c.textEdit either way. When both texts are empty, it.textEdit stays unset and insertText is
    // still there.
    const QString newText = !c.textEdit.newText.isEmpty() ? c.textEdit.newText : c.textEditText;
    if (!newText.isEmpty())
        it.textEdit = QJsonObject{{QStringLiteral("newText"), newText},
                                  {QStringLiteral("insert"), JsonOfRange(c.textEdit.insert)},
                                  {QStringLiteral("replace"), JsonOfRange(c.textEdit.replace)},
                                  {QStringLiteral("range"), JsonOfRange(c.textEdit.range)}};
    if (!c.additionalTextEdits.empty()) {
        QJsonArray edits;
        for (const auto& e : c.additionalTextEdits)
            edits.append(QJsonObject{{QStringLiteral("range"), JsonOfRange(e.range)}, {QStringLiteral("newText"), e.newText}});
        it.additionalTextEdits = edits;
    }
    if (!c.commitCharacters.empty()) {
        QJsonArray chars;
        for (const auto& ch : c.commitCharacters) chars.append(ch);
        it.commitCharacters = chars;
    }
    if (!c.command.command.isEmpty()) {
        QJsonObject cmd{{QStringLiteral("title"), c.command.title}, {QStringLiteral("command"), c.command.command}};
        // Arguments that are empty or do not parse leave the key out altogether, rather than
        // adding it with a null.
        if (const QJsonValue a = JsonOfRaw(c.command.arguments); !a.isUndefined()) cmd.insert(QStringLiteral("arguments"), a);
        it.command = cmd;
    }
    it.data = JsonOfRaw(c.data);
    const TLSPMarkupContent doc = c.DocumentationContent();
    // Both documentation fields get the same text, whatever kind of markup the server declared.
    it.documentation = doc.value;
    it.documentationMarkup = doc.value;
    return it;
}

// A marked string as hover text: a fenced block (without the language) when it has a language. The program's
// own breaks are line feeds.
QString MarkedText(const TLSPMarkedString& m)
{
    // Language "cpp" with value "int x;" gives a line of three backticks, then int x; and a
    // closing line of three backticks. Without a language the value passes through unchanged.
    if (m.language.isEmpty()) return m.value;
    return QStringLiteral("```\n") + m.value + QStringLiteral("\n```\n");
}

}  // namespace

// ---- the asking editor ----

void TMainFormHelper::LSPNoteAsker(TLSPClient* Client, int Id, TQvMemo* Memo)
{
    if (!Client || Id == 0 || !Memo) return;
    // Old entries of answers that never came are dropped when the record grows.
    if (FLSPAskers.size() > 256) {
        // Entries whose editor is gone are erased throughout the walk; living ones go too, in map
        // order, while more than 128 remain. With 257 living entries the first 129 are dropped and
        // 128 stay. An answer to a dropped request finds no asker and is ignored.
        for (auto it = FLSPAskers.begin(); it != FLSPAskers.end();)
            it = it->second.isNull() || FLSPAskers.size() > 128 ? FLSPAskers.erase(it) : std::next(it);
    }
    FLSPAskers[{Client, Id}] = Memo;
}

// Works once for each recorded request: the entry is erased whether or not the editor qualifies,
// so a second call with the same id gives null. Null also means that the request is unknown, that
// the editor was destroyed, or that another one is active now.
TQvMemo* TMainFormHelper::LSPAskerIfActive(TLSPClient* Client, int Id)
{
    const auto it = FLSPAskers.find({Client, Id});
    if (it == FLSPAskers.end()) return nullptr;
    // The pointer is copied out first, because erasing the entry invalidates the iterator. A
    // QPointer turns null when the editor is destroyed, so no dangling pointer is compared below.
    const QPointer<TQvMemo> asker = it->second;
    FLSPAskers.erase(it);
    TQvMemo* active = ActiveFullMemo(this);
    return asker && asker == active ? active : nullptr;
}

void TMainFormHelper::LSPNoteNewest(TLSPClient* Client, int Kind, int Id)
{
    if (!Client || Id <= 0) return;
    // One id is held for each client and kind, so a newer request overwrites the older one.
    FLSPNewest[{Client, Kind}] = Id;
}

bool TMainFormHelper::LSPReplaced(TLSPClient* Client, int Kind, int Id) const
{
    const auto it = FLSPNewest.find({Client, Kind});
    // If requests 12 and then 15 of one kind were noted, answer 12 is replaced and answer 15 is
    // not. With nothing noted for the kind, no answer counts as replaced.
    return it != FLSPNewest.end() && Id != it->second;
}

void TMainFormHelper::LSPForgetRequests(TLSPClient* Client)
{
    // Files lent to the last run: the new one has none open.
    std::erase_if(FLSPLentFiles, [Client](const auto& e) { return e.first == Client; });
    // These four maps are keyed by a pair whose first half is the client, unlike FLSPLentFiles
    // above. An entry left behind could match a later request that happens to carry the same id.
    const auto ofClient = [Client](const auto& e) { return e.first.first == Client; };
    std::erase_if(FLSPLentAnswers, ofClient);
    std::erase_if(FLSPWrittenOpen, ofClient);
    std::erase_if(FLSPNewest, ofClient);
    std::erase_if(FLSPAskers, ofClient);
}

// True while the caret is still in the word the list was asked for. With Column 8, a caret now at
// 10 and "le" typed in between, the list fits; had a space been typed there, it would not.
bool TMainFormHelper::LSPCompletionStillFits(TQvMemo* Memo) const
{
    const TLSPCompletionPlace& p = FLSPCompletionPlace;
    if (!Memo || p.Memo != Memo) return false;
    int x = Memo->CurX(), y = Memo->CurY();
    // CurX and CurY follow the wrapped display; the call rewrites both in place to the unwrapped
    // position, which is what the recorded place is compared with.
    Memo->GetUnwrappedPos(x, y);
    if (y != p.Line || x < p.Column) return false;
    const QString line = LogicalLineText(Memo, y);
    // The caret can be past the end of the text, and the loop below indexes line up to x, so that
    // case must leave here. The text before the word must also be unchanged.
    if (x > line.size() || !line.startsWith(p.Before)) return false;
    for (qsizetype i = p.Column; i < x; ++i)
        if (line[i].isSpace() || Memo->IsDelimiterChar(line[i])) return false;
    return true;
}

// ---- the client's answer events ----

void TMainFormHelper::SetLSPAnswerEvents(TLSPClient* Client)
{
    // The handlers capture this helper, so it must outlive the client or the handlers must be
    // cleared first. Client must not be null.
    Client->OnCompletion = [this](TLSPClient* C, int Id, TLSPCompletionList& V) { OnLSPCompletion(C, Id, V); };
    Client->OnCompletionItemResolve = [this](TLSPClient* C, int Id, TLSPCompletionItem& V) {
        OnLSPCompletionItemResolve(C, Id, V);
    };
    Client->OnHover = [this](TLSPClient* C, int Id, TLSPHoverResult& V) { OnLSPHover(C, Id, V); };
    Client->OnSignatureHelp = [this](TLSPClient* C, int Id, TLSPSignatureHelpResult& V) { OnLSPSignatureHelp(C, Id, V); };
    Client->OnDocumentHighlight = [this](TLSPClient* C, int Id, TLSPDocumentHighlightResult& V) {
        OnLSPDocumentHighlight(C, Id, V);
    };
    Client->OnDocumentSymbols = [this](TLSPClient* C, int Id, TLSPDocumentSymbolsResult& V) { OnLSPDocumentSymbols(C, Id, V); };
    Client->OnWorkspaceSymbol = [this](TLSPClient* C, int Id, std::vector<TLSPSymbolInformation>& V) {
        // This answer goes to a callback, not to an editor, so only its age is checked and no
        // asker is looked up.
        if (LSPReplaced(C, lspWorkspaceSymbol, Id)) return;
        if (OnLSPWorkspaceSymbolsAnswer) OnLSPWorkspaceSymbolsAnswer(C, V);
    };
    Client->OnPublishDiagnostics = [this](TLSPClient* C, const QString& Uri, std::uint32_t, std::vector<TLSPDiagnostic>& D) {
        OnLSPPublishDiagnostics(C, Uri, D);
    };
    Client->OnShowMessage = [this](TLSPClient* C, int Type, const QString& Msg) { OnLSPShowMessage(C, Type, Msg); };
    // The answer to an executed command is not used.
    Client->OnExecuteCommand = [](TLSPClient*, int, QString&) {};
    SetLSPEditEvents(Client);
}

void TMainFormHelper::OnLSPCompletion(TLSPClient* Sender, int Id, TLSPCompletionList& Value)
{
    // Taken before the age check so that the asker's entry is used up even when a newer request
    // has replaced this one. The hover and signature answers keep the same order.
    TQvMemo* memo = LSPAskerIfActive(Sender, Id);
    if (LSPReplaced(Sender, lspCompletion, Id)) return;
    if (!memo) return;
    // Typed on past the word meanwhile (a slow server): the list would open over finished text.
    if (!LSPCompletionStillFits(memo)) {
        if (TraceMode > 0) WriteDebugTrace(QStringLiteral("LSPCompletion - Dropped: the caret left the word | ") + memo->FilePath());
        return;
    }
    TQvCompletionList& list = memo->AutoCompleteList();
    list.Clear();
    for (const TLSPCompletionItem& c : Value.items) {
        const QString label = TrimLabel(c.label);
        // Each list entry carries its server item in a TQvBitmap; IsCompletionItem marks that Item
        // is filled.
        auto entry = std::make_shared<TQvBitmap>();
        entry->IsCompletionItem = true;
        entry->Item = MemoItemOf(c, label);
        list.Add(label, entry);
    }
    // An empty list still opens (and shows nothing).
    memo->ShowCompletion(true);
}

void TMainFormHelper::OnLSPCompletionItemResolve(TLSPClient*, int, TLSPCompletionItem& Value)
{
    // Client and id are not looked at here: the active full editor gets the resolved item.
    TQvMemo* memo = ActiveFullMemo(this);
    if (!memo) return;
    TQvCompletionItem it = MemoItemOf(Value, TrimLabel(Value.label));
    it.resolved = true;
    memo->UpdateCompletionItem(it);
}

void TMainFormHelper::OnLSPHover(TLSPClient* Sender, int Id, TLSPHoverResult& Value)
{
    TQvMemo* memo = LSPAskerIfActive(Sender, Id);
    if (LSPReplaced(Sender, lspHover, Id)) return;
    if (!memo) return;
    // An answer that arrives while a menu is open (asked for just before the right-click) is not shown over it.
    if (QApplication::activePopupWidget()) return;
    // Three sources are tried in order: the plain contents, then the array of marked strings
    // joined together, then the single marked string.
    QString text = Value.contents.value;
    if (text.isEmpty()) {
        if (Value.contentsMarkedArray.empty()) text = MarkedText(Value.contentsMarked);
        else
            for (const TLSPMarkedString& m : Value.contentsMarkedArray) text += MarkedText(m);
    }
    // The server's text stays as it came: a "\n" inside code such as printf("a\n") is not a break.
    TQvCompletionItem item;
    bool haveItem = false;
    if (std::unique_ptr<TDiagnosticItem> d = memo->IsMouseOnDiagnostics()) {
        item.label = d->MessageStr;
        item.kind = d->Severity;
        item.resolved = true;
        item.data = QStringLiteral("-2");
        haveItem = true;
        // The blank keeps the text from being empty, so the early return below is not taken and a
        // diagnostic shows even when the server sent no hover text.
        if (text.isEmpty()) text = QStringLiteral(" ");
    }
    if (text.isEmpty()) {
        // An empty answer still reaches the editor when code or image hints are on, as a help hint
        // without server text.
        if (memo->EnableCodeHint() || memo->EnableImageHint()) memo->ShowHelpInsightHint(QString(), false, false, nullptr);
        return;
    }
    item.detail.clear();
    item.documentationMarkup = text;
    item.resolved = true;
    std::vector<TLinkItemRec> links;
    // Adds a link only for a request the server supports. The Action word is what
    // LSPHoverLinkAction compares, so a word changed here must be changed there too.
    auto link = [&](TLSPKind Kind, const char* Key, const char* English, const char* Action) {
        if (!Sender->IsRequestSupported(Kind)) return;
        links.push_back({ReadText(QStringLiteral("Misc"), QLatin1String(Key), QLatin1String(English)), QLatin1String(Action)});
    };
    link(lspCodeAction, "16010", "Actions", "Action");
    link(lspGotoDefinition, "16011", "Definition", "Definition");
    link(lspGotoTypeDefinition, "16012", "Type definition", "TypeDefinition");
    link(lspGotoDeclaration, "16013", "Declaration", "Declaration");
    link(lspGotoImplementation, "16014", "Implementation", "Implementation");
    // One of the two highlight links is offered, depending on whether the token is highlighted
    // already; both need the server's highlight support.
    if (memo->IsTokenHighlighted()) link(lspDocumentHighlight, "16018", "Clear highlight", "ClearHL");
    else link(lspDocumentHighlight, "16017", "Highlight", "Highlight");
    link(lspReferences, "16015", "References", "References");
    link(lspRename, "16016", "Rename", "Rename");
    memo->ShowLSPHoverHint(item, links);
    if (TraceMode > 0) {
        QStringList names;
        for (const TLinkItemRec& l : links) names << l.HRef;
        // A diagnostic under the mouse: its severity and message; then where the popup stands on the screen.
        const QString diagnostic = haveItem ? QStringLiteral(" | Diagnostic: %1 %2").arg(item.kind).arg(item.label) : QString();
        const QRect g = memo->LSPHoverHint() ? memo->LSPHoverHint()->geometry() : QRect();
        // Line feeds become blanks so that the record stays on one line. The replacing is done on
        // copies, because replace() changes the string it is called on.
        WriteDebugTrace(QStringLiteral("LSPHover - Shown: ") + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')) +
                        QStringLiteral(" | Links: ") + names.join(QStringLiteral(", ")) +
                        QString(diagnostic).replace(QLatin1Char('\n'), QLatin1Char(' ')) +
                        QStringLiteral(" | Rect=%1,%2,%3,%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
    }
}

void TMainFormHelper::LSPHoverLinkAction(const QString& href)
{
    // The link acts on the editor that is active at the click. A word that matches none of the
    // branches does nothing.
    TQvMemo* memo = ActiveFullMemo(this);
    if (!memo) return;
    if (href == QLatin1String("Action")) LSPSendCodeActionRequest(memo, true);
    else if (href == QLatin1String("Definition")) LSPSendGotoDefinitionRequest(memo);
    else if (href == QLatin1String("TypeDefinition")) LSPSendGotoTypeDefinitionRequest(memo);
    else if (href == QLatin1String("Declaration")) LSPSendGotoDeclarationRequest(memo);
    else if (href == QLatin1String("Implementation")) LSPSendGotoImplementationRequest(memo);
    else if (href == QLatin1String("References")) LSPSendFindReferencesRequest(memo);
    else if (href == QLatin1String("Rename") || href == QLatin1String("Highlight") || href == QLatin1String("ClearHL")) {
        // These three go through the main form's own commands, so they need the form; the links
        // above send their request from this helper.
        TMainForm* form = AnswerFormOf(this);
        if (!form) return;
        if (href == QLatin1String("Rename")) form->popRenameSymbolClick();
        else if (href == QLatin1String("Highlight")) form->DocumentHighlightsActionExecute();
        else form->ClearDocumentHighlightsActionExecute();
    }
}

void TMainFormHelper::OnLSPSignatureHelp(TLSPClient* Sender, int Id, TLSPSignatureHelpResult& Value)
{
    TQvMemo* memo = LSPAskerIfActive(Sender, Id);
    if (LSPReplaced(Sender, lspSignatureHelp, Id)) return;
    if (!memo) return;
    QStringList lines;
    int n = 0;
    // The lines are numbered from 1: two overloads give "1=f(int)" and "2=f(int, int)". Without
    // signatures the editor is handed an empty list.
    for (const TLSPSignatureInformation& s : Value.signatures) lines << QString::number(++n) + QLatin1Char('=') + s.label;
    memo->ShowSignatureHelp(lines);
}

void TMainFormHelper::OnLSPDocumentHighlight(TLSPClient* Sender, int Id, TLSPDocumentHighlightResult& Value)
{
    TQvMemo* memo = LSPAskerIfActive(Sender, Id);
    if (!memo) return;
    // The new ranges replace the old ones as a whole, so an empty answer removes the highlights.
    memo->LSPHighlightList().clear();
    for (const TLSPDocumentHighlight& h : Value.list) memo->LSPHighlightList().append(h.range);
    memo->update();
}

void TMainFormHelper::OnLSPDocumentSymbols(TLSPClient* Sender, int Id, TLSPDocumentSymbolsResult& Value)
{
    // The callback runs before the loan of the file is given back, and the loan is given back even
    // when no callback is set.
    if (OnLSPDocumentSymbolsAnswer) OnLSPDocumentSymbolsAnswer(Sender, Id, Value);
    LSPReturnLentFile(Sender, Id);
}

void TMainFormHelper::AddSiteToDocumentSymbols()
{
    // The window hands the panel, when it exists, the project's files and those below the open site's root.
    if (SitesForm() && OnDocumentSymbolsFiles) OnDocumentSymbolsFiles();
}

void TMainFormHelper::OnLSPPublishDiagnostics(TLSPClient* Sender, const QString& Uri, std::vector<TLSPDiagnostic>& Items)
{
    // A file an edit wrote, opened to the server until it read it: it has (servers write the URI their own way).
    if (!FLSPWrittenOpen.empty()) {
        // Both URIs are compared as paths, since the same file can be spelled differently in each.
        const QString path = FileUriToPath(Uri);
        for (auto it = FLSPWrittenOpen.begin(); it != FLSPWrittenOpen.end(); ++it)
            if (it->first.first == Sender && FileUriToPath(it->first.second) == path) {
                // The URI is copied because erase() destroys the entry that holds it. The loop
                // must end afterwards, as its iterator is no longer valid.
                const QString uri = it->first.second;
                FLSPWrittenOpen.erase(it);
                LSPCloseLentFileIfDone(Sender, uri);
                break;
            }
    }
    // Tested only after the written files were dealt with: those need no editor, and this return
    // would skip them.
    TMainForm* form = AnswerFormOf(this);
    if (!form || !form->Documents()) return;
    TQvMemo* memo = form->Documents()->GetMemoControl(FileUriToPath(Uri));
    if (!memo) return;
    // Everything is shown unless an open project with a name says otherwise through its four
    // switches.
    bool errors = true, warnings = true, information = true, hints = true;
    if (form->FProjectForm && form->FProjectForm->IsOpen() && !form->FProjectForm->Project().FName.isEmpty()) {
        const TQvProject& p = form->FProjectForm->Project();
        errors = p.FLSPShowErrors;
        warnings = p.FLSPShowWarnings;
        information = p.FLSPShowInformation;
        hints = p.FLSPShowHints;
    }
    TDiagnosticList& list = memo->LSPDiagnostics();
    // A publish carries the file's whole current set, so the old list is dropped first; an empty
    // publish clears the marks.
    list.clear();
    for (const TLSPDiagnostic& d : Items) {
        // Severities 1 to 4 are error, warning, information and hint. With FLSPShowWarnings off, a
        // severity of 2 is skipped, while a value outside 1 to 4, such as 0, is shown whatever the
        // switches say.
        const bool pass = d.severity == 1 ? errors : d.severity == 2 ? warnings : d.severity == 3 ? information
                          : d.severity == 4 ? hints : true;
        if (!pass) continue;
        auto item = std::make_unique<TDiagnosticItem>();
        item->Range = d.range;
        item->Severity = d.severity;
        item->MessageStr = d.message;
        item->data = d.data;
        list.push_back(std::move(item));
    }
    memo->update();
    if (TraceMode > 0) {
        QStringList shown;
        // Positions are traced as the server counts them, from zero: 0:4 is the fifth character of
        // the first line.
        for (const auto& d : list)
            shown << QStringLiteral("%1:%2 %3 %4").arg(d->Range.start.line).arg(d->Range.start.character).arg(d->Severity).arg(d->MessageStr);
        WriteDebugTrace(QStringLiteral("LSPDiagnostics - ") + memo->FilePath() + QStringLiteral(" | ") +
                        shown.join(QStringLiteral(" ; ")).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    UpdateDiagnostics(memo);
}

void TMainFormHelper::OnLSPShowMessage(TLSPClient*, int Type, const QString& Msg)
{
    // A handler that is set takes the message over completely, and no box is made.
    if (OnLSPShowMessageBox) {
        OnLSPShowMessageBox(Type, Msg);
        return;
    }
    TMainForm* form = AnswerFormOf(this);
    const QMessageBox::Icon icon = Type == 1   ? QMessageBox::Critical
                                   : Type == 2 ? QMessageBox::Warning
                                   : Type == 3 ? QMessageBox::Information
                                               : QMessageBox::Question;
    // The box frees itself on closing through WA_DeleteOnClose, so no pointer to it is kept.
    // Without a form it has no parent and is not moved.
    auto* box = new QMessageBox(icon, QCoreApplication::applicationName(), Msg, QMessageBox::Ok, form);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Places the box's top left corner 200 left of and 100 above the form's centre: in a form of
    // 1000 x 800 that is (300, 300), then mapped to the screen.
    if (form) box->move(form->mapToGlobal(QPoint(form->width() / 2 - 200, form->height() / 2 - 100)));
    // Not a nested loop: the server's notification must not stop the program's own events.
    box->open();
}

void TMainFormHelper::OnLSPLogMessage(TLSPClient*, int Type, const QString& Msg)
{
    static const char* const kinds[] = {"Error: ", "Warning: ", "Info: ", "Log: "};
    // The range test keeps Type - 1 within the four prefixes: type 2 with "slow" gives "Warning:
    // slow".
    LSPMessage(Type >= 1 && Type <= 4 ? QLatin1String(kinds[Type - 1]) + Msg : QString());
}
