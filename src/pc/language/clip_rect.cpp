#include "pc/language/clip_rect.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pc/language/cga_drawing.h"

namespace pc {

ClipRect ScreenClip(long long x1, long long y1, long long x2, long long y2) {
  ClipRect clip;
  clip.left = int(std::clamp<long long>(std::min(x1, x2), 0, kScreenWidth));
  clip.right = int(std::clamp<long long>(std::max(x1, x2), -1, kScreenWidth - 1));
  clip.top = int(std::clamp<long long>(std::min(y1, y2), 0, kScreenHeight));
  clip.bottom = int(std::clamp<long long>(std::max(y1, y2), -1, kScreenHeight - 1));
  return clip;
}

void PlotClipped(Cga& cga, const ClipRect& clip, long long x, long long y, int colour) {
  if (clip.Contains(x, y)) cga.PlotPixel(int(x), int(y), colour);
}

namespace {

// Liang-Barsky: narrows t0..t1 to the part of p + t*d that keeps p within lo..hi.
bool ClipAxis(double p, double d, double lo, double hi, double& t0, double& t1) {
  if (d == 0.0) return p >= lo && p <= hi;
  double a = (lo - p) / d;
  double b = (hi - p) / d;
  if (a > b) std::swap(a, b);
  t0 = std::max(t0, a);
  t1 = std::min(t1, b);
  return t0 <= t1;
}

// The nearest integer, halves to the even one, as nearbyint gives it in the
// usual rounding mode; for values far inside a long long. Without the library
// call, which costs more than the short lines of a detailed drawing.
long long NearestInteger(double value) {
#if defined(__SSE2__)
  return _mm_cvtsd_si64(_mm_set_sd(value));
#else
  return std::llround(std::nearbyint(value));
#endif
}

long long PixelIn(double value, int lo, int hi) {
  return std::clamp<long long>(std::llround(std::nearbyint(value)), lo, hi);
}

}  // namespace

void DrawClippedLine(Cga& cga, const ClipRect& clip, double x1, double y1, double x2, double y2, int colour) {
  if (clip.Empty()) return;
  // Most lines of a detailed drawing are a pixel or two long: when both ends
  // round into the area nothing needs cutting. (An infinite or NaN end fails
  // the size test.)
  if (std::fabs(x1) < 1e6 && std::fabs(y1) < 1e6 && std::fabs(x2) < 1e6 && std::fabs(y2) < 1e6) {
    long long ax = NearestInteger(x1);
    long long ay = NearestInteger(y1);
    long long bx = NearestInteger(x2);
    long long by = NearestInteger(y2);
    if (clip.Contains(ax, ay) && clip.Contains(bx, by)) {
      if (ax == bx && ay == by) {
        cga.PlotPixel(int(ax), int(ay), colour);
      } else {
        DrawLine(cga, int(ax), int(ay), int(bx), int(by), colour);
      }
      return;
    }
  }
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  // Cut the line to the area, widened by half a pixel so that every point that
  // rounds into it stays; both ends then lie inside, and so does every pixel
  // of the line between them.
  double dx = x2 - x1;
  double dy = y2 - y1;
  double t0 = 0.0;
  double t1 = 1.0;
  if (!ClipAxis(x1, dx, clip.left - 0.5, clip.right + 0.5, t0, t1)) return;
  if (!ClipAxis(y1, dy, clip.top - 0.5, clip.bottom + 0.5, t0, t1)) return;
  long long ax = PixelIn(x1 + t0 * dx, clip.left, clip.right);
  long long ay = PixelIn(y1 + t0 * dy, clip.top, clip.bottom);
  long long bx = PixelIn(x1 + t1 * dx, clip.left, clip.right);
  long long by = PixelIn(y1 + t1 * dy, clip.top, clip.bottom);
  DrawLine(cga, int(ax), int(ay), int(bx), int(by), colour);
}

}  // namespace pc
