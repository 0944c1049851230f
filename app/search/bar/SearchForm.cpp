// The find bar's rows and controls, its start, show and hide with the stored options, the layout, and the
// latching toggles with their groups.
#include "SearchForm.h"
#include "app/documents/DocumentMemo.h"

#include "app/search/fields/SearchFieldKeys.h"
#include "app/search/fields/SearchHistory.h"
#include "app/search/fields/SearchTextForms.h"

#include "app/documents/Documents.h"
#include "common/MemIni.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace SearchForm {

// The position in this list is the scope's number: it fills cboScope in this order, is stored as
// "Scope" and is compared with the sc constants. Reordering the names would change the meaning of
// stored settings.
const char* const kScopes[] = {"Global", "Cursor", "Selection", "Procedure", "Documents", "Project", "Folder"};
const char* const kFileTypes[] = {"*.*", "*.htm;*.html;*.cfm;*.cfml", "*.htm;*.html", "*.cfm;*.cfml", "*.css", "*.js",
                                  "*.php", "*.txt", "*.htm;*.html;*.cfm;*.cfml;*.js;*.php;*.css"};

}  // namespace SearchForm

QString TSearchForm::DesignedScope(int Index)
{
    // The bound 7 is the length of kScopes and has to follow it; any other index gives an empty
    // text.
    return Index >= 0 && Index < 7 ? QLatin1String(SearchForm::kScopes[Index]) : QString();
}

TSearchForm::TSearchForm(ISearchBarHost& Host, QWidget* Parent) : QWidget(Parent), FHost(Host)
{
    setObjectName(QStringLiteral("SearchForm"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The rows come first because the calls below read and write the boxes created there, such as
    // cboScope and cboFind.
    BuildRows();
    BuildMenus();
    // FormCreate.
    FHexViewMode = 0;
    // This limit holds until FormShow replaces it with the one from the settings.
    FMRUMax = 100;
    FFavoritesCount = 0;
    // A number outside the list is brought to the nearest end, so a stored 9 selects 6. FormShow
    // reads the setting again and takes 0 for such a value.
    SetScope(std::clamp(ReadInt("Search", "Scope", 0), 0, 6));
    FFindInFiles = FFindInProject = false;
    FillMRU();
    LoadFavorites();
    // The boxes' own keys: clipboard conversions, marks as one character, history keys and the hex filter.
    for (auto [box, replace] : {std::pair{cboFind, false}, std::pair{cboReplace, true}}) {
        // The modes are passed as functions, so the helper asks for the state of the toggles at
        // the time of the key. Hex mode is given to the find box alone.
        auto* keys = new TSearchFieldKeys(box);
        keys->RegExMode = [this] { return cbRegEx->isChecked(); };
        if (!replace) keys->HexMode = [this] { return FHexMode && HexToggleDown(); };
        // A paste is reported here so that it runs the same change handler as typing does.
        keys->OnPasted = [this, replace] { replace ? cboReplaceChange() : cboFindChange(); };
        keys->OnHistoryKey = [this, box, replace] { AddToComboMRU(box, replace); };
        keys->OnDeleteListItem = [this, box](int Row) { DeleteDroppedItem(box, Row); };
    }
    // The form sees every key before its controls: its filter is installed last, so it runs first.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

TSearchForm::~TSearchForm() = default;

QToolButton* TSearchForm::AddToggle(QToolBar* Row, const char* Name, const QString& Caption, int Group)
{
    auto* b = new QToolButton(Row);
    b->setObjectName(QLatin1String(Name));
    b->setText(Caption);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The action is kept because SetHexMode needs it to show and hide single buttons of a row.
    FRowActions.insert(b, Row->addWidget(b));
    if (Group > 0) {
        // Toggles of a group exclude each other, and all of them may be up (which QButtonGroup cannot do).
        int slot = -1;
        // A group's slot is found through the number of its first member, and a new number opens a
        // new slot. cbReplaceAllDialog, for example, opens the slot for 30 and cbReplaceAllList
        // joins it.
        for (size_t i = 0; i < FGroups.size(); ++i)
            if (!FGroups[i].empty() && FGroupOf.value(FGroups[i].front()) == Group) slot = int(i);
        if (slot < 0) {
            FGroups.emplace_back();
            slot = int(FGroups.size()) - 1;
        }
        FGroups[size_t(slot)].push_back(b);
        FGroupOf.insert(b, Group);
        // The signal is toggled and not clicked, so the exclusion also works when FormShow sets a
        // toggle from the settings. Switching off is ignored, which leaves a group with no button
        // down if the user wants that.
        connect(b, &QToolButton::toggled, this, [this, b](bool on) {
            if (on) ToggleGroupClicked(b);
        });
    }
    return b;
}

void TSearchForm::ToggleGroupClicked(QToolButton* Button)
{
    // Each button lifted here emits toggled(false), which the handler in AddToggle ignores, so the
    // calls end after one round.
    const int group = FGroupOf.value(Button);
    for (const auto& members : FGroups)
        for (QToolButton* other : members)
            if (other != Button && FGroupOf.value(other) == group) other->setChecked(false);
}

QToolButton* TSearchForm::AddButton(QToolBar* Row, const char* Name, const QString& Caption, int Image)
{
    // Row may be null, as for btnClose. The button then has no parent and no row action, and the
    // caller has to give it a parent.
    auto* b = new QToolButton(Row);
    b->setObjectName(QLatin1String(Name));
    b->setAutoRaise(true);
    // A negative Image asks for a text button; from 0 on the button shows the icon and Caption is
    // not used.
    if (Image >= 0) {
        b->setIcon(FHost.ToolbarImage(Image));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        b->setText(Caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    if (Row) FRowActions.insert(b, Row->addWidget(b));
    return b;
}

void TSearchForm::BuildRows()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    ElPanel1 = new QWidget(this);
    ElPanel1->setObjectName(QStringLiteral("ElPanel1"));
    outer->addWidget(ElPanel1);
    auto* rows = new QVBoxLayout(ElPanel1);
    rows->setContentsMargins(2, 1, 2, 1);
    rows->setSpacing(1);
    auto row = [&](const char* Name) {
        auto* t = new QToolBar(ElPanel1);
        t->setObjectName(QLatin1String(Name));
        t->setMovable(false);
        t->setFloatable(false);
        const int s = FHost.ToolbarSize();
        // The icons are 8 pixels smaller than the buttons, so a toolbar size of 24 gives icons of
        // 16. FormShow repeats this for the find and replace rows when the size may have changed.
        t->setIconSize(QSize(s - 8, s - 8));
        rows->addWidget(t);
        return t;
    };
    auto box = [&](QToolBar* Row, const char* Name, bool Editable) {
        auto* c = new QComboBox(Row);
        c->setObjectName(QLatin1String(Name));
        c->setEditable(Editable);
        if (Editable) {
            // Return would otherwise add the typed text to the list by itself, beside the entries
            // that the history code puts there.
            c->setInsertPolicy(QComboBox::NoInsert);
            // The box's own completion would change the text behind the bar's back; SetOptions decides.
            c->setCompleter(nullptr);
        }
        FRowActions.insert(c, Row->addWidget(c));
        return c;
    };

    // Widgets appear from left to right in the order of creation. FormResize subtracts the widths
    // of this row's controls by fixed counts, among them eight toggles and two text buttons, so
    // adding or removing one here means changing the formula there.
    ToolBarFind = row("ToolBarFind");
    cboFind = box(ToolBarFind, "cboFind", true);
    btnFindDetails = AddButton(ToolBarFind, "btnFindDetails", QString(), imgDetails);
    btnRegExHelp = AddButton(ToolBarFind, "btnRegExHelp", QString(), imgRegExHelp);
    cboScope = box(ToolBarFind, "cboScope", false);
    for (const char* s : SearchForm::kScopes) cboScope->addItem(QLatin1String(s));
    cbCase = AddToggle(ToolBarFind, "cbCase", QStringLiteral("^"));
    cbWholeWord = AddToggle(ToolBarFind, "cbWholeWord", QStringLiteral("W"));
    cbRegEx = AddToggle(ToolBarFind, "cbRegEx", QStringLiteral("$"));
    cbSkipStrings = AddToggle(ToolBarFind, "cbSkipStrings", QStringLiteral(" \""));
    cbSkipComments = AddToggle(ToolBarFind, "cbSkipComments", QStringLiteral(" //"));
    cbSkipTags = AddToggle(ToolBarFind, "cbSkipTags", QStringLiteral("<"));
    cbFindAllHighlight = AddToggle(ToolBarFind, "cbFindAllHighlight", QStringLiteral("_"));
    cbFindAllList = AddToggle(ToolBarFind, "cbFindAllList", QStringLiteral("\u2261"));
    btnFindNext = AddButton(ToolBarFind, "btnFindNext", QStringLiteral("Next"), -1);
    btnFindAll = AddButton(ToolBarFind, "btnFindAll", QStringLiteral("All"), -1);
    btnFindUp = AddButton(ToolBarFind, "btnFindUp", QString(), imgUp);
    btnCount = AddButton(ToolBarFind, "btnCount", QString(), imgCount);

    ToolBarReplace = row("ToolBarReplace");
    cboReplace = box(ToolBarReplace, "cboReplace", true);
    btnReplaceDetails = AddButton(ToolBarReplace, "btnReplaceDetails", QString(), imgDetails);
    btnRegExHelpReplace = AddButton(ToolBarReplace, "btnRegExHelpReplace", QString(), imgRegExHelp);
    // An empty widget whose width FormResize sets, to push the toggles of this row to the right.
    RzSpacer1 = new QWidget(ToolBarReplace);
    RzSpacer1->setObjectName(QStringLiteral("RzSpacer1"));
    ToolBarReplace->addWidget(RzSpacer1);
    cbPreserveCase = AddToggle(ToolBarReplace, "cbPreserveCase", QStringLiteral("\u00A8"));
    // The two share group 30, so a replacement reports in the dialog, in the list or in neither.
    // SaveOptions stores the choice as one number.
    cbReplaceAllDialog = AddToggle(ToolBarReplace, "cbReplaceAllDialog", QStringLiteral("i"), 30);
    cbReplaceAllList = AddToggle(ToolBarReplace, "cbReplaceAllList", QStringLiteral("\u2261"), 30);
    btnReplace = AddButton(ToolBarReplace, "btnReplace", QStringLiteral("Replace"), -1);
    btnReplaceAll = AddButton(ToolBarReplace, "btnReplaceAll", QStringLiteral("All"), -1);
    btnReplaceUp = AddButton(ToolBarReplace, "btnReplaceUp", QString(), imgUp);
    btnPreview = AddButton(ToolBarReplace, "btnPreview", QString(), imgPreview);

    ToolbarFolder = row("ToolbarFolder");
    cboFolderInFiles = box(ToolbarFolder, "cboFolderInFiles", true);
    btnFolderInFiles = AddButton(ToolbarFolder, "btnFolderInFiles", QString(), imgFolder);
    btnFolderInFiles->setPopupMode(QToolButton::InstantPopup);
    cbIncludeSubFoldersInFiles = AddToggle(ToolbarFolder, "cbIncludeSubFoldersInFiles", QString());
    // AddToggle makes text buttons, so the icon and the style are set afterwards.
    cbIncludeSubFoldersInFiles->setIcon(FHost.ToolbarImage(imgSubFolders));
    cbIncludeSubFoldersInFiles->setToolButtonStyle(Qt::ToolButtonIconOnly);
    cboTypesInFiles = box(ToolbarFolder, "cboTypesInFiles", true);
    for (const char* t : SearchForm::kFileTypes) cboTypesInFiles->addItem(QLatin1String(t));
    cboTypesInFiles->setEditText(QStringLiteral("*.*"));
    cboTypesInFiles->setMinimumWidth(120);
    cbBackupToSameFolder = AddToggle(ToolbarFolder, "cbBackupToSameFolder", QStringLiteral(" 1"), 41);
    cbBackupToFolder = AddToggle(ToolbarFolder, "cbBackupToFolder", QStringLiteral(" 2"), 41);
    // The row stays hidden until ApplyLayout finds FFindInFiles set.
    ToolbarFolder->setVisible(false);

    // The close button belongs to no row and is placed by hand in the top right corner. Changing
    // the parent hides a widget, hence the show() below.
    btnClose = AddButton(nullptr, "btnClose", QString(), imgClose);
    btnClose->setParent(this);
    btnClose->show();
    // The right margin keeps the rows clear of the close button: at a size of 24 it is 28 pixels,
    // while the button takes 20 plus a gap of 2.
    rows->setContentsMargins(2, 1, FHost.ToolbarSize() + 4, 1);

    for (QToolButton* b : {btnFindNext, btnFindAll, btnFindUp, btnCount, btnReplace, btnReplaceAll, btnReplaceUp, btnPreview})
        b->setEnabled(false);

    // The handlers.
    connect(btnFindNext, &QToolButton::clicked, this, &TSearchForm::btnFindNextClick);
    connect(btnFindUp, &QToolButton::clicked, this, &TSearchForm::btnFindUpClick);
    connect(btnFindAll, &QToolButton::clicked, this, &TSearchForm::btnFindAllClick);
    connect(btnCount, &QToolButton::clicked, this, &TSearchForm::btnCountClick);
    connect(btnReplace, &QToolButton::clicked, this, &TSearchForm::btnReplaceClick);
    connect(btnReplaceUp, &QToolButton::clicked, this, &TSearchForm::btnReplaceUpClick);
    connect(btnReplaceAll, &QToolButton::clicked, this, &TSearchForm::btnReplaceAllClick);
    connect(btnPreview, &QToolButton::clicked, this, &TSearchForm::btnPreviewClick);
    connect(btnClose, &QToolButton::clicked, this, &TSearchForm::btnCloseClick);
    // textEdited reports the user's typing and not setEditText, so the code can fill the boxes
    // without starting the change handlers. A pick from the list comes through activated instead.
    connect(cboFind->lineEdit(), &QLineEdit::textEdited, this, &TSearchForm::cboFindChange);
    connect(cboFind, &QComboBox::activated, this, &TSearchForm::cboFindChange);
    connect(cboReplace->lineEdit(), &QLineEdit::textEdited, this, &TSearchForm::cboReplaceChange);
    connect(cboReplace, &QComboBox::activated, this, &TSearchForm::cboReplaceChange);
    // One signal stands for both events, the change first and the closing of the list second.
    // FormShow calls cboScopeChange without the second part.
    connect(cboScope, &QComboBox::activated, this, [this] {
        cboScopeChange();
        cboScopeCloseUp();
    });
    // clicked is not emitted by setChecked, so code that sets one of these toggles has to call the
    // handler itself, as FormShow does for cbRegEx.
    connect(cbRegEx, &QToolButton::clicked, this, &TSearchForm::cbRegExClick);
    connect(cbPreserveCase, &QToolButton::clicked, this, &TSearchForm::cbPreserveCaseClick);
    for (QToolButton* b : {cbCase, cbWholeWord, cbSkipTags, cbSkipStrings, cbSkipComments})
        connect(b, &QToolButton::clicked, this, &TSearchForm::cbOptionClick);
    connect(cboFolderInFiles->lineEdit(), &QLineEdit::textEdited, this, &TSearchForm::cboFolderInFilesChange);
    connect(cboFolderInFiles, &QComboBox::activated, this, &TSearchForm::cboFolderInFilesCloseUp);
    connect(cboTypesInFiles->lineEdit(), &QLineEdit::textEdited, this, &TSearchForm::cboTypesInFilesChange);
    connect(cboTypesInFiles, &QComboBox::activated, this, &TSearchForm::cboTypesInFilesSelect);
}

// ---------------------------------------------------------------------------------------------- small helpers

TQvMemo* TSearchForm::Memo() const
{
    // The result is null when the host has no documents, so callers have to test it.
    TDocuments* d = FHost.Documents();
    return d ? d->GetMemoControl() : nullptr;
}

bool TSearchForm::AnyDocument() const
{
    // No documents object counts as no document, just as closed tabs do.
    TDocuments* d = FHost.Documents();
    return d && !d->IsAllTabsClosed();
}

int TSearchForm::Scope() const { return cboScope->currentIndex(); }

void TSearchForm::SetScope(int Index) { cboScope->setCurrentIndex(Index); }

QString TSearchForm::FindBoxText() const { return cboFind->currentText(); }

QString TSearchForm::ReplaceBoxText() const { return cboReplace->currentText(); }

void TSearchForm::SetBoxText(QComboBox* Box, const QString& Text) { Box->setEditText(Text); }

bool TSearchForm::ReadBool(const char* Key, bool Default) const
{
    // The section is fixed to "Search" here, while ReadInt and ReadStr take it from the caller.
    // All three answer the default when the settings are not open.
    TMemIniFileW* ini = FHost.Settings();
    return ini ? ini->ReadBool(QStringLiteral("Search"), QLatin1String(Key), Default) : Default;
}

int TSearchForm::ReadInt(const char* Section, const char* Key, int Default) const
{
    TMemIniFileW* ini = FHost.Settings();
    return ini ? ini->ReadInteger(QLatin1String(Section), QLatin1String(Key), Default) : Default;
}

QString TSearchForm::ReadStr(const char* Section, const char* Key, const QString& Default) const
{
    TMemIniFileW* ini = FHost.Settings();
    return ini ? ini->ReadString(QLatin1String(Section), QLatin1String(Key), Default) : Default;
}

QString TSearchForm::T(const char* Section, const char* Key) const
{
    return FHost.LanguageText(QLatin1String(Section), QLatin1String(Key));
}

void TSearchForm::Tint(bool On)
{
    FTinted = On;
    // The palette is copied, changed and set back. Switching off takes the Base colour of the
    // form, so the field follows the current theme and not a remembered colour.
    QPalette p = cboFind->lineEdit()->palette();
    // TColor 0xC8DCFF: blue 0xC8, green 0xDC, red 0xFF.
    p.setColor(QPalette::Base, On ? QColor(0xFF, 0xDC, 0xC8) : palette().color(QPalette::Base));
    cboFind->lineEdit()->setPalette(p);
}

// Outside hex mode the same button is the details button, so its state counts only while FHexMode
// is set.
bool TSearchForm::HexToggleDown() const { return FHexMode && btnFindDetails->isChecked(); }

void TSearchForm::SetHexMode(int Mode, bool Down)
{
    // Mode 0 is text and anything above is hex. Mode 1 also disables the toggles for case, whole
    // word, expression, tags and highlighting; another hex mode, such as 2, leaves them usable.
    FHexViewMode = Mode;
    FHexMode = Mode > 0;
    btnFindDetails->setIcon(FHost.ToolbarImage(FHexMode ? imgHex : imgDetails));
    // The order matters: a button that is not checkable ignores setChecked(true), so Down would be
    // lost if this came second.
    btnFindDetails->setCheckable(FHexMode);
    btnFindDetails->setChecked(FHexMode && Down);
    // A toolbar shows or hides its widgets through their actions.
    for (QToolButton* b : {btnRegExHelp, btnReplaceDetails, btnRegExHelpReplace})
        if (QAction* a = FRowActions.value(b)) a->setVisible(!FHexMode);
    for (QToolButton* b : {cbCase, cbWholeWord, cbRegEx, cbSkipTags, cbFindAllHighlight}) b->setEnabled(Mode != 1);
    // This comes last so that the text in the box is looked at under the new mode.
    FindChange(true);
}

// ---------------------------------------------------------------------------------------------- show and hide

void TSearchForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    FormShow();
}

void TSearchForm::hideEvent(QHideEvent* Event)
{
    QWidget::hideEvent(Event);
    // The options are stored at each hide, which is where the next FormShow finds them.
    FormHide();
}

void TSearchForm::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    FormResize();
}

// The scope is settled in layers, and a later one wins: the stored scope, then the editor's
// selection, then the folder or project search the bar was opened for. The handlers at the end run
// on the final scope, so steps 5 and 6 have to stay before them.
void TSearchForm::FormShow()
{
    // 1.
    FocusedObject = nullptr;
    FAutoCompleteText.clear();
    // 2.
    if (!FHost.IsThemeChanging()) {
        const int s = FHost.ToolbarSize();
        for (QToolBar* row : {ToolBarFind, ToolBarReplace}) row->setIconSize(QSize(s - 8, s - 8));
        for (QToolButton* b : {btnCount, btnFindUp, btnReplaceUp, btnPreview}) b->setFixedHeight(s);
        btnClose->setFixedSize(s - 4, s - 4);
        btnClose->move(width() - btnClose->width() - 2, 2);
        if (TMemIniFileW* ini = FHost.Settings()) FMRUMax = HistoryLimit(*ini);
    }
    // 4.
    if (!FHost.IsThemeChanging()) {
        SetLanguage();
        // bReopen is false because the bar is already being shown; true would call the host's
        // OpenSearchForm from inside the show event.
        SetHeight(false, false);
        SetFindOptions(false, false);
        SetOptions();
        // A theme change skips this whole block, so the toggles keep what the user has set instead
        // of falling back to the stored values.
        cbCase->setChecked(ReadBool("Case", false));
        cbPreserveCase->setChecked(ReadBool("PreserveCase", false));
        cbWholeWord->setChecked(ReadBool("WholeWord", false));
        cbRegEx->setChecked(ReadBool("RegEx", false));
        cbSkipTags->setChecked(ReadBool("SkipTags", false));
        cbSkipStrings->setChecked(ReadBool("SkipStrings", false));
        cbSkipComments->setChecked(ReadBool("SkipComments", false));
        // Case cannot be chosen while the replacement preserves case, nor in hex mode 1.
        cbCase->setEnabled(!cbPreserveCase->isChecked() && FHexViewMode != 1);
        // setChecked does not emit clicked, so the consequences of the expression mode have to be
        // applied by this call.
        if (cbRegEx->isChecked()) cbRegExClick();
        int scope = ReadInt("Search", "Scope", 0);
        if (scope < 0 || scope > 6) scope = 0;
        SetScope(scope);
        cboTypesInFiles->setEditText(ReadStr("Search", "Ext", QStringLiteral("*.*")));
        cboFolderInFiles->setEditText(ReadStr("Search", "szFolder", QString()));
        cbIncludeSubFoldersInFiles->setChecked(ReadBool("SubFolders", false));
        // Both are lifted first because a stored 0 sets neither, and a toggle from the last show
        // would otherwise stay down.
        cbBackupToSameFolder->setChecked(false);
        cbBackupToFolder->setChecked(false);
        const int backup = std::max(0, ReadInt("Search", "Backup", 0));
        if (backup == 1) cbBackupToSameFolder->setChecked(true);
        if (backup == 2) cbBackupToFolder->setChecked(true);
        // 0 means the list, 1 highlighting and 2 both; a negative value counts as 0. SaveOptions
        // also writes 0 when neither is down, so the list is then on at the next show.
        const int outFind = std::max(0, ReadInt("Search", "OutputFind", 0));
        if (outFind == 0 || outFind == 2) cbFindAllList->setChecked(true);
        if (outFind == 1 || outFind == 2) cbFindAllHighlight->setChecked(true);
        // 0 means neither, 1 the list and 2 the dialog. Checking one lifts the other through their
        // group. An unknown number changes nothing.
        const int outReplace = ReadInt("Search", "OutputReplace", 1);
        if (outReplace == 0) {
            cbReplaceAllList->setChecked(false);
            cbReplaceAllDialog->setChecked(false);
        } else if (outReplace == 1) {
            cbReplaceAllList->setChecked(true);
        } else if (outReplace == 2) {
            cbReplaceAllDialog->setChecked(true);
        }
    }
    // 5. A selection over several lines searches the selection; a later one-line selection gives the scope back.
    TQvMemo* m = Memo();
    if (m) {
        // With IncludeMultiLineSelection on, the selection does not steer the scope, and a scope
        // of Selection is replaced by the global one.
        if (!ReadBool("IncludeMultiLineSelection", false)) {
            if (m->SelStartY() != m->SelEndY()) {
                // The test keeps Selection itself from being remembered as the scope to go back
                // to. A negative FScopeIndex means that none was remembered, and 0 is used.
                if (Scope() != scSelection) FScopeIndex = Scope();
                SetScope(scSelection);
            } else if (Scope() == scSelection) {
                SetScope(FScopeIndex < 0 ? 0 : FScopeIndex);
            }
        } else if (Scope() == scSelection) {
            SetScope(scGlobal);
        }
    }
    // 6.
    if (FFindInFiles) SetScope(scFolder);
    if (FFindInProject) SetScope(scProject);
    // 7.
    cboScope->setFixedHeight(cboFind->sizeHint().height());
    // SetScope does not emit activated, so the scope handler is called by hand below, after the
    // widths are set.
    FormResize();
    cboScopeChange();
    FindChange(true);
    if (ToolbarFolder->isVisible()) cboFolderInFiles->lineEdit()->deselect();
    for (QComboBox* b : {cboFind, cboReplace}) {
        // Setting the index also changes the edit text, and an index of -1 clears it. The text is
        // therefore kept first and put back afterwards, with the matching entry selected if there
        // is one.
        const QString text = b->currentText();
        const int i = IndexOfComboItem(b, text);
        b->setCurrentIndex(i);
        b->setEditText(text);
    }
    cboFind->setFocus();
}

void TSearchForm::FormHide() { SaveOptions(); }

void TSearchForm::SaveOptions()
{
    TMemIniFileW* ini = FHost.Settings();
    // Without open settings the options last as long as the form.
    if (!ini) return;
    const QString s = QStringLiteral("Search");
    ini->WriteBool(s, QStringLiteral("Case"), cbCase->isChecked());
    ini->WriteBool(s, QStringLiteral("PreserveCase"), cbPreserveCase->isChecked());
    ini->WriteBool(s, QStringLiteral("WholeWord"), cbWholeWord->isChecked());
    ini->WriteBool(s, QStringLiteral("RegEx"), cbRegEx->isChecked());
    ini->WriteBool(s, QStringLiteral("SkipTags"), cbSkipTags->isChecked());
    ini->WriteBool(s, QStringLiteral("SkipStrings"), cbSkipStrings->isChecked());
    ini->WriteBool(s, QStringLiteral("SkipComments"), cbSkipComments->isChecked());
    // A scope forced by the folder or project mode, or the selection scope, is not written; the
    // stored number stays the last one the user chose for ordinary searches.
    if (!FFindInFiles && !FFindInProject && Scope() != scSelection)
        ini->WriteInteger(s, QStringLiteral("Scope"), Scope());
    const bool list = cbFindAllList->isChecked(), mark = cbFindAllHighlight->isChecked();
    // FormShow decodes these numbers, so the two places have to change together: both toggles give
    // 2, highlighting alone 1, and the list alone or neither 0.
    ini->WriteInteger(s, QStringLiteral("OutputFind"), list && mark ? 2 : mark ? 1 : 0);
    ini->WriteInteger(s, QStringLiteral("OutputReplace"),
                      cbReplaceAllList->isChecked() ? 1 : cbReplaceAllDialog->isChecked() ? 2 : 0);
    ini->WriteString(s, QStringLiteral("Ext"), cboTypesInFiles->currentText());
    ini->WriteString(s, QStringLiteral("szFolder"), cboFolderInFiles->currentText());
    ini->WriteBool(s, QStringLiteral("SubFolders"), cbIncludeSubFoldersInFiles->isChecked());
    ini->WriteInteger(s, QStringLiteral("Backup"),
                      cbBackupToSameFolder->isChecked() ? 1 : cbBackupToFolder->isChecked() ? 2 : 0);
}

void TSearchForm::ApplyLayout()
{
    ToolBarReplace->setVisible(!FFindOnly);
    ToolBarReplace->setEnabled(!FFindOnly);
    ToolbarFolder->setVisible(FFindInFiles);
    ToolbarFolder->setEnabled(FFindInFiles);
    // The rows are switched first, so that the new size is worked out from the ones now visible.
    adjustSize();
}

void TSearchForm::FormResize()
{
    if (FHost.IsThemeChanging()) return;
    // The margin is 0 for a toolbar that has no layout.
    const int margin = ToolBarFind->layout() ? ToolBarFind->layout()->contentsMargins().left() : 0;
    // The boxes get what the other controls leave. With a row of 1000, icon buttons and toggles of
    // 24, a scope box of 100, text buttons of 50 and a margin of 2, it is 1000 - 72 - 100 - 192 -
    // 100 - 72 - 20 = 444.
    int w = ToolBarFind->width() - 3 * btnFindDetails->sizeHint().width() - cboScope->sizeHint().width() -
            8 * cbCase->sizeHint().width() - 2 * btnFindNext->width() - 3 * btnFindUp->sizeHint().width() - 10 * margin;
    // In a narrow window the difference can become small or negative, and the boxes then keep 80
    // pixels: a row of 600 with the same controls would leave 44.
    w = std::max(w, 80);
    for (QComboBox* b : {cboFind, cboReplace, cboFolderInFiles}) b->setFixedWidth(w);
    // The spacer takes the distance from the scope box to cbSkipTags, so cbPreserveCase comes to
    // stand about below that toggle. The maximum prevents a negative width while the row is not
    // laid out in the usual order.
    RzSpacer1->setFixedWidth(std::max(0, cbSkipTags->x() - cboScope->x()));
    // No layout manages this button, so it has to follow the right edge at each resize, and
    // raise() keeps it above the panel with the rows.
    btnClose->move(width() - btnClose->width() - 2, 2);
    btnClose->raise();
}

void TSearchForm::SetHeight(bool /*bRepace*/, bool bReopen)
{
    // The host lays out the bar before the widths are measured below.
    if (bReopen) FHost.OpenSearchForm(FFindInFiles, FFindOnly, true, FFindInProject, true);
    int widest = 0;
    // The four text buttons get the width of the widest, which lines up the two rows: widths of
    // 40, 30, 56 and 30 all become 56.
    for (QToolButton* b : {btnFindNext, btnFindAll, btnReplace, btnReplaceAll}) widest = std::max(widest, b->width());
    for (QToolButton* b : {btnFindNext, btnFindAll, btnReplace, btnReplaceAll}) b->setFixedWidth(widest);
    if (ToolbarFolder->isVisible()) cboFolderInFiles->lineEdit()->deselect();
}

void TSearchForm::SetOptions()
{
    // The setting is on by default. When it is off, no completer is created here.
    if (!ReadBool("AutoComplete", true)) return;
    // Inline completion of the best entry of the box's own list while typing.
    for (QComboBox* b : {cboFind, cboReplace}) {
        // The completer works on the box's own model, so entries added to the history later are
        // offered without further work. The box is its parent and deletes it.
        auto* c = new QCompleter(b->model(), b);
        c->setCompletionMode(QCompleter::InlineCompletion);
        // Inline completion keeps the typed letters and adds the rest of the entry, so the case
        // has to match: "ab" is completed to "abc" but not from "ABC".
        c->setCaseSensitivity(Qt::CaseSensitive);
        b->setCompleter(c);
    }
}
