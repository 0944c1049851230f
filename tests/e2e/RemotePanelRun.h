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
    // The entry Path[1] of the popup menu Path[0] that a click of Button at At opens, chosen by name (ChooseInMenu;
    // "Text=<profile>" for an entry the menu fills from the user's data). With Shots set, the menu shown is pictured
    // as ShotName first.
    bool ChooseFrom(const QPoint& At, int Button, const QStringList& Path, const QString& ShotName = QString()) {
        return ChooseInMenu(X.Display, Copy.TraceFile(), [&] {
            const qsizetype from = Mark();
            Click(At, Button);
            const QString shown = QStringLiteral("Menu texts ") + Path.value(0) + QStringLiteral(" | Entries=");
            if (!Shots.isEmpty() && !ShotName.isEmpty() && WaitFor([&] { return Trace().mid(from).contains(shown); }, 20000))
                Shot(ShotName);
        }, Path);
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
    // View > Panels > FTP (a panel shown at start is hidden by the first toggle), chosen by name; true once the FTP
    // entry was clicked.
    bool TogglePanel() { return ChooseMenuEntry(X.Display, Window, Copy.TraceFile(), {"ViewMenu", "ViewPanels", "ViewFTPPanel"}); }
    void Shot(const QString& Name) {
        if (Shots.isEmpty()) return;
        SaveScreenshot(X.Display, Shots + u'/' + Name + ".png");
    }
};

}  // namespace remote_panel_e2e
