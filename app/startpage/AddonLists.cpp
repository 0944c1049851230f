/*
 * Compares the server's add-on lists with the local ones, checks and installs what was downloaded,
 * and fills the add-on manager's lists from the folders. An update runs from VerifyList, which
 * grades the server's list, through Candidates, which pairs remote, temporary and local paths, to
 * InstallDownloaded, which checks each file against the list's hashes, moves it and copies the
 * entries that arrived. The ini lists are passed in by the caller, and section names double as
 * file and folder names, so they are tested before becoming paths.
 */
#include "AddonLists.h"

#include "AddonArchive.h"
#include "UpdateCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace AddonLists {

std::unique_ptr<TMemIniFileW> OpenVersionList(const QString& FileName) {
    return std::make_unique<TMemIniFileW>(FileName, 1200);
}

// An exact match wins, then the first folder that differs only in case: with "spell" on disk,
// "Spell" resolves to Parent/spell. If neither exists the exact path is returned, so the caller
// still gets a usable name for a folder to be created.
QString FolderNoCase(const QString& Parent, const QString& Name) {
    const QString exact = Parent + u'/' + Name;
    if (QFileInfo(exact).isDir()) return exact;
    const QStringList dirs = QDir(Parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& d : dirs)
        if (d.compare(Name, Qt::CaseInsensitive) == 0) return Parent + u'/' + d;
    return exact;
}

QString SpellFolder(const QString& DataFolder) { return FolderNoCase(DataFolder, QStringLiteral("Spell")); }
QString SyntaxFolder(const QString& DataFolder) { return FolderNoCase(DataFolder, QStringLiteral("Syntax")); }
QString LanguageFolder(const QString& DataFolder) { return FolderNoCase(DataFolder, QStringLiteral("Language")); }
QString ExtensionsFolder(const QString& DataFolder) { return FolderNoCase(DataFolder, QStringLiteral("Extensions")); }

// The SHA256 value holds "name:hex" pieces separated by bars. A malformed piece is skipped and its
// file then counts as having no hash. Names are lowercased as keys, and for a name listed twice
// the last piece wins.
QMap<QString, QByteArray> FileHashes(TMemIniFile& List, const QString& Section) {
    QMap<QString, QByteArray> out;
    const QString value = List.ReadString(Section, QStringLiteral("SHA256"), QString());
    for (const QString& piece : value.split(u'|', Qt::SkipEmptyParts)) {
        // Splitting at the last colon leaves earlier colons in the name. The test below drops both
        // a missing colon (-1) and an empty name (0).
        const qsizetype colon = piece.lastIndexOf(u':');
        if (colon <= 0) continue;
        const QString name = piece.left(colon).trimmed();
        const QString hex = piece.mid(colon + 1).trimmed();
        if (name.isEmpty() || hex.size() != 64) continue;
        bool allHex = true;
        for (QChar c : hex) allHex = allHex && ((c >= u'0' && c <= u'9') || (c.toLower() >= u'a' && c.toLower() <= u'f'));
        if (!allHex) continue;
        // fromHex skips characters that are not hex digits instead of failing, which is why length
        // and digits were checked first; 64 digits give the 32 bytes of a digest.
        out.insert(name.toLower(), QByteArray::fromHex(hex.toLatin1()));
    }
    return out;
}

// A signature file that cannot be opened leaves the text empty, and the verdict is left to
// VerifyInstaller. A list file that is missing or cannot be read ends as NoList, which CheckFile
// refuses for every kind.
TListTrust VerifyList(const QString& ListFile, const QString& SignatureFile, const QString& PublicKeyHex) {
    QString signature;
    QFile sig(SignatureFile);
    // A signature file is 128 hex digits and a line end; anything much larger is not one.
    if (sig.open(QIODevice::ReadOnly)) signature = QString::fromLatin1(sig.read(1024)).trimmed();
    switch (UpdateCheck::VerifyInstaller(ListFile, signature, PublicKeyHex)) {
    case UpdateCheck::TVerify::Ok: return TListTrust::Signed;
    case UpdateCheck::TVerify::NoKey: return TListTrust::NoKey;
    case UpdateCheck::TVerify::NoSignature: return TListTrust::Unsigned;
    case UpdateCheck::TVerify::BadSignature: return TListTrust::BadSignature;
    case UpdateCheck::TVerify::NoFile:
    case UpdateCheck::TVerify::Unreadable: return TListTrust::NoList;
    }
    return TListTrust::NoList;
}

// The list's standing is judged before the file's hash. An extension needs a signed list and a
// listed hash. A dictionary under NoKey passes without a listed hash, but a listed one must match;
// under Signed, a dictionary without a hash gives NoHash.
TFileCheck CheckFile(TAddonKind Kind, TListTrust Trust, const QMap<QString, QByteArray>& Hashes,
                     const QString& RemoteName, const QString& LocalFile) {
    if (Trust == TListTrust::NoList) return TFileCheck::NotSigned;
    if (Kind == TAddonKind::Extensions) {
        if (Trust == TListTrust::NoKey) return TFileCheck::NoKey;
        if (Trust != TListTrust::Signed) return TFileCheck::NotSigned;
    } else if (Trust == TListTrust::Unsigned || Trust == TListTrust::BadSignature) {
        // With a key set, a list that does not carry its signature is not trusted for any kind: its hashes
        // could have been changed along with the files.
        return TFileCheck::NotSigned;
    }
    // FileHashes keys by lowercased name, so only the last path component counts, lowercased too:
    // "/Spell/de.DIC" looks up "de.dic".
    const auto it = Hashes.constFind(QFileInfo(RemoteName).fileName().toLower());
    if (it == Hashes.constEnd()) {
        // Only data kinds from a server without a configured key go on the HTTPS server's word.
        return (Kind != TAddonKind::Extensions && Trust == TListTrust::NoKey) ? TFileCheck::Ok : TFileCheck::NoHash;
    }
    const QByteArray digest = UpdateCheck::FileSha256(LocalFile);
    // Even an empty file has a 32-byte digest, so an empty result can only mean that the file was
    // not read.
    if (digest.isEmpty()) return TFileCheck::Unreadable;
    return digest == *it ? TFileCheck::Ok : TFileCheck::HashMismatch;
}

// An empty key means that the check passed; InstallDownloaded relies on this when it tests
// ReasonKey before installing.
QString CheckTextKey(TFileCheck Check) {
    switch (Check) {
    case TFileCheck::Ok: return QString();
    case TFileCheck::NoKey: return QStringLiteral("28100");
    case TFileCheck::NotSigned: return QStringLiteral("28101");
    case TFileCheck::NoHash: return QStringLiteral("28102");
    case TFileCheck::HashMismatch: return QStringLiteral("28103");
    case TFileCheck::Unreadable: return QStringLiteral("28104");
    }
    return QString();
}

// These keys make up a local entry; the server's SHA256 value is not among them and stays out of
// the local list.
QStringList CopiedKeys(TAddonKind Kind) {
    QStringList keys{QStringLiteral("Name"),    QStringLiteral("File"),          QStringLiteral("Author"),
                     QStringLiteral("Version"), QStringLiteral("VersionString"), QStringLiteral("Description")};
    if (Kind == TAddonKind::Highlighters) keys << QStringLiteral("Extensions");
    return keys;
}

// Arrived sections are matched without regard to case. Copying Version is what ends the offer:
// with 5 on the server and 4 here, the copy makes both 5 and Candidates no longer finds the
// section newer.
void CopyArrivedEntries(TMemIniFile& Remote, TMemIniFile& Local, TAddonKind Kind, const QSet<QString>& Arrived) {
    TElWideStringList sections;
    Remote.ReadSections(sections);
    QSet<QString> wanted;
    for (const QString& a : Arrived) wanted.insert(a.toLower());
    const QStringList keys = CopiedKeys(Kind);
    for (std::int64_t i = 0; i < sections.Count(); ++i) {
        const QString section = sections.Strings(i);
        if (!wanted.contains(section.toLower())) continue;
        for (const QString& key : keys) {
            // A key that the server's entry lacks is deleted locally, so no value of an older
            // version survives beside the new ones.
            if (Remote.ValueExists(section, key))
                Local.WriteString(section, key, Remote.ReadString(section, key, QString()));
            else
                Local.DeleteKey(section, key);
        }
    }
}

// The name serves both in the server path and as the subfolder for temporary files. Its case
// differs from the local folder names, which FolderNoCase resolves separately.
QString RemoteFolder(TAddonKind Kind) {
    switch (Kind) {
    case TAddonKind::Dictionaries: return QStringLiteral("Spell");
    case TAddonKind::Highlighters: return QStringLiteral("syntax");
    case TAddonKind::Languages: return QStringLiteral("language");
    case TAddonKind::Extensions: return QStringLiteral("extensions");
    }
    return QString();
}

namespace {
// A missing, empty or non-integer version such as "1.2" reads as 0, so an entry without a version
// in both lists does not count as newer.
int VersionOf(TMemIniFile& List, const QString& Section) {
    return List.ReadString(Section, QStringLiteral("Version"), QString()).trimmed().toInt();
}
}  // namespace

// Dictionaries are offered only as updates of those passed in as installed. The other kinds are
// also offered when their main file or folder is missing locally, whatever the versions say.
QList<TCandidate> Candidates(TAddonKind Kind, TMemIniFile& Remote, TMemIniFile& Local, const QString& LocalFolder,
                             const QString& TempFolder, const QList<TInstalledDictionary>& Dictionaries) {
    QList<TCandidate> out;
    const QString remote = u'/' + RemoteFolder(Kind) + u'/';
    // Fills three parallel lists, one place per suffix, and InstallDownloaded pairs them by index.
    // Section "css" with ".syx" becomes /syntax/css.syx on the server, Target/css.syx locally and
    // TempFolder/syntax/css.syx in between.
    auto add = [&](const QString& S, const QStringList& Suffixes, const QString& Target, const QString& Line) {
        TCandidate c;
        c.Section = S;
        c.MessageLine = Line;
        for (const QString& x : Suffixes) {
            c.RemoteFiles << remote + S + x;
            // An extension's local path is its folder, not the .zip; InstallDownloaded takes the
            // parent of this path as the extensions folder.
            c.LocalFiles << (Kind == TAddonKind::Extensions ? Target + u'/' + S : Target + u'/' + S + x);
            c.TempFiles << TempFolder + u'/' + RemoteFolder(Kind) + u'/' + S + x;
        }
        out << c;
    };
    auto newer = [&](const QString& S) { return VersionOf(Remote, S) > VersionOf(Local, S); };
    if (Kind == TAddonKind::Dictionaries) {
        for (const TInstalledDictionary& d : Dictionaries) {
            if (!AddonArchive::IsPlainFolderName(d.BaseName) || !newer(d.BaseName)) continue;
            TElWideStringList probe;
            Remote.ReadSection(d.BaseName, probe);
            if (probe.Count() == 0) continue;
            add(d.BaseName, {QStringLiteral(".aff"), QStringLiteral(".dic")}, LocalFolder,
                d.BaseName + QStringLiteral("  ") + d.DisplayName);
        }
        return out;
    }
    TElWideStringList sections;
    Remote.ReadSections(sections);
    for (std::int64_t i = 0; i < sections.Count(); ++i) {
        const QString S = sections.Strings(i);
        // Section names come from the downloaded list and go into paths, so one with a slash or a
        // leading dot is passed over.
        if (!AddonArchive::IsPlainFolderName(S)) continue;
        const QString name = Remote.ReadString(S, QStringLiteral("Name"), QString());
        switch (Kind) {
        case TAddonKind::Languages:
            if (newer(S) || !QFileInfo::exists(LocalFolder + u'/' + S + QStringLiteral(".ini")))
                add(S, {QStringLiteral(".ini")}, LocalFolder, S + QStringLiteral(" - ") + name);
            break;
        case TAddonKind::Highlighters:
            if (newer(S) || !QFileInfo::exists(LocalFolder + u'/' + S + QStringLiteral(".syx"))) {
                QStringList suffixes{QStringLiteral(".syx"), QStringLiteral(".ini")};
                // These two have a third file, named without a dot before Multi: "html" adds
                // htmlMulti.ini.
                if (S.toLower() == u"html" || S.toLower() == u"aspx") suffixes << QStringLiteral("Multi.ini");
                add(S, suffixes, LocalFolder, S);
            }
            break;
        case TAddonKind::Extensions:
            if (newer(S) || !QFileInfo(LocalFolder + u'/' + S).isDir())
                add(S, {QStringLiteral(".zip")}, LocalFolder, S + QStringLiteral(" - ") + name);
            break;
        case TAddonKind::Dictionaries: break;
        }
    }
    return out;
}

// Sorting makes the result independent of the stored order: "b|A|" and "A|b" both give A, b.
QStringList ActiveSet(const QString& Value) {
    QStringList out = Value.split(u'|', Qt::SkipEmptyParts);
    out.sort(Qt::CaseInsensitive);
    return out;
}

namespace {
// Only the last dot counts, so "a.b.syx" gives "a.b"; a name without a dot is returned whole.
QString BaseNameOf(const QString& File) {
    const qsizetype dot = File.lastIndexOf(u'.');
    return dot < 0 ? File : File.left(dot);
}
// A folder that does not exist yields an empty list, so callers need not test for it.
QStringList FilesOf(const QString& Folder, const QString& Pattern) {
    return QDir(Folder).entryList({Pattern}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}
bool HasEntry(const QList<TAddonEntry>& Entries, const QString& Base, bool CaseSensitive = false) {
    for (const TAddonEntry& e : Entries)
        if (e.BaseName.compare(Base, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) return true;
    return false;
}
// Files with these names are kept out of the highlighter list in both folders, whatever their
// case.
bool IsProgramSyntax(const QString& File) {
    static const QStringList own{QStringLiteral("Default.syx"), QStringLiteral("FastScriptCpp.syx"),
                                 QStringLiteral("FastScriptJS.syx"), QStringLiteral("FastScriptPas.syx"),
                                 QStringLiteral("FastScriptVB.syx")};
    return own.contains(File, Qt::CaseInsensitive);
}
// The two-folder fill of highlighters and languages: user-defined first, then shipped or hidden.
QList<TAddonEntry> FillTwoFolders(const QString& Folder, const QString& Pattern, TMemIniFile& UserList,
                                  TMemIniFile& List, bool Syntax, const std::function<bool(const QString&)>& Checked) {
    QList<TAddonEntry> out;
    const QString user = FolderNoCase(Folder, QStringLiteral("User defined"));
    for (const QString& f : FilesOf(user, Pattern)) {
        if ((Syntax && IsProgramSyntax(f)) || f.compare(QStringLiteral("_list.ver"), Qt::CaseInsensitive) == 0) continue;
        const QString base = BaseNameOf(f);
        // Names that differ only in case count as one entry; the first in the sorted order is
        // kept.
        if (HasEntry(out, base)) continue;
        out << TAddonEntry{base, UserList.ReadString(base, QStringLiteral("Name"), QString()), TOrigin::UserDefined, Checked(base)};
    }
    for (const QString& f : FilesOf(Folder, Pattern)) {
        if ((Syntax && IsProgramSyntax(f)) || f.compare(QStringLiteral("_list.ver"), Qt::CaseInsensitive) == 0) continue;
        const QString base = BaseNameOf(f);
        // The user's files are already in out, so a shipped file of the same name is found here.
        // With Cpp.syx in both folders the list gets a UserDefined entry, then a Hidden one that
        // is never checked.
        const bool hidden = HasEntry(out, base);
        out << TAddonEntry{base, List.ReadString(base, QStringLiteral("Name"), QString()),
                           hidden ? TOrigin::Hidden : TOrigin::Shipped, !hidden && Checked(base)};
    }
    return out;
}
}  // namespace

// The .dic file alone decides whether a dictionary is listed; its .aff is not looked for. Origin
// and check mark stay at the entry's defaults.
QList<TAddonEntry> FillDictionaries(const QString& SpellFolder, TMemIniFile& SpellList) {
    QList<TAddonEntry> out;
    for (const QString& f : FilesOf(SpellFolder, QStringLiteral("*.dic"))) {
        const QString base = BaseNameOf(f);
        if (!HasEntry(out, base)) out << TAddonEntry{base, SpellList.ReadString(base, QStringLiteral("Name"), QString())};
    }
    return out;
}

QList<TAddonEntry> FillHighlighters(const QString& SyntaxFolder, TMemIniFile& UserList, TMemIniFile& List,
                                    const QStringList& Active) {
    return FillTwoFolders(SyntaxFolder, QStringLiteral("*.syx"), UserList, List, true,
                          [&](const QString& B) { return Active.contains(B, Qt::CaseInsensitive); });
}

QList<TAddonEntry> FillLanguages(const QString& LanguageFolder, TMemIniFile& UserList, TMemIniFile& List,
                                 const QString& Language) {
    // Language holds the file name with its ending and is compared with case: "German" is checked
    // for "German.ini", not for "german.ini".
    return FillTwoFolders(LanguageFolder, QStringLiteral("*.ini"), UserList, List, false,
                          [&](const QString& B) { return B + QStringLiteral(".ini") == Language; });
}

// The entries come from the list, not from the folder: a section shows only if its folder exists
// and its File ends in one of the four script suffixes. A folder without a section is therefore
// not shown.
QList<TAddonEntry> FillExtensions(const QString& ExtensionsFolder, TMemIniFile& List, const QStringList& Active) {
    QList<TAddonEntry> out;
    TElWideStringList sections;
    List.ReadSections(sections);
    static const QStringList dialects{QStringLiteral("js"), QStringLiteral("cpp"), QStringLiteral("pas"), QStringLiteral("vb")};
    for (std::int64_t i = 0; i < sections.Count(); ++i) {
        const QString s = sections.Strings(i);
        const QString file = List.ReadString(s, QStringLiteral("File"), QString());
        if (!AddonArchive::IsPlainFolderName(s) || !QFileInfo(ExtensionsFolder + u'/' + s).isDir()) continue;
        if (!dialects.contains(QFileInfo(file).suffix().toLower()) || HasEntry(out, s)) continue;
        // The active key is folder, backslash, script file, such as "Foo\main.js", the same form
        // that ToggleExtension and RemoveExtension build.
        out << TAddonEntry{s, List.ReadString(s, QStringLiteral("Name"), s), TOrigin::Shipped,
                           Active.contains(s + u'\\' + file, Qt::CaseInsensitive)};
    }
    return out;
}

// A user-defined file may go even while in use, since RemoveLanguage then asks for a reload. A
// hidden shipped one may not, because RemoveLanguage would delete the user's file of that name
// first.
bool LanguageRemovable(const TAddonEntry& Entry, const QString& Language) {
    switch (Entry.Origin) {
    case TOrigin::UserDefined: return true;
    case TOrigin::Hidden: return false;
    case TOrigin::Shipped: return Entry.BaseName + QStringLiteral(".ini") != Language;
    }
    return false;
}

// The user's file goes before the shipped one, and one call deletes at most one file. Removing the
// user's German.ini while Language is "German.ini" gives RemovedReload, as the loaded texts came
// from a file that is now gone.
TLanguageRemoval RemoveLanguage(const QString& LanguageFolder, const QString& Base, const QString& Language) {
    if (!AddonArchive::IsPlainFolderName(Base)) return TLanguageRemoval::Nothing;
    const QString file = Base + QStringLiteral(".ini");
    const QString user = FolderNoCase(LanguageFolder, QStringLiteral("User defined")) + u'/' + file;
    if (QFileInfo::exists(user)) {
        if (!QFile::remove(user)) return TLanguageRemoval::Nothing;
        return file == Language ? TLanguageRemoval::RemovedReload : TLanguageRemoval::Removed;
    }
    // No user file exists here, so this is the shipped file of the language in use, and it stays.
    if (file == Language) return TLanguageRemoval::Nothing;
    return QFile::remove(LanguageFolder + u'/' + file) ? TLanguageRemoval::Removed : TLanguageRemoval::Nothing;
}

// Extension stays empty unless the result is Add. "pas" gives ".pas", but is ignored with ByEnter,
// which demands the leading dot. "TXT" is reserved as the test ignores case, while an accepted
// extension keeps its spelling.
TExtensionInput ExtensionToAdd(const QString& Text, bool ByEnter, QString& Extension) {
    Extension.clear();
    if (Text.size() < 2 || (ByEnter && !Text.startsWith(u'.'))) return TExtensionInput::Ignored;
    const QString e = Text.startsWith(u'.') ? Text : u'.' + Text;
    const QString lower = e.toLower();
    if (lower == u".txt") return TExtensionInput::ReservedTxt;
    if (lower == u".nfo" || lower == u".diz") return TExtensionInput::ReservedInfo;
    Extension = e;
    return TExtensionInput::Add;
}

// The two formats differ in the closing bar: rows .c and .h give ".c|.h" here and ".c|.h|" from
// ExtensionsValue.
QString ExtValue(const QStringList& Rows) { return Rows.join(u'|'); }
QString ExtensionsValue(const QStringList& Rows) { return Rows.isEmpty() ? QString() : Rows.join(u'|') + u'|'; }

// Skipping empty parts drops what follows the closing bar that ActiveExtensionsValue writes, so a
// list without empty names survives the round trip.
QStringList ParseActiveExtensions(const QString& Value) { return Value.split(u'|', Qt::SkipEmptyParts); }

QString ActiveExtensionsValue(const QStringList& Active) {
    QString out;
    for (const QString& a : Active) out += a + u'|';
    return out;
}

bool ToggleExtension(QStringList& Active, const QString& Folder, const QString& File) {
    if (File.isEmpty()) return false;
    const QString key = Folder + u'\\' + File;
    // removeAll returns how many it removed; 0 means that the extension was off, so it is switched
    // on by appending its key.
    if (!Active.removeAll(key)) Active << key;
    return true;
}

// The extension's name is the archive's file name less its last four characters: "Foo.zip" gives
// "Foo", which must also be the folder inside the archive. A file name of four characters or fewer
// gives an empty name, which InstallExtension refuses. An empty result means failure, with the
// reason in Error.
QString ImportExtension(const QString& Archive, const QString& ExtensionsFolder, TMemIniFile& ExtList,
                        const QString& Today, QString& Error) {
    const QString file = QFileInfo(Archive).fileName();
    const QString name = file.size() > 4 ? file.left(file.size() - 4) : QString();
    if (!AddonArchive::InstallExtension(Archive, ExtensionsFolder, name, Error)) return QString();
    // Opened only after the install, because info.ini comes from the archive. Its section must
    // bear the extension's name; a key it lacks gets the default given below.
    TMemIniFileW info(ExtensionsFolder + u'/' + name + QStringLiteral("/info.ini"), 1200);
    ExtList.WriteString(name, QStringLiteral("Name"), info.ReadString(name, QStringLiteral("Name"), name));
    ExtList.WriteString(name, QStringLiteral("File"), info.ReadString(name, QStringLiteral("File"), QString()));
    ExtList.WriteString(name, QStringLiteral("Author"), info.ReadString(name, QStringLiteral("Author"), QStringLiteral("(Unknown)")));
    ExtList.WriteString(name, QStringLiteral("VersionString"), info.ReadString(name, QStringLiteral("VersionString"), Today));
    ExtList.WriteString(name, QStringLiteral("Description"), info.ReadString(name, QStringLiteral("Description"), QString()));
    return name;
}

bool RemoveExtension(const QString& ExtensionsFolder, const QString& Name, TMemIniFile& ExtList, QStringList& Active) {
    if (!AddonArchive::IsPlainFolderName(Name)) return false;
    const QString folder = ExtensionsFolder + u'/' + Name;
    const QFileInfo there(folder);
    // A link named like the extension goes, never what it points to.
    if (there.isSymLink()) QFile::remove(folder);
    else if (there.isDir()) QDir(folder).removeRecursively();
    // The script's name is needed to build the active key, so it is read before EraseSection drops
    // it.
    const QString file = ExtList.ReadString(Name, QStringLiteral("File"), QString());
    if (!file.isEmpty()) Active.removeAll(Name + u'\\' + file);
    ExtList.EraseSection(Name);
    // Success is judged by the folder being gone, so an extension whose folder was already missing
    // counts as removed too.
    return !QFileInfo::exists(folder);
}

// Trust must be the verdict on this same Remote, since the hashes are taken from it. Candidates
// are handled one by one, and a refused one does not stop the rest; each gets an outcome with a
// ReasonKey from the checks or an Error from the installation.
QList<TInstallOutcome> InstallDownloaded(TAddonKind Kind, TListTrust Trust, TMemIniFile& Remote, TMemIniFile& Local,
                                         const QList<TCandidate>& Candidates) {
    QList<TInstallOutcome> out;
    QSet<QString> arrived;
    for (const TCandidate& c : Candidates) {
        TInstallOutcome o;
        o.Section = c.Section;
        const QMap<QString, QByteArray> hashes = FileHashes(Remote, c.Section);
        // Every file of a candidate is checked before the first one moves: a .dic with a wrong
        // hash keeps its matching .aff from being installed as well.
        for (const QString& f : c.TempFiles) {
            if (!QFileInfo::exists(f)) {
                o.ReasonKey = CheckTextKey(TFileCheck::Unreadable);
                break;
            }
            const TFileCheck check = CheckFile(Kind, Trust, hashes, QFileInfo(f).fileName(), f);
            if (check != TFileCheck::Ok) {
                o.ReasonKey = CheckTextKey(check);
                break;
            }
        }
        if (o.ReasonKey.isEmpty()) {
            if (Kind == TAddonKind::Extensions) {
                // The local path is the extension's own folder, so path() yields its parent:
                // ".../Extensions/Foo" gives ".../Extensions".
                o.Installed = AddonArchive::InstallExtension(c.TempFiles.value(0), QFileInfo(c.LocalFiles.value(0)).path(),
                                                             c.Section, o.Error);
            } else {
                o.Installed = true;
                for (int i = 0; i < c.TempFiles.size() && o.Installed; ++i) {
                    const QString& target = c.LocalFiles[i];
                    QDir().mkpath(QFileInfo(target).path());
                    // rename(2) replaces the target in one step; QFile::rename would refuse an existing one.
                    if (::rename(QFile::encodeName(c.TempFiles[i]).constData(), QFile::encodeName(target).constData()) != 0) {
                        o.Installed = false;
                        o.Error = QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(strerror(errno)));
                    }
                }
            }
        }
        // Temporary files go whatever the outcome, so a refused download is not left behind; for a
        // file already renamed there is nothing left to remove.
        for (const QString& f : c.TempFiles) QFile::remove(f);
        // Only installed sections are passed on to the local list, so a failed one keeps its old
        // version there and Candidates can offer it again.
        if (o.Installed) arrived.insert(c.Section);
        out << o;
    }
    CopyArrivedEntries(Remote, Local, Kind, arrived);
    return out;
}

}  // namespace AddonLists
