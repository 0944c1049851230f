// The find/replace window: four pages (Find, Replace, Find in files, Go to) as a tab bar over a stack, plus
// "Show less". Every command fills the search share's options record from its page and calls one of the share's
// routines. The window is created once by the main window and shown modally or modelessly again and again; its
// histories are read once at creation and written whenever a command leaves the window.
//
// Field texts are in display form (tab and CR LF shown as marks, SearchTextForms.h); they become text form when
// they are handed to the share (SetFindText and its siblings).
#pragma once

#include "app/search/engine/TypesNR.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QGroupBox;
class TCustomIniFile;
class TMainSearch;
class TQvMemo;
class TSearchFieldKeys;
class TReplacePrompt;
class QListWidget;
class QIcon;

// One outline item of a document: its path ("parent : name"), its own name, its line (from 0), its kind and its
// nesting depth.
struct TFunctionListEntry {
    enum TKind { ceOther, ceStruct, ceEnum, ceClass, ceNS, ceMethod, ceConstructor, ceDestructor, ceProperty, ceLine, ceTag };
    QString Text, Name;
    int Line = 0;
    TKind ListType = ceOther;
    int Level = 0;
};

// What the window asks of the main window.
class ISearchWindowHost {
public:
    virtual ~ISearchWindowHost() = default;
    virtual TMainSearch& Search() = 0;
    virtual TCustomIniFile& Settings() = 0;
    // The text of Section/Key from the active language file, else the English one; empty when neither has it.
    virtual QString LanguageText(const QString& Section, const QString& Key) const = 0;
    // The same from the active language file alone.
    virtual QString ActiveLanguageText(const QString& Section, const QString& Key) const = 0;
    virtual QWidget* MainWindow() const = 0;
    // The active document's editor; nil when no document is open or it is no editor.
    virtual TQvMemo* ActiveEditor() const = 0;
    // A tab group has a page, or there is an active editor.
    virtual bool IsDocumentOpen() const = 0;
    virtual bool ProjectExists() const { return false; }
    // The folder chooser: true with Folder replaced by the chosen one.
    virtual bool SelectFolder(QString& Folder, const QString& Title) = 0;
    // A yes/no question; true for yes.
    virtual bool Confirm(const QString& Text) = 0;
    // A plain message.
    virtual void ShowMessage(const QString& Text) = 0;
    virtual QString DataFolder() const = 0;
    // The main window's record of the window's last place (FSearchFormLeft / FSearchFormTop).
    virtual void SetSearchFormPos(int /*Left*/, int /*Top*/) {}
    // Opens or closes the regular-expression workbench; nothing until it exists.
    virtual void ToggleRegExCreator() {}
    // A question with Yes and Cancel under Caption; true for Yes.
    virtual bool ConfirmYesCancel(const QString& /*Caption*/, const QString& Text) { return Confirm(Text); }
    // The replace count in the status bar's simple panel, cleared after five seconds.
    virtual void ShowReplaceResult(const QString& /*Text*/) {}
    // The floating replace tool window that carries a modal Replace on; nothing until it exists.
    virtual void ShowReplaceToolWindow() {}
    // The document of the active page of the active tab group (the Open files scope), or nil.
    virtual TQvMemo* ActiveViewEditor() const { return ActiveEditor(); }
    // The clipboard's text (empty when it holds none).
    virtual QString ClipboardText() const;
    // The active editor's outline: one "parent : name" entry per item, in document order.
    virtual QList<TFunctionListEntry> FunctionList(TQvMemo* /*Memo*/) const { return {}; }
    // An image of the toolbar image list; a null icon when there is none.
    virtual QIcon ToolbarImage(int /*Index*/) const { return QIcon(); }
};

class TSearchModalForm : public QDialog {
public:
    explicit TSearchModalForm(ISearchWindowHost& Host, QWidget* Parent = nullptr);
    ~TSearchModalForm() override;

    // ---- properties the openers set before showing
    bool ModalForm() const { return FModalForm; }
    void SetModalForm(bool Value) { FModalForm = Value; }
    bool GotoOnly = false;
    int GotoSelectIndex = -1;
    bool FindInFolder = false, FindInProject = false, ReplaceInFolder = false;
    int HexViewMode() const { return FHexViewMode; }
    void SetHexViewMode(int Value);
    // Proposes a position; the shown position is the one the showing sets.
    void SetPos(int nLeft, int nTop);
    int FormLeft = 0, FormTop = 0;
    // Shows the window on Page: modally (answers the modal result) or modelessly (answers 0).
    int ShowSearch(int Page);
    // The pixels per inch taken for the stored sizes; 0: the window's screen.
    double PixelsPerInch = 0;

    // ---- routines of the window
    void FindAllF(bool bCount);
    void FindAllR(bool bCount);
    void FindAllInFiles(bool bCount);
    void UpdateButtonsR();
    void UpdateButtonsInFiles();
    void cboFindFChange();
    void cboFindInFilesChange();
    void SaveState();
    void SaveHistory();
    void LoadHistory();
    void LoadFavorites();
    void AddToFavorites();
    void LoadOptions();
    void SetFindText();
    void SetSearchTexts();
    void SetSearchTextsInFiles();
    void ReplaceRest();
    bool IsDocumentOpen() const;
    QString TextToMarks(const QString& Text) const;
    bool HexSearch() const;
    int Opacity() const { return FOpacity; }
    int FavoritesCount() const { return FFavoritesCount; }
    int ActivePage() const;
    void SetActivePage(int Page);
    // The items of the find pick menu after its separator mf07, rebuilt from Expressions.XML.
    void LoadExpressionsMenu();

    // ---- commands
    void btnReplaceClick();
    void btnSkipReplaceClick();
    void btnReplaceAllClick();
    void btnReplaceInFilesClick();
    // Runs the replace prompt of the confirmation pass; tests replace it (answers the prompt's result).
    std::function<int(TReplacePrompt& Prompt)> OnReplacePrompt;
    // ---- the Go to page
    void EnableGotoControls();
    void FillBookmarkList();
    void FillFunctionList();
    void FilterFunctionList(const QString& SubStr);
    void GotoSelectedFunction();
    void btnGotoClick();
    void txtGotoLineChange();
    // Typing and pasting into the line field: the characters it keeps.
    bool GotoLineAccepts(QChar C) const;
    void PasteIntoGotoLine(const QString& Clipboard);
    // The whole outline of the document, sorted by its text.
    const QList<TFunctionListEntry>& FunctionEntries() const { return FFunctionList; }
    // The outline entries shown, in the list's order.
    QList<int> FShownFunctions;
    // The text an outline row shows: the name, and with a filter the parent part in brackets.
    QString FunctionSuffix(const TFunctionListEntry& Entry) const;
    void btnFindNextClick();
    void btnFindAllClick();
    void btnCountClick();
    void btnFindInFilesClick();
    void btnCountInFilesClick();
    void btnCancelClick();
    void btnShowLessTab1Click();
    // The window's height follows the page shown: a page with nothing to grow is as tall as its fields and
    // groups (the tallest page held the others over an empty band), the Go to page's lists take the height the
    // user gives them.
    void FitToPage();
    void mFavoritesAddClick();
    void mFavoritesRemoveClick();
    void mDeleteCurrentItemClick();
    void mFindClearAllClick();
    void mfEditClick();
    void mrEditClick();
    void mReplaceDeleteItemClick();
    void mReplaceClearAllClick();
    void popFindDetailsPopup();
    void popReplaceDetailsPopup();
    void popMoreFindPopup();
    void mDocClick();
    void mOpenFolderClick();
    void mDeleteFolderClick();
    void mAddFolderClick();
    void mEditFoldersClick();
    // Runs the multi-line editor; tests replace it (answers false for Cancel).
    std::function<bool(QString& Text)> OnEditMultiLine;
    // Runs the folder list dialog; tests replace it.
    std::function<bool(QString& Folders)> OnEditFolders;

    // ---- controls
    QTabBar* scToolPager1;
    QStackedWidget* FPages;
    QPushButton* btnShowLessTab1;
    // Find page
    QComboBox* cboFindF;
    QLabel* ElLabel12;
    QGroupBox *scGroupBox1, *scGroupBox9, *scGroupBox10;
    QCheckBox *cbCaseF, *cbWholeWordF, *cbSkipCommentsF, *cbSkipStringsF, *cbSkipTagsF, *cbRegExF, *cbUpF;
    QRadioButton *rbFindGlobal, *rbFindCursor, *rbFindSelection, *rbFindProcedure, *rbFindOpen;
    QRadioButton *rbListItemsFind, *rbHighlightItemsFind, *rbListAndHighlight;
    QPushButton *btnFindNext, *btnFindAll, *btnCount, *btnCancel;
    QToolButton *btnFindHex, *btnFindDetails, *btnFindRegExHelp;
    // Replace page
    QComboBox *cboFindR, *cboReplaceR;
    QLabel *ElLabel1, *ElLabel2;
    QGroupBox *scGroupBox2, *scGroupBox7, *scGroupBox8;
    QCheckBox *cbCaseR, *cbPreserveCaseR, *cbWholeWordR, *cbSkipCommentsR, *cbSkipStringsR, *cbSkipTagsR, *cbRegExR,
        *cbUpR;
    QRadioButton *rbReplaceGlobal, *rbReplaceCursor, *rbReplaceSelection, *rbReplaceProcedure, *rbReplaceOpen;
    QCheckBox *cbListItemsReplace, *cbResultBoxReplace, *cbPreview;
    QPushButton *btnReplace, *btnSkipReplace, *btnReplaceAll, *btnCountReplace, *btnCancelReplace;
    QToolButton *btnReplaceHexFind, *btnFindRDetails, *btnReplaceDetails, *btnReplaceFindRegExHelp,
        *btnReplaceRegExHelp;
    // Find in files page
    QComboBox *cboFindInFiles, *cboReplaceInFiles, *cboFolderInFiles, *cboTypesInFiles;
    QLabel *scLabel1, *scLabel2, *scLabel3, *scLabel4, *scLabel5;
    QGroupBox *scGroupBox3, *scGroupBox4, *scGroupBox5, *scGroupBox6;
    QCheckBox *cbMatchCaseInFiles, *cbPreserveCaseInFiles, *cbMatchWordInFiles, *cbSkipTagsInFiles, *cbRegExInFiles;
    QRadioButton *rbFindInDocuments, *rbFindInProject, *rbFindInFolder;
    QCheckBox *cbListItemsInFiles, *cbResultBoxInFiles, *cbPreviewReplaceInFiles;
    QCheckBox *cbIncludeSubFoldersInFiles, *cbBackupToSameFolder, *cbBackupToFolder;
    QToolButton *btnFolderInFiles;
    QPushButton *btnFindInFiles, *btnReplaceInFiles, *btnCountInFiles, *btnCancelInFiles;
    QToolButton *btnFindInFilesDetails, *btnReplaceInFilesDetails, *btnFindInFilesRegExHelp,
        *btnReplaceInFilesRegExHelp;
    // Go to page (its commands come with the Search menu)
    QRadioButton *rbLine, *rbBookmark, *rbFunctions;
    QLineEdit *txtGotoLine, *EditFind;
    QListWidget *ListBoxBookmarks, *ListBoxFunctions;
    QCheckBox* cbExtendSelection;
    QPushButton *btnGoto, *btnGotoCancel;
    // Menus
    QMenu *popFindDetails, *popReplaceDetails, *popMoreFind, *popMoreReplace, *popFolder;
    QAction *mFavoritesAdd, *mFavoritesRemove, *mDeleteCurrentItem, *mFindClearAll, *mFindEdit;
    QAction *mReplaceDeleteItem, *mReplaceClearAll, *mReplaceEdit;
    QAction *mRegexCreator, *mf07;
    QAction *mDoc, *mOpenFolder, *mDeleteFolder, *mAddFolder, *mEditFolders;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void done(int Result) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    void BuildFindPage();
    void BuildReplacePage();
    void BuildInFilesPage();
    void BuildGotoPage();
    void BuildMenus();
    void ConnectTwins();
    QComboBox* NewField(bool Find, bool Replace, QCheckBox* const* RegExBox, bool HexFilter);
    QString Text(const char* Section, const char* Key, const char* Design) const;
    void SetLanguage();
    void UpdateTitle(int Page);
    void SetFindPageTexts(bool KeepAccelerators);
    void SetReplacePageTexts(bool KeepAccelerators);
    void SetInFilesPageTexts(bool KeepAccelerators);
    void SetGotoTexts(bool KeepAccelerators);
    void SetPageTexts(int Page, bool KeepAccelerators);
    void PageChanging(int From, int To);
    void PageChanged(int Page);
    void RefreshPage(int Page);
    void FormShow();
    void FormClose();
    double Scale() const;
    bool FillRecordFindAll(int Page, bool bCount);
    void RunFindAll(int Page, bool bCount);
    bool EditMultiLine(QString& Text);
    void RuleB(int Page);
    void RegExClicked(int Page);
    void OptionTwin(QCheckBox* Clicked, QCheckBox* Twin, const char* Key, bool SetNew);
    void ScopeClicked(int Page, int Scope);
    void MoveBehindFavorites(QComboBox* Field);
    QComboBox* PageFindField() const;
    QComboBox* PageReplaceField() const;
    void FolderRefresh();
    void CloseDroppedLists();
    void ReadFindFields(QComboBox* Field);
    void ArrangeReplaceButtons();
    void FillRecordReplace();
    bool FillRecordReplaceAll();
    void FillRecordReplaceInFiles();
    QString InFilesTypes() const;
    void FillInFilesScope(TAdvSearchOptions& o) const;
    void ConfirmationPass(TQvMemo* Memo, bool SelectionScope, bool Column, int X, int Y, int SX, int SY, int EX, int EY,
                          bool& EndedAtOnce);
    void AfterReplaceStep(TQvMemo* Memo);
    void TakeFocusBack();
    void ConnectGotoPage();
    void EnterGotoPage();
    // A language text, else the English Default.
    QString WindowText(const char* Section, const char* Key, const char* Default) const;
    bool GotoEventFilter(QObject* Watched, QEvent* Event);
    QWidget* FindMenuAnchor() const;

    ISearchWindowHost& FHost;
    bool FModalForm = true;
    int FHexViewMode = 0;
    QString FFindString;
    int FScopeIndexFind = 0;
    int FFavoritesCount = 0;
    int FDialogHeight = 0, FDialogShrinkHeight = 0;
    // The Go to page's height while another page is shown; the page fitted last.
    int FGotoHeight = 0, FFittedPage = -1;
    int FMRUMax = 10;
    int FOpacity = 255;
    bool FShrunk = false;
    bool FShowing = false;
    bool FClosedByCommand = false;
    int FLastPage = 0;
    QPointer<QWidget> FocusedObject;
    QList<QComboBox*> FFindFields;
    QString FReplaceString;
    int FOldCurX = -1;
    QString FOldSelection;
    QList<TFunctionListEntry> FFunctionList;
};
