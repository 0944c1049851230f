// What a new document starts with when the settings do not say: UTF-8 without a byte-order mark and Unix line
// breaks. A stored value always wins and keeps its meaning (DefaultEncoding 0 still stands for the ANSI code page).
#pragma once

class TCustomIniFile;

namespace NewDocumentDefaults {

// Line-break types as the settings page and the New document dialog number them.
enum TLineBreak { lbWindows = 0, lbUnix = 1, lbMac = 2 };

// [EditorMisc] DefaultEncoding; 65001 when it is not stored. A null Settings gives the default.
int CodePage(TCustomIniFile* Settings);
// [EditorMisc] DefaultEncodingBOM; off when it is not stored.
bool UseBOM(TCustomIniFile* Settings);
// [EditorMisc] TypeUnix, then TypeMac; Unset when none of TypeWin, TypeUnix and TypeMac is stored, else Windows.
TLineBreak LineBreak(TCustomIniFile* Settings, TLineBreak Unset = lbUnix);

}  // namespace NewDocumentDefaults
