// The file explorer panels' side of the main window: their maker (with the stored folder, filter, path box and
// tree of each), the document hooks that keep the open files bold, and the state stored when the window closes.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "app/documents/DocumentMemo.h"

#include "app/datafolder/DataFolder.h"
#include "app/projects/QvExplorerFormUnit.h"
#include "app/settings/GuiSettings.h"
#include "Trace.h"
#include "app/projects/ExplorerListModel.h"
#include "common/MemIni.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QListView>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Builds the two file explorer panels of the main window and ties them to the settings and the
// open documents. SetupExplorerPanels() registers a maker under each dock name; the maker,
// CreateExplorerPanel(), fills a TExplorerHost with callbacks, gives it to the new form and
// applies the stored settings. After that the panel reaches the program through these callbacks,
// and a change of the active document repaints its list. ExplorerPanel() looks a panel up by its
// dock name and gives null where there is none, so callers test the result. SaveExplorerPanels()
// writes the state back.
const char* const kExplorerDocks[2] = {"SidePanelExplorer1", "SidePanelExplorer2"};

// With tracing on, the panel's folder, view, hidden columns, buttons and visible rows (bold: open in a tab), so
// that a test driving the real program finds what to click.
class TExplorerPanelTrace : public TSettledTrace {
public:
    explicit TExplorerPanelTrace(TQvExplorerForm* Form) : TSettledTrace(Form, 200, true), FForm(Form) {
        connect(Form, &TQvExplorerForm::ListPopulated, this, [this] { Later(); });
        // Both views are hooked, not just the one in use, because Write() asks FileList() afresh
        // which one to describe. The selection connection holds for the present selection model; a
        // later setModel() on the view would install another one.
        for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(Form->ListView1), static_cast<QAbstractItemView*>(Form->ReportView1)}) {
            Watch(v->viewport());
            connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { Later(); });
        }
        Watch(Form);
    }

private:
    void Write() override {
        if (TraceMode <= 0 || !FForm->isVisible()) return;
        const QString head = QStringLiteral("ExplorerPanel ") + FForm->objectName();
        QStringList hidden;
        for (int c = 0; c < FForm->ReportView1->header()->count(); ++c)
            if (FForm->ReportView1->header()->isSectionHidden(c)) hidden << TQvExplorerForm::ColumnName(c);
        QString state = head + QStringLiteral(" | Path=") + FForm->CurrentPath() + QStringLiteral(" | View=") +
                        QString::number(FForm->ViewStyle()) + QStringLiteral(" | Hidden=") + hidden.join(u',');
        WriteDebugTrace(state);
        for (QAction* a : FForm->TntToolBar1->actions())
            if (QWidget* b = FForm->TntToolBar1->widgetForAction(a); b && !a->objectName().isEmpty())
                WriteDebugTrace(head + QStringLiteral(" button ") + a->objectName() + TraceRect(b, b->rect()));
        if (FForm->ViewStyle() == 4)
            WriteDebugTrace(head + QStringLiteral(" header") + TraceRect(FForm->ReportView1->header(), FForm->ReportView1->header()->rect()));
        QAbstractItemView* v = FForm->FileList();
        const TExplorerListModel* m = FForm->Model();
        int rows = 0;
        // The limit of 200 counts written rows, not entries passed over. With 1000 entries
        // scrolled to entry 500, the first 500 are skipped uncounted and the visible ones are
        // still written.
        for (int i = 0; i < m->rowCount() && rows < 200; ++i) {
            const QModelIndex idx = m->index(i, 0);
            const QRect r = v->visualRect(idx);
            if (!r.isValid() || !v->viewport()->rect().intersects(r)) continue;
            // IsOpen is a callback that may be unset, so it is tested before it is called. Folders
            // do not count as open files.
            const bool bold = FForm->HighlightOpen() && m->IsOpen && !m->Entry(i)->Dir && m->IsOpen(m->PathOf(i));
            ++rows;
            WriteDebugTrace(head + QStringLiteral(" row ") + m->Entry(i)->Name + QStringLiteral(" | Bold=") +
                            QString::number(int(bold)) + TraceRect(v->viewport(), r));
        }
    }
    TQvExplorerForm* FForm;
};

}  // namespace

TQvExplorerForm* TMainFormHelper::ExplorerPanel(int N) const {
    // Panels are numbered from 1: N = 2 reads kExplorerDocks[1], while 0 or 3 gives null instead
    // of indexing outside the array. The cast below also gives null when the dock holds no
    // explorer form.
    if (N < 1 || N > 2) return nullptr;
    return qobject_cast<TQvExplorerForm*>(Form(QString::fromLatin1(kExplorerDocks[N - 1])));
}

void TMainFormHelper::CustomizeExplorerPanels(bool bUpdateTheme) {
    for (int n = 1; n <= 2; ++n)
        if (TQvExplorerForm* f = ExplorerPanel(n)) f->SetCustomize(bUpdateTheme, false);
}

// N must be 1 or 2, as SetupExplorerPanels() passes it, because N - 1 indexes FExplorerSettings
// below. While the program closes, or without the helper, no panel is made and the result is null.
QWidget* TMainForm::CreateExplorerPanel(QDockWidget* Host, int N) {
    if (ProgramClosing() || !FHelper) return nullptr;
    // The callbacks look up settings, documents and sizes when they are called instead of storing
    // today's values, so the panel follows later changes. Several capture this, so the main window
    // must outlive the panel.
    TExplorerHost h;
    h.LanguageText = [this](const QString& S, const QString& K, const QString& D) { return FHelper->ReadText(S, K, D); };
    h.LanguageHasSection = [this](const QString& S) { return FHelper->LanguageHasSection(S); };
    h.Settings = []() -> TCustomIniFile* { return SettingsIni.get(); };
    h.DataFolder = [] { return GetUserDataFolder(); };
    h.ToolbarSize = [this] { return FPanelToolbarSize; };
    h.VisualStyleActive = [] { return SettingsIni && GuiSettings::VisualStyleActive(*SettingsIni); };
    h.ThemeChanging = [this] { return FIsThemeChanging; };
    h.IsFileOpen = [this](const QString& Path) { return FDocuments && FDocuments->IsFileItemOpen(Path); };
    h.OpenFiles = [this](const QStringList& Paths) {
        if (!FDocuments || ProgramClosing()) return;
        const bool many = Paths.size() > 1;
        TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
        // Two or more paths form a batch, bracketed by FUpdateAllDocuments and
        // BeginUpdate()/EndUpdate(). The page control is fetched once, before loading, so both
        // calls reach the same one even if the active view changes in between.
        if (many) {
            FDocuments->FUpdateAllDocuments = true;
            if (pc) pc->BeginUpdate();
        }
        // An exception ends the loop and leaves the remaining paths unopened, but control still
        // reaches the block below. Without the catch, EndUpdate() would be skipped and
        // FUpdateAllDocuments would stay true.
        try {
            for (const QString& p : Paths)
                if (QFileInfo(p).isFile())
                    FDocuments->LoadFile(p, 50001, false, false, true, -1, -1, false, false, false, QString(), false, true,
                                         QString(), nullptr, false);
        } catch (...) {
        }
        if (many) {
            FDocuments->FUpdateAllDocuments = false;
            if (pc) pc->EndUpdate();
        }
        // Runs for a single file too, and for a batch after its bracket is closed. Both panels are
        // then repainted, because a file opened from one may also be listed in the other.
        FDocuments->PageControlChanged(nullptr, nullptr, false);
        for (int n = 1; n <= 2; ++n)
            if (TQvExplorerForm* f = FHelper->ExplorerPanel(n)) f->RepaintList();
    };
    h.ActiveDocumentPath = [this]() -> QString {
        TQvDocumentMemo* m = FDocuments ? FDocuments->GetMemoControl() : nullptr;
        return m ? m->FilePath() : QString();
    };
    h.OpenWithDesktop = [this](const QString& Path) {
        const QUrl url = QUrl::fromLocalFile(Path);
        if (OnOpenUrl) OnOpenUrl(url);
        else QDesktopServices::openUrl(url);
    };
    h.ShowInFileManager = [this](const QString& Path, bool Select) {
        if (Select) OpenInWindowsExplorer(Path);
        else StartDetached(QStringLiteral("xdg-open"), {Path}, QString());
    };
    h.MenuFont = [this] { return menuBar()->font(); };
    const QString name = QStringLiteral("Explorer") + QString::number(N);
    // The callbacks are moved into the form here, so a new one has to be assigned to h above this
    // line.
    auto* form = new TQvExplorerForm(std::move(h), name, Host->objectName(), Host);
    FHelper->AddLanguageForm(form, [form] { form->SetLanguage(); });
    new TExplorerPanelTrace(form);
    // What the creating routine applies: view, filter, folder, path box, tree height and tree.
    const TMainFormHelper::TExplorerSettings& s = FHelper->FExplorerSettings[N - 1];
    form->SetViewStyle(s.ViewStyle);
    form->FilterComboBox->setEditText(s.Filter);
    form->UpdateFilters();
    // An empty stored path leaves the panel on the folder it started with.
    if (!s.Path.isEmpty()) form->SetCurrentPath(s.Path);
    // In Qt, setChecked() does not count as a click, so the click handler is called directly after
    // it. The tree below is handled the same way, with its height set beforehand.
    form->mxComboBox->setChecked(s.Combo);
    form->exComboBoxClick();
    form->SetTreeHeight(s.TreeHeight);
    form->mxTree->setChecked(s.Tree);
    form->exTreeClick();
    form->FillFavoritesMenu();
    form->LoadFilters();
    return form;
}

void TMainForm::SetupExplorerPanels() {
    // The creators are merely stored here; a panel is made when its creator is called with a dock.
    // Capturing n by value lets each one keep its own number after the loop has ended.
    for (int n = 1; n <= 2; ++n)
        PanelCreators.insert(QString::fromLatin1(kExplorerDocks[n - 1]),
                             [this, n](QDockWidget* Host) { return CreateExplorerPanel(Host, n); });
    // Open files are drawn bold: the lists follow the documents.
    FDocuments->OnActiveDocumentChanged.Add([this](TQvDocumentMemo*) {
        // The handler stays registered while the program shuts down, so it checks for that itself
        // before it looks for panels.
        if (!FHelper || ProgramClosing()) return;
        for (int n = 1; n <= 2; ++n)
            if (TQvExplorerForm* f = FHelper->ExplorerPanel(n)) f->RepaintList();
    });
}

// Repeats the last two steps of CreateExplorerPanel() whenever a panel is entered, so favorites
// and filters are not fixed at creation. A name that matches neither dock changes nothing.
void TMainForm::ExplorerPanelEntered(const QString& Panel) {
    if (ProgramClosing() || !FHelper) return;
    for (int n = 1; n <= 2; ++n)
        if (Panel == QLatin1String(kExplorerDocks[n - 1]))
            if (TQvExplorerForm* f = FHelper->ExplorerPanel(n)) {
                f->FillFavoritesMenu();
                f->LoadFilters();
            }
}

// A panel that does not exist is skipped, so its stored values stay as they are. The keys carry
// the panel number: panel 2 writes ExplFilter2 and ExplTree2 under Window, but Explorer2ViewStyle
// under Customize.
void TMainForm::SaveExplorerPanels() {
    if (!FHelper || !SettingsIni) return;
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString w = QStringLiteral("Window");
    for (int n = 1; n <= 2; ++n) {
        TQvExplorerForm* f = FHelper->ExplorerPanel(n);
        if (!f) continue;
        const QString k = QString::number(n);
        if (f->CurrentPath() != desktop) SettingsIni->WriteString(w, QStringLiteral("ExplPath") + k, f->CurrentPath());
        SettingsIni->WriteString(w, QStringLiteral("ExplFilter") + k, f->FilterComboBox->currentText());
        SettingsIni->WriteBool(w, QStringLiteral("ExplTree") + k, f->mxTree->isChecked());
        SettingsIni->WriteBool(w, QStringLiteral("ExplCombo") + k, f->mxComboBox->isChecked());
        SettingsIni->WriteInteger(w, QStringLiteral("ExplTreeHeight") + k, f->TreeHeight());
        SettingsIni->WriteInteger(QStringLiteral("Customize"), QStringLiteral("Explorer") + k + QStringLiteral("ViewStyle"), f->ViewStyle());
        f->SaveOptions();
    }
}
