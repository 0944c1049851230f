/*
 * Builds a two-row find and replace bar and turns its boxes and toggles into the state of a
 * TMainSearch, which does the searching. The search object, the editor, the settings and the texts
 * are asked for through callbacks at each use, so the bar stores no pointer to them; finds, counts
 * and replacements do nothing without a search object. Edits and toggle clicks set the FindNew
 * flag, and the next find or replace that sees it takes the box texts over. Single finds apply the
 * toggles and go on from the caret; count and replace-all then overwrite the run options for the
 * whole document and call OnAdvancedSearch.
 */
#include "ExternalSearchPanel.h"

#include "app/search/MainSearch.h"
#include "app/search/fields/SearchTextForms.h"
#include "common/QvIniFiles.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/textio/QvFindOptions.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace ExternalSearchPanel_cpp {

// Blanks go first, so the digits alone decide the padding: an odd count gets a trailing 0. In
// binary mode "41 4" becomes "4140", read as the pairs 41 and 40; in hex view the same digits make
// one group of four. Callers use the result only when Ok comes back true.
QString HexGroups(const QString& Text, TPanelMode Mode, bool* Ok) {
    QString digits = Text;
    digits.remove(u' ');
    if (digits.size() % 2) digits += u'0';
    return HexToText(digits, Mode == pmBinary ? 2 : 4, Ok);
}

// Placeholders show no menu accelerator, so "&Find" is shown as "Find". Only the first ampersand
// goes; a text without one is returned unchanged.
QString WithoutFirstAmpersand(QString Text) {
    const qsizetype i = Text.indexOf(u'&');
    if (i >= 0) Text.remove(i, 1);
    return Text;
}

}  // namespace ExternalSearchPanel_cpp

using namespace ExternalSearchPanel_cpp;

// The marks are converted before the hex test, so a text that is not hex, or whose digits fail to
// convert, still comes back with its marks replaced. This form fills the replace text and the find
// text of count and replace-all.
QString PanelSearchText(const QString& Box, TPanelMode Mode) {
    const QString text = DisplayToText(Box);
    if (Mode == pmText || !IsHexText(text)) return text;
    bool ok = true;
    const QString hex = HexGroups(text, Mode, &ok);
    return ok ? hex : text;
}

// Differs from PanelSearchText in its fallback: in binary mode or hex view a box that is not plain
// hex is returned exactly as typed, marks included.
QString PanelFindText(const QString& Box, TPanelMode Mode) {
    if (Mode == pmText) return DisplayToText(Box);
    bool ok = true;
    const QString hex = HexGroups(Box, Mode, &ok);
    return ok && IsHexText(Box) ? hex : Box;
}

// The two directions undo each other as the toggle goes on and off, so the box shows escapes in
// regular expression mode and marks otherwise.
QString PanelRegExText(const QString& Box, bool RegEx) { return RegEx ? MarksToEscapes(Box) : EscapesToMarks(Box); }

TExternalSearchPanel::TExternalSearchPanel(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("SearchPanel"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(243, 243, 243));
    setPalette(pal);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(1);
    ToolBarFind = new QWidget(this);
    ToolBarFind->setObjectName(QStringLiteral("ToolBarFind"));
    ToolBarReplace = new QWidget(this);
    ToolBarReplace->setObjectName(QStringLiteral("ToolBarReplace"));
    rows->addWidget(ToolBarFind);
    rows->addWidget(ToolBarReplace);
    auto* find = new QHBoxLayout(ToolBarFind);
    find->setContentsMargins(0, 0, 0, 0);
    find->setSpacing(1);
    auto* replace = new QHBoxLayout(ToolBarReplace);
    replace->setContentsMargins(0, 0, 0, 0);
    replace->setSpacing(1);

    // NoInsert keeps Enter from adding the typed text to the drop-down list.
    const auto box = [this](const char* Name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(Name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setFixedWidth(253);
        // Keys reach the box itself (the line edit's focus proxy) and, sent to it directly, the line edit.
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
        return c;
    };
    const auto button = [this](const char* Name, const QString& Caption, bool Toggle) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Caption);
        b->setCheckable(Toggle);
        b->setAutoRaise(true);
        return b;
    };
    cboFind = box("cboFind");
    cbCase = button("cbCase", QStringLiteral("^"), true);
    cbPreserveCase = button("cbPreserveCase", QString(QChar(0xA8)), true);
    cbWholeWord = button("cbWholeWord", QStringLiteral("W"), true);
    cbRegEx = button("cbRegEx", QStringLiteral("$"), true);
    cbSkipStrings = button("cbSkipStrings", QStringLiteral(" \""), true);
    cbSkipComments = button("cbSkipComments", QStringLiteral(" //"), true);
    cbSkipTags = button("cbSkipTags", QStringLiteral("<"), true);
    btnFindNext = button("btnFindNext", QStringLiteral("Next"), false);
    btnFindUp = button("btnFindUp", QString(), false);
    btnFindUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btnCount = button("btnCount", QStringLiteral("#"), false);
    btnCloseSearchPanel = button("btnCloseSearchPanel", QString(), false);
    btnCloseSearchPanel->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    for (QWidget* w : std::initializer_list<QWidget*>{cboFind, cbCase, cbPreserveCase, cbWholeWord, cbRegEx, cbSkipStrings,
                                                     cbSkipComments, cbSkipTags, btnFindNext, btnFindUp, btnCount})
        find->addWidget(w);
    find->addStretch(1);  // the spacer: the close button stands at the right end
    find->addWidget(btnCloseSearchPanel);
    cboReplace = box("cboReplace");
    btnReplace = button("btnReplace", QStringLiteral("Replace"), false);
    btnReplaceUp = button("btnReplaceUp", QString(), false);
    btnReplaceUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btnReplaceAll = button("btnReplaceAll", QStringLiteral("All"), false);
    replace->addWidget(cboReplace);
    // Lines the replace buttons up under the find buttons.
    replace->addSpacing(cbCase->sizeHint().width() * 7 + 7);
    replace->addWidget(btnReplace);
    replace->addWidget(btnReplaceUp);
    replace->addWidget(btnReplaceAll);
    replace->addStretch(1);
    // Both boxes start empty, so these buttons start disabled; the change handlers enable them
    // once there is text.
    for (QToolButton* b : {btnFindNext, btnFindUp, btnCount, btnReplace, btnReplaceUp, btnReplaceAll}) b->setEnabled(false);

    // editTextChanged fires for typing and for setEditText alike, so code that fills a box also
    // runs its handler unless signals are blocked.
    connect(cboFind, &QComboBox::editTextChanged, this, [this] { cboFindChange(); });
    connect(cboReplace, &QComboBox::editTextChanged, this, [this] { cboReplaceChange(); });
    for (QToolButton* t : {cbCase, cbPreserveCase, cbWholeWord, cbSkipTags, cbSkipStrings, cbSkipComments})
        connect(t, &QToolButton::clicked, this, [this] { ToggleClick(); });
    connect(cbRegEx, &QToolButton::clicked, this, [this] { cbRegExClick(); });
    connect(btnFindNext, &QToolButton::clicked, this, [this] { FindNextFromPanel(false); });
    connect(btnFindUp, &QToolButton::clicked, this, [this] { FindNextFromPanel(true); });
    connect(btnCount, &QToolButton::clicked, this, [this] { CountFromPanel(); });
    connect(btnReplace, &QToolButton::clicked, this, [this] { ReplaceFromPanel(false); });
    // Replace up has no behaviour of its own.
    connect(btnReplaceAll, &QToolButton::clicked, this, [this] { ReplaceAllFromPanel(); });
    // Closing only hides the bar: the box texts and toggles are still there at the next opening,
    // though ShowSearchPanel then refills the find box.
    connect(btnCloseSearchPanel, &QToolButton::clicked, this, [this] { hide(); });
    hide();
}

// Binary mode is asked first and wins over hex view, since the two use different group sizes.
// Without an editor the boxes count as plain text.
TPanelMode TExternalSearchPanel::Mode() const {
    TQvMemo* m = Memo ? Memo() : nullptr;
    if (!m) return pmText;
    if (m->BinaryMode()) return pmBinary;
    return m->HexView() ? pmHexView : pmText;
}

// Without a text callback the captions given in the constructor stay. A null CaptionKey changes
// the hint alone, which keeps the symbols on the toggles and the icons on the arrow buttons.
void TExternalSearchPanel::SetLanguage() {
    if (!Text) return;
    const auto set = [this](QToolButton* B, const char* HintKey, const char* CaptionKey) {
        B->setToolTip(Text(QStringLiteral("Hints"), QString::fromLatin1(HintKey)));
        if (CaptionKey) B->setText(Text(QStringLiteral("FindReplace"), QString::fromLatin1(CaptionKey)));
    };
    set(btnFindNext, "305", "183");
    set(btnFindUp, "306", nullptr);
    set(btnReplace, "308", "181");
    set(btnReplaceUp, "310", nullptr);
    set(btnReplaceAll, "309", "182");
    cboFind->lineEdit()->setPlaceholderText(WithoutFirstAmpersand(Text(QStringLiteral("FindReplace"), QStringLiteral("003"))));
    cboReplace->lineEdit()->setPlaceholderText(WithoutFirstAmpersand(Text(QStringLiteral("FindReplace"), QStringLiteral("004"))));
    set(cbWholeWord, "290", nullptr);
    set(cbCase, "291", nullptr);
    set(cbPreserveCase, "423", nullptr);
    set(cbRegEx, "294", nullptr);
    set(cbSkipTags, "295", nullptr);
    set(cbSkipStrings, "424", nullptr);
    set(cbSkipComments, "425", nullptr);
}

// The language comes first because the button widths further down are measured from the captions
// it sets.
void TExternalSearchPanel::ShowSearchPanel(bool Replace) {
    SetLanguage();
    ToolBarReplace->setVisible(Replace);
    show();
    TQvMemo* m = Memo ? Memo() : nullptr;
    TCustomIniFile* ini = Settings ? Settings() : nullptr;
    // A missing settings object or a missing key counts as switched on.
    const auto setting = [ini](const char* Key) {
        return !ini || ini->ReadBool(QStringLiteral("Search"), QString::fromLatin1(Key), true);
    };
    QString start;
    // The selection wins over the word at the caret. With "SelectionAsSearchString" off, a
    // selection is passed over and the word is tried; if neither applies, the box is emptied.
    // TextToDisplay puts the selection into the mark form that PanelSearchText and PanelFindText
    // turn back.
    if (m && m->CanCopy() && setting("SelectionAsSearchString")) start = TextToDisplay(m->Selection());
    else if (m && setting("Word")) start = m->TokenAtCursor();
    // While regular expressions are on, the box holds escapes, so the marks just made must be
    // turned into them.
    if (cbRegEx->isChecked()) start = MarksToEscapes(start);
    cboFind->setEditText(start);
    // Called directly because setEditText sends no signal when the text is the same as before;
    // reopening the bar on the same word must still start a new search.
    cboFindChange();
    // Next and Replace share the wider of their captions.
    const QFontMetrics fm(font());
    const int h = btnFindNext->sizeHint().height();
    // The button height serves as the padding around the caption: a height of 22 and captions 28
    // and 45 wide give both buttons 67.
    const int w = h + std::max(fm.horizontalAdvance(btnFindNext->text()), fm.horizontalAdvance(btnReplace->text()));
    btnFindNext->setFixedWidth(w);
    btnReplace->setFixedWidth(w);
    btnReplaceAll->setFixedWidth(h + fm.horizontalAdvance(btnReplaceAll->text()));
    cboFind->setFocus();
    // With everything selected, typing replaces the prefilled text at once.
    cboFind->lineEdit()->selectAll();
}

// The selection is cleared before the new text is set. It runs for counts and for finds that start
// a new search, so repeated Next clicks leave the last match selected.
void TExternalSearchPanel::SetPanelFindText() {
    TMainSearch* s = Search ? Search() : nullptr;
    if (!s) return;
    if (TQvMemo* m = Memo ? Memo() : nullptr) m->ClearSelection(false);
    s->SetFindText(PanelFindText(cboFind->currentText(), Mode()));
}

// Replacing needs both texts, and both go through PanelSearchText so that find and replace read
// hex digits by the same rule.
void TExternalSearchPanel::SetFindReplaceText() {
    TMainSearch* s = Search ? Search() : nullptr;
    if (!s) return;
    if (TQvMemo* m = Memo ? Memo() : nullptr) m->ClearSelection(false);
    s->SetFindText(PanelSearchText(cboFind->currentText(), Mode()));
    s->SetReplaceText(PanelSearchText(cboReplace->currentText(), Mode()));
}

// Must run before SetPanelRunOptions, which overrides some of the record fields set here. The
// preserve-case toggle is not handled here; the replace paths store it themselves.
void TExternalSearchPanel::ApplyToggles() {
    TMainSearch* s = Search ? Search() : nullptr;
    if (!s) return;
    // The six bits the bar owns are cleared first, so an unchecked toggle really switches its
    // option off, while the other options of the search state are kept.
    TQvFindOptions o = s->FindOptions() & ~(frCase | frWord | frSkipTags | frSkipStrings | frSkipComments | frRegExp);
    if (cbWholeWord->isChecked()) o |= frWord;
    if (cbCase->isChecked()) o |= frCase;
    if (cbSkipTags->isChecked()) o |= frSkipTags;
    if (cbSkipStrings->isChecked()) o |= frSkipStrings;
    if (cbSkipComments->isChecked()) o |= frSkipComments;
    if (cbRegEx->isChecked()) o |= frRegExp;
    s->SetFindOptions(o);
    // A new search takes its options from the record, so the record holds the toggles too.
    TAdvSearchOptions& a = s->AdvSearchOpt;
    a.bCase = cbCase->isChecked();
    a.bMatchWord = cbWholeWord->isChecked();
    a.bRegular = cbRegEx->isChecked();
    a.bSkipTags = cbSkipTags->isChecked();
    a.bSkipStrings = cbSkipStrings->isChecked();
    a.bSkipComments = cbSkipComments->isChecked();
    // A new search from the bar goes on from the caret.
    a.bFromCursor = true;
    // Either limit may be left from an earlier search through the shared record and would narrow
    // this one.
    a.bFromSelection = a.bProcedure = false;
}

// Returns whether a match was found; false also when there is no search object.
bool TExternalSearchPanel::FindNextFromPanel(bool Up) {
    TMainSearch* s = Search ? Search() : nullptr;
    if (!s) return false;
    ApplyToggles();
    // Only a new search takes the box text over; otherwise the search goes on with the text it
    // already has.
    if (s->FindNew()) SetPanelFindText();
    const QString sought = cboFind->currentText();
    const bool found = s->FindNextInMemo(Up, false, true, false, false) > 0;
    // An empty box is not reported. For "abc" the message reads "Cannot find abc", with the words
    // of the language file in front when it has them.
    if (!found && Report && !sought.isEmpty()) {
        const QString t = Text ? Text(QStringLiteral("Messages"), QStringLiteral("010")) : QString();
        Report((t.isEmpty() ? QStringLiteral("Cannot find") : t) + u' ' + sought);
    }
    return found;
}

// A count or replace-all over the current document with the panel's boxes (the text-only ones off in hex mode).
void TExternalSearchPanel::SetPanelRunOptions(TAdvSearchOptions& a, bool Replace) {
    // Words, tags, strings, comments and regular expressions are applied to plain text only, so in
    // binary mode or hex view they are forced off here without touching the buttons.
    const bool text = Mode() == pmText;
    // The record is shared with other searches, so every field set here gets an explicit value and
    // nothing stays from an earlier run.
    a.bUp = a.bPreview = a.bPreviewRun = false;
    a.bCount = !Replace;
    a.bReplace = Replace;
    a.bCase = cbCase->isChecked();
    a.bReplacePreserveCase = cbPreserveCase->isChecked();
    a.bMatchWord = cbWholeWord->isChecked() && text;
    a.bRegular = cbRegEx->isChecked() && text;
    a.bSkipTags = cbSkipTags->isChecked() && text;
    a.bSkipStrings = cbSkipStrings->isChecked() && text;
    a.bSkipComments = cbSkipComments->isChecked() && text;
    a.bBackup = a.bBackToFile = a.bBackToFolder = a.bAllOpen = a.bAllOpenCurrentView = a.bFolder = a.bProject = false;
    // Turns off the bFromCursor that ApplyToggles has just set: a count or replace-all covers the
    // whole document, not the part after the caret.
    a.bFromCursor = a.bFromSelection = a.bProcedure = a.bListItemsFound = a.bListItemsReplaced = false;
    a.bCurrent = true;
    // With bFromSelection off, no selection bounds apply; -1 overwrites those of an earlier run.
    a.SelStartX = a.SelStartY = a.SelEndX = a.SelEndY = -1;
    a.sFind = PanelSearchText(cboFind->currentText(), Mode());
}

// Works on the record by reference, so the options are already in place when OnAdvancedSearch
// starts the run.
void TExternalSearchPanel::CountFromPanel() {
    TMainSearch* s = Search ? Search() : nullptr;
    if (!s) return;
    ApplyToggles();
    TAdvSearchOptions& a = s->AdvSearchOpt;
    SetPanelRunOptions(a, false);
    SetPanelFindText();
    if (s->OnAdvancedSearch) s->OnAdvancedSearch();
}

// Replaces the current match and moves to the next one. The result tells whether a next match was
// found, not whether something was replaced.
bool TExternalSearchPanel::ReplaceFromPanel(bool Up) {
    TMainSearch* s = Search ? Search() : nullptr;
    TQvMemo* m = Memo ? Memo() : nullptr;
    if (!s) return false;
    s->AdvSearchOpt.bReplacePreserveCase = cbPreserveCase->isChecked();
    // A new search clears the selection first, so text that merely happens to be selected is not
    // taken for a match.
    if (s->FindNew() && m) SetFindReplaceText();
    // ReplaceInMemo is called only when the editor has something selected; a negative answer ends
    // the action before the next find moves on.
    if (m && m->CanCopy() && s->ReplaceInMemo() < 0) return false;
    return FindNextFromPanel(Up);
}

// The replace text goes both into the record, which the run reads, and into the search state
// through SetFindReplaceText.
void TExternalSearchPanel::ReplaceAllFromPanel() {
    TMainSearch* s = Search ? Search() : nullptr;
    if (!s) return;
    ApplyToggles();
    TAdvSearchOptions& a = s->AdvSearchOpt;
    SetPanelRunOptions(a, true);
    a.sReplace = PanelSearchText(cboReplace->currentText(), Mode());
    SetFindReplaceText();
    if (s->OnAdvancedSearch) s->OnAdvancedSearch();
}

// Each edit marks a new search, so the next find takes over the changed text instead of repeating
// the old one.
void TExternalSearchPanel::cboFindChange() {
    const bool on = !cboFind->currentText().isEmpty();
    for (QToolButton* b : {btnFindNext, btnFindUp, btnCount}) b->setEnabled(on);
    if (TMainSearch* s = Search ? Search() : nullptr) s->SetFindNew(true);
}

// With an empty box the replace buttons stay disabled, so a click cannot replace matches with
// nothing.
void TExternalSearchPanel::cboReplaceChange() {
    const bool on = !cboReplace->currentText().isEmpty();
    for (QToolButton* b : {btnReplace, btnReplaceUp, btnReplaceAll}) b->setEnabled(on);
}

// A changed option makes the matches found so far stale, so the next find starts as a new search.
void TExternalSearchPanel::ToggleClick() {
    if (TMainSearch* s = Search ? Search() : nullptr) s->SetFindNew(true);
}

void TExternalSearchPanel::cbRegExClick() {
    ToggleClick();
    const bool regEx = cbRegEx->isChecked();
    // The toggles are disabled but keep their checked state, so they come back as they were when
    // regular expressions go off.
    for (QToolButton* t : {cbPreserveCase, cbWholeWord, cbSkipTags, cbSkipStrings, cbSkipComments}) t->setEnabled(!regEx);
    cbCase->setEnabled(!cbPreserveCase->isChecked());
    if (TMainSearch* s = Search ? Search() : nullptr) {
        // The bit and the record are set at once, without waiting for the next search to run
        // ApplyToggles.
        s->SetFindOptions(regEx ? (s->FindOptions() | frRegExp) : (s->FindOptions() & ~frRegExp));
        s->AdvSearchOpt.bRegular = regEx;
    }
    // Rewriting the replace box must not run cboReplaceChange. The find box is not blocked, so its
    // rewrite runs cboFindChange.
    const QSignalBlocker block(cboReplace);
    cboFind->setEditText(PanelRegExText(cboFind->currentText(), regEx));
    cboReplace->setEditText(PanelRegExText(cboReplace->currentText(), regEx));
}

// The type test has to come first: the filter is installed while the box pointers are still null,
// and the lines after it dereference both.
bool TExternalSearchPanel::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(Event)->key();
    const bool find = Watched == cboFind || Watched == cboFind->lineEdit();
    const bool replace = Watched == cboReplace || Watched == cboReplace->lineEdit();
    if (!find && !replace) return false;
    // Key_Enter is the one on the number pad. The key is swallowed even when the button is
    // disabled, so it does not go on to the box or the window.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (find && btnFindNext->isEnabled()) btnFindNext->click();
        if (replace && btnReplace->isEnabled()) btnReplace->click();
        return true;
    }
    if (key == Qt::Key_Escape) {
        // Goes through the button, so Escape and a click close the bar in the same way.
        btnCloseSearchPanel->click();
        return true;
    }
    return false;
}
