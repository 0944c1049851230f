// Message boxes that take their captions and button texts from the language's message-box table.
#pragma once

#include <QMessageBox>
#include <QString>

namespace Language {

enum class TBoxKind { Warning, Error, Information, Confirmation, Plain };

// Gives the box's standard buttons their language texts; an empty window title becomes the kind's caption.
void ApplyMessageBoxTexts(QMessageBox& Box, TBoxKind Kind);
// A text taller than half the screen scrolls inside the box, so that its buttons stay on screen.
void FitMessageToScreen(QMessageBox& Box);
// Shows a modal box (long texts scroll: FitMessageToScreen); returns the standard button pressed. An empty Caption takes the kind's caption.
QMessageBox::StandardButton ShowMessageBox(QWidget* Parent, TBoxKind Kind, const QString& Caption,
                                           const QString& Text, QMessageBox::StandardButtons Buttons,
                                           QMessageBox::StandardButton Default = QMessageBox::NoButton);

}  // namespace Language
