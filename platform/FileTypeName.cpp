/*
 * Names a file's type from its extension through the MIME database, falling back to the extension
 * itself or the executable type.
 */
#include "FileTypeName.h"

#include <QMimeDatabase>

QString FileTypeName(const QString& FileName, bool Executable) {
    static const QMimeDatabase db;
    QMimeType type = db.mimeTypeForFile(FileName, QMimeDatabase::MatchExtension);
    if (type.isDefault()) {
        // For "a.b/.rc" slash is 3 and dot 4, so no extension is taken.
        const qsizetype slash = FileName.lastIndexOf(u'/');
        const qsizetype dot = FileName.lastIndexOf(u'.');
        // A leading dot starts a hidden name, not an extension.
        if (dot > slash + 1) return FileName.mid(dot + 1).toUpper();
        if (Executable) type = db.mimeTypeForName(QStringLiteral("application/x-executable"));
    }
    return type.comment().isEmpty() ? type.name() : type.comment();
}
