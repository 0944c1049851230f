// What the project operations ask of the program: settings, texts, prompts, dialogs and the open documents.
// The main window implements it; tests use a stand-in.
#pragma once

#include <QString>
#include <QStringList>

enum class TProjectScriptEvent { RunWhenOpened, OnProjectOpen, RunWhenClosed, OnBeforeProjectClose, OnProjectClose };

class IProjectHost {
public:
    virtual ~IProjectHost() = default;

    virtual QString ReadSetting(const QString& Section, const QString& Key, const QString& Default) {
        return Default;
    }
    virtual void WriteSetting(const QString& Section, const QString& Key, const QString& Value) {}
    virtual QString LanguageText(const QString& Section, const QString& Key, const QString& Default) {
        return Default;
    }
    // Buttons: Yes 1, No 2, OK 4 (bits); Type: warning 0, error 1, information 2, confirmation 3. Answers 6 Yes,
    // 7 No, 1 OK, 2 Cancel.
    virtual int Prompt(const QString& Caption, const QString& Text, int Buttons, int Type) { return 1; }
    // A plain message box.
    virtual void ShowMessage(const QString& Text) {}
    virtual bool ExecuteSaveDialog(QString& FileName, const QString& Filter, const QString& DefaultExt) {
        return false;
    }
    virtual bool ExecuteOpenDialog(QString& FileName, const QString& Filter, const QString& DefaultExt) {
        return false;
    }
    virtual bool InputBox(const QString& Caption, const QString& PromptText, QString& Value) { return false; }

    virtual bool IsFileOpen(const QString& Path) { return false; }
    // Opens a document (automatic code page); may raise an Exception.
    virtual void LoadFile(const QString& Path) {}
    virtual void ActivateDocument(const QString& Path) {}
    // Local and remote paths of every open document, tabs not loaded yet included.
    virtual QStringList GetAllOpenFiles() { return {}; }
    // The active document's file when the active editor is a full editor, else empty.
    virtual QString ActiveDocumentFile() { return {}; }
    virtual bool AnyDocumentOpen() { return false; }
    // Offers to save the project's modified documents; false when cancelled.
    virtual bool CheckProjectFilesSaved() { return true; }
    // Removes a document's tab without prompts.
    virtual void RemoveDocumentTab(const QString& Path) {}
    virtual void LockDocuments(bool Lock) {}

    virtual void CloseLSPServer(const QString& Name, bool Exit) {}
    // The main window closes or the system shuts down.
    virtual bool IsClosing() { return false; }
    virtual QString ProgramFileName() { return QStringLiteral("Quillon"); }
    virtual void ScriptEvent(TProjectScriptEvent Event) {}
    virtual void Trace(const QString& Line) {}
};
