// The eleven functions the program exports by name, one per tag dialog: each makes its dialog, shows it
// modally and returns the built markup, or "" when cancelled. Lang is the active language table (null: every
// caption its default), Font the main window's font, Color is handed on unused, Folder the document's folder.
#pragma once

#include <QFont>
#include <QString>

namespace Language {
class TLanguageTable;
}

#define QV_HTML_EXPORT __attribute__((visibility("default")))

extern "C" {
QV_HTML_EXPORT QString ExecuteHtmlActX(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder);
QV_HTML_EXPORT QString ExecuteHtmlAnchor(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder);
// Mode 0 normal, 1 restricted to the face.
QV_HTML_EXPORT QString ExecuteHtmlFont(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder, int Mode);
QV_HTML_EXPORT QString ExecuteHtmlForm(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder);
QV_HTML_EXPORT QString ExecuteHtmlImage(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder);
QV_HTML_EXPORT QString ExecuteHtmlList(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder);
QV_HTML_EXPORT QString ExecuteHtmlMeta(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder);
QV_HTML_EXPORT QString ExecuteHtmlSelect(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder);
QV_HTML_EXPORT QString ExecuteHtmlTable(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder);
QV_HTML_EXPORT QString ExecuteHtmlTextArea(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder);
QV_HTML_EXPORT QString ExecuteHtmlInput(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder);
}

// The dispatch's view of the table above, in its order: the name and the function (ExecuteHtmlFont through a
// mode-0 wrapper).
using THtmlExportFn = QString (*)(const Language::TLanguageTable*, const QFont*, quint32, const QString*);
struct THtmlExport {
    const char* Name;
    THtmlExportFn Run;
};
const THtmlExport* HtmlExports(int& Count);
