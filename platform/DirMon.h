// Watches one folder for changes on a worker thread of its own (inotify) and reports each change on the
// user-interface thread. Start and Stop run on the thread that owns the monitor.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// What counts as a change; the values are the stored filter bits.
enum TDirMonValue : quint32 {
    dmcFileName = 0x1,
    dmcDirName = 0x2,
    dmcAttributes = 0x4,
    dmcSize = 0x8,
    dmcLastWrite = 0x10,
    dmcSecurity = 0x100,
};
using TDirMonType = quint32;

class TDirMon : public QObject {
public:
    explicit TDirMon(QObject* Owner = nullptr);
    ~TDirMon() override;

    QString Directory() const { return FDirectory; }
    // Raises while running, unless the folder is the same.
    void SetDirectory(const QString& Directory);
    TDirMonType NotifyFilter() const { return FNotifyFilter; }
    // Raises while running.
    void SetNotifyFilter(TDirMonType Filter);
    bool Nested() const { return FNested; }
    void SetNested(bool Nested) { FNested = Nested; }
    // A worker exists; a worker that ended by itself (the folder went away) still counts until Stop.
    bool Active() const { return FThread.joinable(); }
    void SetActive(bool On);

    // Raises "DirMon already started"; "CreateMutex failed" when inotify or the wake-up cannot be set up;
    // "CreateThread failed".
    void Start();
    // Raises "DirMon not started"; wakes the worker and waits for it.
    void Stop();

    std::function<void()> OnDirChange;
    std::function<void()> OnStart;
    std::function<void()> OnStop;
    // The worker's own failure, on the user-interface thread: the text to show with the caption "Warning".
    std::function<void(const QString&)> OnWarning;

protected:
    bool event(QEvent* Event) override;
    virtual void DoDirChange();
    virtual void DoStart();
    virtual void DoStop();

private:
    void Worker(int InotifyFd, int WakeFd, QString Directory, TDirMonType Filter, bool Nested, int RootWd, int Error);
    void Join();

    QString FDirectory;
    TDirMonType FNotifyFilter = dmcFileName;
    bool FNested = false;
    std::thread FThread;
    // The worker's failure code, read when its warning event arrives.
    std::atomic<int> FWorkerError{0};
    int FInotifyFd = -1;
    int FWakeFd = -1;
};
