// The find bar: the borderless bar in the main window's dock panel PanelFindBar, one for the whole run. Its find,
// replace and folder rows hand the bar's state to the search share (TMainSearch) and call its operations; it
// keeps the boxes' histories and favourites, the help menus, its texts and its own keys.
#pragma once

#include "SearchBarHost.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QComboBox;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class QAction;
class QKeyEvent;

class TSearchForm : public QWidget
{
    Q_OBJECT
public:
    enum TScope { scGlobal, scCursor, scSelection, scProcedure, scDocuments, scProject, scFolder };
    // The image numbers of the toolbar image list the bar uses.
    enum TImage { imgClose = 91, imgDetails = 107, imgHex = 46, imgRegExHelp = 165, imgUp = 101, imgCount = 145,
                  imgPreview = 21, imgFolder = 1, imgSubFolders = 94, imgFavorite = 203, imgHistory = 195 };

    explicit TSearchForm(ISearchBarHost& Host, QWidget* Parent = nullptr);
    ~TSearchForm() override;

    // ---- the controls
    QWidget* ElPanel1;
    QToolBar *ToolBarFind, *ToolBarReplace, *ToolbarFolder;
    QToolButton* btnClose;
    QComboBox *cboFind, *cboReplace, *cboScope, *cboFolderInFiles, *cboTypesInFiles;
    QToolButton *btnFindDetails, *btnRegExHelp, *btnReplaceDetails, *btnRegExHelpReplace, *btnFolderInFiles;
    QToolButton *cbCase, *cbWholeWord, *cbRegEx, *cbSkipStrings, *cbSkipComments, *cbSkipTags, *cbFindAllHighlight,
        *cbFindAllList, *cbPreserveCase, *cbReplaceAllDialog, *cbReplaceAllList, *cbIncludeSubFoldersInFiles,
        *cbBackupToSameFolder, *cbBackupToFolder;
    QToolButton *btnFindNext, *btnFindAll, *btnFindUp, *btnCount, *btnReplace, *btnReplaceAll, *btnReplaceUp,
        *btnPreview;
    QWidget* RzSpacer1;
    QMenu *popFolder, *popFindDetails, *popReplaceDetails, *popRegExHelp, *popRegExReplaceHelp;
    QAction *mOpen, *mDoc, *mDeleteFolder, *mAddFolder, *mEditFolders;
    QAction *mFindEdit, *mFavoritesAdd, *mFavoritesRemove, *mDeleteCurrentItem, *mFindClearAll;
    QAction *mReplaceEdit, *mReplaceDeleteItem, *mReplaceClearAll;
    QAction *mRegexCreator, *m07;
    // The eleven insert items of the expression help menu, in menu order.
    std::vector<QAction*> RegExInsertItems;

    // ---- state
    QString FAutoCompleteText;
    QString FClipText;
    int FFavoritesCount = 0;
    bool FFindOnly = false;
    int FHexViewMode = 0;
    int FMRUMax = 100;
    QPointer<QWidget> FocusedObject;
    int FScopeIndex = 0;
    bool FindInFiles() const { return FFindInFiles; }
    void SetFindInFiles(bool Value) { FFindInFiles = Value; }
    bool FindInProject() const { return FFindInProject; }
    void SetFindInProject(bool Value) { FFindInProject = Value; }
    bool FindOnly() const { return FFindOnly; }
    void SetFindOnly(bool Value) { FFindOnly = Value; }
    int HexViewMode() const { return FHexViewMode; }
    // Hex mode as the main window switches it: 0 off, 1 two digits per character, 2 four; Down is the hex
    // toggle's start state.
    void SetHexMode(int Mode, bool Down);
    // The hex toggle is the details button showing the hex image; down when that button is down.
    bool HexToggleDown() const;
    bool InHexMode() const { return FHexMode; }
    // The find box was tinted by a failed find.
    bool FindTinted() const { return FTinted; }
    // The selection the bar's last find step left, and whether that step was an expression step that found an
    // empty match at the caret: a replace only replaces that selection.
    struct TFoundRange {
        QPointer<QObject> Memo;
        int StartX = 0, StartY = 0, EndX = 0, EndY = 0;
        QString Text;
    };
    const TFoundRange& LastFound() const { return FLastFound; }

    // ---- operations
    void FormShow();
    void FormHide();
    void FormResize();
    void FindChange(bool bNew);
    bool FindNext();
    int DoFind(bool bUp);
    void SetFindOptions(bool bUp, bool bCount);
    void RunFindAll(bool bCount);
    bool ReplaceAndFindNext(bool bUp);
    void RunReplaceAll(bool bPreview);
    void SetFindText();
    void SetReplaceText();
    void SetSearchTexts();
    void SaveOptions();
    void SetHeight(bool bRepace, bool bReopen);
    // The rows the layout flags ask for (the opener's step).
    void ApplyLayout();
    void SetLanguage();
    void SetOptions();
    // The run over documents or files started (false) or ended (true).
    void EnableSearchFormButtons(bool bEnable);

    void btnFindNextClick();
    void btnFindUpClick();
    void btnFindAllClick();
    void btnCountClick();
    void btnReplaceClick();
    void btnReplaceUpClick();
    void btnReplaceAllClick();
    void btnPreviewClick();
    void btnCloseClick();
    void cboFindChange();
    void cboReplaceChange();
    void cboScopeChange();
    void cboScopeCloseUp();
    void cbRegExClick();
    void cbPreserveCaseClick();
    void cbOptionClick();
    void cboFolderInFilesChange();
    void cboFolderInFilesCloseUp();
    void cboTypesInFilesChange();
    void cboTypesInFilesSelect();
    void mOpenClick();
    void mDocClick();
    void mDeleteFolderClick();
    void mAddFolderClick();
    void mEditFoldersClick();

    // ---- histories, favourites and menus (SearchFormHistory.cpp)
    void FillMRU();
    void SaveMRU(bool bFolder, bool bTypes);
    void SaveFolderMRU();
    void SaveFileTypesMRU();
    void AddToComboMRU(QComboBox* ACombo, bool bReplaceCombo);
    void MoveToTop(QComboBox* Combo, bool bReplaceCombo);
    static int IndexOfComboItem(const QComboBox* Combo, const QString& Text);
    void RemoveComboItem(QComboBox* Combo, const QString& Text);
    // Row: the highlighted entry of the dropped-down list, -1 for none.
    void DeleteDroppedItem(QComboBox* Combo, int Row = -1);
    void LoadFavorites();
    void mFavoritesAddClick();
    void mFavoritesRemoveClick();
    void mDeleteCurrentItemClick();
    void mFindClearAllClick();
    void mReplaceDeleteItemClick();
    void mReplaceClearAllClick();
    void popFindDetailsPopup();
    void popReplaceDetailsPopup();
    void btnFindMemoClick();
    void btnReplaceMemoClick();
    void popRegExHelpPopup();
    void popRegExHelpClick(QAction* Item);
    void LoadExpressions();
    void popRegExReplaceHelpClick(QAction* Item);
    // The entries' captions of a box (the main window's closing history reads them).
    QStringList Items(const QComboBox* Combo) const;

    // ---- keys (SearchFormKeys.cpp); true when the key was swallowed
    bool FormKeyDown(QKeyEvent* Key);
    void FormKeyUp();
    bool cboFindKeyDown(QKeyEvent* Key);
    bool cboReplaceKeyDown(QKeyEvent* Key);
    bool cboFindKeyUp(QKeyEvent* Key);
    bool cboReplaceKeyUp(QKeyEvent* Key);
    bool cboFindKeyPress(QKeyEvent* Key);
    bool cboReplaceKeyPress(QKeyEvent* Key);

    // Every scope caption as designed.
    static QString DesignedScope(int Index);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void BuildRows();
    void BuildMenus();
    QToolButton* AddToggle(QToolBar* Row, const char* Name, const QString& Caption, int Group = 0);
    QToolButton* AddButton(QToolBar* Row, const char* Name, const QString& Caption, int Image);
    void ToggleGroupClicked(QToolButton* Button);
    bool BoxKeyDown(QComboBox* Box, QKeyEvent* Key, bool bReplace);
    bool BoxKeyUp(QComboBox* Box, QKeyEvent* Key, bool bReplace);
    void EnterQuestion(bool bReplace);
    bool BoxHasKey(QObject* Watched, QComboBox* Box) const;
    QObject* FKeyTarget = nullptr;
    int Scope() const;
    void SetScope(int Index);
    // The active editor, or nil when the active control is no editor.
    class TQvMemo* Memo() const;
    bool AnyDocument() const;
    QString FindBoxText() const;
    QString ReplaceBoxText() const;
    void SetBoxText(QComboBox* Box, const QString& Text);
    void Tint(bool On);
    // A text of the box in text form, decoded from hex when the toggle is down and it is hex text.
    QString DecodedText(const QString& BoxText, bool bFallback) const;
    bool SelectProcedure(class TQvMemo* M, bool bCopyBounds);
    // The options find all and replace all both take from the toggles and the folder row.
    void FillRunOptions(TAdvSearchOptions& o) const;
    void RememberFound(int Result, bool bRegEx);
    bool SelectionIsLastFound(class TQvMemo* M) const;
    bool ReadBool(const char* Key, bool Default) const;
    int ReadInt(const char* Section, const char* Key, int Default) const;
    QString ReadStr(const char* Section, const char* Key, const QString& Default) const;
    QString T(const char* Section, const char* Key) const;

    ISearchBarHost& FHost;
    bool FFindInFiles = false;
    bool FFindInProject = false;
    bool FHexMode = false;
    bool FTinted = false;
    bool FFindFromCaret = false;
    bool FEnabled = true;
    TFoundRange FLastFound;
    // The procedure the last find step selected.
    TFoundRange FProcedure;
    bool FProcedureSelected = false;
    std::vector<std::vector<QToolButton*>> FGroups;
    QHash<QToolButton*, int> FGroupOf;
    QHash<QWidget*, QAction*> FRowActions;
};
