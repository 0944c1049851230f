/*
 * Answers a script's reads, writes and calls on the MainApp object by matching upper-case member
 * names and passing the work to the callbacks in S, to the settings object or to a child process.
 * Register declares the members that ScriptGet, ScriptSet and ScriptCall then look up by name.
 * Each callback is tested before use, so an absent service gives a neutral result such as 0, false
 * or an empty string. The program runners share Capture, which blocks until the child ends but
 * polls KeepWaiting so that a halted script can stop it. They differ in where the output goes and
 * in how a failed start is reported.
 */
#include "ScriptMainApp.h"

#include "ScriptMenus.h"
#include "common/MemIni.h"
#include "app/scripting/engine/ScriptValue.h"
#include "platform/DateTime.h"

#include <QApplication>
#include <QDateTime>
#include <QWidget>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSaveFile>
#include <QStringDecoder>

#include <stdexcept>

#include <signal.h>
#include <unistd.h>

TQvMainApp::TQvMainApp(TScriptAppServices Services) : S(std::move(Services)) {}
// Defined here, where ScriptMenus.h has made the menu and page wrappers complete types; the
// unique_ptr members cannot delete a type that is only forward-declared, as it is in the header.
TQvMainApp::~TQvMainApp() = default;

namespace {
// The forwards to the main window's commands: member name, command.
const std::pair<const char*, const char*> kForwards[] = {
    {"SORT_ASCENDING", "SortLinesAction"}, {"SORT_DESCENDING", "SortLinesDescAction"},
    {"SORT_ASCENDING_UNIQUE", "SortLinesUniqueAction"}, {"SORT_DESCENDING_UNIQUE", "SortLinesDescUniqueAction"},
    {"SORT_ASCENDINGNUMERIC", "SortLinesNumericAction"}, {"SORT_DESCENDINGNUMERIC", "SortLinesNumericDescAction"},
    {"TRIM_TRAILINGSPACES", "RemoveTrailingSpacesAction"}, {"JSON_MINIFY", "JSONMinifyAction"},
    {"JSON_PRETTYPRINT", "JSONPrettyPrintAction"}, {"HTML_TIDYHTML", "TidyHtmlAction"},
    {"HTML_TIDYXHTML", "TidyxHtmlAction"}, {"HTML_TIDYXML", "TidyXMLAction"}};
}  // namespace

void TQvMainApp::Register(TScriptGlobalUnit& Unit) {
    // Puts TElMainMenu and TElPageControl into the unit before the declarations below use them as
    // result types.
    RegisterScriptMenus(Unit);
    TScriptClassInfo* c = Unit.AddClass(QStringLiteral("TQvMainApp"), QStringLiteral("TComponent"));
    c->AddProperty(QStringLiteral("DocumentCount"), QStringLiteral("Integer"), true);
    c->AddProperty(QStringLiteral("DocumentIndex"), QStringLiteral("Integer"));
    for (const char* p : {"AppDataPath:string:r", "AppPath:string:r", "CurrentFolder:string", "CurrentView:Integer",
                          "ExeName:string:r", "Height:Integer", "HInstance:Integer:r", "hWnd:Integer:r", "Left:Integer",
                          "ProjectDefaultDir:string:r", "ProjectName:string:r", "Top:Integer", "Width:Integer",
                          "WindowState:Integer"}) {
        // Each entry is name, type and an optional third part that makes the property read-only:
        // "AppPath:string:r" splits into three parts, "Left:Integer" into two and stays writable.
        const QStringList part = QString::fromLatin1(p).split(u':');
        c->AddProperty(part[0], part[1], part.size() > 2);
    }
    for (const char* d : {"procedure BringToFront", "function GetCurrentLanguageFileName: string",
                          "function GetMainMenu: TElMainMenu", "function GetBottombarPageControl: TElPageControl",
                          "function GetQuickbarPageControl: TElPageControl", "function GetSidebarPageControl: TElPageControl",
                          "procedure HTML_TidyHTML", "procedure HTML_TidyXHTML", "procedure HTML_TidyXML",
                          "procedure JSON_Minify", "procedure JSON_PrettyPrint",
                          "procedure OutputDebugObjectString(const strText: string; obj: TObject)", "procedure Quit",
                          "procedure SendToBack", "procedure Sort_Ascending", "procedure Sort_Descending",
                          "procedure Sort_Ascending_Unique", "procedure Sort_Descending_Unique",
                          "procedure Sort_AscendingNumeric", "procedure Sort_DescendingNumeric", "procedure Trim_TrailingSpaces",
                          "procedure ClearMessageText", "function CloseAll: Boolean",
                          "function InputBox(const wsCaption, wsPrompt: string): string",
                          "procedure NewDocument(sFileExt: String)",
                          "procedure NewDocumentEx(sFileExt: string; enc: Integer; bom: Boolean; NewLineFormat: string)",
                          "function OpenFile(const wsFile: string; const bReadOnly: Boolean = False): Boolean",
                          "procedure OutputDebugString(const strText: string; value: Variant)",
                          "function ReadOptionBoolean(const section, key: string; const default: Boolean): Boolean",
                          "function ReadOptionInteger(const section, key: string; const default: Integer): Integer",
                          "function ReadOptionString(const section, key, default: string): string",
                          "function RunApp(const wsFile, wsParam: string; bOutput, bMinimized: Boolean; const OutputMode: Integer = 0): Boolean",
                          "procedure RunAppAndWait(const wsFile, wsParam: string; bOutput, bMinimized: Boolean; const OutputMode: Integer = 0)",
                          "procedure RunAppAndWaitF(const wsFile, wsParam, wsOutputFile: string; const bMinimized: Boolean)",
                          "function SaveAll: Boolean", "procedure SetMessageText(const wsText: string; const bAppend: Boolean = True)",
                          "procedure SetStatusText(wsMessage: string)", "procedure NextDoc", "procedure PreviousDoc",
                          "function GetClipboard: Integer", "procedure SetClipboard(const index: Integer)",
                          "procedure SetHighlighter(const Value: string)", "procedure HTML_TidyHTML", "procedure HTML_TidyXHTML",
                          "procedure HTML_TidyXML", "procedure Wait(nMilliseconds: Integer)",
                          "procedure WriteOptionBoolean(const section, key: string; const value: Boolean)",
                          "procedure WriteOptionInteger(const section, key: string; const value: Integer)",
                          "procedure WriteOptionString(const section, key, value: string)"})
        c->AddMethod(QString::fromLatin1(d));
}

// Accepts the extension with or without its dot: "pas" and ".pas" both give "New.pas", and an
// empty one gives "New.txt".
QString TQvMainApp::NewName(const QString& Ext) {
    QString e = Ext.isEmpty() ? QStringLiteral(".txt") : Ext;
    if (!e.startsWith(u'.')) e.prepend(u'.');
    return QStringLiteral("New") + e;
}

QString TQvMainApp::DebugText(const QVariant& V) {
    // A date (a script's own or a JScript Date): day, month and year, "/" standing for the locale's separator.
    if (V.metaType() == QMetaType::fromType<TScriptDate>())
        return DateTimeUtil::FormatDateTime(QStringLiteral("dd/mm/yyyy"), DateTimeUtil::ToQDateTime(V.value<TScriptDate>().Days));
    // Converted to local time first, so the day can differ from the stored one: 23:30 UTC on the
    // 1st prints as the 2nd in a zone one hour ahead.
    if (V.typeId() == QMetaType::QDateTime)
        return DateTimeUtil::FormatDateTime(QStringLiteral("dd/mm/yyyy"), V.toDateTime().toLocalTime());
    switch (V.typeId()) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::LongLong: {
        const qint64 n = V.toLongLong();
        // A 64-bit value outside the 32-bit range prints as nothing instead of being cut down:
        // 2147483647 is shown, 2147483648 gives an empty string.
        return n >= INT32_MIN && n <= INT32_MAX ? QString::number(n) : QString();
    }
    case QMetaType::Double: case QMetaType::Float: return QLocale::system().toString(V.toDouble());
    case QMetaType::Bool: return V.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    default: return QString();
    }
}

// With no output and exit code 3, mode 1 keeps the panel out of view while modes 2 and 3 show it.
// A program that crashed counts as a failure here, because Capture reports -1 for it. Modes
// outside 0 to 3 do not ask for the panel.
bool TQvMainApp::ShowsPanel(int Mode, const QString& Output, int ExitCode) {
    switch (Mode) {
    case 0: return true;
    case 1: return !Output.isEmpty();
    case 2: return !Output.isEmpty() || ExitCode != 0;
    case 3: return ExitCode != 0;
    default: return false;
    }
}

// Rebuilds the whole list: the old items are joined with line breaks, Text is added and the result
// is split again. Items "a" and "b" with Text "c\r\n" become "a", "b", "c". A Text that starts
// with a line break leaves an empty line after the old items.
void TQvMainApp::SetMessageText(const QString& Text, bool Append) {
    QString all;
    if (Append && S.Messages)
        for (const QString& m : S.Messages()) all += m + QStringLiteral("\r\n");
    all += Text;
    QStringList items = all.split(QStringLiteral("\n"));
    for (QString& i : items)
        if (i.endsWith(u'\r')) i.chop(1);
    // A closing line break would otherwise add an empty item. An empty Text that is not appended
    // has no such break, so it leaves one empty item in the list.
    if (!items.isEmpty() && items.last().isEmpty() && all.endsWith(u'\n')) items.removeLast();
    if (S.SetMessages) S.SetMessages(items, true);
}

// Collects the program's output until it ends. False means that it did not start, and Text and
// ExitCode are then left as they were; a halted run still returns true with what was read so far.
bool TQvMainApp::Capture(const QString& File, const QString& Params, QString& Text, int& ExitCode) {
    const QFileInfo info(File);
    QProcess p;
    p.setWorkingDirectory(info.absolutePath());
    // Error output joins standard output in one stream; with separate channels readAll would
    // return standard output alone.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Its own process group, so that a halt ends what the program started too.
    p.setChildProcessModifier([] { ::setsid(); });
    // The absolute path avoids a search through PATH. Quotes in Params group words, so -o "my
    // file" becomes the two arguments -o and my file; wildcards and pipes reach the program as
    // plain text because no shell reads them.
    p.start(info.absoluteFilePath(), QProcess::splitCommand(Params));
    if (!p.waitForStarted(10000)) return false;
    QByteArray out;
    // No time limit: the window keeps painting, and a halted script ends the program.
    while (!p.waitForFinished(50)) {
        // Reading in every round gathers the output while the program is still running.
        out += p.readAll();
        // waitForFinished also returns false for a process that has already ended, so without this
        // test the loop could go on for ever.
        if (p.state() == QProcess::NotRunning) break;
        if (S.KeepWaiting && !S.KeepWaiting()) {
            // A negative number addresses the whole process group, whose id equals the child's pid
            // because of setsid. The test for a positive pid matters: an ended process reports 0,
            // and kill with 0 would hit this program's own group.
            if (const qint64 pid = p.processId(); pid > 0) ::kill(-pid_t(pid), SIGKILL);
            p.kill();
            // Gives the killed child up to two seconds to be collected before p is read and
            // destroyed.
            p.waitForFinished(2000);
            break;
        }
    }
    // Picks up what arrived between the last round and the end of the program.
    out += p.readAll();
    // Decoded once over all the bytes, so a multi-byte character split between two reads stays
    // whole.
    Text = QString::fromLocal8Bit(out);
    // A program ended by a signal has no exit code of its own and is reported as -1, which
    // ShowsPanel treats as a failure.
    ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return true;
}

// Splits program output into lines without their CR or LF. "a\r\nb\n" gives "a" and "b", and empty
// text gives no lines at all. Just one empty line is dropped at the end, so "a\n\n" keeps "a" and
// an empty line.
static QStringList OutputLines(const QString& Text) {
    QStringList lines = Text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void TQvMainApp::RunAppAndWait(const QString& File, const QString& Params, bool Output, int Mode) {
    // The old messages go before the run, so they are not taken for this program's output while it
    // works. Mode 0 shows the panel already at this point, since no result can change that choice.
    if (Output && S.SetMessages) S.SetMessages({}, Mode == 0);
    QString text;
    int code = 0;
    if (!Capture(File, Params, text, code))
        throw std::runtime_error(QStringLiteral("The program \"%1\" could not be started").arg(File).toStdString());
    // Decided after the run because modes 1 to 3 depend on the output and the exit code.
    const bool show = ShowsPanel(Mode, text, code);
    // With Output the captured lines replace the list; without it the text is dropped and the list
    // keeps its items, but the panel may still be brought up.
    if (Output && S.SetMessages) S.SetMessages(OutputLines(text), show);
    else if (show && S.ShowMessages) S.ShowMessages();
}

void TQvMainApp::RunAppAndWaitF(const QString& File, const QString& Params, const QString& OutputFile) {
    QString text;
    int code = 0;
    if (!Capture(File, Params, text, code))
        throw std::runtime_error(QStringLiteral("The program \"%1\" could not be started").arg(File).toStdString());
    // Without a file name the program has still been run to its end; its output is dropped.
    if (OutputFile.isEmpty()) return;
    // A relative name is taken from the program's folder, not the current one: "out.txt" for
    // /opt/tool/run becomes /opt/tool/out.txt. An absolute name is used as it is.
    const QString path = QDir(QFileInfo(File).absolutePath()).absoluteFilePath(OutputFile);
    const QStringList lines = OutputLines(text);
    // Line breaks are rewritten as CR LF and the last line gets one too: "a\nb" is stored as
    // "a\r\nb\r\n". No output gives an empty file.
    const QString body = lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // The system code page when every character fits it, else UTF-8 with a mark; through a temporary file.
    QByteArray bytes = body.toLocal8Bit();
    // Decoding the bytes again is the test: a character that the code page lacks comes back
    // changed, and the text then differs from body.
    if (QString::fromLocal8Bit(bytes) != body) bytes = QByteArray("\xEF\xBB\xBF") + body.toUtf8();
    QSaveFile f(path);
    // The order counts: commit puts the file in place only after all bytes were written, so after
    // a failed step an existing file keeps its old content.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\"").arg(path).toStdString());
}

// Reports a missing file or a failed start as false, where RunAppAndWait throws. With Output it
// waits for the end like the other runners; without it neither Mode nor the exit code plays a
// part.
bool TQvMainApp::RunApp(const QString& File, const QString& Params, bool Output, int Mode) {
    const QFileInfo info(File);
    if (!info.isFile()) return false;
    if (!Output) {
        // Started and left to run; a program that cannot start is reported by the false result.
        return QProcess::startDetached(info.absoluteFilePath(), QProcess::splitCommand(Params), info.absolutePath());
    }
    if (S.SetMessages) S.SetMessages({}, Mode == 0);
    QString text;
    int code = 0;
    if (!Capture(File, Params, text, code)) return false;
    QStringList lines = OutputLines(text);
    lines << QStringLiteral("Exit code: %1").arg(code);
    // The panel is judged by the program's own text, not by lines, which always holds the exit
    // code line. In mode 1 a silent program therefore does not ask for the panel, though the list
    // still receives "Exit code: 0".
    if (S.SetMessages) S.SetMessages(lines, ShowsPanel(Mode, text, code));
    return true;
}

// Names handled here are answered before S.Value is asked, so for APPPATH and EXENAME that
// callback is not consulted. Without a main window the geometry reads as 0.
QVariant TQvMainApp::ScriptGet(const QString& Name) {
    if (Name == u"DOCUMENTCOUNT") return S.DocumentCount ? S.DocumentCount() : 0;
    if (Name == u"DOCUMENTINDEX") return S.DocumentIndex ? S.DocumentIndex() : -1;
    QWidget* w = S.Window ? S.Window() : nullptr;
    if (Name == u"LEFT") return w ? w->x() : 0;
    if (Name == u"TOP") return w ? w->y() : 0;
    if (Name == u"WIDTH") return w ? w->width() : 0;
    if (Name == u"HEIGHT") return w ? w->height() : 0;
    // 0 is normal, 1 minimised, 2 maximised. Minimised is tested first because a window can carry
    // both states at once.
    if (Name == u"WINDOWSTATE") return !w ? 0 : w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
    if (Name == u"HWND") return w ? qint64(w->winId()) : 0;
    if (Name == u"HINSTANCE") return 0;  // no application window of its own on Linux
    if (Name == u"APPPATH") return QCoreApplication::applicationDirPath();
    if (Name == u"EXENAME") return QCoreApplication::applicationFilePath();
    const bool text = Name == u"APPDATAPATH" || Name == u"CURRENTFOLDER" || Name == u"PROJECTNAME" || Name == u"PROJECTDEFAULTDIR";
    if (S.Value) {
        const QVariant v = S.Value(Name);
        if (v.isValid()) return v;
    }
    // The fallback keeps the declared type: the four text properties give an empty string, other
    // names the number 0.
    return text ? QVariant(QString()) : QVariant(0);
}

void TQvMainApp::ScriptSet(const QString& Name, const QVariant& V) {
    // An index outside the open documents is ignored: with three documents 0 to 2 are accepted.
    if (Name == u"DOCUMENTINDEX" && S.SetDocumentIndex && S.DocumentCount && V.toInt() >= 0 && V.toInt() < S.DocumentCount())
        S.SetDocumentIndex(V.toInt());
    QWidget* w = S.Window ? S.Window() : nullptr;
    // Keeps geometry within a bounded range. Text that is no number becomes 0, which does no harm
    // to CURRENTFOLDER because that value is passed on from V itself.
    const int n = std::clamp(V.toInt(), -100000, 100000);
    if (w) {
        if (Name == u"LEFT") w->move(n, w->y());
        else if (Name == u"TOP") w->move(w->x(), n);
        else if (Name == u"WIDTH") w->resize(std::max(1, n), w->height());
        else if (Name == u"HEIGHT") w->resize(w->width(), std::max(1, n));
        else if (Name == u"WINDOWSTATE" && n >= 0 && n <= 2)
            w->setWindowState(n == 1 ? Qt::WindowMinimized : n == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    }
    // These two are the only names handed to the main window; a write to a name not handled in
    // this method has no effect.
    if ((Name == u"CURRENTFOLDER" || Name == u"CURRENTVIEW") && S.SetValue) S.SetValue(Name, V);
}

QVariant TQvMainApp::ScriptCall(const QString& Name, QVariantList& A) {
    // A missing argument reads as an empty string, and A.value likewise gives 0 or false, so short
    // argument lists need no size test unless the default differs.
    auto s = [&](int k) { return A.value(k).toString(); };
    if (Name == u"NEWDOCUMENT" || Name == u"NEWDOCUMENTEX") {
        if (!S.NewDocument) return 0;
        if (Name == u"NEWDOCUMENT") {
            // NEWDOCUMENT takes its encoding and mark from the settings, or 0 and true when there
            // are none; NEWDOCUMENTEX takes both from the script, with the line breaks as well.
            int cp = S.Settings ? S.Settings->ReadInteger(QStringLiteral("EditorMisc"), QStringLiteral("DefaultEncoding"), 0) : 0;
            const bool bom = S.Settings ? S.Settings->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("DefaultEncodingBOM"), true) : true;
            S.NewDocument(NewName(s(0)), cp, bom, QString());
        } else {
            S.NewDocument(NewName(s(0)), A.value(1).toInt(), A.value(2).toBool(), s(3));
        }
        return 0;
    }
    if (Name == u"OPENFILE") return S.OpenFile ? S.OpenFile(s(0), A.value(1).toBool()) : false;
    if (Name == u"CLOSEALL") return S.CloseAll ? S.CloseAll() : false;
    if (Name == u"SAVEALL") return S.SaveAll ? S.SaveAll() : false;
    if (Name == u"SETMESSAGETEXT") {
        // One argument alone means append, matching the declared default of True.
        SetMessageText(s(0), A.size() < 2 || A.value(1).toBool());
        return 0;
    }
    if (Name == u"CLEARMESSAGETEXT") {
        if (S.SetMessages) S.SetMessages({}, false);
        return 0;
    }
    if (Name == u"OUTPUTDEBUGSTRING") {
        // The leading line break sets each debug entry off with an empty line. Text "x" and value
        // 5 give "x 5"; a string value adds nothing after the space.
        SetMessageText(QStringLiteral("\r\n") + s(0) + u' ' + DebugText(A.value(1)), true);
        return 0;
    }
    if (Name == u"SETSTATUSTEXT") {
        if (S.SetStatusText) S.SetStatusText(s(0));
        return 0;
    }
    if (Name == u"INPUTBOX") {
        QString v;
        // A cancelled box and an empty entry look the same to the script.
        if (!S.InputBox || !S.InputBox(s(0), s(1), v)) return QString();
        return v;
    }
    if (Name == u"WAIT") {
        if (A.value(0).toInt() > 0 && S.Wait) S.Wait(A.value(0).toInt());
        return 0;
    }
    if (Name == u"NEXTDOC" || Name == u"PREVIOUSDOC" || Name == u"GETCLIPBOARD" || Name == u"SETCLIPBOARD" ||
        Name == u"SETHIGHLIGHTER" || Name == u"QUIT")
        return S.Command ? S.Command(Name, A) : QVariant(0);
    for (const auto& [member, action] : kForwards)
        if (Name == QLatin1String(member)) return S.Command ? S.Command(QString::fromLatin1(action), A) : QVariant(0);
    if (Name == u"GETMAINMENU") {
        QMenuBar* bar = S.MainMenu ? S.MainMenu() : nullptr;
        if (!bar) return ScriptHostToVariant(nullptr);
        // Made once and kept, so repeated calls give the script the same menu object, bound to the
        // bar of the first call.
        if (!FMenu) FMenu = std::make_unique<TScriptMainMenu>(bar);
        return ScriptHostToVariant(FMenu.get());
    }
    if (Name == u"GETQUICKBARPAGECONTROL") {
        QTabWidget* pages = S.QuickbarPages ? S.QuickbarPages() : nullptr;
        if (!pages) return ScriptHostToVariant(nullptr);
        // Kept like the menu, so an OnChange handler stays on the object that later calls return.
        if (!FQuickbar) FQuickbar = std::make_unique<TScriptPageControl>(pages);
        return ScriptHostToVariant(FQuickbar.get());
    }
    // The side and bottom panels are dock windows here, not page controls: nothing to hand over.
    if (Name == u"GETBOTTOMBARPAGECONTROL" || Name == u"GETSIDEBARPAGECONTROL") return ScriptHostToVariant(nullptr);
    if (Name == u"GETCURRENTLANGUAGEFILENAME") return S.Value ? S.Value(QStringLiteral("LANGUAGEFILENAME")).toString() : QString();
    if (Name == u"OUTPUTDEBUGOBJECTSTRING") {
        // The object's text: its class name, empty for nil.
        IScriptHost* h = ScriptHostFromVariant(A.value(1));
        SetMessageText(QStringLiteral("\r\n") + s(0) + u' ' + (h ? h->ScriptClassName() : QString()), true);
        return 0;
    }
    if (Name == u"BRINGTOFRONT" || Name == u"SENDTOBACK") {
        if (QWidget* w = S.Window ? S.Window() : nullptr) {
            if (Name == u"BRINGTOFRONT") {
                // Raising alone would not restore a minimised window, and activateWindow is needed
                // as well to ask for the keyboard focus.
                if (w->isMinimized()) w->showNormal();
                w->raise();
                w->activateWindow();
            } else {
                w->lower();
            }
        }
        return 0;
    }
    // The output mode is optional; without it mode 0 applies.
    if (Name == u"RUNAPP") return RunApp(s(0), s(1), A.value(2).toBool(), A.size() > 4 ? A.value(4).toInt() : 0);
    if (Name == u"RUNAPPANDWAIT") {
        RunAppAndWait(s(0), s(1), A.value(2).toBool(), A.size() > 4 ? A.value(4).toInt() : 0);
        return 0;
    }
    if (Name == u"RUNAPPANDWAITF") {
        RunAppAndWaitF(s(0), s(1), s(2));
        return 0;
    }
    // Reads and writes use the same object as NEWDOCUMENT, so a script that writes DefaultEncoding
    // under EditorMisc can change its next new document.
    if (S.Settings) {
        if (Name == u"READOPTIONBOOLEAN") return S.Settings->ReadBool(s(0), s(1), A.value(2).toBool());
        if (Name == u"READOPTIONINTEGER") return S.Settings->ReadInteger(s(0), s(1), A.value(2).toInt());
        if (Name == u"READOPTIONSTRING") return S.Settings->ReadString(s(0), s(1), s(2));
        if (Name == u"WRITEOPTIONBOOLEAN") { S.Settings->WriteBool(s(0), s(1), A.value(2).toBool()); return 0; }
        if (Name == u"WRITEOPTIONINTEGER") { S.Settings->WriteInteger(s(0), s(1), A.value(2).toInt()); return 0; }
        if (Name == u"WRITEOPTIONSTRING") { S.Settings->WriteString(s(0), s(1), s(2)); return 0; }
    }
    return 0;
}
