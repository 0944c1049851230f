// The cut upload of the end-to-end suites: a 40 MB file on the server replaced by another, the server's session
// process seen part-way into the temporary file, held still there, then killed. Over FTP the server takes it at a
// set pace (five seconds a file): unpaced over loopback it could go whole before a loaded machine ran the watcher.
#pragma once
#include "tests/support/RemoteTestServers.h"

#include "app/remote/engine/RemoteProfiles.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <future>

namespace cut_upload_e2e {

inline constexpr qsizetype kCutSize = 40 * 1024 * 1024;

// Size bytes whose pattern differs with Seed.
inline QByteArray Pattern(qsizetype Size, char Seed) {
    // Through the raw pointer: the suites are built without optimisation, where b[i] checks for a detach per byte.
    QByteArray b(Size, Qt::Uninitialized);
    char* p = b.data();
    for (qsizetype i = 0; i < Size; ++i) p[i] = char((i * 131 + Seed) & 0xFF);
    return b;
}

// The vsftpd the FTP cut uploads go to.
inline constexpr QvFtpServerMode kCutFtpMode = QvFtpServerMode::Paced;

// Why the suite's sshd (Sftp) or paced vsftpd cannot be used; empty when it can.
inline QString CutSkipReason(QvRemoteServers& S, bool Sftp) { return Sftp ? S.SshSkipReason() : S.FtpSkipReason(); }

inline int CutPort(QvRemoteServers& S, bool Sftp) { return Sftp ? S.SshPort() : S.FtpPort(kCutFtpMode); }

// A profile on the suite's sshd (SFTP) or paced vsftpd (passive FTP).
inline TEntry CutProfile(QvRemoteServers& S, bool Sftp, const QString& Name) {
    TEntry e;
    e.Name = Name;
    e.Address = QStringLiteral("localhost");
    e.UserName = S.UserName();
    e.Password = S.Password();
    e.Server = Sftp ? 3 : 0;
    e.Port = CutPort(S, Sftp);
    e.Passive = true;
    return e;
}

struct TCut {
    qint64 PartWay = -1;  // the size Temporary was held at (<= 0: the upload was not seen)
    int Killed = 0;       // the session processes killed
};

// Waits for the upload into Temporary (Whole bytes when complete), holds the server's sessions part-way, then
// kills them (also when it was not seen, so that no session stays held).
inline TCut CutPartWay(QvRemoteServers& S, bool Sftp, const QString& Temporary, qint64 Whole = kCutSize) {
    TCut c;
    // The upload begins once the program has connected and planned it: minutes at most on a loaded machine.
    c.PartWay = S.HoldSessionsPartWay(Sftp, kCutFtpMode, Temporary, Whole, 180000);
    c.Killed = Sftp ? S.KillSshSessions(SIGKILL) : S.KillFtpSessions(kCutFtpMode, SIGKILL);
    return c;
}

// CutPartWay on a thread of its own, watching already: for an upload that a click starts and that over loopback
// may end before the click's own wait has.
inline std::future<TCut> CutWhenSeen(QvRemoteServers& S, bool Sftp, const QString& Temporary, qint64 Whole = kCutSize) {
    return std::async(std::launch::async, [&S, Sftp, Temporary, Whole] { return CutPartWay(S, Sftp, Temporary, Whole); });
}

}  // namespace cut_upload_e2e
