// The document commands around saving, new documents and closing: Save, Save As, Save Copy As, Save All and
// the save questions, File > New and templates, and closing tabs with their questions and the recent lists.
// The main window hands in its tab groups, settings, recent lists and dialogs; tests hand in their own.
#pragma once

#include "app/dialogs/Prompt.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QTabWidget;
class QWidget;
class TMemIniFileW;
class TQvMRUList;
class TQvMemo;


// Answers of the question before a save over a file that another program changed.
enum TSaveOverChangeAnswer : int { soReload = 0, soOverwrite = 1, soCancel = 2 };

enum TCloseTabOption { ctoNone = 0, ctoAllButActive = 1, ctoAllBeforeActive = 2, ctoAllAfterActive = 3 };

// What the program-wide save dialog carries between the steps of a save.
struct TSaveDialogState {
    QString FileName, InitialDir, DefaultExt, Title;
    int CodePage = 0;
    bool UnicodeBOM = false;
    // With the encoding list (Save All asks for names only).
    bool Text = true;
};

class TDocumentCommands : public QObject {
public:
    explicit TDocumentCommands(QObject* Parent = nullptr);

    // ---- What the window provides
    std::array<QTabWidget*, 6> PageControls{};
    std::function<int()> ActiveGroupIndex;                 // default: 0
    TMemIniFileW* Settings = nullptr;
    TQvMRUList* MRU = nullptr;
    TQvMRUList* MRUClosed = nullptr;
    // A question with the given buttons; answers one of the mr values.
    std::function<int(const QString& Caption, const QString& Text, int Buttons)> Prompt;
    // The save dialog (text variant with the encoding, or the templates folder); true on OK.
    std::function<bool(TSaveDialogState& Dialog, bool Template)> ExecuteSave;
    std::function<bool(const QString& Caption, const QString& Text, QString& Value, bool Password)> InputBox;
    std::function<void(const QString& Text)> ShowMessage;  // an OK box
    std::function<void(const QString& Caption)> SetWindowCaption;
    std::function<void(int Panel, const QString& Text)> SetStatusText;
    // Language text of Section/Key, else Default.
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> ReadText;
    // The path of a tab whose document was never loaded (delayed tabs); empty for others.
    std::function<QString(QWidget* Page)> PageLoadPath;
    // Makes a tab with an editor in the page control; default: a plain page holding a TQvMemo.
    std::function<TQvMemo*(QTabWidget* PageControl, const QString& Caption)> CreateDocumentTab;
    // Opens a file as a new document (templates); nothing when unset.
    std::function<TQvMemo*(const QString& FileName, int CodePage)> OpenAsNew;
    std::function<void(TQvMemo* Memo)> SetSyntaxStyle;     // after a change of extension
    std::function<void(TQvMemo* Memo)> SetMemoMiscOptions; // the per-editor settings, after a save under a new name
    // Dissolves the split view of a document before its tab goes (Memo becomes the master when it was the second
    // pane); true when Memo was the second pane and its own tab went with it.
    std::function<bool(TQvMemo*& Memo)> RemoveSplitView;
    // A document tab is about to be removed (the compare and synchronised-scroll pairs end with it).
    std::function<void(QWidget* Sheet)> OnDocumentTabRemoved;
    // A document is about to be closed: its per-file state (caret, folds, highlighted expressions...) is taken.
    std::function<void(TQvMemo* Memo)> OnRecordFileData;
    std::function<void()> PageControlChanged;              // per-document refresh
    std::function<void()> CloseProgram, MinimizeProgram;   // when the last document went
    std::function<void()> SaveLastOpenFiles;
    // A document's save question was answered and the close goes on (the script action "Run when file is
    // closed"); not raised for the question before a tool runs.
    std::function<void(TQvMemo* Memo)> OnDocumentQuestionDone;
    // A new document was made (its editor ready).
    std::function<void(TQvMemo* Memo)> OnNewDocument;
    std::function<void()> AfterSaveAsCheck;                    // the outside-change check is due
    // Before a save over a file that another program changed: answers a TSaveOverChangeAnswer (unset: cancel).
    std::function<int(const QString& Caption, const QString& Text)> AskSaveOverChange;
    std::function<void(TQvMemo* Memo)> AfterReload;        // the document was reloaded from its file
    // A remote document's save (the save location question and the upload). QueueOnly (Save All) queues the
    // upload for OnRemoteSavesQueued. True when the hook took the save; Result its outcome.
    std::function<bool(TQvMemo* Memo, bool QueueOnly, bool& Result)> OnSaveRemote;
    std::function<void()> OnRemoteSavesQueued;
    // After documents were written to their local files by a save the user asked for (not an automatic save):
    // their paths, for the site manager's automatic upload.
    std::function<void(const QStringList& Files)> OnFilesSaved;
    std::function<void(const QString& BackupFolder)> OnBackupError;  // a backup copy could not be written
    QString DataFolder;                                    // templates live below it
    QString DefaultTextExtension = QStringLiteral(".txt");
    QString DefaultSavePath;
    int NewCount = 0;
    bool ProgramClosing = false, SessionEnding = false, ExitSaveSession = false;
    bool UpdateAllDocuments = false, IsCreatingNewDocument = false;

    // ---- Lookups
    QTabWidget* PageControl(int Group) const;
    QTabWidget* ActivePageControl() const;
    int ActiveGroup() const;
    TQvMemo* ActiveMemo() const;                           // the active group's active document
    static TQvMemo* PageMemo(QWidget* Page);               // the page's first enabled editor
    QString PagePath(QWidget* Page) const;
    void UpdateDocumentCaption();

    // ---- Settings
    bool SettingBool(const char* Section, const char* Key, bool Default) const;
    int SettingInt(const char* Section, const char* Key, int Default) const;
    QString SettingText(const char* Section, const char* Key, const QString& Default = QString()) const;

    // ---- Saving
    bool FileSaveCurrent(TQvMemo* aMemo = nullptr);
    bool SaveFile(TQvMemo* Memo = nullptr);
    bool SaveTextFile(TQvMemo* Memo, bool bReset, bool bAutoSave);
    bool SaveFileAs(const QString& sFile, bool bNoMRU, bool bAutoSave, TQvMemo* Memo = nullptr);
    // Before a write that would change bytes without the user's word (DocumentSave.cpp): over a file that did
    // not read back unchanged, asks (No: SaveAs is set, the caller offers another name); with characters the
    // code page cannot hold, asks and may switch the document to UTF-8. False: nothing is to be written (an
    // automatic save never asks and writes nothing of the kind).
    bool ConfirmEncodingLoss(TQvMemo* Memo, bool bOverFile, bool bAutoSave, bool& SaveAs);
    // Before a write over the document's own file at Path: when another program changed the file since the
    // document last read or wrote it, the user chooses: reload the document from the file, overwrite, or cancel.
    // True: the write may go on. An automatic save never asks and writes nothing over such a file.
    bool ConfirmOutsideChange(TQvMemo* Memo, const QString& Path, bool bAutoSave);
    void SaveFileCopy();
    // The active document written as a template in the templates dialog's encoding; it keeps its own path,
    // modified mark and file time (DocumentTemplate.cpp).
    bool SaveAsTemplate(TQvMemo* Memo = nullptr);
    // After Save As gave the document its new path: the .editorconfig charset and line breaks of that path.
    std::function<void(TQvMemo* Memo)> AfterSaveAs;
    // The language servers hear of saves and closes: before and after a write under the document's name, and
    // when it goes under its old name (a close, or a save under a new one, which then opens it again).
    std::function<void(TQvMemo* Memo)> OnLSPWillSave, OnLSPDidSave, OnLSPDidClose, OnLSPDidOpen;
    // The encoding panels of the status bar.
    std::function<void(TQvMemo* Memo)> SetStatusBarEncoding;
    bool SaveFileAsEncrypted();
    // File > Export (DocumentExport.cpp): mode 0 RTF, 1 HTML with syntax colours, 2 HTML without; true when
    // the file was written.
    bool ExportDocument(int Mode);
    bool SaveAllFiles();
    // The editor's write with backups: the document's bytes to FileName, encrypted when it has a password.
    bool MemoSaveToFile(TQvMemo* Memo, const QString& FileName, bool bBackup, bool bBackupExt, bool bSilent,
                        bool bSaveTempFile, const QString& sBackupFolder, bool bAutoSave);
    // The zero-width characters warning before a save; removes them when the user says Yes.
    void ZeroWidthCheck(TQvMemo* Memo);
    static void MarkSaved(TQvMemo* Memo);
    static void ReadFileTime(TQvMemo* Memo, const QString& FileName);

    // ---- Save questions
    bool CheckAllFileStatus(int nTabGroup, bool bCheckAll, bool bSaveBeforeToolExe, bool bProjectFiles,
                            const QList<int>* pageArray);
    bool CheckFileStatus(TQvMemo* Sender);
    bool SaveEnabled() const;

    // ---- New documents
    TQvMemo* NewTextFile(const QString& filename, int enCode, bool aBOM, bool bNewAtStartup, bool bBinary,
                         const QString& Ignored, bool bCreateClone, TQvMemo* memo, int nFileType, bool bAscii);
    void FileNewClick();
    // A File > New entry: its caption (an extension), its hint (a template path or empty) and tag (100: binary).
    void NewMenuSelect(const QString& Caption, const QString& Hint, int Tag);
    void NewFromTree(const QString& Section, const QString& Entry);

    // ---- Closing
    bool ClosePage(QObject* Sender, QWidget* aTab, TQvMemo* aMemo);
    void CloseDocumentTabsIn(int nTabGroup, const QList<int>& pageArray);
    bool CloseAllDocumentTabs(bool bCloseProject, bool bExit, bool bCheckCloseMinimize);
    bool CloseAllDocumentTabsIn(int nTabGroup, TCloseTabOption CloseOpt, bool bCloseOnlyProjectFiles,
                                bool bCloseOnlyNoneProjectFiles);
    bool AnyDocuments() const;
    // Removes a tab without questions.
    void RemovePage(QTabWidget* PageControl, int Index);
    // Whether a path belongs to the open project (unset: no project); the project-only closes and saves ask it.
    std::function<bool(const QString& Path)> IsProjectFile;

private:
    QString Text(const char* Section, const char* Key, const QString& Default) const;
    int Ask(const QString& Caption, const QString& Text, int Buttons);
    void Message(const QString& Text);
    void SetTabCaption(TQvMemo* Memo, const QString& Path);
    void AfterLastClose(bool Bulk);
    void RecordClosed(const QString& Path, bool AddToMRU, bool Unmodified);
};

// The 1-based position's line (from 0), column (from 0) and the line's text with tabs as blanks.
QString PosToText(int Pos, int& Line, int& Column, const QString& Text);
