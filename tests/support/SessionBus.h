// A private session bus for a test (its own dbus-daemon, gone with the object) and a listener on it that
// records the launcher-entry progress signals as dbus-monitor prints them.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <utility>
#include <vector>

class TPrivateSessionBus {
public:
    TPrivateSessionBus() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) return;
        // Its socket in a folder of the test's own: the daemon is killed at the end, which leaves the socket file
        // behind, and the session configuration would put it straight into /tmp (one more file each run).
        if (!FSocketDir.isValid()) return;
        FDaemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                       QStringLiteral("--address=unix:dir=") + FSocketDir.path(),
                                                       QStringLiteral("--print-address=1")});
        if (!FDaemon.waitForStarted(5000)) return;
        QElapsedTimer t;
        t.start();
        while (!FDaemon.canReadLine() && t.elapsed() < 5000) FDaemon.waitForReadyRead(100);
        Address = QString::fromUtf8(FDaemon.readLine()).trimmed();
    }
    ~TPrivateSessionBus() {
        StopListening();
        if (FDaemon.state() != QProcess::NotRunning) {
            FDaemon.kill();
            FDaemon.waitForFinished(3000);
        }
    }
    bool Ok() const { return !Address.isEmpty(); }

    // dbus-monitor watching the launcher-entry signals; true once it listens.
    bool Listen() {
        FMonitor.setProcessChannelMode(QProcess::MergedChannels);
        FMonitor.start(QStringLiteral("dbus-monitor"),
                       {QStringLiteral("--address"), Address,
                        QStringLiteral("type='signal',interface='com.canonical.Unity.LauncherEntry'")});
        if (!FMonitor.waitForStarted(5000)) return false;
        // The monitor prints the bus's greeting once its match rule stands.
        QElapsedTimer t;
        t.start();
        while (!FOutput.contains("NameAcquired") && t.elapsed() < 5000) Read(100);
        return FOutput.contains("NameAcquired");
    }
    void StopListening() {
        if (FMonitor.state() != QProcess::NotRunning) {
            FMonitor.kill();
            FMonitor.waitForFinished(3000);
        }
    }
    // The (progress, visible) pairs of the Update signals heard so far, in order; waits up to Ms for Count.
    std::vector<std::pair<double, bool>> Updates(std::size_t Count = 0, int Ms = 3000) {
        std::vector<std::pair<double, bool>> r;
        QElapsedTimer t;
        t.start();
        do {
            Read(50);
            r = Parse();
        } while (r.size() < Count && t.elapsed() < Ms);
        return r;
    }

    QString Address;

private:
    void Read(int Ms) {
        FMonitor.waitForReadyRead(Ms);
        FOutput += FMonitor.readAll();
    }
    std::vector<std::pair<double, bool>> Parse() const {
        std::vector<std::pair<double, bool>> r;
        const QString text = QString::fromUtf8(FOutput);
        for (const QString& block : text.split(QStringLiteral("signal "), Qt::SkipEmptyParts)) {
            if (!block.contains(QStringLiteral("member=Update"))) continue;
            static const QRegularExpression progress(QStringLiteral("\"progress\"\\s*variant\\s*double ([0-9.eE+-]+)"));
            static const QRegularExpression visible(QStringLiteral("\"progress-visible\"\\s*variant\\s*boolean (true|false)"));
            const auto p = progress.match(block), v = visible.match(block);
            if (p.hasMatch() && v.hasMatch()) r.emplace_back(p.captured(1).toDouble(), v.captured(1) == QStringLiteral("true"));
        }
        return r;
    }
    QTemporaryDir FSocketDir{QDir::tempPath() + QStringLiteral("/qv-bus-XXXXXX")};
    QProcess FDaemon, FMonitor;
    QByteArray FOutput;
};
