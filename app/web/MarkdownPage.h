// The Markdown page of the previews: the document's text rendered by libcmark-gfm (GitHub-flavoured CommonMark:
// tables, task lists, strikethrough, bare links; safe: raw HTML and unsafe links left out) inside a page that loads our markdown.css and the code highlighter from the data folder.
#pragma once

#include <QSet>
#include <QString>

namespace MarkdownPage {

// The HTML of Markdown text (the body of the page).
QString Render(const QString& Text);

// The fifteen lines of the page (CR LF; sixteen with the base); references to the data folder as file URLs, so that folders with
// blanks or "#" work. Style: the highlighter style's name ([Markdown] Style, default "xcode").
// DocumentFolder (when given): the folder the page's relative references are read from (its base).
QString Build(const QString& MarkdownText, const QString& DataFolder, const QString& Style = QStringLiteral("xcode"),
              const QString& DocumentFolder = QString());
// The folder of a saved document, empty for one never saved.
QString DocumentFolder(const QString& DocumentPath);

// Writes the page into <data>/temp as "_qvtemp_mkfile.htm" (its base the document's folder); when that cannot be
// written or a file the program did not write (not in Written) holds the name, "_qvtemp_mkfile<n>.htm" from 100
// on. Empty when nothing could be written. The path written is added to Written.
QString Write(const QString& MarkdownText, const QString& DocumentPath, const QString& DataFolder, const QString& Style,
              QSet<QString>& Written);
// The same with the page built already (Build's text in UTF-8, which any thread may make): the highlighter copied
// and the page written by these rules.
QString WriteBuilt(const QByteArray& Page, const QString& DocumentPath, const QString& DataFolder, QSet<QString>& Written);
// A preview's own file written whole and put in place at once (a part file renamed over it), never flushed to the
// disk: it is made again at each change and is no user data, and a flush held the window thread while the disk was
// busy (83 ms of fdatasync in one key's hold of a loaded run).
bool WritePreviewFile(const QString& Path, const QByteArray& Bytes);

// The code highlighter of the page in <data>/Data/highlight: highlight.min.js and styles/<name>.min.css, copied
// from Source (Debian's libjs-highlight.js folder) when the data folder has no script yet. That version has no
// hljs.highlightAll: the copied script ends with a shim that defines it over hljs.highlightBlock, run once the
// page's body is there. False when nothing could be copied (the page then shows its code blocks plain).
bool EnsureHighlighter(const QString& DataFolder,
                       const QString& Source = QStringLiteral("/usr/share/javascript/highlight.js"));
// The shim appended to the copied script.
QString HighlightAllShim();
// The page's script that colours its fenced code blocks as they come near the view (none above 100,000
// characters), so that a large page costs the engine only the blocks shown.
QString ColouringScript();

}  // namespace MarkdownPage
