// Go to a line, a line and column, a byte address in hex view, or the n-th bookmarked line.
#include "MainSearch.h"
#include "app/documents/DocumentMemo.h"

#include "app/documents/Documents.h"
#include "GotoText.h"

namespace GotoLineParse {

// Value is written on success alone, so a caller's earlier number survives a bad text. Blanks
// around the digits are ignored; an empty text or a number beyond int fails.
bool ParseNumber(const QString& Text, int& Value)
{
    bool ok = false;
    const int v = Text.trimmed().toInt(&ok, 10);
    if (ok) Value = v;
    return ok;
}

}  // namespace GotoLineParse

bool ParseGotoText(const QString& Text, bool HexView, int CurrentLine, int& Line, int& Column)
{
    const QString t = Text.trimmed();
    Column = 0;
    if (HexView) {
        bool ok = false;
        qlonglong v = 0;
        if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            v = t.mid(2).toLongLong(&ok, 16);
        else if (t.startsWith(u'$'))
            v = t.mid(1).toLongLong(&ok, 16);
        else
            v = t.toLongLong(&ok, 10);
        // The range test comes before the narrowing to int: "0x1F" gives 31, while a bare "$", a
        // negative value or anything above the int maximum is refused. "1F" without a prefix is
        // read as decimal and refused too.
        if (!ok || v < 0 || v > std::numeric_limits<int>::max()) return false;
        Line = int(v);
        return true;
    }
    // The first kind of separator present wins, not the leftmost one: "1.2:3" splits at ":" and
    // then fails, because "1.2" is no whole number.
    qsizetype sep = t.indexOf(u':');
    if (sep < 0) sep = t.indexOf(u'.');
    if (sep < 0) sep = t.indexOf(u',');
    const QString linePart = sep < 0 ? t : t.left(sep);
    const QString columnPart = sep < 0 ? QString() : t.mid(sep + 1);
    if (linePart.trimmed().isEmpty()) {
        if (sep < 0) return false;
        // ":8" stays on the caret's line and changes just the column; an empty text without a
        // separator has nothing to go to.
        Line = CurrentLine;
    } else if (!GotoLineParse::ParseNumber(linePart, Line)) {
        return false;
    }
    if (!columnPart.trimmed().isEmpty()) {
        int column = 0;
        if (!GotoLineParse::ParseNumber(columnPart, column)) return false;
        Column = std::max(0, column - 1);
    }
    return true;
}

bool GotoLineAccepts(QChar C, bool HexMode)
{
    const char16_t u = C.unicode();
    if (u == 8 || u == u',' || u == u'.' || u == u':' || (u >= u'0' && u <= u'9')) return true;
    return HexMode && ((u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f') || u == u'x');
}

// Backspace passes GotoLineAccepts as a key press, but in a pasted text it would be a stray
// character, so it is dropped here.
QString GotoPasteFilter(const QString& Text, bool HexMode)
{
    QString kept;
    for (QChar c : Text)
        if (c.unicode() != 8 && GotoLineAccepts(c, HexMode)) kept += c;
    return kept;
}

QStringList MarkedLineEntries(const TQvMemo& Memo, const QString& Prefix)
{
    QStringList entries;
    TQvMemoStrings& store = *Memo.Lines();
    for (int i = 0, n = Memo.LineCount(); i < n; ++i) {
        // GotoLine counts rows with this same test. Change both together, or the n-th entry no
        // longer leads to the n-th marked row. A row with both kinds of mark counts once.
        if (!store.RowFlag(i, abLinemark) && Memo.GetBookmark(i) < 0) continue;
        entries << Prefix + QStringLiteral(": ") + QString::number(i + 1) + QStringLiteral(" - ") + store.Get(i).trimmed();
    }
    return entries;
}

void TMainSearch::GotoLine(TQvMemo* memo, const TGotoRequest& Request)
{
    if (!memo) return;
    if (Request.Bookmark) {
        if (Request.BookmarkIndex < 1) return;
        TQvMemoStrings& store = *memo->Lines();
        for (int i = 0, seen = 0, n = memo->LineCount(); i < n; ++i) {
            // Line marks live in the row flags, numbered bookmarks in the attribute objects.
            if (!store.RowFlag(i, abLinemark) && memo->GetBookmark(i) < 0) continue;
            if (++seen != Request.BookmarkIndex) continue;
            memo->SetFindScroll(true);
            memo->SetCurY(i);
            memo->SetCurX(0);
            memo->SetFindScroll(false);
            if (Request.ExtendSelection) memo->ExpandSelection(true, true, false, true);
            return;
        }
        return;
    }
    if (Request.LineText.trimmed().isEmpty()) return;
    int line = 0, column = 0;
    // CurY counts from 0 and the parser from 1. A text that does not parse ends here silently; the
    // message below is for a target that acnGotoLine refuses.
    if (!ParseGotoText(Request.LineText, memo->HexView(), memo->CurY() + 1, line, column)) return;
    if (!memo->acnGotoLine(line, column, Request.ExtendSelection))
        FHost.Prompt(Text("Messages", "074"), Text("Messages", "099"), pbOK, TPromptType::Information);
}
