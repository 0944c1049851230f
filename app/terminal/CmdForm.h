// One terminal tab: a toolbar and a console editor over the user's shell (TCmdExecuteThread). The user types on
// the last line after the prompt; Enter sends the line, the shell's output comes back into the console, the
// folder box follows the folder the prompt names. History, completion of command and file names, folder
// favourites, paste items and the interactive PHP and Python modes live here too.
#pragma once

#include "app/terminal/TerminalWidget.h"
#include "app/terminal/engine/TerminalColors.h"

#include <QDateTime>
#include <QPoint>
#include <QSize>
#include <QPointer>

#include <array>
#include <memory>

class QComboBox;
class QMenu;
class QToolBar;
class QToolButton;
class TCmdExecuteThread;
class TMemIniFile;
class TQvMemo;
class TShellListboxForm;

class TCmdForm : public TTerminalWidget {
    Q_OBJECT
public:
    explicit TCmdForm(TTerminalType Type = termCommandPrompt, QWidget* Parent = nullptr);
    ~TCmdForm() override;

    TQvMemo* memo = nullptr;
    QToolBar* Toolbar = nullptr;
    QToolButton *tbRestartCmd = nullptr, *TBBack = nullptr, *tbFavorites = nullptr, *TBPickFolder = nullptr;
    QToolButton *tbMore = nullptr, *tbTerminalOptions = nullptr, *tbEditClips = nullptr;
    QComboBox *cboShellCombo = nullptr, *cboPaste = nullptr;
    QMenu *FavoritesMenu = nullptr, *popMoreMenu = nullptr;
    QAction *mCurrentDocumentFolder = nullptr, *mAddFolder = nullptr, *mConfigure = nullptr;
    QAction *mNewTabPS = nullptr, *mNewTabCmd = nullptr, *mSplitPS = nullptr, *mSplitCmd = nullptr;
    QAction *mDefaultPS = nullptr, *mDefaultCmd = nullptr;
    QMenu* mSplit = nullptr;
    QMenu* mDefault = nullptr;
    TShellListboxForm* FShellListBox = nullptr;

    // ---- the public operations
    void AddToHistoryList(const QString& S, bool bFromExternalTerminal);
    void ClearAll();
    void CloseTerminal() override;
    void SaveSettings() override;
    void SetLanguage() override;
    void SetMemoFocus() override;
    void RequestFocus() override;
    void SetCustomize();
    // The colours and font of CmdCfg.ini on the console (nothing while the file is not open).
    void ApplyColors();
    // Rebuilt at every show and after every change.
    void BuildFavoritesMenu();
    // Rebuilt before every drop-down.
    void BuildPasteList();
    // "Current document folder" of the favourites menu: enabled when any document tab is open.
    void UpdateCurrentDocumentItem(bool AnyDocument);

    // ---- the shell
    void StartShell();
    void RestartShell();
    // What the shell gets for this tab's kind: program and arguments, and the environment entries.
    static QStringList ShellCommandLine(TTerminalType Type, const QString& RcFile, QStringList& Environment);
    // The output handler: one text the shell delivered.
    void DoReadFromCommand(const QString& Text);
    // The send handler: what the shell receives next (empty: nothing).
    QString DoWriteToCommand();
    // Queues a text for the shell (through the send handler).
    void SendText(const QString& Text);
    // Changes into Folder (cd with the folder as one quoted word).
    void ChangeFolder(const QString& Folder);
    TCmdExecuteThread* CmdThread() const { return FCmdThread; }
    // The console's rows and columns as the shell is told them (width: columns, height: rows), and telling it.
    QSize ConsoleSize() const;
    void UpdateShellSize();

    // ---- state (fields of the form)
    QString FCmdResponseString;
    QString FLineBreak = QStringLiteral("\r\n");
    QString FShellPrompt, FOldShellPrompt, FLastCommand;
    QString FCurrentPath, FHomePath, FFolder;
    QStringList FFolderList, FTempHistoryList;
    QStringList FDOSCommandList, FPSCommandList;
    QPoint FCaretPos;
    bool FPHPInteractiveMode = false, FPythonInteractiveMode = false;
    bool FRestart = false, FLoaded = false;
    // The user asked for the terminal before it could take the focus (not shown yet, or its shell not started).
    bool FFocusWanted = false;
    std::unique_ptr<TMemIniFile> FConfigFile;
    QStringList FPasteItemsShown;  // the value of each entry of cboPaste (headers empty)
    QList<bool> FPasteRun;
    QDateTime FFileDate;
    QList<QPair<QString, QString>> FPasteList;
    bool FShowCaptionAndDetails = true;
    // The elements as last applied (the options dialog and the tests read them).
    std::array<TElementData, TerminalColors::kElementCount> FElements{};

    // The last console line, and replacing it.
    QString LastLine() const;
    void SetLastLine(const QString& Text);
    // The listing of Folder for completion: folders (name "=84") then files (name "=81"), each group sorted.
    static QStringList FolderListing(const QString& Folder);

protected:
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildOutputSyntax();
    void FirstShow();
    void ConsoleKeyDown(quint16& Key, quint16 Shift);
    void ConsoleKeyPress(QChar& Key);
    void ConsoleKeyUp(quint16& Key, quint16 Shift);
    void ConsoleMouseUp();
    void HistoryStep(int Step);
    void CaretToEnd();
    void AppendText(const QString& Text);
    void StartInterpreterMode(bool Php);
    void EndInterpreterMode();
    void ThreadEnded();
    void OpenConfigFile();
    void AddFolderClick();
    void ConfigureFavoritesClick();
    void CurrentDocumentFolderClick();
    void PickFolderClick();
    void PasteChosen(int Index);
    void EditPasteItemsClick();
    void OptionsClick();
    void ShowFolderTree();
    void FocusTerminal();
    // The focus taken when the user asked for it; a show by itself (a start, a layout, a theme) leaves it.
    void TakeWantedFocus();
    // A refused "exit": the console says why and gives a new, empty input line.
    void SayExitRefused();
    // The console is on screen: shown, and not behind another panel's tab (Qt moves a tab in the back off its
    // place without hiding it, so it keeps a focus it had).
    bool ConsoleOnScreen() const;
    // The focus is somewhere in the panel that holds this terminal: the user works in it.
    bool FocusInOwnPanel() const;
    void TraceShellSize() const;
    QString TempFolder() const;
    QString DocumentsFolder() const;
    TCmdExecuteThread* FCmdThread = nullptr;
    bool FEchoPending = false;
    // Where the input line starts on the last line: after the shell's last output, or after the line last sent.
    // What lies beyond was typed ahead of the output and stays the input line when more output comes.
    int FInputStart = 0;
    int InputStart() const;
    int FPasteSkipReopen = 0;
};
