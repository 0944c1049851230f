// What a new document starts with when the settings do not say: UTF-8 without a byte-order mark and Unix line
// breaks. A stored value always wins and keeps its meaning; DefaultEncoding 0, the settings page's "System
// default", is the locale's encoding (UTF-8 on a UTF-8 desktop, else the ANSI code page).
#pragma once

class TCustomIniFile;

namespace NewDocumentDefaults {

// Line-break types as the settings page and the New document dialog number them.
enum TLineBreak { lbWindows = 0, lbUnix = 1, lbMac = 2 };

// [EditorMisc] DefaultEncoding; 65001 when it is not stored, SystemTextCodePage() when it is 0. A null Settings
// gives the default.
int CodePage(TCustomIniFile* Settings);
// The code page of the locale's text encoding: 65001 when the locale is UTF-8, else the ANSI code page.
int SystemTextCodePage();
// [EditorMisc] DefaultEncodingBOM; off when it is not stored.
bool UseBOM(TCustomIniFile* Settings);
// [EditorMisc] TypeUnix, then TypeMac; Unset when none of TypeWin, TypeUnix and TypeMac is stored, else Windows.
TLineBreak LineBreak(TCustomIniFile* Settings, TLineBreak Unset = lbUnix);

}  // namespace NewDocumentDefaults
