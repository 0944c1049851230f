/*
 * Runs a search or replace over one document, the open ones, a project or a folder on a worker
 * thread, and shows what it reports in a result tree, a progress box, a preview form and closing
 * messages. A starting method resets the shared counters, copies the options to FRunOpt, raises
 * FRunning and starts the thread; it then blocks in a nested event loop. Meanwhile hits arrive one
 * by one through AddSearchItem or AddPreviewItem, which fill file nodes and counters. The matching
 * end handler writes the totals, zeroes the counters and clears FRunning, which lets the starting
 * method return. As events are served during the wait, FRunning is also what keeps a second run
 * from starting inside the first.
 */
#include "AdvancedSearch.h"
#include "app/documents/DocumentMemo.h"

#include "app/documents/Documents.h"
#include "app/search/dialogs/ReplaceFolderWarning.h"
#include "app/search/dialogs/SearchCount.h"
#include "app/search/dialogs/SearchProgressDlg.h"
#include "app/search/results/ExtSearchView.h"
#include "app/search/run/AdvSearchThr.h"

#include "QvMemoControl/control/QvMemo.h"
#include "common/MemIni.h"
#include "common/QvUniUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <cstdio>

namespace AdvancedSearchTexts {

// English wording of the texts that come only from the language file.
const QHash<QString, QString>& Defaults()
{
    // Keyed as "Section/Key", the form in which Text and Look ask for them. The placeholders %1,
    // %2 and %n are filled in by the callers, so a changed wording has to keep them.
    // FindReplace/45003 is the form of FindReplace/116 for exactly one hit.
    static const QHash<QString, QString> texts{
        {QStringLiteral("FindReplace/114"), QStringLiteral("Hits")},
        {QStringLiteral("FindReplace/116"), QStringLiteral("%n hits in %1 files, %2 files searched")},
        {QStringLiteral("FindReplace/45003"), QStringLiteral("%n hit in %1 files, %2 files searched")},
        {QStringLiteral("FindReplace/117"), QStringLiteral("%1 replacements")},
        {QStringLiteral("FindReplace/118"), QStringLiteral("%1 matches")},
        {QStringLiteral("FindReplace/135"), QStringLiteral("Line")},
        {QStringLiteral("FindReplace/136"), QStringLiteral("Search")},
        {QStringLiteral("FindReplace/170"), QStringLiteral("Replace")},
        {QStringLiteral("FindReplace/189"), QStringLiteral("Matched texts:")},
        {QStringLiteral("FindReplace/198"), QStringLiteral("Address")},
        {QStringLiteral("Messages/060"), QStringLiteral("Searching...")},
        {QStringLiteral("Messages/061"), QStringLiteral("Searching")},
        {QStringLiteral("Messages/113"), QStringLiteral("Delete this search result?")},
        {QStringLiteral("Messages/141"), QStringLiteral("Searching %1 files in %2 folders")},
        {QStringLiteral("Messages/142"), QStringLiteral("Searching %1 project files")},
        {QStringLiteral("Messages/143"), QStringLiteral("Searching %1 open documents")},
        {QStringLiteral("Messages/144"), QStringLiteral("Searching the current document")},
        {QStringLiteral("Buttons/107"), QStringLiteral("Abort")},
    };
    return texts;
}

}  // namespace AdvancedSearchTexts

// The returned code is what AdvancedSearch compares with mrOk and mrPreview; the call blocks until
// the dialog is closed.
int IAdvancedSearchHost::ExecDialog(QDialog& Dialog) { return Dialog.exec(); }

TAdvancedSearch::TAdvancedSearch(TMainSearch& Search, IAdvancedSearchHost& Host) : FSearch(Search), FHost(Host)
{
    // These three are read once here, while "Silent" and "ReplaceFolderWarning" are asked for
    // again at each run.
    SearchKeepOld = Setting("Customize", "SearchKeepOld", false);
    SearchOpenAllNodes = Setting("Customize", "SearchOptionOpenNodes", false);
    SearchReopen = Setting("Customize", "SearchReopen", false);
}

TAdvancedSearch::~TAdvancedSearch()
{
    // A run still going (the window closes): it is stopped and served until it ended, without its end handler.
    FThread.reset();
    // The box goes after the thread, because hand-overs served while the thread stops may still
    // reach it. Deleting a null pointer does nothing, so a box that was not made needs no test.
    delete FProgress.data();
}

bool TAdvancedSearch::Setting(const char* Section, const char* Key, bool Default) const
{
    // A host without settings gets the caller's default.
    TMemIniFileW* ini = FHost.Settings();
    return ini ? ini->ReadBool(QLatin1String(Section), QLatin1String(Key), Default) : Default;
}

QString TAdvancedSearch::Text(const char* Section, const char* Key) const
{
    const QString section = QLatin1String(Section), key = QLatin1String(Key);
    // The wording is looked for in three steps: this table, then SearchDefaultText, and the result
    // goes to the host as the default for the language text. Text("FindReplace", "135") thus
    // passes "Line" along.
    QString d = AdvancedSearchTexts::Defaults().value(section + u'/' + key);
    if (d.isEmpty()) d = SearchDefaultText(section, key);
    return FHost.LanguageText(section, key, d);
}

TSearchDialogLook TAdvancedSearch::Look() const
{
    TSearchDialogLook look;
    // The function captures this object, so a dialog that keeps the look must not outlive it. Here
    // a key missing from the table falls back to the default the dialog passes in, not to
    // SearchDefaultText.
    look.ReadWideString = [this](const QString& Section, const QString& Key, const QString& Default) {
        QString d = AdvancedSearchTexts::Defaults().value(Section + u'/' + Key);
        if (d.isEmpty()) d = Default;
        return FHost.LanguageText(Section, Key, d);
    };
    look.StyleBorder = Setting("VisualThemes", "StyleBorder", true);
    return look;
}

TSearchProgress* TAdvancedSearch::SearchProgress()
{
    // The box is made on first use and then reused. While the program closes none is made, so the
    // result can be null and WaitForRun then waits on the thread directly. A hidden box moves to
    // the current main window; its flags are passed along because setParent without them would
    // reset them and turn the dialog into a plain child widget.
    if (!FProgress && !FHost.ProgramClosing()) {
        FProgress = new TSearchProgress(Look(), FHost.MainWindow());
        FProgress->ProgressBar1->setMinimum(0);
    } else if (FProgress && FProgress->parentWidget() != FHost.MainWindow() && !FProgress->isVisible()) {
        // The box belongs to the window the search runs for (a separate window's run keeps that window in front).
        FProgress->setParent(FHost.MainWindow(), FProgress->windowFlags());
    }
    return FProgress;
}

// Decides whether hits go to the result tree, and may also set O.bSilent. It therefore has to run
// before the options are copied to FRunOpt, or the handlers would not see the run as silent.
bool TAdvancedSearch::Listing(TAdvSearchOptions& O) const
{
    bool listing = O.bListItemsFound || O.bListItemsReplaced;
    if (Setting("Search", "Silent", false)) {
        listing = false;
        O.bSilent = true;
    }
    // For a script the list flags do not count: it lists unless silent. This comes after the
    // setting was applied, so with "Silent" on a script's run has bSilent set and lists nothing.
    if (O.bScript) listing = !O.bSilent;
    return listing;
}

bool TAdvancedSearch::CurrentDocumentScope(const TAdvSearchOptions& O) const
{
    // Tested by the absence of the wider scopes, so a search from the cursor or in a selection
    // counts as well, whatever bCurrent says.
    return !O.bAllOpen && !O.bFolder && !O.bProject;
}

void TAdvancedSearch::ResetCounters()
{
    // An abort flag left from an earlier run would stop the new one, so this has to happen before
    // the thread starts.
    FSearch.SetAbortSearch(false);
    FSearch.FSearchCount = 0;
    FSearch.SearchTotal = 0;
    FSearch.FSearchFileNr = 0;
    FSearch.FSearchFileTotal = 0;
    FSearch.FSearchFiles.clear();
    FListedFiles.clear();
    FFileNode = nullptr;
    // Fetched once per run, since it is put in front of each line hit.
    FLineWord = Text("FindReplace", "135");
}

void TAdvancedSearch::AdvancedSearch()
{
    // The wait below serves events, so a second call can arrive while the first is still on the
    // stack. The test also has to come before the thread object is dropped.
    if (FRunning) return;  // one advanced search at a time
    FThread.reset();       // the previous run, ended
    TAdvSearchOptions& o = FSearch.AdvSearchOpt;
    // 1.
    FSearch.ReplacementCount = 1;
    // 2. The question before replacing in folders or a project.
    if ((o.bFolder || o.bProject) && o.bReplace && !o.bCount && Setting("Search", "ReplaceFolderWarning", true)) {
        TReplaceFolderWarningForm form(Look(), FHost.MainWindow());
        if (o.bFolder)
            form.SetFolder(o.sFolder);
        else
            form.SetProject(FHost.ProjectFileName());
        // The check box means "do not ask again" and is stored whatever the answer was, even when
        // the user cancels.
        const int answer = FHost.ExecDialog(form);
        if (form.cbShowWarning->isChecked()) {
            if (TMemIniFileW* ini = FHost.Settings()) {
                ini->WriteBool(QStringLiteral("Search"), QStringLiteral("ReplaceFolderWarning"), false);
                ini->UpdateFile();
            }
        }
        if (answer == TReplaceFolderWarningForm::mrPreview) {
            // Nothing is started here: the options are marked as a preview and the callback takes
            // over, while the counters and the old results stay as they are.
            o.bPreview = true;
            o.bPreviewRun = false;
            if (FSearch.OnReplacePreview) FSearch.OnReplacePreview();
            return;
        }
        if (answer != TReplaceFolderWarningForm::mrOk) return;
    }
    // 3. A read-only active editor refuses a replace in itself; runs over other documents skip it themselves.
    TDocuments* docs = FHost.Documents();
    // With no documents or no active editor memo is null; the run still goes on, and
    // RecordMacroStep accepts null.
    TQvDocumentMemo* memo = docs ? docs->GetMemoControl() : nullptr;
    if (memo && o.bReplace && memo->ReadOnly() && CurrentDocumentScope(o)) return;
    RecordMacroStep(memo, o);
    // 4.
    ResetCounters();
    // The invalid clock lets the first ShowProgress draw at once instead of waiting for
    // kProgressMs to pass.
    FProgressFile.clear();
    FProgressValue = FProgressMax = 0;
    FProgressClock.invalidate();
    FSearch.FFindMatchList.reset();
    FMatchSet.clear();
    // The list exists only for runs that end with the count box. It keeps the texts in the order
    // found, while FMatchSet holds the same texts for a quick test for duplicates.
    if (o.bCount || o.bResultDialog) FSearch.FFindMatchList = std::make_unique<QStringList>();
    // 5.
    FListing = Listing(o);
    FTopNode = nullptr;
    // 6.
    if (FListing) {
        FHost.ShowSearchPanel();
        // Paired with the EndUpdate in AdvSearchThreadsDone, which depends on the same FListing;
        // the flag must not change in between.
        FResults.BeginUpdate();
        if (!SearchKeepOld && !o.bCount) FResults.Clear();
        if (!o.bCount) {
            FTopNode = FResults.Insert(nullptr, 0);
            FTopNode->ExTag = TElTreeItemEx::tagSearch;
            FTopNode->ImageIndex = 15;
        }
    }
    // The handlers read this copy, so a change to AdvSearchOpt during the run does not alter how
    // its hits are shown.
    FRunOpt = o;
    // 7.
    FRunning = true;
    // FRunning is raised before Start because the end handler clears it. Raised afterwards, it
    // could stay set after a quick run, and WaitForRun would wait for an end that had already
    // passed.
    FThread = std::make_unique<TAdvSearchThread>(*this, docs, true);
    FThread->SetSearcherCount(FHost.SearcherCount());
    FThread->Start();
    // 8.
    WaitForRun(o);
    // 9.
    FSearch.LastSearchOptions = FSearch.AdvSearchOpt;
    // SearchRefresh does nothing until this is set. AdvancedSearchPreviewRun does not set it, so a
    // refresh repeats the last run made through AdvancedSearch.
    FHasLastSearch = true;
    FSearch.FSearchFiles.clear();
    FListedFiles.clear();
}

void TAdvancedSearch::WaitForRun(const TAdvSearchOptions& O)
{
    // Returns once the end handler has cleared FRunning. Depending on the run it waits in a bare
    // event loop (silent), in the progress box, or on the thread itself when there is no box.
    FLastRunAborted = false;
    if (O.bSilent) {
        QEventLoop wait;
        // The end handler calls quit through this pointer. If the run is already over no quit will
        // come, hence the test of FRunning before exec; the pointer is cleared because the loop
        // lives on this stack frame.
        FSilentWait = &wait;
        if (FRunning) wait.exec();
        FSilentWait = nullptr;
    } else if (TSearchProgress* box = SearchProgress()) {
        // The box is reused, so the answer of the previous run is cleared first. A normal end
        // closes it through CloseDone in the end handler.
        box->setResult(0);
        const int answer = FRunning ? box->exec() : TSearchProgress::mrOk;
        if (answer == TSearchProgress::mrAbort && FRunning) {
            // The run stops at its next look at the flag; its hand-overs are served until its end handler ran,
            // so what it found so far stays listed.
            FLastRunAborted = true;
            FSearch.SetAbortSearch(true);
            FThread->Abort();
            while (FRunning) FThread->WaitFor();
        }
        // Closed some other way while the run goes on: wait for it all the same.
        while (FRunning) FThread->WaitFor();
    } else {
        while (FRunning) FThread->WaitFor();
    }
    // The end handler can clear FRunning shortly before the thread itself is finished. The object
    // is then kept and dropped by the next method that starts a run, or by the destructor.
    if (FThread && FThread->Finished()) FThread.reset();
}

void TAdvancedSearch::RecordMacroStep(TQvMemo* Memo, const TAdvSearchOptions& O)
{
    // A search in the current document is one macro step; runs over other documents cannot be replayed.
    if (!Memo || !Memo->RecordMacro() || !Memo->MacroHolder() || !O.bCurrent || O.bAllOpen || O.bFolder ||
        O.bProject || O.bScript || O.bCount || O.MultiExpressionList)
        return;
    // Each option takes one hex digit: match case (0x1) with from cursor (0x10000) gives 0x10001.
    // The values go into the macro item, so whatever replays it has to read the same bits.
    int bits = 0;
    if (O.bCase) bits |= 0x1;
    if (O.bMatchWord) bits |= 0x10;
    if (O.bRegular) bits |= 0x100;
    if (O.bSkipTags) bits |= 0x1000;
    if (O.bFromCursor) bits |= 0x10000;
    if (O.bFromSelection) bits |= 0x100000;
    // A macro item carries one string, so a replace step joins both texts with a no-break space
    // (U+00A0) between them.
    if (O.bReplace)
        Memo->MacroHolder()->AddItem(cmdReplaceAll, bits, O.sFind + QChar(0x00A0) + O.sReplace);
    else
        Memo->MacroHolder()->AddItem(cmdFindAll, bits, O.sFind);
}

void TAdvancedSearch::AdvancedSearchPreview()
{
    // FReplacePreview stays set as long as the form exists, which keeps a second preview out even
    // after the planning run has ended.
    if (FRunning || FReplacePreview) return;
    FThread.reset();
    TAdvSearchOptions& o = FSearch.AdvSearchOpt;
    o.bPreview = true;
    o.bPreviewRun = false;
    FSearch.ReplacementCount = 1;
    ResetCounters();
    FSearch.FFindMatchList.reset();
    FMatchSet.clear();
    FListing = false;
    // The form belongs to this method, and FReplacePreview only borrows it. The plan is made while
    // the form is already open, so its list fills in front of the user.
    auto form = std::make_unique<TReplacePreviewForm>(Look(), TreeFont ? TreeFont() : QFont(), FHost.MainWindow());
    if (QWidget* window = FHost.MainWindow()) form->Dpi = window->logicalDpiY();
    // Run waits for the planning run to end.
    form->btnRun->setEnabled(false);
    // Runs inside the form's modal loop, so the replacing run is nested in this method's
    // ExecDialog. FRunOpt still holds the options of the plan when the macro step is recorded;
    // AdvancedSearchPreviewRun replaces them only afterwards.
    form->OnRun = [this] {
        FHost.AcceptSearchWindow();
        // The previewed replacement, once run, is the macro step.
        if (TDocuments* d = FHost.Documents()) RecordMacroStep(d->GetMemoControl(), FRunOpt);
        AdvancedSearchPreviewRun();
    };
    // Set before the thread starts, because AddPreviewItem drops a hit when there is no preview
    // form.
    FReplacePreview = form.get();
    FRunOpt = o;
    FRunning = true;
    FThread = std::make_unique<TAdvSearchThread>(*this, FHost.Documents(), true);
    FThread->SetSearcherCount(FHost.SearcherCount());
    FThread->Start();
    FHost.ExecDialog(*form);
    // Cancel, or the close box, while the plan is still being made: the run stops and nothing is changed.
    if (FRunning && FThread) {
        // Both the shared flag and the thread are told to stop. The form has to stay alive until
        // FRunning is cleared, since the end handler still writes to it.
        FSearch.SetAbortSearch(true);
        FThread->Abort();
        while (FRunning) FThread->WaitFor();
    }
    if (FThread && FThread->Finished()) FThread.reset();
    FReplacePreview = nullptr;
    form.reset();
    FSearch.FSearchFiles.clear();
    FListedFiles.clear();
    // The last file node belonged to the form's own tree, which has just been destroyed.
    FFileNode = nullptr;
}

void TAdvancedSearch::AdvancedSearchPreviewRun()
{
    TReplacePreviewForm* preview = FReplacePreview;
    // Without a form there are no places to replace, and while the plan is still being made the
    // list of places is incomplete.
    if (!preview || FRunning) return;
    FThread.reset();
    TAdvSearchOptions& o = FSearch.AdvSearchOpt;
    FSearch.ReplacementCount = 1;
    ResetCounters();
    FSearch.FFindMatchList.reset();
    FMatchSet.clear();
    if (o.bCount || o.bResultDialog) FSearch.FFindMatchList = std::make_unique<QStringList>();
    // The places are copied before anything else can change the tree.
    std::vector<TPreviewPlace> places = preview->CheckedPlaces();
    preview->hide();
    QApplication::processEvents();
    // With the flag off, the second run carries out the replacements instead of planning them.
    o.bPreview = false;
    o.bPreviewRun = false;
    FListing = Listing(o);
    FTopNode = nullptr;
    if (FListing) {
        FHost.ShowSearchPanel();
        FResults.BeginUpdate();
    }
    // This also sets FTopNode to null, so it has to come before the new search node is inserted.
    if (!SearchKeepOld && !o.bCount) ResetAdvSearchListView();
    // A search node only where the run lists its hits: without listing it would stay an empty row.
    if (!o.bCount && FListing) {
        FTopNode = FResults.Insert(nullptr, 0);
        FTopNode->ExTag = TElTreeItemEx::tagSearch;
        FTopNode->ImageIndex = 26;
    }
    FRunOpt = o;
    FRunning = true;
    FThread = std::make_unique<TAdvSearchThread>(*this, FHost.Documents(), true);
    FThread->SetSearcherCount(FHost.SearcherCount());
    // The places must be handed over before Start; the vector is moved, so it is not to be used
    // after this line.
    FThread->SetPreviewPlaces(std::move(places));
    FThread->Start();
    WaitForRun(o);
    FSearch.FSearchFiles.clear();
    FListedFiles.clear();
}

// Adds one planned replacement as two rows below its file: the source line with the length of the
// match, and the changed line with the length of the new text. Of the two, just the source row is
// given a check state.
void TAdvancedSearch::AddPreviewItem(const TSearchResultItem& Item)
{
    TReplacePreviewForm* preview = FReplacePreview;
    TElTreeItemEx* root = preview ? preview->Root() : nullptr;
    if (!root) return;
    TSearchResultModel& tree = preview->Items;
    // A new file gets its node first, since OpenFileNode sets FSearchCount to 0 and the hit is
    // counted after that.
    if (!FListedFiles.contains(Item.File)) {
        OpenFileNode(tree, root, Item.File, TPreviewTag::File, 0);
        FFileNode->CheckState = Qt::Checked;
    }
    ++FSearch.FSearchCount;
    ++FSearch.SearchTotal;
    const QString name = Item.HexAddress.isEmpty()
                             ? FLineWord + u' ' + QString::number(Item.Line + 1) + QStringLiteral(":     ")
                             : Text("FindReplace", "198") + u' ' + Item.HexAddress + QStringLiteral(":     ");
    TElTreeItemEx* source = tree.Add(FFileNode);
    source->ExFile = Item.File;
    source->ExLine = Item.Line;
    source->ExPosX = Item.PosX;
    source->ExLen = Item.LenSource;
    source->ExName = name;
    source->ExText = Item.LineTextSource;
    source->ExHint = Item.Hint;
    source->ExTextOffset = Item.TextOffset;
    source->ExTag = TPreviewTag::Source;
    source->CheckState = Qt::Checked;
    TElTreeItemEx* changed = tree.Add(FFileNode);
    changed->ExFile = Item.File;
    changed->ExLine = Item.Line;
    changed->ExPosX = Item.PosX;
    changed->ExName = name;
    changed->ExTextOffset = Item.TextOffset;
    changed->ExLen = Item.Len;
    changed->ExText = Item.LineText;
    changed->ExTag = TPreviewTag::Changed;
    ++FSearch.ReplacementCount;
}

void TAdvancedSearch::AdvSearchPreviewThreadsDone(const TAdvSearchRunEnd& End)
{
    const TAdvSearchOptions o = FRunOpt;
    FSearch.ReplacementCount = 1;
    FSearch.SetAbortSearch(false);
    if (TReplacePreviewForm* preview = FReplacePreview) {
        TSearchResultModel& tree = preview->Items;
        // A file node gets its count when the next file opens, so the last one has to be closed
        // here.
        CloseFileNode(tree);
        if (TElTreeItemEx* root = preview->Root()) {
            QString summary;
            // Reads the shared counters, so it must run before they are set to 0 at the end of
            // this method.
            root->ExText = SearchNodeText(o, summary);
            tree.Changed(root);
            preview->EndUpdate();
            preview->Tree1->expand(tree.IndexOf(root));
            if (root->Count() == 1) preview->Tree1->expand(tree.IndexOf(root->Child(0)));
        }
        preview->EndUpdate();
        preview->SetSelCount();
        // Run is offered only for a complete plan with hits; after an abort the list would cover
        // just part of the places.
        preview->btnRun->setEnabled(!End.Aborted && preview->Root() && preview->Root()->HasChildren());
    }
    // A plan that failed (an expression that does not compile) says why instead of showing an empty list.
    if (!End.ErrorMessage.isEmpty()) FHost.ShowErrorBox(End.ErrorMessage);
    FFileNode = nullptr;
    FRunning = false;
    FSearch.FSearchCount = FSearch.SearchTotal = FSearch.FSearchFileNr = FSearch.FSearchFileTotal = 0;
    FSearch.FFindMatchList.reset();
    FMatchSet.clear();
}

void TAdvancedSearch::MultiExpressionReplace(QList<TExpressionListItem*>* List, bool bCurrent, bool bAllOpen,
                                             bool bProject, bool bFolder, bool bIncludeSubFolders,
                                             const QString& Folder, const QString& FileTypes)
{
    // Writes straight into the shared options. Those not set here, bCase or bRegular for example,
    // keep the value they have. List stays the caller's and must live until AdvancedSearch
    // returns, which is after the run has ended; the end handler then clears the pointer.
    TAdvSearchOptions& o = FSearch.AdvSearchOpt;
    o.bReplace = true;
    o.bBackup = o.bBackToFile = o.bBackToFolder = false;
    o.bFromCursor = o.bFromSelection = o.bCount = o.bSilent = o.bExtendedSearch = false;
    o.bCurrent = bCurrent;
    o.bAllOpen = bAllOpen;
    o.bProject = bProject;
    o.bFolder = bFolder;
    o.bSubFolders = bIncludeSubFolders;
    o.sFolder = Folder;
    o.sFileTypes = FileTypes;
    o.MultiExpressionList = List;
    o.sFind.clear();
    o.sReplace.clear();
    o.bListItemsFound = o.bListItemsReplaced = true;
    AdvancedSearch();
}

void TAdvancedSearch::ResetAdvSearchListView()
{
    FResults.Clear();
    // The nodes are gone with the tree, so pointers to them must not be kept.
    FTopNode = FFileNode = nullptr;
}

void TAdvancedSearch::SearchRefresh()
{
    if (FRunning || !FHasLastSearch) return;
    // Clears the old results even when SearchKeepOld is set, so a refresh replaces them rather
    // than adding a second search node.
    ResetAdvSearchListView();
    FSearch.AdvSearchOpt = FSearch.LastSearchOptions;
    AdvancedSearch();
}

void TAdvancedSearch::StepProgress(const QString& File)
{
    TSearchProgress* box = FProgress;
    // Comes with each hit as well as with each file name, so repeated calls for the same file are
    // dropped here and move the bar once.
    if (!box || !box->isVisible() || FProgressFile == File) return;
    FProgressFile = File;
    const TAdvSearchOptions& o = FRunOpt;
    // A search within one document has no file count to step through. Otherwise the value stops at
    // the maximum: at 10 of 10 a further file leaves it at 10.
    if (!(o.bFromCursor || o.bFromSelection || o.bCurrent)) FProgressValue = std::min(FProgressMax, FProgressValue + 1);
    ShowProgress(false);
}

void TAdvancedSearch::ShowProgress(bool Now)
{
    TSearchProgress* box = FProgress;
    // Limits redrawing to once per kProgressMs unless Now is set. A skipped call loses nothing,
    // because FProgressValue has already been advanced and the next drawing shows it.
    if (!box || (!Now && FProgressClock.isValid() && FProgressClock.elapsed() < kProgressMs)) return;
    FProgressClock.start();
    box->lblFile->setText(FProgressFile);
    const TAdvSearchOptions& o = FRunOpt;
    if (o.bFromCursor || o.bFromSelection || o.bCurrent) {
        box->lblProgress->setText(Text("Messages", "060"));
        box->ProgressBar1->setEnabled(false);
    } else {
        box->ProgressBar1->setEnabled(true);
        box->ProgressBar1->setValue(FProgressValue);
        box->lblProgress->setText(QStringLiteral("%1 / %2").arg(FProgressValue).arg(FProgressMax));
    }
}

void TAdvancedSearch::SetSearchProgressInfo(int nrFiles, int nrDirs)
{
    TSearchProgress* box = FProgress;
    if (!box || !box->isVisible()) return;
    QString text;
    // nrDirs doubles as a code for the scope: -3 the current document, -2 the open documents, -1
    // the project; other values are a number of folders. With 12 files, -2 gives "Searching 12
    // open documents" in the default wording.
    if (nrDirs == -3)
        text = Text("Messages", "144");
    else if (nrDirs == -2)
        text = Text("Messages", "143").replace(QStringLiteral("%1"), QString::number(nrFiles));
    else if (nrDirs == -1)
        text = Text("Messages", "142").replace(QStringLiteral("%1"), QString::number(nrFiles));
    else
        text = Text("Messages", "141").replace(QStringLiteral("%1"), QString::number(nrFiles)).replace(QStringLiteral("%2"), QString::number(nrDirs));
    box->lblProcess->setText(text);
    // A negative count is taken as 0, which keeps the range valid and makes the std::min in the
    // other progress methods stop at 0.
    FProgressMax = std::max(0, nrFiles);
    FProgressValue = 0;
    FProgressFile.clear();
    box->ProgressBar1->setRange(0, FProgressMax);
    box->ProgressBar1->setValue(0);
    box->lblProgress->setText(QStringLiteral("0 / %1").arg(nrFiles));
    box->lblFile->clear();
    FProgressClock.start();
}

void TAdvancedSearch::AddSearchProgress(int nrFiles)
{
    if (!FProgress || !FProgress->isVisible()) return;
    // Moves on by several files at once and ignores a negative number. With a maximum of 50 and a
    // value of 48, adding 5 gives 50.
    FProgressValue = std::min(FProgressMax, FProgressValue + std::max(0, nrFiles));
    ShowProgress(true);
}

void TAdvancedSearch::UpdateSearchProgress(const QString& sFile) { StepProgress(sFile); }

// The node of the next file with hits, after closing the previous one with its count; its own count starts at 0.
void TAdvancedSearch::OpenFileNode(TSearchResultModel& Tree, TElTreeItemEx* Parent, const QString& File, int Tag, int Image)
{
    // The order matters: the old node is closed while FSearchCount still holds its hits, and only
    // then does the count restart.
    ++FSearch.FSearchFileNr;
    CloseFileNode(Tree);
    FSearch.FSearchCount = 0;
    FFileNode = Tree.Add(Parent);
    FFileNode->ExFile = File;
    FFileNode->ExTag = Tag;
    FFileNode->ImageIndex = Image;
    // Left open on purpose: "a.txt (Hits: " gets its number and the closing bracket from
    // CloseFileNode once the file's last hit is known.
    FFileNode->ExText = File + QStringLiteral(" (") + Text("FindReplace", "114") + QStringLiteral(": ");
    FListedFiles.insert(File);
}

void TAdvancedSearch::CloseFileNode(TSearchResultModel& Tree)
{
    if (!FFileNode) return;
    // Appends to the text, so three hits turn "a.txt (Hits: " into "a.txt (Hits: 3)". A second
    // call for the same node would append again, so callers move FFileNode on or set it to null
    // afterwards.
    FFileNode->ExText += QString::number(FSearch.FSearchCount) + u')';
    Tree.Changed(FFileNode);
}

QString TAdvancedSearch::SearchNodeText(const TAdvSearchOptions& O, QString& Summary) const
{
    // Summary returns the part without counts and time, which AdvSearchThreadsDone keeps as its
    // message.
    Summary = O.bReplace ? Text("FindReplace", "170") + QStringLiteral("  \"") + O.sFind + QStringLiteral("\" => \"") + O.sReplace + u'"'
                         : Text("FindReplace", "136") + QStringLiteral("  \"") + O.sFind + u'"';
    // One match is not "1 matches".
    QString counts = Text("FindReplace", FSearch.SearchTotal == 1 ? "45003" : "116");
    // The numbers are put into the counts alone, before the searched text is joined on, so a "%1"
    // in that text stays as typed. Five hits in 2 of 40 files read "5 hits in 2 files, 40 files
    // searched".
    const qsizetype n = counts.indexOf(QStringLiteral("%n"));
    if (n >= 0) counts.replace(n, 2, QString::number(FSearch.SearchTotal));
    counts.replace(QStringLiteral("%1"), QString::number(FSearch.FSearchFileNr));
    counts.replace(QStringLiteral("%2"), QString::number(FSearch.FSearchFileTotal));
    return Summary + QStringLiteral("  (") + counts + QStringLiteral(")  -  ") + QLocale().toString(FSearch.Now(), QLocale::ShortFormat);
}

void TAdvancedSearch::AddSearchItem(const TSearchResultItem& Item)
{
    const TAdvSearchOptions& o = FRunOpt;
    // 1. Counting: the distinct matched texts.
    if (o.bCount || o.bResultDialog) {
        // Counts here only when both list flags are off; with one of them on, the total is left to
        // the listing step below, so a hit is not counted twice.
        if (!o.bListItemsFound && !o.bListItemsReplaced) ++FSearch.SearchTotal;
        if (FSearch.FFindMatchList) {
            QString entry = Item.Expression;
            // A hit with an address is shown as character codes followed by its text: "AB" begins
            // with "4142". Each code has at least two hex digits, and a character above U+00FF
            // takes more.
            if (!Item.HexAddress.isEmpty()) {
                QString shown = Item.Expression;
                ShowControlCharsAnsi(shown, true);
                QString codes;
                for (QChar c : Item.Expression) codes += QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
                entry = codes + QStringLiteral("  ") + shown;
            }
            if (!FMatchSet.contains(entry)) {
                FMatchSet.insert(entry);
                FSearch.FFindMatchList->append(entry);
            }
        }
    }
    // 2. Listing: a file node per file (paths compared whole, so "a.txt" and "a.txt.bak" are two), a hit below it.
    if ((o.bListItemsFound || o.bListItemsReplaced) && FListing && FTopNode) {
        // Hits come file by file: the current file node's own path needs no look-up in the set.
        const bool current = FFileNode && FFileNode->ExFile == Item.File;
        // Must come before the counting, since opening a node sets FSearchCount to 0 for the new
        // file.
        if (!current && !FListedFiles.contains(Item.File)) OpenFileNode(FResults, FTopNode, Item.File, TElTreeItemEx::tagFile, 109);
        ++FSearch.FSearchCount;
        ++FSearch.SearchTotal;
        TElTreeItemEx* hit = FResults.Add(FFileNode);
        hit->ExFile = Item.File;
        hit->ExLine = Item.Line;
        hit->ExPosX = Item.PosX;
        hit->ExLength = Item.LenSource;
        hit->ExLen = Item.Len;
        if (!Item.HexAddress.isEmpty()) {
            hit->ExName = Text("FindReplace", "198") + u' ' + Item.HexAddress + QStringLiteral(":     ");
            hit->ExTag = TElTreeItemEx::tagAddress;
        } else {
            // One string per hit, made in place (a chain of + made three).
            QString& name = hit->ExName;
            // Room for a space, up to 11 characters of a 32-bit number with its sign, and the
            // colon with five spaces: 1 + 11 + 6 = 18. The text then grows without a second
            // allocation.
            name.reserve(FLineWord.size() + 18);
            name.append(FLineWord).append(u' ');
            char digits[16];
            const int n = std::snprintf(digits, sizeof digits, "%d", Item.Line + 1);
            name.append(QLatin1String(digits, n)).append(QLatin1String(":     "));
            hit->ExTag = TElTreeItemEx::tagLine;
        }
        hit->ExText = Item.LineText;
        hit->ExHint = Item.Hint;
        hit->ExTextOffset = Item.TextOffset;
    }
    // 3.
    StepProgress(Item.File);
    // 4.
    ++FSearch.ReplacementCount;
}

void TAdvancedSearch::AdvSearchThreadsDone(const TAdvSearchRunEnd& End)
{
    // A copy, because Listing may set bSilent in what it is given.
    TAdvSearchOptions o = FRunOpt;
    // 1.
    FSearch.FReplaceResultString.clear();
    FSearch.ReplacementCount = 1;
    // The run a preview's Run started has ended: the preview closes (its modal loop returns).
    if (TReplacePreviewForm* preview = FReplacePreview) {
        // Cleared before the form is closed, so that nothing later in this handler can reach it
        // through the pointer.
        FReplacePreview = nullptr;
        preview->done(QDialog::Accepted);
    }
    FSearch.SetAbortSearch(false);
    // 2.
    if (FProgress) {
        // ShowProgress disables the bar for a search within one document, and the box is reused by
        // the next run. CloseDone then ends the exec in WaitForRun.
        FProgress->ProgressBar1->setEnabled(true);
        FProgress->CloseDone();
    }
    // 3.
    TDocuments* docs = FHost.Documents();
    TQvDocumentMemo* memo = docs ? docs->GetMemoControl() : nullptr;
    if (o.bProcedure && memo) memo->SetSelectionSilent(o.SelStartX, o.SelStartY, o.SelEndX, o.SelEndY);
    // 4.
    const bool listing = Listing(o);
    QString message;
    // 5. The summary of the search node.
    if (listing && !o.bSilent && !o.bCount && FTopNode) {
        // Closes the last file's node, for which no further file came; the summary after it needs
        // the counters still in place.
        CloseFileNode(FResults);
        FTopNode->ExText = SearchNodeText(o, message);
        FResults.Flush();
        FResults.Changed(FTopNode);
        if (OnExpand) {
            OnExpand(FTopNode, false);
            if (FTopNode->Count() == 1) OnExpand(FTopNode->Child(0), false);
            if (SearchOpenAllNodes)
                for (int i = 0; i < FResults.TopCount(); ++i) OnExpand(FResults.Top(i), true);
        }
    } else if (o.bResultDialog && !o.bSilent) {
        // 6.
        message = Text("FindReplace", "117").replace(QStringLiteral("%1"), QString::number(FSearch.FSearchCount));
    } else if (o.bReplace && !listing && !o.bSilent) {
        message = Text("FindReplace", "117").replace(QStringLiteral("%1"), QString::number(FSearch.FSearchCount));
        FSearch.FReplaceResultString = message;
        FHost.ShowReplaceResult(message);
    }
    // 7.
    FHost.RepaintTabGroups();
    // 8. The count box.
    if (o.bCount || (o.bResultDialog && !o.bSilent)) {
        // A replace with a result dialog keeps the message made above, the number of replacements
        // or, when it was listed, the search summary. A count or a plain search reports the number
        // of matches instead.
        if (o.bCount || !o.bReplace) message = Text("FindReplace", "118").replace(QStringLiteral("%1"), QString::number(FSearch.SearchTotal));
        if (OnResultMessage) OnResultMessage(message);
        QWidget* owner = memo ? memo->window() : FHost.MainWindow();
        TSearchCountForm box(Look(), owner);
        box.lblInfo1->setText(message);
        box.lblInfo2->setText(Text("FindReplace", "189"));
        box.memo->setPlainText(FSearch.FFindMatchList ? FSearch.FFindMatchList->join(u'\n') : QString());
        // The box is modal and serves events while FRunning is still set, so a new search asked
        // for meanwhile is refused.
        FHost.ExecDialog(box);
    }
    // 9.
    if (!End.ErrorMessage.isEmpty()) FHost.ShowErrorBox(End.ErrorMessage);
    // 10.
    if (FListing) FResults.EndUpdate();
    FListing = false;
    // Happens before AdvancedSearch copies the options to LastSearchOptions, so the saved copy
    // holds no pointer to the caller's list.
    FSearch.AdvSearchOpt.MultiExpressionList = nullptr;
    FRunning = false;  // the worker object goes once its thread has ended
    // LastSearchCount and OnRunEnded need the counters, so both come before the line that sets
    // them to 0.
    FSearch.LastSearchCount = FSearch.FSearchCount;
    if (OnRunEnded) OnRunEnded(FSearch.FSearchFileTotal, FSearch.SearchTotal);
    FSearch.FSearchCount = FSearch.SearchTotal = FSearch.FSearchFileNr = FSearch.FSearchFileTotal = 0;
    FFileNode = nullptr;
    FSearch.FFindMatchList.reset();
    FMatchSet.clear();
    FHost.CheckMemoTimeStamp();
    if (FSilentWait) FSilentWait->quit();
    // 11. A highlighting find all goes on to the first match.
    if (o.bHighlightItemsFound) {
        FSearch.SetFindNew(false);
        // Fetched again, because the dialogs and callbacks above may have changed the active
        // document.
        memo = docs ? docs->GetMemoControl() : nullptr;
        if (memo) {
            // Only a search from the cursor without a selection goes on from the caret; otherwise
            // the caret moves to the start of the document first.
            const bool fromCaret = o.bFromCursor && memo->SelLength() == 0;
            if (!fromCaret) memo->SetCursor(0, 0, false);
            FSearch.FindNextInMemo(false, true, false, false, false);
        }
    }
}
