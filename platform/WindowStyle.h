// Window styles: the look of the whole program as one named style. A style other than the desktop's own
// ("Windows") is a small UTF-8 INI file of our own, "<name without blanks>.vsf" in the data folder's Styles
// folder:
//
//   [Style]                 Name = the name the style declares; Base = a Qt widget style (default Fusion)
//   [Palette]               palette roles as #RRGGBB (Window, WindowText, Base, Text, Button, ButtonText, ...)
//   [StyleSheet]            optional: Sheet = one line of Qt style sheet
//
// The manager keeps the loaded styles by declared name and switches the application's palette; the widget
// style and the style sheet go through OnApplyWidgetStyle, which the widget layer installs (this library links
// no widgets). Everything runs on the user-interface thread.
#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct TWindowStyle {
    QString Name;        // as declared in the file
    QString BaseStyle;   // Qt widget style name
    QPalette Palette;
    QString StyleSheet;
    QString FileName;
    bool Dark = false;   // the window colour is dark
};

namespace WindowStyles {

// The desktop's own look; it needs no file.
inline const QString SystemStyleName = QStringLiteral("Windows");

// Reads and checks a style file: a [Style] Name other than "Windows", colours that parse. None when the file
// is missing, unreadable or invalid.
std::optional<TWindowStyle> ReadStyleFile(const QString& FileName);
// The file of a style name: Folder + "/" + name without blanks + ".vsf".
QString StyleFileName(const QString& StylesFolder, const QString& Name);

// Loads the file when it is a valid style and no style of the name it declares is loaded yet; answers the
// declared name (also when that style was loaded before), empty when the file is no valid style.
QString LoadFromFile(const QString& FileName);
// Registers every valid style file of the folder (the styles the themes dialog lists).
void RegisterFolder(const QString& StylesFolder);
// "Windows" and every loaded style, in load order.
QStringList StyleNames();
bool Exists(const QString& Name);
const TWindowStyle* Find(const QString& Name);
QString ActiveStyleName();
// Makes the style active: palette, widget style, style sheet. False (and nothing changed) for an unknown name.
bool SetStyle(const QString& Name);
// The active style's palette colours the small windows take their look from.
bool IsSystemStyle();

// Installed by the widget layer: applies the base style and the style sheet (nullptr: back to the desktop's).
inline std::function<void(const TWindowStyle* Style)> OnApplyWidgetStyle;

// Tests: forget the loaded styles and go back to the desktop look.
void ResetForTests();

// Dock-panel styles: the stored names, and the style sheet each gives the panels' title bars ("VCLStyle" and
// unknown names follow the window style and give none).
QStringList DockPanelStyleNames();
QString DockPanelStyleSheet(const QString& StyleName);

}  // namespace WindowStyles
