#include "app/startpage/UpdateCheck.h"
#include "common/MemIni.h"

#include <QFile>
#include <QStringDecoder>

#include <nettle/eddsa.h>
#include <nettle/sha2.h>

namespace UpdateCheck {

namespace {

QString Decode(const QByteArray& Data) {
    if (Data.startsWith("\xFF\xFE") || Data.startsWith("\xFE\xFF")) {
        QStringDecoder d(Data.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return d(Data.mid(2));
    }
    if (Data.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(Data.mid(3));
    return QString::fromUtf8(Data);
}

QStringList Lines(const QString& Text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << Text.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < n && Text.at(i + 1) == QLatin1Char('\n')) ++i;
            start = i + 1;
        }
    }
    if (start < n) lines << Text.mid(start);
    return lines;
}

QByteArray FromHex(const QString& Hex, int Bytes) {
    const QString h = Hex.trimmed();
    if (h.size() != Bytes * 2) return {};
    for (QChar c : h)
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))) return {};
    return QByteArray::fromHex(h.toLatin1());
}

}  // namespace

int TVersionFile::Number(const QString& Key) const {
    bool ok = false;
    const int v = Text(Key).trimmed().toInt(&ok, 10);
    return ok ? v : 0;
}

TVersionFile ReadVersionFile(const QByteArray& Data) {
    TVersionFile f;
    const QString text = Decode(Data);
    const QStringList lines = Lines(text);
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed().toLower();
        if (key.isEmpty() || f.Values.contains(key)) continue;
        f.Values.insert(key, line.mid(eq + 1));
    }
    static const QString marker = QStringLiteral("[RecentChanges]");
    // The text of all lines joined with CR LF, from right after the marker.
    const QString joined = lines.join(QStringLiteral("\r\n"));
    const qsizetype at = joined.indexOf(marker);
    f.ChangeLog = at >= 0 ? joined.mid(at + marker.size()) : joined;
    return f;
}

bool IsIncremental(int Newest, int Build) {
    if (Newest < 1000) return false;
    if (Newest % 100 == 0) return false;
    return Newest - Newest % 100 <= Build && Build < Newest;
}

TUpdateResult Evaluate(const TVersionFile& File, int Build, const TUpdateSettings& Settings, bool Automatic,
                       bool DialogVisible, bool HaveAnswer, const QString& ErrorMessage, const TTextFunc& Text) {
    TUpdateResult r;
    auto text = [&](const char* Section, const char* Key) {
        return Text ? Text(QString::fromLatin1(Section), QString::fromLatin1(Key)) : QString();
    };
    // 1.
    if (!HaveAnswer) {
        r.Message = text("Messages", kMsgNoAnswer);
        return r;
    }
    // 2.
    const int B = Build;
    r.Release = File.Number(QStringLiteral("AvailableRelease"));
    r.Beta = File.Number(QStringLiteral("AvailableBeta"));
    const int R = r.Release, T = r.Beta;
    // 3.
    r.ReleaseNewer = R > B;
    r.BetaNewer = T > B && !(r.ReleaseNewer && R > T);
    r.Newest = qMax(R, T);
    const int N = r.Newest;
    // 4.
    const bool incremental = (r.ReleaseNewer || r.BetaNewer) && IsIncremental(N, B);
    // 5.
    const QString Rs = File.Text(QStringLiteral("AvailableReleaseString"));
    const QString Ts = File.Text(QStringLiteral("AvailableBetaString"));
    const QString C = File.ChangeLog;
    // 6.
    const bool automatic = Automatic && !DialogVisible;
    if (automatic && N > 0 && Settings.AutoUpdateChecked == N) {
        r.Repeated = true;
        return r;
    }
    // 7.
    r.WriteChecked = N > 0;
    // 8.
    r.Incremental = incremental;
    r.Major = r.ReleaseNewer && !incremental;
    r.ShowBeta = r.BetaNewer;
    r.ShowUpdate = r.ReleaseNewer;
    // 9.
    const QString nl = QStringLiteral("\n");
    if (r.ReleaseNewer && r.BetaNewer && T > R) {
        r.Label = Rs + QStringLiteral("  &  (") + Ts + QStringLiteral(")");
        r.Message = text("Messages", kMsgBoth) + nl + nl + r.Label + nl + C;
    } else if (r.ReleaseNewer) {
        r.Label = Rs;
        r.Message = text("Messages", kMsgRelease) + nl + Rs + nl + C;
    } else if (r.BetaNewer) {
        r.Label = Ts;
        r.Message = text("Messages", kMsgBeta) + nl + Ts + nl + C;
    } else {
        r.Message = text("Messages", kMsgNone);
        r.Label = r.Message;
    }
    r.UpdateCaptionMajor = r.Major;
    // 10.
    if (!ErrorMessage.isEmpty())
        r.Message = ErrorMessage;
    else if (R == 0)
        r.Message = text("Messages", kMsgNoAnswer);
    // 12.
    if (automatic) {
        r.Announce = (r.ReleaseNewer && r.Major && Settings.AutoUpdateCheck) ||
                     (r.ReleaseNewer && !r.Major && r.Incremental && Settings.AutoUpdateCheckMinor) ||
                     (r.BetaNewer && Settings.AutoUpdateCheckBeta);
    }
    return r;
}

QString InstallerPath(bool Installed, bool Incremental, bool BetaBuild) {
    return (BetaBuild ? QStringLiteral("/beta/") : QStringLiteral("/")) + InstallerFileName(Installed, Incremental);
}

QString InstallerFileName(bool Installed, bool Incremental) {
    if (Installed) return Incremental ? QStringLiteral("qv-update.exe") : QStringLiteral("qv-install_x64.exe");
    return Incremental ? QStringLiteral("qv-portable-update.exe") : QStringLiteral("qv-portable.exe");
}

QString SignatureKey(const QString& InstallerPath) { return QStringLiteral("Signature") + InstallerPath; }

QByteArray FileSha256(const QString& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return {};
    sha256_ctx ctx;
    sha256_init(&ctx);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(buffer.data(), buffer.size());
        if (n < 0) return {};
        if (n == 0) break;
        sha256_update(&ctx, size_t(n), reinterpret_cast<const uint8_t*>(buffer.constData()));
    }
    QByteArray digest(SHA256_DIGEST_SIZE, Qt::Uninitialized);
    sha256_digest(&ctx, SHA256_DIGEST_SIZE, reinterpret_cast<uint8_t*>(digest.data()));
    return digest;
}

TVerify VerifyInstaller(const QString& FileName, const QString& SignatureHex, const QString& PublicKeyHex) {
    const QByteArray key = FromHex(PublicKeyHex, ED25519_KEY_SIZE);
    if (key.isEmpty()) return TVerify::NoKey;
    const QByteArray signature = FromHex(SignatureHex, ED25519_SIGNATURE_SIZE);
    if (signature.isEmpty()) return TVerify::NoSignature;
    if (!QFile::exists(FileName)) return TVerify::NoFile;
    const QByteArray digest = FileSha256(FileName);
    if (digest.isEmpty()) return TVerify::Unreadable;
    const int ok = ed25519_sha512_verify(reinterpret_cast<const uint8_t*>(key.constData()), size_t(digest.size()),
                                         reinterpret_cast<const uint8_t*>(digest.constData()),
                                         reinterpret_cast<const uint8_t*>(signature.constData()));
    return ok ? TVerify::Ok : TVerify::BadSignature;
}

QString UpdateServer(TMemIniFileW* Settings) {
    QString s = Settings ? Settings->ReadString(QStringLiteral("Customize"), QStringLiteral("UpdateServer"), DefaultUpdateServer())
                         : DefaultUpdateServer();
    s = s.trimmed();
    if (s.isEmpty()) s = DefaultUpdateServer();
    while (s.endsWith(QLatin1Char('/'))) s.chop(1);
    return s;
}

}  // namespace UpdateCheck
