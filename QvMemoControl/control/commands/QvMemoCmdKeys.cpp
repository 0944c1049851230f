// The full editor's layer over the core's keys and mouse: abbreviations expand on Tab (or Space), Enter takes
// the shown abbreviation balloon, Tab and Escape walk and leave a clip; keys typed into a hover window come
// back here; and the reactions to the host window's sizing, its moves, a DPI change and a drag over the text.
#include "QvMemoControl/control/QvMemo.h"
#include "common/QvHotPath.h"
#include "QvMemoControl/syntax/QvLineScanner.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/control/QvMemoHelpers.h"
#include "platform/VirtualKeys.h"

#include <QTimer>
#include <algorithm>

namespace {

constexpr TShiftState kKeyLayerModifiers = ssShift | ssAlt | ssCtrl;

// The white space that stops an abbreviation from expanding.
bool KeyLayerIsBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == 9 || u == 32 || u == 0xA0 || u == 0x180E || (u >= 0x2000 && u <= 0x200B) || u == 0x202F ||
           u == 0x205F || u == 0x3000 || u == 0xFEFF || u == 13 || u == 10;
}

constexpr int kStyleFlagComment2 = 2, kStyleFlagInTag = 5, kStyleFlagComment7 = 7;

}  // namespace

// ---- keys ----

bool TQvMemo::AbbreviationMayExpand(const TStyle& st, TScriptType t) const
{
    const TStyleProperties& P = st.Properties;
    if (FIsHtml && t == scCSS && P.GetValue(kStyleFlagInTag) && P.BracketId >= 0)
        return !P.GetValue(kStyleFlagComment7) && !P.GetValue(kStyleFlagComment2);
    if (P.BracketId >= 0 || P.GetValue(kStyleFlagInTag) || P.GetValue(kStyleFlagComment7) ||
        P.GetValue(kStyleFlagComment2))
        return false;
    const QString s = FCurY >= 0 && FCurY < LineCount() ? LineText(FCurY) : QString();
    if (FCurX > 0 && FCurX <= s.size() && KeyLayerIsBlank(s[FCurX - 1])) return false;
    if (FCurX < 0 || FCurX >= s.size()) return true;
    // The abbreviation also ends before a tag ("<body>ul>li*3</body>", the end tag the editor put in) and before
    // the brace that closes a style sheet's rule.
    return KeyLayerIsBlank(s[FCurX]) || s[FCurX] == u'<' || s[FCurX] == u'}';
}

void TQvMemo::AbbreviationExpansionAttempt(Word& Key, TShiftState Shift, const TStyle& st, TScriptType t)
{
    FAbbreviationExpanded = false;
    if (!AbbreviationMayExpand(st, t)) {
        TQvCustomMemo::KeyDown(Key, Shift);
        return;
    }
    if (OnExpandAbbreviationAtCursor) OnExpandAbbreviationAtCursor(this, FAbbreviationExpanded);
    if (FAbbreviationExpanded) {
        FAbbreviationExpanded = false;
        Key = 0;
        return;
    }
    // The host may have selected the abbreviation without expanding it: the key works at the caret.
    FSelStartX = FSelEndX;
    TQvCustomMemo::KeyDown(Key, Shift);
}

QV_TYPING_PATH void TQvMemo::KeyDown(Word& Key, TShiftState Shift)
{
    // The core sends no character for a key that key-down cleared, so a flag left from an earlier key would
    // swallow a later Enter or Space: it stands for this key's character only.
    FAbbreviationExpanded = false;
    const bool plain = (Shift & kKeyLayerModifiers) == 0;
    const bool hintShown = FAbbreviationHint && FAbbreviationHint->IsShowing();
    if (hintShown && plain && Key == VK::RETURN && OnExpandAbbreviationAtCursor) {
        HideAbbreviationHint();
        OnExpandAbbreviationAtCursor(this, FAbbreviationExpanded);
        FAbbreviationExpanded = true;
        Key = 0;
        return;
    }
    HideAbbreviationHint();
    auto stateBeforeCaret = [this](TStyle& st) {
        return FScanner ? FScanner->ScanStyleAt(FCurY, std::max(0, FCurX - 1), st) : scNone;
    };
    if (Key == VK::TAB && plain && !SnippetStops().empty() && SelectNextSnippetStop()) {
        Key = 0;
        return;
    }
    if (Key == VK::ESCAPE && !SnippetStops().empty()) {
        // Leaving the fields: the placeholder stays as it stands, the caret after it.
        EndSnippetStops();
        if (CanCopy()) ClearSelection(false);
        Invalidate();
    } else if (Key == VK::ESCAPE) {
        EndSnippetStops();
    }
    if (Key == VK::TAB && plain) {
        if (FClipTabs > 0 && FClipTabIndex > FClipTabs) ExitExpandClip();
        TStyle st;
        const TScriptType t = stateBeforeCaret(st);
        const TQvCustomMemoStyles* d = SyntaxStyles();
        const QString name = d ? d->SyntaxName : QString();
        const bool styleSheet = name == u"css" || name == u"sass" || name == u"less";
        if ((FTabShouldExpandAbbreviations || styleSheet || t == scCSS) && FClipTabs == 0 && !CanCopy()) {
            AbbreviationExpansionAttempt(Key, Shift, st, t);
        } else if (FClipTabs > 0 && SelectClipTabPos()) {
            Key = 0;
        } else {
            TQvCustomMemo::KeyDown(Key, Shift);
        }
        return;
    }
    if (Key == VK::SPACE && plain && FSpaceShouldExpandAbbreviations && (FClipTabs == 0 || FClipTabIndex > FClipTabs)) {
        if (FClipTabs > 0 && FClipTabIndex > FClipTabs) ExitExpandClip();
        if (FClipTabs == 0 && !CanCopy()) {
            TStyle st;
            const TScriptType t = stateBeforeCaret(st);
            AbbreviationExpansionAttempt(Key, Shift, st, t);
        } else {
            TQvCustomMemo::KeyDown(Key, Shift);
        }
        return;
    }
    if (Key == VK::ESCAPE && FClipTabs > 0) ExitExpandClip();
    TQvCustomMemo::KeyDown(Key, Shift);
}

QV_TYPING_PATH void TQvMemo::KeyPress(QChar& Key)
{
    if (FAbbreviationExpanded &&
        (Key == u'\r' || (Key == u' ' && FSpaceShouldExpandAbbreviations))) {
        Key = QChar();
        FAbbreviationExpanded = false;
        return;
    }
    TQvCustomMemo::KeyPress(Key);
}

QV_TYPING_PATH void TQvMemo::KeyUp(Word& Key, TShiftState Shift)
{
    TQvCustomMemo::KeyUp(Key, Shift);
}

void TQvMemo::MouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y)
{
    TQvCustomMemo::MouseUp(Button, Shift, X, Y);
    HideAbbreviationHint();
    if (FClipTabs > 0 && (FCurY < FClipStartLine || FCurY > FClipEndLine)) ExitExpandClip();
}

void TQvMemo::MsgKeyDown(Word Key, TShiftState Shift)
{
    setFocus();
    switch (Key) {
    case VK::PRIOR: acnScrollPageUp(); return;
    case VK::NEXT: acnScrollPageDown(); return;
    case VK::END: acnEnd(); return;
    case VK::HOME: acnHome(); return;
    case VK::INSERT: acnInsert(); return;
    default: break;
    }
    KeyDown(Key, Shift);
}

void TQvMemo::MsgKeyPress(QChar Key)
{
    KeyPress(Key);
}

void TQvMemo::MsgKeyUp(Word Key, TShiftState Shift)
{
    KeyUp(Key, Shift);
}

// ---- the host window ----

void TQvMemo::EnterSizeMove()
{
    if (!FHasLoaded || FClosing) return;
    FLastClientRect = rect();
    SetSizeMove(true);
}

void TQvMemo::ExitSizeMove()
{
    if (!FHasLoaded || FClosing) return;
    const QRect r = rect();
    if (r != FLastClientRect) {
        if (!FWordWrap || FWrapAtRightMargin || r.right() == FLastClientRect.right()) {
            Invalidate();
        } else {
            LeaveMultiCaret();
            // The rebuild waits for no sizing any more.
            SetSizeMove(false);
            RefreshWrap();
            if (TQvCustomMemo* partner = FSplitMemo) {
                const int px = partner->CurX(), py = partner->CurY();
                partner->SetTextCursor(0, 0, false);
                partner->SetTextCursor(px, py, false);
            }
        }
        FLastClientRect = r;
    }
    if (!FWordWrap) Invalidate();
    SetSizeMove(false);
}

void TQvMemo::NoteHostSizing()
{
    if (!FHasLoaded || FClosing) return;
    if (!SizeMove()) EnterSizeMove();
    if (!FSizeMoveTimer) {
        FSizeMoveTimer = new QTimer(this);
        FSizeMoveTimer->setSingleShot(true);
        FSizeMoveTimer->setInterval(kSizeMoveQuietMs);
        connect(FSizeMoveTimer, &QTimer::timeout, this, [this] { ExitSizeMove(); });
    }
    FSizeMoveTimer->start();
}

void TQvMemo::FormMove()
{
    // The page handle is a child of the editor: it moves with it, and is placed again in the editor's own
    // coordinates by the rule the map's painting uses.
    QWidget* handle = FDocMapHandle;
    if (!handle || FClosing) return;
    const DocumentMapRecord& mi = FDocumentMapInfo;
    const QRect er = EditorRect(true, -1);
    const int top = er.top() + (FRuler && FRuler->Visible ? RulerHeight() + 1 : 0) + mi.PageStartTop;
    const int left = FGutterWidth + FMargin + (width() - mi.Width) + 3;
    handle->move(left, top);
}

void TQvMemo::UpdateDPI(int NewDPI, int OldDPI)
{
    if (NewDPI == OldDPI || NewDPI == CurrentDPI() || NewDPI <= 0) return;
    SetCurrentDPI(NewDPI);
    if (FUseAltFont) {
        FontChanged();
        AltFontChanged();
    } else {
        AltFontChanged();
        FontChanged();
    }
    SetScrollBarExtent(ScaleByDPI(17));
    SetListFontSize(ScaleByDPI(10));
}

void TQvMemo::UpdateWrap()
{
    if (FWordWrap && !FOpenAndFoldAll && !SizeMove()) {
        RefreshWrap();
        return;
    }
    Invalidate();
}

void TQvMemo::SetTempMarginWrap(bool bWrap)
{
    // Coming back (true) leaves the margin setting as the host has it.
    if (bWrap) return;
    SetWrapAtRightMargin(false);
    if (RightMargin() < 20) SetRightMargin(80);
}

void TQvMemo::SetMCaretPos(int x, int y, bool bClearSelection)
{
    if (!FHasCaret) MakeCaret();
    FX = x;
    FY = y;
    QRect er = EditorRect(true, -1);
    er.setLeft(er.left() - 1);
    if (!er.contains(x, y)) return;
    const TFullPos pos = CaretPosAtPixel(x, y);
    SetTextCursor(pos.x, pos.Y, bClearSelection);
}

void TQvMemo::StopTimersAndThreads(bool bFreeThreads)
{
    if (FSizeMoveTimer) FSizeMoveTimer->stop();
    if (FTimers) FTimers->AbbreviationHintTimer->stop();
    HideAbbreviationHint();
    TQvCustomMemo::StopTimersAndThreads(bFreeThreads);
}

void TQvMemo::ShowAbbreviationHint(const QString& title, const QString& text)
{
    if (!FAbbreviationHint || FClosing) return;
    const QRect cell = CharCellRect(FCurX, FCurY);
    const int w = std::max(1, FCellSize.W);
    FAbbreviationHint->ShowHint(title, text, mapToGlobal(QPoint(cell.left() + 2 * w, cell.top())));
}
