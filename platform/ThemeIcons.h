// Pictures from the freedesktop icon theme: the desktop's own theme first, Breeze as the fallback theme so that
// every picture exists on any desktop, and a few small drawings of our own for what no theme covers. The light
// or dark variant of the theme follows the program's palette; every picture is drawn from its scalable source
// at the size and pixel density asked for.
#pragma once

#include <QIcon>
#include <QList>
#include <QPalette>
#include <QString>
#include <QStringList>

namespace ThemeIcons {

// The prefix of our own drawings in a list of names ("own:hex-mode"), and of their icon names ("quillon-hex-mode").
inline const QString OwnPrefix = QStringLiteral("own:");
inline const QString OwnIconPrefix = QStringLiteral("quillon-");

// Chooses the icon theme for a palette: the desktop's theme (Breeze when the desktop names none), its dark or
// light variant by the palette's window colour where the theme has one, Breeze or Breeze Dark as the fallback.
// Called when the program starts and whenever its palette changes.
void FollowPalette(const QPalette& Palette);
// True when the last palette followed was dark.
bool DarkVariant();
// The theme the desktop named when the program started ("" for none).
QString DesktopTheme();

// The first of Names ("a|b|own:c") that the theme or our own drawings have; a null icon when none has it.
QIcon Named(const QString& Names);
// One of our own drawings by key; a null icon for an unknown key.
QIcon Own(const QString& Key);
QStringList OwnKeys();

// The picture of an image index of the toolbar image list, a null icon for an index without one. Every index
// asked for is remembered (Requested) so that a check can walk what the program used.
QIcon ForImage(int Index);
// The names an index's picture is looked up by ("" when the index has none).
QString ImageNames(int Index);
// Every index with a picture, ascending.
QList<int> KnownImages();
QList<int> Requested();

// Where an icon comes from: "theme:<name>" for a theme picture, "own:<key>" for a drawing of ours, "" otherwise
// (a picture drawn from an image list's pixels, or a null icon).
QString Source(const QIcon& Icon);

}  // namespace ThemeIcons
