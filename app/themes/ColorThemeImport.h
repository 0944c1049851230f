// The colour theme import: copies a colour theme file into one section of the settings object.
#pragma once

#include <QString>

class TMemIniFileW;

namespace Themes {

// True when Name, followed by ".xml", names a file inside the colour theme folder: no "/" or "\", not "." or "..".
bool IsSafeThemeFileName(const QString& Name);

// Imports szFilePath, else DataFolder + "/Syntax color themes/" + sTheme + ".xml" (a file that is missing, or a
// theme name that names no file in that folder, falls back to "Windows.xml" there) into the section "Theme_" +
// sImportToTheme (or "Theme_" + sTheme), keys prefixed with sSyntax + "_" when sSyntax is given. The file is read
// into a list of keys first: a value that cannot be converted raises EConvertError naming the element and
// attribute, and nothing is written. A file that does not load, or whose root has no children, writes nothing
// and is not saved. bSave writes the settings file at the end (also when no file was found). True when a file
// was read into the section.
bool ImportSyntaxColors(TMemIniFileW& Ini, const QString& DataFolder, const QString& sTheme, const QString& sSyntax,
                        const QString& sImportToTheme, bool bSave, const QString& szFilePath);

}  // namespace Themes
