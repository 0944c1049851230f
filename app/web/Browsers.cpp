/*
 * Finds installed web browsers through their desktop entries and supplies an icon for a program
 * path. Installed scans the folders in order, filters the entries and resolves each Exec line with
 * ExecProgram. Icon tries the theme names that IconNames derives from a path and falls back to
 * DrawnIcon. Results are not cached, so each call looks at the folders or the icon theme again.
 */
#include "Browsers.h"
#include "platform/DesktopEntry.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QPainter>
#include <QHash>
#include <QPixmap>

#include <algorithm>

namespace Browsers {

// Names run from the most specific to the most general, because Icon takes the first one the theme
// has. "/usr/bin/google-chrome-stable" gives "google-chrome-stable", "google-chrome" and the two
// generic names, which also keep the list from ever being empty.
QStringList IconNames(const QString& Path)
{
    QStringList names;
    QString base = QFileInfo(Path).fileName().toLower();
    for (const char* ext : {".desktop", ".sh"})
        if (base.endsWith(QLatin1String(ext))) base.chop(int(qstrlen(ext)));
    const auto add = [&names](const QString& N) {
        if (!N.isEmpty() && !names.contains(N)) names << N;
    };
    add(base);
    // Release channels and packaging suffixes name the same browser: "google-chrome-stable", "firefox-esr".
    QString family = base;
    // One pass in this order, so several suffixes can go: "brave-browser-stable" loses "-stable",
    // then "-browser", and ends as "brave". Moving "-browser" to the front would leave
    // "brave-browser".
    for (const char* suffix : {"-stable", "-beta", "-unstable", "-dev", "-esr", "-bin", "-browser"})
        if (family.endsWith(QLatin1String(suffix))) family.chop(int(qstrlen(suffix)));
    add(family);
    static const struct {
        const char* Prefix;
        const char* Names;
    } families[] = {
        {"chromium", "chromium|chromium-browser"}, {"google-chrome", "google-chrome"},
        {"firefox", "firefox"},                    {"brave", "brave-browser|brave"},
        {"microsoft-edge", "microsoft-edge"},      {"epiphany", "org.gnome.Epiphany|epiphany"},
        {"konqueror", "konqueror"},                {"falkon", "falkon|org.kde.falkon"},
        {"vivaldi", "vivaldi"},                    {"opera", "opera"},
        {"midori", "midori"},                      {"qutebrowser", "qutebrowser|org.qutebrowser.qutebrowser"},
    };
    // Compared with the full base name, so "firefox-nightly" still gets "firefox" although no
    // suffix above matches it.
    for (const auto& f : families)
        if (base.startsWith(QLatin1String(f.Prefix)))
            for (const QString& n : QString::fromLatin1(f.Names).split(u'|')) add(n);
    add(QStringLiteral("web-browser"));
    add(QStringLiteral("internet-web-browser"));
    return names;
}

QIcon DrawnIcon(const QString& Path)
{
    const QString name = QFileInfo(Path).fileName().toLower();
    // A steady colour per name (qHash is seeded per run, so a small hash of our own).
    uint h = 0;
    // Unsigned arithmetic wraps without harm for long names. "ab" gives 97 * 31 + 98 = 3105, and
    // 3105 % 360 is hue 225.
    for (const QChar c : name) h = h * 31u + c.unicode();
    const QColor fill = QColor::fromHsv(int(h % 360u), 170, 190);
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter g(&pm);
        g.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset leaves room for the outline: at size 16 the circle runs from 0.5 to
        // 15.5 with a pen 1 wide, so the line just reaches the edge.
        const QRectF r(0.5, 0.5, size - 1.0, size - 1.0);
        g.setPen(QPen(fill.darker(160), size / 16.0));
        g.setBrush(fill);
        g.drawEllipse(r);
        // Meridian, equator and two parallels in white.
        g.setPen(QPen(QColor(255, 255, 255, 220), size / 16.0));
        g.setBrush(Qt::NoBrush);
        const QPointF c = r.center();
        g.drawEllipse(QRectF(c.x() - r.width() / 4, r.top(), r.width() / 2, r.height()));
        g.drawLine(QPointF(r.left(), c.y()), QPointF(r.right(), c.y()));
        g.drawLine(QPointF(r.left() + r.width() / 7, c.y() - r.height() / 4), QPointF(r.right() - r.width() / 7, c.y() - r.height() / 4));
        g.drawLine(QPointF(r.left() + r.width() / 7, c.y() + r.height() / 4), QPointF(r.right() - r.width() / 7, c.y() + r.height() / 4));
        // The painter has to let go of the pixmap before it is copied into the icon.
        g.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QIcon Icon(const QString& Path)
{
    // Asking hasThemeIcon first lets the search go on past names the theme lacks.
    for (const QString& n : IconNames(Path))
        if (QIcon::hasThemeIcon(n)) return QIcon::fromTheme(n);
    return DrawnIcon(Path);
}

namespace {

// The program an Exec line starts: its first word (quotes removed), found on the path when it names no folder.
QString ExecProgram(const QString& Exec)
{
    QString first;
    const QString line = Exec.trimmed();
    if (line.startsWith(u'"')) {
        first = line.mid(1, line.indexOf(u'"', 1) - 1);
    } else {
        first = line.section(u' ', 0, 0);
    }
    // "env VAR=x program" starts the program after the assignments.
    if (QFileInfo(first).fileName() == QLatin1String("env")) {
        // For "env LANG=C firefox %u" the words after "env" are searched and "firefox" is the
        // first without "=".
        for (const QString& word : line.split(u' ', Qt::SkipEmptyParts).mid(1))
            if (!word.contains(u'=')) {
                first = word;
                break;
            }
    }
    // A "%" marks a field code, not a program. The empty result makes Installed drop the entry, as
    // does a path that is not executable.
    if (first.isEmpty() || first.contains(u'%')) return QString();
    if (first.contains(u'/')) return QFileInfo(first).isExecutable() ? first : QString();
    return QStandardPaths::findExecutable(first);
}

}  // namespace

QList<TInstalledBrowser> Installed(const QString& Language, const QStringList& Folders)
{
    const QStringList folders = Folders.isEmpty() ? QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation) : Folders;
    QList<TInstalledBrowser> out;
    QSet<QString> programs, files;
    for (const QString& folder : folders) {
        for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
            // A file of the same name in an earlier folder (the user's own) hides the system's.
            if (files.contains(f.fileName())) continue;
            // Noted before the entry is judged, so a user's copy marked Hidden or NoDisplay also
            // suppresses the system entry of that name.
            files.insert(f.fileName());
            const QHash<QString, QString> entry = DesktopEntry::Read(f.filePath());
            if (entry.isEmpty()) continue;
            const auto yes = [&entry](const char* Key) { return entry.value(QLatin1String(Key)).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; };
            // A missing Type counts as Application. Categories are split so that only the whole
            // word WebBrowser matches.
            if (entry.value(QStringLiteral("Type"), QStringLiteral("Application")) != QLatin1String("Application") ||
                yes("NoDisplay") || yes("Hidden") ||
                !entry.value(QStringLiteral("Categories")).split(u';').contains(QStringLiteral("WebBrowser")))
                continue;
            TInstalledBrowser b;
            b.Program = ExecProgram(entry.value(QStringLiteral("Exec")));
            // Entries starting the same program are listed once, the first found winning. The
            // comparison is by path text, so two links to one program count as two.
            if (b.Program.isEmpty() || programs.contains(b.Program)) continue;
            // The name falls back from the translated one to the plain one, then to the file name
            // without its ending.
            b.Name = Language.isEmpty() ? QString() : entry.value(QStringLiteral("Name[%1]").arg(Language));
            if (b.Name.isEmpty()) b.Name = entry.value(QStringLiteral("Name"));
            if (b.Name.isEmpty()) b.Name = f.completeBaseName();
            b.IconName = entry.value(QStringLiteral("Icon"));
            b.DesktopFile = f.filePath();
            programs.insert(b.Program);
            out << b;
        }
    }
    // Sorted only after the scan, because both duplicate rules depend on folder order. Names equal
    // but for case may end up in either order.
    std::sort(out.begin(), out.end(), [](const TInstalledBrowser& A, const TInstalledBrowser& B) {
        return A.Name.compare(B.Name, Qt::CaseInsensitive) < 0;
    });
    return out;
}

}  // namespace Browsers
