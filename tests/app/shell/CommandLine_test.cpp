// The command-line pass: switch order, flags that apply to every plain file, wildcards, crash restore, compare.
#include "app/shell/CommandLine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Records every call of the pass as one text line.
class TRecorder : public TCommandLineTarget {
public:
    QStringList Calls;
    QStringList OpenDocuments;
    // Goes up and down with the update lock; anything but 0 after a pass means a Begin without its
    // End or the reverse.
    int Locks = 0;
    void RestoreCrashFiles(bool Ask) override { Calls << (Ask ? QStringLiteral("restore ask") : QStringLiteral("restore")); }
    // Leaves no entry in Calls, so the expected lists say nothing about stored parameters.
    void LoadStoredParamStrings(bool) override {}
    void ProcessParam(const QString& F, int Cp, bool Ro, bool Rl, bool Hex, bool Bin, bool Mon) override {
        // The flags are spelled in this fixed order whatever the order of the switches, and the
        // expected strings rely on it: /BIN before /R still reads "ro hex bin".
        QString flags;
        if (Ro) flags += QStringLiteral(" ro");
        if (Rl) flags += QStringLiteral(" reload");
        if (Hex) flags += QStringLiteral(" hex");
        if (Bin) flags += QStringLiteral(" bin");
        if (Mon) flags += QStringLiteral(" monitor");
        Calls << QStringLiteral("open %1 %2%3").arg(F).arg(Cp).arg(flags);
    }
    bool CloseDocument(const QString& F) override {
        Calls << QStringLiteral("close ") + F;
        return OpenDocuments.removeAll(F) > 0;
    }
    void SetDefaultSavePath(const QString& F) override { Calls << QStringLiteral("dir ") + F; }
    void CompareTwoFiles(const QString& L, const QString& R) override { Calls << QStringLiteral("compare %1 %2").arg(L, R); }
    void BeginUpdateAll() override { ++Locks; }
    void EndUpdateAll() override { --Locks; }
};

// One row of the switch table: the arguments, whether the last run crashed, and the calls expected
// in exactly this order.
struct TCase {
    const char* Name;
    QStringList Args;
    bool Crashed;
    QStringList Expected;
};

}  // namespace

// Plain files are kept until the arguments are read through, so a switch also reaches files named
// before it: in the first row /R comes third and c.txt still opens "ro". 50001 is the code page
// passed when no /CP= gives a usable number.
TEST(CommandLine, SwitchTable) {
    // Several rows guard names that share a beginning: /RL and /RESTART with /R, /CP= with /C, and
    // the paths /root, /bin and /cdrom with /R, /BIN and /C. In the /BIN row, /BIN turns on hex
    // and binary, x is held back, /HEX turns binary off, and x then opens with "hex" alone.
    const TCase cases[] = {
        {"plain files open in the order named after the pass with the final flags", {"c.txt", "b.txt", "/R", "a.txt"}, false,
         {"open c.txt 50001 ro", "open b.txt 50001 ro", "open a.txt 50001 ro"}},
        {"after -- every argument is a file", {"--", "/R", "-v", "x"}, false, {"open /R 50001", "open -v 50001", "open x 50001"}},
        {"-multi is a switch, not a file", {"-multi", "a"}, false, {"open a 50001"}},
        {"/RL is reload, not read-only", {"/RL", "x.txt"}, false, {"open x.txt 50001 reload"}},
        {"/CP= sets the code page", {"/CP=1252", "x.txt"}, false, {"open x.txt 1252"}},
        {"/CP= with no number keeps automatic", {"/CP=abc", "x.txt"}, false, {"open x.txt 50001"}},
        {"/BIN sets hex and binary, a later /HEX clears binary", {"/BIN", "x", "/HEX"}, false, {"open x 50001 hex"}},
        {"/MONITOR", {"/monitor", "log"}, false, {"open log 50001 monitor"}},
        {"/C closes the named documents and opens nothing", {"/C", "x.txt"}, false, {"close x.txt"}},
        {"/SETTINGS skips its file", {"/SETTINGS", "my.ini", "x.txt"}, false, {"open x.txt 50001"}},
        {"/SILENT first is skipped", {"/SILENT", "a.txt"}, false, {"open a.txt 50001"}},
        {"/SILENT elsewhere is a file name", {"a.txt", "/SILENT"}, false, {"open a.txt 50001", "open /SILENT 50001"}},
        {"/NOREOPEN is skipped", {"/NOREOPEN", "a"}, false, {"open a 50001"}},
        {"/MULTI then /SILENT", {"/MULTI", "/SILENT", "a"}, false, {"open a 50001"}},
        {"a crash is restored after asking", {"a"}, true, {"restore ask", "open a 50001"}},
        {"/RESTART restores without asking", {"/RESTART"}, true, {"restore"}},
        {"absolute paths are files, not switches", {"/root/x.txt", "/bin/y", "/cdrom/z"}, false,
         {"open /root/x.txt 50001", "open /bin/y 50001", "open /cdrom/z 50001"}},
        {"/DIR with a missing folder consumes it and sets nothing", {"/DIR", "/no/such/folder", "x"}, false,
         {"open x 50001"}},
    };
    for (const TCase& c : cases) {
        // A fresh recorder for each row, since Calls is compared as a whole.
        TRecorder r;
        ProcessCommandLine(c.Args, c.Crashed, r);
        EXPECT_EQ(r.Calls, c.Expected) << c.Name;
        EXPECT_EQ(r.Locks, 0) << c.Name;
    }
}

TEST(CommandLine, LineNumberAndCompare) {
    TRecorder r;
    // One recorder serves these three calls because just the returned line is looked at. Text that
    // is no number gives 0, the same value as no /L: at all.
    EXPECT_EQ(ProcessCommandLine({"/L:120", "x.txt"}, false, r).Line, 120);
    EXPECT_EQ(ProcessCommandLine({"/L: 7 ", "x.txt"}, false, r).Line, 7);
    EXPECT_EQ(ProcessCommandLine({"/L:abc", "x.txt"}, false, r).Line, 0);

    TRecorder c;
    // /COMPARE need not come first. It takes the two names after it, and c is then not opened
    // either. The pass hands the pair back in its result and does not call CompareTwoFiles, unlike
    // ProcessHandOverText.
    const TCommandLineResult res = ProcessCommandLine({"/MULTI", "/COMPARE", "a", "b", "c"}, false, c);
    EXPECT_TRUE(res.Compare);
    EXPECT_EQ(res.CompareLeft, "a");
    EXPECT_EQ(res.CompareRight, "b");
    EXPECT_TRUE(c.Calls.isEmpty());
    // Too few arguments: "/COMPARE" begins with "/C", so it is the close switch.
    TRecorder few;
    EXPECT_FALSE(ProcessCommandLine({"/COMPARE", "a"}, false, few).Compare);
    EXPECT_EQ(few.Calls, QStringList{"close a"});
}

TEST(CommandLine, DirAndWildcardsUseTheFileSystem) {
    QTemporaryDir dir;
    const QString d = dir.path();
    // b.log is created before a.log, so the expected a, b order shows that matches are sorted and
    // not taken in order of creation. a1 and a22 tell one "?" from two, and "q?.txt" is a real
    // file whose name looks like a pattern.
    for (const char* f : {"b.log", "a.log", "c.txt", "a1.txt", "a22.txt", "q?.txt"}) {
        QFile file(d + u'/' + QLatin1String(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A folder that fits *.log; it must not turn up among the opened files.
    QDir(d).mkdir(QStringLiteral("sub.log"));
    TRecorder r;
    ProcessCommandLine({"/DIR", d, "/R", d + "/*.log", "z.txt", "/BIN"}, false, r);
    // The wildcard's files with the flags reached so far (binary never), the plain file with the final ones, in
    // the order named.
    EXPECT_EQ(r.Calls, (QStringList{"dir " + d, "open " + d + "/a.log 50001 ro", "open " + d + "/b.log 50001 ro",
                                    "open z.txt 50001 ro hex bin"}));
    // "?" is one character; a name that holds "?" and exists is that file; "?" in the folder part is no wildcard.
    const struct {
        QString Arg;
        QStringList Expected;
    } marks[] = {
        {d + "/a?.txt", {"open " + d + "/a1.txt 50001"}},
        {d + "/?.log", {"open " + d + "/a.log 50001", "open " + d + "/b.log 50001"}},
        {d + "/a??.txt", {"open " + d + "/a22.txt 50001"}},
        {d + "/q?.txt", {"open " + d + "/q?.txt 50001"}},
        {d + "/x?/a.txt", {"open " + d + "/x?/a.txt 50001"}},
        {d + "/zz?.txt", {}},
    };
    // A wildcard between two plain files keeps its place: its matches come after c.txt and before
    // a1.txt, although plain files wait for the end of the pass.
    TRecorder order;
    ProcessCommandLine({d + "/c.txt", d + "/?.log", d + "/a1.txt"}, false, order);
    EXPECT_EQ(order.Calls, (QStringList{"open " + d + "/c.txt 50001", "open " + d + "/a.log 50001", "open " + d + "/b.log 50001",
                                        "open " + d + "/a1.txt 50001"}));
    for (const auto& m : marks) {
        TRecorder w;
        ProcessCommandLine({m.Arg}, false, w);
        EXPECT_EQ(w.Calls, m.Expected) << m.Arg.toStdString();
        TRecorder h;
        // The same patterns in the form one program start hands to another, where a bar ends each
        // item; both ways in must expand them alike.
        ProcessHandOverText(m.Arg + "|", h);
        EXPECT_EQ(h.Calls, m.Expected) << "handed over: " << m.Arg.toStdString();
    }
}

TEST(CommandLine, SwitchHelpers) {
    // An argument that merely contains the switch counts, in small letters too; the cut-short
    // /NORE does not.
    EXPECT_TRUE(HasNoReopenSwitch({"a", "x/noreopen"}));
    EXPECT_FALSE(HasNoReopenSwitch({"a", "/NORE"}));
    EXPECT_TRUE(HasMultiSwitch({"a", "-MULTI"}));
    EXPECT_TRUE(HasMultiSwitch({"/multi"}));
    // Unlike /NOREOPEN, this switch must be the whole argument: "multi" lacks the leading sign and
    // "/multiple" runs on.
    EXPECT_FALSE(HasMultiSwitch({"multi", "/multiple"}));
}

// A hand-over is one string of items separated by bars, and the function returns the line number,
// 0 when none is given. Several rules differ from the command line: /RESTART restores nothing,
// /COMPARE calls CompareTwoFiles at once, and /COMPARE with a single file does nothing instead of
// falling back to /C.
TEST(CommandLine, HandOverRules) {
    QTemporaryDir dir;
    for (const char* f : {"b.log", "a.log"}) {
        QFile file(dir.filePath(QLatin1String(f)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The pattern carries its full folder, so the rows do not depend on the current directory.
    const QString logs = dir.path() + "/*.log";
    const QString a = dir.filePath("a.log"), b = dir.filePath("b.log");
    // Since each hand-over ends in a bar, two of them can simply be joined. In "/w/a||/w/b|" the
    // second item is empty, so reading stops there and /w/b is never opened. A wildcard takes the
    // flags reached at its place, which is why the /HEX rows differ for logs but not for /w/b, a
    // plain file named before the switch.
    struct {
        const char* Name;
        QString Text;
        QStringList Expected;
        int Line;
    } const cases[] = {
        {"two hand-overs joined open in one pass, in the order named", "/w/z.txt|/w/b.txt|/w/a.txt|",
         {"open /w/z.txt 50001", "open /w/b.txt 50001", "open /w/a.txt 50001"}, 0},
        {"after -- every item is a file; -multi is passed over", "-multi|--|/R|/w/a|", {"open /R 50001", "open /w/a 50001"}, 0},
        {"/RESTART is the starting program's own", "/RESTART|/w/a|", {"open /w/a 50001"}, 0},
        {"/RL is reload", "/RL|/w/a|", {"open /w/a 50001 reload"}, 0},
        {"an empty item ends the list and discards the rest", "/w/a||/w/b|", {"open /w/a 50001"}, 0},
        {"/L gives the line; blanks trimmed", "/L: 40|/w/a|", {"open /w/a 50001"}, 40},
        {"/L without a number", "/L:x|/w/a|", {"open /w/a 50001"}, 0},
        {"/CP= before /C", "/CP=1252|/w/a|", {"open /w/a 1252"}, 0},
        {"/C closes what follows", "/C|/w/a|", {"close /w/a"}, 0},
        {"/COMPARE compares the next two files", "/COMPARE|/w/a|/w/b|", {"compare /w/a /w/b"}, 0},
        {"/COMPARE with one file does nothing", "/COMPARE|/w/a|", {}, 0},
        {"/DIR takes its folder", "/DIR|" + dir.path() + "|/w/a|", {"dir " + dir.path(), "open /w/a 50001"}, 0},
        {"/SETTINGS passes over its file", "/SETTINGS|/w/my.ini|/w/a|", {"open /w/a 50001"}, 0},
        {"/HEX applies to every plain file of the pass", "/w/b|/HEX|/w/a|", {"open /w/b 50001 hex", "open /w/a 50001 hex"}, 0},
        {"a wildcard before /HEX opens without it", logs + "|/HEX|",
         {"open " + a + " 50001", "open " + b + " 50001"}, 0},
        {"a wildcard after /HEX opens in hex", "/HEX|" + logs + "|", {"open " + a + " 50001 hex", "open " + b + " 50001 hex"}, 0},
        {"/BIN opens in binary hex; /SILENT and /MULTI are passed over", "/MULTI|/BIN|/SILENT|/MONITOR|/w/a|",
         {"open /w/a 50001 hex bin monitor"}, 0},
        {"no trailing bar", "/w/a", {"open /w/a 50001"}, 0},
        {"nothing", "", {}, 0},
    };
    for (const auto& c : cases) {
        TRecorder r;
        EXPECT_EQ(ProcessHandOverText(c.Text, r), c.Line) << c.Name;
        EXPECT_EQ(r.Calls, c.Expected) << c.Name;
    }
}

// --help, --version, their short forms and unknown "-" options are answered before the start; the first of them
// decides, and the program's own switches, file names and what follows "--" are none of them.
TEST(CommandLine, EarlyOptions) {
    // Argument is the deciding text as it was typed. Case matters here, so --HELP and -V are
    // unknown, while -multi and a single "-" pass as no early option. Of the slash forms just "/?"
    // asks for help: /h and /v could be paths.
    const struct {
        QStringList Args;
        TEarlyOption::TKind Kind;
        const char* Argument;
    } cases[] = {
        {{}, TEarlyOption::None, ""},
        {{"/MULTI", "-multi", "a.txt", "/home/u/-x.txt", "-"}, TEarlyOption::None, ""},
        {{"--help"}, TEarlyOption::Help, "--help"},
        {{"a.txt", "--version"}, TEarlyOption::Version, "--version"},
        {{"--verbose", "--help"}, TEarlyOption::Unknown, "--verbose"},
        {{"--help", "--bogus"}, TEarlyOption::Help, "--help"},
        {{"--HELP"}, TEarlyOption::Unknown, "--HELP"},
        {{"-h"}, TEarlyOption::Help, "-h"},
        {{"a.txt", "/?"}, TEarlyOption::Help, "/?"},
        {{"-?"}, TEarlyOption::Help, "-?"},
        {{"-v"}, TEarlyOption::Version, "-v"},
        {{"-x", "-h"}, TEarlyOption::Unknown, "-x"},
        {{"-V"}, TEarlyOption::Unknown, "-V"},
        {{"/srv/x", "/h", "/v"}, TEarlyOption::None, ""},
        {{"--", "-h", "--version"}, TEarlyOption::None, ""},
    };
    for (const auto& c : cases) {
        const TEarlyOption o = ReadEarlyOption(c.Args);
        EXPECT_EQ(o.Kind, c.Kind) << c.Args.join(' ').toStdString();
        // Without an early option there is no argument to compare, so the "" in those rows is a
        // mere filler.
        if (c.Kind != TEarlyOption::None) EXPECT_EQ(o.Argument, QString::fromLatin1(c.Argument));
    }
    const QString usage = UsageText("Quillon");
    EXPECT_TRUE(usage.startsWith("Usage: Quillon [switches] [files]\n"));
    // The usage text must name these switches; a renamed switch has to be changed there as well.
    for (const char* s : {"/L:n", "/MULTI", "/SETTINGS file", "--help", "--version", "-h", "/?", "-v"}) EXPECT_TRUE(usage.contains(s)) << s;
}
