// How a command reaches its editor operation while the editor's command set is still growing: an operation is
// written as a generic call on the editor (QV_MEMO_OP), and the program is compiled with the call when TQvMemo
// has that member and without it otherwise. A command whose operation is missing either uses its stand-in (the
// key the editor's own key handling already answers) or stays disabled; it works as soon as the editor gains
// the member, without a change here.
#pragma once

#include "CommandArgs.h"
#include "QvMemoControl/control/QvMemo.h"
#include "platform/VirtualKeys.h"

#include <QString>

#include <functional>
#include <type_traits>

#define QV_MEMO_OP(expr) [](auto& m, const TCommandArgs& a) -> decltype((void)(expr)) { (void)a; (void)(expr); }

// The operation when TQvMemo has it, else empty.
template <class F>
TMemoOp MemoOp(F) {
    if constexpr (std::is_invocable_v<F, TQvMemo&, const TCommandArgs&>)
        return [](TQvMemo& m, const TCommandArgs& a) { F{}(m, a); };
    else
        return {};
}

// A key the editor's key handling answers itself, run as that handling would run it for a typed key.
struct TEditorKey {
    Word Key = 0;
    TShiftState Shift = 0;
};

inline void RunEditorKey(TQvMemo& Memo, TEditorKey Key) {
    const bool was = Memo.ProcessShortcuts();
    Memo.SetProcessShortcuts(true);
    Word k = Key.Key;
    try {
        Memo.KeyDown(k, Key.Shift);
    } catch (...) {
        Memo.SetProcessShortcuts(was);
        throw;
    }
    Memo.SetProcessShortcuts(was);
}

// The editor's own key handling as an operation.
inline TMemoOp KeyOp(Word Key, TShiftState Shift) {
    return [Key, Shift](TQvMemo& m, const TCommandArgs&) { RunEditorKey(m, {Key, Shift}); };
}

// The operation, else its stand-in.
inline TMemoOp Either(TMemoOp Op, TMemoOp StandIn) { return Op ? std::move(Op) : std::move(StandIn); }
