/*
 * Carries stored settings into one editor control. SetMemoMiscOptions walks the row table in
 * order: ReadRow turns a row's key into a typed value, and the row's Apply hands it to the editor
 * or the host. Row 97 of that walk calls SetFontAndTabOptions and SetMarginOptions, which take
 * section names from SyntaxSections and use the first non-empty value along a chain of sections.
 * SetFoldOptions stands apart and is called by none of the others. The results live in the editor,
 * so the order of writes matters, above all for which font is measured last.
 */
#include "EditorSettings.h"

#include "QvMemoControl/control/QvMemo.h"
#include "common/MemIni.h"
#include "platform/AnsiCodePage.h"
#include "platform/FallbackFonts.h"

#include <QFileInfo>
#include <QFont>

#include <algorithm>
#include <climits>
#include <cmath>

namespace EditorSettings {

namespace {

// kDefaultFontTabs and kDefaultGutter go to FirstOf by address, so they have to be named objects
// and not temporaries built in the call.
const QString kDefaultFontTabs = QStringLiteral("Default FontAndTabs");
const QString kDefaultGutter = QStringLiteral("Default Gutter");
const QString kSyntaxGeneral = QStringLiteral("Syntax General");
const QString kHexGeneral = QStringLiteral("Hex General");
const QString kEditorMisc = QStringLiteral("EditorMisc");

// A whole number, or nothing: the strict conversion of the settings that are kept as text.
bool WholeNumber(const QString& Text, int& Value) {
    // Spaces around the number are accepted, so " 12 " gives 12; "12px", "3.5", an empty text and
    // a number too large for int fail. Value is written only on success, so a caller's preset
    // survives a failure.
    bool ok = false;
    const int v = Text.trimmed().toInt(&ok);
    if (ok) Value = v;
    return ok;
}

// The default covers unreadable text, not range: "-7" comes back as -7, and a caller that needs a
// lower bound applies it itself.
int IntOr(const QString& Text, int Default) {
    int v = Default;
    return WholeNumber(Text, v) ? v : Default;
}

// A non-zero number is true, so "2" and "-1" switch a setting on, while a word such as "true" is
// no number and gives Default.
bool BoolOr(const QString& Text, bool Default) {
    int v = 0;
    return WholeNumber(Text, v) ? v != 0 : Default;
}

// Closes the editor's settings bracket also when a setter throws.
class TSettingsBracket {
public:
    // Brackets nest: row 97 opens those of the font and margin appliers while SetMemoMiscOptions
    // still holds its own, so Begin and End must stay paired at each level.
    explicit TSettingsBracket(TQvMemo& M) : FMemo(M) { FMemo.BeginSettingsUpdate(); }
    ~TSettingsBracket() { FMemo.EndSettingsUpdate(); }
    // A copy would call EndSettingsUpdate a second time for a single BeginSettingsUpdate.
    TSettingsBracket(const TSettingsBracket&) = delete;
    TSettingsBracket& operator=(const TSettingsBracket&) = delete;

private:
    TQvMemo& FMemo;
};

// The main font made the one the editor measures (FontChanged measures the font the switch names).
void MainFontChanged(TQvMemo& M) {
    // The switch is off just for the measurement and is then put back, so an editor set to the
    // alternative font stays on it.
    const bool alt = M.UseAltFont();
    M.SetUseAltFont(false);
    M.FontChanged();
    M.SetUseAltFont(alt);
}

QFont WithFamilyAndSize(QFont F, const QString& Family, int Size) {
    // F is a copy that keeps weight, style and the other attributes of the font passed in. Qt
    // refuses a point size of 0 or less, hence the floor: a stored "0" or "-3" gives 1.
    F.setFamily(Family);
    F.setPointSize(std::max(1, Size));
    return F;
}

// The font objects take name and size without switching the editor between its two fonts.
void StoreMainFont(TQvMemo& M, const QString& Family, int Size) {
    // The switch is saved before SetFont and restored after it, so storing a font leaves the
    // choice between the two fonts as it was. Callers follow up with MainFontChanged to have the
    // new font measured.
    const bool alt = M.UseAltFont();
    M.SetFont(WithFamilyAndSize(M.Font(), Family, Size));
    M.SetUseAltFont(alt);
    // The control keeps the font height in points, as its own font setter does.
    M.SetFontHeight(std::max(1, Size));
}

void StoreAltFont(TQvMemo& M, const QString& Family, int Size) {
    const bool alt = M.UseAltFont();
    M.SetAltFont(WithFamilyAndSize(M.AltFont(), Family, Size));
    M.SetUseAltFont(alt);
    // The same floor as for the font's own size, so font and height agree. Callers follow up with
    // AltFontChanged.
    M.SetAltFontHeight(std::max(1, Size));
}

// The first non-empty value of Key in the sections, else Last.
QString FirstOf(TMemIniFileW& Ini, std::initializer_list<const QString*> Sections, const QString& Key,
                const QString& Last) {
    // The order of the list is the priority, and a key left blank in one section lets the next one
    // answer. The text is not checked here: a non-empty "abc" ends the search, and the caller's
    // IntOr or BoolOr then gives its own default instead of trying a later section.
    for (const QString* s : Sections) {
        const QString v = Ini.ReadString(*s, Key, QString());
        if (!v.isEmpty()) return v;
    }
    return Last;
}

}  // namespace

// At 144 dpi a width of 1 is 1.5 and becomes 2, while 3 is 4.5 and becomes 4; 20 at 120 dpi is
// exactly 25. The halves depend on the floating-point rounding mode being the default one.
// Multiplying as double keeps a large Value from overflowing int before the division.
int ScaleToDpi(int Value, int Dpi) { return int(std::nearbyint(double(Value) * Dpi / 96.0)); }

// ---- the behaviour rows

#define QV_ROW(N, Sec, Key, Type, Def, Body) \
    TMiscRow{N, Sec, Key, nullptr, TRowType::Type, Def, [](TApplyContext& C, const TRowValue& V) { Body; }}
// Setter is pasted behind "C.Memo.", so it must name a one-argument member of the editor. The
// lambda captures nothing, which lets it convert to the plain function pointer in TMiscRow; a row
// reaches its surroundings through C alone. In a QV_ROW body a comma must stand inside
// parentheses, because braces do not stop the preprocessor from splitting arguments there.
#define QV_BOOL(N, Sec, Key, Def, Setter) QV_ROW(N, Sec, Key, Bool, Def, C.Memo.Setter(V.B))
#define QV_INT(N, Sec, Key, Def, Setter) QV_ROW(N, Sec, Key, Int, Def, C.Memo.Setter(V.I))
// Colours are stored as decimal integers and cast to TColor without a range check.
#define QV_COLOR(N, Sec, Key, Def, Setter) QV_ROW(N, Sec, Key, Int, Def, C.Memo.Setter(TColor(V.I)))

// The table is built on the first call and shared afterwards. The array size must match the number
// of rows: one row too many does not compile, but one too few leaves a zero-filled entry whose
// null Apply SetMemoMiscOptions would call. Rows 2 to 4 are written out in full because the macros
// set TextKey to nullptr.
const std::array<TMiscRow, 119>& MiscRows() {
    // Some rows rely on their place or change the value. Row 79 reports the ruler state to the
    // host, so it must follow row 73, which sets it. Row 33 stores a "disable" flag and inverts
    // it. Row 13 rounds down, so 180.9 gives 180; row 85 raises smaller values to 512; row 19
    // clamps to the enum's range before the cast. Row 50 lets the active-node line show only if
    // indent lines are on too. Row 106 turns completion on whatever delay is stored.
    static const std::array<TMiscRow, 119> rows{{
        QV_ROW(1, "Search", "ContinueMessage", Bool, "1",
               if (V.B) C.Memo.SetSearchContinueMessage(
                   C.Host.LanguageText(QStringLiteral("Messages"), QStringLiteral("088"), QStringLiteral("Message")))),
        TMiscRow{2, "Hex General", "BinaryBytesPerRow", "TextBytesPerRow", TRowType::Int, "16",
                 [](TApplyContext& C, const TRowValue& V) { C.Memo.SetHexBytesPerRow(V.I); }},
        TMiscRow{3, "Hex General", "BinaryBytesPerColumn", "TextBytesPerColumn", TRowType::Int, "1",
                 [](TApplyContext& C, const TRowValue& V) { C.Memo.SetHexBytesPerColumn(V.I); }},
        TMiscRow{4, "Hex General", "BinaryAscii", "TextAscii", TRowType::Bool, "0",
                 [](TApplyContext& C, const TRowValue& V) { C.Memo.SetHexTextAsAscii(V.B); }},
        QV_ROW(5, "", "", None, "", C.Memo.SetRunningWine(C.Host.RunningUnderWine())),
        QV_BOOL(6, "EditorMisc", "HighlightStructure", "1", SetHighlightCurrentNode),
        QV_BOOL(7, "EditorMisc", "HighlightStructVertHorz", "1", SetHighlightCurrentNodeAll),
        QV_INT(8, "EditorMisc", "HighlightMinNumLines", "3", SetHighlightCurrentNodeMin),
        QV_BOOL(9, "EditorMisc", "TripleClickSelectLine", "1", SetTripleClickToSelectLine),
        QV_ROW(10, "EditorMisc", "EditDelimiters", String,
               "~\u2013\u2014\u2022\u203C\u2026\u2018\u2019\u201C\u201D\u201B\u201F\u00BF\u201A\u201E\u2032\u2033"
               "\u2034\u00AB\u00BB\u2039\u203A\u00A1",
               C.Memo.SetUserDelimiters(V.S)),
        QV_BOOL(11, "EditorMisc", "OverwritePasteMode", "0", SetOverwritePasteMode),
        QV_BOOL(12, "EditorMisc", "DocumentMapHideScrollbar", "0", SetDocumentmapHideScrollbar),
        QV_ROW(13, "Options EditMisc", "DocumentmapWidth", Float, "180.0",
               C.Memo.SetDocumentMapWidth(int(std::floor(V.F)))),
        QV_BOOL(14, "EditorMisc", "DocumentMapHintWithCtrl", "0", SetDocumentMapHintWithCtrl),
        QV_BOOL(15, "EditorMisc", "URLAware", "0", SetAllowURLClick),
        QV_BOOL(16, "EditorMisc", "EncloseSelectionWithBraces", "1", SetEncloseSelectionWithParenthesis),
        QV_BOOL(17, "EditorMisc", "EncloseSelectionWithQuotes", "0", SetEncloseSelectionWithQuotes),
        QV_ROW(18, "EditorMisc", "NavigationHistoryOffset", StrictInt, "0", C.Memo.SetNavigationHistoryOffset(V.I)),
        QV_ROW(19, "Customize", "MemoFontQuality", Int, "0",
               C.Memo.SetFontQuality(TFontQuality(std::clamp(V.I, int(fqDefault), int(fqClearTypeNatural))))),
        QV_ROW(20, "Save", "BackupMax", StrictInt, "3", C.Memo.SetMaxBackupFiles(V.I)),
        QV_COLOR(21, "EditorMisc", "SpellLineColor", "255", SetSpellLineColor),
        QV_INT(22, "EditorMisc", "SpellLineWidth", "1", SetSpellLineWidth),
        QV_ROW(23, "EditorMisc", "IndentLineWidth", Int, "1",
               C.Memo.SetIndentLineWidth(ScaleToDpi(V.I, C.Host.MonitorDpi()))),
        QV_BOOL(24, "EditorMisc", "HandleCSV", "1", SetHandleCSV),
        QV_BOOL(25, "EditorMisc", "GreedyVerticalScroll", "1", SetGreedyVerticalScroll),
        QV_BOOL(26, "Search", "Continue", "1", SetSearchContinue),
        QV_BOOL(27, "Search", "ContinueMessageBeep", "0", SetSearchContinueBeep),
        QV_BOOL(28, "EditorMisc", "HomeEndKeysIgnoreSoftBreaks", "0", SetHomeEndKeysIgnoreSoftBreaks),
        QV_BOOL(29, "EditorMisc", "HomeKeyToLineStart", "0", SetHomeKeyToLineStart),
        QV_BOOL(30, "EditorMisc", "WordCompletion", "0", SetWordCompleteActive),
        QV_BOOL(31, "EditorMisc", "EndTagsAtCompletion", "0", SetEndTagsAtCompletion),
        QV_BOOL(32, "EditorMisc", "Syscolors", "0", SetSystemSelectionColors),
        QV_ROW(33, "EditorMisc", "Disdrag", Bool, "0", C.Memo.SetAllowDragText(!V.B)),
        QV_BOOL(34, "EditorMisc", "AllowMultipleEditing", "1", SetAllowMultiEditMode),
        QV_BOOL(35, "EditorMisc", "CopyLineToClipboard", "0", SetCopyLineToClipboard),
        QV_INT(36, "EditorMisc", "Distance", "10", SetCaretScrollDistance),
        QV_INT(37, "EditorMisc", "VDistance", "1", SetCaretScrollVDistance),
        QV_INT(38, "EditorMisc", "CaretWidth", "1", SetCaretWidth),
        QV_BOOL(39, "EditorMisc", "AllowFolding", "1", SetAllowNodes),
        QV_BOOL(40, "EditorMisc", "AlwaysShowFoldIcons", "0", SetAlwaysShowFoldNodes),
        QV_BOOL(41, "EditorMisc", "FoldComments", "0", SetFoldComments),
        QV_BOOL(42, "EditorMisc", "DisplayFoldHint", "1", SetAllowFoldHint),
        QV_BOOL(43, "EditorMisc", "OnlyDisplayNamedFolds", "0", SetOnlyDisplayNamedFolds),
        QV_BOOL(44, "EditorMisc", "IgnoreFolds", "0", SetIgnoreSmallFolds),
        QV_INT(45, "EditorMisc", "IgnoreFoldsNr", "5", SetIgnoreSmallFoldsNr),
        QV_COLOR(46, "Customize", "FoldBorderColor", "8421504", SetNodeColor),
        QV_BOOL(47, "EditorMisc", "PasteNotMoveCursor", "0", SetPasteDoNotMoveCursor),
        QV_BOOL(48, "EditorMisc", "Indent", "1", SetAutoIndent),
        QV_BOOL(49, "EditorMisc", "ShowCursorLine", "0", SetShowCursorLine),
        QV_ROW(50, "EditorMisc", "IndentLines", Bool, "0", {
            C.Memo.SetShowIndentLines(V.B);
            C.Memo.SetShowIndentLineOnActiveNode(
                V.B && C.Ini.ReadBool(kEditorMisc, QStringLiteral("ShowIndentLineOnActiveNode"), false));
        }),
        QV_ROW(51, "EditorMisc", "IndentGuideWidth", Int, "2",
               C.Memo.SetIndentGuideWidth(ScaleToDpi(V.I, C.Host.MonitorDpi()))),
        QV_BOOL(52, "EditorMisc", "IndentLinesDotted", "1", SetShowIndentLinesDotted),
        QV_BOOL(53, "EditorMisc", "IndentLinesDashed", "0", SetShowIndentLinesDashed),
        QV_BOOL(54, "EditorMisc", "AutoCloseBraces", "1", SetAutoCloseBraces),
        QV_BOOL(55, "EditorMisc", "AutoCloseBracesText", "0", SetAutoCloseBracesText),
        QV_BOOL(56, "EditorMisc", "AutoCloseBlock", "1", SetAutoCloseBlocks),
        QV_COLOR(57, "Customize", "IndentColor1", "3201584", SetIndentLineColor1),
        QV_COLOR(58, "Customize", "IndentColor2", "16751052", SetIndentLineColor2),
        QV_COLOR(59, "Customize", "IndentColor3", "16755327", SetIndentLineColor3),
        QV_BOOL(60, "EditorMisc", "SmartHighlightEnable", "1", SetSmartHighlight),
        QV_BOOL(61, "EditorMisc", "SmartHighlightCase", "0", SetSmartHighlightCase),
        QV_BOOL(62, "EditorMisc", "SmartHighlightWholeWords", "1", SetSmartHighlightWholeWords),
        QV_COLOR(63, "EditorMisc", "HighlightColorWords", "255", SetHighlightWordsColor),
        QV_COLOR(64, "EditorMisc", "HighlightColorWordsText", "65535", SetHighlightWordsColorText),
        QV_COLOR(65, "EditorMisc", "AutoHighlightColorWords", "16763904", SetAutoHighlightWordsColor),
        QV_COLOR(66, "EditorMisc", "AutoHighlightColorWordsText", "16777215", SetAutoHighlightWordsColorText),
        QV_COLOR(67, "EditorMisc", "HighlightColorSelection", "5289040", SetHighlightSelectionColor),
        QV_COLOR(68, "EditorMisc", "HighlightColorFind", "30975", SetHighlightFindColor),
        QV_COLOR(69, "EditorMisc", "HighlightColorSelectionText", "16777215", SetHighlightSelectionColorText),
        QV_COLOR(70, "EditorMisc", "HighlightColorFindText", "16777215", SetHighlightFindColorText),
        QV_BOOL(71, "EditorMisc", "SmartBackspace", "1", SetSmartBackspace),
        QV_BOOL(72, "EditorMisc", "SmartPaste", "0", SetSmartPaste),
        QV_BOOL(73, "EditorMisc", "ShowRuler", "1", SetShowRuler),
        QV_BOOL(74, "EditorMisc", "ShowDocumentMap", "0", SetShowDocumentMap),
        QV_BOOL(75, "EditorMisc", "WrapAtRightMargin", "0", SetWrapAtRightMargin),
        QV_BOOL(76, "EditorMisc", "WrapAtColumn", "0", SetWrapAtColumn),
        QV_INT(77, "EditorMisc", "WrapAtColumnValue", "80", SetWrapAtColumnValue),
        QV_BOOL(78, "EditorMisc", "WrapAtAbsoluteMargin", "0", SetWrapAtAbsoluteMargin),
        QV_ROW(79, "EditorMisc", "HardWrapAtRightMargin", Bool, "0", {
            C.Memo.SetHardWrapAtRightMargin(V.B);
            C.Host.SetViewRulerChecked(C.Memo.ShowRuler());
        }),
        QV_BOOL(80, "EditorMisc", "NotepadCursor", "1", SetNotepadCursor),
        QV_BOOL(81, "EditorMisc", "ResetUndo", "0", SetResetUndoBuffer),
        QV_BOOL(82, "EditorMisc", "KeepTrailing", "0", SetKeepTrailing),
        QV_BOOL(83, "EditorMisc", "SelectionMoveCaret", "0", SetSelectionMoveCaret),
        QV_BOOL(84, "EditorMisc", "IndentWrappedLines", "1", SetIndentWrappedLines),
        QV_ROW(85, "EditorMisc", "MaxColumnWidth", Int, "8192", C.Memo.SetForcewrapLength(std::max(V.I, 512))),
        QV_BOOL(86, "EditorMisc", "AutoHideVertScrollbar", "0", SetAutoHideVertScrollBar),
        QV_BOOL(87, "EditorMisc", "AutoHideHorzScrollbar", "0", SetAutoHideHorzScrollBar),
        QV_BOOL(88, "EditorMisc", "ShowMiniToolbar", "1", SetShowMiniToolbar),
        QV_BOOL(89, "EditorMisc", "EnableCodeHint", "1", SetEnableCodeHint),
        QV_BOOL(90, "EditorMisc", "ShowCodeHintBelow", "0", SetShowCodeHintBelow),
        QV_BOOL(91, "EditorMisc", "EnableParamHint", "1", SetEnableParamHint),
        QV_BOOL(92, "EditorMisc", "ShowParamHintBelow", "1", SetShowParamHintBelow),
        QV_BOOL(93, "EditorMisc", "EnableColorHint", "1", SetEnableColorHint),
        QV_BOOL(94, "EditorMisc", "EnableImageHint", "1", SetEnableImageHint),
        QV_BOOL(95, "EditorMisc", "AutoCompleteListIncludeEmmet", "1", SetAutoCompleteIncludeEmmet),
        QV_ROW(96, "EditorMisc", "AnnotationBarWidth", Int, "20", {
            if (QWidget* panel = C.Memo.AnnotationPanel())
                panel->setFixedWidth(ScaleToDpi(V.I, C.Host.MonitorDpi()));
        }),
        QV_ROW(97, "", "", None, "", {
            SetFontAndTabOptions(&C.Memo, C.Ini, C.Host, C.UseAltFont);
            SetMarginOptions(&C.Memo, C.Ini);
        }),
        QV_ROW(98, "EditorMisc", "ShowSpaces", Bool, "0", {
            C.Memo.SetShowSpaces(V.B);
            C.Memo.SetShowTabs(V.B);
        }),
        QV_BOOL(99, "EditorMisc", "CtrlFollowSyntax", "0", SetCtrlColorFollowSyntax),
        QV_BOOL(100, "EditorMisc", "ShowLineBreak", "0", SetShowCRLF),
        QV_BOOL(101, "EditorMisc", "HtmlMultiSyntax", "1", SetHtmlMultiSyntax),
        QV_BOOL(102, "EditorMisc", "AllowSyntaxInStrings", "0", SetAllowSyntaxInStrings),
        QV_BOOL(103, "EditorMisc", "DetectUTF8", "1", SetDetectUTF8),
        QV_BOOL(104, "EditorMisc", "DetectAll", "0", SetDetectAll),
        QV_ROW(105, "EditorMisc", "DefaultOpenEncoding", CodePage, "", C.Memo.SetDefaultEncoding(V.I)),
        QV_ROW(106, "EditorMisc", "AutoCompleteDelayValue", StrictInt, "500", {
            C.Memo.SetAutoCompletionActive(true);
            C.Memo.SetAutoCompletionDelay(V.I);
        }),
        QV_BOOL(107, "Save", "TabsToSpaces", "0", SetSaveTabsAsSpaces),
        QV_BOOL(108, "Save", "RemoveTrailing", "0", SetSaveWithoutTrailingSpaces),
        QV_BOOL(109, "Save", "RemoveTrailingBlankLines", "0", SetSaveWithoutTrailingBlankLines),
        QV_BOOL(110, "Save", "SaveWithOneTrailingBlankLine", "0", SetAllowTrailingBlankLineAtSave),
        QV_BOOL(111, "Save", "RemoveCharacters", "0", SetSaveAndRemoveCharacters),
        QV_ROW(112, "Save", "RemoveCharactersString", String, "", C.Memo.SetRemoveCharsString(V.S)),
        QV_BOOL(113, "EditorMisc", "ExpandAbbreviationWithTab", "1", SetTabShouldExpandAbbreviations),
        QV_BOOL(114, "EditorMisc", "ExpandAbbreviationWithSpace", "0", SetSpaceShouldExpandAbbreviations),
        QV_BOOL(115, "EditorMisc", "WrapAtComplexBreakpoints", "0", SetWrapAtComplexBreakpoints),
        // An empty value reads as an invalid number (I below 0): the limit stays as it is.
        QV_ROW(116, "EditorMisc", "UndoRedoSize", UndoSize, "10000", if (V.I >= 0) C.Memo.SetUndoSize(V.I)),
        QV_ROW(117, "", "", None, "", C.Memo.SetListFontName(BuiltInFontName(TBuiltInFont::ListFont))),
        QV_INT(118, "Customize", "GUIFontSize", "8", SetListFontSize),
        QV_BOOL(119, "EditorMisc", "CompletionDocumentWords", "1", SetExplicitDocumentWords),
    }};
    // The reference stays valid until the program ends, so callers may keep it.
    return rows;
}

#undef QV_COLOR
#undef QV_INT
#undef QV_BOOL
#undef QV_ROW

// Fills just the field that belongs to the row's type and leaves the others at their initial
// values; StrictInt and UndoSize fill both S and I. An Apply must therefore read the field that
// matches its row's Type.
TRowValue ReadRow(const TMiscRow& Row, TMemIniFileW& Ini, bool BinaryMode) {
    TRowValue v;
    const QString section = QString::fromLatin1(Row.Section);
    // A text editor uses TextKey where there is one. Row 2 thus reads "BinaryBytesPerRow" in
    // binary mode and "TextBytesPerRow" otherwise, with the same default of 16.
    const QString key = QString::fromLatin1(!BinaryMode && Row.TextKey ? Row.TextKey : Row.Key);
    // UTF-8 and not Latin-1, because the default delimiters of row 10 hold dashes and curly quotes
    // that Latin-1 lacks.
    const QString def = QString::fromUtf8(Row.Default);
    switch (Row.Type) {
    case TRowType::None: break;
    // Only the exact default "1" means true; an empty one would mean false.
    case TRowType::Bool: v.B = Ini.ReadBool(section, key, def == u'1'); break;
    case TRowType::Int: v.I = Ini.ReadInteger(section, key, def.toInt()); break;
    case TRowType::Float: v.F = Ini.ReadFloat(section, key, def.toDouble()); break;
    case TRowType::String: v.S = Ini.ReadString(section, key, def); break;
    // Not stored: 0, the locale's code page, which the editor tells from one the user chose.
    case TRowType::CodePage: v.I = Ini.ReadInteger(section, key, 0); break;
    // For row 106 a stored "250" gives 250, while "250ms" gives the default 500. S keeps the text
    // as read.
    case TRowType::StrictInt:
        v.S = Ini.ReadString(section, key, def);
        v.I = IntOr(v.S, def.toInt());
        break;
    // The call names the base class explicitly, so a ReadString of TMemIniFileW itself is not used
    // for this row.
    case TRowType::UndoSize:
        // The stored text as it is: an empty value is not the default here.
        v.S = Ini.TMemIniFile::ReadString(section, key, def);
        // -1 can serve as the mark for "empty" because stored negative numbers are raised to 0
        // below: "-5" gives 0, "abc" gives 10000, and a text starting with the infinity sign gives
        // INT_MAX. Row 116 tests for the mark and skips the setter.
        if (v.S.isEmpty()) v.I = -1;
        else if (v.S.startsWith(QChar(0x221E))) v.I = INT_MAX;
        else v.I = std::max(0, IntOr(v.S, def.toInt()));
        break;
    }
    return v;
}

void SetMemoMiscOptions(TQvMemo* Memo, TMemIniFileW& Ini, IHost& Host) {
    // Tested before the bracket, which dereferences the pointer.
    if (!Memo) return;
    TSettingsBracket bracket(*Memo);
    // Row 1 sets a message only when its key is on. Without this reset, a message from an earlier
    // run would survive after the key was switched off.
    Memo->SetSearchContinueMessage(QString());
    // The font switch is captured before the first row runs; row 97 uses this value to decide
    // which font is applied last.
    TApplyContext context{*Memo, Ini, Host, Memo->UseAltFont()};
    const bool binary = Memo->BinaryMode();
    // Each row is read right before it is applied, so a row sees the effect of the rows above it
    // on the editor.
    for (const TMiscRow& row : MiscRows()) row.Apply(context, ReadRow(row, Ini, binary));
}

// ---- sections of the font, tab and gutter settings

TSyntaxSections SyntaxSections(const TQvMemo& Memo, TMemIniFileW& Ini) {
    TSyntaxSections s;
    // The suffix is what follows the last dot, in lower case, so "README.NFO" counts as "nfo".
    const QString ext = QFileInfo(Memo.FilePath()).suffix().toLower();
    s.Terminal = Memo.IsASCII() || ext == u"nfo" || ext == u"diz";
    // A null style object means that the editor has no syntax; FSyntaxType is looked at only when
    // there is one.
    const bool hasSyntax = Memo.SyntaxStyles() != nullptr;
    if (hasSyntax) {
        s.Name = Memo.FSyntaxType == u"PlainText" ? QStringLiteral("Text") : Memo.FSyntaxType;
    } else {
        s.Name = s.Terminal ? QStringLiteral("Terminal") : QStringLiteral("Text");
    }
    const QString marked = s.Name + QStringLiteral(" FontAndTabs");
    // A section named "<syntax> FontAndTabs" counts only when its ThemeColorStyle is 1. Failing
    // that, the plain section of the syntax is used if it exists, and then "Text" or "Terminal".
    // For a syntax "Foo" with neither section and a file "a.txt", FontTabs and Base both become
    // "Text", though Name stays "Foo".
    if (Ini.ReadInteger(marked, QStringLiteral("ThemeColorStyle"), 0) == 1) s.FontTabs = marked;
    else if (!s.Name.isEmpty() && Ini.SectionExists(s.Name)) s.FontTabs = s.Name;
    else s.FontTabs = s.Terminal ? QStringLiteral("Terminal") : QStringLiteral("Text");
    // Taken from FontTabs and not from Name, so a syntax that fell back to "Text" does not read
    // "Syntax General".
    s.Base = s.FontTabs == u"Text" || s.FontTabs == u"Terminal" ? s.FontTabs : kSyntaxGeneral;
    // No check that this section exists: SetMarginOptions moves on to "Default Gutter" for keys it
    // does not find.
    if (hasSyntax) s.Gutter = s.Name + QStringLiteral(" Gutter");
    else if (s.Terminal) s.Gutter = QStringLiteral("Terminal Gutter");
    else if (Ini.ReadInteger(QStringLiteral("Text Gutter"), QStringLiteral("ThemeColorStyle"), 0) == 1)
        s.Gutter = QStringLiteral("Text Gutter");
    else s.Gutter = QStringLiteral("ANSI Gutter");
    return s;
}

void SetFontAndTabOptions(TQvMemo* Memo, TMemIniFileW& Ini, IHost& Host, bool bAltFont) {
    if (!Memo) return;
    TQvMemo& m = *Memo;
    TSettingsBracket bracket(m);
    const QString mono = BuiltInFontName(TBuiltInFont::FixedPitch);
    // Read ahead of the branch because both kinds of editor need the hex font, as a fallback under
    // the HexViewFont keys.
    const int hexSize = Ini.ReadInteger(kHexGeneral, QStringLiteral("FontSize"), 10);
    const QString hexFont = Ini.ReadString(kHexGeneral, QStringLiteral("Font"), mono);
    if (m.BinaryMode()) {
        // Binary mode takes fixed values here and reads no syntax section: tabs are preserved and
        // not turned into spaces, the tab size is 1 and both delimiter sets are empty.
        m.SetAutoBlockOnLine(false);
        m.SetSmartTab(false);
        m.SetTabOptions(true, false);
        m.SetSelectDelimiters(QString());
        m.SetSelectDelimitersAlt(QString());
        m.SetCharSpaceEx(0);
        m.SetTabSize(1);
        // The alternative font takes its size from "Hex General" alone; the HexViewFontSize key
        // below affects the main font.
        StoreAltFont(m, BuiltInFontName(TBuiltInFont::HexFixedPitch), hexSize);
        const QString name = FirstOf(Ini, {&kDefaultFontTabs}, QStringLiteral("HexViewFont"), hexFont);
        // With 12 in "Hex General", a blank HexViewFontSize gives 12, but "abc" gives 10, since
        // IntOr no longer knows the first fallback.
        const int size = IntOr(FirstOf(Ini, {&kDefaultFontTabs}, QStringLiteral("HexViewFontSize"),
                                       QString::number(hexSize)),
                               10);
        StoreMainFont(m, name, size);
        // Main, hex and print font share one name and size in binary mode.
        m.SetHexFontName(name);
        m.SetHexFontSize(size);
        m.SetPrintFont(WithFamilyAndSize(m.PrintFont(), name, size));
        // The main font is measured last, so it is the one in effect here whatever bAltFont says.
        m.AltFontChanged();
        MainFontChanged(m);
        return;
    }
    const TSyntaxSections s = SyntaxSections(m, Ini);
    // S, then the common default, then the base section (which is S itself for "Text" and "Terminal").
    auto chain = [&](const QString& Key, const QString& BuiltIn) {
        return FirstOf(Ini, {&s.FontTabs, &kDefaultFontTabs, &s.Base}, Key, BuiltIn);
    };
    // For these keys a value in "Syntax General" is not consulted; the search goes straight from
    // the common default to Last.
    auto chainNoBase = [&](const QString& Key, const QString& Last) {
        return FirstOf(Ini, {&s.FontTabs, &kDefaultFontTabs}, Key, Last);
    };
    m.SetAutoBlockOnLine(BoolOr(chainNoBase(QStringLiteral("AutoBlockOnLine"), QStringLiteral("0")), false));
    m.SetSmartTab(BoolOr(chain(QStringLiteral("SmartTab"), QStringLiteral("0")), false));
    const bool asSpaces = BoolOr(chain(QStringLiteral("TabAsSpaces"), QStringLiteral("0")), false);
    // PreserveTabs is looked up only when tabs are entered as spaces; otherwise tabs are
    // preserved, even if the key says 0.
    const bool preserve = asSpaces ? BoolOr(chain(QStringLiteral("PreserveTabs"), QStringLiteral("1")), true) : true;
    m.SetTabOptions(preserve, asSpaces);
    // A blank key cannot clear the delimiters, because FirstOf treats it as absent and ends at the
    // built-in set.
    m.SetSelectDelimiters(chain(QStringLiteral("SelectDelimiters"),
                                QStringLiteral("!\"\u00A4%&/()=?@\u00A3${}[]*;:,.<>|\\-+~'")));
    m.SetSelectDelimitersAlt(chain(QStringLiteral("SelectDelimitersAlt"), QStringLiteral(",{}<>\"'")));
    m.SetCharSpaceEx(IntOr(chain(QStringLiteral("FontEx"), QStringLiteral("0")), 0));
    // With "2" in the syntax section and "8" in the common default the size is 2; with "x" in the
    // syntax section it is 4, not 8.
    m.SetTabSize(IntOr(chain(QStringLiteral("TabSize"), QStringLiteral("4")), 4));

    const QString mainName = chain(QStringLiteral("Font"), mono);
    const int mainSize = IntOr(chain(QStringLiteral("FontSize"), QStringLiteral("10")), 10);
    const QString altName = chain(QStringLiteral("AltFont"), BuiltInFontName(TBuiltInFont::Proportional));
    const int altSize = IntOr(chain(QStringLiteral("AltFontSize"), QStringLiteral("10")), 10);
    auto applyMain = [&] {
        StoreMainFont(m, mainName, mainSize);
        // The increase is set before MainFontChanged so that the measurement comes after it. It is
        // read from "EditorMisc" alone and is the same for each syntax.
        m.SetFontIncreaseValue(Ini.ReadInteger(kEditorMisc, QStringLiteral("EditorFontIncrease"), 0));
        MainFontChanged(m);
    };
    auto applyAlt = [&] {
        StoreAltFont(m, altName, altSize);
        m.AltFontChanged();
    };
    // The font applied last is the one the editor measures with.
    if (bAltFont) {
        // MainFontChanged puts the font switch back, so this order leaves the alternative font as
        // the last one measured.
        applyMain();
        applyAlt();
    } else {
        applyAlt();
        applyMain();
    }

    m.SetPrintFont(WithFamilyAndSize(m.PrintFont(), chainNoBase(QStringLiteral("PrintFont"), mono),
                                     IntOr(chainNoBase(QStringLiteral("PrintFontSize"), QStringLiteral("10")), 10)));
    // Four steps: syntax section, common default, the number in "EditorMisc", then 0. That number
    // passes through text so that it can serve as the last link of the chain.
    m.SetDocumentMapFontSize(IntOr(
        chainNoBase(QStringLiteral("DocumentMapFontSize"),
                    QString::number(Ini.ReadInteger(kEditorMisc, QStringLiteral("DocumentMapFontSize"), 0))),
        0));
    // Set for a text editor as well. The syntax section is asked first here, which the binary
    // branch does not do.
    m.SetHexFontName(chainNoBase(QStringLiteral("HexViewFont"), hexFont));
    m.SetHexFontSize(IntOr(chainNoBase(QStringLiteral("HexViewFontSize"), QString::number(hexSize)), 10));
}

void SetMarginOptions(TQvMemo* Memo, TMemIniFileW& Ini) {
    if (!Memo) return;
    TSettingsBracket bracket(*Memo);
    // Gutter is copied out of the temporary, so the address taken in the lambda stays valid for
    // the calls below.
    const QString g = SyntaxSections(*Memo, Ini).Gutter;
    auto value = [&](const char* Key, const char* BuiltIn) {
        // Two sections and then the built-in text, with no base section. A RightMarginPosition of
        // "100" in "Default Gutter" applies when the syntax's own gutter section leaves the key
        // blank.
        return FirstOf(Ini, {&g, &kDefaultGutter}, QString::fromLatin1(Key), QString::fromLatin1(BuiltIn));
    };
    // The default appears twice on purpose: the text answers for a missing key, the number for a
    // value that cannot be read.
    Memo->SetRightMargin(IntOr(value("RightMarginPosition", "80"), 80));
    Memo->SetEnableLeftMargin(BoolOr(value("Enabled", "1"), true));
    Memo->SetDisplayWrapMarkers(BoolOr(value("WrapMarkers", "1"), true));
    Memo->SetNumEveryLine(BoolOr(value("NumEveryLine", "0"), false));
    Memo->SetLineNumbers(BoolOr(value("LineNumbers", "1"), true));
    Memo->SetShowLineChanges(BoolOr(value("HighlightLineChanges", "1"), true));
}

void SetFoldOptions(TQvMemo* Memo, TMemIniFileW& Ini) {
    // Fold1 wins over Fold2 when both are on. Neither flag is ever set to false here, so a flag
    // already pending in the editor stays pending when both keys are off.
    if (!Memo) return;
    // One-shot flags: the first completed analysis consumes them (and leaves a restored fold state open).
    if (Ini.ReadBool(kEditorMisc, QStringLiteral("Fold1"), false)) Memo->SetOpenAndFoldAll(true);
    else if (Ini.ReadBool(kEditorMisc, QStringLiteral("Fold2"), false)) Memo->SetOpenAndFoldNested(true);
    // Unlike the two flags above, this one is written on each call, so switching the key off takes
    // effect.
    Memo->SetAllwaysCloseNestedNodes(Ini.ReadBool(kEditorMisc, QStringLiteral("Fold3"), false));
}

}  // namespace EditorSettings
