#include "MarkdownPage.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

namespace MarkdownPage {

QString Render(const QString& Text)
{
    const QByteArray utf8 = Text.toUtf8();
    // The default options are the safe mode: raw HTML becomes a comment, javascript: links are dropped. The
    // GitHub extensions give tables, task lists, strikethrough and bare links as code hosts show them; tagfilter
    // also defuses the few tags the safe mode would keep.
    const int options = CMARK_OPT_DEFAULT;
    cmark_gfm_core_extensions_ensure_registered();
    cmark_parser* parser = cmark_parser_new(options);
    for (const char* name : {"table", "strikethrough", "autolink", "tasklist", "tagfilter"})
        if (cmark_syntax_extension* ext = cmark_find_syntax_extension(name)) cmark_parser_attach_syntax_extension(parser, ext);
    cmark_parser_feed(parser, utf8.constData(), size_t(utf8.size()));
    cmark_node* doc = cmark_parser_finish(parser);
    char* html = cmark_render_html(doc, options, cmark_parser_get_syntax_extensions(parser));
    const QString out = QString::fromUtf8(html);
    free(html);
    cmark_node_free(doc);
    cmark_parser_free(parser);
    return out;
}

namespace {
QString FileUrl(const QString& Path) { return QUrl::fromLocalFile(Path).toString(QUrl::FullyEncoded); }
}  // namespace

bool WritePreviewFile(const QString& Path, const QByteArray& Bytes)
{
    const QString part = Path + QStringLiteral(".part~");
    QFile f(part);
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Bytes) == Bytes.size();
    f.close();
    ok = ok && f.error() == QFileDevice::NoError &&
         ::rename(QFile::encodeName(part).constData(), QFile::encodeName(Path).constData()) == 0;
    if (!ok) QFile::remove(part);
    return ok;
}

QString ColouringScript()
{
    // Colouring every fenced block of a large page at once kept the engine busy for over a minute (5 MB, 40,000
    // blocks): a block is coloured as it comes near the view, and a block above 100,000 characters never is.
    return QStringLiteral(
        "<script>(function () {\n"
        "  if (!window.hljs) return;\n"
        "  var colour = function (b) { if (b.textContent.length <= 100000) hljs.highlightBlock(b); };\n"
        "  var run = function () {\n"
        "    var blocks = document.querySelectorAll('pre code');\n"
        "    if (!window.IntersectionObserver) { for (var i = 0; i < blocks.length; ++i) colour(blocks[i]); return; }\n"
        "    var near = new IntersectionObserver(function (seen) {\n"
        "      seen.forEach(function (e) { if (e.isIntersecting) { near.unobserve(e.target); colour(e.target); } });\n"
        "    }, {rootMargin: '400px'});\n"
        "    for (var k = 0; k < blocks.length; ++k) near.observe(blocks[k]);\n"
        "  };\n"
        "  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', run); else run();\n"
        "})();</script>");
}

QString Build(const QString& MarkdownText, const QString& DataFolder, const QString& Style, const QString& DocumentFolder)
{
    const QString data = DataFolder + QStringLiteral("/Data/");
    // The style name becomes a file name: only its own name, never a path.
    QString style = QFileInfo(Style).fileName();
    if (style.isEmpty()) style = QStringLiteral("xcode");
    QStringList lines = {
        QStringLiteral("<!DOCTYPE html>"),
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<link rel = \"stylesheet\" type = \"text/css\" href = \"") + FileUrl(data + QStringLiteral("markdown.css")) +
            QStringLiteral("\" />"),
        QStringLiteral("<link rel=\"stylesheet\" href=\"") + FileUrl(data + QStringLiteral("highlight/styles/") + style + QStringLiteral(".min.css")) +
            QStringLiteral("\">"),
        QStringLiteral("<script src=\"") + FileUrl(data + QStringLiteral("highlight/highlight.min.js")) + QStringLiteral("\"></script>"),
        ColouringScript(),
        QStringLiteral("<title>Preview</title>"),
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"),
        QStringLiteral("</head>"),
        QString(),
        QStringLiteral("<body>"),
        Render(MarkdownText),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    // The page lies in the temporary folder: the document's relative references (images, links) are read from the
    // document's own folder.
    if (!DocumentFolder.isEmpty())
        lines.insert(lines.indexOf(QStringLiteral("<title>Preview</title>")) + 1,
                     QStringLiteral("<base href=\"") + FileUrl(QDir(DocumentFolder).absolutePath() + u'/') + QStringLiteral("\">"));
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString HighlightAllShim()
{
    return QStringLiteral(
        "\n/* Quillon: the preview page calls hljs.highlightAll(), which this highlight.js lacks. */\n"
        "(function () {\n"
        "  if (typeof hljs === 'undefined' || hljs.highlightAll) return;\n"
        "  hljs.highlightAll = function () {\n"
        "    var run = function () {\n"
        "      var blocks = document.querySelectorAll('pre code');\n"
        "      for (var i = 0; i < blocks.length; ++i) hljs.highlightBlock(blocks[i]);\n"
        "    };\n"
        "    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', run);\n"
        "    else run();\n"
        "  };\n"
        "})();\n");
}

bool EnsureHighlighter(const QString& DataFolder, const QString& Source)
{
    const QString target = DataFolder + QStringLiteral("/Data/highlight");
    if (QFileInfo::exists(target + QStringLiteral("/highlight.min.js"))) return true;
    QFile script(Source + QStringLiteral("/highlight.min.js"));
    if (!script.open(QIODevice::ReadOnly)) return false;
    const QByteArray code = script.readAll() + HighlightAllShim().toUtf8();
    if (!QDir().mkpath(target + QStringLiteral("/styles"))) return false;
    const QDir styles(Source + QStringLiteral("/styles"));
    for (const QString& name : styles.entryList({QStringLiteral("*.css")}, QDir::Files)) {
        QFile in(styles.filePath(name));
        if (!in.open(QIODevice::ReadOnly)) continue;
        const QString out = target + QStringLiteral("/styles/") + QFileInfo(name).completeBaseName().remove(QStringLiteral(".min")) +
                            QStringLiteral(".min.css");
        if (!QFileInfo::exists(out)) WritePreviewFile(out, in.readAll());
    }
    // The script last: its presence says the copy is whole.
    return WritePreviewFile(target + QStringLiteral("/highlight.min.js"), code);
}

QString Write(const QString& MarkdownText, const QString& DocumentPath, const QString& DataFolder, const QString& Style,
              QSet<QString>& Written)
{
    return WriteBuilt(Build(MarkdownText, DataFolder, Style, DocumentFolder(DocumentPath)).toUtf8(), DocumentPath, DataFolder,
                      Written);
}

QString DocumentFolder(const QString& DocumentPath)
{
    const QFileInfo doc(DocumentPath);
    return doc.isFile() ? doc.absolutePath() : QString();
}

QString WriteBuilt(const QByteArray& page, const QString& DocumentPath, const QString& DataFolder, QSet<QString>& Written)
{
    (void)DocumentPath;
    EnsureHighlighter(DataFolder);
    // In the data folder's temporary folder, never among the user's files: beside the document a localhost mapping
    // of its folder would also serve the page from the server, where the data folder's style sheet cannot be read.
    const QString folder = DataFolder + QStringLiteral("/temp");
    QDir().mkpath(folder);
    QString path = QDir(folder).filePath(QStringLiteral("_qvtemp_mkfile.htm"));
    const bool foreign = QFileInfo::exists(path) && !Written.contains(path);
    if (foreign || !WritePreviewFile(path, page)) {
        // A name held by another file, or one that cannot be written (the engine may hold it): the next free
        // numbered page.
        path.clear();
        for (int n = 100; n < 10000; ++n) {
            const QString candidate = QDir(folder).filePath(QStringLiteral("_qvtemp_mkfile%1.htm").arg(n));
            if (QFileInfo::exists(candidate) && !Written.contains(candidate)) continue;
            if (WritePreviewFile(candidate, page)) {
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
