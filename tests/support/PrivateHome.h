// HOME set to an empty folder of the test's own for as long as the object lives, for tests that start the user's
// shell: an interactive bash reads ~/.bashrc, and what a machine's file does there (a version manager's start-up,
// a lock left by a shell killed in it that makes every later one wait a minute) is no part of the test.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

struct TPrivateHome {
    QTemporaryDir Dir;
    const bool Had = qEnvironmentVariableIsSet("HOME");
    const QByteArray Old = qgetenv("HOME");
    TPrivateHome() { qputenv("HOME", Dir.path().toLocal8Bit()); }
    ~TPrivateHome() {
        if (Had) qputenv("HOME", Old);
        else qunsetenv("HOME");
    }
    TPrivateHome(const TPrivateHome&) = delete;
    TPrivateHome& operator=(const TPrivateHome&) = delete;
};
