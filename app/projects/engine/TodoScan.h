// The project's to-do scan: the TODO and NOTE comments of every project file, the comment syntax chosen by the
// file's extension, on a thread of its own that hands one result to the interface thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>

// One found comment.
struct TTodoItem {
    QString Filename;  // the entry of the project's file list
    int Line = 0;      // 0-based
    int Column = 0;    // 1-based position of the keyword
    QString Text;      // from the keyword, to the closer or the line end, untrimmed
    bool IsTodo = true;
    int TodoNr = 1;    // 1 to 3
};

// A file's bytes as lines: UTF-16 LE or BE by its byte-order mark, UTF-8 with a mark or when the bytes are valid
// UTF-8 (the first 50,000 looked at), else the system ANSI code page; split at CR LF, LF and CR.
QStringList TodoReadLines(const QByteArray& Bytes);
// The items of one file's lines under the syntax of FileName's extension (none for an unknown one).
void TodoScanLines(const QString& FileName, const QStringList& Lines, QList<TTodoItem>& Items);
// Reads and scans one file; a missing or unreadable file gives nothing.
void TodoScanFile(const QString& FileName, QList<TTodoItem>& Items);
// 1, 2 or 3 from the two characters after the keyword ("2", ",2", "3", ",3"); else 1.
int TodoNumber(const QString& Text);

// The scan of a copy of the file list. The result goes to Receiver's thread as one queued call, made only
// while Receiver exists; Stop ends the scan before the next file and drops the result. The thread deletes itself
// when it has finished.
class TTodoScanThread : public QThread {
public:
    using TResult = std::function<void(int Scan, const QList<TTodoItem>& Items)>;
    TTodoScanThread(const QStringList& Files, int Scan, QObject* Receiver, TResult OnResult);

    void Stop() { FStop = true; }
    int Scan() const { return FScan; }

protected:
    void run() override;

private:
    const QStringList FProjectFiles;
    const int FScan;
    QPointer<QObject> FReceiver;
    TResult FOnResult;
    std::atomic<bool> FStop{false};
};
