/*
 * Asks an FTP server for the date of each named file and hands the dates over in batches while the
 * asking goes on. Both constructors start the worker, which runs Run with a client of its own and
 * copies of the arguments. Results leave the worker only through FPost. The destructor raises
 * FStop and keeps aborting until FDone is set, then joins, so the members outlive the worker.
 */
#include "RemoteDates.h"

#include "RemoteListing.h"

#include <QElapsedTimer>

#include <chrono>

TRemoteDateReader::TRemoteDateReader(const TRemoteRequest& Request, const QStringList& Accepted, const QString& Folder,
                                     const QStringList& Names, TBatch Batch)
    : FFolder(Folder), FBatch(std::move(Batch)) {
    FThread = std::thread([this, Request, Accepted, Names] { Run(Request, Accepted, Names); });
}

TRemoteDateReader::TRemoteDateReader(const TRemoteRequest& Request, const QStringList& Accepted, const QString& Folder,
                                     const QStringList& Names, std::function<QString(const QDateTime&)> Text, TTextBatch Batch)
    : FFolder(Folder), FText(std::move(Text)), FTextBatch(std::move(Batch)) {
    FThread = std::thread([this, Request, Accepted, Names] { Run(Request, Accepted, Names); });
}

TRemoteDateReader::~TRemoteDateReader() {
    FStop = true;
    // Again until the worker has ended: a connect that starts after a stop clears the client's flag.
    while (FThread.joinable() && !FDone.load()) {
        FFtp.Abort();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (FThread.joinable()) FThread.join();
}

void TRemoteDateReader::Run(TRemoteRequest Request, QStringList Accepted, QStringList Names) {
    auto post = [this](QHash<QString, QDateTime> Dates, bool Last, QString Error) {
        // FText is filled by the second constructor only, so it decides which kind of batch goes
        // out.
        if (FText) {
            QHash<QString, QString> texts;
            texts.reserve(Dates.size());
            for (auto i = Dates.constBegin(); i != Dates.constEnd(); ++i) texts.insert(i.key(), FText(i.value()));
            FPost.Post([this, Texts = std::move(texts), Last, Error = std::move(Error)] {
                if (FTextBatch) FTextBatch(Texts, Last, Error);
            });
            return;
        }
        FPost.Post([this, Dates = std::move(Dates), Last, Error = std::move(Error)] {
            if (FBatch) FBatch(Dates, Last, Error);
        });
    };
    QString error;
    // Kept outside the try, so dates read before a failure still go out with the last batch.
    QHash<QString, QDateTime> batch;
    try {
        if (FStop.load()) throw ERemoteAborted(QStringLiteral("stopped"));
        FFtp.Connect(Request, Accepted);
        // With 40 ms an answer the first batch leaves after the seventh name, at 280 ms. A stretch
        // without dates does not restart the clock, so the next date found then goes at once.
        QElapsedTimer since;
        since.start();
        for (const QString& name : Names) {
            if (FStop.load()) break;
            QDateTime t;
            try {
                t = FFtp.FileDate(JoinRemotePath(FFolder, name));
            } catch (const EFTPReplyError&) {
                // no date for this one
            }
            if (t.isValid()) batch.insert(name, t);
            // A few batches a second: each one is a pass over the list on the window's thread.
            if (since.elapsed() >= 250 && !batch.isEmpty()) {
                post(std::exchange(batch, {}), false, QString());
                since.restart();
            }
        }
    } catch (const ERemoteAborted&) {
    } catch (const Exception& e) {
        error = e.Message();
    }
    FFtp.Disconnect();
    FDone = true;
    // Sent even when empty, since Last tells the receiver that no more dates come; a stopped
    // reader sends none.
    if (!FStop.load()) post(std::move(batch), true, error);
}
