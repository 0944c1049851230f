// Tessaly's main window: the File and Help menus, nine page buttons over a tab-less page stack, the option,
// block and fold grids, the list pages, hints, sample and author pages bound to the definition model, the file
// commands, the crash copy, the caption and the status bar. The list pages are SynListPages'; the hint, block and
// fold commands of the pages are present and disabled here.
#pragma once

#include "tools/syntax-editor/model/SynDefinition.h"

#include "common/QvMRUList.h"
#include "app/language/SaveOverChange.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QGroupBox;
class TSynListPage;
class TUserMenuForm;
class TInstanceSlot;

// Where the program runs: data folder, program folder and the main program's settings and language file (both
// may be absent; the program never writes the settings).
struct TSynEnvironment {
    QString DataFolder;
    QString ProgramFolder;
    std::unique_ptr<TMemIniFileW> Settings;  // Quillon.ini, read only
    std::unique_ptr<TMemIniFileW> Language;  // the language file [Customize] Language names
    // Why Quillon.ini is there but cannot be read (then neither file is open); said when the command line runs.
    QString SettingsProblem;
    // Opens both by the program's rule (settings only when Quillon.ini exists, the language only then).
    static TSynEnvironment Open(const QString& DataFolder, const QString& ProgramFolder);
};

class TSynForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TSynForm(TSynEnvironment& Env, QWidget* Parent = nullptr);
    ~TSynForm() override;

    TSynDefinition& Definition() { return FDef; }
    // The command line: a first argument beginning with "/RESTART" (any case) reloads the crash copy, else every
    // existing path is opened in turn.
    void ProcessCommandLine(const QStringList& Arguments);
    void OpenFile(const QString& FileName);
    void EnableEditing(bool Enabled);
    bool EditingEnabled() const { return FEditing; }
    // False when the user cancelled (also when a Yes led to a Save As that was cancelled).
    bool QuerySaveChanges();
    void SaveCrashData();
    void LoadCrashData();
    void SetLanguage();
    // A text of the language file: the value when present and not empty, else Default.
    QString Text(const QString& Section, const QString& Key, const QString& Default = QString()) const;
    // The open and save dialogs' file type, in the language file's words.
    QString SyxFilter() const;
    void ShowHelpTopic(const QString& Topic, int Context);
    // The page shown (0 Options ... 8 Author information).
    void ShowPage(int Page);
    int CurrentPage() const;
    // Scales the sizes that follow the monitor's dots per inch (also called when the window's screen changes).
    void ApplyDpi(int Dpi);
    int ImageSize() const { return FImageSize; }
    int OuterTabHeightNow() const;
    int InnerTabHeightNow() const;

    // The file commands.
    void FileNew();
    void FileOpen();
    void FileSave();
    // False when the dialog was cancelled.
    bool FileSaveAs();
    void FileClose();
    void FileImportWordfile();
    void RecentFileClick(const QString& Caption);
    // This window's crash copy: the files of its instance slot.
    QString CrashTextFile() const;
    // Gives the instance slot back as the end of the process does (a test's window stands for a killed run).
    void ReleaseInstanceSlot();
    QString CrashSyxFile() const;
    QString ConverterPath() const;

    // Stand-ins for the modal questions, so that the commands can be driven offscreen; by default they show the
    // program's dialogs.
    std::function<QString(const QString& Caption, const QString& Folder, const QString& Filter)> AskOpenFile;
    std::function<QString(const QString& Caption, const QString& Proposed, const QString& Filter)> AskSaveFile;
    // Answers QMessageBox::Yes, No or Cancel.
    std::function<int(const QString& Text)> AskSave;
    std::function<void(const QString& Title, const QString& Text)> ShowMessage;
    // The input box (QInputDialog), the multi-line input dialog, the add-items dialog (the collected items) and a
    // Yes/No question; Ok is false after Cancel.
    std::function<QString(const QString& Caption, const QString& Prompt, const QString& Default, bool* Ok)> AskText;
    std::function<QString(const QString& Caption, const QString& Prompt, const QString& Default, bool* Ok)> AskMemo;
    std::function<QStringList(bool* Ok)> AskWords;
    std::function<bool(const QString& Caption, const QString& Text)> AskYesNo;
    // The question whether to restore the work a crash copy holds (Yes, the default, restores it).
    std::function<bool(const QString& Text)> AskRestore;
    // The question before a save over a definition another writer changed (Language::TSaveOverChangeChoice).
    std::function<int(const QString& Text)> AskSaveOverChange;
    // Opens a help address (xdg-open).
    std::function<void(const QString& Url)> OpenUrl;

    // The list pages 1 to 5 (index 0 unused) and the item dialog.
    TSynListPage* ListPages[6] = {};
    TUserMenuForm* UserMenuForm = nullptr;
    int FIconNr = 0;  // the picture chosen last in the item dialog
    // The item rows of the list pages: 20 pixels at 96 dots per inch.
    int ListRowHeight() const;
    QToolBar* NewListToolbar(const QList<QPair<QString, int>>& Buttons, QList<QAction*>* Actions = nullptr);

    // Controls the tests reach.
    QAction *FileNewAction = nullptr, *FileOpenAction = nullptr, *FileSaveAction = nullptr, *FileSaveAsAction = nullptr,
            *FileCloseAction = nullptr, *FileImportAction = nullptr, *FileExitAction = nullptr,
            *HelpContentAction = nullptr, *HelpAboutAction = nullptr;
    QMenu *mFile = nullptr, *mImport = nullptr, *mHelp = nullptr, *FileMRU = nullptr;
    QList<QToolButton*> MenuButtons;  // the nine page buttons
    QStackedWidget* ElPageControl1 = nullptr;
    QTabWidget* ElPageControl2 = nullptr;
    QTableWidget *SyntaxOptionTree = nullptr, *MultiHighlightTree = nullptr, *FoldOptionTree = nullptr,
                 *BlockTree = nullptr, *FoldingTree = nullptr;
    QListWidget *BlockNames = nullptr, *FoldNames = nullptr, *lbFileExtensions = nullptr, *HintsList = nullptr;
    QPlainTextEdit *listExcludeMemo = nullptr, *SampleMemo = nullptr, *InfoMemo = nullptr, *HintsMemo = nullptr;
    QComboBox* cboHintType = nullptr;
    QLineEdit *HintsEdit = nullptr, *txtAuthor = nullptr, *txtDate = nullptr, *txtVersion = nullptr,
              *txtDefaultExt = nullptr;
    QPushButton *btnHintNew = nullptr, *BtnHintsDelete = nullptr, *btnHintsSort = nullptr, *BtnInfoKeyAdd = nullptr,
                *btnExtAdd = nullptr, *btnExtDelete = nullptr, *btnConvertToHint1 = nullptr,
                *btnConvertToHint2 = nullptr, *btnConvertToHint3 = nullptr;
    // The block and fold tabs' buttons: Add, Delete, Sort, Up, Down, Help.
    QList<QAction*> BlockActions, FoldActions;

    // The hints page (SynOptionPages.cpp).
    void HintsListClick();
    void UpdateHintLine();
    void cboHintTypeChange(bool ByUser);
    void HintNew();
    void HintsDelete();
    void HintsSort();
    void ConvertHints(int Target);
    // The block and fold tabs.
    void BlockAdd();
    void BlockDelete();
    void BlockMove(int Delta);
    void BlockSort();
    void FoldAdd();
    void FoldDelete();
    void FoldMove(int Delta);
    void FoldSort();
    // The default-extension box.
    void ExtensionAdd();
    void ExtensionDelete();
    // Help > Content...: the online help page, without the connection test of ShowHelpTopic.
    void HelpContent();
    QLabel *RzStatusPane1 = nullptr, *RzStatusPane2 = nullptr;
    // Headings of the list pages: group and item list of pages 1, 2, 4, 5.
    QLabel* GroupHeadings[6] = {};
    QLabel* ItemHeadings[6] = {};
    QLabel *UserMenuLabel = nullptr, *LabelId = nullptr, *LabelDesc = nullptr, *SampleLabel = nullptr,
           *BlockNamesHeading = nullptr, *FoldNamesHeading = nullptr, *InfoKeyLabel = nullptr,
           *AuthorLabel = nullptr, *DateLabel = nullptr, *VersionLabel = nullptr;
    QGroupBox *ExtGroup = nullptr, *InfoGroup = nullptr, *AddonsGroup = nullptr;
    // Every toolbar button of the pages with the key of its hint family ([Tessaly] 300 Add, ...).
    struct TToolButtonRef {
        QAction* Action;
        QString Section, Key;
    };
    QList<TToolButtonRef> ToolButtons;
    QList<QToolBar*> ListToolbars;
    QDialog* AboutBox = nullptr;
    QDialog* AddForm = nullptr;       // the add-items dialog; its commands come with the list pages
    QDialog* MemoInputForm = nullptr;  // the multi-line input dialog
    void ShowAddForm(bool Modal = true);
    QLabel* AddFormLabel = nullptr;
    QPushButton *AddFormAdd = nullptr, *AddFormDel = nullptr, *AddFormOk = nullptr, *AddFormAbort = nullptr;
    QLineEdit* AddFormEdit = nullptr;
    QListWidget* AddFormList = nullptr;
    QPushButton *MemoInputOk = nullptr, *MemoInputCancel = nullptr;
    QLabel* MemoInputLabel = nullptr;
    QPlainTextEdit* MemoInputMemo = nullptr;

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void BuildMenus();
    void BuildPages();
    void BuildDialogs();
    void ApplyLook();
    void FillFromModel();
    void FillBlockTree();
    void FillFoldTree();
    void SetCaption(bool WithName);
    void UpdateStatus();
    void UpdateCommandStates();
    bool LoadInto(const QString& FileName, const QString& RestorePath);
    bool Guard(const std::function<void()>& Action);
    void RemoveCrashFiles();
    QString CrashFileOf(int Slot, const char* Extension) const;
    void AdoptAbandonedCrashCopy();
    // True when the save to Path may go on: asks first when another writer changed the files since they were read.
    bool ConfirmSaveOver(const QString& Path);
    Language::TTextLookup TextLookup() const;
    QString CompanionManualPage() const;
    void OnGridChanged(QTableWidget* Grid, int Row);
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void BuildOptionCommands();
    bool OptionPagesFilter(QObject* Watched, QEvent* Event);
    void SyncHints();
    QString HelpUrl(const QString& Topic) const;
    bool FHintFilling = false;  // the program fills the hint editors: they do not rebuild the line

    TSynEnvironment& FEnv;
    TSynDefinition FDef;
    TQvMRUList FMRU;
    std::unique_ptr<TMRUMenu> FMRUMenu;
    QStringList FClipboardList;
    QButtonGroup* FPageButtons = nullptr;
    QTimer* FCrashTimer = nullptr;
    std::unique_ptr<TInstanceSlot> FSlot;
    int FSlotNumber = 0;
    bool FEditing = false;
    bool FOwnCrashCopy = false;  // the crash files on disk are this run's (written or restored by it)
    bool FFilling = false;  // the program fills the controls: their change handlers do nothing
    int FImageSize = 16;
    int FDpi = 96;
    bool FClosing = false;
};
