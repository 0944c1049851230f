// The remote files panel of the real program under Xvfb for the end-to-end suites: the panel's rows, path and
// buttons as its trace gives them, clicks and keys, and View > Panels > FTP.
#pragma once
#include "E2eSupport.h"

#include <QProcess>
#include <QRect>
#include <QThread>

#include <gtest/gtest.h>

namespace remote_panel_e2e {

using namespace e2e;

struct TPanelRun : TProgramRun {
    qsizetype Mark() const { return Trace().size(); }
    bool Keys(const QStringList& K) { return e2e::Keys(X.Display, Window, K); }
    void KeysToPopup(const QStringList& K) { Xdotool(X.Display, QStringList{"key", "--clearmodifiers"} + K); }
    // The last place the trace gave for a line starting with Prefix (after Mark).
    QRect LastRect(const QString& Prefix, qsizetype From = 0) const {
        QRect r;
        for (const QString& line : Trace().mid(From).split(u'\n'))
            if (line.startsWith(Prefix)) r = EditorRect(line);
        return r;
    }
    // The panel's rows of its last trace: "name|size".
    QStringList Rows() const {
        QStringList rows;
        const QStringList lines = Trace().split(u'\n');
        int start = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(QLatin1String("FTPPanel list"))) start = i;
        if (start < 0) return rows;
        for (int i = start + 1; i < lines.size() && lines[i].startsWith(QLatin1String("FTPPanel row ")); ++i) {
            const QStringList parts = lines[i].mid(13).split(QStringLiteral(" | "));
            rows << parts.value(0) + u'|' + parts.value(1).mid(5);
        }
        return rows;
    }
    QString Path() const {
        QString p;
        for (const QString& line : Trace().split(u'\n'))
            if (line.startsWith(QLatin1String("FTPPanel path "))) p = line.mid(14).section(QStringLiteral(" | Rect="), 0, 0);
        return p;
    }
    void Click(const QPoint& At, int Button = 1, int Repeat = 1) {
        QStringList a{"mousemove", "--window", QString::number(Window), QString::number(At.x()), QString::number(At.y()),
                      "click"};
        if (Repeat > 1) a << "--repeat" << QString::number(Repeat) << "--delay" << "80";
        a << QString::number(Button);
        Xdotool(X.Display, a);
    }
    QPoint Button(const QString& Name) const {
        const QRect r = LastRect(QStringLiteral("FTPPanel button ") + Name + QStringLiteral(" |"));
        return r.isValid() ? QPoint(r.x() + 8, r.center().y()) : QPoint();
    }
    // The drop-down part of a button with a menu.
    QPoint Arrow(const QString& Name) const {
        const QRect r = LastRect(QStringLiteral("FTPPanel button ") + Name + QStringLiteral(" |"));
        return r.isValid() ? QPoint(r.right() - 3, r.center().y()) : QPoint();
    }
    QPoint Row(const QString& Name) const {
        const QRect r = LastRect(QStringLiteral("FTPPanel row ") + Name + QStringLiteral(" |"));
        return r.isValid() ? QPoint(r.x() + 30, r.center().y()) : QPoint();
    }
    // Clicks Button at At until the popup menu Menu has traced its entries (it has shown and settled): the keys that
    // follow then reach the menu, not the panel or the editor below it. One more click after Escape when a loaded
    // machine lost the first.
    bool OpenMenu(const QPoint& At, int Button, const QString& Menu) {
        const QString shown = QStringLiteral("Menu texts ") + Menu + QStringLiteral(" | Entries=");
        for (int i = 0; i < 2; ++i) {
            const qsizetype from = Mark();
            if (i > 0) KeysToPopup({"Escape"});
            Click(At, Button);
            if (WaitFor([&] { return Trace().mid(from).contains(shown); }, 20000)) return true;
        }
        ADD_FAILURE() << "the menu " << Menu.toStdString() << " did not show";
        return false;
    }
    // Ms: a safety bound only (the listing comes when the server and a loaded machine give it).
    bool WaitPath(const QString& P, int Ms = 60000) {
        const bool ok = WaitFor([&] { return Path() == P; }, Ms);
        EXPECT_TRUE(ok) << "path " << Path().toStdString() << " expected " << P.toStdString();
        return ok;
    }
    bool WaitRow(const QString& Name, int Ms = 60000) {
        return WaitFor([&] {
            for (const QString& r : Rows())
                if (r.section(u'|', 0, 0) == Name) return true;
            return false;
        }, Ms);
    }
    // View > Panels > FTP (a panel shown at start is hidden by the first toggle), each menu clicked where it traced
    // its entry once it had shown; the menu opened again (Escape first) when a loaded machine lost a key or click.
    // True once the FTP entry was clicked.
    bool TogglePanel() {
        auto traced = [&](qsizetype From, const QString& Needle) {
            QRect r;
            for (const QString& line : Trace().mid(From).split(u'\n'))
                if (line.contains(Needle)) r = e2e::EditorRect(line);
            return r;
        };
        auto click = [&](const QRect& R) {
            e2e::Xdotool(X.Display, {"mousemove", QString::number(R.center().x()), QString::number(R.center().y()), "click", "1"});
        };
        for (int i = 0; i < 3; ++i) {
            const qsizetype mark = Mark();
            if (i > 0) Xdotool(X.Display, {"key", "Escape", "Escape", "Escape"});
            Keys({"alt+v"});
            QRect panels, ftp;
            if (!e2e::WaitFor([&] { return (panels = traced(mark, " - ViewPanels | Enabled=1")).isValid(); }, 20000)) continue;
            click(panels);
            if (!e2e::WaitFor([&] { return (ftp = traced(mark, "| Name=ViewFTPPanel |")).isValid(); }, 20000))
                continue;
            click(ftp);
            return true;
        }
        return false;
    }
    void Shot(const QString& Name) {
        if (Shots.isEmpty()) return;
        SaveScreenshot(X.Display, Shots + u'/' + Name + ".png");
    }
};

}  // namespace remote_panel_e2e
