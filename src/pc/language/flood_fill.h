#pragma once
#include "pc/devices/cga.h"
#include "pc/language/clip_rect.h"

namespace pc {

// Paints the area around (x, y) with paint: every pixel reachable from it
// through up, down, left and right steps without crossing a pixel of the
// border colour or leaving clip. A start on the border colour or outside clip
// paints nothing. Each pixel is visited once, so the fill always ends.
void FloodFill(Cga& cga, const ClipRect& clip, long long x, long long y, int paint, int border);

}  // namespace pc
