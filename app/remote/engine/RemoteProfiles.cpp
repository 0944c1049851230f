#include "app/remote/engine/RemoteProfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <mutex>
#include <tuple>
#include <utility>

#include "common/MemIni.h"
#include "platform/AnsiCodePage.h"
#include "platform/IniText.h"
#include "platform/Exception.h"
#include "platform/MailCipher.h"
#include "platform/remote/Keyring.h"

namespace {

std::mutex gPassPhraseLock;
QString gPassPhrase;

const QString kProfilesSection = QStringLiteral("Profiles");

// Passwords in the desktop's keyring: the section says so ("PasswordStore=keyring") and holds no password form;
// one keyring entry per profile (and one for a proxy password), owned by the profile file.
const QString kStoreKey = QStringLiteral("PasswordStore");
const QString kStoreKeyring = QStringLiteral("keyring");

QString KeyringOwner(const QString& File) { return QFileInfo(File).absoluteFilePath(); }

TEntry ReadProfileSection(TMemIniFile& Ini, const QString& Name, const QString& File) {
    TEntry e;
    e.Name = Name;
    auto str = [&](const char* Key, const QString& Def) { return Ini.ReadString(Name, QString::fromLatin1(Key), Def); };
    auto num = [&](const char* Key, int Def) { return Ini.ReadInteger(Name, QString::fromLatin1(Key), Def); };
    auto flag = [&](const char* Key, bool Def) { return Ini.ReadBool(Name, QString::fromLatin1(Key), Def); };
    e.Address = str("FTP", {});
    e.UserName = str("User", {});
    bool keyring = str("PasswordStore", {}) == kStoreKeyring;
    const QString pw = str("Password", {});
    e.KeyringName = keyring ? str("KeyringName", Name) : Name;
    if (e.KeyringName.isEmpty()) e.KeyringName = Name;
    // A section that lost its mark with its password (a run without a keyring did that before) while the keyring
    // still holds the profile's entry: the entry is the password, and the next save marks the section again.
    const std::optional<QString> kept =
        keyring || pw.isEmpty() ? Keyring::Lookup(KeyringOwner(File), e.KeyringName, QStringLiteral("password")) : std::nullopt;
    if (kept) keyring = true;
    e.KeyringMark = keyring;
    e.Password = keyring ? kept.value_or(QString()) : pw.isEmpty() ? QString() : DecipherPassword(pw);
    e.ReadPassword = e.Password;
    e.remote = str("Remote", {});
    e.local = str("Local", {});
    e.CertSSL = str("SSLCert", QStringLiteral("NONE"));
    e.Server = num("Server", 0);
    e.Passive = flag("Passive", false);
    e.ListDateTime = flag("ListDateTime", false);
    e.FastTrack = flag("FastTrack", false);
    e.IPv6 = flag("IPv6", false);
    e.Retries = num("Retries", 0);
    e.RetryDelay = num("Delay", 30);
    e.Port = num("Port", 21);
    e.Resumes = num("Resumes", 2);
    e.DataChannel = flag("DataChannel", false);
    e.CmdChannel = flag("CmdChannel", false);
    e.Alive = num("Alive", 0);
    e.CertSSH = str("SSHCert", {});
    e.PasswordSSH = num("PasswordSSH", 1);
    e.UseSystemProxySettings = flag("SystemProxySettings", false);
    e.ProxyType = num("ProxyType", 0);
    e.ProxyHost = str("ProxyHost", {});
    e.ProxyUser = str("ProxyUser", {});
    const QString ppw = str("ProxyPassword", {});
    e.ProxyPass = !ppw.isEmpty() ? DecipherPassword(ppw)
                  : keyring ? Keyring::Lookup(KeyringOwner(File), e.KeyringName, QStringLiteral("proxy")).value_or(QString())
                            : QString();
    e.ReadProxyPass = e.ProxyPass;
    e.ProxyPort = str("ProxyPort", {});
    return e;
}

// Whether the user gave the profile other passwords than the ones read.
bool PasswordsChanged(const TEntry& e) { return e.Password != e.ReadPassword || e.ProxyPass != e.ReadProxyPass; }

// Both passwords into the keyring; false when the keyring took either not. An empty password removes its entry
// only when the profile had one in the keyring and the user emptied it: a password that could not be read (a
// missing entry, a keyring that did not answer) is never taken for one the user removed.
bool KeepInKeyring(const QString& File, const TEntry& e) {
    if (!Keyring::Available()) return false;
    const QString owner = KeyringOwner(File);
    for (const auto& [kind, secret, read] : {std::tuple{QStringLiteral("password"), e.Password, e.ReadPassword},
                                            std::tuple{QStringLiteral("proxy"), e.ProxyPass, e.ReadProxyPass}}) {
        if (secret.isEmpty()) {
            if (e.KeyringMark && !read.isEmpty()) Keyring::Remove(owner, e.Name, kind);
            continue;
        }
        // Written again even when it is the one read: a profile renamed or copied in the list carries its mark and
        // its password over to a name the keyring holds nothing under.
        const QString label = kind == u"proxy" ? QStringLiteral("Quillon profile %1 (proxy)").arg(e.Name)
                                               : QStringLiteral("Quillon profile %1").arg(e.Name);
        if (!Keyring::Store(owner, e.Name, kind, label, secret)) return false;
    }
    return true;
}

// The file form of a password: the text already in the section where it still holds that password (so that a
// save with nothing changed keeps the bytes), else a new salted text.
QString FileForm(TMemIniFile& Ini, const QString& Section, const QString& Key, const QString& Password) {
    if (Password.isEmpty()) return QString();
    const QString text = Ini.ReadString(Section, Key, QString());
    if (text.startsWith(QLatin1String("S1:")) && DecipherPassword(text) == Password) return text;
    return EncipherSaltedPassword(Password);
}

void WriteProfileSection(TMemIniFile& Ini, const TEntry& e, const QString& File) {
    const QString& n = e.Name;
    auto str = [&](const char* Key, const QString& V) { Ini.WriteString(n, QString::fromLatin1(Key), V); };
    auto num = [&](const char* Key, int V) { Ini.WriteString(n, QString::fromLatin1(Key), QString::number(V)); };
    auto flag = [&](const char* Key, bool V) { Ini.WriteString(n, QString::fromLatin1(Key), V ? QStringLiteral("1") : QStringLiteral("0")); };
    str("FTP", e.Address);
    str("User", e.UserName);
    // The keyring where one answers: then the file keeps no form of the passwords at all. Where none answers, a
    // profile marked for the keyring keeps its mark (its passwords are there, unread by this run) unless the user
    // gave it other ones.
    const bool keyring = KeepInKeyring(File, e) || (!Keyring::Available() && e.KeyringMark && !PasswordsChanged(e));
    if (keyring) {
        Ini.DeleteKey(n, QStringLiteral("Password"));
        Ini.DeleteKey(n, QStringLiteral("ProxyPassword"));
        str("PasswordStore", kStoreKeyring);
        // Unread by a run without the keyring, the passwords stay under the name the keyring has them by: a profile
        // renamed or copied in such a run says which, and a run with the keyring stores them under its own name.
        const QString held = e.KeyringName.isEmpty() ? n : e.KeyringName;
        if (!Keyring::Available() && held != n) str("KeyringName", held);
        else Ini.DeleteKey(n, QStringLiteral("KeyringName"));
    } else {
        str("Password", FileForm(Ini, n, QStringLiteral("Password"), e.Password));
        Ini.DeleteKey(n, kStoreKey);
        Ini.DeleteKey(n, QStringLiteral("KeyringName"));
    }
    str("Remote", e.remote);
    str("Local", e.local);
    str("SSLCert", e.CertSSL);
    num("Server", e.Server);
    flag("Passive", e.Passive);
    flag("ListDateTime", e.ListDateTime);
    flag("FastTrack", e.FastTrack);
    flag("IPv6", e.IPv6);
    num("Retries", e.Retries);
    num("Delay", e.RetryDelay);
    num("Port", e.Port);
    num("Resumes", e.Resumes);
    flag("DataChannel", e.DataChannel);
    flag("CmdChannel", e.CmdChannel);
    num("Alive", e.Alive);
    str("SSHCert", e.CertSSH);
    num("PasswordSSH", e.PasswordSSH);
    flag("SystemProxySettings", e.UseSystemProxySettings);
    num("ProxyType", e.ProxyType);
    str("ProxyHost", e.ProxyHost);
    str("ProxyUser", e.ProxyUser);
    if (!keyring) str("ProxyPassword", FileForm(Ini, n, QStringLiteral("ProxyPassword"), e.ProxyPass));
    str("ProxyPort", e.ProxyPort);
}

QStringList ProfileNames(TMemIniFile& Ini) {
    QStringList names;
    for (const QString& n : Ini.ReadString(kProfilesSection, QStringLiteral("Names"), QString()).split(u'|'))
        if (!n.isEmpty()) names << n;
    return names;
}

void OwnerOnly(const QString& FileName) {
    QFile::setPermissions(FileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

QString ProfilesFilePath(const QString& DataFolder) {
    return DataFolder + QStringLiteral("/Data/ftp_profiles.ini");
}

QString AddressBookPath(const QString& DataFolder) {
    return DataFolder + QStringLiteral("/FTPAddressBook.fab");
}

QString DefaultProfilePassPhrase() {
    // A program-wide piece and a fixed piece of nine characters.
    return QStringLiteral("QvQuillon") + QStringLiteral("pr0f1les!");
}

QString ProfilePassPhrase() {
    std::lock_guard<std::mutex> lock(gPassPhraseLock);
    return gPassPhrase.isEmpty() ? DefaultProfilePassPhrase() : gPassPhrase;
}

void SetProfilePassPhrase(const QString& PassPhrase) {
    std::lock_guard<std::mutex> lock(gPassPhraseLock);
    gPassPhrase = PassPhrase;
}

QString EncipherPassword(const QString& Password, const QString& PassPhrase) {
    const QString phrase = PassPhrase.isEmpty() ? ProfilePassPhrase() : PassPhrase;
    return TwofishCfb8EncipherBytes(AnsiCodePage::FromUnicode(Password), AnsiCodePage::FromUnicode(phrase));
}

QString EncipherSaltedPassword(const QString& Password, const QString& PassPhrase) {
    if (Password.isEmpty()) return QString();
    const QString phrase = PassPhrase.isEmpty() ? ProfilePassPhrase() : PassPhrase;
    QByteArray salt(9, '\0');  // nine bytes: twelve Base64 characters, no padding
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QStringLiteral("S1:") + QString::fromLatin1(salt.toBase64()) + u':' +
           TwofishCfb8EncipherBytes(AnsiCodePage::FromUnicode(Password), AnsiCodePage::FromUnicode(phrase) + salt);
}

QString DecipherPassword(const QString& Text, const QString& PassPhrase) {
    if (Text.isEmpty()) return QString();
    const QString phrase = PassPhrase.isEmpty() ? ProfilePassPhrase() : PassPhrase;
    if (Text.startsWith(QLatin1String("S1:"))) {
        const qsizetype colon = Text.indexOf(u':', 3);
        if (colon < 0) return QString();
        const auto salt = QByteArray::fromBase64Encoding(Text.mid(3, colon - 3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!salt) return QString();
        return AnsiCodePage::ToUnicode(TwofishCfb8DecipherBytes(Text.mid(colon + 1), AnsiCodePage::FromUnicode(phrase) + *salt));
    }
    return AnsiCodePage::ToUnicode(TwofishCfb8DecipherBytes(Text, AnsiCodePage::FromUnicode(phrase)));
}

QList<TEntry> LoadProfiles(const QString& FileName) {
    QList<TEntry> out;
    if (!QFileInfo(FileName).isFile()) return out;
    TMemIniFile ini(FileName, IniText::FileCodePage(FileName));
    QStringList names = ProfileNames(ini);
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0; });
    for (const QString& n : names) out.append(ReadProfileSection(ini, n, FileName));
    return out;
}

bool LoadProfile(const QString& FileName, const QString& Name, TEntry& Entry) {
    if (!QFileInfo(FileName).isFile()) return false;
    TMemIniFile ini(FileName, IniText::FileCodePage(FileName));
    if (!ProfileNames(ini).contains(Name)) return false;
    Entry = ReadProfileSection(ini, Name, FileName);
    return true;
}

QList<TEntry> ImportAddressBook(const QString& FileName) {
    QList<TEntry> out;
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QString text = IniText::DecodeDetect(f.read(16 << 20));
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (qsizetype i = 0; i + 3 < lines.size(); i += 4) {
        TEntry e;
        e.Name = lines[i];
        e.Address = lines[i + 1];
        e.UserName = lines[i + 2];
        e.Password = lines[i + 3];
        e.PasswordSSH = 1;  // password login (the key table's default; 0 would be a key login without a key)
        out.append(e);
    }
    return out;
}

void SaveProfiles(const QString& FileName, const QList<TEntry>& Entries) {
    QDir().mkpath(QFileInfo(FileName).path());
    const bool existed = QFileInfo(FileName).isFile();
    const QString bak = FileName + QStringLiteral(".bak");
    const int codePage = IniText::FileCodePage(FileName);  // 0 (ANSI) for a new file
    TMemIniFile ini(FileName, codePage);
    if (existed && !QFileInfo::exists(bak)) {
        // The first save: the old content goes aside once, and the new file holds the listed profiles only, each
        // with the keys other parts keep in its section (the synchronise dialog's).
        if (!QFile::copy(FileName, bak)) throw EFCreateError(QStringLiteral("Cannot create file \"%1\".").arg(bak));
        OwnerOnly(bak);
        TMemIniFile old(FileName, codePage);
        ini.Clear();
        for (const TEntry& e : Entries) {
            TElWideStringList lines;
            old.ReadSectionValues(e.Name, lines);
            for (std::int64_t i = 0; i < lines.Count(); ++i) {
                const QString l = lines.Get(i);
                const qsizetype eq = l.indexOf(u'=');
                if (eq > 0) ini.WriteString(e.Name, l.left(eq), l.mid(eq + 1));
            }
        }
    }
    // The keyring entries of profiles no longer listed go with them.
    QStringList kept;
    for (const TEntry& e : Entries) kept << e.Name;
    if (existed && Keyring::Available()) {
        TMemIniFile before(FileName, codePage);
        for (const QString& n : ProfileNames(before))
            if (!kept.contains(n) && before.ReadString(n, kStoreKey, QString()) == kStoreKeyring)
                for (const char* kind : {"password", "proxy"}) Keyring::Remove(KeyringOwner(FileName), n, QLatin1String(kind));
    }
    QString names;
    for (const TEntry& e : Entries) {
        names += e.Name + u'|';
        WriteProfileSection(ini, e, FileName);
    }
    ini.WriteString(kProfilesSection, QStringLiteral("Names"), names);
    // The keyring entries under the name a profile had when a run without the keyring renamed it: once stored under
    // the new name above, they go, unless a listed profile (the original of a copy) still has that name.
    if (Keyring::Available())
        for (const TEntry& e : Entries)
            if (!e.KeyringName.isEmpty() && e.KeyringName != e.Name && !kept.contains(e.KeyringName) && !e.Password.isEmpty() &&
                Keyring::Lookup(KeyringOwner(FileName), e.Name, QStringLiteral("password")) == e.Password)
                for (const char* kind : {"password", "proxy"}) Keyring::Remove(KeyringOwner(FileName), e.KeyringName, QLatin1String(kind));
    // Owner-only from the start: the file holds the (enciphered) passwords.
    if (existed) OwnerOnly(FileName);
    ini.UpdateFile();
    OwnerOnly(FileName);
}

bool PasswordInFileForm(const TEntry& Entry) {
    return !Keyring::Available() && (!Entry.Password.isEmpty() || !Entry.ProxyPass.isEmpty()) && PasswordsChanged(Entry);
}

QString ProfileSummary(const TEntry& Entry) {
    static const char* const kSchemes[] = {"ftp://", "ftp-auth-ssl://", "ftps://", "sftp://"};
    const QString scheme = Entry.Server >= 0 && Entry.Server <= 3 ? QString::fromLatin1(kSchemes[Entry.Server]) : QString();
    return scheme + Entry.UserName + u'@' + Entry.Address;
}

int ProfileIcon(const TEntry& Entry) {
    return Entry.Server >= 1 && Entry.Server <= 3 ? 110 : 111;
}

QString StripFtpScheme(const QString& Address) {
    return Address.startsWith(QLatin1String("ftp://")) ? Address.mid(6) : Address;
}

bool ProfileNameAllowed(const QString& Name) {
    const QString t = Name.trimmed();
    if (t.isEmpty() || t == QLatin1String(".") || t == QLatin1String("..") ||
        t.compare(kProfilesSection, Qt::CaseInsensitive) == 0)
        return false;
    for (QChar c : Name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'|' || c == u'[' || c == u']' || c == u'/' || c == u'\\')
            return false;
    return true;
}

void DeleteProfileCompanion(const QString& DataFolder, const QString& Name) {
    if (!ProfileNameAllowed(Name)) return;
    const QString dataDir = QDir(DataFolder + QStringLiteral("/Data")).canonicalPath();
    const QFileInfo fi(DataFolder + QStringLiteral("/Data/") + Name + QStringLiteral(".txt"));
    if (dataDir.isEmpty() || !fi.isFile() || fi.canonicalPath() != dataDir) return;
    QFile::remove(fi.filePath());
}
