// A remote-connection host for tests against the suite's own servers: it accepts every certificate and host key
// once, asks nothing else, keeps the messages, and runs the connect wait as a plain event loop.
#pragma once

#include "app/remote/engine/RemoteConnection.h"

#include <QEventLoop>
#include <QStringList>

class TAcceptingRemoteHost : public IRemoteHost {
public:
    // ErrorsApart: errors go to Errors instead of Messages.
    explicit TAcceptingRemoteHost(bool ErrorsApart = false) : FErrorsApart(ErrorsApart) {}
    void RemoteStatus(const QString&) override {}
    void RemoteMessage(const QString& T) override { Messages << T; }
    void RemoteError(const QString& T) override { (FErrorsApart ? Errors : Messages) << T; }
    bool AskLogin(QString&, QString&) override { return false; }
    bool AskCertificate(const TRemoteCertInfo&) override { return true; }
    THostKeyAnswer AskHostKey(const TRemoteHostKey&, bool) override { return THostKeyAnswer::AcceptOnce; }
    bool AskPrompts(const QString&, const QString&, const QList<TRemotePrompt>&, QStringList&) override { return false; }
    int AskReconnect() override { return 1; }
    bool RunConnecting(const QString&) override {
        QEventLoop loop;
        FLoop = &loop;
        loop.exec();
        FLoop = nullptr;
        return false;
    }
    void CloseConnecting() override {
        if (FLoop) FLoop->quit();
    }
    void ShowCountdown(const QString&) override {}
    void ShowFailedLog(const QString&, const QStringList&) override {}
    QString TrustedFingerprint(const QString&) override { return QString(); }
    void StoreTrust(const QString&, const QString&) override {}
    QString Text(const QString&, const QString&, const QString& D) override { return D; }
    QStringList Messages, Errors;

private:
    bool FErrorsApart = false;
    QEventLoop* FLoop = nullptr;
};
