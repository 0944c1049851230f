// What the servers ask to change and where they point: workspace edits (rename answers, resolved code actions,
// the server's apply-edit request) on open editors and on files on disk, formatting edits, code actions in the
// editor menu or the pick list, and the go-to answers as a jump or a list of places.
//
// A server's URIs may name any file: edits reach only open documents and files inside the project's, the site's
// and the servers' folders. A workspace edit changes every file it names or none: the one message-panel line
// names the file that could not be changed and why.
#include "MainFormHelper.h"

#include "MainForm.h"
#include "Trace.h"
#include "app/dialogs/SelectFileForm.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/FileType.h"
#include "app/documents/MainFunctions.h"
#include "app/projects/ProjectForm.h"
#include "app/projects/engine/LSPServerOptions.h"
#include "app/sites/forms/SitesForm.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/textio/QvMemoTextSaver.h"
#include "QvMemoControl/undo/QvMemoUndoMarkers.h"
#include "lsp/XLSPClient.h"
#include "lsp/XLSPEditResults.h"
#include "lsp/XLSPFunctions.h"
#include "lsp/XLSPNavResults.h"
#include "lsp/XLSPParams.h"
#include "lsp/XLSPWorkspaceEdit.h"
#include "platform/AnsiCodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>

#include <algorithm>

#include <unistd.h>

using QvLsp::TLSPClient;

namespace {

TMainForm* EditFormOf(QObject* Helper) { return qobject_cast<TMainForm*>(Helper->parent()); }

TQvMemo* ActiveFull(QObject* Helper)
{
    TMainForm* form = EditFormOf(Helper);
    return form && form->Documents() ? form->Documents()->GetMemoControl() : nullptr;
}

bool PosBefore(const TLSPPosition& A, const TLSPPosition& B)
{
    return A.line < B.line || (A.line == B.line && A.character < B.character);
}

// Last start first; edits with the same start keep their order reversed, so that two insertions at one place
// end up in the order the server listed them.
void SortFromTheEnd(std::vector<TLSPAnnotatedTextEdit>& Edits)
{
    std::reverse(Edits.begin(), Edits.end());
    std::stable_sort(Edits.begin(), Edits.end(),
                     [](const TLSPAnnotatedTextEdit& a, const TLSPAnnotatedTextEdit& b) { return PosBefore(b.range.start, a.range.start); });
}

// The edits as one change of the editor and one undo step: the text from the first edit's start to the last
// edit's end is taken out, the edits are made in it (from its end towards its start), and it goes back with
// one replacement. A formatting answer of tens of thousands of small edits costs one editor change.
void ApplyToEditor(TQvMemo* Memo, const std::vector<TLSPAnnotatedTextEdit>& Sorted, bool KeepCaret)
{
    if (Sorted.empty()) return;
    // The replacement is a plain one: no column block, no extra carets.
    const bool column = Memo->ColumnMode();
    Memo->SetColumnModeField(false);
    if (Memo->MultiEditMode()) Memo->SetMultiEditMode(false);
    const bool wrap = Memo->WordWrap();
    int caretX = Memo->CurX(), caretY = Memo->CurY();
    Memo->GetUnwrappedPos(caretX, caretY);
    if (wrap) Memo->SetWordWrap(false);
    Memo->SetLetRefresh(false);
    Memo->SetNoUpdate(true);
    // Positions past the text count as its end; characters past a line as its end.
    const int lines = std::max(1, Memo->LineCount());
    auto clamp = [&](TLSPPosition P) {
        if (int(P.line) >= lines) return TLSPPosition{std::uint32_t(lines - 1), std::uint32_t(Memo->LineText(lines - 1).size())};
        P.character = std::min<std::uint32_t>(P.character, std::uint32_t(Memo->LineText(int(P.line)).size()));
        return P;
    };
    TLSPPosition from = clamp(Sorted.back().range.start), to = from;
    for (const TLSPAnnotatedTextEdit& e : Sorted) {
        const TLSPPosition end = clamp(e.range.end);
        if (PosBefore(to, end)) to = end;
    }
    // The span as one text with line feeds, and where each of its lines starts.
    QString span;
    QList<qsizetype> starts;
    for (int y = int(from.line); y <= int(to.line); ++y) {
        const QString line = Memo->LineText(y);
        const qsizetype b = y == int(from.line) ? qsizetype(from.character) : 0;
        const qsizetype e = y == int(to.line) ? qsizetype(to.character) : line.size();
        starts << span.size() - b;
        span += line.mid(b, e - b);
        if (y < int(to.line)) span += u'\n';
    }
    auto offset = [&](const TLSPPosition& P) {
        const TLSPPosition c = clamp(P);
        if (PosBefore(c, from)) return qsizetype(0);
        const qsizetype at = starts[qsizetype(c.line - from.line)] + qsizetype(c.character);
        return std::clamp<qsizetype>(at, 0, span.size());
    };
    for (const TLSPAnnotatedTextEdit& e : Sorted) {
        const qsizetype a = offset(e.range.start), b = std::max(a, offset(e.range.end));
        QString text = e.newText;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        span.replace(a, b - a, text);
    }
    TQvUndoList* undo = Memo->InternalUndoList();
    if (undo) undo->Add(std::make_unique<TMacroStartUndo>());
    Memo->ApplyChange(span, {from, to});
    if (undo) undo->Add(std::make_unique<TMacroEndUndo>());
    if (wrap) Memo->SetWordWrap(true);
    if (KeepCaret) {
        const int y = std::min(caretY, std::max(0, Memo->LineCount() - 1));
        int x = std::min(caretX, int(Memo->LineText(y).size()));
        int wy = y;
        Memo->GetWrappedPos(x, wy);
        Memo->SetTextCursor(x, wy, true);
    }
    Memo->SetColumnModeField(column);
    Memo->SetLetRefresh(true);
    Memo->SetNoUpdate(false);
    Memo->LinesChanged(true, false, false);
    Memo->update();
}

// Position (line, character) of a text split into lines as an offset; lines past the end count as the end.
qsizetype OffsetOf(const QStringList& Lines, const QList<qsizetype>& Starts, qsizetype Total, const TLSPPosition& P)
{
    if (qsizetype(P.line) >= Lines.size()) return Total;
    const qsizetype line = qsizetype(P.line);
    return Starts[line] + std::min<qsizetype>(qsizetype(P.character), Lines[line].size());
}

}  // namespace

bool TMainFormHelper::LSPCanDo(TQvMemo* Memo, int Kind)
{
    if (Kind >= 0) return LSPClientFor(Memo, Kind) != nullptr;
    TLSPClient* client = nullptr;
    QString id;
    if (!Memo) return false;
    const QString name = QFileInfo(Memo->FilePath()).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    FindLSPFromExtension(dot < 0 ? QString() : name.mid(dot), client, id);
    return client != nullptr;
}

// ---- workspace edits ----

bool TMainFormHelper::LSPMayEditFile(const QString& Path) const
{
    const QString file = QDir::cleanPath(QFileInfo(Path).absoluteFilePath());
    // Inside the folder and not through a link out of it.
    const QString real = QFileInfo(file).canonicalFilePath();
    if (real.isEmpty()) return false;
    auto inside = [&real](const QString& Folder) {
        if (Folder.trimmed().isEmpty()) return false;
        const QString dir = QFileInfo(QDir::cleanPath(QFileInfo(ExpandLSPFolder(Folder)).absoluteFilePath())).canonicalFilePath();
        return !dir.isEmpty() && (dir == u"/" ? real.startsWith(dir) : real.startsWith(dir + QLatin1Char('/')));
    };
    for (const QPointer<TLSPClient>& c : FLSPClients) {
        if (!c) continue;
        const TLSPServerOptions* o = GetLSPProjectSetting(c->Id);
        if (!o) o = GetLSPSiteSetting(c->Id);
        if (!o) continue;
        for (const QString& p : o->LSPPathList.split(u'|'))
            if (inside(p)) return true;
    }
    TMainForm* form = EditFormOf(const_cast<TMainFormHelper*>(this));
    if (form && form->FProjectForm && form->FProjectForm->IsOpen()) {
        const TQvProject& p = form->FProjectForm->Project();
        QStringList folders{p.FDefaultRootDir, p.FDefaultPath};
        if (!p.FName.isEmpty()) folders << QFileInfo(p.FName).absolutePath();
        for (const QString& s : p.FSyncFolderList) folders << s.section(u'=', 0, 0);
        for (const QString& f : folders)
            if (inside(f)) return true;
        for (const QString& f : p.FFileList)
            if (QFileInfo(f).canonicalFilePath() == real) return true;
    }
    if (auto* site = dynamic_cast<TSitesForm*>(SitesForm()); site && !site->SiteName().isEmpty() && inside(site->LocalRootPath()))
        return true;
    return false;
}

namespace {

// One file a workspace edit names: its editor when it is open, else its bytes now and after the edit.
struct TEditTarget {
    QString Path;
    QPointer<TQvMemo> Memo;
    std::vector<std::vector<TLSPAnnotatedTextEdit>> Groups;  // in the order they are applied
    QByteArray Before, After;
};

// Edits (sorted from the end) on a text with line feeds; positions past a line or the text count as its end.
QString EditedText(const QString& Text, const std::vector<TLSPAnnotatedTextEdit>& Sorted)
{
    const QStringList lines = Text.split(u'\n');
    QList<qsizetype> starts;
    qsizetype at = 0;
    for (const QString& l : lines) {
        starts << at;
        at += l.size() + 1;
    }
    QString body = Text;
    const qsizetype total = body.size();
    for (const TLSPAnnotatedTextEdit& e : Sorted) {
        // Later (earlier in the file) edits use the positions before this one: they lie before it.
        const qsizetype s = std::min(total, OffsetOf(lines, starts, total, e.range.start));
        const qsizetype t = std::min(total, std::max(s, OffsetOf(lines, starts, total, e.range.end)));
        QString repl = e.newText;
        repl.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        body.replace(s, t - s, repl);
    }
    return body;
}

// The one edit that turns Old into New (both with line feeds): the span between their common start and end.
TLSPAnnotatedTextEdit DifferenceEdit(const QString& Old, const QString& New)
{
    qsizetype head = 0;
    const qsizetype most = std::min(Old.size(), New.size());
    while (head < most && Old[head] == New[head]) ++head;
    qsizetype tail = 0;
    while (tail < most - head && Old[Old.size() - 1 - tail] == New[New.size() - 1 - tail]) ++tail;
    auto position = [&Old](qsizetype Offset) {
        const QStringView before = QStringView(Old).left(Offset);
        const qsizetype line = before.count(u'\n');
        const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
        return TLSPPosition{std::uint32_t(line), std::uint32_t(Offset - lineStart)};
    };
    return {{position(head), position(Old.size() - tail)}, New.mid(head, New.size() - head - tail), QString()};
}

}  // namespace

bool TMainFormHelper::LSPApplyChanges(const TLSPWorkspaceEdit& Value, const TLSPVersions* AskedAt)
{
    FLSPEditFailure.clear();
    // The text edits in the order they apply: documentChanges last to first, else the changes dictionary.
    std::vector<std::pair<QString, const std::vector<TLSPAnnotatedTextEdit>*>> order;
    // The versions the edit names itself (a versioned document edit), by URI.
    TLSPVersions named;
    if (!Value.documentChanges.empty()) {
        for (auto it = Value.documentChanges.rbegin(); it != Value.documentChanges.rend(); ++it)
            if (const auto* d = dynamic_cast<const TLSPTextDocumentEdit*>(it->get())) {
                order.emplace_back(d->textDocument.uri, &d->edits);
                if (d->textDocument.version.IsInteger()) named[d->textDocument.uri] = int(d->textDocument.version.AsInteger());
            }
    } else if (Value.changes) {
        for (const auto& [uri, edits] : *Value.changes) order.emplace_back(uri, &edits);
    }
    // Every file is checked and its new text made before anything is changed: one that cannot be changed
    // leaves all of them as they are, and the one message names it and why.
    auto refuse = [this](const QString& File, const QString& Reason) {
        FLSPEditFailure = File + QStringLiteral(": ") + Reason;
        LSPMessage(ReadText(QStringLiteral("Messages"), QStringLiteral("41000"), QStringLiteral("Edit refused: %1 (%2). No file was changed."))
                       .arg(File, Reason), true);
        return false;
    };
    auto reason = [this](const char* Key, const char* English) {
        return ReadText(QStringLiteral("Messages"), QLatin1String(Key), QLatin1String(English));
    };
    TMainForm* form = EditFormOf(this);
    std::vector<TEditTarget> targets;
    for (const auto& [uri, edits] : order) {
        if (!uri.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) return refuse(uri, reason("41001", "not a file on disk"));
        const QString path = QDir::cleanPath(FileUriToPath(uri));
        auto same = std::find_if(targets.begin(), targets.end(), [&](const TEditTarget& t) { return t.Path == path; });
        if (same == targets.end()) {
            TEditTarget t;
            t.Path = path;
            t.Memo = form && form->Documents() ? form->Documents()->GetMemoControl(path) : nullptr;
            targets.push_back(std::move(t));
            same = targets.end() - 1;
        }
        same->Groups.push_back(*edits);
        SortFromTheEnd(same->Groups.back());
    }
    // An open document is changed only in the text the server computed the edit for: its version then (the
    // request's, or the one the edit names) is its version now, with every change of it sent.
    for (const auto& [uri, edits] : order) {
        (void)edits;
        const QString path = QDir::cleanPath(FileUriToPath(uri));
        const auto t = std::find_if(targets.begin(), targets.end(), [&](const TEditTarget& e) { return e.Path == path; });
        if (t == targets.end() || !t->Memo) continue;
        t->Memo->FlushLSPChanges();
        const int now = t->Memo->Version();
        int then = now;
        if (const auto n = named.find(uri); n != named.end()) then = n->second;
        else if (AskedAt && t->Memo->LSPSyncronized()) {
            const auto a = AskedAt->find(PathToFileUri(t->Memo->FilePath()));
            // (not open when the request went: the server worked on another copy)
            then = a != AskedAt->end() ? a->second : -1;
        }
        if (then != now || (t->Memo->LSPSyncronized() && !t->Memo->LSPInStep()))
            return refuse(t->Path, reason("41009", "the server computed it for version %1 of the text, the editor holds version %2")
                                       .arg(then).arg(now));
    }
    for (TEditTarget& t : targets) {
        if (t.Memo) {
            if (t.Memo->ReadOnly()) return refuse(t.Path, reason("41003", "the document is read-only"));
            continue;
        }
        const QFileInfo info(t.Path);
        if (!info.isFile()) return refuse(t.Path, reason("41004", "it cannot be read"));
        if (!LSPMayEditFile(t.Path)) return refuse(t.Path, reason("41002", "outside the project's folders"));
        QFile in(t.Path);
        if (!in.open(QIODevice::ReadOnly)) return refuse(t.Path, reason("41004", "it cannot be read"));
        t.Before = in.readAll();
        in.close();
        // The read-only mark is the owner's write bit, as for a save (root may write anything, so access()
        // would not tell); the new text goes to a temporary file in the same folder.
        if (!(info.permissions() & QFileDevice::WriteOwner)) return refuse(t.Path, reason("41005", "the file is read-only"));
        const QFileInfo folder(QFileInfo(info.canonicalFilePath()).absolutePath());
        if (!(folder.permissions() & QFileDevice::WriteOwner) || ::access(QFile::encodeName(folder.filePath()).constData(), W_OK) != 0)
            return refuse(t.Path, reason("41006", "its folder is read-only"));
        int encoding = tfeAnsi;
        bool bom = false;
        const QString text = ReadTextFileDetect(t.Path, encoding, bom);
        // A file whose bytes the code page cannot give back would be changed outside the edit.
        if (encoding == tfeAnsi && !t.Before.isEmpty() && AnsiCodePage::FromUnicode(text) != t.Before)
            return refuse(t.Path, reason("41007", "its encoding cannot be kept"));
        const int kind = FirstLineBreakKind(text);
        const QString br = kind == 1 ? QStringLiteral("\n") : kind == 2 ? QStringLiteral("\r") : QStringLiteral("\r\n");
        // A final break ends the last line: the server counts the empty line after it, and an edit that runs
        // to that line's start (pylsp's whole-file rename edit) takes the break with it.
        QString body = text.split(br).join(u'\n');
        for (const auto& g : t.Groups) body = EditedText(body, g);
        body.replace(u'\n', br);
        t.After = EncodeTextFile(body, encoding, bom);
    }
    // The closed files first, through the documents' own safe save; a failure puts back those written so far.
    QStringList written;
    for (auto it = targets.begin(); it != targets.end(); ++it) {
        if (it->Memo || it->After == it->Before) continue;
        QString error;
        if (TQvTextSaver::WriteBytesSafely(it->Path, it->After, &error)) {
            written << it->Path;
            continue;
        }
        for (auto back = targets.begin(); back != it; ++back)
            if (!back->Memo && back->After != back->Before) TQvTextSaver::WriteBytesSafely(back->Path, back->Before);
        return refuse(it->Path, error.isEmpty() ? reason("41008", "it cannot be written") : error);
    }
    // The servers hear of the files changed behind their back before the open documents' changes reach them.
    LSPAnnounceWrittenFiles(written);
    // Then the open documents, one undo step each.
    for (TEditTarget& t : targets) {
        if (!t.Memo) continue;
        if (t.Groups.size() == 1) {
            ApplyToEditor(t.Memo, t.Groups.front(), true);
            continue;
        }
        const QString before = t.Memo->Lines()->GetTextWithLinefeeds().replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        QString after = before;
        for (const auto& g : t.Groups) after = EditedText(after, g);
        if (after != before) ApplyToEditor(t.Memo, {DifferenceEdit(before, after)}, true);
    }
    if (TraceMode > 0) {
        QStringList names;
        for (const TEditTarget& t : targets) names << t.Path + (t.Memo ? QStringLiteral(" (open)") : QString());
        WriteDebugTrace(QStringLiteral("LSPWorkspaceEdit - Applied: ") + names.join(QStringLiteral(" ; ")));
    }
    return true;
}

bool TMainFormHelper::LSPApplyChangesJson(const QJsonObject& Value, const TLSPVersions* AskedAt)
{
    TLSPWorkspaceEdit e;
    try {
        e.FromJSON(QString::fromUtf8(QJsonDocument(Value).toJson(QJsonDocument::Compact)));
    } catch (const std::exception&) {
        return false;
    }
    return LSPApplyChanges(e, AskedAt);
}

void TMainFormHelper::LSPApplyFormatEdits(TQvMemo* Memo, std::vector<TLSPAnnotatedTextEdit> Edits, const TLSPVersions* AskedAt)
{
    if (!Memo || Edits.empty() || Memo->ReadOnly()) return;
    if (AskedAt) {
        Memo->FlushLSPChanges();
        const auto a = AskedAt->find(PathToFileUri(Memo->FilePath()));
        const int then = a != AskedAt->end() ? a->second : -1, now = Memo->Version();
        if (then != now) {
            LSPMessage(ReadText(QStringLiteral("Messages"), QStringLiteral("41000"), QStringLiteral("Edit refused: %1 (%2). No file was changed."))
                           .arg(Memo->FilePath(),
                                ReadText(QStringLiteral("Messages"), QStringLiteral("41009"),
                                         QStringLiteral("the server computed it for version %1 of the text, the editor holds version %2"))
                                    .arg(then).arg(now)),
                       true);
            return;
        }
    }
    SortFromTheEnd(Edits);
    ApplyToEditor(Memo, Edits, true);
}

// ---- code actions ----

namespace {

class TCodeActionRunner : public QObject, public ILSPCodeActionRunner {
public:
    explicit TCodeActionRunner(TMainFormHelper* H) : QObject(H), FHelper(H) {}
    void LSPApplyChanges(const QJsonObject& Edit) override { FHelper->LSPApplyChangesJson(Edit, &FHelper->FCodeActionVersions); }
    void LSPSendExecuteCommand(TQvCustomMemo* Memo, const QJsonObject& Command) override {
        TQvMemo* m = qobject_cast<TQvMemo*>(Memo);
        const QJsonValue a = Command.value(QStringLiteral("arguments"));
        FHelper->LSPSendExecuteCommand(m, Command.value(QStringLiteral("command")).toString(),
                                       a.isArray() ? QString::fromUtf8(QJsonDocument(a.toArray()).toJson(QJsonDocument::Compact))
                                                   : QString());
    }
    // The rows carry the index of the answer's action: it runs as a menu item would.
    void LSPSendCodeActionResolve(TQvCustomMemo* Memo, const TLSPCodeActionEntry& Action) override {
        const int i = Action.Raw.value(QStringLiteral("index")).toInt(-1);
        if (i >= 0 && i < int(FHelper->FCodeActionItems.size()))
            FHelper->LSPRunCodeAction(qobject_cast<TQvMemo*>(Memo), *FHelper->FCodeActionItems[size_t(i)]);
    }

private:
    TMainFormHelper* FHelper;
};

ILSPCodeActionRunner* RunnerOf(TMainFormHelper* H)
{
    auto* r = H->findChild<TCodeActionRunner*>(QString(), Qt::FindDirectChildrenOnly);
    return r ? r : new TCodeActionRunner(H);
}

}  // namespace

void TMainFormHelper::LSPRunCodeAction(TQvMemo* Memo, const TLSPCodeAction& Action)
{
    if (!Memo) return;
    if (Action.edit) LSPApplyChanges(*Action.edit, &FCodeActionVersions);
    else if (!Action.command.command.isEmpty()) LSPSendExecuteCommand(Memo, Action.command.command, Action.command.arguments);
    else LSPSendCodeActionResolve(Memo, Action);
}

void TMainFormHelper::LSPSendCodeActionResolve(TQvMemo* Memo, const TLSPCodeAction& Action)
{
    TLSPClient* client = LSPClientFor(Memo, lspCodeActionResolve);
    if (!client) return;
    TLSPCodeActionResolveParams p;
    p.codeAction = Action;
    const int id = client->SendRequest(lspCodeActionResolve, &p);
    // The resolved edit is for the text the actions were computed for.
    if (id > 0) FLSPAskedVersions[{client, id}] = FCodeActionVersions;
}

void TMainFormHelper::OnLSPCodeAction(TLSPClient* Sender, int Id, TLSPCodeActionResult& Value)
{
    const TLSPVersions versions = LSPTakeVersions(Sender, Id);
    TQvMemo* memo = LSPAskerIfActive(Sender, Id);
    if (!memo) return;
    FCodeActionVersions = versions;
    TSelectFileForm* pick = FSelectForm;
    if (pick) {
        if (pick->isVisible()) pick->hide();
        pick->SetRows({});
        if (!pick->Runner) pick->Runner = RunnerOf(this);
    }
    const bool hover = memo->LSPHoverHint() && memo->LSPHoverHint()->isVisible();
    std::vector<TSelectFileForm::TRow> rows;
    if (!Value.codeActions.empty()) {
        FCodeActionItems.clear();
        if (FCodeActionsMenu) FCodeActionsMenu->clear();
        for (const TLSPCodeAction& a : Value.codeActions) {
            auto item = std::make_shared<TLSPCodeAction>(a);
            // A bare command has no title of its own.
            if (item->title.isEmpty()) item->title = item->command.title;
            FCodeActionItems.push_back(item);
            const int index = int(FCodeActionItems.size()) - 1;
            if (hover) {
                TLSPCodeActionEntry entry;
                entry.title = item->title;
                entry.Raw = QJsonObject{{QStringLiteral("index"), index}};
                rows.push_back({item->title, std::nullopt, entry});
            } else if (FCodeActionsMenu) {
                QAction* mi = FCodeActionsMenu->addAction(item->title);
                mi->setObjectName(QStringLiteral("CodeAction%1").arg(index));
                connect(mi, &QAction::triggered, this, [this, index] {
                    // CodeActionMenuItemClick: the action of this item for the active editor.
                    if (index < int(FCodeActionItems.size())) LSPRunCodeAction(ActiveFull(this), *FCodeActionItems[size_t(index)]);
                });
            }
        }
    } else if (hover) {
        rows.push_back({ReadText(QStringLiteral("Misc"), QStringLiteral("024"), QStringLiteral("(None)")), std::nullopt, std::nullopt});
    }
    if (TraceMode > 0) {
        for (size_t i = 0; i < FCodeActionItems.size(); ++i)
            WriteDebugTrace(QStringLiteral("LSPCodeActions - CodeAction%1: %2").arg(i).arg(FCodeActionItems[i]->title));
        if (!hover) TraceMenuEntries(FCodeActionsMenu, QStringLiteral("popCodeActions"));
    }
    if (pick && hover && !rows.empty()) {
        pick->SetRows(std::move(rows));
        pick->PrepareShow();
        pick->ShowModeless();
    }
}

// ---- locations ----

void TMainFormHelper::OnLSPGoto(TLSPClient*, int, TLSPGotoResult& Value)
{
    if (!ActiveFull(this)) return;
    std::vector<TLSPLocationEntry> lines;
    if (!Value.location.uri.isEmpty()) {
        lines.push_back({Value.location.range, FileUriToPath(Value.location.uri)});
    } else if (!Value.locations.empty()) {
        for (const TLSPLocation& l : Value.locations) lines.push_back({l.range, FileUriToPath(l.uri)});
    } else {
        for (const TLSPLocationLink& l : Value.locationLinks) lines.push_back({l.targetRange, FileUriToPath(l.targetUri)});
    }
    LSPShowLocations(std::move(lines));
}

void TMainFormHelper::LSPShowLocations(std::vector<TLSPLocationEntry> Lines)
{
    TSelectFileForm* pick = FSelectForm;
    if (pick) {
        if (pick->isVisible()) pick->hide();
        pick->SetRows({});
    }
    TQvMemo* active = ActiveFull(this);
    const bool hover = active && active->LSPHoverHint() && active->LSPHoverHint()->isVisible();
    if (Lines.empty()) {
        const QString text = ReadText(QStringLiteral("FindReplace"), QStringLiteral("118"), QStringLiteral("%1 occurrence(s) found."))
                                 .replace(QLatin1String("%1"), QLatin1String("0"));
        if (OnLSPLocationMessage) OnLSPLocationMessage(text);
        else QMessageBox::information(EditFormOf(this), QCoreApplication::applicationName(), text);
        return;
    }
    TLSPLocationEntry target;
    if (Lines.size() == 1) {
        if (hover) active->HideHint();
        target = Lines[0];
    } else {
        if (!pick) return;
        const QString line = ReadText(QStringLiteral("FindReplace"), QStringLiteral("135"), QString());
        std::vector<TSelectFileForm::TRow> rows;
        for (const TLSPLocationEntry& l : Lines)
            rows.push_back({line + QStringLiteral(": ") + QString::number(l.range.start.line + 1) + QStringLiteral(": ") + l.Path, l,
                            std::nullopt});
        pick->SetRows(std::move(rows));
        pick->PrepareShow();
        if (hover) {
            pick->ShowModeless();
            return;
        }
        const bool ok = OnRunLocationPick ? OnRunLocationPick(*pick) : pick->Execute() == QDialog::Accepted;
        const int row = pick->ListFiles->currentRow();
        if (!ok || row < 0 || row >= int(pick->Rows().size()) || !pick->Rows()[size_t(row)].Location) return;
        target = *pick->Rows()[size_t(row)].Location;
    }
    LSPJumpTo(target.Path, target.range.start);
}

void TMainFormHelper::DropRememberedPlace(TQvDocumentMemo* Memo)
{
    if (!Memo) return;
    Memo->SetOpenCursor(0, 0);
    Memo->SetOpenSelStart(TFullPos{0, 0});
    Memo->SetOpenSelEnd(TFullPos{0, 0});
}

void TMainFormHelper::LSPJumpTo(const QString& Path, const TLSPPosition& At, const TLSPPosition* SelectTo)
{
    TMainForm* form = EditFormOf(this);
    if (!form || !form->Documents() || Path.isEmpty()) return;
    TDocuments& docs = *form->Documents();
    docs.LoadFile(Path, 50001, false, false, true, -1, -1, false, false, false, QString(), false, true, QString(), nullptr, false);
    TQvDocumentMemo* memo = docs.GetMemoControl(Path);
    if (!memo) return;
    DropRememberedPlace(memo);
    int x = int(At.character), y = std::min(int(At.line), std::max(0, memo->LineCount() - 1));
    memo->GetWrappedPos(x, y);
    if (SelectTo) {
        int ex = int(SelectTo->character), ey = std::min(int(SelectTo->line), std::max(0, memo->LineCount() - 1));
        memo->GetWrappedPos(ex, ey);
        memo->SetSelection2(x, y, ex, ey, true, true);
    } else {
        const bool scroll = memo->FindScroll();
        memo->SetFindScroll(true);
        memo->SetTextCursor(x, y, true);
        memo->SetFindScroll(scroll);
    }
    memo->setFocus();
    if (TraceMode > 0) {
        int sx = 0, sy = 0, ex = 0, ey = 0;
        memo->GetSelection(sx, sy, ex, ey);
        WriteDebugTrace(QStringLiteral("LSPJumpTo - %1 | Caret=%2,%3 | Selection=%4,%5,%6,%7")
                            .arg(Path).arg(memo->CurX()).arg(memo->CurY()).arg(sx).arg(sy).arg(ex).arg(ey));
    }
}
