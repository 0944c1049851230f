// The program runners of MainApp when a script is halted while it waits: the program and everything it started
// end with it.
#include "app/scripting/ScriptMainApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

namespace {
// Gone: no such process, or only its zombie is left.
bool Gone(qint64 Pid) {
    if (::kill(pid_t(Pid), 0) != 0) return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray s = stat.readAll();
    const qsizetype close = s.lastIndexOf(')');
    return close >= 0 && s.mid(close + 2, 1) == "Z";
}
}  // namespace

TEST(ScriptRunners, AHaltWhileWaitingEndsTheProgramAndWhatItStarted) {
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("child.pid");
    TScriptAppServices s;
    // The halt comes once the program's own child is running.
    s.KeepWaiting = [&] { return !QFile::exists(pidFile) || QFile(pidFile).size() == 0; };
    TQvMainApp app(s);
    QVariantList args{"/bin/sh", QString("-c \"sleep 60 & echo $! > '%1'; wait\"").arg(pidFile), false, false, 0};
    QElapsedTimer t;
    t.start();
    app.ScriptCall("RUNAPPANDWAIT", args);
    EXPECT_LT(t.elapsed(), 30000);
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 child = f.readAll().trimmed().toLongLong();
    ASSERT_GT(child, 0);
    QElapsedTimer w;
    w.start();
    while (!Gone(child) && w.elapsed() < 5000) QThread::msleep(20);
    EXPECT_TRUE(Gone(child));
    if (!Gone(child)) ::kill(pid_t(child), SIGKILL);
}
