// The scope of a whole-document rewrite pass of the editor's commands (white space, insert text in lines).
#pragma once

#include "QvMemoControl/control/QvMemo.h"

#include <algorithm>

// The replace-all flag, refreshes and the store's notification for its duration, one
// repaint at its end and the caret back at its visual column, on every way out.
class TQvMemo::TRewriteScope {
public:
    TRewriteScope(TQvMemo& m, bool bVisualColumn)
        : FMemo(m), FVisual(bVisualColumn), FY(m.CurY()), FX(m.CurX()),
          FVX(bVisualColumn ? m.FromRealCursorPos(m.CurY(), m.CurX()) : m.CurX())
    {
        m.FReplaceAll = true;
        m.SetLetRefresh(false);
        m.DetachLinesChange();
        m.Store().InitSetText();
    }
    ~TRewriteScope()
    {
        try {
            if (FMemo.LSPSyncronized()) FMemo.FireMemoChange();
        } catch (...) {
        }
        FMemo.AttachLinesChange();
        FMemo.SetLetRefresh(true);
        FMemo.FReplaceAll = false;
        const int y = std::clamp(FY, 0, std::max(0, FMemo.LineCount() - 1));
        const int len = FMemo.LineLength(y);
        int x = FVisual ? FMemo.ToRealCursorPos(y, FVX, QString()) : FX;
        x = std::clamp(x, 0, len);
        try {
            FMemo.SetCurY(y);
            FMemo.SetCurX(x);
        } catch (...) {
        }
        FMemo.Invalidate();
    }
    TRewriteScope(const TRewriteScope&) = delete;
    TRewriteScope& operator=(const TRewriteScope&) = delete;

private:
    TQvMemo& FMemo;
    bool FVisual;
    int FY, FX, FVX;
};
