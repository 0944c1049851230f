// The external compare program: the active document and a second file handed to the program the user named,
// documents that exist only in the editor written to temporary copies first. The main window hands in its tab
// groups, dialogs and the program start; tests hand in their own.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TQvDocumentMemo;
class TQvMemo;

class TExternalCompare {
public:
    QString Program;                                       // [Customize] Compare as stored
    QString ProgramFolder;                                 // for "[EditorDir]"
    QString TempDir;                                       // the temporary copies' folder
    std::function<TQvDocumentMemo*()> ActiveMemo;          // the active tab's master editor
    // The editor of the partner group's active tab; nil when that group has no tabs.
    std::function<TQvDocumentMemo*()> PartnerMemo;
    std::function<TQvDocumentMemo*()> ChooseOpenMemo;      // the open-tabs list; nil when cancelled
    std::function<QString()> ChooseFile;                   // the open dialog; empty when cancelled
    std::function<bool(TQvMemo* Memo)> SaveCurrent;        // saves a modified document; false when it was not saved
    std::function<void(const QString& Caption, const QString& Text)> Message;
    std::function<QString(const QString& Key, const QString& Default)> MessageText;  // Messages/NNN
    std::function<void(bool Enabled)> ExternalChangeTimer;
    std::function<void(const QString& Error)> ShowError;   // a temporary copy that could not be written
    // Starts the program with its two arguments; default: a detached child, no shell.
    std::function<bool(const QString& Program, const QStringList& Arguments)> Start;

    // At most one flag set; none: the second file comes from the open dialog.
    void RunCompareTool(bool Saved, bool Right, bool Open);
    // The program path after expansion; empty when no file is there.
    QString ProgramPath() const;

private:
    bool WriteCopy(TQvDocumentMemo* Memo, const QString& Prefix, QString& Path);
};
