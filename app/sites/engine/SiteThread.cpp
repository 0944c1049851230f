/*
 * Runs one site job on a worker thread: local copies, moves and deletions, or listing, deleting,
 * renaming, permission changes and transfers on an FTP or SFTP server. run() reads the profile,
 * connects or reuses the clients in Set, and dispatches on TransferType; RemoteList carries the
 * job's input and, for listings and time-stamp queries, its result. Questions go to the
 * user-interface thread through HandOver, which blocks the worker until an answer or a stop
 * arrives. The clients in Set outlive the job, so hooks are installed for one job and cleared
 * before the end handler is posted. A stop sets a flag under FWait's mutex and also aborts the
 * clients, because a worker inside a network call does not look at the flag.
 */
#include "SiteThread.h"

#include "app/remote/engine/RemoteProfiles.h"
#include "common/MemIni.h"
#include "common/QvUniUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>

#include <unistd.h>

// ---- helpers ----

QString SiteLocalPath(const QString& Name) { return SiteIsFolderEntry(Name) ? Name.chopped(1) : Name; }

// A trailing blank marks a folder in the local names: "/home/u/docs " is the folder
// "/home/u/docs". SiteLocalPath takes exactly that one character off, so a name must pass through
// it before it reaches the file system.
bool SiteIsFolderEntry(const QString& Name) { return Name.endsWith(u' '); }

// Returns the permissions as a decimal number that reads like the octal digits: "-rw-r--r--" gives
// 644. Text shorter than three characters that is not octal gives 0.
int SitePermissionTextToNumber(const QString& Text) {
    // MLSD's unix.mode gives the octal digits themselves.
    static const QString octal = QStringLiteral("01234567");
    if (!Text.isEmpty() && Text.size() <= 4 && std::all_of(Text.begin(), Text.end(), [](QChar c) { return octal.contains(c); })) {
        // Reading as octal and converting back drops digits above the lowest three: "0755" becomes
        // mode 493 and then the number 755, and "4755" gives 755 as well.
        const int m = Text.toInt(nullptr, 8);
        return SiteModeToNumber(quint32(m));
    }
    const qsizetype l = Text.size();
    const int triples = l >= 9 ? 3 : l >= 6 ? 2 : l >= 3 ? 1 : 0;
    // Counting from the right leaves out the type letter: of the ten characters in "drwxr-x---"
    // the last nine remain, and the triples add 700, 50 and 0 to give 750.
    const QString t = Text.right(triples * 3);
    static const int weights[3] = {100, 10, 1};
    int n = 0;
    for (int i = 0; i < triples; ++i) {
        const int w = weights[i];
        if (t[i * 3] == u'r') n += 4 * w;
        if (t[i * 3 + 1] == u'w') n += 2 * w;
        const QChar x = t[i * 3 + 2];
        // Set-id and sticky letters in lower case stand on an executable entry.
        if (x == u'x' || x == u's' || x == u't') n += w;
    }
    return n;
}

// Only the lowest nine bits count, three for each decimal digit: mode 0100644 gives 6 * 100 + 4 *
// 10 + 4 = 644, with the file type bits dropped.
int SiteModeToNumber(quint32 Mode) { return int((Mode >> 6) & 7) * 100 + int((Mode >> 3) & 7) * 10 + int(Mode & 7); }

// The way back from the digits to mode bits; -1 stands for text that is too long or has a
// character outside 0 to 7. Empty text gives 0, not -1.
int SitePermissionDigitsToMode(const QString& Digits) {
    if (Digits.size() > 3) return -1;
    int mode = 0;
    for (int i = 0; i < Digits.size(); ++i) {
        // Walks from the last digit, so that short text fills the low bits: "644" sets 4, then 4
        // << 3, then 6 << 6, together 420, which is octal 0644.
        const QChar c = Digits[Digits.size() - 1 - i];
        if (c < u'0' || c > u'7') return -1;
        mode |= (c.unicode() - u'0') << (3 * i);
    }
    return mode;
}

// A listed name is joined to a folder path for deleting, so it has to be a single path component.
// With "..", or a slash inside the name, the joined path would leave the folder being worked on.
bool SiteListedNameSafe(const QString& Name) {
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..") && !Name.contains(u'/') &&
           !Name.contains(u'\\') && !Name.contains(QChar(0));
}

// The SFTP client works over the SSH client, which looks up its keys in Keys. They are members of
// the same set and refer to each other by pointer.
TSiteConnectionSet::TSiteConnectionSet() {
    Ssh.KeyStorage = &Keys;
    Sftp.SSHClient = &Ssh;
}

void TSiteConnectionSet::Disconnect() {
    // SFTP goes first because it runs inside the SSH session that the next call ends.
    Sftp.Disconnect();
    Ssh.Disconnect();
    Ftp.Disconnect();
}

// ---- the thread frame ----

// What the worker and the user-interface thread share: the stop flag and the hand-over's wake-up. Questions
// touch only this once their dialog returns, so a thread object freed meanwhile is never reached.
struct TSiteThread::TWait {
    std::mutex M;
    std::condition_variable Cv;
    // Read and written under M. Nothing here sets it back to false, so a thread object that has
    // been stopped stays stopped.
    bool Terminate = false;
};

TSiteThread::TSiteThread(ISiteThreadHost& Host, const QString& DataFolder, QObject* Parent)
    : QThread(Parent), FHost(Host), FDataFolder(DataFolder), FWait(std::make_shared<TWait>()) {
    // Read here, on the user-interface thread.
    FFailedHeader = Host.Text(QStringLiteral("Messages"), QStringLiteral("15008"), QStringLiteral("These could not be transferred:"));
}

TSiteThread::~TSiteThread() {
    // A job still running is told to stop and its clients are aborted, so that the wait below does
    // not last as long as a transfer. Set can be empty, since local jobs need no connection.
    if (isRunning()) {
        Terminate();
        if (Set) {
            Set->Ftp.Abort();
            Set->Ssh.Abort();
            Set->Sftp.Abort();
        }
    }
    wait();
    // The job's last writes happen before its final unlock of this mutex; QThread::wait orders them too, but
    // through Qt's own locks, which the race checker cannot see.
    std::lock_guard l(FWait->M);
}

void TSiteThread::Terminate() {
    std::lock_guard l(FWait->M);
    // The flag changes under the mutex and the notification follows, so a worker waiting in
    // HandOver cannot miss the stop between its test and its sleep.
    FWait->Terminate = true;
    FWait->Cv.notify_all();
}

void TSiteThread::Abort() {
    Terminate();
    if (!Set) return;
    Set->Ftp.Abort();
    Set->Sftp.Abort();
    // The SSH session's own stop would stay on it after the job; it is used only while it is still being made.
    if (!Set->Ssh.Connected()) Set->Ssh.Abort();
}

// Runs on the worker as the clients' progress hook. It repeats the abort once a stop is set, which
// also catches a stop that arrived before the transfer began.
void TSiteThread::Bytes(qint64 Done, qint64 Total) {
    if (Terminated() && Set) {
        Set->Ftp.Abort();
        Set->Sftp.Abort();
    }
    qint64 rate = 0;
    // Take decides whether this report is passed on and fills in the rate; when it returns false
    // the report is dropped.
    if (!OnBytes || !FBytes.Take(Done, Total, rate)) return;
    // The values are copied into the post because the worker goes on transferring. OnBytes is
    // tested again there, as it may have been cleared by the time the post runs.
    FPost.Post([this, file = FBytes.File(), Done, Total, rate] {
        if (OnBytes) OnBytes(file, Done, Total, rate);
    });
}

bool TSiteThread::Terminated() const {
    std::lock_guard l(FWait->M);
    return FWait->Terminate;
}

// Asks a question on the user-interface thread and blocks the worker for the answer. The posted
// function holds shared pointers to the wait state and the slot, so both last even if the worker
// has given up and gone. It must be called from the worker: the user-interface thread would wait
// for a post that only it can run.
template <typename T>
T TSiteThread::HandOver(std::function<T()> Ask, T Fallback) {
    struct TSlot {
        bool Done = false;
        // Meaningful only when Done is set; both are written under the mutex.
        T Value{};
    };
    auto slot = std::make_shared<TSlot>();
    auto w = FWait;
    FPost.Post([w, slot, Ask = std::move(Ask)] {
        {
            std::lock_guard l(w->M);
            // A question whose turn comes after a stop is not shown at all.
            if (w->Terminate) return;
        }
        // Called without the lock, since a dialog may stay open for long and Terminate needs the
        // mutex meanwhile.
        T value = Ask();
        std::lock_guard l(w->M);
        slot->Value = std::move(value);
        slot->Done = true;
        w->Cv.notify_all();
    });
    std::unique_lock l(w->M);
    // The predicate covers an answer given before the wait begins as well as a wake-up without
    // cause.
    w->Cv.wait(l, [&] { return slot->Done || w->Terminate; });
    // A stop asked for while the question was open wins over its answer.
    return slot->Done && !w->Terminate ? slot->Value : Fallback;
}

void TSiteThread::Fail(const QString& Message) {
    // The first message stays, as later failures are often consequences of it.
    if (ErrorMessage.isEmpty()) ErrorMessage = Message;
}

// Applied to paths just before they go to the FTP client; the job's own lists and comparisons keep
// the Unix form. FVms is set in ConnectFtp, so a connection has to come first.
QString TSiteThread::Vms(const QString& Path) const { return FVms ? UnixPathToVms(Path) : Path; }

// The worker's body. Exceptions end the job here and become ErrorMessage, so the job methods below
// let through what they cannot handle. The closing steps then run after success, failure and stop
// alike.
void TSiteThread::run() {
    if (SyncStoreFactory) FSyncFile = SyncStoreFactory(FDataFolder, RemoteProfile);
    try {
        // Local jobs come first because they need neither a profile nor a connection.
        if (TransferType == siteDeleteLocal || TransferType == siteCopyLocalTo || TransferType == siteMoveLocalTo) {
            RunLocal();
        } else if (Set) {
            TEntry e;
            bool portGiven = false;
            if (!ReadProfile(e, portGiven)) {
                ErrorMessage = QStringLiteral("#1");
                ErrorDetail = QStringLiteral("The connection profile \"") + RemoteProfile + QStringLiteral("\" does not exist.");
            } else if (e.Server == 3) {
                Set->Sftp.OnProgress = [this](qint64 Done, qint64 Total) { Bytes(Done, Total); };
                // The hooks have to be in place before the connect, since the host key and the
                // prompts come up during it.
                SetUpSshHooks();
                if (ConnectSftp(e, portGiven)) RunSftp();
            } else if (ConnectFtp(e) && Set->Ftp.Connected()) {
                Set->Ftp.OnProgress = [this](qint64 Done, qint64 Total) { Bytes(Done, Total); };
                RunFtp();
            }
        }
    } catch (const Exception& x) {
        Fail(x.Message().isEmpty() ? x.ClassName() : x.Message());
    } catch (const std::exception& x) {
        Fail(QString::fromLocal8Bit(x.what()));
    }
    // What a job could not transfer while it did the rest: one message naming the paths.
    if (!FFailed.isEmpty()) {
        const QString list = FFailed.join(u'\n');
        // The list of failed paths is added to an earlier message and does not replace it.
        // FFailedHeader was read in the constructor, so no text has to be fetched from this
        // thread.
        ErrorMessage = ErrorMessage.isEmpty() ? FFailedHeader + u'\n' + list : ErrorMessage + QStringLiteral("\n\n") + FFailedHeader + u'\n' + list;
    }
    if (Set) ClearHooks();
    FSyncFile.reset();  // writes the records back
    // The end handler on the user-interface thread; the object goes after it (unless its owner freed it first).
    FPost.Post([this] {
        // OnTerminate may delete the thread object; the QPointer then turns null and no member is
        // touched afterwards. Otherwise wait() lets run() finish before the deletion is queued.
        QPointer<TSiteThread> self(this);
        if (OnTerminate) OnTerminate(this);
        if (!self) return;
        wait();
        deleteLater();
    });
    std::lock_guard l(FWait->M);  // the job's last touch of the object (see the destructor)
}

bool TSiteThread::ReadProfile(TEntry& E, bool& PortGiven) {
    const QString file = ProfilesFilePath(FDataFolder);
    if (!LoadProfile(file, RemoteProfile, E)) return false;
    TMemIniFile ini(file, 0);
    // Tells a port written in the profile from a default in E.Port. ConnectSftp needs the
    // difference, because without a written port it uses 22.
    PortGiven = ini.ValueExists(RemoteProfile, QStringLiteral("Port"));
    return true;
}

// Gets the password from the host's known ones or, failing that, from the user, in a single
// hand-over. Cancelling, like a stop, sets Cancelled and leaves ErrorMessage alone. Known tells
// the caller that nobody typed it, so that a failed login can be held against it.
bool TSiteThread::AskPassword(QString& Password, const QString& User, const QString& Host, bool* Known) {
    struct TAnswer {
        bool Ok = false, Known = false;
        QString Value;
    };
    ISiteThreadHost* host = &FHost;
    // Copies are taken on the worker; the posted question may outlast this call and so must not
    // refer to the thread's members.
    const QString profile = RemoteProfile, refused = Set->RefusedKnownPassword;
    const TAnswer a = HandOver<TAnswer>([host, profile, refused, User, Host] {
        TAnswer r;
        r.Value = host->KnownPassword(profile, User);
        // A known password that already failed is not tried again; without this test each new
        // connect would take it up and the user would never be asked.
        if (!r.Value.isEmpty() && r.Value != refused) {
            r.Ok = r.Known = true;
            return r;
        }
        r.Value.clear();
        const QString caption = host->Text(QStringLiteral("FTP"), QStringLiteral("209"), QStringLiteral("Enter a password"));
        const QString prompt = host->Text(QStringLiteral("FTP"), QStringLiteral("43006"), QStringLiteral("Password of %1 at %2:")).arg(User, Host);
        r.Ok = host->AskPassword(caption, prompt, r.Value);
        return r;
    }, TAnswer{});
    if (!a.Ok) {
        Cancelled = true;
        return false;
    }
    Password = a.Value;
    if (Known) *Known = a.Known;
    return true;
}

namespace {

QString LoopbackHost(const QString& Host) {
    // The zeroed buffer and the size less one keep the name terminated even if gethostname cuts it
    // short.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) == 0 && Host.compare(QString::fromLocal8Bit(name), Qt::CaseInsensitive) == 0)
        return QStringLiteral("127.0.0.1");
    if (Host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return QStringLiteral("127.0.0.1");
    return Host;
}

}  // namespace

// Leaves Set->Ftp connected and FVms set, or returns false with ErrorMessage or Cancelled set. An
// open connection is tested and reused; otherwise the profile is turned into a request.
bool TSiteThread::ConnectFtp(const TEntry& E) {
    TFtpClient& ftp = Set->Ftp;
    const QString profile = RemoteProfile;
    ISiteThreadHost* host = &FHost;
    // Set again for every job, also on a reused connection, because ClearHooks removes it at the
    // end. A stop counts as a refused certificate.
    ftp.OnVerifyCertificate = [this, host, profile](const TRemoteCertInfo& Info) {
        return HandOver<bool>([host, profile, Info] { return host->AskCertificate(profile, Info); }, false);
    };
    // A stop that came after the last transfer of a job would end this job's first command: made afresh.
    if (ftp.Connected() && ftp.AbortRequested()) ftp.Disconnect();
    if (ftp.Connected()) {
        // One round trip: a connection the server dropped while idle is made again below.
        try {
            ftp.Noop();
            FVms = IsVmsSystem(ftp.SystemDescription());
            return true;
        } catch (const ERemoteAborted&) {
            // A stop must not look like a dropped connection, or the code below would connect
            // again.
            throw;
        } catch (const Exception&) {
            ftp.Disconnect();
        }
    }
    TRemoteRequest r;
    r.User = E.UserName;
    r.Password = E.Password;
    // True for a profile that stores no password. The one typed earlier for the same profile is
    // used first, so that a series of jobs does not ask each time.
    const bool typed = r.Password.isEmpty();
    bool known = false;
    if (typed) {
        if (Set->TypedPasswordProfile == profile && !Set->TypedPassword.isEmpty()) {
            r.Password = Set->TypedPassword;
        } else {
            if (!AskPassword(r.Password, E.UserName, StripFtpScheme(E.Address), &known)) return false;
            // Kept before the login has been tried; the failure paths below call forget() to drop
            // it again.
            Set->TypedPasswordProfile = profile;
            Set->TypedPassword = r.Password;
        }
    }
    // A typed password that did not log in is not kept: the next connect asks again (and one the program's own
    // connection knew is not taken again).
    auto forget = [this, typed, known, &r] {
        // A password stored in the profile was never put into the set, so there is nothing to
        // drop.
        if (!typed) return;
        if (known) Set->RefusedKnownPassword = r.Password;
        Set->TypedPasswordProfile.clear();
        Set->TypedPassword.clear();
    };
    r.Host = LoopbackHost(StripFtpScheme(E.Address));
    r.ProxyKind = E.ProxyType;
    if (E.ProxyType != 0) {
        if (E.UseSystemProxySettings) {
            // Without a SystemProxy function the proxy host and port keep the request's defaults.
            if (SystemProxy) SystemProxy(QStringLiteral("ftp"), r.ProxyHost, r.ProxyPort);
        } else {
            r.ProxyHost = E.ProxyHost;
            bool ok = false;
            const int p = E.ProxyPort.toInt(&ok);
            // A port text that is no number leaves the request's default port in place.
            if (ok) r.ProxyPort = p;
        }
        r.ProxyUser = E.ProxyUser;
        r.ProxyPassword = E.ProxyPass;
    }
    // FastTrack switches on passive mode, extended passive mode and IPv6 together, whatever the
    // single settings say.
    r.Passive = E.FastTrack || E.Passive;
    r.ExtendedPassive = E.FastTrack || E.IPv6;
    r.IPv6 = E.IPv6 || E.FastTrack;
    r.Kind = E.Server == 1 ? TRemoteKind::FtpsExplicit : E.Server == 2 ? TRemoteKind::FtpsImplicit : TRemoteKind::Ftp;
    if (r.Kind != TRemoteKind::Ftp) {
        // The client certificate of the profile's SSLCert section ("NONE" names none).
        const QString certs = FDataFolder + QStringLiteral("/Data/ssl_certificates.ini");
        if (QFileInfo(certs).isFile()) {
            TMemIniFile ini(certs, 0);
            r.ClientCertFile = ini.ReadString(E.CertSSL, QStringLiteral("CER"), QString());
            r.ClientKeyFile = ini.ReadString(E.CertSSL, QStringLiteral("KEY"), QString());
            const QString pw = ini.ReadString(E.CertSSL, QStringLiteral("Password"), QString());
            if (!pw.isEmpty()) r.ClientKeyPassword = DecipherPassword(pw);
        }
        // These two matter only for FTPS and are left at their defaults for plain FTP.
        r.ClearDataChannel = E.DataChannel;
        r.ClearCommandChannel = E.CmdChannel;
    }
    r.Port = E.Port;
    r.ConnectTimeoutMs = 15000;
    r.ListenTimeoutMs = 20000;
    try {
        ftp.Connect(r);
    } catch (const Exception& x) {
        forget();
        ErrorMessage = QStringLiteral("#1");
        ErrorDetail = x.Message();
        return false;
    }
    // Covers a Connect that returns without an exception and without a connection. There is no
    // exception text here, so ErrorDetail is not filled.
    if (!ftp.Connected()) {
        forget();
        ErrorMessage = QStringLiteral("#1");
        return false;
    }
    FVms = IsVmsSystem(ftp.SystemDescription());
    return true;
}

// Prepares key store, host key check and prompts for this job. The hooks run on the worker during
// ssh.Connect() and pass their questions on through HandOver.
void TSiteThread::SetUpSshHooks() {
    TScSSHClient& ssh = Set->Ssh;
    Set->Keys.Path = FDataFolder + QStringLiteral("/Data/Cert");
    ssh.KeyStorage = &Set->Keys;
    Set->Sftp.SSHClient = &ssh;
    ISiteThreadHost* host = &FHost;
    const QString profile = RemoteProfile;
    // Looks for the key in the program's own store, then in known_hosts, and asks the user last.
    // An equal key ends the search without a question; a different one only sets changed, which
    // tells the question that another key is on record.
    ssh.OnServerKeyValidate = [this, host, profile](const TRemoteHostKey& Key) {
        const QString name = TScFileStorage::HostKeyName(Set->Ssh.HostName, profile);
        bool changed = false;
        QString alg, stored;
        if (Set->Keys.FindHostKey(name, &alg, &stored)) {
            if (stored == Key.PublicKeyBase64) return true;
            changed = true;
        }
        // OpenSSH's own list names the host as typed ("localhost"), the client the address it connects to.
        const QString knownHosts = QDir::homePath() + QStringLiteral("/.ssh/known_hosts");
        QStringList names{Set->Ssh.HostName};
        if (!FTypedHost.isEmpty() && FTypedHost != Set->Ssh.HostName) names << FTypedHost;
        for (const QString& n : names) {
            QString known;
            if (!TRemoteConnection::KnownHostsKey(knownHosts, n, Set->Ssh.Port, Key.Algorithm, &known)) continue;
            if (known == Key.PublicKeyBase64) return true;
            changed = true;
        }
        const THostKeyAnswer a =
            HandOver<THostKeyAnswer>([host, Key, changed] { return host->AskHostKey(Key, changed); }, THostKeyAnswer::Refuse);
        // Acceptance without storing holds for this connection only, so a later connect asks again
        // unless known_hosts has the key. A stop yields Refuse.
        if (a == THostKeyAnswer::AcceptAndStore) Set->Keys.StoreHostKey(name, Key);
        return a != THostKeyAnswer::Refuse;
    };
    ssh.OnAuthenticationPrompt = [this, host](const QString& Name, const QString& Instruction,
                                              const QList<TRemotePrompt>& Prompts, QStringList& Answers) {
        // A round with neither a name nor prompts has nothing to show and is answered at once with
        // no dialog.
        if (Name.isEmpty() && Prompts.isEmpty()) return true;
        struct TOut {
            bool Ok = false;
            QStringList Answers;
        };
        const TOut out = HandOver<TOut>([host, Name, Instruction, Prompts] {
            TOut o;
            o.Ok = host->AskPrompts(Name, Instruction, Prompts, o.Answers);
            return o;
        }, TOut{});
        // After a cancel or a stop the list comes from the default TOut, and Ok is false.
        Answers = out.Answers;
        return out.Ok;
    };
}

void TSiteThread::ClearHooks() {
    // The clients outlive the job: no hook may reach the freed thread.
    Set->Ftp.OnVerifyCertificate = nullptr;
    Set->Ssh.OnServerKeyValidate = nullptr;
    Set->Ssh.OnAuthenticationPrompt = nullptr;
    // SftpListFolder installs this one with a reference to a local list; clearing it here covers
    // exceptions which that method does not catch.
    Set->Sftp.OnDirectoryList = nullptr;
    Set->Ftp.OnProgress = nullptr;
    Set->Sftp.OnProgress = nullptr;
}

// Makes sure that the SFTP client stands on a live SSH session. A password typed here is not kept
// in Set, unlike in ConnectFtp; later jobs get by without it as long as the connection lasts.
bool TSiteThread::ConnectSftp(const TEntry& E, bool PortGiven) {
    TScSSHClient& ssh = Set->Ssh;
    // A connection that stands is used; one the server dropped (a cut, a restart) is made again.
    if (Set->Sftp.Alive(true)) return true;
    TRemoteRequest r;
    r.Kind = TRemoteKind::Sftp;
    r.Host = LoopbackHost(E.Address);
    // Kept as typed for the known_hosts lookup in the host key hook, so it has to be set before
    // ssh.Connect().
    FTypedHost = E.Address.trimmed();
    r.Port = PortGiven ? E.Port : 22;
    r.User = E.UserName;
    // 1 logs in with a password and 0 with a private key file, which also takes in unexpected
    // values. For 2 neither is filled in here.
    r.SshLogin = E.PasswordSSH == 1 ? 1 : E.PasswordSSH == 2 ? 2 : 0;
    bool knownSsh = false;
    r.SshKeepAliveSeconds = E.Alive;
    if (r.SshLogin == 1) {
        r.Password = E.Password;
        if (r.Password.isEmpty() && !AskPassword(r.Password, E.UserName, E.Address.trimmed(), &knownSsh)) return false;
    } else if (r.SshLogin == 0) {
        r.SshPrivateKeyFile = Set->Keys.PrivateKeyFile(E.CertSSH);
        if (r.SshPrivateKeyFile.isEmpty()) {
            ErrorMessage = QStringLiteral("#1");
            ErrorDetail = QStringLiteral("Private key can not be empty");
            return false;
        }
    }
    r.ConnectTimeoutMs = 15000;
    try {
        // The SFTP channel may be dead while the SSH session still counts as connected, so the old
        // session is closed before the new settings are applied.
        if (ssh.Connected()) ssh.Disconnect();
        ssh.Apply(r);
        ssh.Timeout = 15;
        ssh.Connect();
        // Thrown so that a silent failure takes the same path as a reported one: disconnect,
        // remember a refused password, fill in the error.
        if (!ssh.Connected()) throw ESSHError(QStringLiteral("The SSH connection was not made."));
        Set->Sftp.Initialize();
    } catch (const Exception& x) {
        ssh.Disconnect();
        if (knownSsh) Set->RefusedKnownPassword = r.Password;
        ErrorMessage = QStringLiteral("#1");
        ErrorDetail = x.Message();
        return false;
    }
    return true;
}

// ---- local shell operations ----

bool SiteCopyTree(const QString& From, const QString& To) {
    const QFileInfo fi(From);
    // isDir() follows links, so links are sorted out first. They are not descended into, which
    // also keeps a link to a parent folder from causing an endless copy.
    if (fi.isSymLink() || !fi.isDir()) {
        // QFile::copy does not overwrite, so an existing target has to go first. The isSymLink
        // test catches a dangling link, for which exists() returns false.
        if (QFileInfo::exists(To) || QFileInfo(To).isSymLink()) QFile::remove(To);
        return QFile::copy(From, To);
    }
    if (!QDir().mkpath(To)) return false;
    bool ok = true;
    const QFileInfoList entries = QDir(From).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The recursive call stands before "&& ok" on purpose: the other way round, one failed entry
    // would keep the remaining ones from being copied.
    for (const QFileInfo& e : entries) ok = SiteCopyTree(e.filePath(), To + u'/' + e.fileName()) && ok;
    return ok;
}

namespace {

bool InsideOf(const QString& Path, const QString& Folder) {
    const QString f = QDir::cleanPath(Folder), p = QDir::cleanPath(Path);
    // The added slash keeps a shared beginning from counting: "/home/ab" is not inside "/home/a",
    // but "/home/a/b" is.
    return p == f || p.startsWith(f + u'/');
}

}  // namespace

// Deletes, copies or moves the local entries of RemoteList; for copies and moves LocalDir is the
// destination folder. Entries are handled one by one, with the stop flag tested before each.
void TSiteThread::RunLocal() {
    for (const TSiteListEntry& e : RemoteList) {
        if (Terminated()) break;
        const QString path = SiteLocalPath(e.Name);
        const QFileInfo fi(path);
        // Entries that have vanished are skipped. A dangling link fails exists() but is still an
        // entry to delete or move, hence the second test.
        if (path.isEmpty() || (!fi.exists() && !fi.isSymLink())) continue;
        if (TransferType == siteDeleteLocal) {
            // Qt puts "files" and "info" into the current folder when the data home does not exist yet.
            QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
            QFile::moveToTrash(path);
            continue;
        }
        const QString target = QDir(LocalDir).filePath(fi.fileName());
        // A folder into itself or below itself would copy without end.
        if (fi.isDir() && !fi.isSymLink() && InsideOf(LocalDir, path)) continue;
        // Needed for more than speed: SiteCopyTree removes an existing target first, so copying a
        // file onto itself would destroy it.
        if (QDir::cleanPath(target) == QDir::cleanPath(path)) continue;
        if (TransferType == siteCopyLocalTo) {
            SiteCopyTree(path, target);
        } else if (!QFile::rename(path, target)) {
            // Across file systems: copy, then remove the source.
            if (SiteCopyTree(path, target)) {
                // A link to a folder is removed as a link. removeRecursively on it would reach
                // into the folder it points to.
                if (fi.isDir() && !fi.isSymLink()) QDir(path).removeRecursively();
                else QFile::remove(path);
            }
        }
    }
}

// ---- FTP jobs ----

void TSiteThread::SortListing(TSiteJobList& Folders, TSiteJobList& Files) {
    auto less = [](const TSiteListEntry& a, const TSiteListEntry& b) {
        // Compares "name=value" without regard to case; names that differ only in case keep the
        // server's order, because the sort is stable.
        return QString::compare(a.Name + u'=' + a.Value, b.Name + u'=' + b.Value, Qt::CaseInsensitive) < 0;
    };
    std::stable_sort(Folders.begin(), Folders.end(), less);
    std::stable_sort(Files.begin(), Files.end(), less);
}

// Enters RemoteDir, lists it and replaces RemoteList with folders first, then files. After a
// failure or a stop it returns early and RemoteList keeps its former content.
void TSiteThread::FtpListFolder() {
    TFtpClient& ftp = Set->Ftp;
    QString d = RemoteDir;
    if (d.isEmpty()) d = QStringLiteral("/");
    // "/pub/" becomes "/pub", while the root "/" is kept as it is.
    if (d.size() > 1 && d.endsWith(u'/')) d.chop(1);
    if (Terminated()) return;
    auto listingFailed = [this](const QString& Message) {
        const QString dir = RemoteDir;
        ISiteThreadHost* host = &FHost;
        // Used for its waiting, not its value: the worker goes on once the error box is closed or
        // a stop arrives.
        HandOver<bool>([host, dir, Message] {
            host->ShowError(host->Text(QStringLiteral("Messages"), QStringLiteral("8500"), QStringLiteral("Error listing folder:")) +
                            u' ' + dir + QStringLiteral("\n\n") + Message);
            return true;
        }, false);
    };
    // A folder that cannot be entered cannot be listed: its failure is the listing's (listing the folder the
    // client stands in instead would show another folder's entries under this one).
    try {
        if (d == QLatin1String("..")) ftp.ChangeDirUp();
        else ftp.ChangeDir(Vms(d));
    } catch (const ERemoteAborted&) {
        throw;
    } catch (const Exception& x) {
        listingFailed(x.Message());
        return;
    }
    if (Terminated()) return;
    QList<TRemoteEntry> items;
    try {
        items = ftp.List();
    } catch (const ERemoteAborted&) {
        throw;
    } catch (const Exception& x) {
        listingFailed(x.Message());
        return;
    }
    if (Terminated()) return;
    TSiteJobList folders, files;
    for (const TRemoteEntry& it : items) {
        if (Terminated()) return;
        if (!SiteListedNameSafe(it.Name)) continue;
        if (it.Name.startsWith(u'.') && !IncludeHidden) continue;
        const int perm = SitePermissionTextToNumber(it.Permissions);
        // A link to a folder is listed as "d", so that it can be opened like one. FtpDeleteRemote
        // therefore has to ask again whether a "d" entry is a link.
        if (it.Kind == TRemoteEntryKind::Dir || it.Kind == TRemoteEntryKind::DirLink)
            folders.append({it.Name, QStringLiteral("d"), perm});
        else
            files.append({it.Name, QStringLiteral("f"), perm});
    }
    if (Terminated()) return;
    SortListing(folders, files);
    RemoteList = folders + files;
}

// Finds out by listing the parent folder: for "/a/b" it lists "/a" and looks for "b", for "/b" it
// lists "/". A refused listing or a missing name gives false; other errors end the job.
bool TSiteThread::FtpIsLink(const QString& Path) {
    const qsizetype slash = Path.lastIndexOf(u'/');
    const QString parent = slash <= 0 ? QStringLiteral("/") : Path.left(slash);
    const QString name = Path.mid(slash + 1);
    try {
        for (const TRemoteEntry& e : Set->Ftp.List(Vms(parent)))
            if (e.Name == name) return e.IsLink;
    } catch (const EFTPReplyError&) {
    }
    return false;
}

// Empties a folder depth first and then removes it. A refused command makes the result false, but
// the siblings are still tried. After a stop it returns the result so far and leaves the folder in
// place.
bool TSiteThread::FtpDeleteTree(const QString& Folder) {
    TFtpClient& ftp = Set->Ftp;
    try {
        ftp.ChangeDir(Vms(Folder));
    } catch (const EFTPReplyError&) {
        return false;
    }
    bool result = true;
    QList<TRemoteEntry> items;
    try {
        items = ftp.List();
    } catch (const EFTPReplyError&) {
        result = false;
    }
    for (const TRemoteEntry& it : items) {
        if (Terminated()) return result;
        if (!SiteListedNameSafe(it.Name)) {
            result = false;
            continue;
        }
        // Built from Folder and not from the current directory, which the recursive calls change.
        const QString path = Folder + u'/' + it.Name;
        if (it.Kind == TRemoteEntryKind::Dir) {
            if (!FtpDeleteTree(path)) result = false;
        } else {
            // Files and links (to folders too: a link is removed, never entered).
            try {
                ftp.Delete(Vms(path));
            } catch (const EFTPReplyError&) {
                result = false;
            }
        }
    }
    try {
        // Steps out first, since servers may refuse to remove the folder a session stands in. If
        // this fails, RemoveDir is still tried and its reply decides.
        ftp.ChangeDirUp();
    } catch (const EFTPReplyError&) {
    }
    try {
        ftp.RemoveDir(Vms(Folder));
    } catch (const EFTPReplyError&) {
        result = false;
    }
    return result;
}

void TSiteThread::FtpDeleteRemote() {
    TFtpClient& ftp = Set->Ftp;
    // Deleting trees changes the current folder, so it is noted here and entered again at the end.
    const QString c = ftp.CurrentDir();
    ftp.SetBinary(true);
    for (const TSiteListEntry& e : RemoteList) {
        if (Terminated()) break;
        if (e.Name.isEmpty()) continue;
        // Without the link test, a link to a folder would be entered and the contents of its
        // target deleted.
        if (e.Value == QLatin1String("d") && !FtpIsLink(e.Name)) {
            if (!FtpDeleteTree(e.Name)) {
                Fail(QStringLiteral("Error: ") + e.Name);
                break;
            }
        } else {
            try {
                ftp.Delete(Vms(e.Name));
            } catch (const EFTPReplyError& x) {
                Fail(QStringLiteral("Error: ") + x.Message());
                break;
            }
        }
    }
    if (!c.isEmpty()) {
        try {
            // The noted folder may have been among those deleted, so a refusal here is no error of
            // the job.
            ftp.ChangeDir(Vms(c));
        } catch (const EFTPReplyError&) {
        }
    }
}

void TSiteThread::FtpSetPermissions() {
    TFtpClient& ftp = Set->Ftp;
    for (const TSiteListEntry& e : RemoteList) {
        if (e.Name.isEmpty()) continue;
        const qsizetype slash = e.Name.lastIndexOf(u'/');
        const QString folder = slash <= 0 ? QStringLiteral("/") : e.Name.left(slash);
        const QString name = e.Name.mid(slash + 1);
        // SITE CHMOD below gets the bare name, so the client has to stand in the entry's folder.
        // This is outside the try: a folder that cannot be entered ends the job, while a refused
        // CHMOD lets the next entry have its turn.
        ftp.ChangeDir(Vms(folder));
        try {
            // Empty text converts to mode 0 and would pass the first test, so it is checked
            // separately.
            if (SitePermissionDigitsToMode(e.Value) < 0 || e.Value.isEmpty())
                throw EFTPError(QStringLiteral("\"") + e.Value + QStringLiteral("\" is no permission number."));
            CheckFtpText(name, QStringLiteral("The file name"));
            ftp.Quote(QStringLiteral("SITE CHMOD ") + e.Value + u' ' + name);
        } catch (const ERemoteAborted&) {
            throw;
        } catch (const Exception& x) {
            ErrorMessage = QStringLiteral("Error: ") + x.Message();
        }
    }
}

// Takes a local name and a remote path from the first entry and replaces RemoteList with four
// entries in fixed order: local time, remote time, saved local time, saved remote time. Name holds
// the text to show, Value the number; an unknown time is "0" in both.
void TSiteThread::GetSyncInfo(bool Sftp) {
    if (RemoteList.isEmpty() || Terminated()) return;
    const QString local = SiteLocalPath(RemoteList.first().Name), remote = RemoteList.first().Value;
    RemoteList.clear();
    TDateTime lt = 0, rt = 0, sl = 0, sr = 0;
    const QFileInfo fi(local);
    if (fi.isFile()) lt = DateTimeUtil::FromQDateTime(fi.lastModified());
    // The server's times are instants (MDTM is UTC): compared and shown in local time.
    QDateTime r;
    try {
        r = Sftp ? Set->Sftp.Stat(remote).Modified : Set->Ftp.FileDate(Vms(remote));
    } catch (const ERemoteAborted&) {
        throw;
    } catch (const Exception&) {
    }
    if (r.isValid()) rt = DateTimeUtil::FromQDateTime(r);
    // Both are reset together, because a failed lookup may have written one of them.
    if (FSyncFile && !FSyncFile->GetSavedTimeStamps(local, remote, sl, sr)) sl = sr = 0;
    const QLocale locale;
    for (TDateTime t : {lt, rt, sl, sr}) {
        if (t == 0) RemoteList.append({QStringLiteral("0"), QStringLiteral("0"), 0});
        else
            RemoteList.append({DateTimeUtil::FormatDateTime(QString(), DateTimeUtil::ToQDateTime(t), locale),
                               locale.toString(t, 'g', 15), 0});
    }
}

void TSiteThread::RunFtp() {
    TFtpClient& ftp = Set->Ftp;
    // The blank of a folder entry goes first: "/home/u/docs " gives "docs".
    auto lastName = [](const QString& LocalName) { return SiteLocalPath(LocalName).section(u'/', -1); };
    auto join = [](const QString& Dir, const QString& Name) {
        return Dir.endsWith(u'/') ? Dir + Name : Dir + u'/' + Name;
    };
    switch (TransferType) {
    case siteError: break;
    case siteListFolder: FtpListFolder(); break;
    case siteDeleteRemote: FtpDeleteRemote(); break;
    case siteMoveRemoteTo:
        ftp.SetBinary(true);
        for (const TSiteListEntry& e : RemoteList) {
            if (Terminated()) break;
            // Value is the old remote path and Name supplies the new last part: "/a/x.txt" with
            // Name "/home/u/x.txt" and RemoteDir "/b" becomes "/b/x.txt". An error is not caught
            // here, so it ends the job.
            ftp.Rename(Vms(e.Value), Vms(join(RemoteDir, lastName(e.Name))));
        }
        break;
    case siteRenameRemote:
        ftp.SetBinary(true);
        if (!RemoteList.isEmpty() && !RemoteList[0].Name.isEmpty() && !RemoteList[0].Value.isEmpty())
            ftp.Rename(Vms(RemoteList[0].Name), Vms(RemoteList[0].Value));
        break;
    case siteCreateRemoteDir:
        ftp.SetBinary(true);
        if (!RemoteList.isEmpty() && !RemoteList[0].Value.isEmpty()) ftp.MakeDir(Vms(RemoteList[0].Value));
        break;
    case siteSetPermissions: FtpSetPermissions(); break;
    case siteGetSyncInfo: GetSyncInfo(false); break;
    default: RunTransfer(false); break;
    }
}

// ---- SFTP jobs ----

void TSiteThread::SftpListFolder() {
    // Collects the entries through a hook while ReadDirectory runs, then filters and sorts them as
    // for FTP. After an error, what was read up to then still becomes the list once the error box
    // is closed.
    TScSFTPClient& sftp = Set->Sftp;
    QString d = RemoteDir;
    if (d.size() > 1 && d.endsWith(u'/')) d.chop(1);
    // The directory-list handler: the entries as they are read.
    TSiteJobList read;
    // Holds a reference to the local list, so it has to be cleared before this method is left.
    sftp.OnDirectoryList = [&read](const TRemoteEntry& E) {
        if (E.Name.isEmpty() || E.Name == QLatin1String(".") || E.Name == QLatin1String("..")) return;
        const bool dir = E.Permissions.startsWith(u'd') || E.Kind == TRemoteEntryKind::Dir;
        read.append({E.Name, dir ? QStringLiteral("d") : QStringLiteral("f"), SiteModeToNumber(E.Mode)});
    };
    try {
        sftp.ReadDirectory(d);
    } catch (const ERemoteAborted&) {
        sftp.OnDirectoryList = nullptr;
        throw;
    } catch (const Exception& x) {
        ISiteThreadHost* host = &FHost;
        const QString text = x.ClassName() + QStringLiteral(", ") + x.Message();
        HandOver<bool>([host, text] {
            host->ShowError(text);
            return true;
        }, false);
    }
    sftp.OnDirectoryList = nullptr;
    if (Terminated()) {
        RemoteList = read;
        return;
    }
    TSiteJobList folders, files;
    for (const TSiteListEntry& e : read) {
        if (!SiteListedNameSafe(e.Name)) continue;
        if (e.Name.startsWith(u'.') && !IncludeHidden) continue;
        (e.Value == QLatin1String("d") ? folders : files).append(e);
    }
    SortListing(folders, files);
    RemoteList = folders + files;
}

// Unlike FtpDeleteTree, it gives up at the first entry that cannot be deleted, and a stop also
// returns false.
bool TSiteThread::SftpDeleteTree(const QString& Folder) {
    TScSFTPClient& sftp = Set->Sftp;
    const QList<TRemoteEntry> items = sftp.ReadDirectory(Folder);  // a folder that cannot be read ends the job
    if (Terminated()) return false;
    for (const TRemoteEntry& it : items) {
        if (Terminated()) return false;
        if (!SiteListedNameSafe(it.Name)) return false;
        const QString path = Folder + u'/' + it.Name;
        // Whatever is not a plain folder is removed as a file and never entered.
        if (it.Kind == TRemoteEntryKind::Dir) {
            if (!SftpDeleteTree(path)) return false;
        } else {
            try {
                sftp.RemoveFile(path);
            } catch (const ESSHError&) {
                return false;
            }
        }
    }
    try {
        sftp.RemoveDirectory(Folder);
    } catch (const ESSHError&) {
        return false;
    }
    return true;
}

void TSiteThread::SftpDeleteRemote() {
    TScSFTPClient& sftp = Set->Sftp;
    const TSiteJobList list = RemoteList;
    QStringList failed;
    for (const TSiteListEntry& e : list) {
        if (Terminated()) break;
        if (e.Name.isEmpty()) continue;
        bool link = false;
        if (e.Value == QLatin1String("d")) {
            try {
                // LStat looks at the link itself, not at its target. If it fails, the entry is
                // treated as a real folder.
                link = sftp.LStat(e.Name).IsLink;
            } catch (const ESSHError&) {
            }
        }
        if (e.Value == QLatin1String("d") && !link) {
            if (!SftpDeleteTree(e.Name)) {
                Fail(QStringLiteral("Error: ") + e.Name);
                return;
            }
        } else {
            try {
                sftp.RemoveFile(e.Name);
            } catch (const ESSHError&) {
                // A file that cannot be removed does not end the job; the names are gathered into
                // one message at the end. A failed folder tree ends it at once.
                failed << e.Name;
            }
        }
    }
    if (!failed.isEmpty()) Fail(QStringLiteral("Error: ") + failed.join(QStringLiteral(", ")));
}

void TSiteThread::SftpSetPermissions() {
    TScSFTPClient& sftp = Set->Sftp;
    for (const TSiteListEntry& e : RemoteList) {
        if (e.Name.isEmpty()) continue;
        const int mode = SitePermissionDigitsToMode(e.Value);
        if (mode < 0) throw ESFTPError(QStringLiteral("\"") + e.Value + QStringLiteral("\" is no permission number."));
        // The set-id and sticky bits the entry has are kept.
        const quint32 now = sftp.Stat(e.Name).Mode;
        // SetPermissions gets the full mode: with a present mode of 02755 and "644", 02000 is kept
        // and the result is 02644.
        sftp.SetPermissions(e.Name, int((now & 07000) | quint32(mode)));
    }
}

// The SFTP counterpart of RunFtp, choosing by the same job types. Paths go out unchanged here,
// since the VMS form is used for FTP only.
void TSiteThread::RunSftp() {
    TScSFTPClient& sftp = Set->Sftp;
    auto lastName = [](const QString& LocalName) { return SiteLocalPath(LocalName).section(u'/', -1); };
    auto join = [](const QString& Dir, const QString& Name) {
        return Dir.endsWith(u'/') ? Dir + Name : Dir + u'/' + Name;
    };
    switch (TransferType) {
    case siteError: break;
    case siteListFolder: SftpListFolder(); break;
    case siteDeleteRemote: SftpDeleteRemote(); break;
    case siteMoveRemoteTo: {
        const TSiteJobList list = RemoteList;
        for (const TSiteListEntry& e : list) {
            if (Terminated()) break;
            sftp.RenameFile(e.Value, join(RemoteDir, lastName(e.Name)), true);
        }
        break;
    }
    case siteRenameRemote:
        if (!RemoteList.isEmpty() && !RemoteList[0].Name.isEmpty() && !RemoteList[0].Value.isEmpty())
            sftp.RenameFile(RemoteList[0].Name, RemoteList[0].Value, true);
        break;
    case siteCreateRemoteDir:
        if (!RemoteList.isEmpty() && !RemoteList[0].Value.isEmpty()) sftp.MakeDirectory(RemoteList[0].Value);
        break;
    case siteSetPermissions: SftpSetPermissions(); break;
    case siteGetSyncInfo: GetSyncInfo(true); break;
    // The job types not named above are transfers; true selects SFTP, as RunFtp passes false.
    default: RunTransfer(true); break;
    }
}
