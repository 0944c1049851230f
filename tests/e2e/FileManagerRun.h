// The File Commander of the real program under Xvfb for the end-to-end suites: the page's controls as its last
// trace block gives them, the start and end of the program, and the SFTP profile of the suite's sshd with its first
// connection (the profile list and the host-key question).
#pragma once
#include "E2eSupport.h"
#include "tests/support/RemoteTestServers.h"

#include "app/remote/engine/RemoteProfiles.h"

#include <QProcess>
#include <QRect>
#include <QThread>

#include <functional>

namespace file_manager_run_e2e {

using namespace e2e;

struct TFileManagerRun : TProgramRun {
    // The lines of the page's last whole trace block: one still being written (no end line yet) is passed over,
    // or a control not yet written would be missing from it.
    QStringList Block() const {
        const QStringList lines = Trace().split(u'\n');
        QStringList open, whole;
        bool inBlock = false;
        for (const QString& line : lines) {
            const int at = line.indexOf(QLatin1String("FMPanel "));
            const QString item = at < 0 ? QString() : line.mid(at + 8).trimmed();
            if (item == QLatin1String("begin")) {
                open.clear();
                inBlock = true;
            } else if (!inBlock || at < 0) {
                continue;  // a line of another thread may fall inside a block
            } else if (item == QLatin1String("end")) {
                whole = open;
                inBlock = false;
            } else {
                open << item;
            }
        }
        return whole;
    }
    QString Page() const {
        for (const QString& l : Block())
            if (l.startsWith(QLatin1String("page "))) return l;
        return QString();
    }
    QRect Rect(const QString& Prefix) const {
        for (const QString& l : Block())
            if (l.startsWith(Prefix + QStringLiteral(" | Rect="))) return EditorRect(l);
        return QRect();
    }
    bool Has(const QString& Prefix) const { return Rect(Prefix).isValid(); }
    QPoint At(const QString& Prefix) const {
        const QRect r = Rect(Prefix);
        return r.isValid() ? QPoint(r.x() + 20, r.center().y()) : QPoint();
    }
    void KeysToPopup(const QStringList& K) { Xdotool(X.Display, QStringList{"key", "--clearmodifiers"} + K); }
    bool Wait(const std::function<bool()>& C, int Ms = 8000) { return WaitFor(C, Ms); }
    void Shot(const QString& Name) {
        if (Shots.isEmpty()) return;
        SaveScreenshot(X.Display, Shots + u'/' + Name + ".png");
    }
    bool Start() {
        Copy.Start(Q, {}, Copy.Environment("xcb", X.Display));
        if (!WaitFor([&] { return ReadAll(Copy.TraceFile()).contains("StartupTimer() - Done!"); }, 60000)) return false;
        if (!WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 20000)) return false;
        QThread::msleep(500);
        return true;
    }
    void Quit() {
        QuitByKeys(X.Display, Window, Q);
    }
};

// The profile "Box SFTP" on the suite's sshd, starting in Remote.
inline TEntry SuiteSftpProfile(QvRemoteServers& Servers, const QString& Remote) {
    TEntry sftp;
    sftp.Name = "Box SFTP";
    sftp.Address = "localhost";
    sftp.UserName = Servers.UserName();
    sftp.Password = Servers.Password();
    sftp.Server = 3;
    sftp.Port = Servers.SshPort();
    sftp.remote = Remote;
    return sftp;
}

// The same on the suite's plain vsftpd ("Box FTP", passive).
inline TEntry SuiteFtpProfile(QvRemoteServers& Servers, const QString& Remote) {
    TEntry ftp = SuiteSftpProfile(Servers, Remote);
    ftp.Name = "Box FTP";
    ftp.Address = "127.0.0.1";
    ftp.Server = 0;
    ftp.Port = Servers.FtpPort(QvFtpServerMode::Plain);
    ftp.Passive = true;
    return ftp;
}

// After Connect: the first profile of the profile list taken with Return, then sshd's key accepted (Space, Return);
// false when either window did not come.
inline bool ConnectWithFirstProfile(const QString& Display) {
    auto keys = [&](const QString& Key) { Xdotool(Display, {"key", "--clearmodifiers", Key}); };
    qulonglong list = 0;
    if (!WaitFor([&] { return (list = WindowByName(Display, "FTP Profiles")) != 0; }, 8000)) return false;
    QThread::msleep(400);
    Xdotool(Display, {"windowfocus", "--sync", QString::number(list)});
    keys("Return");
    qulonglong key = 0;
    if (!WaitFor([&] { return (key = WindowByName(Display, "Untrusted key")) != 0; }, 15000)) return false;
    QThread::msleep(300);
    Xdotool(Display, {"windowfocus", "--sync", QString::number(key)});
    keys("space");
    QThread::msleep(200);
    keys("Return");
    return true;
}

}  // namespace file_manager_run_e2e
