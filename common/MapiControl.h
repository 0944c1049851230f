// The mail hand-off to the desktop's mail program: the message's texts, recipients and attachments go to
// xdg-email as an argument list (never through a shell); the mail program opens its compose window with them
// and sends nothing by itself. Outcomes come as events: OnSuccess, OnUserAbort (also when no mail program or no
// xdg-email exists), OnMapiError with the hand-off's exit code. Blocks until xdg-email returns: call it on a
// worker thread.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TMapiControl {
public:
    TMapiControl();

    QString Subject, Body, FromName, FromAdress;
    QStringList Recipients, CopyTo, BlindCopyTo, AttachedFiles;
    // The names the attachments are shown with, rebuilt by Sendmail.
    const QStringList& DisplayFileName() const { return FDisplayFileName; }
    // Kept as settings: desktop mail programs always show their compose window.
    bool ShowDialog = false;
    bool UseAppHandle = false;

    std::function<void(TMapiControl* Sender)> OnSuccess, OnUserAbort;
    std::function<void(TMapiControl* Sender, int ErrCode)> OnMapiError;

    // The program that takes the mail (tests put a fake one in).
    QString Program = QStringLiteral("xdg-email");

    void Reset();
    void Sendmail();
    // The argument list Sendmail hands over.
    QStringList Arguments() const;
    // The file name part of a path: after the last "\", ":" or "/".
    static QString DisplayNameOf(const QString& Path);

private:
    QStringList FDisplayFileName;
};
