// The download worker against the HTTPS test server on loopback: list and memory modes, the kept old file of a
// failed entry, status texts, empty, cut, stalled and slow bodies, termination, redirects, TLS and progress.
#include "app/startpage/DownloadURL.h"

#include "HttpsTestServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

namespace DownloadURLTest {

// Events, and the deferred deletes that processEvents alone leaves for an event loop.
void Pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The pause gives the waiting loops a minimum length: 100 rounds take at least half a second
    // and 500 rounds at least 2.5 seconds.
    QThread::msleep(5);
}

// Holds copies of what the worker reported, since the worker frees itself after its end event and
// can't be asked later.
struct TResult {
    bool Ended = false;
    QString Error;
    QStringList Errors;
    QList<int> Statuses;
    int Progress = 0;
    int Files = 0;
};

// Gives each test a fresh target directory and a starter object, all talking to the one server
// that Get() returns. Make builds a worker and Run drives it to its end; a worker serves for one
// run.
struct TDownloadFixture : ::testing::Test {
    QvHttpsServer& S = QvHttpsServer::Get();
    QTemporaryDir Dir;
    QObject Starter;
    // A skip in SetUp also keeps the test body from running.
    void SetUp() override {
        if (!S.SkipReason().isEmpty()) GTEST_SKIP() << S.SkipReason().toStdString();
    }
    // The caller gets a plain pointer and must not delete it, because a started worker frees
    // itself. Without an argument the worker belongs to the fixture's Starter, which lives until
    // the test ends.
    TDownloadURLThread* Make(QObject* St = nullptr) {
        auto* t = new TDownloadURLThread(St ? St : &Starter);
        t->CAFile = S.CaFile();
        return t;
    }
    // Starts the worker and runs the event loop until its end event (or the time limit).
    TResult Run(TDownloadURLThread* T, int LimitMs = 20000, const std::function<void(TResult&)>& OnProgress = {}) {
        TResult r;
        QEventLoop loop;
        // The handlers capture r and loop, which are locals of Run, so they are valid until Run
        // returns. The error and the status codes are copied here, while the worker still exists.
        T->OnTerminate = [&](TDownloadURLThread* Sender) {
            r.Ended = true;
            r.Error = Sender->ErrorMessage();
            r.Errors = Sender->TransferErrors();
            r.Statuses = Sender->StatusCodes();
            loop.quit();
        };
        T->OnProgress = [&](qint64, qint64, qint64, int, int) {
            ++r.Progress;
            if (OnProgress) OnProgress(r);
        };
        T->OnFile = [&](const QString&) { ++r.Files; };
        // If the limit strikes first, the loop ends with Ended still false, which is why the tests
        // assert Ended before looking at the rest.
        QTimer::singleShot(LimitMs, &loop, &QEventLoop::quit);
        // Comes after the handlers are set, so that no early event is lost.
        T->start();
        loop.exec();
        return r;
    }
    QString Target(const QString& Name) const { return Dir.path() + "/" + Name; }
    static QByteArray Read(const QString& F) {
        QFile f(F);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    static void Write(const QString& F, const QByteArray& D) {
        QFile f(F);
        // ASSERT_TRUE returns from the enclosing function, so it needs one of type void, and it
        // ends Write but not the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(D);
    }
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also be
    // counted.
    QStringList Files() const { return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(TDownloadFixture, BlanksAreAskedAsPercent20) {
    S.WriteFile("a b.txt", "blank name");
    S.ClearLog();
    TDownloadURLThread* t = Make();
    // An entry is the address, an equals sign and the target path. The blank is encoded in the
    // request alone; the file on disk keeps it.
    t->DownloadFiles << S.BaseUrl() + "/a b.txt=" + Target("a b.txt");
    const TResult r = Run(t);
    ASSERT_TRUE(r.Ended);
    EXPECT_EQ(Read(Target("a b.txt")), "blank name");
    EXPECT_TRUE(S.RequestLog().contains("/a%20b.txt")) << S.RequestLog().join(",").toStdString();
    EXPECT_EQ(TDownloadURLThread::RequestAddress("http://h/a b c"), "http://h/a%20b%20c");
}

TEST_F(TDownloadFixture, TheSecondOfThreeFailingLeavesTheOldSecondFileWhole) {
    S.WriteFile("one.txt", "one");
    S.WriteFile("three.txt", "three");
    // The old copy is there beforehand, so a failed download that truncated or replaced it would
    // show.
    Write(Target("two.txt"), "the good old copy");
    TDownloadURLThread* t = Make();
    // The entries run in order, and the 500 in the middle must not keep the third from being
    // fetched.
    t->DownloadFiles << S.BaseUrl() + "/one.txt=" + Target("one.txt") << S.BaseUrl() + "/status/500=" + Target("two.txt")
                     << S.BaseUrl() + "/three.txt=" + Target("three.txt");
    const TResult r = Run(t);
    ASSERT_TRUE(r.Ended);
    EXPECT_EQ(Read(Target("one.txt")), "one");
    EXPECT_EQ(Read(Target("two.txt")), "the good old copy");
    EXPECT_EQ(Read(Target("three.txt")), "three");
    EXPECT_EQ(Files().size(), 3) << Files().join(",").toStdString();  // no temporary file left
    EXPECT_EQ(r.Statuses, (QList<int>{200, 500, 200}));
    ASSERT_EQ(r.Errors.size(), 1);
    EXPECT_TRUE(r.Errors.first().endsWith("500: Internal Server Error")) << r.Errors.first().toStdString();
    // OnFile comes for the failed entry as well, so the count is that of the entries and not of
    // the files written.
    EXPECT_EQ(r.Files, 3);
}

TEST_F(TDownloadFixture, NotFoundLeavesNoFileAndNamesTheStatusInMemory) {
    TDownloadURLThread* t = Make();
    t->DownloadFiles << S.BaseUrl() + "/missing.txt=" + Target("missing.txt");
    TResult r = Run(t);
    ASSERT_TRUE(r.Ended);
    EXPECT_FALSE(QFile::exists(Target("missing.txt")));
    EXPECT_TRUE(Files().isEmpty());
    auto buffer = std::make_shared<QByteArray>();
    t = Make();
    t->SetMemoryTarget(buffer);
    // In memory mode nothing follows the equals sign; the body goes to the buffer, which the test
    // shares with the worker.
    t->DownloadFiles << S.BaseUrl() + "/missing.txt=";
    r = Run(t);
    ASSERT_TRUE(r.Ended);
    // Here the status text arrives in ErrorMessage.
    EXPECT_EQ(r.Error, "404: Not Found");
    EXPECT_EQ(TDownloadURLThread::ReasonPhrase(404), "Not Found");
    // A good answer in memory.
    S.WriteFile("info/version.ini", "AvailableRelease=1");
    t = Make();
    t->SetMemoryTarget(buffer);
    t->DownloadFiles << S.BaseUrl() + "/info/version.ini=";
    r = Run(t);
    EXPECT_TRUE(r.Error.isEmpty());
    // The buffer is the one from the failed request, and the exact comparison shows that nothing
    // of that answer remains in it.
    EXPECT_EQ(*buffer, "AvailableRelease=1");
}

TEST_F(TDownloadFixture, AnEmptyBodyLeavesNoFileAndACutBodyKeepsTheOldFile) {
    S.WriteFile("empty.txt", "");
    S.WriteFile("cut.txt", QByteArray(50000, 'c'));
    Write(Target("cut.txt"), "old cut");
    TDownloadURLThread* t = Make();
    // The two entries differ in what the target held: nothing for the empty body, an old file for
    // the cut one. After both, cut.txt with its old content is the sole file.
    t->DownloadFiles << S.BaseUrl() + "/empty.txt=" + Target("empty.txt") << S.BaseUrl() + "/cut/cut.txt=" + Target("cut.txt");
    const TResult r = Run(t);
    ASSERT_TRUE(r.Ended);
    EXPECT_FALSE(QFile::exists(Target("empty.txt")));
    EXPECT_EQ(Read(Target("cut.txt")), "old cut");
    EXPECT_EQ(Files(), QStringList{"cut.txt"});
    EXPECT_EQ(r.Errors.size(), 1);
}

TEST_F(TDownloadFixture, AStalledBodyEndsAfterTheTimeOut) {
    S.WriteFile("stall.bin", QByteArray(200000, 's'));
    Write(Target("stall.bin"), "old");
    TDownloadURLThread* t = Make();
    // In milliseconds. The bounds below are wide on purpose: at least 1000 shows that the worker
    // did wait, and under 15000 that it gave up by itself, well before the 30000 limit of Run.
    t->TimeOutRead = 1500;
    t->DownloadFiles << S.BaseUrl() + "/stall/stall.bin=" + Target("stall.bin");
    QElapsedTimer clock;
    clock.start();
    const TResult r = Run(t, 30000);
    ASSERT_TRUE(r.Ended);
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_EQ(Read(Target("stall.bin")), "old");
    EXPECT_EQ(Files().size(), 1);
}

TEST_F(TDownloadFixture, TerminateDuringASlowBodyEndsAtOnce) {
    S.WriteFile("slow.bin", QByteArray(1 << 20, 'w'));  // 64 pieces, 100 ms apart: 6.4 s
    TDownloadURLThread* t = Make();
    // The second entry shows that Terminate ends the whole list: a second slow transfer would
    // break the time bounds and could leave second.bin behind.
    t->DownloadFiles << S.BaseUrl() + "/slow/slow.bin=" + Target("slow.bin") << S.BaseUrl() + "/slow/slow.bin=" + Target("second.bin");
    QPointer<TDownloadURLThread> alive(t);
    QElapsedTimer clock;
    clock.start();
    // Minus one means not yet terminated. Terminate is called once, on the first progress event,
    // when the transfer is known to be under way.
    qint64 terminatedAt = -1;
    const TResult r = Run(t, 20000, [&](TResult&) {
        if (terminatedAt < 0) {
            terminatedAt = clock.elapsed();
            alive->Terminate();
        }
    });
    ASSERT_TRUE(r.Ended);
    ASSERT_GE(terminatedAt, 0);
    // The full body takes about 6.4 seconds, so ending within 2 seconds means that the worker did
    // not wait for the rest.
    EXPECT_LT(clock.elapsed() - terminatedAt, 2000);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(Files().isEmpty()) << Files().join(",").toStdString();
    // The worker frees itself after its end event.
    for (int i = 0; i < 100 && alive; ++i) Pump();
    EXPECT_TRUE(alive.isNull());
}

TEST_F(TDownloadFixture, RedirectsOnlyToHttpAndHttpsAndAtMostTen) {
    S.WriteFile("target.txt", "redirected");
    TDownloadURLThread* t = Make();
    // Three hops are followed, eleven are one more than the ten allowed, and the last address
    // leads to a scheme other than http and https. The two refused ones leave no file.
    t->DownloadFiles << S.BaseUrl() + "/redirect/3/target.txt=" + Target("three.txt")
                     << S.BaseUrl() + "/redirect/11/target.txt=" + Target("eleven.txt")
                     << S.BaseUrl() + "/redirect-ftp=" + Target("ftp.txt");
    const TResult r = Run(t);
    ASSERT_TRUE(r.Ended);
    EXPECT_EQ(Read(Target("three.txt")), "redirected");
    EXPECT_FALSE(QFile::exists(Target("eleven.txt")));
    EXPECT_FALSE(QFile::exists(Target("ftp.txt")));
    auto buffer = std::make_shared<QByteArray>();
    t = Make();
    t->SetMemoryTarget(buffer);
    t->DownloadFiles << S.BaseUrl() + "/redirect-ftp=";
    const TResult m = Run(t);
    // In memory mode a refused redirect must leave the buffer empty and still report an error.
    EXPECT_TRUE(buffer->isEmpty());
    EXPECT_FALSE(m.Errors.isEmpty());
}

TEST_F(TDownloadFixture, TheCertificateIsVerifiedAgainstTheCaFileOrTheSystemStore) {
    S.WriteFile("tls.txt", "secret");
    auto buffer = std::make_shared<QByteArray>();
    TDownloadURLThread* t = Make();
    t->CAFile.clear();  // the system store does not know the test certificate
    t->SetMemoryTarget(buffer);
    t->DownloadFiles << S.BaseUrl() + "/tls.txt=";
    TResult r = Run(t);
    ASSERT_TRUE(r.Ended);
    EXPECT_FALSE(r.Error.isEmpty());
    // The empty buffer shows that no body is delivered when the certificate is refused. The second
    // run sends the same request with the CA file that Make sets, so that file makes the
    // difference.
    EXPECT_TRUE(buffer->isEmpty());
    t = Make();
    t->SetMemoryTarget(buffer);
    t->DownloadFiles << S.BaseUrl() + "/tls.txt=";
    r = Run(t);
    EXPECT_TRUE(r.Error.isEmpty());
    EXPECT_EQ(*buffer, "secret");
}

TEST_F(TDownloadFixture, ProgressOnlyWithShowProgressAndNoEventsWithoutTheStarter) {
    S.WriteFile("big.bin", QByteArray(8 << 20, 'b'));
    TDownloadURLThread* t = Make();
    t->DownloadFiles << S.BaseUrl() + "/slow/slow.bin=" + Target("p1.bin");
    // Writing the file after the entry is listed is fine, as the request goes out when Run starts
    // the worker.
    S.WriteFile("slow.bin", QByteArray(200000, 'w'));
    TResult r = Run(t);
    EXPECT_GT(r.Progress, 0);
    t = Make();
    // Without ShowProgress the OnFile events stop as well, yet the end event still comes and the
    // file is complete.
    t->ShowProgress = false;
    t->DownloadFiles << S.BaseUrl() + "/slow/slow.bin=" + Target("p2.bin");
    r = Run(t);
    ASSERT_TRUE(r.Ended);
    EXPECT_EQ(r.Progress, 0);
    EXPECT_EQ(r.Files, 0);
    EXPECT_EQ(Read(Target("p2.bin")).size(), 200000);
    // The starter goes while the worker runs: no event, and the worker still frees itself.
    auto* starter = new QObject;
    t = Make(starter);
    QPointer<TDownloadURLThread> alive(t);
    bool called = false;
    t->OnTerminate = [&](TDownloadURLThread*) { called = true; };
    t->DownloadFiles << S.BaseUrl() + "/slow/slow.bin=" + Target("p3.bin");
    t->start();
    QTimer::singleShot(150, starter, [starter] { delete starter; });
    // Run can't be used here, since it waits for an end event that must not come. The loop waits
    // for the QPointer to turn null instead.
    for (int i = 0; i < 500 && alive; ++i) Pump();
    EXPECT_TRUE(alive.isNull());
    EXPECT_FALSE(called);
    // Detached mid-download: no event, the request aborted, no file.
    t = Make();
    alive = t;
    called = false;
    t->OnTerminate = [&](TDownloadURLThread*) { called = true; };
    t->DownloadFiles << S.BaseUrl() + "/slow/big.bin=" + Target("p4.bin");
    t->start();
    // The worker is the timer's context object, so the lambda is dropped if the worker is gone
    // before the 300 ms are over.
    QTimer::singleShot(300, t, [t] { t->Detach(); });
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 500 && alive; ++i) Pump();
    EXPECT_TRUE(alive.isNull());
    // At the pace of the slow address the 8 MiB body takes longer than this, so an early end shows
    // that the request was broken off.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(called);
    EXPECT_FALSE(QFile::exists(Target("p4.bin")));
}

}  // namespace DownloadURLTest
