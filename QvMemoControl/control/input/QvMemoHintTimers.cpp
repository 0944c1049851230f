// The editor's hint timers, the completion trigger test, the document map's scroll, the CSS property at the caret
// and the colour-literal actions.
#include "QvMemoControl/control/QvMemo.h"
#include "common/QvHotPath.h"
#include "QvMemoControl/control/completion/QvAutoCompletion.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QCursor>
#include <QScrollBar>
#include <cmath>

// A null ch skips the three style characters, so it cannot match one that is itself null, and goes
// straight to the FLSPTriggerArray lookup. With bServerOnly that lookup alone decides. Without
// syntax styles the answer is false even for a character in the array.
QV_TYPING_PATH bool TQvCustomMemo::IsCompletionTrigger(QChar ch, bool bServerOnly) const
{
    const TQvCustomMemoStyles* st = SyntaxStyles();
    if (!st) return false;
    if (!bServerOnly && !ch.isNull() &&
        (ch == st->AutoCompleteCharA || ch == st->AutoCompleteCharB || ch == st->AutoCompleteCharC))
        return true;
    return FLSPTriggerArray.contains(QString(ch));
}

void TQvCustomMemo::ScrollFromDocumentMap(int y)
{
    const double h = FDocumentMapInfo.LineHeight;
    if (h <= 0 || !FSbVert) return;
    const double M = FSbVert->maximum(), P = FSbVert->pageStep(), H = height();
    // With h 2, P 49, M 1000 and H 600 the map would need 2000 pixels, so the scaled branch runs:
    // c is 50, y 50 gives target 0, y 300 gives 500 and y 550 gives 1000.
    if (M * h > H) {
        // The map is scaled to fit: the mouse row stands for a proportional place of the bar.
        const double c = (P * h + h) / 2;
        // A page mark as tall as the control leaves no travel; going on would divide by zero or
        // turn the direction round.
        if (H - 2 * c <= 0) return;
        const int target = int(std::lround((y - c) * M / (H - 2 * c)));
        // ScrollByDelta takes a distance, hence the subtraction of the bar's current value.
        ScrollByDelta(Qt::Vertical, target - FSbVert->value());
    } else {
        // One map row per line: the row under the mouse becomes the middle of the page.
        ScrollByDelta(Qt::Vertical, int(std::lround((y - FDocumentMapInfo.PageStartTop) / h - P / 2)));
    }
}

void TQvCustomMemo::AbbreviationHintTimerTick()
{
    // Stopped before the checks, so each start yields at most one hint.
    FTimers->AbbreviationHintTimer->stop();
    if (!OnExpandAbbreviation || !FAutoCompletion->Abbreviations() || !CompletionShowing()) return;
    const TAutoCompletionListBox* list = FFormAutoCompletion->FList;
    const int index = list->ItemIndex();
    if (index < 0 || index >= list->Count()) return;
    const QString abbrev = list->Items().Caption(index);
    if (abbrev.isEmpty()) return;
    const TQvBitmap* entry = list->Items().Object(index).get();
    const bool emmet = entry && entry->nr == 12;
    // Goes into OnExpandAbbreviation as "1" or empty; what it holds after the call is the text
    // handed to the hint.
    QString value = CanCopy() ? QStringLiteral("1") : QString(), title;
    bool multiCaretTabs = false;
    OnExpandAbbreviation(this, abbrev, value, title, emmet, multiCaretTabs);
    const QRect form = FFormAutoCompletion->geometry();
    if (OnShowAbbreviationHint) OnShowAbbreviationHint(title, value, mapToGlobal(QPoint(form.right() + 2, form.top())));
}

// The timer stops once a valid row is found or the control is closing. With no list showing or no
// row selected it is left running, and the tick just hides the hint.
void TQvCustomMemo::CompletionHintTimerTick()
{
    if (FClosing) {
        HideHint();
        HideColorHint();
        FTimers->AutoCompletionHintTimer->stop();
        return;
    }
    const TAutoCompletionListBox* list = FFormAutoCompletion ? FFormAutoCompletion->FList : nullptr;
    const int index = list && CompletionShowing() ? list->ItemIndex() : -1;
    if (index >= 0 && index < list->Count()) {
        FTimers->AutoCompletionHintTimer->stop();
        QString s = list->Items().Caption(index);
        // Only the name is looked up: "Copy(S, 1)" becomes "Copy".
        if (const qsizetype p = s.indexOf(u'('); p >= 0) s.truncate(p);
        const TQvBitmap* entry = list->Items().Object(index).get();
        // A row without an entry object is a word found in the document.
        ShowHelpInsightHint(s, entry && entry->IsEmmet, !entry, entry);
        FHelpInsightString = s;
    } else {
        HideHint();
    }
}

// While the preview is visible and the pointer is still over the map, no branch applies: the timer
// is not stopped, so a later tick can notice the pointer leaving.
void TQvCustomMemo::DocumentMapPreviewTimerTick()
{
    const QPoint p = mapFromGlobal(QCursor::pos());
    QWidget* w = FDocumentMapPreviewForm;
    const bool over = MouseOverDocumentMap(p);
    if (FShowDocumentMap && w && !w->isVisible() && over) {
        ShowMapPreview(p.y());
        FTimers->DocumentMapPreviewTimer->stop();
    } else if (FShowDocumentMap && w && w->isVisible() && !over) {
        w->hide();
        FTimers->DocumentMapPreviewTimer->stop();
    } else if (w && !w->isVisible()) {
        FTimers->DocumentMapPreviewTimer->stop();
    }
}

// ---- CSS property at the caret ----

namespace {

// A space counts as a name character, so blanks before a property name end up in PropName; a tab
// ends the name.
bool CssNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_' ||
           u == '@' || u == ' ';
}

bool CssValueStop(QChar c)
{
    return c == u' ' || c == u'\t' || c == u',' || c == u':' || c == u';' || c == u'{';
}

}  // namespace

// Looks left from the caret for the nearest of : ; { and }. Only a colon with a name before it
// yields a PropName, and the colon stays in it: "a{color:re" with the caret at the end gives
// "color:" and "re".
void TQvCustomMemo::CSSPropertyAtCursor(QString& PropName, QString& PartialValue) const
{
    PropName.clear();
    PartialValue.clear();
    if (FCurY < 0 || FCurY >= LineCount()) return;
    const QString line = LineText(FCurY);
    const int c = FCurX;   // 1-based: the character just left of the caret
    // A caret beyond the end of the line leaves both results empty.
    if (line.isEmpty() || c > line.size()) return;
    int d = 0;
    for (int i = c; i >= 1; --i) {
        const QChar ch = line[i - 1];
        if (ch == u':' || ch == u';' || ch == u'{' || ch == u'}') {
            d = i;
            break;
        }
    }
    auto valueFrom = [&](int limit) {
        int b = c;
        while (b > limit && !CssValueStop(line[b - 1])) --b;
        return line.mid(b, c - b);
    };
    if (d > 0 && line[d - 1] == u':') {
        int b = d - 1;
        while (b >= 1 && CssNameChar(line[b - 1])) --b;
        PropName = line.mid(b, d - b);
        // For "a{:ho" the name is empty, so the code falls through and returns just "ho" as the
        // value.
        if (d - 1 - b <= 0) PropName.clear();   // no name before the colon
        if (!PropName.isEmpty()) {
            PartialValue = valueFrom(d);
            return;
        }
    }
    PartialValue = valueFrom(0);
    // The backward scan does not stop at a quote, so an inline style such as style="col arrives
    // with its seven-character prefix, which is cut to leave "col".
    if (FIsHtml && PartialValue.startsWith(QStringLiteral("style=\""))) PartialValue.remove(0, 7);
}

// ---- colour literals ----

void TQvCustomMemo::ColorHintTimerTimer()
{
    FTimers->ColorHintTimer->stop();
    if (FClosing) {
        HideHint();
        HideColorHint();
        return;
    }
    ShowColorHint();
}

void TQvCustomMemo::ConvertColorUnderCursor(const QString& s)
{
    HideColorHint();
    const TColorHintInfo& ci = FColorHintInfo;
    if (FReadOnly || ci.PosY < 0 || ci.PosY >= LineCount() || ci.PosLen <= 0) return;
    // PosX counts from 1 and selection columns from 0: PosX 5 with PosLen 7 selects 4 to 11, or 4
    // to 9 on a line of 9 characters.
    const int from = std::max(0, ci.PosX - 1);
    const int to = std::min(LineLength(ci.PosY), from + ci.PosLen);
    SetSelectionFields(from, ci.PosY, to, ci.PosY);
    SetTextCursorValues(to, ci.PosY);
    SetSelectionText(s);
    if (HasDebugWrite())
        DebugWrite(QStringLiteral("ConvertColorUnderCursor() - Written: %1 | Line %2").arg(s).arg(ci.PosY + 1), false);
}

void TQvCustomMemo::OpenColorDialog()
{
    HideColorHint();
    const TColorHintInfo& ci = FColorHintInfo;
    if (ci.PosY < 0 || ci.PosY >= LineCount()) return;
    const int from = std::max(0, ci.PosX - 1);
    const int to = std::min(LineLength(ci.PosY), from + ci.PosLen);
    // The literal is selected before OnShowColorDialog is called, so the handler can work on the
    // current selection; without a handler only the selection changes.
    SetSelectionFields(from, ci.PosY, to, ci.PosY);
    SetTextCursorValues(to, ci.PosY);
    ExpandSelection(false, true, false, true);
    if (OnShowColorDialog) OnShowColorDialog(this);
}
