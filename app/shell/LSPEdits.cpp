// What the servers ask to change and where they point: workspace edits (rename answers, resolved code actions,
// the server's apply-edit request) on open editors and on files on disk, formatting edits, code actions in the
// editor menu or the pick list, and the go-to answers as a jump or a list of places.
//
// A server's URIs may name any file: edits reach only open documents and files inside the servers' folders;
// anything else is refused with a message-panel line and nothing is written.
#include "MainFormHelper.h"

#include "MainForm.h"
#include "Trace.h"
#include "app/dialogs/SelectFileForm.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/FileType.h"
#include "app/documents/MainFunctions.h"
#include "app/projects/engine/LSPServerOptions.h"
#include "QvMemoControl/control/QvMemoFull.h"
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

#include <cstdio>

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
    for (const QPointer<TLSPClient>& c : FLSPClients) {
        if (!c) continue;
        const TLSPServerOptions* o = GetLSPProjectSetting(c->Id);
        if (!o) o = GetLSPSiteSetting(c->Id);
        if (!o) continue;
        for (const QString& p : o->LSPPathList.split(u'|')) {
            if (p.trimmed().isEmpty()) continue;
            const QString dir = QDir::cleanPath(QFileInfo(ExpandLSPFolder(p)).absoluteFilePath());
            // Inside the folder and not through a link out of it.
            const QString real = QFileInfo(file).canonicalFilePath(), realDir = QFileInfo(dir).canonicalFilePath();
            if (real.isEmpty() || realDir.isEmpty()) continue;
            if (real.startsWith(realDir + QLatin1Char('/'))) return true;
        }
    }
    return false;
}

bool TMainFormHelper::LSPApplyFileEdits(const QString& Uri, std::vector<TLSPAnnotatedTextEdit> Edits)
{
    const QString prefix = ReadText(QStringLiteral("Messages"), QStringLiteral("23000"), QStringLiteral("Edit refused: %1"));
    if (!Uri.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        LSPMessage(prefix.arg(Uri), true);
        return false;
    }
    const QString path = FileUriToPath(Uri);
    SortFromTheEnd(Edits);
    TMainForm* form = EditFormOf(this);
    if (TQvMemo* memo = form && form->Documents() ? form->Documents()->GetMemoControl(path) : nullptr) {
        // A read-only document stays as it is, and the server hears that the edit was not made.
        if (memo->ReadOnly()) {
            LSPMessage(prefix.arg(path), true);
            return false;
        }
        ApplyToEditor(memo, Edits, true);
        return true;
    }
    if (!LSPMayEditFile(path)) {
        LSPMessage(prefix.arg(path), true);
        return false;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        LSPMessage(ReadText(QStringLiteral("Messages"), QStringLiteral("23001"), QStringLiteral("Cannot read %1: left unchanged"))
                       .arg(path), true);
        return false;
    }
    const QByteArray original = in.readAll();
    in.close();
    int encoding = tfeAnsi;
    bool bom = false;
    const QString text = ReadTextFileDetect(path, encoding, bom);
    // A file whose bytes the code page cannot give back would be changed outside the edit: left alone.
    if (encoding == tfeAnsi && !original.isEmpty() && AnsiCodePage::FromUnicode(text) != original) {
        LSPMessage(ReadText(QStringLiteral("Messages"), QStringLiteral("23002"),
                            QStringLiteral("%1: its encoding cannot be kept, left unchanged")).arg(path), true);
        return false;
    }
    const int kind = FirstLineBreakKind(text);
    const QString br = kind == 1 ? QStringLiteral("\n") : kind == 2 ? QStringLiteral("\r") : QStringLiteral("\r\n");
    const bool finalBreak = text.endsWith(u'\n') || text.endsWith(u'\r');
    QStringList lines = text.split(br);
    if (finalBreak && !lines.isEmpty()) lines.removeLast();
    // One text with line feeds between the lines: the edits' ranges count lines and characters in it.
    QString body = lines.join(u'\n');
    QList<qsizetype> starts;
    qsizetype at = 0;
    for (const QString& l : lines) {
        starts << at;
        at += l.size() + 1;
    }
    for (const TLSPAnnotatedTextEdit& e : Edits) {
        const qsizetype total = body.size();
        const qsizetype s = OffsetOf(lines, starts, total, e.range.start);
        const qsizetype t = std::max(s, OffsetOf(lines, starts, total, e.range.end));
        QString repl = e.newText;
        repl.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        body.replace(s, t - s, repl);
        // Later (earlier in the file) edits use the positions before this one: they lie before it.
    }
    QString out = body;
    out.replace(u'\n', br);
    if (finalBreak) out += br;
    // Written under a temporary name next to it, then renamed over the original.
    const QString temp = path + QStringLiteral(".qvtmp");
    if (!WriteTextFileEncoded(temp, out, encoding, bom) || std::rename(QFile::encodeName(temp).constData(),
                                                                       QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp);
        LSPMessage(ReadText(QStringLiteral("Messages"), QStringLiteral("23003"), QStringLiteral("Cannot write %1: left unchanged"))
                       .arg(path), true);
        return false;
    }
    QFile::setPermissions(path, QFileInfo(in).permissions());
    return true;
}

bool TMainFormHelper::LSPApplyChanges(const TLSPWorkspaceEdit& Value)
{
    bool all = true;
    if (!Value.documentChanges.empty()) {
        for (auto it = Value.documentChanges.rbegin(); it != Value.documentChanges.rend(); ++it)
            if (const auto* d = dynamic_cast<const TLSPTextDocumentEdit*>(it->get()))
                all = LSPApplyFileEdits(d->textDocument.uri, d->edits) && all;
        return all;
    }
    if (Value.changes)
        for (const auto& [uri, edits] : *Value.changes) all = LSPApplyFileEdits(uri, edits) && all;
    return all;
}

bool TMainFormHelper::LSPApplyChangesJson(const QJsonObject& Value)
{
    TLSPWorkspaceEdit e;
    try {
        e.FromJSON(QString::fromUtf8(QJsonDocument(Value).toJson(QJsonDocument::Compact)));
    } catch (const std::exception&) {
        return false;
    }
    return LSPApplyChanges(e);
}

void TMainFormHelper::LSPApplyFormatEdits(TQvMemo* Memo, std::vector<TLSPAnnotatedTextEdit> Edits)
{
    if (!Memo || Edits.empty() || Memo->ReadOnly()) return;
    SortFromTheEnd(Edits);
    ApplyToEditor(Memo, Edits, true);
}

// ---- code actions ----

namespace {

class TCodeActionRunner : public QObject, public ILSPCodeActionRunner {
public:
    explicit TCodeActionRunner(TMainFormHelper* H) : QObject(H), FHelper(H) {}
    void LSPApplyChanges(const QJsonObject& Edit) override { FHelper->LSPApplyChangesJson(Edit); }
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
    if (Action.edit) LSPApplyChanges(*Action.edit);
    else if (!Action.command.command.isEmpty()) LSPSendExecuteCommand(Memo, Action.command.command, Action.command.arguments);
    else LSPSendCodeActionResolve(Memo, Action);
}

void TMainFormHelper::LSPSendCodeActionResolve(TQvMemo* Memo, const TLSPCodeAction& Action)
{
    TLSPClient* client = LSPClientFor(Memo, lspCodeActionResolve);
    if (!client) return;
    TLSPCodeActionResolveParams p;
    p.codeAction = Action;
    client->SendRequest(lspCodeActionResolve, &p);
}

void TMainFormHelper::OnLSPCodeAction(TLSPClient* Sender, int Id, TLSPCodeActionResult& Value)
{
    TQvMemo* memo = LSPAskerIfActive(Sender, Id);
    if (!memo) return;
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

void TMainFormHelper::LSPJumpTo(const QString& Path, const TLSPPosition& At, const TLSPPosition* SelectTo)
{
    TMainForm* form = EditFormOf(this);
    if (!form || !form->Documents() || Path.isEmpty()) return;
    TDocuments& docs = *form->Documents();
    docs.LoadFile(Path, 50001, false, false, true, -1, -1, false, false, false, QString(), false, true, QString(), nullptr, false);
    TQvDocumentMemo* memo = docs.GetMemoControl(Path);
    if (!memo) return;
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
