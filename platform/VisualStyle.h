// Whether the program paints with a visual style of its own instead of the desktop's, and the style colours the
// editor's small windows (find bar, image hint) take their edges and text from. The main window sets the switch
// when it applies a style; the colours come from the application palette that the style installs.
#pragma once

#include <QColor>

namespace VisualStyle {
bool CustomStyleActive();
void SetCustomStyleActive(bool value);
QColor ButtonShadow();   // the style's colour for the dark edge of buttons
QColor WindowText();
QColor PanelColor();     // the face of panels and dialogs
}  // namespace VisualStyle
