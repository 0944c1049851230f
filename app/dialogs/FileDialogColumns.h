// The detail list of Qt's own file dialog: its Size, Type and Date columns as wide as what they show, the types
// named from the file names (never by reading the files, see FileTypeName.h).
#pragma once

class QAbstractFileIconProvider;
class QFileDialog;
class QObject;

namespace FileDialogColumns {

// Fits the Size, Type and Date columns to their texts each time a folder's entries are read, the name column
// taking the rest; on the first show the dialog widens, within its screen, until a name has room beside them. The
// Type column's texts come from the names. Once per dialog, at the latest as it shows (the model's entries reach
// it in the event loop after that); the desktop's own dialog (no list of Qt's) is left as it is.
void Fit(QFileDialog* Dialog);

// The provider Fit sets: Qt's icons, the types named from the file names. For the program's other file-system
// models too (they read every entry of a folder, files as well, on the window thread, whatever their filter shows).
QAbstractFileIconProvider* NameTypes();

// An application-wide filter that fits every file dialog of Qt's own when it first shows (the static getters'
// dialogs too). Parent owns it.
QObject* InstallForAllDialogs(QObject* Parent);

}  // namespace FileDialogColumns
