// The settings of new documents with the defaults a Linux desktop expects.
#include "NewDocumentDefaults.h"

#include "QvIniFiles.h"

#include "platform/CodePages.h"

namespace NewDocumentDefaults {

namespace {

const QString& MiscSection() {
    static const QString s = QStringLiteral("EditorMisc");
    return s;
}

}  // namespace

int CodePage(TCustomIniFile* Settings) {
    const int cp = Settings ? Settings->ReadInteger(MiscSection(), QStringLiteral("DefaultEncoding"), 65001) : 65001;
    return cp == 0 ? SystemTextCodePage() : cp;
}

int SystemTextCodePage() { return LocaleIsUtf8() ? 65001 : GetACP(); }

bool UseBOM(TCustomIniFile* Settings) {
    return Settings && Settings->ReadBool(MiscSection(), QStringLiteral("DefaultEncodingBOM"), false);
}

TLineBreak LineBreak(TCustomIniFile* Settings, TLineBreak Unset) {
    if (!Settings) return Unset;
    const QString& s = MiscSection();
    if (Settings->ReadBool(s, QStringLiteral("TypeUnix"), false)) return lbUnix;
    if (Settings->ReadBool(s, QStringLiteral("TypeMac"), false)) return lbMac;
    // A stored choice of any of the three keys means Windows here: the settings page writes all three.
    const bool stored = Settings->ValueExists(s, QStringLiteral("TypeWin")) ||
                        Settings->ValueExists(s, QStringLiteral("TypeUnix")) ||
                        Settings->ValueExists(s, QStringLiteral("TypeMac"));
    return stored ? lbWindows : Unset;
}

}  // namespace NewDocumentDefaults
