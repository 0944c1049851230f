// The window's commands, enabling, option boxes, histories, state and keys.
#include "SearchModalForm.h"
#include "platform/ScreenFit.h"

#include "app/search/MainSearch.h"
#include "platform/Exception.h"
#include "app/search/dialogs/ManageFoldersUnit.h"
#include "app/dialogs/MemoForm.h"
#include "app/search/fields/SearchExpressions.h"
#include "app/search/fields/SearchHistory.h"
#include "app/search/fields/SearchTextForms.h"
#include "common/QvIniFiles.h"
#include "QvMemoControl/control/QvMemo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace SearchModalCommands_cpp {
const QString SFind = QStringLiteral("Find");
const QString SReplace = QStringLiteral("Replace");
const QString SInFiles = QStringLiteral("FindInFiles");
const QString SSearch = QStringLiteral("Search");
const QString SWindow = QStringLiteral("Window");
const QString SCustomize = QStringLiteral("Customize");

// Gives the settings text of a flag; LoadOptions reads it back with ReadBool.
QString Bool(bool B)
{
    return B ? QStringLiteral("1") : QStringLiteral("0");
}
}  // namespace SearchModalCommands_cpp

using namespace SearchModalCommands_cpp;

// ---- the pages

int TSearchModalForm::ActivePage() const
{
    return scToolPager1->currentIndex();
}

// A tab bar reports nothing when its index stays the same, so for the page already shown the entry
// work is run directly. Otherwise the change of index sets it off.
void TSearchModalForm::SetActivePage(int Page)
{
    if (Page == ActivePage())
        PageChanged(Page);
    else
        scToolPager1->setCurrentIndex(Page);
}

// Every page other than 1 and 2 yields the Find page's field, the Go to page included, so callers
// need no null check.
QComboBox* TSearchModalForm::PageFindField() const
{
    const int Page = ActivePage();
    return Page == 1 ? cboFindR : Page == 2 ? cboFindInFiles : cboFindF;
}

QComboBox* TSearchModalForm::PageReplaceField() const
{
    return ActivePage() == 1 ? cboReplaceR : cboReplaceInFiles;
}

// Brings a page's buttons up to date without entering it. Unlike PageChanged, page 2 also gets its
// folder controls set, and page 3 only has its marked lines filled in, leaving mode and focus
// alone.
void TSearchModalForm::RefreshPage(int Page)
{
    switch (Page) {
    case 0: cboFindFChange(); break;
    case 1: UpdateButtonsR(); break;
    case 2: cboFindInFilesChange(); break;
    case 3:
        // A list that already has entries is kept; only an empty one is filled.
        if (ListBoxBookmarks->count() == 0)
            FillBookmarkList();
        break;
    default: break;
    }
}

// Carries the typed texts from the page being left to the one being entered, so a user can switch
// from Find to Replace without typing again. The find text travels between pages 0, 1 and 2; the
// replace text only between 1 and 2, since page 0 has no such field.
void TSearchModalForm::PageChanging(int From, int To)
{
    // Done before the early return, so that leaving for the Go to page is handled too.
    SetPageTexts(From, false);
    // Source has three entries, so page 3 must not get past this test.
    if (From > 2 || To > 2 || From == To)
        return;
    QComboBox* Source[] = {cboFindF, cboFindR, cboFindInFiles};
    Source[To]->setEditText(Source[From]->currentText());
    if (From == 2 && To == 1)
        cboReplaceR->setEditText(cboReplaceInFiles->currentText());
    if (From == 1 && To == 2)
        cboReplaceInFiles->setEditText(cboReplaceR->currentText());
}

void TSearchModalForm::PageChanged(int Page)
{
    SetPageTexts(Page, true);
    switch (Page) {
    case 0: cboFindFChange(); break;
    case 1: UpdateButtonsR(); break;
    case 2: UpdateButtonsInFiles(); break;
    case 3: EnterGotoPage(); break;
    default: break;
    }
}

bool TSearchModalForm::IsDocumentOpen() const
{
    return FHost.IsDocumentOpen();
}

// Only btnFindHex is read. A click on either hex button sets the other, so the answer holds for
// the Find and the Replace page alike.
bool TSearchModalForm::HexSearch() const
{
    return FHexViewMode > 0 && btnFindHex->isChecked();
}

// Value 0 is text editing; FormShow passes 1 for an editor in binary mode and 2 for any other hex
// view. The hex buttons keep their checked state while hidden, which is why HexSearch tests the
// mode as well as the button.
void TSearchModalForm::SetHexViewMode(int Value)
{
    FHexViewMode = Value;
    btnFindHex->setVisible(Value > 0);
    btnReplaceHexFind->setVisible(Value > 0);
    for (QToolButton* B : {btnFindDetails, btnFindRegExHelp, btnFindRDetails, btnReplaceFindRegExHelp, btnReplaceDetails,
                           btnReplaceRegExHelp, btnFindInFilesDetails, btnFindInFilesRegExHelp, btnReplaceInFilesDetails,
                           btnReplaceInFilesRegExHelp})
        B->setVisible(Value <= 0);
}

// ---- enabling

void TSearchModalForm::cboFindFChange()
{
    if (ActivePage() != 0)
        return;
    const bool Text = !cboFindF->currentText().isEmpty();
    const bool Open = rbFindOpen->isChecked();
    bool Find, All;
    // In a hex search Find Next is off for the open-documents scope, while Find All and Count need
    // only a text. In a text search all three need a text and an open document.
    if (HexSearch()) {
        Find = !Open && Text;
        All = Text;
    } else {
        Find = All = Text && IsDocumentOpen();
    }
    btnFindNext->setEnabled(Find);
    btnFindAll->setEnabled(All);
    btnCount->setEnabled(All);
}

// Outside hex mode an empty replace text is allowed, so matches can be replaced by nothing. In hex
// mode both fields must be filled, and single replaces are off for the open-documents scope. The
// test is on the mode, not on the hex button.
void TSearchModalForm::UpdateButtonsR()
{
    const bool Find = !cboFindR->currentText().isEmpty();
    const bool Both = Find && !cboReplaceR->currentText().isEmpty();
    bool Count, Replace, ReplaceAll;
    if (FHexViewMode <= 0) {
        Count = Replace = ReplaceAll = Find && IsDocumentOpen();
    } else {
        Count = Find;
        Replace = !rbReplaceOpen->isChecked() && Both;
        ReplaceAll = Both;
    }
    btnCountReplace->setEnabled(Count);
    btnReplace->setEnabled(Replace);
    btnSkipReplace->setEnabled(Replace);
    btnReplaceAll->setEnabled(ReplaceAll);
    // Marks the search as new, so that the next btnFindNextClick hands its text over again instead
    // of continuing the old search.
    FHost.Search().SetFindNew(true);
}

// Sets the in-files page after a change of text, folder or scope. Folder, file types, subfolders
// and backup count only for a search on disk, so these controls are disabled for the open
// documents. The three commands need a find text, and in the folder scope a folder, in the project
// scope an existing project.
void TSearchModalForm::cboFindInFilesChange()
{
    const bool Folder = rbFindInFolder->isChecked();
    const bool Project = rbFindInProject->isChecked();
    const bool FolderControls = Folder || Project;
    for (QWidget* W : std::initializer_list<QWidget*>{cboFolderInFiles, btnFolderInFiles, cboTypesInFiles,
                                                      cbIncludeSubFoldersInFiles, cbBackupToSameFolder, cbBackupToFolder})
        W->setEnabled(FolderControls);
    // An empty folder field takes the first entry of its history before the buttons are judged, so
    // that choosing the folder scope can enable them at once.
    if (Folder && cboFolderInFiles->currentText().isEmpty() && cboFolderInFiles->count() > 0)
        cboFolderInFiles->setCurrentIndex(0);
    const bool Find = !cboFindInFiles->currentText().isEmpty();
    bool On;
    if (Folder)
        On = Find && !cboFolderInFiles->currentText().isEmpty();
    else if (Project)
        On = Find && FHost.ProjectExists();
    else
        On = Find;
    btnFindInFiles->setEnabled(On);
    btnCountInFiles->setEnabled(On);
    btnReplaceInFiles->setEnabled(On);
    FHost.Search().SetFindNew(true);
}

// Judges the three command buttons only; the folder controls and the fallback to the first folder
// belong to cboFindInFilesChange.
void TSearchModalForm::UpdateButtonsInFiles()
{
    const bool Find = !cboFindInFiles->currentText().isEmpty();
    bool On;
    if (rbFindInFolder->isChecked())
        On = Find && !cboFolderInFiles->currentText().isEmpty();
    else if (rbFindInProject->isChecked())
        On = Find && FHost.ProjectExists();
    else
        On = Find && IsDocumentOpen();
    btnFindInFiles->setEnabled(On);
    btnCountInFiles->setEnabled(On);
    btnReplaceInFiles->setEnabled(On);
    FHost.Search().SetFindNew(true);
}

// ---- option boxes and scope buttons

void TSearchModalForm::OptionTwin(QCheckBox* Clicked, QCheckBox* Twin, const char* Key, bool SetNew)
{
    Twin->setChecked(Clicked->isChecked());
    TCustomIniFile& Ini = FHost.Settings();
    Ini.WriteString(SFind, QString::fromLatin1(Key), Bool(Clicked->isChecked()));
    Ini.WriteString(SReplace, QString::fromLatin1(Key), Bool(Clicked->isChecked()));
    if (SetNew)
        FHost.Search().SetFindNew(true);
}

// Applies a change of a regular expression box. It reads the box and does not set it, so callers
// that change the box in code, such as LoadOptions and the saved expressions menu, must check it
// first and then call this.
void TSearchModalForm::RegExClicked(int Page)
{
    TMainSearch& S = FHost.Search();
    const bool Editor = FHost.ActiveEditor() != nullptr;
    // The in-files page has no twin and its own key. Switching on turns the marks in both fields
    // into escapes and disables Skip Tags and Whole Word, which do not go with an expression;
    // switching off enables them again and leaves the texts as they are.
    if (Page == 2) {
        FHost.Settings().WriteString(SInFiles, QStringLiteral("RegEx"), Bool(cbRegExInFiles->isChecked()));
        if (cbRegExInFiles->isChecked())
            for (QComboBox* C : {cboFindInFiles, cboReplaceInFiles})
                C->setEditText(MarksToEscapes(C->currentText()));
        cbSkipTagsInFiles->setEnabled(!cbRegExInFiles->isChecked());
        cbMatchWordInFiles->setEnabled(!cbRegExInFiles->isChecked());
        return;
    }
    QCheckBox* Box = Page == 0 ? cbRegExF : cbRegExR;
    const bool On = Box->isChecked();
    OptionTwin(Box, Page == 0 ? cbRegExR : cbRegExF, "RegEx", false);
    if (Editor)
        S.SetFindNew(true);
    if (Page == 0) {
        // Only the frRegExp bit is added or taken out; the other find options keep their values.
        S.SetFindOptions(On ? TQvFindOptions(S.FindOptions() | frRegExp) : TQvFindOptions(S.FindOptions() & ~frRegExp));
        S.AdvSearchOpt.bRegular = On;
    }
    if (Editor) {
        QCheckBox* Boxes[2][5] = {{cbCaseF, cbWholeWordF, cbSkipTagsF, cbSkipCommentsF, cbSkipStringsF},
                                  {cbCaseR, cbWholeWordR, cbSkipTagsR, cbSkipCommentsR, cbSkipStringsR}};
        // The case box does not depend on expressions: on the Find page it stays enabled, on the
        // Replace page it follows Preserve Case. The other four are off while expressions are on.
        // Only the boxes of the given page are touched here.
        Boxes[Page][0]->setEnabled(Page == 0 || !cbPreserveCaseR->isChecked());
        for (int I = 1; I < 5; ++I)
            Boxes[Page][I]->setEnabled(!On);
    }
    // The visible text is rewritten to match the new mode: escapes while expressions are on, marks
    // while they are off. On the Replace page that includes the replace field.
    const QList<QComboBox*> Fields = Page == 0 ? QList<QComboBox*>{cboFindF} : QList<QComboBox*>{cboFindR, cboReplaceR};
    for (QComboBox* C : Fields)
        C->setEditText(On ? MarksToEscapes(C->currentText()) : EscapesToMarks(C->currentText()));
}

// Mirrors a scope choice to the other page; 1 - Page turns 0 into 1 and 1 into 0. Both rows must
// list the scopes in the same order, since the column number is also what FScopeIndexFind holds
// and SaveState stores: 0 global, 1 cursor, 2 selection, 3 procedure, 4 open documents.
void TSearchModalForm::ScopeClicked(int Page, int Scope)
{
    QRadioButton* Buttons[2][5] = {{rbFindGlobal, rbFindCursor, rbFindSelection, rbFindProcedure, rbFindOpen},
                                   {rbReplaceGlobal, rbReplaceCursor, rbReplaceSelection, rbReplaceProcedure, rbReplaceOpen}};
    Buttons[1 - Page][Scope]->setChecked(Buttons[Page][Scope]->isChecked());
    FScopeIndexFind = Scope;
    if (Page == 0)
        cboFindFChange();
    else
        UpdateButtonsR();
}

// Wires the option boxes and scope buttons to their settings keys. All connections use clicked,
// which only the user's action emits, so LoadOptions can set the boxes with setChecked without
// writing anything back through these handlers.
void TSearchModalForm::ConnectTwins()
{
    struct Twin {
        QCheckBox *F, *R;
        const char* Key;
        bool New;
    };
    const Twin Twins[] = {{cbCaseF, cbCaseR, "Case", true},           {cbWholeWordF, cbWholeWordR, "WholeWords", true},
                          {cbSkipTagsF, cbSkipTagsR, "SkipTags", true}, {cbSkipCommentsF, cbSkipCommentsR, "SkipComments", true},
                          {cbSkipStringsF, cbSkipStringsR, "SkipStrings", true}, {cbUpF, cbUpR, "Up", false}};
    // T is captured by value because the Twins array is gone once this method returns, while the
    // handlers live on.
    for (const Twin& T : Twins) {
        connect(T.F, &QCheckBox::clicked, this, [this, T] { OptionTwin(T.F, T.R, T.Key, T.New); });
        connect(T.R, &QCheckBox::clicked, this, [this, T] { OptionTwin(T.R, T.F, T.Key, T.New); });
    }
    connect(cbRegExF, &QCheckBox::clicked, this, [this] { RegExClicked(0); });
    connect(cbRegExR, &QCheckBox::clicked, this, [this] { RegExClicked(1); });
    connect(cbRegExInFiles, &QCheckBox::clicked, this, [this] { RegExClicked(2); });
    connect(cbPreserveCaseR, &QCheckBox::clicked, this, [this] {
        FHost.Settings().WriteString(SReplace, QStringLiteral("PreserveCase"), Bool(cbPreserveCaseR->isChecked()));
        cbCaseR->setEnabled(!cbPreserveCaseR->isChecked());
        FHost.Search().SetFindNew(true);
    });
    const std::pair<QCheckBox*, const char*> ReplaceOutputs[] = {
        {cbPreview, "Preview"}, {cbResultBoxReplace, "ResultBox"}, {cbListItemsReplace, "ListItems"}};
    // Box = Box copies the names of the structured binding into the closure; the arrays they come
    // from are local.
    for (const auto& [Box, Key] : ReplaceOutputs)
        connect(Box, &QCheckBox::clicked, this, [this, Box = Box, Key = Key] {
            FHost.Settings().WriteString(SReplace, QString::fromLatin1(Key), Bool(Box->isChecked()));
        });
    const std::pair<QCheckBox*, const char*> InFiles[] = {
        {cbMatchCaseInFiles, "Case"}, {cbMatchWordInFiles, "WholeWords"}, {cbSkipTagsInFiles, "SkipTags"},
        {cbPreviewReplaceInFiles, "Preview"}, {cbResultBoxInFiles, "ResultBox"}, {cbListItemsInFiles, "ListItems"}};
    for (const auto& [Box, Key] : InFiles)
        connect(Box, &QCheckBox::clicked, this, [this, Box = Box, Key = Key] {
            FHost.Settings().WriteString(SInFiles, QString::fromLatin1(Key), Bool(Box->isChecked()));
        });
    // The subfolder choice of the in-files page is kept under [Replace], where LoadOptions and
    // SaveState also look for it.
    connect(cbIncludeSubFoldersInFiles, &QCheckBox::clicked, this, [this] {
        FHost.Settings().WriteString(SReplace, QStringLiteral("SubFolders"), Bool(cbIncludeSubFoldersInFiles->isChecked()));
    });
    connect(cbPreserveCaseInFiles, &QCheckBox::clicked, this, [this] {
        FHost.Settings().WriteString(SInFiles, QStringLiteral("PreserveCase"), Bool(cbPreserveCaseInFiles->isChecked()));
        cbMatchCaseInFiles->setEnabled(!cbPreserveCaseInFiles->isChecked());
    });
    QRadioButton* Scopes[2][5] = {{rbFindGlobal, rbFindCursor, rbFindSelection, rbFindProcedure, rbFindOpen},
                                  {rbReplaceGlobal, rbReplaceCursor, rbReplaceSelection, rbReplaceProcedure, rbReplaceOpen}};
    for (int Page = 0; Page < 2; ++Page)
        for (int Scope = 0; Scope < 5; ++Scope)
            connect(Scopes[Page][Scope], &QRadioButton::clicked, this, [this, Page, Scope] { ScopeClicked(Page, Scope); });
    // Each hex button sets its partner and then refreshes its own page's buttons, because the hex
    // state changes which commands are allowed.
    connect(btnFindHex, &QToolButton::clicked, this, [this] { btnReplaceHexFind->setChecked(btnFindHex->isChecked()); cboFindFChange(); });
    connect(btnReplaceHexFind, &QToolButton::clicked, this, [this] { btnFindHex->setChecked(btnReplaceHexFind->isChecked()); UpdateButtonsR(); });
    // Two flags hold three choices: list only is 1 and 0, highlight only 0 and 1, both 1 and 1.
    // Each handler writes both keys, so that no flag of an earlier choice is left over.
    connect(rbListItemsFind, &QRadioButton::clicked, this, [this] {
        FHost.Settings().WriteString(SFind, QStringLiteral("ShowFindAllList"), QStringLiteral("1"));
        FHost.Settings().WriteString(SFind, QStringLiteral("ShowFindAllHighlight"), QStringLiteral("0"));
    });
    connect(rbHighlightItemsFind, &QRadioButton::clicked, this, [this] {
        FHost.Settings().WriteString(SFind, QStringLiteral("ShowFindAllHighlight"), QStringLiteral("1"));
        FHost.Settings().WriteString(SFind, QStringLiteral("ShowFindAllList"), QStringLiteral("0"));
    });
    connect(rbListAndHighlight, &QRadioButton::clicked, this, [this] {
        FHost.Settings().WriteString(SFind, QStringLiteral("ShowFindAllHighlight"), QStringLiteral("1"));
        FHost.Settings().WriteString(SFind, QStringLiteral("ShowFindAllList"), QStringLiteral("1"));
    });
    // The three scopes share two flags: InOpen for documents, InFolder for a folder, and the
    // project when both are 0. LoadOptions tests InFolder first, so at most one of them may be 1.
    connect(rbFindInDocuments, &QRadioButton::clicked, this, [this] {
        FHost.Settings().WriteString(SInFiles, QStringLiteral("InOpen"), QStringLiteral("1"));
        FHost.Settings().WriteString(SInFiles, QStringLiteral("InFolder"), QStringLiteral("0"));
        cboFindInFilesChange();
    });
    connect(rbFindInFolder, &QRadioButton::clicked, this, [this] {
        FHost.Settings().WriteString(SInFiles, QStringLiteral("InFolder"), QStringLiteral("1"));
        FHost.Settings().WriteString(SInFiles, QStringLiteral("InOpen"), QStringLiteral("0"));
        cboFindInFilesChange();
    });
    connect(rbFindInProject, &QRadioButton::clicked, this, [this] {
        FHost.Settings().WriteString(SInFiles, QStringLiteral("InFolder"), QStringLiteral("0"));
        FHost.Settings().WriteString(SInFiles, QStringLiteral("InOpen"), QStringLiteral("0"));
        cboFindInFilesChange();
    });
}

// ---- hand-off of the texts

void TSearchModalForm::SetFindText()
{
    QString T = DisplayToText((ActivePage() == 0 ? cboFindF : cboFindR)->currentText());
    if (HexSearch()) {
        // Blanks between digits are allowed, and an odd count is filled up at the end: "41 4"
        // becomes "414" and then "4140".
        T.remove(QChar(u' '));
        if (T.size() % 2)
            T += QChar(u'0');
        bool Ok = IsHexText(T);
        // The width passed on is 2 in mode 1 and 4 in mode 2.
        if (Ok)
            T = HexToText(T, 2 * FHexViewMode, &Ok);
        if (!Ok)
            throw Exception(QStringLiteral("The text to find is no hexadecimal number."));
    }
    FHost.Search().SetFindText(T);
}

// Hands over both texts of the Replace page. In a hex search each field is judged by itself:
// hexadecimal text is converted, anything else goes over as typed. Unlike SetFindText this throws
// nothing of its own.
void TSearchModalForm::SetSearchTexts()
{
    QString F = DisplayToText(cboFindR->currentText());
    QString R = DisplayToText(cboReplaceR->currentText());
    if (HexSearch())
        for (QString* T : {&F, &R})
            if (IsHexText(*T)) {
                T->remove(QChar(u' '));
                if (T->size() % 2)
                    *T += QChar(u'0');
                *T = HexToText(*T, 2 * FHexViewMode);
            }
    FHost.Search().SetFindText(F);
    FHost.Search().SetReplaceText(R);
}

// The in-files page knows no hex search, so its texts are only turned from display form into real
// text.
void TSearchModalForm::SetSearchTextsInFiles()
{
    FHost.Search().SetFindText(DisplayToText(cboFindInFiles->currentText()));
    FHost.Search().SetReplaceText(DisplayToText(cboReplaceInFiles->currentText()));
}

QString TSearchModalForm::TextToMarks(const QString& Text) const
{
    return TextToDisplay(Text);
}

// ---- the find commands

void TSearchModalForm::btnFindNextClick()
{
    TMainSearch& S = FHost.Search();
    TQvMemo* Memo = FHost.ActiveEditor();
    try {
        TQvFindOptions O = 0;
        if (cbCaseF->isChecked()) O |= frCase;
        if (cbWholeWordF->isChecked()) O |= frWord;
        if (cbSkipTagsF->isChecked()) O |= frSkipTags;
        if (cbSkipStringsF->isChecked()) O |= frSkipStrings;
        if (cbSkipCommentsF->isChecked()) O |= frSkipComments;
        if (cbRegExF->isChecked()) O |= frRegExp;
        S.SetFindOptions(O);
        // A new search clears the remembered text, so that the comparison below sees a difference
        // and the record is filled again even if the user typed the same text.
        if (S.FindNew()) {
            FFindString.clear();
            SetFindText();
        }
        if (FModalForm || cboFindF->currentText() != FFindString) {
            MoveToTop(*cboFindF, FFavoritesCount, false);
            if (FModalForm)
                hide();
            S.SetFindNew(true);
            SetFindText();
            if (Memo) {
                // The selection is the range to search in these two scopes, so it is kept, or made
                // from the current procedure. It must be ready before the search starts.
                if (rbFindSelection->isChecked() || rbFindProcedure->isChecked()) {
                    if (rbFindProcedure->isChecked())
                        Memo->acnSelectCurrentProcedure();
                } else {
                    Memo->ClearSelection(true);
                }
            }
            const bool H = HexSearch();
            TAdvSearchOptions& o = S.AdvSearchOpt;
            // A hex search compares exactly: case counts, and the word, expression and skip
            // options are off in the record whatever their boxes show.
            o.bCase = cbCaseF->isChecked() || H;
            o.bMatchWord = cbWholeWordF->isChecked() && !H;
            o.bRegular = cbRegExF->isChecked() && !H;
            o.bSkipTags = cbSkipTagsF->isChecked() && !H;
            o.bSkipComments = cbSkipCommentsF->isChecked() && !H;
            o.bSkipStrings = cbSkipStringsF->isChecked() && !H;
            o.bUp = cbUpF->isChecked();
            // The record is shared with replace, count and in-files commands, so what those may
            // have left behind is reset here.
            o.bReplace = o.bPreview = o.bPreviewRun = o.bCount = false;
            o.bBackup = o.bBackToFile = o.bBackToFolder = false;
            o.bCurrent = !(rbFindSelection->isChecked() || rbFindCursor->isChecked());
            o.bAllOpen = rbFindOpen->isChecked();
            o.bAllOpenCurrentView = FHost.Settings().ReadBool(SSearch, QStringLiteral("AllCurrentDocumentView"), false);
            o.bFolder = o.bProject = false;
            o.bFromSelection = rbFindSelection->isChecked() || rbFindProcedure->isChecked();
            o.bFromCursor = rbFindCursor->isChecked();
            o.bProcedure = rbFindProcedure->isChecked();
            o.bSubFolders = false;
            o.sFileTypes.clear();
            o.sFind.clear();
            o.sReplace.clear();
            o.sFolder.clear();
            o.bExtendedSearch = false;
            o.bListItemsFound = o.bListItemsReplaced = o.bResultDialog = o.bHighlightItemsFound = false;
        }
        if (Memo)
            S.FindNextInMemo(cbUpF->isChecked(), true, true, false, false);
        // Remembered after the search, so that a search which threw is not taken for a finished
        // one on the next press.
        FFindString = cboFindF->currentText();
        SaveState();
        if (FModalForm) {
            // The modal window may be hidden by now, and FormClose ignores a hidden window unless
            // this flag is set. Without it neither size nor place would be stored.
            FClosedByCommand = true;
            done(QDialog::Accepted);
        }
    } catch (const Exception& E) {
        FHost.ShowMessage(E.Message());
        // The modal window may have been hidden before the exception came; it is shown again so
        // the user can correct the text.
        if (FModalForm && !isVisible())
            show();
    }
}

// History and state are saved before the search, so the text is kept even if RunFindAll refuses it
// or ends early.
void TSearchModalForm::btnFindAllClick()
{
    MoveToTop(*cboFindF, FFavoritesCount, false);
    SaveState();
    FindAllF(false);
}

// Serves the Count buttons of both pages. Counting leaves a modal window open, since RunFindAll
// hides and closes it only for a real search.
void TSearchModalForm::btnCountClick()
{
    if (ActivePage() != 0)
        FindAllR(true);
    else
        FindAllF(true);
    SaveState();
}

void TSearchModalForm::btnFindInFilesClick()
{
    FindAllInFiles(false);
    SaveState();
    // The search may have brought another window to the front; the floating window takes the focus
    // back.
    if (!FModalForm)
        activateWindow();
}

void TSearchModalForm::btnCountInFilesClick()
{
    FindAllInFiles(true);
    SaveState();
    if (!FModalForm)
        activateWindow();
}

// Saves the state as the commands do, so a cancelled window still keeps its histories. The flag
// lets FormClose store the geometry in any case.
void TSearchModalForm::btnCancelClick()
{
    SaveState();
    FClosedByCommand = true;
    done(QDialog::Rejected);
}

// Puts the find text into the record, with escapes expanded where the page and scope call for it.
// It reads the scope flags of the record, so callers must fill those first. An editor in binary
// mode does not count as a text editor, and its text stays unexpanded.
void TSearchModalForm::RuleB(int Page)
{
    TMainSearch& S = FHost.Search();
    TAdvSearchOptions& o = S.AdvSearchOpt;
    QString Find = DisplayToText(S.FindText());
    TQvMemo* Memo = FHost.ActiveEditor();
    const bool TextEditor = Memo && !Memo->BinaryMode();
    bool Expand = false;
    if (Page == 0)
        Expand = cbRegExF->isChecked() && (o.bProject || o.bFolder || (o.bCurrent && TextEditor));
    else if (Page == 1)
        // Escapes are expanded only in an expression search: a plain "C:\temp" is searched as typed.
        Expand = cbRegExR->isChecked() && o.bCurrent && TextEditor;
    else
        Expand = cbRegExInFiles->isChecked() && (o.bAllOpen || o.bProject || o.bFolder);
    if (Expand)
        TMainSearch::ProcessRegExReplace(Find);
    o.sFind = Find;
}

// Fills the shared record for Find All and Count of the Find page (0) or the Replace page (1).
// Returns false only when the procedure scope finds no procedure around the caret; the caller must
// then give up, because the scope and the find text are not complete.
bool TSearchModalForm::FillRecordFindAll(int Page, bool bCount)
{
    TMainSearch& S = FHost.Search();
    TAdvSearchOptions& o = S.AdvSearchOpt;
    const bool H = HexSearch();
    const bool P0 = Page == 0;
    o.bCase = (P0 ? cbCaseF : cbCaseR)->isChecked() || H;
    o.bMatchWord = (P0 ? cbWholeWordF : cbWholeWordR)->isChecked() && !H;
    o.bRegular = (P0 ? cbRegExF : cbRegExR)->isChecked() && !H;
    o.bSkipTags = (P0 ? cbSkipTagsF : cbSkipTagsR)->isChecked() && !H;
    o.bSkipComments = (P0 ? cbSkipCommentsF : cbSkipCommentsR)->isChecked() && !H;
    o.bSkipStrings = (P0 ? cbSkipStringsF : cbSkipStringsR)->isChecked() && !H;
    // Searching upwards is taken over from the Find page only.
    o.bUp = P0 && cbUpF->isChecked();
    o.bReplace = o.bPreview = o.bPreviewRun = false;
    o.bCount = bCount;
    o.bBackup = o.bBackToFile = o.bBackToFolder = false;
    o.bAllOpenCurrentView = FHost.Settings().ReadBool(SSearch, QStringLiteral("AllCurrentDocumentView"), false);
    o.bFolder = o.bProject = false;
    o.bSubFolders = false;
    o.sFileTypes.clear();
    o.sReplace.clear();
    o.sFolder.clear();
    o.bExtendedSearch = true;
    const bool List = rbListItemsFind->isChecked() || rbListAndHighlight->isChecked();
    const bool Light = rbHighlightItemsFind->isChecked() || rbListAndHighlight->isChecked();
    // Listing and highlighting belong to the Find page, result list and result dialog to the
    // Replace page. A count turns all four off, as it only needs the number.
    o.bListItemsFound = P0 && List && !bCount;
    o.bHighlightItemsFound = P0 && Light && !bCount;
    o.bListItemsReplaced = !P0 && cbListItemsReplace->isChecked() && !bCount;
    o.bResultDialog = !P0 && cbResultBoxReplace->isChecked() && !bCount;
    // Scope rule A.
    QRadioButton* Global = P0 ? rbFindGlobal : rbReplaceGlobal;
    o.bCurrent = Global->isChecked();
    o.bAllOpen = o.bFromSelection = o.bFromCursor = o.bProcedure = false;
    // These stay at -1 unless the procedure scope below notes the user's selection in them.
    o.SelStartX = o.SelStartY = o.SelEndX = o.SelEndY = -1;
    if ((P0 ? rbFindOpen : rbReplaceOpen)->isChecked()) {
        o.bAllOpen = true;
    } else if ((P0 ? rbFindSelection : rbReplaceSelection)->isChecked()) {
        o.bCurrent = o.bFromSelection = true;
    } else if ((P0 ? rbFindCursor : rbReplaceCursor)->isChecked()) {
        o.bCurrent = o.bFromCursor = true;
    } else if ((P0 ? rbFindProcedure : rbReplaceProcedure)->isChecked()) {
        if (TQvMemo* Memo = FHost.ActiveEditor()) {
            // The user's selection has to be read before the procedure is selected, which replaces
            // it.
            o.SelStartX = Memo->SelStartX();
            o.SelStartY = Memo->SelStartY();
            o.SelEndX = Memo->SelEndX();
            o.SelEndY = Memo->SelEndY();
            Memo->acnSelectCurrentProcedure();
            // Start and end at the same place mean that nothing was selected, so there is no
            // procedure to search.
            if (Memo->SelStartX() == Memo->SelEndX() && Memo->SelStartY() == Memo->SelEndY())
                return false;
        }
        o.bCurrent = o.bFromSelection = o.bProcedure = true;
    }
    // Comes last because RuleB reads the scope flags set above.
    RuleB(Page);
    return true;
}

void TSearchModalForm::FindAllF(bool bCount)
{
    RunFindAll(0, bCount);
}

// Runs Find All or Count for page 0 or 1: hand over the text, fill the record, hide a modal
// window, search, close. A bad hex text or a missing procedure returns early with the window still
// open.
void TSearchModalForm::RunFindAll(int Page, bool bCount)
{
    TMainSearch& S = FHost.Search();
    // The Find page's own field is moved up by btnFindAllClick; for the Replace page it happens
    // here.
    if (Page == 1)
        MoveBehindFavorites(cboFindR);
    try {
        SetFindText();
    } catch (const Exception& E) {
        FHost.ShowMessage(E.Message());
        return;
    }
    // The record is filled before a modal window hides: a Procedure scope without a method ends the command
    // with the window still shown.
    if (!FillRecordFindAll(Page, bCount))
        return;
    if (!bCount && FModalForm)
        hide();
    TQvMemo* Memo = FHost.ActiveEditor();
    const bool P0 = Page == 0;
    // The cursor and selection scopes search the active editor directly, and a procedure counts as
    // a selection because FillRecordFindAll has selected it. The global and open-documents scopes
    // go through OnAdvancedSearch, which works from the record, and do nothing if no handler is
    // set.
    if ((P0 ? rbFindCursor : rbReplaceCursor)->isChecked())
        S.FindAllInMemo(true, false, bCount);
    else if ((P0 ? rbFindSelection : rbReplaceSelection)->isChecked() || (P0 ? rbFindProcedure : rbReplaceProcedure)->isChecked()) {
        if (Memo)
            S.FindAllInMemo(false, true, bCount);
    } else if (S.OnAdvancedSearch)
        S.OnAdvancedSearch();
    if (!bCount && FModalForm) {
        FClosedByCommand = true;
        done(QDialog::Accepted);
    }
}

// Moves the current text to the front of the history, right behind the favourites. With 3
// favourites an entry at 5 moves to 3, while one at 1 is a favourite and stays. A text that is not
// in the list gives a negative index and is not added here.
void TSearchModalForm::MoveBehindFavorites(QComboBox* Field)
{
    const QString T = Field->currentText();
    const int I = IndexOfComboItem(*Field, T);
    if (I >= FFavoritesCount) {
        RemoveComboEntry(*Field, I);
        InsertComboEntry(*Field, FFavoritesCount, T, SearchHistory::HistoryImage);
        // Removing and inserting entries can change what the edit field shows, so the text is put
        // back.
        Field->setEditText(T);
    }
}

void TSearchModalForm::FindAllR(bool bCount)
{
    RunFindAll(1, bCount);
}

// The file types of the in-files page. An empty mask would match nothing: an empty field means every file.
QString TSearchModalForm::InFilesTypes() const
{
    // The field is lowered first, so "*.CPP" gives "*.cpp"; blanks alone count as empty and give
    // "*.*".
    const QString Types = cboTypesInFiles->currentText().toLower();
    return Types.trimmed().isEmpty() ? QStringLiteral("*.*") : Types;
}

// Where the in-files page's Find and Replace run: open documents, a folder or the project, with its types.
void TSearchModalForm::FillInFilesScope(TAdvSearchOptions& o) const
{
    o.bCurrent = false;
    o.bAllOpen = rbFindInDocuments->isChecked();
    o.bAllOpenCurrentView = FHost.Settings().ReadBool(SSearch, QStringLiteral("AllCurrentDocumentView"), false);
    o.bFolder = rbFindInFolder->isChecked();
    o.bProject = rbFindInProject->isChecked();
    o.bFromSelection = o.bFromCursor = false;
    o.bSubFolders = cbIncludeSubFoldersInFiles->isChecked();
    o.sFileTypes = InFilesTypes();
    o.sFolder = cboFolderInFiles->currentText();
}

// Finds or counts across documents, a folder or the project. It borrows the shared record, so
// OnAdvancedSearch has to be done with it when it returns: the saved copy is put back right after.
void TSearchModalForm::FindAllInFiles(bool bCount)
{
    TMainSearch& S = FHost.Search();
    if (!bCount && FModalForm)
        hide();
    MoveBehindFavorites(cboFindInFiles);
    // Copied before any change, so that a later Find Next or Replace sees its own options and not
    // those of the in-files page. The shared find and replace texts are not part of the copy and
    // stay changed.
    const TAdvSearchOptions Saved = S.AdvSearchOpt;
    SetSearchTextsInFiles();
    TAdvSearchOptions& o = S.AdvSearchOpt;
    o.bCase = cbMatchCaseInFiles->isChecked();
    o.bMatchWord = cbMatchWordInFiles->isChecked();
    o.bRegular = cbRegExInFiles->isChecked();
    o.bSkipTags = cbSkipTagsInFiles->isChecked();
    o.bUp = false;
    o.bReplace = o.bPreview = o.bPreviewRun = false;
    o.bCount = bCount;
    o.bBackup = o.bBackToFile = o.bBackToFolder = false;
    FillInFilesScope(o);
    o.sReplace.clear();
    o.bExtendedSearch = true;
    o.bListItemsFound = false;
    o.bListItemsReplaced = cbListItemsInFiles->isChecked() && !bCount;
    o.bResultDialog = cbResultBoxInFiles->isChecked() && !bCount;
    o.bHighlightItemsFound = false;
    // Needs the scope that FillInFilesScope has just set.
    RuleB(2);
    if (S.OnAdvancedSearch)
        S.OnAdvancedSearch();
    S.AdvSearchOpt = Saved;
    if (!bCount && FModalForm) {
        FClosedByCommand = true;
        done(QDialog::Accepted);
    }
}

// Replaces the remaining matches in the current document from the caret on. The scope is fixed,
// whatever scope button is checked, and the texts are those the search share already holds, not
// the present contents of the fields. The options come from the Replace page, with the same hex
// rule as for finding.
void TSearchModalForm::ReplaceRest()
{
    TMainSearch& S = FHost.Search();
    TAdvSearchOptions& o = S.AdvSearchOpt;
    const bool H = HexSearch();
    o.bUp = cbUpR->isChecked();
    o.bReplace = true;
    o.bCount = o.bPreview = o.bPreviewRun = false;
    o.bCase = cbCaseR->isChecked() || H;
    o.bMatchWord = cbWholeWordR->isChecked() && !H;
    o.bRegular = cbRegExR->isChecked() && !H;
    o.bSkipTags = cbSkipTagsR->isChecked() && !H;
    o.bSkipComments = cbSkipCommentsR->isChecked() && !H;
    o.bSkipStrings = cbSkipStringsR->isChecked() && !H;
    o.bBackup = o.bBackToFile = o.bBackToFolder = false;
    o.bCurrent = true;
    o.bAllOpen = false;
    o.bAllOpenCurrentView = FHost.Settings().ReadBool(SSearch, QStringLiteral("AllCurrentDocumentView"), false);
    o.bProject = o.bFolder = o.bFromSelection = false;
    o.bFromCursor = true;
    o.sFind = DisplayToText(S.FindText());
    o.sReplace = DisplayToText(S.ReplaceText());
    o.bListItemsFound = o.bListItemsReplaced = o.bResultDialog = o.bHighlightItemsFound = false;
    S.ReplaceAllInMemo(false, false);
}

// Switches between the full and the reduced layout and then puts the focus into the main field of
// the page. FormShow also calls it, with FShrunk cleared, to shrink a newly shown window again.
void TSearchModalForm::btnShowLessTab1Click()
{
    // The reduced layout keeps the fields and the command buttons: the option groups of every page go.
    const QList<QGroupBox*> Groups = {scGroupBox1, scGroupBox9, scGroupBox10, scGroupBox2, scGroupBox7, scGroupBox8,
                                      scGroupBox3, scGroupBox4, scGroupBox5, scGroupBox6};
    if (!FShrunk) {
        // Kept so that growing restores the old height; FormClose also stores this value instead
        // of the reduced one.
        FDialogHeight = height();
        FShrunk = true;
        btnShowLessTab1->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
        for (QGroupBox* G : Groups)
            G->setVisible(false);
        // Down to the lowest field or button of the page shown.
        int Bottom = 0;
        // Fields inside group boxes do not count, as the groups are hidden. isVisibleTo asks about
        // visibility relative to the pages and does not depend on the window itself being on
        // screen.
        for (QWidget* W : FPages->currentWidget()->findChildren<QWidget*>())
            if (W->isVisibleTo(FPages) && !qobject_cast<QGroupBox*>(W->parentWidget()) &&
                (qobject_cast<QComboBox*>(W) || qobject_cast<QPushButton*>(W) || qobject_cast<QLineEdit*>(W)))
                Bottom = qMax(Bottom, W->mapTo(FPages, QPoint(0, W->height())).y());
        // The part outside the pages is kept, and the pages shrink to their lowest control plus a
        // margin of 12. A window of 500 with pages of 400 and a lowest edge at 120 becomes 500 -
        // 400 + 120 + 12 = 232.
        FDialogShrinkHeight = height() - FPages->height() + Bottom + 12;
        setFixedHeight(FDialogShrinkHeight);
    } else {
        FShrunk = false;
        btnShowLessTab1->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
        for (QGroupBox* G : Groups)
            G->setVisible(true);
        // setFixedHeight pinned both limits to the reduced height; they must be lifted before
        // resize, which would otherwise be held to it.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        resize(width(), FDialogHeight);
        FitToPage();
    }
    const QString Less = FHost.ActiveLanguageText(QStringLiteral("FindReplace"), QString::fromLatin1(FShrunk ? "231" : "230"));
    // The caption names what the next click does. Without a translation the English words are
    // used.
    btnShowLessTab1->setText(!Less.isEmpty() ? Less : FShrunk ? QStringLiteral("Show more") : QStringLiteral("Show less"));
    const int Page = ActivePage();
    QWidget* W = Page == 3 ? static_cast<QWidget*>(txtGotoLine) : Page == 2 ? cboFindInFiles : Page == 1 ? cboFindR : cboFindF;
    W->setFocus();
}

// ---- histories and favourites

void TSearchModalForm::LoadHistory()
{
    TCustomIniFile& Ini = FHost.Settings();
    // The window's lists go by its own flag: the find bar's NewBR says nothing about how these were written.
    const bool FormFeed = Ini.ReadBool(SSearch, QStringLiteral("NewBR_M"), false);
    const bool Blank = Ini.ReadBool(SCustomize, QStringLiteral("ReplaceFieldBlank"), false);
    struct Load {
        QComboBox* Field;
        const QString& Section;
        const char* List;
        const char* Last;
        bool Replace;
    };
    const Load Loads[] = {{cboFindF, SFind, "FindMRU", "FindString", false},
                          {cboFindR, SReplace, "FindMRU", "FindString", false},
                          {cboReplaceR, SReplace, "ReplaceMRU", "ReplaceString", true},
                          {cboFindInFiles, SInFiles, "FindMRU", "FindString", false},
                          {cboReplaceInFiles, SInFiles, "ReplaceMRU", "ReplaceString", true}};
    for (const Load& L : Loads) {
        LoadComboHistory(*L.Field, Ini, L.Section, QString::fromLatin1(L.List), FormFeed);
        // The last text is only a fallback for a field the history left empty. With
        // ReplaceFieldBlank on, the two replace fields stay empty.
        if (L.Field->currentText().isEmpty() && L.Field->count() > 0 && !(L.Replace && Blank)) {
            QString Last = StoredToDisplay(Ini.ReadString(L.Section, QString::fromLatin1(L.Last), QString()));
            // Without the flag, character 0x07 in the stored text is turned back into "|".
            if (!FormFeed)
                Last.replace(QChar(0x07), QChar(u'|'));
            L.Field->setEditText(Last);
        }
    }
    LoadComboPlainList(*cboFolderInFiles, Ini, SReplace, QStringLiteral("FolderMRU"), FormFeed, false);
    LoadComboPlainList(*cboTypesInFiles, Ini, SReplace, QStringLiteral("FileTypesMRU"), FormFeed, false);
    cboFolderInFiles->setEditText(QString());
    cboTypesInFiles->setEditText(QStringLiteral("*.*"));
    if (!FormFeed) {
        // SaveHistory passes FMRUMax on as its limit, so it has to be read first. The flag is
        // written last, when the lists are already in the new form.
        FMRUMax = HistoryLimit(Ini);
        SaveHistory();
        Ini.WriteString(SSearch, QStringLiteral("NewBR_M"), QStringLiteral("1"));
    }
}

// Writes all lists under the keys LoadHistory reads. The find fields pass the number of
// favourites, so those leading entries can be told from the history; the replace fields have no
// favourites and pass 0. Folders and file types are kept under [Replace].
void TSearchModalForm::SaveHistory()
{
    TCustomIniFile& Ini = FHost.Settings();
    SaveComboHistory(*cboFindF, Ini, SFind, QStringLiteral("FindMRU"), QStringLiteral("FindString"), FFavoritesCount, false, FMRUMax);
    SaveComboHistory(*cboFindR, Ini, SReplace, QStringLiteral("FindMRU"), QStringLiteral("FindString"), FFavoritesCount, false, FMRUMax);
    SaveComboHistory(*cboReplaceR, Ini, SReplace, QStringLiteral("ReplaceMRU"), QStringLiteral("ReplaceString"), 0, true, FMRUMax);
    SaveComboHistory(*cboFindInFiles, Ini, SInFiles, QStringLiteral("FindMRU"), QStringLiteral("FindString"), FFavoritesCount, false, FMRUMax);
    SaveComboHistory(*cboReplaceInFiles, Ini, SInFiles, QStringLiteral("ReplaceMRU"), QStringLiteral("ReplaceString"), 0, true, FMRUMax);
    SaveComboPlainList(*cboFolderInFiles, Ini, SReplace, QStringLiteral("FolderMRU"), FMRUMax);
    SaveComboPlainList(*cboTypesInFiles, Ini, SReplace, QStringLiteral("FileTypesMRU"), FMRUMax);
}

// FFavoritesCount is the number of favourites at the top of every find field: entries below that
// index are favourites, the rest is history. Moving, saving and the menus rely on it, so it must
// change together with the lists.
void TSearchModalForm::LoadFavorites()
{
    FFavoritesCount = LoadFavoritesInto(FFindFields, ReadFavorites(FHost.Settings()));
}

// Puts the current text on top of the stored favourites and of every find field. Neither an empty
// text nor a present favourite is turned away here; popFindDetailsPopup keeps the menu entry
// disabled for both.
void TSearchModalForm::AddToFavorites()
{
    const int Page = ActivePage();
    const QString T = Page == 0 ? cboFindF->currentText() : Page == 1 ? cboFindR->currentText()
                      : Page == 2 ? cboFindInFiles->currentText() : QString();
    QStringList Favs = ReadFavorites(FHost.Settings());
    Favs.prepend(T);
    WriteFavorites(FHost.Settings(), Favs);
    for (QComboBox* C : FFindFields) {
        const int I = IndexOfComboItem(*C, T);
        // An existing history entry is taken out first, so that the text does not appear twice.
        if (I >= 0)
            RemoveComboEntry(*C, I);
        InsertComboEntry(*C, 0, T, SearchHistory::FavoriteImage);
    }
    ++FFavoritesCount;
}

void TSearchModalForm::mFavoritesAddClick()
{
    AddToFavorites();
}

// Turns the current favourite back into a history entry. The stored list is searched ignoring case
// and only the first match goes; a text that is no favourite changes nothing.
void TSearchModalForm::mFavoritesRemoveClick()
{
    QStringList Favs = ReadFavorites(FHost.Settings());
    const QString T = PageFindField()->currentText();
    int At = -1;
    for (int I = 0; I < Favs.size(); ++I)
        if (Favs[I].compare(T, Qt::CaseInsensitive) == 0) {
            At = I;
            break;
        }
    if (At < 0)
        return;
    Favs.removeAt(At);
    // Counted down before the loop, so that the entry lands right behind the favourites that are
    // left: with 3 favourites the two others hold 0 and 1, and the text goes to 2.
    --FFavoritesCount;
    for (QComboBox* C : FFindFields) {
        const int I = IndexOfComboItem(*C, T);
        if (I >= 0) {
            RemoveComboEntry(*C, I);
            InsertComboEntry(*C, FFavoritesCount, T, SearchHistory::HistoryImage);
        }
    }
    WriteFavorites(FHost.Settings(), Favs);
    // Reloading from the shortened list brings the fields and the count back into agreement.
    FFavoritesCount = LoadFavoritesInto(FFindFields, Favs);
}

// The text leaves the favourites first, since a stored favourite would come back with the next
// loading. After that it is deleted from every find field, not only from the one shown.
void TSearchModalForm::mDeleteCurrentItemClick()
{
    mFavoritesRemoveClick();
    const QString T = PageFindField()->currentText();
    for (QComboBox* C : FFindFields)
        DeleteComboItem(*C, T, -1);
}

// Clears the history of the shown page's find field and its stored list, after a confirmation. The
// other pages keep theirs.
void TSearchModalForm::mFindClearAllClick()
{
    if (!FHost.Confirm(Text("Messages", "176", "Clear the find history?")))
        return;
    QComboBox* F = PageFindField();
    F->setEditText(QString());
    F->clear();
    const int Page = ActivePage();
    const QString& Section = Page == 1 ? SReplace : Page == 2 ? SInFiles : SFind;
    FHost.Settings().WriteString(Section, QStringLiteral("FindMRU"), QString());
    // clear() removed the favourites along with the history, so they are loaded again; clearing
    // never deletes a stored favourite.
    FFavoritesCount = LoadFavoritesInto(FFindFields, ReadFavorites(FHost.Settings()));
}

// Sets the menu for the current text. With 2 favourites, index 0 or 1 offers Remove, while an
// index from 2 up or a text not in the list offers Add. An empty text can only be edited.
void TSearchModalForm::popFindDetailsPopup()
{
    QComboBox* F = PageFindField();
    const QString T = F->currentText();
    const int E = IndexOfComboItem(*F, T);
    const bool Fav = E >= 0 && E < FFavoritesCount;
    mFavoritesAdd->setEnabled(!T.isEmpty() && !Fav);
    mFavoritesRemove->setEnabled(!T.isEmpty() && Fav);
    mDeleteCurrentItem->setEnabled(!T.isEmpty());
    mFindEdit->setEnabled(true);
}

void TSearchModalForm::popReplaceDetailsPopup()
{
    mReplaceDeleteItem->setEnabled(!PageReplaceField()->currentText().isEmpty());
}

void TSearchModalForm::mReplaceDeleteItemClick()
{
    QComboBox* R = PageReplaceField();
    if (!R->currentText().isEmpty())
        DeleteComboItem(*R, R->currentText(), -1);
}

// Replace fields hold no favourites, so nothing has to be loaded again after clearing.
void TSearchModalForm::mReplaceClearAllClick()
{
    if (!FHost.Confirm(Text("Messages", "175", "Clear the replace history?")))
        return;
    QComboBox* R = PageReplaceField();
    R->setEditText(QString());
    R->clear();
    FHost.Settings().WriteString(ActivePage() == 1 ? SReplace : SInFiles, QStringLiteral("ReplaceMRU"), QString());
}

// Lets the user edit Text in several lines; OnEditMultiLine takes the place of the dialog when it
// is set. With the built-in dialog Text changes only if the user accepts, and callers use it only
// on true.
bool TSearchModalForm::EditMultiLine(QString& Text)
{
    if (OnEditMultiLine)
        return OnEditMultiLine(Text);
    TMemoForm Memo(this);
    Memo.SetText(Text);
    if (Memo.exec() != QDialog::Accepted)
        return false;
    Text = Memo.Text();
    return true;
}

// The field shows the display form, so the text is converted before editing and converted back
// afterwards. The page's buttons are then refreshed, as the text may have become empty or stopped
// being so.
void TSearchModalForm::mfEditClick()
{
    const int Page = ActivePage();
    QComboBox* F = Page == 0 ? cboFindF : Page == 1 ? cboFindR : cboFindInFiles;
    QString T = DisplayToText(F->currentText());
    if (EditMultiLine(T)) {
        F->setEditText(TextToDisplay(T));
        RefreshPage(Page == 0 ? 0 : Page == 1 ? 1 : 2);
        F->setFocus();
    }
}

void TSearchModalForm::mrEditClick()
{
    QComboBox* R = ActivePage() == 1 ? cboReplaceR : cboReplaceInFiles;
    QString T = DisplayToText(R->currentText());
    if (EditMultiLine(T)) {
        R->setEditText(TextToDisplay(T));
        R == cboReplaceR ? UpdateButtonsR() : cboFindInFilesChange();
        R->setFocus();
    }
    UpdateButtonsR();
}

void TSearchModalForm::popMoreFindPopup()
{
    LoadExpressionsMenu();
}

// Rebuilds the saved expressions behind mf07, the last fixed entry, each time the menu opens, so
// that changes in the file show up at once. Whatever follows mf07 is taken to be left from the
// last opening; a new fixed entry must therefore go before it.
void TSearchModalForm::LoadExpressionsMenu()
{
    QList<QAction*> Items = popMoreFind->actions();
    while (!Items.isEmpty() && Items.last() != mf07) {
        QAction* A = Items.takeLast();
        popMoreFind->removeAction(A);
        // removeAction only takes the entry out of the menu, so the action has to be freed
        // separately.
        A->deleteLater();
    }
    for (const TSavedExpression& E : ReadSavedExpressions(SavedExpressionsFile(FHost.DataFolder()))) {
        QAction* A = popMoreFind->addAction(E.Caption);
        // The texts are copied into the handler, because the list they come from lasts only for
        // the loop. The page is asked for at the click, not when the menu is built.
        connect(A, &QAction::triggered, this, [this, Find = E.Find, Replace = E.Replace] {
            const int Page = ActivePage();
            if (Page == 1) {
                cboFindR->setEditText(Find);
                cboReplaceR->setEditText(Replace);
            } else if (Page == 2) {
                cboFindInFiles->setEditText(Find);
                cboReplaceInFiles->setEditText(Replace);
            } else {
                cboFindF->setEditText(Find);
            }
            QCheckBox* Box = Page == 1 ? cbRegExR : Page == 2 ? cbRegExInFiles : cbRegExF;
            // setChecked emits no clicked signal, so the work of a click is called directly. It
            // comes after the texts are set, because it converts what the fields hold to escapes.
            if (!Box->isChecked()) {
                Box->setChecked(true);
                RegExClicked(Page);
            }
            RefreshPage(Page);
            PageFindField()->setFocus();
        });
    }
}

// ---- the folder menu

void TSearchModalForm::FolderRefresh()
{
    const bool On = !cboFindInFiles->currentText().isEmpty() && !cboFolderInFiles->currentText().isEmpty();
    btnCountInFiles->setEnabled(On);
    btnFindInFiles->setEnabled(On);
}

// Takes the folder of the active document. A document not yet saved has no path, and the field
// then stays as it is.
void TSearchModalForm::mDocClick()
{
    TQvMemo* Memo = FHost.ActiveEditor();
    if (!Memo || Memo->FilePath().isEmpty())
        return;
    const QString Dir = QFileInfo(Memo->FilePath()).path();
    if (Dir.isEmpty())
        return;
    cboFolderInFiles->setEditText(Dir);
    FolderRefresh();
}

void TSearchModalForm::mOpenFolderClick()
{
    QString Dir = cboFolderInFiles->currentText();
    if (FHost.SelectFolder(Dir, QString())) {
        cboFolderInFiles->setEditText(Dir);
        FolderRefresh();
    }
}

// Removes the folder from the list, matched ignoring case, and empties the field. The stored list
// follows when SaveHistory next runs.
void TSearchModalForm::mDeleteFolderClick()
{
    const int I = IndexOfComboItemNoCase(*cboFolderInFiles, cboFolderInFiles->currentText());
    if (I >= 0)
        RemoveComboEntry(*cboFolderInFiles, I);
    cboFolderInFiles->setEditText(QString());
}

// Several folders share the field, separated by semicolons: "C:\a" with "D:\b" picked becomes
// "C:\a;D:\b". The menu caption passed along loses its "&" mnemonic mark.
void TSearchModalForm::mAddFolderClick()
{
    QString Dir = cboFolderInFiles->currentText();
    if (FHost.SelectFolder(Dir, mAddFolder->text().remove(QChar(u'&')))) {
        cboFolderInFiles->setEditText(cboFolderInFiles->currentText() + QChar(u';') + Dir);
        FolderRefresh();
    }
}

// Edits the folder list as one text. A handler in OnEditFolders takes the place of the built-in
// dialog, and its false leaves the field unchanged.
void TSearchModalForm::mEditFoldersClick()
{
    QString Folders = cboFolderInFiles->currentText();
    if (OnEditFolders) {
        if (!OnEditFolders(Folders))
            return;
    } else {
        TSearchDialogLook Look;
        // A missing translation gives an empty text, for which the dialog's own default is used.
        Look.ReadWideString = [this](const QString& S, const QString& K, const QString& D) {
            const QString T = FHost.LanguageText(S, K);
            return T.isEmpty() ? D : T;
        };
        TManageFoldersForm Form(Look, this);
        Form.SetFolders(Folders);
        Form.OnSelectFolder = [this](QString& Dir) { return FHost.SelectFolder(Dir, QString()); };
        Form.exec();
        Folders = Form.Folders();
    }
    cboFolderInFiles->setEditText(Folders);
}

// ---- showing, options, closing, state

double TSearchModalForm::Scale() const
{
    double Dpi = PixelsPerInch;
    if (Dpi <= 0) {
        const QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen();
        Dpi = Screen ? Screen->logicalDotsPerInch() : 96;
    }
    return Dpi > 0 ? Dpi / 96.0 : 1.0;
}

// Shows the window on a page; a number outside 0 to 3 keeps the present one. A modal window blocks
// and gives the dialog's result, a floating one returns 0 at once.
int TSearchModalForm::ShowSearch(int Page)
{
    if (Page >= 0 && Page <= 3) {
        // With the pager's signals blocked its change handlers do not run, so the last page, the
        // page stack and the title are set by hand. The entry work follows in FormShow.
        const QSignalBlocker Blocker(scToolPager1);
        FLastPage = Page;
        scToolPager1->setCurrentIndex(Page);
        FPages->setCurrentIndex(Page);
        UpdateTitle(Page);
    }
    if (FModalForm)
        return exec();
    show();
    raise();
    activateWindow();
    return 0;
}

void TSearchModalForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // A spontaneous show event comes from the window system, as when a minimized window is
    // restored. It must not reset the fields, options and place.
    if (!Event->spontaneous())
        FormShow();
}

// Fits the window's height to the page shown. The three search pages are held to the height they
// need, while the Go to page with its lists may grow, and its height is remembered when it is
// left.
void TSearchModalForm::FitToPage()
{
    const int Page = FPages->currentIndex();
    // The pages not shown get an ignored height, so that the tallest of them does not set the size
    // of the whole stack.
    for (int P = 0; P < FPages->count(); ++P)
        FPages->widget(P)->setSizePolicy(QSizePolicy::Preferred, P == Page ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    // FFittedPage names the page fitted last and is updated even in the reduced layout, where the
    // height is fixed and nothing else may change.
    const int Left = FFittedPage;
    FFittedPage = Page;
    if (FShrunk)
        return;
    if (Left == 3)
        FGotoHeight = height();
    // The pager's own hint is cached by the window's layout until its next pass: asked now, it must be new.
    FPages->updateGeometry();
    if (layout()) {
        layout()->invalidate();
        layout()->activate();
    }
    // The limit left by a search page has to go before the window can grow. It only ever grows
    // here: a remembered height of 600 widens a window of 400, but 300 leaves it alone.
    if (Page == 3) {
        setMaximumHeight(QWIDGETSIZE_MAX);
        if (FGotoHeight > height())
            resize(width(), FGotoHeight);
        return;
    }
    const int Fit = std::max(sizeHint().height(), minimumSizeHint().height());
    // The maximum stops the user from pulling empty space below the page; the width stays free.
    setMaximumHeight(Fit);
    resize(width(), Fit);
}

// Prepares the window at each showing: size and place, hex mode, captions, options, then the page
// to open with its focus. The order matters: the hex mode decides which buttons are judged, the
// options must be loaded before the selection scope is forced, and the height is fitted last, when
// all controls have their final state.
void TSearchModalForm::FormShow()
{
    TCustomIniFile& Ini = FHost.Settings();
    const double Sc = Scale();
    QWidget* Main = FHost.MainWindow();
    const QRect M = Main ? Main->frameGeometry() : QRect(0, 0, 0, 0);
    FClosedByCommand = false;
    // The stored height is the window's; the page shown fits it below.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    const int StoredH = Ini.ReadInteger(SWindow, QStringLiteral("ModalSearchHeight"), -1);
    const int StoredW = Ini.ReadInteger(SWindow, QStringLiteral("ModalSearchWidth"), -1);
    // Undoes the scaling that FormClose applied through StoredSize. The lower bound of 1 only
    // keeps the size valid; a missing value is recognised below by not being above 0.
    const QSize Restored = ScreenFit::RestoredSize(QSize(std::max(StoredW, 1), std::max(StoredH, 1)), Sc, screen());
    // In the reduced layout height() is the small one, so the remembered full height is used.
    const int H = StoredH > 0 ? Restored.height() : (FShrunk ? FDialogHeight : height());
    const int W = StoredW > 0 ? Restored.width() : width();
    resize(W, H);
    // The place is kept as a distance from the main window, by default centred on it: with the
    // main window at 200, 1000 wide, and this one 600 wide, the left edge is 200 + 200 = 400.
    int Left = M.left() + Ini.ReadInteger(SWindow, QStringLiteral("ModalSearchLeft"), (M.width() - W) / 2);
    int Top = M.top() + Ini.ReadInteger(SWindow, QStringLiteral("ModalSearchTop"), (M.height() - H) / 2);
    const QScreen* Screen = QGuiApplication::screenAt(QPoint(Left, Top));
    // The stored corner may lie on a screen that is no longer connected; the main window's screen
    // is then used for the test.
    if (!Screen)
        Screen = Main && Main->screen() ? Main->screen() : QGuiApplication::primaryScreen();
    const QRect Work = Screen ? Screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    // At least 100 pixels of the window must stay within reach from the right and bottom edges. On
    // a work area ending at 1919 a left edge of 1850 is beyond 1819, so the window is centred on
    // the main one instead.
    if (Left < Work.left() || Left > Work.right() - 100 || Top < Work.top() || Top > Work.bottom() - 100) {
        Left = M.left() + (M.width() - W) / 2;
        Top = M.top() + (M.height() - H) / 2;
    }
    move(Left, Top);
    FDialogHeight = H;
    btnShowLessTab1->setVisible(!FModalForm);
    FOpacity = Ini.ReadInteger(SSearch, QStringLiteral("Opacity"), 255);
    setWindowOpacity(FOpacity / 255.0);
    FocusedObject = nullptr;
    // Reset first, since the editor active at the last showing may have been a hex view and this
    // one may not be.
    SetHexViewMode(0);
    if (!GotoOnly)
        GotoSelectIndex = -1;
    TQvMemo* Memo = FHost.ActiveEditor();
    if (Memo && Memo->HexView())
        SetHexViewMode(Memo->BinaryMode() ? 1 : 2);
    FMRUMax = HistoryLimit(Ini);
    cboReplaceR->setEditText(QString());
    if (!GotoOnly)
        EditFind->clear();
    SetLanguage();
    if (FShrunk) {
        // The click toggles, so the flag is cleared to make it take the shrinking branch. This
        // comes after SetLanguage, as new captions can change the heights measured there.
        FShrunk = false;
        btnShowLessTab1Click();
    }
    if (Memo && FHexViewMode > 0) {
        cboFindF->setEditText(QString());
        cboFindR->setEditText(QString());
    }
    RefreshPage(ActivePage());
    LoadOptions();
    txtGotoLine->clear();
    if (GotoOnly) {
        // The page is forced without the pager's signals, as no text is to be carried over and the
        // switch below does the entry work.
        const QSignalBlocker Blocker(scToolPager1);
        scToolPager1->setCurrentIndex(3);
        FPages->setCurrentIndex(3);
        FLastPage = 3;
    } else if (FindInFolder || FindInProject) {
        const QSignalBlocker Blocker(scToolPager1);
        scToolPager1->setCurrentIndex(2);
        FPages->setCurrentIndex(2);
        FLastPage = 2;
        if (FindInProject)
            rbFindInProject->setChecked(true);
    }
    for (int P = 0; P < 4; ++P)
        SetPageTexts(P, P == ActivePage());
    // A selection over several lines is taken as the range to search, not as the text to find,
    // unless IncludeMultiLineSelection is on.
    const bool MultiLine = !Ini.ReadBool(SSearch, QStringLiteral("IncludeMultiLineSelection"), false) && Memo &&
                           Memo->SelStartY() != Memo->SelEndY();
    switch (ActivePage()) {
    case 2:
        UpdateButtonsInFiles();
        cboFindInFiles->setFocus();
        break;
    case 1:
        // Setting the button in code does not pass through ScopeClicked, so the scope remembered
        // for the settings stays the user's own.
        if (!ReplaceInFolder && MultiLine)
            rbReplaceSelection->setChecked(true);
        UpdateButtonsR();
        cboFindR->setFocus();
        break;
    case 0:
        if (!FindInFolder && !FindInProject && MultiLine)
            rbFindSelection->setChecked(true);
        cboFindFChange();
        cboFindF->setFocus();
        break;
    case 3:
        EnterGotoPage();
        break;
    default: break;
    }
    // A mode asked for by the caller, 0 or above, goes before the one stored at the last closing.
    const int Mode = GotoSelectIndex >= 0 ? GotoSelectIndex : Ini.ReadInteger(SFind, QStringLiteral("GotoFocus"), 0);
    // The Go to page chose its mode on entering.
    if (ActivePage() != 3)
        (Mode == 1 ? rbLine : Mode == 2 ? rbBookmark : rbFunctions)->setChecked(true);
    cboFindInFilesChange();
    // Points each list at the entry equal to the field's text, so that the arrow keys start from
    // there. setCurrentIndex writes the entry's text into the field, and for -1 an empty one, so
    // the text is put back; signals are blocked to keep the change handlers out of it.
    for (QComboBox* C : {cboFindF, cboFindR, cboReplaceR, cboFindInFiles, cboReplaceInFiles}) {
        const QString T = C->currentText();
        const int I = IndexOfComboItem(*C, T);
        const QSignalBlocker Blocker(C);
        C->setCurrentIndex(I);
        C->setEditText(T);
    }
    ArrangeReplaceButtons();
    // -1 stands for no page fitted yet. Otherwise FitToPage could take the window for one leaving
    // the Go to page and overwrite the height set here.
    FGotoHeight = H;
    FFittedPage = -1;
    FitToPage();
}

void TSearchModalForm::ArrangeReplaceButtons()
{
    // The buttons sit in a layout: hiding Skip moves the three below it up one place.
    btnSkipReplace->setVisible(!FModalForm);
}

// Sets the controls from the settings. setChecked does not emit clicked, so the handlers made by
// ConnectTwins stay quiet; where their work is needed, as for expressions, it is called directly.
void TSearchModalForm::LoadOptions()
{
    TCustomIniFile& Ini = FHost.Settings();
    const auto B = [&Ini](const QString& S, const char* K, bool D) { return Ini.ReadBool(S, QString::fromLatin1(K), D); };
    // Inline completion from the field's own list, or none.
    const bool Complete = B(SSearch, "AutoComplete", true);
    for (QComboBox* C : {cboFindF, cboFindR, cboReplaceR, cboFindInFiles, cboReplaceInFiles}) {
        // Setting no completer switches completion off. One that already exists is kept, so
        // repeated showings do not pile them up.
        if (!Complete)
            C->setCompleter(nullptr);
        else if (!C->completer()) {
            auto* Completer = new QCompleter(C->model(), C);
            Completer->setCompletionMode(QCompleter::InlineCompletion);
            Completer->setCaseSensitivity(Qt::CaseSensitive);
            C->setCompleter(Completer);
        }
    }
    const bool List = B(SFind, "ShowFindAllList", true), Light = B(SFind, "ShowFindAllHighlight", false);
    if (List && Light)
        rbListAndHighlight->setChecked(true);
    else if (Light)
        rbHighlightItemsFind->setChecked(true);
    else
        rbListItemsFind->setChecked(List || !Light);
    const std::pair<QCheckBox*, QCheckBox*> Twins[] = {{cbCaseF, cbCaseR}, {cbWholeWordF, cbWholeWordR}, {cbUpF, cbUpR},
                                                      {cbSkipTagsF, cbSkipTagsR}, {cbSkipCommentsF, cbSkipCommentsR},
                                                      {cbSkipStringsF, cbSkipStringsR}};
    // The keys run parallel to Twins, so both must keep the same order. Only [Find] is read;
    // OptionTwin writes the same value under [Replace].
    const char* TwinKeys[] = {"Case", "WholeWords", "Up", "SkipTags", "SkipComments", "SkipStrings"};
    for (int I = 0; I < 6; ++I) {
        Twins[I].first->setChecked(B(SFind, TwinKeys[I], false));
        Twins[I].second->setChecked(Twins[I].first->isChecked());
    }
    cbPreserveCaseR->setChecked(B(SReplace, "PreserveCase", false));
    cbCaseR->setEnabled(!cbPreserveCaseR->isChecked());
    const bool RegEx = B(SFind, "RegEx", false);
    // RegExClicked converts the field texts, so it runs only when expressions go from off to on.
    // It is called for both pages because each call handles the fields and boxes of one page.
    const bool WasRegEx = cbRegExF->isChecked();
    cbRegExF->setChecked(RegEx);
    cbRegExR->setChecked(RegEx);
    if (RegEx && !WasRegEx) {
        RegExClicked(0);
        RegExClicked(1);
    }
    cbListItemsReplace->setChecked(B(SReplace, "ListItems", true));
    cbResultBoxReplace->setChecked(B(SReplace, "ResultBox", false));
    cbPreview->setChecked(B(SReplace, "Preview", false));
    cbMatchCaseInFiles->setChecked(B(SInFiles, "Case", false));
    cbPreserveCaseInFiles->setChecked(B(SInFiles, "PreserveCase", false));
    cbMatchCaseInFiles->setEnabled(!cbPreserveCaseInFiles->isChecked());
    cbMatchWordInFiles->setChecked(B(SInFiles, "WholeWords", false));
    const bool RegExFiles = B(SInFiles, "RegEx", false);
    const bool WasRegExFiles = cbRegExInFiles->isChecked();
    cbRegExInFiles->setChecked(RegExFiles);
    if (RegExFiles && !WasRegExFiles)
        RegExClicked(2);
    cbSkipTagsInFiles->setChecked(B(SInFiles, "SkipTags", false));
    cbIncludeSubFoldersInFiles->setChecked(B(SReplace, "SubFolders", false));
    cbListItemsInFiles->setChecked(B(SInFiles, "ListItems", true));
    cbResultBoxInFiles->setChecked(B(SInFiles, "ResultBox", false));
    cbPreviewReplaceInFiles->setChecked(B(SInFiles, "Preview", false));
    // One number holds both boxes: 1 is backup to the same folder, 2 to another folder, anything
    // else none.
    const int Backup = Ini.ReadInteger(SReplace, QStringLiteral("Backup"), 0);
    cbBackupToSameFolder->setChecked(Backup == 1);
    cbBackupToFolder->setChecked(Backup == 2);
    // The folder scope is the default. The project has no flag of its own and is what remains when
    // neither InFolder nor InOpen is set.
    if (B(SInFiles, "InFolder", true))
        rbFindInFolder->setChecked(true);
    else if (B(SInFiles, "InOpen", false))
        rbFindInDocuments->setChecked(true);
    else
        rbFindInProject->setChecked(true);
    cboTypesInFiles->setEditText(Ini.ReadString(SReplace, QStringLiteral("Ext"), QStringLiteral("*.*")));
    const QString Folder = Ini.ReadString(SReplace, QStringLiteral("szFolder"), QString());
    cboFolderInFiles->setEditText(Folder);
    cboFolderInFiles->setToolTip(Folder);
    const int Scope = Ini.ReadInteger(SFind, QStringLiteral("Scope"), 0);
    QRadioButton* F[] = {rbFindGlobal, rbFindCursor, rbFindSelection, rbFindProcedure, rbFindOpen};
    QRadioButton* R[] = {rbReplaceGlobal, rbReplaceCursor, rbReplaceSelection, rbReplaceProcedure, rbReplaceOpen};
    // A stored number outside 1 to 4 falls back to the global scope, so the arrays are never read
    // past their ends.
    const int S = Scope >= 1 && Scope <= 4 ? Scope : 0;
    F[S]->setChecked(true);
    R[S]->setChecked(true);
    FScopeIndexFind = Scope;
    if (TQvMemo* Memo = FHost.ActiveEditor()) {
        const bool Include = B(SSearch, "IncludeMultiLineSelection", false);
        // The selection scope follows the editor and not the settings: it is chosen for a
        // selection over several lines, and given up for the global scope when there is none or
        // such selections are to be ignored.
        if (!Include && Memo->SelStartY() != Memo->SelEndY()) {
            rbFindSelection->setChecked(true);
            rbReplaceSelection->setChecked(true);
        } else {
            if (rbReplaceSelection->isChecked())
                rbReplaceGlobal->setChecked(true);
            if (rbFindSelection->isChecked())
                rbFindGlobal->setChecked(true);
        }
    }
    // Comes last, so that the caller's wish for the project goes before the stored scope.
    if (FindInProject)
        rbFindInProject->setChecked(true);
}

// The geometry is stored before the base class hides the window, because FormClose does nothing
// for a hidden one unless a command has closed it.
void TSearchModalForm::done(int Result)
{
    FormClose();
    QDialog::done(Result);
}

// QDialog's handler calls reject, which leads to done and so to FormClose; storing here as well
// would repeat it.
void TSearchModalForm::closeEvent(QCloseEvent* Event)
{
    QDialog::closeEvent(Event);
}

// Stores size, place, Go to mode and opacity. The flag is cleared at the end, so that a further
// done on the hidden window writes nothing.
void TSearchModalForm::FormClose()
{
    if (!isVisible() && !FClosedByCommand)
        return;
    TCustomIniFile& Ini = FHost.Settings();
    const double Sc = Scale();
    QWidget* Main = FHost.MainWindow();
    const QRect M = Main ? Main->frameGeometry() : QRect();
    // In the reduced layout the full height is stored, so the next showing has it to grow back to.
    // StoredSize takes out the scale that FormShow puts back in.
    const QSize Stored = ScreenFit::StoredSize(QSize(width(), FShrunk ? FDialogHeight : height()), Sc, screen());
    Ini.WriteInteger(SWindow, QStringLiteral("ModalSearchHeight"), Stored.height());
    Ini.WriteInteger(SWindow, QStringLiteral("ModalSearchWidth"), Stored.width());
    Ini.WriteInteger(SWindow, QStringLiteral("ModalSearchLeft"), x() - M.left());
    Ini.WriteInteger(SWindow, QStringLiteral("ModalSearchTop"), y() - M.top());
    // A mode the caller asked for is not the user's choice and does not replace the stored one.
    if (GotoSelectIndex == -1)
        Ini.WriteInteger(SFind, QStringLiteral("GotoFocus"), rbLine->isChecked() ? 1 : rbBookmark->isChecked() ? 2 : 0);
    Ini.WriteInteger(SSearch, QStringLiteral("Opacity"), FOpacity);
    FClosedByCommand = false;
}

// Stores what a command leaves behind: the position, the in-files fields, the scope and the
// histories. A window opened only for Go to stores just its position, because its search fields
// were not used.
void TSearchModalForm::SaveState()
{
    TCustomIniFile& Ini = FHost.Settings();
    FHost.SetSearchFormPos(x(), y());
    if (Ini.ReadBool(SCustomize, QStringLiteral("SaveDlgPos"), false)) {
        Ini.WriteInteger(SWindow, QStringLiteral("SearchPosTop"), y());
        Ini.WriteInteger(SWindow, QStringLiteral("SearchPosLeft"), x());
    }
    if (GotoOnly)
        return;
    Ini.WriteString(SReplace, QStringLiteral("Ext"), cboTypesInFiles->currentText());
    Ini.WriteString(SReplace, QStringLiteral("szFolder"), cboFolderInFiles->currentText());
    Ini.WriteString(SReplace, QStringLiteral("SubFolders"), Bool(cbIncludeSubFoldersInFiles->isChecked()));
    Ini.WriteInteger(SReplace, QStringLiteral("Backup"),
                     cbBackupToSameFolder->isChecked() ? 1 : cbBackupToFolder->isChecked() ? 2 : 0);
    // Scope 2, the selection, depends on what was marked in the editor at that moment, so the
    // scope stored before is left in place.
    if (FScopeIndexFind != 2)
        Ini.WriteInteger(SFind, QStringLiteral("Scope"), FScopeIndexFind);
    SaveHistory();
}

// Sets FormLeft and FormTop from the settings if SaveDlgPos is on, otherwise from the caller. The
// two lowest integers mean that no position was given, and the old values then stay.
void TSearchModalForm::SetPos(int nLeft, int nTop)
{
    TCustomIniFile& Ini = FHost.Settings();
    if (Ini.ReadBool(SCustomize, QStringLiteral("SaveDlgPos"), false)) {
        FormTop = Ini.ReadInteger(SWindow, QStringLiteral("SearchPosTop"), 0);
        FormLeft = Ini.ReadInteger(SWindow, QStringLiteral("SearchPosLeft"), 0);
        // The union of all screens, so a position on a second monitor is accepted. An edge outside
        // it, or less than 100 pixels from its right or bottom end, falls back to 0.
        QRect V;
        for (const QScreen* S : QGuiApplication::screens())
            V |= S->geometry();
        if (FormLeft < V.left() || FormLeft > V.right() - 100)
            FormLeft = 0;
        if (FormTop < V.top() || FormTop > V.bottom() - 100)
            FormTop = 0;
    } else if (nLeft > -2147483647 && nTop > -2147483647) {
        FormLeft = nLeft;
        FormTop = nTop;
    }
}

// ---- keys and wheel

void TSearchModalForm::CloseDroppedLists()
{
    for (QComboBox* C : findChildren<QComboBox*>())
        if (C->view()->isVisible())
            C->hidePopup();
}

void TSearchModalForm::keyPressEvent(QKeyEvent* Event)
{
    // Enter and Escape are the window's own (see eventFilter); the dialog's default-button handling stays off.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter || Event->key() == Qt::Key_Escape) {
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

// Handles the window's keys before the focused control sees them; true means the event is used up.
// The Go to page's own filter goes first, then the wheel, then the key presses.
bool TSearchModalForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (GotoEventFilter(Watched, Event))
        return true;
    if (Event->type() == QEvent::Wheel) {
        auto* Wheel = static_cast<QWheelEvent*>(Event);
        if ((Wheel->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) == (Qt::ControlModifier | Qt::ShiftModifier)) {
            // Passed on by hand, because a field or list under the pointer would otherwise scroll
            // instead of changing the opacity.
            wheelEvent(Wheel);
            return true;
        }
        return false;
    }
    if (Event->type() != QEvent::KeyPress)
        return false;
    // Keys of the window's own pop-ups (the expression menus, a list's drop-down) are theirs: Escape closes the
    // menu, not the window.
    if (auto* W = qobject_cast<QWidget*>(Watched); W && W->window() != this)
        return false;
    auto* Key = static_cast<QKeyEvent*>(Event);
    // The keypad flag is dropped, so that keys of the number pad count like the others.
    const auto Mods = Key->modifiers() & ~Qt::KeypadModifier;
    QWidget* Focus = QApplication::focusWidget();
    const int Page = ActivePage();
    const auto Dropped = [](QComboBox* C) { return C->view()->isVisible(); };
    switch (Key->key()) {
    case Qt::Key_Escape: {
        // With text in the filter field Escape is left to the Go to page and does not close the
        // window. Elsewhere it closes an open drop-down list first, and only the next press
        // cancels.
        if (Page == 3 && !EditFind->text().isEmpty())
            return false;
        for (QComboBox* C : findChildren<QComboBox*>())
            if (Dropped(C)) {
                C->hidePopup();
                return true;
            }
        btnCancelClick();
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (Page == 0) {
            // Enter on an open list only closes it. Otherwise a focused button is clicked, and
            // from any other control the first enabled command runs: in a hex search over the open
            // documents Find Next is off, so Enter runs Find All.
            if (Dropped(cboFindF)) { cboFindF->hidePopup(); return true; }
            if (Focus == btnFindNext || Focus == btnFindAll || Focus == btnCount || Focus == btnCancel)
                static_cast<QPushButton*>(Focus)->click();
            else if (btnFindNext->isEnabled())
                btnFindNextClick();
            else if (btnFindAll->isEnabled())
                btnFindAllClick();
        } else if (Page == 1) {
            for (QComboBox* C : {cboFindR, cboReplaceR})
                if (Dropped(C)) { C->hidePopup(); return true; }
            if (Focus == btnReplace || Focus == btnSkipReplace || Focus == btnReplaceAll || Focus == btnCountReplace ||
                Focus == btnCancelReplace)
                static_cast<QPushButton*>(Focus)->click();
            else if (btnReplace->isEnabled())
                btnReplaceClick();
            else if (btnReplaceAll->isEnabled())
                btnReplaceAllClick();
        } else if (Page == 2) {
            for (QComboBox* C : {cboFindInFiles, cboReplaceInFiles})
                if (Dropped(C)) { C->hidePopup(); return true; }
            if (Focus == btnFindInFiles || Focus == btnReplaceInFiles || Focus == btnCountInFiles || Focus == btnCancelInFiles)
                static_cast<QPushButton*>(Focus)->click();
            else if (btnFindInFiles->isEnabled())
                btnFindInFilesClick();
            else if (btnReplaceInFiles->isEnabled())
                btnReplaceInFilesClick();
        } else if (Page == 3) {
            if (Focus == btnGotoCancel)
                btnGotoCancel->click();
            // The filter field and the marked-line list run Go on the key's release.
            else if (Focus != EditFind && Focus != ListBoxBookmarks && btnGoto->isEnabled())
                btnGotoClick();
        }
        // Used up even if no command was enabled, so Enter does not reach the focused control and
        // act a second time.
        return true;
    }
    case Qt::Key_F3:
        // Shift turns the direction: the first argument is the one btnFindNextClick fills from the
        // Up box.
        FHost.Search().FindNextInMemo(Mods & Qt::ShiftModifier, true, true, false, false);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (Mods & Qt::ControlModifier) {
            const int N = scToolPager1->count();
            // Goes round in both directions: with 4 pages, forward from 3 gives (3 + 1) % 4 = 0,
            // and back from 0 gives (0 + 3) % 4 = 3. Adding N - 1 instead of taking 1 away keeps
            // the number from going negative.
            scToolPager1->setCurrentIndex((Page + ((Mods & Qt::ShiftModifier) ? N - 1 : 1)) % N);
            return true;
        }
        if (Key->key() == Qt::Key_Tab) {
            QComboBox* Find = Page == 1 ? cboFindR : Page == 2 ? cboFindInFiles : nullptr;
            QComboBox* Replace = Page == 1 ? cboReplaceR : cboReplaceInFiles;
            // Tab from a filled find field copies its text into an empty replace field, ready for
            // a small change. The copy is selected, so typing replaces it. On pages 0 and 3 Find
            // is null, and Tab moves the focus as usual.
            if (Find && (Watched == Find || Watched == Find->lineEdit()) && !Find->currentText().isEmpty() && Replace->isEnabled() &&
                Replace->currentText().isEmpty()) {
                Replace->setEditText(Find->currentText());
                Replace->setFocus(Qt::TabFocusReason);
                Replace->lineEdit()->selectAll();
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

// With Ctrl and Shift held the wheel changes the window's opacity; any other wheel event goes to
// the base class. The value is kept in FOpacity, which FormClose stores.
void TSearchModalForm::wheelEvent(QWheelEvent* Event)
{
    if ((Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != (Qt::ControlModifier | Qt::ShiftModifier)) {
        QDialog::wheelEvent(Event);
        return;
    }
    // Shift may turn the wheel into a horizontal one.
    const QPoint D = Event->angleDelta();
    const int Delta = D.y() != 0 ? D.y() : D.x();
    if (Delta < 0) {
        // Tested before the step, so from 255 it goes down in twenties to 95 and 75 and stops
        // there; the window cannot vanish. Upwards it ends at 255.
        if (FOpacity > 80)
            FOpacity -= 20;
    } else if (Delta > 0) {
        FOpacity = qMin(255, FOpacity + 20);
    }
    setWindowOpacity(FOpacity / 255.0);
    Event->accept();
}
