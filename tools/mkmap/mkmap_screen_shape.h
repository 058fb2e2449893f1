#pragma once
#include "pc/devices/cga.h"

// How tall a pixel of the screen is, in pixel widths: 2.4. Formed from the
// screen's size rather than as 1 / pc::kPixelAspect: the two differ in the
// last bit, enough to round some pictures to another number of rows than the
// maps converted so far.
inline constexpr double kScreenPixelHeight =
    (double(pc::kScreenWidth) / pc::kScreenHeight) * pc::kMonitorHeightOverWidth;  // pixel widths
