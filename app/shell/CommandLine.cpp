// The command-line pass of the first show.
#include "CommandLine.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

// Turns the program's arguments, or the text a second start handed over, into calls on a
// TCommandLineTarget. ReadEarlyOption and UsageText serve the options that are answered without
// opening a file. ProcessCommandLine and ProcessHandOverText walk their items once: switches
// change local flags, closing happens at once, and names to open gather in a TOpenList that is
// played out after the walk, when the flags are final. BeginsWithSwitch compares prefixes only, so
// in both walks a longer switch has to be tested before a shorter one that begins it, such as /RL
// before /R.
bool BeginsWithSwitch(const QString& Argument, const QString& Switch) {
    // An absolute path ("/root/a.txt", "/bin/x") also begins with "/": switches hold no further "/".
    return Argument.startsWith(Switch, Qt::CaseInsensitive) && Argument.indexOf(u'/', 1) < 0;
}

bool HasNoReopenSwitch(const QStringList& Arguments) {
    return std::any_of(Arguments.begin(), Arguments.end(),
                       [](const QString& a) { return a.contains(QStringLiteral("/NOREOPEN"), Qt::CaseInsensitive); });
}

// The whole argument has to match, unlike in BeginsWithSwitch: "/multi" and "-MULTI" count,
// "/multi2" does not.
bool HasMultiSwitch(const QStringList& Arguments) {
    return std::any_of(Arguments.begin(), Arguments.end(), [](const QString& a) {
        return (a.startsWith(u'/') || a.startsWith(u'-')) &&
               a.mid(1).compare(QStringLiteral("multi"), Qt::CaseInsensitive) == 0;
    });
}

bool IsEndOfOptions(const QString& Argument) { return Argument == u"--"; }

// The first match in argument order decides. Switches such as /R or /HEX match nothing here and
// are passed over, so "/R -x a.txt" stops at "-x" as unknown.
TEarlyOption ReadEarlyOption(const QStringList& Arguments) {
    for (const QString& a : Arguments) {
        // What follows "--" is a file, whatever it begins with.
        if (IsEndOfOptions(a)) break;
        if (a == u"--help" || a == u"-h" || a == u"-?" || a == u"/?") return {TEarlyOption::Help, a};
        if (a == u"--version" || a == u"-v") return {TEarlyOption::Version, a};
        // "-multi" is the one switch also taken after "-"; a lone "-" is a name.
        const bool dashSwitch = a.size() > 1 && a.startsWith(u'-') &&
                                a.mid(1).compare(QStringLiteral("multi"), Qt::CaseInsensitive) != 0;
        // Has to come after the help and version tests, since "-h" and "-v" begin with "-" too.
        if (dashSwitch) return {TEarlyOption::Unknown, a};
    }
    return {};
}

QString UsageText(const QString& Program) {
    static const char* const kSwitches[][2] = {
        {"/L:n", "go to line n of the file"},
        {"/R", "open read-only"},
        {"/RL", "reload a file that is already open"},
        {"/HEX", "open in the hex view"},
        {"/BIN", "open as a binary file"},
        {"/CP=n", "open with code page n (for example /CP=65001 for UTF-8)"},
        {"/C", "close the files named after it"},
        {"/MONITOR", "watch the files for changes (log files)"},
        {"/DIR folder", "the folder new files are saved in"},
        {"/COMPARE a b", "open the two files side by side and compare them"},
        {"/NOREOPEN", "do not reopen the documents of the last session"},
        {"/MULTI", "start another window beside the running one"},
        {"/SETTINGS file", "use another settings file"},
        {"-h, /?, --help", "show this help and exit"},
        {"-v, --version", "show the version and exit"},
        {"--", "what follows is a file, even when it begins with \"-\""},
    };
    QString text = QStringLiteral("Usage: %1 [switches] [files]\n\n"
                                  "Opens the files in tabs in the order named; in a name, * matches any characters and ? one\n"
                                  "character, and every matching file opens. A second start hands its files to the running\n"
                                  "window unless /MULTI is given.\n\n")
                       .arg(Program);
    for (const auto& s : kSwitches)
        text += QStringLiteral("  %1%2\n").arg(QString::fromLatin1(s[0]), -18).arg(QString::fromLatin1(s[1]));
    return text;
}

void GetDirList(QString Dir, QStringList& List, bool, bool IncludeDir, const QString& Filter) {
    if (Dir.isEmpty()) Dir = QDir::currentPath();
    if (!Dir.endsWith(u'/')) Dir += u'/';
    QStringList found;
    const QDir d(Dir);
    // QDir matches name filters without regard to case unless told otherwise, so "*.TXT" finds
    // a.txt as well. Hidden files are listed too.
    for (const QString& name : d.entryList({Filter}, QDir::Files | QDir::Hidden | QDir::System))
        found << (IncludeDir ? Dir + name : name);
    found.sort();
    List << found;
    List.sort();
}

namespace {

// The decimal number after the first Sep, blanks trimmed; Fallback when there is none.
int NumberAfter(const QString& Argument, QChar Sep, int Fallback) {
    // Only the first Sep counts: "/L:12" gives 12, while "/L:", "/L:1:2" and a number too large
    // for int give Fallback.
    const qsizetype at = Argument.indexOf(Sep);
    if (at < 0) return Fallback;
    bool ok = false;
    const int v = Argument.mid(at + 1).trimmed().toInt(&ok, 10);
    return ok ? v : Fallback;
}

// "*" or "?" in the name part of an argument that names no existing file (a file may hold either character).
bool IsWildcard(const QString& Arg) {
    // Without a slash lastIndexOf gives -1, so mid(0) takes the whole argument. In "a?/b.txt" the
    // name is "b.txt", so that is no wildcard.
    const QString name = Arg.mid(Arg.lastIndexOf(u'/') + 1);
    return (name.contains(u'*') || name.contains(u'?')) && !QFileInfo(Arg).isFile();
}

// The files of a pass in the order named. A plain file takes the flags the pass ends with; a wildcard's matches
// keep the flags reached at the wildcard (never binary).
struct TOpenList {
    // Own tells the two kinds apart: true for a wildcard's match, whose stored flags count, and
    // false for a plain name, whose stored flags Open ignores.
    struct TItem {
        QString File;
        bool Own = false;
        int CodePage = 0;
        bool ReadOnly = false, Reload = false, Hex = false, Monitor = false;
    };
    QList<TItem> Items;
    void Plain(const QString& File) { Items.append({File}); }
    // The matching files of the wildcard's folder, by name.
    void Wildcard(const QString& Arg, int CodePage, bool ReadOnly, bool Reload, bool Hex, bool Monitor) {
        const qsizetype slash = Arg.lastIndexOf(u'/');
        QStringList matches;
        GetDirList(slash >= 0 ? Arg.left(slash + 1) : QString(), matches, false, true, Arg.mid(slash + 1));
        for (const QString& f : matches) Items.append({f, true, CodePage, ReadOnly, Reload, Hex, Monitor});
    }
    // With "a.txt /R *.log /HEX" the logs open read-only, while a.txt opens read-only and in hex,
    // because a plain name takes the flags passed in here, as they stand at the end.
    void Open(TCommandLineTarget& Target, int CodePage, bool ReadOnly, bool Reload, bool Hex, bool Binary, bool Monitor) const {
        for (const TItem& i : Items)
            if (i.Own) Target.ProcessParam(i.File, i.CodePage, i.ReadOnly, i.Reload, i.Hex, false, i.Monitor);
            else Target.ProcessParam(i.File, CodePage, ReadOnly, Reload, Hex, Binary, Monitor);
    }
};

}  // namespace

TCommandLineResult ProcessCommandLine(const QStringList& Args, bool Crashed, TCommandLineTarget& Target) {
    TCommandLineResult result;
    const qsizetype count = Args.size();
    // Counts from 1 and gives an empty string outside the list, so the code can look ahead without
    // checking the count; an empty string matches no switch.
    auto arg = [&](qsizetype i) { return i >= 1 && i <= count ? Args.at(i - 1) : QString(); };

    qsizetype i = 1;
    QString p = arg(i);
    // A leading /MULTI is stepped over so that /RESTART and /COMPARE are still recognised right
    // behind it.
    if (BeginsWithSwitch(p, QStringLiteral("/MULTI"))) {
        i = 2;
        p = arg(2);
    }
    // With /RESTART in this place the restore is left to the loop, which calls it with Ask false;
    // calling it here as well would run it twice.
    if (Crashed && !BeginsWithSwitch(p, QStringLiteral("/RESTART"))) Target.RestoreCrashFiles(true);
    result.Compare = count > 2 && BeginsWithSwitch(p, QStringLiteral("/COMPARE"));
    int codePage = 50001;
    bool readOnly = false, reload = false, close = false, hex = false, binary = false, monitor = false;
    if (result.Compare) {
        // The pair goes back to the caller in the result. Nothing is opened here, and neither
        // LoadStoredParamStrings nor the update lock is reached.
        result.CompareLeft = arg(i + 1);
        result.CompareRight = arg(i + 2);
        return result;
    }

    Target.LoadStoredParamStrings(false);
    TOpenList files;
    Target.BeginUpdateAll();
    try {
        // p was read once above, so at most one of these two tests can hold: "/MULTI /SILENT
        // a.txt" arrives with i at 2 and p at /SILENT, and the loop starts at 3.
        if (BeginsWithSwitch(p, QStringLiteral("/MULTI"))) ++i;
        if (BeginsWithSwitch(p, QStringLiteral("/SILENT"))) ++i;
        // After "--" every argument is a file to open, as named.
        bool plainNames = false;
        while (i <= count) {
            const QString a = arg(i);
            if (plainNames) {
                if (close) Target.CloseDocument(a);
                else files.Plain(a);
            } else if (BeginsWithSwitch(a, QStringLiteral("/RESTART"))) {
                Target.RestoreCrashFiles(false);
            } else if (BeginsWithSwitch(a, QStringLiteral("/SETTINGS"))) {
                // Steps over the switch and its file together; continue keeps the ++i at the end
                // from skipping a third argument.
                i += 2;
                continue;
            } else if (BeginsWithSwitch(a, QStringLiteral("/NOREOPEN"))) {
            } else if (BeginsWithSwitch(a, QStringLiteral("/MULTI"))) {
                // After "/SETTINGS file" (a restart keeps the settings file): a switch, not a file.
            } else if (BeginsWithSwitch(a, QStringLiteral("/DIR"))) {
                // The argument after /DIR is used up even when it is not a folder, so it is not
                // opened as a file.
                ++i;
                if (i <= count && QFileInfo(arg(i)).isDir()) Target.SetDefaultSavePath(arg(i));
            } else if (BeginsWithSwitch(a, QStringLiteral("/BIN"))) {
                // /BIN and /HEX override each other, the later one deciding: "/BIN /HEX" ends with
                // hex alone, "/HEX /BIN" with both flags.
                binary = true;
                hex = true;
            } else if (BeginsWithSwitch(a, QStringLiteral("/HEX"))) {
                hex = true;
                binary = false;
            } else if (BeginsWithSwitch(a, QStringLiteral("/L"))) {
                // A /L without a colon is ignored, and one without a readable number sets 0, which
                // means no line.
                if (a.contains(u':')) result.Line = NumberAfter(a, u':', 0);
            } else if (BeginsWithSwitch(a, QStringLiteral("/RL"))) {
                reload = true;
            } else if (BeginsWithSwitch(a, QStringLiteral("/R"))) {
                readOnly = true;
            } else if (BeginsWithSwitch(a, QStringLiteral("/MONITOR"))) {
                monitor = true;
            } else if (BeginsWithSwitch(a, QStringLiteral("/CP="))) {
                codePage = NumberAfter(a, u'=', codePage);
            } else if (BeginsWithSwitch(a, QStringLiteral("/C"))) {
                // Only names after /C are closed; those already gathered still open.
                close = true;
            } else if (IsEndOfOptions(a)) {
                plainNames = true;
            } else if (HasMultiSwitch({a})) {
                // "-multi", as the instance check takes it.
            } else if (IsWildcard(a)) {
                // Tested before close, so a wildcard opens its matches even after /C.
                files.Wildcard(a, codePage, readOnly, reload, hex, monitor);
            } else if (close) {
                Target.CloseDocument(a);
            } else {
                files.Plain(a);
            }
            ++i;
        }
        // In the order named: the user's first file is the first tab.
        files.Open(Target, codePage, readOnly, reload, hex, binary, monitor);
    } catch (...) {
        // The lock has to be released on this way out as well, before the exception goes on to the
        // caller.
        Target.EndUpdateAll();
        throw;
    }
    Target.EndUpdateAll();
    return result;
}

int ProcessHandOverText(const QString& Text, TCommandLineTarget& Target) {
    int codePage = 50001, line = 0;
    bool monitor = false, readOnly = false, reload = false, close = false, hex = false, binary = false;
    QStringList items;
    // "a.txt|b.txt||c.txt" gives a.txt and b.txt: the empty item between the two bars ends the
    // list. A bar at the very end adds no item.
    for (qsizetype pos = 0; pos < Text.size();) {
        const qsizetype bar = Text.indexOf(u'|', pos);
        const QString item = bar < 0 ? Text.mid(pos) : Text.mid(pos, bar - pos);
        pos = bar < 0 ? Text.size() : bar + 1;
        if (item.isEmpty()) break;
        items << item;
    }
    TOpenList files;
    bool plainNames = false;
    for (qsizetype k = 0; k < items.size(); ++k) {
        const QString& item = items.at(k);
        // The longer switches first: "/COMPARE" begins as "/C" does, "/RESTART" as "/R".
        if (plainNames) {
            if (close) Target.CloseDocument(item);
            else files.Plain(item);
        } else if (IsEndOfOptions(item)) {
            plainNames = true;
        } else if (BeginsWithSwitch(item, QStringLiteral("/COMPARE"))) {
            if (k + 2 < items.size()) {
                Target.CompareTwoFiles(items.at(k + 1), items.at(k + 2));
                return line;
            }
            // When a name is lacking, the rest of the list is dropped, but the files gathered so
            // far still open below.
            break;
        } else if (BeginsWithSwitch(item, QStringLiteral("/MULTI")) || BeginsWithSwitch(item, QStringLiteral("/SILENT")) ||
                   BeginsWithSwitch(item, QStringLiteral("/NOREOPEN")) || BeginsWithSwitch(item, QStringLiteral("/RESTART"))) {
        } else if (BeginsWithSwitch(item, QStringLiteral("/SETTINGS"))) {
            ++k;
        } else if (BeginsWithSwitch(item, QStringLiteral("/DIR"))) {
            // k moves on before the bounds test, so a /DIR at the end of the list reads nothing
            // past it.
            if (++k < items.size() && QFileInfo(items.at(k)).isDir()) Target.SetDefaultSavePath(items.at(k));
        } else if (BeginsWithSwitch(item, QStringLiteral("/BIN"))) {
            binary = true;
            hex = true;
        } else if (BeginsWithSwitch(item, QStringLiteral("/HEX"))) {
            hex = true;
            binary = false;
        } else if (BeginsWithSwitch(item, QStringLiteral("/L"))) {
            if (item.contains(u':')) line = NumberAfter(item, u':', 0);
        } else if (BeginsWithSwitch(item, QStringLiteral("/RL"))) {
            reload = true;
        } else if (BeginsWithSwitch(item, QStringLiteral("/R"))) {
            readOnly = true;
        } else if (BeginsWithSwitch(item, QStringLiteral("/CP="))) {
            codePage = NumberAfter(item, u'=', codePage);
        } else if (BeginsWithSwitch(item, QStringLiteral("/C"))) {
            close = true;
        } else if (BeginsWithSwitch(item, QStringLiteral("/MONITOR"))) {
            monitor = true;
        } else if (HasMultiSwitch({item})) {
        } else if (IsWildcard(item)) {
            files.Wildcard(item, codePage, readOnly, reload, hex, monitor);
        } else if (close) {
            Target.CloseDocument(item);
        } else {
            files.Plain(item);
        }
    }
    files.Open(Target, codePage, readOnly, reload, hex, binary, monitor);
    return line;
}
