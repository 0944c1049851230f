// Property accessors of the editor control: embedded-language slots, completion and event setters.
#include "QvMemo.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"

// ---- embedded-language definitions ----

void TQvCustomMemo::SetHtmlStyle(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStyle(value);
    // Published only after the slot has changed, the same order as in SetSyntaxStyles and
    // SetIsHtml; the setters below keep it too.
    PublishSyntaxSnapshots();
}

void TQvCustomMemo::SetHtmlStyleASP(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStyleASP(value);
    PublishSyntaxSnapshots();
}

void TQvCustomMemo::SetHtmlStyleCF(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStyleCF(value);
    PublishSyntaxSnapshots();
}

void TQvCustomMemo::SetHtmlStyleCSS(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStyleCSS(value);
    PublishSyntaxSnapshots();
}

void TQvCustomMemo::SetHtmlStyleJS(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStyleJS(value);
    PublishSyntaxSnapshots();
}

void TQvCustomMemo::SetHtmlStylePHP(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStylePHP(value);
    PublishSyntaxSnapshots();
}

void TQvCustomMemo::SetHtmlStyleVB(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStyleVB(value);
    PublishSyntaxSnapshots();
}

void TQvCustomMemo::SetHtmlStyleSVG(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStyleSVG(value);
    PublishSyntaxSnapshots();
}

void TQvCustomMemo::SetHtmlStyleHyperscript(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStyleHyperscript(value);
    PublishSyntaxSnapshots();
}

void TQvCustomMemo::SetHtmlThreadStyle(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlThreadStyle(value);
    PublishSyntaxSnapshots();
}

void TQvCustomMemo::SetHtmlMultiSyntax(bool value)
{
    FActive->SetHtmlMultiSyntax(value);
    PublishSyntaxSnapshots();
}

TQvCustomMemoStyles* TQvCustomMemo::StyleAtCursor()
{
    TStyle st;
    // The style record is only needed for the call and is dropped; the caller gets just the
    // definition in force at the caret.
    return FScanner->GetStyleAt(FCurX, FCurY, st);
}

TQvCustomMemoStyles* TQvCustomMemo::GetStyleAtCaretLine()
{
    TStyle st;
    // Column 0 instead of the caret's column: the answer stays the same while the caret moves
    // along its row, and can differ from StyleAtCursor where a row changes language midway.
    return FScanner->GetStyleAt(0, FCurY, st);
}

// ---- completion ----

TColor TQvCustomMemo::CompletionListColor() const
{
    const TColor bk = ResolvedColor(FBkColor);
    if (!FFuzzyAutoCompleteSearch) return bk;
    // Each channel 20/256 of the way toward RGB(40, 160, 40), so the fuzzy list is tinted green.
    const int target[3] = {40, 160, 40};
    // Built up from zero, so any bits of the background above the three colour bytes are left out
    // of the tinted result.
    TColor r = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const int c = int((bk >> (8 * ch)) & 0xFF);
        // The division truncates toward zero, so a channel never passes its target and stays
        // within 0 to 255, without spilling into its neighbour. White gives (239, 248, 239): 255 +
        // (40 - 255) * 20 / 256 = 255 - 16. A channel within 12 of its target stays unchanged.
        r |= TColor(c + (target[ch] - c) * 20 / 256) << (8 * ch);
    }
    return r;
}

void TQvCustomMemo::SetFuzzyAutoCompleteSearch(bool value)
{
    // The completion popup reads CompletionListColor and refilters when it exists.
    FFuzzyAutoCompleteSearch = value;
}

// ---- events the analysis thread looks at ----

void TQvCustomMemo::SetOnCodeExplorerUpdate(TMemoCodeExplorerUpdateEvent value)
{
    FOnCodeExplorerUpdate = std::move(value);
    // Tests the member, as value has been moved from by now; setting an empty handler turns the
    // flag off.
    FBkState.HasOnCodeExplorerUpdate = bool(FOnCodeExplorerUpdate);
}
