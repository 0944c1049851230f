// For tests that need a real X11 platform: an Xvfb of the test's own, and the test program run again on it (the
// platform of a running program cannot change), with a marker variable that lets the child half run.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

// Xvfb on a display number it picks itself (as the end-to-end tests start it: -noreset, see there), killed with
// the object.
struct TOwnXvfb {
    QProcess Server;
    QString Display;
    bool Start()
    {
        Server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("1024x768x24"),
                                              QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                              QStringLiteral("-noreset")});
        if (!Server.waitForStarted(5000)) return false;
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains('\n') && t.elapsed() < 10000) {
            Server.waitForReadyRead(50);
            out += Server.readAllStandardOutput();
        }
        if (!out.contains('\n')) return false;
        Display = QStringLiteral(":") + QString::fromLatin1(out.trimmed());
        return true;
    }
    ~TOwnXvfb()
    {
        Server.kill();
        Server.waitForFinished(5000);
    }
};

struct TChildRun {
    bool Finished = false;
    int ExitCode = -1;
    QString Output;  // standard output and error, merged
};

// Runs this test program again in Env with ChildVar set, limited to the tests of Filter.
inline TChildRun RunSelfIn(QProcessEnvironment Env, const char* ChildVar, const QString& Filter, int TimeoutMs)
{
    TChildRun r;
    QProcess child;
    Env.insert(QString::fromLatin1(ChildVar), QStringLiteral("1"));
    child.setProcessEnvironment(Env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + Filter});
    if (!child.waitForStarted(5000)) return r;
    if (!child.waitForFinished(TimeoutMs)) {
        child.kill();
        child.waitForFinished(5000);
        r.Output = QString::fromLocal8Bit(child.readAll());
        return r;
    }
    r.Finished = true;
    r.ExitCode = child.exitCode();
    r.Output = QString::fromLocal8Bit(child.readAll());
    return r;
}

// Runs this test program again on Display (the X11 platform) with ChildVar set, limited to the tests of Filter.
inline TChildRun RunSelfOnDisplay(const QString& Display, const char* ChildVar, const QString& Filter, int TimeoutMs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), Display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return RunSelfIn(env, ChildVar, Filter, TimeoutMs);
}
