// The pictures of the external browsers in the toolbar's browser pop-up: the desktop icon theme's picture of the
// browser's program (by its file name and the usual names of its family), else a drawn globe coloured after the
// program's name, so that the entries stay told apart on a desktop without an icon theme.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

namespace Browsers {
// The icon-theme names tried for a browser's program path, the most particular first; the generic browser names
// close the list.
QStringList IconNames(const QString& Path);
// The drawn picture of the program at Path (a globe; its colour follows the program's file name).
QIcon DrawnIcon(const QString& Path);
// The theme's picture for the first of IconNames it holds, else DrawnIcon.
QIcon Icon(const QString& Path);

// A web browser installed on the desktop, as its desktop file declares it.
struct TInstalledBrowser {
    QString Name;      // in the interface language where the file has it ("Name[de]"), else its Name
    QString Program;   // the absolute path of the program its Exec line starts
    QString IconName;  // the desktop file's Icon
    QString DesktopFile;
};
// The browsers whose desktop files (in Folders; the XDG applications folders when empty) are in the category
// WebBrowser, shown and with a program that exists, sorted by name, one per program. Language: a locale name
// such as "de" for the localised names.
QList<TInstalledBrowser> Installed(const QString& Language = QString(), const QStringList& Folders = {});
}  // namespace Browsers
