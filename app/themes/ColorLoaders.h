// The colour loaders: the element colours of one syntax definition (and its editor), the colours of editors
// without a definition ("Text" and "Terminal"), and the syntax style colours and switches of an editor that has
// just received its definition. Each reads the active theme and colour profile anew; a missing theme section is
// filled first (ThemeStore.h). All run on the user-interface thread with the editor's analysis thread halted.
#pragma once

#include <QString>

class TMemIniFileW;
class TQvCustomMemoStyles;
class TQvMemo;

namespace Themes {

// Copies the colours of the syntax Section from the active profile into Style (its SyntaxName becomes Section)
// and, when Editor is given, into that editor's colour properties.
void LoadStyleColors(TMemIniFileW& Ini, const QString& DataFolder, const QString& Section, TQvCustomMemoStyles& Style,
                     TQvMemo* Editor);

// "Terminal" for an editor in ASCII mode or showing a ".nfo"/".diz" file (any case), else "Text".
QString PseudoSyntaxName(const TQvMemo& Editor);
// The colours, font attributes and highlight switches of an editor without a definition. Nothing happens for a
// nil editor beyond the import of a missing theme section.
void LoadTextOptions(TMemIniFileW& Ini, const QString& DataFolder, TQvMemo* Editor);

// The editor-wide colours and switches of an editor that has the definition of Section, then its element colours
// (LoadStyleColors), IsHtml from [SyntaxName] Tags and the embedded-language definitions. An editor without a
// definition, or an empty Section, gets LoadTextOptions instead.
void LoadStylerOptions(TMemIniFileW& Ini, const QString& DataFolder, const QString& Section, const QString& SyntaxName,
                       TQvMemo* Editor);

}  // namespace Themes
