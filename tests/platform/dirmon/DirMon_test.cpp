// The directory monitor on a temporary folder: changes per filter reach the user-interface thread, the running
// monitor refuses new settings, and a deleted folder ends the worker.
#include "platform/DirMon.h"
#include "platform/Exception.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/time.h>
#include <utime.h>

namespace {

// Counts a monitor's change callbacks and notes the thread they ran on. OnUiThread can only fall:
// one callback on another thread leaves it false, whatever follows.
struct Counter {
    int Changes = 0;
    bool OnUiThread = true;
    void Attach(TDirMon& M) {
        M.OnDirChange = [this] {
            ++Changes;
            OnUiThread = OnUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        };
    }
};

// Runs the event loop until Pred holds or Ms pass.
template <class F>
bool WaitFor(F Pred, int Ms = 3000) {
    // Callbacks reach the test through the event loop, so a plain sleep would never see them. Each
    // pass handles events, then rests 5 ms.
    QDeadlineTimer t(Ms);
    while (!Pred() && !t.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // Asked once more after the deadline, so a condition met in the last pass still counts.
    return Pred();
}

// Lets events already under way arrive, then answers whether any did.
bool NoneWithin(const int& Changes, int Ms = 300) {
    const int before = Changes;
    // A predicate that never holds makes the loop run for the full time. Changes is a reference,
    // so the comparison below sees callbacks that arrived meanwhile.
    WaitFor([] { return false; }, Ms);
    return Changes == before;
}

void Write(const QString& Path, const QByteArray& Bytes) {
    QFile f(Path);
    // Append creates a missing file and makes an existing one grow, so one helper serves both the
    // name and the size cases.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    f.write(Bytes);
}

// Turns a refusal into its text. An empty result means that no Exception was thrown, which is how
// a permitted call is checked.
QString Message(const std::function<void()>& Fn) {
    try {
        Fn();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

}  // namespace

TEST(DirMon, ChangesReachTheUiThreadPerFilter) {
    QTemporaryDir dir;
    const QString f = dir.filePath(QStringLiteral("a.txt"));
    Write(f, "x");

    struct Case {
        const char* Name;
        TDirMonType Filter;
        std::function<void()> Change;
        bool Seen;
    };
    // The cases share one folder and depend on their order: b.txt is created, renamed to c.txt,
    // then deleted. The folder cases use s1 and s2, since a second mkdir of the same name would
    // change nothing.
    const std::vector<Case> cases = {
        {"create, name filter", dmcFileName, [&] { Write(dir.filePath(QStringLiteral("b.txt")), "1"); }, true},
        {"rename, name filter", dmcFileName,
         [&] { QFile::rename(dir.filePath(QStringLiteral("b.txt")), dir.filePath(QStringLiteral("c.txt"))); }, true},
        {"delete, name filter", dmcFileName, [&] { QFile::remove(dir.filePath(QStringLiteral("c.txt"))); }, true},
        {"size, name filter", dmcFileName, [&] { Write(f, "more"); }, false},
        {"size, size filter", dmcSize, [&] { Write(f, "more"); }, true},
        {"time, last-write filter", dmcLastWrite, [&] { utime(QFile::encodeName(f).constData(), nullptr); }, true},
        {"time, attribute filter", dmcAttributes, [&] { utime(QFile::encodeName(f).constData(), nullptr); }, true},
        {"folder, name filter", dmcFileName, [&] { QDir(dir.path()).mkdir(QStringLiteral("s1")); }, false},
        {"folder, folder filter", dmcDirName, [&] { QDir(dir.path()).mkdir(QStringLiteral("s2")); }, true},
    };
    for (const Case& c : cases) {
        // A new monitor and counter for each case keep the changes of earlier cases out of the
        // count.
        TDirMon m;
        Counter n;
        n.Attach(m);
        m.SetDirectory(dir.path());
        m.SetNotifyFilter(c.Filter);
        m.Start();
        // The change comes after Start, so it is made while the monitor is running.
        c.Change();
        if (c.Seen)
            EXPECT_TRUE(WaitFor([&] { return n.Changes > 0; })) << c.Name;
        else
            EXPECT_TRUE(NoneWithin(n.Changes)) << c.Name;
        m.Stop();
        EXPECT_TRUE(n.OnUiThread) << c.Name;
    }
}

TEST(DirMon, NestedSeesANewSubfolder) {
    QTemporaryDir dir;
    TDirMon m;
    Counter n;
    n.Attach(m);
    m.SetDirectory(dir.path());
    m.SetNotifyFilter(dmcFileName);
    m.SetNested(true);
    m.Start();
    // Both levels are made while the monitor runs, so it has to take up folders that were not
    // there at Start.
    QDir(dir.path()).mkpath(QStringLiteral("sub/deeper"));
    // Gives the worker time to notice the new folders before a file is written into the deeper
    // one.
    QThread::msleep(100);
    WaitFor([] { return false; }, 100);
    // Creating the folders may itself have been counted, so only a rise above this value proves
    // that the file was seen.
    const int before = n.Changes;
    Write(dir.filePath(QStringLiteral("sub/deeper/x.txt")), "1");
    EXPECT_TRUE(WaitFor([&] { return n.Changes > before; }));

    // Not nested: a change below the folder is none of its own.
    TDirMon flat;
    Counter k;
    k.Attach(flat);
    flat.SetDirectory(dir.path());
    flat.Start();
    Write(dir.filePath(QStringLiteral("sub/y.txt")), "1");
    EXPECT_TRUE(NoneWithin(k.Changes));
}

TEST(DirMon, RunningMonitorRefusesNewSettings) {
    QTemporaryDir dir, other;
    TDirMon m;
    int starts = 0, stops = 0;
    m.OnStart = [&] { ++starts; };
    m.OnStop = [&] { ++stops; };
    EXPECT_EQ(Message([&] { m.Stop(); }), QStringLiteral("DirMon not started"));
    m.SetActive(false);  // nothing to stop: no error
    m.SetDirectory(dir.path());
    m.SetActive(true);
    EXPECT_TRUE(m.Active());
    EXPECT_EQ(Message([&] { m.Start(); }), QStringLiteral("DirMon already started"));
    // Setting the directory it already has is accepted while running; only a different one is
    // refused.
    EXPECT_EQ(Message([&] { m.SetDirectory(dir.path()); }), QString());
    EXPECT_EQ(Message([&] { m.SetDirectory(other.path()); }),
              QStringLiteral("Unable to change Directory when DirMon is running"));
    EXPECT_EQ(Message([&] { m.SetNotifyFilter(dmcFileName); }),
              QStringLiteral("Unable to change NotifyFilter when DirMon is running"));
    m.SetActive(false);
    EXPECT_FALSE(m.Active());
    // The refused Stop and Start and the idle SetActive(false) raise no events, which leaves one
    // of each for the single real run.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
}

TEST(DirMon, DeletedFolderEndsTheWorkerAndAMissingOneWarns) {
    QTemporaryDir base;
    const QString watched = base.filePath(QStringLiteral("w"));
    QDir().mkpath(watched);
    TDirMon m;
    m.SetDirectory(watched);
    m.Start();
    QDir(watched).removeRecursively();
    // Lets the worker meet the removal before Active is asked. The state follows Start and Stop,
    // not the existence of the folder.
    QThread::msleep(200);
    EXPECT_TRUE(m.Active());  // until Stop
    m.Stop();
    EXPECT_FALSE(m.Active());

    TDirMon missing;
    QString warning;
    missing.OnWarning = [&](const QString& Text) { warning = Text; };
    missing.SetDirectory(base.filePath(QStringLiteral("none")));
    // Start does not throw for a missing folder; the failure arrives later through OnWarning, so
    // the test has to run the loop for it.
    missing.Start();
    EXPECT_TRUE(WaitFor([&] { return !warning.isEmpty(); }));
    EXPECT_EQ(warning, QStringLiteral("FindFirstChangeNotification() failed with error #2"));  // ENOENT
    missing.Stop();

    // Destroyed while running: the worker is joined, no event reaches a monitor that is gone.
    auto* gone = new TDirMon;
    gone->SetDirectory(base.path());
    gone->Start();
    Write(base.filePath(QStringLiteral("z")), "1");
    delete gone;
    // Runs the loop after the delete, so that an event still queued for the monitor would show up
    // here.
    WaitFor([] { return false; }, 100);
}
