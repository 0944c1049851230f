/*
 * Lets the user change the shortcuts of live actions through a filtered list and two key boxes.
 * PrepActions gathers the actions into a map by name, FillList turns that map into rows, and
 * selecting a row copies its shortcuts into the boxes. Keys pressed in a box pass through the
 * event filter; on release FindAssigned looks up the present holder and leaves it in
 * FAssignedAction, from which AssignClick takes the key before giving it to the selected command.
 * Assigning and removing act on the actions at once, and the row texts are updated alongside, so
 * the two must be changed together.
 */
#include "CustomKeyboard.h"
#include "platform/ScreenFit.h"

#include "EditorSettings.h"
#include "ShortcutCapture.h"
#include "common/QvIniFiles.h"
#include "platform/VirtualKeys.h"
#include "platform/VisualStyle.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace CustomKeyboard_cpp {

const QString kWindow = QStringLiteral("Window");
const QString kCustomize = QStringLiteral("Customize");

// An action may carry several secondary shortcuts, but the dialog shows and compares just the
// first. An action without one gives an empty string, so callers need no check of the list.
QString FirstSecondary(const IKeyboardActions& List, const QAction* Action) {
    const QStringList s = List.ActionSecondaryShortCuts(Action);
    return s.isEmpty() ? QString() : s.first();
}

}  // namespace CustomKeyboard_cpp

using namespace CustomKeyboard_cpp;

// Builds the widgets first, then the tab order, then the signal connections. Most texts set here
// are placeholders: ReadWideString can be assigned only after construction, so SetLanguage
// replaces them when the dialog is shown.
TfrmCustomKeyboard::TfrmCustomKeyboard(QWidget* Owner) : QDialog(Owner) {
    setObjectName(QStringLiteral("frmCustomKeyboard"));
    setWindowTitle(QStringLiteral("Keyboard"));
    auto* layout = new QVBoxLayout(this);

    auto* findRow = new QHBoxLayout;
    lblFind = new QLabel(QStringLiteral("Find"), this);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    lblFind->setBuddy(txtFind);
    findRow->addWidget(lblFind);
    findRow->addWidget(txtFind, 1);
    layout->addLayout(findRow);

    ListView = new QTreeWidget(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setColumnCount(4);
    ListView->setRootIsDecorated(false);
    // Lets the view take one row's height for all of them instead of measuring each, which keeps
    // refilling a long list quick.
    ListView->setUniformRowHeights(true);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setAllColumnsShowFocus(true);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = ListView->header();
    // The description column takes the spare width instead of the last one, so both shortcut
    // columns keep their size when the dialog is widened.
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(100);
    header->setSectionResizeMode(colDesc, QHeaderView::Stretch);
    header->resizeSection(colAction, 200);
    header->resizeSection(colShortcut1, 100);
    header->resizeSection(colShortcut2, 100);
    layout->addWidget(ListView, 1);

    auto* keys = new QGridLayout;
    lblBox1 = new QLabel(QStringLiteral("1."), this);
    lblBox2 = new QLabel(QStringLiteral("2."), this);
    edNewShortcut = new QLineEdit(this);
    edNewShortcut->setObjectName(QStringLiteral("edNewShortcut"));
    edNewShortcut2 = new QLineEdit(this);
    edNewShortcut2->setObjectName(QStringLiteral("edNewShortcut2"));
    btnAssign = new QPushButton(QStringLiteral("Assign"), this);
    btnAssign->setObjectName(QStringLiteral("btnAssign"));
    btnRemove = new QPushButton(QStringLiteral("Remove"), this);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    btnAssign2 = new QPushButton(QStringLiteral("Assign"), this);
    btnAssign2->setObjectName(QStringLiteral("btnAssign2"));
    btnRemove2 = new QPushButton(QStringLiteral("Remove"), this);
    btnRemove2->setObjectName(QStringLiteral("btnRemove2"));
    keys->addWidget(lblBox1, 0, 0);
    keys->addWidget(edNewShortcut, 0, 1);
    keys->addWidget(btnAssign, 0, 2);
    keys->addWidget(btnRemove, 0, 3);
    keys->addWidget(lblBox2, 1, 0);
    keys->addWidget(edNewShortcut2, 1, 1);
    keys->addWidget(btnAssign2, 1, 2);
    keys->addWidget(btnRemove2, 1, 3);
    keys->setColumnStretch(1, 1);
    layout->addLayout(keys);

    auto* owner = new QHBoxLayout;
    lblCurrent = new QLabel(QStringLiteral("Assigned to:"), this);
    lblAssignedTo = new QLabel(this);
    lblAssignedTo->setObjectName(QStringLiteral("lblAssignedTo"));
    owner->addWidget(lblCurrent);
    owner->addWidget(lblAssignedTo, 1);
    layout->addLayout(owner);
    // The rows below keep their places while the owner line comes and goes.
    for (QLabel* l : {lblCurrent, lblAssignedTo}) {
        QSizePolicy keep = l->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        l->setSizePolicy(keep);
    }
    lblCurrent->hide();
    lblAssignedTo->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("Ok"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // Only OK is the default: Enter in a shortcut box is captured, not a click of Assign.
    for (QPushButton* b : {btnAssign, btnRemove, btnAssign2, btnRemove2}) b->setAutoDefault(false);
    // Row by row: a box, its Assign, its Remove.
    setTabOrder(txtFind, ListView);
    setTabOrder(ListView, edNewShortcut);
    setTabOrder(edNewShortcut, btnAssign);
    setTabOrder(btnAssign, btnRemove);
    setTabOrder(btnRemove, edNewShortcut2);
    setTabOrder(edNewShortcut2, btnAssign2);
    setTabOrder(btnAssign2, btnRemove2);
    setTabOrder(btnRemove2, btnOK);
    setTabOrder(btnOK, btnCancel);

    // Delays filtering while the user types: every change of the find text restarts this
    // single-shot timer. Keys typed at 0, 200 and 400 ms give one refill, at about 900 ms.
    TimerUpdate = new QTimer(this);
    TimerUpdate->setSingleShot(true);
    TimerUpdate->setInterval(500);

    btnAssign->setEnabled(false);
    btnRemove->setEnabled(false);
    btnAssign2->setEnabled(false);
    btnRemove2->setEnabled(false);
    for (QLineEdit* box : {edNewShortcut, edNewShortcut2}) {
        // The filter sees the box's key events before the line edit does, so a pressed combination
        // can be captured instead of being typed or run as an editing command.
        box->installEventFilter(this);
        // An input method could take key presses for composing text before they arrive as plain
        // keys.
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        connect(box, &QLineEdit::textChanged, this, [this, box] { BoxChanged(box); });
    }
    // The empty overload picks start() without arguments, which uses the interval set above; the
    // text carried by the signal is dropped.
    connect(txtFind, &QLineEdit::textChanged, TimerUpdate, qOverload<>(&QTimer::start));
    connect(TimerUpdate, &QTimer::timeout, this, &TfrmCustomKeyboard::FillList);
    connect(ListView, &QTreeWidget::itemSelectionChanged, this, &TfrmCustomKeyboard::ListViewSelect);
    connect(btnAssign, &QPushButton::clicked, this, [this] { AssignClick(false); });
    connect(btnAssign2, &QPushButton::clicked, this, [this] { AssignClick(true); });
    connect(btnRemove, &QPushButton::clicked, this, &TfrmCustomKeyboard::RemoveClick);
    connect(btnRemove2, &QPushButton::clicked, this, &TfrmCustomKeyboard::Remove2Click);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    SetOptions();
}

TfrmCustomKeyboard::~TfrmCustomKeyboard() = default;

// Without a ReadWideString function the built-in default is used, so the dialog also works on its
// own. Default is decoded as UTF-8 and may hold any character, while Section and Key are read as
// Latin-1.
QString TfrmCustomKeyboard::Lang(const char* Section, const char* Key, const char* Default) const {
    const QString d = QString::fromUtf8(Default);
    return ReadWideString ? ReadWideString(QString::fromLatin1(Section), QString::fromLatin1(Key), d) : d;
}

// MonitorDpi has precedence over the screen's own value. With neither at hand the result is 96,
// which the callers turn into a scale of 1.0.
int TfrmCustomKeyboard::Dpi() const {
    if (MonitorDpi) return MonitorDpi();
    const QScreen* s = screen();
    return s ? int(std::lrint(s->logicalDotsPerInch())) : 96;
}

// The map has to be emptied before PrepActions fills it: emplace keeps an existing entry, so a
// pointer from the last opening would otherwise stay under its name.
bool TfrmCustomKeyboard::Execute(IKeyboardActions& List, const QString& Name) {
    FSelectActionName = Name;
    ReleaseActions();
    // The list is made unfiltered; the find box is emptied on showing anyway.
    {
        // A fresh, unfiltered list without the last opening's selection.
        const QSignalBlocker quiet(txtFind), quietList(ListView);
        // With signals blocked, emptying the box does not start the timer and emptying the list
        // does not run ListViewSelect. Both must be done before PrepActions, because FillList
        // reads the find text and the current row.
        txtFind->clear();
        ListView->clear();
    }
    PrepActions(List);
    const int result = OnExec ? OnExec(*this) : exec();
    return result == QDialog::Accepted;
}

// Keeps a pointer to List, not a copy, so List must live for as long as the dialog works with it.
void TfrmCustomKeyboard::PrepActions(IKeyboardActions& List) {
    ActionList = &List;
    for (QAction* a : List.KeyActions()) {
        const int tag = List.ActionTag(a);
        const QString hint = List.ActionHint(a);
        // Tags of 0 and above and the tag -2 get a row, unless the hint is one of the two marks;
        // -1 and everything below -2 are left out. Actions left out here are still examined by
        // FindAssigned, so a text clip with tag -3 has no row but is reported as the holder of its
        // key.
        if (tag < -2 || tag == -1 || hint == QLatin1String("#") || hint == QStringLiteral("¤")) continue;
        FunctionList.emplace(a->objectName(), a);  // a second action of the same name is left out
    }
    FillList();
}

// ActionList and the rows stay as they are. With the map empty, SelectedAction gives null even for
// a selected row until PrepActions runs again.
void TfrmCustomKeyboard::ReleaseActions() {
    FunctionList.clear();
    FAssignedAction = nullptr;
}

// Runs from the timer and directly from PrepActions; stopping the timer first drops a pending
// refill that this one makes needless.
void TfrmCustomKeyboard::FillList() {
    TimerUpdate->stop();
    const QTreeWidgetItem* current = ListView->currentItem();
    // The name is copied because clear() below deletes the items, and the row is found again by
    // this name.
    const QString selected = current && current->isSelected() ? current->text(colAction) : QString();
    const QString find = txtFind->text();
    {
        const QSignalBlocker quiet(ListView);
        ListView->setUpdatesEnabled(false);
        ListView->clear();
        QList<QTreeWidgetItem*> rows;
        for (const auto& [name, a] : FunctionList) {
            // The order of the four texts must match the column enum, since they become the row's
            // cells as they stand. The ampersand that marks a mnemonic is removed so that it
            // neither shows nor disturbs the search.
            const QString texts[4] = {name, ActionList->ActionHint(a).remove(u'&'),
                                      ShortCutToKeyText(ActionList->ActionShortCut(a)), FirstSecondary(*ActionList, a)};
            // A row stays when at least one of its four texts contains the find text in any case:
            // "file" keeps a command with "File" in its name, its description or a shortcut. An
            // empty find text keeps every row.
            if (!find.isEmpty() && std::none_of(std::begin(texts), std::end(texts), [&](const QString& t) {
                    return t.contains(find, Qt::CaseInsensitive);
                }))
                continue;
            rows << new QTreeWidgetItem(QStringList(std::begin(texts), std::end(texts)));
        }
        ListView->addTopLevelItems(rows);
        ListView->setUpdatesEnabled(true);
    }
    // The selected command stays selected while it is still listed.
    if (QTreeWidgetItem* row = selected.isEmpty() ? nullptr : RowOf(selected)) {
        // Blocked so that ListViewSelect does not run: it would overwrite a key just captured in a
        // box, and would move the focus out of the find box while the user is typing there.
        const QSignalBlocker quiet(ListView);
        ListView->setCurrentItem(row);
        ListView->scrollToItem(row);
    } else {
        // The clearing above was silent, so the loss of the selection is passed on by hand; this
        // disables the boxes and their buttons.
        ListViewSelect();
    }
}

// Gives null when the find text has filtered the command out, so callers must test the result. The
// comparison is exact, unlike the map's, which ignores case.
QTreeWidgetItem* TfrmCustomKeyboard::RowOf(const QString& Name) const {
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
        if (ListView->topLevelItem(i)->text(colAction) == Name) return ListView->topLevelItem(i);
    return nullptr;
}

// Goes from the row's name back to the action through the map. Null means that no row is selected
// or that the map has been released.
QAction* TfrmCustomKeyboard::SelectedAction() const {
    const QList<QTreeWidgetItem*> rows = ListView->selectedItems();
    if (rows.isEmpty()) return nullptr;
    const auto it = FunctionList.find(rows.first()->text(colAction));
    return it == FunctionList.end() ? nullptr : it->second;
}

// Goes through the live actions first and the browsers in the settings afterwards; the first match
// decides. As a side effect FAssignedAction is reset and then set to the matching action, which
// AssignClick relies on. It stays null for a text clip, for a browser known only from the settings
// and for a free key.
int TfrmCustomKeyboard::FindAssigned(const QString& Text, QString& Description) {
    FAssignedAction = nullptr;
    Description.clear();
    if (!ActionList) return 0;
    const Word s = KeyTextToShortCut(Text);
    for (QAction* a : ActionList->KeyActions()) {
        // A text that names no key is held by nobody's empty shortcut.
        const bool holds = (s != 0 && ActionList->ActionShortCut(a) == s) || FirstSecondary(*ActionList, a) == Text;
        if (!holds) continue;
        const int tag = ActionList->ActionTag(a);
        const QString hint = ActionList->ActionHint(a);
        // Tags are tested before hints, so an action with one of the special tags is classed by it
        // whatever its hint says.
        if (tag == -3) {
            Description = Lang("Misc", "006", "Text Clips") + QStringLiteral(" (") + a->objectName() + u')';
            return 2;
        }
        FAssignedAction = a;
        if (tag == -1) {
            Description = a->objectName() + QStringLiteral("   (") + hint.trimmed() + u')';
            return 2;
        }
        if (tag == -10) {
            // A browser's action keeps its key: the browser list gives it again at the next start.
            Description = Lang("Hints", "046", "Browsers") + QStringLiteral(" (") + ActionList->ActionCaption(a) + u')';
            return 2;
        }
        if (hint == QLatin1String("#")) {
            Description = Lang("Options Side", "036", "Tools") + QStringLiteral(" (") + ActionList->ActionCaption(a) + u')';
            return 2;
        }
        // An ordinary command: its tag is none of -3, -1 and -10 and its hint is neither mark.
        // With tag 0 and the hint "Save file" the result is 1, with tag 0 and the hint "#" it is
        // already 2.
        if (hint != QStringLiteral("¤")) {
            Description = a->objectName() + QStringLiteral("   (") + hint.trimmed() + u')';
            return 1;
        }
        Description = Lang("Macro", "001", "Macros") + QStringLiteral(" (") + ActionList->ActionCaption(a) + u')';
        return 2;
    }
    if (Settings) {
        // The entries are counted from 1 up to the first missing number: with Browser1, Browser2
        // and Browser4 stored, Browser4 is not reached. An entry that exists but is empty is
        // passed over without ending the search.
        for (int n = 1; Settings->ValueExists(kCustomize, QStringLiteral("Browser%1").arg(n)); ++n) {
            const QString key = QStringLiteral("Browser%1").arg(n);
            const QString keys = Settings->ReadString(kCustomize, key + QStringLiteral("Shortcut"), QString());
            if (Settings->ReadString(kCustomize, key, QString()).isEmpty() || keys.isEmpty() ||
                KeyTextToShortCut(keys) != s)
                continue;
            // Without a stored name the key itself, such as "Browser2", is shown.
            Description = Lang("Hints", "046", "Browsers") + QStringLiteral(" (") +
                          Settings->ReadString(kCustomize, key + QStringLiteral("Name"), key) + u')';
            return 2;
        }
    }
    return 0;
}

// Key presses and releases in the two boxes end here, so the line edits do not handle them; other
// events go on unless Swallow takes them.
bool TfrmCustomKeyboard::eventFilter(QObject* Watched, QEvent* Event) {
    auto* box = qobject_cast<QLineEdit*>(Watched);
    if (box != edNewShortcut && box != edNewShortcut2) return QDialog::eventFilter(Watched, Event);
    if (ShortcutCapture::Swallow(Event)) return true;
    switch (Event->type()) {
    case QEvent::KeyPress:
        return ShortcutKeyDown(box, static_cast<QKeyEvent*>(Event));
    case QEvent::KeyRelease:
        // A held key sends repeated releases; skipping those leaves one lookup, when the key is
        // really let go.
        if (!static_cast<QKeyEvent*>(Event)->isAutoRepeat()) ShortcutKeyUp(box);
        return true;
    default:
        return false;
    }
}

bool TfrmCustomKeyboard::ShortcutKeyDown(QLineEdit* Box, QKeyEvent* Key) {
    const ShortcutCapture::TKeyResult r = ShortcutCapture::KeyDown(Box, Key);
    switch (r) {
    case ShortcutCapture::krEscape:
        // The key does not reach the dialog's own Escape handling, so closing is done here.
        ReleaseActions();
        reject();
        break;
    case ShortcutCapture::krTabNext:
    case ShortcutCapture::krTabPrevious:
        // Tab is consumed as well, so the focus has to be moved by hand.
        focusNextPrevChild(r == ShortcutCapture::krTabNext);
        break;
    case ShortcutCapture::krCaptured:
        // The lookup waits for the release; this flag tells ShortcutKeyUp that there is something
        // to look up.
        GotKey = true;
        break;
    default:
        break;
    }
    return true;
}

void TfrmCustomKeyboard::ShortcutKeyUp(QLineEdit* Box) {
    // Ignores a release without a capture in a box, such as that of the Tab key that brought the
    // focus here.
    if (!GotKey) return;
    lblCurrent->show();
    lblAssignedTo->show();
    QString owner;
    // Results 0 and 1 enable the box's Assign button; 2 disables it, because that holder keeps its
    // key.
    const int found = FindAssigned(Box->text(), owner);
    lblAssignedTo->setText(found == 0 ? QStringLiteral("[Unassigned]") : owner);
    (Box == edNewShortcut ? btnAssign : btnAssign2)->setEnabled(found != 2);
    GotKey = false;
}

// Acts on an emptied box alone, whether by clear() or by selecting a command without that
// shortcut. Both boxes share the owner line, so emptying either one hides it.
void TfrmCustomKeyboard::BoxChanged(QLineEdit* Box) {
    if (!Box->text().isEmpty()) return;
    (Box == edNewShortcut ? btnAssign : btnAssign2)->setEnabled(false);
    lblCurrent->hide();
    lblAssignedTo->hide();
}

void TfrmCustomKeyboard::AssignClick(bool Secondary) {
    QLineEdit* box = Secondary ? edNewShortcut2 : edNewShortcut;
    const QString text = box->text();
    if (text.isEmpty()) return;
    const Word s = KeyTextToShortCut(text);
    QAction* current = SelectedAction();
    const QList<QTreeWidgetItem*> rows = ListView->selectedItems();
    // Without a selected command, or with a text that names no key, nothing is changed and the box
    // keeps its text.
    if (!ActionList || !current || rows.isEmpty() || s == 0) {
        QApplication::beep();
        box->setFocus();
        return;
    }
    // The ordinary command that held the key loses it, primary or secondary, whichever matched.
    if (FAssignedAction && ActionList->ActionShortCut(FAssignedAction) == s) {
        ActionList->SetActionShortCut(FAssignedAction, 0);
        // The holder may be filtered out of the list; its action is changed all the same.
        if (QTreeWidgetItem* row = RowOf(FAssignedAction->objectName())) row->setText(colShortcut1, QString());
    } else if (FAssignedAction && FirstSecondary(*ActionList, FAssignedAction) == text) {
        ActionList->SetActionSecondaryShortCuts(FAssignedAction, {});
        if (QTreeWidgetItem* row = RowOf(FAssignedAction->objectName())) row->setText(colShortcut2, QString());
    }
    // Giving must come after taking, because holder and selected command can be the same. If a
    // command has F5 as its primary shortcut and F5 is assigned as its secondary one, the primary
    // is cleared first and the secondary set afterwards; in the case of reassigning the same slot,
    // the reverse order would wipe out the new shortcut.
    if (Secondary) {
        // Replaces the whole secondary list, so further entries beyond the first are dropped.
        ActionList->SetActionSecondaryShortCuts(current, {text});
        rows.first()->setText(colShortcut2, text);
    } else {
        ActionList->SetActionShortCut(current, s);
        rows.first()->setText(colShortcut1, text);
    }
    box->clear();
    (Secondary ? btnAssign2 : btnAssign)->setEnabled(false);
    (Secondary ? btnRemove2 : btnRemove)->setEnabled(true);
    box->setFocus();
}

// Removing the primary shortcut promotes the secondary one: with F5 and F6 assigned, the command
// is left with F6 as primary and no secondary. Without a secondary shortcut the command ends up
// with no key.
void TfrmCustomKeyboard::RemoveClick() {
    QAction* a = SelectedAction();
    if (!a) return;
    QTreeWidgetItem* row = ListView->selectedItems().first();
    ActionList->SetActionShortCut(a, 0);
    row->setText(colShortcut1, QString());
    QStringList secondary = ActionList->ActionSecondaryShortCuts(a);
    // A blank first entry counts as none, since the promotion below leaves such an entry behind.
    if (secondary.isEmpty() || secondary.first().isEmpty()) {
        btnRemove->setEnabled(false);
    } else {
        // The secondary shortcut moves up.
        ActionList->SetActionShortCut(a, KeyTextToShortCut(secondary.first()));
        // The entry is blanked, not removed, so later entries keep their positions and do not
        // become the shown secondary shortcut.
        secondary[0] = QString();
        ActionList->SetActionSecondaryShortCuts(a, secondary);
        row->setText(colShortcut1, row->text(colShortcut2));
        row->setText(colShortcut2, QString());
        edNewShortcut->setText(row->text(colShortcut1));
        edNewShortcut2->clear();
        btnRemove2->setEnabled(false);
        btnRemove->setEnabled(true);
    }
    edNewShortcut->setFocus();
}

// Clears all secondary shortcuts, not just the one shown; the primary stays untouched.
void TfrmCustomKeyboard::Remove2Click() {
    QAction* a = SelectedAction();
    if (!a) return;
    ActionList->SetActionSecondaryShortCuts(a, {});
    ListView->selectedItems().first()->setText(colShortcut2, QString());
    btnRemove2->setEnabled(false);
    edNewShortcut2->setFocus();
}

// Brings boxes and buttons in line with the selection. The texts put into the boxes are not
// captures, so both Assign buttons stay off until a key has been pressed and released.
void TfrmCustomKeyboard::ListViewSelect() {
    const QList<QTreeWidgetItem*> rows = ListView->selectedItems();
    if (rows.isEmpty()) {
        btnRemove->setEnabled(false);
        btnRemove2->setEnabled(false);
        edNewShortcut->setEnabled(false);
        edNewShortcut2->setEnabled(false);
    } else {
        edNewShortcut->setText(rows.first()->text(colShortcut1));
        edNewShortcut2->setText(rows.first()->text(colShortcut2));
        btnRemove->setEnabled(!edNewShortcut->text().isEmpty());
        btnRemove2->setEnabled(!edNewShortcut2->text().isEmpty());
        edNewShortcut->setEnabled(true);
        edNewShortcut2->setEnabled(true);
    }
    btnAssign->setEnabled(false);
    btnAssign2->setEnabled(false);
    // After a selection a new key can be pressed at once, without clicking into the box.
    if (edNewShortcut->isEnabled()) edNewShortcut->setFocus();
}

void TfrmCustomKeyboard::SetLanguage() {
    const QString caption = Lang("Keyboard", "001", "Customize keyboard");
    setWindowTitle(VisualStyle::CustomStyleActive() ? u' ' + caption : caption);
    lblFind->setText(Lang("Keyboard", "010", "Find:"));
    ListView->setHeaderLabels({Lang("Keyboard", "013", "Action"), Lang("Keyboard", "014", "Desc"),
                               Lang("Keyboard", "015", "Shortcut 1"), Lang("Keyboard", "016", "Shortcut 2")});
    ListView->setToolTip(Lang("Keyboard", "002", "Select command"));
    const QString enter = Lang("Keyboard", "003", "Enter key sequence");
    const QString press = Lang("Keyboard", "008", "Press new shortcut key");
    for (QLineEdit* box : {edNewShortcut, edNewShortcut2}) {
        box->setToolTip(enter);
        box->setPlaceholderText(press);
    }
    lblCurrent->setText(Lang("Keyboard", "009", "Assigned to:"));
    btnOK->setText(Lang("Keyboard", "011", "Ok"));
    btnCancel->setText(Lang("Keyboard", "012", "Cancel"));
    const QString assign = Lang("Buttons", "124", "Assign"), remove = Lang("Buttons", "125", "Remove");
    btnAssign->setText(assign);
    btnAssign2->setText(assign);
    btnRemove->setText(remove);
    btnRemove2->setText(remove);
}

void TfrmCustomKeyboard::SetOptions() {
    // The window manager draws the frame on this platform; the style gives font and client colours either way.
    setFont(QApplication::font());
    setPalette(QApplication::palette());
}

// Relies on the rows already made by PrepActions. The boxes are disabled first and enabled again
// by ListViewSelect if the requested command is found.
void TfrmCustomKeyboard::showEvent(QShowEvent* Event) {
    setAutoFillBackground(VisualStyle::CustomStyleActive());
    txtFind->clear();
    edNewShortcut->clear();
    edNewShortcut2->clear();
    GotKey = false;
    SetLanguage();
    edNewShortcut->setEnabled(false);
    edNewShortcut2->setEnabled(false);
    txtFind->setFocus();
    if (!FSelectActionName.isEmpty()) {
        // This starts the timer but does not filter yet, so the row is searched in the full list.
        // Half a second later FillList narrows the list and keeps the selection.
        txtFind->setText(FSelectActionName);
        if (QTreeWidgetItem* row = RowOf(FSelectActionName)) {
            ListView->setCurrentItem(row);
            ListView->scrollToItem(row);
            // Called directly because setCurrentItem reports nothing when the row is already
            // selected, and the boxes would then stay disabled.
            ListViewSelect();
        }
    }
    const int dpi = Dpi();
    const int height = Settings ? Settings->ReadInteger(kWindow, QStringLiteral("CKBHeight"), 600) : 600;
    const int width = Settings ? Settings->ReadInteger(kWindow, QStringLiteral("CKBWidth"), 770) : 770;
    // The scale is the monitor's density relative to 96: 1.0 at 96 dpi, 1.5 at 144.
    resize(ScreenFit::RestoredSize(QSize(width, height), dpi / 96.0, screen()));
    QDialog::showEvent(Event);
}

// Runs however the dialog is closed, so the size is kept after Cancel too. Scale and keys must
// match those in showEvent, or the size would change from one opening to the next.
void TfrmCustomKeyboard::hideEvent(QHideEvent* Event) {
    if (Settings) {
        const int dpi = Dpi();
        const QSize stored = ScreenFit::StoredSize(size(), dpi / 96.0, screen());
        Settings->WriteInteger(kWindow, QStringLiteral("CKBHeight"), stored.height());
        Settings->WriteInteger(kWindow, QStringLiteral("CKBWidth"), stored.width());
    }
    QDialog::hideEvent(Event);
}
