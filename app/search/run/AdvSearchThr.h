// One find or replace run over the current document, all open documents, the project or folder trees, on a worker
// thread of its own. Editors are read and changed only on the user-interface thread (TSearchHandOver); folder and
// project files are read, decoded and searched by a pool of searcher threads whose results are reported in the
// walk's order.
#pragma once

#include "AdvSearchDriver.h"
#include "AdvSearchHandOver.h"

#include "app/search/engine/AdvSearchEngine.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class TDocuments;
class TQvMemo;
namespace AdvSearchFiles {
class TFileTypeFilter;
}

class TAdvSearchThread {
public:
    // Made on the user-interface thread. documents may be none (no open documents); unless createSuspended the
    // run starts at once.
    TAdvSearchThread(IAdvSearchDriver& driver, TDocuments* documents, bool createSuspended = false);
    // Aborts a running run and serves its hand-overs until it has ended (the end handler does not run then).
    ~TAdvSearchThread();
    TAdvSearchThread(const TAdvSearchThread&) = delete;
    TAdvSearchThread& operator=(const TAdvSearchThread&) = delete;

    // The replace preview the run follows (FTreeItems); given before Start.
    void SetPreviewPlaces(std::vector<TPreviewPlace> places);
    // Searcher threads of folder and project runs; 0 (the default): one per core.
    void SetSearcherCount(int count) { FSearcherCount = count; }
    // Units of text per chunk a plain replace all reads from an editor at a time (whole lines; at least one).
    void SetEditorChunkUnits(qsizetype units) { FEditorChunkUnits = std::max<qsizetype>(1, units); }
    void Start();

    // Sets the abort flag and wakes the run; it ends after the current file, keeping what it reported.
    void Abort() { FHandOver.Abort(); }
    bool Aborted() const { return FHandOver.Aborted(); }
    // The worker has ended (its end handler is queued or has run).
    bool Finished() const { return FHandOver.Ended(); }
    // User-interface thread: serves hand-overs until the run has ended.
    void WaitFor();
    // Tests: run by the worker thread once the run has ended (Finished), when its owner may already be gone.
    static inline std::function<void()> TestAfterEnd;

    // Exchanges the two bytes of every UTF-16 code unit in place.
    static void StrSwapByteOrder(QString& s);

private:
    class TEditorHost;
    struct TFileJob;
    struct TFileResult;
    struct TJobQueue;
    class TSearcher;
    struct TOpenFile {
        QString Path;
        QPointer<TQvMemo> Memo;  // none: a tab not loaded yet or another control
    };

    void Execute();
    void EndThread();
    void Walk();
    void RunCurrent();
    void RunAllOpen();
    void RunProject();
    void RunFolders();
    void ProcessFiles(const QStringList& files, bool projectRun);
    // A folder tree searched while it is listed: the searchers take files as the lister finds them.
    void SearchListedFolder(const QString& folder, const AdvSearchFiles::TFileTypeFilter& filter);
    // The searcher pool and the walk over the queue's jobs in order; lister (if any) runs on a thread of its own,
    // appends jobs and calls the function it is given after each batch.
    void RunJobs(TJobQueue& queue, bool projectRun, const std::function<void(const std::function<void()>&)>& lister);
    QPointer<TQvMemo> OpenEditorOf(const QString& path) const;
    bool ProcessEditor(const QPointer<TQvMemo>& memo, bool currentScope, const TPreviewPlace* place);
    void ReportFileResult(TFileResult& r);
    void FlushFileReports();
    bool GetOpenFiles();
    void Report(std::function<void(IAdvSearchDriver&)> fn, std::size_t weight = 1);
    bool PreviewFollowing() const { return FPreviewGiven && FAdvSearchOpt.bReplace && !FAdvSearchOpt.bPreview; }
    bool MultiExpression() const;
    void PassOver(const QString& path, const QString& reason);

    IAdvSearchDriver& FDriver;
    QPointer<TDocuments> FDocuments;
    TSearchHandOver FHandOver;
    std::thread FThread;
    bool FStarted = false;
    bool FOwnerFreeing = false;  // user-interface thread only
    int FSearcherCount = 0;
    qsizetype FEditorChunkUnits = qsizetype(4) << 20;

    TAdvSearchOptions FAdvSearchOpt;
    std::vector<TAdvSearchOptions> FExpressionOpt;  // one per expression of a multi-expression run
    bool FShowOutput = false, FShowFindAllHighlight = false, FContextHint = false;
    bool FReplaceBinary = false;  // a replace over files rewrites binary files too
    bool FPreviewGiven = false;
    std::vector<TPreviewPlace> FTreeItems;
    std::size_t FPlace = 0;  // the current preview node
    std::vector<TOpenFile> FOpenFiles;
    std::unique_ptr<TEditorHost> FEditorHost;
    std::unique_ptr<TAdvSearchEngine> FEngine;  // the walk's engine: editors, and the compiled expression
    std::vector<std::unique_ptr<TAdvSearchEngine>> FExpressionEngines;
    std::int64_t FSearchCount = 0;
    QString FErrorMessage;
    QStringList FPassedOver;
    int FPendingFileCount = 0;
    QStringList FPendingProgress;
};
