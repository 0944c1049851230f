/*
 * Builds the clip dialogs in code: an item editor with a text and a grid of variables, a folder
 * editor, and a check-box tree for import and export. The first two embed the same shortcut group,
 * which captures keys in its own field and asks OnCheckShortcut whether the key is free once it is
 * released; ClipCheckShortcut searches the settings and data files for a key's holder. Labels go
 * through T, which falls back to built-in English. The results stay in the widgets until the
 * caller reads them, so the folder editor's mode must be set before its first show and the copy
 * tree filled before its checked nodes are collected.
 */
#include "ClipDialogs.h"

#include "app/settings/KeyboardMap.h"
#include "app/settings/ShortcutCapture.h"
#include "common/MemIni.h"
#include "common/QvIniFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextStream>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {
// An empty Text function is allowed: the default, decoded as UTF-8, is then used as it stands.
QString T(const TClipText& Text, const char* Section, const char* Key, const char* Default) {
    return Text ? Text(QLatin1String(Section), QLatin1String(Key), QString::fromUtf8(Default)) : QString::fromUtf8(Default);
}
}  // namespace

// ---- the shortcut group

TClipShortcutGroup::TClipShortcutGroup(QDialog* Dialog, const TClipText& Text) : QObject(Dialog), FDialog(Dialog) {
    // The box is a child of the dialog but gets no place in it here; each form adds
    // GroupNewShortcutKey to its own layout.
    GroupNewShortcutKey = new QGroupBox(T(Text, "Keyboard", "008", "Press new shortcut key"), Dialog);
    GroupNewShortcutKey->setObjectName(QStringLiteral("GroupNewShortcutKey"));
    txtShortcut = new QLineEdit(GroupNewShortcutKey);
    txtShortcut->setObjectName(QStringLiteral("txtShortcut"));
    lblCurrent = new QLabel(T(Text, "Keyboard", "009", "Assigned to:"), GroupNewShortcutKey);
    lblAssignedTo = new QLabel(GroupNewShortcutKey);
    lblAssignedTo->setObjectName(QStringLiteral("lblAssignedTo"));
    // Both labels stay hidden until the first captured key is released, when KeyUp shows them.
    lblCurrent->hide();
    lblAssignedTo->hide();
    auto* l = new QGridLayout(GroupNewShortcutKey);
    l->addWidget(txtShortcut, 0, 0, 1, 2);
    l->addWidget(lblCurrent, 1, 0);
    l->addWidget(lblAssignedTo, 1, 1);
    txtShortcut->installEventFilter(this);
}

// Every key press and release on txtShortcut ends here with true, so the line edit never types the
// key itself; ShortcutCapture::KeyDown gets the field and handles the press. Other events, such as
// mouse and focus, pass through.
bool TClipShortcutGroup::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != txtShortcut) return QObject::eventFilter(Watched, Event);
    if (ShortcutCapture::Swallow(Event)) return true;
    if (Event->type() == QEvent::KeyPress) {
        // The holder shown belongs to the previous key, so it goes before the new key is handled.
        lblAssignedTo->clear();
        switch (ShortcutCapture::KeyDown(txtShortcut, static_cast<QKeyEvent*>(Event))) {
        case ShortcutCapture::krEscape: FDialog->reject(); break;
        // The press is consumed, so Qt's own Tab handling never sees it and the focus has to be
        // moved by hand.
        case ShortcutCapture::krTabNext: FDialog->focusWidget() ? FDialog->focusWidget()->nextInFocusChain()->setFocus() : void(); break;
        case ShortcutCapture::krTabPrevious: FDialog->focusWidget() ? FDialog->focusWidget()->previousInFocusChain()->setFocus() : void(); break;
        // Only notes the capture; the check waits for the release in KeyUp.
        case ShortcutCapture::krCaptured: GotKey = true; break;
        default: break;
        }
        return true;
    }
    if (Event->type() == QEvent::KeyRelease) {
        // A held key may send repeated releases; skipping those makes the check run at the real
        // release.
        if (!static_cast<QKeyEvent*>(Event)->isAutoRepeat()) KeyUp();
        return true;
    }
    return false;
}

// Runs the check once per captured key: GotKey is reset at once, so the release of a further key,
// such as a modifier, does nothing.
void TClipShortcutGroup::KeyUp() {
    if (!GotKey) return;
    GotKey = false;
    lblCurrent->show();
    lblAssignedTo->show();
    if (txtShortcut->text().isEmpty()) return;
    QString holder;
    // With no OnCheckShortcut set, any key counts as free. The callback fills holder when it
    // answers false.
    if (!OnCheckShortcut || OnCheckShortcut(txtShortcut->text(), holder)) {
        lblAssignedTo->setText(QStringLiteral("[Unassigned]"));
    } else {
        // A taken key is never kept.
        lblAssignedTo->setText(holder);
        txtShortcut->clear();
    }
}

// ---- where a key is in use

bool ClipCheckShortcut(const TClipShortcutSources& S, bool FolderEditor, const QString& KeyText, QString& Holder) {
    // True means the key is free; Holder is set only with false. The first match wins, in the
    // order actions, browsers, then, for the folder editor only, macros and tools.
    const Word key = KeyTextToShortCut(KeyText);
    // A text that stands for no key cannot collide with anything.
    if (key == 0) return true;
    if (S.Actions) {
        for (QAction* a : S.Actions->KeyActions()) {
            const QStringList second = S.Actions->ActionSecondaryShortCuts(a);
            // An action holds the key by its main shortcut, compared as a number, or by the first
            // of its secondary ones, compared as text. Further secondary shortcuts are not looked
            // at.
            if (S.Actions->ActionShortCut(a) != key && !(!second.isEmpty() && second.first() == KeyText)) continue;
            const QString hint = S.Actions->ActionHint(a);
            // The hint tells tool and macro actions from the others, and these are named by group
            // and caption. The folder editor gets the object name for every action.
            if (!FolderEditor && hint == u"#")
                Holder = T(S.Text, "Options Side", "036", "Tools") + QStringLiteral(" (") + S.Actions->ActionCaption(a) + u')';
            else if (!FolderEditor && hint == QStringLiteral("¤"))
                Holder = T(S.Text, "Macro", "001", "Macros") + QStringLiteral(" (") + S.Actions->ActionCaption(a) + u')';
            else
                Holder = a->objectName();
            return false;
        }
    }
    if (S.Settings) {
        const QString c = QStringLiteral("Customize");
        // Counts up from Browser1 and stops at the first number with no entry. An entry that
        // exists but is empty is only skipped: with Browser2 empty, Browser3 is still checked;
        // with Browser2 absent it is not.
        for (int n = 1; S.Settings->ValueExists(c, QStringLiteral("Browser%1").arg(n)); ++n) {
            const QString b = QStringLiteral("Browser%1").arg(n);
            if (S.Settings->ReadString(c, b, QString()).isEmpty()) continue;
            const QString sc = S.Settings->ReadString(c, b + QStringLiteral("Shortcut"), QString());
            if (!sc.isEmpty() && KeyTextToShortCut(sc) == key) {
                // A browser without a name entry is reported by its key, for example Browser2.
                Holder = S.Settings->ReadString(c, b + QStringLiteral("Name"), b);
                return false;
            }
        }
    }
    if (!FolderEditor || S.DataFolder.isEmpty()) return true;
    // The macro list: name "|" shortcut number, sorted by name. A value that is no number is no shortcut.
    QFile ml(S.DataFolder + QStringLiteral("/Data/Macros/_macrolist.txt"));
    if (ml.open(QIODevice::ReadOnly)) {
        std::map<QString, QString> lines;
        QTextStream in(&ml);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            const int bar = int(line.indexOf(u'|'));
            // Splits at the first bar, and lines without one are dropped. If a name comes twice,
            // emplace keeps its first line.
            if (bar >= 0) lines.emplace(line.left(bar), line.mid(bar + 1).trimmed());
        }
        for (const auto& [name, value] : lines) {
            bool ok = false;
            const int n = value.toInt(&ok);
            // The file holds the shortcut as a decimal number, so a line ending in |120 matches
            // when key is 120.
            if (ok && !value.isEmpty() && n == int(key)) {
                Holder = name;
                return false;
            }
        }
    }
    const QString tools = S.DataFolder + QStringLiteral("/Data/Tools/Items.ini");
    if (QFile::exists(tools)) {
        TMemIniFileW ini(tools, 1200);
        // The item list is joined by bars, and each id names its own section with Shortcut and
        // Title. Empty parts of the list are skipped.
        for (const QString& id : ini.ReadString(QStringLiteral("Menu"), QStringLiteral("Items"), QString()).split(u'|')) {
            if (id.isEmpty()) continue;
            const QString sc = ini.ReadString(id, QStringLiteral("Shortcut"), QString());
            if (!sc.isEmpty() && KeyTextToShortCut(sc) == key) {
                Holder = ini.ReadString(id, QStringLiteral("Title"), QString());
                return false;
            }
        }
    }
    return true;
}

// ---- the item editor

namespace {
// One entry of the variable menu. PrefixKey is a text key in section Misc whose translation goes
// before Caption; Value goes into the definition cell and Name into the name cell. Edit opens the
// definition for typing afterwards.
struct TVarTemplate {
    const char* PrefixKey;  // "" for none
    const char* PrefixDefault;
    const char* Caption;
    const char* Value;
    const char* Name;  // "" for "[[#row]]"
    bool Edit;
    bool SeparatorAfter;
};
// The order here is the order of the menu, and the position is the Index that ApplyTemplate
// receives. Edit is set on the rows whose value has a placeholder or a bracketed part to adapt.
const TVarTemplate kTemplates[] = {
    {"", "", "[@tab <name>]", "@tab <name>", "", true, true},
    {"8403", "Input", "(@i <var>)", "@i <var>", "[[var]]", true, false},
    {"8403", "Input", "(@i[<default>] <var>)", "@i[<default>] <var>", "[[var]]", true, false},
    {"8404", "List", "(@l[<list1>|<list2>])", "@l[<list1>|<list2>]", "[[item]]", true, false},
    {"8405", "File name", "(@f)", "@f", "[[doc]]", false, true},
    {"8406", "Date", "(@d)", "@d", "[[date]]", false, false},
    {"8406", "Date", "(@d[dddd d of mmmm yyyy])", "@d[dddd d of mmmm yyyy]", "[[date]]", true, false},
    {"8407", "Time", "(@t)", "@t", "[[time]]", false, false},
    {"8407", "Time", "(@t[hh:mm:ss])", "@t[hh:mm:ss]", "[[time]]", true, true},
    {"8408", "Colour", "(@c)", "@c", "[[color]]", false, false},
    {"8409", "Font", "(@fn)", "@fn", "[[font]]", false, false},
    {"8410", "File", "(@fi[<path>])", "@fi[<path>]", "[[file]]", true, false},
    {"8411", "Folder", "(@fo[<default dir>])", "@fo[<default dir>]", "[[folder]]", true, true},
    {"8414", "Clipboard", "(@clbrd)", "@clbrd", "[[clip]]", false, false},
    {"8413", "Selected text", "(@csel)", "@csel", "[[seltxt]]", false, false},
};
// Row 0 is the fixed selection row, which leaves rows 1 to 9 for variables.
constexpr int kGridRows = 10;
}  // namespace

TUserMenuForm::TUserMenuForm(const TClipText& Text, QWidget* Parent) : QDialog(Parent), FText(Text) {
    setObjectName(QStringLiteral("UserMenuForm"));
    auto* top = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(T(Text, "Misc", "8401", "Name:"), this));
    txtItem = new QLineEdit(this);
    txtItem->setObjectName(QStringLiteral("txtItem"));
    nameRow->addWidget(txtItem, 1);
    top->addLayout(nameRow);
    DataMemo = new QPlainTextEdit(this);
    DataMemo->setObjectName(QStringLiteral("DataMemo"));
    // The Tab key types a tab into the clip's text instead of moving to the next field.
    DataMemo->setTabChangesFocus(false);
    DataMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* memoRow = new QHBoxLayout;
    memoRow->addWidget(DataMemo, 1);
    auto* side = new QVBoxLayout;
    btnMemoEnd = new QPushButton(QStringLiteral("..."), this);
    btnMemoEnd->setObjectName(QStringLiteral("btnMemoEnd"));
    btnHelpStart = new QPushButton(QStringLiteral("?"), this);
    btnHelpStart->setObjectName(QStringLiteral("btnHelpStart"));
    side->addWidget(btnMemoEnd);
    side->addWidget(btnHelpStart);
    side->addStretch();
    memoRow->addLayout(side);
    top->addLayout(memoRow, 2);
    QString vars = T(Text, "Misc", "8402", "Variables:|(name = definition)");
    // The first bar of the label becomes a space; a translation without a bar is left unchanged.
    vars.replace(vars.indexOf(u'|'), vars.contains(u'|') ? 1 : 0, QStringLiteral(" "));
    top->addWidget(new QLabel(vars, this));
    StringGrid1 = new QTableWidget(kGridRows, 4, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    top->addWidget(StringGrid1, 2);
    Shortcut = new TClipShortcutGroup(this, Text);
    top->addWidget(Shortcut->GroupNewShortcutKey);
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    top->addWidget(lblMessage);
    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(T(Text, "Buttons", "100", "OK"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(T(Text, "Buttons", "101", "Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    // A clip needs a name: OK stays disabled until txtItem holds text, and is disabled again when
    // the field is emptied.
    btnOK->setEnabled(false);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // A cell still being edited keeps what was typed in it (its name completed).
        StringGrid1->setCurrentItem(nullptr);
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(txtItem, &QLineEdit::textChanged, this, [this](const QString& S) { btnOK->setEnabled(!S.isEmpty()); });

    popVarMenu = new QMenu(this);
    popVarMenu->setObjectName(QStringLiteral("popVarMenu"));
    for (int i = 0; i < int(std::size(kTemplates)); ++i) {
        const TVarTemplate& t = kTemplates[i];
        const QString caption = *t.PrefixKey ? T(Text, "Misc", t.PrefixKey, t.PrefixDefault) + u' ' + QLatin1String(t.Caption)
                                             : QLatin1String(t.Caption);
        QAction* a = popVarMenu->addAction(caption);
        // FRow is read when the entry is chosen, not now, so the template goes to the row whose
        // "..." cell was clicked last.
        connect(a, &QAction::triggered, this, [this, i] { ApplyTemplate(FRow, i); });
        if (t.SeparatorAfter) popVarMenu->addSeparator();
    }
    connect(StringGrid1, &QTableWidget::cellClicked, this, &TUserMenuForm::CellSelected);
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* It) {
        // The setText below raises itemChanged again; FCompleting stops that second call. The
        // other methods set the same flag while they fill cells, so their texts are not completed
        // here.
        if (FCompleting || It->column() != 0 || It->row() == 0) return;
        FCompleting = true;
        It->setText(CompleteName(It->text()));
        FCompleting = false;
    });
    // Opens the text in a larger window that works on a copy, so Cancel leaves DataMemo untouched.
    connect(btnMemoEnd, &QPushButton::clicked, this, [this] {
        QDialog d(this);
        d.resize(600, 600);
        auto* l = new QVBoxLayout(&d);
        auto* m = new QPlainTextEdit(&d);
        m->setFont(DataMemo->font());
        m->setPlainText(DataMemo->toPlainText());
        l->addWidget(m);
        auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
        connect(b, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        connect(b, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        l->addWidget(b);
        if (d.exec() == QDialog::Accepted) DataMemo->setPlainText(m->toPlainText());
    });
    connect(btnHelpStart, &QPushButton::clicked, this, [this] {
        if (OnHelp) OnHelp();
    });
    // The cells have no items until this runs, and SetRow, Variables and the row methods use
    // item() without testing for null.
    InitGrid();
    resize(520, 560);
}

// Examples: var, [var] and [[var all become [[var]], while %var% stays. A completed name comes
// back unchanged, so calling this twice does no harm. Blanks around the name are dropped, and an
// empty name stays empty.
QString TUserMenuForm::CompleteName(const QString& Typed) {
    // Every name, a one-letter one too, is stored between "[[" and "]]" (the body's tokens are looked for in
    // that form), whichever way it was typed; a name between two "%" signs keeps the older form it is written in.
    QString s = Typed.trimmed();
    if (s.isEmpty()) return s;
    // The older form needs at least one character between exactly two percent signs: %a% is kept,
    // but %% becomes [[%%]].
    if (s.size() > 2 && s.startsWith(u'%') && s.endsWith(u'%') && s.count(u'%') == 2) return s;
    if (s[0] != u'[' && (s.size() < 2 || s[1] != u'[')) s.prepend(QStringLiteral("[["));
    else if (s[0] == u'[' && (s.size() < 2 || s[1] != u'[')) s.prepend(u'[');
    // Measured after the opening brackets were added, so that the last two characters are found in
    // the changed text.
    const qsizetype n = s.size();
    if (s[n - 1] != u']' && (n < 2 || s[n - 2] != u']')) s.append(QStringLiteral("]]"));
    else if (s[n - 1] == u']' && (n < 2 || s[n - 2] != u']')) s.append(u']');
    return s;
}

void TUserMenuForm::InitGrid() {
    FCompleting = true;
    for (int r = 0; r < kGridRows; ++r)
        for (int c = 0; c < 4; ++c) {
            auto* it = StringGrid1->item(r, c);
            if (!it) StringGrid1->setItem(r, c, it = new QTableWidgetItem);
            // Row 0 and the two button columns can be neither edited nor selected, but they stay
            // enabled so that a click on them still reaches CellSelected.
            if (r == 0 || c >= 2) it->setFlags(Qt::ItemIsEnabled);
        }
    StringGrid1->item(0, 0)->setText(QStringLiteral("[[sel]]"));
    StringGrid1->item(0, 1)->setText(T(FText, "Misc", "8412", "(Selected text)"));
    for (int r = 1; r < kGridRows; ++r) {
        StringGrid1->item(r, 2)->setText(QStringLiteral("..."));
        StringGrid1->item(r, 3)->setText(QStringLiteral("x"));
    }
    FCompleting = false;
}

// Stores the name exactly as given; Variables completes it when the grid is read. Row 0 and rows
// beyond the grid are ignored.
void TUserMenuForm::SetRow(int Row, const QString& Name, const QString& Value) {
    if (Row < 1 || Row >= kGridRows) return;
    FCompleting = true;
    StringGrid1->item(Row, 0)->setText(Name);
    StringGrid1->item(Row, 1)->setText(Value);
    FCompleting = false;
}

// Returns the pairs in grid order. A row without a name is left out, even when it has a
// definition.
QList<QPair<QString, QString>> TUserMenuForm::Variables() const {
    QList<QPair<QString, QString>> r;
    for (int row = 1; row < kGridRows; ++row) {
        // Also a name the grid holds as it was loaded or set, uncompleted.
        const QString name = CompleteName(StringGrid1->item(row, 0)->text());
        if (!name.isEmpty()) r.append({name, StringGrid1->item(row, 1)->text()});
    }
    return r;
}

// Overwrites the row's definition but keeps a name that is already there. An empty name takes the
// template's, or one built from the row number, such as [[#3]] for row 3.
void TUserMenuForm::ApplyTemplate(int Row, int Index) {
    if (Row < 1 || Row >= kGridRows || Index < 0 || Index >= int(std::size(kTemplates))) return;
    const TVarTemplate& t = kTemplates[Index];
    FCompleting = true;
    StringGrid1->item(Row, 1)->setText(QLatin1String(t.Value));
    if (StringGrid1->item(Row, 0)->text().isEmpty())
        StringGrid1->item(Row, 0)->setText(*t.Name ? QString::fromLatin1(t.Name) : QStringLiteral("[[#%1]]").arg(Row));
    FCompleting = false;
    if (t.Edit) {
        StringGrid1->setCurrentCell(Row, 1);
        StringGrid1->editItem(StringGrid1->item(Row, 1));
    }
}

// Moves the rows below up by one and empties the last, so the grid keeps its ten rows. Only name
// and definition move, as the button cells are alike in rows 1 to 9. For row 9 just the emptying
// happens.
void TUserMenuForm::RemoveRow(int Row) {
    if (Row < 1 || Row >= kGridRows) return;
    FCompleting = true;
    for (int r = Row; r < kGridRows - 1; ++r)
        for (int c = 0; c < 2; ++c) StringGrid1->item(r, c)->setText(StringGrid1->item(r + 1, c)->text());
    StringGrid1->item(kGridRows - 1, 0)->setText(QString());
    StringGrid1->item(kGridRows - 1, 1)->setText(QString());
    FCompleting = false;
}

void TUserMenuForm::CellSelected(int Row, int Column) {
    // Stored before the menu opens, because popup returns at once and the chosen entry reads FRow
    // later.
    FRow = Row;
    FCol = Column;
    if (Row == 0) return;
    if (Column == 2) {
        popVarMenu->popup(QCursor::pos());
        StringGrid1->setCurrentCell(Row, 0);
    } else if (Column == 3) {
        RemoveRow(Row);
        StringGrid1->setCurrentCell(Row, 0);
    }
}

void TUserMenuForm::ResizeColumns() {
    const int w = StringGrid1->viewport()->width();
    // The widths add up to about 20 pixels less than the viewport: at 480 they are 125, 290, 25
    // and 20, together 460. The minimums keep both text columns usable in a narrow window.
    StringGrid1->setColumnWidth(0, std::max(40, w / 3 - 55 + 20));
    StringGrid1->setColumnWidth(1, std::max(60, w * 2 / 3 - 20 - 10));
    StringGrid1->setColumnWidth(2, 25);
    StringGrid1->setColumnWidth(3, 20);
}

void TUserMenuForm::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    ResizeColumns();
}

void TUserMenuForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // Taken at each show, so a font given to the dialog after its construction reaches the memo
    // too.
    DataMemo->setFont(font());
    ResizeColumns();
    StringGrid1->setCurrentCell(1, 0);
    txtItem->setFocus();
}

// ---- the folder editor

TClipFolderForm::TClipFolderForm(const TClipText& Text, QWidget* Parent) : QDialog(Parent), FText(Text) {
    setObjectName(QStringLiteral("ClipFolderForm"));
    auto* top = new QVBoxLayout(this);
    TntLabel2 = new QLabel(this);
    top->addWidget(TntLabel2);
    txtItem = new QComboBox(this);
    txtItem->setObjectName(QStringLiteral("txtItem"));
    txtItem->setEditable(true);
    top->addWidget(txtItem);
    Shortcut = new TClipShortcutGroup(this, Text);
    top->addWidget(Shortcut->GroupNewShortcutKey);
    auto* buttons = new QDialogButtonBox(this);
    TntBitBtn1 = buttons->addButton(T(Text, "Buttons", "100", "OK"), QDialogButtonBox::AcceptRole);
    TntBitBtn2 = buttons->addButton(T(Text, "Buttons", "101", "Cancel"), QDialogButtonBox::RejectRole);
    TntBitBtn1->setDefault(true);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(360, 200);
}

QString TClipFolderForm::Name() const { return txtItem->currentText(); }
// Works only while the box is editable; once FormShow has switched to the syntax list, setEditText
// has no effect.
void TClipFolderForm::SetName(const QString& Name) { txtItem->setEditText(Name); }

// Sets up the dialog on its first show only, so showing it again keeps what was entered.
// FNewAbbrevFolder, FAbbrevationName, SyntaxList and FSelectedHighlighter must therefore be set
// before that.
void TClipFolderForm::FormShow() {
    if (FShown) return;
    FShown = true;
    // Read before the box is changed; the name branch puts it back, so a name given through
    // SetName survives.
    const QString typed = txtItem->currentText();
    if (FNewAbbrevFolder) {
        TntLabel2->setText(T(FText, "Misc", "8416", "Syntax"));
        Shortcut->GroupNewShortcutKey->setEnabled(false);
        txtItem->setEditable(false);
        txtItem->clear();
        // Works on a copy, so the caller's SyntaxList keeps its order and its empty entries.
        QStringList syntaxes = SyntaxList;
        syntaxes.removeAll(QString());
        std::sort(syntaxes.begin(), syntaxes.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        // The two fixed entries are added ahead of the sorted syntaxes, so index 0, the fallback
        // below, is the plain text entry.
        txtItem->addItem(T(FText, "Templates", "0001", "Text file"));
        txtItem->addItem(T(FText, "Templates", "0002", "ASCII"));
        txtItem->addItems(syntaxes);
        const int at = txtItem->findText(FSelectedHighlighter);
        txtItem->setCurrentIndex(at >= 0 ? at : 0);
    } else {
        TntLabel2->setText(T(FText, "Misc", "8415", "Name"));
        // A name edited as an abbreviation gets no shortcut, so the group is shown disabled.
        Shortcut->GroupNewShortcutKey->setEnabled(!FAbbrevationName);
        txtItem->setEditable(true);
        txtItem->setEditText(typed);
    }
    txtItem->setFocus();
}

void TClipFolderForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    FormShow();
}

// ---- the copy dialog

TClipsCopyForm::TClipsCopyForm(const TClipText& Text, bool Importing, QWidget* Parent)
    : QDialog(Parent), FImporting(Importing) {
    setObjectName(QStringLiteral("ClipsCopyForm"));
    setWindowTitle(Importing ? T(Text, "Misc", "8417", "Import text clips") : T(Text, "Misc", "8419", "Export text clips"));
    auto* top = new QVBoxLayout(this);
    Label1 = new QLabel(Importing ? T(Text, "Misc", "8418", "Select the clips to import:")
                                  : T(Text, "Misc", "8420", "Select the clips to export:"), this);
    top->addWidget(Label1);
    ElTree1 = new QTreeWidget(this);
    ElTree1->setObjectName(QStringLiteral("ElTree1"));
    ElTree1->setHeaderHidden(true);
    top->addWidget(ElTree1, 1);
    cbImportToSelected = new QCheckBox(T(Text, "Misc", "8421", "Import to selected node"), this);
    cbImportToSelected->setObjectName(QStringLiteral("cbImportToSelected"));
    cbImportToSelected->setVisible(Importing);
    cbImportToSelected->setEnabled(Importing);
    top->addWidget(cbImportToSelected);
    auto* buttons = new QDialogButtonBox(this);
    Button1 = buttons->addButton(T(Text, "Buttons", "100", "OK"), QDialogButtonBox::AcceptRole);
    Button2 = buttons->addButton(T(Text, "Buttons", "101", "Cancel"), QDialogButtonBox::RejectRole);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(400, 480);
}

namespace {
// Copies everything below From, level by level, but not From's own caption or data.
void CopyTree(const TClipNode& From, TClipNode& To) {
    for (const auto& c : From.Children) {
        TClipNode* n = To.AddChild(c->Caption, c->Kind);
        n->Data = c->Data;
        CopyTree(*c, *n);
    }
}
}  // namespace

// Shows a private copy of Root's children, so the items point at nodes of Tree and not at the
// caller's. OnImage has to be set earlier for the items to get icons.
void TClipsCopyForm::Fill(const TClipNode& Root, bool Checked) {
    Tree.Children.clear();
    CopyTree(Root, Tree);
    ElTree1->clear();
    AddItems(Tree, nullptr, Checked);
    ElTree1->expandAll();
}

void TClipsCopyForm::AddItems(const TClipNode& From, QTreeWidgetItem* Parent, bool Checked) {
    for (const auto& c : From.Children) {
        auto* it = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(ElTree1);
        it->setText(0, c->Caption);
        it->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
        // A bare pointer into Tree, valid only while Tree's nodes stay in place; Fill therefore
        // rebuilds the nodes and the items together.
        it->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(c.get())));
        if (OnImage) it->setIcon(0, OnImage(c->Kind));
        AddItems(*c, it, Checked);
    }
}

namespace {
void CollectChecked(const QTreeWidgetItem* It, TClipNode& To, bool KeepShortcuts) {
    for (int i = 0; i < It->childCount(); ++i) {
        const QTreeWidgetItem* c = It->child(i);
        // An unchecked node drops its whole branch: a checked clip inside an unchecked folder is
        // not collected.
        if (c->checkState(0) == Qt::Unchecked) continue;
        const auto* src = static_cast<const TClipNode*>(c->data(0, Qt::UserRole).value<void*>());
        TClipNode* n = To.AddChild(src->Caption, src->Kind);
        n->Data = src->Data;
        // Only the collected copy loses its shortcut; the node in Tree keeps it, so a later call
        // can still ask for it.
        if (!KeepShortcuts) n->Data.FShortcut.clear();
        CollectChecked(c, *n, KeepShortcuts);
    }
}
}  // namespace

// Starts at the invisible root, so the checked top-level nodes become direct children of Out. They
// are added to whatever Out already holds.
void TClipsCopyForm::CheckedNodes(TClipNode& Out, bool KeepShortcuts) const {
    CollectChecked(ElTree1->invisibleRootItem(), Out, KeepShortcuts);
}
