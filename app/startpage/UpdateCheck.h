// The update check without a window: the version file reader, the evaluation of an answer as a
// pure function of the file's values, the build and the settings, the installer table, and the verification of
// a downloaded installer (Ed25519 over its SHA-256 digest, signed by the publisher; a desktop code signature has no Linux form).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class TMemIniFileW;

namespace UpdateCheck {

// The version file: "key=value" lines, keys without regard to case, the first occurrence counts, other lines
// ignored. Text is UTF-16 or UTF-8 by its byte-order mark, else UTF-8.
struct TVersionFile {
    QHash<QString, QString> Values;  // lower-case key -> value
    QString ChangeLog;               // after the first "[RecentChanges]" (lines joined with CR LF); else all text
    bool Has(const QString& Key) const { return Values.contains(Key.toLower()); }
    QString Text(const QString& Key) const { return Values.value(Key.toLower()); }
    // A value that is not a decimal integer of 32 bits counts as 0.
    int Number(const QString& Key) const;
};
TVersionFile ReadVersionFile(const QByteArray& Data);

// The settings the evaluation reads ([Customize]).
struct TUpdateSettings {
    bool AutoUpdateCheck = true;
    bool AutoUpdateCheckMinor = true;
    bool AutoUpdateCheckBeta = false;
    int AutoUpdateChecked = 0;  // the caller passes the build when the key is missing
    bool AutoUpdateNotification = true;
};

// What the evaluation asks the caller to do (steps 2-12 of "Evaluating the answer").
struct TUpdateResult {
    int Release = 0, Beta = 0, Newest = 0;
    bool ReleaseNewer = false, BetaNewer = false;
    bool Incremental = false, Major = false;
    bool Repeated = false;      // step 6: the same newest build found again by the automatic check: do nothing
    bool WriteChecked = false;  // step 7: write Newest to AutoUpdateChecked
    bool ShowUpdate = false, ShowBeta = false;
    bool UpdateCaptionMajor = false;  // btnUpdate reads [Misc] 519
    QString Message;                  // the list's text (lines separated by "\n")
    QString Label;                    // the version label
    bool Announce = false;            // step 12: call InstallUpdate with [Messages] 089 and Label
};

// The language keys of the update texts ([Messages], in the range of this program's additions).
inline constexpr const char* kMsgRelease = "14100";   // a new release
inline constexpr const char* kMsgBeta = "14101";      // a new beta
inline constexpr const char* kMsgBoth = "14102";      // a release and a beta
inline constexpr const char* kMsgNone = "14103";      // up to date
inline constexpr const char* kMsgNoAnswer = "14104";  // no answer from the server

using TTextFunc = std::function<QString(const QString& Section, const QString& Key)>;

// Incremental: N has four digits or more, its last two are not both 0, and N - N mod 100 <= Build < N.
bool IsIncremental(int Newest, int Build);

// Automatic: the check was started automatically (FDisplayOnUpdate) and the dialog is not visible.
// HaveAnswer false: no stream (step 1). ErrorMessage: the worker's text (step 10).
TUpdateResult Evaluate(const TVersionFile& File, int Build, const TUpdateSettings& Settings, bool Automatic,
                       bool DialogVisible, bool HaveAnswer, const QString& ErrorMessage, const TTextFunc& Text);

// The installer below the downloads address ("/qv-update.exe", "/beta/qv-portable.exe", ...) and its local name.
QString InstallerPath(bool Installed, bool Incremental, bool BetaBuild);
QString InstallerFileName(bool Installed, bool Incremental);
// The version file's key of an installer's signature: "Signature" + its path ("Signature/qv-update.exe").
QString SignatureKey(const QString& InstallerPath);

// SHA-256 of the file, streamed; empty when it cannot be read.
QByteArray FileSha256(const QString& FileName);
// Ok when the file's SHA-256 digest carries the Ed25519 signature (128 hex digits) of the public key (64 hex
// digits); otherwise what failed.
enum class TVerify { Ok, NoKey, NoSignature, NoFile, Unreadable, BadSignature };
TVerify VerifyInstaller(const QString& FileName, const QString& SignatureHex, const QString& PublicKeyHex);

// No update server is built in: a deployment that offers updates names its own.
inline QString DefaultUpdateServer() { return QString(); }
// The base address the settings name ([Customize] UpdateServer), without a final "/"; empty when they name none
// (then nothing checks for updates and no entry offers it).
QString UpdateServer(TMemIniFileW* Settings);

}  // namespace UpdateCheck
