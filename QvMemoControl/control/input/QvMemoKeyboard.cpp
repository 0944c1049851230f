// The editor control's keyboard front: Qt key events split into key-down, character and key-up, and the
// built-in key commands.
#include "QvMemoControl/control/QvMemo.h"
#include "common/QvHotPath.h"

#include "QvMemoControl/control/QvHexViewIntf.h"
#include "platform/CodePageConverter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

constexpr TShiftState kModifiers = ssShift | ssAlt | ssCtrl;

// Lets the control take keys that a host shortcut would otherwise steal, before the shortcut map sees them.
class TKeyboardFilter : public QObject {
public:
    explicit TKeyboardFilter(TQvCustomMemo* memo, std::function<bool(const QKeyEvent&)> wanted)
        : QObject(memo), FWanted(std::move(wanted))
    {
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == parent() && e->type() == QEvent::ShortcutOverride &&
            FWanted(*static_cast<QKeyEvent*>(e))) {
            e->accept();
            return true;
        }
        return false;
    }

private:
    std::function<bool(const QKeyEvent&)> FWanted;
};

// The character the platform's character message carries for a key event (0 when none): typed text as is,
// Ctrl+letter as its control code, nothing for Alt or Ctrl chords otherwise (AltGr text arrives without them).
QString CharactersOf(const QKeyEvent& e, TShiftState shift)
{
    const bool ctrl = shift & ssCtrl, alt = shift & ssAlt;
    if (ctrl && !alt) {
        const int k = e.key();
        if (k >= Qt::Key_A && k <= Qt::Key_Z) return QString(QChar(char16_t(k - Qt::Key_A + 1)));
        return QString();
    }
    if (alt && !ctrl) return QString();
    QString t = e.text();
    // Keys that produce a control character on every platform, whatever the test driver puts into text().
    switch (e.key()) {
    case Qt::Key_Return: case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Escape: return QString(QChar(27));
    case Qt::Key_Tab: case Qt::Key_Backtab: return QStringLiteral("\t");
    case Qt::Key_Delete: return QString();
    default: break;
    }
    return t;
}

// Code page 437 with the glyphs the console shows for the control codes.
QChar Cp437Glyph(unsigned char b)
{
    static const char16_t low[32] = {0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                     0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                     0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                     0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
    if (b < 32) return QChar(low[b]);
    if (b == 0x7F) return QChar(char16_t(0x2302));
    if (b < 0x80) return QChar(char16_t(b));
    const char c = char(b);
    const QString s = ::MultiByteToWide(437, QByteArrayView(&c, 1));
    return s.isEmpty() ? QChar(char16_t(b)) : s.at(0);
}

// Bytes 128..159 as code page 1252 maps them; its five undefined bytes stay.
char16_t Cp1252High(int n)
{
    static const char16_t map[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return map[n - 128];
}

}  // namespace

// ---- Qt events ----

void TQvCustomMemo::InitKeyboard()
{
    setAttribute(Qt::WA_InputMethodEnabled);
    installEventFilter(new TKeyboardFilter(this, [this](const QKeyEvent& e) { return KbShortcutWanted(e); }));
}

QV_TYPING_PATH bool TQvCustomMemo::KbShortcutWanted(const QKeyEvent& e) const
{
    const TShiftState shift = VirtualKeys::ShiftOf(e) & kModifiers;
    // Plain typing is never a host shortcut.
    if (!(shift & (ssCtrl | ssAlt)) && !e.text().isEmpty() && e.text().at(0) >= QLatin1Char(' ')) return true;
    if (!FProcessShortcuts) return false;
    const Word key = VirtualKeys::KeyOf(e);
    if (shift & ssCtrl) {
        switch (key) {
        case 'A': case 'C': case 'V': case 'X': case 'Y': case 'Z': case 'L': case VK::SPACE:
        case VK::INSERT: case VK::DELETE_: case VK::BACK: case VK::HOME: case VK::END:
        case VK::LEFT: case VK::RIGHT: case VK::UP: case VK::DOWN: case VK::PRIOR: case VK::NEXT:
            return true;
        default:
            return false;
        }
    }
    return key == VK::INSERT || key == VK::DELETE_ || key == VK::BACK || (shift == ssAlt && key == VK::BACK);
}

QV_TYPING_PATH void TQvCustomMemo::keyPressEvent(QKeyEvent* e)
{
    Word key = VirtualKeys::KeyOf(*e);
    TShiftState shift = VirtualKeys::ShiftOf(*e) & kModifiers;
    // Qt leaves a modifier key's own bit out of its press; the key-down phase counts it as held.
    if (key == VK::SHIFT) shift |= ssShift;
    else if (key == VK::CONTROL) shift |= ssCtrl;
    else if (key == VK::MENU) shift |= ssAlt;
    FKbEventShift = shift;
    const QString chars = CharactersOf(*e, shift);
    if (key != 0) KeyDown(key, shift);
    // A key that key-down swallowed (Alt+keypad digits, a handler) sends no character.
    if (key != 0 || VirtualKeys::KeyOf(*e) == 0) {
        for (QChar c : chars) {
            if (FClosing) break;
            KeyPress(c);
        }
    }
    e->accept();
}

QV_TYPING_PATH void TQvCustomMemo::keyReleaseEvent(QKeyEvent* e)
{
    // X11 repeats a held key as release/press pairs; only the last release ends the key.
    if (e->isAutoRepeat()) {
        e->accept();
        return;
    }
    Word key = VirtualKeys::KeyOf(*e);
    const TShiftState shift = VirtualKeys::ShiftOf(*e) & kModifiers;
    FKbEventShift = shift;
    KeyUp(key, shift);
    e->accept();
}

void TQvCustomMemo::inputMethodEvent(QInputMethodEvent* e)
{
    // A committed string replaces the selection as one insertion (one undo step).
    const QString text = e->commitString();
    if (!text.isEmpty() && !FClosing && !FReadOnly && !FTextDiffMode) {
        const int zero = int(text.indexOf(QChar(0)));
        SetSelectionText(zero >= 0 ? text.left(zero) : text);
    }
    e->accept();
}

QVariant TQvCustomMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return !FReadOnly;
    case Qt::ImCursorRectangle:
        return const_cast<TQvCustomMemo*>(this)->CharCellRect(FCurX, FCurY);
    case Qt::ImSurroundingText:
        return LineText(FCurY);
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return FCurX;
    default:
        return QWidget::inputMethodQuery(query);
    }
}

bool TQvCustomMemo::focusNextPrevChild(bool next)
{
    // Tab belongs to the text while the control wants it.
    if (FWantTab) return false;
    return QWidget::focusNextPrevChild(next);
}

// ---- key phases ----

QV_TYPING_PATH void TQvCustomMemo::KeyDown(Word& Key, TShiftState Shift)
{
    CloseMiniToolbar();
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
    if (FHexView && FHexIntf && !FClosing && Key != 0) {
        FHexIntf->HexKeyDown(Key, Shift);
        return;
    }
    if (FHexView || FClosing) return;
    FKeyIsDown = true;
    FBkState.KeyIsDown = true;
    if (FTimers) FTimers->AutoCompleteTimer->stop();
    FLetShowAutoCompletion = true;
    if (!((Shift & kModifiers) == ssAlt && Key != VK::MENU)) FAltCode.clear();
    const bool alt = Shift & ssAlt, ctrl = Shift & ssCtrl, shift = Shift & ssShift;
    switch (Key) {
    case VK::BACK:
        if (!alt)
            ExecuteKeyCommand(Key, Shift);
        else if (!FReadOnly && FProcessShortcuts)
            shift ? Redo() : Undo();
        break;
    case VK::TAB: {
        if (FReadOnly || ctrl) break;
        // Lines, not rows: a selection inside one wrapped line is no block.
        const bool multiLine = CanCopy() && FSelStartY != FSelEndY &&
                               GetWrapStartLine(FSelStartY) != GetWrapStartLine(FSelEndY);
        if (shift && !FBinaryMode) {
            if (multiLine && !FColumnMode)
                UnIndentSelectedBlock(true);
            else if (FCurX == 0)
                SetCurX(0);
            else
                UnIndentFromCursor();
        } else if (multiLine && !FColumnMode && !FBinaryMode) {
            IndentSelectedBlock(true);
        } else {
            InsertTab();
        }
        KbRecord(cmdInsertTab, 0);
        break;
    }
    case VK::ESCAPE:
        HideHint();
        // Escape ends the selection gesture: column mode it turned on goes with it.
        EndColumnModeGesture();
        if (FMultiEditMode || !FMultiCursorList.isEmpty()) {
            FMultiEditMode = true;
            ExitMultiEditMode();
        } else {
            KbRemoveFindAll();
            // The find bar stays open when the focus comes back to the text (a click in it, a focus handed back
            // while the bar was open): Escape here ends the search as it does in the bar's box.
            if (FFindForm && FFindForm->isVisible()) CloseFindForm(this);
        }
        break;
    case VK::SPACE:
        // Ctrl+Space opens the completion list as an explicit request.
        if (FProcessShortcuts && (Shift & kModifiers) == ssCtrl && !FReadOnly && !FTextDiffMode &&
            AutoCompletionActive()) {
            FLetShowAutoCompletion = false;
            FAutoCompleteDot = false;
            FSpaceComplete = true;
            ShowCompletionPopup(false);
            FSpaceComplete = false;
        }
        break;
    case VK::PRIOR: case VK::NEXT: case VK::INSERT:
        if (!FMultiCursorList.isEmpty()) {
            FMultiEditMode = true;
            ExitMultiEditMode();
        }
        ExecuteKeyCommand(Key, Shift);
        break;
    case VK::END: case VK::HOME: case VK::DELETE_:
        ExecuteKeyCommand(Key, Shift);
        break;
    case VK::LEFT: case VK::RIGHT: case VK::UP: case VK::DOWN:
        KbArrow(Key, Shift);
        break;
    case 'L':
        if (ctrl) ExecuteKeyCommand(Key, Shift);
        break;
    default:
        if (Key >= VK::NUMPAD0 && Key <= VK::NUMPAD0 + 9 && (Shift & kModifiers) == ssAlt) {
            FAltCode += QChar(char16_t('0' + (Key - VK::NUMPAD0)));
            Key = 0;
        }
        break;
    }
}

void TQvCustomMemo::KbArrow(Word Key, TShiftState Shift)
{
    const int dx = Key == VK::LEFT ? -1 : Key == VK::RIGHT ? 1 : 0;
    const int dY = Key == VK::UP ? -1 : Key == VK::DOWN ? 1 : 0;
    KbRemoveFindAll();
    if (Key == VK::LEFT) FKeyDown = FKeyUp = false;
    if (dx != 0) {
        int limit = FNavigationHistoryOffset;
        if (limit == 0) limit = VisibleRowMax() - 2;
        if (std::abs(FCurY - FCurrentNavigateY) > limit) {
            FPrevNavigateY = FCurrentNavigateY;
            FCurrentNavigateY = FCurY;
        }
    }
    const TShiftState mods = Shift & kModifiers;
    if (FProcessShortcuts || mods == 0 || mods == ssShift) {
        EndColumnModeGesture();
        if (dY < 0 && FCurY == 0)
            GoHome(Shift, false);
        else if (dY > 0 && FCurY >= LineCount() - 1)
            GoEnd(Shift, false);
        else if (FAllowMultiEditMode && !FMultiCursorList.isEmpty())
            MultiEditMoveCursors(dx, dY, Shift, false, false);
        else
            MoveCursor(dx, dY, Shift, false, false, false);
        dx ? KbRecord(cmdCaretMoveX, dx) : KbRecord(cmdCaretMoveY, dY);
    }
    if (FProcessShortcuts && (mods & ssShift) && (mods & ssAlt)) {
        BeginColumnModeGesture();
        MoveCursor(dx, dY, ssShift, false, false, false);
        dx ? KbRecord(cmdCaretMoveX, dx) : KbRecord(cmdCaretMoveY, dY);
    }
    if (Key == VK::UP) FKeyUp = true;
    if (Key == VK::DOWN) FKeyDown = true;
}

void TQvCustomMemo::ExecuteKeyCommand(Word Key, TShiftState Shift)
{
    KbRemoveFindAll();
    const bool ctrl = Shift & ssCtrl;
    auto endGestureColumnMode = [this] { EndColumnModeGesture(); };
    // A page step from a gesture's block starts outside column mode with nothing selected, as a plain one would.
    auto endGestureForPage = [this, Shift] {
        if (!ColumnModeGesture()) return;
        EndColumnModeGesture();
        if (!(Shift & ssShift)) ClearSelection(true);
    };
    switch (Key) {
    case 1:
        if (FProcessShortcuts) SelectAll(false);
        break;
    case 3:
        if (FProcessShortcuts) CopyToClipboard();
        break;
    case VK::BACK:
        if (!CanEdit() || FReadOnly) break;
        if (EndColumnModeGestureForEdit()) break;
        if (ctrl && !CanCopy()) {
            if (FProcessShortcuts) DeleteWordLeft();
        } else if (FMultiEditMode && !FMultiCursorList.isEmpty()) {
            MultiEditBackspace();
        } else if (FDelErase && CanCopy()) {
            FColumnMode ? DeleteColSelection(true, true, !CanCopy(), true) : DeleteSelection(true, true, false, false);
        } else {
            Backspace();
            KbRecord(cmdDeleteChar, -1);
        }
        break;
    case VK::RETURN:
        if (FReadOnly) break;
        EndColumnModeGestureForEdit();
        if (FMultiEditMode && !FMultiCursorList.isEmpty())
            MultiEditEnterPress();
        else
            EnterPress();
        KbRecord(cmdNewLine, 0);
        break;
    case 22:
        if (!FReadOnly && FProcessShortcuts) {
            EndColumnModeGestureForEdit();
            PasteFromClipboard(false);
        }
        break;
    case 24:
        if (!FReadOnly && FProcessShortcuts) {
            CutToClipboard();
            endGestureColumnMode();
        }
        break;
    case 25:
        if (FReadOnly) break;
        endGestureColumnMode();
        if (FProcessShortcuts) Redo();
        break;
    case 26:
        if (FReadOnly) break;
        endGestureColumnMode();
        if (FProcessShortcuts) (FKbEventShift & ssShift) ? Redo() : Undo();
        break;
    case VK::PRIOR:
        endGestureForPage();
        if (FProcessShortcuts) MovePage(-1, Shift);
        break;
    case VK::NEXT:
        endGestureForPage();
        if (FProcessShortcuts) MovePage(1, Shift);
        break;
    case VK::END:
        endGestureColumnMode();
        if (FProcessShortcuts) GoEnd(Shift, false);
        break;
    case VK::HOME:
        endGestureColumnMode();
        if (FProcessShortcuts) GoHome(Shift, false);
        break;
    case VK::INSERT: {
        if (!FProcessShortcuts) break;
        if (Shift & ssShift) {
            if (!FReadOnly) PasteFromClipboard(false);
        } else if (ctrl) {
            CopyToClipboard();
        } else {
            FOverwrite = !FOverwrite;
            bool value = FOverwrite;
            if (OnOverwriteToggle) OnOverwriteToggle(this, value);
        }
        break;
    }
    case VK::DELETE_:
        if (FReadOnly) break;
        if (!(Shift & ssShift) && EndColumnModeGestureForEdit()) break;
        if (Shift & ssShift) {
            if (FProcessShortcuts) CutToClipboard();
        } else if (FMultiEditMode && !FMultiCursorList.isEmpty()) {
            CanCopy() ? MultiEditDelete() : MultiEditDeleteChar(-1, -1);
        } else if (FDelErase && CanCopy()) {
            FColumnMode ? DeleteColSelection(true, true, !CanCopy(), false) : DeleteSelection(true, true, false, false);
        } else if (ctrl) {
            if (FProcessShortcuts) DeleteWordRight();
        } else {
            DeleteChar(-1, -1);
            KbRecord(cmdDeleteChar, 1);
        }
        break;
    case 'L':
        if (!FProcessShortcuts || FReadOnly || !ctrl) break;
        if (Shift & ssShift)
            DeleteCurrentLine();
        else
            DuplicateCurrentLine();
        break;
    default:
        break;
    }
}

QV_TYPING_PATH void TQvCustomMemo::KeyPress(QChar& Key)
{
    if (FHexView) {
        // The hex view types its own way; the editor's edit operations refuse a read-only document.
        if (!FHexIntf || FClosing || !CanEdit()) return;
        if (OnKeyPress) OnKeyPress(this, Key);
        if (!Key.isNull()) FHexIntf->HexKeyPress(Key);
        return;
    }
    if (FReadOnly || !CanEdit() || FHexView || FClosing) return;
    if (OnKeyPress) OnKeyPress(this, Key);
    if (!FAltCode.isEmpty()) {
        // The character composed from Alt+digits is dropped: key-up inserts it.
        Key = QChar();
        return;
    }
    if (Key.isNull()) return;
    FKeyIsDown = true;
    FBkState.KeyIsDown = true;
    // A typed character replaces a gesture's block in every row, as in column mode: the gesture's mode lasts while
    // the typing goes on, on the column caret the block left, and ends with the next caret move or click.
    const bool s = CanCopy();
    const char16_t k = Key.unicode();
    if (k == 9 || k == 13 || k == 32) {
        KbRemoveFindAll();
        if (!FRecordMacro) KbAutoCorrect();
        if (k == 13) FUpdate = true;
    }
    if (k >= 32 && k != 127) {
        KbRemoveFindAll();
        ClearLineStylesFrom(FCurY + 1);
        KbRecord(FOverwrite ? cmdOverwriteChar : cmdInsertChar, 0, QString(Key));
        const bool multiLineBlock = FColumnMode && FSelStartY != FSelEndY;
        const bool multi = FMultiEditMode && !FMultiCursorList.isEmpty();
        // Bracket and quote pairing may take the character; block closing follows an inserted one.
        bool consumed = false;
        if (!FRecordMacro && !s && !FColumnMode) consumed = SyntaxStyles() ? AutoCloseBrace(Key) : AutoCloseBraceText(Key);
        if (!consumed) {
            if (!s && FOverwrite && !multiLineBlock)
                multi ? MultiEditOverwriteChar(Key) : OverwriteChar(Key);
            else
                multi ? MultiEditInsertChar(Key) : InsertChar(Key);
            if (!FRecordMacro && !s && SyntaxStyles()) AutoCloseBlock(Key);
        }
        if (k == u'>' && !FRecordMacro) {
            const TQvCustomMemoStyles* st = SyntaxStyles();
            if (st && (st->AutoCompleteTags || FEndTagsAtCompletion)) AutoCloseHtmlTag();
        }
        if (!s) KbCompletionTrigger(Key);
        if (FAutoHintParameters == hpAuto && !FRecordMacro) {
            const TQvCustomMemoStyles* st = SyntaxStyles();
            const bool call = k == u'(' || k == u')' ||
                              (st && (Key == st->HintParameter.HintCharStart || Key == st->HintParameter.HintCharEnd));
            if (call) UpdateParameterHint(false, false);
        }
    } else if (k != 8) {
        ExecuteKeyCommand(k, 0);
    }
    Key = QChar();
}

void TQvCustomMemo::EndKeyDown()
{
    FKeyIsDown = FKeyUp = FKeyDown = false;
    FBkState.KeyIsDown = false;
    FKeyScroll = 0;
    FBkState.KeyScroll = 0;
}

QV_TYPING_PATH void TQvCustomMemo::KeyUp(Word& Key, TShiftState Shift)
{
    EndKeyDown();
    if (!FHexView && !FClosing) {
        if (Key == VK::MENU && !FAltCode.isEmpty()) KbAltCodeRelease();
        if (IsJSON() && FTimers) FTimers->JSONTimer->start(5000);
    }
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TQvCustomMemo::KbAltCodeRelease()
{
    const QString digits = FAltCode;
    FAltCode.clear();
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok);
    if (!ok) return;
    QString text;
    if (n < 32 || digits.size() < 4) {
        const unsigned char b = static_cast<unsigned char>(n & 0xFF);
        text = (FBinaryMode || FIsASCII) ? QString(QChar(char16_t(b))) : QString(Cp437Glyph(b));
    } else if (n > 0xFFFF) {
        if (n > 0x10FFFF) return;   // no character has that code
        const char32_t cp = char32_t(n);
        text = QString::fromUcs4(&cp, 1);
    } else {
        char16_t c = char16_t(n);
        if (!FIsASCII && n >= 128 && n <= 159) c = Cp1252High(int(n));
        text = QString(QChar(c));
    }
    if (FReadOnly || !CanEdit()) return;
    if (!EncloseSelection(text)) InsertText(text, false);
}

// ---- helpers ----

QV_TYPING_PATH void TQvCustomMemo::KbRecord(TMacroCmd cmd, int count, const QString& text)
{
    // A split view's second pane records into its first pane's recorder.
    if (!FRecordMacro) return;
    if (TMacroHolder* h = MacroHolder()) h->AddItem(cmd, count, text);
}

QV_TYPING_PATH void TQvCustomMemo::KbRemoveFindAll()
{
    if (!FFindAllSettings) return;
    FFindAllSettings = false;
    RemoveHighlightFindsFromList();
    Invalidate();
}

void TQvCustomMemo::DeleteWordRight()
{
    MoveCursor(1, 0, ssShift | ssCtrl, false, false, true);
    DeleteSelection(true, true, false, false);
}

void TQvCustomMemo::KbAutoCorrect()
{
    if (!OnWordComplete && FAutoCorrect.OldValue.isEmpty()) return;
    const QString line = LineText(FCurY);
    const int end = std::min(FCurX, int(line.size()));
    int start = end;
    while (start > 0 && !IsSpaceChar(line.at(start - 1)) && !IsCachedDelimiter(line.at(start - 1))) --start;
    const QString w = line.mid(start, end - start);
    if (w.isEmpty()) return;
    QString r = w;
    const qsizetype i = FAutoCorrect.OldValue.indexOf(w);
    if (i >= 0 && i < FAutoCorrect.NewValue.size()) r = FAutoCorrect.NewValue.at(i);
    if (OnWordComplete) OnWordComplete(this, w, r);
    if (r == w) return;
    // Through the normal edit path, so the correction is one undo step and reaches the change log.
    SetSelectionFields(start, FCurY, end, FCurY);
    InsertSelection(r);
}
