// What a command hands to its editor operation, and the operation's type: all that the command tables' headers
// need, without the editor control's header (EditorOps.h has the operations themselves).
#pragma once

#include <QString>

#include <functional>

class TQvMemo;

// The arguments a command hands to its operation, read at each execution.
struct TCommandArgs {
    bool SkipSymbols = false;
    bool OnlyBeginningOfWord = false;
    int Count = 0;
    QString Text;
};

using TMemoOp = std::function<void(TQvMemo& Memo, const TCommandArgs& Args)>;
