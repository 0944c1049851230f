// The desktop's pointer settings the editor reads, and a millisecond tick count for timing clicks.
#pragma once

#include <cstdint>

namespace PointerSettings {
// Milliseconds within which a second press counts as a double click (a third one as a triple click).
unsigned DoubleClickTime();
// Pixels the pointer may move between the presses of a double click.
int DoubleClickDistance();
// Milliseconds since an arbitrary start, never 0, monotonic.
std::uint64_t TickCount();
}
