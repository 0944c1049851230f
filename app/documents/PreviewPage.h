// What the Preview page of the main window shows for the active document: the page file to load, the temporary
// copy written for a document whose file on disk does not hold its text, and the empty page.
#pragma once

#include <QString>

class TQvMemo;

namespace PreviewPage {

// The built-in web-page extensions (each followed by ";").
extern const char* const kWebPageExtensions;

struct TChoice {
    QString File;      // the page to show; empty: nothing to preview
    QString TempCopy;  // the "_qvtemp_" copy written for it (deleted when the page is left); empty when none
};

// Extensions are compared with their dot and ";" after them, without case. A protected document (a password)
// never gets a copy in clear: it has nothing to preview. Writing a copy that fails leaves nothing to preview.
TChoice Choose(TQvMemo* Memo, bool bProtected, const QString& DataFolder, const QString& PreviewExtensions);
// Writes <data>/temp/blank.htm with Text in its middle; the path. Throws Exception when it cannot be written.
QString WriteBlankPage(const QString& DataFolder, const QString& Text);
// Deletes a copy left from an earlier preview (only a name holding "_qvtemp_") and clears Path in any case.
void DeleteTempCopy(QString& Path);

}  // namespace PreviewPage
