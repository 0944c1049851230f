// The command-line pass of the first show: switches, wildcards and the files to open, and the folder listing
// that wildcard arguments use.
#pragma once

#include <QString>
#include <QStringList>

// True when Argument begins with Switch, compared without regard to case, and holds no "/" after its first
// character (so that absolute paths are never taken for switches).
bool BeginsWithSwitch(const QString& Argument, const QString& Switch);
// True when some argument contains "/NOREOPEN" (any case, anywhere in it).
bool HasNoReopenSwitch(const QStringList& Arguments);
// True when the command line holds the switch "multi" after "/" or "-" (any case).
bool HasMultiSwitch(const QStringList& Arguments);

// The options answered before anything starts, as Linux programs do: "--help", "-h", "-?" and "/?" print the
// usage, "--version" and "-v" the version, and any other argument that begins with "-" (but "-multi" and a lone
// "-") is an unknown option (an error, not a file to open). The first of them decides; after "--" nothing is
// an option.
struct TEarlyOption {
    enum TKind { None, Help, Version, Unknown } Kind = None;
    QString Argument;  // the unknown option as given
};
TEarlyOption ReadEarlyOption(const QStringList& Arguments);
// The usage: the command, the switches and what they do (English: no language file is read before the start).
QString UsageText(const QString& Program);

// Files of Dir that match the mask Filter (folders skipped), prefixed with Dir when IncludeDir, sorted; never
// recursive. An empty Dir is the current folder; an unreadable one adds nothing.
void GetDirList(QString Dir, QStringList& List, bool Recursive, bool IncludeDir, const QString& Filter);

// What the pass asks of the main window.
class TCommandLineTarget {
public:
    virtual ~TCommandLineTarget() = default;
    virtual void RestoreCrashFiles(bool Ask) = 0;
    virtual void LoadStoredParamStrings(bool Lock) = 0;
    virtual void ProcessParam(const QString& FileName, int CodePage, bool ReadOnly, bool Reload, bool Hex,
                              bool Binary, bool Monitor) = 0;
    // Closes the open document of that path; false when none is open.
    virtual bool CloseDocument(const QString& FileName) = 0;
    virtual void SetDefaultSavePath(const QString& Folder) = 0;
    // Opens both files side by side and compares them ("/compare a b").
    virtual void CompareTwoFiles(const QString& Left, const QString& Right) {}
    // The bulk-update lock around the pass (always released, also when a step raises).
    virtual void BeginUpdateAll() {}
    virtual void EndUpdateAll() {}
};

struct TCommandLineResult {
    bool Compare = false;
    QString CompareLeft, CompareRight;
    int Line = 0;  // 1-based line of "/L:n"; 0 none
};

// Arguments are the program's arguments without its name. Crashed: the previous run left crash files.
TCommandLineResult ProcessCommandLine(const QStringList& Arguments, bool Crashed, TCommandLineTarget& Target);

// The pass over the text that second starts handed over: items end at "|", the first empty item ends the list.
// The switches of the first start act as there: /COMPARE a b compares the two files (and ends the pass), /DIR
// folder, /BIN, /HEX, /L, /RL, /R, /CP=, /C and /MONITOR; /MULTI, /SILENT, /NOREOPEN, /RESTART and /SETTINGS
// file are the starting program's own and are passed over. Files open in the order named: wildcard names ("*"
// any characters, "?" one, in the name part) as their matching files by name with the flags reached so far,
// plain files with the final flags; with /C given, plain names close their open documents instead; after "--" every item
// is a plain name. The first start's pass (ProcessCommandLine) follows the same rules. Returns the line of
// "/L:n", 0 for none.
int ProcessHandOverText(const QString& Text, TCommandLineTarget& Target);
