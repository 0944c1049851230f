// The modification times of a listed FTP folder's files (MDTM), asked on a second connection of their own on a
// worker thread, so that a folder of thousands of files is shown at once and its dates follow as they come. One
// reader per listing: a newer listing drops the older reader. No widgets.
#pragma once
#include "platform/ThreadPost.h"
#include "platform/remote/FtpClient.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class TRemoteDateReader {
public:
    // Dates of some of the names (absent: the server did not tell); Last with the final batch, Error the reason
    // when the second connection could not be made.
    using TBatch = std::function<void(const QHash<QString, QDateTime>& Dates, bool Last, const QString& Error)>;

    // Starts at once: logs in with Request (taking the certificates Accepted as the first connection did; it asks
    // nothing), then asks the date of each name of Folder. Batch runs on the thread that made the reader.
    TRemoteDateReader(const TRemoteRequest& Request, const QStringList& Accepted, const QString& Folder,
                      const QStringList& Names, TBatch Batch);
    // The same, each date made a text (Text, on the worker: local time and the locale's forms are not cheap for
    // thousands of dates) before its batch comes.
    using TTextBatch = std::function<void(const QHash<QString, QString>& Texts, bool Last, const QString& Error)>;
    TRemoteDateReader(const TRemoteRequest& Request, const QStringList& Accepted, const QString& Folder,
                      const QStringList& Names, std::function<QString(const QDateTime&)> Text, TTextBatch Batch);
    // Stops the questions and waits for the worker (the abort cuts a command under way).
    ~TRemoteDateReader();
    TRemoteDateReader(const TRemoteDateReader&) = delete;
    TRemoteDateReader& operator=(const TRemoteDateReader&) = delete;

    QString Folder() const { return FFolder; }
    bool Done() const { return FDone.load(); }

private:
    void Run(TRemoteRequest Request, QStringList Accepted, QStringList Names);

    QString FFolder;
    TBatch FBatch;
    std::function<QString(const QDateTime&)> FText;
    TTextBatch FTextBatch;
    TThreadPost FPost;
    TFtpClient FFtp;
    std::atomic<bool> FStop{false}, FDone{false};
    std::thread FThread;
};
