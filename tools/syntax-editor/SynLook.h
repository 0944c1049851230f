// How Tessaly looks: the decisions of its colours, picture sets and sizes as plain functions, and the pictures of
// its commands, drawn for this program at any size (the shared toolbar drawings where one fits).
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace SynLook {

// 0.299 R + 0.587 G + 0.114 B at least 127.
bool IsLightColor(const QColor& Colour);
// The picture size of a monitor's dots per inch: 32 from 192 on, 16 below 144, else 24.
int ImageSizeForDpi(int Dpi);
// Tab heights at a DPI: outer 40 and inner 30 at 96.
int OuterTabHeight(int Dpi);
int InnerTabHeight(int Dpi);
// The style [VisualThemes] ActiveVCLStyle names becomes active unless it is exactly "Windows" (the desktop's
// look); other letter cases name a style file.
bool IsDesktopStyleName(const QString& Name);
// [Customize] GUIFontSize as a whole number; anything else gives 8.
int GuiFontSize(const QString& Stored);
// Each channel c + (255 - c) * 20 / 100 (whole-number division); and c - round((255 - c) * 0.2), not below 0.
QColor GradientLight(const QColor& Face);
QColor GradientDark(const QColor& Face);

// The pictures of the commands.
enum TPicture { picAdd, picEdit, picDelete, picSortAZ, picSortPicture, picImages, picUp, picDown, picHelp, picCut,
                picCopy, picPaste, picUpper, picLower, picCapitalize, picNew, picOpen, picSave, picSaveAs,
                picClose, picProgram };
QIcon Picture(TPicture Which, int Size);
// The 29 pictures of the list items (image numbers of the picture characters), drawn for this program: a rounded
// badge in the kind's colour with the kind's letter; Size 16, 24 or 32 (others are drawn too).
QPixmap ItemPicture(int Nr, int Size);

}  // namespace SynLook
