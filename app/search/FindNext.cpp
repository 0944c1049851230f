// Find-next and find-previous in the active document: seeding the find text, the highlight of all matches, the
// editor's plain search or the expression search in windows of lines, the hunt through the other open documents
// and the wrap-around at the end.
#include "MainSearch.h"
#include "app/documents/DocumentMemo.h"

#include "app/documents/Documents.h"
#include "common/MemIni.h"

namespace FindNext {

// Lines a window of the expression search reaches beyond its first line.
constexpr int kWindowLines = 50;

// StartY is the mark for a selection: it stays -1 when there was none, so a value built from a
// caret alone, as FindNextInMemo does after a miss, restores the caret and drops whatever is
// selected.
struct TCaretAndSelection {
    int CurX = 0, CurY = 0, StartX = -1, StartY = -1, EndX = -1, EndY = -1;
    bool HasSelection() const { return StartY >= 0; }
};

// An empty selection is one whose two ends coincide, wherever it stands.
bool HasSelection(const TQvMemo& m) { return m.SelStartX() != m.SelEndX() || m.SelStartY() != m.SelEndY(); }

TCaretAndSelection Remember(const TQvMemo& m)
{
    TCaretAndSelection r;
    r.CurX = m.CurX();
    r.CurY = m.CurY();
    if (HasSelection(m)) {
        r.StartX = m.SelStartX(), r.StartY = m.SelStartY(), r.EndX = m.SelEndX(), r.EndY = m.SelEndY();
        // The ends are put in order here because FindNextInMemo later starts a search at
        // StartX/StartY and compares StartY with EndY.
        TQvCustomMemo::OrderTextPositions(r.StartX, r.StartY, r.EndX, r.EndY, m.ColumnMode());
    }
    return r;
}

// Caret and selection as they were, without scrolling.
void Restore(TQvMemo& m, const TCaretAndSelection& r)
{
    // Without a remembered selection an empty one is set at the caret, so a selection made since
    // then does not survive.
    m.SetTextCursorValues(r.CurX, r.CurY);
    if (r.HasSelection())
        m.SetSelectionSilent(r.StartX, r.StartY, r.EndX, r.EndY);
    else
        m.SetSelectionSilent(r.CurX, r.CurY, r.CurX, r.CurY);
}

// The next tab group after Group: above 5 or hidden gives group 0.
int NextGroup(const TDocuments& Docs, int Group)
{
    // Group 5 leads to 6 and so back to 0; from group 2 with group 3 hidden the result is 0 as
    // well.
    const int next = Group + 1;
    return next > 5 || !Docs.IsDocumentViewVisible(next) ? 0 : next;
}

// The text of a match with its breaks as CR LF.
QString NormalizeLineBreaks(const QString& Text)
{
    // CR LF has to be reduced first: replacing single CRs before it would turn one break into two.
    // "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    QString s = Text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return s.replace(u'\n', QStringLiteral("\r\n"));
}

// The text of rows First..Last joined with CR LF.
QString WindowText(const TQvMemo& m, int First, int Last)
{
    // The expression searches add match offsets in this text to offsets from LineColToOffset, so
    // both must count a line break alike.
    return m.Lines()->GetText(First, Last, 1, m.LineLength(Last), m.BinaryMode(), true, false, false);
}

// The find text, its escapes expanded on a copy (the find text keeps what the user typed, so a repeat never
// expands them twice), the case and the replacement into the find-next expression object.
void PrepareRegEx(TMainSearch& S, const TQvMemo& Memo)
{
    // In binary mode the pattern goes to the expression object as typed, with no escapes expanded.
    QString pattern = S.FindText();
    if (!Memo.BinaryMode()) TMainSearch::ProcessRegExReplace(pattern);
    S.PerlRegEx.CaseLess = !(S.FindOptions() & frCase);
    S.PerlRegEx.SetRegEx(pattern);
    S.PerlRegEx.SetReplacement(S.ReplaceText());
}

}  // namespace FindNext

using namespace FindNext;

void TMainSearch::ShowRegExError(const Exception& E)
{
    FHost.Prompt(QString(), E.Message(), pbOK, TPromptType::Error);
}

// Needs a successful match in PerlRegEx. WindowOffset is the document offset of the subject's
// first character: a match at 35 in a window that starts at 1200 is selected at 1235. The length
// is taken after the breaks became CR LF, and FFindRegExText keeps the match on one line, with
// tabs and breaks written as escapes.
void TMainSearch::SelectRegExMatch(TQvMemo& Memo, qint64 WindowOffset)
{
    const QString matched = NormalizeLineBreaks(PerlRegEx.MatchedText());
    FFindRegExText = QString(matched).replace(u'\t', QStringLiteral("\\t")).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
    Memo.ShowFindSelection(int(WindowOffset + PerlRegEx.MatchedOffset()), int(matched.size()));
}

// Searches from the caret to the document's end and returns 1 with the match selected, or 0. With
// the caret on row 100 of 1000 the windows are rows 99 to 150, 149 to 200, 199 to 250 and so on.
// The shared rows let a match that begins on row 150 and ends on row 151 be found in the second
// window.
int TMainSearch::RegExFindDown(TQvMemo& Memo)
{
    const int n = Memo.LineCount();
    if (n == 0) return 0;
    PrepareRegEx(*this, Memo);
    std::int64_t caret = 0;
    Memo.LineColToOffset(Memo.CurX(), Memo.CurY(), 0, caret);
    int arg = std::clamp(Memo.CurY(), 0, n - 1);
    int first = std::max(0, arg - 1);
    std::int64_t offset = 0;
    Memo.LineColToOffset(0, first, 0, offset);
    bool firstWindow = true;
    while (true) {
        const int last = std::min(n - 1, arg + kWindowLines);
        if (!firstWindow && first >= last) return 0;
        PerlRegEx.SetSubject(WindowText(Memo, first, last));
        const qsizetype size = PerlRegEx.Subject().size();
        // Later windows begin below the caret, where the difference is negative and the search
        // starts at 0.
        const qsizetype start = std::max<qsizetype>(0, caret - offset);
        // The first window reaches 50 rows below the caret or to the last row, so a start at its
        // end means the caret is at the end of the document.
        if (firstWindow && start >= size) return 0;
        if (start <= size && PerlRegEx.Match(start)) {
            SelectRegExMatch(Memo, offset);
            return 1;
        }
        if (last >= n - 1) return 0;
        firstWindow = false;
        // The next window starts on the line above this one's last line.
        arg = last;
        // The offset is carried forward by the distance between the old and the new first row. It
        // must be the document offset of row first whenever a window is read, or the selection
        // lands in the wrong place.
        const int next = last - 1;
        std::int64_t delta = 0;
        Memo.LineColToOffset(0, next, first, delta);
        offset += delta;
        first = next;
    }
}

// The expression object only searches forward, so each window is walked from its top and the last
// match that starts before the limit is kept. With the caret on row 200 the windows are rows 150
// to 201, 100 to 150, 50 to 100 and so on up to row 0.
int TMainSearch::RegExFindUp(TQvMemo& Memo)
{
    const int n = Memo.LineCount();
    if (n == 0) return 0;
    PrepareRegEx(*this, Memo);
    int limitX = Memo.CurX(), limitY = Memo.CurY();
    // The limit is the start of a selection rather than the caret, so that the match selected by
    // the previous step is not found again. With matches at 10, 40 and 70 and the one at 70
    // selected, the match at 40 is kept.
    if (HasSelection(Memo)) {
        int sx = Memo.SelStartX(), sy = Memo.SelStartY(), ex = Memo.SelEndX(), ey = Memo.SelEndY();
        TQvCustomMemo::OrderTextPositions(sx, sy, ex, ey);
        limitX = sx, limitY = sy;
    }
    const int caretLine = std::clamp(Memo.CurY(), 0, n - 1);
    int first = std::max(0, caretLine - kWindowLines);
    int last = std::min(n - 1, caretLine + 1);
    std::int64_t limitAt = 0, offset = 0;
    Memo.LineColToOffset(std::max(0, limitX), limitY, 0, limitAt);
    Memo.LineColToOffset(0, first, 0, offset);
    // Only the first window has a limit; it may lie above the window, which then keeps nothing.
    qsizetype limit = limitAt - offset;
    bool limited = true;
    while (true) {
        PerlRegEx.SetSubject(WindowText(Memo, first, last));
        qsizetype kept = -1;
        for (bool found = PerlRegEx.Match(0); found; found = PerlRegEx.MatchAgain()) {
            if (limited && PerlRegEx.MatchedOffset() >= limit) break;
            kept = PerlRegEx.MatchedOffset();
        }
        if (kept >= 0) {
            // The walk has moved the object past the kept match, and SelectRegExMatch reads the
            // object's current match, so it is matched once more at that place.
            PerlRegEx.Match(kept);
            SelectRegExMatch(Memo, offset);
            return 1;
        }
        if (first == 0) return 0;
        // Further up: ending on this window's first line.
        last = first;
        first = std::max(0, last - kWindowLines);
        std::int64_t delta = 0;
        Memo.LineColToOffset(0, last, first, delta);
        // Here last is the old first row, so the distance to the new first row is subtracted.
        offset -= delta;
        limited = false;
    }
}

// Tries the pages after the active one, then the other groups unless the search is kept to the
// current view. True means the page with the hit is in front and its group is active.
bool TMainSearch::FindInAllOpen()
{
    TDocuments* docs = FHost.Documents();
    if (!docs) return false;
    const bool currentView = Setting("Search", "CurrentDocumentView", false);
    int group = docs->ActiveDocumentView();
    TPageControl* pc = docs->GetPageControlFromIndex(group);
    if (!pc) return false;
    const int stop = pc->ActivePageIndex();
    int start = stop + 1;
    bool fullPass = false;
    // Behind the last page the search goes on at page 0 of the same group, or with all pages of
    // the next group.
    if (start >= pc->PageCount()) {
        start = 0;
        if (!currentView) {
            group = NextGroup(*docs, group);
            docs->SetActiveDocumentView(group);
            fullPass = true;
        }
    }
    // Taken after the possible step to the next group, since the round ends when it returns to the
    // group it began with.
    const int firstGroup = group;
    // Each editor scanned without a hit gets its caret and selection back.
    auto scan = [&](int Group, int Page) {
        TQvDocumentMemo* memo = docs->GetMemoControl(Page, Group);
        if (!memo) return false;
        const TCaretAndSelection before = Remember(*memo);
        memo->SetCursor(0, 0, false);
        if (memo->FindText(FFindText, FFindOptions)) {
            // The page comes to the front only on a hit; its group is already the active one by
            // then.
            docs->GetPageControlFromIndex(Group)->setCurrentIndex(Page);
            return true;
        }
        Restore(*memo, before);
        return false;
    };
    // The cap ends the loop when the round cannot return to firstGroup: from group 4 with group 3
    // hidden it runs 4, 5, 0, 1, 2, 0, 1.
    for (int passes = 0; passes <= 6; ++passes) {
        pc = docs->GetPageControlFromIndex(group);
        const int count = pc ? pc->PageCount() : 0;
        if (fullPass) {
            for (int i = 0; i < count; ++i)
                if (scan(group, i)) return true;
        } else if (count > 0) {
            // Starts behind the active page, wraps and stops before it: with four pages and page 1
            // active the order is 2, 3, 0.
            for (int i = start % count; i != stop; i = (i + 1) % count)
                if (scan(group, i)) return true;
        }
        if (currentView) return false;
        group = NextGroup(*docs, group);
        if (group == firstGroup) return false;
        docs->SetActiveDocumentView(group);
        fullPass = true;
    }
    return false;
}

// Returns 1 for a hit, 0 for none and -1 when the expression failed. The order is: settle the find
// text, renew the highlight, record the macro step, search this editor, then the other open
// documents, and last wrap around. FFindNew separates the first search for a text from its
// repeats.
int TMainSearch::FindNextInMemo(bool bUp, bool bMessage, bool bSetOptionsIfNew, bool bHaltAtEOF, bool bInProcedure)
{
    TDocuments* docs = FHost.Documents();
    TQvMemo* memo = docs ? docs->GetMemoControl() : nullptr;
    if (!memo) {
        FFindNew = false;
        return 0;
    }
    const TCaretAndSelection before = Remember(*memo);
    FFindRegExText.clear();
    FReplaceRegExText.clear();
    memo->SetLetRefresh(true);
    const bool bContinue = Setting("Search", "Continue", true);
    const bool bSelectedText = Setting("Search", "SelectedText", true);
    const QString selection = before.HasSelection() ? memo->Selection() : QString();
    // A repeat takes any selection as its find text. A new search takes only one within a single
    // line (two lines below), because a selection over several lines is the range it searches.
    if (bSelectedText && !bInProcedure && !FFindNew && !selection.isEmpty()) FFindText = selection;
    if (bSelectedText && FFindText.isEmpty() && selection.isEmpty()) return 0;
    if (bSelectedText && !bInProcedure && !selection.isEmpty() && before.StartY == before.EndY) FFindText = selection;
    if (FFindNew && bSetOptionsIfNew) SetSearchOptions(bUp);

    // A repeat builds the highlight only when the editor has none, and a played macro step leaves
    // it alone.
    if (!FRecordedStep && (FFindNew || (!memo->FindAllOptions().bFindReplace && memo->GetHighlightFindRows() == 0))) {
        memo->RemoveHighlightFindsFromList();
        if (memo->SearchHighlightEnabled()) {
            TFindAllSettings all;
            all.bFindReplace = true;
            all.bCase = FFindOptions & frCase;
            all.bWord = FFindOptions & frWord;
            all.bSkipTags = FFindOptions & frSkipTags;
            all.bSkipStrings = FFindOptions & frSkipStrings;
            all.bSkipComments = FFindOptions & frSkipComments;
            all.bRegEx = FFindOptions & frRegExp;
            all.bColumn = memo->ColumnMode();
            all.bSelection = AdvSearchOpt.bFromSelection;
            all.bCursor = false;
            all.StartX = memo->SelStartX(), all.StartY = memo->SelStartY();
            all.EndX = memo->SelEndX(), all.EndY = memo->SelEndY();
            memo->SetFindAllOptions(all);
            memo->SetFindAllSettings(true);
            memo->AddHighlightFindToList(FFindText, all.bCase, all.bWord, all.bSkipTags);
            memo->Invalidate();
        }
    }
    if (!bSelectedText && FFindText.isEmpty()) return 0;

    // FFindOptions outlives the call, so the opposite direction has to be cleared along with
    // setting this one.
    if (bUp)
        FFindOptions = TQvFindOptions((FFindOptions | frUpward) & ~frDownward);
    else
        FFindOptions = TQvFindOptions((FFindOptions | frDownward) & ~frUpward);
    if (memo->RecordMacro() && memo->MacroHolder()) {
        // The macro has its own bit numbers: a downward search with case and whole word gives 1 +
        // 2 + 64 = 67.
        int flags = 0;
        if (FFindOptions & frCase) flags |= 1;
        if (FFindOptions & frWord) flags |= 2;
        if (FFindOptions & frSkipTags) flags |= 4;
        if (FFindOptions & frRegExp) flags |= 8;
        if (FFindOptions & frSkipStrings) flags |= 16;
        if (FFindOptions & frSkipComments) flags |= 32;
        if (!bUp) flags |= 64;
        memo->MacroHolder()->AddItem(bUp ? cmdFindPrevious : cmdFindNext, flags, FFindText);
    }

    const bool wasNew = FFindNew;
    // One search the same way as the first; a failed expression ends find-next with nothing changed.
    auto search = [&](bool bWhole) -> int {
        if (FFindOptions & frRegExp) {
            try {
                return bUp ? RegExFindUp(*memo) : RegExFindDown(*memo);
            } catch (const Exception& e) {
                Restore(*memo, before);
                ShowRegExError(e);
                return -1;
            }
        }
        // Only the first attempt of a new search is held to a selection of several lines; the
        // attempt after the wrap passes bWhole and is not.
        if (!bWhole && FFindNew && before.HasSelection() && before.StartY != before.EndY) {
            memo->SetSelectionSilent(before.StartX, before.StartY, before.EndX, before.EndY);
            memo->SetTextCursorValues(before.StartX, before.StartY);
            return memo->FindText(FFindText, FFindOptions, before.StartX, before.StartY, before.EndX, before.EndY) ? 1 : 0;
        }
        return memo->FindText(FFindText, FFindOptions) ? 1 : 0;
    };
    int result = search(false);
    // The lambda has already restored the caret and shown the error. FFindNew is not cleared, so
    // the next call still counts as a new search.
    if (result < 0) return result;
    // The other documents come before the wrap, so a hit there leaves the question about
    // continuing unasked.
    if (result == 0 && AdvSearchOpt.bAllOpen && FindInAllOpen()) return 1;
    if (result == 0 && bContinue && !bHaltAtEOF) {
        if (Setting("Search", "ContinueMessageBeep", false)) FHost.InformationBeep();
        // With the message switched off no question is asked and the search continues as if
        // answered with yes.
        const bool yes = !Setting("Search", "ContinueMessage", true) ||
                         FHost.Prompt(QString(), Text("Messages", "088"), pbYes | pbNo, TPromptType::Confirmation) == mrYes;
        if (!yes) {
            memo->InvalidateLine(memo->CurY());
            Restore(*memo, before);
            return 0;
        }
        if (bUp) {
            const int last = std::max(0, memo->LineCount() - 1);
            memo->SetCursor(memo->LineLength(last), last, false);
        } else {
            memo->InvalidateLine(memo->CurY());
            memo->SetCursor(0, 0, false);
        }
        result = search(true);
        if (result < 0) return result;
        if (result == 0) {
            Restore(*memo, before);
            memo->setFocus();
        }
    }
    if (!FRecordedStep && !FHost.FindBarToggled()) FHost.SetFindBarText(MarkTabsAndBreaks(FFindText));
    if (result == 1) {
        if (wasNew) memo->Invalidate();
        memo->setFocus();
        FHost.SetStatusLineColData(memo);
    } else if (bMessage) {
        FHost.ShowMessage(Text("Messages", "010") + u' ' + MarkTabsAndBreaks(FFindText));
        // Only a new search gets its selection back; after a repeat just the caret returns.
        Restore(*memo, wasNew && before.HasSelection() ? before : TCaretAndSelection{before.CurX, before.CurY});
        memo->Invalidate();
    }
    FFindNew = false;
    return result;
}

// Plays a find step with its own text and options and leaves the user's search as it was. A miss
// shows no message, though the wrap-around and its question still apply.
int TMainSearch::FindRecordedStep(bool bUp, const QString& Text, TQvFindOptions Options)
{
    struct TKept {
        // S has to stay the first member: the initialisers below read through it, in the order of
        // declaration.
        TMainSearch& S;
        QString FindText = S.FFindText, ReplaceText = S.FReplaceText;
        TQvFindOptions FindOptions = S.FFindOptions;
        bool FindNew = S.FFindNew, RecordedStep = S.FRecordedStep;
        // Restoring in the destructor covers each way out, an exception included.
        ~TKept()
        {
            S.FFindText = FindText;
            S.FReplaceText = ReplaceText;
            S.FFindOptions = FindOptions;
            S.FFindNew = FindNew;
            S.FRecordedStep = RecordedStep;
        }
    } kept{*this};
    FFindText = Text;
    FFindOptions = Options;
    FFindNew = false;
    // Keeps the step away from the match highlight and the find bar.
    FRecordedStep = true;
    // As inside a procedure: a selection the steps before left (the last match) is no new search text.
    return FindNextInMemo(bUp, false, false, false, true);
}

// False means there was nothing to remove, and the editor is not repainted then.
bool TMainSearch::ClearFindHighlightItemsFromMemo()
{
    TDocuments* docs = FHost.Documents();
    TQvMemo* memo = docs ? docs->GetMemoControl() : nullptr;
    if (!memo || memo->GetHighlightFindRows() == 0) return false;
    memo->RemoveHighlightFindsFromList();
    memo->Invalidate();
    return true;
}
