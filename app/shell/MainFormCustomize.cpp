// The GUI-settings applier: the interface settings reach the running window in seventeen steps (palette, fonts,
// menus, recent lists, the tab groups and their tab rows, toolbars, colours, the per-file store, every editor,
// the dock site), and the toolbar and icon sizes for the monitor's resolution.
#include "MainForm.h"
#include "app/themes/ElementList.h"
#include "app/themes/ThemeProfiles.h"

#include "DataFolder.h"
#include "TimerPool.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/TabGroups.h"
#include "app/external/ExternalMemoForm.h"
#include "app/projects/ProjectForm.h"
#include "app/projects/ProjectTodo.h"
#include "app/projects/QvCEFormUnit.h"
#include "app/settings/OptionDialog.h"
#include "common/MemIni.h"
#include "common/QvMRUList.h"
#include "platform/ColorMath.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <cmath>
#include <tuple>

namespace MainFormCustomize {

const QString kCustomize = QStringLiteral("Customize");
const QString kEditorMisc = QStringLiteral("EditorMisc");

QColor Paint(TColor C) { return GuiSettings::IsPaintableColor(C) ? ColorToQColor(C) : QColor(); }

// The dots per inch of the primary screen, which the system font's size is given for.
int ScreenDpi() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? int(std::lrint(s->logicalDotsPerInch())) : 96;
}

void SetChecked(TMainForm& Form, const char* Name, bool Value) {
    if (TQvAction* a = Form.FindAction(QLatin1String(Name))) a->setChecked(Value);
    else if (QAction* item = Form.MenuItem(QLatin1String(Name))) item->setChecked(Value);
}

void SizeButtons(QToolBar* Bar, int W, int H, const QWidget* Except = nullptr) {
    if (!Bar) return;
    for (QToolButton* b : Bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (b == Except || b->objectName().startsWith(QLatin1String("qt_"))) continue;
        // A button that names its page keeps the width of its caption, and so does one that shows its caption for
        // want of a picture: squeezed to a picture's width it reads "cu".
        if (b->property("CaptionWidth").toBool() || b->toolButtonStyle() == Qt::ToolButtonTextOnly) {
            if (b->minimumWidth() > 0 && b->maximumWidth() == b->minimumWidth() && b->minimumWidth() < b->sizeHint().width()) {
                b->setMinimumWidth(0);
                b->setMaximumWidth(QWIDGETSIZE_MAX);
            }
            if (b->height() != H) b->setFixedHeight(H);
            continue;
        }
        if (b->width() != W || b->height() != H || b->minimumSize() != QSize(W, H)) b->setFixedSize(W, H);
    }
}

}  // namespace MainFormCustomize

using namespace MainFormCustomize;

void TMainFormHelper::SetCustomize(bool bUpdateTheme, bool bUpdateSyntax, bool bUpdateFolding, bool bUpdateImageLists) {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || !SettingsIni || !form->Documents()) return;
    FUpdateTheme = bUpdateTheme;
    FCustomizeSteps.clear();
    auto step = [this](int N, auto&& Run) {
        Run();
        FCustomizeSteps << N;
    };
    step(1, [&] { CustomizePalette(); });
    step(2, [&] { CustomizeThemeName(); });
    step(3, [&] { CustomizeInterfaceFont(); });
    if (!bUpdateTheme) step(4, [&] { CustomizeApplicationFont(); });
    step(5, [&] { CustomizeHelperValues(); });
    step(6, [&] { CustomizeResultTrees(); });
    if (!bUpdateTheme) step(7, [&] { CustomizeMenuChecks(); });
    step(8, [&] { CustomizeDocumentOptions(); });
    step(9, [&] { CustomizeLocalhost(); });
    if (!bUpdateTheme) step(10, [&] { CustomizeTabGroups(bUpdateImageLists); });
    step(11, [&] { CustomizeMenuStyle(); });
    step(12, [&] { CustomizeBarColors(); });
    step(13, [&] {
        CustomizeDockPanels();
        CustomizeExplorerPanels(bUpdateTheme);
        if (TQvCodeExplorerForm* ce = CodeExplorer()) ce->SetCustomize();
        if (form->FProjectForm) form->FProjectForm->SetCustomize(form->FPanelToolbarSize, form->menuBar()->font(), form->MonitorDPI());
        if (auto* todo = dynamic_cast<TProjectTodoForm*>(Form(QStringLiteral("panelProjectTodo")))) todo->SetCustomize(QApplication::font());
    });
    step(14, [&] { CustomizeFileQue(); });
    step(15, [&] { CustomizeEditors(bUpdateSyntax, bUpdateFolding); });
    step(16, [&] { CustomizeSyntaxButton(); });
    if (!bUpdateTheme) step(17, [&] { CustomizeDockSite(); });
    // The user tools' entries and buttons follow the settings just applied.
    form->LoadToolsMenu();
}

void TMainFormHelper::CustomizePalette() {
    TMemIniFileW& ini = *SettingsIni;
    FStyled = GuiSettings::VisualStyleActive(ini);
    FPalette = GuiSettings::ComputePalette(FStyled);
    GuiSettings::WriteDerivedColors(ini, FPalette, FStyled);
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, ColorToQColor(FPalette.InfoBk));
    QToolTip::setPalette(tips);
    // No desktop colorization service: the accent is the palette's highlight colour.
    FAccentColor = ColorToQColor(FPalette.Highlight);
    FAccentColorLight = ColorToQColor(BlendColorsPercent(FPalette.Highlight, ColorToRGB(clWindow), 40));
}

void TMainFormHelper::CustomizeThemeName() {
    auto* form = static_cast<TMainForm*>(parent());
    // The embedded browser's items: enabled when the browser runtime is there (never yet).
    for (const char* n : {"mViewDefaultChrome", "mChrome"})
        if (QAction* a = form->MenuItem(QLatin1String(n))) a->setEnabled(form->FIsChromeEnabled);
    FActiveTheme = GuiSettings::ActiveTheme(*SettingsIni);
    FStyleBorder = SettingsIni->ReadBool(QStringLiteral("VisualThemes"), QStringLiteral("StyleBorder"), true);
}

void TMainFormHelper::CustomizeInterfaceFont() {
    auto* form = static_cast<TMainForm*>(parent());
    // The system's message font unless the user chose one (there is no Wine layer on this platform).
    const bool systemFont = SettingsIni->ReadBool(kCustomize, QStringLiteral("SystemFont"), !RunningUnderWine);
    FInterfaceFont = GuiSettings::ReadInterfaceFont(*SettingsIni, QString(), systemFont, form->MonitorDPI(), ScreenDpi());
}

void TMainFormHelper::CustomizeApplicationFont() {
    auto* form = static_cast<TMainForm*>(parent());
    const GuiSettings::TInterfaceFont f =
        GuiSettings::ReadInterfaceFont(*SettingsIni, QStringLiteral("GUI"), false, form->MonitorDPI(), ScreenDpi());
    const QFont font = GuiSettings::ToQFont(f);
    // Setting the same font again would still send a font change to every widget.
    if (QApplication::font() != font) QApplication::setFont(font);
    FSnippetsConfigFile = GetUserDataFolder() + QStringLiteral("/Data/SnippetsConfig.ini");
}

void TMainFormHelper::CustomizeHelperValues() {
    auto* form = static_cast<TMainForm*>(parent());
    // A hand-edited offset that is no number counts as 0; the other steps still run.
    NavigationHistoryOffset = GuiSettings::StrictInt(
        SettingsIni->ReadString(kEditorMisc, QStringLiteral("NavigationHistoryOffset"), QStringLiteral("0")), 0);
    ReplaceContextHint = SettingsIni->ReadInteger(kCustomize, QStringLiteral("ReplacePreviewContextHint"), 0);
    form->FOptionsSyntaxList =
        SettingsIni->ReadString(QStringLiteral("TextTypelist"), QStringLiteral("List"), QString()).split(u'|');
}

void TMainFormHelper::CustomizeResultTrees() {
    // The search results, references and diagnostics trees and the message list take their colours and fonts
    // here once they exist. The editor fonts that are still empty get installed open fonts.
    GuiSettings::FillEmptyEditorFonts(*SettingsIni);
}

void TMainFormHelper::CustomizeMenuChecks() {
    auto* form = static_cast<TMainForm*>(parent());
    TMemIniFileW& ini = *SettingsIni;
    const struct {
        const char* Item;
        const char* Key;
    } scopes[] = {{"maRecent", "AppSearchRecent"},   {"maFiles", "AppSearchFiles"},     {"maProjects", "AppSearchProjects"},
                  {"maSessions", "AppSearchSessions"}, {"maFileManager", "AppSearchFM"}, {"maOptions", "AppSearchOptions"},
                  {"maHelp", "AppSearchHelp"},       {"maOnline", "AppSearchOnline"},   {"maAddons", "AppSearchAddons"},
                  {"maThemes", "AppSearchThemes"}};
    if (form->popAppSearchMenu)
        for (QAction* a : form->popAppSearchMenu->actions())
            for (const auto& s : scopes)
                if (a->objectName() == QLatin1String(s.Item)) a->setChecked(ini.ReadBool(kEditorMisc, QLatin1String(s.Key), true));
    const bool compare = !ini.ReadString(kCustomize, QStringLiteral("Compare"), QString()).isEmpty();
    for (const char* n : {"ToolsExternalCompare", "mTabCompareWithFile"})
        if (QAction* a = form->MenuItem(QLatin1String(n))) a->setVisible(compare);
    if (form->EditorTabPopup)
        for (QAction* a : form->EditorTabPopup->findChildren<QAction*>(QStringLiteral("mTabCompareWithFile")))
            a->setVisible(compare);
    TMainForm::TClipSyncOptions& o = form->ClipSyncOptions;
    auto b = [&](const char* Key, bool Default) { return ini.ReadBool(kCustomize, QLatin1String(Key), Default); };
    o.FEnabled = b("ClipSyncEnabled", false);
    o.FManualAdd = b("ClipSyncManualAdd", true);
    o.FManualDelete = b("ClipSyncManualDelete", false);
    o.FManualEdit = b("ClipSyncManualEdit", true);
    o.FManualSave = b("ClipSyncManualSave", false);
    o.FAllowAdd = b("ClipSyncAllowAdd", true);
    o.FAllowDelete = b("ClipSyncAllowDelete", false);
    o.FAllowEdit = b("ClipSyncAllowEdit", true);
    o.FAllowSave = b("ClipSyncAllowSave", false);
    o.FSyncAbreviations = b("ClipSyncAbbreviations", true);
    o.FSyncClips = b("ClipSyncClips", true);
    o.FCheckSyncFolderTime = ini.ReadInteger(kCustomize, QStringLiteral("ClipSyncFolderTime"), 30);
    o.FSyncFolder = ini.ReadString(kCustomize, QStringLiteral("ClipSyncFolder"), QString());
    o.FClipsDateTime = ini.ReadDateTime(kCustomize, QStringLiteral("ClipSyncClipsDateTime"), 0);
    o.FAbbreviationsDateTime = ini.ReadDateTime(kCustomize, QStringLiteral("ClipSyncAbbreviationsDateTime"), 0);
}

void TMainFormHelper::CustomizeDocumentOptions() {
    auto* form = static_cast<TMainForm*>(parent());
    TMemIniFileW& ini = *SettingsIni;
    CheckFileStamp = ini.ReadBool(kEditorMisc, QStringLiteral("WarnChange"), true);
    FDefaultTextExtension = ini.ReadString(kEditorMisc, QStringLiteral("DefaultExt"), QStringLiteral(".txt"));
    // The command component's own value; the status bar keeps the window's (read with its own default).
    DisplaySelectionInStatus = ini.ReadBool(kCustomize, QStringLiteral("DisplaySelectionInStatus"), true);
    DelayTabLoad = ini.ReadBool(kCustomize, QStringLiteral("DelayTabLoad"), false);
    if (FUpdateTheme) return;
    const int menuRecent = ini.ReadInteger(kCustomize, QStringLiteral("MenuRecent"), 20);
    const int menuClosed = ini.ReadInteger(kCustomize, QStringLiteral("MenuRecentlyClosed"), 50);
    if (TQvMRUList* l = form->RecentFiles()) {
        l->SetCapacity(std::max(menuRecent, ini.ReadInteger(kCustomize, QStringLiteral("HomeRecent"), 50)));
        l->SetMaxDisplay(menuRecent);
        l->SetRemoveInvalid(ini.ReadBool(kCustomize, QStringLiteral("RemoveInvalidMRU"), false));
    }
    if (TQvMRUList* l = form->RecentProjects()) l->SetCapacity(65535);
    if (TQvMRUList* l = form->RecentlyClosed()) {
        l->SetCapacity(std::max(menuClosed, ini.ReadInteger(kCustomize, QStringLiteral("HomeRecentlyClosed"), 100)));
        l->SetMaxDisplay(menuClosed);
    }
}

void TMainFormHelper::CustomizeLocalhost() {
    TMemIniFileW& ini = *SettingsIni;
    LocalhostPath = ini.ReadBool(kCustomize, QStringLiteral("Localhost"), false)
                        ? ini.ReadString(kCustomize, QStringLiteral("LocalhostPath"), QString())
                        : QString();
    DocSwitchActive = ini.ReadBool(kEditorMisc, QStringLiteral("DocSwitchEnable"), true);
    DocSwitchAscSort = ini.ReadBool(kEditorMisc, QStringLiteral("DocSwitchAscSort"), false);
    DocSwitchMRUSort = ini.ReadBool(kEditorMisc, QStringLiteral("DocSwitchMRUSort"), false);
}

void TMainFormHelper::CustomizeTabGroups(bool bUpdateImageLists) {
    auto* form = static_cast<TMainForm*>(parent());
    TMemIniFileW& ini = *SettingsIni;
    TDocuments* docs = form->Documents();
    const int dpi = form->MonitorDPI();
    form->FNavigationHistoryMainTabs = ini.ReadBool(kCustomize, QStringLiteral("NavigationHistoryMainTabs"), false);
    form->FNavigationHistoryMax = ini.ReadInteger(kCustomize, QStringLiteral("NavigationHistoryMax"), 20);
    const bool bottom = ini.ReadBool(kCustomize, QStringLiteral("BottomTabs"), false);
    const QFont font = form->font();
    const int tabHeight = QFontMetrics(font).height() + GuiSettings::ScaleToDpi(10, dpi);
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = docs->GetPageControlFromIndex(g);
        pc->SetTabsAtBottom(bottom);
        if (pc->font() != font) pc->setFont(font);
        pc->DocumentTabBar()->SetTabHeight(tabHeight);
    }
    if (form->ToolBar && form->ToolBar->font() != font) form->ToolBar->setFont(font);
    // The main page control (Home, Editor, Preview, Publish) takes its tabs and captions here once it exists.
    if (bUpdateImageLists || ini.ReadString(kCustomize, QStringLiteral("ImageListName"), QStringLiteral("Std_Images_Toolbar")) !=
                                 form->FImagelistName)
        form->ReadToolbarImageList(dpi, bUpdateImageLists);
    SetImageListSizes(false, 0);
    const bool showTabs = ini.ReadBool(QStringLiteral("DocumentTabs"), QStringLiteral("Show"), true);
    for (int g = 0; g < 6; ++g) docs->GetPageControlFromIndex(g)->SetTabBarShown(showTabs);
    if (QAction* a = form->MenuItem(QStringLiteral("ViewDocumentTabs"))) a->setChecked(showTabs);
    // A changed language setting takes effect here; the window's creation makes the first load.
    SetLanguage(false);
    if (form->ToolBar) form->ToolBar->setVisible(ini.ReadBool(kCustomize, QStringLiteral("ShowMainToolbar"), true));
    const int e = form->FEditorToolbarSize;
    SizeButtons(form->ToolBarGeneral, e, e);
    if (form->etPageControl) {
        if (form->ToolbarScript) SizeButtons(form->ToolbarScript, e, e);
        // The quick bar is one button high.
        if (form->etPageControl->maximumHeight() != e) form->etPageControl->setMaximumHeight(e);
    }
    if (form->txtMenuSearch) form->txtMenuSearch->setVisible(!ini.ReadBool(kCustomize, QStringLiteral("AutoHideMenuSearch"), false));
    form->PlaceEditorToolbar(TEditorToolbarAlign(std::clamp(FAlignEditorToolbar, int(aleTop), int(aleBottom))));
    // The quick bar: shown when asked and when it has a visible tab; else hidden with its item unchecked.
    if (form->etPageControl) {
        bool quick = ini.ReadBool(kCustomize, QStringLiteral("ViewQuickbar"), false);
        form->etPageControl->setVisible(quick);
        if (quick && QuickTabsVisible() == 0) quick = false;
        form->etPageControl->setVisible(quick);
        if (TQvAction* a = form->FindAction(QStringLiteral("ToggleUserToolbarAction"))) {
            a->setChecked(quick);
            a->setProperty("QuickChecked", quick);
        }
        const int page = ini.ReadInteger(kCustomize, QStringLiteral("UserToolbarIndex"), 0);
        if (page >= 0 && page < form->etPageControl->count()) form->etPageControl->setCurrentIndex(page);
    }
    if (ini.ReadBool(kCustomize, QStringLiteral("SearchInWindow"), true)) {
        CloseDockedFindBar();
        ini.WriteInteger(kCustomize, QStringLiteral("FindReplaceBar"), 0);
    }
    SetChecked(*form, "ViewHighlightCurrentLine", ini.ReadBool(kEditorMisc, QStringLiteral("HighlightLine"), true));
    SetChecked(*form, "ViewHighlightBraces", ini.ReadBool(kEditorMisc, QStringLiteral("HighlightBraces"), true));
    for (const auto& [action, key, on] : {std::tuple{"ViewSpaceAndTabsAction", "ShowSpaces", false},
                                          std::tuple{"ViewLineBreaksAction", "ShowLineBreak", false},
                                          std::tuple{"ShowRulerAction", "ShowRuler", true},
                                          std::tuple{"ToggleIndentLinesAction", "IndentLines", false},
                                          std::tuple{"ToggleCursorLineAction", "ShowCursorLine", false}})
        SetChecked(*form, action, ini.ReadBool(kEditorMisc, QLatin1String(key), on));
    SetChecked(*form, "ViewDocumentMap", ini.ReadBool(kEditorMisc, QStringLiteral("ShowDocumentMap"), false));
    SetChecked(*form, "HighlightColorsAction", ini.ReadBool(kEditorMisc, QStringLiteral("HighlightColors"), true));
    SetChecked(*form, "ViewDocumentAnnotationBar",
               ini.ReadBool(kEditorMisc, QStringLiteral("ShowDocumentAnnotationBar"), false));
    // The project menu's add-to-selected item follows [Customize] AddToSelectedInProjectTree once it exists.
    const bool images = ini.ReadBool(kCustomize, QStringLiteral("ShowTabImages"), true);
    const int closeButtons = ini.ReadInteger(kCustomize, QStringLiteral("TabCloseBtn"), 0);
    form->FUseSystemIcons = ini.ReadBool(kCustomize, QStringLiteral("UseSystemIcons"), false);
    const int tabWidth = ini.ReadBool(kCustomize, QStringLiteral("MaxTabWidth"), false)
                             ? ini.ReadInteger(kCustomize, QStringLiteral("TabWidth"), 50)
                             : 0;
    const bool multiLine = ini.ReadBool(kEditorMisc, QStringLiteral("MultipleTabs"), false);
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = docs->GetPageControlFromIndex(g);
        TDocumentTabBar* bar = pc->DocumentTabBar();
        bar->SetShowImages(images);
        bar->SetCloseButtons(closeButtons);  // another value leaves them as they are
        pc->SetTabListButtonShown(true);
        if (!pc->OnTabListClick) pc->OnTabListClick = [form](TPageControl* P) { form->TablistClick(P); };
        if (!pc->OnEmptyBarDoubleClick)
            pc->OnEmptyBarDoubleClick = [form](TPageControl*) {
                if (TQvAction* a = form->FindAction(QStringLiteral("NewFileAction"))) a->trigger();
            };
        bar->SetFixedTabWidth(tabWidth);
        bar->SetMultiLine(multiLine);
        bar->update();
    }
    AlwaysMouseScrollMemo = ini.ReadBool(kEditorMisc, QStringLiteral("AlwaysMouseScrollMemo"), false);
    form->ApplyAutoSaveOptions();
    SetMenuFont(FInterfaceFont.Name, FInterfaceFont.Size, FInterfaceFont.Quality);
    // The browser list of the preview menus is refilled here once the previews exist.
}

void TMainFormHelper::CustomizeMenuStyle() {
    auto* form = static_cast<TMainForm*>(parent());
    FMenuStyleValue = GuiSettings::MenuStyle(*SettingsIni);
    SettingsIni->WriteInteger(kCustomize, QStringLiteral("MenuStyle"), FMenuStyleValue);
    if (FUpdateTheme || !form->MenuBarStyle()) return;
    MenuDrawStyleOf(FMenuStyleValue, form->MenuBarStyle()->DrawStyle);
}

void TMainFormHelper::SetPopMenuOptions(QMenu* pMenu) {
    if (!pMenu || !SettingsIni) return;
    // The stored value is kept current on every opening (1 becomes the default); it reaches the file with the next save.
    const int value = GuiSettings::MenuStyle(*SettingsIni);
    SettingsIni->WriteInteger(kCustomize, QStringLiteral("MenuStyle"), value);
    TMenuDrawStyle style = tdsNormal;
    if (!MenuDrawStyleOf(value, style)) return;
    // A proxy follows the application style it was made on: a new one after a window style change.
    QStyle* app = QApplication::style();
    if (!FPopupStyle || FPopupStyleBase != app) {
        auto* next = new TPopupMenuStyle();
        next->setParent(this);
        next->AccentColor = [this] {
            return FAccentColor.isValid() ? FAccentColor : QApplication::palette().color(QPalette::Highlight);
        };
        FPopupStyle = next;
        FPopupStyleBase = app;
    }
    FPopupStyle->DrawStyle = style;
    QList<QMenu*> menus = pMenu->findChildren<QMenu*>();
    menus.prepend(pMenu);
    for (QMenu* m : menus)
        if (m->style() != FPopupStyle) m->setStyle(FPopupStyle);
}

void TMainFormHelper::CustomizeBarColors() {
    auto* form = static_cast<TMainForm*>(parent());
    const QColor face = ColorToQColor(FPalette.BtnFace), window = ColorToQColor(FPalette.Window);
    // The menu bar: unstyled with the normal style, its colour fading to the window colour; else a lighter face.
    QMenuBar* bar = form->menuBar();
    const int ms = SettingsIni->ReadInteger(kCustomize, QStringLiteral("MenuStyle"), 6);
    QPalette mp = bar->palette();
    if (FStyled) {
        mp.setBrush(QPalette::Window, face);
    } else if (ms == 6) {
        QLinearGradient g(0, 0, 0, std::max(1, bar->height()));
        g.setColorAt(0, face);
        g.setColorAt(1, window);
        mp.setBrush(QPalette::Window, g);
    } else {
        mp.setBrush(QPalette::Window, ColorToQColor(GuiSettings::Lighten(FPalette.BtnFace, 30)));
    }
    mp.setColor(QPalette::Button, face);
    bar->setPalette(mp);
    bar->setAutoFillBackground(true);
    if (form->MenuBarStyle()) form->MenuBarStyle()->MenuBarFontColor = ColorToQColor(FPalette.WindowText);
    // Toolbars and the editor toolbar panel on the face colour.
    for (QWidget* w : {static_cast<QWidget*>(form->ToolBar), static_cast<QWidget*>(form->ElToolbar1),
                       static_cast<QWidget*>(form->ToolBarGeneral), form->ElPanel1}) {
        if (!w) continue;
        QPalette p = w->palette();
        if (p.color(QPalette::Window) == face) continue;
        p.setColor(QPalette::Window, face);
        w->setPalette(p);
    }
    // The quick bar's tabs, the tab-group splitters' handles; the main page control's tab style
    // ([Customize] MainTabsStyle) and the find bar panel follow once they exist.
    if (form->Documents()) {
        QWidget* panels = form->Documents()->Panels();
        QPalette p = panels->palette();
        if (p.color(QPalette::Window) != face) {
            p.setColor(QPalette::Window, face);
            panels->setPalette(p);
        }
    }
}

void TMainFormHelper::CustomizeDockPanels() {
    // Each open dock panel restyles itself here, and the find window, the keyboard dialog and the settings
    // dialog re-apply their options; none of them is created by this step.
    auto* form = static_cast<TMainForm*>(parent());
    if (form->FOptions) form->FOptions->SetThemeOptions();
}

void TMainFormHelper::CustomizeFileQue() {
    auto* form = static_cast<TMainForm*>(parent());
    form->Documents()->ApplySettings();
}

void TMainFormHelper::CustomizeEditors(bool bUpdateSyntax, bool bUpdateFolding) {
    auto* form = static_cast<TMainForm*>(parent());
    TDocuments* docs = form->Documents();
    TMemIniFileW& ini = *SettingsIni;
    // The document tab colours of the six groups, the last one with its flat border.
    FTabColors = GuiSettings::ReadDocumentTabColors(ini, FPalette, FStyled, [&ini] {
        // "Charcoal Dark Slate" fades its active tab into the editor background of the element list's first row.
        const QString theme = GuiSettings::ActiveTheme(ini);
        const int profile = ini.ReadInteger(QStringLiteral("VisualThemes"), QStringLiteral("ActiveColorScheme"), 0);
        const auto rows = Themes::ReadElementRows(ini, GetUserDataFolder(), QString(), Themes::ProfileSection(theme, profile),
                                                  [](const char*, const char*, const QString& D) { return D; });
        return rows.empty() ? clNone : rows.front().ColorBk;
    });
    TDocumentTabLook look;
    look.Custom = true;
    look.Face = Paint(FTabColors.Face);
    look.Active = Paint(FTabColors.ActiveColor);
    look.ActiveTo = Paint(FTabColors.ActiveColorTo);
    look.ActiveText = Paint(FTabColors.ActiveFontColor);
    look.Text = Paint(FTabColors.FontColor);
    look.Border = Paint(FTabColors.BorderColor);
    look.BoldActive = FTabColors.BoldActive;
    for (int g = 0; g < 6; ++g) {
        look.Frame = g == 5;
        docs->GetPageControlFromIndex(g)->DocumentTabBar()->SetLook(look);
    }
    form->FCaptureClipTabColor = FTabColors.CaptureColor;
    form->FCaptureClipTabColorTo = FTabColors.CaptureColorTo;
    TabColorsEnabled = ini.ReadBool(QStringLiteral("TabColors"), QStringLiteral("Enabled"), false);
    const TColor dark = FPalette.BtnShadow, face = FPalette.BtnFace;
    auto theme = [&](TQvMemo* m) {
        if (!m) return;
        m->SetThemeLight(clWhite);
        m->SetThemeDark(dark);
        m->SetThemeFace(face);
    };
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = docs->GetPageControlFromIndex(g);
        for (int page = 0; page < pc->PageCount(); ++page) {
            TQvDocumentMemo* memo = docs->GetMemoControl(page, g);
            if (!memo) continue;
            theme(memo);
            theme(memo->SplitMemo() ? qobject_cast<TQvMemo*>(memo->SplitMemo()) : nullptr);
        }
    }
    // The separate document windows' editors are in no tab group: a theme or settings change reaches them too.
    QList<TQvDocumentMemo*> separate;
    for (const QPointer<TExternalMemoForm>& f : form->FExternalForms)
        if (auto* memo = f ? qobject_cast<TQvDocumentMemo*>(f->Editor()) : nullptr) {
            theme(memo);
            separate << memo;
        }
    if (FUpdateTheme || bUpdateSyntax || bUpdateFolding)
        docs->ReassignSyntaxOfAllEditors(bUpdateSyntax, bUpdateFolding,
                                         [this](TQvDocumentMemo* Memo) { SetMemoMiscOptions(Memo); }, separate);
}

void TMainFormHelper::CustomizeSyntaxButton() {
    auto* form = static_cast<TMainForm*>(parent());
    TDocuments* docs = form->Documents();
    docs->UpdateSyntaxButton();
    if (form->tbSyntax && form->tbSyntax->isEnabled() && docs->GetMemoControl() &&
        !docs->Syntax().SyntaxButtonCaption.isEmpty()) {
        form->SetCaptionButtonText(form->tbSyntax, docs->Syntax().SyntaxButtonCaption);
    }
    // The fonts may have changed with the settings: the dictionary button is fitted to its caption again.
    if (form->tbSpellCheck) form->SetCaptionButtonText(form->tbSpellCheck, form->SpellButtonCaption());
    FillColorSchemeMenu();
    form->FActiveTabFontColor = FTabColors.FontColor;
}

void TMainFormHelper::CustomizeDockSite() {
    auto* form = static_cast<TMainForm*>(parent());
    TMemIniFileW& ini = *SettingsIni;
    // Qt's docks have no auto-hide sides; the switches wait in the dock manager for the dock panels' side strip.
    TDockManager* dock = form->DockManager();
    dock->AutoOpenOnHover = ini.ReadBool(kCustomize, QStringLiteral("AutoOpenPanels"), true);
    dock->PanelTabImages = ini.ReadBool(kCustomize, QStringLiteral("PanelTabImages"), true);
    dock->PanelImages = ini.ReadBool(kCustomize, QStringLiteral("PanelImages"), false);
    dock->ShowCaptionInAutoHideSides = ini.ReadBool(kCustomize, QStringLiteral("ShowCaptionInAutoHideSides"), true);
    dock->ShowCaptionInTabs = ini.ReadBool(kCustomize, QStringLiteral("ShowCaptionInTabs"), true);
    form->ApplyMessageListFont();
    if (form->txtMenuSearch && form->txtMenuSearch->font() != form->menuBar()->font())
        form->txtMenuSearch->setFont(form->menuBar()->font());
    // The general and script toolbars lose their borders: the buttons fill the quick bar.
    if (form->etPageControl)
        for (QToolBar* bar : form->etPageControl->findChildren<QToolBar*>())
            if (bar->layout() && bar->layout()->contentsMargins() != QMargins()) {
                bar->layout()->setContentsMargins(0, 0, 0, 0);
                bar->layout()->setSpacing(0);
            }
    // The tools menu is rebuilt here once the tool definitions exist.
    form->RepaintTabGroups();
}

void TMainFormHelper::CloseDockedFindBar() {
    auto* form = static_cast<TMainForm*>(parent());
    if (form->FSearchForm) form->CloseSearchForm();
}

void TMainFormHelper::SetMenuFont(const QString& Name, double Size, int Quality) {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form) return;
    GuiSettings::TInterfaceFont f;
    f.Name = Name;
    f.Size = Size;
    f.Quality = Quality;
    const QFont font = GuiSettings::ToQFont(f);
    if (form->menuBar()->font() != font) form->menuBar()->setFont(font);
    for (QMenu* m : form->menuBar()->findChildren<QMenu*>())
        if (m->font() != font) m->setFont(font);
    for (QMenu* m : {form->EditorTabPopup, form->EditorTabBarPopup, form->PopTabList, form->popTextDiffButton})
        if (m && m->font() != font) m->setFont(font);
}

void TMainFormHelper::SetImageListSizes(bool bUpdatePanelToolbars, int newDPI) {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || !SettingsIni) return;
    const int dpi = newDPI > 0 ? newDPI : form->MonitorDPI();
    const int image = form->FToolbarImageList.ImageSize;
    const GuiSettings::TImageListSizes s = GuiSettings::ComputeImageListSizes(*SettingsIni, dpi, image);
    form->FFileTypeImageSize = s.FileTypeIconSize;
    form->FFileTypeImagesScalable = s.FileTypeList == GuiSettings::TFileTypeList::Scalable;
    const QSize icon(image, image);
    for (QToolBar* bar : {form->ToolBar, form->ToolBarGeneral, form->ToolbarScript, form->ElToolbar1})
        if (bar && bar->iconSize() != icon) bar->setIconSize(icon);
    form->FPanelToolbarSize = s.PanelToolbarSize;
    // The open dock panels take the panel toolbar size here once they exist (bUpdatePanelToolbars).
    const int b = s.MainButton;
    if (form->ToolBar) {
        SizeButtons(form->ToolBar, b, b, form->tbSyntax);
        if (form->ToolBar->height() != b + 1 || form->ToolBar->minimumHeight() != b + 1) form->ToolBar->setFixedHeight(b + 1);
    }
    form->FToolbarSize = s.ToolbarSize;
    if (form->tbSyntax) {
        const int w = int(std::lrint((form->fontMetrics().horizontalAdvance(form->tbSyntax->text()) + 3 * image) *
                                     double(dpi) / ScreenDpi()));
        if (form->tbSyntax->size() != QSize(w, b)) form->tbSyntax->setFixedSize(w, b);
    }
    form->FEditorToolbarSize = s.EditorToolbarSize;
    const int e = s.EditorToolbarSize;
    SizeButtons(form->ElToolbar1, e, e);
    if (TDocuments* docs = form->Documents())
        for (int g = 0; g < 6; ++g) {
            QTabBar* bar = docs->GetPageControlFromIndex(g)->tabBar();
            if (bar->iconSize() != QSize(s.FileTypeIconSize, s.FileTypeIconSize))
                bar->setIconSize(QSize(s.FileTypeIconSize, s.FileTypeIconSize));
        }
    SizeButtons(form->ToolBarGeneral, e, e);
    if (TStatusPanels* status = form->StatusBarPanels()) {
        QFont f = status->font();
        if (f.pointSizeF() != QApplication::font().pointSizeF()) {
            f.setPointSizeF(QApplication::font().pointSizeF());
            status->setFont(f);
        }
        std::array<QString, 8> texts;
        for (int i = 0; i < 8; ++i) texts[std::size_t(i)] = status->Text(i);
        status->SetWidths(GuiSettings::StatusPanelWidths(status->Widths(), texts,
                                                         [status](const QString& T) { return status->TextWidth(T); }, dpi));
        form->StatusBarResize();
    }
}

// TMainForm::ReadToolbarImageList: MainFormImageLists.cpp.
