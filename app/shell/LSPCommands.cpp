// The language servers' commands in the main window: go to declaration and implementation, the "LSP Client"
// sub-menu of the editor's context menu (code actions, go-tos, references, rename, format, highlights), and
// the two panels the answers fill: the references list with its progress text and the diagnostics list.
#include "MainForm.h"
#include "MainFormHelper.h"

#include "DockPanels.h"
#include "ToolbarImageLists.h"
#include "Trace.h"
#include "app/dialogs/SelectFileForm.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/FileType.h"
#include "app/documents/MainFunctions.h"
#include "app/projects/ProjectForm.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "lsp/XLSPClient.h"
#include "lsp/XLSPEditResults.h"
#include "lsp/XLSPFunctions.h"
#include "lsp/XLSPNavResults.h"
#include "lsp/XLSPWorkspaceEdit.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using QvLsp::TLSPClient;

namespace {

// The place of a tree node: its range, severity and message (the parent node's text is the file).
constexpr int kRangeRole = Qt::UserRole + 1;
constexpr int kSeverityRole = Qt::UserRole + 2;
constexpr int kMessageRole = Qt::UserRole + 3;

QVariant RangeData(const TLSPRange& R)
{
    return QVariantList{int(R.start.line), int(R.start.character), int(R.end.line), int(R.end.character)};
}

TLSPRange RangeOfData(const QVariant& V)
{
    const QVariantList l = V.toList();
    if (l.size() != 4) return {};
    return {{std::uint32_t(l[0].toInt()), std::uint32_t(l[1].toInt())}, {std::uint32_t(l[2].toInt()), std::uint32_t(l[3].toInt())}};
}

TMainForm* FormOfHelper(QObject* H) { return qobject_cast<TMainForm*>(H->parent()); }

}  // namespace

// ---- the helper's side: answers into the panels ----

void TMainFormHelper::SetLSPEditEvents(TLSPClient* Client)
{
    for (auto* e : {&Client->OnGotoDeclaration, &Client->OnGotoDefinition, &Client->OnGotoTypeDefinition,
                    &Client->OnGotoImplementation})
        *e = [this](TLSPClient* C, int Id, TLSPGotoResult& V) { OnLSPGoto(C, Id, V); };
    Client->OnFindReferences = [this](TLSPClient* C, int Id, TLSPFindReferencesResult& V) { OnLSPFindReferences(C, Id, V); };
    Client->OnCodeAction = [this](TLSPClient* C, int Id, TLSPCodeActionResult& V) { OnLSPCodeAction(C, Id, V); };
    // A resolved action's edit is applied; its command is not run.
    Client->OnCodeActionResolve = [this](TLSPClient* C, int Id, TLSPCodeActionResolveResult& V) {
        bool asked = false;
        const TLSPVersions versions = LSPTakeVersions(C, Id, &asked);
        if (V.codeAction.edit) LSPApplyChanges(*V.codeAction.edit, asked ? &versions : nullptr);
    };
    Client->OnDocumentFormatting = [this](TLSPClient* C, int Id, TLSPTextEditResult& V) { OnLSPFormatting(C, Id, V); };
    Client->OnDocumentRangeFormatting = [this](TLSPClient* C, int Id, TLSPTextEditResult& V) { OnLSPFormatting(C, Id, V); };
    Client->OnRename = [this](TLSPClient* C, int Id, TLSPWorkspaceEdit& V) {
        bool asked = false;
        const TLSPVersions versions = LSPTakeVersions(C, Id, &asked);
        LSPApplyChanges(V, asked ? &versions : nullptr);
    };
    Client->OnWorkspaceApplyEdit = [this](TLSPClient*, TLSPApplyWorkspaceEditParams& V, bool& Applied, int&, QString& Reason) {
        Applied = V.edit && LSPApplyChanges(*V.edit);
        if (!Applied) Reason = FLSPEditFailure;
    };
    // Workspace-symbol answers go to the symbols panel through SetLSPAnswerEvents.
    Client->OnProgress = [this](TLSPClient* C, TLSPKind Kind, const QString& Token, TSerializer* Value) {
        if (Kind != lspProgress) return;
        const auto* p = dynamic_cast<const TLSPProgressParams*>(Value);
        if (!p) return;
        // A server's own work begins and ends here (clangd indexing the project): the end-to-end tests ask for
        // project-wide answers once it has ended.
        if (TraceMode > 0 && p->value.kind != QLatin1String("report"))
            WriteDebugTrace(QStringLiteral("LSPProgress - %1 | %2 | %3").arg(C->Id, Token, p->value.kind));
        OnLSPReferencesProgress(Token, p->value);
    };
}

void TMainFormHelper::OnLSPFormatting(TLSPClient* Sender, int Id, TLSPTextEditResult& Value)
{
    // Only into the editor that asked, while it is the active one, and into the text it was asked for.
    bool asked = false;
    const TLSPVersions versions = LSPTakeVersions(Sender, Id, &asked);
    TQvMemo* memo = LSPAskerIfActive(Sender, Id);
    if (!memo) return;
    LSPApplyFormatEdits(memo, Value.edits, asked ? &versions : nullptr);
    // The answer comes some time after the request: the end-to-end tests save the document once it is in.
    if (TraceMode > 0)
        WriteDebugTrace(QStringLiteral("LSPFormatting - %1 | Edits=%2").arg(memo->FilePath()).arg(Value.edits.size()));
}

QString TMainFormHelper::LSPReferenceLineText(const QString& Path, int Line)
{
    TMainForm* form = FormOfHelper(this);
    if (TQvMemo* memo = form && form->Documents() ? form->Documents()->GetMemoControl(Path) : nullptr) {
        if (Line < 0 || Line >= memo->LineCount()) return QString();
        int x = 0, y = Line;
        memo->GetWrappedPos(x, y);
        return memo->GetUnwrappedLine(y).trimmed();
    }
    int encoding = 0;
    bool bom = false;
    return GetNthLine(ReadTextFileDetect(Path, encoding, bom), Line + 1);
}

void TMainFormHelper::OnLSPFindReferences(TLSPClient*, int, TLSPFindReferencesResult& Value)
{
    QTreeWidget* tree = FLSPReferencesTree;
    if (!tree) return;
    if (OnLSPShowPanel && !(OnLSPPanelShowing && OnLSPPanelShowing(QStringLiteral("PanelLSPFindReferences"))))
        OnLSPShowPanel(QStringLiteral("PanelLSPFindReferences"), true);
    const QString line = ReadText(QStringLiteral("FindReplace"), QStringLiteral("135"), QString());
    tree->setUpdatesEnabled(false);
    tree->clear();
    QTreeWidgetItem* file = nullptr;
    for (const TLSPLocation& l : Value.locations) {
        const QString path = FileUriToPath(l.uri);
        if (!file || file->text(0) != path) {
            file = new QTreeWidgetItem(tree, {path});
        }
        auto* place = new QTreeWidgetItem(file, {line + QStringLiteral(": ") + QString::number(l.range.start.line + 1) +
                                                 QStringLiteral(": ") + LSPReferenceLineText(path, int(l.range.start.line))});
        place->setData(0, kRangeRole, RangeData(l.range));
    }
    tree->expandAll();
    tree->setUpdatesEnabled(true);
    TraceTreeRows(tree);
}

void TMainFormHelper::OnLSPReferencesProgress(const QString& Token, const TLSPWorkDoneProgressValue& Value)
{
    // Only the progress of the last references request; everything else (a server's own indexing) is not ours.
    if (FFindReferencesGUID.isEmpty() || Token != FFindReferencesGUID) return;
    QLabel* panel = FLSPReferencesPanel;
    if (Value.kind == u"begin") {
        if (OnLSPShowPanel) OnLSPShowPanel(QStringLiteral("PanelLSPFindReferences"), true);
    } else if (Value.kind != u"report") {
        FFindReferencesGUID.clear();
        if (panel) panel->hide();
        return;
    }
    if (!panel) return;
    // The server's texts are shown as text, never as markup.
    QString html;
    if (!Value.title.isEmpty()) html += QStringLiteral("<b>") + Value.title.toHtmlEscaped() + QStringLiteral("</b> ");
    html += Value.message.toHtmlEscaped();
    if (Value.percentage > 0) html += QStringLiteral(" %1%").arg(Value.percentage);
    panel->setText(html);
    panel->show();
}

void TMainFormHelper::UpdateDiagnostics(TQvMemo* AMemo)
{
    if (OnLSPDiagnosticsChanged) OnLSPDiagnosticsChanged(AMemo);
    QTreeWidget* tree = FLSPDiagnosticsTree;
    TMainForm* form = FormOfHelper(this);
    if (form) form->UpdateDiagnosticsStatus(AMemo);
    if (!AMemo || !tree || !form) return;
    if (!(OnLSPPanelShowing && OnLSPPanelShowing(QStringLiteral("PanelDiagnostics")))) {
        // A file whose diagnostics were cleared leaves the panel also while the panel is hidden.
        if (AMemo->LSPDiagnostics().empty())
            for (int i = tree->topLevelItemCount() - 1; i >= 0; --i)
                if (tree->topLevelItem(i)->text(0) == AMemo->FilePath()) delete tree->takeTopLevelItem(i);
        return;
    }
    tree->setUpdatesEnabled(false);
    QTreeWidgetItem* file = nullptr;
    for (int i = 0; i < tree->topLevelItemCount() && !file; ++i)
        if (tree->topLevelItem(i)->text(0) == AMemo->FilePath()) file = tree->topLevelItem(i);
    if (file) {
        qDeleteAll(file->takeChildren());
        if (AMemo->LSPDiagnostics().empty()) {
            delete file;
            file = nullptr;
        }
    } else {
        file = new QTreeWidgetItem(tree, {AMemo->FilePath()});
    }
    const QString line = ReadText(QStringLiteral("FindReplace"), QStringLiteral("135"), QString());
    if (file)
        for (const auto& d : AMemo->LSPDiagnostics()) {
            auto* place = new QTreeWidgetItem(file, {line + QStringLiteral(" ") + QString::number(d->Range.start.line + 1) +
                                                     QStringLiteral(": ") + d->MessageStr});
            place->setData(0, kRangeRole, RangeData(d->Range));
            place->setData(0, kSeverityRole, d->Severity);
            place->setData(0, kMessageRole, d->MessageStr);
            place->setIcon(0, form->DiagnosticIcon(d->Severity));
        }
    tree->expandAll();
    tree->setUpdatesEnabled(true);
    TraceTreeRows(tree);
}

void TMainFormHelper::LSPTreeNodeJump(QTreeWidgetItem* Node)
{
    if (!Node || !Node->parent()) return;
    const TLSPRange r = RangeOfData(Node->data(0, kRangeRole));
    LSPJumpTo(Node->parent()->text(0), r.start, &r.end);
}

// ---- the window's side ----

QIcon TMainForm::DiagnosticIcon(int Severity) const
{
    if (Severity < 1 || Severity > 4) return QIcon();
    return ToolbarImage(191 + Severity);
}

bool TMainForm::LSPServesActive(int Kind)
{
    TQvDocumentMemo* m = FDocuments && !ProgramClosing() ? FDocuments->GetMemoControl() : nullptr;
    if (!m || !FHelper) return false;
    // The panels' fields, never their accessors: an update must not make a panel.
    const bool project = FProjectForm && FProjectForm->Manager().IsProjectFile(m->FilePath());
    const bool site = FHelper->SitesForm() != nullptr;
    if (!project && !site) return false;
    return FHelper->LSPCanDo(m, Kind);
}

void TMainForm::FindDeclarationActionUpdate(QAction* Action, int Kind)
{
    if (Action) Action->setEnabled(LSPServesActive(Kind));
}

void TMainForm::popLSPClientSubMenuPopup()
{
    if (!FHelper) return;
    QMenu* sub = FHelper->FCodeActionsMenu;
    if (!sub) return;
    sub->clear();
    FHelper->FCodeActionItems.clear();
    // A placeholder until the answer comes (and when it has no action).
    sub->addAction(LanguageText(QStringLiteral("Misc"), QStringLiteral("024"), QStringLiteral("(None)")))->setObjectName(
        QStringLiteral("CodeActionNone"));
    TQvDocumentMemo* m = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (m) FHelper->LSPSendCodeActionRequest(m, false);
}

namespace {

// The identifier at a logical position (letters, digits, "_" and "$"), or nothing.
QString NameAt(TQvMemo* M, QPoint At)
{
    int x = At.x(), y = At.y();
    M->GetWrappedPos(x, y);
    if (y < 0 || y >= M->LineCount()) return QString();
    const QString line = M->LineText(y);
    auto part = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    qsizetype b = std::clamp<qsizetype>(x, 0, line.size()), e = b;
    while (b > 0 && part(line[b - 1])) --b;
    while (e < line.size() && part(line[e])) ++e;
    return line.mid(b, e - b);
}

}  // namespace

void TMainForm::popRenameSymbolClick()
{
    TQvDocumentMemo* m = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (!m || !FHelper) return;
    if (m->LSPHoverHint() && m->LSPHoverHint()->isVisible()) m->HideHint();
    // The place is taken before the box: while it is open the menu's place is forgotten and the mouse moves.
    const QPoint at = FHelper->LSPMousePos(m);
    // The box starts with the name there, selected: a new name replaces it, a small change edits it.
    QString name = NameAt(m, at);
    if (!ShowInputBox(LanguageText(QStringLiteral("Misc"), QStringLiteral("505"), QString()),
                      LanguageText(QStringLiteral("Misc"), QStringLiteral("506"), QString()), name, false))
        return;
    // Also an empty name: the server decides.
    FHelper->FLSPMenuMemo = m;
    FHelper->FLSPMenuPos = at;
    FHelper->LSPSendRenameRequest(m, name);
    FHelper->PinLSPMenuPlace(nullptr);
}

void TMainForm::popFormatDocumentClick()
{
    TQvDocumentMemo* m = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (!m || !FHelper) return;
    if (m->CanCopy()) FHelper->LSPSendRangeFormatDocumentRequest(m);
    else FHelper->LSPSendFormatDocumentRequest(m);
}

void TMainForm::DocumentHighlightsActionExecute()
{
    TQvDocumentMemo* m = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (!m || !FHelper) return;
    if (m->LSPHoverHint() && m->LSPHoverHint()->isVisible()) m->HideHint();
    FHelper->LSPSendDocumentHighlightRequest(m);
}

void TMainForm::ClearDocumentHighlightsActionExecute()
{
    TQvDocumentMemo* m = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (!m) return;
    m->LSPHighlightList().clear();
    m->update();
}

void TMainForm::SetupLSPCommands()
{
    if (!FHelper) return;
    TMainFormHelper* h = FHelper;
    // The two panels' lists.
    auto makeTree = [](QWidget* Parent, const char* Name) {
        auto* tree = new QTreeWidget(Parent);
        tree->setObjectName(QLatin1String(Name));
        tree->setHeaderHidden(true);
        tree->setColumnCount(1);
        tree->setRootIsDecorated(true);
        tree->setUniformRowHeights(true);
        // As small as the empty panels were before their lists: a docked bottom panel must not make the window
        // taller than its saved size.
        tree->setMinimumSize(1, 1);
        return tree;
    };
    if (QDockWidget* refs = DockPanel(QStringLiteral("PanelLSPFindReferences")); refs && !h->FLSPReferencesTree) {
        auto* box = new QWidget(refs);
        box->setObjectName(QStringLiteral("PanelLSPFindReferencesContent"));
        box->setMinimumSize(1, 1);
        auto* lay = new QVBoxLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        auto* progress = new QLabel(box);
        progress->setObjectName(QStringLiteral("LSPReferencesPanel"));
        progress->setTextFormat(Qt::RichText);
        progress->setContentsMargins(4, 2, 4, 2);
        progress->hide();
        QTreeWidget* tree = makeTree(box, "LSPReferencesTree");
        lay->addWidget(progress);
        lay->addWidget(tree, 1);
        refs->setWidget(box);
        h->FLSPReferencesTree = tree;
        h->FLSPReferencesPanel = progress;
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [h](QTreeWidgetItem* Item) { h->LSPTreeNodeJump(Item); });
    }
    if (QDockWidget* diag = DockPanel(QStringLiteral("PanelDiagnostics")); diag && !h->FLSPDiagnosticsTree) {
        QTreeWidget* tree = makeTree(diag, "LSPDiagnosticsTree");
        diag->setWidget(tree);
        h->FLSPDiagnosticsTree = tree;
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [h](QTreeWidgetItem* Item) { h->LSPTreeNodeJump(Item); });
        // The list is filled only while the panel shows: opening it lists what the active editor has now.
        connect(diag, &QDockWidget::visibilityChanged, this, [this, h](bool Visible) {
            if (!Visible) return;
            QTimer::singleShot(0, this, [this, h] {
                if (TQvDocumentMemo* m = FDocuments && !ProgramClosing() ? FDocuments->GetMemoControl() : nullptr)
                    h->UpdateDiagnostics(m);
            });
        });
    }
    h->OnLSPPanelShowing = [this](const QString& Name) {
        QDockWidget* p = DockPanel(Name);
        return p && LMDDockManager1 && LMDDockManager1->PanelVisible(p) && p->isVisible();
    };
    h->OnLSPShowPanel = [this](const QString& Name, bool Show) {
        QDockWidget* p = DockPanel(Name);
        if (!p || !LMDDockManager1) return;
        if (Show) LMDDockManager1->ShowPanel(p);
        else LMDDockManager1->SetPanelVisible(p, false);
    };
    // An editor taking the focus shows its diagnostics in the list.
    if (FDocuments)
        FDocuments->OnActiveDocumentChanged.Add([h](TQvDocumentMemo* Memo) {
            if (Memo) h->UpdateDiagnostics(Memo);
        });

    // The actions.
    struct TBinding {
        const char* Name;
        const char* Category;
        std::function<void()> Execute;
        std::function<void(QAction*)> Update;
    };
    auto master = [this] { return FDocuments ? FDocuments->GetMemoControl(true) : nullptr; };
    auto active = [this]() -> TQvDocumentMemo* { return FDocuments && !ProgramClosing() ? FDocuments->GetMemoControl() : nullptr; };
    const TBinding bindings[] = {
        {"FindDeclarationAction", "Project",
         [h, master] { if (TQvDocumentMemo* m = master()) h->LSPSendGotoDeclarationRequest(m); },
         [this](QAction* a) { FindDeclarationActionUpdate(a, lspGotoDeclaration); }},
        {"FindImplementationAction", "Project",
         [h, master] { if (TQvDocumentMemo* m = master()) h->LSPSendGotoImplementationRequest(m); },
         [this](QAction* a) { FindDeclarationActionUpdate(a, lspGotoImplementation); }},
        {"ShowCodeActionsAction", "LSP",
         [this, h] { if (TQvDocumentMemo* m = FDocuments ? FDocuments->GetMemoControl() : nullptr) h->LSPSendCodeActionRequest(m, false); },
         [active, h](QAction* a) { a->setEnabled(h->LSPCanDo(active(), lspCodeAction)); }},
        {"DocumentHighlightsAction", "LSP", [this] { DocumentHighlightsActionExecute(); },
         [active, h](QAction* a) { a->setEnabled(h->LSPCanDo(active(), lspDocumentHighlight)); }},
        {"ClearDocumentHighlightsAction", "LSP", [this] { ClearDocumentHighlightsActionExecute(); },
         [this](QAction* a) {
             TQvDocumentMemo* m = FDocuments && !ProgramClosing() ? FDocuments->GetMemoControl() : nullptr;
             a->setEnabled(m && !m->LSPHighlightList().isEmpty());
         }},
    };
    for (const TBinding& b : bindings) {
        TQvAction* a = FindAction(QString::fromLatin1(b.Name));
        if (!a) continue;
        a->Category = QString::fromLatin1(b.Category);
        a->OnExecute = b.Execute;
        a->OnUpdate = [a, update = b.Update] { update(a); };
        a->setEnabled(false);
    }
    if (TQvAction* a = FindAction(QStringLiteral("ClearDocumentHighlightsAction")); a && a->text().isEmpty())
        a->setText(QStringLiteral("ClearDocumentHighlights"));

    // The editor menu's "LSP Client" sub-menu.
    QMenu* popup = FCommands ? FCommands->CreateEditorPopupMenu(this) : nullptr;
    if (!popup) return;
    auto item = [popup](const char* Name) -> QAction* {
        for (QAction* a : popup->findChildren<QAction*>())
            if (a->objectName() == QLatin1String(Name)) return a;
        return nullptr;
    };
    if (QMenu* client = popup->findChild<QMenu*>(QStringLiteral("popLSPClient")))
        connect(client, &QMenu::aboutToShow, this, [this, client] {
            popLSPClientSubMenuPopup();
            TraceMenuEntries(client, QStringLiteral("popLSPClient"));
        });
    h->FCodeActionsMenu = popup->findChild<QMenu*>(QStringLiteral("popCodeActions"));
    if (QMenu* actions = h->FCodeActionsMenu)
        connect(actions, &QMenu::aboutToShow, this, [actions] { TraceMenuEntries(actions, QStringLiteral("popCodeActions")); });
    if (h->FCodeActionsMenu)
        h->FCodeActionsMenu->addAction(LanguageText(QStringLiteral("Misc"), QStringLiteral("024"), QStringLiteral("(None)")));
    const struct {
        const char* Name;
        std::function<void(TQvDocumentMemo*)> Run;
    } clicks[] = {
        {"popFindDefinition", [h](TQvDocumentMemo* m) { h->LSPSendGotoDefinitionRequest(m); }},
        {"popFindTypeDefinition", [h](TQvDocumentMemo* m) { h->LSPSendGotoTypeDefinitionRequest(m); }},
        {"popFindReferences", [h](TQvDocumentMemo* m) { h->LSPSendFindReferencesRequest(m); }},
    };
    for (const auto& c : clicks)
        if (QAction* a = item(c.Name))
            connect(a, &QAction::triggered, this, [master, run = c.Run] {
                if (TQvDocumentMemo* m = master()) run(m);
            });
    if (QAction* a = item("popRenameSymbol")) connect(a, &QAction::triggered, this, [this] { popRenameSymbolClick(); });
    if (QAction* a = item("popFormatDocument")) connect(a, &QAction::triggered, this, [this] { popFormatDocumentClick(); });
}

// The context menu's opening: the sub-menu for a file a server serves, its items by the server's support.
void TMainForm::UpdateLSPPopupItems(QMenu* Menu)
{
    auto item = [Menu](const char* Name) -> QAction* {
        for (QAction* a : Menu->findChildren<QAction*>())
            if (a->objectName() == QLatin1String(Name)) return a;
        return nullptr;
    };
    // Whenever a running server serves the file (its hover and diagnostics reach the editor too), also for a
    // file not listed in the project.
    TQvDocumentMemo* m = FDocuments && !ProgramClosing() ? FDocuments->GetMemoControl() : nullptr;
    auto can = [this, m](int Kind) { return m && FHelper && FHelper->LSPCanDo(m, Kind); };
    const bool served = can(-1);
    if (QAction* a = item("popLSPClient")) a->setVisible(served);
    if (!served) return;
    const struct {
        const char* Name;
        TLSPKind Kind;
    } items[] = {{"popFindDefinition", lspGotoDefinition}, {"popFindTypeDefinition", lspGotoTypeDefinition},
                 {"popFindReferences", lspReferences},     {"popRenameSymbol", lspRename},
                 {"popFormatDocument", lspDocumentFormatting}};
    for (const auto& i : items)
        if (QAction* a = item(i.Name)) a->setEnabled(can(i.Kind));
}
