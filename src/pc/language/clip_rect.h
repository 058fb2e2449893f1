#pragma once
#include "pc/devices/cga.h"

namespace pc {

// A rectangle of screen pixels, both corners included, that drawing is held to.
struct ClipRect {
  int left = 0;
  int top = 0;
  int right = kScreenWidth - 1;
  int bottom = kScreenHeight - 1;

  bool Contains(long long x, long long y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  bool Empty() const { return left > right || top > bottom; }
};

// The rectangle between two corners in any order, cut to the screen (empty when
// it lies wholly off the screen).
ClipRect ScreenClip(long long x1, long long y1, long long x2, long long y2);

// Plots one pixel when it lies inside clip.
void PlotClipped(Cga& cga, const ClipRect& clip, long long x, long long y, int colour);

// A straight line between two points given in screen pixels as reals (they may
// lie far off the screen, or be infinite or NaN, which draws nothing). The part
// of the line inside clip is drawn; ends are taken to the nearest pixel.
void DrawClippedLine(Cga& cga, const ClipRect& clip, double x1, double y1, double x2, double y2, int colour);

}  // namespace pc
