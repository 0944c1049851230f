// The program-wide open/save dialog: Qt's file dialog with the encoding choice and the read-only box added.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

class TOpenSaveDialog {
public:
    // Back to the first values (the start folder is kept).
    void Init();
    // The text-file open dialog; with EncodingChoice the encoding list and the read-only box are shown. True when
    // a file was chosen: FileName (the first), Files (all), EncodingIndex, CodePage, ReadOnly.
    bool ExecuteOpen(QWidget* Parent, bool Thumbnails, bool MultiSelect, bool EncodingChoice);
    // The save dialog: Filter, DefaultExt (added to a name typed without one), FileName as the start. True when a
    // file was chosen (FileName).
    bool ExecuteSave(QWidget* Parent);

    QString FileName, InitialDir, DefaultExt, Filter, Title;
    QStringList Files;
    // 0 automatic, 1 ANSI, 2 UTF-8, 3 UTF-16, 4 UTF-16 big-endian.
    int EncodingIndex = 0;
    int CodePage = 50001;
    bool UnicodeBOM = false, Binary = false, ReadOnly = false, AddToMRU = true;
    // Tests answer the dialog themselves: called with the dialog instead of running it modally (Saving tells
    // which of the two it is).
    static inline bool (*TestAnswer)(TOpenSaveDialog& Dialog) = nullptr;
    bool Saving = false;
};

// The one dialog object of the program.
TOpenSaveDialog& OpenSaveDialog();
