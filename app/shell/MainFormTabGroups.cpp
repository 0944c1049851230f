// The commands on the tab groups: layouts, the dual view, closing a view, sorting and stepping tabs, moving tabs,
// split views, clones, splitting and combining documents, separate document windows (also a tab dragged out of
// the window), and handing a document to the file manager, its default program or the mail program.
#include "MainForm.h"

#include "app/startpage/MailComposeDlg.h"
#include "app/documents/DocumentMemo.h"

#include "DataFolder.h"
#include "ShellUtils.h"
#include "Trace.h"

#include "app/dialogs/DocListForm.h"
#include "app/external/ExternalMemoForm.h"
#include "app/documents/DocumentViewsForm.h"
#include "common/MemIni.h"

#include <QActionGroup>
#include <QLineEdit>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace MainFormTabGroups {

// Searches the submenus as well, since findChild is recursive. A null menu or an unknown name
// gives null, which the callers test, so a menu without an entry is no error.
QAction* TabItem(QMenu* Menu, const char* Name) { return Menu ? Menu->findChild<QAction*>(QLatin1String(Name)) : nullptr; }

// Areas holds the number of groups shown in the left, middle and right column: 0 hides the column,
// 1 shows its upper group, 2 shows the upper and the lower one. {1, 2, 0} stands for groups 0, 1
// and 4.
struct TLayoutEntry {
    const char* Name;
    const char* Caption;
    int Areas[3];
};

// The menu items are built from this table and later looked up by Name to tick the current layout,
// so a new row needs a Name of its own and an Areas triple no other row has. The captions hold
// characters outside ASCII and are decoded as UTF-8.
const TLayoutEntry kLayouts[] = {
    {"DocumentTabLayout100", "1x0x0 \u2551", {1, 0, 0}},
    {"DocumentTabLayout200", "2x0x0 \u256B", {2, 0, 0}},
    {"DocumentTabLayout110", "1x1x0 \u2551 \u2551", {1, 1, 0}},
    {"DocumentTabLayout120", "1x2x0 \u2551 \u256B", {1, 2, 0}},
    {"DocumentTabLayout210", "2x1x0 \u256B \u2551", {2, 1, 0}},
    {"DocumentTabLayout220", "2x2x0 \u256B \u256B", {2, 2, 0}},
    {"DocumentTabLayout111", "1x1x1 \u2551 \u2551 \u2551", {1, 1, 1}},
    {"DocumentTabLayout112", "1x1x2 \u2551 \u2551 \u256B", {1, 1, 2}},
    {"DocumentTabLayout122", "1x2x2 \u2551 \u256B \u256B", {1, 2, 2}},
    {"DocumentTabLayout222", "2x2x2 \u256B \u256B \u256B", {2, 2, 2}},
};

}  // namespace MainFormTabGroups

using MainFormTabGroups::TabItem;

// Gives the window and tab commands their handlers and sets the document manager's callbacks.
// FActionList and FDocuments are used directly here, so both must exist before the call; most of
// the other objects are looked up only when a command runs.
void TMainForm::SetupTabGroupCommands() {
    // An action already in the list is reused: its category and both handlers are replaced, but
    // its caption stays, as Caption counts only for a new action. Leaving out Update clears an
    // earlier update handler, so such a command simply stays enabled.
    auto add = [this](const char* Name, const char* Category, const QString& Caption, std::function<void()> Run,
                      std::function<void()> Update = {}, bool Checkable = false) {
        TQvAction* a = FActionList->Find(QLatin1String(Name));
        if (!a) a = FActionList->Add(QLatin1String(Name), QLatin1String(Category), Caption, QKeySequence(), {});
        a->Category = QLatin1String(Category);
        a->OnExecute = std::move(Run);
        a->OnUpdate = std::move(Update);
        a->setCheckable(Checkable);
        a->setEnabled(true);
        return a;
    };
    auto hasPages = [this] {
        TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
        return pc && pc->PageCount() > 0;
    };
    add("DualViewAction", "Windows", QStringLiteral("Split"), [this] { DualViewActionExecute(); });
    // The update handlers need the action they belong to, and that pointer exists only once add
    // has returned. They are therefore attached afterwards, and add gets an empty Update for these
    // commands.
    TQvAction* horz = nullptr;
    TQvAction* vert = nullptr;
    // The tick compares the active tab's split with the command's own code, 2 for vertical and 1
    // for horizontal; with 0, no split in the tab, neither is ticked. Both are disabled without a
    // document, in text comparison, and when the master has a split editor although the
    // orientation is 0.
    auto splitUpdate = [this](TQvAction* Self) {
        if (!Self || ProgramClosing()) return;
        const int orientation = FDocuments->SplitOrientation();
        TQvDocumentMemo* master = FDocuments->GetMemoControl(true);
        Self->setChecked(orientation == (Self->objectName() == QLatin1String("SplitWindowVertAction") ? 2 : 1));
        // A split into another group is removed through the tab menu, not these toggles.
        Self->setEnabled(master && !(master->SplitMemo() && orientation == 0) && !master->TextDiffMode());
    };
    // The first argument of SplitCurrentMemo is true for a vertical split; the other two ask for
    // the left or right side and stay false here. UpdateAll follows at once so that the ticks of
    // both commands match the new state.
    horz = add("SplitWindowHorzAction", "Windows", QStringLiteral("Horizontal window split"), [this] {
        if (!ActivateMenuTab()) return;
        FDocuments->SplitCurrentMemo(false, false, false);
        FActionList->UpdateAll();
        TraceSplitView();
    }, {}, true);
    vert = add("SplitWindowVertAction", "Windows", QStringLiteral("Vertical window split"), [this] {
        if (!ActivateMenuTab()) return;
        FDocuments->SplitCurrentMemo(true, false, false);
        FActionList->UpdateAll();
        TraceSplitView();
    }, {}, true);
    horz->OnUpdate = [horz, splitUpdate] { splitUpdate(horz); };
    vert->OnUpdate = [vert, splitUpdate] { splitUpdate(vert); };
    // Decides whether the tab stepping commands are enabled, from where the keyboard focus is. The
    // handler runs for both directions, so Next and Previous are enabled under the same
    // conditions.
    auto tabStepUpdate = [this, hasPages](TQvAction* Self) {
        TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
        QWidget* focus = QApplication::focusWidget();
        // The active editor does not stand inside its group's page control: its focus counts on its own. While
        // a menu of the bar is open the focus stays where it was, so the menu shows what the keys do.
        QWidget* memo = FDocuments->GetMemoControl();
        const bool inEditor = focus && memo && (focus == memo || memo->isAncestorOf(focus));
        const bool inGroup = focus && pc && (focus == pc || pc->isAncestorOf(focus));
        // From a menu the entry steps the tabs wherever the focus is (a panel's, say); the focus rule keeps the
        // keys for the panels that use them.
        const bool fromMenu = FTabStepFromMenu || qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Pages in the active group are required in every case; after that one of four grounds is
        // enough: focus in the editor, in the group, a menu in use, or focus in the menu search
        // field.
        Self->setEnabled(!ProgramClosing() && hasPages() &&
                         (inEditor || inGroup || fromMenu || (txtMenuSearch && focus == txtMenuSearch)));
    };
    TQvAction* next = add("NextEditorTabAction", "View", QStringLiteral("Next"), [this] { EditorTabStep(true); });
    TQvAction* prev = add("PreviousEditorTabAction", "View", QStringLiteral("Previous"), [this] { EditorTabStep(false); });
    next->OnUpdate = [next, tabStepUpdate] { tabStepUpdate(next); };
    prev->OnUpdate = [prev, tabStepUpdate] { tabStepUpdate(prev); };

    // The main pages.
    auto page = [this](int Index) {
        if (ElMainPageControl && ElMainPageControl->isTabEnabled(Index)) ElMainPageControl->setCurrentIndex(Index);
    };
    add("ShowHomeAction", "Windows", QStringLiteral("Show the home  tab"), [page] { page(0); }, {}, true);
    // Works in two stages: from another main page it brings the editor page forward, and when that
    // page is already current it puts the focus into the document.
    TQvAction* editor = add("ShowEditorAction", "Windows", QStringLiteral("ShowEditorAction"), [this] {
        if (!ElMainPageControl || !ElMainPageControl->isTabEnabled(1)) return;
        if (ElMainPageControl->currentIndex() != 1) ElMainPageControl->setCurrentIndex(1);
        else if (TQvDocumentMemo* m = FDocuments->GetMemoControl()) m->SetFocus();
    }, {}, true);
    editor->OnUpdate = [this, editor] { editor->setEnabled(ElMainPageControl && ElMainPageControl->isTabEnabled(1)); };
    add("ShowEdgePreviewAction", "Windows", QStringLiteral("Show the preview tab"), [page] { page(2); }, {}, true);
    // The file manager's command brings its tab back when the View switch had hidden it.
    add("ShowFileCommanderAction", "Windows", QStringLiteral("ShowFileCommanderAction"), [this, page] {
        // The tab is brought back only when it is hidden and its View entry is unticked.
        // setChecked does not emit triggered, the signal the View entry's handler listens to, so
        // the tabs are updated and the state is saved here by hand.
        QAction* view = MenuItem(QStringLiteral("ViewMainFC"));
        if (ElMainPageControl && !ElMainPageControl->isTabVisible(3) && view && !view->isChecked()) {
            view->setChecked(true);
            UpdateMainPageTabs();
            if (FHelper) FHelper->SaveMainTabStatus();
        }
        // Comes after the tab has been made visible, and is also the whole command when the tab
        // was never hidden.
        page(3);
    }, {}, true);

    // Handing documents to other programs.
    add("OpenInDefaultProgramAction", "File", QStringLiteral("OpenInDefaultProgramAction"),
        [this] { OpenInDefaultProgramActionExecute(); });
    // Both mail commands get the same update handler below: they are enabled while the active
    // group has an editor to send.
    TQvAction* attached = add("SendMailAsAttachmentAction", "File", QStringLiteral("Email reader (as attachment)"),
                              [this] { SendToAsAttachedClick(); });
    TQvAction* asText = add("SendMailAsTextAction", "File", QStringLiteral("Email reader (as text)"), [this] { SendToAsTextClick(); });
    for (TQvAction* a : {attached, asText})
        a->OnUpdate = [this, a] { a->setEnabled(!ProgramClosing() && FDocuments->GetMemoControl() != nullptr); };

    // The documents' side of the groups.
    FDocuments->OnCloseGroupTabs = [this](int Group) {
        if (FDocCommands) FDocCommands->CloseAllDocumentTabsIn(Group, ctoNone, false, false);
    };
    // The source group's number travels with the window as its Tag, so closing the window puts the
    // document back into the group it was dragged from.
    FDocuments->OnTearOff = [this](TPageControl* Source, TElTabSheet* Sheet, const QPoint& At) {
        OpenInNewWindow(Sheet, Source->Tag(), true, At);
    };
    FDocuments->OnSplitSlaveCreated = [this](TQvDocumentMemo* Slave) {
        // The general binding has to come first and the clearing after it. The other way round,
        // handlers such as OnColumnModeChange would be set again and the slave would report
        // changes that the master already reports.
        FDocuments->SetMemoEvents(Slave);
        // These belong to the master's line store and language-server link, which the slave shares.
        Slave->OnColumnModeChange = nullptr;
        Slave->OnOverwriteToggle = nullptr;
        Slave->OnLogOutputEvent = nullptr;
        Slave->OnMemoChange = nullptr;
        Slave->OnMemoCompletionLSP = nullptr;
        Slave->OnMemoCompletionResolveLSP = nullptr;
        Slave->OnLSPSignatureHint = nullptr;
        Slave->OnHoverRequest = nullptr;
        Slave->OnMemoLSPHoverLinkAction = nullptr;
    };
}

// Builds the layout submenu, gives the tab menu's entries their actions, and adds the main page
// switches and the views button. The connections made here are not guarded against a second call,
// which would make each click run twice, so call it once per window.
void TMainForm::BindTabGroupMenus() {
    // Window > Document tabs layout.
    if (QMenu* layouts = Menu(QStringLiteral("DocumentTabsLayout"))) {
        // Radio items: the layout shown now is the checked one (none when the groups were arranged otherwise).
        auto* group = new QActionGroup(layouts);
        // The optional form allows no item to be ticked, which an arrangement outside the table
        // needs. It also lets a click untick the current layout; the layout is applied all the
        // same and the tick is set again when the menu next opens.
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        for (const auto& e : MainFormTabGroups::kLayouts) {
            QAction* a = layouts->addAction(QString::fromUtf8(e.Caption));
            a->setObjectName(QLatin1String(e.Name));
            a->setCheckable(true);
            group->addAction(a);
            const int a1 = e.Areas[0], a2 = e.Areas[1], a3 = e.Areas[2];
            // Listens to triggered and not toggled: the ticks set while the menu opens then change
            // no layout and save nothing.
            connect(a, &QAction::triggered, this, [this, a1, a2, a3] {
                ShowDocumentTabGroups(a1, a2, a3);
                SaveTabGroupLayout();
            });
        }
        // The ticks are worked out afresh whenever the submenu opens, because the groups can also
        // be changed by the dual view command or the views picker.
        connect(layouts, &QMenu::aboutToShow, this, [this, layouts] {
            // Column c shows group c and, below it, group c + 3; the first column always shows group 0.
            auto shown = [this](int G) { return G == 0 || FDocuments->IsDocumentViewVisible(G); };
            // With groups 0, 1 and 4 shown this gives {1, 2, 0}, which ticks DocumentTabLayout120.
            const int areas[3] = {1 + (shown(3) ? 1 : 0), (shown(1) ? 1 : 0) + (shown(4) ? 1 : 0),
                                  (shown(2) ? 1 : 0) + (shown(5) ? 1 : 0)};
            // An arrangement such as {1, 0, 1} equals no row, so every item ends up unticked.
            for (const auto& e : MainFormTabGroups::kLayouts)
                if (QAction* a = layouts->findChild<QAction*>(QLatin1String(e.Name), Qt::FindDirectChildrenOnly))
                    a->setChecked(e.Areas[0] == areas[0] && e.Areas[1] == areas[1] && e.Areas[2] == areas[2]);
        });
    }
    // The tab menu.
    QMenu* m = EditorTabPopup;
    // Attaches a command to an entry of the tab menu and skips names the menu does not have. With
    // OnTab the menu's tab is activated first and the command is dropped if that fails. Pass false
    // when the command works on the whole group, or activates the tab itself, so that it is not
    // done twice.
    auto bind = [this, m](const char* Name, std::function<void()> Run, bool OnTab = true) {
        QAction* a = TabItem(m, Name);
        if (!a) return;
        a->setEnabled(true);
        a->setProperty("qvBuilt", true);
        connect(a, &QAction::triggered, this, [this, Run = std::move(Run), OnTab] {
            if (!OnTab || ActivateMenuTab()) Run();
        });
    };
    auto active = [this] { return FDocuments->ActiveDocumentView(); };
    // Moves one tab or the whole group to a neighbour and makes the group returned by the move
    // active, which need not be To. Targets outside 0 to 5 are ignored.
    auto moveTo = [this](int From, int To, bool ActiveOnly) {
        if (To < 0 || To > 5) return;
        const int g = FDocuments->MoveDocumentTabsTo(From, To, ActiveOnly);
        FDocuments->SetActiveDocumentView(g);
        FDocuments->PageControlChanged(nullptr, nullptr, false);
    };
    // The active group is read at the click, not when the menu is bound. From group 2 this moves
    // the tab to group 3; from group 5 nothing happens.
    bind("tabMoveToRight", [=] { if (active() < 5) moveTo(active(), active() + 1, true); });
    bind("tabMoveToLeft", [=] { if (active() > 0) moveTo(active(), active() - 1, true); });
    // A whole group moves here, so no single tab has to be activated first.
    bind("tabMoveAllToRight", [=] { if (active() < 5) moveTo(active(), active() + 1, false); }, false);
    bind("tabMoveAllToLeft", [=] { if (active() > 0) moveTo(active(), active() - 1, false); }, false);
    bind("tabOpenClone", [this] { OpenCloneWindow(false, false); });
    bind("tabOpenCloneLeft", [this] { OpenCloneWindow(false, true); });
    bind("tabOpenCloneRight", [this] { OpenCloneWindow(true, false); });
    // Runs the same action as the Windows command, whose handler activates the menu's tab itself;
    // hence the false at the end.
    bind("tabSplitHorizontal", [this] { if (TQvAction* a = FindAction(QStringLiteral("SplitWindowHorzAction"))) FActionList->Execute(a); }, false);
    bind("tabSplitVertical", [this] { if (TQvAction* a = FindAction(QStringLiteral("SplitWindowVertAction"))) FActionList->Execute(a); }, false);
    bind("tabSplitLeft", [this] { SplitTabToSide(true, false); }, false);
    bind("tabSplitToRight", [this] { SplitTabToSide(false, true); }, false);
    bind("tabSplitAtCursor", [this] { FDocuments->SplitDocuments(true); });
    bind("tabSplitAtBookmarks", [this] { FDocuments->SplitDocuments(false); });
    // Append picks the function and Option is passed on as it stands. The numbers 0 to 2 run in
    // the same order in both halves of the table, so keep the pairs together when adding a row.
    const struct {
        const char* Name;
        bool Append;
        int Option;
    } combine[] = {{"tabAppendAll", true, 0},  {"tabAppendAllRight", true, 1}, {"tabAppendRight", true, 2},
                   {"tabPrependAll", false, 0}, {"tabPrependAllLeft", false, 1}, {"tabPrependLeft", false, 2}};
    for (const auto& c : combine) {
        // The lambda runs long after this function has returned, when the array and the reference
        // c are gone. It must therefore capture copies of the two values.
        const bool append = c.Append;
        const int option = c.Option;
        bind(c.Name, [this, append, option] {
            if (append) FDocuments->AppendDocuments(FDocuments->ActiveDocumentView(), option);
            else FDocuments->PrependDocuments(FDocuments->ActiveDocumentView(), option);
        });
    }
    bind("mtabOpenInNewWindow", [this] { mtabOpenInNewWindowClick(); }, false);
    bind("tabOpenInExplorer", [this] {
        // Uses the tab the menu was opened on without activating it, so showing a file's folder
        // leaves the active document as it is.
        TQvDocumentMemo* memo = FDocuments->GetMemoControlFromTab(FDocuments->FTab);
        if (memo && !memo->FilePath().isEmpty()) OpenInWindowsExplorer(memo->FilePath());
    }, false);
    // With tracing on, where the entries of the shown menu sit on the screen (the end-to-end tests click them).
    connect(m, &QMenu::aboutToShow, this, [this, m] {
        // aboutToShow is emitted before the menu is on the screen, so the positions are read 150
        // ms later. The menu is the timer's context, which drops the call if the menu is
        // destroyed, and entries are traced only while it is still visible.
        if (!TraceMode) return;
        QTimer::singleShot(150, m, [this, m] {
            for (const char* n : {"mtabOpenInNewWindow", "tabMove", "tabSplit", "tabOpenInNew", "tabFindFilenameInProject"})
                if (QAction* a = TabItem(m, n); a && m->isVisible()) {
                    // The position is mapped to screen coordinates, while the size comes unchanged
                    // from the menu's own layout.
                    const QRect r(m->mapToGlobal(m->actionGeometry(a).topLeft()), m->actionGeometry(a).size());
                    Trace(QStringLiteral("EditorTabPopup - %1 | Rect=%2,%3,%4,%5").arg(QLatin1String(n)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()), false);
                }
        });
    });
    // Which entries apply to the menu's tab and group (after the menu's own preparation).
    connect(m, &QMenu::aboutToShow, this, [this, m] {
        // Group 0 has no neighbour on the left and group 5 none on the right, so the matching pair
        // of move entries is disabled there.
        const int g = FDocuments->ActiveDocumentView();
        for (auto [name, on] : {std::pair{"tabMoveToRight", g < 5}, {"tabMoveAllToRight", g < 5},
                                {"tabMoveToLeft", g > 0}, {"tabMoveAllToLeft", g > 0}})
            if (QAction* a = TabItem(m, name)) a->setEnabled(on);
        // Falls back to the active group's master editor when the menu's tab yields no document.
        TQvDocumentMemo* memo = FDocuments->GetMemoControlFromTab(FDocuments->FTab);
        if (!memo) memo = FDocuments->GetMemoControl(true);
        // Two facts decide the split entries: whether the document has a split editor, and whether
        // that split lies inside the active tab. For a document split into another group the first
        // is true and the second false, which disables all four entries.
        const bool split = memo && memo->SplitMemo();
        const bool inTab = FDocuments->SplitOrientation() != 0;
        for (const char* n : {"tabSplitLeft", "tabSplitToRight"})
            if (QAction* a = TabItem(m, n)) a->setEnabled(!split);
        // Unlike the side entries, these stay enabled for a split inside the tab, because they run
        // the toggles that can also act on it.
        for (const char* n : {"tabSplitHorizontal", "tabSplitVertical"})
            if (QAction* a = TabItem(m, n)) a->setEnabled(!split || inTab);
        if (QAction* a = TabItem(m, "tabOpenInExplorer")) a->setEnabled(memo && !memo->FilePath().isEmpty());
        // Must come after the entries above have their state, since a submenu is enabled only
        // while it holds at least one visible, enabled entry other than a separator. An empty
        // submenu is disabled as well.
        for (QMenu* sub : m->findChildren<QMenu*>()) {
            bool any = false;
            for (QAction* a : sub->actions()) any = any || (!a->isSeparator() && a->isVisible() && a->isEnabled());
            sub->menuAction()->setEnabled(any);
        }
    });

    // View > Main program Tabs.
    for (auto [name, click] : {std::pair{"ViewMainHome", &TMainForm::ViewMainHomeClick},
                               {"ViewMainPreviewEdge", &TMainForm::ViewMainPreviewClick}, {"ViewMainFC", &TMainForm::ViewMainFCClick}})
        if (QAction* a = MenuItem(QLatin1String(name))) {
            a->setCheckable(true);
            a->setEnabled(true);
            // The handler is copied into a capture of its own because a structured binding could
            // not be captured directly before C++20. As triggered is used, ticking an entry from
            // code does not run it.
            connect(a, &QAction::triggered, this, [this, click = click] { (this->*click)(); });
        }
    UpdateMainPageTabs();

    // The document-views picker on the main toolbar.
    if (ToolBar) {
        auto* views = new QAction(LanguageText(QStringLiteral("Hints"), QStringLiteral("tbDocumentViews"), QStringLiteral("Document views")), this);
        views->setObjectName(QStringLiteral("tbDocumentViewsAction"));
        QToolButton* button = AddToolbarButton(ToolBar, QStringLiteral("tbDocumentViews"), views, QStringLiteral("view-split-left-right"));
        connect(views, &QAction::triggered, this, [this, button] {
            if (ProgramClosing()) return;
            // The picker is made at the first click and then kept, with the main window as its
            // owner. Its two callbacks separate showing an arrangement from storing it.
            if (!DocumentViewsForm) {
                DocumentViewsForm = new TDocumentViewsForm(FDocuments->Panels(), this);
                DocumentViewsForm->OnShowGroups = [this](int a1, int a2, int a3) { ShowDocumentTabGroups(a1, a2, a3); };
                DocumentViewsForm->OnStoreLayout = [this] { SaveTabGroupLayout(); };
            }
            // A second click on the button closes the picker again.
            if (DocumentViewsForm->isVisible()) {
                DocumentViewsForm->hide();
                return;
            }
            // The place is computed at each opening, one pixel below the button, because the
            // window or the toolbar may have moved since the last time.
            DocumentViewsForm->move(button->mapToGlobal(QPoint(0, button->height() + 1)));
            DocumentViewsForm->show();
        });
    }
    // The layout submenu was made empty; its entries exist now.
    if (QMenu* layouts = Menu(QStringLiteral("DocumentTabsLayout"))) layouts->menuAction()->setEnabled(true);
    if (TQvAction* editor = FindAction(QStringLiteral("ShowEditorAction"))) editor->setChecked(true);
}

// Switches between one view and two side by side. If group 1 is hidden, or a group of the third
// column is shown, the result is 1x1x0; otherwise the window goes back to the first view. The
// lower groups 3 and 4 are not looked at, so 2x2x0 also counts as a dual view and is reduced.
void TMainForm::DualViewActionExecute() {
    auto vis = [this](int g) { return FDocuments->IsDocumentViewVisible(g); };
    if (!vis(1) || vis(2) || vis(5)) {
        ShowDocumentTabGroups(1, 1, 0);
        SaveTabGroupLayout();
        return;
    }
    // 0 moves the files of the right view, 1 closes them and 2 leaves everything as it is. An
    // empty right view asks nothing and keeps 0.
    int answer = 0;
    if (FDocuments->GetPageControlFromIndex(1)->PageCount() > 0) {
        // A handler set here replaces the message box and has to answer with the same codes.
        if (OnDualViewQuestion) {
            answer = OnDualViewQuestion();
        } else {
            QMessageBox box(QMessageBox::NoIcon, LanguageText(QStringLiteral("Messages"), QStringLiteral("104"), QStringLiteral("Quillon")),
                            LanguageText(QStringLiteral("Messages"), QStringLiteral("105"),
                                         QStringLiteral("The right view has open files. What do you want to do?")),
                            QMessageBox::NoButton, this);
            QPushButton* move = box.addButton(LanguageText(QStringLiteral("Hints"), QStringLiteral("016"), QStringLiteral("Move")),
                                              QMessageBox::AcceptRole);
            QPushButton* close = box.addButton(LanguageText(QStringLiteral("Buttons"), QStringLiteral("108"), QStringLiteral("Close")),
                                               QMessageBox::DestructiveRole);
            box.addButton(QMessageBox::Cancel);
            box.setDefaultButton(move);
            box.exec();
            // Whatever is neither Move nor Close counts as cancel, so dismissing the box changes
            // nothing.
            answer = box.clickedButton() == move ? 0 : box.clickedButton() == close ? 1 : 2;
        }
    }
    // Leaves before the layout is saved, so a cancelled question does not touch the stored layout
    // either.
    if (answer == 2) return;
    if (answer == 1) {
        // The close answer goes straight to the document manager with the fourth argument true, so
        // the trace is written here.
        FDocuments->ShowDocumentTabGroups(1, 0, 0, true);
        TraceTabGroups();
    } else {
        ShowDocumentTabGroups(1, 0, 0);
    }
    SaveTabGroupLayout();
}

// Lists the visible groups by number, then the page counts of all six, hidden ones included. Two
// views with three files and one read "Shown: 0,1 | Pages: 3,1,0,0,0,0".
void TMainForm::TraceTabGroups() {
    QStringList shown, pages;
    for (int g = 0; g < 6; ++g) {
        if (FDocuments->IsDocumentViewVisible(g)) shown << QString::number(g);
        pages << QString::number(FDocuments->GetPageControlFromIndex(g)->PageCount());
    }
    Trace(QStringLiteral("ShowDocumentTabGroups() - Shown: ") + shown.join(u',') + QStringLiteral(" | Pages: ") + pages.join(u','), false);
}

// Waits 200 ms and looks the editor up only then, as the split may have been removed or another
// tab chosen in the meantime. The window is the timer's context, so nothing runs once it is
// destroyed.
void TMainForm::TraceSplitView() {
    // Once the panes are laid out: where each of them sits in the window.
    QTimer::singleShot(200, this, [this] {
        TQvDocumentMemo* master = FDocuments ? FDocuments->GetMemoControl(true) : nullptr;
        if (!master) return;
        // Without a split the second entry is null and is skipped, which leaves one line for the
        // master alone.
        for (TQvMemo* m : {static_cast<TQvMemo*>(master), master->SplitMemo() ? static_cast<TQvMemo*>(master->SplitMemo()) : nullptr}) {
            if (!m) continue;
            const QPoint at = m->mapTo(m->window(), QPoint(0, 0));
            Trace(QStringLiteral("SplitCurrentMemo() - %1: %2 | Rect=%3,%4,%5,%6")
                      .arg(m == master ? QStringLiteral("Master") : QStringLiteral("Slave"), master->FilePath())
                      .arg(at.x()).arg(at.y()).arg(m->width()).arg(m->height()), false);
        }
    });
}

// A split to a side is a vertical one, hence the fixed true; Left and Right choose where the
// second view goes. Nothing is changed when the menu's tab cannot be activated.
void TMainForm::SplitTabToSide(bool Left, bool Right) {
    if (!ActivateMenuTab()) return;
    FDocuments->SplitCurrentMemo(true, Left, Right);
    FActionList->UpdateAll();
    TraceSplitView();
}

void TMainForm::OpenCloneWindow(bool bNextView, bool bPrevView) {
    if (TQvDocumentMemo* clone = FDocuments->OpenCloneWindow(bNextView, bPrevView, FCloneNr))
        Trace(QStringLiteral("OpenCloneWindow() - ") + clone->FilePath(), false);
}

// ---- separate document windows

TExternalMemoForm* TMainForm::OpenInNewWindow(TElTabSheet* Sheet, int Group, bool Torn, const QPoint& GlobalPos) {
    // Moves a document from its tab into a window of its own, in a fixed order: end a split,
    // prepare the window, hand the editor over, delete the empty sheet, then show and focus.
    // ExternalMemoFormClose is the way back and relies on the Tag and properties stored here.
    // Returns null when there is no sheet, no owning group or no editor, or while the program
    // closes.
    if (!Sheet || ProgramClosing()) return nullptr;
    TPageControl* pc = nullptr;
    // The owning group is searched for and not taken from Group, which only says where the
    // document returns. The menu command passes 0 for a tab that may stand in any group.
    for (int g = 0; g < 6; ++g)
        if (FDocuments->GetPageControlFromIndex(g)->indexOf(Sheet) >= 0) pc = FDocuments->GetPageControlFromIndex(g);
    TQvDocumentMemo* memo = FDocuments->GetMemoControlFromTab(Sheet);
    if (!pc || !memo) return nullptr;
    // The window holds one pane: a split view ends here.
    if (memo->SplitMemo()) {
        // The editor is passed in a variable of its own and read back, so the rest works with
        // whatever the call leaves in it.
        TQvDocumentMemo* m = memo;
        FDocuments->RemoveSplitView(m);
        memo = m;
        FActionList->UpdateAll();
    }
    auto* form = new TExternalMemoForm(this, ExternalMemoHost());
    FExternalForms << form;
    form->setWindowTitle(memo->FilePath());
    // Kept as the group to return to when the window closes.
    form->Tag = Group;
    const int at = pc->indexOf(Sheet);
    // The tab is about to disappear, so its picture is stored on the window and used again for the
    // new tab at closing.
    form->setProperty("qvTabIcon", pc->tabIcon(at));
    // A sheet that has not been laid out has no usable size; 893 by 455 takes its place.
    const QSize size = Sheet->size().isValid() && !Sheet->size().isEmpty() ? Sheet->size() : QSize(893, 455);
    form->resize(size);
    // A torn-off window is centred on the drop point and starts 10 pixels above it, which keeps
    // the pointer near its upper edge. A drop at 1000,300 with a width of 800 puts the window at
    // 600,290.
    if (Torn) form->move(GlobalPos.x() - size.width() / 2, GlobalPos.y() - 10);
    else form->move(frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    // The window keeps this handler longer than the editor may live, so the handler holds a
    // guarded pointer and does nothing once the editor is gone.
    QPointer<TQvDocumentMemo> editor = memo;
    form->OnActivate = [this, editor](TExternalMemoForm*) {
        if (!editor) return;
        FDocuments->FActiveExternalMemo = editor;
        editor->SetProcessShortcuts(true);
    };
    form->OnClose = [this](TExternalMemoForm* Form) { ExternalMemoFormClose(Form); };
    SetupExternalHighlightAction(form);
    // As in the main window: a burst of resizes is one sizing loop of the editor, a move places its page handle.
    form->OnSized = [this](TExternalMemoForm* Form) {
        if (ProgramClosing()) return;
        for (TQvMemo* m : Form->findChildren<TQvMemo*>())
            if (m->isVisible()) m->NoteHostSizing();
    };
    form->OnMoved = [this](TExternalMemoForm* Form) {
        if (ProgramClosing()) return;
        for (TQvMemo* m : Form->findChildren<TQvMemo*>())
            if (m->isVisible()) m->FormMove();
    };
    memo->SetMemoActive(false);
    {
        // Removing the tab can change the group's current page. Its signals are held back while
        // the editor is between two parents, and PageControlChanged is called once at the end
        // instead.
        const QSignalBlocker block(pc);
        form->SetEditor(memo);
        pc->removeTab(pc->indexOf(Sheet));
    }
    // Deleting a widget deletes its children, so this must stay after SetEditor has taken the
    // editor out of the sheet.
    delete Sheet;
    // The two properties are written when a document window closes. On a document's first window
    // they are invalid, and the editor's present settings stay.
    if (const QVariant ruler = memo->property("qvWindowRuler"); ruler.isValid()) memo->SetShowRuler(ruler.toBool());
    if (const QVariant breaks = memo->property("qvWindowLineBreaks"); breaks.isValid()) {
        memo->SetShowCRLF(breaks.toBool());
        memo->Invalidate();
    }
    form->SyncViewMarks();
    FDocuments->FActiveExternalMemo = memo;
    // Only dragged-out documents enter this list, and one that is already there is not added
    // twice.
    if (Torn && !FExternalMemoList.contains(memo)) FExternalMemoList << memo;
    // A dragged-out editor that wraps keeps its margin wrap for the window only while the setting is off.
    if (Torn && memo->WordWrap() && !(SettingsIni && SettingsIni->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("WrapAtRightMargin"), false))) {
        memo->SetTempMarginWrap(true);
        // Tells the closing code that the margin wrap was set here, so that it takes back only
        // what this window added.
        form->setProperty("qvTempMarginWrap", true);
    }
    // The document has left the main window, so it must not remain the active editor there.
    if (FDocuments->FActiveMemo == memo) FDocuments->FActiveMemo = nullptr;
    // The window is shown and activated before the focus is set, since a hidden editor could not
    // take the keyboard.
    form->show();
    form->activateWindow();
    memo->SetFocus();
    Trace(QStringLiteral("OpenInNewWindow() - ") + memo->FilePath(), false);
    FDocuments->PageControlChanged(nullptr, nullptr, false);
    return form;
}

// The group passed is 0, so a document opened through the menu returns to the first group,
// whichever group it came from.
void TMainForm::mtabOpenInNewWindowClick() {
    if (!ActivateMenuTab()) return;
    OpenInNewWindow(FDocuments->GetActiveTabSheet(), 0, false, QPoint());
}

// Puts the document of a closing window back into a tab of its stored group. Without an editor, or
// while the program closes, only the window itself is given up.
void TMainForm::ExternalMemoFormClose(TExternalMemoForm* Form) {
    if (!Form) return;
    FExternalForms.removeAll(Form);
    auto* memo = qobject_cast<TQvDocumentMemo*>(Form->Editor());
    FDocuments->FActiveExternalMemo = memo;
    // Deletion waits for the event loop, so Tag and the stored properties can still be read below,
    // and the editor has a new parent before the window and its children go.
    Form->deleteLater();
    if (!memo || ProgramClosing()) return;
    // Keeps the group number usable as an index: -1 becomes 0 and 7 becomes 5.
    const int group = std::clamp(Form->Tag, 0, 5);
    FExternalMemoList.removeAll(memo);
    // Also clears out entries that have become null.
    FExternalMemoList.removeAll(nullptr);
    TPageControl* pc = FDocuments->GetPageControlFromIndex(group);
    auto* sheet = new TElTabSheet;
    // A remote document shows its server path with each bar turned into a colon, so
    // "site|/a/b.txt" reads "site:/a/b.txt"; a local one shows its file path.
    const QString hint = memo->ServerPath().isEmpty() ? memo->FilePath() : QString(memo->ServerPath()).replace(u'|', u':');
    sheet->Hint = hint;
    {
        // Adding the tab and making it current would otherwise reach the change handlers before
        // the tab is stamped and the active document is set. The explicit PageControlChanged at
        // the end makes up for it.
        const QSignalBlocker block(pc);
        sheet->AddControl(memo);
        QString caption = QFileInfo(memo->FilePath()).fileName();
        // A single ampersand in a tab caption marks a shortcut letter, so "R&D.txt" has to be
        // stored as "R&&D.txt". ShowTabDocList turns it back.
        caption.replace(u'&', QStringLiteral("&&"));
        const int at = pc->addTab(sheet, Form->property("qvTabIcon").value<QIcon>(), caption);
        pc->setTabToolTip(at, hint);
        pc->setCurrentIndex(at);
        FDocuments->StampTab(pc, sheet);
    }
    // Qt hides a widget that is given a new parent, so it has to be shown again.
    memo->show();
    FDocuments->FActiveExternalMemo = nullptr;
    // The window's own view toggles come back with its next window, as word wrap does; the main window shows
    // the document with its own settings meanwhile.
    memo->setProperty("qvWindowRuler", memo->ShowRuler());
    memo->setProperty("qvWindowLineBreaks", memo->ShowCRLF());
    // Has to follow the two properties above: once the general options are applied, the window's
    // own view settings could no longer be read from the editor.
    if (FHelper) FHelper->SetMemoMiscOptions(memo);
    memo->SetProcessShortcuts(false);
    // Takes back the margin wrap only if tearing off had set it and the document still wraps. With
    // WrapAtRightMargin on, the wrap belongs to the setting and stays.
    if (Form->property("qvTempMarginWrap").toBool() && memo->WordWrap() && !(SettingsIni && SettingsIni->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("WrapAtRightMargin"), false)))
        memo->SetTempMarginWrap(false);
    memo->OnGetToolbarImages = [this](QObject* Sender, QObject*& Images) { OnMemoGetToolbarImages(Sender, Images); };
    memo->OnGetAutoCompleteImages = [this](QObject* Sender, QObject*& Images) { OnMemoGetAutoCompleteImages(Sender, Images); };
    // The group and the active editor are set first, so that the final notification finds both in
    // their new state.
    FDocuments->SetActiveDocumentView(group);
    FDocuments->FActiveMemo = memo;
    FDocuments->PageControlChanged(pc, sheet, false);
}

// ---- handing documents to other programs

void TMainForm::OpenInWindowsExplorer(const QString& Path) {
    if (Path.isEmpty()) return;
    // The desktop's file manager with the file selected; without one, its folder through the desktop.
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(Path).toString()} << QString();
    // With OnStartDetached set, the bus is passed over and the request reaches StartDetached
    // below.
    if (!OnStartDetached && QDBusConnection::sessionBus().isConnected()) {
        // Blocks the window for at most three seconds. An error reply or a timeout is not reported
        // but falls through to opening the folder, so /home/me/a.txt opens /home/me.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
        if (reply.type() == QDBusMessage::ReplyMessage) return;
    }
    StartDetached(QStringLiteral("xdg-open"), {QFileInfo(Path).absolutePath()}, QString());
}

// Prefers the tab the menu was opened on and activates it; when there is none with an editor, the
// active group's master is used.
void TMainForm::OpenInDefaultProgramActionExecute() {
    TQvDocumentMemo* memo = nullptr;
    if (TElTabSheet* tab = FDocuments->FTab; tab && FDocuments->GetMemoControlFromTab(tab)) {
        if (!ActivateMenuTab()) return;
        memo = FDocuments->GetMemoControlFromTab(tab);
    } else {
        memo = FDocuments->GetMemoControl(true);
    }
    if (!memo) return;
    // The other program reads the file from disk, so a document that is missing there or has
    // changes is saved first.
    if (!QFileInfo::exists(memo->FilePath()) || memo->Modified()) {
        if (!FDocCommands || !FDocCommands->SaveFile(memo)) return;
        // A save can report success and still leave no current file at the path, so both
        // conditions are tested again before going on.
        if (!QFileInfo::exists(memo->FilePath()) || memo->Modified()) return;
    }
    // Without a default program for the file nothing is started.
    if (DefaultPrograms().ProgramNow(memo->FilePath()).isEmpty()) return;
    StartDetached(QStringLiteral("xdg-open"), {memo->FilePath()}, QFileInfo(memo->FilePath()).absolutePath());
}

// The two send commands hand the message to the mail worker: our compose dialog and SMTP with a
// [Mail] account, else the desktop's mail program, off the user-interface thread.
void TMainForm::SendMail(const QString& Subject, const QString& Body, const QString& Attachment) {
    // A handler set here takes the whole message, and neither the mail worker nor the notice about
    // a missing mail program comes into play.
    if (OnSendMail) {
        OnSendMail(Subject, Body, Attachment);
        return;
    }
    SendMailMessage(SettingsIni.get(), [this](const QString& Section, const QString& Key) { return LanguageText(Section, Key, QString()); },
                    Subject, Body, QString(), Attachment, this, QStringLiteral("xdg-email"), [this] { TellNoMailProgram(); });
}

// Called back by SendMail when the message could not be handed on. A translated text must keep %1,
// where the settings file's place is filled in.
void TMainForm::TellNoMailProgram() {
    ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("42000"),
                             QStringLiteral("The message could not be handed on: no mail account is set up, and the desktop has "
                                            "no mail program. Set up an account in the settings file (%1), section [Mail] "
                                            "(Host, Port, User, Password, Sender), or install a mail program and make it the "
                                            "desktop's default one (xdg-settings set default-url-scheme-handler mailto "
                                            "NAME.desktop)."))
                    .arg(SettingsFileHint()));
}

void TMainForm::SendToAsAttachedClick() {
    TQvDocumentMemo* memo = FDocuments->GetMemoControl();
    if (!memo) return;
    // The attachment is the file on disk, so changes are saved before it is sent.
    if (memo->Modified() && FDocCommands) FDocCommands->SaveFile(nullptr);
    // Read after the save, which may have given the document a new path; the master's path is
    // preferred to that of the editor found first.
    const QString path = FDocuments->GetMemoControl(true) ? FDocuments->GetMemoControl(true)->FilePath() : memo->FilePath();
    // A document that still has no file, for instance after a cancelled save, is not sent.
    if (!QFileInfo::exists(path)) return;
    SendMail(QString(), QString(), path);
}

void TMainForm::SendToAsTextClick() {
    TQvDocumentMemo* memo = FDocuments->GetMemoControl();
    if (!memo) return;
    // Takes the text from the editor, so unsaved changes are included and no file is needed.
    SendMail(QString(), memo->GetText(), QString());
}

// ---- the Ctrl+Tab switcher

TTabDocListForm* TMainForm::TabDocListForm() {
    // Made at first use and kept. While the program closes no new one is made, so callers must
    // expect null.
    if (!FTabDocListForm && !ProgramClosing()) {
        FTabDocListForm = new TTabDocListForm(this);
        FTabDocListForm->OnActivateTab = [this](int PageIndex) {
            TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
            // The tabs may have changed since the list was filled, so the index is checked against
            // the present page count.
            if (pc && PageIndex >= 0 && PageIndex < pc->PageCount()) pc->setCurrentIndex(PageIndex);
        };
        FTabDocListForm->OnCtrlReleased = [this] { ActivateTabDocListRow(); };
    }
    return FTabDocListForm;
}

void TMainForm::EditorTabStep(bool Forward) {
    // The switcher waits for Ctrl's release: only a step with Ctrl held (the key) shows it. Chosen from the menu,
    // the step is taken at once and the keys go to the editor it shows. Held means held in the input handled now,
    // not on the keyboard at this moment: a busy program reads Ctrl+Tab after Ctrl may have come up, and the tap
    // still goes to the most recent document (the release that follows in the queue chooses it).
    const Qt::KeyboardModifiers held =
        OnQueryKeyboardModifiers ? OnQueryKeyboardModifiers() : QGuiApplication::keyboardModifiers();
    // Besides Ctrl, the switcher needs DocSwitchActive; with that off, the key steps straight to
    // the neighbouring tab.
    if (FHelper->DocSwitchActive && (held & Qt::ControlModifier)) ShowTabDocList(Forward);
    // With the switcher open the tab does not change yet; that happens when its row is activated.
    // If it could not be shown, the plain step below is taken.
    if (FTabDocListForm && FTabDocListForm->isVisible()) return;
    FDocuments->StepTab(Forward);
    if (TQvDocumentMemo* memo = FDocuments->GetMemoControl(); memo && memo->isVisible()) memo->setFocus();
}

// Fills the switcher with the active group's tabs and shows it centred. No tab changes here.
void TMainForm::ShowTabDocList(bool Forward) {
    TTabDocListForm* form = TabDocListForm();
    TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
    if (!form || !pc) return;
    QList<TDocListItem> tabs;
    for (int i = 0; i < pc->PageCount(); ++i) {
        TElTabSheet* sheet = pc->Page(i);
        TDocListItem item;
        // Undoes the doubling that tab captions need, so "R&&D.txt" is listed as "R&D.txt".
        item.Caption = pc->tabText(i).replace(QStringLiteral("&&"), QStringLiteral("&"));
        item.Hint = sheet ? sheet->Hint : QString();
        item.Icon = pc->tabIcon(i);
        // A tab without a picture gets one by file type, looked up from the hint, which holds the
        // path, or from the caption when the hint is empty.
        if (item.Icon.isNull()) item.Icon = FileTypeIcon(item.Hint.isEmpty() ? item.Caption : item.Hint);
        // Rows can be sorted differently from the tabs, so each one carries its own tab number for
        // the later activation.
        item.PageIndex = i;
        item.Tag = sheet ? sheet->Tag : 0;
        tabs << item;
    }
    form->FNextTabForward = Forward;
    form->FToolbarImageSize = FToolbarImageList.ImageSize;
    // The order is the user's choice of the moment.
    const QString misc = QStringLiteral("EditorMisc");
    form->Fill(tabs, pc->ActivePageIndex(), SettingsIni->ReadBool(misc, QStringLiteral("DocSwitchAscSort"), false),
               SettingsIni->ReadBool(misc, QStringLiteral("DocSwitchMRUSort"), false));
    form->ShowCentred();
}

// Returns true only when a choice was made by this call; with no visible switcher, or with Ctrl
// still held, it changes nothing and returns false.
bool TMainForm::CommitTabDocList() {
    if (!FTabDocListForm || !FTabDocListForm->isVisible()) return false;
    // Ctrl's release normally reaches the switcher (OnCtrlReleased). This is for a release it never saw: Ctrl up on
    // the keyboard and in the input handled since. The keyboard alone is not enough: Tabs still queued behind a
    // busy moment were pressed with Ctrl and step on before the release that follows them.
    const Qt::KeyboardModifiers held = OnQueryKeyboardModifiers
                                           ? OnQueryKeyboardModifiers()
                                           : QGuiApplication::queryKeyboardModifiers() | QGuiApplication::keyboardModifiers();
    if (held & Qt::ControlModifier) return false;
    ActivateTabDocListRow();
    return true;
}

// Both the release handler and CommitTabDocList end here. The first call hides the switcher, so a
// second one for the same release returns at once and cannot switch again.
void TMainForm::ActivateTabDocListRow() {
    if (!FTabDocListForm || !FTabDocListForm->isVisible()) return;
    const TDocListItem* item = FTabDocListForm->SelectedItem();
    // The tab number is copied before the list is hidden; -1 stands for no selected row and fails
    // the range test below, so the present tab stays.
    const int target = item ? item->PageIndex : -1;
    FTabDocListForm->hide();
    TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
    // The group's page count is read now, as tabs may have been closed since the list was filled.
    if (pc && target >= 0 && target < pc->PageCount()) {
        pc->setCurrentIndex(target);
        if (TQvDocumentMemo* memo = FDocuments->GetMemoControl(); memo && memo->isVisible()) memo->setFocus();
    }
}
