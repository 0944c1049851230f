// The highlight lists of the editor: find-all expressions with their per-line marks, selected texts and words
// (instant entries end with the character 127), user highlight expressions, and the ranges a language server
// reported for the symbol under the caret.
#include "QvMemoControl/control/QvMemo.h"

namespace {
constexpr QChar kInstantMark = QChar(127);

// The removal rules the selection and the word lists share.
void RemoveFromHighlightList(QStringList& list, const QString& ws, bool bGreedy, bool bInstant)
{
    if (bInstant) {
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            if (list[i].endsWith(kInstantMark)) list.removeAt(i);
        }
        return;
    }
    if (!ws.isEmpty()) {
        const qsizetype i = list.indexOf(ws);
        if (i >= 0)
            list.removeAt(i);
        else if (bGreedy)
            list.clear();
        return;
    }
    if (bGreedy) list.clear();
}
}  // namespace

void TQvCustomMemo::AddHighlightFindToList(const QString& ws, bool bCase, bool bWord, bool bSkipTags)
{
    QString t = ws;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    FHighlightFinds = t.split(u'\n', Qt::SkipEmptyParts);
    FFindAllOptions.bCase = bCase;
    FFindAllOptions.bWord = bWord;
    FFindAllOptions.bSkipTags = bSkipTags;
}

void TQvCustomMemo::RemoveHighlightFindsFromList()
{
    if (!FHighlightFinds.isEmpty()) {
        // Find marks live only in attribute objects: rows without one are passed over, not given one.
        for (int i = 0, n = LineCount(); i < n; ++i) {
            if (!Store().HasAttributeObject(i)) continue;
            TAttribute* a = Store().GetLineAttribute(i);
            a->FindId = 0;
            a->FindWrapPos = 0;
            a->FindWrapLen = 0;
        }
    }
    FHighlightFinds.clear();
}

void TQvCustomMemo::AddHighlightSelectionToList(const QString& ws)
{
    if (!FHighlightSelections.contains(ws)) FHighlightSelections << ws;
}

void TQvCustomMemo::AddHighlightWordToList(const QString& ws)
{
    if (!FHighlightWords.contains(ws)) FHighlightWords << ws;
}

void TQvCustomMemo::RemoveHighlightSelectionFromList(const QString& ws, bool bGreedy, bool bInstant)
{
    RemoveFromHighlightList(FHighlightSelections, ws, bGreedy, bInstant);
}

void TQvCustomMemo::RemoveHighlightWordsFromList(const QString& ws, bool bGreedy, bool bInstant)
{
    RemoveFromHighlightList(FHighlightWords, ws, bGreedy, bInstant);
}

void TQvCustomMemo::AddHighlightExpression(const QString& AString, bool bMatchCase, bool bMatchWholeWord,
                                           bool bMatchRegEx, TColor BackgroundColor, TColor TextColor)
{
    FHighlightExpressionList << AString;
    auto o = std::make_unique<THighlightExpressionOption>();
    o->Expression = AString;
    o->BackgroundColor = BackgroundColor;
    o->TextColor = TextColor;
    o->MatchCase = bMatchCase;
    o->MatchWholeWord = bMatchWholeWord;
    o->MatchRegEx = bMatchRegEx;
    FHighlightExpressionOptions.push_back(std::move(o));
}

void TQvCustomMemo::RemoveHighlightExpression(const QString& AString)
{
    const qsizetype i = FHighlightExpressionList.indexOf(AString);
    if (i < 0) return;
    FHighlightExpressionList.removeAt(i);
    if (size_t(i) < FHighlightExpressionOptions.size())
        FHighlightExpressionOptions.erase(FHighlightExpressionOptions.begin() + i);
}

void TQvCustomMemo::ClearHighlightExpressions()
{
    FHighlightExpressionList.clear();
    FHighlightExpressionOptions.clear();
}

const THighlightExpressionOption* TQvCustomMemo::HighlightExpressionOption(int i) const
{
    // The list's plain setter replaces the texts without options: then no entry has any.
    if (FHighlightExpressionOptions.size() != size_t(FHighlightExpressionList.size())) return nullptr;
    return i >= 0 && size_t(i) < FHighlightExpressionOptions.size() ? FHighlightExpressionOptions[size_t(i)].get()
                                                                    : nullptr;
}

bool TQvCustomMemo::IsTokenHighlighted()
{
    if (FCellSize.H <= 0 || FCellSize.W <= 0 || LineCount() == 0) return false;
    QRect area = EditorRect(true, -1);
    int row = std::max(0, (FY - area.top()) / FCellSize.H);
    int line = std::min(GetLineFromRow(row, true), LineCount() - 1);
    area = EditorRect(true, line);
    const int col = (FCellSize.W * FLeftCol + FX - area.left()) / FCellSize.W;
    for (const TLSPRange& r : FLSPHighlightList) {
        // The start as a 1-based column on its display row; the range covers its length from there.
        int cx = int(r.start.character) + 1, cy = int(r.start.line);
        GetWrappedPos(cx, cy);
        const int len = int(r.end.character) - int(r.start.character);
        if (cy == line && col >= cx - 1 && col <= cx - 1 + len) return true;
    }
    return false;
}
