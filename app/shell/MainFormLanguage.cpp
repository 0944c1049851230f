// The interface language in the main window: loading the chosen language and pushing its texts into the parts
// that do not look them up when used, the right-to-left layout of menus and the main toolbar, the Languages
// menu, the first-run chooser and new language files from the template.
#include "app/language/QtTranslations.h"
#include "DataFolder.h"
#include "MainForm.h"
#include "Splash.h"
#include "MainFormHelper.h"

#include "QvMemoControl/control/QvMemo.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/SyntaxChoice.h"
#include "app/language/MessageBox.h"
#include "app/language/SelectLanguageForm.h"
#include "common/MemIni.h"
#include "platform/MessageBoxTexts.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

namespace {
const QString kLanguageCustomize = QStringLiteral("Customize");
const QString kLanguageKey = QStringLiteral("Language");

// The main menus and their title keys (section Menu unless named).
struct TMenuTitle {
    const char* Menu;
    const char16_t* Section;
    const char16_t* Key;
    const char* Default;
};
const TMenuTitle kMenuTitles[] = {
    {"FileMenu", u"Menu", u"m00", ""},       {"EditMenu", u"Menu", u"m01", ""},   {"SearchMenu", u"Menu", u"m02", ""},
    {"ViewMenu", u"Menu", u"m03", ""},       {"FormatMenu", u"Menu", u"m04", ""}, {"ProjectMenu", u"Menu", u"m0A", ""},
    {"HtmlMenu", u"Html", u"000", ""},       {"OptionsMenu", u"Menu", u"m05", ""}, {"ToolsMenu", u"Menu", u"m06", ""},
    {"MacrosMenu", u"Menu", u"m09", ""},     {"ScriptMenu", u"Menu", u"m0B", "Scripts"},
    {"WindowMenu", u"Menu", u"m08", ""},     {"HelpMenu", u"Menu", u"m07", ""},
};

// The window's pop-up menus that follow the right-to-left state, where they exist.
const char* const kPopupMenus[] = {
    "PopupMenu", "EditorTabPopup", "popCustomizeToolbarsMenu", "PopTabList", "EditorTabBarPopup", "popTextDiffButton",
    "HexPopupMenu", "popAppSearchMenu", "ElSysTrayMenu", "ElPopupMenuMacro", "ElPopupMenuSpell",
    "ElPopupMenuFrameTags", "ElPopupMenuListTags", "ElPopupMenuNew", "ElPopupMenuParagraphTags",
    "ElPopupMenuQuickTags", "ElPopupMenuTableTags", "ElPopupMenuTextTags", "popStatusbarEncoding",
    "popStatusbarFileFormat", "ElPopupMenu1", "ElCSSColorMenu", "ElCSSFontMenu", "PopSearchMenu", "ElPhpBraceMenu",
    "ElphpDocMenu", "ElPhpToMenu", "ElSyntaxMenu", "ElPopMessageMenu", "ElPopupBrowsers", "ElPopupOpenMenu",
    "ElPopupRecentProjects", "ElPopupUploadMenu", "popSessionMenu", "PopupMenuBook", "PopupMenuGotoBook",
    "popRecentScripts", "PopMenuTools", "popCodeToolbar", "PopFavoriteFiles", "PopupScriptMenu", "ElPopupEnclose"};

void SetMenuDirection(QMenu* Menu, Qt::LayoutDirection Direction) {
    if (!Menu) return;
    Menu->setLayoutDirection(Direction);
    for (QAction* a : Menu->actions())
        if (QMenu* sub = a->menu()) SetMenuDirection(sub, Direction);
}
}  // namespace

void TMainFormHelper::AddLanguageForm(QObject* Owner, std::function<void()> SetLanguageOfForm) {
    FLanguageForms.append({Owner, std::move(SetLanguageOfForm)});
}

void TMainFormHelper::SetFormsLanguage() {
    auto* form = qobject_cast<TMainForm*>(parent());
    // The docked find bar, then every form added later, in its order.
    if (form && form->FSearchForm) form->FSearchForm->SetLanguage();
    for (qsizetype i = 0; i < FLanguageForms.size();) {
        if (!FLanguageForms[i].Owner) {
            FLanguageForms.removeAt(i);
            continue;
        }
        const auto apply = FLanguageForms[i].Apply;  // a form may add another one meanwhile
        if (apply) apply();
        ++i;
    }
}

void TMainFormHelper::SetLanguage(bool bForce) {
    auto* form = qobject_cast<TMainForm*>(parent());
    // 1. - 7. The file: user-defined first, then shipped; the English tables behind any other language.
    if (FLanguage.DataFolder().isEmpty()) FLanguage.SetDataFolder(GetUserDataFolder());
    const QString name = SettingsIni
                             ? SettingsIni->ReadString(kLanguageCustomize, kLanguageKey, QStringLiteral("eng.ini"))
                             : QStringLiteral("eng.ini");
    if (FLanguage.Load(name, bForce) != Language::TLanguage::lrLoaded) return;
    // Qt's own dialogs and buttons speak the same language.
    QtTranslations::Install(name);
    // 8. The message-box texts, [Buttons] 200 to 216.
    for (int i = 0; i < MessageBoxTexts::mbtCount; ++i) {
        const auto index = MessageBoxTexts::TText(i);
        MessageBoxTexts::SetText(index, ReadText(QStringLiteral("Buttons"), QString::number(200 + i),
                                                 MessageBoxTexts::DefaultText(index)));
    }
    if (!form) return;
    // 9. The titles of the main menus.
    QMenuBar* bar = form->menuBar();
    bar->setUpdatesEnabled(false);
    for (const TMenuTitle& t : kMenuTitles)
        if (QMenu* m = form->Menu(QString::fromLatin1(t.Menu)))
            m->setTitle(ReadText(QString::fromUtf16(t.Section), QString::fromUtf16(t.Key), QString::fromLatin1(t.Default)));
    bar->setUpdatesEnabled(true);
    // 10. The main window's own texts: the main pages' names and the menu search box's prompt.
    form->SetMainPagesLanguage();
    // 11. Panels and dialogs that exist translate themselves, and the menus built from lists.
    SetFormsLanguage();
    form->SetRecentAndSpellMenusLanguage();
    // 15. The syntax button's first entry.
    if (QMenu* syntax = form->ElSyntaxMenu(); syntax && syntax->actions().size() > 1) {
        QAction* first = syntax->actions().first();
        first->setText(ReadText(QStringLiteral("Templates"), QStringLiteral("0001"), QString()));
        if (first->isChecked() && form->tbSyntax) form->tbSyntax->setText(first->text());
    }
    form->RetitlePanels();
    // 16.
    SetBidiMode(Language::LanguageIdentifier(name), false);
    // The status bar's fields are written when the caret or the tab moves: they follow the new language now.
    form->RefreshStatusBarTexts();
}

void TMainFormHelper::SetBidiMode(const QString& AName, bool bRTL) {
    const bool rtl = AName.isEmpty() ? bRTL : Language::ListedRightToLeft(GetUserDataFolder(), AName);
    if (rtl == FRightToLeft) return;
    FRightToLeft = rtl;
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form) return;
    const Qt::LayoutDirection direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
    // The menu bar and its menus, the main toolbar and the pop-up menus; editors, panels and dialogs stay.
    QMenuBar* bar = form->menuBar();
    bar->setLayoutDirection(direction);
    for (QAction* a : bar->actions()) SetMenuDirection(a->menu(), direction);
    if (form->txtMenuSearch) form->txtMenuSearch->setAlignment(rtl ? Qt::AlignLeft : Qt::AlignRight);
    if (form->ToolBar) form->ToolBar->setLayoutDirection(direction);
    for (const char* name : kPopupMenus)
        for (QMenu* m : form->findChildren<QMenu*>(QString::fromLatin1(name))) SetMenuDirection(m, direction);
    if (QMenu* syntax = form->ElSyntaxMenu()) SetMenuDirection(syntax, direction);
}

void TMainFormHelper::NewMenuSelectLanguage() {
    ++FNewCount;
    LoadLanguageTemplate(QStringLiteral("New") + QString::number(FNewCount) + QStringLiteral(".ini"));
}

void TMainFormHelper::LoadLanguageTemplate(const QString& FileName) {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || !form->Documents()) return;
    const QString data = GetUserDataFolder();
    const QString templ = data + QStringLiteral("/Templates/Language/empty.ini");
    // 1. A later Save As starts in the Language folder.
    form->Documents()->DialogInitialDir = data + QStringLiteral("/Language");
    auto fail = [&] {
        form->ShowMessage(ReadText(QStringLiteral("Messages"), QStringLiteral("011"), QStringLiteral("Could not open the file!")));
    };
    // 2.
    if (!QFileInfo(templ).isFile()) return fail();
    // 3. - 4. The new document takes the ".ini" syntax and its colours from its name.
    TQvDocumentMemo* memo = form->Documents()->NewTextFile(FileName, -1, true);
    if (!memo) return;
    memo->SetFilePath(data + QStringLiteral("/Language/") + FileName);
    try {
        memo->Lines()->LoadFromFile(templ);
    } catch (const std::exception&) {
        return fail();
    }
    memo->SetUseBOM(memo->Lines()->UseBOM());
    memo->SetModified(false);
}

void TMainForm::LanguagesMenuClick() {
    QMenu* languages = Menu(QStringLiteral("LanguagesMenu"));
    if (!languages || !languages->isEmpty()) return;
    const QString data = GetUserDataFolder();
    bool exists = false;
    const QList<Language::TListedLanguage> list = Language::ListedLanguages(data, &exists);
    if (!exists) {
        // The message comes when the user opens the submenu itself, once the menus have closed.
        if (!languages->property("MissingListHooked").toBool()) {
            languages->setProperty("MissingListHooked", true);
            connect(languages, &QMenu::aboutToShow, this, [this, languages, data] {
                if (!languages->isEmpty()) return;
                QTimer::singleShot(0, this, [this, data] {
                    if (QMenuBar* bar = menuBar()) bar->setActiveAction(nullptr);
                    ShowMessage(FHelper->ReadText(QStringLiteral("Messages"), QStringLiteral("011"), QStringLiteral("Could not open the file!")) +
                                QStringLiteral("\n") + data + QStringLiteral("/Language/_list.ver"));
                });
            });
        }
        return;
    }
    const QString current = SettingsIni ? SettingsIni->ReadString(QStringLiteral("Customize"), QStringLiteral("Language"), QString()) : QString();
    auto* group = new QActionGroup(languages);
    for (const Language::TListedLanguage& l : list) {
        QAction* a = languages->addAction(u'[' + l.Section + QStringLiteral("] - ") + l.Name);
        a->setObjectName(QStringLiteral("Language_") + l.Section);
        a->setCheckable(true);
        a->setChecked(l.Section + QStringLiteral(".ini") == current);
        group->addAction(a);
        const QString file = l.Section + QStringLiteral(".ini");
        connect(a, &QAction::triggered, this, [this, a, file, data, group] {
            // Only a shipped file of that name is taken; otherwise the check goes back to the current choice.
            if (!QFileInfo(data + QStringLiteral("/Language/") + file).isFile()) {
                const QString now = SettingsIni ? SettingsIni->ReadString(QStringLiteral("Customize"), QStringLiteral("Language"), QString()) : QString();
                for (QAction* other : group->actions())
                    other->setChecked(other->objectName().mid(9) + QStringLiteral(".ini") == now);
                return;
            }
            if (SettingsIni) {
                SettingsIni->WriteString(QStringLiteral("Customize"), QStringLiteral("Language"), file);
                WriteLanguageChoiceToDisk(file);
            }
            a->setChecked(true);
            FHelper->SetLanguage(false);
        });
    }
}

void TMainForm::WriteLanguageChoiceToDisk(const QString& File) {
    // The companion programs read the language from the settings file when they start: the choice is written
    // into the file as it is on disk now (only this key; the rest of the session's settings wait for the close).
    if (!SettingsIni || !QFileInfo(SettingsIni->FileName()).isFile()) return;
    try {
        TMemIniFile disk(SettingsIni->FileName(), SettingsIni->CodePage(), TMemIniFile::rmKeepValues);
        disk.WriteString(QStringLiteral("Customize"), QStringLiteral("Language"), File);
        disk.UpdateFile();
    } catch (...) {
        // Not written now: the close writes it with the others.
    }
}

bool TMainForm::ChooseFirstLanguage() {
    if (!SettingsIni) return false;
    if (!SettingsIni->ReadString(QStringLiteral("Customize"), QStringLiteral("Language"), QString()).isEmpty()) return false;
    // Nothing to choose from: the load takes English (or nothing).
    TSelectLanguageForm dialog(GetUserDataFolder(), this);
    if (dialog.LangList.isEmpty()) return false;
    if (FSplash) FSplash->hide();
    if (ExecDialog(dialog) != QDialog::Accepted) return false;
    SettingsIni->WriteString(QStringLiteral("Customize"), QStringLiteral("Language"), dialog.FSelectedLanguage);
    return true;
}

void TMainForm::BuildNewDocumentMenu() {
    // The new-document list at the New button; its language-file entry starts a language from the template.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ElPopupMenuNew"));
    QMenu* language = menu->addMenu(QStringLiteral("Language file"));
    language->setObjectName(QStringLiteral("NewLanguageFileMenu"));
    QAction* ini = language->addAction(QStringLiteral(".ini"));
    ini->setObjectName(QStringLiteral("NewLanguageFile"));
    connect(ini, &QAction::triggered, this, [this] { FHelper->NewMenuSelectLanguage(); });
    connect(menu, &QMenu::aboutToShow, this, [this, language] {
        language->setTitle(FHelper->ReadText(QStringLiteral("Templates"), QStringLiteral("0004"), QStringLiteral("Language file")));
    });
    if (auto* button = findChild<QToolButton*>(QStringLiteral("TBNew"))) {
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}
