// For tests that need a real Wayland session: a weston of the test's own, nested in an Xvfb of its own (weston's
// headless back end has no seat, so no keyboard focus and no clipboard), and the test program run again in it.
#pragma once

#include "OwnXvfb.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

struct TOwnWeston {
    TOwnXvfb X;
    QTemporaryDir RuntimeDir;  // weston's socket; a folder of the test's own, so no other session is met
    QProcess Server;
    QString Socket = QStringLiteral("qv-test-wayland");
    bool Start()
    {
        if (!RuntimeDir.isValid() || !X.Start()) return false;
        QFile::setPermissions(RuntimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), X.Display);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir.path());
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        Server.setProcessEnvironment(env);
        Server.setProcessChannelMode(QProcess::MergedChannels);
        Server.start(QStringLiteral("weston"), {QStringLiteral("--backend=x11-backend.so"),
                                                QStringLiteral("--socket=") + Socket, QStringLiteral("--idle-time=0"),
                                                QStringLiteral("--width=1000"), QStringLiteral("--height=700")});
        if (!Server.waitForStarted(5000)) return false;
        // The socket is there once weston listens; its shell (and so the focus) is ready when it logs so.
        QByteArray said;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000 && Server.state() == QProcess::Running) {
            Server.waitForReadyRead(50);
            said += Server.readAll();
            if (QFileInfo::exists(RuntimeDir.filePath(Socket)) && said.contains("weston-desktop-shell")) return true;
        }
        return false;
    }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir.path());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), Socket);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.remove(QStringLiteral("DISPLAY"));
        return env;
    }
    ~TOwnWeston()
    {
        Server.terminate();
        if (!Server.waitForFinished(5000)) {
            Server.kill();
            Server.waitForFinished(5000);
        }
    }
};

// Runs this test program again in the Wayland session with ChildVar set, limited to the tests of Filter.
inline TChildRun RunSelfInWayland(const TOwnWeston& Session, const char* ChildVar, const QString& Filter, int TimeoutMs)
{
    return RunSelfIn(Session.Environment(), ChildVar, Filter, TimeoutMs);
}
