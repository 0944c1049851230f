// The real servers of the remote tests, started by the suite itself on loopback: vsftpd (plain, explicit and
// implicit TLS, TLS 1.1 only, client certificate required, slowed, plain on ::1) and OpenSSH's sshd, each on a
// free high port with a configuration, a temporary root and keys made at test time. Never the system services.
// A server starts on first use and all stop when the suite's process ends (each with the sessions it forked: a
// server runs in a process group of its own).
//
// The servers log real system users in, so the fixture adds a throw-away user (password and authorized key) when
// it runs as root and removes it at the end (also one left behind by a killed run); otherwise Skip() says why.
#pragma once

#include <QString>
#include <QStringList>

enum class QvFtpServerMode { Plain, ExplicitTls, ImplicitTls, Tls11Only, ClientCert, Slow, PlainV6, ExpiredCert, OtherHostCert, Paced };

class QvRemoteServers {
public:
    static QvRemoteServers& Get();

    // Empty when the servers can run; else the reason (no vsftpd/sshd/openssl binary, not root).
    QString FtpSkipReason() const;
    QString SshSkipReason() const;

    // (Each of these makes the user first, so that its folder exists; empty when it cannot be made.)
    QString UserName() const;
    QString Password() const;
    // The user's home: the FTP and SFTP login folder (a folder of the fixture's temporary tree).
    QString Home() const;
    // The user's private key (OpenSSH format, no passphrase) whose public half is authorized.
    QString UserKeyFile() const;
    // Adds a public key line ("type base64 comment") to the test user's authorized keys.
    void AuthorizeKey(const QByteArray& PublicLine);

    // The port of the server in that mode, started on first use; 0 when it could not start (LastError says why).
    int FtpPort(QvFtpServerMode Mode);
    int SshPort();
    QString LastError() const { return FLastError; }
    // The server's certificate (PEM), usable as a trust anchor; the client certificate and key the
    // client-certificate server accepts.
    QString ServerCertFile() const;
    QString ClientCertFile() const;
    QString ClientKeyFile() const;
    // Adds a client certificate (PEM) to those the client-certificate server trusts; the server restarts on
    // its next use.
    void TrustClientCert(const QString& PemFile);
    // The public half of sshd's current host key.
    QString SshHostKeyPub() const;
    // SHA-256 fingerprint of the server certificate in the "aa:bb:..." form.
    QString ServerCertSha256() const;

    // Gives a file or folder tree made by the suite to the test user, so that the servers' sessions may change it.
    void GiveToUser(const QString& Path) const;

    // Kills the server (and its running sessions) at once; the next FtpPort/SshPort starts it again.
    void KillFtp(QvFtpServerMode Mode);
    void KillSsh();
    // Cuts every running session of that server (their processes killed) while the server goes on listening:
    // a connection lost in the middle of a command. Another signal instead (SIGSTOP: the sessions hold still, so
    // that a transfer seen part-way stays part-way until the cut). Returns how many processes got the signal.
    int KillFtpSessions(QvFtpServerMode Mode, int Signal = 9);
    int KillSshSessions(int Signal = 9);
    // Holds every running session of that server (SIGSTOP to the half that its transfer commands wait on, so that
    // a session reads the next command and then waits) and returns the processes, for SIGCONT later.
    std::vector<pid_t> HoldFtpSessions(QvFtpServerMode Mode);
    // Waits up to TimeoutMs for those processes to end (a session that got on with its command and then found its
    // client gone); whether they did.
    static bool WaitForSessionsEnd(const std::vector<pid_t>& Pids, int TimeoutMs = 60000);
    // For a transfer into File on the server (sshd's sessions, or vsftpd's in Mode): waits up to TimeoutMs for
    // File to hold bytes, then holds the sessions still (SIGSTOP) at once, while File holds some but not all of
    // Whole bytes (their processes are followed all along, so that the stop is one kill() each). The size File was
    // held at: between 1 and Whole - 1
    // when it worked (the sessions then stay stopped until killed), else 0 or Whole with the sessions running.
    qint64 HoldSessionsPartWay(bool Ssh, QvFtpServerMode Mode, const QString& File, qint64 Whole, int TimeoutMs = 30000);
    // Restarts sshd on the same port with OpenSSH's sftp-server program and these options of it ("-l INFO" logs
    // every request, "-P posix-rename" refuses the atomic replace); "" for sshd's own SFTP server again.
    void SetSftpOptions(const QString& Options);
    // What the sftp-server program of those options logged so far.
    QString SftpLog() const;
    // Restarts sshd on the same port, with a new host key when asked.
    void RestartSsh(bool NewHostKey);

    ~QvRemoteServers();

private:
    QvRemoteServers();
    struct TImpl;
    TImpl* D;
    QString FLastError;
};
