/*
 * Shows the search driver's result tree in a dock panel and runs its popup menu. The model belongs
 * to the driver, so the panel, the running search and the export work on the same nodes; deleting,
 * clearing and loading are therefore refused while a search runs. The tree reports clicks and keys
 * through callbacks set in the constructor, and the driver reaches back into the panel to expand
 * nodes and ask for the font. When the newest search node goes away, the driver's FTopNode has to
 * be cleared as well. Font, colour and menu options go to the host's settings, which may be
 * absent.
 */
#include "SearchResultsPanel.h"
#include "app/documents/DocumentMemo.h"

#include "AdvancedSearch.h"

#include "app/documents/Documents.h"
#include "app/documents/DocumentTypes.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "app/search/results/SearchResultsFile.h"
#include "app/search/results/ExtSearchView.h"

#include "QvMemoControl/control/QvMemo.h"
#include "common/MemIni.h"
#include "common/QvUniUtils.h"
#include "platform/AnsiCodePage.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontDialog>
#include <QMenu>
#include <QPointer>

#include <cmath>

namespace {

// How the active editor shows binary text: the hits' codes and characters follow it.
TSearchHexLook ActiveHexLook(IAdvancedSearchHost& Host)
{
    // With no document open the look keeps its defaults, and FullEditor is false.
    TSearchHexLook look;
    TDocuments* docs = Host.Documents();
    TQvDocumentMemo* memo = docs ? docs->GetMemoControl() : nullptr;
    look.FullEditor = memo != nullptr;
    if (memo) {
        // Outside the hex view the codes are grouped byte by byte.
        look.GroupBy = memo->HexView() ? memo->HexBytesPerColumn() : 1;
        look.TextAsAscii = memo->HexTextAsAscii();
        look.BinaryMode = memo->BinaryMode();
    }
    return look;
}

}  // namespace

// The tree is made first, because SetTexts and ReadTreeFont work on it. The menu follows, then the
// callbacks in both directions. The driver is used here already, for its model and its option
// values, so it must be complete before the panel is made.
TSearchResultsPanel::TSearchResultsPanel(TAdvancedSearch& Driver, TMainSearch& Search, IAdvancedSearchHost& Host, QWidget* Parent)
    : QDockWidget(Parent), FDriver(Driver), FSearch(Search), FHost(Host)
{
    setObjectName(QStringLiteral("BottomPanelSearch"));
    ExtSearchView = new TExtSearchView(this);
    SetTexts();
    ExtSearchView->setModel(&FDriver.Results());
    setWidget(ExtSearchView);

    PopSearchMenu = new QMenu(this);
    PopSearchMenu->setObjectName(QStringLiteral("PopSearchMenu"));
    // Makes one menu item, names it so that it can be found by object name, and ties it to a
    // member function. The handler is captured by value, as this helper is gone by the time the
    // item is chosen.
    auto add = [this](const QString& Name, const QString& Caption, void (TSearchResultsPanel::*Handler)(), QMenu* Menu) {
        QAction* a = Menu->addAction(Caption);
        a->setObjectName(Name);
        connect(a, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
        return a;
    };
    SearchOpenFromFile = add(QStringLiteral("SearchOpenFromFile"), QStringLiteral("Open"), &TSearchResultsPanel::SearchOpenFromFileClick, PopSearchMenu);
    SearchSaveToFile = add(QStringLiteral("SearchSaveToFile"), QStringLiteral("Save"), &TSearchResultsPanel::SearchSaveToFileClick, PopSearchMenu);
    PopSearchMenu->addSeparator();
    SearchDelete = add(QStringLiteral("SearchDelete"), QStringLiteral("Delete"), &TSearchResultsPanel::SearchDeleteClick, PopSearchMenu);
    SearchRefresh = add(QStringLiteral("SearchRefresh"), QStringLiteral("Refresh"), &TSearchResultsPanel::SearchRefreshClick, PopSearchMenu);
    SearchClear = add(QStringLiteral("SearchClear"), QStringLiteral("Clear"), &TSearchResultsPanel::SearchClearClick, PopSearchMenu);
    PopSearchMenu->addSeparator();
    SearchFont = add(QStringLiteral("SearchFont"), QStringLiteral("Set font..."), &TSearchResultsPanel::SearchFontClick, PopSearchMenu);
    QMenu* exports = PopSearchMenu->addMenu(QStringLiteral("Export"));
    exports->setObjectName(QStringLiteral("SearchExport"));
    SearchExportToFile = add(QStringLiteral("SearchExportToFile"), QStringLiteral("Export..."), &TSearchResultsPanel::SearchExportToFileClick, exports);
    SearchExportToClipboard = add(QStringLiteral("SearchExportToClipboard"), QStringLiteral("Export to clip"),
                                  &TSearchResultsPanel::SearchExportToClipboardClick, exports);
    SearchExportToNewDoc = add(QStringLiteral("SearchExportToNewDoc"), QStringLiteral("Export to new..."),
                               &TSearchResultsPanel::SearchExportToNewDocClick, exports);
    exports->addSeparator();
    SearchExportToTextFile = add(QStringLiteral("SearchExportToTextFile"), QStringLiteral("Export as text..."),
                                 &TSearchResultsPanel::SearchExportToTextFileClick, exports);
    SearchExportToClipboardAsText = add(QStringLiteral("SearchExportToClipboardAsText"), QStringLiteral("Export to clip as text"),
                                        &TSearchResultsPanel::SearchExportToClipboardAsTextClick, exports);
    SearchExportToNewTextDoc = add(QStringLiteral("SearchExportToNewTextDoc"), QStringLiteral("Export to new text..."),
                                   &TSearchResultsPanel::SearchExportToNewTextDocClick, exports);
    QMenu* options = PopSearchMenu->addMenu(QStringLiteral("Options"));
    options->setObjectName(QStringLiteral("SearchOptions"));
    SearchOptionReopen = add(QStringLiteral("SearchOptionReopen"), QStringLiteral("Reopen"), &TSearchResultsPanel::SearchOptionReopenClick, options);
    SearchOptionKeepOld = add(QStringLiteral("SearchOptionKeepOld"), QStringLiteral("Keep old"), &TSearchResultsPanel::SearchOptionKeepOldClick, options);
    SearchOptionOpenAllNodes = add(QStringLiteral("SearchOptionOpenAllNodes"), QStringLiteral("Open all nodes after search"),
                                   &TSearchResultsPanel::SearchOptionOpenAllNodesClick, options);
    // The marks are taken from the driver. setChecked does not emit triggered, so setting them
    // here does not run the handlers and writes nothing to the settings.
    for (QAction* a : {SearchOptionReopen, SearchOptionKeepOld, SearchOptionOpenAllNodes}) a->setCheckable(true);
    SearchOptionReopen->setChecked(FDriver.SearchReopen);
    SearchOptionKeepOld->setChecked(FDriver.SearchKeepOld);
    SearchOptionOpenAllNodes->setChecked(FDriver.SearchOpenAllNodes);
    PopSearchMenu->addSeparator();
    SearchOpenFiles = add(QStringLiteral("SearchOpenFiles"), QStringLiteral("Open files"), &TSearchResultsPanel::SearchOpenFilesClick, PopSearchMenu);
    SearchOpenAll = add(QStringLiteral("SearchOpenAll"), QStringLiteral("Open all"), &TSearchResultsPanel::SearchOpenAllClick, PopSearchMenu);
    SearchCloseAll = add(QStringLiteral("SearchCloseAll"), QStringLiteral("Close all"), &TSearchResultsPanel::SearchCloseAllClick, PopSearchMenu);

    ExtSearchView->OnOpenResult = [this](TElTreeItemEx* Node) { OpenSearchResult(Node); };
    // The setting is read each time the tree asks, so a change takes effect at once; without
    // settings the answer is false.
    ExtSearchView->DblClickSearchResult = [this] {
        TMemIniFileW* ini = FHost.Settings();
        return ini && ini->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("DblClickSearchResult"), false);
    };
    ExtSearchView->OnDelete = [this] { SearchDeleteClick(); };
    ExtSearchView->OnCopy = [this] { CopySearchResultToClipboard(); };
    // The items are enabled or greyed before the menu opens. A set OnPopup gets the finished menu
    // in place of exec, which would block until the menu closes.
    ExtSearchView->OnPopup = [this](const QPoint& Pos) {
        PopSearchMenuPopup();
        if (OnPopup)
            OnPopup(PopSearchMenu, Pos);
        else
            PopSearchMenu->exec(Pos);
    };
    // Asked for on demand and not stored, so the hits follow the document that is active at that
    // moment.
    ExtSearchView->Delegate()->HexLook = [this] { return ActiveHexLook(FHost); };
    // Works on a copy of the text; the node keeps its characters as they were found. Text shown as
    // ASCII goes through the system's ANSI code page.
    ExtSearchView->Delegate()->DisplayChars = [](const QString& Text, const TSearchHexLook& Look) {
        QString s = Text;
        if (Look.TextAsAscii)
            ShowControlCharsCodePage(s, !Look.BinaryMode, AnsiCodePage::SystemAnsiCodePage());
        else
            ShowControlCharsAnsi(s, !Look.BinaryMode);
        return s;
    };
    // The driver keeps these two callbacks and may outlive the panel. The guarded pointer turns
    // null when the panel is deleted; expanding then does nothing, and the font is a default one.
    FDriver.OnExpand = [panel = QPointer<TSearchResultsPanel>(this)](TElTreeItemEx* Node, bool Recursive) {
        if (panel) panel->ExpandNode(Node, Recursive);
    };
    FDriver.TreeFont = [panel = QPointer<TSearchResultsPanel>(this)] { return panel ? panel->ExtSearchView->font() : QFont(); };
    ReadTreeFont();
}

TSearchResultsPanel::~TSearchResultsPanel() = default;

void TSearchResultsPanel::closeEvent(QCloseEvent* Event)
{
    QDockWidget::closeEvent(Event);
    // Told after the dock widget has handled the event itself.
    if (OnClose) OnClose();
}

void TSearchResultsPanel::showEvent(QShowEvent* Event)
{
    QDockWidget::showEvent(Event);
    // Taken at each showing: a language chosen since is followed.
    SetTexts();
}

// Runs in the constructor and at each showing, so it sets texts and nothing that would add up when
// repeated.
void TSearchResultsPanel::SetTexts()
{
    setWindowTitle(FHost.LanguageText(QStringLiteral("Tabs"), QStringLiteral("006"), QStringLiteral("Search results")));
    ExtSearchView->SetEmptyText(FHost.LanguageText(
        QStringLiteral("FindReplace"), QStringLiteral("45500"),
        QStringLiteral("No search results yet. Search > Find in Files... lists the lines it finds here, by file.")));
}

void TSearchResultsPanel::ExpandNode(TElTreeItemEx* Node, bool Recursive)
{
    const QModelIndex i = FDriver.Results().IndexOf(Node);
    // A node that is not in the model has no row to expand.
    if (!i.isValid()) return;
    if (Recursive)
        ExtSearchView->expandRecursively(i);
    else
        ExtSearchView->expand(i);
}

void TSearchResultsPanel::ReadTreeFont()
{
    // Starts from the tree's present font, so a missing name or size leaves that part as it is.
    QFont f = ExtSearchView->font();
    if (TMemIniFileW* ini = FHost.Settings()) {
        const QString w = QStringLiteral("Windows");
        const QString name = ini->ReadString(w, QStringLiteral("SearchTreeFont"), QString());
        if (!name.isEmpty()) f.setFamily(name);
        const int size = ini->ReadInteger(w, QStringLiteral("SearchTreeFontSize"), 0);
        if (size > 0) f.setPointSize(size);
        const int style = ini->ReadInteger(w, QStringLiteral("SearchTreeFontStyle"), 0);
        // The style is a decimal pair as SearchFontClick writes it: 1 is bold, 10 italic, 11 both.
        // Other values give a plain font.
        f.setBold(style == 1 || style == 11);
        f.setItalic(style == 10 || style == 11);
        // The colour is set only when the key exists, as 0 is a real colour, black, and cannot
        // stand for a missing one.
        if (ini->ValueExists(w, QStringLiteral("SearchTreeFontColor"))) {
            const int c = ini->ReadInteger(w, QStringLiteral("SearchTreeFontColor"), 0);
            QPalette p = ExtSearchView->palette();
            // Red is in the lowest byte and blue in the third: 255 is pure red, 16711680 pure
            // blue.
            p.setColor(QPalette::Text, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
            ExtSearchView->setPalette(p);
        }
    }
    ExtSearchView->setFont(f);
    // The row height depends on the font, so it is worked out again after each change of it.
    UpdateLineHeight();
}

void TSearchResultsPanel::UpdateLineHeight()
{
    QWidget* window = FHost.MainWindow();
    const int dpi = window ? window->logicalDpiY() : 96;
    const int text = QFontMetrics(ExtSearchView->font()).boundingRect(QStringLiteral("Tq")).height();
    const int windowText = window ? window->fontMetrics().boundingRect(QStringLiteral("Tq")).height() : 0;
    // The largest of three heights wins: the main window's text, the tree's own text, and 17
    // pixels at 96 dpi, which makes 21 at 120 dpi (21.25 rounded).
    ExtSearchView->Delegate()->LineHeight = std::max({windowText, text, int(std::lrint(17.0 * dpi / 96.0))});
    // The delegate's new height does not reach rows already laid out until the view lays them out
    // again.
    ExtSearchView->doItemsLayout();
}

// Goes to the place of a hit. A document that is already open is brought to the front; otherwise
// the file is loaded, and the hit is selected only once the active editor really holds that file.
void TSearchResultsPanel::OpenSearchResult(TElTreeItemEx* Node)
{
    if (!Node || Node->ExTag == TElTreeItemEx::tagSearch) return;
    // A file node stands for its first hit; one without hits opens nothing.
    if (Node->ExTag == TElTreeItemEx::tagFile) {
        if (!Node->HasChildren()) return;
        Node = Node->Child(0);
    }
    TDocuments* docs = FHost.Documents();
    if (!docs) return;
    const QString file = Node->ExFile;
    int page = -1, group = -1;
    docs->FindDocMemo(file, page, group);
    if (page >= 0 && group >= 0) {
        // The group is made active before its page is chosen, so that GetMemoControl below answers
        // for this view.
        docs->SetActiveDocumentView(group);
        if (TPageControl* pc = docs->GetPageControlFromIndex(group)) pc->setCurrentIndex(page);
    }
    TQvDocumentMemo* memo = docs->GetMemoControl();
    // Compares the path even after a page was found, so the selection is never set in another
    // document.
    if (!memo || memo->FilePath() != file) {
        // A file that has been deleted or moved since the search is passed over silently.
        if (!QFileInfo::exists(file)) return;
        docs->LoadFile(file, cpAutoDetect, false, false, true, -1, -1, false, false, false, QString(), false, true,
                       QString(), nullptr, false);
        memo = docs->GetMemoControl();
        // Loading can fail or leave another document active; the positions belong to this file
        // alone, so nothing is selected then.
        if (!memo || memo->FilePath() != file) return;
    }
    FSearch.SetFindNew(false);
    memo->ShowFindSelection(Node->ExLine, Node->ExPosX, Node->ExLen);
    memo->setFocus();
}

void TSearchResultsPanel::CopySearchResultToClipboard()
{
    // Copies the text of the selected node alone, without the nodes below it.
    TElTreeItemEx* n = ExtSearchView->Selected();
    if (!n) return;
    if (OnPutClipboardText)
        OnPutClipboardText(n->ExText);
    else
        QApplication::clipboard()->setText(n->ExText);
}

void TSearchResultsPanel::SearchDeleteClick()
{
    // The nodes of a run going on stay until it has ended.
    TElTreeItemEx* n = ExtSearchView->Selected();
    if (!n || FDriver.Running()) return;
    // A file or hit goes without a question. A node at level 0 is a whole search with all its
    // results, so the user is asked first.
    if (n->Level() > 0) {
        FDriver.Results().Delete(n);
        return;
    }
    const QString text = FDriver.Text("Messages", "113") + QStringLiteral("\r\n\r\n") + n->ExText;
    if (FHost.Prompt(QString(), text, pbYes | pbNo, TPromptType::Confirmation) != mrYes) return;
    // Cleared before the node is deleted, so that the driver is not left pointing at it.
    if (FDriver.FTopNode == n) FDriver.FTopNode = nullptr;
    FDriver.Results().Delete(n);
}

void TSearchResultsPanel::SearchRefreshClick() { FDriver.SearchRefresh(); }

void TSearchResultsPanel::SearchClearClick()
{
    // Tested here too, since the menu's greyed state dates from the moment it was opened.
    if (!FDriver.Running()) FDriver.ResetAdvSearchListView();
}

void TSearchResultsPanel::SearchFontClick()
{
    QFont f = ExtSearchView->font();
    bool ok = false;
    // A set OnChooseFont takes the place of the font dialog; it changes the font it is given and
    // tells whether to use it.
    if (OnChooseFont)
        ok = OnChooseFont(f);
    else
        f = QFontDialog::getFont(&ok, f, this);
    if (ok) ExtSearchView->setFont(f);
    UpdateLineHeight();
    // Runs after a cancel as well and then writes the font in use.
    if (TMemIniFileW* ini = FHost.Settings()) {
        const QFont t = ExtSearchView->font();
        const QString w = QStringLiteral("Windows");
        ini->WriteString(w, QStringLiteral("SearchTreeFont"), t.family());
        // A font sized in pixels has a point size of -1; ReadTreeFont ignores sizes that are not
        // above 0 and keeps its own. Halves round to the even number, so 10.5 is stored as 10.
        ini->WriteInteger(w, QStringLiteral("SearchTreeFontSize"), int(std::lrint(t.pointSizeF())));
        // Must match the values ReadTreeFont tests: bold adds 1, italic adds 10.
        ini->WriteInteger(w, QStringLiteral("SearchTreeFontStyle"), (t.bold() ? 1 : 0) + (t.italic() ? 10 : 0));
        const QColor c = ExtSearchView->palette().color(QPalette::Text);
        // The reverse of the split in ReadTreeFont: red 255, green 128 and blue 0 give 255 + 32768
        // = 33023.
        ini->WriteInteger(w, QStringLiteral("SearchTreeFontColor"), c.red() | (c.green() << 8) | (c.blue() << 16));
    }
}

void TSearchResultsPanel::WriteOption(const char* Key, bool Value)
{
    // Without settings the option still holds in the driver, but is not kept for the next start.
    if (TMemIniFileW* ini = FHost.Settings()) ini->WriteBool(QStringLiteral("Customize"), QLatin1String(Key), Value);
}

void TSearchResultsPanel::SearchOptionReopenClick()
{
    // The item has already switched its mark when triggered arrives, so isChecked gives the new
    // value.
    FDriver.SearchReopen = SearchOptionReopen->isChecked();
    WriteOption("SearchReopen", FDriver.SearchReopen);
}

void TSearchResultsPanel::SearchOptionKeepOldClick()
{
    FDriver.SearchKeepOld = SearchOptionKeepOld->isChecked();
    WriteOption("SearchKeepOld", FDriver.SearchKeepOld);
}

void TSearchResultsPanel::SearchOptionOpenAllNodesClick()
{
    FDriver.SearchOpenAllNodes = SearchOptionOpenAllNodes->isChecked();
    // The key is not spelled like the driver's field. Changing it would lose the choices already
    // stored.
    WriteOption("SearchOptionOpenNodes", FDriver.SearchOpenAllNodes);
}

void TSearchResultsPanel::SearchOpenFilesClick()
{
    TSearchResultModel& m = FDriver.Results();
    TElTreeItemEx* n = ExtSearchView->Selected();
    // Whatever node is selected, the files of its whole search are opened; with no selection it is
    // the topmost search.
    TElTreeItemEx* top = n ? n->TopAncestor() : (m.TopCount() > 0 ? m.Top(0) : nullptr);
    TDocuments* docs = FHost.Documents();
    if (!top || !docs) return;
    QStringList files;
    // The names are collected first, so the loop that opens documents does not depend on the nodes
    // any more.
    for (int i = 0; i < top->Count(); ++i) files << top->Child(i)->ExFile;
    // The flag stays set while the files are opened one after another. It is taken back before the
    // one PageControlChanged call that follows for all of them.
    docs->FUpdateAllDocuments = true;
    for (const QString& f : files)
        if (!f.isEmpty()) docs->OpenFile(f, true);
    docs->FUpdateAllDocuments = false;
    docs->PageControlChanged(nullptr, nullptr, true);
}

void TSearchResultsPanel::SearchOpenAllClick()
{
    TSearchResultModel& m = FDriver.Results();
    // Goes through all the searches in the tree, while closing works on the topmost one alone.
    for (int i = 0; i < m.TopCount(); ++i) ExpandNode(m.Top(i), true);
}

void TSearchResultsPanel::SearchCloseAllClick()
{
    TSearchResultModel& m = FDriver.Results();
    if (m.TopCount() == 0) return;
    // Every child of the newest search, collapsed with all below it; the search node itself stays open.
    TElTreeItemEx* top = m.Top(0);
    // A std::function, because the lambda calls itself. Nodes below are collapsed before their
    // parent, so a file opened again later shows its own children closed.
    std::function<void(TElTreeItemEx*)> collapse = [&](TElTreeItemEx* n) {
        for (int i = 0; i < n->Count(); ++i) collapse(n->Child(i));
        ExtSearchView->collapse(m.IndexOf(n));
    };
    for (int i = 0; i < top->Count(); ++i) collapse(top->Child(i));
}

void TSearchResultsPanel::PopSearchMenuPopup()
{
    const bool any = FDriver.Results().TopCount() > 0;
    // Deleting needs a selected node as well as a finished run; a tree with results but no
    // selection leaves the item grey.
    SearchDelete->setEnabled(ExtSearchView->Selected() != nullptr && !FDriver.Running());
    SearchClear->setEnabled(any && !FDriver.Running());
    SearchOpenFiles->setEnabled(any);
    SearchOpenAll->setEnabled(any);
    SearchCloseAll->setEnabled(any);
    // Refreshing repeats the last search, so there must have been one, and none may be running.
    SearchRefresh->setEnabled(!FDriver.Running() && FDriver.HasLastSearch());
    // Loading replaces the nodes a run writes to.
    SearchOpenFromFile->setEnabled(!FDriver.Running());
}

bool TSearchResultsPanel::LoadSearchResults(const QString& File)
{
    QString error;
    // Refused without a message; the caller learns it from the result alone.
    if (FDriver.Running()) return false;
    if (!SearchResultsFile::LoadSearchResultsXml(FDriver.Results(), File, error)) {
        FHost.ShowErrorBox(File + QStringLiteral("\r\n\r\n") + error);
        return false;
    }
    // The nodes are new: the newest search node is whatever the file has on top.
    FDriver.FTopNode = nullptr;
    return true;
}

bool TSearchResultsPanel::SaveSearchResults(const QString& File)
{
    QString error;
    // A failure is shown to the user here, so callers need not report it again.
    if (!SearchResultsFile::SaveSearchResultsXml(FDriver.Results(), File, error)) {
        FHost.ShowErrorBox(File + QStringLiteral("\r\n\r\n") + error);
        return false;
    }
    return true;
}

void TSearchResultsPanel::SearchOpenFromFileClick()
{
    TOpenSaveDialog& dlg = OpenSaveDialog();
    // Init comes before the fields are set, as the dialog is handed out by reference and not made
    // for this use.
    dlg.Init();
    dlg.InitialDir.clear();
    dlg.Filter = QStringLiteral("XML files|*.xml|All Files|*.*");
    if (!dlg.ExecuteOpen(this, false, false, false)) return;
    // A name that is a folder or does not exist is dropped without a message.
    if (QFileInfo(dlg.FileName).isFile()) LoadSearchResults(dlg.FileName);
}

void TSearchResultsPanel::SearchSaveToFileClick()
{
    TOpenSaveDialog& dlg = OpenSaveDialog();
    dlg.Init();
    dlg.InitialDir.clear();
    dlg.SetDefaultExt(QStringLiteral("xml"));
    dlg.Filter = QStringLiteral("XML files|*.xml|All Files|*.*");
    if (dlg.ExecuteSave(this, false)) SaveSearchResults(dlg.FileName);
}

// Takes the active document's hex look at the moment of the call, the same source the tree's
// delegate uses, so exported codes are grouped as on screen.
QString TSearchResultsPanel::Tree2HTML() const { return SearchResultsFile::Tree2HTML(FDriver.Results(), ActiveHexLook(FHost)); }

QString TSearchResultsPanel::Tree2Text() const { return SearchResultsFile::Tree2Text(FDriver.Results(), ActiveHexLook(FHost)); }

// The export's way to the clipboard; a set OnPutClipboardText receives the text in place of the
// system clipboard.
void TSearchResultsPanel::PutClipboard(const QString& Text)
{
    if (OnPutClipboardText)
        OnPutClipboardText(Text);
    else
        QApplication::clipboard()->setText(Text);
}

void TSearchResultsPanel::Export(bool Html, TExportTarget Target)
{
    // The file name is asked for before any text is built, so a cancelled export does no work on
    // the tree.
    if (Target == etFile) {
        TOpenSaveDialog& dlg = OpenSaveDialog();
        dlg.Init();
        dlg.InitialDir.clear();
        dlg.SetDefaultExt(Html ? QStringLiteral("html") : QStringLiteral("txt"));
        dlg.Filter = Html ? QStringLiteral("HTML files|*.html|All Files|*.*") : QStringLiteral("Text files|*.txt|All Files|*.*");
        if (!dlg.ExecuteSave(this, false)) return;
        QString error;
        if (!SearchResultsFile::WriteTextFile(dlg.FileName, Html ? Tree2HTML() : Tree2Text(), error))
            FHost.ShowErrorBox(dlg.FileName + QStringLiteral("\r\n\r\n") + error);
        return;
    }
    const QString text = Html ? Tree2HTML() : Tree2Text();
    if (Target == etClipboard) {
        PutClipboard(text);
        return;
    }
    TDocuments* docs = FHost.Documents();
    if (!docs) return;
    // UTF-8, as the page's charset line says.
    TQvDocumentMemo* memo = docs->NewTextFile(Html ? QStringLiteral("Results.html") : QStringLiteral("Results.txt"), 65001, false);
    // When no new document is made, the export ends with nothing changed.
    if (!memo) return;
    memo->InsertText(text, false);
    memo->SetLetRefresh(true);
    memo->LinesChanged(true, false, false);
    memo->SuspendThread(false);
}
