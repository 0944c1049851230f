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
    // The save dialog with the encoding list and the byte-order-mark box: CodePage and UnicodeBOM are the start
    // and, after OK, the choice (a code page outside the list is offered as its first entry).
    bool ExecuteSave(QWidget* Parent, bool Text);
    // The open and save dialogs in the templates folder (TemplatesFolder; created when missing).
    bool ExecuteOpenTemplate(QWidget* Parent);
    bool ExecuteSaveTemplate(QWidget* Parent);
    QString TemplatesFolder;
    // Set while a template variant runs (tests tell the two apart).
    bool Template = false;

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
