// The small host of the site worker tests: it stands in for the site panel, owns the connection set, starts the
// jobs and answers their questions, recording on which thread it was asked.
#pragma once

#include "app/sites/engine/SiteThread.h"
#include "app/remote/engine/RemoteProfiles.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs site worker jobs one after another and gathers their outcome. The fixture writes a profile
// and a small tree on the server, then Run hands each job to RunJob, which starts a TSiteThread
// and turns an event loop until the job's end handler fires. Meanwhile the job's questions come to
// THost, which records them and answers from lists the test filled beforehand. Host, connection
// set and data folder last for the whole test, so a test that wants a new login calls
// Set.Disconnect between jobs.
class THost : public ISiteThreadHost {
public:
    QString Text(const QString&, const QString&, const QString& D) override { return D; }
    bool AskPassword(const QString& Caption, const QString& Prompt, QString& Value) override {
        // Once false the flag stays false, so a single check at the end of a test covers the
        // recorded questions before it.
        OnUiThread = OnUiThread && QThread::currentThread() == qApp->thread();
        PasswordCaptions << Caption;
        PasswordPrompts << Prompt;
        // An empty list plays the cancelled question; caption and prompt are already recorded, so
        // a test can still count it.
        if (Passwords.isEmpty()) return false;
        Value = Passwords.takeFirst();
        return true;
    }
    QString KnownPassword(const QString& Profile, const QString& User) override {
        OnUiThread = OnUiThread && QThread::currentThread() == qApp->thread();
        return Known.value(Profile + u'|' + User);
    }
    THostKeyAnswer AskHostKey(const TRemoteHostKey&, bool Changed) override {
        OnUiThread = OnUiThread && QThread::currentThread() == qApp->thread();
        KeyChanged << Changed;
        return KeyAnswer;
    }
    bool AskPrompts(const QString&, const QString&, const QList<TRemotePrompt>&, QStringList&) override { return false; }
    bool AskCertificate(const QString&, const TRemoteCertInfo&) override {
        OnUiThread = OnUiThread && QThread::currentThread() == qApp->thread();
        ++Certificates;
        return true;
    }
    void ShowError(const QString& T) override {
        OnUiThread = OnUiThread && QThread::currentThread() == qApp->thread();
        Errors << T;
    }
    int AskOverwrite(const QString& Caption, const QString& Text) override {
        OnUiThread = OnUiThread && QThread::currentThread() == qApp->thread();
        OverwriteTexts << Caption + u'|' + Text;
        // The hook runs before the answer is taken, so it can still fill Overwrite or act on
        // Current; with nothing queued the answer is 7.
        if (OnAsk) OnAsk();
        return Overwrite.isEmpty() ? 7 : Overwrite.takeFirst();
    }
    QList<int> Overwrite;
    std::function<void()> OnAsk;
    TSiteThread* Current = nullptr;  // the running job
    QStringList OverwriteTexts;
    // The time-stamp records the jobs keep (the records' own class stands outside these tests).
    using TRecords = QMap<QPair<QString, QString>, QPair<double, double>>;
    // Shared with the TMemorySync of each job, so the records outlive the job that wrote them.
    std::shared_ptr<TRecords> Records = std::make_shared<TRecords>();
    QStringList Passwords, PasswordCaptions, PasswordPrompts, Errors;
    QMap<QString, QString> Known;  // "profile|user": the password the program's own connection logged in with
    QList<bool> KeyChanged;
    THostKeyAnswer KeyAnswer = THostKeyAnswer::AcceptAndStore;
    int Certificates = 0;
    bool OnUiThread = true;
};

// Keeps the records in the host's map instead of a file. The key is the exact pair of local and
// remote path, so one local file paired with two remote paths has two records.
class TMemorySync : public ISiteSyncStore {
public:
    explicit TMemorySync(std::shared_ptr<THost::TRecords> R) : FR(std::move(R)) {}
    bool GetSavedTimeStamps(const QString& L, const QString& R, TDateTime& TL, TDateTime& TR) override {
        const auto it = FR->find({L, R});
        // For an unknown pair TL and TR keep the caller's values.
        if (it == FR->end()) return false;
        TL = it->first;
        TR = it->second;
        return true;
    }
    bool ModifyFile(const QString& L, const QString& R, TDateTime TL, TDateTime TR) override {
        // A change never creates a record; AddFile does, and it overwrites the stamps of a pair
        // already there.
        if (!FR->contains({L, R})) return false;
        (*FR)[{L, R}] = {TL, TR};
        return true;
    }
    void AddFile(const QString& L, const QString& R, TDateTime TL, TDateTime TR) override { (*FR)[{L, R}] = {TL, TR}; }

private:
    std::shared_ptr<THost::TRecords> FR;
};

struct TResult {
    QString Error, Detail;
    bool Cancelled = false;
    TSiteJobList List;
};

// Runs one job to its end handler.
TResult RunJob(THost& Host, const QString& Data, TSiteConnectionSet* Set, const QString& Profile, TTransferType Kind,
               const TSiteJobList& List, const QString& RemoteDir = QString(), const QString& LocalDir = QString(),
               bool Hidden = false) {
    auto* t = new TSiteThread(Host, Data);
    t->TransferType = Kind;
    t->RemoteProfile = Profile;
    t->RemoteList = List;
    t->RemoteDir = RemoteDir;
    t->LocalDir = LocalDir;
    t->IncludeHidden = Hidden;
    t->Set = Set;
    // Both arguments are ignored: jobs of different profiles on one host share the same records.
    t->SyncStoreFactory = [records = Host.Records](const QString&, const QString&) {
        return std::make_unique<TMemorySync>(records);
    };
    Host.Current = t;
    TResult r;
    QEventLoop loop;
    bool ended = false;
    // The results are copied out here, while the job object still exists; the caller only sees the
    // copy.
    t->OnTerminate = [&](TSiteThread* T) {
        r.Error = T->ErrorMessage;
        r.Detail = T->ErrorDetail;
        r.Cancelled = T->Cancelled;
        r.List = T->RemoteList;
        ended = true;
        Host.Current = nullptr;
        loop.quit();
    };
    t->Start();
    // A job that never ends stops the wait after 60 seconds; ended is then still false and the
    // test fails instead of hanging.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(ended);
    // Carries out deletions still pending from deleteLater before the caller goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return r;
}

// Gives entries as "img=d" or "a.txt=f", so one comparison checks names, kinds and order;
// permissions are left out.
QStringList Lines(const TSiteJobList& L) {
    QStringList out;
    for (const TSiteListEntry& e : L) out << e.Name + u'=' + e.Value;
    return out;
}

// A job kind per server: -1 sshd, else a vsftpd mode.
class SiteWorker : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        QvRemoteServers& s = QvRemoteServers::Get();
        const int mode = GetParam();
        const QString skip = mode < 0 ? s.SshSkipReason() : s.FtpSkipReason();
        if (!skip.isEmpty()) GTEST_SKIP() << qPrintable(skip);
        const int port = mode < 0 ? s.SshPort() : s.FtpPort(QvFtpServerMode(mode));
        ASSERT_NE(port, 0) << qPrintable(s.LastError());
        qputenv("HOME", Data.path().toUtf8());  // no known_hosts of the machine's user
        QDir().mkpath(Data.path() + QStringLiteral("/Data"));
        Profile(QStringLiteral("Site"), s.Password(), port);
        // Each server gets its own folder: sshd with -1 uses site_0, plain FTP with 0 uses site_1.
        Root = s.Home() + QStringLiteral("/site_") + QString::number(mode + 1);
        QDir(Root).removeRecursively();
        QDir().mkpath(Root + QStringLiteral("/www/img"));
        // The capital B shows that sorting ignores case: a.txt is expected before B.txt, while
        // plain character order would turn them round.
        PutTestFile(Root + QStringLiteral("/www/B.txt"), "B");
        PutTestFile(Root + QStringLiteral("/www/a.txt"), "a");
        PutTestFile(Root + QStringLiteral("/www/.htaccess"), "deny");
        PutTestFile(Root + QStringLiteral("/www/img/p.png"), "png");
        s.GiveToUser(Root);
    }
    void TearDown() override {
        Set.Disconnect();
        // TearDown also runs after a skipped SetUp. Root is then empty, and an empty QDir means
        // the working directory, which would be deleted.
        if (!Root.isEmpty()) QDir(Root).removeRecursively();
    }
    void Profile(const QString& Name, const QString& Password, int Port) {
        // Appends to the stored profiles, so a test can add "Wrong" or "Other" beside "Site".
        QList<TEntry> all = LoadProfiles(ProfilesFilePath(Data.path()));
        TEntry e;
        e.Name = Name;
        e.Address = QStringLiteral("localhost");
        e.UserName = QvRemoteServers::Get().UserName();
        e.Password = Password;
        e.Port = Port;
        // Parameter -1 gives 3, the explicit TLS mode 1, plain FTP 0.
        e.Server = GetParam() < 0 ? 3 : GetParam() == int(QvFtpServerMode::ExplicitTls) ? 1 : 0;
        e.Passive = e.Server == 1;  // plain FTP in active mode, FTPS passive
        all.append(e);
        SaveProfiles(ProfilesFilePath(Data.path()), all);
    }
    // Passes no local folder; jobs that need one call RunJob directly.
    TResult Run(TTransferType Kind, const TSiteJobList& List, const QString& RemoteDir = QString(), bool Hidden = false,
                const QString& Profile = QStringLiteral("Site")) {
        return RunJob(Host, Data.path(), &Set, Profile, Kind, List, RemoteDir, QString(), Hidden);
    }
    bool Sftp() const { return GetParam() < 0; }

    QTemporaryDir Data;
    THost Host;
    TSiteConnectionSet Set;
    QString Root;
};

}  // namespace
