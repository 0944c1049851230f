#include "MarkdownPage.h"

#include <cmark.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace MarkdownPage {

namespace {
QString Render(const QString& Text)
{
    const QByteArray utf8 = Text.toUtf8();
    // CMARK_OPT_DEFAULT is the safe mode: raw HTML becomes a comment, javascript: links are dropped.
    char* html = cmark_markdown_to_html(utf8.constData(), size_t(utf8.size()), CMARK_OPT_DEFAULT);
    const QString out = QString::fromUtf8(html);
    free(html);
    return out;
}

QString FileUrl(const QString& Path) { return QUrl::fromLocalFile(Path).toString(QUrl::FullyEncoded); }

bool Save(const QString& Path, const QByteArray& Bytes)
{
    QSaveFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size() && f.commit();
}
}  // namespace

QString Build(const QString& MarkdownText, const QString& DataFolder, const QString& Style)
{
    const QString data = DataFolder + QStringLiteral("/Data/");
    // The style name becomes a file name: only its own name, never a path.
    QString style = QFileInfo(Style).fileName();
    if (style.isEmpty()) style = QStringLiteral("xcode");
    const QStringList lines = {
        QStringLiteral("<!DOCTYPE html>"),
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<link rel = \"stylesheet\" type = \"text/css\" href = \"") + FileUrl(data + QStringLiteral("markdown.css")) +
            QStringLiteral("\" />"),
        QStringLiteral("<link rel=\"stylesheet\" href=\"") + FileUrl(data + QStringLiteral("highlight/styles/") + style + QStringLiteral(".min.css")) +
            QStringLiteral("\">"),
        QStringLiteral("<script src=\"") + FileUrl(data + QStringLiteral("highlight/highlight.min.js")) + QStringLiteral("\"></script>"),
        QStringLiteral("<script>if (window.hljs) hljs.highlightAll();</script>"),
        QStringLiteral("<title>Preview</title>"),
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"),
        QStringLiteral("</head>"),
        QString(),
        QStringLiteral("<body>"),
        Render(MarkdownText),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString Write(const QString& MarkdownText, const QString& DocumentPath, const QString& DataFolder, const QString& Style,
              QSet<QString>& Written)
{
    const QFileInfo doc(DocumentPath);
    QString folder = doc.isFile() ? doc.absolutePath() : DataFolder + QStringLiteral("/temp");
    QDir().mkpath(folder);
    const QByteArray page = Build(MarkdownText, DataFolder, Style).toUtf8();
    QString path = QDir(folder).filePath(QStringLiteral("_qvtemp_mkfile.htm"));
    const bool foreign = QFileInfo::exists(path) && !Written.contains(path);
    if (foreign || !Save(path, page)) {
        // A name held by another file, or one that cannot be written (the engine may hold it): the next free
        // numbered page.
        path.clear();
        for (int n = 100; n < 10000; ++n) {
            const QString candidate = QDir(folder).filePath(QStringLiteral("_qvtemp_mkfile%1.htm").arg(n));
            if (QFileInfo::exists(candidate) && !Written.contains(candidate)) continue;
            if (Save(candidate, page)) {
                path = candidate;
                break;
            }
        }
        if (path.isEmpty()) return QString();
    }
    Written.insert(path);
    return path;
}

}  // namespace MarkdownPage
