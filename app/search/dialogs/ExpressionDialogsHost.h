// What the expression dialogs (the multi-expression list and the highlighted expressions) take from the
// program: texts and look, the settings, the data folder, the folder picker, the open and save dialog, the
// input box, messages, and the running of nested dialogs (which tests answer in place of the user).
#pragma once

#include "SearchDialogLook.h"

#include <QDialog>
#include <QString>

class TCustomIniFile;

// One run of the program's open or save dialog: what it starts with, and on success the chosen path.
struct TFileChoice {
    QString InitialDir;
    QString FileName;
    QString DefaultExt;
    QString Filter;   // "name|mask|name|mask..."
    int EncodingIndex = 0;
};

class IExpressionDialogsHost {
public:
    virtual ~IExpressionDialogsHost() = default;
    virtual TSearchDialogLook Look() const = 0;
    virtual TCustomIniFile& Settings() = 0;
    virtual QString DataFolder() const = 0;
    // The folder picker started at Folder; true with Folder replaced by the choice.
    virtual bool SelectFolder(QString& Folder) = 0;
    // True with Choice.FileName the chosen file's full path.
    virtual bool OpenFile(TFileChoice& Choice) = 0;
    virtual bool SaveFile(TFileChoice& Choice) = 0;
    // The program's input box; true with Value edited on OK.
    virtual bool InputBox(const QString& Caption, const QString& Prompt, QString& Value) = 0;
    virtual void ShowMessage(const QString& Text) = 0;
    // Runs a nested dialog modally and answers its result.
    virtual int ExecDialog(QDialog& Dialog) { return Dialog.exec(); }
};
