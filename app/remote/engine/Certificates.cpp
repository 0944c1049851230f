/*
 * Keeps a list of named certificates in an INI file and holds nothing in memory but two paths, so
 * each lookup or change reads the file afresh. A name counts as present only when the joined name
 * list holds it; its own section is read after that check. Changes edit an in-memory copy, list
 * and section together, which Commit then puts in place of the file. Names become section headers
 * as given, so NameProblem has to be asked before Add.
 */
#include "app/remote/engine/Certificates.h"

#include "app/remote/engine/RemoteProfiles.h"
#include "common/MemIni.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Certificates");

// "a|b|" splits into "a", "b" and "", and the last is dropped. An empty value still splits into
// one empty string, so removeLast has something to take and the result is an empty list.
QStringList SplitNames(const QString& Value) {
    QStringList names = Value.split(u'|');
    names.removeLast();  // text after the last "|" is no name
    return names;
}

}  // namespace

TCertificateList::TCertificateList(const QString& DataFolder)
    : FFile(DataFolder + QStringLiteral("/Data/ssl_certificates.ini")), FData(DataFolder) {}

QString TCertificateList::CertFolder() const { return FData + QStringLiteral("/Data/Cert"); }

QStringList TCertificateList::Names() const {
    if (!QFileInfo(FFile).isFile()) return {};
    TMemIniFile ini(FFile, 0);
    return SplitNames(ini.ReadString(kSection, QStringLiteral("Names"), QString()));
}

// Data may be null to test for presence alone; it is left untouched when the name is not listed.
bool TCertificateList::Find(const QString& Name, TCertificateData* Data) const {
    if (!Names().contains(Name)) return false;
    if (Data) {
        TMemIniFile ini(FFile, 0);
        Data->CertFile = ini.ReadString(Name, QStringLiteral("CER"), QString());
        Data->KeyFile = ini.ReadString(Name, QStringLiteral("KEY"), QString());
        const QString pw = ini.ReadString(Name, QStringLiteral("Password"), QString());
        Data->Password = pw.isEmpty() ? QString() : DecipherPassword(pw);
    }
    return true;
}

namespace {

// The list written beside the file and renamed over it, owner-only.
void Commit(TMemIniFile& Ini, const QString& File) {
    QDir().mkpath(QFileInfo(File).absolutePath());
    const QString part = File + QStringLiteral(".part");
    // A leftover part file would otherwise pass the exists check below even if UpdateFile wrote
    // nothing.
    QFile::remove(part);
    Ini.Rename(part, false);
    Ini.UpdateFile();
    if (!QFileInfo::exists(part)) throw EFCreateError(QStringLiteral("Cannot create file \"%1\".").arg(File));
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QFile::rename does not overwrite, so the old file has to go first.
    QFile::remove(File);
    if (!QFile::rename(part, File)) {
        QFile::remove(part);
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\".").arg(File));
    }
}

}  // namespace

void TCertificateList::Add(const QString& Name, const TCertificateData& Data) {
    TMemIniFile ini(FFile, 0);
    QStringList names = SplitNames(ini.ReadString(kSection, QStringLiteral("Names"), QString()));
    // A replaced certificate keeps its place in the list.
    if (!names.contains(Name)) names << Name;
    ini.WriteString(kSection, QStringLiteral("Names"), names.join(u'|') + u'|');
    ini.EraseSection(Name);
    ini.WriteString(Name, QStringLiteral("CER"), Data.CertFile);
    ini.WriteString(Name, QStringLiteral("KEY"), Data.KeyFile);
    ini.WriteString(Name, QStringLiteral("Password"), Data.Password.isEmpty() ? QString() : EncipherPassword(Data.Password));
    Commit(ini, FFile);
}

void TCertificateList::Remove(const QString& Name) {
    if (!QFileInfo(FFile).isFile()) return;
    TMemIniFile ini(FFile, 0);
    QStringList names = SplitNames(ini.ReadString(kSection, QStringLiteral("Names"), QString()));
    names.removeAll(Name);
    // An empty list is stored as "", since a lone "|" would read back as one empty name.
    ini.WriteString(kSection, QStringLiteral("Names"), names.isEmpty() ? QString() : names.join(u'|') + u'|');
    ini.EraseSection(Name);
    Commit(ini, FFile);
}

QString TCertificateList::NameProblem(const QString& Name) {
    if (Name.isEmpty()) return QStringLiteral("The name is empty.");
    // With the list's own section as a name, Add would erase the Names value it had just written.
    if (Name.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0 ||
        Name.compare(kSection, Qt::CaseInsensitive) == 0)
        return QStringLiteral("\"%1\" cannot be a certificate name.").arg(Name);
    // "a..b" is refused as well, while "a.b" passes.
    if (Name.contains(QLatin1String("..")) || Name == QLatin1String("."))
        return QStringLiteral("A name cannot hold \"..\".");
    for (const QChar c : Name)
        if (c == u'/' || c == u'\\' || c == u'|' || c == u'[' || c == u']' || c.unicode() < 32 || c.unicode() == 127)
            return QStringLiteral("A name cannot hold \"/\", \"\\\", \"|\", \"[\", \"]\" or control characters.");
    return {};
}
