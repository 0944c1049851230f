// File associations the freedesktop way, for the current user only: the program identifier QvQuillon.<EXT>
// becomes the desktop entry $XDG_DATA_HOME/applications/QvQuillon.<EXT>.desktop; its MIME type is the one the
// shared MIME database gives *.<ext>, else a per-user type of ours in $XDG_DATA_HOME/mime/packages; the user's
// choice of program is "xdg-mime default". Unregistering removes our files and our entries of mimeapps.list and
// nothing else. Every outside program is started with an argument list.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace FileAssociations {

struct TRow {
    QString Ext;          // with its dot, as typed
    QString Description;  // "<EXT> file"
    QString Icon;         // "0" to "7", or "-1" for the program's own
};

// The typed text as an extension without its dot: empty (and no error) for fewer than two characters; Error set
// when what is left after one leading "." is not made of letters, digits, "_", "+" and "-".
QString ExtensionFrom(const QString& Typed, bool& Refused);

QString DesktopFile(const QString& Ext);   // $XDG_DATA_HOME/applications/QvQuillon.<Ext>.desktop
QString MimePackage(const QString& Ext);   // $XDG_DATA_HOME/mime/packages/QvQuillon.<Ext>.xml
QString MimeAppsList();                    // $XDG_CONFIG_HOME/mimeapps.list
// Our own entries only (the key X-QvQuillon-ImageIndex marks them), sorted by extension.
QList<TRow> List();

// Starts a program: Wait false starts it detached; Wait true waits for it (up to ten seconds). Tests put a
// recorder in; unset: QProcess.
extern std::function<bool(const QString& Program, const QStringList& Arguments, bool Wait)> Run;

// Writes the desktop entry (and our MIME type when the database knows none) and makes it the user's default.
// False with Error naming the file that could not be written.
bool Register(const QString& Ext, const QString& Description, const QString& Icon, const QString& Program,
              const QString& DataFolder, QString& Error);
bool Unregister(const QString& Ext, QString& Error);
// The MIME type Register uses for the extension.
QString MimeTypeFor(const QString& Ext);

}  // namespace FileAssociations
