#pragma once
#include <cstdint>

// Which sentence gives the position (the menu's choice). The two "if possible"
// policies lock to their "only" form at the first verified sentence of their type.
inline constexpr std::int16_t kRmcOnlyPolicy = 1;
inline constexpr std::int16_t kGgaOnlyPolicy = 2;
inline constexpr std::int16_t kRmcPreferredPolicy = 3;
inline constexpr std::int16_t kGgaPreferredPolicy = 4;
