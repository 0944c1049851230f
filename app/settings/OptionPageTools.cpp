// The Tools menu page: the user tools of the tool definitions file with their submenus, order, shortcuts, icons
// and toolbar buttons, and the default command-line program. Every edit goes into the program-wide tools
// object at once; only OK and Apply write it, and Cancel reads the file back.
#include "OptionPageKit.h"
#include "OptionPageTools.h"
#include "ShortcutCapture.h"
#include "ToolItemForm.h"

#include "KeyboardMap.h"
#include "app/tools/ToolItems.h"
#include "common/MemIni.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QToolButton>
#include <QVBoxLayout>

namespace OptionPages {

namespace {

// Keeps the Tools page's widgets, its tool list and two small flags together, held in the dialog's
// PageState so the free functions below can work on them. BuildToolsPage creates it, wires the
// signals and queues the loading steps. A change of row runs ToolsRowClick, which brings the
// controls in line with the row. Edits change the selected row and its section in ToolsIni, and
// those that alter the list itself also save the order and refill the widget. Shortcuts go through
// the event filter first, which captures the keys and looks for an owner before Assign is offered.
struct TToolsPage : QObject {
    // Rows match lstTools index for index, so a change here must be followed by FillRows before a
    // selection is used again.
    Tools::TToolList List;
    QListWidget* lstTools = nullptr;
    QPushButton *btnAdd = nullptr, *btnEdit = nullptr, *btnDelete = nullptr;
    QToolButton *btnUp = nullptr, *btnDown = nullptr;
    QListWidget* clbToolbars = nullptr;
    QLineEdit* txtShortcut = nullptr;
    QPushButton *btnAssign = nullptr, *btnRemove = nullptr, *btnIcon = nullptr, *btnClearIcon = nullptr;
    QLabel *lblCurrent = nullptr, *lblAssignedTo = nullptr, *imgIcon = nullptr;
    QComboBox* cboCommand = nullptr;
    QLineEdit* txtCommand = nullptr;
    // Set by a captured key press and taken down by the first release after it, so one combination
    // is looked up once.
    bool GotKey = false;
    // True while code, not the user, ticks the toolbar boxes; the itemChanged handler then writes
    // nothing.
    bool Filling = false;
    // Borrowed: Qt calls the event filter without the dialog, so the page keeps its own way back
    // to it.
    TOptionDialog* D = nullptr;

    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// The cast is unchecked and rests on BuildToolsPage having put a TToolsPage in this slot.
// PageState keeps ownership; the result is null when the slot is empty.
TToolsPage* State(TOptionDialog& D) { return static_cast<TToolsPage*>(D.PageState[TOptionDialog::pgToolsMenu].get()); }

const QString kTools = QStringLiteral("Tools");

// The toolbar check list's entries (language key of [Options Customize], English caption).
const struct {
    // Both texts are copied into the list items as data, so the captions can be looked up again
    // when the language texts are renewed.
    const char* Key;
    const char* Caption;
} kToolbarChecks[] = {{"079", "Editor Toolbar"}, {"075", "Userbar"}};

// "Caption|patterns|Caption|patterns" as Qt's file dialog takes it: "Caption (p1 p2)" per line.
QString QtFilter(const QString& Filter) {
    const QStringList parts = Filter.split(u'|');
    QStringList out;
    // Parts are taken two at a time, so a last caption without patterns is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString caption = parts[i];
        const int open = caption.indexOf(u'(');
        // The patterns in the caption go, as they are added again in Qt's form: "Icons
        // (*.ico)|*.ico" gives "Icons (*.ico)", not the brackets twice. A caption that starts with
        // a bracket is kept whole.
        if (open > 0) caption = caption.left(open).trimmed();
        // Skipping empty parts lets a pattern list end in a semicolon: "*.png;*.bmp;" becomes
        // "*.png *.bmp".
        QStringList pats = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        out << caption + QStringLiteral(" (") + pats.join(u' ') + u')';
    }
    return out.join(QStringLiteral(";;"));
}

// Row receives the widget's current row even when the answer is null, -1 for no selection. The
// pointer belongs to List, so don't hold it across a reload or the removal of the row.
TToolItem* Selected(TOptionDialog& D, int* Row = nullptr) {
    TToolsPage* p = State(D);
    const int r = p->lstTools->currentRow();
    if (Row) *Row = r;
    return p->List.Valid(r) ? p->List.Rows[r].get() : nullptr;
}

void EnableApply(TOptionDialog& D) { D.btnApply->setEnabled(true); }

void FillRows(TOptionDialog& D) {
    TToolsPage* p = State(D);
    // Clearing also drops the current row, which runs ToolsRowClick through the signal and
    // disables the row's controls. No row is current after the refill, so callers that want one
    // must select it again.
    p->lstTools->clear();
    for (const auto& r : p->List.Rows) p->lstTools->addItem(Tools::RowCaption(*r));
}

void SetChecks(TToolsPage* p, bool Ed, bool User) {
    // Each setCheckState emits itemChanged. Without the flag, merely selecting a row would write
    // both toolbar keys into that row's section. Item 0 is the editor toolbar and item 1 the
    // userbar, in the order of kToolbarChecks.
    p->Filling = true;
    p->clbToolbars->item(0)->setCheckState(Ed ? Qt::Checked : Qt::Unchecked);
    p->clbToolbars->item(1)->setCheckState(User ? Qt::Checked : Qt::Unchecked);
    p->Filling = false;
}

void ShowIcon(TOptionDialog& D, const QString& File) {
    TToolsPage* p = State(D);
    QImage img;
    // An empty name, a missing file and an unreadable image all end in an empty picture, without
    // an error. Other images are fitted into 32 by 32 with their proportions kept: 64 by 32 shows
    // as 32 by 16, and 16 by 16 is enlarged.
    if (!File.isEmpty() && QFileInfo(File).isFile() && img.load(File))
        p->imgIcon->setPixmap(QPixmap::fromImage(img.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    else
        p->imgIcon->clear();
}

// Runs the page's child dialog (the tests' hook when set).
int ExecChild(TOptionDialog& D, QDialog& Dialog) { return D.ExecChild ? D.ExecChild(Dialog) : Dialog.exec(); }

// FilterIndex counts from 1, so 2 picks the second filter, while 0 is treated like 1. DefaultExt
// reaches only the hook; the system dialog is not given it.
QString OpenFile(TOptionDialog& D, const QString& Filter, int FilterIndex, const QString& DefaultExt) {
    if (D.OpenFileName) return D.OpenFileName(Filter, FilterIndex, DefaultExt);
    const QStringList filters = QtFilter(Filter).split(QStringLiteral(";;"));
    QString chosen = filters.value(qMax(0, FilterIndex - 1));
    return QFileDialog::getOpenFileName(&D, QString(), QString(), filters.join(QStringLiteral(";;")), &chosen);
}

// The callbacks hold D by reference, so the form must not outlive the dialog; both callers keep it
// on the stack. SetLanguage comes last, when the callbacks are in place.
void PrepareForm(TOptionDialog& D, TToolItemForm& F) {
    F.ReadText = [&D](const QString& S, const QString& K, const QString& Def) { return D.LangText(S, K, Def); };
    F.Settings = &D.Settings();
    F.PreviewArguments = D.PreviewToolArguments;
    F.OpenFileName = [&D](const QString& Filter, int Index, const QString& Ext) { return OpenFile(D, Filter, Index, Ext); };
    F.SelectFolder = D.SelectFolder;
    F.SetLanguage();
}

}  // namespace

void ToolsLoadList(TOptionDialog& D) {
    TToolsPage* p = State(D);
    if (!p || !D.ToolsIni) return;
    // The load must come before FillRows, which draws its captions from List. Nothing is selected
    // afterwards; the callers see to that.
    p->List.Load(*D.ToolsIni);
    FillRows(D);
}

void ToolsRowClick(TOptionDialog& D) {
    TToolsPage* p = State(D);
    // Cleared up front, so that a row without an icon never shows the one of the row before.
    p->imgIcon->clear();
    TToolItem* t = Selected(D);
    // Without a usable row each control that acts on one is disabled. Add stays available, and so
    // do the arrows, as ToolsMove copes with a row that can't move.
    if (!t || !D.ToolsIni) {
        p->txtShortcut->clear();
        p->txtShortcut->setEnabled(false);
        p->lblCurrent->hide();
        p->lblAssignedTo->hide();
        p->btnAssign->setEnabled(false);
        p->btnRemove->setEnabled(false);
        p->btnClearIcon->setEnabled(false);
        p->clbToolbars->setEnabled(false);
        p->btnIcon->setEnabled(false);
        p->btnEdit->setEnabled(false);
        p->btnDelete->setEnabled(false);
        return;
    }
    p->txtShortcut->clear();
    p->lblCurrent->hide();
    p->lblAssignedTo->hide();
    p->clbToolbars->setEnabled(true);
    p->btnIcon->setEnabled(true);
    p->txtShortcut->setText(t->FShortcut);
    // Remove and the shortcut box are opposites: a row that has a shortcut must lose it through
    // Remove before a new one can be typed.
    p->btnRemove->setEnabled(!t->FShortcut.isEmpty());
    p->txtShortcut->setEnabled(t->FShortcut.isEmpty());
    // Only a key release in the event filter enables Assign, after the new combination was found
    // free.
    p->btnAssign->setEnabled(false);
    p->btnClearIcon->setEnabled(!t->FIconName.isEmpty());
    // A submenu header can't be edited or deleted here. Its toolbar flags are read from ToolsIni
    // because the itemChanged handler stores them only there, while a tool also carries them in
    // its item.
    if (t->FMenuTitle) {
        p->btnDelete->setEnabled(false);
        p->btnEdit->setEnabled(false);
        SetChecks(p, D.ToolsIni->ReadBool(t->FId, QStringLiteral("ShowOnToolbarEd"), false),
                  D.ToolsIni->ReadBool(t->FId, QStringLiteral("ShowOnToolbar"), false));
    } else {
        p->btnDelete->setEnabled(true);
        p->btnEdit->setEnabled(true);
        SetChecks(p, t->FShowOnToolbarEd, t->FShowOnToolbar);
    }
    // FIconName is a bare file name; the icons folder is put in front of it here.
    if (!t->FIconName.isEmpty()) ShowIcon(D, Tools::IconsFolder(D.DataFolder()) + t->FIconName);
}

void ToolsSelect(TOptionDialog& D, int Row) {
    State(D)->lstTools->setCurrentRow(Row);
    // Called directly because currentRowChanged stays silent when Row is already current, for
    // example when an edited tool keeps its place. Otherwise the refresh simply runs twice with
    // the same result.
    ToolsRowClick(D);
}

void ToolsAdd(TOptionDialog& D, const QString& ScriptName) {
    TToolsPage* p = State(D);
    if (!p || !D.ToolsIni) return;
    TToolItemForm f(&D);
    PrepareForm(D, f);
    // A new tool starts in the submenu of the selected row, be it a tool or a header.
    if (TToolItem* sel = Selected(D)) f.txtSubMenu->setText(sel->FMenu);
    if (!ScriptName.isEmpty()) {
        // The tool type constants double as indexes of the type combo, so the combo's entries have
        // to keep their order.
        f.cboType->setCurrentIndex(ttScript);
        f.txtProgram->setText(ScriptName);
        f.txtTitle->setText(QFileInfo(ScriptName).fileName());
    } else {
        f.cboType->setCurrentIndex(ttProgram);
    }
    f.cbRunClick();
    // Cancel returns before the list or ToolsIni is touched.
    if (ExecChild(D, f) != QDialog::Accepted) return;
    EnableApply(D);
    auto t = std::make_shared<TToolItem>();
    f.GetItem(*t);
    // The id is made from the title, so GetItem has to run first, and the item needs its id before
    // its keys are written.
    t->FId = Tools::NewToolId(*D.ToolsIni, t->FTitle);
    Tools::WriteEditorKeys(*D.ToolsIni, *t);
    // The new row has to be in List before SaveOrder, or the saved order would lack it and the
    // reload that follows could not show it.
    p->List.Rows.push_back(t);
    p->List.SaveOrder(*D.ToolsIni);
    ToolsLoadList(D);
    // Found by menu and title, as the reload may give the tool another row than the last. The
    // shared pointer t keeps the item alive through the reload.
    ToolsSelect(D, p->List.Find(t->FMenu, t->FTitle));
}

void ToolsEdit(TOptionDialog& D) {
    TToolsPage* p = State(D);
    TToolItem* t = p && D.ToolsIni ? Selected(D) : nullptr;
    if (!t || t->FMenuTitle) return;  // a header opens no editor
    TToolItemForm f(&D);
    PrepareForm(D, f);
    f.SetItem(*t);
    f.cbRunClick();
    if (ExecChild(D, f) != QDialog::Accepted) return;
    EnableApply(D);
    // The live row is changed only now, after the editor was accepted. FId is not drawn anew, so a
    // renamed tool keeps its section.
    f.GetItem(*t);
    Tools::WriteEditorKeys(*D.ToolsIni, *t);
    // Copied because the reload may replace the rows, after which t can no longer be relied on.
    const QString menu = t->FMenu, title = t->FTitle;
    p->List.SaveOrder(*D.ToolsIni);
    ToolsLoadList(D);
    ToolsSelect(D, p->List.Find(menu, title));
}

void ToolsDelete(TOptionDialog& D) {
    TToolsPage* p = State(D);
    int row = -1;
    TToolItem* t = p && D.ToolsIni ? Selected(D, &row) : nullptr;
    if (!t || t->FMenuTitle) return;
    // The section goes first, while t still gives its id; erasing the row releases the item that t
    // points to.
    D.ToolsIni->EraseSection(t->FId);
    p->List.Rows.erase(p->List.Rows.begin() + row);
    p->List.SaveOrder(*D.ToolsIni);
    ToolsLoadList(D);
    EnableApply(D);
    // The refilled list has no current row, so this leaves the controls in their disabled state.
    ToolsRowClick(D);
}

void ToolsMove(TOptionDialog& D, bool Up) {
    TToolsPage* p = State(D);
    if (!p || !D.ToolsIni) return;
    const int row = p->lstTools->currentRow();
    // The list itself decides which rows may move, headers included, and answers the new row.
    const int to = Up ? p->List.MoveUp(row) : p->List.MoveDown(row);
    // A negative answer means that nothing moved, so neither the order is saved nor Apply enabled.
    if (to < 0) return;
    p->List.SaveOrder(*D.ToolsIni);
    // The rows already stand in their new order in memory, so the widget is refilled without a
    // reload.
    FillRows(D);
    ToolsSelect(D, to);
    EnableApply(D);
}

bool FindOptionsShortcutOwner(TOptionDialog& D, const QString& Text, QString& Description) {
    Description.clear();
    // Combinations are compared as key codes, so two spellings of the same keys count as equal.
    // Text that gives 0 matches no code, which keeps it from meeting actions that have no
    // shortcut.
    const Word s = KeyTextToShortCut(Text);
    // Browser rows are asked before the actions, so a browser is named when both hold the keys.
    if (D.BrowserShortcuts)
        for (const auto& [name, keys] : D.BrowserShortcuts())
            if (!keys.isEmpty() && s != 0 && KeyTextToShortCut(keys) == s) {
                Description = name;
                return true;
            }
    if (IKeyboardActions* list = D.KeyActions)
        for (QAction* a : list->KeyActions()) {
            // Of an action's secondary shortcuts only the first counts, and it is compared as
            // text, so here the spelling must agree exactly.
            const QStringList second = list->ActionSecondaryShortCuts(a);
            if (!((s != 0 && list->ActionShortCut(a) == s) || (!second.isEmpty() && second.first() == Text))) continue;
            // The hint marks the kind of action: "#" gives "Tools (caption)" and "¤" gives "Macros
            // (caption)", with the group name in the chosen language. Others are named by their
            // object name.
            const QString hint = list->ActionHint(a);
            if (hint == u"#")
                Description = D.LangText(QStringLiteral("Options Side"), QStringLiteral("036"), QStringLiteral("Tools")) +
                              QStringLiteral(" (") + list->ActionCaption(a) + u')';
            else if (hint == QStringLiteral("¤"))
                Description = D.LangText(QStringLiteral("Macro"), QStringLiteral("001"), QStringLiteral("Macros")) +
                              QStringLiteral(" (") + list->ActionCaption(a) + u')';
            else
                Description = a->objectName();
            return true;
        }
    return false;
}

bool TToolsPage::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != txtShortcut) return QObject::eventFilter(Watched, Event);
    // Events that the capture helper claims end here, before the press and release steps.
    if (ShortcutCapture::Swallow(Event)) return true;
    TToolItem* t = Selected(*D);
    if (Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        // KeyDown puts the combination into the box itself. Every key press is consumed below, so
        // the line edit never types a character of its own.
        const auto r = ShortcutCapture::KeyDown(txtShortcut, key);
        // Tab moves on and Esc closes the dialog, as everywhere in it.
        if (r == ShortcutCapture::krTabNext || r == ShortcutCapture::krTabPrevious || r == ShortcutCapture::krEscape) {
            if (r == ShortcutCapture::krEscape) D->reject();
            else txtShortcut->nextInFocusChain()->setFocus();
            return true;
        }
        lblAssignedTo->clear();
        // On a header or without a selection the captured text is wiped again and GotKey stays
        // unset, so the release does nothing.
        if (!t || t->FMenuTitle) {
            if (r != ShortcutCapture::krCaptured) return true;
            txtShortcut->clear();
            return true;
        }
        if (r == ShortcutCapture::krCaptured) GotKey = true;
        return true;
    }
    if (Event->type() == QEvent::KeyRelease) {
        // Ctrl+Shift+K ends in three releases; the first one does the lookup and the other two
        // find GotKey false. Releases made by auto-repeat are passed over.
        if (static_cast<QKeyEvent*>(Event)->isAutoRepeat() || !GotKey) return true;
        GotKey = false;
        lblCurrent->show();
        lblAssignedTo->show();
        // The box now shows keys that are not stored yet, so there is nothing for Remove to take
        // away.
        btnRemove->setEnabled(false);
        if (txtShortcut->text().isEmpty()) {
            btnAssign->setEnabled(false);
            return true;
        }
        QString owner;
        const bool taken = FindOptionsShortcutOwner(*D, txtShortcut->text(), owner);
        lblAssignedTo->setText(taken ? owner : QStringLiteral("[Unassigned]"));
        // This is where a combination in use is refused; ToolsAssign does not look for an owner
        // again.
        btnAssign->setEnabled(!taken);
        return true;
    }
    return false;
}

void ToolsAssign(TOptionDialog& D) {
    TToolsPage* p = State(D);
    TToolItem* t = Selected(D);
    // A header never gets a shortcut, and an empty box can't be assigned.
    if (!t || t->FMenuTitle || !D.ToolsIni || p->txtShortcut->text().isEmpty()) return;
    t->FShortcut = p->txtShortcut->text();
    D.ToolsIni->WriteString(t->FId, QStringLiteral("Shortcut"), t->FShortcut);
    // The box is locked until Remove, the same state that ToolsRowClick shows for a tool with a
    // shortcut.
    p->txtShortcut->setEnabled(false);
    p->btnAssign->setEnabled(false);
    p->btnRemove->setEnabled(true);
    EnableApply(D);
    p->lblCurrent->hide();
    p->lblAssignedTo->hide();
}

void ToolsRemove(TOptionDialog& D) {
    TToolsPage* p = State(D);
    p->lblAssignedTo->clear();
    p->txtShortcut->setEnabled(true);
    // Emptying the box emits textChanged, whose handler also disables Assign.
    p->txtShortcut->clear();
    p->btnRemove->setEnabled(false);
    TToolItem* t = Selected(D);
    // Apply is enabled only when a stored shortcut really goes. The key is written empty, not
    // deleted.
    if (t && !t->FShortcut.isEmpty() && D.ToolsIni) {
        t->FShortcut.clear();
        D.ToolsIni->WriteString(t->FId, QStringLiteral("Shortcut"), QString());
        EnableApply(D);
    }
}

QString ToolsSetIcon(TOptionDialog& D, const QString& File) {
    TToolItem* t = Selected(D);
    if (!t || !D.ToolsIni || !QFileInfo(File).isFile()) return QString();
    QImage img;
    const bool isIco = File.endsWith(QStringLiteral(".ico"), Qt::CaseInsensitive);
    // An .ico file is decoded too although it is copied later, so a broken one raises before
    // anything is written.
    if (!img.load(File)) throw std::runtime_error(QStringLiteral("The image \"%1\" could not be loaded.").arg(File).toStdString());
    img = img.convertToFormat(QImage::Format_ARGB32);
    const QString folder = Tools::IconsFolder(D.DataFolder());
    // The folder may not exist yet; mkpath does nothing when it does.
    QDir().mkpath(folder);
    // The complete base name drops only the last extension: "my.pen.png" gives "my.pen.ico", and
    // with the prefix for instance "48213my.pen.ico".
    const QString base = QFileInfo(File).completeBaseName() + QStringLiteral(".ico");
    QString name;
    // A random prefix, drawn again while the name is taken: an icon never overwrites another.
    do name = QString::number(QRandomGenerator::global()->bounded(1000, 10000000)) + base;
    while (QFileInfo::exists(folder + name));
    bool saved = false;
    if (isIco) saved = QFile::copy(File, folder + name);  // an icon file is used unchanged
    else saved = img.save(folder + name, "ico");
    // Raised before the item or ToolsIni is changed, so a failed write leaves the tool with the
    // icon it had.
    if (!saved) throw std::runtime_error(QStringLiteral("The icon \"%1\" could not be written.").arg(folder + name).toStdString());
    ShowIcon(D, File);
    State(D)->btnClearIcon->setEnabled(true);
    // ToolsClearIcon resets the index as well, so the one of the former icon never stays beside a
    // changed name.
    t->FImageIndex = -1;
    t->FIconName = name;
    D.ToolsIni->WriteString(t->FId, QStringLiteral("Icon"), name);
    return name;
}

void ToolsClearIcon(TOptionDialog& D) {
    TToolItem* t = Selected(D);
    if (!t || !D.ToolsIni) return;
    t->FImageIndex = -1;
    // Only the name is forgotten. The image stays in the icons folder, so the former name still
    // finds its file when Cancel reads the definitions back.
    t->FIconName.clear();
    D.ToolsIni->WriteString(t->FId, QStringLiteral("Icon"), QString());
    State(D)->imgIcon->clear();
    State(D)->btnClearIcon->setEnabled(false);
}

// The reverse of Tools::CommandForEntry for entries 0 to 2. The comparison is exact, so a known
// command with an added argument counts as Other and is shown in full in the text box.
int CommandEntry(const QString& Command) {
    for (int i = 0; i < 3; ++i)
        if (Command == Tools::CommandForEntry(i)) return i;
    return 3;
}

void BuildToolsPage(TOptionDialog& D) {
    auto state = std::make_shared<TToolsPage>();
    // Stored before the controls are built, as State needs it and the slots below keep the raw
    // pointer. PageState must hold the object for as long as those slots can run.
    D.PageState[TOptionDialog::pgToolsMenu] = state;
    TToolsPage* p = state.get();
    p->D = &D;
    TOptionDialog* d = &D;
    TPageKit k(D, TOptionDialog::pgToolsMenu, 10801, 10808);

    k.Section("panelToolsList");
    {
        QHBoxLayout* row = k.Row();
        p->lstTools = new QListWidget(k.Body());
        p->lstTools->setObjectName(QStringLiteral("lstTools"));
        p->lstTools->setMinimumHeight(200);
        k.Help(p->lstTools);
        row->addWidget(p->lstTools, 1);
        auto* buttons = new QVBoxLayout;
        row->addLayout(buttons);
        p->btnAdd = k.Button("btnToolAdd", "Hints", "033", QStringLiteral("Add"), buttons);
        p->btnEdit = k.Button("btnToolEdit", "Hints", "035", QStringLiteral("Edit"), buttons);
        p->btnDelete = k.Button("btnToolDelete", "Hints", "028", QStringLiteral("Delete"), buttons);
        // Arrow buttons: no caption for the settings search to list.
        p->btnUp = new QToolButton(k.Body());
        p->btnUp->setArrowType(Qt::UpArrow);
        p->btnUp->setObjectName(QStringLiteral("btnToolUp"));
        p->btnDown = new QToolButton(k.Body());
        p->btnDown->setArrowType(Qt::DownArrow);
        p->btnDown->setObjectName(QStringLiteral("btnToolDown"));
        for (QToolButton* b : {p->btnUp, p->btnDown}) b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        k.Help(p->btnUp);
        k.Same();
        k.Help(p->btnDown);
        buttons->addWidget(p->btnUp);
        buttons->addWidget(p->btnDown);
        buttons->addStretch(1);
    }
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblToolShortcut", "Keyboard", "008", QStringLiteral("Press new shortcut key"), row);
        p->txtShortcut = k.Edit("txtToolShortcut", row);
        p->txtShortcut->setMinimumWidth(180);
        // The filter sees the keys before the line edit does, which is what turns the box into a
        // shortcut field.
        p->txtShortcut->installEventFilter(p);
        p->btnAssign = k.Button("btnToolAssign", "Buttons", "124", QStringLiteral("Assign"), row);
        p->btnRemove = k.Button("btnToolRemove", "Buttons", "125", QStringLiteral("Remove"), row);
        row->addStretch(1);
        QHBoxLayout* row2 = k.Row();
        p->lblCurrent = k.Label("lblToolCurrent", "Keyboard", "009", QStringLiteral("Assigned to:"), row2, false);
        p->lblAssignedTo = new QLabel(k.Body());
        p->lblAssignedTo->setObjectName(QStringLiteral("lblToolAssignedTo"));
        row2->addWidget(p->lblAssignedTo, 1);
        p->lblCurrent->hide();
        p->lblAssignedTo->hide();
        p->btnAssign->setEnabled(false);
        p->btnRemove->setEnabled(false);
    }

    k.Section("panelToolbarButtons");
    {
        QHBoxLayout* row = k.Row();
        p->clbToolbars = new QListWidget(k.Body());
        p->clbToolbars->setObjectName(QStringLiteral("clbToolbars"));
        for (const auto& [key, caption] : kToolbarChecks) {
            auto* item = new QListWidgetItem(p->clbToolbars);
            // Without ItemIsSelectable the entries can be ticked but not selected.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // Qt draws a check box only for an item that has a check state, so one is set even
            // though it is unticked.
            item->setCheckState(Qt::Unchecked);
            item->setData(Qt::UserRole, QString::fromLatin1(key));
            item->setData(Qt::UserRole + 1, QString::fromLatin1(caption));
        }
        p->clbToolbars->setMaximumHeight(48);
        p->clbToolbars->setMaximumWidth(220);
        k.Help(p->clbToolbars);
        row->addWidget(p->clbToolbars);
        k.Label("lblToolIcon", kLC, "074", QStringLiteral("Image:"), row, false);
        p->imgIcon = new QLabel(k.Body());
        p->imgIcon->setObjectName(QStringLiteral("imgToolIcon"));
        p->imgIcon->setFixedSize(36, 36);
        p->imgIcon->setAlignment(Qt::AlignCenter);
        // The label paints the white of its palette only with this switched on.
        p->imgIcon->setAutoFillBackground(true);
        QPalette white = p->imgIcon->palette();
        white.setColor(QPalette::Window, Qt::white);
        p->imgIcon->setPalette(white);
        row->addWidget(p->imgIcon);
        p->btnIcon = k.Button("btnToolIcon", "Buttons", "142", QStringLiteral("Icon..."), row);
        p->btnClearIcon = k.Button("btnToolClearIcon", kLC, "199", QStringLiteral("Clear"), row);
        row->addStretch(1);
        p->clbToolbars->setEnabled(false);
        p->btnIcon->setEnabled(false);
        p->btnClearIcon->setEnabled(false);
    }

    k.Section("panelCommandLine");
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblCommand", kLC, "193", QStringLiteral("Program:"), row);
        p->cboCommand = k.Combo("cboCommand", {}, false, row);
        row->addStretch(1);
        QHBoxLayout* row2 = k.Row();
        k.Label("lblCommandOther", kLC, "197", QStringLiteral("Other"), row2);
        p->txtCommand = k.Edit("txtCommand", row2);
        auto* browse = new QToolButton(k.Body());
        browse->setText(QStringLiteral("..."));
        browse->setObjectName(QStringLiteral("btnCommand"));
        k.Help(browse);
        row2->addWidget(browse);
        row2->addStretch(1);
        // The dialog gets the two command controls as well, so code outside this page can reach
        // them.
        D.cboTerminal = p->cboCommand;
        D.txtCommand = p->txtCommand;
        QObject::connect(browse, &QToolButton::clicked, &D, [d, p] {
            // Cancel gives an empty name and leaves both the box and the combo as they were.
            const QString f = OpenFile(*d, QStringLiteral("Program files|*"), 1, QString());
            if (f.isEmpty()) return;
            p->txtCommand->setText(f);
            p->cboCommand->setCurrentIndex(3);
        });
        // The activated signal comes from the user's choice alone, so filling the combo during a
        // load writes nothing back. Other with an empty box writes nothing either, and the stored
        // command stays.
        QObject::connect(p->cboCommand, &QComboBox::activated, &D, [d, p](int I) {
            if (I < 3) {
                d->Settings().WriteString(kTools, QStringLiteral("Command"), Tools::CommandForEntry(I));
                p->txtCommand->clear();
            } else if (!p->txtCommand->text().isEmpty()) {
                d->Settings().WriteString(kTools, QStringLiteral("Command"), p->txtCommand->text());
            }
        });
    }
    // Run once while building and again after each load, since the language texts may have changed
    // by then.
    auto texts = [d, p] {
        for (int i = 0; i < 2; ++i) {
            QListWidgetItem* it = p->clbToolbars->item(i);
            it->setText(d->LangText(QString::fromLatin1(kLC), it->data(Qt::UserRole).toString(),
                                    it->data(Qt::UserRole + 1).toString()));
        }
        // Clearing the combo loses its index, so it is carried over. On the first run it is -1,
        // and the combo shows no entry until the stored command is read.
        const int at = p->cboCommand->currentIndex();
        p->cboCommand->clear();
        // The order is fixed: entries 0 to 2 stand for Tools::CommandForEntry of the same number,
        // and 3 is Other.
        p->cboCommand->addItems({d->LangText(QString::fromLatin1(kLC), QStringLiteral("194"), QStringLiteral("Terminal (x-terminal-emulator)")),
                                 d->LangText(QString::fromLatin1(kLC), QStringLiteral("195"), QStringLiteral("PowerShell in the terminal")),
                                 d->LangText(QString::fromLatin1(kLC), QStringLiteral("196"), QStringLiteral("xterm")),
                                 d->LangText(QString::fromLatin1(kLC), QStringLiteral("197"), QStringLiteral("Other"))});
        p->cboCommand->setCurrentIndex(at);
    };
    texts();
    QObject::connect(p->lstTools, &QListWidget::currentRowChanged, &D, [d] { ToolsRowClick(*d); });
    QObject::connect(p->lstTools, &QListWidget::itemDoubleClicked, &D, [d] { ToolsEdit(*d); });
    QObject::connect(p->btnAdd, &QPushButton::clicked, &D, [d] { ToolsAdd(*d); });
    QObject::connect(p->btnEdit, &QPushButton::clicked, &D, [d] { ToolsEdit(*d); });
    QObject::connect(p->btnDelete, &QPushButton::clicked, &D, [d] { ToolsDelete(*d); });
    QObject::connect(p->btnUp, &QToolButton::clicked, &D, [d] { ToolsMove(*d, true); });
    QObject::connect(p->btnDown, &QToolButton::clicked, &D, [d] { ToolsMove(*d, false); });
    QObject::connect(p->btnAssign, &QPushButton::clicked, &D, [d] { ToolsAssign(*d); });
    QObject::connect(p->btnRemove, &QPushButton::clicked, &D, [d] { ToolsRemove(*d); });
    QObject::connect(p->btnClearIcon, &QPushButton::clicked, &D, [d] { ToolsClearIcon(*d); });
    QObject::connect(p->btnIcon, &QPushButton::clicked, &D, [d] {
        const QString f = OpenFile(*d, QStringLiteral("All (*.png;*.bmp;*.gif;*.ico;)|*.png;*.bmp;*.gif;*.ico;|"
                                                      "Portable Network Graphics (*.png)|*.png|Bitmaps (*.bmp)|*.bmp|"
                                                      "Icons (*.ico)|*.ico|All files (*)|*"),
                                   1, QStringLiteral("*.*"));
        if (!f.isEmpty()) ToolsSetIcon(*d, f);
    });
    // Covers the places that empty the box from code, where no key release comes to disable
    // Assign.
    QObject::connect(p->txtShortcut, &QLineEdit::textChanged, &D, [p](const QString& T) {
        if (T.isEmpty()) p->btnAssign->setEnabled(false);
    });
    QObject::connect(p->clbToolbars, &QListWidget::itemChanged, &D, [d, p] {
        // Ticks set by SetChecks only show what is stored already.
        if (p->Filling) return;
        TToolItem* t = Selected(*d);
        if (!t || !d->ToolsIni) return;
        const bool ed = p->clbToolbars->item(0)->checkState() == Qt::Checked;
        const bool user = p->clbToolbars->item(1)->checkState() == Qt::Checked;
        d->ToolsIni->WriteBool(t->FId, QStringLiteral("ShowOnToolbarEd"), ed);
        d->ToolsIni->WriteBool(t->FId, QStringLiteral("ShowOnToolbar"), user);
        // A header's flags live in ToolsIni alone, and ToolsRowClick reads them from there.
        if (!t->FMenuTitle) {
            t->FShowOnToolbarEd = ed;
            t->FShowOnToolbar = user;
        }
    });
    // The combo follows the stored command; then the list, after every other setting was loaded.
    k.AfterLoad(lsCompare, [d, p] {
        const QString command =
            d->Settings().ReadString(kTools, QStringLiteral("Command"), Tools::CommandForEntry(0));
        const int entry = CommandEntry(command);
        p->cboCommand->setCurrentIndex(entry);
        // Only a command outside the three known ones appears in the box; for those it stays
        // empty.
        p->txtCommand->setText(entry == 3 ? command : QString());
    });
    k.AfterLoad(lsDialogColour, [d, texts] {
        texts();
        ToolsLoadList(*d);
        // The refill emits no signal when no row was current before, as on the first load, so the
        // controls are set by hand.
        ToolsRowClick(*d);
    });
}

}  // namespace OptionPages
