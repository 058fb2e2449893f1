#pragma once
#include <cstdint>

// What the next accepted fix does with the map window (pageRequest): the keys
// of the display ask for a placement, the loop carries it out.
inline constexpr std::int16_t kNoPageRequest = 0;
inline constexpr std::int16_t kReloadWindow = -1;
inline constexpr std::int16_t kCentreOnPosition = -2;
inline constexpr std::int16_t kPositionAtBottom = -3;
inline constexpr std::int16_t kPositionAtTop = -4;
inline constexpr std::int16_t kPositionAtRight = -5;
inline constexpr std::int16_t kPositionAtLeft = -6;

