// The window's construction, its pages and menus, and its texts.
#include "SearchModalForm.h"
#include "GotoLineEdit.h"

#include "app/search/fields/SearchFieldKeys.h"
#include "app/search/fields/SearchHistory.h"
#include "app/search/fields/SearchTextForms.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace SearchModalForm_cpp {
// The parent owns the new box through Qt's object tree, so the pointer returned is for use and not
// for deletion. Captions are read as UTF-8, object names as Latin-1, so a name passed here must
// stay within Latin-1. The four helpers after this one follow the same rules.
QCheckBox* Check(QWidget* Parent, const char* Name, const char* Caption)
{
    auto* C = new QCheckBox(QString::fromUtf8(Caption), Parent);
    C->setObjectName(QString::fromLatin1(Name));
    return C;
}
QRadioButton* Radio(QWidget* Parent, const char* Name, const char* Caption)
{
    auto* R = new QRadioButton(QString::fromUtf8(Caption), Parent);
    R->setObjectName(QString::fromLatin1(Name));
    return R;
}
QPushButton* Button(QWidget* Parent, const char* Name, const char* Caption)
{
    auto* B = new QPushButton(QString::fromUtf8(Caption), Parent);
    B->setObjectName(QString::fromLatin1(Name));
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter pressed in a
    // field could then click it. Switching that off leaves Enter to the window's own key handling.
    B->setAutoDefault(false);
    return B;
}
QToolButton* Tool(QWidget* Parent, const char* Name, const QString& Glyph)
{
    auto* B = new QToolButton(Parent);
    B->setObjectName(QString::fromLatin1(Name));
    B->setText(Glyph);
    // The button can be reached with Tab but does not take the focus on a mouse click, so the
    // search field keeps the focus while its menu is opened from here.
    B->setFocusPolicy(Qt::TabFocus);
    return B;
}
// Stacks the items vertically in a titled box. The items arrive as children of the page, and
// adding them to the box's layout makes the box their parent. For radio buttons this matters: Qt
// treats radio buttons with the same parent as one exclusive set, so each box built here becomes a
// set of its own.
QGroupBox* Group(QWidget* Parent, const char* Name, const char* Caption, const QList<QWidget*>& Items)
{
    auto* G = new QGroupBox(QString::fromUtf8(Caption), Parent);
    G->setObjectName(QString::fromLatin1(Name));
    auto* L = new QVBoxLayout(G);
    L->setSpacing(2);
    for (QWidget* W : Items)
        L->addWidget(W);
    // The trailing stretch takes up spare height, so the items stay packed at the top when the
    // grid makes the box taller than it needs to be.
    L->addStretch(1);
    return G;
}
QLabel* Label(QWidget* Parent, const char* Name, const char* Caption)
{
    auto* L = new QLabel(QString::fromUtf8(Caption), Parent);
    L->setObjectName(QString::fromLatin1(Name));
    return L;
}
// Removes the accelerator marks from a caption unless Keep is set. Text is taken by value, so the
// caller's string is untouched. With Keep false "Replace &All" becomes "Replace All"; with Keep
// true it comes back unchanged and Qt can make Alt+A of it.
QString Strip(QString Text, bool Keep)
{
    if (!Keep)
        Text.remove(QChar(u'&'));
    return Text;
}
}  // namespace SearchModalForm_cpp

using namespace SearchModalForm_cpp;

// The order of the steps matters. The pages enter FPages in the order of the tabs, because the tab
// index is used directly as the page index: 0 find, 1 replace, 2 find in files, 3 go to. Work that
// needs the finished controls, such as ConnectTwins and the event filters, follows the Build
// calls, and the stored history and favorites are loaded last, when the fields and their
// connections exist.
TSearchModalForm::TSearchModalForm(ISearchWindowHost& Host, QWidget* Parent) : QDialog(Parent), FHost(Host)
{
    setObjectName(QStringLiteral("SearchModalForm"));
    setWindowTitle(QStringLiteral("Replace"));
    auto* Main = new QVBoxLayout(this);
    scToolPager1 = new QTabBar(this);
    scToolPager1->setObjectName(QStringLiteral("scToolPager1"));
    // A QTabBar emits currentChanged when its first tab is added. The tabs are filled before that
    // signal is connected below, so the page handler does not run while the pages and fields are
    // still unbuilt.
    for (const char* T : {"Find", "Replace", "Find in files", "Go to"})
        scToolPager1->addTab(QString::fromLatin1(T));
    // Neither a click nor Tab puts the focus on the tab bar, so changing page leaves the handler
    // below to decide where the focus goes.
    scToolPager1->setFocusPolicy(Qt::NoFocus);
    FPages = new QStackedWidget(this);
    Main->addWidget(scToolPager1);
    Main->addWidget(FPages, 1);
    btnShowLessTab1 = Button(this, "btnShowLessTab1", "Show less");
    btnShowLessTab1->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    auto* Bottom = new QHBoxLayout;
    Bottom->addWidget(btnShowLessTab1);
    Bottom->addStretch(1);
    Main->addLayout(Bottom);

    BuildMenus();
    BuildFindPage();
    BuildReplacePage();
    BuildInFilesPage();
    BuildGotoPage();
    ConnectTwins();
    // The list holds copies of the pointers, so it can be filled only once the three pages have
    // created their fields. They stand in page order.
    FFindFields = {cboFindF, cboFindR, cboFindInFiles};

    // PageChanging runs first, while the old page is still shown and FLastPage still names it. The
    // stack is switched next, then FLastPage, the title and PageChanged follow for the new page.
    // Going from tab 0 to tab 2 calls PageChanging(0, 2) and ends with the focus in
    // cboFindInFiles. Page 3 has no search field, so the choice yields null and the focus is not
    // set here.
    connect(scToolPager1, &QTabBar::currentChanged, this, [this](int Page) {
        PageChanging(FLastPage, Page);
        FPages->setCurrentIndex(Page);
        FLastPage = Page;
        UpdateTitle(Page);
        PageChanged(Page);
        if (QWidget* W = Page == 1 ? cboFindR : Page == 2 ? cboFindInFiles : Page == 0 ? cboFindF : nullptr)
            W->setFocus();
    });
    connect(btnShowLessTab1, &QPushButton::clicked, this, &TSearchModalForm::btnShowLessTab1Click);
    // This fires from inside setCurrentIndex in the tab handler above, so FitToPage runs before
    // FLastPage and the title have been updated. It must not count on either of them describing
    // the new page.
    connect(FPages, &QStackedWidget::currentChanged, this, [this] { FitToPage(); });

    // The window sees keys and wheel turns before its controls.
    for (QWidget* W : findChildren<QWidget*>())
        W->installEventFilter(this);

    LoadHistory();
    LoadFavorites();
    resize(560, 400);
}

TSearchModalForm::~TSearchModalForm() = default;

// Asks the host for a text by section and key and falls back to Design when the answer is empty,
// so a caption is not blanked by a missing entry. For example, section "FindReplace" with key
// "144" gives the host's text if there is one and "Find" if not. An entry deliberately left empty
// is treated like a missing one.
QString TSearchModalForm::Text(const char* Section, const char* Key, const char* Design) const
{
    // Until the language files carry these texts the form's design captions stand in.
    const QString S = FHost.LanguageText(QString::fromLatin1(Section), QString::fromLatin1(Key));
    return S.isEmpty() ? QString::fromUtf8(Design) : S;
}

// Builds an editable combo box for search or replace text and attaches the key handling to it.
// RegExBox is the address of the form's check box member, not the box itself, because the pages
// create the field before the check box. HexFilter is set for the fields that can also take hex
// input. Replace is passed on with each history entry to tell replace texts from search texts.
QComboBox* TSearchModalForm::NewField(bool Find, bool Replace, QCheckBox* const* RegExBox, bool HexFilter)
{
    auto* C = new QComboBox(this);
    C->setEditable(true);
    // Without this, Enter in an editable combo box would append the typed text to the list.
    // Entries are to come from the history code, which orders them.
    C->setInsertPolicy(QComboBox::NoInsert);
    C->setMaxVisibleItems(16);
    // The width follows the 20 characters requested on the next line and not the longest entry, so
    // one very long search text in the history cannot force the window wider.
    C->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    C->setMinimumContentsLength(20);
    auto* Keys = new TSearchFieldKeys(C);
    // The member is read each time the mode is asked for, so the check box may be assigned after
    // this closure is made. While the member is null the mode counts as off. Capturing the box
    // directly would freeze the value it had before the page created it.
    Keys->RegExMode = [RegExBox] { return *RegExBox && (*RegExBox)->isChecked(); };
    if (HexFilter)
        Keys->HexMode = [this] { return HexSearch(); };
    // The closure does not know which page its field sits on, so after a paste it refreshes the
    // button states of all three text pages. That lets the same callback serve all the fields made
    // here.
    Keys->OnPasted = [this] { UpdateButtonsR(); cboFindFChange(); cboFindInFilesChange(); };
    // FFavoritesCount is read when the key is pressed, not when the field is built, so the history
    // code gets the count valid at that moment.
    Keys->OnHistoryKey = [this, C, Replace] { AddToComboMRU(*C, FFavoritesCount, Replace); };
    Q_UNUSED(Find);
    return C;
}

// Creates the menus that the pages open from their small tool buttons. The pages share them:
// popFindDetails and popMoreFind open from three pages, popReplaceDetails and popMoreReplace from
// two. A menu action therefore has to find out the active page when it is triggered. The captions
// set here are design texts that SetLanguage replaces later.
void TSearchModalForm::BuildMenus()
{
    popFindDetails = new QMenu(this);
    popFindDetails->setObjectName(QStringLiteral("popFindDetails"));
    mFavoritesAdd = popFindDetails->addAction(QStringLiteral("Add"), this, &TSearchModalForm::mFavoritesAddClick);
    mFavoritesRemove = popFindDetails->addAction(QStringLiteral("Remove"), this, &TSearchModalForm::mFavoritesRemoveClick);
    popFindDetails->addSeparator();
    mDeleteCurrentItem = popFindDetails->addAction(QStringLiteral("Delete item"), this, &TSearchModalForm::mDeleteCurrentItemClick);
    mFindClearAll = popFindDetails->addAction(QStringLiteral("Clear All"), this, &TSearchModalForm::mFindClearAllClick);
    popFindDetails->addSeparator();
    mFindEdit = popFindDetails->addAction(QStringLiteral("Edit..."), this, &TSearchModalForm::mfEditClick);
    // aboutToShow is emitted just before the menu appears, each time it is opened, so items can be
    // adapted to the page and field in use at that moment. The other menus connected this way work
    // alike.
    connect(popFindDetails, &QMenu::aboutToShow, this, &TSearchModalForm::popFindDetailsPopup);

    popReplaceDetails = new QMenu(this);
    popReplaceDetails->setObjectName(QStringLiteral("popReplaceDetails"));
    mReplaceDeleteItem = popReplaceDetails->addAction(QStringLiteral("Delete item"), this, &TSearchModalForm::mReplaceDeleteItemClick);
    mReplaceClearAll = popReplaceDetails->addAction(QStringLiteral("Clear All"), this, &TSearchModalForm::mReplaceClearAllClick);
    popReplaceDetails->addSeparator();
    mReplaceEdit = popReplaceDetails->addAction(QStringLiteral("Edit..."), this, &TSearchModalForm::mrEditClick);
    connect(popReplaceDetails, &QMenu::aboutToShow, this, &TSearchModalForm::popReplaceDetailsPopup);

    popMoreFind = new QMenu(this);
    popMoreFind->setObjectName(QStringLiteral("popMoreFind"));
    mRegexCreator = popMoreFind->addAction(QStringLiteral("Open RegEx creator..."), this, [this] { FHost.ToggleRegExCreator(); });
    popMoreFind->addSeparator();
    // One entry of the expression menu. Tag gives the action its object name, Key is its text
    // number in the "FindReplace" section, Caption is the text until a translation is found, and
    // Text is what goes into the search field.
    struct Token {
        int Tag;
        const char* Key;
        const char* Caption;
        const char* Text;
    };
    // The doubled backslashes are C++ escapes. "\\r\\n" puts the four visible characters \r\n into
    // the field, to be read by the expression engine, and not a real line break.
    static const Token Tokens[] = {
        {1, "120", "Beginning of line", "^"},  {2, "121", "End of line", "$"},
        {8, "126", "Any digit", "\\d"},         {12, "128", "Line break", "\\r\\n"},
        {14, "130", "Any word character", "\\w"}, {15, "131", "Any white space", "\\s"},
        {16, "132", "Any non-digit", "\\D"},    {17, "133", "Any non-word character", "\\W"},
        {18, "134", "Any non-white space", "\\S"}, {19, "199", "Hexadecimal character", "\\x"},
        {20, "200", "Unicode character", "\\u"},
    };
    for (const Token& T : Tokens) {
        QAction* A = popMoreFind->addAction(QString::fromUtf8(T.Caption));
        // Pads the tag to two digits with zeros: tag 1 gives "mf01" and tag 12 gives "mf12". Tag 7
        // is absent from the table because the separator added after the loop carries the name
        // "mf07".
        A->setObjectName(QStringLiteral("mf%1").arg(T.Tag, 2, 10, QChar(u'0')));
        // SetLanguage recognises these actions by their two-part data: the text key first, the
        // token second. The creator action and the separators carry no data and are passed over
        // there.
        A->setData(QStringList{QString::fromLatin1(T.Key), QString::fromLatin1(T.Text)});
        // Appends the token at the end of the field's text, wherever the cursor is: "ab" with "Any
        // digit" becomes "ab\d". The token only has meaning as an expression, so the page's check
        // box is switched on if needed before the page is refreshed.
        connect(A, &QAction::triggered, this, [this, Token = QString::fromLatin1(T.Text)] {
            QComboBox* F = PageFindField();
            F->setEditText(F->currentText() + Token);
            const int Page = ActivePage();
            QCheckBox* Box = Page == 1 ? cbRegExR : Page == 2 ? cbRegExInFiles : cbRegExF;
            if (!Box->isChecked()) {
                // setChecked emits toggled but not clicked, so what a user's click on the box
                // would start has to be called by hand. When the box is already checked both steps
                // are skipped, since nothing changes.
                Box->setChecked(true);
                RegExClicked(Page);
            }
            RefreshPage(Page);
            F->setFocus();
        });
    }
    mf07 = popMoreFind->addSeparator();
    mf07->setObjectName(QStringLiteral("mf07"));
    connect(popMoreFind, &QMenu::aboutToShow, this, &TSearchModalForm::popMoreFindPopup);

    popMoreReplace = new QMenu(this);
    popMoreReplace->setObjectName(QStringLiteral("popMoreReplace"));
    // The "-" entry marks the place of a separator and never becomes an action. It is compared as
    // a QLatin1String so that the characters count and not the pointer values.
    for (const char* T : {"$0", "$1", "$2", "$3", "-", "$Count", "$DateTime", "$Date", "$Time"}) {
        if (QLatin1String(T) == QLatin1String("-")) {
            popMoreReplace->addSeparator();
            continue;
        }
        // T is captured as a bare pointer, which is valid because it points to a string literal
        // that lives as long as the program. Building this list from temporary strings would leave
        // the closures with dangling pointers.
        popMoreReplace->addAction(QString::fromLatin1(T), this, [this, T] {
            // The menu is opened only from the replace page and the in-files page, so anything
            // other than page 1 means the in-files field.
            QComboBox* F = ActivePage() == 1 ? cboReplaceR : cboReplaceInFiles;
            F->setEditText(F->currentText() + QString::fromLatin1(T));
        });
    }

    popFolder = new QMenu(this);
    popFolder->setObjectName(QStringLiteral("popFolder"));
    mDoc = popFolder->addAction(QStringLiteral("Doc path"), this, &TSearchModalForm::mDocClick);
    mOpenFolder = popFolder->addAction(QStringLiteral("Open..."), this, &TSearchModalForm::mOpenFolderClick);
    mDeleteFolder = popFolder->addAction(QStringLiteral("Delete"), this, &TSearchModalForm::mDeleteFolderClick);
    popFolder->addSeparator();
    mAddFolder = popFolder->addAction(QStringLiteral("Add folder..."), this, &TSearchModalForm::mAddFolderClick);
    mEditFolders = popFolder->addAction(QStringLiteral("Edit..."), this, &TSearchModalForm::mEditFoldersClick);
}

// Builds page 0. The controls are created first, then given their starting states, then placed in
// the grid, and the signals are connected last, so setting the starting states does not run any
// handler. The replace and in-files pages are built in the same sequence.
void TSearchModalForm::BuildFindPage()
{
    auto* P = new QWidget(FPages);
    auto* G = new QGridLayout(P);
    ElLabel12 = Label(P, "ElLabel12", "Text to find");
    // cbRegExF is created further down, so its address is passed and not its value. The combo box
    // starts as a child of the window and moves to the page when its row is added to the grid.
    cboFindF = NewField(true, false, &cbRegExF, true);
    cboFindF->setObjectName(QStringLiteral("cboFindF"));
    btnFindHex = Tool(P, "btnFindHex", QStringLiteral("0x"));
    btnFindHex->setCheckable(true);
    // An explicit hide survives the showing of the page, so the button stays invisible until some
    // code shows it on purpose.
    btnFindHex->setVisible(false);
    btnFindDetails = Tool(P, "btnFindDetails", QStringLiteral("\u2605"));
    btnFindRegExHelp = Tool(P, "btnFindRegExHelp", QStringLiteral(".*"));
    auto* Row = new QHBoxLayout;
    Row->addWidget(cboFindF, 1);
    Row->addWidget(btnFindHex);
    Row->addWidget(btnFindDetails);
    Row->addWidget(btnFindRegExHelp);
    G->addWidget(ElLabel12, 0, 0, 1, 3);
    G->addLayout(Row, 1, 0, 1, 3);
    cbCaseF = Check(P, "cbCaseF", "Match Case");
    cbWholeWordF = Check(P, "cbWholeWordF", "Match whole word");
    cbSkipCommentsF = Check(P, "cbSkipCommentsF", "Skip comments");
    cbSkipStringsF = Check(P, "cbSkipStringsF", "Skip strings");
    cbSkipTagsF = Check(P, "cbSkipTagsF", "Skip tags");
    cbRegExF = Check(P, "cbRegExF", "Regular expressions");
    cbUpF = Check(P, "cbUpF", "Up");
    scGroupBox1 = Group(P, "scGroupBox1", "Options",
                        {cbCaseF, cbWholeWordF, cbSkipCommentsF, cbSkipStringsF, cbSkipTagsF, cbRegExF, cbUpF});
    rbFindGlobal = Radio(P, "rbFindGlobal", "Global");
    rbFindCursor = Radio(P, "rbFindCursor", "From cursor");
    rbFindSelection = Radio(P, "rbFindSelection", "Selection");
    rbFindProcedure = Radio(P, "rbFindProcedure", "Procedure");
    rbFindOpen = Radio(P, "rbFindOpen", "Open files");
    rbFindGlobal->setChecked(true);
    // The box must be built before the next radio buttons are checked. Until then all radio
    // buttons here are children of the page and form one exclusive set, so checking
    // rbListItemsFind would clear rbFindGlobal. Once moved into scGroupBox9, the scope choice is
    // independent of the output choice.
    scGroupBox9 = Group(P, "scGroupBox9", "Scope", {rbFindGlobal, rbFindCursor, rbFindSelection, rbFindProcedure, rbFindOpen});
    rbListItemsFind = Radio(P, "rbListItemsFind", "List all items");
    rbHighlightItemsFind = Radio(P, "rbHighlightItemsFind", "Highlight items found");
    rbListAndHighlight = Radio(P, "rbListAndHighlight", "Both");
    rbListItemsFind->setChecked(true);
    scGroupBox10 = Group(P, "scGroupBox10", "Output options", {rbListItemsFind, rbHighlightItemsFind, rbListAndHighlight});
    btnFindNext = Button(P, "btnFindNext", "Find");
    btnFindAll = Button(P, "btnFindAll", "Find All");
    btnCount = Button(P, "btnCount", "Count");
    btnCancel = Button(P, "btnCancel", "Cancel");
    // The field starts empty, so there is nothing to search for yet. Cancel is left out because it
    // must work at any time.
    for (QPushButton* B : {btnFindNext, btnFindAll, btnCount})
        B->setEnabled(false);
    auto* Buttons = new QVBoxLayout;
    for (QPushButton* B : {btnFindNext, btnFindAll, btnCount, btnCancel})
        Buttons->addWidget(B);
    Buttons->addStretch(1);
    // The options box spans rows 2 and 3 in the left column, with scope and output stacked beside
    // it and the buttons on the right. Row 4 holds nothing but the stretch set below, which
    // absorbs extra height so that the boxes keep theirs.
    G->addWidget(scGroupBox1, 2, 0, 2, 1);
    G->addWidget(scGroupBox9, 2, 1);
    G->addWidget(scGroupBox10, 3, 1);
    G->addLayout(Buttons, 2, 2, 2, 1);
    G->setRowStretch(4, 1);
    FPages->addWidget(P);

    connect(cboFindF, &QComboBox::editTextChanged, this, [this] { cboFindFChange(); });
    connect(btnFindNext, &QPushButton::clicked, this, &TSearchModalForm::btnFindNextClick);
    connect(btnFindAll, &QPushButton::clicked, this, &TSearchModalForm::btnFindAllClick);
    connect(btnCount, &QPushButton::clicked, this, &TSearchModalForm::btnCountClick);
    connect(btnCancel, &QPushButton::clicked, this, &TSearchModalForm::btnCancelClick);
    // The point (0, height) is the button's lower left corner in its own coordinates, turned into
    // screen coordinates for the menu. popup returns at once, unlike exec, so the chosen action
    // runs later through its own connection.
    connect(btnFindDetails, &QToolButton::clicked, this, [this] { popFindDetails->popup(btnFindDetails->mapToGlobal(QPoint(0, btnFindDetails->height()))); });
    connect(btnFindRegExHelp, &QToolButton::clicked, this, [this] { popMoreFind->popup(FindMenuAnchor()->mapToGlobal(QPoint(0, FindMenuAnchor()->height()))); });
}

// Builds page 1, which must be the second widget added to FPages. Search and replace field share
// cbRegExR and both take the hex filter, so a change of mode affects how the two are typed in
// together.
void TSearchModalForm::BuildReplacePage()
{
    auto* P = new QWidget(FPages);
    auto* G = new QGridLayout(P);
    ElLabel1 = Label(P, "ElLabel1", "Text to find");
    ElLabel2 = Label(P, "ElLabel2", "Replace with");
    cboFindR = NewField(true, false, &cbRegExR, true);
    cboFindR->setObjectName(QStringLiteral("cboFindR"));
    cboReplaceR = NewField(false, true, &cbRegExR, true);
    cboReplaceR->setObjectName(QStringLiteral("cboReplaceR"));
    btnReplaceHexFind = Tool(P, "btnReplaceHexFind", QStringLiteral("0x"));
    btnReplaceHexFind->setCheckable(true);
    btnReplaceHexFind->setVisible(false);
    btnFindRDetails = Tool(P, "btnFindRDetails", QStringLiteral("\u2605"));
    btnReplaceFindRegExHelp = Tool(P, "btnReplaceFindRegExHelp", QStringLiteral(".*"));
    btnReplaceDetails = Tool(P, "btnReplaceDetails", QStringLiteral("\u2605"));
    btnReplaceRegExHelp = Tool(P, "btnReplaceRegExHelp", QStringLiteral("$"));
    auto* Row1 = new QHBoxLayout;
    Row1->addWidget(cboFindR, 1);
    Row1->addWidget(btnReplaceHexFind);
    Row1->addWidget(btnFindRDetails);
    Row1->addWidget(btnReplaceFindRegExHelp);
    auto* Row2 = new QHBoxLayout;
    Row2->addWidget(cboReplaceR, 1);
    Row2->addWidget(btnReplaceDetails);
    Row2->addWidget(btnReplaceRegExHelp);
    G->addWidget(ElLabel1, 0, 0, 1, 3);
    G->addLayout(Row1, 1, 0, 1, 3);
    G->addWidget(ElLabel2, 2, 0, 1, 3);
    G->addLayout(Row2, 3, 0, 1, 3);
    cbCaseR = Check(P, "cbCaseR", "Match Case");
    cbPreserveCaseR = Check(P, "cbPreserveCaseR", "Preserve Case");
    cbWholeWordR = Check(P, "cbWholeWordR", "Match whole word");
    cbSkipCommentsR = Check(P, "cbSkipCommentsR", "Skip comments");
    cbSkipStringsR = Check(P, "cbSkipStringsR", "Skip strings");
    cbSkipTagsR = Check(P, "cbSkipTagsR", "Skip tags");
    cbRegExR = Check(P, "cbRegExR", "Regular expressions");
    cbUpR = Check(P, "cbUpR", "Up");
    scGroupBox2 = Group(P, "scGroupBox2", "Options",
                        {cbCaseR, cbPreserveCaseR, cbWholeWordR, cbSkipCommentsR, cbSkipStringsR, cbSkipTagsR, cbRegExR, cbUpR});
    rbReplaceGlobal = Radio(P, "rbReplaceGlobal", "Global");
    rbReplaceCursor = Radio(P, "rbReplaceCursor", "From cursor");
    rbReplaceSelection = Radio(P, "rbReplaceSelection", "Selection");
    rbReplaceProcedure = Radio(P, "rbReplaceProcedure", "Procedure");
    rbReplaceOpen = Radio(P, "rbReplaceOpen", "Open files");
    rbReplaceGlobal->setChecked(true);
    // Grouping right after checking rbReplaceGlobal follows the find page: the five scope buttons
    // become exclusive among themselves. The output choices of this page are check boxes and can
    // be combined freely.
    scGroupBox8 = Group(P, "scGroupBox8", "Scope",
                        {rbReplaceGlobal, rbReplaceCursor, rbReplaceSelection, rbReplaceProcedure, rbReplaceOpen});
    cbListItemsReplace = Check(P, "cbListItemsReplace", "List all items");
    cbResultBoxReplace = Check(P, "cbResultBoxReplace", "Show result dialog box");
    cbPreview = Check(P, "cbPreview", "Preview items replaced");
    scGroupBox7 = Group(P, "scGroupBox7", "Output options", {cbListItemsReplace, cbResultBoxReplace, cbPreview});
    btnReplace = Button(P, "btnReplace", "Replace");
    btnSkipReplace = Button(P, "btnSkipReplace", "Skip");
    btnReplaceAll = Button(P, "btnReplaceAll", "Replace All");
    btnCountReplace = Button(P, "btnCountReplace", "Count");
    btnCancelReplace = Button(P, "btnCancelReplace", "Cancel");
    for (QPushButton* B : {btnReplace, btnSkipReplace, btnReplaceAll, btnCountReplace})
        B->setEnabled(false);
    auto* Buttons = new QVBoxLayout;
    for (QPushButton* B : {btnReplace, btnSkipReplace, btnReplaceAll, btnCountReplace, btnCancelReplace})
        Buttons->addWidget(B);
    Buttons->addStretch(1);
    // The two fields with their labels fill rows 0 to 3, so the boxes begin at row 4, two rows
    // lower than on the find page. The stretch row moves down to 6 accordingly.
    G->addWidget(scGroupBox2, 4, 0, 2, 1);
    G->addWidget(scGroupBox8, 4, 1);
    G->addWidget(scGroupBox7, 5, 1);
    G->addLayout(Buttons, 4, 2, 2, 1);
    G->setRowStretch(6, 1);
    FPages->addWidget(P);

    // Edits in either field go to UpdateButtonsR, so the button states are worked out in one place
    // from both texts.
    connect(cboFindR, &QComboBox::editTextChanged, this, [this] { UpdateButtonsR(); });
    connect(cboReplaceR, &QComboBox::editTextChanged, this, [this] { UpdateButtonsR(); });
    // The same slot serves Count on the find page, so it has to take the active page into account.
    // btnCancelClick is likewise shared, by all four pages.
    connect(btnCountReplace, &QPushButton::clicked, this, &TSearchModalForm::btnCountClick);
    connect(btnReplace, &QPushButton::clicked, this, &TSearchModalForm::btnReplaceClick);
    connect(btnSkipReplace, &QPushButton::clicked, this, &TSearchModalForm::btnSkipReplaceClick);
    connect(btnReplaceAll, &QPushButton::clicked, this, &TSearchModalForm::btnReplaceAllClick);
    connect(btnCancelReplace, &QPushButton::clicked, this, &TSearchModalForm::btnCancelClick);
    connect(btnFindRDetails, &QToolButton::clicked, this, [this] { popFindDetails->popup(btnFindRDetails->mapToGlobal(QPoint(0, btnFindRDetails->height()))); });
    connect(btnReplaceDetails, &QToolButton::clicked, this, [this] { popReplaceDetails->popup(btnReplaceDetails->mapToGlobal(QPoint(0, btnReplaceDetails->height()))); });
    connect(btnReplaceFindRegExHelp, &QToolButton::clicked, this, [this] { popMoreFind->popup(FindMenuAnchor()->mapToGlobal(QPoint(0, FindMenuAnchor()->height()))); });
    connect(btnReplaceRegExHelp, &QToolButton::clicked, this, [this] { popMoreReplace->popup(btnReplaceRegExHelp->mapToGlobal(QPoint(0, btnReplaceRegExHelp->height()))); });
}

// Builds page 2. Its two text fields are made without the hex filter and the page has no hex
// button. File types and folder use plain combo boxes instead of NewField, so the expression and
// history keys of the search fields do not apply to them.
void TSearchModalForm::BuildInFilesPage()
{
    auto* P = new QWidget(FPages);
    auto* G = new QGridLayout(P);
    scLabel1 = Label(P, "scLabel1", "Text to find");
    scLabel2 = Label(P, "scLabel2", "Replace with");
    cboFindInFiles = NewField(true, false, &cbRegExInFiles, false);
    cboFindInFiles->setObjectName(QStringLiteral("cboFindInFiles"));
    cboReplaceInFiles = NewField(false, true, &cbRegExInFiles, false);
    cboReplaceInFiles->setObjectName(QStringLiteral("cboReplaceInFiles"));
    btnFindInFilesDetails = Tool(P, "btnFindInFilesDetails", QStringLiteral("\u2605"));
    btnFindInFilesRegExHelp = Tool(P, "btnFindInFilesRegExHelp", QStringLiteral(".*"));
    btnReplaceInFilesDetails = Tool(P, "btnReplaceInFilesDetails", QStringLiteral("\u2605"));
    btnReplaceInFilesRegExHelp = Tool(P, "btnReplaceInFilesRegExHelp", QStringLiteral("$"));
    auto* Row1 = new QHBoxLayout;
    Row1->addWidget(cboFindInFiles, 1);
    Row1->addWidget(btnFindInFilesDetails);
    Row1->addWidget(btnFindInFilesRegExHelp);
    auto* Row2 = new QHBoxLayout;
    Row2->addWidget(cboReplaceInFiles, 1);
    Row2->addWidget(btnReplaceInFilesDetails);
    Row2->addWidget(btnReplaceInFilesRegExHelp);
    G->addWidget(scLabel1, 0, 0, 1, 3);
    G->addLayout(Row1, 1, 0, 1, 3);
    G->addWidget(scLabel2, 2, 0, 1, 3);
    G->addLayout(Row2, 3, 0, 1, 3);
    cbMatchCaseInFiles = Check(P, "cbMatchCaseInFiles", "Match Case");
    cbPreserveCaseInFiles = Check(P, "cbPreserveCaseInFiles", "Preserve Case");
    cbMatchWordInFiles = Check(P, "cbMatchWordInFiles", "Match whole word");
    cbSkipTagsInFiles = Check(P, "cbSkipTagsInFiles", "Skip tags");
    cbRegExInFiles = Check(P, "cbRegExInFiles", "Regular expressions");
    scGroupBox4 = Group(P, "scGroupBox4", "Options",
                        {cbMatchCaseInFiles, cbPreserveCaseInFiles, cbMatchWordInFiles, cbSkipTagsInFiles, cbRegExInFiles});
    rbFindInDocuments = Radio(P, "rbFindInDocuments", "Open files");
    rbFindInProject = Radio(P, "rbFindInProject", "Project files");
    rbFindInFolder = Radio(P, "rbFindInFolder", "Folder");
    rbFindInFolder->setChecked(true);
    scGroupBox6 = Group(P, "scGroupBox6", "Scope", {rbFindInDocuments, rbFindInProject, rbFindInFolder});
    cbListItemsInFiles = Check(P, "cbListItemsInFiles", "List all items");
    cbResultBoxInFiles = Check(P, "cbResultBoxInFiles", "Show result dialog box");
    cbPreviewReplaceInFiles = Check(P, "cbPreviewReplaceInFiles", "Preview items replaced");
    scGroupBox5 = Group(P, "scGroupBox5", "Output options", {cbListItemsInFiles, cbResultBoxInFiles, cbPreviewReplaceInFiles});
    scLabel4 = Label(P, "scLabel4", "File types");
    scLabel5 = Label(P, "scLabel5", "Folder");
    scLabel3 = Label(P, "scLabel3", "Backup");
    cboTypesInFiles = new QComboBox(P);
    cboTypesInFiles->setObjectName(QStringLiteral("cboTypesInFiles"));
    cboTypesInFiles->setEditable(true);
    cboTypesInFiles->setInsertPolicy(QComboBox::NoInsert);
    // Starts with a mask that lets all file types through. No connection to this field is made
    // here, so later edits of the mask do not touch the button states by themselves.
    cboTypesInFiles->setEditText(QStringLiteral("*.*"));
    cboFolderInFiles = new QComboBox(P);
    cboFolderInFiles->setObjectName(QStringLiteral("cboFolderInFiles"));
    cboFolderInFiles->setEditable(true);
    cboFolderInFiles->setInsertPolicy(QComboBox::NoInsert);
    btnFolderInFiles = Tool(P, "btnFolderInFiles", QStringLiteral("\u2026"));
    cbIncludeSubFoldersInFiles = Check(P, "cbIncludeSubFoldersInFiles", "Includ subfolders");
    cbBackupToSameFolder = Check(P, "cbBackupToSameFolder", "Backup to same folder");
    cbBackupToFolder = Check(P, "cbBackupToFolder", "Backup to a backup folder");
    // Made by hand because Group can only stack its items, while this box needs labels, fields and
    // a button side by side. Adding the controls to the inner grid moves them from the page into
    // the box.
    scGroupBox3 = new QGroupBox(QStringLiteral("Folder options"), P);
    scGroupBox3->setObjectName(QStringLiteral("scGroupBox3"));
    auto* FG = new QGridLayout(scGroupBox3);
    FG->addWidget(scLabel4, 0, 0);
    FG->addWidget(cboTypesInFiles, 0, 1, 1, 2);
    FG->addWidget(scLabel5, 1, 0);
    FG->addWidget(cboFolderInFiles, 1, 1);
    FG->addWidget(btnFolderInFiles, 1, 2);
    FG->addWidget(cbIncludeSubFoldersInFiles, 2, 1, 1, 2);
    FG->addWidget(scLabel3, 3, 0);
    FG->addWidget(cbBackupToSameFolder, 3, 1, 1, 2);
    FG->addWidget(cbBackupToFolder, 4, 1, 1, 2);
    btnFindInFiles = Button(P, "btnFindInFiles", "Find");
    btnReplaceInFiles = Button(P, "btnReplaceInFiles", "Replace");
    btnCountInFiles = Button(P, "btnCountInFiles", "Count");
    btnCancelInFiles = Button(P, "btnCancelInFiles", "Cancel");
    for (QPushButton* B : {btnFindInFiles, btnReplaceInFiles, btnCountInFiles})
        B->setEnabled(false);
    auto* Buttons = new QVBoxLayout;
    for (QPushButton* B : {btnFindInFiles, btnReplaceInFiles, btnCountInFiles, btnCancelInFiles})
        Buttons->addWidget(B);
    Buttons->addStretch(1);
    G->addWidget(scGroupBox4, 4, 0);
    G->addWidget(scGroupBox6, 4, 1);
    // Folder and output options each span the two left columns, because their contents are wider
    // than one option box. The buttons keep the third column over rows 4 to 6, and row 7 takes the
    // spare height.
    G->addWidget(scGroupBox3, 5, 0, 1, 2);
    G->addWidget(scGroupBox5, 6, 0, 1, 2);
    G->addLayout(Buttons, 4, 2, 3, 1);
    G->setRowStretch(7, 1);
    FPages->addWidget(P);

    connect(cboFindInFiles, &QComboBox::editTextChanged, this, [this] { cboFindInFilesChange(); });
    connect(cboReplaceInFiles, &QComboBox::editTextChanged, this, [this] { cboFindInFilesChange(); });
    // A path is often longer than the field, so the tool tip repeats it in full. The buttons are
    // updated too, as the folder is one of the inputs of this page.
    connect(cboFolderInFiles, &QComboBox::editTextChanged, this, [this](const QString& T) {
        cboFolderInFiles->setToolTip(T);
        UpdateButtonsInFiles();
    });
    connect(btnFindInFiles, &QPushButton::clicked, this, &TSearchModalForm::btnFindInFilesClick);
    connect(btnReplaceInFiles, &QPushButton::clicked, this, &TSearchModalForm::btnReplaceInFilesClick);
    connect(btnCountInFiles, &QPushButton::clicked, this, &TSearchModalForm::btnCountInFilesClick);
    connect(btnCancelInFiles, &QPushButton::clicked, this, &TSearchModalForm::btnCancelClick);
    // One pixel is added to the height, so this menu opens with a small gap under its button.
    connect(btnFolderInFiles, &QToolButton::clicked, this, [this] { popFolder->popup(btnFolderInFiles->mapToGlobal(QPoint(0, btnFolderInFiles->height() + 1))); });
    connect(btnFindInFilesDetails, &QToolButton::clicked, this, [this] { popFindDetails->popup(btnFindInFilesDetails->mapToGlobal(QPoint(0, btnFindInFilesDetails->height()))); });
    connect(btnReplaceInFilesDetails, &QToolButton::clicked, this, [this] { popReplaceDetails->popup(btnReplaceInFilesDetails->mapToGlobal(QPoint(0, btnReplaceInFilesDetails->height()))); });
    connect(btnFindInFilesRegExHelp, &QToolButton::clicked, this, [this] { popMoreFind->popup(FindMenuAnchor()->mapToGlobal(QPoint(0, FindMenuAnchor()->height()))); });
    connect(btnReplaceInFilesRegExHelp, &QToolButton::clicked, this, [this] { popMoreReplace->popup(btnReplaceInFilesRegExHelp->mapToGlobal(QPoint(0, btnReplaceInFilesRegExHelp->height()))); });
}

// Builds page 3. Its three radio buttons are placed straight in the page's grid and stay children
// of the page, so they form one exclusive set although lists and fields stand between them.
// Putting one of them in a group box would break that set.
void TSearchModalForm::BuildGotoPage()
{
    auto* P = new QWidget(FPages);
    auto* G = new QGridLayout(P);
    rbLine = Radio(P, "rbLine", "Line:Column");
    rbBookmark = Radio(P, "rbBookmark", "Bookmark");
    rbFunctions = Radio(P, "rbFunctions", "Functions");
    rbLine->setChecked(true);
    // Kept in a local of the derived type so that its two callbacks can be set before it is stored
    // as txtGotoLine. Both read the form and the host at the time of the call, so a later switch
    // to hex mode takes effect without rebuilding the field.
    auto* LineBox = new TGotoLineEdit(P);
    LineBox->HexMode = [this] { return FHexViewMode > 0; };
    LineBox->Clipboard = [this] { return FHost.ClipboardText(); };
    txtGotoLine = LineBox;
    txtGotoLine->setObjectName(QStringLiteral("txtGotoLine"));
    txtGotoLine->setPlaceholderText(QStringLiteral("200 (200:10)"));
    EditFind = new QLineEdit(P);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    cbExtendSelection = Check(P, "cbExtendSelection", "Extend sel");
    ListBoxBookmarks = new QListWidget(P);
    ListBoxBookmarks->setObjectName(QStringLiteral("ListBoxBookmarks"));
    ListBoxFunctions = new QListWidget(P);
    ListBoxFunctions->setObjectName(QStringLiteral("ListBoxFunctions"));
    // Lets the view measure one item and use that size for all, which keeps long function lists
    // quick to lay out. It holds only while all items have the same height.
    ListBoxFunctions->setUniformItemSizes(true);
    btnGoto = Button(P, "btnGoto", "Go");
    btnGotoCancel = Button(P, "btnGotoCancel", "Cancel");
    btnGoto->setEnabled(false);
    auto* LineRow = new QHBoxLayout;
    LineRow->addWidget(txtGotoLine, 1);
    LineRow->addWidget(cbExtendSelection);
    G->addWidget(rbLine, 0, 0);
    G->addLayout(LineRow, 0, 1);
    // The list beside it is tall, and without the alignment the button would be centred against
    // it. At the top it lines up with the first bookmark.
    G->addWidget(rbBookmark, 1, 0, Qt::AlignTop);
    G->addWidget(ListBoxBookmarks, 1, 1);
    G->addWidget(rbFunctions, 2, 0);
    G->addWidget(EditFind, 2, 1);
    G->addWidget(ListBoxFunctions, 3, 1);
    auto* Buttons = new QVBoxLayout;
    Buttons->addWidget(btnGoto);
    Buttons->addWidget(btnGotoCancel);
    Buttons->addStretch(1);
    G->addLayout(Buttons, 0, 2, 4, 1);
    // Spare height goes to the two lists alone, with the functions list getting about twice the
    // share of the bookmarks list. The rows holding the input fields keep their natural height.
    G->setRowStretch(1, 1);
    G->setRowStretch(3, 2);
    FPages->addWidget(P);
    connect(btnGotoCancel, &QPushButton::clicked, this, &TSearchModalForm::btnCancelClick);
    // Called last because the remaining connections of this page need its controls to exist. Only
    // Cancel is connected here directly.
    ConnectGotoPage();
}

// Gives the button under which the expression menu opens. The menu is shared by three pages, so
// the button has to be the one on the visible page; a hidden one would give a wrong place on the
// screen. Pages other than 1 and 2 fall back to the find page's button.
QWidget* TSearchModalForm::FindMenuAnchor() const
{
    const int Page = ActivePage();
    return Page == 1 ? static_cast<QWidget*>(btnReplaceFindRegExHelp)
                     : Page == 2 ? static_cast<QWidget*>(btnFindInFilesRegExHelp) : btnFindRegExHelp;
}

// ---- texts

// The title says what the page shown does: Ctrl+F opens "Find", Ctrl+R "Replace", Search > Go to... "Go to".
void TSearchModalForm::UpdateTitle(int Page)
{
    switch (Page) {
    case 0: setWindowTitle(Text("FindReplace", "144", "Find")); break;
    case 2: setWindowTitle(Text("FindReplace", "201", "Find in files")); break;
    case 3: setWindowTitle(Text("FindReplace", "177", "Go to")); break;
    // Page 1 has no case of its own and lands here, as does an index outside the four pages, such
    // as the -1 a tab bar reports when it has no current tab.
    default: setWindowTitle(Text("FindReplace", "145", "Replace"));
    }
}

// Translates what belongs to the window as a whole: title, tabs, menus and the show-less button.
// The captions inside the pages are set separately through SetPageTexts, so a change of language
// needs both. The entries of popMoreReplace stay as they are, because their captions are the very
// tokens they insert.
void TSearchModalForm::SetLanguage()
{
    UpdateTitle(ActivePage());
    scToolPager1->setTabText(0, Text("FindReplace", "144", "Find"));
    scToolPager1->setTabText(1, Text("FindReplace", "145", "Replace"));
    scToolPager1->setTabText(2, Text("FindReplace", "201", "Find in files"));
    scToolPager1->setTabText(3, Text("FindReplace", "177", "Go to"));
    mOpenFolder->setText(Text("FindReplace", "187", "Open..."));
    mDoc->setText(Text("FindReplace", "188", "Doc path"));
    mDeleteFolder->setText(Text("Menu", "1006", "Delete"));
    mAddFolder->setText(Text("FindReplace", "204", "Add folder..."));
    mEditFolders->setText(Text("FindReplace", "205", "Edit..."));
    mRegexCreator->setText(Text("Menu", "2049", "Open RegEx creator..."));
    for (QAction* A : popMoreFind->actions()) {
        const QStringList D = A->data().toStringList();
        // The caption now shown is passed as the fallback, so an action without a text in the
        // language keeps it. The byte arrays made here are temporaries, but they live until the
        // end of the statement, and Text has finished with the pointers by then.
        if (D.size() == 2)
            A->setText(Text("FindReplace", D[0].toLatin1().constData(), A->text().toUtf8().constData()));
    }
    // The two texts of "Show less" come from the active language file alone.
    const QString Less = FHost.ActiveLanguageText(QStringLiteral("FindReplace"), QString::fromLatin1(FShrunk ? "231" : "230"));
    // The caption names what the next click will do. While FShrunk is set it offers "Show more",
    // otherwise "Show less", and a text from the language file takes precedence over both. FShrunk
    // has to be up to date before SetLanguage is called, since it also selects the key.
    btnShowLessTab1->setText(!Less.isEmpty() ? Less : FShrunk ? QStringLiteral("Show more") : QStringLiteral("Show less"));
    // Both menus take this text from the same key, so one translation covers the pair. The delete
    // and clear items below are paired in the same way.
    mFindEdit->setText(Text("FindReplace", "202", "Edit..."));
    mReplaceEdit->setText(Text("FindReplace", "202", "Edit..."));
    mFavoritesAdd->setText(Text("FindReplace", "219", "Add"));
    mFavoritesRemove->setText(Text("FindReplace", "220", "Remove"));
    mDeleteCurrentItem->setText(Text("FindReplace", "221", "Delete item"));
    mReplaceDeleteItem->setText(Text("FindReplace", "221", "Delete item"));
    mFindClearAll->setText(Text("FindReplace", "222", "Clear All"));
    mReplaceClearAll->setText(Text("FindReplace", "222", "Clear All"));
}

// K tells whether the accelerator marks stay in the captions. Qt reads "&" before a letter in a
// button's text as an Alt shortcut, so with K false these controls show the same words but claim
// no Alt keys. The functions for the other pages use K the same way.
void TSearchModalForm::SetFindPageTexts(bool K)
{
    ElLabel12->setText(Strip(Text("FindReplace", "003", "Text to find"), K));
    scGroupBox9->setTitle(Strip(Text("FindReplace", "030", "Scope"), K));
    rbFindGlobal->setText(Strip(Text("FindReplace", "032", "Global"), K));
    rbFindCursor->setText(Strip(Text("FindReplace", "034", "From cursor"), K));
    rbFindSelection->setText(Strip(Text("FindReplace", "033", "Selection"), K));
    rbFindProcedure->setText(Strip(Text("FindReplace", "206", "Procedure"), K));
    rbFindOpen->setText(Strip(Text("FindReplace", "207", "Open files"), K));
    scGroupBox1->setTitle(Strip(Text("FindReplace", "142", "Options"), K));
    cbWholeWordF->setText(Strip(Text("FindReplace", "005", "Match whole word"), K));
    cbCaseF->setText(Strip(Text("FindReplace", "006", "Match Case"), K));
    cbUpF->setText(Strip(Text("FindReplace", "047", "Up"), K));
    cbRegExF->setText(Strip(Text("FindReplace", "015", "Regular expressions"), K));
    cbSkipTagsF->setText(Strip(Text("FindReplace", "016", "Skip tags"), K));
    cbSkipCommentsF->setText(Strip(Text("FindReplace", "210", "Skip comments"), K));
    cbSkipStringsF->setText(Strip(Text("FindReplace", "211", "Skip strings"), K));
    scGroupBox10->setTitle(Text("FindReplace", "155", "Output options"));
    rbListItemsFind->setText(Strip(Text("FindReplace", "166", "List all items"), K));
    rbHighlightItemsFind->setText(Strip(Text("FindReplace", "169", "Highlight items found"), K));
    // This text is kept in the "Misc" section and not in "FindReplace" like its neighbours. The
    // section is part of the lookup, so moving a key to another section makes it fall back to the
    // design caption.
    rbListAndHighlight->setText(Strip(Text("Misc", "458", "Both"), K));
    // The button reads "Find" when FModalForm is set and "Find Next" otherwise, each from its own
    // key. FModalForm must therefore be settled before this runs, and the texts have to be set
    // again if it changes.
    btnFindNext->setText(Strip(FModalForm ? Text("FindReplace", "001", "Find") : Text("FindReplace", "101", "Find Next"), K));
    btnFindAll->setText(Strip(Text("FindReplace", "010", "Find All"), K));
    btnCount->setText(Strip(Text("FindReplace", "137", "Count"), K));
    btnCancel->setText(Strip(Text("Buttons", "101", "Cancel"), K));
    btnFindDetails->setToolTip(Text("FindReplace", "223", "History and favorites"));
    btnFindRegExHelp->setToolTip(Text("Hints", "304", "Regular expressions"));
}

// Options that also exist on the find page use the same keys here, for example "005" for whole
// words, so one translation keeps the wording alike on both. Controls particular to replacing,
// such as cbPreserveCaseR with "209", have their own keys.
void TSearchModalForm::SetReplacePageTexts(bool K)
{
    ElLabel1->setText(Strip(Text("FindReplace", "003", "Text to find"), K));
    ElLabel2->setText(Strip(Text("FindReplace", "004", "Replace with"), K));
    scGroupBox8->setTitle(Strip(Text("FindReplace", "030", "Scope"), K));
    rbReplaceGlobal->setText(Strip(Text("FindReplace", "032", "Global"), K));
    rbReplaceCursor->setText(Strip(Text("FindReplace", "034", "From cursor"), K));
    rbReplaceSelection->setText(Strip(Text("FindReplace", "033", "Selection"), K));
    rbReplaceProcedure->setText(Strip(Text("FindReplace", "206", "Procedure"), K));
    rbReplaceOpen->setText(Strip(Text("FindReplace", "207", "Open files"), K));
    scGroupBox2->setTitle(Strip(Text("FindReplace", "142", "Options"), K));
    cbWholeWordR->setText(Strip(Text("FindReplace", "005", "Match whole word"), K));
    cbCaseR->setText(Strip(Text("FindReplace", "006", "Match Case"), K));
    cbPreserveCaseR->setText(Strip(Text("FindReplace", "209", "Preserve Case"), K));
    cbUpR->setText(Strip(Text("FindReplace", "047", "Up"), K));
    cbRegExR->setText(Strip(Text("FindReplace", "015", "Regular expressions"), K));
    cbSkipTagsR->setText(Strip(Text("FindReplace", "016", "Skip tags"), K));
    cbSkipCommentsR->setText(Strip(Text("FindReplace", "210", "Skip comments"), K));
    cbSkipStringsR->setText(Strip(Text("FindReplace", "211", "Skip strings"), K));
    btnFindRDetails->setToolTip(Text("FindReplace", "223", "History and favorites"));
    btnReplaceDetails->setToolTip(Text("FindReplace", "224", "History"));
    scGroupBox7->setTitle(Strip(Text("FindReplace", "155", "Output options"), K));
    cbListItemsReplace->setText(Strip(Text("FindReplace", "167", "List all items"), K));
    cbResultBoxReplace->setText(Strip(Text("FindReplace", "168", "Show result dialog box"), K));
    cbPreview->setText(Strip(Text("FindReplace", "139", "Preview items replaced"), K));
    btnReplace->setText(Strip(Text("FindReplace", "002", "Replace"), K));
    btnSkipReplace->setText(Strip(Text("FindReplace", "229", "Skip"), K));
    // The fallback carries an accelerator mark, unlike the caption given when the button was
    // built. With K true it offers Alt+A; with K false Strip turns it back into "Replace All".
    btnReplaceAll->setText(Strip(Text("FindReplace", "103", "Replace &All"), K));
    btnCountReplace->setText(Strip(Text("FindReplace", "137", "Count"), K));
    btnCancelReplace->setText(Strip(Text("Buttons", "101", "Cancel"), K));
}

void TSearchModalForm::SetInFilesPageTexts(bool K)
{
    scLabel1->setText(Strip(Text("FindReplace", "003", "Text to find"), K));
    scLabel2->setText(Strip(Text("FindReplace", "004", "Replace with"), K));
    scGroupBox6->setTitle(Strip(Text("FindReplace", "030", "Scope"), K));
    rbFindInProject->setText(Strip(Text("FindReplace", "150", "Project files"), K));
    rbFindInFolder->setText(Strip(Text("FindReplace", "036", "Folder"), K));
    // The open-files choice uses key "021" here, while the find and replace pages use "207" for
    // theirs. A change to one translation does not reach the other.
    rbFindInDocuments->setText(Strip(Text("FindReplace", "021", "Open files"), K));
    scGroupBox4->setTitle(Strip(Text("FindReplace", "142", "Options"), K));
    cbMatchWordInFiles->setText(Strip(Text("FindReplace", "005", "Match whole word"), K));
    cbMatchCaseInFiles->setText(Strip(Text("FindReplace", "006", "Match Case"), K));
    cbPreserveCaseInFiles->setText(Strip(Text("FindReplace", "209", "Preserve Case"), K));
    cbRegExInFiles->setText(Strip(Text("FindReplace", "015", "Regular expressions"), K));
    cbSkipTagsInFiles->setText(Strip(Text("FindReplace", "016", "Skip tags"), K));
    btnFindInFilesDetails->setToolTip(Text("FindReplace", "223", "History and favorites"));
    btnReplaceInFilesDetails->setToolTip(Text("FindReplace", "224", "History"));
    scGroupBox3->setTitle(Strip(Text("FindReplace", "143", "Folder options"), K));
    scLabel4->setText(Strip(Text("FindReplace", "014", "File types"), K));
    scLabel5->setText(Strip(Text("FindReplace", "151", "Folder"), K));
    scLabel3->setText(Strip(Text("FindReplace", "013", "Backup"), K));
    cbIncludeSubFoldersInFiles->setText(Strip(Text("FindReplace", "023", "Includ subfolders"), K));
    cbBackupToSameFolder->setText(Strip(Text("FindReplace", "153", "Backup to same folder"), K));
    cbBackupToFolder->setText(Strip(Text("FindReplace", "154", "Backup to a backup folder"), K));
    scGroupBox5->setTitle(Strip(Text("FindReplace", "155", "Output options"), K));
    cbListItemsInFiles->setText(Strip(Text("FindReplace", "167", "List all items"), K));
    cbResultBoxInFiles->setText(Strip(Text("FindReplace", "168", "Show result dialog box"), K));
    cbPreviewReplaceInFiles->setText(Strip(Text("FindReplace", "139", "Preview items replaced"), K));
    // Key "010" also labels btnFindAll on the find page, and just the fallback differs. A language
    // that supplies this text shows the same words on both buttons; one without it shows "Find"
    // here and "Find All" there.
    btnFindInFiles->setText(Strip(Text("FindReplace", "010", "Find"), K));
    btnReplaceInFiles->setText(Strip(Text("FindReplace", "182", "Replace"), K));
    btnCountInFiles->setText(Strip(Text("FindReplace", "137", "Count"), K));
    btnCancelInFiles->setText(Strip(Text("Buttons", "101", "Cancel"), K));
}

// The hex test is the same one that the line field's HexMode callback uses, so label, placeholder
// and typing rules agree. The field follows FHexViewMode by itself, but the label and placeholder
// change only when this is called again.
void TSearchModalForm::SetGotoTexts(bool K)
{
    const bool Hex = FHexViewMode > 0;
    rbLine->setText(Strip(Hex ? Text("FindReplace", "197", "Address") : Text("FindReplace", "174", "Line:Column"), K));
    // The hex sample shows one address in two notations: 0xFF00 is 255 * 256 = 65280. The other
    // shows a line number alone and a line with a column. Both are fixed strings that do not go
    // through Text, so they are the same in all languages.
    txtGotoLine->setPlaceholderText(Hex ? QStringLiteral("65280 (0xFF00)") : QStringLiteral("200 (200:10)"));
    rbBookmark->setText(Strip(Text("FindReplace", "175", "Bookmark"), K));
    rbFunctions->setText(Strip(Text("FindReplace", "203", "Functions"), K));
    cbExtendSelection->setText(Strip(Text("FindReplace", "176", "Extend sel"), K));
    btnGoto->setText(Strip(Text("Buttons", "143", "Go"), K));
}

// Sets the texts of one page per call, so translating the whole window takes a call for each of
// the pages 0 to 3. An index outside that range changes nothing.
void TSearchModalForm::SetPageTexts(int Page, bool KeepAccelerators)
{
    switch (Page) {
    case 0: SetFindPageTexts(KeepAccelerators); break;
    case 1: SetReplacePageTexts(KeepAccelerators); break;
    case 2: SetInFilesPageTexts(KeepAccelerators); break;
    case 3: SetGotoTexts(KeepAccelerators); break;
    default: break;
    }
}
