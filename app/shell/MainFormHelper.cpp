// The main window's command component.
#include "MainFormHelper.h"
#include "app/documents/DocumentMemo.h"
#include "app/remote/engine/RemoteConnection.h"

#include "DataFolder.h"
#include "MainForm.h"

#include "app/search/AdvancedSearch.h"
#include "app/themes/ColorLoaders.h"
#include "app/themes/ColorThemeImport.h"
#include "app/themes/ThemeStore.h"
#include "common/MemIni.h"

// Answers the window's text lookups and passes theme work on to the Themes functions. Texts come
// from FLanguageTexts first and from FLanguage after that. The theme loaders add the program-wide
// settings and the user data folder, and they dereference SettingsIni untested, so it must exist
// before they are called. The owner given here becomes parent(), through which two of the loaders
// find the active editor when they get none.
TMainFormHelper::TMainFormHelper(TMainForm* Owner) : QObject(Owner) {}

bool TMainFormHelper::ReadWideString(const QString& Section, const QString& Key, const QString& Default, QString& Text) const {
    if (!FLanguageTexts.isEmpty() && !Section.isEmpty() && !Key.isEmpty()) {
        const auto it = FLanguageTexts.constFind(Section + u'/' + Key);
        if (it != FLanguageTexts.cend()) {
            Text = *it;
            // An entry found here ends the lookup even when its text is empty: the result is then
            // false, and neither Default nor the language files are asked.
            return !Text.isEmpty();
        }
    }
    return FLanguage.ReadWideString(Section, Key, Default, Text);
}

QString TMainFormHelper::ReadText(const QString& Section, const QString& Key, const QString& Default) const {
    QString t;
    ReadWideString(Section, Key, Default, t);
    return t;
}

QString TMainFormHelper::ReadActiveText(const QString& Section, const QString& Key) const {
    const auto it = FLanguageTexts.constFind(Section + u'/' + Key);
    if (it != FLanguageTexts.cend()) return *it;
    const Language::TLanguageTablePtr active = FLanguage.Active();
    const QString* s = active ? active->Find(Section, Key) : nullptr;
    return s ? *s : QString();
}

bool TMainFormHelper::LanguageHasSection(const QString& Section) const {
    // The slash keeps a section from matching a longer name: "Menu/" fits "Menu/001" but not
    // "MenuBar/001".
    const QString prefix = Section + u'/';
    for (auto it = FLanguageTexts.cbegin(); it != FLanguageTexts.cend(); ++it)
        if (it.key().startsWith(prefix)) return true;
    return FLanguage.HasSection(Section);
}

QString TMainFormHelper::GetTempDir() const { return ::GetTempDir(GetUserDataFolder()); }

TColor TMainFormHelper::DefaultTransparent(const QString& sTheme) const { return Themes::DefaultTransparent(sTheme); }

TColor TMainFormHelper::GetDefaultThemeColor(const QString& ATheme, const QString& AElement, TColor AColorBk) const {
    return Themes::GetDefaultThemeColor(ATheme, AElement, AColorBk);
}

void TMainFormHelper::ImportSyntaxColors(const QString& sTheme, const QString& sSyntax, const QString& sImportToTheme,
                                         bool bSave, const QString& szFilePath) {
    Themes::ImportSyntaxColors(*SettingsIni, GetUserDataFolder(), sTheme, sSyntax, sImportToTheme, bSave, szFilePath);
}

void TMainFormHelper::LoadStyleColors(const QString& Section, TQvCustomMemoStyles& Style, TQvMemo* Editor) {
    Themes::LoadStyleColors(*SettingsIni, GetUserDataFolder(), Section, Style, Editor);
}

namespace {
// Null comes back when the owner is not the main window, has no documents object or has no active
// editor; both callers then do nothing.
TQvMemo* EditorOrActive(QObject* Owner, TQvMemo* Editor) {
    if (Editor) return Editor;
    auto* form = qobject_cast<TMainForm*>(Owner);
    return form && form->Documents() ? form->Documents()->GetMemoControl() : nullptr;
}
}  // namespace

void TMainFormHelper::LoadTextOptions(TQvMemo* Editor) {
    if (TQvMemo* memo = EditorOrActive(parent(), Editor)) Themes::LoadTextOptions(*SettingsIni, GetUserDataFolder(), memo);
}

void TMainFormHelper::LoadStylerOptions(const QString& Section, const QString& SyntaxName, TQvMemo* Editor) {
    TQvMemo* memo = EditorOrActive(parent(), Editor);
    if (!memo) return;
    QString section = Section;
    // Without an editor and a section: the active editor's own syntax type.
    if (!Editor && section.isEmpty() && memo->SyntaxStyles())
        if (auto* doc = qobject_cast<TQvDocumentMemo*>(memo)) section = doc->FSyntaxType;
    // An empty SyntaxName takes the section's value. With no editor, section or name given and an
    // active document of type ".cpp" that has syntax styles, both arguments are ".cpp".
    Themes::LoadStylerOptions(*SettingsIni, GetUserDataFolder(), section, SyntaxName.isEmpty() ? section : SyntaxName, memo);
}
