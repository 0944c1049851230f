// The completion popup while it is open: its size, place and colours, and the keys and clicks of its list
// (typing goes on into the editor and refilters the list).
#include "QvAutoCompletion.h"
#include "common/QvHotPath.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "platform/ColorMath.h"

#include <QGuiApplication>
#include <QTimer>

namespace {

const QString kClsTokenChars = QStringLiteral("!&@$-_");

bool ClsIsCssName(const QString& n)
{
    return n.compare(u"css", Qt::CaseInsensitive) == 0 || n.compare(u"sass", Qt::CaseInsensitive) == 0 ||
           n.compare(u"less", Qt::CaseInsensitive) == 0;
}

}  // namespace

// Puts the popup under the caret's row, or above it when it would pass the bottom edge. With rows
// 20 high, no ruler and caret row 14, top is 301. A popup 200 high with the limit at 400 moves to
// 301 - 200 - 20 - 1 = 80 and so ends at 280, where the caret's row begins.
void TQvCustomMemo::PlaceCompletionPopup(bool bFirstShow)
{
    if (!FFormAutoCompletion) return;
    TAutoCompletionListBox* list = FFormAutoCompletion->FList;
    QSize size = list->AutoAdaptSize(0);
    QRect r = EditorRect(true, -1);
    if (FShowDocumentMap) r.setRight(EditorRect(false, -1).right());
    const int rRight = r.x() + r.width(), rBottom = r.y() + r.height();
    // The limit of three quarters of the control's width applies to the first placement; a later
    // call takes the list's own width.
    if (bFirstShow && size.width() > 3 * width() / 4) size.setWidth(3 * width() / 4);
    int left = FGutterWidth + TextLength(FCurY, FromRealCursorPos(FCurY, FCurX)) - FCellSize.W * FLeftCol;
    // A popup that would pass the right edge is pushed back with a gap of 5: limit 800 and width
    // 300 turn 600 into 495.
    if (left + size.width() > rRight) left = rRight - size.width() - 5;
    int top = FCellSize.H * (GetRowFromLine(FCurY) + 1) + 1 + RulerHeight();
    if (top + size.height() > rBottom) {
        top = top - size.height() - FCellSize.H - 1;
        // With too little room above as well, the popup starts at the top edge and may cover the
        // caret's row.
        if (top < r.top()) top = r.top();
    }
    FFormAutoCompletion->setGeometry(left, top, size.width(), size.height());
}

void TQvCustomMemo::ColorCompletionList()
{
    if (!FFormAutoCompletion) return;
    TAutoCompletionListBox* list = FFormAutoCompletion->FList;
    const TQvCustomMemoStyles* D = SyntaxStyles();
    // A definition that no colour scheme has coloured yet (text and background alike) draws with the
    // control's colours, so the rows stay readable.
    const bool useD = D && D->BkColor != D->TextColor;
    TColor bk = useD ? D->BkColor : ResolvedColor(FBkColor);
    // The tint shows that fuzzy search is on. It is applied to whichever background was chosen
    // above.
    if (FFuzzyAutoCompleteSearch) bk = BlendColorsPercent(0x28A028, ResolvedColor(bk), 20);
    list->FColorBk = bk;
    if (useD) {
        list->FColorSel = D->SelColor;
        list->FColorSelBk = D->SelBkColor;
        list->FColorText = D->TextColor;
        // The key colour comes from the first keyword group, else the first tag, else the string
        // style. When the control's own colours are used, FColorKey1 keeps its earlier value.
        if (!D->KeyWords.empty()) list->FColorKey1 = D->KeyWords.front()->Color;
        else if (!D->Tags.empty()) list->FColorKey1 = D->Tags.front()->Color;
        else list->FColorKey1 = D->StringStyle.TextColor;
    } else {
        list->FColorSel = FSelColor;
        list->FColorSelBk = FSelBkColor;
        list->FColorText = ResolvedColor(FFontColor);
    }
    // The colours are plain fields, so the visible rows change only after a repaint.
    list->viewport()->update();
}

void TQvCustomMemo::HideAbbreviationHint() {}

// Handles the keys that act on the editor or close the list. Setting key to 0 marks a key as
// consumed; other keys, such as Up and Down, pass through unchanged.
void TQvCustomMemo::CompletionListKeyDown(Word& key, TShiftState shift)
{
    if (!CompletionShowing()) return;
    TAutoCompletion& ac = *FAutoCompletion;
    const bool editable = !FReadOnly && !FTextDiffMode;
    switch (key) {
    case VK::RETURN:
    case VK::TAB: {
        // Tells AcceptCompletionEntry how the entry was chosen: 0 Enter, 1 Tab, 2 mouse click, 3 a
        // typed character. It treats just 2 differently, leaving out the follow-up steps.
        const int how = key == VK::TAB ? 1 : 0;
        key = 0;
        AcceptCompletionEntry(how, shift);
        break;
    }
    case VK::ESCAPE:
        key = 0;
        CloseAutoCompletion();
        UpdateCaretPos(true);
        break;
    case VK::SPACE: {
        key = 0;
        // Ctrl+Space asks for the list that is already open (the automatic list came first): it stays, and no
        // space goes into the text.
        if (shift & (ssCtrl | ssAlt)) break;
        CloseAutoCompletion();
        QChar sp(u' ');
        if (FTerminalMode)
            InsertChar(sp);
        else
            KeyPress(sp);
        break;
    }
    case VK::LEFT:
    case VK::RIGHT: {
        const Word k = key;
        key = 0;
        MoveCursor(k == VK::LEFT ? -1 : 1, 0, 0, false, false, false);
        // The list belongs to the token that starts at FDotPoint. With a start at column 5, moving
        // to 5 keeps the list open, while moving to 4 or to another line closes it.
        if (FCurY != FDotPoint.y() || FCurX < FDotPoint.x()) {
            CloseAutoCompletion();
            break;
        }
        QString token;
        const TQvCustomMemoStyles* st = StyleAtCursor();
        if (st && ClsIsCssName(st->SyntaxName)) {
            QString prop;
            CSSPropertyAtCursor(prop, token);
        } else if (FAutoCompleteDot) {
            token = TokenAtLeftOfXY(FCurX, FDotPoint.y(), true, false, QString()).toLower();
        } else {
            token = TokenAtLeftOfXY(FCurX, FCurY, false, false, QString());
        }
        if (FIsHtml && token.startsWith(u'/')) token.remove(0, 1);
        // The token query returns the last part of a dotted name, but the filter needs the whole:
        // "os.path.jo" and a new token "joi" give "os.path.joi".
        if (FAutoCompletionToken.contains(u'.'))
            token = FAutoCompletionToken.left(FAutoCompletionToken.lastIndexOf(u'.') + 1) + token;
        FilterCompletionList(token);
        break;
    }
    case VK::BACK: {
        key = 0;
        // With a selection in the user list, Backspace shortens the filter text alone. Deleting in
        // the editor would remove the selection that an entry is meant to wrap.
        if (ac.UserMenu() && CanCopy() && !FAutoCompleteDot) {
            FUserMenuListString.chop(1);
            FilterCompletionList(FUserMenuListString);
            break;
        }
        if (editable) Backspace();
        const QString word =
            FAutoCompleteDot ? TokenAtXY(FDotPoint.x(), FDotPoint.y(), false).toLower() : FullWordAtCursor();
        // Tested after the deletion, since Backspace may have moved the caret in front of the
        // place where the list started.
        const bool leftOfDot = FCurY < FDotPoint.y() || (FCurY == FDotPoint.y() && FCurX < FDotPoint.x());
        if (FAutoCompleteDot && leftOfDot)
            CloseAutoCompletion();
        else if (!ac.WordComplete() || !word.isEmpty()) {
            if (ac.UserMenu() && leftOfDot)
                CloseAutoCompletion();
            else
                FilterCompletionList(word);
        } else {
            CloseAutoCompletion();
        }
        break;
    }
    case VK::DELETE_:
        key = 0;
        if (editable && !ac.UserMenu()) DeleteChar(-1, -1);
        break;
    default:
        break;
    }
}

// Takes over typing while the list is open. The character is cleared at once, and then it filters
// the user list, ends the list, is ignored, or goes into the text and refilters. The order
// matters: the user list with a selection also takes "<" or "(" as filter text.
void TQvCustomMemo::CompletionListKeyPress(QChar& key)
{
    if (!CompletionShowing() || key.isNull()) return;
    TAutoCompletion& ac = *FAutoCompletion;
    const QChar ch = key;
    key = QChar();
    if (!FAutoCompleteDot && CanCopy() && ac.UserMenu() && ch.unicode() > 32) {
        // The user list filters by what is typed and leaves the selection alone, so an entry can wrap it.
        FUserMenuListString = (FUserMenuListString + ch).toLower();
        FilterCompletionList(FUserMenuListString);
        return;
    }
    static const QString ends = QStringLiteral("<>/;:=()[]{}\\+*.");
    // A subset of the characters above: these accept the selected entry, while "/", ")", "]", "}"
    // and "." close the list without accepting.
    static const QString accepting = QStringLiteral("<>=:;([{\\+*");
    if (ends.contains(ch)) {
        // Read before the entry is accepted, because that closes the list this state belongs to.
        const bool stopTag = ac.StopTag();
        if (OnCanceltAutoCompletion) OnCanceltAutoCompletion(this);
        if (accepting.contains(ch))
            AcceptCompletionEntry(3);
        else
            CloseAutoCompletion();
        FLetShowAutoCompletion = true;
        UpdateCaretPos(true);
        if (accepting.contains(ch)) {
            // After a closing tag was chosen the ";" is dropped. Otherwise it is inserted behind
            // the accepted entry, which is why this comes after the acceptance.
            if (ch == u';' && !stopTag && !FReadOnly) InsertChar(ch);
            if (ch == u':') {
                QChar c = ch;
                KeyPress(c);
            }
        }
        if (ch == u'/' || ch == u'.') {
            QChar c = ch;
            KeyPress(c);
        }
        return;
    }
    if (ch.unicode() <= 32) return;
    if (FReadOnly || FTextDiffMode) return;
    if (FMultiEditMode && !FMultiCursorList.isEmpty())
        MultiEditInsertChar(ch);
    else
        InsertChar(ch);
    // Queried after the insertion, so the filter already includes the new character.
    QString token = FAutoCompleteDot ? TokenAtLeftOfXY(FCurX, FDotPoint.y(), true, false, kClsTokenChars).toLower()
                                     : TokenAtLeftOfXY(FCurX, FCurY, false, false, kClsTokenChars);
    if (FIsHtml && token.startsWith(u'/')) token.remove(0, 1);
    FilterCompletionList(token);
    // Starting a running timer restarts it, so the hint waits for a pause in typing.
    FTimers->AutoCompletionHintTimer->start();
}

void TQvCustomMemo::CompletionListKeyUp(Word& key, TShiftState)
{
    switch (key) {
    case VK::UP: case VK::DOWN: case VK::PRIOR: case VK::NEXT: case VK::HOME: case VK::END:
        FTimers->AutoCompletionHintTimer->start();
        if (FAutoCompletion->Abbreviations() && OnExpandAbbreviation) {
            FTimers->AbbreviationHintTimer->stop();
            FTimers->AbbreviationHintTimer->start();
        }
        break;
    default:
        break;
    }
}

// A click below the last row hits no entry and is ignored. The modifier keys are read at release,
// as Shift can make an abbreviation expand.
void TQvCustomMemo::CompletionListMouseUp(Qt::MouseButton button, const QPoint& pos)
{
    if (button != Qt::LeftButton || !CompletionShowing()) return;
    if (!FFormAutoCompletion->FList->indexAt(pos).isValid()) return;
    AcceptCompletionEntry(2, VirtualKeys::ShiftFromQt(int(QGuiApplication::keyboardModifiers())));
}

void TQvCustomMemo::SetWordCompleteActive(bool value)
{
    // The flag is kept here too, because KbCompletionTrigger reads it and FAutoCompletion may not
    // exist yet.
    FWordCompleteActive = value;
    if (FAutoCompletion) FAutoCompletion->SetWordComplete(value);
}

// Decides after a typed character whether a list should open. It builds nothing itself: it sets
// the mode flags and starts AutoCompleteTimer, so fast typing restarts the wait instead of
// building a list for each key.
QV_TYPING_PATH void TQvCustomMemo::KbCompletionTrigger(QChar Key)
{
    if (!FTimers || FClosing) return;
    TAutoCompletion& ac = *FAutoCompletion;
    const TQvCustomMemoStyles* st = SyntaxStyles();
    const char16_t k = Key.unicode();
    const QString line = FCurY >= 0 && FCurY < LineCount() ? LineText(FCurY) : QString();
    // Counts back from the caret, which already stands behind the typed character: in a=" with the
    // caret at 3, before(2) is the "=". Positions outside the line give a null character.
    auto before = [&](int back) { return FCurX - back >= 0 && FCurX - back < line.size() ? line[FCurX - back] : QChar(); };
    bool start = false;
    if (FIsHtml) {
        // Markup: "<", a blank inside a tag, a quote after "=" inside a tag, "/" after "<".
        const bool inTag = IsCaretInTag();
        start = k == u'<' || (k == u' ' && inTag) || (k == u'"' && before(2) == u'=' && inTag) ||
                (k == u'/' && before(2) == u'<');
    } else if (!FRecordMacro && ac.Active() && IsCompletionTrigger(Key, false)) {
        start = true;
    } else if (!FRecordMacro && FWordCompleteActive && !FTerminalMode && k >= 33 && k != 127) {
        const QString symbols = st ? st->Symbols + QStringLiteral("\"'") : QString();
        // With a definition, the timer is left alone just when the key is both one of its symbols
        // or quotes and a word delimiter. The branch returns either way, so FAutoCompleteDot stays
        // unchanged while words are typed.
        if (!st || !symbols.contains(Key) || !IsWordDelimiter(Key)) {
            ac.SetUserMenu(false);
            ac.SetWordComplete(true);
            FTimers->AutoCompleteTimer->start();
        }
        return;
    } else if (!FRecordMacro && (ac.Active() || FLSPSyncronized) && st) {
        if (k == u'>')
            start = before(3) == u'-';
        else
            start = IsCompletionTrigger(Key, true);
    }
    // The markup branch doesn't look at macro recording, so it is checked here for all branches.
    if (!start || FRecordMacro) return;
    if (k != u'.') ac.SetWordComplete(false);
    FAutoCompleteDot = true;
    FTimers->AutoCompleteTimer->start();
}
