// The mail hand-off through xdg-email.
#include "MapiControl.h"

#include <QProcess>

#include <algorithm>

TMapiControl::TMapiControl() = default;

void TMapiControl::Reset() {
    Subject.clear();
    Body.clear();
    FromName.clear();
    FromAdress.clear();
    Recipients.clear();
    CopyTo.clear();
    BlindCopyTo.clear();
    AttachedFiles.clear();
    FDisplayFileName.clear();
}

QString TMapiControl::DisplayNameOf(const QString& Path) {
    qsizetype cut = -1;
    for (QChar c : {u'\\', u':', u'/'}) cut = std::max(cut, Path.lastIndexOf(c));
    return Path.mid(cut + 1);
}

QStringList TMapiControl::Arguments() const {
    QStringList args{QStringLiteral("--utf8")};
    if (!Subject.isEmpty()) args << QStringLiteral("--subject") << Subject;
    if (!Body.isEmpty()) args << QStringLiteral("--body") << Body;
    for (const QString& c : CopyTo) args << QStringLiteral("--cc") << c;
    for (const QString& b : BlindCopyTo) args << QStringLiteral("--bcc") << b;
    for (const QString& f : AttachedFiles) args << QStringLiteral("--attach") << f;
    // An address that begins with "-" would be read as an option: it is no address, and is left out.
    for (const QString& r : Recipients)
        if (!r.trimmed().isEmpty() && !r.trimmed().startsWith(u'-')) args << r.trimmed();
    return args;
}

void TMapiControl::Sendmail() {
    if (!AttachedFiles.isEmpty()) {
        FDisplayFileName.clear();
        for (const QString& f : AttachedFiles) FDisplayFileName << DisplayNameOf(f);
    }
    QProcess p;
    p.setProgram(Program);
    p.setArguments(Arguments());
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    if (!p.waitForStarted(10000)) {
        // No xdg-email: the desktop has no way to take the mail.
        if (OnUserAbort) OnUserAbort(this);
        return;
    }
    p.waitForFinished(-1);
    const int code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (code == 0) {
        if (OnSuccess) OnSuccess(this);
    } else if (code == 3) {
        // xdg-email's "a required tool could not be found": no mail program.
        if (OnUserAbort) OnUserAbort(this);
    } else if (OnMapiError) {
        OnMapiError(this, code);
    }
}
