// Helpers of the end-to-end tests: a fresh portable copy of the program in a private home, processes that are
// always killed, an Xvfb server of its own and xdotool calls with time-outs.
#pragma once

#include <unistd.h>

#include <QByteArray>
#include "tests/support/TestPaths.h"
#include "tests/support/TimeLimitStacks.h"
#include "tests/e2e/XdoInput.h"
#include "tests/e2e/XdoQueries.h"
#include <QDir>
#include <QHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace e2e {

// Polls Condition until it holds or TimeoutMs passes: every 50 ms, or first after FirstPauseMs, the pause
// doubling up to 50 ms.
inline bool WaitFor(const std::function<bool()>& Condition, int TimeoutMs, unsigned long FirstPauseMs = 50) {
    QElapsedTimer t;
    t.start();
    unsigned long pause = FirstPauseMs;
    while (t.elapsed() < TimeoutMs) {
        if (Condition()) return true;
        QThread::msleep(pause);
        pause = std::min(pause * 2, 50UL);
    }
    return Condition();
}

// WaitFor for a state the program traces once it is complete (a menu's listing of its entries): polled soon at
// first, as most come within a few milliseconds. (Not for a window or a place that the keys which follow need
// settled: the 50 ms steps of WaitFor have always given those some time.)
inline bool WaitSoonFor(const std::function<bool()>& Condition, int TimeoutMs) { return WaitFor(Condition, TimeoutMs, 2); }

inline QByteArray ReadAll(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One process as /proc tells it: its parent, its state letter ('Z': ended, not yet reaped) and its command line
// (the arguments joined by spaces).
struct TProcessInfo {
    qint64 Parent = 0;
    char State = 0;
    QString Command;
};

// Every process on the machine now, by pid.
inline QHash<qint64, TProcessInfo> ProcessTable() {
    QHash<qint64, TProcessInfo> table;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (!number) continue;
        const QList<QByteArray> fields = time_limit_stacks::StatFields(name);
        if (fields.size() < 2 || fields[0].isEmpty()) continue;
        table[pid] = {fields[1].toLongLong(), fields[0][0],
                      QString::fromUtf8(ReadAll(QStringLiteral("/proc/") + name + QStringLiteral("/cmdline"))).replace(QChar(0), u' ').trimmed()};
    }
    return table;
}

// Whether Pid stands below Root in Table: a child of it, a child of one of its children, and so on.
inline bool IsBelow(const QHash<qint64, TProcessInfo>& Table, qint64 Pid, qint64 Root) {
    qint64 up = Table.value(Pid).Parent;
    // (Bounded: a pid ended and reused while the table was read could close a loop.)
    for (int depth = 0; depth < 64 && up > 1; ++depth, up = Table.value(up).Parent)
        if (up == Root) return true;
    return false;
}

// Every child process alive now, so that a failure can show where they stand.
inline std::set<QProcess*>& LiveChildren() {
    static std::set<QProcess*> children;
    return children;
}

// The stacks of every thread of a running process, through gdb (empty when gdb is missing or cannot attach).
inline QString ProcessStacks(qint64 Pid) {
    if (Pid <= 0 || QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty()) return QString();
    QProcess gdb;
    gdb.setProcessChannelMode(QProcess::MergedChannels);
    gdb.start(QStringLiteral("gdb"), {QStringLiteral("-p"), QString::number(Pid), QStringLiteral("-batch"),
                                      QStringLiteral("-nx"), QStringLiteral("-ex"), QStringLiteral("set pagination off"),
                                      QStringLiteral("-ex"), QStringLiteral("thread apply all bt 30")});
    if (!gdb.waitForFinished(60000)) gdb.kill();
    return QString::fromLocal8Bit(gdb.readAll());
}

// On the first failure of a test, prints the stacks of the program copies still running: a start that shows no
// window is then seen where it waits.
class TStackDumpOnFailure : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { FDumped = false; }
    void OnTestPartResult(const testing::TestPartResult& Result) override {
        if (!Result.failed() || FDumped) return;
        FDumped = true;
        for (QProcess* p : LiveChildren()) {
            if (!p->program().endsWith(QStringLiteral("/Quillon"))) continue;
            const qint64 pid = p->processId();
            // A copy that has already ended has no stacks: say how it ended and what it wrote instead (its end may
            // not yet be seen by the event loop, or seen already).
            if (p->state() == QProcess::NotRunning || p->waitForFinished(300)) {
                fprintf(stderr, "---- %s (pid %lld) ended: %s, exit code %d; its output:\n%s\n----\n",
                        qPrintable(p->program()), static_cast<long long>(pid),
                        p->exitStatus() == QProcess::CrashExit ? "crashed" : "exited", p->exitCode(),
                        p->readAll().right(4000).constData());
                continue;
            }
            fprintf(stderr, "---- stacks of %s (pid %lld) ----\n%s\n", qPrintable(p->program()),
                    static_cast<long long>(pid), qPrintable(ProcessStacks(pid)));
        }
    }
    bool FDumped = false;
};

inline const bool kStackDumpInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new TStackDumpOnFailure);
    return true;
}();

// A process that is killed when the test ends, however it ends.
class TChild {
public:
    TChild() : FProcess(std::make_unique<QProcess>()) {
        FProcess->setProcessChannelMode(QProcess::MergedChannels);
        LiveChildren().insert(FProcess.get());
    }
    ~TChild() {
        Kill();
        LiveChildren().erase(FProcess.get());
    }
    QProcess& operator*() { return *FProcess; }
    QProcess* operator->() { return FProcess.get(); }
    void Kill() {
        if (FProcess->state() != QProcess::NotRunning) {
            FProcess->kill();
            FProcess->waitForFinished(3000);
        }
    }

private:
    std::unique_ptr<QProcess> FProcess;
};

// A portable copy: <root>/copy/app/Quillon with the settings template and the marker naming InstallData, so
// that the data folder is <root>/copy; HOME and the XDG folders lie in <root> as well.
// The executables (50 MB with the companions) are hard links to the build's where the file system allows: the
// program finds its folder by the path it was started by (/proc/self/exe names the link), and writing 50 MB per
// test cost more than the test's own file work. A test that changes the owner or mode of the copy's files asks
// for OwnExecutables, so that the build's files stay as they are.
class TPortableCopy {
public:
    // Unless AskLanguage, the settings template names English, so that a first start shows no language chooser.
    explicit TPortableCopy(bool AskLanguage = false, bool OwnExecutables = false) {
        // QV_E2E_KEEP set: the copy (its trace, settings and data) stays after the test, for reading a failure.
        FDir.setAutoRemove(!qEnvironmentVariableIsSet("QV_E2E_KEEP"));
        const QString root = FDir.path();
        App = root + QStringLiteral("/copy/app");
        DataFolder = root + QStringLiteral("/copy");
        Home = root + QStringLiteral("/home");
        Runtime = root + QStringLiteral("/run");
        QDir().mkpath(App);
        QDir().mkpath(Home);
        QDir().mkpath(Runtime);
        QFile::setPermissions(Runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QFileInfo exe(QvQuillonExe());
        // (The settings template is written below: a copy of its own.)
        Ok = PlaceExecutable(exe.filePath(), App + QStringLiteral("/Quillon"), OwnExecutables) &&
             QFile::copy(exe.path() + QStringLiteral("/_Quillon.ini"), App + QStringLiteral("/_Quillon.ini"));
        QFile marker(App + QStringLiteral("/Quillon.portable"));
        Ok = Ok && marker.open(QIODevice::WriteOnly) &&
             marker.write("[Portable]\r\nInstallData=" + QvTestSourceDir().toUtf8() + "/InstallData\r\n") > 0;
        marker.close();
        if (!AskLanguage) {
            QFile templ(App + QStringLiteral("/_Quillon.ini"));
            QByteArray bytes;
            if (templ.open(QIODevice::ReadOnly)) bytes = templ.readAll();
            templ.close();
            const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
            const QString named = QString(text).replace(QStringLiteral("[Customize]\r\n"), QStringLiteral("[Customize]\r\nLanguage=eng.ini\r\n"));
            QByteArray out("\xFF\xFE");
            out.append(reinterpret_cast<const char*>(named.utf16()), named.size() * 2);
            Ok = Ok && named != text && templ.open(QIODevice::WriteOnly) && templ.write(out) == out.size();
        }
        // The companion programs the build made lie beside the program, as installed.
        for (const char* companion : {"Tessaly", "Pictavo", "Glyphora"}) {
            const QString from = exe.path() + u'/' + QLatin1String(companion);
            if (QFileInfo::exists(from)) PlaceExecutable(from, App + u'/' + QLatin1String(companion), OwnExecutables);
        }
        // So does the manual the build made.
        const QDir manual(exe.path() + QStringLiteral("/Help"));
        if (manual.exists() && QDir().mkpath(App + QStringLiteral("/Help")))
            for (const QString& f : manual.entryList(QDir::Files)) QFile::copy(manual.filePath(f), App + QStringLiteral("/Help/") + f);
    }

    // From at To: a hard link, or (OwnExecutables, QV_E2E_COPY_EXECUTABLES set, or another file system) a copy of
    // its own, executable by its owner.
    static bool PlaceExecutable(const QString& From, const QString& To, bool OwnExecutables) {
        static const bool copies = qEnvironmentVariableIsSet("QV_E2E_COPY_EXECUTABLES");
        if (!OwnExecutables && !copies && ::link(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) == 0) return true;
        return QFile::copy(From, To) &&
               QFile::setPermissions(To, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    ~TPortableCopy() {
        if (!FDir.autoRemove()) fprintf(stderr, "---- the portable copy kept in %s\n", qPrintable(FDir.path()));
    }

    // Traces every step into <data>/Data/DebugOutput.txt from the first start on.
    void EnableTrace(bool Append = false) {
        QFile f(App + QStringLiteral("/DebugOptions.txt"));
        if (f.open(QIODevice::WriteOnly)) f.write(Append ? "DebugOutput=1\r\nLogFileAppend=1\r\n" : "DebugOutput=1\r\n");
    }

    // An installed data folder: the shipped version file, syntax definitions and language files, and Settings as
    // the settings file (UTF-16 LE with its mark, as the program writes it), naming English unless it names a
    // language itself, and without the automatic update check unless it names that. Settings uses CR LF breaks.
    bool InstallDataFolder(const QString& Settings) const {
        const QString src = (QvTestSourceDir() + QStringLiteral("/InstallData"));
        QDir().mkpath(DataFolder + QStringLiteral("/Data"));
        QDir().mkpath(DataFolder + QStringLiteral("/Syntax"));
        QDir().mkpath(DataFolder + QStringLiteral("/Language"));
        QFile::copy(src + QStringLiteral("/Version.ini"), DataFolder + QStringLiteral("/Version.ini"));
        for (const char* folder : {"/Syntax/", "/Language/"})
            for (const QString& f : QDir(src + QLatin1String(folder)).entryList(QDir::Files))
                QFile::copy(src + QLatin1String(folder) + f, DataFolder + QLatin1String(folder) + f);
        QString settings = Settings;
        // A key the settings do not set, put first into their [Customize] section (or a new one).
        const auto addToCustomize = [&](const QString& Line) {
            const QString section = QStringLiteral("[Customize]\r\n");
            if (settings.contains(section))
                settings.replace(section, section + Line + QStringLiteral("\r\n"));
            else
                settings += QStringLiteral("\r\n") + section + Line + QStringLiteral("\r\n");
        };
        if (!settings.contains(QStringLiteral("\r\nLanguage=")) && !settings.startsWith(QStringLiteral("Language=")))
            addToCustomize(QStringLiteral("Language=eng.ini"));
        // No automatic update check unless the test names the check or its server: it would look up the outside
        // default server, and its answer saves the settings file at a moment no test can wait for.
        if (!settings.contains(QStringLiteral("AutoUpdateCheck")) && !settings.contains(QStringLiteral("UpdateServer=")))
            addToCustomize(QStringLiteral("AutoUpdateCheck=0"));
        // The program-icon pictures the settings dialog shows.
        QDir().mkpath(DataFolder + QStringLiteral("/Data/icons"));
        for (const QString& f : QDir(src + QStringLiteral("/Data/icons")).entryList(QDir::Files))
            QFile::copy(src + QStringLiteral("/Data/icons/") + f, DataFolder + QStringLiteral("/Data/icons/") + f);
        QFile ini(DataFolder + QStringLiteral("/Quillon.ini"));
        if (!ini.open(QIODevice::WriteOnly)) return false;
        QByteArray bytes("\xFF\xFE");
        for (QChar c : settings) {
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
        return ini.write(bytes) == bytes.size();
    }

    QProcessEnvironment Environment(const QString& Platform, const QString& Display = QString()) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), Home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), Home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), Home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), Platform);
        if (!Display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), Display);
        // The program turns the web engine's sandbox off itself when it runs as root (CI): nothing is set here.
        env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        return env;
    }

    void Start(TChild& Child, const QStringList& Arguments, const QProcessEnvironment& Env) const {
        Child->setProcessEnvironment(Env);
        Child->setWorkingDirectory(FDir.path());
        Child->start(App + QStringLiteral("/Quillon"), Arguments);
        Child->waitForStarted(5000);
    }

    QString TraceFile() const { return DataFolder + QStringLiteral("/Data/DebugOutput.txt"); }
    QString Root() const { return FDir.path(); }

    bool Ok = false;
    QString App, DataFolder, Home, Runtime;

private:
    QTemporaryDir FDir;
};

// The time xdotool takes to send the keys of a `key` or `type` call: one after another, with a pause between them
// (12 ms unless --delay says otherwise) and on two loaded cores as much again. A caller's time-out is for the rest:
// a sequence of 200 keys once took more than the 5 s its caller gave, and xdotool, killed part-way, left its last
// keys unsent (the caret short of its line). 100 ms a key beyond the pause.
inline int XdotoolSendingMs(const QStringList& Arguments) {
    if (Arguments.isEmpty() || (Arguments[0] != QLatin1String("key") && Arguments[0] != QLatin1String("type"))) return 0;
    const bool key = Arguments[0] == QLatin1String("key");
    int delay = 12;
    qsizetype count = 0;
    for (qsizetype i = 1; i < Arguments.size(); ++i) {
        const QString& a = Arguments[i];
        if (a == QLatin1String("--delay") && i + 1 < Arguments.size()) delay = Arguments[++i].toInt();
        else if (a == QLatin1String("--window") || a == QLatin1String("--repeat") || a == QLatin1String("--repeat-delay") ||
                 a == QLatin1String("--terminator") || a == QLatin1String("--file"))
            ++i;
        else if (!a.startsWith(QLatin1String("--")))
            count += key ? 1 : a.size();
    }
    return int(count * (std::max(delay, 0) + 100));
}

// xdotool itself with Arguments on Display; TimeoutMs beyond the time its keys take to send.
inline QString XdotoolProcess(const QString& Display, const QStringList& Arguments, int TimeoutMs = 10000) {
    TimeoutMs += XdotoolSendingMs(Arguments);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), Display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), Arguments);
    if (!p.waitForFinished(TimeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        return QString();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return QString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return out.isNull() ? QStringLiteral("") : out;
}

// Runs xdotool with Arguments on Display; its output, or a null text on failure or after TimeoutMs. Window searches
// and geometry reads are answered in the driver as xdotool answers them (XdoQueries.h), and keys, clicks, pointer
// moves and focus changes are sent from it through xdotool's library (XdoInput.h), unless QV_E2E_XDOTOOL_ONLY is
// set (to compare the two).
inline QString Xdotool(const QString& Display, const QStringList& Arguments, int TimeoutMs = 10000) {
    static const bool processOnly = qEnvironmentVariableIsSet("QV_E2E_XDOTOOL_ONLY");
    if (!processOnly) {
        if (std::optional<QString> answer = xdo::Answer(Display, Arguments)) return *answer;
        if (std::optional<QString> done = xdo::Input(Display, Arguments, TimeoutMs + XdotoolSendingMs(Arguments)))
            return *done;
    }
    return XdotoolProcess(Display, Arguments, TimeoutMs);
}

// Gives Keysym a keycode of its own in the server's keymap. xdotool types a character that the keymap lacks by
// binding it to a spare keycode for the moment of the key press and unbinding it again: a program that reads the
// press only after the unbinding (a loaded machine) sees no character. Typing with the keysym already bound needs
// no such change. A keysym the keymap holds already is left as it is (a second binding of the same keysym would
// only use up a spare keycode). False when the server has no unused keycode.
inline bool BindKeysym(const QString& display, uint32_t keysym) {
    xcb_connection_t* c = xcb_connect(display.toLatin1().constData(), nullptr);
    bool ok = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
        if (xcb_get_keyboard_mapping_reply_t* map =
                xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr)) {
            const int per = map->keysyms_per_keycode;
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
            for (int i = 0; i < count * per && !ok; ++i) ok = syms[i] == keysym;
            for (int k = count - 1; k >= 0 && !ok; --k) {
                bool empty = true;
                for (int i = 0; i < per; ++i) empty = empty && syms[k * per + i] == 0;
                if (!empty) continue;
                std::vector<xcb_keysym_t> row(size_t(per), 0);
                row[0] = keysym;
                if (per > 1) row[1] = keysym;
                xcb_generic_error_t* error = xcb_request_check(
                    c, xcb_change_keyboard_mapping_checked(c, 1, xcb_keycode_t(first + k), uint8_t(per), row.data()));
                ok = !error;
                free(error);
            }
            free(map);
        }
    }
    xcb_disconnect(c);
    return ok;
}

// The keysym xdotool types Character with: Latin-1 as itself, anything else as its Unicode keysym.
inline uint32_t KeysymOf(QChar Character) {
    return Character.unicode() < 0x100 ? Character.unicode() : (0x1000000u | Character.unicode());
}

// Every character of Text beyond ASCII bound to a keycode of its own (BindKeysym), so that typing it changes no
// keymap. False when one could not be bound.
inline bool BindCharacters(const QString& Display, const QString& Text) {
    bool ok = true;
    for (QChar c : Text)
        if (c.unicode() > 0x7E) ok = BindKeysym(Display, KeysymOf(c)) && ok;
    return ok;
}

// Xvfb on a display number it picks itself, stopped at the end. Without -noreset the server starts over each time its
// last client leaves, and a program started again at once (a restart test) found no display for that moment
// ("could not connect to display") on a loaded machine.
class TXvfb {
public:
    static bool Available() {
        return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    }
    bool Start() {
        FServer->setProcessChannelMode(QProcess::SeparateChannels);
        (*FServer).start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                   QStringLiteral("-screen"), QStringLiteral("0"),
                                                   Screen, QStringLiteral("-nolisten"),
                                                   QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!FServer->waitForStarted(5000)) return false;
        QByteArray out;
        const bool got = WaitFor([&] {
            FServer->waitForReadyRead(50);
            out += FServer->readAllStandardOutput();
            return out.contains('\n');
        }, 10000);
        if (!got) return false;
        Display = QStringLiteral(":") + QString::fromLatin1(out.trimmed());
        // The menu search's paths ("File → Save") are typed with their arrow: bound before any program reads
        // the keymap.
        if (!BindCharacters(Display, QStringLiteral("\u2192"))) return false;
        // The first key xdotool sends switches the server's keyboard to its test device, which announces the whole
        // keymap as changed: once here, not to a program in the middle of its first keys.
        return !Xdotool(Display, {QStringLiteral("key"), QStringLiteral("shift")}, 5000).isNull();
    }
    QString Display;
    // The screen's size and depth, set before Start.
    QString Screen = QStringLiteral("1280x1024x24");

private:
    TChild FServer;
};

// The first visible window whose name matches Pattern and that is at least MinWidth wide; 0 when there is none.
inline qulonglong WindowByName(const QString& Display, const QString& Pattern, int MinWidth = 0) {
    const QString ids = Xdotool(Display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), Pattern}, 3000);
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
        if (MinWidth == 0) return id.toULongLong();
        const QString geo = Xdotool(Display, {QStringLiteral("getwindowgeometry"), id}, 3000);
        const qsizetype at = geo.indexOf(QStringLiteral("Geometry: "));
        if (at >= 0 && geo.mid(at + 10).section(u'x', 0, 0).toInt() >= MinWidth) return id.toULongLong();
    }
    return 0;
}

// The crash restore's question: a small window named "Confirm" (narrower than the main windows beside it).
inline qulonglong CrashQuestionBox(const QString& Display) {
    const QString ids = Xdotool(Display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Confirm$")}, 3000);
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
        const QString geo = Xdotool(Display, {QStringLiteral("getwindowgeometry"), id}, 3000);
        const qsizetype at = geo.indexOf(QStringLiteral("Geometry: "));
        if (at >= 0 && geo.mid(at + 10).section(u'x', 0, 0).toInt() < 700) return id.toULongLong();
    }
    return 0;
}

// True once Window holds the X focus (within Ms): keys sent then reach it.
inline bool WaitForFocus(const QString& Display, qulonglong Window, int Ms) {
    return WaitFor([&] { return Xdotool(Display, {QStringLiteral("getwindowfocus")}, 2000).trimmed().toULongLong() == Window; }, Ms);
}

// The control of a dialog that holds the keys as the program's trace tells it now ("DialogFocus - <title> |
// <control> | in", the last of these lines: an "out" comes when it loses them); empty when none does.
inline QString TracedDialogFocus(const QString& TraceFile) {
    const QByteArray trace = ReadAll(TraceFile);
    // The piece after the last break may still be being written.
    const qsizetype end = trace.lastIndexOf('\n');
    const qsizetype at = end < 0 ? -1 : trace.lastIndexOf("\nDialogFocus - ", end - 1);
    if (at < 0) return QString();
    const QString line = QString::fromLocal8Bit(trace.mid(at + 1, trace.indexOf('\n', at + 1) - at - 1)).trimmed();
    if (!line.endsWith(QLatin1String(" | in"))) return QString();
    return line.mid(0, line.size() - 5).section(QStringLiteral(" | "), 1);
}

// Whether the traced focus names Control: the control itself or an unnamed one inside it ("cboServerName" for an
// editable box's line edit too); "ElTree1 >" names only an unnamed one inside (the list's in-place editor).
inline bool FocusIs(const QString& Traced, const QString& Control) {
    if (Control.endsWith(QLatin1String(" >"))) return Traced.startsWith(Control + u' ');
    return Traced == Control || Traced.startsWith(Control + QStringLiteral(" > "));
}

// True once the dialog window Dialog holds the X focus and the program has traced that a control of it (Control,
// when named; see FocusIs) has the keys: keys sent then reach that control. Until then the window is given the
// focus again every few seconds (a loaded machine was slow to hand it over, and keys typed meanwhile went to the
// window below). Ms is a safety bound only.
inline bool WaitForDialogFocus(const QString& Display, qulonglong Dialog, const QString& TraceFile,
                               const QString& Control = QString(), int Ms = 120000) {
    QElapsedTimer t;
    t.start();
    qint64 asked = -1;
    while (t.elapsed() < Ms) {
        const bool x = Xdotool(Display, {QStringLiteral("getwindowfocus")}, 2000).trimmed().toULongLong() == Dialog;
        const QString traced = TracedDialogFocus(TraceFile);
        if (x && !traced.isEmpty() && (Control.isEmpty() || FocusIs(traced, Control))) return true;
        if (asked < 0 || t.elapsed() - asked > 5000) {
            asked = t.elapsed();
            Xdotool(Display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(Dialog)}, 5000);
        }
        QThread::msleep(50);
    }
    return false;
}

// Types Text into the file dialog named Title (its name field has the focus), replacing what is there, and
// confirms; true once the dialog is gone. With the program's TraceFile, the keys go once the trace says the
// dialog has them, and Return goes again only while the dialog still holds them a while later (a Return sent
// again after a slow close reached the editor below).
inline bool AnswerNameDialog(const QString& Display, const QString& Title, const QString& Text,
                             const QString& TraceFile = QString()) {
    qulonglong dlg = 0;
    if (!WaitFor([&] { return (dlg = WindowByName(Display, Title)) != 0; }, TraceFile.isEmpty() ? 10000 : 60000)) return false;
    if (!TraceFile.isEmpty()) {
        if (!WaitForDialogFocus(Display, dlg, TraceFile)) return false;
    } else {
        Xdotool(Display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(dlg)}, 5000);
        // The name field takes the keys once the dialog holds the focus and has settled (slower on a loaded machine).
        WaitForFocus(Display, dlg, 5000);
        QThread::msleep(300);
    }
    Xdotool(Display, {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+a")}, 5000);
    Xdotool(Display, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), Text}, 20000);
    for (int i = 0; i < 3; ++i) {
        Xdotool(Display, {QStringLiteral("key"), QStringLiteral("Return")}, 5000);
        if (WaitFor([&] { return WindowByName(Display, Title) == 0; }, TraceFile.isEmpty() ? 3000 : 20000)) return true;
        if (!TraceFile.isEmpty() && !WaitForDialogFocus(Display, dlg, TraceFile, QString(), 5000))
            return WaitFor([&] { return WindowByName(Display, Title) == 0; }, 60000);
    }
    return false;
}

// The last traced place of a widget ("<prefix> <name> | Rect=..." in its window's coordinates), once there is one;
// main toolbar buttons trace as "Main toolbar <name>".
inline QRect TracedPlace(const QString& TraceFile, const QString& Prefix, const QString& Name, int Ms = 10000) {
    QRect r;
    const QString head = Prefix + u' ' + Name + QStringLiteral(" | Rect=");
    WaitFor([&] {
        const QStringList lines = QString::fromUtf8(ReadAll(TraceFile)).split(u'\n');
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            if (lines[i].contains(head)) {
                static const QRegularExpression re(QStringLiteral("Rect=(-?\\d+),(-?\\d+),(\\d+),(\\d+)"));
                const auto m = re.match(lines[i]);
                if (m.hasMatch()) r = QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
                break;
            }
        return r.width() > 0 && r.x() >= 0;
    }, Ms);
    return r;
}

inline QRect MainToolbarButton(const QString& TraceFile, const QString& Name, int Ms = 10000) {
    return TracedPlace(TraceFile, QStringLiteral("Main toolbar"), Name, Ms);
}

// The editor's rectangle in a trace line that ends with "Rect=x,y,width,height".
inline QRect EditorRect(const QString& line) {
    static const QRegularExpression re(QStringLiteral("Rect=(\\d+),(\\d+),(\\d+),(\\d+)"));
    const auto m = re.match(line);
    return m.hasMatch() ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
                        : QRect();
}

// Moves the pointer to At on the screen and clicks there.
inline void ClickOnScreen(const QString& Display, const QPoint& At) {
    Xdotool(Display, {QStringLiteral("mousemove"), QString::number(At.x()), QString::number(At.y())}, 3000);
    Xdotool(Display, {QStringLiteral("click"), QStringLiteral("1")}, 3000);
}

// Clicks Button at P inside Window.
inline void ClickInWindow(const QString& Display, qulonglong Window, const QPoint& P, int Button = 1) {
    Xdotool(Display, {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(Window), QString::number(P.x()),
                      QString::number(P.y()), QStringLiteral("click"), QString::number(Button)});
}

// The rectangle of the last trace line holding Needle after the first From characters of the trace.
inline QRect LastTracedRect(const QString& TraceFile, const QString& Needle, qsizetype From = 0) {
    const QStringList lines = QString::fromUtf8(ReadAll(TraceFile)).mid(From).split(u'\n');
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].contains(Needle)) return EditorRect(lines[i]);
    return {};
}

// The document tab's pop-up menu "Open in new window" on Path (its tab traced when it was in front): the document's
// own window, or 0.
inline qulonglong OpenInNewWindow(const QString& Display, qulonglong Window, const QString& TraceFile, const QString& Path) {
    const auto trace = [&] { return QString::fromLocal8Bit(ReadAll(TraceFile)); };
    const QRect tab = LastTracedRect(TraceFile, QStringLiteral("PageControlChanged() - Tab: ") + Path);
    if (tab.width() <= 0) return 0;
    const qsizetype mark = trace().size();
    Xdotool(Display, {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(Window),
                      QString::number(tab.center().x()), QString::number(tab.center().y()), QStringLiteral("click"),
                      QStringLiteral("3")});
    const QString entry = QStringLiteral("EditorTabPopup - mtabOpenInNewWindow");
    if (!WaitFor([&] { return trace().mid(mark).contains(entry); }, 8000)) return 0;
    const QRect item = LastTracedRect(TraceFile, entry, mark);
    Xdotool(Display, {QStringLiteral("mousemove"), QString::number(item.center().x()), QString::number(item.center().y()),
                      QStringLiteral("click"), QStringLiteral("1")});
    qulonglong own = 0;
    WaitFor([&] { return (own = WindowByName(Display, u'^' + QRegularExpression::escape(Path) + u'$')) != 0; }, 8000);
    QThread::msleep(500);
    return own;
}

// The lines of a trace text that are written out in full: the piece after the last line break is a line the
// program is still writing (or nothing), read before its end.
inline QStringList CompleteTraceLines(const QString& Trace) {
    QStringList lines = Trace.split(u'\n');
    lines.removeLast();
    return lines;
}

// The trace line of the entry of the shown menu Menu whose line after From holds Field ("Name=<entry>",
// "Sub=<submenu>", or "Text=<text>" for an entry without a name, such as one of a list the menu fills), once the
// program has traced it ("Menu texts <menu> - <i> | Name=... | Sub=... | Enabled=... | Rect=... | Text=..."); empty
// when it did not within Ms.
inline QString TracedMenuLine(const QString& TraceFile, qsizetype From, const QString& Menu, const QString& Field,
                              int Ms = 30000) {
    QString found;
    const QString head = QStringLiteral("Menu texts ") + Menu + QStringLiteral(" - ");
    const QString inside = QStringLiteral("| ") + Field + QStringLiteral(" |"), last = QStringLiteral("| ") + Field;
    WaitFor([&] {
        for (QString l : CompleteTraceLines(QString::fromLocal8Bit(ReadAll(TraceFile)).mid(From))) {
            if (l.endsWith(u'\r')) l.chop(1);
            if (l.startsWith(head) && (l.contains(inside) || l.endsWith(last))) found = l;
        }
        return !found.isEmpty();
    }, Ms);
    return found;
}

// The screen place of that entry (TracedMenuLine); empty when it was not traced within Ms. Menus grow as commands
// are added, and which entries the keys pass over depends on which are enabled: a place read from the trace stays
// right.
inline QRect TracedMenuEntry(const QString& TraceFile, qsizetype From, const QString& Menu, const QString& Field,
                             int Ms = 30000) {
    return EditorRect(TracedMenuLine(TraceFile, From, Menu, Field, Ms));
}

// Chooses an entry of a menu by the names the program traces, never by counted keys: Open shows the menu named
// Path[0] (a click on a title, a button, a right click), then each further step of Path is clicked where the menu
// traced it, the submenus' entries first ("ViewPanels": the submenu opens and its entries are awaited), the entry
// chosen last. A step is an entry's name (its action's, from the menu table) unless it holds '=' (a field of the
// line as written, such as "Text=en_US"). True once the menu has closed on the last click, or, where Path ends on a
// submenu, once that submenu has traced its entries (the menus left open, to be read). What a loaded machine lost
// (a click, a menu that did not show) is tried once more from the start, after Escape has closed what stayed open;
// an entry traced disabled is not clicked.
inline bool ChooseInMenu(const QString& Display, const QString& TraceFile, const std::function<void()>& Open,
                         const QStringList& Path) {
    if (Path.size() < 2) return false;
    const auto trace = [&] { return QString::fromLocal8Bit(ReadAll(TraceFile)); };
    const QString hidden = QStringLiteral("Menu hidden ") + Path[0] + QStringLiteral("\r\n");
    const QString listed = QStringLiteral("Menu texts ") + Path[0] + QStringLiteral(" | Entries=");
    for (int attempt = 0; attempt < 2; ++attempt) {
        const qsizetype start = trace().size();
        Open();
        qsizetype from = start;
        QString menu = Path[0];
        bool clicked = true;
        for (qsizetype i = 1; i < Path.size() && clicked; ++i) {
            const QString step = Path[i].contains(u'=') ? Path[i] : QStringLiteral("Name=") + Path[i];
            const QString line = TracedMenuLine(TraceFile, from, menu, step, 20000);
            clicked = line.contains(QLatin1String(" | Enabled=1 | "));
            if (!clicked) break;
            menu = line.section(QStringLiteral(" | Sub="), 1).section(QStringLiteral(" | "), 0, 0);
            from = trace().size();
            ClickOnScreen(Display, EditorRect(line).center());
        }
        const QString opened = QStringLiteral("Menu texts ") + menu + QStringLiteral(" | Entries=");
        if (clicked && WaitFor([&] { return trace().indexOf(menu.isEmpty() ? hidden : opened, from) >= 0; }, 10000)) return true;
        // What the program traced since the walk began (did the menu show, hide at once, another window take the
        // click): a walk lost once on a loaded machine tells its cause in the log. The controls an open dialog
        // traces twice a second ("<dialog> - <control> | Enabled=...") are left out, or they would be all there is.
        static const QRegularExpression control(QStringLiteral("^\\w+ - \\w+ \\| Enabled="));
        QStringList since = CompleteTraceLines(trace().mid(start));
        since.removeIf([](const QString& l) { return control.match(l).hasMatch(); });
        for (QString& l : since)
            if (l.endsWith(u'\r')) l.chop(1);
        fprintf(stderr, "---- menu walk %s, attempt %d: stopped in %s; the trace since it began (last %d lines):\n%s\n----\n",
                qPrintable(Path.join(QStringLiteral(" > "))), attempt + 1, qPrintable(menu), int(std::min<qsizetype>(since.size(), 80)),
                qPrintable(since.mid(std::max<qsizetype>(0, since.size() - 80)).join(u'\n')));
        for (int k = 0; k <= Path.size() && trace().indexOf(listed, start) >= 0 && trace().indexOf(hidden, start) < 0; ++k) {
            Xdotool(Display, {QStringLiteral("key"), QStringLiteral("Escape")}, 5000);
            WaitFor([&] { return trace().indexOf(hidden, start) >= 0; }, 1000);
        }
    }
    return false;
}

// An entry of Window's menu bar chosen as ChooseInMenu does: the menu Path[0] ("ViewMenu") opened by a click on its
// title where the bar traced it ("Menu bar <i> | Menu=<menu> | Rect=...", window places), which no moved access key
// changes. Example: {"ViewMenu", "ViewPanels", "ViewCmdPromptPanel"}.
inline bool ChooseMenuEntry(const QString& Display, qulonglong Window, const QString& TraceFile, const QStringList& Path) {
    if (Path.isEmpty()) return false;
    const QString title = QStringLiteral("| Menu=") + Path[0] + QStringLiteral(" | Rect=");
    if (!WaitFor([&] { return LastTracedRect(TraceFile, title).isValid(); }, 20000)) return false;
    return ChooseInMenu(Display, TraceFile, [&] { ClickInWindow(Display, Window, LastTracedRect(TraceFile, title).center()); }, Path);
}

// Pixels of text drawn in a colour over a background, the antialiased ones included: each channel that differs
// enough between the two lies the same share (at least half) of the way from the background to the colour. A face
// drawn thin has few pixels of the exact colour, and how thin depends on the fonts a machine has.
inline int PixelsOfTextColour(const QImage& img, const QColor& colour, const QColor& background) {
    const int t[3] = {colour.red(), colour.green(), colour.blue()};
    const int b[3] = {background.red(), background.green(), background.blue()};
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const int p[3] = {c.red(), c.green(), c.blue()};
            double lo = 2, hi = -1;
            bool ok = true;
            for (int k = 0; k < 3 && ok; ++k) {
                const int span = t[k] - b[k];
                if (std::abs(span) < 40) {
                    ok = std::abs(p[k] - t[k]) < 40;
                    continue;
                }
                const double a = double(p[k] - b[k]) / span;
                lo = std::min(lo, a);
                hi = std::max(hi, a);
            }
            n += ok && hi >= 0 && lo >= 0.5 && hi <= 1.1 && hi - lo <= 0.2;
        }
    return n;
}

// The colour most pixels of an image have.
inline QColor MostCommonColour(const QImage& img) {
    QHash<QRgb, int> count;
    QRgb best = 0;
    int most = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) {
            const QRgb c = img.pixel(x, y);
            if (++count[c] > most) {
                most = count[c];
                best = c;
            }
        }
    return QColor(best);
}

// The pixels of a window of the X server, read over the X protocol.
inline QImage GrabWindow(const QString& display, qulonglong window, const QRect& r) {
    xcb_connection_t* c = xcb_connect(display.toLatin1().constData(), nullptr);
    QImage img;
    if (!xcb_connection_has_error(c)) {
        auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window), int16_t(r.x()), int16_t(r.y()),
                                    uint16_t(r.width()), uint16_t(r.height()), ~0u);
        if (xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, nullptr)) {
            const int len = xcb_get_image_data_length(reply);
            if (reply->depth >= 24 && len >= r.width() * r.height() * 4)
                img = QImage(xcb_get_image_data(reply), r.width(), r.height(), r.width() * 4, QImage::Format_RGB32).copy();
            free(reply);
        }
    }
    xcb_disconnect(c);
    return img;
}

inline int DifferentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

inline qulonglong QuillonWindow(const QString& display) {
    const QString ids = Xdotool(display, {"search", "--onlyvisible", "--name", "Quillon"}, 3000);
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
        const QString geo = Xdotool(display, {"getwindowgeometry", id}, 3000);
        const qsizetype at = geo.indexOf("Geometry: ");
        if (at >= 0 && geo.mid(at + 10).section(u'x', 0, 0).toInt() >= 400) return id.toULongLong();
    }
    return 0;
}

// The main window once the X server lists it (0 after WaitMs): a window looked up right after its show event, or
// while the web engine gives it a new native handle, is not listed yet, and keys sent to 0 go wherever the X focus is.
inline qulonglong WaitQuillonWindow(const QString& display, int WaitMs = 10000) {
    qulonglong w = 0;
    WaitFor([&] { return (w = QuillonWindow(display)) != 0; }, WaitMs);
    return w;
}

// Focuses Window and sends Keys (xdotool key names) to it; false when xdotool failed.
inline bool Keys(const QString& Display, qulonglong Window, const QStringList& KeyNames) {
    Xdotool(Display, {"windowfocus", "--sync", QString::number(Window)}, 5000);
    // The time the keys take to send comes on top (XdotoolSendingMs).
    return !Xdotool(Display, QStringList{"key", "--clearmodifiers"} + KeyNames, 5000).isNull();
}

// The main window given the focus again when the program has traced its loss (a dialog that closed where no window
// manager hands the focus back, the loss told by Qt some time after the close: keys sent then are dropped). True once
// the program says the window has it.
inline bool RefocusMainWindow(const QString& Display, qulonglong Window, const QString& TraceFile) {
    auto lost = [&] {
        const QString t = QString::fromLocal8Bit(ReadAll(TraceFile));
        return t.lastIndexOf(QStringLiteral("Deactivate() - Main window has lost focus!")) >
               t.lastIndexOf(QStringLiteral("Activate() - Main window has focus!"));
    };
    if (!lost()) return true;
    Xdotool(Display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(Window)}, 5000);
    return WaitFor([&] { return !lost(); }, 10000);
}

// The first-run question (a small window named like the program) answered with Return (Yes).
inline bool AcceptFirstRun(const QString& Display) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        qulonglong box = 0;
        auto small = [&] {
            const QString ids = Xdotool(Display, {"search", "--onlyvisible", "--name", "^Qv Quillon$"}, 3000);
            for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
                const QString geo = Xdotool(Display, {"getwindowgeometry", id}, 3000);
                const qsizetype at = geo.indexOf(QStringLiteral("Geometry: "));
                if (at >= 0 && geo.mid(at + 10).section(u'x', 0, 0).toInt() < 400) return id.toULongLong();
            }
            return qulonglong(0);
        };
        // The first wait is a safety bound only (a first start on a loaded machine took more than 15 s); later
        // ones look whether the box came back after a lost key.
        if (!WaitFor([&] { return (box = small()) != 0; }, attempt == 0 ? 120000 : 2000)) return attempt > 0;
        Keys(Display, box, {"Return"});
        if (WaitFor([&] { return small() != box; }, 15000)) return true;
    }
    return false;
}

// The bands of rows of r that hold dark pixels (text rows), top to bottom, as (first row, last row).
inline std::vector<std::pair<int, int>> InkRows(const QImage& img, const QRect& r, int Below = 160) {
    std::vector<std::pair<int, int>> bands;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y) {
        bool ink = false;
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()) && !ink; ++x)
            ink = qGray(img.pixel(x, y)) < Below;
        if (!ink) continue;
        if (!bands.empty() && bands.back().second == y - 1) bands.back().second = y;
        else bands.push_back({y, y});
    }
    return bands;
}

// The runs of columns of r that hold dark pixels (the glyphs of a text row), left to right, as (first, last).
inline std::vector<std::pair<int, int>> InkColumns(const QImage& img, const QRect& r, int Below = 160) {
    std::vector<std::pair<int, int>> runs;
    for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x) {
        bool ink = false;
        for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()) && !ink; ++y)
            ink = qGray(img.pixel(x, y)) < Below;
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
        else runs.push_back({x, x});
    }
    return runs;
}

// The dialog whose caption matches Title, opened by the menu entry Path (ChooseMenuEntry; the trace is on); its
// window, 0 when it did not open. The menus are not opened again once the entry was clicked: a dialog that came
// late would take the clicks.
inline qulonglong OpenDialogByMenu(const QString& Display, qulonglong Window, const QString& TraceFile, const QStringList& Path,
                                   const QString& Title) {
    qulonglong dialog = 0;
    if (ChooseMenuEntry(Display, Window, TraceFile, Path)) WaitFor([&] { return (dialog = WindowByName(Display, Title)) != 0; }, 60000);
    return dialog;
}

// Environment > Settings...: the dialog's window, 0 when it did not open.
inline qulonglong OpenSettingsDialog(const QString& Display, qulonglong Window, const QString& TraceFile) {
    return OpenDialogByMenu(Display, Window, TraceFile, {QStringLiteral("OptionsMenu"), QStringLiteral("OptionsSettings")},
                            QStringLiteral("^Settings"));
}

// The messages the program showed, as its trace keeps them (line breaks as " | "), in order.
inline QStringList TracedMessages(const QString& TraceFile) {
    QStringList shown;
    for (const QString& line : CompleteTraceLines(QString::fromUtf8(ReadAll(TraceFile)))) {
        for (const char* mark : {"ShowMessage() - ", "ShowError() - "}) {
            const qsizetype at = line.indexOf(QLatin1String(mark));
            if (at >= 0) shown << line.mid(at + qsizetype(strlen(mark))).trimmed();
        }
    }
    return shown;
}

// A window's caption without the mark that a program running as root carries (" [Administrator]").
inline QString WindowCaption(const QString& Display, qulonglong Window) {
    QString name = Xdotool(Display, {"getwindowname", QString::number(Window)}, 3000);
    if (name.endsWith(QStringLiteral(" [Administrator]"))) name.chop(16);
    return name;
}

// Presses Key in every window named by Pattern that shows now (without waiting); the number answered. For
// questions that come up while a wait runs, such as the choice among detected encodings of a file being read.
// The key goes only to a window that holds the focus, and the window is then given time to close: a caller's next
// round, on a loaded machine, found a box that was closing, and its key (sent to whatever had the focus) reached
// the editor below.
inline int AnswerShown(const QString& Display, const QString& Pattern, const QString& Key = QStringLiteral("Return")) {
    int n = 0;
    auto shown = [&] {
        return Xdotool(Display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), Pattern}, 3000)
            .split(u'\n', Qt::SkipEmptyParts);
    };
    for (const QString& id : shown()) {
        Xdotool(Display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), id}, 5000);
        if (Xdotool(Display, {QStringLiteral("getwindowfocus")}, 2000).trimmed() != id) continue;
        if (Xdotool(Display, {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), Key}, 5000).isNull()) continue;
        ++n;
        WaitFor([&] { return !shown().contains(id); }, 5000);
    }
    return n;
}

// The message box the program shows (titled by its kind) answered with Key: waited for up to TimeoutMs, then the
// key pressed again only while the same box stays a while (a key lost on a loaded machine), so that no second key
// reaches the window below it; true once it has gone.
inline bool AnswerMessageBox(const QString& Display, int TimeoutMs = 15000, const QString& Key = QStringLiteral("Return")) {
    const QString titles = QStringLiteral("^(Error|Warning|Information)$");
    qulonglong box = 0;
    if (!WaitFor([&] { return (box = WindowByName(Display, titles)) != 0; }, TimeoutMs)) return false;
    for (int i = 0; i < 4 && box != 0; ++i) {
        Keys(Display, box, {Key});
        WaitFor([&] { return WindowByName(Display, titles) != box; }, 5000);
        box = WindowByName(Display, titles);
    }
    return box == 0;
}

// Text in UTF-16 LE with its mark, as the program writes its settings and project files.
inline QByteArray Utf16WithMark(const QString& Text) {
    QByteArray b("\xFF\xFE");
    b.append(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    return b;
}

// The pixels of the screen of Display, or of Window's place on it (what shows there, the windows over it too),
// read over the X protocol: a screenshot tool of its own per picture cost a process start, a PNG encoding and a
// decoding again, and ImageMagick is no dependency of the tests. A null image when the server gives none.
inline QImage GrabScreen(const QString& Display, qulonglong Window = 0) {
    xcb_connection_t* c = xcb_connect(Display.toLatin1().constData(), nullptr);
    QImage img;
    if (!xcb_connection_has_error(c)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        QRect r(0, 0, screen->width_in_pixels, screen->height_in_pixels);
        if (Window != 0) {
            QRect w;
            if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_drawable_t(Window)), nullptr)) {
                if (xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
                        c, xcb_translate_coordinates(c, xcb_window_t(Window), screen->root, 0, 0), nullptr)) {
                    w = QRect(t->dst_x, t->dst_y, g->width, g->height);
                    free(t);
                }
                free(g);
            }
            r = r.intersected(w);
        }
        if (!r.isEmpty()) {
            auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(r.x()), int16_t(r.y()),
                                        uint16_t(r.width()), uint16_t(r.height()), ~0u);
            if (xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, nullptr)) {
                if (reply->depth >= 24 && xcb_get_image_data_length(reply) >= r.width() * r.height() * 4)
                    img = QImage(xcb_get_image_data(reply), r.width(), r.height(), r.width() * 4, QImage::Format_RGB32).copy();
                free(reply);
            }
        }
    }
    xcb_disconnect(c);
    return img;
}

// A picture of the whole screen of Display (or of Window's place on it) written to Path, its format by the name's
// ending (PNG for ".png").
inline void SaveScreenshot(const QString& Display, const QString& Path, qulonglong Window = 0) {
    const QImage img = GrabScreen(Display, Window);
    if (!img.isNull()) img.save(Path);
}

// A picture of the whole screen as <temp>/qv-shots/<Name>.png.
inline void ShotIntoTempFolder(const QString& Display, const QString& Name) {
    QDir().mkpath(QDir::tempPath() + "/qv-shots");
    SaveScreenshot(Display, QDir::tempPath() + "/qv-shots/" + Name + ".png");
}

// A window's top-left corner on the screen, from xdotool's geometry; (0, 0) when xdotool gives none.
inline QPoint WindowTopLeft(const QString& Display, qulonglong Window) {
    const QString geo = Xdotool(Display, {QStringLiteral("getwindowgeometry"), QString::number(Window)}, 3000);
    const qsizetype at = geo.indexOf(QStringLiteral("Position: "));
    if (at < 0) return {};
    const QString xy = geo.mid(at + 10).section(u' ', 0, 0);
    return QPoint(xy.section(u',', 0, 0).toInt(), xy.section(u',', 1, 1).toInt());
}

// Quits the program by Ctrl+Q, up to three times while it still runs (a loaded machine may lose the key), each
// followed by a wait of WaitMs for its end. A Window of 0 (looked up before the program had mapped its window) is
// looked up again before each try: keys sent to no window go wherever the focus happens to be.
inline void QuitByKeys(const QString& Display, qulonglong Window, TChild& Program, int WaitMs = 5000) {
    for (int i = 0; i < 3 && Program->state() == QProcess::Running; ++i) {
        if (Window == 0) WaitFor([&] { return (Window = QuillonWindow(Display)) != 0; }, WaitMs);
        Keys(Display, Window, {"ctrl+q"});
        Program->waitForFinished(WaitMs);
    }
}

// The first contact's host-key question answered by clicks on the places the dialog trace gave: "Accept and store
// the key" (Store) or "Accept the key for this connection only", then OK; true once the dialog is gone. (Keys sent
// before the dialog held the focus were lost on a loaded machine, and a Down sent again moved the choice past the
// one meant.)
inline bool AnswerHostKey(const QString& Display, const QString& TraceFile, bool Store = true) {
    qulonglong k = 0;
    if (!WaitFor([&] { return (k = WindowByName(Display, QStringLiteral("Untrusted key"))) != 0; }, 60000)) return false;
    auto place = [&](const char* Name) {
        QRect r;
        const QString head = QStringLiteral("Dialog Untrusted key | ") + QLatin1String(Name) + QStringLiteral(" | Rect=");
        for (const QString& line : QString::fromUtf8(ReadAll(TraceFile)).split(u'\n'))
            if (line.startsWith(head)) r = EditorRect(line);
        return r;
    };
    for (int i = 0; i < 4; ++i) {
        QRect choice, ok;
        if (!WaitFor([&] { return (choice = place(Store ? "TntRadioButton2" : "TntRadioButton1")).isValid() && (ok = place("btnOk")).isValid(); }, 60000))
            return false;
        // On the button's circle: a radio button takes clicks on its circle and text only, not across its width.
        ClickInWindow(Display, k, QPoint(choice.left() + 7, choice.center().y()));
        ClickInWindow(Display, k, ok.center());
        if (WaitFor([&] { return WindowByName(Display, QStringLiteral("Untrusted key")) == 0; }, 15000)) return true;
        if ((k = WindowByName(Display, QStringLiteral("Untrusted key"))) == 0) return true;
    }
    return false;
}

// The last place the dialog trace gave for the control Name ("Dialog <caption> | <Name> | Rect=...").
inline QRect DialogControl(const QString& TraceFile, const QString& Name) {
    QRect r;
    const QString head = QStringLiteral(" | ") + Name + QStringLiteral(" | Rect=");
    for (const QString& line : QString::fromLocal8Bit(ReadAll(TraceFile)).split(u'\n'))
        if (line.startsWith(QLatin1String("Dialog ")) && line.contains(head)) r = EditorRect(line);
    return r;
}

// Clicks the control Name of the dialog window Window once the trace has placed it.
inline bool PressDialogControl(const QString& Display, qulonglong Window, const QString& TraceFile, const QString& Name) {
    QRect r;
    if (!WaitFor([&] { return (r = DialogControl(TraceFile, Name)).isValid(); }, 5000)) return false;
    ClickInWindow(Display, Window, r.center());
    QThread::msleep(300);
    return true;
}

// Where the Sites panel's control Name stands in the main window, by its last "Sites widget <Name> |" line.
inline QRect SitesWidgetRect(const QString& TraceFile, const QString& Name) {
    return LastTracedRect(TraceFile, QStringLiteral("Sites widget ") + Name + QStringLiteral(" |"));
}

// The Sites panel's site menu and its entry Entry chosen by name ("msNew", or "Text=<site>" for a site of the
// user's), the menu opened by a click on the site button where the panel placed it last (it may still be settling).
inline bool ChooseSiteMenuEntry(const QString& Display, qulonglong Window, const QString& TraceFile, const QString& Entry) {
    return ChooseInMenu(Display, TraceFile,
                        [&] { ClickInWindow(Display, Window, SitesWidgetRect(TraceFile, QStringLiteral("stSites")).center()); },
                        {QStringLiteral("popMenuSites"), Entry});
}

// Ctrl+H until the trace says the menu search box holds the focus (Ctrl+H again while it does not): keys typed
// after it reach the box. False when it never did.
inline bool FocusMenuSearch(const QString& Display, qulonglong Window, const QString& TraceFile) {
    const qsizetype from = ReadAll(TraceFile).size();
    for (int i = 0; i < 3; ++i) {
        Keys(Display, Window, {"ctrl+h"});
        if (WaitFor([&] { return QString::fromLocal8Bit(ReadAll(TraceFile).mid(from)).contains(QStringLiteral("Menu search | Focus=1")); },
                    5000))
            return true;
    }
    return false;
}

// Text as a line of the trace file compares: the file is written in the ANSI code page, which has no "→" (a
// question mark there), so every character beyond ASCII stands as one question mark on both sides.
inline QString AsciiTraced(QString Text) {
    for (QChar& c : Text)
        if (c.unicode() > 0x7E) c = u'?';
    return Text;
}

// Ctrl+H and Text in the menu search box, each step on what the program traces: the box holding the focus before
// a key is typed, then the list for the whole text with a row selected. False when the box or the list never came
// (Escape clears what was typed).
inline bool ListMenuSearch(const QString& Display, qulonglong Window, const QString& TraceFile, const QString& Text) {
    const qsizetype from = ReadAll(TraceFile).size();
    if (!FocusMenuSearch(Display, Window, TraceFile)) return false;
    const QString list = QStringLiteral("Menu search | Text=") + AsciiTraced(Text) + QStringLiteral(" | Rows=");
    auto listed = [&] {
        const QStringList lines = AsciiTraced(QString::fromLocal8Bit(ReadAll(TraceFile).mid(from))).split(u'\n');
        for (auto l = lines.crbegin(); l != lines.crend(); ++l)
            if (l->contains(list))
                return l->section(list, 1).section(u' ', 0, 0).toInt() > 0 &&
                       !l->section(QStringLiteral(" | Selected="), 1).trimmed().isEmpty();
        return false;
    };
    // xdotool types a character the keymap lacks by remapping a key for a moment: on a loaded machine the program
    // read that key by its old meaning (a space for "→"). Such characters get keys of their own first;
    // the text is typed again should a key still go astray.
    BindCharacters(Display, Text);
    for (int i = 0; i < 3; ++i) {
        if (i > 0) Xdotool(Display, {"key", "--clearmodifiers", "ctrl+a", "BackSpace"}, 5000);
        Xdotool(Display, {"type", "--delay", "30", Text}, 10000);
        if (WaitFor(listed, i < 2 ? 6000 : 10000)) return true;
    }
    return false;
}

// Runs the menu search's first row for Text (Ctrl+H, Text, Return) once ListMenuSearch has it listed; Listed runs
// then, before Return. False, with nothing confirmed, when the box or the list never came.
inline bool RunMenuSearch(const QString& Display, qulonglong Window, const QString& TraceFile, const QString& Text,
                          const std::function<void()>& Listed = {}) {
    if (!ListMenuSearch(Display, Window, TraceFile, Text)) return false;
    if (Listed) Listed();
    Keys(Display, Window, {"Return"});
    return true;
}

// The Sites panel shown through the menu search (Ctrl+H): where its site list stands, empty when it did not show.
// Typed runs once the search text is listed, before Return.
inline QRect ShowSitesPanel(const QString& Display, qulonglong Window, const QString& TraceFile,
                            const std::function<void()>& Typed = {}) {
    auto place = [&] { return SitesWidgetRect(TraceFile, QStringLiteral("stSites")); };
    for (int i = 0; i < 3 && place().isEmpty(); ++i) {
        if (i > 0) Keys(Display, Window, {"Escape"});
        // Long before the search runs again: a panel that showed late would be hidden by it.
        if (RunMenuSearch(Display, Window, TraceFile, QStringLiteral("Sites"), Typed))
            WaitFor([&] { return !place().isEmpty(); }, 30000);
    }
    // A panel still laying itself out traces its buttons squeezed first (24x2 at the top): a click there misses
    // the button. (Shown once, the panel is not asked for again: the search's entry would hide it.)
    QRect sites;
    if (!WaitFor([&] { return (sites = place()).height() >= 16; }, 60000)) return QRect();
    return sites;
}

// openbox on X's display with its own defaults (no configuration of the user is read); true once it has taken
// the display.
inline bool StartOpenbox(const QString& Display, TChild& Wm) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), Display);
    Wm->setProcessEnvironment(env);
    Wm->start(QStringLiteral("openbox"), {QStringLiteral("--config-file"), QStringLiteral("/etc/xdg/openbox/rc.xml"),
                                          QStringLiteral("--sm-disable")});
    if (!Wm->waitForStarted(5000)) return false;
    return WaitFor([&] {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        return p.waitForFinished(3000) && p.readAll().contains("window id");
    }, 10000);
}

// The resident set of a process in KB, from /proc (0 when it is gone).
inline qint64 ResidentKb(qint64 Pid) {
    for (const QByteArray& line : ReadAll(QStringLiteral("/proc/%1/status").arg(Pid)).split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// One started program of a suite's run: its portable copy, display, process and main window, the folder its
// screenshots go to (empty: none), and its trace as text.
struct TProgramRun {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;
    QString Shots;

    QString Trace() const { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }
};

// The title of the choice among detected encodings (English texts).
inline const QString kDetectedEncodingsTitle = QStringLiteral("^ ?Auto Detect - ");

// The choice among detected encodings answered with Return (the first entry), once per box: a Return sent again
// while the program was slow to close the box reached the editor below and changed the document. Sent again only
// when the box still shows a while later and the program has traced no close since (a key lost on a loaded machine).
struct TDetectedAnswers {
    QString Display, TraceFile;
    struct TSent {
        qsizetype Closes;
        QDeadlineTimer Resend;
    };
    std::map<qulonglong, TSent> Sent;

    qsizetype Closes() const {
        static const QRegularExpression re(QStringLiteral("^Dialog  ?Auto Detect - .* closed\\r?$"), QRegularExpression::MultilineOption);
        qsizetype n = 0;
        for (auto it = re.globalMatch(QString::fromLocal8Bit(ReadAll(TraceFile))); it.hasNext(); it.next()) ++n;
        return n;
    }
    void operator()() {
        const QString ids = Xdotool(Display, {"search", "--onlyvisible", "--name", kDetectedEncodingsTitle}, 3000);
        for (const QString& s : ids.split(u'\n', Qt::SkipEmptyParts)) {
            const qulonglong id = s.toULongLong();
            const qsizetype closes = Closes();
            const auto it = Sent.find(id);
            // Boxes show one at a time: a close traced since the Return was this box's (its window not gone yet).
            if (it != Sent.end() && (it->second.Closes < closes || !it->second.Resend.hasExpired())) continue;
            if (Keys(Display, id, {"Return"})) Sent[id] = {closes, QDeadlineTimer(10000)};
        }
    }
};

}  // namespace e2e
