// The rows of the element colour grid as a profile gives them: which elements a syntax has (its definition
// file's keyword groups, tag groups, blocks and symbol-word classes) and their values in a profile section,
// a syntax-specific key before the generic one. A key the profile lacks takes the editors' own default, so an
// untouched element shows what the editors paint.
#pragma once

#include "ElementGrid.h"

#include <functional>
#include <vector>

class TMemIniFileW;

namespace Themes {

using TLanguageText = std::function<QString(const char* Section, const char* Key, const QString& Default)>;

// The definition file of a syntax for the element list: "User defined" before the shipped folder; the file
// name from the syntax's "File" key, else the syntax name ("PlainText" for "Text") + ".syx". Empty when none.
QString ElementSyntaxFile(TMemIniFileW& Ini, const QString& DataFolder, const QString& ASyntax);

// Every row for ASyntax (empty: all languages) in the profile section ASection, in grid order.
std::vector<TListItemEx> ReadElementRows(TMemIniFileW& Ini, const QString& DataFolder, const QString& ASyntax,
                                         const QString& ASection, const TLanguageText& Text);

}  // namespace Themes
