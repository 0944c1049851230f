// The editor's context menu: its items in their order, each running a command of the main window (or, for the
// few commands that live as main-menu items, that item). The window prepares it when it opens: the language
// texts, which items a document in compare mode shows, the URL item and the spelling suggestions.
#include "MainCommands.h"

#include "CommandsHost.h"

#include <QHash>
#include <QMenu>

namespace {

// One item: its name, the command it runs ("" for the window's own handlers, "-" for a separator), a
// main-menu item to fall back on, and its English caption (the language file replaces it on opening).
struct TPopupItem {
    // Has to name an 'S' row that stands earlier in the table. CreateEditorPopupMenu looks the
    // submenu up while it is still building, and a name it has not met yet puts the item into the
    // top menu instead.
    const char* Parent;   // "" for the menu itself, else the submenu's name
    // Becomes the object name of the action, which is how PopupItem finds it, so it has to be
    // unique across the menu and its submenus. Separators carry one as well, so that they can be
    // hidden by name.
    const char* Name;
    // Wins over MenuItem: if a row filled both, only this one would be connected and followed.
    const char* Action;
    // Read only when Action is empty. CopyAsRTFToClip, for example, has no Action and so triggers
    // the main-menu item mEditRTF.
    const char* MenuItem;
    // UTF-8 text in which an ampersand marks the mnemonic letter, as in Cu&t. It is not read for
    // separators.
    const char* Caption;
    // Any value other than '-' and 'S' is built as a plain item.
    char Kind;   // 'I' item, 'S' submenu, '-' separator
};

// Row order is the order on screen within each menu. An 'I' row with neither Action nor MenuItem
// gets no connection while the menu is built, and UpdateEditorPopupItems leaves its enabling
// alone, so whoever handles such an item must also look after its state.
const TPopupItem kEditorPopupItems[] = {
    {"", "mDiv01", "", "", "", '-'},
    {"", "mPopupAddSpellWord", "", "", "Add word to dictionary", 'I'},
    {"", "mDiv02", "", "", "", '-'},
    {"", "popNextDiffChange", "NextNodeAction", "", "Next", 'I'},
    {"", "popPreviousDiffChange", "PreviousNodeAction", "", "Prev", 'I'},
    {"", "DivTextDiff1", "", "", "", '-'},
    {"", "popCopyDiffChanges", "CopyDiffChangesAction", "", "Copy changes", 'I'},
    {"", "popCopyDiffLine", "CopyDiffLineAction", "", "Copy line", 'I'},
    {"", "DivTextDiff2", "", "", "", '-'},
    {"", "popCopyDiffChangesToClipboard", "CopyDiffChangesToClipboardAction", "", "Copy changes to clipboard", 'I'},
    {"", "popCopyAllDiffChangesToClipboard", "CopyAllDiffChangesToClipboardAction", "", "Copy all changes to clipboard", 'I'},
    {"", "DivTextDiff3", "", "", "", '-'},
    {"", "popOpenURL", "", "", "Open URL", 'I'},
    {"", "popFind", "", "", "Find", 'S'},
    {"popFind", "popFindInProject", "", "", "Find in project", 'I'},
    {"", "popLSPClient", "", "", "LSP Client", 'S'},
    {"popLSPClient", "popDocumentHighlights", "DocumentHighlightsAction", "", "Document highlights", 'I'},
    {"popLSPClient", "popClearDocumentHighlights", "ClearDocumentHighlightsAction", "", "Clear document highlights", 'I'},
    {"popLSPClient", "popCodeActions", "", "", "Code actions", 'S'},
    {"popLSPClient", "popFindDefinition", "", "", "Find definition", 'I'},
    {"popLSPClient", "popFindTypeDefinition", "", "", "Find type definition", 'I'},
    {"popLSPClient", "popFindDecl", "FindDeclarationAction", "", "Find declaration", 'I'},
    {"popLSPClient", "popFindImpl", "FindImplementationAction", "", "Find implementation", 'I'},
    {"popLSPClient", "popFindReferences", "", "", "Find references", 'I'},
    {"popLSPClient", "popRenameSymbol", "", "", "Rename symbol", 'I'},
    {"popLSPClient", "popFormatDocument", "", "", "Format document", 'I'},
    {"", "ElMenuItem280", "", "", "", '-'},
    {"", "mpopSave", "SaveAction", "", "&Save", 'I'},
    {"", "mpopSaveAs", "SaveAsAction", "", "Save &As...", 'I'},
    {"", "popSaveDiffFile", "SaveDiffFileAction", "", "Save diff file", 'I'},
    {"", "popSaveUnixDiffFile", "SaveUnixDiffFileAction", "", "Save unix diff file", 'I'},
    {"", "DivEdit1", "", "", "", '-'},
    {"", "PopCut", "CutAction", "", "Cu&t", 'I'},
    {"", "PopCopy", "CopyAction", "", "&Copy", 'I'},
    {"", "CopyAsToClip", "", "", "Copy as", 'S'},
    {"CopyAsToClip", "CopyAsRTFToClip", "", "mEditRTF", "RTF", 'I'},
    {"CopyAsToClip", "CopyAsHtmlToClip", "", "mEditHtml", "Html (Syntax)", 'I'},
    {"CopyAsToClip", "CopyAsHtmlToClipBW", "", "mEditHtmlBW", "Html", 'I'},
    {"", "PopPaste", "PasteAction", "", "&Paste", 'I'},
    {"", "popPasteSpecial", "", "", "Paste special", 'S'},
    {"popPasteSpecial", "popPasteAndSelect", "PasteAndSelectAction", "", "Paste and select", 'I'},
    {"popPasteSpecial", "popPasteSmart", "SmartPasteAction", "", "Smart paste", 'I'},
    {"popPasteSpecial", "popPasteHTML", "", "mPasteHTML", "Paste HTML", 'I'},
    {"popPasteSpecial", "popPasteRTF2HTML", "PasteRTF2HTMLAction", "", "Paste RTF as HTML", 'I'},
    {"", "PopDelete", "DeleteAction", "", "Delete", 'I'},
    {"", "popSelectAll", "SelectAllAction", "", "Select &All", 'I'},
    {"", "DivEdit2", "", "", "", '-'},
    {"", "popCase", "", "", "Case", 'S'},
    {"popCase", "popCapitalize", "CapitalizeAction", "", "Capitalize", 'I'},
    {"popCase", "PopUpperCase", "UppercaseAction", "", "Uppercase", 'I'},
    {"popCase", "PopLowerCase", "LowercaseAction", "", "Lowercase", 'I'},
    {"popCase", "popInvertCase", "InvertCaseAction", "", "Invert case", 'I'},
    {"", "popToggleBookmark", "ToggleBookmark", "", "Toggle bookmark", 'I'},
    {"", "popSearch", "", "", "Highlight", 'S'},
    {"popSearch", "ElMenuItem227", "HighlightWordsAction", "", "Highlight words", 'I'},
    {"popSearch", "ElMenuItem264", "HighlightSelectionAction", "", "Highlight selection", 'I'},
    {"popSearch", "ElMenuItem423", "HighlightExpressionsAction", "", "Highlight expressions...", 'I'},
    {"popSearch", "DivHighlight1", "", "", "", '-'},
    {"popSearch", "ElMenuItem224", "UnHighlightWordsAction", "", "Unhighlight words", 'I'},
    {"popSearch", "ElMenuItem262", "UnHighlightSelectionAction", "", "Unhighlight selection", 'I'},
    {"popSearch", "ElMenuItem230", "UnHighlightFindAction", "", "Unhighlight found text", 'I'},
    {"popSearch", "ElMenuItem276", "UnhighlightAllAction", "", "Unhighlight all", 'I'},
    {"", "mPopupLines", "", "", "Lines", 'S'},
    {"mPopupLines", "mpopLinesUp", "MoveLinesUpAction", "", "Move lines up", 'I'},
    {"mPopupLines", "mpopLinesDown", "MoveLinesDownAction", "", "Move lines down", 'I'},
    {"mPopupLines", "mpopJoinLines", "JoinLinesAction", "", "Join lines", 'I'},
    {"mPopupLines", "mpopSplitLines", "SplitLinesAction", "", "Split lines", 'I'},
    {"mPopupLines", "mpopIndent", "IndentAction", "", "Indent", 'I'},
    {"mPopupLines", "mpopUnindent", "UnIndentAction", "", "Unindent", 'I'},
    {"mPopupLines", "mpopWrap", "WrapAction", "", "Word wrap", 'I'},
    {"", "popGotoLine", "GotoAction", "", "Go to line...", 'I'},
    {"", "mpopSync", "SyncEditAction", "", "Sync edit", 'I'},
    {"", "popSort", "", "", "Sort", 'S'},
    {"popSort", "ElMenuItem255", "ShowSortAction", "", "Sort...", 'I'},
    {"popSort", "popSortAsc", "SortLinesAction", "", "Ascending", 'I'},
    {"popSort", "popSortDesc", "SortLinesDescAction", "", "Descending", 'I'},
    {"popSort", "ElMenuItem172", "SortLinesNumericAction", "", "Numeric ascending", 'I'},
    {"popSort", "ElMenuItem187", "SortLinesNumericDescAction", "", "Numeric descending", 'I'},
    {"", "popReadOnly", "", "EditReadOnly", "Read only", 'I'},
    {"", "PopFold", "", "", "Fold", 'S'},
    {"PopFold", "PopFoldNearest", "FoldNearestNodeAction", "", "Fold nearest", 'I'},
    {"PopFold", "PopFoldNearestRegion", "FoldNearestRgnAction", "", "Fold nearest region", 'I'},
    {"PopFold", "PopFoldAll", "FoldAllAction", "", "Fold all", 'I'},
    {"PopFold", "ElMenuItem131", "FoldNestedNodesInCurrentAction", "", "Fold nested nodes in current", 'I'},
    {"PopFold", "ElMenuItem130", "FoldNestedRgnInCurrentAction", "", "Fold nested regions in current", 'I'},
    {"PopFold", "popAddSelFold", "AddFoldableSelectionAction", "", "Add selection to folding", 'I'},
    {"", "PopUnfold", "", "", "Unfold", 'S'},
    {"PopUnfold", "PopUnfoldNearest", "UnfoldNearestNodeAction", "", "Unfold nearest", 'I'},
    {"PopUnfold", "PopUnfoldNearestRegion", "UnfoldNearestRgnAction", "", "Unfold nearest region", 'I'},
    {"PopUnfold", "PopUnfoldAll", "UnfoldAllAction", "", "Unfold all", 'I'},
    {"PopUnfold", "popRemoveSelFold", "RemoveFoldableSelectionAction", "", "Remove selection from folding", 'I'},
    {"", "ElMenuItem326", "", "", "", '-'},
    {"", "ElMenuItem183", "OpenFileAtCursorAction", "", "Open file at cursor", 'I'},
    {"", "DivClose", "", "", "", '-'},
    {"", "popDiffRefresh", "RefreshCompareAction", "", "Refresh compare", 'I'},
    {"", "PopRedrawRegions", "RefreshAllAction", "", "Refresh", 'I'},
    {"", "popExitTextDiffMode", "ExitCompareModeAction", "", "Exit compare", 'I'},
    {"", "PopClose", "CloseAction", "", "Close Page", 'I'},
};

}  // namespace

// Builds the menu in one pass over the table and keeps it in FEditorPopupMenu; later calls return
// that same menu and ignore their Parent. Enabling and check marks are not set here:
// UpdateEditorPopupItems does that from the two properties stored on the actions.
QMenu* TMainCommands::CreateEditorPopupMenu(QWidget* Parent) {
    if (FEditorPopupMenu) return FEditorPopupMenu;
    auto* menu = new QMenu(Parent);
    menu->setObjectName(QStringLiteral("PopupMenu"));
    // Submenus built so far, by row name. It is needed only during the pass, since the menus
    // themselves belong to their parent menu.
    QHash<QString, QMenu*> subs;
    for (const TPopupItem& p : kEditorPopupItems) {
        // For popSortAsc the parent is popSort, whose 'S' row has already been stored, so the item
        // lands in that submenu. An empty parent means the top menu.
        QMenu* owner = *p.Parent ? subs.value(QLatin1String(p.Parent), menu) : menu;
        const QString name = QLatin1String(p.Name);
        if (p.Kind == '-') {
            owner->addSeparator()->setObjectName(name);
            continue;
        }
        if (p.Kind == 'S') {
            QMenu* sub = owner->addMenu(QString::fromUtf8(p.Caption));
            sub->setObjectName(name);
            // The entry that shows a submenu in its owner is this action, not the QMenu. Giving it
            // the same name lets PopupItem return it, and hiding it hides the whole submenu, as is
            // done below for popFind and popLSPClient.
            sub->menuAction()->setObjectName(name);
            subs.insert(name, sub);
            continue;
        }
        QAction* a = owner->addAction(QString::fromUtf8(p.Caption));
        a->setObjectName(name);
        const QString action = QLatin1String(p.Action), item = QLatin1String(p.MenuItem);
        if (!action.isEmpty()) {
            // UpdateEditorPopupItems recognises what the item runs by this property, so the name
            // here must stay the same as the one the handler captures.
            a->setProperty("PopupAction", action);
            // The name is captured, not the command's pointer, so the command is looked up afresh
            // at each click. With this object as the context, the connection ends when either side
            // is destroyed.
            connect(a, &QAction::triggered, this, [this, action] {
                // The item's own enabling dates from the last update and may be out of date by the
                // time of the click, so the command is asked again. An unknown command makes the
                // click do nothing.
                if (QAction* command = FHost.CommandAction(action); command && command->isEnabled()) command->trigger();
            });
        } else if (!item.isEmpty()) {
            // A separate property from PopupAction, because the two names are resolved by
            // different host calls.
            a->setProperty("PopupMenuItem", item);
            connect(a, &QAction::triggered, this, [this, item] {
                if (QAction* source = FHost.CommandMenuItem(item); source && source->isEnabled()) source->trigger();
            });
        }
    }
    // Until the language server, the project search and the spelling entries are offered they stay hidden.
    for (const char* hidden : {"mDiv01", "mPopupAddSpellWord", "mDiv02", "popOpenURL", "popFind", "popLSPClient"})
        if (QAction* a = PopupItem(menu, hidden)) a->setVisible(false);
    // Stored only once the menu is complete. PopupItem therefore takes the menu as a parameter,
    // which lets the loop above use it before this field is set.
    FEditorPopupMenu = menu;
    return menu;
}

// Finds an item, separator or submenu entry by its object name, at any depth. The result is null
// for a null menu or an unknown name, so callers have to test it.
QAction* TMainCommands::PopupItem(QMenu* Menu, const char* Name) {
    if (!Menu) return nullptr;
    const QString name = QLatin1String(Name);
    // The search is recursive, so popSortAsc is found without naming popSort. Only actions are
    // looked at, which keeps a QMenu that shares its name with its entry out of the result; with
    // duplicate names the first one found would win.
    for (QAction* a : Menu->findChildren<QAction*>())
        if (a->objectName() == name) return a;
    return nullptr;
}

// Copies the state of each command or main-menu item onto the popup item that runs it. It reads
// the state as it stands, so the sources have to be up to date before this is called.
void TMainCommands::UpdateEditorPopupItems(QMenu* Menu) {
    if (!Menu) return;
    // Items follow the enabling (and the check) of what they run, as the main menu's do.
    for (QAction* a : Menu->findChildren<QAction*>()) {
        // Both are empty for separators, submenu entries and items without a command, because a
        // property that was never set reads as an empty string.
        const QString action = a->property("PopupAction").toString(), item = a->property("PopupMenuItem").toString();
        QAction* source = !action.isEmpty() ? FHost.CommandAction(action) : !item.isEmpty() ? FHost.CommandMenuItem(item) : nullptr;
        // An item that names a source the host does not know is disabled; one that names no source
        // keeps the state others gave it.
        if (!action.isEmpty() || !item.isEmpty()) a->setEnabled(source && source->isEnabled());
        if (source && source->isCheckable()) {
            // Has to come before setChecked, since the item was created as a plain one and shows a
            // check mark only when it is checkable.
            a->setCheckable(true);
            // This emits toggled but not triggered, and the handlers listen to triggered, so
            // copying the check does not run the command. It also puts right the check the item
            // flips on itself when it is clicked.
            a->setChecked(source->isChecked());
        }
    }
}
