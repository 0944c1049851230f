#include "platform/DesktopEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace DesktopEntry {

QHash<QString, QString> Read(const QString& Path) {
    QHash<QString, QString> entry;
    QFile file(Path);
    if (QFileInfo(Path).size() > 256 * 1024 || !file.open(QIODevice::ReadOnly)) return entry;
    bool inEntry = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inEntry || eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        // The first entry of a key wins.
        if (!entry.contains(key)) entry.insert(key, line.mid(eq + 1).trimmed());
    }
    return entry;
}

QString ProgramName(const QString& DesktopId, const QString& Language, const QStringList& Folders) {
    // A bare file name only: the id comes from another program's answer.
    if (DesktopId.isEmpty() || DesktopId.contains(u'/') || !DesktopId.endsWith(QLatin1String(".desktop"))) return QString();
    const QStringList folders = Folders.isEmpty() ? QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation) : Folders;
    for (const QString& folder : folders) {
        const QString path = folder + u'/' + DesktopId;
        if (!QFileInfo(path).isFile()) continue;
        const QHash<QString, QString> entry = Read(path);
        QString name = Language.isEmpty() ? QString() : entry.value(QStringLiteral("Name[%1]").arg(Language));
        if (name.isEmpty()) name = entry.value(QStringLiteral("Name"));
        return name;
    }
    return QString();
}

}  // namespace DesktopEntry
