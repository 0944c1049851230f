// Helpers of the language-server client suites: waiting with the event loop running, the scripted fake server,
// a free loopback port and the frames the fake server recorded.
#pragma once

#include "lsp/XLSPFraming.h"
#include "tests/support/TestPaths.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

namespace QvLspTest {

template <typename F>
bool Wait(F Done, int Ms)
{
    QDeadlineTimer deadline(Ms);
    while (!Done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

inline QString FakeServerProgram() { return QvFakeLspServerExe(); }

inline quint16 FreePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// The frames the fake server recorded, each checked to be framed exactly as the client frames.
inline QList<QByteArray> Recorded(const QString& Path)
{
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    QList<QByteArray> bodies;
    QvLsp::TLSPFrameParser p;
    QByteArray rebuilt;
    p.OnMessage = [&](const QByteArray& B) { bodies.append(B); rebuilt += QvLsp::TLSPFrameParser::Frame(B); };
    p.Feed(all);
    EXPECT_EQ(rebuilt, all);
    return bodies;
}

}  // namespace QvLspTest
