// Property accessors of the editor control: embedded-language slots, completion and event setters.
#include "QvMemo.h"

#include "QvMemoControl/QvMemoStyles.h"

// ---- embedded-language definitions ----

void TQvCustomMemo::SetHtmlStyle(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStyle(value);
}

void TQvCustomMemo::SetHtmlStyleASP(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStyleASP(value);
}

void TQvCustomMemo::SetHtmlStyleCF(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStyleCF(value);
}

void TQvCustomMemo::SetHtmlStyleCSS(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStyleCSS(value);
}

void TQvCustomMemo::SetHtmlStyleJS(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStyleJS(value);
}

void TQvCustomMemo::SetHtmlStylePHP(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStylePHP(value);
}

void TQvCustomMemo::SetHtmlStyleVB(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStyleVB(value);
}

void TQvCustomMemo::SetHtmlStyleSVG(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStyleSVG(value);
}

void TQvCustomMemo::SetHtmlStyleHyperscript(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlStyleHyperscript(value);
}

void TQvCustomMemo::SetHtmlThreadStyle(TQvCustomMemoStyles* value)
{
    FActive->SetHtmlThreadStyle(value);
}

void TQvCustomMemo::SetHtmlMultiSyntax(bool value)
{
    FActive->SetHtmlMultiSyntax(value);
}

TQvCustomMemoStyles* TQvCustomMemo::StyleAtCursor()
{
    TStyle st;
    return FScanner->GetStyleAt(FCurX, FCurY, st);
}

TQvCustomMemoStyles* TQvCustomMemo::GetStyleAtCaretLine()
{
    TStyle st;
    return FScanner->GetStyleAt(0, FCurY, st);
}

// ---- completion ----

TColor TQvCustomMemo::CompletionListColor() const
{
    const TColor bk = ResolvedColor(FBkColor);
    if (!FFuzzyAutoCompleteSearch) return bk;
    // Each channel 20/256 of the way toward RGB(40, 160, 40), so the fuzzy list is tinted green.
    const int target[3] = {40, 160, 40};
    TColor r = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const int c = int((bk >> (8 * ch)) & 0xFF);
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
    FBkState.HasOnCodeExplorerUpdate = bool(FOnCodeExplorerUpdate);
}
