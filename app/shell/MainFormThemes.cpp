// The main window's side of themes: Environment > Themes (the dialog command, the theme entries, the colour
// profile menu), the window and dock-panel styles applied after the dialog, from a theme entry and at start-up.
#include "MainForm.h"
#include "DataFolder.h"
#include "MainFormHelper.h"
#include "StandIns.h"
#include "TimerPool.h"

#include "app/documents/Documents.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/SyntaxChoice.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "app/themes/ColorThemeImport.h"
#include "app/themes/ThemeProfiles.h"
#include "app/themes/ThemeStore.h"
#include "app/themes/ThemesForm.h"
#include "common/MemIni.h"
#include "platform/WindowStyle.h"

#include <QActionGroup>
#include <QHash>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>

#include <algorithm>

namespace {
// Keeps the chosen theme, colour profile and styles in the VisualThemes section of SettingsIni and
// brings the running window in line with them. The theme menu is built from a stored list of
// names; a click looks up the definition under that name, writes the choice and applies it. The
// dialog reaches the window through callbacks in a host structure, and its styles are applied
// after it has closed. Profile entries carry their number as a property: choosing one stores the
// number, imports the colours if their section is missing, and ends in SetCustomize.
const QString kVisualThemes = QStringLiteral("VisualThemes");
// The dynamic property that carries a theme's stored name on its menu entry: SetThemesMenu writes
// it and ThemesMenuClick reads it back, so the text shown is free to differ.
const QString kThemeProp = QStringLiteral("Theme");
// Position of the first theme entry: "Customize...", a divider, "Editor colors", a divider.
constexpr int kFirstThemeEntry = 4;

QString StylesFolder() { return GetUserDataFolder() + QStringLiteral("/Styles"); }
}  // namespace

// The text goes to OnThemeError when one is set and otherwise to ShowError, not to both.
void TMainForm::ThemeError(const QString& Text) {
    if (OnThemeError) OnThemeError(Text);
    else ShowError(Text);
}

void TMainForm::SetupThemesMenu() {
    if (QAction* customize = MenuItem(QStringLiteral("mEnvironmentThemes"))) {
        customize->setEnabled(true);
        connect(customize, &QAction::triggered, this, [this] { mEnvironmentThemesClick(); });
    }
    if (QMenu* themes = Menu(QStringLiteral("mThemes"))) themes->menuAction()->setEnabled(true);
    if (QMenu* schemes = Menu(QStringLiteral("mColorSchemes"))) {
        schemes->menuAction()->setEnabled(true);
        // The check mark is brought up to date at each opening, so code that only writes
        // ActiveColorScheme need not touch the menu.
        connect(schemes, &QMenu::aboutToShow, this, [this] { mColorSchemesSubMenuPopup(); });
    }
}

// Rebuilds the theme entries from the comma-separated Themes value. The actions at positions 0 to
// 3 are fixed and stay; whatever follows them is taken out first, so with an empty list the fixed
// ones remain alone.
void TMainForm::SetThemesMenu(bool bUpdate) {
    QMenu* menu = Menu(QStringLiteral("mThemes"));
    if (!menu) return;
    (void)bUpdate;  // at creation there are no entries to remove either
    const QList<QAction*> items = menu->actions();
    for (qsizetype i = kFirstThemeEntry; i < items.size(); ++i) menu->removeAction(items[i]);
    // Taking an action out of a menu does not delete it. The old entries are children of their
    // group, so deleting the group frees them too; deleteLater puts this off until control is back
    // in the event loop, so an entry still delivering its signal is not destroyed under it.
    for (QActionGroup* old : menu->findChildren<QActionGroup*>(QStringLiteral("ThemeGroup"), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    // Comes before the reads below, so that they see the section as this call leaves it.
    Themes::KeepVisualThemesCurrent(*SettingsIni, GetUserDataFolder());
    const QString active = SettingsIni->ReadString(kVisualThemes, QStringLiteral("ActiveTheme"), QStringLiteral("Windows"));
    QString list = SettingsIni->ReadString(kVisualThemes, QStringLiteral("Themes"), QString());
    // A stored "Windows,Dark," loses its last comma, which would otherwise add an empty name; a
    // lone comma becomes an empty list and ends the method below.
    if (list.endsWith(u',')) list.chop(1);
    if (list.isEmpty()) return;
    QStringList names = list.split(u',');
    // Shown by what they look like, in the order of the names shown; the stored name stays the item's key.
    const QString standard = LanguageText(QStringLiteral("Misc"), QStringLiteral("45004"), QStringLiteral("Standard"));
    std::sort(names.begin(), names.end(), [&standard](const QString& A, const QString& B) {
        return Themes::ThemeDisplayName(A, standard).compare(Themes::ThemeDisplayName(B, standard), Qt::CaseInsensitive) < 0;
    });
    // An action group is exclusive by default, so checking one theme clears the one before. The
    // object name set next is what the following rebuild searches for.
    auto* group = new QActionGroup(menu);
    group->setObjectName(QStringLiteral("ThemeGroup"));
    QAction* windows = nullptr;
    QList<QAction*> others;
    for (const QString& name : names) {
        if (name.isEmpty()) continue;
        // A single & in a menu text marks a shortcut letter, so it is doubled to be shown: "Black
        // & White" is handed over as "Black && White".
        auto* item = new QAction(Themes::ThemeDisplayName(name, standard).replace(u'&', QStringLiteral("&&")), group);
        // Named by the stored name (what the entry shows follows the language and the product names).
        item->setObjectName(QStringLiteral("ThemeItem") + QString(name).remove(u' '));
        item->setProperty(kThemeProp.toLatin1().constData(), name);
        item->setCheckable(true);
        // Compared with the stored name, not the one shown. If the active theme is not in the
        // list, no entry is checked.
        item->setChecked(name == active);
        connect(item, &QAction::triggered, this, [this, item] { ThemesMenuClick(item); });
        // Windows comes first in the menu wherever the sort has put it. Should the name occur
        // twice, the second joins the others in sorted order.
        if (name == QLatin1String("Windows") && !windows) windows = item;
        else others << item;
    }
    if (windows) menu->addAction(windows);
    menu->addActions(others);
}

// Switches the window to a style and returns false, with the active style kept, when it does not
// exist. StyleFile, if given, is filled in before that test and so is set on failure too: "Sky
// Blue" gives "SkyBlue.vsf".
bool TMainForm::ApplyWindowStyle(const QString& StyleName, QString* StyleFile) {
    QString bare = StyleName;
    bare.remove(u' ');
    const QString file = WindowStyles::StyleFileName(StylesFolder(), StyleName);
    if (StyleFile) *StyleFile = bare + QStringLiteral(".vsf");
    // A file in the styles folder goes first, and loading it returns the name to use. Without a
    // file, the name stripped of its spaces must belong to a style that is already known.
    const QString style = QFileInfo::exists(file) ? WindowStyles::LoadFromFile(file) : bare;
    if (!WindowStyles::Exists(style)) return false;
    // Setting the style that is already active is skipped; the result is true all the same.
    if (WindowStyles::ActiveStyleName() != style) WindowStyles::SetStyle(style);
    return true;
}

// Applies the theme of a menu entry. The window style is resolved and tested before any setting is
// written, so a theme whose style cannot be loaded leaves the stored theme and both styles as they
// were.
void TMainForm::ThemesMenuClick(QAction* Item) {
    ActionTraceListAdd(QStringLiteral("ThemesMenuClick()"), QString());
    if (!Item) return;
    // Matters when the method is called without a click, which would have set the mark itself; the
    // exclusive group clears the former entry.
    Item->setChecked(true);
    const QString theme = Item->property(kThemeProp.toLatin1().constData()).toString();
    // The definition is stored under the theme's own name. "Windows,VCLStyle,Standard", the
    // default for a missing one, gives the window style Windows and the dock-panel style VCLStyle;
    // the third field is not used here.
    const QStringList fields =
        SettingsIni->ReadString(kVisualThemes, theme, QStringLiteral("Windows,VCLStyle,Standard")).split(u',');
    const QString style = fields.value(0);
    // A definition of one field has no dock-panel style: the panels follow the window style.
    const QString dock = fields.size() > 1 ? fields.value(1) : QStringLiteral("VCLStyle");
    QString bare = style;
    bare.remove(u' ');
    const QString file = WindowStyles::StyleFileName(StylesFolder(), style);
    // Resolved as in ApplyWindowStyle, but here the name is needed afterwards: it is stored as
    // ActiveVCLStyle, which start-up reads.
    const QString use = QFileInfo::exists(file) ? WindowStyles::LoadFromFile(file) : bare;
    if (!WindowStyles::Exists(use)) {
        ThemeError(SettingsIni->ReadString(QStringLiteral("Messages"), QStringLiteral("162"),
                                          FHelper->ReadText(QStringLiteral("Messages"), QStringLiteral("162"),
                                                            QStringLiteral("The window style cannot be loaded:"))) +
                  QStringLiteral("\n\n") + bare + QStringLiteral(".vsf"));
        return;
    }
    SettingsIni->WriteString(kVisualThemes, QStringLiteral("ActiveTheme"), theme);
    // A change of theme starts again at profile 0, the default, since the number chosen before
    // belonged to another theme.
    SettingsIni->WriteInteger(kVisualThemes, QStringLiteral("ActiveColorScheme"), 0);
    SettingsIni->WriteString(kVisualThemes, QStringLiteral("ActiveVCLStyle"), use);
    SettingsIni->WriteString(kVisualThemes, QStringLiteral("ActiveDockPanelStyle"), dock);
    LMDDockManager1->StyleName = dock;
    if (WindowStyles::ActiveStyleName() != use) WindowStyles::SetStyle(use);
    // Called when the settings already name the new theme and both styles are set, so nothing it
    // reads from there is left over from the old one.
    FHelper->SetCustomize(true, true, true, false);
    raise();
    activateWindow();
    try {
        // The file is written last, with the theme already in force. A failure is reported but
        // undoes nothing: the new values stay in memory for this session.
        SettingsIni->UpdateFile();
    } catch (const std::exception& e) {
        ThemeError(QStringLiteral("The settings could not be saved to \"%1\":\n%2").arg(SettingsIni->FileName(), QString::fromUtf8(e.what())));
    }
}

void TMainForm::mColorSchemesSubMenuPopup() {
    QMenu* menu = Menu(QStringLiteral("mColorSchemes"));
    if (!menu) return;
    // "Customize..." and the divider hold positions 0 and 1, so the number 0 leads to action 2 and
    // the number 3 to action 5. A position outside the menu checks nothing.
    const int at = SettingsIni->ReadInteger(kVisualThemes, QStringLiteral("ActiveColorScheme"), 0) + 2;
    const QList<QAction*> items = menu->actions();
    if (at >= 0 && at < items.size()) items[at]->setChecked(true);
}

// Fills the host with callbacks, runs the dialog and then applies the styles it ended with. Only
// mrOk and mrRetry lead to that; after another result the method returns without changing a style
// itself.
void TMainForm::mEnvironmentThemesClick() {
    TThemesFormHost host;
    host.Ini = SettingsIni.get();
    host.SyntaxIni = SyntaxIni.get();
    host.DataFolder = GetUserDataFolder();
    host.ReadText = [this](const QString& S, const QString& K, const QString& D) { return FHelper->ReadText(S, K, D); };
    host.Confirm = [this](const QString& Text) { return Confirm(Text); };
    host.InputBox = [this](const QString& Prompt, QString& Value) { return ShowInputBox(QString(), Prompt, Value, false); };
    host.ShowError = [this](const QString& Text) { ThemeError(Text); };
    host.DockStyleName = [this] { return LMDDockManager1->StyleName; };
    host.SetThemesMenu = [this](bool b) { SetThemesMenu(b); };
    host.SetCustomize = [this](bool a, bool b, bool c, bool d) { FHelper->SetCustomize(a, b, c, d); };
    host.FillColorSchemeMenu = [this] { FHelper->FillColorSchemeMenu(); };
    // The count includes "Customize..." and the divider, and the positions that
    // SelectColorSchemeItem takes are counted the same way, so the first profile is at 2.
    host.ColorSchemeItemCount = [this] {
        QMenu* m = Menu(QStringLiteral("mColorSchemes"));
        return m ? int(m->actions().size()) : 0;
    };
    host.SelectColorSchemeItem = [this](int Position) {
        QMenu* m = Menu(QStringLiteral("mColorSchemes"));
        if (!m || Position < 0 || Position >= m->actions().size()) return;
        QAction* item = m->actions().at(Position);
        // Checking an action from code does not emit triggered, so the selection has to be called
        // directly on the line after.
        item->setChecked(true);
        FHelper->ColorSchemeMenuSelect(item);
    };
    host.SyntaxFromCaption = [this](const QString& Caption) {
        return FDocuments ? FDocuments->Syntax().SyntaxFromCaption(Caption) : Caption;
    };
    host.PixelsPerInch = [this] { return screen() ? screen()->logicalDotsPerInch() : 96.0; };
    host.EditorFontFamily = [this] {
        TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
        return memo ? memo->font().family() : QString();
    };
    // The loaded toolbar image itself; without one the grid draws a mark of its own rather than a numbered stand-in.
    host.ToolbarImage = [this](int Index) {
        const TToolbarImages* images = FToolbarImageList.Images;
        return images && Index < images->Count() ? images->Icon(Index) : QIcon();
    };
    host.ToolbarImageHeight = [this] { return FToolbarImageList.ImageSize; };
    host.SelectFolder = [this](QString& Folder) { return FHelper->SelectFolder(Folder); };
    host.ShowMessage = [this](const QString& Text) { ThemeError(Text); };
    // Colour theme files through the program-wide file dialog.
    auto prepare = [](const QString& InitialDir, const QString& FileName) -> TOpenSaveDialog& {
        TOpenSaveDialog& dlg = OpenSaveDialog();
        // One dialog object serves the whole program, so it is initialised first and then given
        // the fields for colour profiles, lest an earlier use show through.
        dlg.Init();
        dlg.InitialDir = InitialDir;
        dlg.FileName = FileName;
        dlg.SetDefaultExt(QStringLiteral(".xml"));
        dlg.Filter = QStringLiteral("Color profiles|*.xml");
        dlg.EncodingIndex = 0;
        return dlg;
    };
    host.ExecuteSaveColorTheme = [this, prepare](const QString& InitialDir, QString& FileName) {
        TOpenSaveDialog& dlg = prepare(InitialDir, FileName);
        if (!dlg.ExecuteSave(this, false)) return false;
        // Written back only once the dialog is accepted; after a cancel the caller's name is
        // unchanged.
        FileName = dlg.FileName;
        return true;
    };
    host.ExecuteOpenColorTheme = [this, prepare](const QString& InitialDir, QString& FileName) {
        // Opening starts without a file name whatever FileName holds on entry; saving proposes it.
        TOpenSaveDialog& dlg = prepare(InitialDir, QString());
        if (!dlg.ExecuteOpen(this, false, false, false)) return false;
        FileName = dlg.FileName;
        return true;
    };

    int result = TThemesForm::mrCancel;
    QString style, dock;
    {
        // The block ends the form's life before any style is switched below, so its two style
        // names are copied out first. The host stands outside the block and therefore outlives the
        // form.
        TThemesForm form(host, this);
        // A set OnRunThemesForm takes the place of the modal loop, and its return value is treated
        // just like that of exec().
        result = OnRunThemesForm ? OnRunThemesForm(form) : form.exec();
        style = form.FActiveVCLStyle;
        dock = form.FActivePanelStyle;
    }
    if (result != TThemesForm::mrOk && result != TThemesForm::mrRetry) return;
    // One differing style is enough for the full route, which also writes the settings file and
    // brings the window to the front. With both unchanged only SetCustomize runs, its first
    // argument false, and the file is not written here.
    if (style != WindowStyles::ActiveStyleName() || dock != LMDDockManager1->StyleName) {
        if (LMDDockManager1->StyleName != dock) LMDDockManager1->StyleName = dock;
        // An unknown style leaves the previous one; the rest of the theme still applies.
        ApplyWindowStyle(style);
        FHelper->SetCustomize(true, true, true, false);
        try {
            SettingsIni->UpdateFile();
        } catch (const std::exception& e) {
            ThemeError(QStringLiteral("The settings could not be saved to \"%1\":\n%2").arg(SettingsIni->FileName(), QString::fromUtf8(e.what())));
        }
        raise();
        activateWindow();
    } else {
        FHelper->SetCustomize(false, true, true, false);
    }
    // mrRetry is applied exactly like mrOk, and in addition the ThemeApply timer is switched on.
    if (result == TThemesForm::mrRetry) ElTimerPool1->SetEnabled(TTimerPool::ThemeApply, true);
}

// The order counts: the hook is installed and the folder's styles are registered before the stored
// style is looked up, so that the first switch of style already finds both in place.
void TMainForm::ApplyStartupWindowStyle() {
    Themes::InstallWindowStyleHook();
    // The dialog lists every style the data folder ships.
    WindowStyles::RegisterFolder(StylesFolder());
    const QString style = SettingsIni->ReadString(kVisualThemes, QStringLiteral("ActiveVCLStyle"), QStringLiteral("Windows"));
    // A style that cannot be had leaves the desktop look.
    if (style != WindowStyles::ActiveStyleName()) ApplyWindowStyle(style);
}

// ---- the colour profile menu

void TMainFormHelper::FillColorSchemeMenu() {
    auto* form = static_cast<TMainForm*>(parent());
    QMenu* menu = form->Menu(QStringLiteral("mColorSchemes"));
    if (!menu) return;
    // The whole menu is built anew because the profiles depend on the active theme. actions()
    // returns a list of its own, so removing entries does not disturb the loop, and deleteLater
    // spares an entry whose signal is still being delivered.
    for (QAction* a : menu->actions()) {
        menu->removeAction(a);
        a->deleteLater();
    }
    TMemIniFileW& ini = *SettingsIni;
    const QString theme = ini.ReadString(kVisualThemes, QStringLiteral("ActiveTheme"), QStringLiteral("Windows"));
    QAction* customize = menu->addAction(ReadText(QStringLiteral("Menu"), QStringLiteral("5011"), QStringLiteral("Customize...")));
    customize->setObjectName(QStringLiteral("mColorSchemeCustomize"));
    connect(customize, &QAction::triggered, this, [this] { ColorSchemeCustomizeClick(); });
    menu->addSeparator();
    // The group is a child of the "Customize..." entry, so it goes when the next filling deletes
    // that entry, and no search by name is needed here.
    auto* group = new QActionGroup(customize);
    for (int n : Themes::ListProfiles(ini, GetUserDataFolder(), theme)) {
        // Number 0 is shown with the default caption, while number 2 becomes "Color profile #2".
        // The bare number is kept in Tag, from which ColorSchemeMenuSelect reads it, so a
        // translated caption does no harm.
        const QString caption = n == 0 ? ReadText(QStringLiteral("Menu"), QStringLiteral("5013"), QStringLiteral("Color profile (default)"))
                                       : ReadText(QStringLiteral("Menu"), QStringLiteral("5014"), QStringLiteral("Color profile")) +
                                             QStringLiteral(" #") + QString::number(n);
        auto* item = new QAction(caption, group);
        item->setCheckable(true);
        item->setProperty("Tag", n);
        item->setProperty("Hint", theme);
        menu->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { ColorSchemeMenuSelect(item); });
    }
    menu->menuAction()->setEnabled(true);
}

void TMainFormHelper::ColorSchemeMenuSelect(QAction* Item) {
    if (!Item) return;
    TMemIniFileW& ini = *SettingsIni;
    // An action without a Tag property gives 0 here, the default profile.
    const int n = Item->property("Tag").toInt();
    ini.WriteInteger(kVisualThemes, QStringLiteral("ActiveColorScheme"), n);
    QString name = ini.ReadString(kVisualThemes, QStringLiteral("ActiveTheme"), QStringLiteral("Windows"));
    // With the theme Windows, number 2 gives the name "Windows #2" and the section "Theme_Windows
    // #2"; number 0 keeps the plain name and the section "Theme_Windows".
    if (n > 0) name += QStringLiteral(" #") + QString::number(n);
    // The import runs only when the section is missing, so colours already held in the settings
    // are not replaced.
    if (!ini.SectionExists(QStringLiteral("Theme_") + name)) {
        try {
            ImportSyntaxColors(name, QString(), QString(), true, QString());
        } catch (const std::exception&) {
            // An unreadable file leaves the section missing; the built-in defaults apply.
        }
    }
    SetCustomize(true, true, true, false);
}

void TMainFormHelper::ColorSchemeCustomizeClick() {
    // Written before the dialog is built, which receives the same settings through its host.
    SettingsIni->WriteInteger(QStringLiteral("Window"), QStringLiteral("ThemeManagerPage"), 1);
    static_cast<TMainForm*>(parent())->mEnvironmentThemesClick();
}
