// The program's entry: start options, the single-instance hand-over, the application object and the main window.
#include "ProgramEntry.h"

#include "Application.h"
#include "VirtualDesktopManager.h"

#include "CommandLine.h"
#include "DataFolder.h"
#include "MainForm.h"
#include "Trace.h"

#include "app/language/WindowFit.h"
#include "app/web/ChromePreview.h"
#include "common/FileWrites.h"
#include "common/MemIni.h"
#include "common/cmpRunOnce.h"
#include "platform/SessionChannel.h"

#include "platform/ThemeIcons.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int gSignalPipe[2] = {-1, -1};

// Only the signal's number goes through the socket pair: the handler does nothing that is not safe in it.
void OnTerminateSignal(int Signal) {
    const int saved = errno;
    const char c = char(Signal);
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &c, 1);
    errno = saved;
}

// SIGINT closes the main window as the user would, so that the settings and lists are kept. SIGTERM and SIGHUP
// end the session: crash copies and session written, no question, and the next start offers the edits.
void CloseOnTerminateSignals(QPointer<TMainForm> Form) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [Form] {
        char c = 0;
        if (::read(gSignalPipe[0], &c, 1) != 1) return;
        const int signal = static_cast<unsigned char>(c);
        if (signal == SIGTERM || signal == SIGHUP) {
            if (Form) Form->EndOnTerminateSignal();
            else QCoreApplication::quit();
            return;
        }
        if (Form) Form->close();
        else QCoreApplication::quit();
    });
    struct sigaction sa = {};
    sa.sa_handler = OnTerminateSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}

}  // namespace

TStartOptions ReadStartOptions(const QString& DataFolder) {
    TStartOptions o;
    const QString file = DataFolder + QStringLiteral("/Data/StartOptions.ini");
    o.FileExists = QFileInfo(file).isFile();
    if (!o.FileExists) return o;
    TIniFileW ini(file);
    o.OnlyOneInstance = ini.ReadBool(QStringLiteral("Misc"), QStringLiteral("OnlyOneInstance"), true);
    o.AppIcon = ini.ReadInteger(QStringLiteral("Misc"), QStringLiteral("AppIcon"), -1);
    return o;
}

bool SingleInstanceMode(const QStringList& Arguments, const TStartOptions& Options) {
    return !HasMultiSwitch(Arguments) && Options.FileExists && Options.OnlyOneInstance;
}

QString AppIconPathFor(const QString& DataFolder, int AppIcon) {
    if (AppIcon < 0) return QString();
    return DataFolder + QStringLiteral("/Data/icons/") + QString::number(AppIcon);
}

int QuillonMain(int argc, char** argv) {
    // --help, --version and unknown options are answered on the terminal before any window or file is made.
    {
        QStringList arguments;
        for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
        const QString program = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QStringLiteral("Quillon");
        const TEarlyOption early = ReadEarlyOption(arguments);
        switch (early.Kind) {
        case TEarlyOption::Help:
            std::fputs(UsageText(program).toLocal8Bit().constData(), stdout);
            return 0;
        case TEarlyOption::Version:
            std::fprintf(stdout, "Quillon %s\n", QString::fromLatin1(QuillonVersionText).remove(QStringLiteral("Version ")).toLocal8Bit().constData());
            return 0;
        case TEarlyOption::Unknown:
            std::fprintf(stderr, "%s: unknown option '%s'\nTry '%s --help' for the switches it takes.\n",
                         program.toLocal8Bit().constData(), early.Argument.toLocal8Bit().constData(), program.toLocal8Bit().constData());
            return 2;
        case TEarlyOption::None: break;
        }
    }
    // No Qt::AA_ShareOpenGLContexts here: with it the application object makes an OpenGL context at once (Mesa's
    // driver loaded into every start). The web engine is loaded at its first view, after the shared context it
    // needs has been made (MakeWebView).
    PrepareWebEngineEnvironment();
    TQuillonApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    QApplication::setQuitOnLastWindowClosed(true);
    // No window or dialog opens larger than its screen's available area.
    WindowFit::Install(app);
    ThemeIcons::FollowPalette(QApplication::palette());
    // The unit's start-up.
    SessionEnding = false;
    DebugList();
    DetectInstalledMode();
    CreateGlobalVirtualDesktopManager();

    int exitCode = 0;
    try {
        const QStringList args = TRunOnce::ProgramArguments();
        // The entry uses the data folder of the whole program, so that it reads the start options where the
        // main window writes them.
        const QString dataFolder = ComputeDataFolder(ProgramFolder(), InstalledMode());
        const TStartOptions options = ReadStartOptions(dataFolder);

        // The first instance is that of this data folder: a portable copy elsewhere is another program.
        RunOnce = new TRunOnce(TRunOnce::MapNameFor(dataFolder));
        const std::uint64_t appHandle = SessionChannel::NewWindowHandle();
        const bool first = RunOnce->Check(appHandle);
        const bool ctrlHeld = (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
        if (!ctrlHeld && SingleInstanceMode(args, options) && !first) {
            ProgramClosing = true;
            std::uint64_t other = 0;
            for (int count = 100; count > 0; --count) {
                other = RunOnce->GetWinHandle();
                if (other != 0) break;
                QThread::msleep(50);
            }
            // Only a hand-over the other instance took ends this one: otherwise the files asked for would open
            // nowhere and the user would see nothing start.
            if (other != 0 && RunOnce->SendToInstance()) {
                delete RunOnce;
                RunOnce = nullptr;
                return 0;
            }
            ProgramClosing = false;
            RunOnce->ClearAll(appHandle);
        }

        AppIconNumber = options.AppIcon >= 0 ? options.AppIcon : -1;
        AppIconPath = AppIconPathFor(dataFolder, options.AppIcon);
        if (!AppIconPath.isEmpty()) {
            const QIcon icon(AppIconPath + QStringLiteral(".ico"));
            if (!icon.isNull()) QApplication::setWindowIcon(icon);
        }

        TMainForm form(args);
        if (!form.FormCreate()) {
            delete RunOnce;
            RunOnce = nullptr;
            return 0;
        }
        CloseOnTerminateSignals(&form);
        form.show();
        exitCode = app.exec();
        // The lists the window handed to the writer thread reach their files before the process ends.
        QvFileWrites::Wait();
        // Ended by SIGTERM or SIGHUP: the copies and the session are written and the window is closed; what is left
        // is the objects' teardown (the web engine's among them), which a logout does not wait for.
        if (form.FEndingOnSignal) {
            if (TraceMode > 0) WriteDebugTrace(QStringLiteral("EndOnTerminateSignal() - Closed, the process ends!"));
            std::fflush(nullptr);
            ::_exit(exitCode);
        }
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Qv Quillon"), QString::fromUtf8(e.what()));
        exitCode = 1;
    }
    // The unit's end.
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral(">finalization"), true);
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral("finalization - DONE!"));
    delete RunOnce;
    RunOnce = nullptr;
    SettingsIni.reset();
    AppIconPath.clear();
    FreeGlobalVirtualDesktopManager();
    return exitCode;
}
