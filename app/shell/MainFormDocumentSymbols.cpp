// The document symbols panel in the main window: its creator, the answers of the language servers, the project's
// files, and the follow-the-active-editor step.
#include "MainForm.h"

#include "MainFormHelper.h"
#include "Trace.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/projects/DocumentSymbols.h"
#include "app/projects/ProjectForm.h"
#include "app/sites/forms/SitesForm.h"
#include "lsp/XLSPClient.h"

#include <QApplication>
#include <QDirIterator>
#include <QDockWidget>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTimer>
#include <QFileInfo>
#include <QTabWidget>

namespace {

const QString kSymbolsPanel = QStringLiteral("PanelDocumentSymbols");
const QString kSymbolsSection = QStringLiteral("DocumentSymbols");
// The pause in typing after which the outline is asked again.
constexpr int kSymbolsEditPauseMs = 600;

}  // namespace

TDocumentSymbolsForm* TMainForm::DocumentSymbolsForm() const
{
    QDockWidget* p = DockPanel(kSymbolsPanel);
    return p ? dynamic_cast<TDocumentSymbolsForm*>(p->widget()) : nullptr;
}

void TMainForm::SetupDocumentSymbols()
{
    const QPointer<TMainForm> self(this);
    PanelCreators.insert(kSymbolsPanel, [this, self](QDockWidget* Host) -> QWidget* {
        if (ProgramClosing()) return nullptr;
        TDocumentSymbolsHost h;
        // Request ids are per server: the panel gets tickets of its own, one per (server, id).
        auto tickets = std::make_shared<std::map<std::pair<QvLsp::TLSPClient*, int>, int>>();
        auto next = std::make_shared<int>(0);
        h.SendDocumentSymbols = [self, tickets, next](const QString& Path) {
            if (!self || !self->FHelper) return -1;
            QvLsp::TLSPClient* c = nullptr;
            const int id = self->FHelper->LSPSendDocumentSymbolsRequest(Path, &c);
            if (id < 0 || !c) return -1;
            const int t = ++*next;
            (*tickets)[{c, id}] = t;
            return t;
        };
        h.SendWorkspaceSymbols = [self](const QString& Query, const QString& Path) {
            if (self && self->FHelper) self->FHelper->LSPSendWorkspaceSymbolsRequest(Query, Path);
        };
        h.OpenAt = [self](const QString& Path, const TLSPRange* Range) {
            if (!self || !self->Documents()) return;
            self->Documents()->LoadFile(Path, 50001, false, false, true, -1, -1, false, false, false, QString(), false,
                                        true, QString(), nullptr, false);
            TQvDocumentMemo* m = self->Documents()->GetMemoControl(Path);
            if (!m || !m->IsFullEditor() || !Range) return;
            TMainFormHelper::DropRememberedPlace(m);
            // The caret goes to the name, nothing selected: the editor takes the focus, and a selected name would be
            // overwritten by the next key.
            const TLSPPosition& s = Range->start;
            m->SetFindScroll(true);
            m->SetTextCursor(int(s.character), int(s.line), true);
            m->SetFindScroll(false);
            m->setFocus();
            if (TraceMode > 0)
                WriteDebugTrace(QStringLiteral("DocumentSymbols - Opened: %1 | Caret=%2,%3 | Selected=%4")
                                    .arg(Path).arg(m->CurX()).arg(m->CurY()).arg(m->SelLength() > 0 ? 1 : 0));
        };
        h.FocusEditor = [self] {
            if (!self || !self->Documents()) return;
            if (TQvDocumentMemo* m = self->Documents()->GetMemoControl()) m->setFocus();
        };
        h.LanguageText = [self](const QString& S, const QString& K, const QString& D) { return self ? self->LanguageText(S, K, D) : D; };
        h.KindImage = [self](int I) -> QIcon {
            if (!self) return {};
            const qreal dpi = self->screen() ? self->screen()->logicalDotsPerInch() : 96.0;
            TToolbarImages* list = dpi < 120 ? self->ImageListMemoAuto16x16.data()
                                   : (dpi >= 192 && dpi < 240) ? self->ImageListMemoAuto32x32.data()
                                                               : self->scGPImageListAuto.data();
            return list ? list->Icon(I) : QIcon();
        };
        h.ToolbarImage = [self](int I) { return self ? self->ToolbarImage(I) : QIcon(); };
        h.ReadInteger = [](const QString& K, int D) { return SettingsIni ? SettingsIni->ReadInteger(kSymbolsSection, K, D) : D; };
        h.WriteInteger = [](const QString& K, int V) {
            if (SettingsIni) SettingsIni->WriteInteger(kSymbolsSection, K, V);
        };
        if (OnRunSymbolsFilter) h.RunFilterDialog = [self](int& Filter) { return self && self->OnRunSymbolsFilter(Filter); };
        h.TextStamp = [self](const QString& Path) {
            TQvDocumentMemo* m = self && self->Documents() ? self->Documents()->GetMemoControl(Path) : nullptr;
            // (an editor whose text no server has yet counts as the file: its open asks again itself)
            if (!m || !m->LSPSyncronized()) return -1;
            m->FlushLSPChanges();
            return m->Version();
        };
        auto* form = new TDocumentSymbolsForm(std::move(h), Host);
        const QPointer<TDocumentSymbolsForm> panel(form);
        FHelper->OnLSPDocumentSymbolsAnswer = [panel, tickets](QvLsp::TLSPClient* C, int Id, TLSPDocumentSymbolsResult& V) {
            if (!panel) return;
            const auto it = tickets->find({C, Id});
            int t = -1;
            if (it != tickets->end()) {
                t = it->second;
                tickets->erase(it);
            }
            panel->AddSymbols(t, V);
            for (QTreeWidget* tree : panel->findChildren<QTreeWidget*>(QStringLiteral("SymbolTree")))
                TraceTreeRows(tree, QString(), true);
        };
        FHelper->OnLSPWorkspaceSymbolsAnswer = [panel](QvLsp::TLSPClient*, std::vector<TLSPSymbolInformation>& V) {
            if (!panel) return;
            panel->AddWorkspaceSymbols(V);
            TraceTreeRows(panel->ElTreeSearch, QString(), true);
        };
        // The editor that takes the focus brings its file's outline up while following is on. The window is the
        // connection's context, so that its teardown ends it before Qt's closing of the half-destroyed window.
        // Edits of the active document ask for its outline again once they pause; a server that has just started
        // is asked for the outline it could not give before.
        auto* pause = new QTimer(form);
        pause->setSingleShot(true);
        pause->setInterval(kSymbolsEditPauseMs);
        connect(pause, &QTimer::timeout, form, [self, panel] {
            if (!self || !panel || self->ProgramClosing() || !self->Documents()) return;
            TQvDocumentMemo* m = self->Documents()->GetMemoControl();
            if (!m || m->FilePath().isEmpty()) return;
            panel->RefreshEmptyPage(m->FilePath());
            panel->RefreshStalePage(m->FilePath());
        });
        FHelper->OnLSPDocumentChanged = [self, pause](TQvMemo* M) {
            if (!self || !self->Documents()) return;
            if (!M || M == self->Documents()->GetMemoControl()) pause->start();
        };
        // Made from a saved layout at a start, before anything hands it the files: the open documents and the
        // active one's outline come once the window is up.
        QTimer::singleShot(0, form, [self, panel] {
            if (self && panel && !self->ProgramClosing() && panel->ComboBox1->count() == 0) self->HandDocumentSymbolsFiles();
        });
        connect(qApp, &QApplication::focusChanged, this, [self, panel](QWidget*, QWidget* Now) {
            if (!self || !panel || !Now || self->ProgramClosing() || !SettingsIni) return;
            if (!SettingsIni->ReadBool(kSymbolsSection, QStringLiteral("FollowActiveDocument"), true)) return;
            for (QWidget* w = Now; w; w = w->parentWidget())
                if (auto* m = qobject_cast<TQvDocumentMemo*>(w)) {
                    if (m->FilePath().isEmpty()) return;
                    // A document opened since the list was made joins it.
                    if (!panel->Lists(m->FilePath())) self->HandDocumentSymbolsFiles();
                    panel->ActivePage(m->FilePath());
                    if (TraceMode > 0) WriteDebugTrace(QStringLiteral("DocumentSymbols - Following: ") + m->FilePath());
                    for (QTreeWidget* tree : panel->findChildren<QTreeWidget*>(QStringLiteral("SymbolTree")))
                        TraceTreeRows(tree, QString(), true);
                    return;
                }
        });
        return form;
    });
    FHelper->OnDocumentSymbolsFiles = [self] {
        if (self) self->HandDocumentSymbolsFiles();
    };
}

void TMainForm::HandDocumentSymbolsFiles()
{
    TDocumentSymbolsForm* f = DocumentSymbolsForm();
    if (!f) return;
    QStringList files = ProjectExists() ? FProjectForm->Project().FFileList : QStringList();
    if (auto* site = FHelper ? dynamic_cast<TSitesForm*>(FHelper->SitesForm()) : nullptr)
        files << SiteLocalFiles(site->LocalRootPath(), site->IncludeHidden());
    // The open documents too: the active one's outline is shown with or without a project.
    TQvDocumentMemo* active = Documents() ? Documents()->GetMemoControl() : nullptr;
    if (TDocuments* d = Documents())
        for (int g = 0; g < 6; ++g) {
            QTabWidget* pc = d->GetPageControlFromIndex(g);
            for (int i = 0; pc && i < pc->count(); ++i)
                if (TQvDocumentMemo* m = d->GetMemoControl(i, g); m && !m->FilePath().isEmpty() && QFileInfo(m->FilePath()).isAbsolute())
                    files << m->FilePath();
        }
    files.removeDuplicates();
    f->AddFiles(files);
    // The panel opens on the active document (while it follows the active document).
    if (active && !active->FilePath().isEmpty() &&
        (!SettingsIni || SettingsIni->ReadBool(kSymbolsSection, QStringLiteral("FollowActiveDocument"), true)))
        f->ActivePage(active->FilePath());
    // With tracing on: the box's entries and where the panel's controls stand, for the end-to-end tests.
    if (TraceMode > 0)
        QTimer::singleShot(200, f, [f] {
            if (!f->isVisible()) return;
            QStringList items;
            for (int i = 0; i < f->ComboBox1->count(); ++i) items << f->ComboBox1->itemText(i);
            auto place = [](QWidget* W) {
                const QPoint at = W->mapToGlobal(QPoint(0, 0));
                return QStringLiteral("Rect=%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(W->width()).arg(W->height());
            };
            WriteDebugTrace(QStringLiteral("DocumentSymbols - ComboBox1 | %1 | Items=%2").arg(place(f->ComboBox1), items.join(u'|')));
            WriteDebugTrace(QStringLiteral("DocumentSymbols - txtSearch | ") + place(f->txtSearch));
            for (QAction* a : {f->tbRefresh, f->tbSymbolFilter})
                if (QWidget* b = f->Toolbar1->widgetForAction(a))
                    WriteDebugTrace(QStringLiteral("DocumentSymbols - %1 | ").arg(a->objectName()) + place(b));
        });
}

QStringList TMainForm::SiteLocalFiles(const QString& Root, bool IncludeHidden)
{
    QStringList files;
    if (Root.isEmpty() || !QFileInfo(Root).isDir()) return files;
    // Links to folders are not followed: a link back up the tree would never end.
    QDir::Filters filter = QDir::Files | QDir::NoDotAndDotDot;
    if (IncludeHidden) filter |= QDir::Hidden;
    for (QDirIterator it(Root, filter, QDirIterator::Subdirectories); it.hasNext();) files << it.next();
    return files;
}
