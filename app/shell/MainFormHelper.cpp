// The main window's command component.
#include "MainFormHelper.h"

#include "DataFolder.h"
#include "MainForm.h"

#include "app/themes/ColorThemeImport.h"
#include "app/themes/ThemeStore.h"
#include "common/MemIni.h"

TMainFormHelper::TMainFormHelper(TMainForm* Owner) : QObject(Owner) {}

bool TMainFormHelper::ReadWideString(const QString&, const QString&, const QString& Default, QString& Text) const {
    Text = Default;
    return !Text.isEmpty();
}

QString TMainFormHelper::ReadText(const QString& Section, const QString& Key, const QString& Default) const {
    QString t;
    ReadWideString(Section, Key, Default, t);
    return t;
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
