#pragma once
// Takes a calibration file's values into the shared state, as menu 2B does.
#include <cstdint>

#include "maps/calibration_file.h"
#include "state/shared_state.h"

namespace tools_testing {

inline void UseCalibration(const CalibrationValues& values) {
  shared.refX = std::int16_t(values.refX);
  shared.refY = std::int16_t(values.refY);
  shared.refLon = values.refLon;
  shared.refLat = values.refLat;
  shared.pixelsPerDegreeLon = values.pixelsPerDegreeLon;
  shared.pixelsPerDegreeLat = values.pixelsPerDegreeLat;
}

}  // namespace tools_testing
