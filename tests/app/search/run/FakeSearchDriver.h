// A driver that records what a search run reports, checks that every call arrives on the user-interface thread,
// and runs the event loop until the end handler.
#pragma once

#include "app/search/run/AdvSearchThr.h"

#include "QvMemoControl/undo/QvMemoUndoReplaceAll.h"
#include "QvMemoControl/control/QvMemo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <functional>

class TFakeSearchDriver : public IAdvSearchDriver {
public:
    TAdvSearchOptions Options;
    std::vector<QString> ProjectFiles;
    std::vector<TSearchResultItem> Items, PreviewItems;
    QStringList Progress, FileErrors, Calls;
    std::vector<std::pair<int, int>> ProgressInfo;
    std::vector<int> FileCountAtInfo;  // files reported before each progress info
    std::vector<int> ProgressAdded;    // AddSearchProgress after each progress info (0: none)
    int FileCount = 0, UndoRecords = 0, Ends = 0, WrongThread = 0;
    std::int64_t Count = 0;
    bool PreviewEnd = false;
    TAdvSearchRunEnd End;
    std::function<void()> OnItem;  // runs after an item was recorded

    bool BinaryFiles = false;  // the setting that lets a replace rewrite binary files
    TAdvSearchOptions GetAdvSearchOpt() override { Check(); Calls << "options"; return Options; }
    bool ReplaceInBinaryFiles() override { return BinaryFiles; }
    int GetProjectFileCount() override { return int(ProjectFiles.size()); }
    QString GetProjectFilePath(int i) override { return ProjectFiles[std::size_t(i)]; }
    void EnableSearchFormButtons(bool b) override { Check(); Calls << (b ? "enable" : "disable"); }
    void SetSearchProgressInfo(int f, int d) override
    {
        Check();
        ProgressInfo.emplace_back(f, d);
        FileCountAtInfo.push_back(FileCount);
        ProgressAdded.push_back(0);
    }
    void AddSearchProgress(int n) override
    {
        Check();
        if (!ProgressAdded.empty())
            ProgressAdded.back() += n;
    }
    void UpdateSearchProgress(const QString& f) override { Check(); Progress << f; }
    void AddSearchFileCount() override { Check(); ++FileCount; }
    void SetSearchCount(std::int64_t v) override { Check(); Count = v; }
    void AddSearchItem(const TSearchResultItem& i) override
    {
        Check();
        Items.push_back(i);
        if (OnItem)
            OnItem();
    }
    void AddPreviewItem(const TSearchResultItem& i) override { Check(); PreviewItems.push_back(i); }
    void AddReplaceAllUndo(std::unique_ptr<TReplaceAllUndo> u, TQvMemo* m) override
    {
        Check();
        ++UndoRecords;
        IAdvSearchDriver::AddReplaceAllUndo(std::move(u), m);
    }
    void ShowFileError(const QString& t) override { Check(); FileErrors << t; }
    void AdvSearchThreadsDone(const TAdvSearchRunEnd& e) override { Check(); End = e; ++Ends; Calls << "end"; }
    void AdvSearchPreviewThreadsDone(const TAdvSearchRunEnd& e) override
    {
        Check();
        End = e;
        ++Ends;
        PreviewEnd = true;
        Calls << "end";
    }

    // Serves the run until its end handler ran; false after the time limit.
    bool RunToEnd(int ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        QTimer tick;  // a bound on each wait
        tick.start(20);
        while (Ends == 0 && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return Ends == 1;
    }
    QStringList ItemFiles() const
    {
        QStringList l;
        for (const auto& i : Items)
            if (l.isEmpty() || l.last() != i.File)
                l << i.File;
        return l;
    }

private:
    void Check()
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++WrongThread;
    }
};
