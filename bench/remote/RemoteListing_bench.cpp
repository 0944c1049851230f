// A folder of 10,000 entries on the fixture's vsftpd (loopback) listed into the remote panels' rows: the client's
// LIST with parsing, the rows and the panels' sort; beside it the curl command fetching the same LIST.
// Figure: milliseconds per listing (docs/performance.md).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "RemoteTestServers.h"
#include "app/remote/engine/RemoteListing.h"
#include "platform/remote/FtpClient.h"

namespace {

// Times the listing of one generated server folder in two ways: through TFtpClient, FtpListingRows
// and SortRemoteRows, and through a curl process. Both benchmarks get their folder, login and
// netrc from Rl(), which fills a static TRlSetup on first use. If the server can't be used, Rl()
// leaves a reason in Skip, and each benchmark reports it and returns before its loop.
constexpr int kEntries = 10000;

struct TRlSetup {
    QString Skip, Folder, Netrc;
    QTemporaryDir Tmp;
    TRemoteRequest Request;
};

TRlSetup& Rl() {
    static TRlSetup s = [] {
        TRlSetup r;
        QvRemoteServers& srv = QvRemoteServers::Get();
        r.Skip = srv.FtpSkipReason();
        if (!r.Skip.isEmpty()) return r;
        r.Request.Host = QStringLiteral("127.0.0.1");
        r.Request.Port = srv.FtpPort(QvFtpServerMode::Plain);
        r.Request.User = srv.UserName();
        r.Request.Password = srv.Password();
        // Port 0 counts as a server that did not start, so its error becomes the skip reason.
        if (!r.Request.Port) {
            r.Skip = srv.LastError();
            return r;
        }
        r.Folder = srv.Home() + QStringLiteral("/many");
        QDir().mkpath(r.Folder);
        // Every 50th number becomes a folder and the rest files: 200 folders and 9,800 files. For
        // example, 50 makes dir50, 7 makes file7.png with 7 bytes and 3001 makes file3001.txt with
        // 1 byte. The multiples of 3000 are folders, so no file is empty.
        for (int i = 0; i < kEntries; ++i) {
            const QString name = QStringLiteral("%1/file%2.%3").arg(r.Folder).arg(i).arg(i % 7 ? QStringLiteral("txt") : QStringLiteral("png"));
            if (i % 50 == 0) {
                QDir().mkpath(QStringLiteral("%1/dir%2").arg(r.Folder).arg(i));
                continue;
            }
            QFile f(name);
            if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(i % 3000, 'x'));
        }
        srv.GiveToUser(r.Folder);
        r.Netrc = r.Tmp.filePath(QStringLiteral("netrc"));
        QFile n(r.Netrc);
        n.open(QIODevice::WriteOnly);
        n.write(QStringLiteral("machine 127.0.0.1 login %1 password %2\n").arg(srv.UserName(), srv.Password()).toUtf8());
        n.close();
        n.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return r;
    }();
    return s;
}

void BM_PanelRowsFromList(benchmark::State& State) {
    TRlSetup& s = Rl();
    if (!s.Skip.isEmpty()) {
        State.SkipWithError(s.Skip.toUtf8().constData());
        return;
    }
    TFtpClient c;
    c.UseMlsd = false;  // LIST -al, as curl's LIST
    // Connected once before the loop, so login is not in the figure; a curl pass includes process
    // start and login.
    c.Connect(s.Request);
    for (auto _ : State) {
        QElapsedTimer t;
        t.start();
        QList<TRemoteRow> rows = FtpListingRows(c.List(s.Folder), 1);
        SortRemoteRows(rows, 0, true);
        State.SetIterationTime(t.nsecsElapsed() / 1e9);
        // One row more than the folder's 10,000 entries is expected, so 10,001.
        if (rows.size() != kEntries + 1) State.SkipWithError("wrong row count");
    }
    c.Disconnect();
}

void BM_CurlList(benchmark::State& State) {
    TRlSetup& s = Rl();
    if (!s.Skip.isEmpty()) {
        State.SkipWithError(s.Skip.toUtf8().constData());
        return;
    }
    // The folder goes in with the last arg() call, so its "%2F" is not scanned again as a
    // place-holder. mid(1) drops the leading slash that "%2F" stands for: /home/u/many ends the
    // URL as /%2Fhome/u/many/. The closing slash makes curl list a folder.
    const QString url = QStringLiteral("ftp://127.0.0.1:%1/%2/").arg(s.Request.Port).arg(QStringLiteral("%2F") + s.Folder.mid(1));
    for (auto _ : State) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(QStringLiteral("/usr/bin/curl"), {QStringLiteral("-sS"), QStringLiteral("--netrc-file"), s.Netrc,
                                                  QStringLiteral("-X"), QStringLiteral("LIST -al"), QStringLiteral("-o"),
                                                  s.Tmp.filePath(QStringLiteral("list")), url});
        const bool ok = p.waitForFinished(120000) && p.exitCode() == 0;
        State.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (!ok) State.SkipWithError(p.readAllStandardError().constData());
    }
}

}  // namespace

BENCHMARK(BM_PanelRowsFromList)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlList)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
