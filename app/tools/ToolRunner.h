// Captured output of user tools: a child process whose standard output and error are merged and decoded by one
// stateful decoder per run, so a character split between two reads arrives whole. The background run lives on
// its own thread; its deliveries reach the receiver by queued calls bound to the receiver's life.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

namespace Tools {

// Whether the message panel comes up (rule 0 or below always, 1 with output, 2 with output or a failing exit, 3
// with a failing exit, above 3 never).
bool OutputRuleHolds(int Rule, bool HasOutput, quint32 ExitCode);

// Appends one delivery to the lines of a list: CR LF and lone CR become LF; each piece ending in LF grows the last
// line and opens a new one; an empty list gets one empty line first. EndedByCR (one flag per run, false at its
// start) carries a CR that ended a delivery, so that a CR LF cut between two deliveries breaks the line once.
void AppendRunData(QStringList& Lines, const QString& Data, bool* EndedByCR = nullptr);

// The working folder: Dir when it is an existing folder, else the folder of the first argument when that
// exists, else the folder of the program.
QString ResolveWorkDir(const QString& Program, const QString& Dir, const QStringList& Args);

// One run of a program with merged output. Start() runs it on a thread of its own; Data and Finished are
// emitted from that thread (connect with a receiver context: they are queued and dropped once it is gone).
class TConsoleOutputRun : public QObject {
    Q_OBJECT
public:
    TConsoleOutputRun(QString Program, QStringList Args, QString Dir, bool Utf8, QObject* Parent = nullptr);
    ~TConsoleOutputRun() override;  // stops a run that still goes on and waits for its thread

    void Start();
    // Ends the child and every process it started (its own process group); no Finished follows.
    void Stop();
    bool Running() const;
    QString Program() const { return FProgram; }

Q_SIGNALS:
    // One read's text; the last delivery ends in CR LF.
    void Data(const QString& Text);
    // The child ended by itself (Started false: it could not be started, Error says why).
    void Finished(quint32 ExitCode, bool Started, const QString& Error);

private:
    class TWorker;
    QString FProgram, FDir;
    QStringList FArgs;
    bool FUtf8;
    QThread FThread;
    TWorker* FWorker = nullptr;
};

}  // namespace Tools
