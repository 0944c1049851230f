/*
 * Ties file extensions to a program for the current user through freedesktop files. Register picks
 * or creates a MIME type, writes a desktop entry and asks xdg-mime to make it the default; List
 * finds those entries again by name prefix and marker key, and Unregister removes the files and
 * edits mimeapps.list. The files on disk are the only record. ExtensionFrom comes first, as the
 * other functions put the extension, without its dot, straight into paths and file contents.
 */
#include "FileAssociations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace FileAssociations {

// When set, it replaces the starting of processes altogether, and its result is returned as that
// of Start.
std::function<bool(const QString& Program, const QStringList& Arguments, bool Wait)> Run;

namespace {

// The prefix of the file names and the key inside the entry together mark an entry as ours; List
// requires both, so changing either hides existing registrations.
const QString kId = QStringLiteral("QvQuillon.");
const QString kIconKey = QStringLiteral("X-QvQuillon-ImageIndex");

QString DataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }
QString ConfigHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

bool Start(const QString& Program, const QStringList& Arguments, bool Wait) {
    if (Run) return Run(Program, Arguments, Wait);
    // True here means only that the program was started. With Wait, true also requires a normal
    // exit with code 0.
    if (!Wait) return QProcess::startDetached(Program, Arguments);
    QProcess p;
    p.start(Program, Arguments);
    if (!p.waitForStarted(5000)) return false;
    if (!p.waitForFinished(10000)) {
        // A tool that hangs is killed after 10 seconds, and the short second wait lets the process
        // end before its QProcess is destroyed.
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool WriteText(const QString& Path, const QByteArray& Text) {
    if (!QDir().mkpath(QFileInfo(Path).path())) return false;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the old content in place.
    QSaveFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Text) == Text.size() && f.commit();
}

// A program path in an Exec line: quoted, with the characters the desktop entry format escapes inside quotes.
QString ExecQuoted(const QString& Program) {
    QString s;
    for (QChar c : Program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') s += u'\\';
        s += c;
    }
    // A percent sign starts a field code in an Exec line, so a literal one is doubled:
    // /opt/a$b/50% becomes "/opt/a\$b/50%%".
    s.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return u'"' + s + u'"';
}

// "Key=Value" lines of a desktop entry's main group.
QHash<QString, QString> ReadEntry(const QString& Path) {
    QHash<QString, QString> out;
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    bool main = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine(64 * 1024)).trimmed();
        if (line.startsWith(u'[')) {
            // Keys of other groups, such as desktop actions, are skipped, so their Name cannot
            // replace the main one. A key that occurs twice keeps its last value.
            main = line == u"[Desktop Entry]";
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (main && eq > 0) out.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return out;
}

bool IsGenericType(const QString& Name) {
    return Name.isEmpty() || Name == u"application/octet-stream";
}

}  // namespace

QString ExtensionFrom(const QString& Typed, bool& Refused) {
    Refused = false;
    // An empty result has two meanings: Refused stays false for fewer than two characters and
    // turns true for a forbidden one. ".c" gives "c", a bare "c" gives nothing, and "tar.gz" is
    // refused for its inner dot.
    if (Typed.size() < 2) return QString();
    const QString ext = Typed.startsWith(u'.') ? Typed.mid(1) : Typed;
    static const QRegularExpression kValid(QStringLiteral("^[A-Za-z0-9_+-]+$"));
    if (!kValid.match(ext).hasMatch()) {
        Refused = true;
        return QString();
    }
    return ext;
}

QString DesktopFile(const QString& Ext) { return DataHome() + QStringLiteral("/applications/") + kId + Ext + QStringLiteral(".desktop"); }
QString MimePackage(const QString& Ext) { return DataHome() + QStringLiteral("/mime/packages/") + kId + Ext + QStringLiteral(".xml"); }
QString MimeAppsList() { return ConfigHome() + QStringLiteral("/mimeapps.list"); }

QList<TRow> List() {
    QList<TRow> out;
    const QDir dir(DataHome() + QStringLiteral("/applications"));
    for (const QString& name : dir.entryList({kId + QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
        const QHash<QString, QString> e = ReadEntry(dir.filePath(name));
        if (!e.contains(kIconKey)) continue;  // not ours
        TRow r;
        // sizeof counts the closing null, hence the 1 taken off. "QvQuillon.txt.desktop" has 21
        // characters; less 10 for the prefix and 8 for the ending leaves "txt".
        r.Ext = u'.' + name.mid(kId.size(), name.size() - kId.size() - int(sizeof(".desktop") - 1));
        r.Description = e.value(QStringLiteral("Name"));
        r.Icon = e.value(kIconKey).isEmpty() ? QStringLiteral("-1") : e.value(kIconKey);
        out << r;
    }
    return out;
}

QString MimeTypeFor(const QString& Ext) {
    // The per-user type we made earlier counts as the database's answer only while its package is ours.
    if (QFileInfo::exists(MimePackage(Ext))) return QStringLiteral("application/x-qvquillon-") + Ext.toLower();
    const QMimeDatabase db;
    // Only the name is matched, so no file "a.<ext>" has to exist. The generic type is passed over
    // because a default set for it would cover unrelated files.
    for (const QMimeType& t : db.mimeTypesForFileName(QStringLiteral("a.") + Ext))
        if (!IsGenericType(t.name())) return t.name();
    return QString();
}

bool Register(const QString& Ext, const QString& Description, const QString& Icon, const QString& Program,
              const QString& DataFolder, QString& Error) {
    // On a repeated call our package already exists, so MimeTypeFor returns its type and only the
    // desktop entry is written anew.
    QString mime = MimeTypeFor(Ext);
    if (mime.isEmpty()) {
        // A type of our own for an extension the database does not know.
        mime = QStringLiteral("application/x-qvquillon-") + Ext.toLower();
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                               "  <mime-type type=\"" + mime.toUtf8() + "\">\n"
                               "    <comment>" + Description.toHtmlEscaped().toUtf8() + "</comment>\n"
                               "    <glob pattern=\"*." + Ext.toUtf8() + "\"/>\n"
                               "  </mime-type>\n"
                               "</mime-info>\n";
        if (!WriteText(MimePackage(Ext), xml)) {
            Error = MimePackage(Ext);
            return false;
        }
        // Waited for, so that the type is known before xdg-mime refers to it. The result does not
        // decide the outcome of Register.
        Start(QStringLiteral("update-mime-database"), {DataHome() + QStringLiteral("/mime")}, true);
    }
    // "-1" shows icon 8, but the marker key below still stores "-1", so List gives back what was
    // chosen.
    const QString icon = Icon == u"-1" ? DataFolder + QStringLiteral("/Data/icons/8.png")
                                       : DataFolder + QStringLiteral("/Data/icons/") + Icon + QStringLiteral(".png");
    QByteArray entry = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=" + Description.toUtf8() + "\n"
                       "Exec=" + ExecQuoted(Program).toUtf8() + " %F\n"
                       "Icon=" + icon.toUtf8() + "\n"
                       "MimeType=" + mime.toUtf8() + ";\n"
                       "NoDisplay=true\n" +
                       kIconKey.toUtf8() + "=" + Icon.toUtf8() + "\n";
    // The entry must be on disk before xdg-mime is told its name.
    if (!WriteText(DesktopFile(Ext), entry)) {
        Error = DesktopFile(Ext);
        return false;
    }
    // The user's choice of program; not waited for: it is the per-user association tool.
    Start(QStringLiteral("xdg-mime"), {QStringLiteral("default"), kId + Ext + QStringLiteral(".desktop"), mime}, false);
    return true;
}

bool Unregister(const QString& Ext, QString& Error) {
    const QString desktop = kId + Ext + QStringLiteral(".desktop");
    // A failed step does not stop the later ones, and Error keeps the first path that failed. A
    // file that is already gone is no failure.
    bool ok = true;
    if (QFileInfo::exists(DesktopFile(Ext)) && !QFile::remove(DesktopFile(Ext))) {
        Error = DesktopFile(Ext);
        ok = false;
    }
    if (QFileInfo::exists(MimePackage(Ext))) {
        if (QFile::remove(MimePackage(Ext))) Start(QStringLiteral("update-mime-database"), {DataHome() + QStringLiteral("/mime")}, true);
        else if (ok) {
            Error = MimePackage(Ext);
            ok = false;
        }
    }
    // Our entry of mimeapps.list, nothing else of it.
    QFile list(MimeAppsList());
    if (list.open(QIODevice::ReadOnly)) {
        // Splitting and joining on the same character keeps the other lines and the final newline
        // as they were.
        const QList<QByteArray> lines = list.readAll().split('\n');
        list.close();
        QByteArray out;
        bool changed = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            const qsizetype eq = line.indexOf('=');
            if (eq > 0 && !line.startsWith('[') && line.contains(desktop.toUtf8())) {
                QList<QByteArray> kept;
                // With our entry and "other.desktop" in a list, "other.desktop;" remains; a list
                // that held ours alone loses its whole line, key included.
                for (const QByteArray& v : line.mid(eq + 1).split(';'))
                    if (!v.trimmed().isEmpty() && v.trimmed() != desktop.toUtf8()) kept << v.trimmed();
                changed = true;
                if (kept.isEmpty()) continue;
                line = line.left(eq + 1) + kept.join(';') + ';';
            }
            out += line;
            if (i + 1 < lines.size()) out += '\n';
        }
        // Without a match the list is not rewritten.
        if (changed && !WriteText(MimeAppsList(), out) && ok) {
            Error = MimeAppsList();
            ok = false;
        }
    }
    return ok;
}

}  // namespace FileAssociations
