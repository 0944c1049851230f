// A desktop keyring of a test's own: a private session bus with gnome-keyring-daemon's secret service on it, its
// login collection made and unlocked (so that nothing prompts), its files in a temporary folder. The program
// started with Environment() keeps its passwords there; Lookup reads them back as secret-tool does.
#pragma once

#include "tests/support/SessionBus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

class TTestKeyring {
public:
    TTestKeyring() {
        for (const char* tool : {"dbus-daemon", "gnome-keyring-daemon", "secret-tool"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
                SkipReason = QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
                return;
            }
        if (!FBus.Ok()) {
            SkipReason = QStringLiteral("no session bus could be started");
            return;
        }
        QDir().mkpath(FDir.path() + QStringLiteral("/data"));
        QDir().mkpath(FDir.path() + QStringLiteral("/run"));
        QFile::setPermissions(FDir.path() + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        FDaemon.setProcessEnvironment(Environment(QProcessEnvironment::systemEnvironment()));
        FDaemon.start(QStringLiteral("gnome-keyring-daemon"),
                      {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (!FDaemon.waitForStarted(5000)) {
            SkipReason = QStringLiteral("gnome-keyring-daemon did not start");
            return;
        }
        // The login collection's password on standard input, then its end.
        FDaemon.write("keyring-test");
        FDaemon.closeWriteChannel();
        // Its name on the bus taken (it prints its control address then): a question before that would have
        // the bus start a keyring of its own, with no login collection.
        QElapsedTimer t;
        t.start();
        QByteArray said;
        while (!said.contains("GNOME_KEYRING_CONTROL") && t.elapsed() < 10000) {
            FDaemon.waitForReadyRead(200);
            said += FDaemon.readAllStandardOutput();
        }
        // Ready once a secret can be stored without a question.
        t.restart();
        while (t.elapsed() < 15000) {
            if (Tool({QStringLiteral("store"), QStringLiteral("--label=probe"), QStringLiteral("qvprobe"), QStringLiteral("1")}, "ok") &&
                Tool({QStringLiteral("lookup"), QStringLiteral("qvprobe"), QStringLiteral("1")}) == QByteArray("ok"))
                return;
            QThread::msleep(200);
        }
        SkipReason = QStringLiteral("the keyring did not answer: ") + QString::fromLocal8Bit(FLastError + FDaemon.readAllStandardError() + FDaemon.readAllStandardOutput());
    }
    ~TTestKeyring() {
        if (FDaemon.state() != QProcess::NotRunning) {
            FDaemon.kill();
            FDaemon.waitForFinished(3000);
        }
    }
    bool Ok() const { return SkipReason.isEmpty(); }
    // Env with the bus and the keyring's folders.
    QProcessEnvironment Environment(QProcessEnvironment Env) const {
        Env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FBus.Address);
        Env.insert(QStringLiteral("XDG_DATA_HOME"), FDir.path() + QStringLiteral("/data"));
        Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FDir.path() + QStringLiteral("/run"));
        return Env;
    }
    // The secret stored under these attribute pairs; empty when there is none.
    QByteArray Lookup(const QStringList& Attributes) { return Tool(QStringList{QStringLiteral("lookup")} + Attributes); }

    QString SkipReason;

private:
    // secret-tool on the keyring's bus: its output (empty after a failure).
    QByteArray Tool(const QStringList& Args) {
        QProcess p;
        p.setProcessEnvironment(Environment(QProcessEnvironment::systemEnvironment()));
        p.start(QStringLiteral("secret-tool"), Args);
        p.closeWriteChannel();
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(1000);
            return QByteArray();
        }
        return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
    }
    // The same with Input on its standard input ("store"): true when it succeeded.
    bool Tool(const QStringList& Args, const QByteArray& Input) {
        QProcess p;
        p.setProcessEnvironment(Environment(QProcessEnvironment::systemEnvironment()));
        p.start(QStringLiteral("secret-tool"), Args);
        p.write(Input);
        p.closeWriteChannel();
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(1000);
            return false;
        }
        FLastError = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QByteArray FLastError;
    TPrivateSessionBus FBus;
    QTemporaryDir FDir;
    QProcess FDaemon;
};
