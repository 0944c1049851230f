// The desktop entries (.desktop files) of installed programs: their [Desktop Entry] keys and their names.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace DesktopEntry {

// The keys of the [Desktop Entry] group of the file (values trimmed); empty when it cannot be read or is larger
// than 256 KB.
QHash<QString, QString> Read(const QString& Path);
// The name a program shows for the desktop id ("org.kde.kate.desktop"): Name[Language], else Name, of the first
// entry of that file name in Folders (default: the applications folders, the user's first); empty when none.
QString ProgramName(const QString& DesktopId, const QString& Language = QString(), const QStringList& Folders = {});

}  // namespace DesktopEntry
