// The command-line pass of the first show.
#include "CommandLine.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

bool BeginsWithSwitch(const QString& Argument, const QString& Switch) {
    // An absolute path ("/root/a.txt", "/bin/x") also begins with "/": switches hold no further "/".
    return Argument.startsWith(Switch, Qt::CaseInsensitive) && Argument.indexOf(u'/', 1) < 0;
}

bool HasNoReopenSwitch(const QStringList& Arguments) {
    return std::any_of(Arguments.begin(), Arguments.end(),
                       [](const QString& a) { return a.contains(QStringLiteral("/NOREOPEN"), Qt::CaseInsensitive); });
}

bool HasMultiSwitch(const QStringList& Arguments) {
    return std::any_of(Arguments.begin(), Arguments.end(), [](const QString& a) {
        return (a.startsWith(u'/') || a.startsWith(u'-')) &&
               a.mid(1).compare(QStringLiteral("multi"), Qt::CaseInsensitive) == 0;
    });
}

TEarlyOption ReadEarlyOption(const QStringList& Arguments) {
    for (const QString& a : Arguments) {
        if (!a.startsWith(QStringLiteral("--"))) continue;
        if (a == u"--help") return {TEarlyOption::Help, a};
        if (a == u"--version") return {TEarlyOption::Version, a};
        return {TEarlyOption::Unknown, a};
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
        {"--help", "show this help and exit"},
        {"--version", "show the version and exit"},
    };
    QString text = QStringLiteral("Usage: %1 [switches] [files]\n\n"
                                  "Opens the files in tabs; names with * open every matching file. A second start hands\n"
                                  "its files to the running window unless /MULTI is given.\n\n")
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
    for (const QString& name : d.entryList({Filter}, QDir::Files | QDir::Hidden | QDir::System))
        found << (IncludeDir ? Dir + name : name);
    found.sort();
    List << found;
    List.sort();
}

namespace {

// The decimal number after the first Sep, blanks trimmed; Fallback when there is none.
int NumberAfter(const QString& Argument, QChar Sep, int Fallback) {
    const qsizetype at = Argument.indexOf(Sep);
    if (at < 0) return Fallback;
    bool ok = false;
    const int v = Argument.mid(at + 1).trimmed().toInt(&ok, 10);
    return ok ? v : Fallback;
}

// A wildcard argument: when its name part holds "*" the matching files of its folder open at once with the flags
// reached so far; when only the folder part holds one it joins the plain files.
void OpenWildcard(const QString& Arg, QStringList& Files, TCommandLineTarget& Target, int CodePage, bool ReadOnly,
                  bool Reload, bool Hex, bool Monitor) {
    const qsizetype slash = Arg.lastIndexOf(u'/');
    const QString name = Arg.mid(slash + 1);
    if (!name.contains(u'*')) {
        Files << Arg;
        return;
    }
    QStringList matches;
    GetDirList(slash >= 0 ? Arg.left(slash + 1) : QString(), matches, false, true, name);
    for (const QString& f : matches) Target.ProcessParam(f, CodePage, ReadOnly, Reload, Hex, false, Monitor);
}

}  // namespace

TCommandLineResult ProcessCommandLine(const QStringList& Args, bool Crashed, TCommandLineTarget& Target) {
    TCommandLineResult result;
    const qsizetype count = Args.size();
    auto arg = [&](qsizetype i) { return i >= 1 && i <= count ? Args.at(i - 1) : QString(); };

    qsizetype i = 1;
    QString p = arg(i);
    if (BeginsWithSwitch(p, QStringLiteral("/MULTI"))) {
        i = 2;
        p = arg(2);
    }
    if (Crashed && !BeginsWithSwitch(p, QStringLiteral("/RESTART"))) Target.RestoreCrashFiles(true);
    result.Compare = count > 2 && BeginsWithSwitch(p, QStringLiteral("/COMPARE"));
    int codePage = 50001;
    bool readOnly = false, reload = false, close = false, hex = false, binary = false, monitor = false;
    if (result.Compare) {
        result.CompareLeft = arg(i + 1);
        result.CompareRight = arg(i + 2);
        return result;
    }

    Target.LoadStoredParamStrings(false);
    QStringList files;
    Target.BeginUpdateAll();
    try {
        if (BeginsWithSwitch(p, QStringLiteral("/MULTI"))) ++i;
        if (BeginsWithSwitch(p, QStringLiteral("/SILENT"))) ++i;
        while (i <= count) {
            const QString a = arg(i);
            if (BeginsWithSwitch(a, QStringLiteral("/RESTART"))) {
                Target.RestoreCrashFiles(false);
            } else if (BeginsWithSwitch(a, QStringLiteral("/SETTINGS"))) {
                i += 2;
                continue;
            } else if (BeginsWithSwitch(a, QStringLiteral("/NOREOPEN"))) {
            } else if (BeginsWithSwitch(a, QStringLiteral("/MULTI"))) {
                // After "/SETTINGS file" (a restart keeps the settings file): a switch, not a file.
            } else if (BeginsWithSwitch(a, QStringLiteral("/DIR"))) {
                ++i;
                if (i <= count && QFileInfo(arg(i)).isDir()) Target.SetDefaultSavePath(arg(i));
            } else if (BeginsWithSwitch(a, QStringLiteral("/BIN"))) {
                binary = true;
                hex = true;
            } else if (BeginsWithSwitch(a, QStringLiteral("/HEX"))) {
                hex = true;
                binary = false;
            } else if (BeginsWithSwitch(a, QStringLiteral("/L"))) {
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
                close = true;
            } else if (a.contains(u'*')) {
                OpenWildcard(a, files, Target, codePage, readOnly, reload, hex, monitor);
            } else if (close) {
                Target.CloseDocument(a);
            } else {
                files << a;
            }
            ++i;
        }
        files.sort();
        for (const QString& f : files) Target.ProcessParam(f, codePage, readOnly, reload, hex, binary, monitor);
    } catch (...) {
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
    for (qsizetype pos = 0; pos < Text.size();) {
        const qsizetype bar = Text.indexOf(u'|', pos);
        const QString item = bar < 0 ? Text.mid(pos) : Text.mid(pos, bar - pos);
        pos = bar < 0 ? Text.size() : bar + 1;
        if (item.isEmpty()) break;
        items << item;
    }
    QStringList files;
    for (qsizetype k = 0; k < items.size(); ++k) {
        const QString& item = items.at(k);
        // The longer switches first: "/COMPARE" begins as "/C" does, "/RESTART" as "/R".
        if (BeginsWithSwitch(item, QStringLiteral("/COMPARE"))) {
            if (k + 2 < items.size()) {
                Target.CompareTwoFiles(items.at(k + 1), items.at(k + 2));
                return line;
            }
            break;
        } else if (BeginsWithSwitch(item, QStringLiteral("/MULTI")) || BeginsWithSwitch(item, QStringLiteral("/SILENT")) ||
                   BeginsWithSwitch(item, QStringLiteral("/NOREOPEN")) || BeginsWithSwitch(item, QStringLiteral("/RESTART"))) {
        } else if (BeginsWithSwitch(item, QStringLiteral("/SETTINGS"))) {
            ++k;
        } else if (BeginsWithSwitch(item, QStringLiteral("/DIR"))) {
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
        } else if (item.contains(u'*')) {
            OpenWildcard(item, files, Target, codePage, readOnly, reload, hex, monitor);
        } else if (close) {
            Target.CloseDocument(item);
        } else {
            files << item;
        }
    }
    files.sort();
    for (const QString& f : files) Target.ProcessParam(f, codePage, readOnly, reload, hex, binary, monitor);
    return line;
}
