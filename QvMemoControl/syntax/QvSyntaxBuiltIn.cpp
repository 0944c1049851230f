// The two definitions made in code: the macro-script editor's completion data and the definition that
// highlights files of the old bracketed definition format.
#include "QvMemoControl/syntax/QvSyntax.h"

#include "common/QvIniFiles.h"
#include "platform/Exception.h"
#include "platform/IniText.h"
#include "platform/ProfileIni.h"

#include <QFile>

#include <iterator>
#include <memory>

namespace qvSynBuiltIn {

// ---- Script definition ----

// Global routines of the scripts, in user-menu order; their signatures are also the last parameter hints.
const char16_t* const kScriptGlobals[] = {
    u"IntToStr(i: Integer)", u"FloatToStr(e: Extended)", u"DateToStr(e: Extended)", u"TimeToStr(e: Extended)",
    u"DateTimeToStr(e: Extended)", u"VarToStr(v: Variant)", u"StrToInt(s: String)", u"StrToFloat(s: String)",
    u"StrToDate(s: String)", u"StrToTime(s: String)", u"StrToDateTime(s: String)",
    u"Format(Fmt: String; Args: array)", u"FormatFloat(Fmt: String; Value: Extended)",
    u"FormatDateTime(Fmt: String; DateTime: TDateTime)", u"FormatMaskText(EditMask: String; Value: String)",
    u"EncodeDate(Year, Month, Day: Word)", u"DecodeDate(Date: TDateTime; var Year, Month, Day: Word)",
    u"EncodeTime(Hour, Min, Sec, MSec: Word)", u"DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Word)",
    u"Date", u"Time", u"Now", u"DayOfWeek(aDate: TDateTime)", u"IsLeapYear(Year: Word)",
    u"DaysInMonth(nYear, nMonth: Integer)", u"Length(s: String)", u"Copy(s: String; from, count: Integer)",
    u"Pos(substr, s: String)", u"Delete(var s: String; from, count: Integer)",
    u"Insert(s: String; var s2: String; pos: Integer)", u"Uppercase(s: String)", u"Lowercase(s: String)",
    u"Trim(s: String)", u"NameCase(s: String)", u"CompareText(s, s1: String)", u"Chr(i: Integer)", u"Ord(ch: Char)",
    u"SetLength(var s: String; L: Integer)", u"Round(e: Extended)", u"Trunc(e: Extended)", u"Int(e: Extended)",
    u"Frac(X: Extended)", u"Sqrt(e: Extended)", u"Abs(e: Extended)", u"Sin(e: Extended)", u"Cos(e: Extended)",
    u"ArcTan(X: Extended)", u"Tan(X: Extended)", u"Exp(X: Extended)", u"Ln(X: Extended)", u"Pi",
    u"Inc(var i: Integer; incr: Integer = 1)", u"Dec(var i: Integer; decr: Integer = 1)",
    u"RaiseException(Param: String)", u"ShowMessage(Msg: Variant)", u"Randomize", u"Random",
    u"ValidInt(cInt: String)", u"ValidFloat(cFlt: String)", u"ValidDate(cDate: String)",
    u"CreateOleObject(ClassName: String)", u"VarArrayCreate(Bounds: Array; Typ: Integer)",
};

// Members of the scripting objects. A method caption ending in "?" gets an insert text ending in "?" (the
// completion code then places the caret there); the caption is shown without it.
const char16_t* const kDocumentProperties[] = {
    u"CanRedo", u"CanUndo", u"CursorX", u"CursorY", u"FileName: string", u"LineCount", u"Lines[index]: string",
    u"WideLines[index]: string", u"Modified", u"SelLength", u"SelStart", u"SelText: string", u"WideSelText: string",
    u"Text: string", u"WideText: string", u"WideFileName: string", u"Wordwrap",
};
// The mark tells the two insert forms apart: "Clear()?" is shown as "Clear()" and inserted as
// "Clear()?", while "CursorLeft()", whose hint lists bSelect, has no mark and is inserted as it
// stands. An entry must end in "()" or "()?", because nothing here cuts off parameters or a result
// type.
const char16_t* const kDocumentMethods[] = {
    u"BeginUpdate()?", u"Clear()?", u"Close()?", u"CopyToClipboard()?", u"CursorLeft()", u"CursorRight()",
    u"CursorWordLeft()", u"CursorWordRight()", u"CursorDown()", u"CursorUp()", u"CursorPageDown()",
    u"CursorPageUp()", u"CursorDocStart()", u"CursorDocEnd()", u"CursorLineStart()", u"CursorLineEnd()",
    u"CutToClipboard()?", u"DeleteBlankLines()?", u"DuplicateLineNTimes()", u"EndUpdate()?", u"FoldAll()?",
    u"FoldNode()?", u"FoldRegion()?", u"GetMethodAtCursor()", u"GetSelection()", u"GetTagAtCursor()",
    u"GotoNextEndTag()", u"GotoNextMethod()", u"GotoNextStartTag()", u"GotoPreviousEndTag()",
    u"GotoPreviousMethod()", u"GotoPreviousStartTag()", u"HighlightText()", u"Indent()?", u"InsertTag()",
    u"InsertText()", u"IsColumnModeActive()", u"JoinLines()?", u"LastSavedDate()?", u"MoveLinesDown()?",
    u"MoveLinesUp()?", u"PasteFromClipboard()?", u"Print()", u"Redo()?", u"Reload()", u"ReplaceAll()", u"Save()?",
    u"SaveAs()", u"SaveAsNoMRU()", u"SelectAll()?", u"SelectCurrentLine()?", u"SelectLine()", u"SetColumnMode()",
    u"SetSelection()", u"SplitLines()?", u"Undo()?", u"UnfoldAll()?", u"UnfoldNode()?", u"UnfoldRegion()?",
    u"UnhighlightText()", u"Unindent()?",
};
// These captions double as insert texts without any change, so a type suffix such as ": string"
// would be inserted along with the name. The document properties may carry one because their list
// strips it.
const char16_t* const kMainAppProperties[] = {
    u"AppPath", u"AppDataPath", u"CurrentFolder", u"CurrentView", u"DocumentCount", u"DocumentIndex", u"ExeName",
    u"Height", u"HInstance", u"hWnd", u"Left", u"Top", u"Width", u"WindowState",
};
// Same marker rule as for the document methods: both lists go through appendMarkedMethods.
const char16_t* const kMainAppMethods[] = {
    u"BringToFront()?", u"ClearMessageText()?", u"CloseAll()?", u"GetClipboard()?",
    u"GetCurrentLanguageFileName()?", u"InputBox()", u"NewDocument()", u"NextDoc()?", u"OpenFile()",
    u"PreviousDoc()?", u"Quit()?", u"RunApp()", u"RunAppAndWait()", u"RunAppAndWaitF()", u"SaveAll()?",
    u"SendToBack()?", u"SetClipboard()", u"SetHighlighter()", u"SetMessageText()", u"SetStatusText()", u"Wait()",
};
// These captions show parameters and result, and the insert text is cut at the first "(", so each
// entry needs one. "WPos(wSub, wSource): Integer" is inserted as "WPos(?)".
const char16_t* const kScriptUtilsMethods[] = {
    u"AnsiToUTF8(string): string", u"UTF8ToAnsi(string): string", u"WideToUTF8(WString): string",
    u"UTF8ToWide(string): string", u"WPos(wSub, wSource): Integer", u"WPosAt(wSub, wSource, index): Integer",
    u"WPosFrom(wSub, wSource, nFrom): Integer", u"WRightPos(wSub, wSource): Integer",
    u"WRightPosFrom(wSub, wSource, nFrom): Integer",
    u"WStringReplaceAll(wSource, wFind, wReplace, [Flags]): Integer",
};
// Caption and insert text are the same string here, so a "?" added to an entry would also be shown
// in the completion list.
const char16_t* const kWStringsMethods[] = {
    u"AddObject()", u"Add()", u"Clear()", u"Delete()", u"Find()", u"GetCount()", u"GetName()", u"GetObject()",
    u"GetString()", u"GetText()", u"GetValue()", u"IndexOfObject()", u"IndexOfName()", u"IndexOf()",
    u"InsertObject()", u"Insert()", u"LoadFromFile()", u"LoadFromStream()", u"SaveToFile()", u"SaveToStream()",
    u"SetObject()", u"SetString()", u"SetText()", u"Sort()",
};

// Parameter hints of the members (one occurs twice).
const char16_t* const kScriptMemberHints[] = {
    u"Document.Lines(Index: Integer)", u"Document.CursorLeft(bSelect: Boolean)",
    u"Document.CursorRight(bSelect: Boolean)", u"Document.CursorWordLeft(bSelect: Boolean)",
    u"Document.CursorWordRight(bSelect: Boolean)", u"Document.CursorDown(bSelect: Boolean)",
    u"Document.CursorUp(bSelect: Boolean)", u"Document.CursorPageDown(bSelect: Boolean)",
    u"Document.CursorPageUp(bSelect: Boolean)", u"Document.CursorDocStart(bSelect: Boolean)",
    u"Document.CursorDocEnd(bSelect: Boolean)", u"Document.CursorLineStart(bSelect: Boolean)",
    u"Document.CursorLineEnd(bSelect: Boolean)", u"Document.DuplicateLineNTimes(const nr: Integer)",
    u"Document.GetMethodAtCursor(bSelect: Boolean)", u"Document.GetSelection(var startx,starty,endx,endy: Integer)",
    u"Document.GetTagAtCursor(bSelect: Boolean)", u"Document.GotoNextEndTag(bSelect: Boolean)",
    u"Document.GotoNextMethod(bSelect: Boolean)", u"Document.GotoNextStartTag(bSelect: Boolean)",
    u"Document.GotoPreviousEndTag(bSelect: Boolean)",
    u"Document.GotoPreviousMethod(bSelect: Boolean; bSkipCurrentMethod: Boolean)",
    u"Document.GotoPreviousStartTag(bSelect: Boolean)", u"Document.CursorLeft(bSelect: Boolean)",
    u"Document.HighlightText(const wsText: string; [const bWords: Boolean = True])",
    u"Document.InsertTag(sStartTag, sEndTag: string)", u"Document.InsertText(wStr: string)",
    u"Document.Print(bPrompt: Boolean)", u"Document.Reload(bPromptToSave: Boolean)",
    u"Document.ReplaceAll(sFind, sReplace: string; bMatchCase, bWholeWords, bRegExp: Boolean; [bSilent: Boolean = False])",
    u"Document.SaveAs(sFileName: string)", u"Document.SaveAsNoMRU(sFileName: string)",
    u"Document.SelectLine(Index: Integer)", u"Document.SetColumnMode(const bActivate: Boolean)",
    u"Document.SetSelection(const startx,starty,endx,endy: Integer)",
    u"Document.UnhighlightText(const wsText: string; [const bWords: Boolean = True])",
    u"MainApp.InputBox(const wsCaption, wsPrompt: string)", u"MainApp.NewDocument(sFileExt: String)",
    u"MainApp.OpenFile(const wsFile: string; [const bReadOnly: Boolean = True])",
    u"MainApp.RunApp(const wsFile, wsParam: string; bOutput, bMinimized: Boolean; [const OutputMode: Integer = 0])",
    u"MainApp.RunAppAndWait(const wsFile, wsParam: string; bOutput, bMinimized: Boolean; [const OutputMode: Integer = 0])",
    u"MainApp.RunAppAndWaitF(const wsFile, wsParam, wsOutputFile: string; const bMinimized: Boolean)",
    u"MainApp.SetClipboard(const index: Integer)", u"MainApp.SetHighlighter(const Value: string)",
    u"MainApp.SetMessageText(const wsText: string; [const bAppend: Boolean = True])",
    u"MainApp.SetStatusText(wsMessage: string)", u"MainApp.Wait(nMilliseconds: Integer)",
    u"ScriptUtils.WPosAt(const ch: char; const ws: string; const index: Integer)",
    u"ScriptUtils.WPos(const wSub, wSource: string)",
    u"ScriptUtils.WPosFrom(const wSub, wSource: string; const nFrom: Integer)",
    u"ScriptUtils.WRightPos(const wSub, wSource: string)",
    u"ScriptUtils.WRightPosFrom(const wSub, wSource: string; const nFrom: Integer)",
    u"ScriptUtils.WStringReplaceAll(const wSource, wFind, wReplace: string)", u"WStrings.Add(const S: string)",
    u"WStrings.AddObject(const S: string; AObject: TObject)", u"WStrings.Delete(Index: Integer)",
    u"WStrings.IndexOf(const S: string)", u"WStrings.IndexOfName(const Name: string)",
    u"WStrings.IndexOfObject(AObject: TObject)", u"WStrings.Insert(Index: Integer; const S: string)",
    u"WStrings.InsertObject(Index: Integer; const S: string; AObject: TObject)",
    u"WStrings.LoadFromFile(const FileName: string)", u"WStrings.LoadFromStream(Stream: TStream)",
    u"WStrings.SaveToFile(const FileName: string)", u"WStrings.SaveToStream(Stream: TStream)",
    u"WStrings.GetName(const Index: Integer)", u"WStrings.GetObject(const Index: Integer)",
    u"WStrings.GetValue(const Index: Integer)", u"WStrings.GetString(const Index: Integer)",
    u"WStrings.SetObject(const Index: Integer; const AObject: TObject)",
    u"WStrings.SetString(const Index: Integer; const S: string)", u"WStrings.SetText(const S: string)",
    u"WStrings.Find(S: string)",
};

// The counts fix the numbering of the companion file. The user menu has 4 objects plus 62
// routines, keys 1 to 66; the hints have 73 members followed by the 62 routines, keys 1 to 135. A
// change to either table must be matched here or the build stops.
static_assert(std::size(kScriptGlobals) == 62 && std::size(kScriptMemberHints) == 73);
// The sum is what is checked, 17 properties plus 61 methods. An entry moved from one table to the
// other still compiles, but its kind letter and the way its insert text is made change.
static_assert(std::size(kDocumentProperties) + std::size(kDocumentMethods) == 78);
static_assert(std::size(kMainAppProperties) + std::size(kMainAppMethods) == 35);
static_assert(std::size(kScriptUtilsMethods) == 10 && std::size(kWStringsMethods) == 24);

// ---- Old-format definition ----

// The section words and the option words of old files (the two keyword groups).
const char16_t* const kSynFileSectionWords[] = {
    u"[autocomplete]", u"[autohint]", u"[block]", u"[end]", u"[fold]", u"[foldoptions]", u"[keywords]",
    u"[options]", u"[region]", u"[tagcomplete]", u"[tags]", u"[usermenu]",
};
// This table feeds two places: the second keyword group, which takes all of it, and the user menu,
// which leaves out "String2".
const char16_t* const kSynFileOptionWords[] = {
    u"AddProjectClassesToCompletion", u"AutoCompleteTags", u"BlockAsString", u"BlockEnd", u"BlockEsc", u"BlockName",
    u"BlockOnLine", u"BlockStart", u"CaseSensitive", u"Char", u"CommentEndA", u"CommentEndB", u"CommentEsc",
    u"CommentStartA", u"CommentStartB", u"Escape", u"Fold_Begin", u"Fold_End", u"Fold_Id", u"Fold_List_AsClass",
    u"Fold_List_AsEnum", u"Fold_List_AsMethod", u"Fold_List_AsNS", u"Fold_List_AsProperty", u"Fold_List_AsStruct",
    u"Fold_List_ClassSeparator", u"Fold_List_Exclude", u"Fold_List_Item", u"Fold_NoParentOfId", u"Fold_Opt_AsBegin",
    u"Fold_Opt_AutoIdExcludes", u"Fold_Opt_Case", u"Fold_Opt_FoldAllTags", u"Fold_Opt_Sections",
    u"Fold_Opt_Separators", u"Fold_Section", u"HexIdentifier", u"HighlightUrl", u"HtmlHighlightASP",
    u"HtmlHighlightCF", u"HtmlHighlightCSS", u"HtmlHighlightJS", u"HtmlHighlightPHP", u"HtmlHighlightVB",
    u"LineCommentA", u"LineCommentB", u"Numbers", u"Rgn_CommentStart", u"Rgn_End", u"Rgn_Start", u"String",
    u"String2", u"StringOnLine", u"Symbols", u"TagsCaseSensitive",
};
// The sections that fold up to their "[end]".
const char16_t* const kSynFileFoldIds[] = {
    u"[options]", u"[keywords]", u"[tags]", u"[autocomplete]", u"[tagcomplete]", u"[usermenu]", u"[autohint]",
};
// Section headers offered in the user menu.
const char16_t* const kSynFileHeaders[] = {
    u"[AutoComplete]", u"[AutoHint]", u"[BeginSample]", u"[End]", u"[EndSample]", u"[Keywords]", u"[Options]",
    u"[TagComplete]", u"[Tags]", u"[UserMenu]",
};

// With these sizes the user menu of the old format has 1 + 10 + 54 = 65 entries, since one of the
// 55 option words is skipped.
static_assert(std::size(kSynFileSectionWords) == 12 && std::size(kSynFileOptionWords) == 55);
static_assert(std::size(kSynFileFoldIds) == 7 && std::size(kSynFileHeaders) == 10);

// Reads up to the terminating zero, so the argument must be a zero-terminated UTF-16 string. The
// result is a copy and doesn't depend on the table.
QString wide(const char16_t* s) { return QString::fromUtf16(s); }

// Profile writes reach the file at once; a failed write is not reported.
void writeKey(TIniFileW& ini, const QString& section, const QString& key, const QString& value)
{
    // Losing a menu or completion entry must not keep the definition from being installed, so the
    // error ends here. Other exception types still pass through.
    try {
        ini.WriteString(section, key, value);
    } catch (const Exception&) {
    }
}

// Follows the rule of writeKey: a failure is swallowed and the caller goes on to write its keys.
void eraseSection(TIniFileW& ini, const QString& section)
{
    try {
        ini.EraseSection(section);
    } catch (const Exception&) {
    }
}

// "caption|text+kind##" for every caption of the list.
template <size_t N, typename TextOf>
void appendEntries(QString& list, const char16_t* const (&captions)[N], QChar kind, TextOf textOf)
{
    // The list is appended to, not replaced, so several tables can be joined in one value. textOf
    // gets the full caption and returns what is inserted: "FileName: string" with kind "p" becomes
    // "FileName: string|FileName+p##". The table must be passed as an array, since its length is
    // deduced from the type.
    for (const char16_t* raw : captions) {
        const QString caption = wide(raw);
        list += caption + QLatin1Char('|') + textOf(caption) + QLatin1Char('+') + kind + QStringLiteral("##");
    }
}

// A method caption with its "?" marker: the caption shown, and the text that keeps the "?".
template <size_t N>
void appendMarkedMethods(QString& list, const char16_t* const (&captions)[N])
{
    // "Undo()?" yields "Undo()|Undo()?+m##" and "Print()" yields "Print()|Print()+m##". The kind
    // is fixed to "m", so this suits method tables and not properties.
    for (const char16_t* raw : captions) {
        const QString marked = wide(raw);
        const QString caption = marked.endsWith(QLatin1Char('?')) ? marked.chopped(1) : marked;
        list += caption + QLatin1Char('|') + marked + QStringLiteral("+m##");
    }
}

// The profile writes of one call reach the companion file in one store (each write would rewrite it).
struct TCompanionBatch {
    // The member is initialised before the body runs, so the batch is opened with the object's own
    // copy of the path.
    explicit TCompanionBatch(const QString& f) : file(f) { BeginPrivateProfileBatch(file); }
    // Ends the batch on every way out of the scope, an exception included, so writes are not left
    // held back.
    ~TCompanionBatch() { EndPrivateProfileBatch(file); }
    // A copy would end the same batch a second time, hence no copying.
    TCompanionBatch(const TCompanionBatch&) = delete;
    TCompanionBatch& operator=(const TCompanionBatch&) = delete;
    // Kept by value so that begin and end name the same file, whatever becomes of the caller's
    // string.
    QString file;
};

// Fills three sections: UserMenu and Hints with numbered keys, AutoComplete with one key per
// object. UserMenu is erased first; in the other two the keys written here get new values and
// further keys stay as they are.
void writeScriptCompanion(TIniFileW& ini)
{
    // Must stand before the first write and live to the end of the function, so that the erase and
    // all keys below fall into the one store.
    const TCompanionBatch batch(ini.FileName());
    const QString userMenu = QStringLiteral("UserMenu");
    // The keys are plain numbers, so without the erase an older menu with more than 66 entries
    // would keep its tail behind the new ones.
    eraseSection(ini, userMenu);
    int key = 0;
    // The objects take keys 1 to 4, such as "Document|Document+3". The counter runs on into the
    // routines, which therefore start at 5.
    for (const char* object : {"Document", "MainApp", "WStrings", "ScriptUtils"}) {
        const QString name = QString::fromLatin1(object);
        writeKey(ini, userMenu, QString::number(++key), name + QLatin1Char('|') + name + QStringLiteral("+3"));
    }
    for (const char16_t* raw : kScriptGlobals) {
        const QString signature = wide(raw);
        // The signature stays visible while the insert text is cut to the name and empty
        // parentheses: "IntToStr(i: Integer)" gives "IntToStr(i: Integer)|IntToStr()+m" under key
        // 5. A routine without parentheses, such as "Date", has paren == -1 and is inserted
        // unchanged.
        const qsizetype paren = signature.indexOf(QLatin1Char('('));
        const QString insert = paren < 0 ? signature : signature.left(paren) + QStringLiteral("()");
        writeKey(ini, userMenu, QString::number(++key), signature + QLatin1Char('|') + insert + QStringLiteral("+m"));
    }

    // The keys of this section are the object name with its dot, matching the "." that
    // SetScriptSyntax sets as the completion character. All members of an object share a single
    // value, divided by "##".
    const QString autoComplete = QStringLiteral("AutoComplete");
    QString list;
    // Drops the type and turns the index into a caret mark: "FileName: string" gives "FileName",
    // "Lines[index]: string" gives "Lines[?]". For a caption without a colon indexOf returns -1,
    // and left(-1) returns the whole string, so "CanRedo" passes through.
    appendEntries(list, kDocumentProperties, QLatin1Char('p'), [](const QString& caption) {
        QString name = caption.left(caption.indexOf(QLatin1Char(':')));
        return name.replace(QStringLiteral("[index]"), QStringLiteral("[?]")).trimmed();
    });
    appendMarkedMethods(list, kDocumentMethods);
    writeKey(ini, autoComplete, QStringLiteral("Document."), list);

    // The same buffer serves all four objects. Without the clear the MainApp list would begin with
    // the members of Document.
    list.clear();
    appendEntries(list, kMainAppProperties, QLatin1Char('p'), [](const QString& caption) { return caption; });
    appendMarkedMethods(list, kMainAppMethods);
    writeKey(ini, autoComplete, QStringLiteral("MainApp."), list);

    list.clear();
    // Cuts at the parenthesis, which also removes the result type, and puts "?" between new
    // parentheses: "UTF8ToWide(string): string" becomes "UTF8ToWide(?)".
    appendEntries(list, kScriptUtilsMethods, QLatin1Char('m'), [](const QString& caption) {
        return caption.left(caption.indexOf(QLatin1Char('('))) + QStringLiteral("(?)");
    });
    writeKey(ini, autoComplete, QStringLiteral("ScriptUtils."), list);

    list.clear();
    // Unlike the list before, the parentheses are inserted empty and without a caret mark:
    // "Add()|Add()+m##".
    appendEntries(list, kWStringsMethods, QLatin1Char('m'), [](const QString& caption) { return caption; });
    writeKey(ini, autoComplete, QStringLiteral("WStrings."), list);

    const QString hints = QStringLiteral("Hints");
    // Restarts the numbering, because the keys count within their own section. Members get 1 to
    // 73, and the repeated Document.CursorLeft hint simply takes two numbers, 2 and 24.
    key = 0;
    for (const char16_t* raw : kScriptMemberHints)
        writeKey(ini, hints, QString::number(++key), wide(raw));
    // The counter is not reset between the loops; the first routine gets key 74. Resetting it
    // would overwrite the member hints.
    for (const char16_t* raw : kScriptGlobals)
        writeKey(ini, hints, QString::number(++key), wide(raw));
}

// The user menu of two entries holds a stored line break, which an ANSI file cannot carry: a companion file
// without a Unicode mark is made UTF-8 with its mark first (its lines unchanged), a missing one is started so.
void makeCompanionUnicode(const QString& path)
{
    // Stays empty when the file doesn't exist. The code below then writes a file that holds the
    // mark and no text.
    QByteArray data;
    QFile file(path);
    if (file.exists()) {
        // A file that exists but can't be read is left alone: going on with empty data would
        // replace its contents with a bare mark.
        if (!file.open(QIODevice::ReadOnly))
            return;
        data = file.readAll();
        // Closed before the file is replaced further down, as an open handle can block the
        // replacement on Windows.
        file.close();
    }
    // The marks of UTF-8, UTF-16 little-endian and UTF-16 big-endian. A file with one of them can
    // already carry the line break, so it is not rewritten.
    if (data.startsWith("\xEF\xBB\xBF") || data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))
        return;
    try {
        // The text is decoded from whatever encoding is detected and written again as UTF-8, code
        // page 65001. Putting the mark in front of the raw bytes instead would garble any
        // non-ASCII character of an ANSI file.
        QvIniDetail::SaveFileAtomic(path, QByteArray("\xEF\xBB\xBF") +
                                              IniText::Encode(65001, IniText::DecodeDetect(data)));
    } catch (const Exception&) {
        return;  // the writes that follow fail the same way, unreported
    }
    // The save above bypassed the profile functions, so this has to come after it and before the
    // next key is written; a write based on a cached copy could bring the unmarked contents back.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);  // drop the profile cache's old copy
}

// Numbers its entries in one run: key 1 is the plain document entry, 2 to 11 are the section
// headers, 12 to 65 the option words. The section is not erased first, so keys above 65 that are
// already in the file remain.
void writeSynFileMenu(TIniFileW& ini)
{
    // Comes before the batch because it reads and replaces the file itself, and the writes held by
    // the batch must build on the converted file.
    makeCompanionUnicode(ini.FileName());
    const TCompanionBatch batch(ini.FileName());
    const QString userMenu = QStringLiteral("UserMenu");
    int key = 0;
    writeKey(ini, userMenu, QString::number(++key), QStringLiteral("Document|?Document+3"));
    for (const char16_t* raw : kSynFileHeaders) {
        const QString header = wide(raw);
        // The "?" goes in front of the header: "[Options]" gives "[Options]|?[Options]+2".
        // Keywords and Tags also get the stored line break and a ">" after the header; these are
        // the two entries that need a Unicode file.
        QString insert = QLatin1Char('?') + header;
        if (header == QLatin1String("[Keywords]") || header == QLatin1String("[Tags]"))
            insert += QChar(TQvCustomMemoStyles::StoredLineBreak) + QStringLiteral(">");
        writeKey(ini, userMenu, QString::number(++key), header + QLatin1Char('|') + insert + QStringLiteral("+2"));
    }
    for (const char16_t* raw : kSynFileOptionWords) {
        const QString option = wide(raw);
        // Skipped before the counter is raised, so the numbering has no gap. The word is still
        // highlighted, since the keyword group is built from the full table.
        if (option == QLatin1String("String2"))
            continue;
        // The option name is inserted with an empty quoted value: "Escape" gives "Escape|Escape =
        // ""+3".
        writeKey(ini, userMenu, QString::number(++key),
                 option + QLatin1Char('|') + option + QStringLiteral(" = \"\"+3"));
    }
}

// Builds one keyword group from a table and hands its ownership to the caller. Case is ignored
// because the section words are stored in lower case while the user menu inserts forms such as
// "[Options]". The list is sorted once, after the last word is added.
template <size_t N>
std::unique_ptr<TKeyWord> wordGroup(const char* info, TColor color, const char16_t* const (&words)[N])
{
    auto group = std::make_unique<TKeyWord>();
    group->Info = QString::fromLatin1(info);
    group->Color = color;
    group->ColorBk = clNone;   // no background of its own: the words stand on the text background
    group->Style = 0;
    group->KeyWords->SetCaseSensitive(false);
    for (const char16_t* raw : words)
        group->KeyWords->Add(wide(raw));
    group->KeyWords->Sort();
    return group;
}

// Sets the two colours and leaves the other fields at the defaults of TCharStyle.
TCharStyle plainStyle(TColor text, TColor back)
{
    TCharStyle s;
    s.TextColor = text;
    s.BkColor = back;
    return s;
}

}  // namespace qvSynBuiltIn

// Works on one of two definitions: the editor's own, which is changed in place, or a new one held
// by "created". Because "created" stays empty in the first case, the ownership step at the end
// concerns new definitions alone. Without an editor nothing happens, and no companion file is
// written either.
void TQvSyntax::SetScriptSyntax(TQvSyntaxHost* memo, int /*nLanguage*/, const QString& fileName)
{
    if (!memo)
        return;
    std::unique_ptr<TQvCustomMemoStyles> created;
    // Borrowed from the editor, which owns it; it must not be put in the smart pointer, or it
    // would be freed twice.
    TQvCustomMemoStyles* st = memo->SyntaxStyles();
    if (!st) {
        // Without a file name no companion file is opened, so none is written.
        created = fileName.isEmpty() ? std::make_unique<TQvCustomMemoStyles>(nullptr)
                                     : std::make_unique<TQvCustomMemoStyles>(nullptr, fileName);
        st = created.get();
    }
    // Applied to an existing definition too, so its former completion character and hint brackets
    // are replaced.
    st->AutoCompleteCharA = QLatin1Char('.');
    st->HintParameter.HintCharStart = QLatin1Char('(');
    st->HintParameter.HintCharEnd = QLatin1Char(')');
    // A definition without a companion file has no SynIni; it still gets the characters set above,
    // but no lists.
    if (st->SynIni)
        qvSynBuiltIn::writeScriptCompanion(*st->SynIni);
    // Installed after the companion file is filled, so the keys are already there when the editor
    // receives the definition.
    memo->SetSyntaxStyles(st);
    // Asking the editor which definition it holds is how acceptance is detected, as the setter
    // returns nothing. Releasing without this check would leak a definition the editor refused.
    if (created && memo->SyntaxStyles() == st)
        created.release();  // the editor holds it now; a closing editor ignores it and it goes here
}

// Works in three stages: build the new definition, write its menu, then exchange it for the old
// one. The smart pointer owns the new definition until the editor is seen to hold it, so an
// exception during building frees it and leaves the old definition installed.
void TQvSyntax::SetSynFileSyntax(TQvSyntaxHost* memo, const QString& fileName)
{
    namespace b = qvSynBuiltIn;
    if (!memo)
        return;
    auto styles = fileName.isEmpty() ? std::make_unique<TQvCustomMemoStyles>(nullptr)
                                     : std::make_unique<TQvCustomMemoStyles>(nullptr, fileName);
    TQvCustomMemoStyles& st = *styles;
    st.LineCommentA = QStringLiteral(";");
    st.LineCommentB = QStringLiteral("//");
    st.CommentStartA = QStringLiteral("{");
    st.CommentEndA = QStringLiteral("}");
    // A sample block counts as the second comment pair, so its text is coloured as a comment. That
    // is why the two sample headers are in the user menu but not among the section words.
    st.CommentStartB = QStringLiteral("[BeginSample]");
    st.CommentEndB = QStringLiteral("[EndSample]");
    st.CommentStyle = b::plainStyle(0x00008000, 0x00FFFFFF);
    // ";" and "//" comments look like the others; the definition default would draw them black on black
    // until a colour scheme sets them.
    st.LineCommentStyle = st.CommentStyle;
    st.NumberStyle = b::plainStyle(0x000000FF, 0x00FFFFFF);
    st.Escape = QStringLiteral("\\");
    // Emptied explicitly, so that whatever the definition starts with for hexadecimal prefixes and
    // number characters doesn't apply to these files.
    st.HexIdentifier.clear();
    st.NumericChars.clear();
    st.StringLine = true;
    st.AutoCompleteTags = st.AddProjectClassesToCompletion = false;
    st.CharSymbol = QChar();
    st.CharStyle.TextColor = 0x00FF0000;
    st.CharStyle.Style = 0;
    // Both string delimiters are the same double quote, and the character delimiter above is the
    // null character, so an apostrophe opens neither.
    st.StringSymbol = st.String2Symbol = QLatin1Char('"');
    st.StringStyle.TextColor = 0x00FF00FF;
    st.StringStyle.Style = 0;
    st.Symbols = QStringLiteral("=>#|");
    st.SymbolsStyle.TextColor = 0x000000FF;
    st.SymbolsStyle.Style = 0;

    // The id list gets the seven section headers in the same order as their nodes, then "[end]" as
    // an eighth entry that has no node of its own. Keep both in step when adding a section.
    st.NodeIdList.Clear();
    for (const char16_t* raw : b::kSynFileFoldIds) {
        // All seven nodes close at the same "[end]". "[block]", "[fold]", "[foldoptions]" and
        // "[region]" are coloured as section words but get no node here.
        auto node = std::make_unique<TNodes>();
        node->wId = b::wide(raw);
        node->wEnd = QStringLiteral("[end]");
        node->list_Item = ceProperty;
        // The id is read from the node before the next line moves it away; in the opposite order
        // "node" would already be null.
        st.NodeIdList.Add(node->wId);
        st.Nodes.push_back(std::move(node));
    }
    st.NodeIdList.Add(QStringLiteral("[end]"));

    // Section words and option words are separate groups so that they can have different colours.
    st.KeyWords.push_back(b::wordGroup("SynFile Keywords", 0x00FF0000, b::kSynFileSectionWords));
    st.KeyWords.push_back(b::wordGroup("SynFile Options", 0x00008080, b::kSynFileOptionWords));

    // These three settings belong to the editor, not to the definition, so they take effect even
    // if the editor then refuses the definition.
    memo->SetCaseSensitive(false);
    memo->SetTagsCaseSensitive(false);
    memo->SetUrlAware(true);

    // Done while the definition is still owned here; SynIni is null when no file name was given,
    // and the menu is then left out.
    if (st.SynIni)
        b::writeSynFileMenu(*st.SynIni);

    // The analysis thread lets go of the old definition before the editor frees it.
    memo->SetSyntaxStylesThread(nullptr);
    // Frees the old main definition together with the HTML sub-language ones. The new definition
    // is not yet known to the editor at this point, so it is not affected.
    memo->FreeSyntaxStyles();
    // Empties the active slot before the new pointer goes in, so the editor is not left pointing
    // at the freed definition.
    memo->SetSyntaxStyles(nullptr);
    // A plain pointer is needed because "styles" is null after release(), while the thread slot
    // and the name are still to be set.
    TQvCustomMemoStyles* installed = styles.get();
    memo->SetSyntaxStyles(installed);
    // On this way out the old definitions are already gone and the thread slot stays null, so
    // nothing refers to the definition being freed.
    if (memo->SyntaxStyles() != installed)
        return;  // a closing editor takes no definition; ours is freed here
    styles.release();
    // The thread shares the editor's definition rather than getting its own, and gets it only
    // after acceptance; set earlier, it could keep a pointer to a definition freed by the return
    // above.
    memo->SetSyntaxStylesThread(installed);
    installed->SyntaxName = QStringLiteral("SynFile");
}
