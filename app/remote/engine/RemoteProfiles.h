// Connection profiles: the profile record, the profile file Data/ftp_profiles.ini (ANSI INI, CR LF, one section
// per profile, [Profiles] Names "A|B|" the only list), the older address book, the summary line, and the
// stored-password cipher. Headless: the profile list and editor dialogs and every later reader use these.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TCustomIniFile;

// One profile in memory; the passwords deciphered.
struct TEntry {
    QString Name;
    QString Address;
    QString UserName;
    QString Password;
    QString local;
    QString remote;
    QString CertSSL = QStringLiteral("NONE");
    QString CertSSH;
    bool Passive = false, FastTrack = false, IPv6 = false, DataChannel = false, CmdChannel = false, ListDateTime = false;
    int PasswordSSH = 1, Alive = 0, Server = 0, Retries = 0, RetryDelay = 30, Port = 21, Resumes = 2;
    int ProxyType = 0;
    QString ProxyHost, ProxyUser;
    QString ProxyPort;  // as typed
    QString ProxyPass;
    bool UseSystemProxySettings = false;
    // How the file held the passwords when the profile was read, so that a save changes only what the user
    // changed: the section's keyring mark and the passwords as read then (empty where a keyring mark met a run
    // that reaches no keyring). A new profile has neither.
    bool KeyringMark = false;
    QString ReadPassword, ReadProxyPass;
    // The name the keyring holds the passwords under: the profile's own, or the name it had when a run without a
    // keyring renamed or copied it (the section keeps it as "KeyringName" until a run with the keyring stores the
    // passwords under the new name).
    QString KeyringName;
};

// The profile file under a data folder.
QString ProfilesFilePath(const QString& DataFolder);
// The older address book (read from the data folder: the program folder is not writable here).
QString AddressBookPath(const QString& DataFolder);

// The stored-password cipher: Twofish, key = the first 256 bits of SHA-512 of the pass phrase, initial vector =
// the enciphered zero block, 8-bit cipher feedback over the password's ANSI bytes, Base64 with "=". One text per
// password; "" for "". This is obfuscation, not protection: the pass phrase ships with the program.
QString EncipherPassword(const QString& Password, const QString& PassPhrase = QString());
// The profile file's form: the same cipher with a random salt of the text's own after the pass phrase, written as
// "S1:" + Base64 salt + ":" + the cipher text, so that two profiles with one password store different texts.
QString EncipherSaltedPassword(const QString& Password, const QString& PassPhrase = QString());
// Either form (a text without the "S1:" mark is the unsalted one of older files).
QString DecipherPassword(const QString& Text, const QString& PassPhrase = QString());
// The built-in pass phrase (a program-wide piece and a fixed piece of nine characters).
QString DefaultProfilePassPhrase();
// The pass phrase in use: the setting [Remote] ProfilePassPhrase when set, else the built-in one.
QString ProfilePassPhrase();
void SetProfilePassPhrase(const QString& PassPhrase);  // from the settings; empty restores the built-in one

// Reads the profile file: the names of "Names" sorted without regard to case (empty parts skipped), each with
// the key table's defaults for missing or unreadable keys. No file: an empty list.
QList<TEntry> LoadProfiles(const QString& FileName);
// Reads one profile by name (the workers' readers); false when "Names" does not list it.
bool LoadProfile(const QString& FileName, const QString& Name, TEntry& Entry);
// The address book: every complete group of four lines (name, address, user, password in clear).
QList<TEntry> ImportAddressBook(const QString& FileName);
// Passwords: where a desktop keyring answers (Keyring::Available) they are kept there, one entry per profile,
// and the section holds no form of them ("PasswordStore=keyring"); without one the section holds the salted
// cipher text above, as files written before the keyring do (read as they are, moved to the keyring on the next
// save). A keyring entry is removed only with its profile or when the user empties its password; a run that
// reaches no keyring leaves a marked profile's mark (and so its entry) as it is unless the user gave the profile
// another password, which then goes to the file (PasswordInFileForm tells the dialog to say so).
// Writes the list: the first save moves the old file's content aside as "<file>.bak" (made once, never
// replaced) and leaves the listed profiles with the keys other parts keep in their sections; later saves update
// the file in place. The file is replaced atomically and kept owner-only (0600). Raises EFCreateError (the old
// file left whole) when it cannot be written.
void SaveProfiles(const QString& FileName, const QList<TEntry>& Entries);
// Whether saving Entry would put a password the user gave it into the file because no keyring answers (for
// telling the user so).
bool PasswordInFileForm(const TEntry& Entry);

// "ftp://", "ftp-auth-ssl://", "ftps://", "sftp://" by server type (empty for another) + user + "@" + address.
QString ProfileSummary(const TEntry& Entry);
// Icon of the toolbar image list: 110 for the secure kinds 1-3, 111 for every other.
int ProfileIcon(const TEntry& Entry);
// A leading "ftp://" (lower case only) removed.
QString StripFtpScheme(const QString& Address);
// Whether a name can be a profile's (it becomes a section and a file name): not empty after trimming, not
// "Profiles" (any case), "." or "..", and without "|", "[", "]", "/", "\" or control characters.
bool ProfileNameAllowed(const QString& Name);
// Deletes Data/<name>.txt of a deleted profile, only inside the data folder.
void DeleteProfileCompanion(const QString& DataFolder, const QString& Name);
