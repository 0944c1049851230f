#include "RemoteTransfer.h"

#include <QLocale>

#include "RemoteConnection.h"
#include "RemoteProfiles.h"
#include "HandOver.h"
#include "common/MemIni.h"
#include "platform/remote/FtpClient.h"
#include "platform/remote/SshClient.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>

bool ParseEntry(const QString& Line, bool Download, QString& Profile, QString& Remote, QString& Local) {
    Profile.clear();
    Remote = QStringLiteral("/");
    Local.clear();
    const qsizetype q = Line.indexOf(u'?');
    if (q < 0) return false;
    Local = Line.mid(q + 1);
    QString head = Line.left(q);
    if (!head.contains(u'|') && Download) {
        const qsizetype c = head.indexOf(u':');
        if (c >= 0) head[c] = u'|';
    }
    const qsizetype bar = head.indexOf(u'|');
    if (bar < 0) return false;
    Profile = head.left(bar);
    Remote = head.mid(bar + 1);
    return !Profile.isEmpty() && !Remote.isEmpty() && !Local.isEmpty();
}

TRemoteRequest RequestFromProfile(const TEntry& e, const QString& DataFolder) {
    TRemoteRequest r;
    r.Kind = e.Server == 1 ? TRemoteKind::FtpsExplicit : e.Server == 2 ? TRemoteKind::FtpsImplicit
             : e.Server == 3 ? TRemoteKind::Sftp : TRemoteKind::Ftp;
    r.Host = StripFtpScheme(e.Address);
    if (r.Host == QLatin1String("localhost")) r.Host = QStringLiteral("127.0.0.1");
    r.Port = e.Port > 0 ? e.Port : (r.Kind == TRemoteKind::Sftp ? 22 : 21);
    r.User = e.UserName;
    r.Password = e.Password;
    r.Passive = e.Passive || e.FastTrack;
    r.ExtendedPassive = e.FastTrack || e.IPv6;
    r.IPv6 = e.IPv6 || e.FastTrack;
    r.ClearDataChannel = e.DataChannel;
    r.ClearCommandChannel = e.CmdChannel;
    r.ProxyKind = e.ProxyType;
    if (e.ProxyType != 0 && !e.UseSystemProxySettings) {
        r.ProxyHost = e.ProxyHost;
        r.ProxyPort = e.ProxyPort.toInt();
    }
    r.ProxyUser = e.ProxyUser;
    r.ProxyPassword = e.ProxyPass;
    r.SshLogin = e.PasswordSSH;
    // The client certificate of an FTPS profile comes from the certificate list.
    const QString certs = DataFolder + QStringLiteral("/Data/ssl_certificates.ini");
    if (r.Kind != TRemoteKind::Ftp && r.Kind != TRemoteKind::Sftp && !e.CertSSL.isEmpty() &&
        e.CertSSL != QLatin1String("NONE") && QFileInfo(certs).isFile()) {
        TMemIniFile ini(certs, 0);
        r.ClientCertFile = ini.ReadString(e.CertSSL, QStringLiteral("CER"), QString());
        r.ClientKeyFile = ini.ReadString(e.CertSSL, QStringLiteral("KEY"), QString());
        const QString pw = ini.ReadString(e.CertSSL, QStringLiteral("Password"), QString());
        r.ClientKeyPassword = pw.isEmpty() ? QString() : DecipherPassword(pw);
    }
    return r;
}

struct TSingleTransferThread::TShared {
    std::mutex M;
    std::condition_variable Cv;
    bool Terminate = false;
    TFtpClient* Ftp = nullptr;
    TScSSHClient* Ssh = nullptr;
    QStringList Connections;
};

TSingleTransferThread::TSingleTransferThread(TKind Kind, ISingleTransferHost& Host, const QString& DataFolder,
                                             std::atomic<bool>& Abort)
    : FKind(Kind), FHost(Host), FDataFolder(DataFolder), FAbort(Abort) {}

TSingleTransferThread::~TSingleTransferThread() {
    Terminate();
    if (FThread && FThread->joinable()) FThread->join();
}

void TSingleTransferThread::Terminate() {
    if (!FShared) return;
    std::lock_guard l(FShared->M);
    FShared->Terminate = true;
    if (FShared->Ftp) FShared->Ftp->Abort();
    if (FShared->Ssh) FShared->Ssh->Abort();
    FShared->Cv.notify_all();
}

void TSingleTransferThread::SetRequest(const QString& Profile, const TRemoteRequest& Request, int Resumes,
                                       const QString& AcceptedKey) {
    FGivenProfile = Profile;
    FGivenRequest = Request;
    FGivenResumes = Resumes;
    FGivenAcceptedKey = AcceptedKey;
    FHasGiven = !Profile.isEmpty();
}

QStringList TSingleTransferThread::Connections() const {
    if (!FShared) return {};
    std::lock_guard l(FShared->M);
    return FShared->Connections;
}

QString TSingleTransferThread::Txt(const char* Section, const char* Key, const char* Default) {
    const QString s = QString::fromLatin1(Section), k = QString::fromLatin1(Key), d = QString::fromUtf8(Default);
    if (!FShared) return d;
    return HandOver<QString>(FShared, [this, s, k, d] { return FHost.Text(s, k, d); }, d);
}

template <typename T>
T TSingleTransferThread::HandOver(const std::shared_ptr<TShared>& S, std::function<T()> Ask, T Fallback) {
    return RemoteHandOver::Ask<T>(FPost, S, std::move(Ask), std::move(Fallback));
}

void TSingleTransferThread::Start(const QStringList& Lines, TDone Done) {
    if (FThread && FThread->joinable()) FThread->join();
    QStringList sorted = Lines;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    FDone = std::move(Done);
    FShared = std::make_shared<TShared>();
    FRunning = true;
    auto S = FShared;
    FThread = std::make_unique<std::thread>([this, S, sorted] { Run(S, sorted); });
}

QString LocalPartFile(const QString& Local) {
    const QFileInfo fi(Local);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".qvpart");
}

namespace {

bool ReplaceWith(const QString& Temp, const QString& Local, QString& Error) {
    if (std::rename(QFile::encodeName(Temp).constData(), QFile::encodeName(Local).constData()) != 0) {
        Error = QStringLiteral("Cannot replace %1").arg(Local);
        QFile::remove(Temp);
        return false;
    }
    return true;
}

void SetLocalTime(const QString& Path, const QDateTime& Time) {
    if (!Time.isValid()) return;
    QFile f(Path);
    if (f.open(QIODevice::ReadWrite)) f.setFileTime(Time, QFileDevice::FileModificationTime);
}

qint64 RemoteSize(TFtpClient& C, const QString& Remote) {
    try {
        return C.Size(Remote);
    } catch (const Exception&) {
        return -1;
    }
}

}  // namespace

void TSingleTransferThread::Run(std::shared_ptr<TShared> S, QStringList Lines) {
    const bool download = FKind == TKind::Get;
    QStringList errors;
    auto stopped = [&] {
        std::lock_guard l(S->M);
        return S->Terminate;
    };
    std::unique_ptr<TFtpClient> ftp;
    std::unique_ptr<TScSSHClient> ssh;
    std::unique_ptr<TScSFTPClient> sftp;
    TScFileStorage keys;
    keys.Path = FDataFolder + QStringLiteral("/Data/Cert");
    QString previous = QStringLiteral("-1"), failedProfile, failedError;
    TEntry entry;
    auto dropClients = [&] {
        {
            std::lock_guard l(S->M);
            S->Ftp = nullptr;
            S->Ssh = nullptr;
        }
        if (sftp) sftp->Disconnect();
        if (ssh) ssh->Disconnect();
        if (ftp) ftp->Disconnect();
        sftp.reset();
        ssh.reset();
        ftp.reset();
    };
    const QString profiles = ProfilesFilePath(FDataFolder);
    for (int i = 0; i < Lines.size() && !stopped(); ++i) {
        // Abort ends the run after the file being transferred.
        if (FAbort.load()) break;
        // The counter shows the file: "n of m files".
        FPost.Post([this, S, i, n = int(Lines.size())] {
            {
                std::lock_guard l(S->M);
                if (S->Terminate) return;
            }
            FHost.Progress(0, n, i);
        });
        QString name, remote, local;
        const QString line = Lines[i];
        if (!ParseEntry(line, download, name, remote, local)) {
            errors << line + QStringLiteral(": not a transfer entry");
            continue;
        }
        // As the user knows the file: its path and the profile (the entry's "profile|path" form is ours).
        const QString what = remote + QStringLiteral(" (") + name + u')';
        // A profile that could not connect fails its own lines only.
        if (name == failedProfile) {
            errors << what + QStringLiteral(": ") + failedError;
            continue;
        }
        const bool same = name == previous && (ftp || ssh);
        if (!same) {
            dropClients();
            entry = TEntry();
            QString error;
            try {
                const bool given = FHasGiven && name == FGivenProfile;
                if (given) entry.Resumes = FGivenResumes;
                else if (!QFileInfo::exists(profiles) || !LoadProfile(profiles, name, entry))
                    throw ERemoteError(QStringLiteral("The connection profile \"%1\" does not exist.").arg(name));
                TRemoteRequest r = given ? FGivenRequest : RequestFromProfile(entry, FDataFolder);
                if (r.Password.isEmpty() && (r.Kind != TRemoteKind::Sftp || r.SshLogin != 0)) {
                    const QString title = Txt("FTP", "209", "Enter a password"), prompt = Txt("FTP", "210", "Password");
                    r.Password = HandOver<QString>(S, [this, title, prompt] {
                        QString v;
                        return FHost.AskPassword(title, prompt, v) ? v : QString();
                    }, QString());
                }
                {
                    std::lock_guard l(S->M);
                    S->Connections << name;
                }
                if (r.Kind == TRemoteKind::Sftp) {
                    ssh = std::make_unique<TScSSHClient>();
                    sftp = std::make_unique<TScSFTPClient>();
                    if (r.SshLogin == 0 && !(given && !r.SshPrivateKeyFile.isEmpty())) {
                        const QString key = keys.PrivateKeyFile(entry.CertSSH);
                        if (key.isEmpty()) throw ESSHError(QStringLiteral("Private key can not be empty"));
                        r.SshPrivateKeyFile = key;
                    }
                    ssh->Apply(r);
                    ssh->Timeout = 10;
                    ssh->KeyStorage = &keys;
                    // The key name of the shared connection: a new or changed key asks, a changed one is
                    // never accepted silently.
                    const QString keyName = TScFileStorage::HostKeyName(r.Host, name);
                    // A new key the user accepted for the shared connection's present session is not asked about
                    // again (a changed one always is).
                    const QString accepted = given ? FGivenAcceptedKey : QString();
                    ssh->OnServerKeyValidate = [this, S, &keys, keyName, accepted, host = r.Host, port = r.Port](const TRemoteHostKey& Key) {
                        const int standing = TRemoteConnection::HostKeyStanding(keys, keyName, host, port, Key);
                        if (standing == 1) return true;
                        if (standing == 0 && !accepted.isEmpty() && accepted == keyName + u'|' + Key.PublicKeyBase64) return true;
                        const bool changed = standing < 0;
                        struct TA {
                            bool Ok = false, Store = false;
                        };
                        const TA a = HandOver<TA>(S, [this, Key, changed] {
                            TA o;
                            o.Ok = FHost.AcceptHostKey(Key, changed, o.Store);
                            return o;
                        }, TA{});
                        if (a.Ok && a.Store) keys.StoreHostKey(keyName, Key);
                        return a.Ok;
                    };
                    ssh->OnAuthenticationPrompt = [this, S, pw = r.Password](const QString& N, const QString& I,
                                                                           const QList<TRemotePrompt>& P, QStringList& A) {
                        if (TRemoteConnection::AnswersWithoutAsking(P, pw, A)) return true;
                        struct TO {
                            bool Ok = false;
                            QStringList A;
                        };
                        const TO o = HandOver<TO>(S, [this, N, I, P] {
                            TO t;
                            t.Ok = FHost.AskPrompts(N, I, P, t.A);
                            return t;
                        }, TO{});
                        A = o.A;
                        return o.Ok;
                    };
                    {
                        std::lock_guard l(S->M);
                        S->Ssh = ssh.get();
                    }
                    ssh->Connect();
                    sftp->SSHClient = ssh.get();
                    sftp->Initialize();
                } else {
                    ftp = std::make_unique<TFtpClient>();
                    // An untrusted certificate passes only with the trust the user stored for the profile.
                    const QString trusted = HandOver<QString>(S, [this, name] { return FHost.TrustedFingerprint(name); }, QString());
                    ftp->OnVerifyCertificate = [trusted](const TRemoteCertInfo& Info) {
                        return !Info.Sha256Fingerprint.isEmpty() && Info.Sha256Fingerprint == trusted;
                    };
                    {
                        std::lock_guard l(S->M);
                        S->Ftp = ftp.get();
                    }
                    try {
                        ftp->Connect(r);
                    } catch (const Exception& e) {
                        if (r.Kind != TRemoteKind::Ftp && e.Message().contains(QStringLiteral("certificate"), Qt::CaseInsensitive))
                            throw ERemoteError(e.Message() + QStringLiteral(" - connect once from the remote files panel to accept the "
                                                                            "server's certificate."));
                        throw;
                    }
                }
            } catch (const Exception& e) {
                error = e.Message();
            }
            if (!error.isEmpty() || stopped()) {
                dropClients();
                failedProfile = name;
                failedError = error;
                errors << what + QStringLiteral(": ") + error;
                previous = name;
                continue;
            }
        }
        previous = name;
        FPost.Post([this, S, remote, download] {
            {
                std::lock_guard l(S->M);
                if (S->Terminate) return;
            }
            FHost.FileStarted(remote, download);
        });
        QString error;
        bool ok = false;
        // The bytes for the transfer dialog a few times a second; Abort stops the transfer under way (the
        // clients check their own flag on every block), not only the files after it.
        QElapsedTimer clock;
        clock.start();
        qint64 shownAt = -1;
        const TRemoteProgressHook bytes = [&](qint64 Done, qint64 Total) {
            if (FAbort.load()) {
                if (ftp) ftp->Abort();
                if (ssh) ssh->Abort();
                if (sftp) sftp->Abort();
            }
            const qint64 now = clock.elapsed();
            if (shownAt >= 0 && now - shownAt < 200 && Done != Total) return;
            shownAt = now;
            const qint64 rate = now > 0 ? Done * 1000 / now : 0;
            FPost.Post([this, S, Done, Total, rate] {
                {
                    std::lock_guard l(S->M);
                    if (S->Terminate) return;
                }
                FHost.Bytes(Done, Total, rate);
            });
        };
        if (sftp) sftp->OnProgress = bytes;
        if (ftp) ftp->OnProgress = bytes;
        struct TUnhook {  // (the clients may have been dropped by then)
            std::unique_ptr<TScSFTPClient>& S;
            std::unique_ptr<TFtpClient>& F;
            ~TUnhook() {
                if (S) S->OnProgress = nullptr;
                if (F) F->OnProgress = nullptr;
            }
        } unhook{sftp, ftp};
        if (sftp) {
            ok = TransferSftp(*sftp, remote, local, error);
            // A broken SSH session is made again for the next line of the profile.
            if (!ok) dropClients();
        } else if (ftp) {
            ok = TransferFtp(S, *ftp, remote, local, entry.Resumes, error);
            if (!ok && !ftp->Connected()) dropClients();
        }
        if (ok) {
            Lines[i] = download ? QStringLiteral("+") + line : name + u'|' + remote;
            const QString done = local;
            FPost.Post([this, S, done] {
                {
                    std::lock_guard l(S->M);
                    if (S->Terminate) return;
                }
                FHost.FileDone(done);
            });
        } else if (!FAbort.load()) {
            errors << what + QStringLiteral(": ") + error;  // (an aborted file is no failure to tell about)
        }
    }
    dropClients();
    FPost.Post([this, S, Lines, errors] {
        {
            std::lock_guard l(S->M);
            if (S->Terminate) return;
        }
        FRunning = false;
        if (FDone) FDone(Lines, errors);
    });
}

bool TSingleTransferThread::TransferSftp(TScSFTPClient& C, const QString& Remote, const QString& Local, QString& Error) {
    try {
        if (FKind == TKind::Get) {
            const QString part = LocalPartFile(Local);
            C.DownloadFile(Remote, part, 0);
            const QDateTime t = C.Stat(Remote).Modified;
            if (!ReplaceWith(part, Local, Error)) return false;
            SetLocalTime(Local, t);
        } else {
            // The client writes a temporary name beside the file and renames it over the file when complete.
            C.UploadFile(Local, Remote, 0);
            SetLocalTime(Local, C.Stat(Remote).Modified);
        }
        return true;
    } catch (const Exception& e) {
        Error = e.Message();
        if (FKind == TKind::Get) QFile::remove(LocalPartFile(Local));
        return false;
    }
}

bool TSingleTransferThread::UploadCreatingFolders(TFtpClient& C, const QString& Remote, const QString& Local,
                                                  QString& Error) {
    try {
        const QString start = C.RetrieveCurrentDir();
        const qsizetype at = Remote.indexOf(start);
        if (start.isEmpty() || at < 0) {
            Error = QStringLiteral("%1 is not below the start folder %2").arg(Remote, start);
            return false;
        }
        QString rest = Remote.mid(at + start.size());
        if (rest.startsWith(u'/')) rest.remove(0, 1);
        QStringList parts = rest.split(u'/');
        parts.removeLast();  // the file name
        for (const QString& p : parts) {
            if (p.isEmpty() || p == QLatin1String("..") || p == QLatin1String(".")) continue;
            bool listed = false;
            try {
                for (const TRemoteEntry& e : C.List()) listed = listed || e.Name == p;
            } catch (const Exception&) {
            }
            if (!listed) try {
                    C.MakeDir(p);
                } catch (const Exception&) {
                }
            try {
                C.ChangeDir(p);
            } catch (const Exception&) {
            }
        }
        C.ChangeDir(start);
        C.SetBinary(true);
        C.Put(Local, Remote, false);
        return true;
    } catch (const Exception& e) {
        Error = e.Message();
        return false;
    }
}

bool TSingleTransferThread::TransferFtp(const std::shared_ptr<TShared>& S, TFtpClient& C, const QString& Remote,
                                        const QString& Local, int ResumeMax, QString& Error) {
    const bool download = FKind == TKind::Get;
    const QString part = download ? LocalPartFile(Local) : QString();
    const qint64 localSize = download ? -1 : QFileInfo(Local).size();
    bool resume = false;
    int count = 0, attempts = 0;
    bool done = false;
    auto stopped = [&] {
        std::lock_guard l(S->M);
        return S->Terminate;
    };
    auto status = [&] {
        const QString text = resume && ResumeMax >= count
                                 ? Txt("FTP", "13031", "Resume Upload") + QStringLiteral(" %1 of %2").arg(count).arg(ResumeMax)
                                 : Txt("FTP", "13026", "Transferring files...");
        FPost.Post([this, S, text] {
            {
                std::lock_guard l(S->M);
                if (S->Terminate) return;
            }
            FHost.Status(text);
        });
    };
    // The server's size of the file when it tells it: the check that the whole file went through.
    auto verified = [&](qint64 Expected) {
        const qint64 remote = RemoteSize(C, Remote);
        return remote < 0 || remote == Expected;
    };
    auto message = [&](const QString& Text) { HandOver<bool>(S, [this, Text] { FHost.Message(Text); return true; }, false); };
    C.SetBinary(true);
    while (!done && !stopped()) {
        if (attempts > 0 && (!resume || count >= ResumeMax || FAbort.load())) break;
        if (attempts > 0) ++count;
        ++attempts;
        status();
        try {
            if (OnAttempt && !OnAttempt(attempts)) throw ERemoteError(QStringLiteral("The attempt was refused."));
            if (download) {
                C.Get(Remote, part, resume);
                if (!verified(QFileInfo(part).size())) {
                    QThread::msleep(1000);
                    C.Get(Remote, part, false);
                    if (!verified(QFileInfo(part).size())) {
                        message(QStringLiteral("Failed to download the file from server!"));
                        Error = QStringLiteral("The downloaded file does not match the server's file.");
                        resume = true;
                        continue;
                    }
                }
            } else {
                C.Put(Local, Remote, false);  // never appended: the server keeps its old file until a whole one replaces it
                if (!verified(localSize)) {
                    QThread::msleep(1000);
                    C.Put(Local, Remote, false);
                    if (!verified(localSize)) {
                        message(QStringLiteral("Failed to upload the file to server!"));
                        Error = QStringLiteral("The server's file does not match the local copy.");
                        break;
                    }
                }
            }
            done = true;
        } catch (const Exception& e) {
            Error = e.Message();
            resume = true;
            // The first failed upload may miss folders below the start folder (then the server has no file of
            // that name; a partly stored file is resumed instead).
            if (!download && attempts == 1 && C.Connected() && RemoteSize(C, Remote) < 0) {
                QString e2;
                if (UploadCreatingFolders(C, Remote, Local, e2) && verified(localSize)) done = true;
            }
            if (!done && !stopped()) QThread::msleep(download ? 200 : 500);
        }
    }
    FLastAttempts = attempts;
    if (!done) {
        if (download) QFile::remove(part);
        if (Error.isEmpty()) Error = QStringLiteral("The transfer was not completed.");
        return false;
    }
    QDateTime t;
    try {
        t = C.FileDate(Remote);
    } catch (const Exception&) {
    }
    if (download) {
        if (!ReplaceWith(part, Local, Error)) return false;
    }
    SetLocalTime(Local, t);
    Error.clear();
    return true;
}

QString TransferBytesText(qint64 Done, qint64 Total, qint64 PerSecond, const QString& Of) {
    const QLocale l;
    QString text = l.formattedDataSize(Done);
    if (Total > 0) text += u' ' + Of + u' ' + l.formattedDataSize(Total);
    if (PerSecond > 0) text += QStringLiteral(" (%1/s)").arg(l.formattedDataSize(PerSecond));
    return text;
}

void TByteRate::Start(const QString& File) {
    FFile = File;
    FClock.start();
    FShown = FStarted = -1;
}

bool TByteRate::Take(qint64 Done, qint64 Total, qint64& Rate) {
    if (!FClock.isValid()) return false;
    const qint64 now = FClock.elapsed();
    if (FStarted < 0) FStarted = Done;
    if (FShown >= 0 && now - FShown < 200 && Done != Total) return false;
    FShown = now;
    Rate = now > 0 ? (Done - FStarted) * 1000 / now : 0;
    return true;
}
