// The file extensions that count as web pages for the browser and preview commands.
#pragma once

#include <QString>

// Each extension followed by one blank; the test is a plain case-sensitive substring search, so ".htm" or ".c"
// (inside ".csv") pass as well.
inline const QString& WebExtensionList()
{
    static const QString s = QStringLiteral(".shtml .html .xhtml .htm .txt .asp .aspx .php .tpl .csv .pl .xml .svg ");
    return s;
}

// Ext with its dot, spelled as in the path. An empty extension (a file without one) is no web page.
inline bool IsWebExtension(const QString& Ext)
{
    return !Ext.isEmpty() && WebExtensionList().contains(Ext);
}
