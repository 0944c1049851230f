// The main page control: Home, the editor page with the tab groups, Preview and File Commander, what changes
// with the page (menus, caption, status bar, the preview's file and its temporary copy), and the switches that
// show or hide the page tabs.
#include "MainForm.h"
#include "app/scripting/ScriptEvents.h"
#include "MainFormHelper.h"
#include "app/documents/DocumentMemo.h"

#include "DataFolder.h"

#include "app/documents/PasswordDocument.h"
#include "app/documents/PreviewPage.h"
#include "app/web/QvPreviewFormUnit.h"
#include "common/MemIni.h"
#include "platform/Exception.h"

#include <QFileInfo>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace MainFormPages {

// A page whose content comes with its own area: its name in the middle until then.
QWidget* PlaceholderPage(const QString& Name, const QString& Text) {
    auto* page = new QWidget;
    page->setObjectName(Name);
    auto* l = new QVBoxLayout(page);
    auto* label = new QLabel(Text, page);
    label->setAlignment(Qt::AlignCenter);
    l->addWidget(label);
    return page;
}

// Indexed by page number, so the order has to match the addTab calls in BuildMainPages.
// ElMainPageControlChange writes these names to the action trace.
const char* const kPageNames[] = {"ElTabHome", "ElTabEditor", "ElTabHtml", "ElTabFTP"};
// The pages' names: [Tabs] keys and English defaults, in page order.
const struct {
    const char* Key;
    const char* Default;
} kPageTexts[] = {{"003", "Home"}, {"009", "Editor"}, {"010", "Preview"}, {"004", "File Commander"}};

}  // namespace MainFormPages

// Runs at the end of BuildMainPages and can run again to rename the tabs in place. The search box
// comes before the page control test, so its prompt is set even while there are no pages.
void TMainForm::SetMainPagesLanguage() {
    // The menu search box's prompt speaks the language too.
    if (txtMenuSearch)
        txtMenuSearch->setPlaceholderText(LanguageText(QStringLiteral("Hints"), QStringLiteral("422"), QStringLiteral("Search")));
    if (!ElMainPageControl) return;
    // Bounded by the tab count and by the four entries of kPageTexts: a fifth tab would keep its
    // caption instead of reading past the table.
    for (int i = 0; i < ElMainPageControl->count() && i < 4; ++i)
        ElMainPageControl->setTabText(i, LanguageText(QStringLiteral("Tabs"), QLatin1String(MainFormPages::kPageTexts[i].Key),
                                                      QLatin1String(MainFormPages::kPageTexts[i].Default)));
}

// The order of the addTab calls fixes the page numbers, 0 Home, 1 Editor, 2 Preview and 3 File
// Commander, which the rest of the code uses as plain literals.
void TMainForm::BuildMainPages() {
    ElMainPageControl = new QTabWidget(this);
    ElMainPageControl->setObjectName(QStringLiteral("ElMainPageControl"));
    ElMainPageControl->setProperty("Tag", 99);
    ElMainPageControl->setTabPosition(QTabWidget::South);
    ElMainPageControl->setDocumentMode(true);
    ElMainPageControl->addTab(MainFormPages::PlaceholderPage(QStringLiteral("ElTabHome"), QStringLiteral("Quillon")),
                              QStringLiteral("Home"));
    // FEditorPage has to exist by now: QTabWidget adds no tab for a null page, and the pages after
    // it would each move down a number.
    ElMainPageControl->addTab(FEditorPage, QStringLiteral("Editor"));
    // The page's browser form is made on its first showing.
    auto* preview = new QWidget;
    // TMainFormHelper::CreatePanel finds the sheet by this object name and puts the browser form
    // into the layout made here.
    preview->setObjectName(QStringLiteral("ElTabHtml"));
    new QVBoxLayout(preview);
    preview->layout()->setContentsMargins(0, 0, 0, 0);
    ElMainPageControl->addTab(preview, QStringLiteral("Preview"));
    ElMainPageControl->addTab(MainFormPages::PlaceholderPage(QStringLiteral("ElTabFTP"), QStringLiteral("File Commander")),
                              QStringLiteral("File Commander"));
    SetMainPagesLanguage();
    // Set before the signal is connected, so the start on the editor page runs no page change
    // code. FMainPageIndex must hold the same number, as the handler compares against it.
    ElMainPageControl->setCurrentIndex(1);
    FMainPageIndex = 1;
    setCentralWidget(ElMainPageControl);
    // currentChanged arrives when the tab has already switched, so a refusal can only be carried
    // out by switching back. FMainPageIndex holds the last accepted page and is what the control
    // returns to.
    connect(ElMainPageControl, &QTabWidget::currentChanged, this, [this](int Index) {
        if (Index == FMainPageIndex || Index < 0) return;
        if (!ElMainPageControlChanging(Index)) {
            // With the signals blocked, the step back does not announce itself as another page
            // change.
            const QSignalBlocker block(ElMainPageControl);
            ElMainPageControl->setCurrentIndex(FMainPageIndex);
            return;
        }
        // Moved on before the change code runs, so a page switch made from inside it is compared
        // with the new page.
        FMainPageIndex = Index;
        ElMainPageControlChange();
    });
    OnActiveMainTab = [this] { return ElMainPageControl->currentIndex(); };
    OnMainTabCaption = [this](int Index) { return ElMainPageControl->tabText(Index); };
    // A number outside the tabs is ignored. A valid one takes the same route as a click on the
    // tab, so the change can still be refused.
    OnActivateMainTab = [this](int Index) {
        if (Index >= 0 && Index < ElMainPageControl->count()) ElMainPageControl->setCurrentIndex(Index);
    };
}

// Decides whether the page in FMainPageIndex may be left. The control already shows the new page
// at this point, so the old one must be taken from FMainPageIndex and not from currentIndex().
bool TMainForm::ElMainPageControlChanging(int) {
    // Bulk document updates, theme changes and the time before the helper and the documents exist
    // let the change through without touching editors, macro or history.
    if (FUpdateAllDocuments || FIsThemeChanging || !FHelper || !FDocuments) return true;
    ActivateMemoControls(false);
    // StopMacroRecording is asked only while a macro is being recorded; if it answers false, the
    // page stays.
    const bool allow = !FMacroRecording || StopMacroRecording();
    // The history gets the page being left, and only if the change goes through and that page's
    // tab is showing.
    if (allow && FNavigationHistoryMainTabs && ElMainPageControl->isTabVisible(FMainPageIndex))
        NavigationHistoryMainTabChanging(FMainPageIndex, ElMainPageControl->tabText(FMainPageIndex), true);
    return allow;
}

void TMainForm::ElMainPageControlChange() {
    if (!isVisible() || FIsThemeChanging || !FDocuments) return;
    DebugListAdd(QStringLiteral("### ElMainPageControlChange()"));
    RaiseScriptEvent("OnMainTabChange");
    // Each page change handled here drops the temporary copy of the last preview. It has to come
    // before the Preview case, which stores a new path in the same field.
    PreviewPage::DeleteTempCopy(FHtmlTempBrowserPath);
    // Read after the script event, so the steps below serve the page that is current once the
    // scripts have run.
    const int index = ElMainPageControl->currentIndex();
    // Same order as the pages, so comparing the positions leaves just the current page's action
    // checked.
    const char* const actions[] = {"ShowHomeAction", "ShowEditorAction", "ShowEdgePreviewAction", "ShowFileCommanderAction"};
    for (int i = 0; i < 4; ++i)
        if (TQvAction* a = FindAction(QLatin1String(actions[i]))) a->setChecked(i == index);
    auto text = [this](const char* Section, const char* Key, const char* Default) {
        return LanguageText(QLatin1String(Section), QLatin1String(Key), QString::fromUtf8(Default));
    };
    TQvDocumentMemo* master = FDocuments->GetMemoControl(true);
    switch (index) {
    case 0:
        DebugListAdd(QStringLiteral("ElMainPageControlChange() - Home!"));
        SetEditorMenuItems(false);
        SetCaption(QStringLiteral("Quillon - ") + text("Tabs", "003", "Home"));
        if (FStatusBar) FStatusBar->SetSimplePanel(true);
        HomePageShown();
        break;
    case 1:
        DebugListAdd(QStringLiteral("ElMainPageControlChange() - Editor!"));
        SetEditorMenuItems(true);
        if (FStatusBar) FStatusBar->SetSimplePanel(false);
        if (master) {
            master->ResizeScrollBars(false);
            SetCaption(QStringLiteral("Quillon - ") + master->FilePath());
            // Focus is taken only by an editor that is visible and does not have it yet.
            if (master->isVisible() && !master->hasFocus()) master->SetFocus();
        } else {
            SetCaption(QStringLiteral("Quillon"));
        }
        break;
    case 2: {
        DebugListAdd(QStringLiteral("ElMainPageControlChange() - Edge!"));
        SetEditorMenuItems(false);
        if (FStatusBar) FStatusBar->SetSimplePanel(true);
        // Without an open document the choice stays empty, and the blank page further down takes
        // its place.
        PreviewPage::TChoice choice;
        if (master && !FDocuments->IsAllTabsClosed()) {
            SetCaption(QStringLiteral("Quillon - ") + master->FilePath());
            // Either key marks the document as locked. A locked Markdown document is not rendered
            // here but goes to PreviewPage::Choose, which is told about the lock.
            const bool locked = !master->FKey.isEmpty() || !PasswordDocument::DocumentKey(master).isEmpty();
            // Built to match a list whose entries end in a semicolon: "Notes.MD" gives ".md;",
            // which cannot match the start of a longer extension. A file without a suffix gives
            // ".;", two characters, and fails the size test below.
            const QString ext = u'.' + QFileInfo(master->FilePath()).suffix().toLower() + u';';
            if (!locked && ext.size() > 2 && FMarkdownExtensions.contains(ext)) {
                // A Markdown document shows its rendered page.
                choice.File = choice.TempCopy = BottomPreviewCreateHtmlFromMarkdown(master);
            } else {
                choice = PreviewPage::Choose(master, locked, GetUserDataFolder(), FPreviewExtensions);
                // Only File is replaced; TempCopy keeps the path from Choose, and that is the one
                // deleted on the next page change.
                if (!choice.File.isEmpty()) choice.File = PreviewAsHTML(choice.File);
            }
            FHtmlTempBrowserPath = choice.TempCopy;
        }
        FPreviewFile = choice.File;
        if (FPreviewFile.isEmpty()) {
            // If the blank page cannot be written, FPreviewFile stays empty and the load below is
            // skipped.
            try {
                FPreviewFile = PreviewPage::WriteBlankPage(GetUserDataFolder(), text("Messages", "020", "There is nothing to preview"));
            } catch (const Exception& e) {
                ShowMessage(e.ClassName() + QStringLiteral(", ") + e.Message());
            }
        }
        Trace(QStringLiteral("ElMainPageControlChange() - Preview: ") + FPreviewFile, false);
        // PreviewForm() makes the browser form if it does not exist yet. It answers null while the
        // program closes or when the maker failed, and then nothing is loaded.
        if (auto* preview = qobject_cast<TQvPreviewForm*>(FHelper->PreviewForm()); preview && !FPreviewFile.isEmpty())
            preview->LoadURL(FPreviewFile);
        break;
    }
    case 3:
        DebugListAdd(QStringLiteral("ElMainPageControlChange() - FileCommander!"));
        SetCaption(QStringLiteral("Quillon - ") + text("Tabs", "004", "File Commander"));
        SetEditorMenuItems(false);
        if (FStatusBar) {
            FStatusBar->SetSimplePanel(true);
            FStatusBar->SetSimpleText(text("FTP", "202", "Done"));
        }
        FileManagerPageShown();
        break;
    default: break;
    }
    const QString name = index >= 0 && index < 4 ? QLatin1String(MainFormPages::kPageNames[index]) : QString();
    ActionTraceListAdd(QStringLiteral("MainPageChanged"), name);
    DebugListAdd(QStringLiteral("ElMainPageControlChange() - DONE: ") + name);
    DebugListAdd(QString());
}

// Brings the tabs in line with the three View menu switches. A switch whose menu item is not found
// counts as on.
void TMainForm::UpdateMainPageTabs() {
    if (!ElMainPageControl) return;
    auto checked = [this](const char* Item, bool Default) {
        QAction* a = MenuItem(QLatin1String(Item));
        return a ? a->isChecked() : Default;
    };
    const bool home = checked("ViewMainHome", true), preview = checked("ViewMainPreviewEdge", true),
               fc = checked("ViewMainFC", true);
    ElMainPageControl->setTabVisible(0, home);
    ElMainPageControl->setTabVisible(2, preview);
    ElMainPageControl->setTabVisible(3, fc);
    // With the editor page alone no page tab shows at all.
    const bool any = home || preview || fc;
    // The editor's tab has no switch of its own. With only Preview checked, the Editor and Preview
    // tabs show; with all three off, the whole bar goes and the editor page remains.
    ElMainPageControl->setTabVisible(1, any);
    ElMainPageControl->tabBar()->setVisible(any);
    // A page whose tab has just been hidden must not stay current, so the editor takes over.
    if (!ElMainPageControl->isTabVisible(ElMainPageControl->currentIndex())) ElMainPageControl->setCurrentIndex(1);
}

namespace MainFormPages {

void StoreMainTabSwitches(TMainForm& Form) {
    if (Form.Helper()) Form.Helper()->SaveMainTabStatus();
}

}  // namespace MainFormPages

// The page is left before its tab is hidden, while it still counts as visible, so
// ElMainPageControlChanging can enter it in the navigation history. The switches are saved last.
void TMainForm::ViewMainHomeClick() {
    if (ElMainPageControl->currentIndex() == 0) ElMainPageControl->setCurrentIndex(1);
    UpdateMainPageTabs();
    MainFormPages::StoreMainTabSwitches(*this);
}

// Same order as for Home, with page 2.
void TMainForm::ViewMainPreviewClick() {
    if (ElMainPageControl->currentIndex() == 2) ElMainPageControl->setCurrentIndex(1);
    UpdateMainPageTabs();
    MainFormPages::StoreMainTabSwitches(*this);
}

// Same order again, with page 3.
void TMainForm::ViewMainFCClick() {
    if (ElMainPageControl->currentIndex() == 3) ElMainPageControl->setCurrentIndex(1);
    UpdateMainPageTabs();
    MainFormPages::StoreMainTabSwitches(*this);
}
