// The download worker: one QThread that fetches a list of files to disk, one after the other, or
// one address into memory, over HTTP or HTTPS with libcurl (one easy handle per run). Reusable by every caller
// that needs a download (update check, add-on manager, page source): it knows nothing of them.
//
// Lifecycle. The caller makes the worker, fills the list and the properties, sets the events and calls start().
// Progress and the end reach the caller as queued calls on the user-interface thread, and only while the starter
// given at construction still exists (a QPointer: a dialog that went drops them). After the end event the worker
// deletes itself. A caller that no longer wants the result calls Detach(): the events are cleared and the running
// request is aborted at once (not only between files). A worker still running when the application object goes is
// aborted and waited for by its parent, the application.
//
// List mode (no memory target). Each entry is "URL=local path". Blanks in the address become "%20", nothing else
// changes. Each body goes to a temporary file in the target's folder and is renamed over the target only after a
// complete 200 answer: a failed request (status, transport, cut body, time-out) leaves the old file and no
// temporary file, and does not stop the list. A complete but empty body leaves no file (zero-byte files are
// deleted). Memory mode (SetMemoryTarget): the first entry's address is loaded into the caller's buffer; a status
// other than 200 sets ErrorMessage to "code: reason" (the standard reason phrase when the server sends none, as
// HTTP/2 does); a failed TLS check sets it to libcurl's text; other transport failures leave it empty (the
// caller finds an empty or partial buffer). TransferErrors() has the reason of every failed entry in both modes.
//
// TLS: peer and host name are always verified, against the system store or CAFile. Redirects are followed only
// to http and https, at most 10. Time-outs of 0 mean 30 s: the connect time-out, and the time the transfer may
// go without data before it fails.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

#include "platform/ThreadPost.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class TDownloadURLThread : public QThread {
public:
    // Starter: the object whose lifetime the events follow (nullptr: the events always run).
    explicit TDownloadURLThread(QObject* Starter = nullptr);
    ~TDownloadURLThread() override;

    // Set before start(); not touched by the caller afterwards.
    QStringList DownloadFiles;
    bool ShowProgress = true;
    int TimeOutConnect = 0;  // ms; 0: 30 s
    int TimeOutRead = 0;     // ms without data; 0: 30 s
    QString CAFile;          // trust anchors (PEM); empty: the system store
    QString UserAgent;       // empty: libcurl's own
    // Memory mode: the caller's buffer, shared so that a worker outliving its caller never writes into freed memory.
    void SetMemoryTarget(std::shared_ptr<QByteArray> Buffer) { FMemStream = std::move(Buffer); }

    // Events, run on the user-interface thread while the starter exists. Progress only with ShowProgress, at most
    // every 50 ms: the file that starts (bare name), and the range 0..Stop (announced size, 0 unknown) with Pos
    // bytes received of file FileNr of FileCount.
    std::function<void(const QString& FileName)> OnFile;
    std::function<void(qint64 Start, qint64 Stop, qint64 Pos, int FileNr, int FileCount)> OnProgress;
    std::function<void(TDownloadURLThread* Sender)> OnTerminate;

    // Read in OnTerminate (or after wait()).
    QString ErrorMessage() const;
    QStringList TransferErrors() const;
    // The statuses of the entries worked (0: no answer), in list order.
    QList<int> StatusCodes() const;

    // Aborts the running request and skips the rest; the end event still runs (unless Detach cleared it).
    void Terminate();
    // Clears the events and aborts: the worker ends on its own and frees itself.
    void Detach();

    // Standard reason phrase of an HTTP status ("Not Found" for 404), empty when unknown.
    static QString ReasonPhrase(int Status);
    // The address as requested: every blank as "%20".
    static QString RequestAddress(const QString& Address);

protected:
    void run() override;

private:
    struct TTransfer;
    friend struct TTransfer;
    void RunList();
    void RunMemory();
    bool Fetch(TTransfer& T, const QString& Address);
    void PostProgress(qint64 Stop, qint64 Pos, bool Force);
    void PostFile(const QString& Name);
    bool StarterAlive() const { return !FHadStarter || FStarter; }

    QPointer<QObject> FStarter;
    const bool FHadStarter;
    std::shared_ptr<QByteArray> FMemStream;
    std::atomic<bool> FAbort{false};
    std::atomic<bool> FDetached{false};
    std::atomic<bool> FRunEnded{false};
    int FFileNr = 0, FFileCount = 0;  // worker thread only
    qint64 FLastProgressMs = -1;      // worker thread only
    mutable std::mutex FLock;         // the results, read by the caller after the end
    QString FErrorMessage;
    QStringList FTransferErrors;
    QList<int> FStatusCodes;
    TThreadPost FPost;
};
