#pragma once
// Takes a calibration file's values into the shared state, as menu 2B does.
#include <cstdint>

#include "maps/calibration_file.h"
#include "maps/map_geometry.h"
#include "state/shared_state.h"

namespace tools_testing {

inline void UseCalibration(const CalibrationValues& values) { TakeCalibration(values); }

}  // namespace tools_testing
