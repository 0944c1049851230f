// Colour profiles of a theme: profile 0 is the theme's section "Theme_" + T, profile n the section
// "Theme_" + T + " #" + n; each may also have a colour theme file of the same name. The dialog's profile box
// and the main window's profile menu list them through the same rule, so entry n is profile n everywhere.
#pragma once

#include <QList>
#include <QString>

class TMemIniFileW;

namespace Themes {

QString ProfileSection(const QString& Theme, int Number);
// DataFolder + "/Syntax color themes/" + T (+ " #" + n) + ".xml".
QString ProfileFile(const QString& DataFolder, const QString& Theme, int Number);
// 0 always (the default profile is listed for every theme), then 1, 2, ... while profile n has its section or
// its colour theme file; the first number with neither ends the list.
QList<int> ListProfiles(TMemIniFileW& Ini, const QString& DataFolder, const QString& Theme);
// Copies every key of From into To (nothing when From has no keys).
void CopySection(TMemIniFileW& Ini, const QString& From, const QString& To);
// Erases the theme's section and every numbered profile section of it, gaps or not.
void EraseThemeSections(TMemIniFileW& Ini, const QString& Theme);
// A name the theme list, the settings file and file names can hold: not empty, no "," "=" "[" "]" "/" "\",
// no line break, no blank at either end.
bool IsValidThemeName(const QString& Name);

}  // namespace Themes
