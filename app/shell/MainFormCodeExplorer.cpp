// The code explorer's side of the main window: its maker, the editor events the command component answers for
// it, and the document hooks that keep it on the active document.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "app/documents/DocumentMemo.h"

#include "app/projects/Bookmarks.h"
#include "app/projects/QvCEFormUnit.h"
#include "app/projects/QvCESettingsUnit.h"
#include "app/settings/GuiSettings.h"
#include "common/MemIni.h"

#include "Trace.h"

#include <QApplication>
#include <QDockWidget>
#include <QMenuBar>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QListView>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// True from the moment the close query sets ClosingFlag. A cancelled close resets that flag, so
// the helper's updates resume without further setup.
bool CodeExplorerClosing() { return ::ProgramClosing || ClosingFlag; }

// With tracing on, the panel's lists (selected rows marked "*"), their visible rows, the find box and the options
// button with their places, and the active editor's caret line, whenever that changes, so that a test driving the
// real program finds what to click and sees what the panel shows.
class TCodeExplorerPanelTrace : public QObject {
public:
    // The form is the parent, so this object and its timer go with the panel and FForm cannot
    // outlive it. The editor comes through a function because the active one changes between
    // ticks.
    TCodeExplorerPanelTrace(TQvCodeExplorerForm* Form, std::function<TQvMemo*()> Memo)
        : QObject(Form), FForm(Form), FMemo(std::move(Memo)) {
        FTimer.setInterval(250);
        connect(&FTimer, &QTimer::timeout, this, [this] { Write(); });
        // The timer starts only here: a panel made while tracing is off stays untraced, even if
        // tracing is turned on later.
        if (TraceMode > 0) FTimer.start();
    }

private:
    // Each tick builds one state line from the lists, the caret and the tag tree, compares it with
    // the last one, and on a difference writes the places of the clickable parts followed by the
    // state itself.
    void Write() {
        if (TraceMode <= 0 || !FForm->isVisible()) return;
        auto rows = [](QListView* V, int Count, const std::function<QString(int)>& Text) {
            QStringList r;
            // At most one row gets the star: the current one, and only if it is selected too.
            // Otherwise sel is -1, which matches no row.
            const int sel = V->currentIndex().isValid() && V->selectionModel()->isSelected(V->currentIndex()) ? V->currentIndex().row() : -1;
            // Rows after the first 300 are left out, so a change further down does not count as a
            // new state.
            for (int i = 0; i < Count && i < 300; ++i) r << Text(i) + (i == sel ? QStringLiteral("*") : QString());
            return r.join(u';');
        };
        TQvMemo* m = FMemo ? FMemo() : nullptr;
        // The caret line is written as aCurY plus one but the column as it is: aCurY 4 and aCurX 7
        // give "Caret=5 | Col=7". Without an editor both are 0 and the file is empty.
        QString state = QStringLiteral("CodeExplorer | File=") + (m ? m->FilePath() : QString()) + QStringLiteral(" | Caret=") +
                              QString::number(m ? m->aCurY() + 1 : 0) + QStringLiteral(" | Col=") + QString::number(m ? m->aCurX() : 0) +
                              QStringLiteral(" | Classes=") +
                              rows(FForm->ListBox1, FForm->ClassModel->Count(), [this](int i) { return FForm->ClassModel->Text(i); }) +
                              QStringLiteral(" | Entries=") +
                              rows(FForm->ListBox2, FForm->EntryModel->Count(), [this](int i) { return FForm->EntryModel->index(i).data().toString(); });
        // The tag tree's shown nodes as paths ("html/body/ul/li[3]"), "+" after an open one.
        QStringList tagPaths;
        // Holds the paths without the "+" mark together with their items, for the tag places
        // written further down. The item pointers are used only within this call, before the tree
        // can be rebuilt.
        std::vector<std::pair<QString, QTreeWidgetItem*>> shownTags;
        // A std::function, because the walk has to call itself by name. A closed node is listed
        // itself, but its children are skipped as they are not on view.
        std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* It, const QString& Path) {
            shownTags.emplace_back(Path, It);
            tagPaths << Path + (It->isExpanded() ? QStringLiteral("+") : QString());
            if (!It->isExpanded()) return;
            QHash<QString, int> seen;
            for (int i = 0; i < It->childCount(); ++i) {
                QTreeWidgetItem* c = It->child(i);
                // Counts equal names among the children of one parent. Children li, li, p, li
                // become li, li[2], p, li[3]; the first of a name carries no number.
                const int n = ++seen[c->text(0)];
                walk(c, Path + u'/' + c->text(0) + (n > 1 ? QStringLiteral("[%1]").arg(n) : QString()));
            }
        };
        {
            QHash<QString, int> seen;
            // The limit of 300 is tested between top-level nodes only, so a single open tree can
            // go beyond it.
            for (int i = 0; i < FForm->ElTree1->topLevelItemCount() && shownTags.size() < 300; ++i) {
                QTreeWidgetItem* t = FForm->ElTree1->topLevelItem(i);
                const int n = ++seen[t->text(0)];
                walk(t, t->text(0) + (n > 1 ? QStringLiteral("[%1]").arg(n) : QString()));
            }
        }
        // A hidden filter list is written as -1, the same value a visible list without a current
        // row gives.
        state += QStringLiteral(" | Filter=") + QString::number(FForm->ListBox3->isVisible() ? FForm->ListBox3->currentRow() : -1);
        state += QStringLiteral(" | Page=") + QString::number(FForm->ElPageControl1->currentIndex()) + QStringLiteral(" | Tags=") +
                 tagPaths.join(u';');
        // Places are not part of the state: scrolling or resizing alone writes nothing, and the
        // places traced earlier then no longer match the screen.
        if (state == FLast) return;
        FLast = state;
        // Writes a row as soon as any part of it lies in the viewport. It stops at row 300 as
        // well, so a list scrolled past that gives no row places.
        auto visible = [&](QListView* V, int Count, const char* Kind, const std::function<QString(int)>& Text) {
            for (int i = 0; i < Count && i < 300; ++i) {
                const QRect r = V->visualRect(V->model()->index(i, 0));
                if (r.isValid() && V->viewport()->rect().intersects(r))
                    WriteDebugTrace(QStringLiteral("CodeExplorer ") + QLatin1String(Kind) + u' ' + Text(i) + TraceRect(V->viewport(), r));
            }
        };
        visible(FForm->ListBox1, FForm->ClassModel->Count(), "class", [this](int i) { return FForm->ClassModel->Text(i); });
        visible(FForm->ListBox2, FForm->EntryModel->Count(), "entry", [this](int i) { return FForm->EntryModel->index(i).data().toString(); });
        if (QTabBar* bar = FForm->ElPageControl1->tabBar())
            for (int i = 0; i < bar->count(); ++i)
                WriteDebugTrace(QStringLiteral("CodeExplorer page %1").arg(i) + TraceRect(bar, bar->tabRect(i)));
        // Tag places are written only while the page with index 1 is the current one. The state
        // line carries the tag paths on whichever page is shown.
        if (FForm->ElPageControl1->currentIndex() == 1)
            for (const auto& [path, item] : shownTags) {
                const QRect r = FForm->ElTree1->visualItemRect(item);
                if (r.isValid() && FForm->ElTree1->viewport()->rect().intersects(r))
                    WriteDebugTrace(QStringLiteral("CodeExplorer tag ") + path + TraceRect(FForm->ElTree1->viewport(), r));
            }
        WriteDebugTrace(QStringLiteral("CodeExplorer find") + TraceRect(FForm->txtFindMethod, FForm->txtFindMethod->rect()));
        for (QToolButton* b : {FForm->tbOptions, FForm->tbTODO, FForm->tbBookmarks})
            if (b) WriteDebugTrace(QStringLiteral("CodeExplorer button ") + b->objectName() + TraceRect(b, b->rect()));
        if (FForm->ListBox3->isVisible())
            for (int i = 0; i < FForm->ListBox3->count(); ++i)
                WriteDebugTrace(QStringLiteral("CodeExplorer filter %1 ").arg(i) + FForm->ListBox3->item(i)->text() +
                                TraceRect(FForm->ListBox3->viewport(), FForm->ListBox3->visualItemRect(FForm->ListBox3->item(i))));
        // The state comes last, so by the time its line appears the places belonging to it have
        // already been written.
        WriteDebugTrace(state);
    }
    TQvCodeExplorerForm* FForm;
    std::function<TQvMemo*()> FMemo;
    QTimer FTimer;
    // Empty at first, so the first tick with a visible panel writes everything. It is kept while
    // the panel is hidden: showing it again unchanged writes nothing.
    QString FLast;
};

}  // namespace

// Looks the panel up on each call and gives null until it has been made, or when the form under
// that name is of another type. Callers have to test the result.
TQvCodeExplorerForm* TMainFormHelper::CodeExplorer() const {
    return qobject_cast<TQvCodeExplorerForm*>(Form(QStringLiteral("SidePanelCodeExplorer")));
}

// Fills a host structure with callbacks into the main window, so that the panel asks for editor,
// texts and settings when it needs them, then makes the form inside the dock. Gives null during a
// close or without the helper, since the callbacks below use FHelper without testing it.
QWidget* TMainForm::CreateCodeExplorerPanel(QDockWidget* Host) {
    if (ProgramClosing() || !FHelper) return nullptr;
    TCodeExplorerHost h;
    // Answers null once the program is closing, so the panel does not reach for a document that is
    // being closed.
    h.GetMemoControl = [this](bool bMaster) -> TQvMemo* {
        return FDocuments && !ProgramClosing() ? FDocuments->GetMemoControl(bMaster) : nullptr;
    };
    h.ProgramClosing = [this] { return ProgramClosing(); };
    h.LanguageText = [this](const QString& S, const QString& K, const QString& D) { return FHelper->ReadText(S, K, D); };
    h.ReadString = [this](const QString& S, const QString& K, const QString& D) { return FHelper->ReadString(S, K, D); };
    h.Image = [this](int Index) { return ToolbarImage(Index); };
    h.ToolbarSize = [this] { return FPanelToolbarSize; };
    h.MenuFont = [this] { return menuBar()->font(); };
    h.Settings = []() -> TCustomIniFile* { return SettingsIni.get(); };
    h.VisualStyleActive = [] { return SettingsIni && GuiSettings::VisualStyleActive(*SettingsIni); };
    // These five are pointers to the helper's own fields, not copies: a change made through them
    // takes effect at the next CodeExplorerUpdate. The helper must therefore exist as long as the
    // panel uses them.
    h.AutoUpdateCodeExplorer = &FHelper->AutoUpdateCodeExplorer;
    h.TrackMethodAtCursor = &FHelper->TrackMethodAtCursor;
    h.AutoUpdateCodeExplorerTags = &FHelper->AutoUpdateCodeExplorerTags;
    h.TrackTagsAtCursor = &FHelper->TrackTagsAtCursor;
    h.TrackTagsAutoOpen = &FHelper->TrackTagsAutoOpen;
    h.EditorPageShown = [this] { return !ElMainPageControl || ElMainPageControl->currentWidget() == FEditorPage; };
    auto* form = new TQvCodeExplorerForm(std::move(h), Host);
    // The hook belongs to the dialog class, not to one dialog, and captures nothing, so it stays
    // valid after this panel is gone. Places are relative to the dialog: a button at 10,40 sized
    // 80 by 20 gives "Rect=10,40,80,20".
    if (TraceMode > 0)
        TCESettings::Shown = [](TCESettings& D) {
            QWidget* const boxes[] = {D.cbAutoRefresh, D.cbTrackMethod, D.cbAutoRefreshTags, D.cbTrackTags, D.cbTrackTagsAutoOpen,
                                      D.cbSortEnable, D.cbSortMethods, D.btnOk, D.btnCancel};
            for (QWidget* w : boxes) {
                const QPoint at = w->mapTo(&D, QPoint(0, 0));
                WriteDebugTrace(QStringLiteral("CESettings ") + w->objectName() +
                                QStringLiteral(" | Rect=%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height()));
            }
        };
    new TCodeExplorerPanelTrace(form, [this]() -> TQvMemo* { return FDocuments && !ProgramClosing() ? FDocuments->GetMemoControl(false) : nullptr; });
    // Makes the next CodeExplorerUpdate fill the new panel even if automatic updating is off or
    // the focus is already in the dock.
    FHelper->CodeExplorerInitialScan = true;
    FHelper->AddLanguageForm(form, [form] { form->SetLanguage(); });
    return form;
}

// Registers the maker and the document hooks. FDocuments must exist by now, as it is used
// untested. The panel may be made much later or not at all, so each hook looks it up when it runs
// instead of keeping a pointer.
void TMainForm::SetupCodeExplorer() {
    PanelCreators.insert(QStringLiteral("SidePanelCodeExplorer"),
                         [this](QDockWidget* Host) { return CreateCodeExplorerPanel(Host); });
    // Hiding the dock keeps the panel (the command component holds it for the run); it goes with the window.
    FDocuments->OnDocumentListsReset.Add([this](TQvDocumentMemo*) {
        if (TQvCodeExplorerForm* ce = FHelper ? FHelper->CodeExplorer() : nullptr) ce->Clear();
    });
    FDocuments->OnActiveDocumentChanged.Add([this](TQvDocumentMemo* Memo) {
        TQvCodeExplorerForm* ce = FHelper ? FHelper->CodeExplorer() : nullptr;
        if (!ce || ProgramClosing()) return;
        // Cleared before the test below, so that the previous document's entries are gone even
        // while a new document is still being created and the rest is skipped.
        ce->Clear();
        if (FDocuments->FIsCreatingNewDocument) return;
        ce->ChangeMemo(Memo);
        ce->UpdateDiagnostics();
    });
    // A new set of diagnostics of the active document reaches the panel's diagnostics area (earlier binders kept).
    if (FHelper) {
        // The earlier handler is moved into the new one and called first. It may be empty, hence
        // the test before the call.
        auto before = std::move(FHelper->OnLSPDiagnosticsChanged);
        FHelper->OnLSPDiagnosticsChanged = [this, before = std::move(before)](TQvMemo* Memo) {
            if (before) before(Memo);
            TQvCodeExplorerForm* ce = FHelper ? FHelper->CodeExplorer() : nullptr;
            // Diagnostics of a document in the background are not shown here. They are picked up
            // when it becomes active, as that hook calls UpdateDiagnostics too.
            if (ce && !ProgramClosing() && Memo && Memo == FDocuments->GetMemoControl()) ce->UpdateDiagnostics();
        };
    }
    // A new pane has lists of its own to build; the refresh asks the active pane for them.
    FDocuments->OnMemoSplit.Add([this](TQvDocumentMemo*) {
        TQvCodeExplorerForm* ce = FHelper ? FHelper->CodeExplorer() : nullptr;
        if (ce && !ProgramClosing()) ce->tbRefreshClick(nullptr);
    });
}

// Tells whether the keyboard focus is inside the panel's dock. A dialog opened from the panel does
// not count, because isAncestorOf stays within one window.
bool TMainFormHelper::CodeExplorerDockActive() const {
    const auto* form = qobject_cast<const TMainForm*>(parent());
    QDockWidget* p = form ? form->DockPanel(QStringLiteral("SidePanelCodeExplorer")) : nullptr;
    QWidget* f = QApplication::focusWidget();
    return p && f && p->isAncestorOf(f);
}

// Ends in one of three ways: with the focus in the panel the document is only marked for an
// update, a full or first scan rebuilds the lists, and otherwise the selection just follows the
// caret. While all documents are being updated it returns before CodeExplorerInitialScan is reset,
// so the first fill is still due at a later call.
void TMainFormHelper::CodeExplorerUpdate(QObject*, bool bFullScan) {
    // 1.
    if (CodeExplorerClosing()) return;
    auto* form = qobject_cast<TMainForm*>(parent());
    TDocuments* docs = form ? form->Documents() : nullptr;
    // 2. The to-do view window is a panel of its own area; it follows its documents there.
    TQvDocumentMemo* memo = docs ? docs->GetMemoControl() : nullptr;
    // 3.
    TQvCodeExplorerForm* ce = CodeExplorer();
    // Without a document the update goes on, so the first scan can also run on an empty window. A
    // document that answers false stops it.
    if (!ce || (memo && !memo->OnCodeExplorerUpdate())) return;
    // 4.
    if ((AutoUpdateCodeExplorer || AutoUpdateCodeExplorerTags) && CodeExplorerDockActive() && !CodeExplorerInitialScan) {
        if (!memo || memo->Closing()) return;
        // Each kind is marked by its own option, so with only the tags set to update, the class
        // and entry lists get no mark.
        if (AutoUpdateCodeExplorer) memo->SetUpdateCodeExplorer(true);
        if (AutoUpdateCodeExplorerTags) memo->SetUpdateCodeExplorerTags(true);
        return;
    }
    // 5.
    if (docs && docs->FUpdateAllDocuments) return;
    // 6.
    if ((bFullScan && AutoUpdateCodeExplorer) || CodeExplorerInitialScan) {
        // If the rebuild throws, the panel is left empty rather than half filled, and the
        // first-scan flag is dropped so that later calls are not forced into the same failing
        // scan.
        try {
            ce->UpdateCodeExplorer();
            ce->SelectFirst();
        } catch (...) {
            ce->Clear();
            CodeExplorerInitialScan = false;
            return;
        }
        // A first scan started by a call without bFullScan covers the lists; the document is asked
        // for its tags separately here.
        if (CodeExplorerInitialScan && !bFullScan && memo && !memo->Closing()) memo->SetUpdateCodeExplorerTags(true);
        CodeExplorerInitialScan = false;
        return;
    }
    // 7.
    if (TrackMethodAtCursor) ce->SelectCurrentMethod();
    // Reached only if nothing was rebuilt. A full scan with AutoUpdateCodeExplorer off also ends
    // here and merely moves the selection.
    if (TrackTagsAtCursor) ce->SelectCurrentTag();
}

// With tag updating off, or no panel, bReturn is left untouched and the caller keeps the value it
// passed in.
void TMainFormHelper::CodeExplorerUpdateTagsList(QObject*, const QStringList& ls, bool bNew, bool& bReturn) {
    if (TQvCodeExplorerForm* ce = CodeExplorer(); ce && AutoUpdateCodeExplorerTags) ce->UpdateCodeExplorerTags(ls, bNew, bReturn);
}

// Refreshes the bookmarks panel, then the explorer's own bookmark and to-do lists. Both panels are
// optional and are handled independently of each other.
void TMainFormHelper::UpdateTodoList(QObject*, const QStringList* ls) {
    // 1.
    auto* form = qobject_cast<TMainForm*>(parent());
    TDocuments* docs = form ? form->Documents() : nullptr;
    if (CodeExplorerClosing() || (docs && docs->FUpdateAllDocuments)) return;
    // 2. The bookmarks panel follows the active editor.
    if (auto* bm = qobject_cast<TBookmarksForm*>(BookmarkForm()))
        if (TQvDocumentMemo* memo = docs ? docs->GetMemoControl() : nullptr) bm->UpdateList(memo);
    // 3. The bottom preview follows its documents in its own area.
    // 4.
    if (TQvCodeExplorerForm* ce = CodeExplorer()) {
        TQvDocumentMemo* memo = docs ? docs->GetMemoControl() : nullptr;
        // The document's own bookmark filter, so that the list keeps showing what its filter entry says.
        if (memo && memo->BookmarksModified()) {
            // The filter becomes two switches: 1 gives true and false, 2 gives false and true, and
            // any other value turns both on.
            const int filter = memo->ExplorerBookmarkIndex();
            ce->UpdateBookmarkList(memo, filter != 2, filter != 1);
        }
        // Null means there is no news about to-do entries and leaves the list alone; an empty list
        // is passed on like any other.
        if (ls) ce->UpdateCodeExplorerTodoList(*ls);
    }
}

// Without a panel nothing is written, so values already in the given file stay as they are.
void TMainForm::SaveCodeExplorerLayout(TMemIniFileW& Ini) {
    TQvCodeExplorerForm* ce = FHelper ? FHelper->CodeExplorer() : nullptr;
    if (!ce) return;
    const QString w = QStringLiteral("Window");
    Ini.WriteInteger(w, QStringLiteral("CodeExplorerHeight"), ce->ClassListHeight());
    Ini.WriteInteger(w, QStringLiteral("TodoListHeight"), ce->TodoListHeight());
    Ini.WriteBool(w, QStringLiteral("ShowTodoList"), ce->ShowTodoList());
    // Read as a property by name: if it was not set, the invalid value converts to false and that
    // is stored.
    Ini.WriteBool(w, QStringLiteral("TodoLine"), ce->property("TodoLine").toBool());
}
