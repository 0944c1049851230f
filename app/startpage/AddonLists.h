// The add-on version lists (`_list.ver`) and the checks a downloaded add-on passes before it is installed.
//
// A version list is a UTF-16 LE INI with its mark, one section per add-on (names and keys without case); a
// missing file reads as empty. The server's list of a kind comes with a detached signature `_list.ver.sig`
// (128 hex digits: Ed25519 over the list's SHA-256, the same scheme as the installers) and may name the SHA-256
// of each file in the key `SHA256` ("file:hex|" per file). Extensions are scripts the program runs, so one is
// installed only from a list signed with [Customize] `UpdatePublicKey` whose hash of the archive matches; data
// kinds (dictionaries, highlighters, languages) need their named hash to match, and are taken on the HTTPS
// server's word only when no key is set and the list names no hash.
#pragma once

#include "common/MemIni.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace AddonLists {

enum class TAddonKind { Dictionaries = 0, Highlighters = 1, Languages = 2, Extensions = 3 };

// The version list of a folder, read whole (a missing file reads as empty); UpdateFile writes it back in UTF-16 LE.
std::unique_ptr<TMemIniFileW> OpenVersionList(const QString& FileName);

// The folder Name below Parent as it exists on disk, found without case; Parent + "/" + Name when none exists.
QString FolderNoCase(const QString& Parent, const QString& Name);
// The add-on folders below the user-data folder. The language folder ships as "Language"; an existing folder
// of another spelling is used instead.
QString SpellFolder(const QString& DataFolder);
QString SyntaxFolder(const QString& DataFolder);
QString LanguageFolder(const QString& DataFolder);
QString ExtensionsFolder(const QString& DataFolder);

// The hashes a list names for one add-on: file name (lower case) -> SHA-256 (32 bytes). Pieces that are not
// "name:64 hex digits" are left out.
QMap<QString, QByteArray> FileHashes(TMemIniFile& List, const QString& Section);

enum class TListTrust {
    Signed,        // the signature over the list is valid for the configured key
    NoKey,         // no (usable) public key is configured
    Unsigned,      // a key is set but the signature file is missing or not 128 hex digits
    BadSignature,  // a key and a signature, but they do not match the list
    NoList,        // the list itself cannot be read
};
// The caller fetches the list and its signature afresh (removing earlier copies first: the download worker keeps
// an old file when a request fails, and an old signature must never vouch for a new list).
TListTrust VerifyList(const QString& ListFile, const QString& SignatureFile, const QString& PublicKeyHex);

enum class TFileCheck {
    Ok,
    NoKey,         // extension offered while no key is configured
    NotSigned,     // the list's signature is missing or invalid
    NoHash,        // the list names no hash for the file where one is required
    HashMismatch,  // the downloaded file differs from the list's hash
    Unreadable,    // the downloaded file cannot be read
};
// Whether the downloaded file LocalFile, named RemoteName in the list, may be installed.
TFileCheck CheckFile(TAddonKind Kind, TListTrust Trust, const QMap<QString, QByteArray>& Hashes,
                     const QString& RemoteName, const QString& LocalFile);
// The [Addons] key of the language file that explains a check result (empty for Ok).
QString CheckTextKey(TFileCheck Check);

// The keys a download copies from the server's list into the local one (Extensions for highlighters too).
QStringList CopiedKeys(TAddonKind Kind);
// Copies the entries of the add-ons in Arrived (section names, any case) from Remote into Local: only add-ons
// whose files all arrived and passed their checks, so that a failed update is offered again.
void CopyArrivedEntries(TMemIniFile& Remote, TMemIniFile& Local, TAddonKind Kind, const QSet<QString>& Arrived);

// The server folder of a kind ("Spell", "syntax", "language", "extensions").
QString RemoteFolder(TAddonKind Kind);

// One add-on a check offers: its section, the files to fetch (paths below the server's base address) with their
// local targets, and its line of the question.
struct TCandidate {
    QString Section;
    QStringList RemoteFiles;  // "/language/deu.ini", ...
    QStringList LocalFiles;   // the same order: where each lands (an extension: its folder, once for all)
    QStringList TempFiles;    // the same order: where each is downloaded to and checked before it lands
    QString MessageLine;
};
// An installed dictionary as the Dictionaries page lists it.
struct TInstalledDictionary {
    QString BaseName;
    QString DisplayName;
};
// The add-ons a check of Kind offers, in the server list's order: newer on the server (integer Version, 0 when
// absent), or (languages, highlighters, extensions) not on disk; dictionaries are only updated. A section whose
// name is not a plain file name is never offered: the server's list must not choose where files land.
QList<TCandidate> Candidates(TAddonKind Kind, TMemIniFile& Remote, TMemIniFile& Local, const QString& LocalFolder,
                             const QString& TempFolder, const QList<TInstalledDictionary>& Dictionaries = {});

// One entry of the manager's lists. Highlighters and languages have three origins: shipped (the parent folder),
// user-defined (the "User defined" folder, shown tinted) and hidden (a shipped file a user-defined one of the same
// name hides: greyed, never checked).
enum class TOrigin { Shipped, UserDefined, Hidden };
struct TAddonEntry {
    QString BaseName;
    QString Display;  // the list's Name (extensions: the section name when absent)
    TOrigin Origin = TOrigin::Shipped;
    bool Checked = false;
};
// The active sets of [Syntaxlist] List and [Extensionlist] List: split at "|", empty parts skipped.
QStringList ActiveSet(const QString& Value);
// The four fills, from the folders on disk and their version lists (reloaded by the caller).
QList<TAddonEntry> FillDictionaries(const QString& SpellFolder, TMemIniFile& SpellList);
QList<TAddonEntry> FillHighlighters(const QString& SyntaxFolder, TMemIniFile& UserList, TMemIniFile& List,
                                    const QStringList& Active);
// Language: [Customize] Language, compared exactly ("Deu.ini" does not mark deu.ini).
QList<TAddonEntry> FillLanguages(const QString& LanguageFolder, TMemIniFile& UserList, TMemIniFile& List,
                                 const QString& Language);
QList<TAddonEntry> FillExtensions(const QString& ExtensionsFolder, TMemIniFile& List, const QStringList& Active);

// Remove is enabled for a user-defined language, never for a hidden one, and for a shipped one unless it is active.
bool LanguageRemovable(const TAddonEntry& Entry, const QString& Language);
// Removes the language Base: the user-defined file when there is one (Reload: it was the active language, which
// is then reloaded by force and falls back to the shipped file), else the shipped file unless it is active.
enum class TLanguageRemoval { Nothing, Removed, RemovedReload };
TLanguageRemoval RemoveLanguage(const QString& LanguageFolder, const QString& Base, const QString& Language);

// A file extension typed for a highlighter ("+" or Enter in the edit). "+" takes 2 characters or more and puts the
// dot in front; Enter takes only a text of 2 characters or more that starts with a dot (else it is left for "+").
// ".txt" is refused with [Messages] 177, ".nfo" and ".diz" with 178 (compared in lower case).
enum class TExtensionInput { Add, Ignored, ReservedTxt, ReservedInfo };
TExtensionInput ExtensionToAdd(const QString& Text, bool ByEnter, QString& Extension);
// [N] Ext of the settings (rows joined with "|") and the version list's Extensions (each followed by "|").
QString ExtValue(const QStringList& Rows);
QString ExtensionsValue(const QStringList& Rows);

// The enabled extensions of [Extensionlist] List: "folder\script|" per extension.
QStringList ParseActiveExtensions(const QString& Value);
QString ActiveExtensionsValue(const QStringList& Active);
// Enables the extension Folder (script File) when it is not enabled, else disables it; false when File is empty.
bool ToggleExtension(QStringList& Active, const QString& Folder, const QString& File);

// Imports a local extension archive (the user's choice: not checked against any list, but unpacked under the
// same rules): N is the file name without ".zip", the archive holds the folder N. Its info.ini (section N)
// fills the entry of ExtList with the defaults Name N, Author "(Unknown)", VersionString Today. Empty N on
// failure, with Error.
QString ImportExtension(const QString& Archive, const QString& ExtensionsFolder, TMemIniFile& ExtList,
                        const QString& Today, QString& Error);
// Removes the extension folder N (only a plain folder name), disables it and erases its entry.
bool RemoveExtension(const QString& ExtensionsFolder, const QString& Name, TMemIniFile& ExtList, QStringList& Active);

// One add-on after its download: Installed when every file arrived, passed CheckFile and landed; else the
// [Addons] key of the reason (CheckTextKey) or, for an archive or file that failed to land, Error.
struct TInstallOutcome {
    QString Section;
    bool Installed = false;
    QString ReasonKey;
    QString Error;
};
// Checks the downloaded TempFiles of every candidate and installs the add-ons that passed: data files renamed
// over their targets (an installed file is replaced only by a checked one), extension archives unpacked into
// their folders. The temporary files are removed. Then CopyArrivedEntries with the installed ones into Local.
QList<TInstallOutcome> InstallDownloaded(TAddonKind Kind, TListTrust Trust, TMemIniFile& Remote, TMemIniFile& Local,
                                         const QList<TCandidate>& Candidates);

}  // namespace AddonLists
