#include "ScriptDocument.h"

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/undo/QvMemoUndoMarkers.h"
#include "platform/AnsiCodePage.h"

#include <stdexcept>

void TQvDocument::Register(TScriptGlobalUnit& Unit) {
    TScriptClassInfo* c = Unit.AddClass(QStringLiteral("TQvDocument"), QStringLiteral("TComponent"));
    for (const char* p : {"CodePage:Integer", "UseBOM:Boolean", "NewlineFormat:string", "FileName:string:r",
                          "SelText:string", "Text:string", "WideFileName:string:r", "WideSelText:string", "WideText:string",
                          "CanRedo:Boolean:r", "CanUndo:Boolean:r", "CursorX:Integer", "CursorY:Integer",
                          "LineCount:Integer:r", "Modified:Boolean:r"}) {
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
                          "procedure SetSelText(const s: string)", "procedure Undo"})
        c->AddMethod(QString::fromLatin1(d));
}

void TQvDocument::ReplaceRange(TQvMemo* M, int X1, int Y1, int X2, int Y2, const QString& Text) {
    M->SetSelection2(X1, Y1, X2, Y2, false, false);
    M->SetSelectionText(Text);
}

void TQvDocument::CloseOpenUndo() {
    if (FUndoDepth > 0 && FUndoMemo)
        while (FUndoDepth-- > 0)
            if (TQvUndoList* u = FUndoMemo->InternalUndoList()) u->Add(std::make_unique<TScriptEndUndo>());
    FUndoDepth = 0;
    FUndoMemo = nullptr;
}

QVariant TQvDocument::ScriptGet(const QString& Name) {
    TQvMemo* m = Memo();
    if (Name == u"CODEPAGE") return m ? int(m->CodePage()) : AnsiCodePage::SystemAnsiCodePage();
    if (Name == u"USEBOM") return m ? m->UseBOM() : true;
    if (Name == u"NEWLINEFORMAT") {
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
    if (!m) {
        if (Name == u"CANUNDO" || Name == u"CANREDO" || Name == u"MODIFIED") return false;
        if (Name == u"CURSORX" || Name == u"CURSORY" || Name == u"LINECOUNT") return 0;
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
    return 0;
}

void TQvDocument::ScriptSet(const QString& Name, const QVariant& V) {
    TQvMemo* m = Memo();
    if (!m) return;
    if (Name == u"SELTEXT" || Name == u"WIDESELTEXT") {
        m->SetSelectionText(V.toString());
    } else if (Name == u"TEXT" || Name == u"WIDETEXT") {
        m->SelectAll(true);
        m->SetSelectionText(V.toString());
    } else if (Name == u"CURSORX" || Name == u"CURSORY") {
        if (Name == u"CURSORX") m->SetCurX(V.toInt());
        else m->SetCurY(V.toInt());
        m->ClearSelection(true);
    } else if (Name == u"USEBOM") {
        m->SetUseBOM(V.toBool());
    } else if (Name == u"CODEPAGE" || Name == u"NEWLINEFORMAT") {
        // The encoding and line-break conversions of a document are the main window's commands; they come to
        // scripts with the rest of this object.
        throw std::runtime_error(QStringLiteral("Document.%1 cannot be set by a script yet").arg(Name == u"CODEPAGE" ? "CodePage" : "NewlineFormat").toStdString());
    }
}

QVariant TQvDocument::ScriptCall(const QString& Name, QVariantList& A) {
    TQvMemo* m = Memo();
    auto i = [&](int k) { return A.value(k).toInt(); };
    auto s = [&](int k) { return A.value(k).toString(); };
    if (Name == u"LINES.GET" || Name == u"WIDELINES.GET") {
        if (!m || !m->Lines() || i(0) < 0 || i(0) >= m->Lines()->Count()) return QString();
        return m->Lines()->Get(i(0));
    }
    if (Name == u"GETSELECTION") {
        while (A.size() < 4) A << 0;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (m) m->GetSelection(x1, y1, x2, y2);
        A[0] = x1, A[1] = y1, A[2] = x2, A[3] = y2;
        return 0;
    }
    if (!m) {
        if (Name == u"DELETELINE") return false;
        if (Name == u"GETSELTEXT") return QString();
        return 0;
    }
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
        if (i(0) < 0 || i(0) >= count || s(1).isEmpty()) return 0;
        const QString line = m->Lines()->Get(i(0));
        const int from = std::max(1, i(2));
        if (from > line.size()) return 0;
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
        m->SetSelection2(0, y, int(m->Lines()->Get(y).size()), y, true, false);
        return 0;
    }
    if (Name == u"SETSELECTION") {
        int x1 = i(0), y1 = i(1), x2 = i(2), y2 = i(3);
        if (count > 0 && y2 >= count) {
            y2 = count - 1;
            x2 = int(m->Lines()->Get(y2).size());
        }
        m->SetSelection2(x1, y1, x2, y2, A.size() < 5 || A.value(4).toBool(), false);
        return 0;
    }
    return 0;
}
