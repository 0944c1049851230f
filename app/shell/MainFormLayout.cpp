// The saved window layout: the keys of the bars, pages, panels, find bar and placement in the settings file,
// the named-layout backup of "Save layout", opening a named layout, and the bottom panels' menu checks.
#include "MainForm.h"
#include "platform/ScreenFit.h"
#include "MainFormHelper.h"

#include "DataFolder.h"
#include "Trace.h"

#include "common/MemIni.h"
#include "platform/Exception.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "DockPanels.h"

#include <QDockWidget>
#include <QTabWidget>
#include <QToolBar>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScreen>

#include <cmath>

namespace {

// The command line's compare switch: "/compare" or "-compare", case ignored.
bool HasCompareSwitch(const QStringList& Arguments) {
    // The length test comes first: it keeps a[0] off an empty argument and rejects longer ones, so
    // "-COMPARE" (8 characters) matches and "/compare2" (9) does not.
    for (const QString& a : Arguments)
        if (a.size() == 8 && (a[0] == u'/' || a[0] == u'-') && a.mid(1).compare(QStringLiteral("compare"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Each name serves twice in SaveLayout: as the key under Customize and as the item whose tick is
// stored there. Changing one here changes both.
const char* const kPanelKeys[] = {"ViewCodeExplorerPanel", "ViewFTPPanel",     "ViewClipsPanel",
                                  "ViewProjectPanel",      "ViewExplorerPanel2", "ViewExplorerPanel1",
                                  "ViewConvertPanel",      "ViewSitesPanel",   "ViewCmdPromptPanel"};

}  // namespace

int TMainForm::MonitorDPI() const {
    if (FDpiOverride > 0) return FDpiOverride;
    const QScreen* s = screen();
    return s ? int(std::lrint(s->logicalDotsPerInch())) : 96;
}

// Puts the state into SettingsIni but does not call UpdateFile, so getting it to disk is left to
// the caller. With Closing false it also renews the _backup layout at the end.
void TMainForm::SaveLayout(bool Closing) {
    if (!SettingsIni) return;
    TMemIniFileW& ini = *SettingsIni;
    const QString w = QStringLiteral("Window"), c = QStringLiteral("Customize");
    // 1.
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral(">SaveLayout()"));
    DebugList().append(QStringLiteral("### SaveLayout()"));
    // 2. - 3.
    SaveClipPanelState();
    SaveCodeExplorerLayout(ini);
    // 4. Editor toolbar, window state, pages, bars and panels.
    auto checked = [this](const QString& Name) {
        // The menu is asked first, then the action list. A name found in neither counts as
        // unticked, so a negated key such as DoNotShowStart is then written as true.
        const QAction* a = MenuItem(Name);
        if (!a) a = FActionList->Find(Name);
        return a && a->isChecked();
    };
    ini.WriteInteger(w, QStringLiteral("LeftEditorToolbarAlign"), FHelper->AlignEditorToolbar());
    ini.WriteBool(w, QStringLiteral("LeftEditorToolbar"), checked(QStringLiteral("ToggleEditorToolbarAction")));
    ini.WriteBool(w, QStringLiteral("Maximized"), isMaximized());
    ini.WriteBool(w, QStringLiteral("Minimized"), isMinimized());
    // This key and DoNotShowPublish store the opposite of the tick, while ShowPreview between them
    // stores the tick itself.
    ini.WriteBool(c, QStringLiteral("DoNotShowStart"), !checked(QStringLiteral("ViewMainHome")));
    ini.WriteBool(c, QStringLiteral("ShowPreview"), checked(QStringLiteral("ViewMainPreviewEdge")));
    ini.WriteBool(c, QStringLiteral("DoNotShowPublish"), !checked(QStringLiteral("ViewMainFC")));
    ini.WriteBool(c, QStringLiteral("ShowMainToolbar"), checked(QStringLiteral("ToggleToolbarAction")));
    for (const char* k : kPanelKeys) ini.WriteBool(c, QString::fromLatin1(k), checked(QString::fromLatin1(k)));
    ini.WriteBool(c, QStringLiteral("ViewQuickbar"), checked(QStringLiteral("ToggleUserToolbarAction")));
    // 5.
    TraceStep(QStringLiteral("SaveLayout() - Save find bar settings!"));
    const TSearchForm* find = FSearchForm;
    int bar = 0;
    // The codes are 0 for no visible bar, 1 for find only, 2 for the remaining case and 3 for find
    // in files. FindInFiles is tested first, so it wins if FindOnly is true as well.
    if (find && FindBarVisible()) bar = find->FindInFiles() ? 3 : find->FindOnly() ? 1 : 2;
    ini.WriteInteger(c, QStringLiteral("FindReplaceBar"), bar);
    // 6.
    if (!HasCompareSwitch(FArguments) && FDocuments)
        ini.WriteBool(w, QStringLiteral("Dual document view"), FDocuments->IsDocumentViewVisible(1));
    // 7. The normal rectangle; sizes in device pixels at 96 dpi, which a start at any scale factor reads alike.
    TraceStep(QStringLiteral("SaveLayout() - Save main window height and pos!"));
    // While the window is maximized, minimized or full screen, geometry() describes that state.
    // Storing it would lose the size the window returns to.
    const QRect normal = isMaximized() || isMinimized() || isFullScreen() ? normalGeometry() : geometry();
    const int dpi = MonitorDPI();
    const double ratio = devicePixelRatioF();
    // Left and Top go in as Qt reports them; only the height and width pass through StoredLength.
    ini.WriteInteger(w, QStringLiteral("Left"), normal.left());
    ini.WriteInteger(w, QStringLiteral("Top"), normal.top());
    // The height is kept unless it changed by more than 10 since the first show, both sides scaled alike.
    const int height = ScreenFit::StoredLength(normal.height(), dpi, ratio);
    // The first height is converted with the current dpi and ratio, so a change of scale alone
    // does not count as a resize. With 700 at first, a height of 710 differs by exactly 10 and
    // leaves the key alone, while 711 is written.
    const int firstHeight = ScreenFit::StoredLength(FHelper->FHeight, dpi, ratio);
    if (std::abs(height - firstHeight) > 10) ini.WriteInteger(w, QStringLiteral("Height"), height);
    ini.WriteInteger(w, QStringLiteral("Width"), ScreenFit::StoredLength(normal.width(), dpi, ratio));
    // 8.
    if (!Closing) {
        TraceBoth(QStringLiteral("SaveLayout() - Save layout to file!"), QStringLiteral("SaveLayout() - Save layout file!"));
        // BackupLayoutToFile returns at once while this flag is set. Without the reset, a second
        // save in the same run would keep the earlier backup.
        FHelper->FLayoutSaved = false;
        FHelper->BackupLayoutToFile();
    }
    // 9.
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral("SaveLayout() - DONE!"));
    DebugList().append(QStringLiteral("SaveLayout() - DONE!"));
    DebugList().append(QString());
}

namespace {

// The panels of a layout's [Sidebar]: key, View item, dock panel, read default; in the loader's order.
struct TLayoutPanel {
    const char* Key;
    // Looked up with MenuItem first and then FindAction, so it may name a menu item or an action.
    const char* Item;
    const char* Panel;
    // Used by the loader when the key is missing from the file. The writer does not use it: it
    // stores false for an item that cannot be found.
    bool Default;
};
// The writer reaches these rows by key through kLayoutWriteOrder, so a new panel needs its key in
// both tables. With a row here alone it would be read but not written.
const TLayoutPanel kLayoutPanels[] = {
    {"ShowDocumentList", "ViewDocumentsPanel", "SidePanelDocuments", true},
    {"ShowCodeExplorer", "ViewCodeExplorerPanel", "SidePanelCodeExplorer", true},
    {"ShowFTP", "ViewFTPPanel", "SidePanelFTP", true},
    {"ShowUser", "ViewClipsPanel", "SidePanelClips", true},
    {"ShowClipboardHistory", "ViewClipboardHistoryPanel", "PanelClipboardHistory", false},
    {"ShowProject", "ViewProjectPanel", "SidePanelProject", true},
    {"ShowProjectTodo", "ViewProjectTodo", "panelProjectTodo", false},
    {"ShowExp2", "ViewExplorerPanel2", "SidePanelExplorer2", true},
    {"ShowExp1", "ViewExplorerPanel1", "SidePanelExplorer1", true},
    {"ShowBookmarks", "ViewBookmarkPanel", "SidePanelBookmarks", true},
    {"ShowConvert", "ViewConvertPanel", "SidePanelConvert", true},
    {"ShowSites", "ViewSitesPanel", "SidePanelSites", true},
    {"ShowFindReferences", "ViewPanelFindReferences", "PanelLSPFindReferences", true},
    {"ShowDocumentSymbols", "ViewDocumentSymbolsPanel", "PanelDocumentSymbols", true},
    {"ShowDiagnostics", "ViewDiagnosticsPanel", "PanelDiagnostics", true},
    {"ShowTerminal", "ViewCmdPromptPanel", "PanelCmdPrompt", false},
};
// The writer's order of the same keys.
const char* const kLayoutWriteOrder[] = {"ShowCodeExplorer", "ShowDocumentList", "ShowFTP",  "ShowUser",
                                         "ShowClipboardHistory", "ShowProject", "ShowProjectTodo", "ShowExp2",
                                         "ShowExp1", "ShowBookmarks", "ShowConvert", "ShowSites",
                                         "ShowFindReferences", "ShowDocumentSymbols", "ShowDiagnostics", "ShowTerminal"};

// Compares the text of the keys, since equal literals need not share an address. The result points
// into the static table, or is null for an unknown key, which the writer skips.
const TLayoutPanel* LayoutPanel(const char* Key) {
    for (const TLayoutPanel& p : kLayoutPanels)
        if (qstrcmp(p.Key, Key) == 0) return &p;
    return nullptr;
}

// Copies Source over Target; the old target goes first (QFile::copy does not overwrite). False when Source is
// missing or the copy fails; the target is then left as it was where possible.
bool CopyOver(const QString& Source, const QString& Target) {
    if (!QFileInfo(Source).isFile()) return false;
    // The copy is made under a temporary name beside the target, so a copy that fails halfway
    // leaves the old target untouched.
    const QString part = Target + QStringLiteral(".part~");
    // A part file left by an interrupted run would make QFile::copy fail, as it does not
    // overwrite.
    QFile::remove(part);
    if (!QFile::copy(Source, part)) return false;
    // QFile::rename does not overwrite either, so the old target has to go first. It goes only
    // once the complete copy exists.
    QFile::remove(Target);
    return QFile::rename(part, Target);
}

}  // namespace

// While FLayoutSaved is set the existing backup stands. Opening several layouts in a row therefore
// keeps the state from before the first one, and that is what RestoreLayoutFromFile brings back.
void TMainFormHelper::BackupLayoutToFile() {
    // 1.
    if (FLayoutSaved) return;
    // 2.
    const QString data = GetUserDataFolder();
    const QString folder = data + QStringLiteral("/Layouts");
    QDir().mkpath(folder);
    // 3. - 4. The flags of the moment, the dock layout of the file the run started with.
    SaveLayoutToFile(folder + QStringLiteral("/_backup.txt"));
    // Must follow SaveLayoutToFile, which for "_backup.txt" has just written the live dock state
    // to this same "_backup.xml". The copy replaces it; if Data/DockLayout.xml is missing, the
    // live state stays.
    CopyOver(data + QStringLiteral("/Data/DockLayout.xml"), folder + QStringLiteral("/_backup.xml"));
    // 5.
    FLayoutSaved = true;
}

// A layout is a pair of files: the flags and sizes in FileName, and the docks in an .xml of the
// same base name. The .xml goes to the Layouts folder even when FileName lies elsewhere.
void TMainFormHelper::SaveLayoutToFile(const QString& FileName) {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || FileName.isEmpty()) return;
    // 1. - 2.
    const QFileInfo info(FileName);
    // mkdir makes just the last folder of the path, whereas mkpath below also makes missing
    // parents.
    QDir().mkdir(info.absolutePath());
    const QString layouts = GetUserDataFolder() + QStringLiteral("/Layouts");
    QDir().mkpath(layouts);
    // completeBaseName drops only the last suffix, so "my.wide.txt" is paired with "my.wide.xml".
    // SetLayoutFromFile builds the name in the same way, and the two must stay alike.
    const QString dockFile = layouts + u'/' + info.completeBaseName() + QStringLiteral(".xml");
    // 3.
    CopyOver(GetUserDataFolder() + QStringLiteral("/Data/DockLayout.xml"), layouts + QStringLiteral("/_backup.xml"));
    // 4.
    QString error;
    // A failed dock save is reported but does not stop the method; the flags are still written.
    if (form->LMDDockManager1 && !form->LMDDockManager1->SaveToFile(dockFile, error))
        form->ShowError(error);
    // 5. A fresh file in the writer's order.
    QFile::remove(FileName);
    TMemIniFileW ini(FileName, 1200);
    // Unlike the lookup in SaveLayout, a name that is not found takes the caller's default: true
    // for the main pages and bars, false for the panels.
    auto checked = [form](const QString& Name, bool Default) {
        const QAction* a = form->MenuItem(Name);
        if (!a) a = form->FindAction(Name);
        return a ? a->isChecked() : Default;
    };
    const QString m = QStringLiteral("Main"), sb = QStringLiteral("Sidebar"), w = QStringLiteral("Window");
    ini.WriteBool(m, QStringLiteral("ShowStart"), checked(QStringLiteral("ViewMainHome"), true));
    ini.WriteBool(m, QStringLiteral("ShowPreview"), checked(QStringLiteral("ViewMainPreviewEdge"), true));
    ini.WriteBool(m, QStringLiteral("ShowFileCommander"), checked(QStringLiteral("ViewMainFC"), true));
    ini.WriteBool(m, QStringLiteral("ShowMainToolbar"), checked(QStringLiteral("ToggleToolbarAction"), true));
    for (const char* k : kLayoutWriteOrder)
        if (const TLayoutPanel* p = LayoutPanel(k)) ini.WriteBool(sb, QLatin1String(k), checked(QLatin1String(p->Item), false));
    ini.WriteBool(QStringLiteral("DocumentTabs"), QStringLiteral("Show"), checked(QStringLiteral("ViewDocumentTabs"), true));
    // isVisibleTo asks whether the bar would show if the editor page did, so it still counts as
    // shown while another main page is in front.
    ini.WriteBool(QStringLiteral("Quickbar"), QStringLiteral("Show"),
                  form->etPageControl && form->etPageControl->isVisibleTo(form->FEditorPage));
    ini.WriteInteger(w, QStringLiteral("LeftEditorToolbarAlign"), AlignEditorToolbar());
    ini.WriteBool(w, QStringLiteral("LeftEditorToolbar"), checked(QStringLiteral("ToggleEditorToolbarAction"), true));
    ini.WriteBool(w, QStringLiteral("Maximized"), form->isMaximized());
    ini.WriteBool(w, QStringLiteral("Minimized"), form->isMinimized());
    const QRect normal = form->isMaximized() || form->isMinimized() ? form->normalGeometry() : form->geometry();
    // Height and width are stored unscaled, unlike in SaveLayout, because SetLayoutFromFile hands
    // them straight to resize().
    ini.WriteInteger(w, QStringLiteral("Height"), normal.height());
    ini.WriteInteger(w, QStringLiteral("Width"), normal.width());
    try {
        ini.UpdateFile();
    } catch (const Exception&) {
        form->ShowError(form->LanguageText(QStringLiteral("Messages"), QStringLiteral("CannotWriteFile"),
                                           QStringLiteral("This file could not be written:")) + u'\n' + FileName);
    }
    form->LoadLayoutsToMenu();
}

// The backup comes before the first change, as it records the state to return to. When
// RestoreLayoutFromFile is the caller, FLayoutSaved is already set, so the backup is skipped and
// the file about to be read is not overwritten.
void TMainFormHelper::SetLayoutFromFile(const QString& FileName) {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || FileName.isEmpty() || ::ProgramClosing || ClosingFlag) return;
    // 1.
    BackupLayoutToFile();
    // 2. A missing file reads as empty.
    TMemIniFileW ini(FileName, 1200);
    const QString data = GetUserDataFolder();
    const QString dockFile = data + QStringLiteral("/Layouts/") + QFileInfo(FileName).completeBaseName() + QStringLiteral(".xml");
    // 3. A missing dock file leaves the current one.
    QDir().mkpath(data + QStringLiteral("/Data"));
    CopyOver(dockFile, data + QStringLiteral("/Data/DockLayout.xml"));
    form->OpenDockSiteFile();
    const QString m = QStringLiteral("Main"), w = QStringLiteral("Window");
    // A name found in neither place is ignored, so a layout can still be applied when some items
    // do not exist.
    auto setCheck = [form](const QString& Name, bool Value) {
        QAction* a = form->MenuItem(Name);
        if (!a) a = form->FindAction(Name);
        if (a) a->setChecked(Value);
    };
    // 4. The preview tab: ShowPreviewIE of older files, else the key the writer writes.
    setCheck(QStringLiteral("ViewMainFC"), ini.ReadBool(m, QStringLiteral("ShowFileCommander"), true));
    setCheck(QStringLiteral("ViewMainHome"), ini.ReadBool(m, QStringLiteral("ShowStart"), true));
    // The older key wins when both are present: ShowPreviewIE=0 with ShowPreview=1 unticks the
    // preview. With neither, it is ticked.
    const bool preview = ini.ValueExists(m, QStringLiteral("ShowPreviewIE")) ? ini.ReadBool(m, QStringLiteral("ShowPreviewIE"), true)
                                                                              : ini.ReadBool(m, QStringLiteral("ShowPreview"), true);
    setCheck(QStringLiteral("ViewMainPreviewEdge"), preview);
    // Called once, after all three page ticks are set, so the tabs are not updated from a
    // half-applied state.
    form->UpdateMainPageTabs();
    // 5.
    const bool mainBar = ini.ReadBool(m, QStringLiteral("ShowMainToolbar"), true);
    setCheck(QStringLiteral("ToggleToolbarAction"), mainBar);
    // setChecked emits toggled but not triggered, so the bar's visibility is set here rather than
    // left to a click handler.
    if (form->ToolBar) form->ToolBar->setVisible(mainBar);
    // 6.
    TDockManager* site = form->LMDDockManager1.get();
    for (const TLayoutPanel& p : kLayoutPanels) {
        // A key missing from the file takes the row's default: without ShowTerminal the terminal
        // is hidden, without ShowFTP the FTP panel is shown.
        const bool show = ini.ReadBool(QStringLiteral("Sidebar"), QLatin1String(p.Key), p.Default);
        setCheck(QLatin1String(p.Item), show);
        QDockWidget* panel = form->DockPanel(QLatin1String(p.Panel));
        // The tick has been set by now, so an item follows the file even when its panel or the
        // dock manager does not exist.
        if (!site || !panel) continue;
        if (show) site->ShowPanel(panel);
        else site->SetPanelVisible(panel, false);
    }
    // 7.
    const bool quick = ini.ReadBool(QStringLiteral("Quickbar"), QStringLiteral("Show"), true);
    if (QAction* a = form->FindAction(QStringLiteral("ToggleUserToolbarAction"))) {
        a->setChecked(quick);
        // The QuickChecked property is kept equal to the tick. Both are written together here and
        // again below when the bar turns out to be empty.
        a->setProperty("QuickChecked", quick);
    }
    if (form->etPageControl) form->etPageControl->setVisible(quick);
    // A bar without visible tabs is not left open: with Show=1 and a count of 0, the tick set
    // above is taken back and the bar hidden.
    if (quick && QuickTabsVisible() == 0) {
        if (QAction* a = form->FindAction(QStringLiteral("ToggleUserToolbarAction"))) {
            a->setChecked(false);
            a->setProperty("QuickChecked", false);
        }
        if (form->etPageControl) form->etPageControl->hide();
    }
    // 8.
    SetAlignEditorToolbar(ini.ReadInteger(w, QStringLiteral("LeftEditorToolbarAlign"), 1));
    const bool editorBar = ini.ReadBool(w, QStringLiteral("LeftEditorToolbar"), true);
    // ViewEditorTB is not told which state is wanted, so it is called only when the bar's
    // visibility differs from the file's value.
    if (form->ElPanel1 && editorBar != form->ElPanel1->isVisibleTo(form->FEditorPage)) form->ViewEditorTB();
    // 9. The size, then the maximized state the writer stores.
    const bool maximized = ini.ReadBool(w, QStringLiteral("Maximized"), false);
    // Leaving the maximized state comes before the resize, so that the stored size applies to the
    // normal window.
    if (form->isMaximized() && !maximized) form->showNormal();
    // Each call changes one side and passes the other through as it is. An empty or missing file
    // gives 800 by 580.
    form->resize(ini.ReadInteger(w, QStringLiteral("Width"), 800), form->height());
    form->resize(form->width(), ini.ReadInteger(w, QStringLiteral("Height"), 580));
    // Maximizing comes last, so a window that was normal already has the stored size to return to.
    if (maximized && !form->isMaximized()) form->showMaximized();
}

void TMainFormHelper::RestoreLayoutFromFile() {
    const QString backup = GetUserDataFolder() + QStringLiteral("/Layouts/_backup.txt");
    // Both conditions are needed: while the flag is false, a _backup.txt found on disk is ignored.
    // The flag stays set afterwards, so the same backup can be restored again.
    if (FLayoutSaved && QFileInfo::exists(backup)) SetLayoutFromFile(backup);
}

void TMainFormHelper::SaveMainTabStatus() {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || !SettingsIni) return;
    auto checked = [form](const char* Item) {
        QAction* a = form->MenuItem(QLatin1String(Item));
        // An item that does not exist counts as ticked, the reverse of SaveLayout. Without
        // ViewMainHome, DoNotShowStart becomes false here and true there.
        return !a || a->isChecked();
    };
    const QString c = QStringLiteral("Customize");
    SettingsIni->WriteBool(c, QStringLiteral("DoNotShowStart"), !checked("ViewMainHome"));
    SettingsIni->WriteBool(c, QStringLiteral("ShowPreview"), checked("ViewMainPreviewEdge"));
    SettingsIni->WriteBool(c, QStringLiteral("DoNotShowPublish"), !checked("ViewMainFC"));
}

void TMainFormHelper::SaveSidebarTabStatus() {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || !SettingsIni) return;
    // This set differs from kPanelKeys: it has the documents and clipboard history panels, but not
    // the convert and command prompt ones.
    for (const char* n : {"ViewExplorerPanel1", "ViewExplorerPanel2", "ViewClipsPanel", "ViewClipboardHistoryPanel",
                          "ViewFTPPanel", "ViewProjectPanel", "ViewCodeExplorerPanel", "ViewDocumentsPanel", "ViewSitesPanel"}) {
        const QAction* a = form->MenuItem(QLatin1String(n));
        // The item's name is also the key, and a missing item is stored as false.
        SettingsIni->WriteBool(QStringLiteral("Customize"), QLatin1String(n), a && a->isChecked());
    }
}

// Returns an empty string when the dialog is cancelled, which both callers take as nothing to do.
QString TMainForm::ChooseLayoutFile(bool Save) {
    const QString folder = GetUserDataFolder() + QStringLiteral("/Layouts");
    QDir().mkpath(folder);
    // The handler replaces the dialog for opening and saving alike. It gets the folder, which
    // exists by now, but not the Save flag.
    if (OnChooseLayoutFile) return OnChooseLayoutFile(folder);
    TOpenSaveDialog& dlg = OpenSaveDialog();
    dlg.Init();
    dlg.InitialDir = folder;
    dlg.Filter = LanguageText(QStringLiteral("Messages"), QStringLiteral("LayoutFiles"), QStringLiteral("Layout files")) + QStringLiteral("|*.txt");
    dlg.SetDefaultExt(QStringLiteral(".txt"));
    const bool ok = Save ? dlg.ExecuteSave(this, false) : dlg.ExecuteOpen(this, false, false, false);
    return ok ? dlg.FileName : QString();
}

void TMainForm::OpenLayoutFromFileActionExecute() {
    const QString chosen = ChooseLayoutFile(false);
    if (!chosen.isEmpty()) FHelper->SetLayoutFromFile(chosen);
}

void TMainForm::SaveLayoutToFileActionExecute() {
    const QString chosen = ChooseLayoutFile(true);
    if (!chosen.isEmpty()) FHelper->SaveLayoutToFile(chosen);
}

void TMainForm::RestoreLayoutActionExecute() { FHelper->RestoreLayoutFromFile(); }

// Only the tick is changed here. As setChecked does not emit triggered, handlers connected to a
// click on the item do not run.
void TMainForm::BottomPanelMessageClose() {
    if (QAction* a = MenuItem(QStringLiteral("ViewMessagePanel"))) a->setChecked(false);
}

void TMainForm::BottomPanelSearchClose() {
    // The panel goes: its item and toggle are unticked.
    if (QAction* a = MenuItem(QStringLiteral("ViewSearchPanel"))) a->setChecked(false);
    // The search panel has a second tick in the action list. Both are cleared so that the menu
    // item and the toggle agree.
    if (QAction* t = FActionList->Find(QStringLiteral("ToggleSearchResultAction"))) t->setChecked(false);
}

void TMainForm::BottomPanelSymbolsClose() {
    if (QAction* a = MenuItem(QStringLiteral("ViewSymbolPanel"))) a->setChecked(false);
}
