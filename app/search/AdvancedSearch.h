// The driver of every find all, count, replace all and search over open documents, a project or folders: it checks
// the request, prepares the results tree, starts one search run, waits in the modal progress box (or silently),
// turns the run's reports into nodes of the results tree, and ends with the summary, the count box or the replace
// message in the status bar. TMainFormHelper owns it beside the search share; every call is on the
// user-interface thread.
#pragma once

#include "MainSearch.h"
#include "ReplacePreview.h"

#include "app/search/results/SearchResultModel.h"
#include "app/search/run/AdvSearchDriver.h"

#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QSet>

class QDialog;
class QEventLoop;
class TAdvSearchThread;
class TSearchProgress;
struct TSearchDialogLook;

// What the driver asks of the main window beyond the search share's host.
class IAdvancedSearchHost : public ISearchHost
{
public:
    // The owner of the progress box and the dialogs.
    virtual QWidget* MainWindow() const = 0;
    // Shows the results panel (the view command when it is not marked visible); the panel views Results().
    virtual void ShowSearchPanel() = 0;
    // Runs a dialog modally and answers its result; tests answer instead.
    virtual int ExecDialog(QDialog& Dialog);
    // The status bar's simple panel shows Text until the 5-second timer clears it.
    virtual void ShowReplaceResult(const QString&) {}
    virtual void RepaintTabGroups() {}
    virtual void CheckMemoTimeStamp() {}
    // The find bar's buttons while a run goes on (nothing while the find bar does not exist).
    virtual void EnableSearchFormButtons(bool) {}
    virtual void ShowErrorBox(const QString& Text) { ShowMessage(Text); }
    // The open project's file, empty without one.
    virtual QString ProjectFileName() const { return {}; }
    // The open project's files for a project search, empty without one.
    virtual QStringList ProjectFiles() const { return {}; }
    // The run's searcher threads (0: one per core).
    virtual int SearcherCount() const { return 0; }
    // The preview's Run: the find/replace window's modal result becomes OK (it closes when it is modal).
    virtual void AcceptSearchWindow() {}
};

class TAdvancedSearch final : public IAdvSearchDriver
{
public:
    TAdvancedSearch(TMainSearch& Search, IAdvancedSearchHost& Host);
    ~TAdvancedSearch() override;
    TAdvancedSearch(const TAdvancedSearch&) = delete;
    TAdvancedSearch& operator=(const TAdvancedSearch&) = delete;

    // Runs the search AdvSearchOpt describes; returns after the run's end handler ran.
    void AdvancedSearch();
    // Whether the user stopped the last run with the progress box's Abort (a repeated macro play ends then).
    bool LastRunAborted() const { return FLastRunAborted; }
    // The macro step of a search in the active document while it records (cmdFindAll or cmdReplaceAll).
    static void RecordMacroStep(class TQvMemo* Memo, const TAdvSearchOptions& O);
    // The replace preview: a run that only plans the replacements of AdvSearchOpt into the preview dialog, which
    // is shown modally; returns when the dialog is closed (by Cancel, or by the end of the run its Run started).
    void AdvancedSearchPreview();
    // The preview's Run: hides it and replaces exactly the places checked in it.
    void AdvancedSearchPreviewRun();
    // The open preview (none outside AdvancedSearchPreview).
    TReplacePreviewForm* ReplacePreview() const { return FReplacePreview; }
    // The font of the results tree, which the preview's tree takes; unset: the dialog's font.
    std::function<QFont()> TreeFont;
    // A multi-expression replace over the given scope; List stays the caller's.
    void MultiExpressionReplace(QList<TExpressionListItem*>* List, bool bCurrent, bool bAllOpen, bool bProject,
                                bool bFolder, bool bIncludeSubFolders, const QString& Folder, const QString& FileTypes);
    void ResetAdvSearchListView();
    // The results panel's Refresh: the last search again on an empty tree.
    void SearchRefresh();

    // The results tree (it lives with the main window; the panel views it).
    TSearchResultModel& Results() { return FResults; }
    // The progress box, made on first use (none while the program closes).
    TSearchProgress* SearchProgress();
    // A run is registered: from the start of its worker until its end handler.
    bool Running() const { return FRunning; }
    // A search ran since the start: Refresh has something to run again.
    bool HasLastSearch() const { return FHasLastSearch; }
    // The search node of the newest listed search.
    TElTreeItemEx* FTopNode = nullptr;

    // The panel's options ([Customize] SearchKeepOld, SearchOptionOpenNodes, SearchReopen).
    bool SearchKeepOld = false, SearchOpenAllNodes = false, SearchReopen = false;
    // The panel expands a node (Recursive: with all below it); unset while no panel views the tree.
    std::function<void(TElTreeItemEx* Node, bool Recursive)> OnExpand;
    // Called with the message before the count box opens (tests read it there too).
    std::function<void(const QString& Message)> OnResultMessage;
    // Called once a run has ended and its results are listed: the files searched and the hits found.
    std::function<void(int Files, int Hits)> OnRunEnded;
    // The text of a language key, with the English wording of the search texts that have none built in.
    QString Text(const char* Section, const char* Key) const;

    // IAdvSearchDriver
    TAdvSearchOptions GetAdvSearchOpt() override { return FSearch.AdvSearchOpt; }
    bool ReplaceInBinaryFiles() override { return Setting("Search", "ReplaceInBinaryFiles", false); }
    // Taken once per run, when the run asks for the count.
    int GetProjectFileCount() override {
        FProjectFiles = FHost.ProjectFiles();
        return int(FProjectFiles.size());
    }
    QString GetProjectFilePath(int Index) override { return FProjectFiles.value(Index); }
    void EnableSearchFormButtons(bool bEnable) override { FHost.EnableSearchFormButtons(bEnable); }
    void SetSearchProgressInfo(int nrFiles, int nrDirs) override;
    void AddSearchProgress(int nrFiles) override;
    void UpdateSearchProgress(const QString& sFile) override;
    void AddSearchFileCount() override { ++FSearch.FSearchFileTotal; }
    void SetSearchCount(std::int64_t Value) override { FSearch.FSearchCount = int(Value); }
    void AddSearchItem(const TSearchResultItem& Item) override;
    void AddPreviewItem(const TSearchResultItem& Item) override;
    void ShowFileError(const QString& Text) override { FHost.ShowErrorBox(Text); }
    void AdvSearchThreadsDone(const TAdvSearchRunEnd& End) override;
    void AdvSearchPreviewThreadsDone(const TAdvSearchRunEnd& End) override;

private:
    bool Setting(const char* Section, const char* Key, bool Default) const;
    TSearchDialogLook Look() const;
    // Listing on, by the options and [Search] Silent (which also sets bSilent).
    bool Listing(TAdvSearchOptions& O) const;
    bool CurrentDocumentScope(const TAdvSearchOptions& O) const;
    void CloseFileNode(TSearchResultModel& Tree);
    void OpenFileNode(TSearchResultModel& Tree, TElTreeItemEx* Parent, const QString& File, int Tag, int Image);
    // Waits for the registered run: silently, or in the progress box, whose Abort stops it.
    void WaitForRun(const TAdvSearchOptions& O);
    // The search node's text after a run: the summary, the counts and the date; Summary gets the first part.
    QString SearchNodeText(const TAdvSearchOptions& O, QString& Summary) const;
    void StepProgress(const QString& File);
    void ResetCounters();

    TMainSearch& FSearch;
    IAdvancedSearchHost& FHost;
    TSearchResultModel FResults;
    QPointer<TSearchProgress> FProgress;
    QPointer<TReplacePreviewForm> FReplacePreview;
    std::unique_ptr<TAdvSearchThread> FThread;
    QStringList FProjectFiles;
    bool FRunning = false;
    bool FLastRunAborted = false;
    bool FHasLastSearch = false;
    QEventLoop* FSilentWait = nullptr;
    TElTreeItemEx* FFileNode = nullptr;  // FExSearchNode: the file node hits go to
    QSet<QString> FListedFiles;           // FSearchFiles as a set: paths compared exactly
    QString FLineWord;                    // [FindReplace] 135 of a hit's name: read once per run, not per hit
    QSet<QString> FMatchSet;              // what FFindMatchList holds, for the distinct test
    bool FListing = false;
    TAdvSearchOptions FRunOpt;            // the record the run started with
    // The progress box's state; the box shows it at most every kProgressMs (a folder of 50,000 files would
    // otherwise lay out its labels 50,000 times).
    QString FProgressFile;
    int FProgressValue = 0, FProgressMax = 0;
    QElapsedTimer FProgressClock;
    static constexpr int kProgressMs = 40;
    void ShowProgress(bool Now);
};
