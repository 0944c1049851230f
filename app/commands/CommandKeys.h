// The parts the command tables write their default shortcuts with, one definition for the sources of a unity batch.
#pragma once

#include "platform/VirtualKeys.h"

#include <cstdint>

namespace QvCommandKeys {
inline constexpr std::uint16_t kCtrl = scCtrl, kShift = scShift, kAlt = scAlt;
// The function key F<N>.
inline std::uint16_t F(int N) { return std::uint16_t(VK::F1 + N - 1); }
}  // namespace QvCommandKeys
