// The dates of a listed folder on their own connection, against the suite's vsftpd: they arrive in batches with a
// last one, every file dated, also as texts made on the worker; a reader dropped at once (a newer listing) tells
// nothing.
#include "app/remote/engine/RemoteDates.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

TEST(RemoteDates, ArriveInBatchesAndADroppedReaderTellsNothing) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    TRemoteRequest r;
    r.Host = QStringLiteral("127.0.0.1");
    r.Port = s.FtpPort(QvFtpServerMode::Plain);
    ASSERT_GT(r.Port, 0) << qPrintable(s.LastError());
    r.User = s.UserName();
    r.Password = s.Password();
    const QString folder = s.Home() + QStringLiteral("/dates");
    QDir(folder).removeRecursively();
    QStringList names;
    for (int i = 0; i < 300; ++i) {
        names << QStringLiteral("f%1.txt").arg(i);
        PutTestFile(folder + u'/' + names.last(), "x");
    }
    names << QStringLiteral("missing.txt");  // the server has no date for it
    s.GiveToUser(folder);

    int dated = 0, batches = 0, lasts = 0;
    QString error;
    {
        TRemoteDateReader reader(r, {}, folder, names, [&](const QHash<QString, QDateTime>& Dates, bool Last, const QString& E) {
            for (auto i = Dates.constBegin(); i != Dates.constEnd(); ++i) EXPECT_TRUE(i.value().isValid());
            dated += int(Dates.size());
            ++batches;
            lasts += Last;
            error = E;
        });
        QElapsedTimer t;
        t.start();
        while (lasts == 0 && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(lasts, 1);
    EXPECT_EQ(dated, 300);
    EXPECT_GE(batches, 1);
    EXPECT_TRUE(error.isEmpty()) << qPrintable(error);

    // Made texts: each on the worker (not the window's thread), the batches carrying them.
    {
        std::atomic<int> onWindow{0};
        QHash<QString, QString> texts;
        bool last = false;
        TRemoteDateReader reader(
            r, {}, folder, names,
            [&](const QDateTime& T) {
                if (QThread::currentThread() == QCoreApplication::instance()->thread()) ++onWindow;
                return QStringLiteral("at ") + T.toUTC().toString(Qt::ISODate);
            },
            [&](const QHash<QString, QString>& Texts, bool Last, const QString&) {
                texts.insert(Texts);
                last = last || Last;
            });
        QElapsedTimer t;
        t.start();
        while (!last && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(last);
        EXPECT_EQ(texts.size(), 300);
        EXPECT_TRUE(texts.value(QStringLiteral("f7.txt")).startsWith(QStringLiteral("at 20"))) << qPrintable(texts.value(QStringLiteral("f7.txt")));
        EXPECT_EQ(onWindow.load(), 0);
    }

    // Dropped at once, while it connects: its worker ends and nothing of it reaches the window.
    int told = 0;
    {
        TRemoteDateReader reader(r, {}, folder, names, [&](const QHash<QString, QDateTime>&, bool, const QString&) { ++told; });
    }
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(told, 0);
    QDir(folder).removeRecursively();
}
