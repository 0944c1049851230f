#include "RemoteConnection.h"
#include "RemoteDates.h"

#include "HandOver.h"
#include "common/QvUniUtils.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QMetaObject>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <chrono>

// What the connect thread and the user-interface thread share: the stop flag and the attempt's outcome.
struct TRemoteConnection::TShared {
    std::mutex M;
    std::condition_variable Cv;
    bool Terminate = false;
    bool Refused = false;  // a question was answered No: the attempts end
    bool Up = false;
    bool Sftp = false;
    QString Message;       // the error that ended the attempts
    QString Root, RootError, CurrentDir;
    bool PasswordGiven = false;  // the keyboard-interactive answer from the profile, given once
    // A certificate to ask about once the handshake has ended: the user's time to answer never runs into the
    // server's handshake time-out.
    bool CertPending = false;
    TRemoteCertInfo PendingCert;
};

TRemoteConnection::TRemoteConnection(IRemoteHost& Host, const TRemoteClients& Clients, QTimer* KeepAlive,
                                     QObject* Parent)
    : QObject(Parent), FHost(Host), FC(Clients), FKeepAlive(KeepAlive ? KeepAlive : &FOwnKeepAlive) {
    if (!KeepAlive) connect(&FOwnKeepAlive, &QTimer::timeout, this, [this] { KeepFTPAliveTimerTimer(); });
}

TRemoteConnection::~TRemoteConnection() {
    Dates.reset();
    // Closing the program while a connect runs: the thread is told to stop and never waits for us.
    if (FShared) {
        std::lock_guard l(FShared->M);
        FShared->Terminate = true;
        FShared->Cv.notify_all();
    }
    if (FC.Ftp) FC.Ftp->Abort();
    if (FC.Ssh) FC.Ssh->Abort();
    if (FThread && FThread->joinable()) FThread->join();
    if (FC.Sftp) FC.Sftp->Disconnect();
    if (FC.Ssh) FC.Ssh->Disconnect();
    if (FC.Ftp) FC.Ftp->Disconnect();
}

void TRemoteConnection::AddPanel(IRemotePanel* Panel) {
    if (Panel && !FPanels.contains(Panel)) FPanels << Panel;
}

void TRemoteConnection::RemovePanel(IRemotePanel* Panel) { FPanels.removeAll(Panel); }

QString TRemoteConnection::Txt(const char* Section, const char* Key, const char* Default) {
    return FHost.Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

void TRemoteConnection::Log(const QString& Line) {
    {
        std::lock_guard l(FLogLock);
        FLogPending << Line;
    }
    if (QThread::currentThread() == thread()) FlushLog();
    else FPost.Post([this] { FlushLog(); });
}

void TRemoteConnection::FlushLog() {
    QStringList lines;
    {
        std::lock_guard l(FLogLock);
        lines.swap(FLogPending);
        FLog += lines;
    }
    for (const QString& line : lines)
        for (IRemotePanel* p : FPanels) p->AddLog(line);
}

QStringList TRemoteConnection::LogLines() const {
    std::lock_guard l(FLogLock);
    return FLog;
}

template <typename T>
T TRemoteConnection::HandOver(const std::shared_ptr<TShared>& S, std::function<T()> Ask, T Fallback) {
    // A connection made again on the user-interface thread itself (CheckFTPConnection) asks directly.
    if (QThread::currentThread() == thread()) return Ask();
    return RemoteHandOver::Ask<T>(FPost, S, std::move(Ask), std::move(Fallback));
}

bool TRemoteConnection::KnownHostsKey(const QString& File, const QString& Host, int Port, const QString& Algorithm,
                                      QString* Base64) {
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString name = Port == 22 ? Host : QStringLiteral("[%1]:%2").arg(Host).arg(Port);
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u'@')) continue;
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        if (parts.size() < 3 || parts[1] != Algorithm) continue;
        bool match = false;
        if (parts[0].startsWith(QStringLiteral("|1|"))) {
            // Hashed: |1|salt|HMAC-SHA1(salt, name).
            const QStringList h = parts[0].split(u'|');
            if (h.size() == 4)
                match = QMessageAuthenticationCode::hash(name.toUtf8(), QByteArray::fromBase64(h[2].toLatin1()),
                                                         QCryptographicHash::Sha1) == QByteArray::fromBase64(h[3].toLatin1());
        } else {
            for (const QString& n : parts[0].split(u','))
                if (n == name) match = true;
        }
        if (match) {
            if (Base64) *Base64 = parts[2];
            return true;
        }
    }
    return false;
}

int TRemoteConnection::HostKeyStanding(const TScFileStorage& Keys, const QString& KeyName, const QString& Host, int Port,
                                       const TRemoteHostKey& Key) {
    QString alg, stored;
    if (Keys.FindHostKey(KeyName, &alg, &stored)) return stored == Key.PublicKeyBase64 ? 1 : -1;
    QString known;
    if (KnownHostsKey(QDir::homePath() + QStringLiteral("/.ssh/known_hosts"), Host, Port, Key.Algorithm, &known))
        return known == Key.PublicKeyBase64 ? 1 : -1;
    return 0;
}

bool TRemoteConnection::AnswersWithoutAsking(const QList<TRemotePrompt>& Prompts, const QString& Password,
                                             QStringList& Answers) {
    Answers.clear();
    if (Prompts.isEmpty()) return true;
    if (Password.isEmpty() || !Prompts[0].Text.contains(QStringLiteral("password"), Qt::CaseInsensitive)) return false;
    Answers << Password;
    for (qsizetype k = 1; k < Prompts.size(); ++k) Answers << QString();
    return true;
}

void TRemoteConnection::SetUpHooks() {
    auto S = FShared;
    FC.Ftp->OnLine = [this](bool, const QString& Line) {
        if (FLogOn) Log(Line);
    };
    FC.Sftp->OnNote = [this](const QString& Line) {
        if (FLogOn) Log(Line);
    };
    FC.Ftp->OnVerifyCertificate = [this, S](const TRemoteCertInfo& Info) {
        const QString profile = FTPProfileName;
        const bool trusted = HandOver<bool>(S, [this, Info, profile] {
            return !Info.Sha256Fingerprint.isEmpty() && FHost.TrustedFingerprint(profile) == Info.Sha256Fingerprint;
        }, false);
        if (trusted) return true;
        // Refused for now and asked about after the handshake (ThreadRun), then connected again.
        std::lock_guard l(S->M);
        S->CertPending = true;
        S->PendingCert = Info;
        return false;
    };
    FC.Ssh->OnServerKeyValidate = [this, S](const TRemoteHostKey& Key) {
        Log(QStringLiteral("Validate client server key"));
        const QString name = TScFileStorage::HostKeyName(FC.Ssh->HostName, FTPProfileName);
        QString alg, stored;
        bool changed = false;
        if (FC.Keys && FC.Keys->FindHostKey(name, &alg, &stored)) {
            if (stored == Key.PublicKeyBase64) return true;
            changed = true;
        }
        QString known;
        if (KnownHostsKey(QDir::homePath() + QStringLiteral("/.ssh/known_hosts"), FC.Ssh->HostName, FC.Ssh->Port,
                          Key.Algorithm, &known)) {
            if (known == Key.PublicKeyBase64) return true;
            changed = true;
        }
        // Accepted for this connection: the same key when the dropped connection is made again is not asked about.
        const QString session = name + u'|' + Key.PublicKeyBase64;
        {
            std::lock_guard l(FLogLock);
            if (!changed && FAcceptedKey == session) return true;
        }
        const THostKeyAnswer a =
            HandOver<THostKeyAnswer>(S, [this, Key, changed] { return FHost.AskHostKey(Key, changed); }, THostKeyAnswer::Refuse);
        if (a != THostKeyAnswer::Refuse) {
            std::lock_guard l(FLogLock);
            FAcceptedKey = session;
        }
        if (a == THostKeyAnswer::AcceptAndStore && FC.Keys) FC.Keys->StoreHostKey(name, Key);
        if (a == THostKeyAnswer::Refuse) {
            std::lock_guard l(S->M);
            S->Refused = true;
        }
        return a != THostKeyAnswer::Refuse;
    };
    FC.Ssh->OnAuthenticationPrompt = [this, S](const QString& Name, const QString& Instruction,
                                              const QList<TRemotePrompt>& Prompts, QStringList& Answers) {
        QString line = QStringLiteral("Prompt (") + Name + QStringLiteral(", ") + Instruction;
        for (const TRemotePrompt& p : Prompts) line += QStringLiteral(", ") + (p.Text.isEmpty() ? QStringLiteral("<no prompt>") : p.Text);
        Log(line + u')');
        Answers.clear();
        if (Prompts.isEmpty()) return true;
        bool give = false;
        {
            std::lock_guard l(S->M);
            give = !S->PasswordGiven && Prompts[0].Text.contains(QStringLiteral("password"), Qt::CaseInsensitive) &&
                   !FC.Ssh->Password.isEmpty();
            if (give) S->PasswordGiven = true;
        }
        if (give) {
            Answers << FC.Ssh->Password;
            for (int i = 1; i < Prompts.size(); ++i) Answers << QString();
            Log(QStringLiteral("Using stored password"));
            return true;
        }
        struct TOut {
            bool Ok = false;
            QStringList Answers;
        };
        const TOut out = HandOver<TOut>(S, [this, Name, Instruction, Prompts] {
            TOut o;
            o.Ok = FHost.AskPrompts(Name, Instruction, Prompts, o.Answers);
            return o;
        }, TOut{});
        Answers = out.Answers;
        return out.Ok;
    };
}

void TRemoteConnection::FTPConnect(const TRemoteConnectOrder& Order, const std::function<void()>& Another) {
    FFTPConnectPath.clear();
    if (FThread || FConnected) {
        switch (FHost.AskReconnect()) {
        case 0:
            FTPDisconnect();
            if (Another) Another();
            break;
        case 1: FTPReconnect(true); break;
        case 2: FTPDisconnect(); break;
        default: break;
        }
        return;
    }
    if (FC.Ftp->Connected()) FC.Ftp->Disconnect();
    {
        std::lock_guard l(FLogLock);
        FAcceptedKey.clear();  // a connection the user starts asks about a key not stored again
    }
    FOrder = Order;
    FRequest = Order.Request;
    FTPProfileName = Order.ProfileName;
    FSFTPConnect = FRequest.Kind == TRemoteKind::Sftp;
    {
        std::lock_guard l(FLogLock);
        FLog.clear();
        FLogPending.clear();
    }
    for (IRemotePanel* p : FPanels) p->ClearLog();
    const bool needLogin = FRequest.User.isEmpty() || FRequest.Password.isEmpty();
    if (!FSFTPConnect) {
        FLogOn = true;
        // A cancelled login ends the connect.
        if (needLogin && !FHost.AskLogin(FRequest.User, FRequest.Password)) {
            FLogOn = false;
            return;
        }
        if (FRequest.Host == QLatin1String("localhost")) FRequest.Host = QStringLiteral("127.0.0.1");
        if (Order.Alive < 10) FKeepAlive->stop();
        else {
            FKeepAlive->setInterval(Order.Alive * 1000);
            FKeepAlive->start();
        }
        FFTPResumeMax = Order.Resumes;
        for (IRemotePanel* p : FPanels)
            p->SetServerLabel(QStringLiteral(" ftp://") + FRequest.Host + u':' + QString::number(FRequest.Port));
    } else {
        FLogOn = true;
        if (FRequest.SshLogin == 1) {
            Log(QStringLiteral("Attempting password authentication"));
            if (needLogin && !FHost.AskLogin(FRequest.User, FRequest.Password)) {
                FLogOn = false;
                return;
            }
        } else if (FRequest.SshLogin == 2) {
            Log(QStringLiteral("Attempting keyboard-interactive authentication"));
        } else {
            Log(QStringLiteral("Attempting public key authentication"));
            const QString key = FC.Keys ? FC.Keys->PrivateKeyFile(Order.SshKeyName) : QString();
            if (key.isEmpty()) {
                FLogOn = false;
                throw ESSHError(QStringLiteral("Private key can not be empty"));
            }
            FRequest.SshPrivateKeyFile = key;
        }
        FRequest.SshKeepAliveSeconds = Order.Alive >= 1 ? Order.Alive : 0;
        FC.Ssh->Apply(FRequest);
        FC.Ssh->Timeout = 10;
        for (IRemotePanel* p : FPanels)
            p->SetServerLabel(QStringLiteral(" sftp://") + FRequest.Host + u':' + QString::number(FRequest.Port));
    }
    FFTPRetry = Order.Retries;
    FFTPDelay = Order.Delay;
    FFTPListDateTime = Order.ListDateTime;
    FFTPConnectPath = Order.RemotePath;
    FAbortFTP = false;
    FHost.RemoteStatus(Txt("FTP", "201", "Connecting..."));
    FShared = std::make_shared<TShared>();
    FShared->Sftp = FSFTPConnect;
    SetUpHooks();
    FTransferDataFTP = true;
    FConnected = true;
    auto S = FShared;
    FThread = std::make_unique<std::thread>([this, S] { ThreadRun(S); });
    const QString target = FRequest.User + u'@' + FRequest.Host + u':' + QString::number(FRequest.Port);
    if (FHost.RunConnecting(target) && FThread && FShared == S) {
        // Abort: the thread stops at once (its pause and its questions end), the clients drop what they do.
        {
            std::lock_guard l(S->M);
            S->Terminate = true;
            S->Cv.notify_all();
        }
        FC.Ftp->Abort();
        FC.Ssh->Abort();
    }
}

void TRemoteConnection::ThreadRun(std::shared_ptr<TShared> S) {
    int retries = FFTPRetry;
    const int delays = FFTPDelay;
    auto stopped = [&] {
        std::lock_guard l(S->M);
        return S->Terminate;
    };
    auto post = [this](std::function<void()> F) { FPost.Post(std::move(F)); };
    const QString connecting = Txt("FTP", "201", "Connecting...");
    const QString wait = Txt("FTP", "030", "Wait...");
    bool up = false;
    QString message;
    while (!up && retries >= 0 && !stopped()) {
        post([this, connecting] { FHost.RemoteStatus(connecting); });
        bool retry = false;
        try {
            if (S->Sftp) {
                try {
                    FC.Ssh->Connect();
                } catch (const ESSHError&) {
                    bool refused = false;
                    {
                        std::lock_guard l(S->M);
                        refused = S->Refused || S->Terminate;
                    }
                    if (refused) throw;
                    FC.Ssh->Connect();  // once more at once
                }
                up = FC.Ssh->Connected();
            } else {
                ConnectFtpAskingCertificate(S, connecting);
                up = FC.Ftp->Connected();
            }
        } catch (const EFTPReplyError& e) {
            message = e.Message();  // the server refused the login: trying again changes nothing
        } catch (const EFTPError& e) {
            // A server that could not be reached is tried again after the pause; a refused certificate is not.
            message = e.Message();
            std::lock_guard l(S->M);
            retry = !S->Refused && !S->Terminate;
        } catch (const Exception& e) {
            message = e.Message();
        }
        if (!up && !retry && !message.isEmpty()) break;
        if (!up && retries > 0 && delays > 0) {
            for (int del = delays; del > 0; --del) {
                {
                    std::unique_lock l(S->M);
                    if (S->Terminate) break;
                }
                const QString text = wait + QStringLiteral(" (") + QString::number(retries) + QStringLiteral(") ") + QString::number(del);
                post([this, text] { FHost.ShowCountdown(text); });
                std::unique_lock l(S->M);
                if (S->Cv.wait_for(l, std::chrono::milliseconds(1000), [&] { return S->Terminate; })) break;
            }
        }
        if (!up && retries > 0) message.clear();  // shown once, for the last attempt
        --retries;
    }
    if (up && !stopped()) {
        try {
            if (S->Sftp) {
                FC.Sftp->Initialize();
                S->Root = FC.Sftp->RealPath(QStringLiteral("/"));
            } else {
                S->Root = FC.Ftp->RetrieveCurrentDir();
                if (FC.Ftp->SystemDescription().contains(QStringLiteral("VMS"))) S->Root = VmsPathToUnix(S->Root);
                S->CurrentDir = S->Root;
            }
        } catch (const Exception& e) {
            if (S->Sftp) up = false;  // no SFTP channel: failed, without a message
            else S->RootError = e.Message();
        }
    }
    {
        std::lock_guard l(S->M);
        S->Up = up;
        S->Message = message;
    }
    post([this, S] {
        if (FShared == S) ConnectThreadsDone();
    });
}

// A certificate the user has not trusted yet: the question once the handshake has failed, then the connect again
// with the answer (the server may have dropped the waiting connection). Raises what the last attempt raised; a
// refused certificate also ends the attempts (S->Refused). On the connect thread the question goes to the
// user-interface thread; there (FTPReconnect) it is asked directly, but still outside the handshake.
void TRemoteConnection::ConnectFtpAskingCertificate(const std::shared_ptr<TShared>& S, const QString& Connecting) {
    for (int round = 0;; ++round) {
        try {
            FC.Ftp->Connect(FRequest);
            return;
        } catch (const Exception&) {
            TRemoteCertInfo info;
            bool pending = false;
            {
                std::lock_guard l(S->M);
                std::swap(pending, S->CertPending);
                info = S->PendingCert;
            }
            if (!pending || round >= 4) throw;
            Log(QStringLiteral("Certificate of %1 not trusted (%2): asking").arg(info.SubjectOneLine, info.ErrorText));
            const QString profile = FTPProfileName;
            const bool yes = HandOver<bool>(S, [this, info, profile] {
                if (!FHost.AskCertificate(info)) return false;
                FHost.StoreTrust(profile, info.Sha256Fingerprint);
                return true;
            }, false);
            if (!yes) {
                Log(QStringLiteral("Certificate refused"));
                std::lock_guard l(S->M);
                S->Refused = true;
                throw;
            }
            Log(QStringLiteral("Certificate accepted: connecting again"));
            // (on the window's thread at once: a posted one would come after the reconnect's "Done")
            if (QThread::currentThread() == thread()) FHost.RemoteStatus(Connecting);
            else FPost.Post([this, Connecting] { FHost.RemoteStatus(Connecting); });
        }
    }
}

void TRemoteConnection::ConnectThreadsDone() {
    auto S = FShared;
    if (FThread && FThread->joinable()) FThread->join();
    FThread.reset();
    FHost.CloseConnecting();
    FlushLog();
    bool terminated, up;
    QString message;
    {
        std::lock_guard l(S->M);
        terminated = S->Terminate;
        up = S->Up && !terminated;
        message = S->Message;
    }
    if (!terminated && !message.isEmpty()) FHost.RemoteMessage(message);
    if (up && S->RootError.isEmpty()) {
        FRemoteRootPath = S->Root;
        for (IRemotePanel* p : FPanels) {
            p->SetFolder(S->Sftp ? QString() : S->CurrentDir);
            p->SetSecure(S->Sftp || FC.Ftp->UsesTls());
            p->SetButtonsEnabled(true);
        }
        if (FFTPConnectPath.isEmpty()) FFTPConnectPath = FRemoteRootPath;
        if (!FFTPConnectPath.startsWith(u'/')) FFTPConnectPath.prepend(u'/');
        // (a key's pass phrase is no login password)
        if (!FSFTPConnect || FRequest.SshLogin == 1) {
            FLoggedProfile = FTPProfileName;
            FLoggedUser = FRequest.User;
            FLoggedPassword = FRequest.Password;
        }
        FConnected = true;
        FTransferDataFTP = false;
        for (IRemotePanel* p : FPanels) p->OpenStartFolder(FFTPConnectPath);
        FHost.RemoteStatus(Txt("FTP", "202", "Done"));
        return;
    }
    if (up) {
        // Connected, but the server's folder could not be read.
        FHost.RemoteError(S->RootError);
        FTPDisconnect();
        FHost.RemoteStatus(Txt("FTP", "202", "Done"));
        return;
    }
    if (!S->Sftp && !terminated) FHost.ShowFailedLog(Txt("Messages", "022", "Could not connect to FTP server."), LogLines());
    FLogOn = false;
    for (IRemotePanel* p : FPanels) p->SetServerLabel(QString());
    FTPDisconnect();
    FSFTPConnect = false;
    FHost.RemoteStatus(Txt("FTP", "202", "Done"));
}

bool TRemoteConnection::FTPConnected() const {
    if (FThread) return false;
    return FC.Ftp->Connected() || (FC.Ssh->Connected() && FC.Sftp->Active());
}

namespace {

// Runs Work on a thread of its own. Meanwhile Host's connecting dialog shows (when Host is given; Work's end closes
// it), then this thread waits with a loop of its own (painting, posted calls, no user input) until Work has ended.
// Stop is called after the dialog's Abort, and when the loop ended before Work (the whole program quits). True
// after the Abort. Work's exception is left in Error.
bool RunBeside(IRemoteHost* Host, const QString& Target, const std::function<void()>& Work,
               const std::function<void()>& Stop, std::exception_ptr& Error) {
    std::atomic<bool> done{false};
    QEventLoop wait;
    std::thread worker([&] {
        try {
            Work();
        } catch (...) {
            Error = std::current_exception();
        }
        done = true;
    });
    // This thread sees the end by a timer of its own, inside the dialog's loop and the wait below alike. A call
    // posted from the worker would reach this thread through Qt's queue, whose locks the thread checker cannot
    // see, and the atomic flag orders Work's results (and Error) before what this thread reads after it.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &wait, [&] {
        if (!done.load()) return;
        tick.stop();
        if (Host) Host->CloseConnecting();
        wait.quit();
    });
    tick.start(20);
    const bool aborted = Host && Host->RunConnecting(Target);
    if (aborted && Stop) Stop();
    // (Also a host that shows no dialog, or one closed otherwise, waits here.)
    if (!done.load()) {
        if (!tick.isActive()) tick.start(20);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        if (!done.load() && !aborted && Stop) Stop();
    }
    worker.join();
    return aborted;
}

bool OnApplicationThread(const QObject* Owner) {
    return QCoreApplication::instance() && QThread::currentThread() == (Owner ? Owner->thread() : QCoreApplication::instance()->thread());
}

}  // namespace

void TRemoteConnection::OffThread(const std::function<void()>& Work) {
    if (!OnApplicationThread(this)) {
        Work();
        return;
    }
    std::exception_ptr error;
    const bool busy = WorkerBusy.exchange(true);
    // Only a quit of the whole program ends the wait before Work: the command under way is then cut.
    RunBeside(nullptr, QString(), Work, [this] {
        if (FSFTPConnect) FC.Sftp->Abort();
        else FC.Ftp->Abort();
    }, error);
    WorkerBusy = busy;
    if (error) std::rethrow_exception(error);
}

bool RunConnectBesideWindow(IRemoteHost& Host, const QString& Target, const std::function<void()>& Work,
                            const std::function<void()>& Stop) {
    if (!OnApplicationThread(nullptr)) {
        Work();
        return false;
    }
    std::exception_ptr error;
    const bool aborted = RunBeside(&Host, Target, Work, Stop, error);
    if (error && !aborted) std::rethrow_exception(error);
    return aborted;
}

bool TRemoteConnection::ConnectOffThread(const QString& Target, const std::function<void()>& Work) {
    if (QThread::currentThread() != thread()) {
        Work();
        return false;
    }
    const bool busy = WorkerBusy.exchange(true);
    struct TRestore {
        std::atomic<bool>& Busy;
        bool Was;
        ~TRestore() { Busy = Was; }
    } restore{WorkerBusy, busy};
    return RunConnectBesideWindow(FHost, Target, Work, [this] {
        FC.Ftp->Abort();
        FC.Ssh->Abort();
        FC.Sftp->Abort();
    });
}

bool TRemoteConnection::CheckFTPConnection() {
    if (FThread) return false;
    if (FSFTPConnect) {
        // While a worker uses the clients they are only looked at, never probed or closed.
        if (WorkerBusy.load()) return FC.Ssh->Connected() && FC.Sftp->Active();
        try {
            // A connection the server dropped (a cut, a restart) is made again once, beside the window thread.
            bool standing = false;
            OffThread([&] { standing = FC.Sftp->Alive(true); });
            if (!standing) OffThread([&] { SftpConnectAgain(); });
            return FC.Ssh->Connected() && FC.Sftp->Active();
        } catch (const Exception& e) {
            FHost.RemoteError(e.Message());
            return false;
        }
    }
    // While a worker uses the client (a sync, a folder transfer, a delete) the window only looks at it: a NOOP sent
    // from here would run beside the worker's transfer on the same handle.
    if (WorkerBusy.load()) return FC.Ftp->Connected();
    auto noop = [&] {
        bool up = false;
        OffThread([&] {
            try {
                FC.Ftp->Noop();
                up = true;
            } catch (const Exception&) {
            }
        });
        return up;
    };
    // At most one reconnect.
    if (FC.Ftp->Connected() && noop()) return true;
    if (!FTPReconnect()) return false;
    return noop();
}

void TRemoteConnection::SftpConnectAgain() {
    FC.Sftp->Disconnect();
    FC.Ssh->Connect();
    FC.Sftp->Initialize();
}

bool TRemoteConnection::FTPReconnect(bool UnderDialog) {
    const QString target = FRequest.User + u'@' + FRequest.Host + u':' + QString::number(FRequest.Port);
    if (FSFTPConnect) {
        if (!UnderDialog || FThread || WorkerBusy.load()) return CheckFTPConnection();
        try {
            if (ConnectOffThread(target, [&] { SftpConnectAgain(); })) return false;
        } catch (const Exception& e) {
            FHost.RemoteError(e.Message());
            return false;
        }
        return FC.Ssh->Connected() && FC.Sftp->Active();
    }
    FC.Ftp->Disconnect();
    if (FShared) {
        std::lock_guard l(FShared->M);
        FShared->Terminate = true;
        FShared->Cv.notify_all();
    }
    if (FThread && FThread->joinable()) {
        FC.Ftp->Abort();
        FThread->join();
    }
    FThread.reset();
    FConnected = false;
    FHost.RemoteStatus(Txt("FTP", "201", "Connecting..."));
    FTransferDataFTP = true;
    if (!FOldPublishPath.isEmpty())
        for (IRemotePanel* p : FPanels) p->SetFolder(FOldPublishPath);
    // The connect thread's hooks and its certificate question after the failed handshake, asked on this thread:
    // the user's time to answer never runs into the server's handshake time-out.
    FShared = std::make_shared<TShared>();
    SetUpHooks();
    try {
        // Beside the window thread: its certificate question comes to this thread handed over.
        const QString connecting = Txt("FTP", "201", "Connecting...");
        auto S = FShared;
        const auto connect = [&] { ConnectFtpAskingCertificate(S, connecting); };
        bool aborted = false;
        if (UnderDialog) aborted = ConnectOffThread(target, connect);
        else OffThread(connect);
        FConnected = !aborted && FC.Ftp->Connected();
    } catch (const Exception&) {
    }
    FTransferDataFTP = false;
    if (!FConnected) {
        FTPDisconnect();
        // (no "Connecting..." left standing in the status bar)
        FHost.RemoteStatus(Txt("FTP", "202", "Done"));
        return false;
    }
    try {
        if (!FOldPublishPath.isEmpty()) OffThread([&] { FC.Ftp->ChangeDir(FOldPublishPath); });
    } catch (const Exception&) {
    }
    FHost.RemoteStatus(Txt("FTP", "202", "Done"));
    return true;
}

void TRemoteConnection::FTPDisconnect() {
    Dates.reset();
    if (FSFTPConnect) {
        Log(QStringLiteral("Attempting to disconnect"));
        FC.Sftp->Disconnect();
        FC.Ssh->Disconnect();
    } else {
        FC.Ftp->Abort();
        FC.Ftp->Disconnect();
    }
    if (FShared) {
        std::lock_guard l(FShared->M);
        FShared->Terminate = true;
        FShared->Cv.notify_all();
    }
    if (FThread && FThread->joinable()) {
        FC.Ftp->Abort();
        FC.Ssh->Abort();
        FThread->join();
    }
    FThread.reset();
    FConnected = false;
    ResetPanels();
    FOldPublishPath.clear();
    FKeepAlive->stop();
    FTransferDataFTP = false;
    FLogOn = false;
}

void TRemoteConnection::ResetPanels() {
    for (IRemotePanel* p : FPanels) {
        p->SetServerLabel(QString());
        p->SetFolder(QStringLiteral("/"));
        p->ClearList();
        p->SetButtonsEnabled(false);
        p->SetSecure(false);
    }
}

void TRemoteConnection::Abort(const std::function<void()>& ConnectChoices) {
    if (FThread) {
        if (ConnectChoices) ConnectChoices();
        return;
    }
    if (FConnected && FSFTPConnect) {
        FAbortFTP = true;
        return;
    }
    if (FConnected && FTransferDataFTP) {
        FAbortFTP = true;
        FC.Ftp->Abort();
        // A worker in a transfer closes the connection itself (and removes an upload's part file first):
        // closing it under the worker would pull the handle from a running transfer.
        if (!WorkerBusy.load()) FC.Ftp->Disconnect();
    }
}

void TRemoteConnection::KeepFTPAliveTimerTimer() {
    if (WorkerBusy) return;
    if (!FTPConnected()) {
        FKeepAlive->stop();
        return;
    }
    if (FSFTPConnect) return;  // SSH keeps itself alive
    try {
        FC.Ftp->Noop();
    } catch (const Exception&) {
        FTPReconnect();
    }
}
