// One shell on a pseudo-terminal, run by a worker thread: the shell's output reaches the owner as text, the
// owner's text reaches the shell's input, and stopping ends the shell and everything it started.
//
// Neither side ever waits for the other: the worker hands output and its end to the owner as queued calls on
// the user-interface thread (dropped once the thread object is gone; the owner detaches its handlers before
// that), and it asks for input the same way; the owner's answers are queued into the worker through a lock
// held only to move a string.
#pragma once

#include "platform/ThreadPost.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>

class TCmdExecuteThread : public QThread {
    Q_OBJECT
public:
    // ACommandline: the program and its arguments; ADir: the shell's working folder. Set the events, then start().
    TCmdExecuteThread(const QStringList& ACommandline, const QString& ADir, QObject* Parent = nullptr);
    // Stops and joins the worker.
    ~TCmdExecuteThread() override;

    // On the user-interface thread: output text of the shell.
    std::function<void(TCmdExecuteThread* Sender, const QString& AText)> OnReadFromCommand;
    // On the user-interface thread when the worker has nothing to send: the handler sets AText to the text the
    // shell receives next, or leaves it empty.
    std::function<void(TCmdExecuteThread* Sender, QString& AText)> OnWriteToCommand;
    // Asked together with OnWriteToCommand: whether an interactive interpreter runs in the shell.
    std::function<void(TCmdExecuteThread* Sender, bool& AInteractive)> OnInteractiveMode;
    // On the user-interface thread after the worker has ended (the shell ended, could not start, or Stop).
    std::function<void(TCmdExecuteThread* Sender)> OnTerminate;
    void DetachEvents();

    // Text for the shell's input (any thread); the same path as an OnWriteToCommand answer.
    void WriteToCommand(const QString& Text);
    // Asks the worker to end the shell (hang-up, then kill after a short grace) and to finish; no wait.
    void RequestStop();
    // RequestStop and join.
    void Stop();

    // The pseudo-terminal's rows and columns (any thread): before start() the size the shell starts with, later
    // a resize the worker passes on (the shell gets SIGWINCH). Values below 1 are taken as 1.
    void SetWindowSize(int Rows, int Columns);
    int WindowRows() const { return FRows.load(); }
    int WindowColumns() const { return FColumns.load(); }

    // The shell's process id while it runs (0 before and after).
    qint64 ShellPid() const { return FPid.load(); }
    // The shell's exit status once ended (the raw waitpid status, -1 while unknown).
    int ExitStatus() const { return FExitStatus.load(); }
    // Input text goes out in this encoding (empty: the locale's), output is read in it.
    QString Encoding;
    // Extra environment entries ("NAME=value") for the shell.
    QStringList Environment;
    // How long the shell has after the hang-up before it and its session are killed.
    int StopGraceMs = 300;

protected:
    void run() override;

private:
    void Wake();
    void Deliver(QString Text);
    void AskForInput();
    void KillSession(int Pid);
    const QStringList FCommandline;
    const QString FDir;
    int FWakeRead = -1, FWakeWrite = -1;
    std::atomic<qint64> FPid{0};
    std::atomic<int> FExitStatus{-1};
    std::atomic<bool> FStop{false};
    std::atomic<bool> FAskPending{false};
    std::atomic<bool> FDeliverPending{false};
    std::atomic<bool> FInteractiveMode{false};
    std::atomic<bool> FRunEnded{false};
    std::atomic<int> FRows{40}, FColumns{120};
    std::atomic<bool> FSizeChanged{false};
    QMutex FLock;
    QString FOutPutRaw;  // text waiting for the shell's input
    QString FPlainText;  // output waiting for delivery
    TThreadPost FPost;   // hands the closures to the user-interface thread under a lock the race checker sees
};
