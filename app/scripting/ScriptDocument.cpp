/*
 * Lets a script read and edit the active document through member names given in upper case.
 * Register declares the script-side signatures; at run time ScriptGet, ScriptSet and ScriptCall
 * compare the name with their branches in turn and act on the editor that Memo() returns at that
 * moment, so a running script follows a change of the active document. Work of the main window
 * goes out through the Command and ClosePage callbacks, which may be unset. The state kept between
 * calls is the open undo group: BeginUndo and EndUndo count its depth, and CloseOpenUndo balances
 * what a run leaves open.
 */
#include "ScriptDocument.h"

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/undo/QvMemoUndoMarkers.h"
#include "platform/AnsiCodePage.h"

#include <stdexcept>

// Only the spelling ties a declaration here to its code: "CursorX" is served by the branches that
// test for "CURSORX", and an indexed property such as "Lines" by "LINES.GET", "LINES.SET" and
// "LINES". A member added here without such a branch raises no error in this class; a call of it
// just falls through to the final 0 of ScriptCall.
void TQvDocument::Register(TScriptGlobalUnit& Unit) {
    TScriptClassInfo* c = Unit.AddClass(QStringLiteral("TQvDocument"), QStringLiteral("TComponent"));
    for (const char* p : {"CodePage:Integer", "UseBOM:Boolean", "NewlineFormat:string", "FileName:string:r",
                          "SelText:string", "Text:string", "WideFileName:string:r", "WideSelText:string", "WideText:string",
                          "CanRedo:Boolean:r", "CanUndo:Boolean:r", "CursorX:Integer", "CursorY:Integer",
                          "LineCount:Integer:r", "Modified:Boolean:r"}) {
        // Each entry is name:type with an optional third field. "FileName:string:r" splits into
        // three parts, so the flag passed on is true; "CodePage:Integer" gives two parts and
        // false. The names flagged this way have no branch in ScriptSet.
        const QStringList part = QString::fromLatin1(p).split(u':');
        c->AddProperty(part[0], part[1], part.size() > 2);
    }
    c->AddIndexProperty(QStringLiteral("Lines"), QStringLiteral("Integer"), QStringLiteral("string"));
    c->AddIndexProperty(QStringLiteral("WideLines"), QStringLiteral("Integer"), QStringLiteral("string"));
    for (const char* d : {"procedure BeginUndo", "procedure Clear",
                          "function Close(const bDiscardChanges: Boolean = False): Boolean", "procedure CopyToClipboard", "procedure CutToClipboard",
                          "function DeleteLine(const line: Integer): Boolean", "procedure EndUndo",
                          "function FindAt(const line: Integer; const wSub: string; const nfrom: Integer; const bCase: Boolean): Integer;",
                          "procedure GetSelection(var startx,starty,endx,endy: Integer)", "function GetSelText: string",
                          "procedure InsertText(wStr: string)", "procedure PasteFromClipboard", "procedure Redo",
                          "procedure SelectAll", "procedure SelectCurrentLine", "procedure SelectLine(Index: Integer)",
                          "procedure SetSelection(startx,starty,endx,endy: Integer; bRedraw: Boolean = True)",
                          "procedure SetSelText(const s: string)", "procedure Undo",
                          "procedure AddSelectionAsMultiSelection(const bRedraw: Boolean)", "procedure BeginUpdate",
                          "procedure Capitalize", "procedure CursorLeft(bSelect: Boolean)", "procedure CursorRight(bSelect: Boolean)",
                          "procedure CursorWordLeft(bSelect: Boolean)", "procedure CursorWordRight(bSelect: Boolean)",
                          "procedure CursorDown(bSelect: Boolean)", "procedure CursorUp(bSelect: Boolean)",
                          "procedure CursorPageDown(bSelect: Boolean)", "procedure CursorPageUp(bSelect: Boolean)",
                          "procedure CursorDocStart(bSelect: Boolean)", "procedure CursorDocEnd(bSelect: Boolean)",
                          "procedure CursorLineStart(bSelect: Boolean)", "procedure CursorLineEnd(bSelect: Boolean)",
                          "procedure DeleteBlankLines", "function DeleteCurrentLine: Boolean",
                          "procedure DuplicateLineNTimes(const nr: Integer)", "procedure EndUpdate", "procedure ExitMultiEditMode",
                          "procedure FoldAll", "procedure FoldNode", "procedure FoldRegion",
                          "function GetMethodAtCursor(bSelect: Boolean): string", "function GetTagAtCursor(bSelect: Boolean): string",
                          "function GotoNextEndTag(bSelect: Boolean): Boolean", "function GotoNextMethod(bSelect: Boolean): Boolean",
                          "function GotoNextStartTag(bSelect: Boolean): Boolean", "function GotoPreviousEndTag(bSelect: Boolean): Boolean",
                          "function GotoPreviousMethod(bSelect: Boolean; bSkipCurrentMethod: Boolean): Boolean",
                          "function GotoPreviousStartTag(bSelect: Boolean): Boolean",
                          "procedure HighlightText(const wsText: string; const bWords: Boolean = True)", "procedure Indent",
                          "procedure InsertTag(sStartTag,sEndTag: string)", "function IsColumnModeActive(): Boolean",
                          "procedure JoinLines(const bAddSpaces: Boolean = True; const bSkipBlankLines: Boolean = False)",
                          "function LastSavedDate: TDateTime", "procedure MoveLinesDown", "procedure MoveLinesUp",
                          "procedure MultiEditDelete", "procedure SetColumnMode(const bActive: Boolean)", "procedure SplitLines",
                          "procedure UnfoldAll", "procedure UnfoldNode", "procedure UnfoldRegion",
                          "procedure UnhighlightText(const wsText: string; const bWords: Boolean = True)", "procedure Unindent",
                          "function FindRegExAt(const line: Integer; const wSub: string; const nfrom: Integer; var wx: string): Integer;",
                          "procedure Print(bPrompt: Boolean)", "procedure Reload(bPromptToSave: Boolean)",
                          "function ReplaceAll(sFind,sReplace: string; bMatchCase,bWholeWords,bRegExp: Boolean; bSilent: Boolean = False): Integer",
                          "function Save: Boolean", "function SaveAs(sFileName: string): Boolean",
                          "function SaveAsNoMRU(sFileName: string): Boolean", "procedure SmartPasteFromClipboard"})
        c->AddMethod(QString::fromLatin1(d));
    c->AddProperty(QStringLiteral("SelLength"), QStringLiteral("Integer"));
    c->AddProperty(QStringLiteral("SelStart"), QStringLiteral("Integer"));
    c->AddProperty(QStringLiteral("HighlighterAtCursor"), QStringLiteral("string"), true);
    c->AddProperty(QStringLiteral("Wordwrap"), QStringLiteral("Boolean"));
}

void TQvDocument::ReplaceRange(TQvMemo* M, int X1, int Y1, int X2, int Y2, const QString& Text) {
    M->SetSelection2(X1, Y1, X2, Y2, false, false);
    M->SetSelectionText(Text);
}

// Adds one end marker for each BeginUndo still without its EndUndo, so that the start and end
// markers in the editor's undo list pair up. With a depth of 2 it adds two. Calling it with no
// group open does nothing but reset the two fields.
void TQvDocument::CloseOpenUndo() {
    // FUndoMemo is a QPointer and turns null when the editor is destroyed in the middle of a run;
    // then there is no list left to balance and only the count is dropped.
    if (FUndoDepth > 0 && FUndoMemo)
        while (FUndoDepth-- > 0)
            if (TQvUndoList* u = FUndoMemo->InternalUndoList()) u->Add(std::make_unique<TScriptEndUndo>());
    // Needed after the loop as well, since its last test still decrements and leaves the depth at
    // -1.
    FUndoDepth = 0;
    FUndoMemo = nullptr;
}

// The order of the tests matters: members with a special default or a Command behind them come
// first, then the block for a missing editor, and below that block m can be used without a test.
QVariant TQvDocument::ScriptGet(const QString& Name) {
    TQvMemo* m = Memo();
    if (Name == u"CODEPAGE") return m ? int(m->CodePage()) : AnsiCodePage::SystemAnsiCodePage();
    if (Name == u"USEBOM") return m ? m->UseBOM() : true;
    if (Name == u"NEWLINEFORMAT") {
        // An editor without a line store answers like no editor at all, because the line-break
        // type is read from the store.
        if (!m || !m->Lines()) return QStringLiteral("Windows");
        switch (m->Lines()->SysTextType()) {
        case sttUnix: return QStringLiteral("UNIX");
        case sttMac: return QStringLiteral("Mac");
        case sttMixedWindows: return QStringLiteral("MixedWindows");
        case sttMixedUnix: return QStringLiteral("MixedUnix");
        case sttMixedMac: return QStringLiteral("MixedMac");
        default: return QStringLiteral("Windows");
        }
    }
    // The empty argument list is what makes this a read; ScriptSet sends the same command with one
    // value to write. It is asked before the test for an editor, so the state is available without
    // a document too.
    if (Name == u"WORDWRAP") return Command ? Command(QStringLiteral("WORDWRAP"), {}).toBool() : false;
    // The defaults keep the declared type of the property, so that a script can go on calculating
    // or comparing with them: False for the flags, 0 for the numbers, and an empty string for the
    // remaining, textual ones.
    if (!m) {
        if (Name == u"CANUNDO" || Name == u"CANREDO" || Name == u"MODIFIED") return false;
        if (Name == u"CURSORX" || Name == u"CURSORY" || Name == u"LINECOUNT" || Name == u"SELLENGTH" || Name == u"SELSTART") return 0;
        return QString();
    }
    if (Name == u"FILENAME" || Name == u"WIDEFILENAME") return m->FilePath();
    if (Name == u"SELTEXT" || Name == u"WIDESELTEXT") return m->Selection();
    if (Name == u"TEXT" || Name == u"WIDETEXT") return m->Text();
    if (Name == u"CANUNDO") return m->CanUndo();
    if (Name == u"CANREDO") return m->CanRedo();
    if (Name == u"CURSORX") return m->CurX();
    if (Name == u"CURSORY") return m->CurY();
    if (Name == u"LINECOUNT") return m->Lines() ? int(m->Lines()->Count()) : 0;
    if (Name == u"MODIFIED") return m->Modified();
    if (Name == u"SELLENGTH") return qint64(m->SelLength());
    if (Name == u"SELSTART") return qint64(m->SelStart());
    if (Name == u"HIGHLIGHTERATCURSOR") {
        const TQvCustomMemoStyles* st = m->StyleAtCursor();
        return st ? st->SyntaxName.toLower() : QString();
    }
    return 0;
}

void TQvDocument::ScriptSet(const QString& Name, const QVariant& V) {
    TQvMemo* m = Memo();
    // The check of the word-wrap command changes also without a document; the line-break commands act on the
    // active document themselves.
    if (Name == u"WORDWRAP") {
        if (Command) Command(QStringLiteral("WORDWRAP"), {V.toBool()});
        return;
    }
    if (Name == u"NEWLINEFORMAT") {
        // The word is passed in lower case, so a value read from this property can be written back
        // as it is: "UNIX" arrives at the command as "unix".
        if (Command) Command(QStringLiteral("LINEBREAKS"), {V.toString().toLower()});
        return;
    }
    // From here on the assignments need an editor; without one they are dropped silently and the
    // script runs on.
    if (!m) return;
    if (Name == u"SELTEXT" || Name == u"WIDESELTEXT") {
        m->SetSelectionText(V.toString());
    } else if (Name == u"TEXT" || Name == u"WIDETEXT") {
        // The whole text is replaced by selecting it and overwriting the selection; the Clear
        // method does the same with an empty string.
        m->SelectAll(true);
        m->SetSelectionText(V.toString());
    } else if (Name == u"CURSORX" || Name == u"CURSORY") {
        // Only the named coordinate changes, the other stays. The selection is cleared afterwards,
        // so assigning a caret position never extends a selection, unlike the Cursor methods
        // called with bSelect.
        if (Name == u"CURSORX") m->SetCurX(V.toInt());
        else m->SetCurY(V.toInt());
        m->ClearSelection(true);
    } else if (Name == u"SELSTART") {
        m->SetSelStart(V.toLongLong());
    } else if (Name == u"SELLENGTH") {
        m->SetSelLength(V.toLongLong());
    } else if (Name == u"USEBOM") {
        m->SetUseBOM(V.toBool());
        if (Command) Command(QStringLiteral("STATUSENCODING"), {});
    } else if (Name == u"CODEPAGE") {
        // Between a Unicode and a non-Unicode code page the text is re-encoded as one undoable step; otherwise the
        // file is read again in the new code page.
        auto unicode = [](int cp) { return cp == 1200 || cp == 1201 || cp == 65001; };
        // The old code page is read before any command runs, as the choice depends on both. From
        // 1252 to 65001 exactly one side is Unicode, so the text is re-encoded; from 1252 to 1250,
        // or from 1200 to 65001, both sides are of the same kind and the file is read again.
        const int cp = V.toInt(), old = int(m->CodePage());
        if (!Command) return;
        if (unicode(cp) != unicode(old)) {
            Command(QStringLiteral("REENCODE"), {cp, m->UseBOM()});
            Command(QStringLiteral("STATUSENCODING"), {});
        } else {
            Command(QStringLiteral("REREAD"), {cp});
        }
    }
}

// The result says whether the name is one of the two line properties, not whether the line exists:
// an index below 0 or at LineCount and beyond gives an empty string and still true. With 5 lines
// the valid indexes are 0 to 4.
bool TQvDocument::ScriptGetIndexed(const QString& Name, qint64 Index, QVariant& Result) {
    if (Name != u"LINES.GET" && Name != u"WIDELINES.GET") return false;
    TQvMemo* m = Memo();
    const TQvMemoStrings* lines = m ? m->Lines() : nullptr;
    Result = !lines || Index < 0 || Index >= lines->Count() ? QString() : lines->Get(Index);
    return true;
}

// Hands over all lines at once. Values may be null when only the count is wanted; otherwise its
// former content is replaced. Without an editor the count is 0, so the loop never touches the null
// line store.
bool TQvDocument::ScriptIndexedStrings(const QString& Name, qint64& Count, QStringList* Values) {
    if (Name != u"LINES" && Name != u"WIDELINES") return false;
    TQvMemo* m = Memo();
    const TQvMemoStrings* lines = m ? m->Lines() : nullptr;
    Count = lines ? lines->Count() : 0;
    if (Values) {
        Values->clear();
        Values->reserve(Count);
        for (qint64 i = 0; i < Count; ++i) Values->append(lines->Get(i));
    }
    return true;
}

// Members that have an answer or a command without an editor stand above the test for a missing
// one, and everything below that test uses m freely. A new member has to go on the right side of
// it. Procedures return 0 as a dummy value.
QVariant TQvDocument::ScriptCall(const QString& Name, QVariantList& A) {
    TQvMemo* m = Memo();
    // QList::value gives an invalid QVariant for a position beyond the list, so an omitted
    // argument reads as 0, an empty string or False instead of failing. Where the declared default
    // is True, the branch has to test A.size() itself.
    auto i = [&](int k) { return A.value(k).toInt(); };
    auto s = [&](int k) { return A.value(k).toString(); };
    if (Name == u"LINES.GET" || Name == u"WIDELINES.GET") {
        QVariant r;
        ScriptGetIndexed(Name, A.value(0).toLongLong(), r);
        return r;
    }
    // The four var parameters travel back through A. The list is filled up to four entries first,
    // because the assignments by index need existing elements; without an editor all four become
    // 0.
    if (Name == u"GETSELECTION") {
        while (A.size() < 4) A << 0;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (m) m->GetSelection(x1, y1, x2, y2);
        A[0] = x1, A[1] = y1, A[2] = x2, A[3] = y2;
        return 0;
    }
    if (Name == u"SAVE" || Name == u"SAVEAS" || Name == u"SAVEASNOMRU")
        return Command ? Command(Name, A).toBool() : false;
    if (Name == u"SMARTPASTEFROMCLIPBOARD") {
        if (Command) Command(QStringLiteral("SMARTPASTE"), {});
        return 0;
    }
    if (Name == u"REPLACEALL") return Command ? Command(Name, A).toInt() : 0;  // resets the options also without an editor
    if (Name == u"FINDREGEXAT") {
        while (A.size() < 4) A << QString();
        QString found;
        const int count = m && m->Lines() ? int(m->Lines()->Count()) : 0;
        int r = -1;
        // The count is 0 without an editor or line store, so the range test also protects the
        // access to Lines(). Line numbers start at 0.
        if (m && i(0) >= 0 && i(0) < count) r = m->Lines()->WRegexPosAt(i(0), s(1), i(2), found);
        // The var parameter is overwritten in either case, so a failed search leaves no match of
        // an earlier call in the script's variable. No match is reported as -1 here, whereas
        // FindAt answers 0.
        A[3] = r > 0 ? found : QString();
        return r > 0 ? r : -1;
    }
    // Keeps the type a script expects from the listed functions: False or an empty string, and 0
    // for other names.
    if (!m) {
        static const QStringList booleans{"DELETELINE", "DELETECURRENTLINE", "GOTONEXTENDTAG", "GOTONEXTMETHOD",
                                          "GOTONEXTSTARTTAG", "GOTOPREVIOUSENDTAG", "GOTOPREVIOUSMETHOD",
                                          "GOTOPREVIOUSSTARTTAG", "ISCOLUMNMODEACTIVE"};
        static const QStringList strings{"GETSELTEXT", "GETMETHODATCURSOR", "GETTAGATCURSOR"};
        if (booleans.contains(Name)) return false;
        if (strings.contains(Name)) return QString();
        return 0;
    }
    const bool b0 = A.value(0).toBool();
    if (Name == u"GETTAGATCURSOR") return TagAtCursor(m, b0);
    if (Name == u"GOTONEXTSTARTTAG" || Name == u"GOTONEXTENDTAG") return NextTag(m, b0, Name == u"GOTONEXTENDTAG");
    if (Name == u"GOTOPREVIOUSSTARTTAG" || Name == u"GOTOPREVIOUSENDTAG") return PreviousTag(m, b0, Name == u"GOTOPREVIOUSENDTAG");
    if (Name == u"GETMETHODATCURSOR") return MethodAtCursor(m, b0);
    if (Name == u"GOTONEXTMETHOD") return GotoMethod(m, b0, 1, false);
    if (Name == u"GOTOPREVIOUSMETHOD") return GotoMethod(m, b0, -1, A.value(1).toBool());
    // Caret moves: with bSelect the selection grows, else the caret moves alone.
    if (Name.startsWith(QLatin1String("CURSOR"))) {
        // Cuts off the six letters of "CURSOR", so "CURSORWORDLEFT" becomes "WORDLEFT". Every name
        // with that prefix ends in this block, and an unknown rest does nothing.
        const QString k = Name.mid(6);
        if (k == u"LEFT" || k == u"RIGHT" || k == u"UP" || k == u"DOWN") {
            if (b0) {
                if (k == u"LEFT") m->acnSelectLeft();
                else if (k == u"RIGHT") m->acnSelectRight();
                else if (k == u"UP") m->acnSelectUp();
                else m->acnSelectDown();
            } else {
                // The first two arguments are the column and line steps: LEFT gives -1 and 0, DOWN
                // gives 0 and 1.
                m->MoveCursor(k == u"LEFT" ? -1 : k == u"RIGHT" ? 1 : 0, k == u"UP" ? -1 : k == u"DOWN" ? 1 : 0, 0, false, false, false);
            }
        } else if (k == u"WORDLEFT") {
            b0 ? m->acnSelectPreviousWord(false, false) : m->acnPreviousWord(false, false);
        } else if (k == u"WORDRIGHT") {
            b0 ? m->acnSelectNextWord(false, false) : m->acnNextWord(false, false);
        } else if (k == u"PAGEDOWN") {
            b0 ? m->acnSelectPageDown() : m->acnScrollPageDown();
        } else if (k == u"PAGEUP") {
            b0 ? m->acnSelectPageUp() : m->acnScrollPageUp();
        } else if (k == u"DOCSTART") {
            b0 ? m->acnSelectHome() : m->acnDocumentBeginning();
        } else if (k == u"DOCEND") {
            b0 ? m->acnSelectEnd() : m->acnDocumentEnd();
        } else if (k == u"LINESTART") {
            b0 ? m->acnSelectToBOL() : m->acnHome();
        } else if (k == u"LINEEND") {
            b0 ? m->acnSelectToEOL() : m->acnEnd();
        }
        return 0;
    }
    if (Name == u"ADDSELECTIONASMULTISELECTION") { m->AddSelectionAsMultiSelection(b0); return 0; }
    if (Name == u"BEGINUPDATE") { m->BeginUpdate(); return 0; }
    if (Name == u"ENDUPDATE") { m->EndUpdate(); return 0; }
    if (Name == u"CAPITALIZE") { m->acnCapitalize(); return 0; }
    if (Name == u"DELETEBLANKLINES") { m->acnDeleteBlankLines(); return 0; }
    if (Name == u"DELETECURRENTLINE") return m->DeleteCurrentLineResult();
    if (Name == u"DUPLICATELINENTIMES") { m->acnDuplicateLineTimes(A.value(0).toInt()); return 0; }
    if (Name == u"EXITMULTIEDITMODE") { m->ExitMultiEditMode(); return 0; }
    if (Name == u"MULTIEDITDELETE") { m->MultiEditDelete(); return 0; }
    if (Name == u"FOLDALL") { m->CloseAllNodes(); return 0; }
    if (Name == u"FOLDNODE") { m->CloseNearestNode(); return 0; }
    if (Name == u"FOLDREGION") { m->CloseNearestRegion(); return 0; }
    if (Name == u"UNFOLDALL") { m->OpenAllNodes(false, true); return 0; }
    if (Name == u"UNFOLDNODE") { m->OpenNearestNode(m->CurY(), false); return 0; }
    if (Name == u"UNFOLDREGION") { m->OpenNearestRegion(m->CurY(), false); return 0; }
    if (Name == u"HIGHLIGHTTEXT" || Name == u"UNHIGHLIGHTTEXT") {
        // An omitted second argument means whole words, matching the True declared for bWords.
        // Words and plain text are kept by separate calls, so a highlight has to be removed with
        // the same bWords it was added with.
        const bool words = A.size() < 2 || A.value(1).toBool();
        if (Name == u"HIGHLIGHTTEXT") words ? m->AddHighlightWordToList(A.value(0).toString()) : m->AddHighlightSelectionToList(A.value(0).toString());
        else if (words) m->RemoveHighlightWordsFromList(A.value(0).toString(), false, false);
        else m->RemoveHighlightSelectionFromList(A.value(0).toString(), false, false);
        m->update();
        return 0;
    }
    if (Name == u"INDENT") { m->acnIndent(); return 0; }
    if (Name == u"UNINDENT") { m->acnUnIndent(); return 0; }
    if (Name == u"INSERTTAG") {
        const QString start = A.value(0).toString();
        // The second argument is the length of the start tag, the offset between the two tags:
        // "<b>" and "</b>" give "<b></b>" with 3.
        m->InsertTagShortcut(start + A.value(1).toString(), int(start.size()));
        return 0;
    }
    if (Name == u"ISCOLUMNMODEACTIVE") return m->ColumnMode();
    if (Name == u"SETCOLUMNMODE") { m->SetColumnMode(b0); return 0; }
    // The editor's second flag is the reverse of bAddSpaces: JoinLines without arguments or with
    // True passes false, JoinLines(False) passes true. An omitted bSkipBlankLines reads as False,
    // its declared default.
    if (Name == u"JOINLINES") { m->JoinLines(false, !(A.size() < 1 || b0), A.value(1).toBool(), false, false); return 0; }
    if (Name == u"LASTSAVEDDATE") return m->FileTimeStamp();
    if (Name == u"MOVELINESDOWN") { m->acnMoveLinesDown(); return 0; }
    if (Name == u"MOVELINESUP") { m->acnMoveLinesUp(); return 0; }
    if (Name == u"SPLITLINES") { m->acnSplitLines(); return 0; }
    if (Name == u"RELOAD" || Name == u"PRINT") {
        if (Command) Command(Name, A);
        return 0;
    }
    // It is 0 when the editor has no line store, so the range tests below also keep Lines() from
    // being used while null.
    const int count = m->Lines() ? int(m->Lines()->Count()) : 0;
    if (Name == u"LINES.SET" || Name == u"WIDELINES.SET") {
        // One line replaced as one undoable step; a line beyond the text is left alone.
        const int y = i(0);
        if (y < 0 || y >= count) return 0;
        ReplaceRange(m, 0, y, int(m->Lines()->Get(y).size()), y, s(1));
        return 0;
    }
    if (Name == u"BEGINUNDO") {
        // A group opened while another editor's is open closes that one first: a group belongs to one editor.
        if (FUndoMemo && FUndoMemo != m) CloseOpenUndo();
        // The depth grows only when a start marker was really added; otherwise a later EndUndo
        // would add an end marker without a start. Calls in the same editor nest: two BeginUndo
        // need two EndUndo.
        if (TQvUndoList* u = m->InternalUndoList()) {
            auto start = std::make_unique<TScriptStartUndo>();
            start->SetStartString(FScriptName ? FScriptName() : QString());
            u->Add(std::move(start));
            FUndoMemo = m;
            ++FUndoDepth;
        }
        return 0;
    }
    if (Name == u"ENDUNDO") {
        // The group is closed in the editor that opened it, whichever document is active now; without an open
        // group nothing is added.
        if (FUndoDepth <= 0 || !FUndoMemo) return 0;
        if (TQvUndoList* u = FUndoMemo->InternalUndoList()) u->Add(std::make_unique<TScriptEndUndo>());
        // The editor is forgotten only with the outermost EndUndo; at a depth of 2 the first one
        // leaves it set for the second.
        if (--FUndoDepth == 0) FUndoMemo = nullptr;
        return 0;
    }
    if (Name == u"CLOSE") {
        // Discarding answers the save question before it is asked: the document closes the normal way, so that
        // nothing of it (closed-files entry, per-file state, language-server notice) is left behind.
        if (!ClosePage) return false;
        if (A.value(0).toBool()) m->SetModified(false);
        return ClosePage(m);
    }
    if (Name == u"CLEAR") {
        m->SelectAll(true);
        m->SetSelectionText(QString());
        return 0;
    }
    if (Name == u"COPYTOCLIPBOARD") { m->CopyToClipboard(); return 0; }
    if (Name == u"CUTTOCLIPBOARD") { m->CutToClipboard(); return 0; }
    if (Name == u"PASTEFROMCLIPBOARD") { m->PasteFromClipboard(false); return 0; }
    if (Name == u"DELETELINE") return i(0) >= 0 && i(0) < count && m->DeleteLineResult(i(0));
    if (Name == u"FINDAT") {
        // An empty search text counts as not found; indexOf would otherwise report a match at the
        // start position.
        if (i(0) < 0 || i(0) >= count || s(1).isEmpty()) return 0;
        const QString line = m->Lines()->Get(i(0));
        // Positions in the line count from 1 for the script, and a start below 1 is raised to 1.
        const int from = std::max(1, i(2));
        if (from > line.size()) return 0;
        // Converts between the script's count from 1 and Qt's from 0: "bc" in "abcabc" with nfrom
        // 3 is searched from index 2, found at 4 and reported as 5. Without a match indexOf gives
        // -1, which becomes 0. An omitted bCase ignores case.
        return int(line.indexOf(s(1), from - 1, A.value(3).toBool() ? Qt::CaseSensitive : Qt::CaseInsensitive) + 1);
    }
    if (Name == u"GETSELTEXT") return m->Selection();
    if (Name == u"INSERTTEXT" || Name == u"SETSELTEXT") { m->SetSelectionText(s(0)); return 0; }
    if (Name == u"REDO") { m->Redo(); return 0; }
    if (Name == u"UNDO") { m->Undo(); return 0; }
    if (Name == u"SELECTALL") { m->SelectAll(false); return 0; }
    if (Name == u"SELECTLINE" || Name == u"SELECTCURRENTLINE") {
        const int y = Name == u"SELECTLINE" ? i(0) : m->CurY();
        if (y < 0 || y >= count) return 0;
        // The end column is the length of the line, so the selection covers its text without the
        // line break.
        m->SetSelection2(0, y, int(m->Lines()->Get(y).size()), y, true, false);
        return 0;
    }
    if (Name == u"SETSELECTION") {
        int x1 = i(0), y1 = i(1), x2 = i(2), y2 = i(3);
        // An end beyond the text is moved to the end of the last line: with 10 lines, y2 = 50
        // becomes 9 and x2 the length of that line, whatever x2 was. A script can thus pass a
        // large number to select down to the end.
        if (count > 0 && y2 >= count) {
            y2 = count - 1;
            x2 = int(m->Lines()->Get(y2).size());
        }
        // The fifth argument may be omitted and then counts as True, like the default declared for
        // bRedraw.
        m->SetSelection2(x1, y1, x2, y2, A.size() < 5 || A.value(4).toBool(), false);
        return 0;
    }
    return 0;
}
