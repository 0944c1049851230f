// The main window's side of the bookmark commands: the set and go-to popups with their tool buttons, the
// numbered submenus of Search > Bookmarks, the bookmark and note quick lists, and the toolbar images they use.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "app/documents/DocumentMemo.h"

#include "Toolbars.h"
#include "MenuTable.h"
#include "Trace.h"

#include "app/commands/BookmarkCommands.h"
#include "app/projects/Bookmarks.h"
#include "app/projects/FindBookmarkNote.h"

#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace MainFormBookmarks {

// The bookmarks panel's rows and buttons with their places in the window, written a moment after each change (for
// the trace reader).
class TBookmarksPanelTrace : public TSettledTrace {
public:
    // Insertions, removals, resets and selection changes each ask for a write through Later(), so
    // one refill of the list can ask many times.
    explicit TBookmarksPanelTrace(TBookmarksForm* Form) : TSettledTrace(Form, 200), FForm(Form) {
        QAbstractItemModel* model = Form->ListView->model();
        for (auto sig : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model, sig, this, [this] { Later(); });
        // Connected apart from the loop above because this signal takes other arguments, and the
        // loop's list needs pointers of one type.
        connect(model, &QAbstractItemModel::modelReset, this, [this] { Later(); });
        connect(Form->ListView, &QTreeWidget::itemSelectionChanged, this, [this] { Later(); });
        Watch(Form->ListView->viewport());
    }

private:
    void Write() override {
        // Checked when the write is due, not when it was asked for: a panel hidden in the meantime
        // writes nothing, as its rectangles would mean nothing to the reader.
        if (TraceMode <= 0 || !FForm->isVisible()) return;
        for (QAction* a : FForm->ElToolbar5->actions())
            if (QWidget* b = FForm->ElToolbar5->widgetForAction(a); b && !a->objectName().isEmpty())
                WriteDebugTrace(QStringLiteral("BookmarksPanel button ") + a->objectName() + QStringLiteral(" | Enabled=") +
                                QString::number(int(a->isEnabled())) + TraceRect(b, b->rect()));
        QStringList rows;
        QTreeWidget* v = FForm->ListView;
        for (int i = 0; i < v->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = v->topLevelItem(i);
            // The three columns joined by bars, with a closing star for a selected row: cells a, b
            // and c give "a|b|c", or "a|b|c|*" when selected.
            rows << it->text(0) + u'|' + it->text(1) + u'|' + it->text(2) + (it->isSelected() ? QStringLiteral("|*") : QString());
            // visualItemRect answers in viewport coordinates, so the viewport goes with it and not
            // the tree itself.
            WriteDebugTrace(QStringLiteral("BookmarksPanel row ") + it->text(2) + TraceRect(v->viewport(), v->visualItemRect(it)));
        }
        // Written even for an empty list, so the reader can tell an empty panel from one that has
        // not reported.
        WriteDebugTrace(QStringLiteral("BookmarksPanel rows: ") + rows.join(QStringLiteral("; ")));
    }
    TBookmarksForm* FForm;
};

}  // namespace MainFormBookmarks

QIcon TMainForm::ToolbarImage(int Index) const {
    // A set of the user's own shows its own pictures; the standard set, and any index a set has no picture for,
    // show the icon theme's.
    if (OwnImageSetInForce() && FToolbarImageList.Images) {
        const QIcon icon = FToolbarImageList.Images->Icon(Index);
        if (!icon.isNull()) return icon;
    }
    return ThemeIcons::ForImage(Index);
}

// Builds the two popups, hangs them on the tool buttons and wires the numbered submenu items. The
// popups come first because the buttons take them as their menus. Meant to run once: a second run
// would make new popups and connect the submenu items again, so one click would execute its
// command twice.
void TMainForm::SetupBookmarkMenus() {
    // Item and Command are patterns with a %1 for the digit: for n = 3, "GotoBm%1" and
    // "GotoBook%1" give an item named GotoBm3 that runs GotoBook3. Tail holds whole command names.
    const auto build = [this](const QString& Name, const QString& Item, const QString& Command, QStringList Tail) {
        auto* menu = new QMenu(this);
        menu->setObjectName(Name);
        for (int n = 0; n <= 9; ++n) {
            // The digit doubles as the image index. The English text is only a start value;
            // PopupMenuBookPopup sets the translated one each time the popup is about to show.
            auto* a = menu->addAction(ToolbarImage(n), QStringLiteral("Bookmark &%1").arg(n));
            a->setObjectName(Item.arg(n));
            const QString command = Command.arg(n);
            connect(a, &QAction::triggered, this, [this, command, menu] {
                // The command is looked up by name at the click, so a name without a command does
                // nothing.
                if (TQvAction* c = FindAction(command)) FActionList->Execute(c, menu);
            });
        }
        menu->addSeparator();
        // The other commands as items of their own too: their texts are the popup's, not the commands'.
        for (const QString& t : Tail) {
            auto* a = menu->addAction(CommandWords(t));
            // PopupMenuBookPopup finds these items again by "pop" plus the command name; the
            // prefix has to stay the same in both places.
            a->setObjectName(QStringLiteral("pop") + t);
            connect(a, &QAction::triggered, this, [this, t, menu] {
                if (TQvAction* c = FindAction(t)) FActionList->Execute(c, menu);
            });
        }
        FActionList->AttachMenu(menu);
        return menu;
    };
    // The item patterns here and in the next call are spelled out again in PopupMenuBookPopup,
    // which looks the items up by them. A pattern changed on one side only leaves the items
    // without fresh texts and states.
    PopupMenuBook = build(QStringLiteral("PopupMenuBook"), QStringLiteral("Bookmark%1"), QStringLiteral("SetBook%1"),
                          {QStringLiteral("ToggleBookmark")});
    PopupMenuGotoBook = build(QStringLiteral("PopupMenuGotoBook"), QStringLiteral("GotoBm%1"), QStringLiteral("GotoBook%1"),
                              {QStringLiteral("GotoNextBookmark"), QStringLiteral("GotoPreviousBookmark")});
    connect(PopupMenuBook, &QMenu::aboutToShow, this, [this] { PopupMenuBookPopup(false, false); });
    connect(PopupMenuGotoBook, &QMenu::aboutToShow, this, [this] { PopupMenuBookPopup(true, false); });

    // The tool buttons: the editor toolbar's and the side bar's, each opening its popup.
    const struct {
        QToolBar* Bar;
        const char* Name;
        const char* Action;
        bool Goto;
    } buttons[] = {{ToolBarGeneral, "usSetBm", "SBSetBookmarkAction", false},
                   {ToolBarGeneral, "usGotoBm", "SBGotoBookmarkAction", true},
                   {ElToolbar1, "LTBSetBm", "SBSetBookmarkAction", false},
                   {ElToolbar1, "LTBGotoBm", "SBGotoBookmarkAction", true}};
    for (const auto& b : buttons) {
        if (!b.Bar) continue;
        QToolButton* button = AddToolbarButton(b.Bar, QString::fromLatin1(b.Name), FindAction(QString::fromLatin1(b.Action)),
                                               b.Goto ? QStringLiteral("go-jump") : QStringLiteral("bookmark-new"));
        button->setProperty("ActionName", QString::fromLatin1(b.Action));
        button->setMenu(b.Goto ? PopupMenuGotoBook : PopupMenuBook);
        // The button's face runs its own action, and only the arrow beside it opens the popup.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        TracePlace(button, QStringLiteral("Toolbar button"));
    }

    // Search > Bookmarks: the numbered submenus run the same commands.
    for (int n = 0; n <= 9; ++n) {
        const struct {
            const char* Item;
            const char* Command;
        } items[] = {{"msBookmark%1", "SetBook%1"}, {"mgBookmark%1", "GotoBook%1"}};
        for (const auto& i : items)
            if (QAction* item = MenuItem(QString::fromLatin1(i.Item).arg(n))) {
                item->setEnabled(true);
                item->setIcon(ToolbarImage(n));
                const QString command = QString::fromLatin1(i.Command).arg(n);
                connect(item, &QAction::triggered, this, [this, command, item] {
                    if (TQvAction* c = FindAction(command)) FActionList->Execute(c, item->parent());
                });
            }
    }
    // Submenu 1 sets bookmarks and submenu 2 goes to them, hence k == 2 as the Goto argument.
    for (int k = 1; k <= 2; ++k)
        if (QMenu* sub = Menu(QStringLiteral("mSearchBookmark%1").arg(k))) {
            // A disabled submenu could not be opened, and the states of its items are worked out
            // only on opening.
            sub->menuAction()->setEnabled(true);
            connect(sub, &QMenu::aboutToShow, this, [this, k] { PopupMenuBookPopup(k == 2, true); });
        }
    FActionList->InvalidateIdleList();
}

// Refreshes one menu just before it shows. The popups get font, texts and states; the Search
// submenus (Submenu true) keep their texts and get only the states of the numbered items.
void TMainForm::PopupMenuBookPopup(bool Goto, bool Submenu) {
    QMenu* menu = Submenu ? Menu(QStringLiteral("mSearchBookmark%1").arg(Goto ? 2 : 1)) : (Goto ? PopupMenuGotoBook : PopupMenuBook);
    if (!menu) return;
    QList<QAction*> items;
    for (int n = 0; n <= 9; ++n) {
        const QString name = QString::fromLatin1(Submenu ? (Goto ? "mgBookmark%1" : "msBookmark%1")
                                                         : (Goto ? "GotoBm%1" : "Bookmark%1")).arg(n);
        items << menu->findChild<QAction*>(name);
        // Items that are not children of the menu are looked up by name in the window's menus. A
        // missing one stays in the list as null, so that the index remains the bookmark number.
        if (!items.last()) items.last() = MenuItem(name);
    }
    if (!Submenu) {
        ApplyMenuFontToPopup(menu);
        for (int n = 0; n <= 9; ++n)
            if (items[n])
                items[n]->setText(LanguageText(QStringLiteral("Bookmark"), QString::number((Goto ? 1010 : 1000) + n),
                                               QStringLiteral("Bookmark &%1").arg(n)));
        const struct {
            const char* Command;
            const char* Key;
            const char* Default;
        } tail[] = {{"ToggleBookmark", "2015", "Toggle bookmark"},
                    {"GotoNextBookmark", "2016", "Go to next bookmark"},
                    {"GotoPreviousBookmark", "2017", "Go to previous bookmark"}};
        // All three commands are tried on either popup; the ones it does not hold are not found
        // and are skipped.
        for (const auto& t : tail) {
            QAction* item = menu->findChild<QAction*>(QStringLiteral("pop") + QString::fromLatin1(t.Command));
            TQvAction* command = FindAction(QString::fromLatin1(t.Command));
            if (!item || !command) continue;
            // Updated before its shortcut and enabled state are read, so that the item does not
            // show stale ones.
            FActionList->Update(command);
            const QString keys = command->shortcut().toString(QKeySequence::NativeText);
            // QMenu shows what follows the tab in the shortcut column. The keys are mere text
            // here: the shortcut itself stays with the command, and the item adds no second one.
            item->setText(LanguageText(QStringLiteral("Menu"), QString::fromLatin1(t.Key), QString::fromLatin1(t.Default)) +
                          (keys.isEmpty() ? QString() : u'\t' + keys));
            item->setEnabled(command->isEnabled());
        }
    }
    // Without an open document the editor passed here is null, and single entries of the list can
    // be null too.
    EnableNumberedBookmarkItems(FDocuments ? FDocuments->GetMemoControl() : nullptr, items, Goto);
}

// Opens the popup from a command instead of the button's arrow, so it has to find out for itself
// which button to open under.
void TMainForm::ShowBookmarkPopup(bool Goto) {
    const QString side = Goto ? QStringLiteral("LTBGotoBm") : QStringLiteral("LTBSetBm");
    const QString editor = Goto ? QStringLiteral("usGotoBm") : QStringLiteral("usSetBm");
    // The side-bar button when it fired the command, else the editor toolbar's.
    QToolButton* button = findChild<QToolButton*>(side);
    // The side-bar button counts only while visible and either pressed or under the mouse. A
    // command started by a key with the mouse elsewhere therefore opens at the editor toolbar.
    if (!button || !button->isVisible() || !(button->isDown() || button->underMouse())) button = findChild<QToolButton*>(editor);
    QMenu* menu = Goto ? PopupMenuGotoBook : PopupMenuBook;
    if (!menu) return;
    // One pixel below the button: a height of 24 gives y = 25. With no visible button the popup
    // opens at the window's top left corner.
    const QPoint at = button && button->isVisible() ? button->mapToGlobal(QPoint(0, button->height() + 1))
                                                    : mapToGlobal(QPoint(0, 0));
    if (!menu->actions().isEmpty()) menu->setActiveAction(menu->actions().first());
    if (OnPopup) {
        // QMenu::popup sends this signal itself. The hook takes its place, so the signal is sent
        // by hand; otherwise the hook would get a menu with old texts and states.
        Q_EMIT menu->aboutToShow();
        OnPopup(menu, at);
    } else {
        menu->popup(at, menu->actions().first());
    }
}

// Shows the rows in a modal list and returns the row selected on acceptance, or -1 without an
// editor or when the list is dismissed. Rows are added in the order given.
int TMainForm::PickBookmarkNoteRow(TQvMemo* Memo, const QList<TBookmarkNoteRow>& Rows, bool Notes) {
    if (!Memo) return -1;
    if (TraceMode > 0) {
        QStringList shown;
        for (const TBookmarkNoteRow& r : Rows) shown << r.Caption + u'|' + QString::number(r.Line) + u'|' + QString::number(r.Image);
        WriteDebugTrace(QStringLiteral("FindBookmarkNote() - Rows: ") + shown.join(QStringLiteral("; ")));
    }
    TFindBookmarkNoteForm form([this](int Index) { return ToolbarImage(Index); });
    form.SetColumnTitles(LanguageText(QStringLiteral("FindReplace"), QStringLiteral("195"), QStringLiteral("Text")),
                         LanguageText(QStringLiteral("FindReplace"), QStringLiteral("196"), QStringLiteral("Line")));
    for (const TBookmarkNoteRow& r : Rows) form.AddRow(r.Caption, r.Text, QString::number(r.Line), r.Image);
    // Notes get a size taken from the editor, with a lower limit: an editor of 500 by 400 gives
    // 440 by 200, one of 220 by 200 gives 200 by 120.
    if (Notes) form.resize(std::max(200, Memo->width() - 60), std::max(120, Memo->height() / 2));
    form.move(Memo->mapToGlobal(QPoint(1, 1)));
    // With the first row selected, Enter can accept at once; an empty list has no row to select.
    if (!Rows.isEmpty()) form.SelectRow(0);
    // An assigned hook answers in place of the modal loop, and its result is judged the same way.
    const int result = OnExecBookmarkNoteList ? OnExecBookmarkNoteList(form) : form.exec();
    if (result != QDialog::Accepted) return -1;
    return form.SelectedRow();
}

// Registers the function that creates the panel on demand, and keeps the panel in step with the
// active editor. FDocuments must exist by now, as the last statement uses it unchecked.
void TMainForm::SetupBookmarksPanel() {
    PanelCreators.insert(QStringLiteral("SidePanelBookmarks"), [this](QDockWidget* Host) -> QWidget* {
        if (ProgramClosing() || !FHelper) return nullptr;
        TBookmarksHost h;
        // Asked anew at each use, so the panel keeps no editor pointer of its own here; null while
        // no document is open or the program is closing.
        h.ActiveMemo = [this]() -> TQvMemo* { return FDocuments && !ProgramClosing() ? FDocuments->GetMemoControl() : nullptr; };
        h.RunAction = [this](const QString& Name) {
            TQvAction* a = FindAction(Name);
            if (!a || !FActionList) return;
            // Updated first, so that the enabled test below sees the current state and a disabled
            // command is not run.
            FActionList->Update(a);
            if (a->isEnabled()) FActionList->Execute(a);
        };
        h.LanguageText = [this](const QString& S, const QString& K, const QString& D) { return FHelper->ReadText(S, K, D); };
        h.LanguageHasSection = [this](const QString& S) { return FHelper->LanguageHasSection(S); };
        h.Image = [this](int Index) { return ToolbarImage(Index); };
        h.ToolbarSize = [this] { return FPanelToolbarSize; };
        auto* form = new TBookmarksForm(std::move(h), Host);
        new MainFormBookmarks::TBookmarksPanelTrace(form);
        FHelper->AddLanguageForm(form, [form] { form->SetLanguage(); });
        // The first fill has to be done here: the change of document that made this editor active
        // may have come before the panel existed.
        if (TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr) form->UpdateList(memo);
        return form;
    });
    // A page without an editor leaves the panel empty; another editor brings its own marks.
    FDocuments->OnActiveDocumentChanged.Add([this](TQvDocumentMemo* Memo) {
        // Looked up at each change and not captured, because the panel may not have been created
        // yet; the cast then gives null and the change is ignored.
        auto* form = FHelper ? qobject_cast<TBookmarksForm*>(FHelper->BookmarkForm()) : nullptr;
        if (!form || ProgramClosing()) return;
        if (Memo) form->UpdateList(Memo);
        else form->Clear();
    });
}
