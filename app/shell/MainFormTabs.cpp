// The document tabs' hints, the open-tabs chooser and the F4 tab list, the two tab-bar menus, document tabs
// on and off, and the commands on a document's file: rename, rename and move, delete, read-only, line-break
// conversion, clear undo, copying the path or name, and opening the file in the desktop's text editor.
#include "MainForm.h"
#include "QvMemoControl/undo/QvMemoUndoLines.h"
#include "app/language/QtTranslations.h"
#include "platform/DesktopEntry.h"
#include "app/documents/DocumentMemo.h"

#include "DataFolder.h"
#include "ShellUtils.h"

#include "common/MemIni.h"
#include "common/QvMRUList.h"
#include "platform/CaptureOutput.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

namespace MainFormTabs {

// One entry of a tab-bar menu: its parent submenu (nil: the menu), name, caption and command (none: disabled,
// its command comes with its own area).
struct TEntry {
    // Null puts the entry directly in the menu. Otherwise this names an 'S' entry that stands
    // earlier in the same table: Build goes through the rows once and looks the parent up among
    // the submenus it has already made, without testing the result.
    const char* Parent;
    // Becomes the action's object name, which Item searches for later. The name "-" marks a
    // divider that nobody needs to find again, so it gets no object name.
    const char* Name;
    const char* Caption;
    char Kind;   // 'I' item, 'C' check item, 'S' submenu, '-' divider
};

// Rows appear on screen in table order within their parent. The names are repeated as strings in
// BuildTabMenus, EditorTabPopupPopup and SetReadOnlyAccess, and an unmatched name is silently
// ignored there. A name changed only here therefore leaves its entry disabled, without an error.
const TEntry kTabMenu[] = {
    {nullptr, "tabMove", "Move", 'S'},
    {"tabMove", "tabMoveToRight", "Move to right view", 'I'},
    {"tabMove", "tabMoveToLeft", "Move to left view", 'I'},
    {"tabMove", "tabMoveAllToRight", "Move all to right view", 'I'},
    {"tabMove", "tabMoveAllToLeft", "Move all to left view", 'I'},
    {nullptr, "tabClone", "Clone document", 'S'},
    {"tabClone", "tabOpenClone", "Open clone window", 'I'},
    {"tabClone", "tabOpenCloneLeft", "Open clone window left", 'I'},
    {"tabClone", "tabOpenCloneRight", "Open clone window right", 'I'},
    {nullptr, "tabSplit", "Split document", 'S'},
    {"tabSplit", "tabSplitHorizontal", "Split horizontal", 'I'},
    {"tabSplit", "tabSplitVertical", "Split vertical", 'I'},
    {"tabSplit", "tabSplitLeft", "Split to left view", 'I'},
    {"tabSplit", "tabSplitToRight", "Split to right view", 'I'},
    {nullptr, "-", "", '-'},
    {nullptr, "tabClose", "Close", 'I'},
    {nullptr, "tabCloseAllInView", "Close all in this view", 'I'},
    {nullptr, "tabCloseDocuments", "Close documents", 'S'},
    {"tabCloseDocuments", "tabCloseAllLeftNotThis", "Close all but this", 'I'},
    {"tabCloseDocuments", "tabCloseAllNotThis", "Close all but this in all views", 'I'},
    {"tabCloseDocuments", "tabCloseAllAfter", "Close all after this", 'I'},
    {"tabCloseDocuments", "tabCloseAllBefore", "Close all before this", 'I'},
    {nullptr, "tabCloseAll", "Close all", 'I'},
    {nullptr, "-", "", '-'},
    {nullptr, "tabAppendPrepend", "Append/Prepend/Split", 'S'},
    {"tabAppendPrepend", "tabAppendAll", "Append all", 'I'},
    {"tabAppendPrepend", "tabAppendAllRight", "Append all to the right", 'I'},
    {"tabAppendPrepend", "tabAppendRight", "Append to the right", 'I'},
    {"tabAppendPrepend", "tabPrependAll", "Prepend all", 'I'},
    {"tabAppendPrepend", "tabPrependAllLeft", "Prepend all to the left", 'I'},
    {"tabAppendPrepend", "tabPrependLeft", "Prepend to the left", 'I'},
    {"tabAppendPrepend", "tabSplitAtCursor", "Split at cursor", 'I'},
    {"tabAppendPrepend", "tabSplitAtBookmarks", "Split at bookmarks", 'I'},
    {nullptr, "tabClearUndo", "Clear undo", 'I'},
    {nullptr, "mTabComparisonMenu", "Comparison", 'S'},
    {"mTabComparisonMenu", "mTabCompareDocumentToRight", "Compare with right document", 'I'},
    {"mTabComparisonMenu", "mTabCompareDocumentToLeft", "Compare with left document", 'I'},
    {"mTabComparisonMenu", "tabDiffRefresh", "Refresh compare", 'I'},
    {"mTabComparisonMenu", "-", "", '-'},
    {"mTabComparisonMenu", "mTabCompareDocumentOpen", "Compare with open document", 'I'},
    {"mTabComparisonMenu", "mTabCompareDocumentFile", "Compare with file", 'I'},
    {"mTabComparisonMenu", "-", "", '-'},
    {"mTabComparisonMenu", "mTabSaveDiffFile", "Save diff file", 'I'},
    {"mTabComparisonMenu", "mTabSaveUnixDiffFile", "Save Unix diff file", 'I'},
    {"mTabComparisonMenu", "-", "", '-'},
    {"mTabComparisonMenu", "mTabImportDiffFile", "Import diff file", 'I'},
    {"mTabComparisonMenu", "mTabImportUnixDiffFile", "Import Unix diff file", 'I'},
    {"mTabComparisonMenu", "-", "", '-'},
    {"mTabComparisonMenu", "mTabCompareReport", "Report", 'I'},
    {"mTabComparisonMenu", "-", "", '-'},
    {"mTabComparisonMenu", "mTabExitCompare", "Exit compare mode", 'I'},
    {"mTabComparisonMenu", "-", "", '-'},
    {"mTabComparisonMenu", "mTabCompareRight", "External compare with right view", 'I'},
    {"mTabComparisonMenu", "mTabCompareWithOpen", "External compare with open document", 'I'},
    {"mTabComparisonMenu", "mTabCompareWithFile", "External compare with file", 'I'},
    {"mTabComparisonMenu", "mTabCompareWithSaved", "External compare with saved", 'I'},
    {nullptr, "-", "", '-'},
    {nullptr, "mTabReadOnly", "Read Only", 'C'},
    {nullptr, "mtabOpenInNewWindow", "Open in new window", 'I'},
    {nullptr, "tabOpenInExplorer", "Open in file manager", 'I'},
    {nullptr, "mtabOpenInDefaultProgram", "Open in default program", 'I'},
    {nullptr, "tabOpenInNew", "Open in Notepad", 'I'},
    {nullptr, "tabReload", "Reload", 'I'},
    {nullptr, "tabReopenAsBinary", "Reload as binary", 'I'},
    {nullptr, "mTabMonitorLogFileMenu", "Monitor log-file", 'S'},
    {"mTabMonitorLogFileMenu", "mTabMonitorLogFile", "Enable", 'C'},
    {"mTabMonitorLogFileMenu", "mTabFollowTail", "Follow tail", 'C'},
    {"mTabMonitorLogFileMenu", "mTabMonitorLogFileOptions", "Options...", 'I'},
    {nullptr, "-", "", '-'},
    {nullptr, "tabFileOp", "File op", 'S'},
    {"tabFileOp", "tabSave", "Save", 'I'},
    {"tabFileOp", "tabSaveAs", "Save As...", 'I'},
    {"tabFileOp", "tabSaveCopyAs", "Save Copy As...", 'I'},
    {"tabFileOp", "TabFTPSave", "Save to server", 'I'},
    {"tabFileOp", "TabFTPSaveAs", "Save to server as...", 'I'},
    {"tabFileOp", "tabFileRename", "Rename file", 'I'},
    {"tabFileOp", "tabFileRenameMove", "Rename and move file", 'I'},
    {"tabFileOp", "tabFileDelete", "Delete file", 'I'},
    {nullptr, "tabPrintPreview", "Print preview", 'I'},
    {nullptr, "tabPrint", "Print", 'I'},
    {nullptr, "-", "", '-'},
    {nullptr, "tabCopyPath", "Copy file path", 'I'},
    {nullptr, "tabCopyFileName", "Copy file name", 'I'},
    {nullptr, "tabAddToProject", "Add to Project", 'I'},
    {nullptr, "tabFindFilenameInProject", "Find file name in project", 'I'},
};

// The divider here has a real name, mbSeparatorView, because it is shown and hidden together with
// the project entries. The submenu mruPopup1 has no rows of its own: EditorTabBarPopupPopup fills
// it each time the menu opens.
const TEntry kTabBarMenu[] = {
    {nullptr, "mbNew", "New", 'I'},
    {nullptr, "mbCloseProjectFiles", "Close project files", 'I'},
    {nullptr, "mbCloseNoneProjectFiles", "Close files not in the project", 'I'},
    {nullptr, "mbCloseAll", "Close all", 'I'},
    {nullptr, "mbAddToProject", "Add to project", 'I'},
    {nullptr, "mruPopup1", "Recent files", 'S'},
    {nullptr, "mbSeparatorView", "", '-'},
    {nullptr, "mbCloseDocumentView", "Close document view", 'I'},
    {nullptr, "mbSortTabs", "Sort tabs", 'I'},
};

// Makes the actions of one table in a single pass. Subs maps a submenu's name to its menu and is
// filled along the way. BuildTabMenus passes the same map for both tables, so a submenu name must
// not occur in both, or the later one would replace the earlier.
void Build(QMenu* Root, const TEntry* Entries, int Count, QHash<QString, QMenu*>& Subs) {
    for (int i = 0; i < Count; ++i) {
        const TEntry& e = Entries[i];
        QMenu* parent = e.Parent ? Subs.value(QLatin1String(e.Parent)) : Root;
        if (e.Kind == '-') {
            QAction* sep = parent->addSeparator();
            // A named divider can be found by Item and hidden like an ordinary entry.
            if (qstrcmp(e.Name, "-") != 0) sep->setObjectName(QLatin1String(e.Name));
            continue;
        }
        if (e.Kind == 'S') {
            QMenu* sub = parent->addMenu(QString::fromLatin1(e.Caption));
            sub->setObjectName(QLatin1String(e.Name));
            // The submenu and the action that opens it share one name, so findChild for a QMenu
            // gives the menu to fill, while Item gives the action to show, hide or enable.
            sub->menuAction()->setObjectName(QLatin1String(e.Name));
            Subs.insert(QLatin1String(e.Name), sub);
            continue;
        }
        QAction* a = parent->addAction(QString::fromLatin1(e.Caption));
        a->setObjectName(QLatin1String(e.Name));
        a->setCheckable(e.Kind == 'C');
        // Entries start disabled, and a command bound to the name later switches its entry on. An
        // entry without a command thus stays visible but cannot be chosen.
        a->setEnabled(false);
    }
}

// The search is recursive, so an entry inside a submenu is found from the top menu as well. A null
// menu or an unknown name gives null, and callers test for that before they use the action.
QAction* Item(QMenu* Menu, const char* Name) { return Menu ? Menu->findChild<QAction*>(QLatin1String(Name)) : nullptr; }

// Qt takes a single ampersand in a menu or tab text as the mark of a shortcut letter. "R&D.txt" is
// passed on as "R&&D.txt" and is then displayed as "R&D.txt".
QString DoubledAmpersands(QString S) { return S.replace(u'&', QStringLiteral("&&")); }

}  // namespace MainFormTabs

using MainFormTabs::Item;

// Creates the menus first, then attaches commands by name, then wires the six tab rows and the
// main menu. FDocuments and its six page controls must exist by now, since they are used here
// directly, whereas the commands reach FDocCommands and FHelper only when they run.
void TMainForm::BuildTabMenus() {
    EditorTabPopup = new QMenu(this);
    EditorTabPopup->setObjectName(QStringLiteral("EditorTabPopup"));
    QHash<QString, QMenu*> subs;
    MainFormTabs::Build(EditorTabPopup, MainFormTabs::kTabMenu, int(std::size(MainFormTabs::kTabMenu)), subs);
    EditorTabBarPopup = new QMenu(this);
    EditorTabBarPopup->setObjectName(QStringLiteral("EditorTabBarPopup"));
    MainFormTabs::Build(EditorTabBarPopup, MainFormTabs::kTabBarMenu, int(std::size(MainFormTabs::kTabBarMenu)), subs);
    PopTabList = new QMenu(this);
    PopTabList->setObjectName(QStringLiteral("PopTabList"));
    // aboutToShow fires before the menu is drawn, so checks, captions and visibility are brought
    // up to date on each opening and need not be maintained in between.
    connect(EditorTabPopup, &QMenu::aboutToShow, this, [this] { EditorTabPopupPopup(); });
    connect(EditorTabBarPopup, &QMenu::aboutToShow, this, [this] { EditorTabBarPopupPopup(); });
    connect(EditorTabBarPopup, &QMenu::aboutToHide, this, [this] { EditorTabBarPopupEndPopup(); });

    // Attaches a command to an entry and enables it. The property qvBuilt marks entries that have
    // a command of their own. A name not found in the menu is passed over without notice.
    auto bind = [this](QMenu* Menu, const char* Name, std::function<void()> Run) {
        if (QAction* a = Item(Menu, Name)) {
            a->setEnabled(true);
            a->setProperty("qvBuilt", true);
            connect(a, &QAction::triggered, this, [Run = std::move(Run)] { Run(); });
        }
    };
    // Wraps a command that works on the active document. The tab that was right-clicked need not
    // be the active one, so it is activated first, and the command is dropped if that fails.
    // Commands bound without this wrapper either activate the tab themselves, find the document
    // through FTab, or do not depend on one tab.
    auto onTab = [this](std::function<void()> Run) {
        return [this, Run = std::move(Run)] {
            if (ActivateMenuTab()) Run();
        };
    };
    QMenu* m = EditorTabPopup;
    bind(m, "tabClose", onTab([this] { FDocCommands->ClosePage(nullptr, nullptr, nullptr); }));
    bind(m, "tabCloseAllInView", onTab([this] { FDocCommands->CloseAllDocumentTabsIn(FDocCommands->ActiveGroup(), ctoNone, false, false); }));
    bind(m, "tabCloseAllLeftNotThis", onTab([this] { FDocCommands->CloseAllDocumentTabsIn(FDocCommands->ActiveGroup(), ctoAllButActive, false, false); }));
    bind(m, "tabCloseAllAfter", onTab([this] { FDocCommands->CloseAllDocumentTabsIn(FDocCommands->ActiveGroup(), ctoAllAfterActive, false, false); }));
    bind(m, "tabCloseAllBefore", onTab([this] { FDocCommands->CloseAllDocumentTabsIn(FDocCommands->ActiveGroup(), ctoAllBeforeActive, false, false); }));
    bind(m, "tabCloseAll", [this] { FDocCommands->CloseAllDocumentTabs(false, false, true); });
    bind(m, "tabClearUndo", [this] { tabClearUndoClick(); });
    bind(m, "mTabReadOnly", [this] { mTabReadOnlyClick(); });
    bind(m, "mtabOpenInDefaultProgram", [this] { OpenInDefaultProgramActionExecute(); });
    bind(m, "tabOpenInNew", [this] { tabOpenInWindowClick(); });
    bind(m, "tabSave", onTab([this] { FDocCommands->FileSaveCurrent(); }));
    bind(m, "tabSaveAs", onTab([this] { FDocCommands->SaveFileAs(QString(), false, false); }));
    bind(m, "tabSaveCopyAs", onTab([this] { FDocCommands->SaveFileCopy(); }));
    bind(m, "TabFTPSave", onTab([this] {
        // A document without a server entry asks for one in the remote folder browser.
        TQvDocumentMemo* memo = Documents() ? Documents()->GetMemoControl() : nullptr;
        // The server path decides: with one the document is saved back to its server entry,
        // without one the user is asked for a place. No document at all also leads to the second
        // branch.
        if (memo && !memo->ServerPath().isEmpty()) FHelper->FTPSaveActionExecute();
        else FHelper->FTPSaveAsActionExecute(false);
    }));
    bind(m, "TabFTPSaveAs", onTab([this] { FHelper->FTPSaveAsActionExecute(false); }));
    bind(m, "tabFileRename", [this] { RenameFile(true); });
    bind(m, "tabFileRenameMove", [this] { RenameMoveFile(true); });
    bind(m, "tabFileDelete", [this] { DeleteFile(true); });
    bind(m, "tabCopyPath", [this] { tabCopyPathClick(false); });
    bind(m, "tabCopyFileName", [this] { tabCopyPathClick(true); });
    // The entry triggers the existing reload command rather than repeating its work. Without that
    // command the entry stays disabled, because bind is not reached.
    if (TQvAction* reload = FindAction(QStringLiteral("ReOpenFileAction")); reload && Item(m, "tabReload"))
        bind(m, "tabReload", onTab([reload] { reload->trigger(); }));

    QMenu* bar = EditorTabBarPopup;
    bind(bar, "mbNew", [this] {
        // A running macro recording has to end before a new document is made. If
        // StopMacroRecording returns false, nothing is created.
        if (FMacroRecording && !StopMacroRecording()) return;
        FDocCommands->FileNewClick();
    });
    bind(bar, "mbCloseAll", [this] { FDocCommands->CloseAllDocumentTabs(false, false, true); });
    bind(bar, "mbSortTabs", [this] { FDocuments->SortDocumentTabs(FDocuments->ActiveDocumentView()); });
    bind(bar, "mbCloseDocumentView", [this] { FDocuments->CloseDocumentView(); });

    // The tab rows: hints, context menus, the list button's F4 command.
    for (int i = 0; i < 6; ++i) {
        TPageControl* pc = FDocuments->GetPageControlFromIndex(i);
        TDocumentTabBar* tabs = pc->DocumentTabBar();
        // The tab row knows only the index of a tab. The page control is captured by value for
        // each row, so the index is resolved to a sheet in the right one of the six.
        tabs->OnShowHint = [this, pc](int Index, const QPoint& At, QString& Hint) {
            OnShowDocumentTabHint(pc->Page(Index), At, Hint);
        };
        tabs->OnContextMenu = [this, pc](int Index, const QPoint& At) {
            if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) return;   // Shift+right closes
            // The view must be made active before the menu opens, because both aboutToShow
            // handlers read ActiveDocumentView to decide which entries apply.
            FDocuments->SetActiveDocumentView(pc->Tag());
            QMenu* menu = EditorTabBarPopup;
            // An index of zero or more is a click on a tab: FTab remembers its sheet for the
            // commands that follow. A negative index is the free part of the row, which gets the
            // other menu. FTab is cleared then, so that no command acts on the tab of an earlier
            // click.
            if (Index >= 0) {
                FDocuments->FTab = pc->Page(Index);
                menu = EditorTabPopup;
            } else {
                FDocuments->FTab = nullptr;
            }
            // When OnPopup is set it receives the menu and the position, and Qt's own popup is not
            // called.
            if (OnPopup) OnPopup(menu, At);
            else menu->popup(At);
        };
    }
    if (TQvAction* list = FindAction(QStringLiteral("ShowDocumentTabListAction"))) {
        list->OnExecute = [this] {
            TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
            if (pc && pc->PageCount() > 0) TablistClick(pc);
        };
        // The list needs at least one tab in the active view. The program's closing is tested
        // first, so the page control is not asked for its pages during shutdown.
        list->OnUpdate = [this, list] {
            TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
            list->setEnabled(!ProgramClosing() && pc && pc->PageCount() > 0);
        };
        list->setEnabled(true);
    }

    // File commands of the action list and the File, Edit and Format menus.
    auto action = [this](const char* Name, std::function<void()> Run) {
        TQvAction* a = FindAction(QLatin1String(Name));
        if (!a) return;
        a->OnExecute = std::move(Run);
        // The file commands need a document: either a page in the active view or an active
        // external memo, which counts even when the view has no pages.
        a->OnUpdate = [this, a] {
            TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
            a->setEnabled(!ProgramClosing() && (FDocuments->FActiveExternalMemo || (pc && pc->PageCount() > 0)));
        };
        a->setEnabled(true);
    };
    action("RenameFileAction", [this] { RenameFile(false); });
    action("RenameMoveFileAction", [this] { RenameMoveFile(false); });
    action("DeleteFileAction", [this] { DeleteFile(false); });
    // Connects a main menu entry to a function directly. An entry that does not exist is skipped,
    // so the menu may lack some of these names.
    auto item = [this](const char* Name, std::function<void()> Run) {
        if (QAction* a = MenuItem(QLatin1String(Name))) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, [Run = std::move(Run)] { Run(); });
        }
    };
    // The File menu's entries run the commands of the action list.
    for (auto [entry, name] : {std::pair{"mFileRename", "RenameFileAction"}, {"mFileRenameMove", "RenameMoveFileAction"},
                               {"mFileDelete", "DeleteFileAction"}}) {
        QAction* a = MenuItem(QLatin1String(entry));
        TQvAction* command = FindAction(QLatin1String(name));
        if (!a || !command) continue;
        // Records on the menu entry which command of the action list it runs. The connection uses
        // the command as its receiver, so Qt drops it if the command is destroyed.
        a->setProperty("BoundAction", QLatin1String(name));
        a->setEnabled(true);
        connect(a, &QAction::triggered, command, [command] { command->trigger(); });
    }
    item("EditReadOnly", [this] { popReadOnlyClick(); });
    item("ViewDocumentTabs", [this] { ViewDocumentTabsClick(); });
    if (QAction* tabsItem = MenuItem(QStringLiteral("ViewDocumentTabs"))) {
        tabsItem->setCheckable(true);
        // Without a stored setting the tabs are shown. The stored value is applied to all six tab
        // rows at once here, and ViewDocumentTabsClick writes it when the user changes it.
        tabsItem->setChecked(SettingsIni->ReadBool(QStringLiteral("DocumentTabs"), QStringLiteral("Show"), true));
        for (int i = 0; i < 6; ++i) FDocuments->GetPageControlFromIndex(i)->tabBar()->setVisible(tabsItem->isChecked());
    }
}

// Makes the tab remembered in FTab the active one, so that commands working on the current
// document hit the tab that was clicked. False means there is nothing to act on, and the caller
// must then stop. True with a null FTab means the document that is active already.
bool TMainForm::ActivateMenuTab() {
    if (!FDocuments) return false;
    TElTabSheet* tab = FDocuments->FTab;
    if (!tab) return true;   // no tab under the pointer: the active one
    TPageControl* pc = FDocuments->GetPageControlOfMemo(tab);
    // When the direct lookup gives nothing, the sheet is searched for in each of the six page
    // controls. If none holds it, the method reports failure and leaves the active view unchanged.
    if (!pc) {
        for (int i = 0; i < 6; ++i)
            if (FDocuments->GetPageControlFromIndex(i)->indexOf(tab) >= 0) pc = FDocuments->GetPageControlFromIndex(i);
    }
    if (!pc) return false;
    // The view comes first, then the page in it. The page is set only if it differs, which avoids
    // a page change when the clicked tab is already in front.
    FDocuments->SetActiveDocumentView(pc->Tag());
    if (pc->ActivePage() != tab) pc->SetActivePage(tab);
    return true;
}

// Finds the document on a sheet without activating it. Memos that are disabled or already closing
// are passed over, so the result may be null for a sheet that has controls. An active view without
// pages gives null too, whatever sheet was passed.
TQvDocumentMemo* TMainForm::GetTabSheetMemo(TElTabSheet* Sheet) const {
    if (!Sheet || !FDocuments) return nullptr;
    TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
    if (!pc || pc->PageCount() == 0) return nullptr;
    for (QWidget* w : Sheet->Controls())
        if (auto* memo = qobject_cast<TQvDocumentMemo*>(w); memo && memo->isEnabled() && !memo->Closing()) return memo;
    return nullptr;
}

// ---- the tab hint

void TMainForm::OnShowDocumentTabHint(TElTabSheet* Sheet, const QPoint& GlobalPos, QString& wHint) {
    wHint.clear();
    if (ProgramClosing() || !FDocuments || !Sheet) return;
    TPageControl* main = FDocuments->GetPageControlFromIndex(0);
    if (!main->isVisible()) return;
    TPageControl* pc = nullptr;
    for (int i = 0; i < 6; ++i)
        if (FDocuments->GetPageControlFromIndex(i)->indexOf(Sheet) >= 0) pc = FDocuments->GetPageControlFromIndex(i);
    if (!pc) return;
    // Only over the tab row, never over the document.
    const QPoint o = pc->mapToGlobal(QPoint(0, 0));
    if (o.y() >= GlobalPos.y() || o.x() >= GlobalPos.x()) return;
    // The row is compared in screen coordinates because GlobalPos is one. Only the height is
    // tested here, so the free space beside the tabs counts as well. QRect's bottom is top plus
    // height minus one: a row of 30 pixels starting at 400 ends at 429, and 430 is already
    // outside.
    const QRect row(pc->tabBar()->mapToGlobal(QPoint(0, 0)), pc->tabBar()->size());
    if (GlobalPos.y() > row.bottom() || GlobalPos.y() < row.top()) return;
    auto text = [this](const char* Key, const char* Default = "") {
        return LanguageText(QStringLiteral("Hints"), QLatin1String(Key), QString::fromLatin1(Default));
    };
    const QLocale locale;
    // Numbers follow the user's locale, so 12345 reads "12,345" under English settings.
    auto number = [&locale](qint64 N) { return locale.toString(N); };
    auto dateLine = [&](const QString& Path) {
        const QFileInfo fi(Path);
        // A path that is not on disk, such as that of a document never saved or one on a server,
        // shows "0" in place of a date.
        if (!fi.exists()) return text("326") + QStringLiteral("  0");
        return text("326") + QStringLiteral("  ") + locale.toString(fi.lastModified(), QLocale::ShortFormat);
    };
    // A carriage return separates the rows of the hint, also where two in a row make an empty
    // line.
    const QString br(QChar(u'\r'));
    TQvDocumentMemo* memo = FDocuments->GetMemoControlFromTab(Sheet);
    if (!memo) {
        // A tab without a memo is expected only when documents are loaded late. The path then
        // comes from the sheet's LoadOptions, the server path going before the local one. The
        // counts cannot be known yet, so their labels stand without numbers.
        if (!FDocuments->FDelayTabLoad) return;
        const QString path = Sheet->LoadOptions.ServerPath.isEmpty() ? Sheet->LoadOptions.FilePath : Sheet->LoadOptions.ServerPath;
        wHint = text("321") + QStringLiteral("  ") + path + br + text("322") + br + text("323") + br + text("324") + br + br +
                text("325") + br + dateLine(path);
        return;
    }
    const QString local = text("427", "Local"), remote = text("428", "Remote");
    QString paths;
    // The place the document belongs to is named first and the other follows in parentheses. With
    // no server path there is just the local row. With one, the remote row leads if the document
    // was loaded from the server and FLocalRemoteID is not 100. In the remaining cases the local
    // row leads.
    if (memo->ServerPath().isEmpty())
        paths = local + QStringLiteral(":  ") + memo->FilePath();
    else if (memo->LoadedFromServer() && memo->FLocalRemoteID != 100)
        paths = remote + QStringLiteral(":  ") + memo->ServerPath() + br + local + QStringLiteral(":  (") + memo->FilePath() + u')';
    else
        paths = local + QStringLiteral(":  ") + memo->FilePath() + br + remote + QStringLiteral(":  (") + memo->ServerPath() + u')';
    QString state = text("322") + QStringLiteral("  ");
    // Unsaved changes take precedence over changes already saved. A document with neither leaves
    // the label with nothing after it.
    if (memo->Modified()) state += text("327");
    else if (memo->ModifiedAndSaved()) state += text("328");
    TQvMemoStrings* lines = memo->Lines();
    // The lengths are added up line by line each time a hint is built, so the cost grows with the
    // number of lines. The sum is 64 bits wide, so many long lines do not overflow it.
    qint64 chars = 0;
    const int count = lines ? int(lines->GetCount()) : 0;
    for (int i = 0; i < count; ++i) chars += lines->GetLineLength(i);
    const bool binary = memo->BinaryMode();
    QString lineCount = text("324");
    if (!binary) lineCount += QStringLiteral("  ") + number(count);
    const QFileInfo fi(memo->FilePath());
    // The character count comes from the text in memory, but the size in bytes comes from the file
    // on disk, so the two may disagree while there are unsaved changes. A file that does not exist
    // counts as 0 bytes.
    wHint = paths + br + state + br + (binary ? text("331") : text("323")) + QStringLiteral("  ") + number(chars) + br +
            lineCount + br + br + text("325") + QStringLiteral("  ") + number(fi.exists() ? fi.size() : 0) + u' ' +
            text("329") + br + dateLine(memo->FilePath());
}

// ---- the open-tabs chooser and the F4 list

int TMainForm::ShowEditorTabList(const QString& szExclude) {
    // Lets the user pick a tab of the active view and returns its page index, or a negative value
    // for no choice. It also returns -1 at once while another chooser is open. A non-empty
    // szExclude leaves out the tab whose hint equals it.
    if (FEditorTabList) return -1;
    TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
    QStringList paths;
    int excluded = -1;
    for (int i = 0; i < pc->PageCount(); ++i) {
        const QString hint = pc->Page(i) ? pc->Page(i)->Hint : QString();
        if (!szExclude.isEmpty() && hint == szExclude) {
            excluded = i;
            continue;
        }
        paths << hint;
    }
    int result = PickFromTabList(paths, pc->ActivePageIndex());
    // The chooser's rows have a gap where the excluded tab was, so later rows are moved up by one
    // to give page indexes. With tabs 0, 1, 2 and tab 1 excluded, the rows are 0 and 1: row 0
    // stays 0, and row 1 becomes 2.
    if (result >= 0 && excluded >= 0 && excluded <= result) ++result;
    return result;
}

// Shows the paths in a modal form and returns the selected row. An empty title gives the plain
// list near the main view, a title turns the form into a dialog with prompt and buttons. The row
// refers to Paths, so a caller that left entries out must convert it back.
int TMainForm::PickFromTabList(const QStringList& Paths, int Current, const QString& ChooserTitle, const QString& ChooserPrompt) {
    if (FEditorTabList) return -1;
    TPageControl* main = FDocuments->GetPageControlFromIndex(0);
    int result = -1;
    // A chooser belongs to the main window: it stays over it and is centred on it.
    auto* form = new TEditorTabForm(ChooserTitle.isEmpty() ? nullptr : this);
    // The pointer also works as a lock. The modal form runs its own event loop, in which the same
    // command could be started again, and the test at the top then turns the second call away.
    FEditorTabList = form;
    // Exceptions are caught here so that the form is still deleted and FEditorTabList reset below.
    // Otherwise no chooser could be opened again.
    try {
        form->SetColumnCaptions(LanguageText(QStringLiteral("Misc"), QStringLiteral("007"), QString()),
                                LanguageText(QStringLiteral("Misc"), QStringLiteral("008"), QString()));
        if (!ChooserTitle.isEmpty())
            form->MakeChooser(ChooserTitle, ChooserPrompt, LanguageText(QStringLiteral("Buttons"), QStringLiteral("206"), QStringLiteral("OK")),
                              LanguageText(QStringLiteral("Buttons"), QStringLiteral("207"), QStringLiteral("Cancel")));
        else form->move(main->mapToGlobal(QPoint(10, -10)));
        form->Fill(Paths, Current);
        // OnExecTabList, when set, runs in place of the modal loop. The return code is not used:
        // the form's SelectedIndex tells whether and what was chosen, so it must be read before
        // the form is deleted.
        const int rc = OnExecTabList ? OnExecTabList(*form) : form->exec();
        (void)rc;
        result = form->SelectedIndex();
    } catch (...) {
        result = -1;
    }
    delete form;
    FEditorTabList = nullptr;
    return result;
}

// Fills PopTabList afresh from the tabs of one view and opens it at the tab row. The menu is kept
// between calls, and clearing it deletes the old actions together with their connections.
void TMainForm::TablistClick(TPageControl* PC) {
    if (!PC || PC->PageCount() == 0) return;
    // Each caption travels with its page index, so sorting changes the order in the menu but not
    // which page an entry opens.
    QList<QPair<QString, int>> tabs;
    for (int i = 0; i < PC->PageCount(); ++i) tabs.append({PC->tabText(i), i});
    // The order follows the tabs unless the setting asks for sorting. The comparison ignores case,
    // and the stable sort keeps "Readme" and "README" in tab order.
    if (SettingsIni->ReadBool(QStringLiteral("DocumentListMenu"), QStringLiteral("Sorted"), false))
        std::stable_sort(tabs.begin(), tabs.end(),
                         [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    PopTabList->clear();
    for (const auto& [caption, index] : tabs) {
        QAction* a = PopTabList->addAction(PC->tabIcon(index), caption);
        a->setData(index);
        if (index == PC->ActivePageIndex()) {
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
            PopTabList->setDefaultAction(a);
        }
        // popup returns at once, so a tab may be closed before the user chooses. The index is
        // therefore tested again when the entry is triggered.
        connect(a, &QAction::triggered, this, [PC, index] {
            if (index < PC->PageCount()) PC->setCurrentIndex(index);
        });
    }
    // At the right end of the tab row, below it (above it for tabs at the bottom).
    QTabBar* bar = PC->tabBar();
    const QSize size = PopTabList->sizeHint();
    const bool bottom = PC->tabPosition() == QTabWidget::South;
    // The menu's right edge meets the view's right edge. For a view 800 wide and a menu of 200 by
    // 150, x is 600. With a row at y 0 and 30 high, y is 30, and with a row at the bottom starting
    // at 570 it is 420.
    QPoint at = PC->mapToGlobal(QPoint(PC->width() - size.width(), bottom ? bar->y() - size.height() : bar->y() + bar->height()));
    // A menu wider than its view gets a negative offset, which could place it beyond the left edge
    // of the screen, so it is held at that edge.
    if (QScreen* screen = PC->screen(); screen && at.x() < screen->geometry().left()) at.setX(screen->geometry().left());
    if (OnPopup) OnPopup(PopTabList, at);
    else PopTabList->popup(at);
}

// ---- the two tab-bar menus

namespace {

// The tab menu's entry for the desktop's program: named by its desktop entry ("Kate", not the entry's file name),
// disabled while the program is not known yet, when there is none, or when it is this program.
void ShowDefaultProgramEntry(QAction* A, const QString& Base, const QString& Language, const QString& Program, bool Known) {
    // The comparison looks for the program's own name anywhere in the entry, in any case. Opening
    // the document from here in the same program would lead back to it, so the entry is disabled.
    const bool self = Program.contains(QLatin1String("quillon"), Qt::CaseInsensitive);
    A->setEnabled(Known && !Program.isEmpty() && !self);
    // "C" is the name of Qt's neutral locale and not a language, so it is passed on as no
    // language.
    QString name = Program.isEmpty() ? QString() : DesktopEntry::ProgramName(Program, Language == QLatin1String("C") ? QString() : Language);
    // If the desktop entry yields no name, its file name without the last suffix is used:
    // "org.kde.kate.desktop" gives "org.kde.kate".
    if (name.isEmpty()) name = QFileInfo(Program).completeBaseName();
    A->setText(Program.isEmpty() ? Base : Base + QStringLiteral(" (") + name + u')');
    A->setToolTip(Program);
}

}  // namespace

// Adapts the tab menu to the tab in FTab each time it opens. The loop over the submenus has to
// remain at the end, because it reads the visible and enabled states set before it.
void TMainForm::EditorTabPopupPopup() {
    if (FHelper) FHelper->SetLanguageTabMenu();
    ApplyMenuFontToPopup(EditorTabPopup);
    QMenu* m = EditorTabPopup;
    // The project entries: shown, and enabled while a project is open.
    for (const char* n : {"tabAddToProject", "tabFindFilenameInProject"})
        if (QAction* a = Item(m, n)) {
            a->setVisible(true);
            a->setEnabled(ProjectExists());
        }
    TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
    const int group = FDocuments->ActiveDocumentView();
    TElTabSheet* tab = FDocuments->FTab;
    // The index is -1 for a click without a tab and for a sheet that is not in the active view.
    // The active document then supplies the checks and captions below.
    const int tabIndex = tab ? pc->indexOf(tab) : -1;
    TQvDocumentMemo* memo = tabIndex >= 0 ? FDocuments->GetMemoControl(tabIndex, group) : nullptr;
    if (!memo) memo = FDocuments->GetMemoControl(true);
    if (memo) {
        if (QAction* a = Item(m, "mTabReadOnly")) a->setChecked(memo->ReadOnly());
        if (QAction* a = Item(m, "mTabMonitorLogFile")) a->setChecked(memo->LogFileMonitored());
        if (QAction* a = Item(m, "tabReopenAsBinary"))
            a->setText(memo->BinaryMode() ? LanguageText(QStringLiteral("Menu"), QStringLiteral("10096"), QStringLiteral("Reload as text"))
                                          : LanguageText(QStringLiteral("Menu"), QStringLiteral("10032"), QStringLiteral("Reload as binary")));
        if (QAction* a = Item(m, "mtabOpenInDefaultProgram")) {
            const QString base = LanguageText(QStringLiteral("Menu"), QStringLiteral("10076"), QStringLiteral("Open in default program"));
            // Reduces the locale's name to its language, so "de_AT" becomes "de".
            const QString language = FHelper ? QtTranslations::LocaleOfLanguageFile(FHelper->Language()).name().section(u'_', 0, 0) : QString();
            const QString path = memo->FilePath();
            // The path is stored on the action to show which document the entry stands for. The
            // answer from the background compares it, so a late answer for one file cannot label
            // the entry of another.
            a->setData(path);
            // The desktop is asked in the background, once per file type: the entry waits disabled and names the
            // program when the answer comes while the menu still shows this document's entry.
            bool known = true;
            // The answer may arrive after the action is gone, and the guarded pointer is then
            // null. It is tested before the menu is touched: the menu owns the action, so a living
            // action means the menu lives too.
            QPointer<QAction> entry(a);
            const QString program = path.isEmpty() ? QString() : DefaultPrograms().Program(path, known, a, [entry, m, path, base, language](const QString& P) {
                if (entry && m->isVisible() && entry->data().toString() == path) ShowDefaultProgramEntry(entry, base, language, P, true);
            });
            // Shows what is known right now: the program from an earlier answer, or the plain
            // caption, disabled, while the question is open. A document without a path is never
            // asked about and gets the disabled caption as well.
            ShowDefaultProgramEntry(a, base, language, program, known);
        }
    }
    if (tabIndex >= 0) {
        // The first tab has none before it and the last has none after it. In a view with four
        // tabs, index 0 hides the first of these entries and index 3 the second.
        if (QAction* a = Item(m, "tabCloseAllBefore")) a->setVisible(tabIndex != 0);
        if (QAction* a = Item(m, "tabCloseAllAfter")) a->setVisible(tabIndex != pc->PageCount() - 1);
    }
    // The views are numbered 0 to 5, so view 0 has no neighbour on the left and view 5 none on the
    // right.
    if (QAction* a = Item(m, "tabOpenCloneLeft")) a->setVisible(group > 0);
    if (QAction* a = Item(m, "tabOpenCloneRight")) a->setVisible(group < 5);
    if (QAction* a = Item(m, "tabSplitLeft")) a->setVisible(group > 0);
    if (QAction* a = Item(m, "tabSplitToRight")) a->setVisible(group < 5);
    // Entries whose commands are not built stay disabled: moving, cloning, splitting, combining, comparing,
    // separate windows, log following, servers, printing and projects come with their own work.
    if (QAction* a = Item(m, "tabSave")) {
        TQvAction* save = FindAction(QStringLiteral("SaveAction"));
        // The entry follows the state of the save command. If there is no such command, it stays
        // enabled.
        a->setEnabled(!save || save->isEnabled());
    }
    // A submenu none of whose entries can run is disabled itself (the keyboard then passes over it).
    for (QMenu* sub : m->findChildren<QMenu*>()) {
        // Dividers and hidden entries do not count, so a submenu with nothing but those is
        // disabled too.
        bool any = false;
        for (QAction* a : sub->actions()) any = any || (!a->isSeparator() && a->isVisible() && a->isEnabled());
        sub->menuAction()->setEnabled(any);
    }
}

// Prepares the menu for the free part of the tab row: project entries appear only while a project
// is open, and the list of recent files is rebuilt from the current list.
void TMainForm::EditorTabBarPopupPopup() {
    QMenu* m = EditorTabBarPopup;
    for (const char* n : {"mbCloseProjectFiles", "mbCloseNoneProjectFiles", "mbAddToProject", "mbSeparatorView"})
        if (QAction* a = Item(m, n)) {
            a->setVisible(ProjectExists());
            a->setEnabled(ProjectExists());
        }
    // View 0 is the main one and is not offered for closing.
    if (QAction* a = Item(m, "mbCloseDocumentView")) a->setVisible(FDocuments->ActiveDocumentView() != 0);
    QMenu* recent = m->findChild<QMenu*>(QStringLiteral("mruPopup1"));
    if (!recent) return;
    recent->clear();
    // The setting selects which of two lists is shown, FMRU by default and FMRUClosed otherwise.
    // The pointer stays owned by the form, and a null list leaves the submenu empty.
    TQvMRUList* list = SettingsIni->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("MRU_Open"), true) ? FMRU.get() : FMRUClosed.get();
    if (!list) return;
    TElWideStringList& items = list->Strings();
    for (std::int64_t i = 0; i < items.Count(); ++i) {
        const QString path = items.Get(i);
        QAction* a = recent->addAction(MainFormTabs::DoubledAmpersands(path));
        // The action opens the captured path, not its caption, in which ampersands have been
        // doubled for display.
        connect(a, &QAction::triggered, this, [this, path] { FDocuments->OpenFile(path); });
    }
    // An empty list disables the submenu, and QMenu passes that state on to the action that opens
    // it.
    recent->setEnabled(!recent->isEmpty());
}

void TMainForm::EditorTabBarPopupEndPopup() {
    // The main menu's Reopen list keeps its own entries; nothing was taken from it.
}

// Qt has already flipped the check when this runs, so the item's state is the new wish. It is
// stored for the next start and applied to all six views.
void TMainForm::ViewDocumentTabsClick() {
    QAction* item = MenuItem(QStringLiteral("ViewDocumentTabs"));
    if (!item || !FDocuments) return;
    const bool show = item->isChecked();
    SettingsIni->WriteBool(QStringLiteral("DocumentTabs"), QStringLiteral("Show"), show);
    for (int i = 0; i < 6; ++i) FDocuments->GetPageControlFromIndex(i)->SetTabBarShown(show);
}

int TMainForm::GetFileTypeImageIndex(const QString& sExt) const { return StatusFields::GetFileTypeImageIndex(sExt); }

// ---- file commands

namespace MainFormTabs {

// The tab caption and hint, syntax, recent list, caption and encoding field of a document with a new path.
void TakeNewPath(TMainForm& Form, TQvDocumentMemo* Memo, TPageControl* PC, const QString& Path) {
    // The caller must already have brought the document's page to the front of PC, because the
    // caption and hint below are written to PC's active page. PC may be null, in which case the
    // tab part is skipped and the rest still happens.
    Memo->SetFilePath(Path);
    if (PC) {
        if (TElTabSheet* sheet = PC->ActivePage()) {
            PC->setTabText(PC->currentIndex(), DoubledAmpersands(QFileInfo(Path).fileName()));
            sheet->Hint = Path;
            // The built-in tooltip is cleared because OnShowDocumentTabHint supplies the tab's
            // hint.
            PC->setTabToolTip(PC->currentIndex(), QString());
        }
    }
    QString status;
    // The extension is passed in lower case with its dot: "Report.TXT" gives ".txt", "a.tar.gz"
    // gives ".gz", and "Makefile" gives an empty string.
    const QString ext = QFileInfo(Path).suffix().isEmpty() ? QString() : u'.' + QFileInfo(Path).suffix().toLower();
    Form.Documents()->Syntax().SetSyntaxStyle(ext, Memo, status, true);
    Form.AddToRecentList(Path);
    Form.setWindowTitle(QStringLiteral("Quillon - ") + Path);
    Form.SetStatusBarEnCoding(nullptr);
}

}  // namespace MainFormTabs

// Asks for a name until it is free or the user gives up, then renames the file and updates the
// document. TabVersion means the call came from the tab menu, so the clicked tab is activated
// first.
void TMainForm::RenameFile(bool TabVersion) {
    if (!FDocuments || !FDocCommands) return;
    if (TabVersion && !ActivateMenuTab()) return;
    TQvDocumentMemo* memo = FDocuments->GetMemoControl();
    if (!memo) return;
    const QString old = memo->FilePath();
    TPageControl* pc = TabVersion ? FDocuments->GetPageControlOfMemo(memo)
                                  : FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
    const QString caption = LanguageText(QStringLiteral("Messages"), QStringLiteral("114"), QStringLiteral("Rename"));
    QString prompt = LanguageText(QStringLiteral("Messages"), QStringLiteral("115"), QStringLiteral("Name"));
    QString target;
    for (;;) {
        QString value = QFileInfo(old).fileName();
        // Without an InputBox function the command ends as if cancelled. Each round starts from
        // the old file name, not from the name that was just refused.
        if (!FDocCommands->InputBox || !FDocCommands->InputBox(caption, prompt, value, false)) return;
        target = StatusFields::RenameTarget(old, value, TabVersion);
        if (target.isEmpty()) return;
        // A target that exists is never overwritten: the question comes again with a prompt that
        // says why.
        if (!QFileInfo::exists(target)) break;
        prompt = LanguageText(QStringLiteral("Messages"), QStringLiteral("133"), QStringLiteral("A file of that name exists. Name"));
    }
    // A move that fails keeps the document where it is: the old path is still the file's place.
    if (QFileInfo::exists(old) && !QFile::rename(old, target)) {
        FDocCommands->ShowMessage(QStringLiteral("Cannot rename \"%1\" to \"%2\".").arg(old, target));
        return;
    }
    MainFormTabs::TakeNewPath(*this, memo, pc, target);
}

// Works by saving under a new name and then removing the old file, so the target may be in another
// folder or on another disk. The canonical paths are compared before the removal, because two
// different spellings, for instance through a symbolic link, can mean the same file, and removing
// it would lose the copy just written.
void TMainForm::RenameMoveFile(bool TabVersion) {
    if (!FDocuments || !FDocCommands) return;
    if (TabVersion && !ActivateMenuTab()) return;
    TQvDocumentMemo* memo = FDocuments->GetMemoControl(true);
    if (!memo) return;
    const QString old = memo->FilePath();
    TPageControl* pc = FDocuments->GetPageControlOfMemo(memo);
    if (!FDocCommands->SaveFileAs(QString(), false, false, memo)) return;
    // SaveFileAs has put the new path into the memo, which is why the old one was kept beforehand.
    // If both are equal, the document was saved in place and there is nothing to remove.
    const QString target = memo->FilePath();
    if (target == old) return;
    // The old file goes only when the copy under the new name is really there.
    if (!old.isEmpty() && QFileInfo::exists(target) && QFileInfo(target).canonicalFilePath() != QFileInfo(old).canonicalFilePath())
        QFile::remove(old);
    MainFormTabs::TakeNewPath(*this, memo, pc, target);
}

void TMainForm::DeleteFile(bool TabVersion) {
    if (!FDocuments || !FDocCommands) return;
    if (TabVersion && !ActivateMenuTab()) return;
    TQvDocumentMemo* memo = FDocuments->GetMemoControl();
    if (!memo) return;
    const QString path = memo->FilePath();
    // A document without a file on disk has nothing to delete, so no question is asked.
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    const QString question = LanguageText(
        QStringLiteral("Messages"), QStringLiteral("097"),
        QStringLiteral("Move this file to the trash?\n\nYes: delete it and close the tab.\nNo: delete it and keep the tab.")) ;
    // Yes and No both delete the file and differ only in what happens to the tab. Without a Prompt
    // function the answer counts as cancel, so nothing is deleted unasked.
    const int answer = FDocCommands->Prompt ? FDocCommands->Prompt(QString(), question, pbYes | pbNo | pbCancel) : mrCancel;
    if (answer != mrYes && answer != mrNo) return;
    // The document is touched only after the file operation has succeeded, so a failure leaves
    // both the tab and its text as they were.
    if (!ShellFileOperation(path, QString(), FO_DELETE, 0, true)) {
        FDocCommands->ShowMessage(QStringLiteral("Cannot move \"%1\" to the trash.").arg(path));
        return;
    }
    if (answer == mrYes) {
        FDocCommands->ClosePage(nullptr, nullptr, memo);
    } else {
        memo->ClearAndSetModified(false, false);
        RepaintDocumentTabs();
    }
}

// Sets the state of one document, or of the current one for null, and keeps the three menu checks
// in step with it.
void TMainForm::SetReadOnlyAccess(TQvDocumentMemo* Memo, bool ReadOnly) {
    if (!FDocuments) return;
    if (!Memo) Memo = FDocuments->GetMemoControl();
    if (Memo) {
        if (QAction* a = MenuItem(QStringLiteral("popReadOnly"))) a->setChecked(ReadOnly);
        if (QAction* a = Item(EditorTabPopup, "mTabReadOnly")) a->setChecked(ReadOnly);
        if (QAction* a = MenuItem(QStringLiteral("EditReadOnly"))) a->setChecked(ReadOnly);
        Memo->SetReadOnly(ReadOnly);
        if (!ReadOnly) SetModifiedStatus(false, false);
        RepaintDocumentTabs();
    }
    QAction* edit = MenuItem(QStringLiteral("EditReadOnly"));
    TQvAction* capture = FindAction(QStringLiteral("ToggleClipboardCaptureAction"));
    // Clipboard capture cannot go on in a read-only document. Triggering flips the command, so it
    // must be checked beforehand: triggering it while off would start the capture. The read-only
    // state is taken from the menu item, so this also runs without a document.
    if (edit && edit->isChecked() && capture && capture->isCheckable() && capture->isChecked()) capture->trigger();
}

void TMainForm::popReadOnlyClick() {
    QAction* item = MenuItem(QStringLiteral("EditReadOnly"));
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    // A menu trigger has flipped the check already; the document's own state decides.
    const bool now = memo ? memo->ReadOnly() : (item && !item->isChecked());
    SetReadOnlyAccess(nullptr, !now);
}

// The clicked tab is activated first, because SetReadOnlyAccess gets null and so acts on the
// current document. The new state comes from the memo, not from the menu's check.
void TMainForm::mTabReadOnlyClick() {
    if (!ActivateMenuTab()) return;
    TQvDocumentMemo* memo = FDocuments->GetMemoControl();
    SetReadOnlyAccess(nullptr, memo ? !memo->ReadOnly() : false);
}

// Style indexes the three tables and is also cast to TSysTextType, so the tables must keep the
// order of that type: 0 Windows, 1 Unix, 2 Macintosh.
void TMainForm::ConvertLineBreaks(int Style) {
    static const char* const items[] = {"ConvertToWindows", "ConvertToUnix", "ConvertToMac"};
    static const char* const keys[] = {"025", "026", "027"};
    static const char* const texts[] = {"(Windows)", "(Unix)", "(Macintosh)"};
    if (Style < 0 || Style > 2 || !FDocuments) return;
    TQvDocumentMemo* memo = FDocuments->GetMemoControl(true);
    // The entry for mixed line breaks is switched off before the test for a document, so this
    // happens even when there is nothing to convert.
    if (QAction* mixed = MenuItem(QStringLiteral("ConvertToMixed"))) mixed->setEnabled(false);
    if (!memo) return;
    // Choosing the style the document has already does nothing.
    if (memo->Lines()->SysTextType() == TSysTextType(Style)) return;
    // One undo step gives every row its old break back; the list's save point keeps the modified mark.
    auto u = std::make_unique<TLineBreakUndo>();
    u->SetUndoData(memo, 0, 0, memo->CurX(), memo->CurY(), memo->CurX(), memo->CurY(), QString(), false);
    // Take has to run before SetNewlineType, since it records the old breaks and they are gone
    // afterwards.
    u->Take(memo, Style);
    memo->Lines()->SetNewlineType(TSysTextType(Style));
    // A single line has no break to write: nothing changed.
    if (memo->Lines()->GetCount() > 1) {
        // The list takes ownership of the undo step. A document without an undo list cannot hold
        // it and has its modified state set directly.
        if (TQvUndoList* list = memo->InternalUndoList()) {
            list->Add(std::move(u));
            memo->UndoChange();
        } else {
            memo->ClearAndSetModified(false, false);
        }
    }
    memo->update();
    if (QAction* a = MenuItem(QLatin1String(items[Style]))) a->setChecked(true);
    QString panel = FStatusBar->Text(1);
    // The panel's first word is kept and the rest replaced. With "UTF-8 (Windows)" the blank is at
    // 5, the text is cut to "UTF-8", and adding the new style gives "UTF-8 (Unix)". A panel
    // without a blank is kept whole.
    const int blank = int(panel.indexOf(u' '));
    if (blank >= 0) panel.truncate(blank);
    panel += u' ' + LanguageText(QStringLiteral("Messages"), QLatin1String(keys[Style]), QLatin1String(texts[Style]));
    FStatusBar->SetText(1, panel);
    RepaintDocumentTabs();
}

// Works on the clicked tab's document without bringing it to the front. If that tab gives no memo,
// the current document is used.
void TMainForm::tabClearUndoClick() {
    TQvDocumentMemo* memo = GetTabSheetMemo(FDocuments->FTab);
    if (!memo) memo = FDocuments->GetMemoControl();
    if (memo) memo->ClearUndoRedoAndLineHistory();
}

// Copies the full path, or just the last part with NameOnly: "/data/notes.txt" gives "notes.txt".
// The clicked tab goes before the current document, and the active tab does not change.
void TMainForm::tabCopyPathClick(bool NameOnly) {
    TQvDocumentMemo* memo = GetTabSheetMemo(FDocuments->FTab);
    if (!memo) memo = FDocuments->GetMemoControl();
    const QString path = memo ? memo->FilePath() : QString();
    PutClipboardText(NameOnly ? QFileInfo(path).fileName() : path);
}

// Looks up the desktop's program for plain text in three steps: the name of its desktop entry, the
// entry's file, and the command in it. A step that yields nothing leaves the program empty, and
// xdg-open takes over. Unlike the copy commands, this does not fall back to the current document.
void TMainForm::tabOpenInWindowClick() {
    TQvDocumentMemo* memo = GetTabSheetMemo(FDocuments->FTab);
    if (!memo || memo->FilePath().isEmpty()) return;
    if (!FDocCommands->CheckFileStatus(memo)) return;
    // The desktop's program for plain text, started with the path as one argument (never through a shell).
    QString program;
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
    // The user interface waits here for up to three seconds. If xdg-mime is not installed or does
    // not finish in time, the result is false and the search is skipped.
    if (query.waitForFinished(3000)) {
        const QString desktop = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
        if (!desktop.isEmpty()) {
            const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktop);
            QFile f(entry);
            if (!entry.isEmpty() && f.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : f.readAll().split('\n'))
                    if (line.startsWith("Exec=")) {
                        // The five characters of "Exec=" are cut off and the rest is split with
                        // regard to quotes. Just the first part is kept: "Exec=kate -b %U" gives
                        // "kate", so placeholders such as %U never reach the program as arguments.
                        const QStringList parts = QProcess::splitCommand(QString::fromUtf8(line.mid(5)));
                        if (!parts.isEmpty() && !parts.first().contains(QLatin1String("quillon"), Qt::CaseInsensitive))
                            program = parts.first();
                        // The first command line counts. Later ones in a desktop entry belong to
                        // its additional actions.
                        break;
                    }
            }
        }
    }
    QStringList args{memo->FilePath()};
    if (program.isEmpty()) program = QStringLiteral("xdg-open");
    if (OnStartProgram) OnStartProgram(program, args);
    else {
        std::uint32_t code = 0;
        // The program starts with the document's folder as its working directory. The code it
        // reports is not looked at.
        RunCaptureOutput(program, args, QFileInfo(memo->FilePath()).path(), code, false, false, false);
    }
}
