// Every window of the programs opens inside the available area of its screen (at 200 % on a small screen a dialog
// made for 800 x 600 would be 1600 x 1200 pixels, its buttons off-screen): a window whose least size is larger than
// the area gets its content in a scroll area (the buttons at its foot stay below it, in view), then it is made no
// larger than the area and moved inside. Here because every program links this library of the interface.
#pragma once

#include <QRect>

class QApplication;
class QWidget;

namespace WindowFit {

// Watches the application: each window and dialog is fitted as it shows (before the window system maps it).
void Install(QApplication& App);
// Fits Window (a top-level widget) into Area, the room for its frame and content; an empty Area is the available
// area of the window's screen.
void Fit(QWidget* Window, QRect Area = QRect());

}  // namespace WindowFit
