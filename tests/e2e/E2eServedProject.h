// A project served by language servers in the real program under Xvfb, for the end-to-end tests: the program
// started with tracing on; what it shows is read from the trace, the places to point at from the editors' traced
// cell and the menus' and lists' traced entries.
#pragma once

#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <QRegularExpression>

#include <xcb/xcb.h>

namespace e2e {

// The pixels of the screen in R, read from the X server's root window.
inline QImage GrabScreen(const QString& Display, const QRect& R) {
    xcb_connection_t* c = xcb_connect(Display.toLatin1().constData(), nullptr);
    xcb_window_t root = 0;
    if (!xcb_connection_has_error(c)) root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_disconnect(c);
    return root ? GrabWindow(Display, root, R) : QImage();
}

// The program on a project of C++ files served by clangd and Python files served by pylsp, with tracing on:
// what it shows is read from the trace, the places to point at from the editors' traced cell and the menus'
// and lists' traced entries.
struct TServedProject {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;
    QString Proj;

    QString Trace() { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }
    // The requests sent and the answers shown, for a failure's message.
    QString Requests() {
        QStringList lines;
        for (const QString& l : Trace().split(u'\n'))
            if (l.startsWith("LSPRequest - ") || l.startsWith("LSPHover - ") || l.startsWith("LSP - ") ||
                l.startsWith("PageControlChanged() - Cell: "))
                lines << l.left(300);
        return lines.join(u'\n');
    }
    qsizetype Mark() { return Trace().size(); }
    // The last trace line after From that contains Head (empty when none).
    QString LineAfter(qsizetype From, const QString& Head) {
        const QString t = Trace().mid(From);
        const qsizetype at = t.lastIndexOf(Head);
        return at < 0 ? QString() : t.mid(at, t.indexOf(u'\n', at) - at).trimmed();
    }
    QString WaitLine(qsizetype From, const QString& Head, int Ms = 30000) {
        QString line;
        WaitFor([&] { return !(line = LineAfter(From, Head)).isEmpty(); }, Ms);
        return line;
    }
    void Shot(const QString& Name) {
        const QString shots = qEnvironmentVariable("QV_E2E_SHOTS");
        if (!shots.isEmpty())
            SaveScreenshot(X.Display, shots + u'/' + Name + ".png");
    }
    // Brings Path's tab to the front by stepping through the tabs; true once the program reports it active. It
    // always steps at least once: the active tab's report is fresh then, with the editor's place of the moment
    // (the panels shown after the first report move it).
    bool Activate(const QString& Path) {
        const QString head = "PageControlChanged() - Active: " + Path + " |";
        for (int i = 0; i < 10; ++i) {
            const qsizetype from = Mark();
            Keys(X.Display, Window, {"ctrl+Tab"});
            QString active;
            // (Long enough that a slow switch is not taken for a lost key: a second Ctrl+Tab would step past.)
            WaitFor([&] { return !(active = LineAfter(from, "PageControlChanged() - Active: ")).isEmpty(); }, 20000);
            // The cell's line follows the active one.
            if (active.startsWith(head))
                return !WaitLine(from, "PageControlChanged() - Cell: " + Path + " |", 60000).isEmpty();
        }
        return false;
    }
    // Brings Path's tab to the front with a click on it (where its last report put it); true once it is active.
    bool ClickTab(const QString& Path) {
        const QRect tab = EditorRect(LineAfter(0, "PageControlChanged() - Tab: " + Path + " |"));
        if (!tab.isValid()) return false;
        const qsizetype from = Mark();
        MouseTo(tab.center());
        Xdotool(X.Display, {"click", "1"}, 5000);
        return !WaitLine(from, "PageControlChanged() - Cell: " + Path + " |", 60000).isEmpty();
    }
    // A point in the left part of the cell of Col, Line (0-based) in Path's editor, relative to the window (the
    // mouse in a cell's right half may stand for the place after the character).
    QPoint Cell(const QString& Path, int Col, int Line) {
        const QRect c = EditorRect(LineAfter(0, "PageControlChanged() - Cell: " + Path + " |"));
        return c.isValid() ? QPoint(c.x() + Col * c.width() + c.width() / 4, c.y() + Line * c.height() + c.height() / 2) : QPoint();
    }
    void MouseTo(QPoint P) {
        Xdotool(X.Display, {"mousemove", "--window", QString::number(Window), QString::number(P.x()), QString::number(P.y())}, 5000);
    }
    void ScreenMouseTo(QPoint P) { Xdotool(X.Display, {"mousemove", QString::number(P.x()), QString::number(P.y())}, 5000); }
    // The main window given the focus again after a closed dialog left it without (the editor asks for hovers only
    // while it has the focus).
    bool Focused() { return RefocusMainWindow(X.Display, Window, Copy.TraceFile()); }
    // The point of the window where the mouse resting on Col, Line of Path shows a hover naming Expect: from the
    // traced cell, corrected by where the hover requests say the mouse was (the gutter may have grown since the
    // cell was traced); null when it is not found. The hover line shown there is kept in Hover.
    QPoint Aim(const QString& Path, int Col, int Line, const QString& Expect) {
        const QRect c = EditorRect(LineAfter(0, "PageControlChanged() - Cell: " + Path + " |"));
        if (!c.isValid()) return {};
        QPoint p(c.x() + Col * c.width() + c.width() / 4, c.y() + Line * c.height() + c.height() / 2);
        static const QRegularExpression at("\\| At=(\\d+),(\\d+)");
        // Away first, so that the rest on the point is a new one: into the editor's empty lower part, far from the
        // text, where the move hides a hover popup shown by the last rest (the editor keeps it while the mouse moves
        // within two cells of that rest, and no request came until the popup went by itself, half a minute later).
        const QRect editor = EditorRect(LineAfter(0, "PageControlChanged() - Active: " + Path + " |"));
        const QPoint away = editor.isValid() ? QPoint(editor.x() + editor.width() * 2 / 3, editor.bottom() - 40) : QPoint(c.x() + 100, 30);
        for (int attempt = 0; attempt < 8; ++attempt) {
            Focused();
            MouseTo(away);
            const qsizetype from = Mark();
            MouseTo(p + QPoint(1, 1));
            MouseTo(p);
            // (No request in this long means the mouse is off the text, not a slow machine.)
            const QString sent = WaitLine(from, "LSPRequest - textDocument/hover | " + Path + " |", 20000);
            const auto m = at.match(sent);
            // No request: the mouse is not on a character (left of the text); half a cell further right.
            if (!m.hasMatch()) {
                p += QPoint(c.width() / 2, 0);
                continue;
            }
            Hover = WaitLine(from, "LSPHover - Shown: ", 60000);
            if (Hover.contains(Expect)) return p;
            // The mouse names the caret place nearest to it: half a cell at a time, so as not to step over it.
            const int x = m.captured(1).toInt(), y = m.captured(2).toInt();
            p += QPoint((Col - x) * std::max(2, c.width() / 2), (Line - y) * c.height());
        }
        return {};
    }
    QString Hover;
    // Opens the editor menu with a right-click where the mouse is, goes into "Language server" and clicks Item
    // there (Sub: first into that sub-menu, then its entry whose object name Item is, when Item is not empty).
    bool LanguageServerMenu(QPoint At, const QString& Item, const QString& Sub = QString()) {
        const qsizetype from = Mark();
        MouseTo(At);
        Xdotool(X.Display, {"click", "3"}, 5000);
        const QRect client = EditorRect(WaitLine(from, "EditorPopup - popLSPClient | Enabled=1 |", 30000));
        if (!client.isValid()) return false;
        ScreenMouseTo(client.center());
        const QString inner = Sub.isEmpty() ? Item : Sub;
        const QRect entry = EditorRect(WaitLine(from, "popLSPClient - " + inner + " | Enabled=1 |", 30000));
        if (!entry.isValid()) return false;
        ScreenMouseTo(entry.center());
        if (Sub.isEmpty()) {
            Xdotool(X.Display, {"click", "1"}, 5000);
            return true;
        }
        if (Item.isEmpty()) return true;
        const QRect last = EditorRect(WaitLine(from, Sub + " - " + Item + " | Enabled=1 |", 60000));
        if (!last.isValid()) return false;
        ScreenMouseTo(QPoint(entry.right() - 2, entry.center().y()));
        ScreenMouseTo(last.center());
        Xdotool(X.Display, {"click", "1"}, 5000);
        return true;
    }
    // View > Panels > Language server > Item (the entry's object name).
    bool LanguageServerPanel(const QString& Item) {
        const qsizetype from = Mark();
        Keys(X.Display, Window, {"alt+v"});
        const QRect panels = EditorRect(WaitLine(from, " - ViewPanels | Enabled=1 |", 30000));
        if (!panels.isValid()) return false;
        ScreenMouseTo(panels.center());
        const QRect lsp = EditorRect(WaitLine(from, "ViewPanels - PanelsLSP | Enabled=1 |", 30000));
        if (!lsp.isValid()) return false;
        ScreenMouseTo(lsp.center());
        const QRect item = EditorRect(WaitLine(from, "PanelsLSP - " + Item + " | Enabled=1 |", 30000));
        if (!item.isValid()) return false;
        ScreenMouseTo(item.center());
        Xdotool(X.Display, {"click", "1"}, 5000);
        return true;
    }
    void ClickAt(QPoint ScreenPoint, int Clicks = 1) {
        ScreenMouseTo(ScreenPoint);
        Xdotool(X.Display, {"click", "--repeat", QString::number(Clicks), "--delay", "80", "1"}, 5000);
    }
    // The project's settings file (p.qvpcfg in Proj) with clangd serving C++ and pylsp serving Python there.
    void WriteClangdAndPylspSettings(const QString& Clangd, const QString& Pylsp) const {
        PutTestFile(Proj + "/p.qvpcfg",
                    Utf16WithMark("[Project]\r\nVersion=6\r\n[LSP]\r\nCount=2\r\n[LSP0]\r\nServerName=clangd\r\nServerPath=" +
                                  Clangd + "\r\nArguments=--log=error\r\nExtensions=cpp;h=cpp|\r\nCommandline=1\r\nPathList=" +
                                  Proj + "\r\n[LSP1]\r\nServerName=pylsp\r\nServerPath=" + Pylsp +
                                  "\r\nArguments=\r\nExtensions=py=python|\r\nCommandline=1\r\nPathList=" + Proj + "\r\n"));
    }
    // Starts the program on Args and answers each first start's trust question until every one of Servers runs.
    bool StartServed(const QStringList& Args, const QStringList& Servers) {
        if (!X.Start()) return false;
        Copy.Start(Q, Args, Copy.Environment("xcb", X.Display));
        if (!WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 60000)) return false;
        return WaitFor([&] {
            AnswerShown(X.Display, "^Confirm");
            const QString t = Trace();
            for (const QString& s : Servers)
                if (!t.contains("LSP - " + s + " is running!")) return false;
            return true;
        }, 90000);
    }
    // True once clangd has served the background index of the project's files (its progress traced as ended):
    // the places in files that are not open come only from there, and an answer asked before lacks them without
    // a word (a rename left the closed header as it was).
    bool ClangdIndexed() {
        return WaitFor([&] { return LineAfter(0, "LSPProgress - clangd | backgroundIndexProgress | ").endsWith("| end"); }, 60000);
    }
    bool Quit() {
        for (int i = 0; i < 3 && Q->state() == QProcess::Running; ++i) {
            Keys(X.Display, Window, {"ctrl+q"});
            if (!Q->waitForFinished(10000)) Xdotool(X.Display, {"key", "n"});
            Q->waitForFinished(10000);
        }
        return Q->state() == QProcess::NotRunning;
    }
};


}  // namespace e2e
