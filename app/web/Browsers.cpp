#include "Browsers.h"

#include <QColor>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

namespace Browsers {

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
    for (const QChar c : name) h = h * 31u + c.unicode();
    const QColor fill = QColor::fromHsv(int(h % 360u), 170, 190);
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter g(&pm);
        g.setRenderHint(QPainter::Antialiasing);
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
        g.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QIcon Icon(const QString& Path)
{
    for (const QString& n : IconNames(Path))
        if (QIcon::hasThemeIcon(n)) return QIcon::fromTheme(n);
    return DrawnIcon(Path);
}

}  // namespace Browsers
