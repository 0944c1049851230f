// The language-server templates and the project settings dialog in the real program under Xvfb, as a new user
// meets them: Environment > "LSP templates..." adds a "clangd" template and a TCP-client template, both listed
// again after a restart with their channel; Project > Config on a project made here adds a server from the
// "clangd" template, Start shows the running status and "clangd is running!" reaches the message panel, Stop ends
// it; Cancel leaves the project settings file as it was, OK with a changed compile command writes just that; the
// "?" button over a control shows its context hint.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace e2e;

namespace lsp_dialogs_e2e {

// The last traced line of Dialog's control Name, or an empty text.
QString ControlLine(const QString& Trace, const QString& Dialog, const QString& Name) {
    const QString mark = Dialog + QStringLiteral(" - ") + Name + QStringLiteral(" | Enabled=");
    const qsizetype at = Trace.lastIndexOf(mark);
    if (at < 0) return {};
    const qsizetype end = Trace.indexOf(u'\n', at);
    return Trace.mid(at, end < 0 ? -1 : end - at).trimmed();
}

QRect ControlRect(const QString& Line) {
    const qsizetype at = Line.indexOf(QStringLiteral("| Rect="));
    if (at < 0) return {};
    const QStringList n = Line.mid(at + 7).section(u' ', 0, 0).split(u',');
    return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()) : QRect();
}

QString MenuLine(const QString& Trace, const QString& Menu, const QString& Name) {
    const QString mark = Menu + QStringLiteral(" - ") + Name + QStringLiteral(" | Enabled=1 | Rect=");
    const qsizetype at = Trace.lastIndexOf(mark);
    if (at < 0) return {};
    return Trace.mid(at, Trace.indexOf(u'\n', at) - at).trimmed();
}

QString Utf16Text(const QByteArray& B) {
    return B.size() < 2 ? QString() : QString::fromUtf16(reinterpret_cast<const char16_t*>(B.constData() + 2), (B.size() - 2) / 2);
}

// Drives the dialogs of one program run through their traced controls.
struct TDialogDriver {
    QString Display, TraceFile;
    QString Trace() const { return QString::fromUtf8(ReadAll(TraceFile)); }
    void Click(const QRect& R) const {
        const QPoint c = R.center();
        Xdotool(Display, {"mousemove", QString::number(c.x()), QString::number(c.y())});
        QThread::msleep(150);
        Xdotool(Display, {"click", "1"});
        QThread::msleep(300);
    }
    // Waits for the control to be traced (enabled) and clicks it.
    bool Press(const QString& Dialog, const QString& Name) const {
        QRect r;
        const bool ok = WaitFor([&] {
            const QString l = ControlLine(Trace(), Dialog, Name);
            return l.contains(QStringLiteral("Enabled=1")) && (r = ControlRect(l)).isValid();
        }, 60000);
        if (ok) Click(r);
        return ok;
    }
    // A radio button takes clicks on its circle and text only.
    bool PressLeft(const QString& Dialog, const QString& Name) const {
        QRect r;
        const bool ok = WaitFor([&] { return (r = ControlRect(ControlLine(Trace(), Dialog, Name))).isValid(); }, 60000);
        if (ok) Click(QRect(r.left() + 4, r.top(), 8, r.height()));
        return ok;
    }
    // Types Text over the control's text and waits until the trace shows it there.
    bool TypeInto(const QString& Dialog, const QString& Name, const QString& Text) const {
        for (int i = 0; i < 3; ++i) {
            if (!Press(Dialog, Name)) return false;
            Xdotool(Display, {"key", "ctrl+a"});
            Xdotool(Display, {"type", "--delay", "20", Text}, 20000);
            if (WaitFor([&] { return ControlLine(Trace(), Dialog, Name).contains("| Text=" + Text + " |") ||
                                     ControlLine(Trace(), Dialog, Name).endsWith("| Text=" + Text); }, 10000))
                return true;
        }
        return false;
    }
    bool Menu(qulonglong Window, const char* Keys_, const QString& Menu, const QString& Entry) const {
        for (int i = 0; i < 3; ++i) {
            Keys(Display, Window, {Keys_});
            QString l;
            if (WaitFor([&] { return !(l = MenuLine(Trace(), Menu, Entry)).isEmpty(); }, 20000)) {
                Click(ControlRect(l));
                return true;
            }
            Keys(Display, Window, {"Escape"});
        }
        return false;
    }
    // Presses a button that closes its dialog, again while the dialog stays (a click can be lost on a loaded
    // machine).
    bool PressClosing(const QString& Dialog, const QString& Name) const {
        for (int i = 0; i < 3; ++i) {
            if (!Press(Dialog, Name)) return false;
            if (Gone(Dialog, 20000)) return true;
        }
        return false;
    }
    // True once the program has traced the dialog's hiding after the last of its controls' lines (written every
    // half second while it shows).
    bool Gone(const QString& Dialog, int Ms = 60000) const {
        return WaitFor([&] {
            const QString t = Trace();
            return t.lastIndexOf(Dialog + " | Hidden") > t.lastIndexOf(Dialog + " - ");
        }, Ms);
    }
};

}  // namespace lsp_dialogs_e2e

TEST(LanguageServerDialogsXvfb, TemplatesAndTheProjectsServerThroughTheDialogs) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (QStandardPaths::findExecutable("clangd").isEmpty()) GTEST_SKIP() << "clangd is not installed";
    using namespace lsp_dialogs_e2e;
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\n"));
    const QString proj = copy.Root() + "/proj";
    PutTestFile(proj + "/main.cpp", "int main() { return 0; }\n");
    PutTestFile(proj + "/p.qvproj", ("[Settings]\r\n" + proj + "/p.qvpcfg\r\n\r\n[OpenFiles]\r\n\r\n").toUtf8());
    PutTestFile(proj + "/p.qvpcfg", QByteArray("\xFF\xFE") + Utf16(QStringLiteral("[Project]\r\nVersion=6\r\n"), false));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    const TDialogDriver d{x.Display, copy.TraceFile()};
    auto trace = [&] { return d.Trace(); };
    auto press = [&](const QString& Dialog, const QString& Name) { return d.Press(Dialog, Name); };
    auto pressLeft = [&](const QString& Dialog, const QString& Name) { return d.PressLeft(Dialog, Name); };
    auto typeInto = [&](const QString& Dialog, const QString& Name, const QString& Text) { return d.TypeInto(Dialog, Name, Text); };
    auto menu = [&](qulonglong Window, const char* Keys_, const QString& Menu, const QString& Entry) {
        return d.Menu(Window, Keys_, Menu, Entry);
    };
    auto gone = [&](const QString& Dialog) { return d.Gone(Dialog); };
    auto pressClosing = [&](const QString& Dialog, const QString& Name) { return d.PressClosing(Dialog, Name); };

    // ---- templates, then a restart
    {
        TChild q;
        copy.Start(q, {proj + "/p.qvproj"}, copy.Environment("xcb", x.Display));
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000)) << q->readAll().constData();
        ASSERT_TRUE(menu(window, "alt+n", "OptionsMenu", "MenuSetLSPTemplates")) << trace().right(2000).toStdString();
        ASSERT_TRUE(press("LSPTemplateForm", "btnAdd")) << trace().right(2000).toStdString();
        ASSERT_TRUE(typeInto("LSPForm", "cboServerName", "clangd"));
        ASSERT_TRUE(typeInto("LSPForm", "EditCommand", "clangd"));
        ASSERT_TRUE(press("LSPForm", "btnAddExt"));
        ASSERT_TRUE(typeInto("LSPExtensionForm", "txtExtension", ".cpp;.h"));
        ASSERT_TRUE(typeInto("LSPExtensionForm", "cboLangId", "cpp"));
        // The server dialog takes no click while the extension dialog over it is still closing (the three
        // dialogs share their title).
        auto dialogs = [&] {
            return Xdotool(x.Display, {"search", "--onlyvisible", "--name", "^ ?LSP$"}, 3000).split(u'\n', Qt::SkipEmptyParts).size();
        };
        const qsizetype open = dialogs();
        ASSERT_TRUE(press("LSPExtensionForm", "btnOk"));
        EXPECT_TRUE(WaitFor([&] { return dialogs() < open; }, 10000));
        // A typed id is kept as typed: "c" is not filled out to "clojure", which the list offers first.
        ASSERT_TRUE(press("LSPForm", "btnAddExt"));
        ASSERT_TRUE(typeInto("LSPExtensionForm", "txtExtension", ".c"));
        ASSERT_TRUE(typeInto("LSPExtensionForm", "cboLangId", "c"));
        const qsizetype openAgain = dialogs();
        ASSERT_TRUE(press("LSPExtensionForm", "btnOk"));
        EXPECT_TRUE(WaitFor([&] { return dialogs() < openAgain; }, 10000));
        ASSERT_TRUE(pressClosing("LSPForm", "btnOk"));
        ASSERT_TRUE(WaitFor([&] { return ControlLine(trace(), "LSPTemplateForm", "cboTemplates").contains("Items=clangd"); }, 10000))
            << trace().right(3000).toStdString();
        ASSERT_TRUE(press("LSPTemplateForm", "btnAdd"));
        ASSERT_TRUE(typeInto("LSPForm", "cboServerName", "remote"));
        ASSERT_TRUE(typeInto("LSPForm", "EditCommand", "remote-ls"));
        ASSERT_TRUE(pressLeft("LSPForm", "rbSocketAsClient"));
        ASSERT_TRUE(typeInto("LSPForm", "txtPort", "4100"));
        ASSERT_TRUE(pressClosing("LSPForm", "btnOk"));
        ASSERT_TRUE(WaitFor([&] { return ControlLine(trace(), "LSPTemplateForm", "cboTemplates").contains("Items=clangd,remote"); }, 10000))
            << ControlLine(trace(), "LSPTemplateForm", "cboTemplates").toStdString();
        ASSERT_TRUE(pressClosing("LSPTemplateForm", "btnClose"));
        Keys(x.Display, window, {"ctrl+q"});
        ASSERT_TRUE(q->waitForFinished(15000));
    }
    const QByteArray templates = ReadAll(copy.DataFolder + "/Data/LSPTemplates.ini");
    EXPECT_TRUE(templates.contains("[clangd]\r\nCommand=clangd\r\n")) << templates.constData();
    EXPECT_TRUE(templates.contains("Extensions=.cpp;.h=cpp|.c=c|\r\n")) << templates.constData();
    EXPECT_TRUE(templates.contains("[remote]\r\n")) << templates.constData();
    EXPECT_TRUE(templates.contains("Port=4100\r\n")) << templates.constData();

    TChild q;
    copy.Start(q, {proj + "/p.qvproj"}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000)) << q->readAll().constData();
    ASSERT_TRUE(menu(window, "alt+n", "OptionsMenu", "MenuSetLSPTemplates"));
    ASSERT_TRUE(WaitFor([&] { return ControlLine(trace(), "LSPTemplateForm", "cboTemplates").contains("Items=clangd,remote"); }, 10000));
    EXPECT_TRUE(WaitFor([&] { return ControlLine(trace(), "LSPTemplateForm", "ElHTMLLabel1").contains("Commandline (stdio)"); }, 5000))
        << ControlLine(trace(), "LSPTemplateForm", "ElHTMLLabel1").toStdString();
    // The second template, chosen with the keyboard, shows the editor as client and its port.
    ASSERT_TRUE(press("LSPTemplateForm", "cboTemplates"));
    Xdotool(x.Display, {"key", "Down"});
    QThread::msleep(200);
    Xdotool(x.Display, {"key", "Return"});
    EXPECT_TRUE(WaitFor([&] {
        const QString l = ControlLine(trace(), "LSPTemplateForm", "ElHTMLLabel1");
        return l.contains("TCP Socket (as client)") && l.contains("Port: 4100");
    }, 5000)) << ControlLine(trace(), "LSPTemplateForm", "ElHTMLLabel1").toStdString();
    ASSERT_TRUE(pressClosing("LSPTemplateForm", "btnClose"));
    ASSERT_TRUE(gone("LSPTemplateForm"));

    // ---- the project's settings: a server from the template, started and stopped, then Cancel
    const QByteArray before = ReadAll(proj + "/p.qvpcfg");
    ASSERT_TRUE(menu(window, "alt+p", "ProjectMenu", "ProjectConfig")) << trace().right(2000).toStdString();
    ASSERT_TRUE(press("ProjectSettings", "MenuBtnLSP"));
    ASSERT_TRUE(press("ProjectSettings", "btnNewLSP"));
    ASSERT_TRUE(press("LSPForm", "cboServerName"));
    Xdotool(x.Display, {"key", "Down"});  // the first template, "clangd"
    ASSERT_TRUE(WaitFor([&] { return ControlLine(trace(), "LSPForm", "EditCommand").contains("Text=clangd"); }, 5000))
        << ControlLine(trace(), "LSPForm", "EditCommand").toStdString();
    ASSERT_TRUE(pressClosing("LSPForm", "btnOk"));
    ASSERT_TRUE(WaitFor([&] { return ControlLine(trace(), "ProjectSettings", "cboLSP").contains("Text=clangd"); }, 5000));
    ASSERT_TRUE(press("ProjectSettings", "btnLSPStart"));
    // The first start of a server asks whether it may run: yes.
    EXPECT_TRUE(WaitFor([&] {
        AnswerShown(x.Display, "^Confirm");
        return trace().contains("LSP - clangd is running!");
    }, 60000)) << [&] {
        QStringList out;
        for (const QString& l : trace().split(u'\n'))
            if (!l.contains("Form - ") && !l.contains("ProjectSettings - ")) out << l;
        return out.join(u'\n').right(4000).toStdString();
    }();
    EXPECT_TRUE(WaitFor([&] { return ControlLine(trace(), "ProjectSettings", "LabelServerStatus").contains("Text=Server is running"); }, 30000))
        << ControlLine(trace(), "ProjectSettings", "LabelServerStatus").toStdString();
    ASSERT_TRUE(press("ProjectSettings", "btnLSPClose"));
    EXPECT_TRUE(WaitFor([&] { return ControlLine(trace(), "ProjectSettings", "LabelServerStatus").contains("Text=Server is not running"); }, 30000))
        << ControlLine(trace(), "ProjectSettings", "LabelServerStatus").toStdString();
    ASSERT_TRUE(press("ProjectSettings", "btnCancel"));
    ASSERT_TRUE(gone("ProjectSettings"));
    EXPECT_EQ(ReadAll(proj + "/p.qvpcfg"), before) << "Cancel leaves the project as it was";

    // ---- the context hint, and OK with a changed compile command
    ASSERT_TRUE(menu(window, "alt+p", "ProjectMenu", "ProjectConfig"));
    ASSERT_TRUE(press("ProjectSettings", "MenuBtnCompile"));
    ASSERT_TRUE(press("ProjectSettings", "btnHelp"));
    ASSERT_TRUE(press("ProjectSettings", "txtCompiler"));
    EXPECT_TRUE(WaitFor([&] { return ControlLine(trace(), "ProjectSettings", "FHintWnd").contains("Text=The program this command starts."); }, 5000))
        << ControlLine(trace(), "ProjectSettings", "FHintWnd").toStdString();
    ASSERT_TRUE(typeInto("ProjectSettings", "txtCompiler", "make"));
    ASSERT_TRUE(pressClosing("ProjectSettings", "btnOk"));
    ASSERT_TRUE(WaitFor([&] { return Utf16Text(ReadAll(proj + "/p.qvpcfg")) != Utf16Text(before); }, 10000));
    const QString after = Utf16Text(ReadAll(proj + "/p.qvpcfg"));
    EXPECT_TRUE(after.contains("[CompilerDebug]\r\nCompiler=make\r\n")) << after.toStdString();
    // Against the file as the program wrote it before: that one line differs, nothing else.
    if (Utf16Text(before).contains("[CompilerDebug]\r\nCompiler=\r\n")) {
        QString expected = Utf16Text(before);
        expected.replace("[CompilerDebug]\r\nCompiler=\r\n", "[CompilerDebug]\r\nCompiler=make\r\n");
        EXPECT_EQ(after, expected);
    }
    Keys(x.Display, window, {"ctrl+q"});
    q->waitForFinished(15000);
}

// A fresh install as a new user meets it: Environment > "LSP templates..." lists the shipped servers and marks those
// found on PATH; a new project takes "clangd" from the server dialog's name box (no typing: command, extensions
// and language ids come from the template), and the open .c file is served by clangd.
TEST(LanguageServerDialogsXvfb, ShippedTemplatesServeANewProjectsCFile) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const QString clangd = QStandardPaths::findExecutable("clangd");
    if (clangd.isEmpty()) GTEST_SKIP() << "clangd is not installed";
    using namespace lsp_dialogs_e2e;
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    const QString proj = copy.Root() + "/demo", file = proj + "/main.c";
    PutTestFile(file, "int main(void) { return undefined_name; }\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    const TDialogDriver d{x.Display, copy.TraceFile()};
    TChild q;
    copy.Start(q, {"/NOREOPEN", file}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(AcceptFirstRun(x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 120000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return d.Trace().contains("FormShow() - DONE!"); }, 120000));

    // The shipped templates, sorted; the installed ones marked.
    const QStringList shipped{"bash-language-server", "ccls", "clangd", "gopls", "pylsp", "rust-analyzer",
                              "typescript-language-server", "vscode-css-language-server", "vscode-html-language-server"};
    // Installed: found on PATH and answering its version question (a toolchain's shim without the server fails it).
    QStringList installed;
    for (const QString& s : shipped) {
        const QString exe = QStandardPaths::findExecutable(s);
        if (exe.isEmpty()) continue;
        QProcess p;
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(exe, {s == "gopls" ? "version" : "--version"});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) installed << s;
        else p.kill();
    }
    ASSERT_TRUE(d.Menu(window, "alt+n", "OptionsMenu", "MenuSetLSPTemplates")) << d.Trace().right(2000).toStdString();
    ASSERT_TRUE(WaitFor([&] { return ControlLine(d.Trace(), "LSPTemplateForm", "cboTemplates").contains("Items=" + shipped.join(u',')); }, 60000))
        << ControlLine(d.Trace(), "LSPTemplateForm", "cboTemplates").toStdString();
    // The marks follow as the programs answer (the dialog does not wait for them).
    EXPECT_TRUE(WaitFor([&] { return ControlLine(d.Trace(), "LSPTemplateForm", "cboTemplates").endsWith("| Installed=" + installed.join(u',')); }, 60000))
        << ControlLine(d.Trace(), "LSPTemplateForm", "cboTemplates").toStdString();
    ASSERT_TRUE(d.PressClosing("LSPTemplateForm", "btnClose"));
    ASSERT_TRUE(d.Gone("LSPTemplateForm"));

    // Project > New, saved into the project's folder.
    ASSERT_TRUE(d.Menu(window, "alt+p", "ProjectMenu", "ProjectNew")) << d.Trace().right(2000).toStdString();
    ASSERT_TRUE(AnswerNameDialog(x.Display, "^Save As$", proj + "/demo.qvproj", copy.TraceFile()));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(proj + "/demo.qvproj"); }, 60000));

    // Project > Config > LSP > New: "clangd" picked from the name box (the third template) fills the dialog.
    ASSERT_TRUE(d.Menu(window, "alt+p", "ProjectMenu", "ProjectConfig")) << d.Trace().right(2000).toStdString();
    ASSERT_TRUE(d.Press("ProjectSettings", "MenuBtnLSP"));
    ASSERT_TRUE(d.Press("ProjectSettings", "btnNewLSP"));
    ASSERT_TRUE(d.Press("LSPForm", "cboServerName"));
    EXPECT_TRUE(WaitFor([&] { return ControlLine(d.Trace(), "LSPForm", "cboServerName").contains("| Installed=" + installed.join(u',')); }, 60000));
    // The keys go once the name box has them (sent before, on a loaded machine, they were lost).
    ASSERT_TRUE(WaitFor([&] { return FocusIs(TracedDialogFocus(copy.TraceFile()), "cboServerName"); }, 60000)) << d.Trace().right(2000).toStdString();
    Xdotool(x.Display, {"key", "Down", "Down", "Down"});
    ASSERT_TRUE(WaitFor([&] { return ControlLine(d.Trace(), "LSPForm", "EditCommand").contains("Text=clangd"); }, 60000))
        << ControlLine(d.Trace(), "LSPForm", "EditCommand").toStdString();
    EXPECT_TRUE(WaitFor([&] { return ControlLine(d.Trace(), "LSPForm", "LabelInstalled").contains("Text=Installed: " + clangd); }, 60000))
        << ControlLine(d.Trace(), "LSPForm", "LabelInstalled").toStdString();
    ASSERT_TRUE(d.PressClosing("LSPForm", "btnOk"));
    ASSERT_TRUE(WaitFor([&] { return ControlLine(d.Trace(), "ProjectSettings", "cboLSP").contains("Text=clangd"); }, 60000));
    ASSERT_TRUE(d.PressClosing("ProjectSettings", "btnOk"));
    // The server starts (its first start asks whether it may) and is given the open C file.
    EXPECT_TRUE(WaitFor([&] {
        AnswerShown(x.Display, "^Confirm");
        return d.Trace().contains("LSPDiagnostics - " + file + " | 0:24 1 Use of undeclared identifier 'undefined_name'");
    }, 120000)) << d.Trace().right(3000).toStdString();
    const QString cfg = Utf16Text(ReadAll(proj + "/demo.qvpcfg"));
    EXPECT_TRUE(cfg.contains("ServerName=clangd\r\n")) << cfg.toStdString();
    EXPECT_TRUE(cfg.contains(".c=c|")) << cfg.toStdString();
    ShotIntoTempFolder(x.Display, "new-project-clangd");
    QuitByKeys(x.Display, window, q);
}
