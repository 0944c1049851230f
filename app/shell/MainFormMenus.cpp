// The menu tree and the action list built from their tables, the menu search box, toolbar hints, the layout
// and clip-shortcut menus, and the small commands of the main window.
#include "MainForm.h"
#include "app/documents/DocumentMemo.h"
#include "app/search/SearchResultsPanel.h"

#include "DataFolder.h"
#include "MenuTable.h"
#include "Trace.h"

#include "app/dialogs/DocListForm.h"
#include "app/dialogs/MenuSearchForm.h"
#include "app/clips/ClipLibrary.h"
#include "app/commands/MainCommands.h"
#include "app/settings/KeyboardMap.h"
#include "app/language/TextBindings.h"
#include "common/MemIni.h"
#include "platform/CodePages.h"

#include <QActionGroup>
#include <algorithm>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QFile>
#include "app/dialogs/InputBox.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

const char* const kSectionProp = "LanguageSection";
const char* const kKeyProp = "LanguageKey";
const char* const kDefaultProp = "LanguageDefault";
const char* const kBoundProp = "BoundAction";
const char* const kHiddenProp = "HiddenTwin";
const char* const kWaitsForCommand = "WaitsForCommand";

// View > Bars: the entries of the three bar commands that carry their keys' and stored states' names; the
// entries shown are the ones with the bars' own texts.
// ElMenuItem368, the results toggle's entry in View > Panels, is the twin of ViewSearchPanel, and ElMenuItem335
// ("Bottom preview", the preview toggle's entry) the twin of ViewPreviewPanel: one panel, one entry. The toggles
// keep their keys.
const char* const kHiddenTwins[] = {"mViewQuickToggle", "ViewLeftEditorBar", "ViewMain", "ElMenuItem368", "ElMenuItem335"};

// Entries that only hold a state which other code reads (the saved layout, the options); they run nothing yet.
const char* const kStateOnlyEntries[] = {
    "ViewMainHome", "ViewMainPreviewEdge", "ViewMainFC", "ViewCodeExplorerPanel", "ViewFTPPanel", "ViewClipsPanel",
    "ViewProjectPanel", "ViewExplorerPanel2", "ViewExplorerPanel1", "ViewConvertPanel", "ViewSitesPanel",
    "ViewCmdPromptPanel", "ViewMessagePanel", "ViewSymbolPanel", "MapEnabled"};

struct THintKey {
    const char* Control;
    const char* Section;
    const char* Key;
};
const THintKey kHintKeys[] = {
    {"TBNew", "Hints", "001"}, {"TBOpen", "Hints", "002"}, {"TBSave", "Hints", "003"}, {"TBSaveAll", "Hints", "004"},
    {"tbSaveAs", "Hints", "058"}, {"tbRemoteSave", "Hints", "421"}, {"tbPrintPreview", "Hints", "060"},
    {"tbPrint", "Hints", "061"}, {"TBUndo", "Hints", "005"}, {"TBRedo", "Hints", "006"}, {"TBCut", "Hints", "007"},
    {"TBCopy", "Hints", "008"}, {"TBPaste", "Hints", "009"}, {"tbDelete", "Hints", "062"},
    {"tbSmartPaste", "Hints", "063"}, {"tbFindNext", "Hints", "305"}, {"TBFind", "Hints", "010"},
    {"tbReplace", "Hints", "011"}, {"tbColumnMode", "Hints", "064"}, {"tbWordwrap", "Hints", "065"},
    {"TBBrowsers", "Hints", "046"}, {"tbHexView", "Hints", "066"}, {"tbToggleBrowserView", "Hints", "264"},
    {"tbPreviewBottom", "Hints", "285"}, {"tbBottomPreviewHtml", "Hints", "285"}, {"TBChars", "Hints", "068"},
    {"TBCmdPrompt", "Hints", "067"}, {"tbColors", "Hints", "012"}, {"tbColor", "Hints", "012"},
    {"TBOptions", "Hints", "013"}, {"tbAddons", "Hints", "075"}, {"TBMacroPlay", "Hints", "053"},
    {"TBMacroRec", "Hints", "054"}, {"TBMacroStop", "Hints", "055"}, {"tbMacroManage", "Hints", "056"},
    {"tbMacroSpeedRec", "Hints", "057"}, {"tbHorzSplit", "Hints", "076"}, {"tbVertSplit", "Hints", "077"},
    {"tbDualView", "Hints", "078"}, {"tbDualSyncScroll", "Hints", "277"}, {"tbDocumentViews", "Hints", "426"},
    {"tbHelp", "Hints", "079"}, {"tbSpellCheck", "Hints", "080"}, {"tbSyntax", "Hints", "081"},
    {"tbProjectCompile", "Hints", "048"}, {"tbProjectBuild", "Hints", "042"}, {"tbProjectRun", "Hints", "043"},
    {"tbProjectRunWithoutBuild", "Hints", "416"}, {"tbCharacterViewer", "Hints", "6002"},
    {"tbFavoriteFiles", "Hints", "332"}, {"tbToggleSearchResult", "Hints", "414"},
    {"tbNavigationHistoryPrev", "Hints", "346"}, {"tbNavigationHistoryNext", "Hints", "347"},
    {"tbGeneralEnclose", "Hints", "089"}, {"tbEnclose", "Hints", "089"}, {"tbFullScreen", "Menu", "3034"},
    {"tbSpaceTabs", "Menu", "3033"}, {"tbLinebreaks", "Menu", "3014"}, {"tbFindInFiles", "Menu", "2054"},
    {"tbUndoHistory", "Menu", "1072"}, {"tbSessions", "Menu", "0031"}, {"tbDocumentMap", "Menu", "3053"},
    {"tbAnnotationBar", "Menu", "3055"}, {"tbGeneralToolCfg", "Menu", "6007"}, {"tbeConfigTools", "Menu", "6007"},
    {"tbDiffMenu", "Menu", "6009"}, {"BottomPreviewRefresh", "Hints", "204"}, {"BottomPreviewOptions", "Hints", "253"},
    {"BottomPreviewCustomize", "Hints", "283"}, {"cboFile", "Hints", "284"}, {"etHtmlTree", "Hints", "150"},
    {"etCSSTree", "Hints", "151"}, {"etScriptTree", "Hints", "152"}, {"etPHPTree", "Hints", "153"},
    {"etXSLTTree", "Hints", "154"}, {"etCSSFont", "Hints", "161"}, {"etPHPto", "Hints", "167"},
    {"etPHPDocumentor", "Hints", "168"}, {"etScriptNew", "Hints", "311"}, {"etUSOpen", "Hints", "312"},
    {"etUSSave", "Hints", "313"}, {"etUSSaveAs", "Hints", "314"}, {"etUSRun", "Hints", "315"},
    {"etUSStep", "Hints", "316"}, {"etUSTree", "Hints", "319"}, {"etUSStop", "Hints", "320"}};

// The editor and quick bar buttons: LTB/ltb or us followed by the command.
struct TCommandHint {
    const char* Command;
    const char* Section;
    const char* Key;
};
const TCommandHint kCommandHints[] = {
    {"Close", "Hints", "020"}, {"Indent", "Hints", "022"}, {"Unindent", "Hints", "023"}, {"SetBm", "Hints", "024"},
    {"GotoBm", "Hints", "025"}, {"CommentBlock", "Hints", "031"}, {"Sync", "Hints", "032"},
    {"DuplicateLine", "Hints", "105"}, {"DeleteLine", "Hints", "106"}, {"MatchingBrace", "Hints", "107"},
    {"GotoLine", "Hints", "108"}, {"Capitalize", "Hints", "112"}, {"UpperCase", "Hints", "113"},
    {"LowerCase", "Hints", "114"}, {"AscSort", "Hints", "115"}, {"DescSort", "Hints", "116"},
    {"TimeDate", "Hints", "117"}, {"Sort", "Menu", "4037"}, {"MoveLinesUp", "Hints", "266"},
    {"MoveLinesDown", "Hints", "267"}, {"SplitLines", "Hints", "268"}, {"JoinLines", "Hints", "269"}};

QString ShortcutSuffix(const QAction* Action) {
    const QKeySequence keys = Action->shortcut();
    return keys.isEmpty() ? QString() : u'\t' + keys.toString(QKeySequence::NativeText);
}

// Event filter of the search box: keys and the mouse press.
// The menu bar's resizes and title changes fit the search box in again (after the bar has laid itself out).
class TMenuBarFitFilter : public QObject {
public:
    TMenuBarFitFilter(TMainForm* Form, QObject* Parent) : QObject(Parent), FForm(Form) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        const QEvent::Type t = Event->type();
        if ((t == QEvent::Resize || t == QEvent::ActionChanged || t == QEvent::ActionAdded || t == QEvent::Show) && !FQueued) {
            FQueued = true;
            QTimer::singleShot(0, this, [this] {
                FQueued = false;
                FForm->FitMenuSearchBox();
            });
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    TMainForm* FForm;
    bool FQueued = false;
};

class TMenuSearchBoxFilter : public QObject {
public:
    TMenuSearchBoxFilter(TMainForm* Form, QObject* Parent) : QObject(Parent), FForm(Form) {
        setObjectName(QStringLiteral("MenuSearchBoxFilter"));
    }
    bool eventFilter(QObject*, QEvent* Event) override {
        switch (Event->type()) {
        case QEvent::KeyPress:
            return FForm->txtMenuSearchKeyDown(static_cast<QKeyEvent*>(Event));
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) FForm->txtMenuSearchMouseDown();
            return false;
        case QEvent::FocusOut:
            if (static_cast<QFocusEvent*>(Event)->reason() != Qt::PopupFocusReason) FForm->txtMenuSearchExit();
            return false;
        default:
            return false;
        }
    }

private:
    TMainForm* FForm;
};

}  // namespace

QString CommandCaption(const TMenuEntryDef& Entry) { return QString::fromUtf8(Entry.Caption); }

void TMainForm::BuildMenuTable() {
    // 1. Every named command; the ones without a handler stay disabled until their own work binds them.
    int actionCount = 0;
    const char* const* names = ActionNames(actionCount);
    for (int i = 0; i < actionCount; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        if (!FActionList->Find(name)) FActionList->Add(name, QString(), CommandWords(name), QKeySequence(), {});
    }
    // The fixed internal commands: never in the keyboard map, and their keys cannot be taken.
    static const char* const kFixedActions[] = {
        "SBSetBookmarkAction", "SBGotoBookmarkAction", "SBOpenAction", "SBUploadAction", "StatusbarAction",
        "phpDocumentorAction", "phpToPHPAction", "phpOpenTreeAction", "scriptOpenTreeAction", "xslOpenTreeAction",
        "OpenHtmlTreeAction", "OpenCSSTreeAction", "CSSFontAction", "HtmlLoremAction", "BrowsersAction",
        "mCloseAction", "CheckMenusAction", "ClosePageAction", "ClipboardAction0", "ClipboardAction1",
        "ClipboardAction2", "ClipboardAction3", "ClipboardAction4", "ClipboardAction5", "BlockSelectUpAction",
        "BlockSelectDownAction", "BlockSelectLeftAction", "BlockSelectRightAction"};
    for (const char* fixed : kFixedActions)
        if (TQvAction* a = FActionList->Find(QString::fromLatin1(fixed))) a->Tag = -1;
    int shortcutCount = 0;
    const TActionDefault* shortcuts = ActionShortcuts(shortcutCount);
    for (int i = 0; i < shortcutCount; ++i)
        if (TQvAction* a = FActionList->Find(QString::fromLatin1(shortcuts[i].Name)))
            if (a->shortcut().isEmpty()) a->setShortcut(QKeySequence(QString::fromLatin1(shortcuts[i].Keys)));
    // The search command and the syntax menu command exist here.
    if (TQvAction* find = FActionList->Find(QStringLiteral("FindCommandAction"))) {
        find->Category = QStringLiteral("Search");
        find->OnExecute = [this] { FindCommandActionExecute(); };
        find->setEnabled(true);
    }
    if (TQvAction* syntax = FActionList->Find(QStringLiteral("OpenHighlighterMenuAction"))) {
        syntax->Category = QStringLiteral("Environment");
        syntax->OnExecute = [this] { OpenHighlighterMenuActionExecute(); };
        syntax->OnUpdate = [this] { OpenHighlighterMenuActionUpdate(); };
        syntax->setEnabled(true);
    }
    if (TQvAction* color = FActionList->Find(QStringLiteral("OpenColorsAction"))) {
        color->Category = QStringLiteral("Tools");
        color->OnExecute = [this] {
            // One step for the picker: replaying it shows the picker again, so its insertion is not recorded.
            TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
            const bool recording = memo && memo->RecordMacro();
            if (recording && memo->MacroHolder()) memo->MacroHolder()->AddItem(showColorDlg, 0, QString());
            if (recording) memo->SetRecordMacro(false);
            QString result;
            try {
                OpenColorDialog(result, true, true);
            } catch (...) {
                if (recording && memo) memo->SetRecordMacro(true);
                throw;
            }
            if (recording && memo) memo->SetRecordMacro(true);
        };
        color->OnUpdate = [this, color] { color->setEnabled(FDocuments && FDocuments->GetMemoControl()); };
        color->setEnabled(true);
    }
    if (TQvAction* exit = FActionList->Find(QStringLiteral("ExitAction"))) exit->OnExecute = [this] { FileExitClick(); };
    // The companion programs' commands exist before the menu is built, so that their entries bind to them.
    SetupCompanionPrograms();

    // 2. The pop-up menus that hold table entries outside the menu bar.
    int popupCount = 0;
    const char* const* popups = TablePopupMenus(popupCount);
    for (int i = 0; i < popupCount; ++i) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(popups[i]));
    }
    // 3. The File menu is laid out by the table from scratch: its commands stay in the window for their keys.
    QMenu* file = Menu(QStringLiteral("FileMenu"));
    if (file) file->clear();
    FMenuItems.clear();
    // Every entry the menus hold now, found as MenuItem finds them (the first of a name in its order); the loop
    // adds what it makes. One pass instead of a search of every menu for each of the table's entries.
    {
        QList<QMenu*> menus = menuBar()->findChildren<QMenu*>();
        for (const char* p : {"ElPopupUploadMenu", "popSearch", "popCase"})
            if (QMenu* popup = findChild<QMenu*>(QString::fromLatin1(p), Qt::FindDirectChildrenOnly)) menus << popup;
        for (QMenu* m : menus) {
            if (!FMenuItems.contains(m->objectName())) FMenuItems.insert(m->objectName(), m->menuAction());
            for (QAction* a : m->actions())
                if (!FMenuItems.contains(a->objectName())) FMenuItems.insert(a->objectName(), a);
        }
        FMenuItems.remove(QString());
    }
    // The parent menus found so far (a few dozen names for the table's entries).
    QHash<QString, QPointer<QMenu>> parents;
    const auto parentMenu = [this, &parents](const char* Name) -> QMenu* {
        const QString n = QString::fromLatin1(Name);
        if (QMenu* known = parents.value(n)) return known;
        QMenu* m = findChild<QMenu*>(n);
        if (m) parents.insert(n, m);
        return m;
    };

    int entryCount = 0;
    const TMenuEntryDef* entries = MainMenuEntries(entryCount);
    QList<QMenu*> created;
    for (int i = 0; i < entryCount; ++i) {
        const TMenuEntryDef& e = entries[i];
        const QString name = QString::fromLatin1(e.Name);
        QAction* item = FMenuItems.value(name);
        if (!item) {
            QMenu* parent = parentMenu(e.Parent);
            if (!parent) continue;
            if (QString::fromLatin1(e.Caption) == QLatin1String("-")) {
                item = parent->addSeparator();
                item->setObjectName(name);
            } else if (e.Kind == 'S') {
                QMenu* sub = parent->addMenu(CommandCaption(e));
                sub->setObjectName(name);
                item = sub->menuAction();
                item->setObjectName(name);
                created << sub;
            } else {
                TQvAction* bound = *e.Action ? FActionList->Find(QString::fromLatin1(e.Action)) : nullptr;
                item = new QAction(CommandCaption(e), parent);
                item->setObjectName(name);
                if (bound && bound->OnExecute) {
                    BindMenuEntry(item, bound, CommandCaption(e));
                } else {
                    item->setCheckable(e.Kind == 'C');
                    item->setEnabled(false);
                }
                parent->addAction(item);
            }
            FMenuItems.insert(name, item);
        } else if (QMenu* parent = parentMenu(e.Parent)) {
            // An entry made before the table moves to the table's place unless it sits in a submenu of it.
            bool placed = false;
            for (QObject* o : item->associatedObjects())
                for (auto* m = qobject_cast<QMenu*>(o); m && !placed; m = qobject_cast<QMenu*>(m->parent()))
                    placed = m == parent;
            if (!placed) {
                for (QObject* o : item->associatedObjects())
                    if (auto* m = qobject_cast<QMenu*>(o)) m->removeAction(item);
                parent->addAction(item);
            }
        }
        item->setProperty(kSectionProp, QString::fromLatin1(e.Section));
        item->setProperty(kKeyProp, QString::fromLatin1(e.Key));
        item->setProperty(kDefaultProp, CommandCaption(e));
    }
    // The existing menu places of commands that now have an entry of their own.
    for (QMenu* m : findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (auto* action = qobject_cast<TQvAction*>(a))
                for (QAction* other : m->actions())
                    if (other != a && other->property(kBoundProp).toString() == action->objectName()) m->removeAction(a);
    for (const char* n : kStateOnlyEntries)
        if (QAction* a = MenuItem(QString::fromLatin1(n))) a->setEnabled(false);
    // A submenu of the table without an enabled entry, or one bound to a command, is disabled as well (a bound
    // entry is enabled later by its command's state).
    for (int i = int(created.size()) - 1; i >= 0; --i) {
        QMenu* m = created[i];
        bool any = false;
        for (QAction* a : m->actions())
            any = any || (!a->isSeparator() && (a->isEnabled() || !a->property(kBoundProp).toString().isEmpty()));
        const QString n = m->objectName();
        if (!any && n != QLatin1String("mLayouts") && n != QLatin1String("LanguagesMenu")) {
            m->menuAction()->setEnabled(false);
            m->menuAction()->setProperty(kWaitsForCommand, true);
        }
    }
    // The Column submenu opens in column mode only: the column-mode command enables it.
    if (QAction* column = MenuItem(QStringLiteral("mEditColumn"))) column->setEnabled(false);
    // Entries standing in for another entry of the same command (their check state is stored as the
    // command's): kept for that, never shown.
    for (const char* n : kHiddenTwins)
        if (QAction* a = MenuItem(QString::fromLatin1(n))) {
            a->setProperty(kHiddenProp, true);
            a->setVisible(false);
        }
    // Entries with nothing behind them here, not shown rather than greyed for good: File > Disc (no disc
    // writer is driven from this program) and the heading of the preview engines (one engine, "Internal").
    for (const char* n : {"ElMenuItem363", "mViewDefaultBrowser"}) {
        QAction* a = MenuItem(QString::fromLatin1(n));
        if (!a)
            if (QMenu* m = Menu(QString::fromLatin1(n))) a = m->menuAction();
        if (!a) continue;
        a->setProperty(kHiddenProp, true);
        a->setVisible(false);
    }
    if (file) {
        // The submenus the File menu opens as groups.
        for (const char* before : {"mruReopen", "FileSave", "mFileClose", "FileSessions", "FilePrintPreview", "FileExit"})
            if (QAction* a = MenuItem(QString::fromLatin1(before))) file->insertSeparator(a);
    }
    // The syntax menu entry opens the syntax menu too.
    if (QAction* syntax = MenuItem(QStringLiteral("ToolsSyntax"))) syntax->setEnabled(true);
    for (TQvAction* a : FActionList->Actions())
        if (!actions().contains(a)) addAction(a);
    // The menu search box.
    BuildMenuSearchBox();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
        if (Now && Now->window() == this && !qobject_cast<QMenuBar*>(Now)) FFocusBeforeMenu = Now;
    });
    if (QMenu* view = Menu(QStringLiteral("ViewMenu"))) connect(view, &QMenu::aboutToShow, this, [this] { ViewMenuClick(); });
    if (QMenu* window = Menu(QStringLiteral("WindowMenu"))) connect(window, &QMenu::aboutToShow, this, [this] { WindowMenuClick(); });
}

void TMainForm::BindMenuEntry(QAction* Item, TQvAction* Bound, const QString& Caption) {
    Item->setText(Caption + ShortcutSuffix(Bound));
    Item->setProperty(kBoundProp, Bound->objectName());
    Item->setCheckable(Bound->isCheckable());
    auto sync = [Item, Bound] {
        Item->setEnabled(Bound->isEnabled());
        Item->setVisible(Bound->isVisible() && !Item->property(kHiddenProp).toBool());
        if (Item->isCheckable()) Item->setChecked(Bound->isChecked());
    };
    sync();
    connect(Bound, &QAction::changed, Item, sync);
    connect(Item, &QAction::triggered, Bound, [Bound, sync] {
        Bound->trigger();
        sync();
    });
    // The command's own menu place (from before the table) gives way to the entry.
    for (QObject* o : Bound->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(o); m && !m->actions().contains(Item)) m->removeAction(Bound);
}

void TMainForm::BindLateMenuEntries() {
    // Commands whose handlers are set after the menu was built (the file watch, the dock panels and others)
    // take their entries now; a submenu that was disabled for want of them opens again.
    int entryCount = 0;
    const TMenuEntryDef* entries = MainMenuEntries(entryCount);
    for (int i = 0; i < entryCount; ++i) {
        const TMenuEntryDef& e = entries[i];
        if (!*e.Action || e.Kind == 'S') continue;
        QAction* item = MenuItem(QString::fromLatin1(e.Name));
        TQvAction* bound = FActionList->Find(QString::fromLatin1(e.Action));
        if (!item || qobject_cast<TQvAction*>(item) || !bound || !bound->OnExecute ||
            !item->property(kBoundProp).toString().isEmpty())
            continue;
        BindMenuEntry(item, bound, CommandCaption(e));
    }
    // Innermost submenus first, so that an opened one counts for its parent. The window's menus are indexed by
    // name in one walk, each name standing for the menu findChild would find: a search of the whole window for
    // each of the table's submenus cost more than the rest of this.
    QHash<QString, QMenu*> menus;
    const std::function<void(const QObject*)> walk = [&menus, &walk](const QObject* Parent) {
        const QObjectList& children = Parent->children();
        for (QObject* o : children)
            if (auto* m = qobject_cast<QMenu*>(o); m && !menus.contains(m->objectName())) menus.insert(m->objectName(), m);
        for (QObject* o : children) walk(o);
    };
    walk(this);
    for (int i = entryCount - 1; i >= 0; --i) {
        if (entries[i].Kind != 'S') continue;
        QMenu* m = menus.value(QString::fromLatin1(entries[i].Name));
        if (!m || !m->menuAction()->property(kWaitsForCommand).toBool()) continue;
        bool any = false;
        for (QAction* a : m->actions())
            any = any || (!a->isSeparator() && (a->isEnabled() || !a->property(kBoundProp).toString().isEmpty()));
        if (!any) continue;
        m->menuAction()->setProperty(kWaitsForCommand, false);
        m->menuAction()->setEnabled(true);
    }
}

void TMainForm::ApplyMenuLanguage(QMenu* Menu) {
    if (!Menu || !FHelper) return;
    for (QAction* a : Menu->actions()) {
        const QString key = a->property(kKeyProp).toString();
        // The entries of the binding tables take their texts from their menu's routine alone.
        if (!key.isEmpty() && !Language::IsMenuBoundElement(a->objectName())) {
            const QString bound = a->property(kBoundProp).toString();
            TQvAction* action = bound.isEmpty() ? nullptr : FActionList->Find(bound);
            QString text;
            FHelper->ReadWideString(a->property(kSectionProp).toString(), key, a->property(kDefaultProp).toString(), text);
            a->setText(text + (action ? ShortcutSuffix(action) : QString()));
        }
        if (a->menu()) ApplyMenuLanguage(a->menu());
    }
}

void TMainForm::ViewMenuClick() {
    // The common part (trace, texts, checks, binary mode) is the top menus' own; the View menu adds nothing yet.
}

void TMainForm::WindowMenuClick() {
    // The panel-group checks come with the dock panels. The menu is not the active popup yet: the tab steps are
    // set as from a menu.
    FTabStepFromMenu = true;
    for (const char* n : {"NextEditorTabAction", "PreviousEditorTabAction"})
        if (TQvAction* a = FActionList->Find(QString::fromLatin1(n)); a && a->OnUpdate) a->OnUpdate();
    FTabStepFromMenu = false;
}

void TMainForm::ApplyMenuFontToPopup(QMenu* Popup) {
    if (!Popup) return;
    const QFont f = menuBar()->font();
    if (Popup->font().family() != f.family() || Popup->font().pointSizeF() != f.pointSizeF()) Popup->setFont(f);
    if (FHelper) FHelper->SetPopMenuOptions(Popup);
}

QMenu* TMainForm::ElSyntaxMenu() const { return FDocuments ? FDocuments->Syntax().ElSyntaxMenu() : nullptr; }

void TMainForm::OpenHighlighterMenuActionExecute() {
    QMenu* menu = ElSyntaxMenu();
    if (!menu) return;
    ApplyMenuFontToPopup(menu);
    // At the syntax button when it shows, else under the mouse.
    const QPoint at = tbSyntax && tbSyntax->isVisible() ? tbSyntax->mapToGlobal(QPoint(0, tbSyntax->height() + 1)) : QCursor::pos();
    if (OnPopup) OnPopup(menu, at);
    else menu->popup(at);
}

void TMainForm::OpenHighlighterMenuActionUpdate() {
    if (TQvAction* a = FActionList->Find(QStringLiteral("OpenHighlighterMenuAction"))) {
        // The window's own focus child; while the menu bar holds the focus (keyboard navigation), the control that
        // had it before.
        QWidget* focus = focusWidget();
        if (qobject_cast<QMenuBar*>(focus)) focus = FFocusBeforeMenu;
        TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
        a->setEnabled(memo && focus && (focus == memo || memo->isAncestorOf(focus)));
    }
}

// ---- hints

QString TMainForm::GetHintString(QWidget* Control) const {
    if (!Control) return QString();
    QString hint = Control->toolTip();
    if (!isVisible()) return hint;
    const QString name = Control->objectName();
    QString section, key;
    for (const THintKey& h : kHintKeys)
        if (name == QLatin1String(h.Control)) {
            section = QString::fromLatin1(h.Section);
            key = QString::fromLatin1(h.Key);
        }
    if (key.isEmpty()) {
        QString command;
        if (name.startsWith(QLatin1String("LTB"), Qt::CaseInsensitive)) command = name.mid(3);
        else if (name.startsWith(QLatin1String("us"))) command = name.mid(2);
        for (const TCommandHint& h : kCommandHints)
            if (!command.isEmpty() && command.compare(QLatin1String(h.Command), Qt::CaseInsensitive) == 0) {
                section = QString::fromLatin1(h.Section);
                key = QString::fromLatin1(h.Key);
            }
    }
    if (!key.isEmpty() && FHelper) FHelper->ReadWideString(section, key, hint, hint);
    hint.remove(u'&');
    if (name == QLatin1String("TBMacroPlay") && !FMacroName.isEmpty()) hint += QStringLiteral(" (") + FMacroName + u')';
    return hint;
}

// ---- menu search

void TMainForm::FitMenuSearchBox() {
    if (!txtMenuSearch || !menuBar()) return;
    // The titles need up to the right end of the last one (the bar gives every title its place, shown or not);
    // the box gives up width, down to a small one, before a title goes behind the bar's extension button.
    int titles = 0;
    for (QAction* a : menuBar()->actions())
        if (a->isVisible() && a->menu()) {
            const QRect r = menuBar()->actionGeometry(a);
            titles = std::max(titles, isRightToLeft() ? menuBar()->width() - r.left() : r.right() + 1);
        }
    const int wanted = 200, smallest = 100;
    const int room = menuBar()->width() - titles - 12;
    const int width = std::clamp(room, smallest, wanted);
    if (txtMenuSearch->width() == width) return;
    txtMenuSearch->setFixedWidth(width);
    LayoutMenuBarCorner();
}

void TMainForm::BuildMenuSearchBox() {
    // The menu bar sizes its corner from the corner widget's size hint: a small panel around the box gives it the
    // box's width.
    auto* corner = new QWidget(menuBar());
    corner->setObjectName(QStringLiteral("MenuSearchPanel"));
    auto* cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 1, 4, 1);
    txtMenuSearch = new QLineEdit(corner);
    txtMenuSearch->setObjectName(QStringLiteral("txtMenuSearch"));
    txtMenuSearch->setPlaceholderText(QStringLiteral("Search"));
    txtMenuSearch->setClearButtonEnabled(true);
    txtMenuSearch->setFixedWidth(200);
    txtMenuSearch->setContextMenuPolicy(Qt::CustomContextMenu);
    cornerLayout->addWidget(txtMenuSearch);
    menuBar()->setCornerWidget(corner, Qt::TopRightCorner);
    menuBar()->installEventFilter(new TMenuBarFitFilter(this, corner));
    txtMenuSearch->installEventFilter(new TMenuSearchBoxFilter(this, txtMenuSearch));
    connect(txtMenuSearch, &QLineEdit::textChanged, this, [this] { txtMenuSearchChange(); });

    popAppSearchMenu = new QMenu(this);
    popAppSearchMenu->setObjectName(QStringLiteral("popAppSearchMenu"));
    struct TCategory {
        const char* Item;
        const char* Caption;
        const char* Section;
        const char* Key;
        const char* Setting;
        bool SeparatorAfter;
    };
    static const TCategory categories[] = {
        {"maRecent", "Recent", "Menu", "10045", "AppSearchRecent", true},
        {"maFiles", "Recent files", "Home", "006", "AppSearchFiles", false},
        {"maProjects", "Recent projects", "Home", "005", "AppSearchProjects", false},
        {"maSessions", "Recent sessions", "Home", "028", "AppSearchSessions", true},
        {"maFileManager", "File manager", "Menu", "10047", "AppSearchFM", true},
        {"maAddons", "Addons", "Addons", "002", "AppSearchAddons", false},
        {"maThemes", "Theme manager", "Addons", "074", "AppSearchThemes", false},
        {"maOptions", "Options", "Options EditMisc", "105", "AppSearchOptions", false},
        {"maHelp", "Help", "Buttons", "102", "AppSearchHelp", false},
        {"maOnline", "Online", "Menu", "10048", "AppSearchOnline", false}};
    for (const TCategory& c : categories) {
        QAction* a = popAppSearchMenu->addAction(QString::fromLatin1(c.Caption));
        a->setObjectName(QString::fromLatin1(c.Item));
        a->setCheckable(true);
        a->setChecked(SettingsIni->ReadBool(QStringLiteral("EditorMisc"), QString::fromLatin1(c.Setting), true));
        a->setProperty(kSectionProp, QString::fromLatin1(c.Section));
        a->setProperty(kKeyProp, QString::fromLatin1(c.Key));
        // Two items have no English default of their own.
        a->setProperty(kDefaultProp, QString::fromLatin1(c.Section) == QLatin1String("Addons") ? QString() : QString::fromLatin1(c.Caption));
        const QString setting = QString::fromLatin1(c.Setting);
        connect(a, &QAction::triggered, this, [a, setting] {
            SettingsIni->WriteBool(QStringLiteral("EditorMisc"), setting, a->isChecked());
        });
        if (c.SeparatorAfter) popAppSearchMenu->addSeparator();
    }
    connect(popAppSearchMenu, &QMenu::aboutToShow, this, [this] { popAppSearchMenuPopup(); });
    connect(txtMenuSearch, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        const QPoint at = txtMenuSearch->mapToGlobal(Pos);
        if (OnPopup) {
            popAppSearchMenuPopup();
            OnPopup(popAppSearchMenu, at);
        } else {
            popAppSearchMenu->popup(at);
        }
    });
    FMenuSearchAutoHide = SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("AutoHideMenuSearch"), false);
}

void TMainForm::popAppSearchMenuPopup() {
    // The captions are language texts, set each time the menu opens; an item without a text keeps none.
    for (QAction* a : popAppSearchMenu->actions()) {
        const QString key = a->property(kKeyProp).toString();
        if (key.isEmpty() || !FHelper) continue;
        QString text;
        FHelper->ReadWideString(a->property(kSectionProp).toString(), key, a->property(kDefaultProp).toString(), text);
        a->setText(text.isEmpty() ? a->text() : text);
    }
}

TMenuSearchForm* TMainForm::MenuSearchForm() {
    if (ProgramClosing()) return nullptr;
    if (!FMenuSearchForm) {
        FMenuSearchForm = new TMenuSearchForm(this);
        FMenuSearchForm->OnLanguageText = [this](const QString& S, const QString& K, const QString& D) {
            return FHelper ? FHelper->ReadText(S, K, D) : D;
        };
        FMenuSearchForm->OnCategoryOn = [this](const QString& Key) {
            static const QHash<QString, QString> items = {
                {QStringLiteral("AppSearchRecent"), QStringLiteral("maRecent")},
                {QStringLiteral("AppSearchFiles"), QStringLiteral("maFiles")},
                {QStringLiteral("AppSearchProjects"), QStringLiteral("maProjects")},
                {QStringLiteral("AppSearchSessions"), QStringLiteral("maSessions")},
                {QStringLiteral("AppSearchFM"), QStringLiteral("maFileManager")},
                {QStringLiteral("AppSearchAddons"), QStringLiteral("maAddons")},
                {QStringLiteral("AppSearchThemes"), QStringLiteral("maThemes")},
                {QStringLiteral("AppSearchOptions"), QStringLiteral("maOptions")},
                {QStringLiteral("AppSearchHelp"), QStringLiteral("maHelp")},
                {QStringLiteral("AppSearchOnline"), QStringLiteral("maOnline")}};
            if (!popAppSearchMenu) return true;
            for (QAction* x : popAppSearchMenu->actions())
                if (x->objectName() == items.value(Key)) return x->isChecked();
            return true;
        };
        FMenuSearchForm->OnMainPage = [this] { return ElMainPageControl ? ElMainPageControl->currentIndex() : -1; };
        // The file manager's commands while its page is shown and ticked in the View menu.
        FMenuSearchForm->OnFileManagerItems = [this] {
            QAction* view = MenuItem(QStringLiteral("ViewMainFC"));
            return OnFileManagerMenuItems && view && view->isChecked() ? OnFileManagerMenuItems() : QList<QAction*>();
        };
        FMenuSearchForm->OnStartPageList = [this](int Group) {
            QAction* view = MenuItem(QStringLiteral("ViewMainHome"));
            return OnStartPageRecentList && view && view->isChecked() ? OnStartPageRecentList(Group) : QStringList();
        };
        FMenuSearchForm->OnRunStartPage = [this](int Group, const QString& Line) {
            if (OnStartPageRecentRun) OnStartPageRecentRun(Group, Line);
        };
        FMenuSearchForm->OnOpenAddons = [this](int Page) { OpenAddons(Page); };
        FMenuSearchForm->OnOpenThemes = [this](int Page) {
            // The theme manager starts on the page stored for it.
            SettingsIni->WriteInteger(QStringLiteral("Window"), QStringLiteral("ThemeManagerPage"), Page);
            mEnvironmentThemesClick();
        };
        FMenuSearchForm->OnToolbarImage = [this](int Index) { return ToolbarListImage(Index); };
        FMenuSearchForm->OnToolbarImageSize = [this] { return FToolbarImageList.ImageSize; };
        FMenuSearchForm->OnItemIcon = [this](QAction* Item) {
            if (!Item->icon().isNull()) return Item->icon();
            const QString bound = Item->property(kBoundProp).toString();
            QAction* command = bound.isEmpty() ? nullptr : FindAction(bound);
            return command ? command->icon() : QIcon();
        };
        FMenuSearchForm->OnFileTypeIcon = [this](const QString& FileName) {
            return FileTypeIcon(FileName, FFileTypeImageSize);
        };
        FMenuSearchForm->OnBeforeMenu = [this](QMenu* Menu) {
            if (FHelper && Menu) FHelper->RunMenuTextRoutine(Menu->objectName());
            ApplyMenuLanguage(Menu);
        };
        FMenuSearchForm->OnOptionEntries = [this] {
            QStringList entries;
            if (!FOptions) return entries;
            TElWideStringList& index = FOptions->FunctionList();
            for (std::int64_t i = 0; i < index.Count(); ++i) entries << index.Get(i);
            return entries;
        };
        FMenuSearchForm->OnRunOption = [this](const QString& Entry) {
            const TFindInfo* info = FOptions ? FOptions->EntryInfo(Entry) : nullptr;
            if (!info) return;
            FOptions->FSearchInfo = *info;
            OptionsSettingsClick();
        };
        FMenuSearchForm->OnShowHelp = [this](const QString& Topic, int Context) {
            if (OnShowHelp) OnShowHelp(Topic, Context);
        };
        FMenuSearchForm->OnOpenAddress = [this](const QString& Address) {
            if (OnOpenAddress) OnOpenAddress(Address);
            else QDesktopServices::openUrl(QUrl(Address));
        };
        FMenuSearchForm->OnMessage = [this](const QString& Text) {
            if (OnShowMessage) OnShowMessage(Text);
            else ShowMessage(Text);
        };
        FMenuSearchForm->OnRowClicked = [this] {
            txtMenuSearch->clear();
            txtMenuSearchExit();
            FMenuSearchForm->RunItem(false);
        };
    }
    return FMenuSearchForm;
}

void TMainForm::OpenAddons(int Page) {
    if (OnOpenAddonsPage) OnOpenAddonsPage(Page);
}

QIcon TMainForm::ToolbarListImage(int Index) const { return ToolbarImage(Index); }

void TMainForm::txtMenuSearchChange() {
    TMenuSearchForm* form = MenuSearchForm();
    if (!form) return;
    const QString text = txtMenuSearch->text();
    if (text.isEmpty()) {
        form->hide();
        return;
    }
    if (!form->isVisible()) {
        const QPoint bottomRight = txtMenuSearch->mapToGlobal(QPoint(txtMenuSearch->width(), txtMenuSearch->height()));
        form->move(bottomRight.x() - form->width(), bottomRight.y());
        form->show();
    }
    form->UpdateList(text);
    txtMenuSearch->setFocus();
    // With tracing on, what Return would run now, so that a test types and confirms on what the list shows.
    if (TraceMode > 0)
        WriteDebugTrace(QStringLiteral("Menu search | Text=%1 | Rows=%2 | Selected=%3")
                            .arg(text)
                            .arg(form->RowCount())
                            .arg(form->RowText(form->SelectedRow())));
}

void TMainForm::txtMenuSearchMouseDown() {
    TMenuSearchForm* form = MenuSearchForm();
    if (!form) return;
    QList<QMenu*> menus;
    for (const char* n : {"FileMenu", "EditMenu", "SearchMenu", "ViewMenu", "FormatMenu", "ProjectMenu", "HtmlMenu",
                          "OptionsMenu", "ToolsMenu", "MacrosMenu", "ScriptMenu", "WindowMenu", "HelpMenu"})
        menus << Menu(QString::fromLatin1(n));
    // The enabled states as the menus would show them.
    FActionList->UpdateAll();
    if (TQvAction* check = FActionList->Find(QStringLiteral("CheckMenusAction"))) FActionList->Update(check);
    form->FillMenuList(menus, GetUserDataFolder());
    OptionDialog()->FillFunctionList();
}

void TMainForm::txtMenuSearchExit() {
    if (!FMenuSearchForm || !FMenuSearchForm->isVisible()) return;
    txtMenuSearch->blockSignals(false);
    txtMenuSearch->clear();
    if (TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr)
        if (memo->isVisible() && memo->isEnabled()) memo->setFocus();
    if (FMenuSearchAutoHide) txtMenuSearch->hide();
}

bool TMainForm::txtMenuSearchKeyDown(QKeyEvent* Key) {
    TMenuSearchForm* form = MenuSearchForm();
    if (!form) return false;
    const int rows = form->RowCount(), row = form->SelectedRow();
    switch (Key->key()) {
    case Qt::Key_Down:
        if (rows > 0 && row < rows - 1) form->SetSelectedRow(row + 1);
        return true;
    case Qt::Key_Up:
        if (rows > 0 && row > 0) form->SetSelectedRow(row - 1);
        return true;
    case Qt::Key_Escape:
        txtMenuSearchExit();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Key->modifiers() & Qt::ShiftModifier) {
            form->RunItem(true);
        } else {
            // Leaving clears the box and the list: the row to run is taken first.
            const int selected = form->SelectedRow();
            const bool visible = form->isVisible();
            if (visible) {
                txtMenuSearch->blockSignals(true);
                txtMenuSearchExit();
                txtMenuSearch->blockSignals(false);
                form->SetSelectedRow(selected);
                form->RunItem(false);
                form->hide();
            }
        }
        return true;
    default:
        return false;
    }
}

void TMainForm::FindCommandActionExecute() {
    if (!txtMenuSearch) return;
    txtMenuSearch->show();
    txtMenuSearch->setFocus(Qt::ShortcutFocusReason);
    txtMenuSearchMouseDown();
    // With tracing on: whether typed keys reach the box now.
    if (TraceMode > 0)
        WriteDebugTrace(QStringLiteral("Menu search | Focus=%1").arg(QApplication::focusWidget() == txtMenuSearch ? 1 : 0));
}

// ---- layouts, clip shortcuts, keyboard code page

void TMainForm::LoadLayoutsToMenu() {
    QMenu* layouts = Menu(QStringLiteral("mLayouts"));
    QAction* divider = MenuItem(QStringLiteral("LayoutDivider"));
    if (!layouts || !divider) return;
    const QList<QAction*> items = layouts->actions();
    const int at = int(items.indexOf(divider));
    if (at < 0) return;
    for (int i = at + 1; i < items.size(); ++i) {
        layouts->removeAction(items[i]);
        items[i]->deleteLater();
    }
    const QDir dir(GetUserDataFolder() + QStringLiteral("/Layouts"));
    int n = 0;
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        ++n;
        if (name.startsWith(u'_')) continue;
        const QString title = QFileInfo(name).completeBaseName();
        QAction* a = layouts->addAction(title);
        a->setProperty("FTitle", title);
        a->setProperty("FPath", dir.filePath(name));
        a->setProperty("FId", QStringLiteral("-5"));
        a->setProperty("Tag", n);
        connect(a, &QAction::triggered, this, [this, a] { FHelper->SetLayoutFromFile(a->property("FPath").toString()); });
    }
}

void TMainForm::LoadClipShortcuts() {
    // The clip library's one reader of Keys.txt; the action keeps the line's number. Run again after every
    // change of the library: the actions of lines that are gone lose their keys, so no key is held twice.
    for (TQvAction* a : FActionList->Actions())
        if (a->Tag == -3) {
            a->ShortCut = 0;
            a->SetShortCuts(0, {});
        }
    for (const TClipKeyLine& line : Clips::ReadKeysFile(GetUserDataFolder() + QStringLiteral("/Data/Clips/Keys.txt"))) {
        const QString name = QStringLiteral("ClipAction%1").arg(line.LineIndex);
        TQvAction* a = FActionList->Find(name);
        if (!a) {
            a = FActionList->Add(name, QStringLiteral("Clips"), QString(), QKeySequence(), {});
            addAction(a);
        }
        a->Tag = -3;
        a->Category = QStringLiteral("Clips");
        a->setToolTip(line.Folder ? QStringLiteral("ClipFolder") : QStringLiteral("TextClip"));
        a->ShortCut = KeyTextToShortCut(line.Key);
        a->setShortcut(ShortCutToKeys(a->ShortCut));
        a->OnUpdate = {};
        a->OnExecute = [this, a] { TextClipShortcut(a->shortcut()); };
        a->setEnabled(true);
    }
    FActionList->InvalidateIdleList();
}

void TMainForm::TextClipShortcut(const QKeySequence& Value) {
    // A hook (tests) takes the key instead of the clip library.
    if (OnClipFromShortcut)
        OnClipFromShortcut(Value);
    else
        ClipFromShortcut(Value);
}

void TMainForm::UpdateKeyboardCodePage() {
    // The input language's locale stands for the keyboard layout's language.
    const QLocale input = QGuiApplication::inputMethod() ? QGuiApplication::inputMethod()->locale() : QLocale::system();
    const int cp = CodePagesForLocale(input).Ansi;
    FKeyboardCodePage = cp > 0 ? cp : GetACP();
}

// ---- small commands

void TMainForm::FileExitClick() {
    if (FMacroRecording) {
        // A recording that refuses to stop keeps the program running.
        if (!OnStopMacroRecording || !OnStopMacroRecording()) return;
        FMacroRecording = false;
    }
    close();
}

void TMainForm::FormKeyDown(QKeyEvent* Key) {
    // The hidden find list comes with its owner. Esc in the search results closes their panel; a dropped-down box
    // of the search window holds the focus itself, so the key never reaches here then.
    const Qt::KeyboardModifiers mods = Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    if (mods != Qt::NoModifier || Key->key() != Qt::Key_Escape || !BottomPanelSearch || !BottomPanelSearch->isVisible()) return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == BottomPanelSearch || BottomPanelSearch->isAncestorOf(focus))) ViewSearchPanelClick();
}

void TMainForm::FormKeyUp() { FCloseActionKeyDown = false; }

void TMainForm::ExpressionEvaluatorGetValue(const QString& Name, double& Value, bool& Error) {
    Value = 0;
    Error = false;
    const QString prompt = Name + QStringLiteral(" = ?");
    QString answer;
    // The window's own input box, so that its hook answers as for every other prompt.
    if (OnInputValue) answer = OnInputValue(prompt);
    else ShowInputBox(QString(), prompt, answer, false);
    bool ok = false;
    const double v = QLocale().toDouble(answer.trimmed(), &ok);
    if (ok) Value = v;
    else Error = true;
}

void TMainForm::SetWindowFocus(QWidget* Window) {
    if (!Window) return;
    Window->raise();
    Window->activateWindow();
}

QString TMainForm::TraceOptionsText() const {
    const QString line(30, u'-');
    auto b = [](bool v) { return v ? QStringLiteral("-1") : QStringLiteral("0"); };
    auto checked = [this](const char* Name) {
        QAction* a = MenuItem(QString::fromLatin1(Name));
        return a && a->isChecked();
    };
    QString s = line + QStringLiteral(" Options\n") + line + u'\n';
    auto row = [&](const char* Label, bool Value) { s += u' ' + QString::fromLatin1(Label) + QStringLiteral(" = ") + b(Value) + u'\n'; };
    row("ClipForm", false);
    row("CodeExplorerForm", false);
    row("View editbar", checked("ViewLeftEditorBar") || (FActionList->Find(QStringLiteral("ToggleEditorToolbarAction")) &&
                                                          FActionList->Find(QStringLiteral("ToggleEditorToolbarAction"))->isChecked()));
    row("Maximized", isMaximized());
    row("Minimized", isMinimized());
    row("View home tab", checked("ViewMainHome"));
    row("View Edge tab", checked("ViewMainPreviewEdge"));
    row("View File Commander tab", checked("ViewMainFC"));
    row("View Exp1 tab", checked("ViewExplorerPanel1"));
    row("View Exp2 tab", checked("ViewExplorerPanel2"));
    row("View Project tab", checked("ViewProjectPanel"));
    row("View Clips tab", checked("ViewClipsPanel"));
    row("View Convert tab", checked("ViewConvertPanel"));
    row("View FTP tab", checked("ViewFTPPanel"));
    row("View Code explorer tab", checked("ViewCodeExplorerPanel"));
    row("View sites tab", checked("ViewSitesPanel"));
    row("View Cmd prompt tab", checked("ViewCmdPromptPanel"));
    row("Assigned search form", FSearchForm != nullptr);
    if (FSearchForm && FindBarVisible()) row("Search form visible", true);
    row("Right page control", false);
    s += line + u'\n';
    return s;
}
