/*
 * Maps paths through user-defined prefix lines and answers what a preview needs to know about a
 * file: its local name, its kind, a free name for a temporary copy and the address for the engine.
 * ReadMappings writes lines of the form From=To, with a closing "+" for name only, and Apply takes
 * the same form apart.
 */
#include "LocalMappings.h"

#include "WebExtensions.h"
#include "common/QvIniFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace LocalMappings {

QStringList ReadMappings(TCustomIniFile& Settings)
{
    QStringList lines;
    const QString sec = QStringLiteral("Customize");
    if (!Settings.ReadBool(sec, QStringLiteral("Mappings"), true)) return lines;
    // Numbers run from 1 without gaps: the first one lacking a Name key ends the list, while an
    // existing but empty name only skips its entry.
    for (int n = 1;; ++n) {
        const QString key = QStringLiteral("LocalhostPath%1").arg(n);
        if (!Settings.ValueExists(sec, key + QStringLiteral("Name"))) break;
        if (Settings.ReadString(sec, key + QStringLiteral("Name"), QString()).isEmpty()) continue;
        QString line = Settings.ReadString(sec, key + QStringLiteral("From"), QString()) + u'=' +
                       Settings.ReadString(sec, key + QStringLiteral("To"), QString());
        if (Settings.ReadBool(sec, key + QStringLiteral("NameOnly"), false)) line += u'+';
        lines << line;
    }
    return lines;
}

// The first line that matches decides, and Result is set only when true is returned. The line
// "C:\www\=site/" turns "C:\www\a\b.php" into "site/a\b.php", or "site/a/b.php" with
// SeparatorChange; a closing "+" also drops ".php".
bool Apply(const QString& Subject, const QStringList& Lines, bool SeparatorChange, QString& Result)
{
    for (const QString& line : Lines) {
        const qsizetype eq = line.indexOf(u'=');
        const QString from = eq < 0 ? line : line.left(eq);
        QString to = eq < 0 ? QString() : line.mid(eq + 1);
        const bool nameOnly = to.endsWith(u'+');
        if (nameOnly) to.chop(1);
        if (from.isEmpty()) continue;
        // A subject that already begins with the target ends the search, so later lines are not
        // tried.
        if (!to.isEmpty() && Subject.startsWith(to, Qt::CaseInsensitive)) return false;
        const qsizetype at = Subject.indexOf(from, 0, Qt::CaseInsensitive);
        if (at < 0) continue;
        // From may stand anywhere in the subject; whatever comes before it is dropped.
        QString rest = Subject.mid(at + from.size());
        if (nameOnly) {
            // Only a "." of the file name counts, never one of a folder.
            const qsizetype sep = std::max(rest.lastIndexOf(u'/'), rest.lastIndexOf(u'\\'));
            const qsizetype dot = rest.lastIndexOf(u'.');
            if (dot > sep) rest.truncate(dot);
        }
        Result = to + rest;
        if (SeparatorChange) Result.replace(u'\\', u'/');
        return true;
    }
    return false;
}

QString UrlFileName(const QString& S)
{
    // The path keeps its leading "/" (the address's third slash).
    if (S.size() > 8 && S.startsWith(QLatin1String("file:///"), Qt::CaseInsensitive)) return S.mid(7);
    return S;
}

bool WideUrlFileExists(const QString& S)
{
    const QString f = UrlFileName(S);
    return !f.isEmpty() && QFileInfo(f).isFile();
}

bool DeleteUrlFile(const QString& S)
{
    const QString f = UrlFileName(S);
    return !f.isEmpty() && QFile::remove(f);
}

TPreviewKind PreviewKind(const QString& Path, const QString& MarkdownExtensions, const QString& PreviewExtensions)
{
    const QString suffix = QFileInfo(Path).suffix();
    if (suffix.isEmpty()) return pkBlank;
    const QString ext = u'.' + suffix.toLower();
    // The ";" closes the extension, so ".md" does not match an entry ".mdx;". The suffix is in
    // lower case and the search minds case, so the list must be in lower case too. Markdown is
    // tested first and wins over a page.
    if (MarkdownExtensions.contains(ext + u';')) return pkMarkdown;
    if (WebExtensionList().contains(ext) || PreviewExtensions.contains(ext + u';')) return pkPage;
    return pkBlank;
}

QString PreviewCopyName(const QString& Folder, const QString& FileName, const QSet<QString>& Written)
{
    QString name = FileName;
    // Removes the first "*" only.
    if (const qsizetype star = name.indexOf(u'*'); star >= 0) name.remove(star, 1);
    for (int n = 1;; ++n) {
        const QString candidate = QDir(Folder).filePath(
            n == 1 ? QStringLiteral("_qvtemp_") + name : QStringLiteral("_qvtemp_%1_").arg(n) + name);
        // A name in Written may be used again though its file exists; any other existing file is
        // passed over. For page.html the tries are _qvtemp_page.html, then _qvtemp_2_page.html.
        if (!QFileInfo::exists(candidate) || Written.contains(candidate)) return candidate;
    }
}

QString EngineAddress(const QString& S)
{
    if (S.isEmpty()) return QStringLiteral("about:blank");
    // A local path becomes a file URL with special characters escaped, a space as %20; other text
    // passes unchanged.
    if (S.startsWith(u'/')) return QUrl::fromLocalFile(S).toString(QUrl::FullyEncoded);
    return S;
}

}  // namespace LocalMappings
