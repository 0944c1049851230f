// Cut, Copy and Paste with their second keys, the append, exchange and paste variants, the five user clipboard
// slots, clipboard capture into one document and the text-clip shortcut actions.
#include "EditorOps.h"
#include "CommandKeys.h"
#include "MainCommands.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QFileInfo>

namespace {

// The file name without its folder, for the trace lines. Memo must not be null.
QString MemoName(const TQvMemo* Memo) { return QFileInfo(Memo->FilePath()).fileName(); }

using QvCommandKeys::kAlt;
using QvCommandKeys::kCtrl;
using QvCommandKeys::kShift;

// The text an editor's copy hands back, without the private line-copy marker behind its first zero.
QString HistoryText(QString Text) {
    // "abc", a zero and a marker give "abc"; a text without a zero passes unchanged. One that
    // begins with a zero becomes empty, and AddToClipboardHistory then drops it.
    const qsizetype zero = Text.indexOf(QChar(0));
    if (zero >= 0) Text.truncate(zero);
    return Text;
}

}  // namespace

// Returns the editor it was given, null included, so that it can wrap any lookup of an editor. The
// handler is installed on first use, and one already present is kept. It holds a pointer to this
// object, which therefore has to live as long as the editors can call it.
TQvMemo* TMainCommands::Hooked(TQvMemo* Memo) const {
    // The editors ask the slots on every copy, cut and paste, also from their own context menu.
    if (Memo && !Memo->OnClipboard) {
        // The method is const for its callers, but the handler writes to the slots and needs a
        // non-const object.
        auto* self = const_cast<TMainCommands*>(this);
        Memo->OnClipboard = [self](QObject*, QString& Text, bool& User) { self->OnMemoClipboard(Text, User); };
    }
    return Memo;
}

// Serves both directions, told apart by Text: an empty one asks for the slot's content, a filled
// one is stored. With slot 2 chosen, copying "abc" sets FUserClip[2], and a later paste gets "abc"
// back. User tells the editor whether a slot took part; with slot 0 it stays false, which leaves
// the system clipboard in charge.
void TMainCommands::OnMemoClipboard(QString& Text, bool& User) {
    User = false;
    if (FClipboardSlot == 0) return;
    if (Text.isEmpty()) {
        Text = FUserClip[FClipboardSlot];
    } else {
        FUserClip[FClipboardSlot] = Text;
    }
    User = true;
}

TClipboardHistoryOptions TMainCommands::ClipboardHistoryOptions() const {
    return TClipboardHistoryOptions::Read(FHost.Settings());
}

void TMainCommands::AddToClipboardHistory(const QString& Text) {
    // The limits are read at every copy, so that changed options apply from the next entry.
    const QString s = HistoryText(Text);
    // A copy that gave no text leaves no entry.
    if (s.isEmpty()) return;
    FClipboardHistory.Add(s, ClipboardHistoryOptions());
}

void TMainCommands::ClipboardChanged() {
    const QClipboard* clip = QGuiApplication::clipboard();
    const QMimeData* mime = clip ? clip->mimeData() : nullptr;
    // The paste rules read this flag and not the clipboard, so it is only as fresh as the last
    // call. A clipboard that holds just an image, or an empty text, counts as having none.
    FClipboardHasText = mime && mime->hasText() && !mime->text().isEmpty();
}

void TMainCommands::ClipboardDataChanged() {
    // The capturing editor listens to the clipboard itself; this keeps the paste commands' state.
    ClipboardChanged();
}

TQvMemo* TMainCommands::CaptureMemo() const { return FClipboardCaptionMemo; }

void TMainCommands::StartCapture(TQvMemo* Memo) {
    // The handler is set before the capture starts, so the first captured text is traced too.
    // StopCapture goes the other way round and ends the capture before it drops the handler.
    Memo->OnClipboardCaptured = [this](QObject* Target) {
        if (auto* memo = qobject_cast<TQvMemo*>(Target))
            FHost.Trace(QStringLiteral("ClipboardCapture() - pasted into ") + MemoName(memo));
    };
    Memo->acnSetClipboardCapture();
}

void TMainCommands::StopCapture(TQvMemo* Memo) {
    Memo->acnRemoveClipboardCapture();
    Memo->OnClipboardCaptured = nullptr;
}

// Keeps the capture in at most one editor. In the capturing editor it ends the capture; in another
// one it moves the capture there.
void TMainCommands::ToggleClipboardCapture() {
    TQvMemo* memo = GetMemoControl(true, false);
    if (memo) {
        if (memo->CaptureClipboard()) {
            StopCapture(memo);
            FClipboardCaptionMemo = nullptr;
            FHost.Trace(QStringLiteral("ClipboardCaptureEnd=") + MemoName(memo));
        } else {
            // A closed capturing editor has left the pointer empty.
            if (FClipboardCaptionMemo && FClipboardCaptionMemo != memo) {
                // The previous editor is stopped before the new one starts, otherwise both would
                // take in every copied text.
                StopCapture(FClipboardCaptionMemo);
                FHost.Trace(QStringLiteral("ClipboardCaptureEnd=") + MemoName(FClipboardCaptionMemo));
            }
            StartCapture(memo);
            FClipboardCaptionMemo = memo;
            FHost.Trace(QStringLiteral("ClipboardCapture=") + MemoName(memo));
        }
    }
    // Runs in every case, even without an editor, so that the tabs match the capture state.
    FHost.RepaintTabGroups();
}

// Slot 0 stands for the system clipboard, 1 to 5 for the user slots; other numbers are ignored. A
// missing menu item does not stop the switch, as SlotCaption has its own fallback text.
void TMainCommands::ChooseClipboardSlot(int Slot) {
    if (Slot < 0 || Slot > 5) return;
    FClipboardSlot = Slot;
    if (QAction* item = FHost.CommandMenuItem(QStringLiteral("EditClip%1").arg(Slot))) item->setChecked(true);
    FHost.SetStatusText(3, SlotCaption());
    FHost.RefreshStatusBar();
    // The caption is copied first, because remove changes the string it is called on.
    FHost.Trace(QStringLiteral("ClipboardSlot() - StatusPanel3=") + QString(SlotCaption()).remove(u'&'));
}

QString TMainCommands::SlotCaption() const {
    // The item's caption as it stands ("&" included): the status panel draws it without the mark.
    if (FClipboardSlot == 0) return QString();
    if (QAction* item = FHost.CommandMenuItem(QStringLiteral("EditClip%1").arg(FClipboardSlot))) return item->text();
    return QStringLiteral("Clipboard %1").arg(FClipboardSlot);
}

// Keeps track of whether Insert is physically held, for CopyCommand. A held key can send repeated
// releases, and these must not clear the flag; only the real release does.
void TMainCommands::KeyEvent(int QtKey, bool Pressed, bool AutoRepeat) {
    if (QtKey != Qt::Key_Insert) return;
    if (Pressed) FInsertKeyDown = true;
    else if (!AutoRepeat) FInsertKeyDown = false;
}

void TMainCommands::CopyCommand(QAction*, bool bDosKey) {
    TQvMemo* memo = Hooked(GetMemoControl());
    if (!memo) return;
    // The normal copy command and a truly pressed Insert key take the editor's full copy,
    // including its copy of the line when nothing is selected.
    if (!bDosKey || FInsertKeyDown) {
        AddToClipboardHistory(memo->CopyToClipboard());
        return;
    }
    // From a menu, a toolbar or a script the second copy key copies only a selection: no line, no word at the caret.
    if (!memo->CanCopy()) return;
    // Line copying is a setting of the editor, so it is turned off for this one call and put back
    // afterwards, on an exception as well; otherwise the editor would be left without it.
    const bool copyLine = memo->CopyLineToClipboard();
    memo->SetCopyLineToClipboard(false);
    QString text;
    try {
        text = memo->CopyToClipboard();
    } catch (...) {
        memo->SetCopyLineToClipboard(copyLine);
        throw;
    }
    memo->SetCopyLineToClipboard(copyLine);
    AddToClipboardHistory(text);
}

void TMainCommands::SH0ActionExecute(QAction* Sender) {
    // The sender's shortcut is what identifies the text clip, so one handler can serve all of
    // these actions.
    if (Sender) FHost.RunTextClipShortcut(KeysToShortCut(Sender->shortcut()));
}

// Registers the commands with their handlers and enabling rules. Both run long after this method
// has returned, so the shared local functions are captured by value.
void TMainCommands::BuildClipboardCommands() {
    const QString edit = QStringLiteral("Edit");
    const QString clipboard = QStringLiteral("Clipboard");
    auto focusOnEditor = [this] {
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires. While the program closes there is no editor, and the rules built on this one
        // turn their commands off.
        if (FHost.ProgramClosing()) return (TQvMemo*)nullptr;
        TQvMemo* memo = GetFocusedMemoControl();
        return FocusOnMemoOrSearch(memo) ? memo : nullptr;
    };
    auto cut = [this](QAction*) {
        TQvMemo* memo = Hooked(GetMemoControl());
        if (memo) AddToClipboardHistory(memo->CutToClipboard());
    };
    auto cutRule = [this, focusOnEditor](QAction* a) {
        TQvMemo* memo = Doc() ? focusOnEditor() : nullptr;
        // Cut is also available without a selection when the editor copies whole lines.
        a->setEnabled(memo && (memo->CanCopy() || memo->CopyLineToClipboard()));
    };
    Add(QStringLiteral("CutAction"), edit, QStringLiteral("Cut"), kCtrl | 'X', cut, cutRule);
    Add(QStringLiteral("CutActionDOS"), edit, QStringLiteral("Cut"), kShift | VK::DELETE_, cut, cutRule);
    auto copyRule = [this, focusOnEditor](QAction* a) {
        const bool on = DocActive() && focusOnEditor();
        a->setEnabled(on);
        // The copy-as items follow Copy, in the editor's menu and, in hex view, all eight of the hex view's menu;
        // they are looked up only when their state changes.
        const bool hex = on && GetMemoControl() && GetMemoControl()->HexView();
        // Bit 1 is the copy state and bit 2 the hex view. As hex requires on, the values that
        // occur are 0, 1 and 3.
        const int state = (on ? 1 : 0) | (hex ? 2 : 0);
        // The menu items are touched only after a change, so an item that appears later keeps its
        // own state until the next one.
        if (state == FCopyAsState) return;
        FCopyAsState = state;
        static const char* const hexCopyAs[] = {"HexCopyAsAnsi", "HexCopyAsC",      "HexCopyAsCSharp", "HexCopyAsJava",
                                                 "HexCopyAsPascal", "HexCopyAsVB", "HexCopyAsHtml",   "HexCopyAsRTF"};
        if (QAction* item = FHost.CommandMenuItem(QStringLiteral("CopyAsToClip"))) item->setEnabled(on);
        // Edit > Copy special's rich copies follow Copy as well.
        for (const char* n : {"mEditHtml", "mEditHtmlBW", "mEditRTF"})
            if (QAction* item = FHost.CommandMenuItem(QString::fromLatin1(n))) item->setEnabled(on);
        for (const char* n : hexCopyAs)
            if (QAction* item = FHost.CommandMenuItem(QString::fromLatin1(n))) item->setEnabled(hex);
    };
    Add(QStringLiteral("CopyAction"), edit, QStringLiteral("Copy"), kCtrl | 'C', [this](QAction* a) { CopyCommand(a, false); },
        copyRule);
    Add(QStringLiteral("CopyActionDOS"), edit, QStringLiteral("Copy"), kCtrl | VK::INSERT,
        [this](QAction* a) { CopyCommand(a, true); }, copyRule);
    auto paste = [this](QAction*) {
        TQvMemo* memo = Hooked(GetMemoControl());
        // The menu's search box is excluded by name, so that a paste meant for it does not end up
        // in the document.
        if (memo && FocusOnMemoOrSearch(memo) && !(FHost.MenuSearchBox() && FHost.MenuSearchBox()->hasFocus()))
            memo->PasteFromClipboard(false);
    };
    auto pasteRule = [this](QAction* a) {
        bool text = FClipboardHasText;
        // Any filled user slot enables Paste, whether or not it is the chosen one. The search
        // stops at the first hit.
        for (int i = 1; i <= 5 && !text; ++i) text = !FUserClip[i].isEmpty();
        a->setEnabled(DocActive() && text && HasMemoFocus(false));
    };
    Add(QStringLiteral("PasteAction"), edit, QStringLiteral("Paste"), kCtrl | 'V', paste, pasteRule);
    Add(QStringLiteral("PasteActionDOS"), edit, QStringLiteral("Paste"), kShift | VK::INSERT, paste, pasteRule);

    // Wraps an editor operation so that its result also enters the history. Op is copied into the
    // handler, which outlives this call.
    auto withHistory = [this](TMemoOp Op) {
        // The appended text is the clipboard's whole text afterwards.
        return [this, Op](QAction*) {
            TQvMemo* memo = Hooked(GetMemoControl());
            if (!memo || !Op) return;
            // The operation must come first: the clipboard read below it is the state that the
            // operation leaves.
            Op(*memo, {});
            if (const QClipboard* clip = QGuiApplication::clipboard()) AddToClipboardHistory(clip->text());
        };
    };
    const TMemoOp cutAppend = MemoOp(QV_MEMO_OP(m.acnCutAndAppend()));
    Add(QStringLiteral("CutAppendAction"), edit, QStringLiteral("Cut and append"), kCtrl | kAlt | 'X', withHistory(cutAppend),
        [this, cutAppend](QAction* a) {
            TQvMemo* memo = DocActive() ? GetMemoControl() : nullptr;
            // The operation itself is tested too, so the command stays off when there is none.
            // Cutting needs a real selection; the appending copy below also accepts whole-line
            // copying.
            a->setEnabled(cutAppend && memo && memo->CanCopy());
        });
    const TMemoOp copyAppend = MemoOp(QV_MEMO_OP(m.acnCopyAndAppend()));
    Add(QStringLiteral("CopyAppendAction"), edit, QStringLiteral("Copy and append"), kCtrl | kAlt | 'C',
        withHistory(copyAppend), [this, copyAppend](QAction* a) {
            TQvMemo* memo = DocActive() ? GetMemoControl() : nullptr;
            a->setEnabled(copyAppend && memo && (memo->CanCopy() || memo->CopyLineToClipboard()));
        });
    const TMemoOp exchange = MemoOp(QV_MEMO_OP(m.acnCopyAndPaste()));
    Add(QStringLiteral("CopyPasteAction"), edit, QStringLiteral("Copy and paste"), kCtrl | kAlt | 'V', withHistory(exchange),
        [this, exchange](QAction* a) {
            TQvMemo* memo = DocActive() ? GetFocusedMemoControl() : nullptr;
            a->setEnabled(exchange && memo && memo->CanCopy() && !memo->TextDiffMode());
        });
    // The shared rule of Paste and Select and Smart paste. Op says whether the operation exists,
    // and NotCompare turns the command off in a text comparison, which only the first of the two
    // asks for. Unlike Paste, it looks at the system clipboard's flag alone; filled user slots do
    // not count.
    auto pasteTargetRule = [this](QAction* a, bool Op, bool NotCompare) {
        TQvMemo* memo = GetMemoControl();
        TDocuments* docs = FHost.Documents();
        // Either an external editor is active or the active view has at least one page.
        const bool page = docs && (docs->FActiveExternalMemo ||
                                   docs->GetPageCount(docs->GetPageControlFromIndex(docs->ActiveDocumentView())) > 0);
        a->setEnabled(Op && memo && !(NotCompare && memo->TextDiffMode()) && EditorPage() && FClipboardHasText && page);
    };
    const TMemoOp pasteSelect = MemoOp(QV_MEMO_OP(m.acnPasteAndSelect()));
    Add(QStringLiteral("PasteAndSelectAction"), edit, QStringLiteral("Paste and Select"), 0,
        [this, pasteSelect](QAction*) {
            TQvMemo* memo = Hooked(GetMemoControl());
            // The focus is tested again when the command runs, as the rule above does not ask
            // whether the editor itself has it.
            if (memo && pasteSelect && memo->hasFocus()) pasteSelect(*memo, {});
        },
        [pasteTargetRule, pasteSelect](QAction* a) { pasteTargetRule(a, bool(pasteSelect), true); });
    Add(QStringLiteral("SmartPasteAction"), edit, QStringLiteral("Smart paste"), kCtrl | kShift | 'V',
        [this](QAction*) {
            TQvMemo* memo = Hooked(GetMemoControl());
            if (!memo) return;
            // Smart paste is the ordinary paste with the editor's setting on for its duration. The
            // former value comes back afterwards, also when the paste throws.
            const bool was = memo->SmartPaste();
            memo->SetSmartPaste(true);
            try {
                memo->PasteFromClipboard(false);
            } catch (...) {
                memo->SetSmartPaste(was);
                throw;
            }
            memo->SetSmartPaste(was);
        },
        [pasteTargetRule](QAction* a) { pasteTargetRule(a, true, false); });
    for (int n = 0; n <= 5; ++n)
        Add(QStringLiteral("ClipboardAction%1").arg(n), clipboard, QString(), kShift | kAlt | ('0' + n),
            [this, n](QAction*) { ChooseClipboardSlot(n); }, [](QAction* a) { a->setEnabled(true); }, -1);
    // These commands reach slot n directly: neither the chosen slot nor the system clipboard
    // changes, and nothing enters the history.
    for (int n = 1; n <= 5; ++n) {
        Add(QStringLiteral("CopyToClipboard%1Action").arg(n), clipboard, QStringLiteral("CopyToClipboard%1").arg(n), 0,
            [this, n](QAction*) {
                // An empty selection empties the slot.
                if (TQvMemo* memo = GetMemoControl()) FUserClip[n] = memo->Selection();
            },
            [](QAction* a) { a->setEnabled(true); });
        Add(QStringLiteral("PasteFromClipboard%1Action").arg(n), clipboard, QStringLiteral("PasteFromClipboard%1").arg(n), 0,
            [this, n](QAction*) {
                // The command is always enabled, so a read-only editor has to be turned away here.
                if (TQvMemo* memo = GetMemoControl(); memo && !memo->ReadOnly()) memo->SetSelectionText(FUserClip[n]);
            },
            [](QAction* a) { a->setEnabled(true); });
    }
    Add(QStringLiteral("ToggleClipboardCaptureAction"), clipboard, QStringLiteral("Clipboard capture"), 0,
        [this](QAction*) { ToggleClipboardCapture(); },
        [this](QAction* a) {
            TQvMemo* memo = GetMemoControl(true, false);
            a->setEnabled(memo && !memo->ReadOnly());
            // The check mark is read from the current editor and not from FClipboardCaptionMemo,
            // so it changes with the active document.
            a->setChecked(memo && memo->CaptureClipboard());
        }).Checkable = true;
}
