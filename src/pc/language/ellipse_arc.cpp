#include "pc/language/ellipse_arc.h"

#include <algorithm>
#include <cmath>

namespace pc {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Radii beyond this are held to it: far more than any screen, and still exact
// enough in a double to round pixel offsets.
constexpr double kMaxRadius = 1e9;  // pixels

double NormalisedAngle(double angle) {
  double a = std::fmod(angle, kTwoPi);
  if (a < 0.0) a += kTwoPi;
  return a;
}

bool InSpan(const ArcSpan& span, double angle) {
  if (span.whole) return true;
  double start = NormalisedAngle(span.start);
  double end = NormalisedAngle(span.end);
  double a = NormalisedAngle(angle);
  if (start <= end) return a >= start && a <= end;
  return a >= start || a <= end;
}

}  // namespace

void RadiiFromAspect(double radius, double aspect, double& rx, double& ry) {
  if (!std::isfinite(aspect) || aspect < 0.0) aspect = 0.0;
  if (aspect <= 1.0) {
    rx = radius;
    ry = radius * aspect;
  } else {
    ry = radius;
    rx = radius / aspect;
  }
}

void DrawEllipseArc(Cga& cga, const ClipRect& clip, long long cx, long long cy, double rx, double ry,
                    const ArcSpan& span, int colour) {
  if (clip.Empty()) return;
  if (!std::isfinite(rx) || !std::isfinite(ry) || rx < 0.0 || ry < 0.0) return;
  if (!span.whole && (!std::isfinite(span.start) || !std::isfinite(span.end))) return;
  rx = std::min(rx, kMaxRadius);
  ry = std::min(ry, kMaxRadius);
  auto plotAt = [&](long long dx, long long dy) {
    // Screen y grows downwards; the angle is measured with y upwards.
    double angle = std::atan2(ry > 0.0 ? -double(dy) / ry : 0.0, rx > 0.0 ? double(dx) / rx : 0.0);
    if (InSpan(span, angle)) PlotClipped(cga, clip, cx + dx, cy + dy, colour);
  };
  // One point per column where the outline is flat and one per row where it is
  // steep, so every step to the next outline pixel is at most one pixel each way;
  // only the columns and rows inside the clip are walked.
  auto walk = [&](long long first, long long last, double along, double across, bool columns) {
    for (long long d = first; d <= last; ++d) {
      double t = along > 0.0 ? double(d) / along : 0.0;
      long long other = std::llround(across * std::sqrt(std::max(0.0, 1.0 - t * t)));
      if (columns) {
        plotAt(d, other);
        plotAt(d, -other);
      } else {
        plotAt(other, d);
        plotAt(-other, d);
      }
    }
  };
  long long rxWhole = std::llround(rx);
  long long ryWhole = std::llround(ry);
  walk(std::max(-rxWhole, clip.left - cx), std::min(rxWhole, clip.right - cx), rx, ry, true);
  walk(std::max(-ryWhole, clip.top - cy), std::min(ryWhole, clip.bottom - cy), ry, rx, false);
  if (!span.whole) {
    // The ends themselves always show, also for an arc too short to hold a pixel
    // of the outline walk, and the radius lines run to them.
    const double ends[2] = {span.start, span.end};
    const bool radius[2] = {span.startRadius, span.endRadius};
    for (int i = 0; i < 2; ++i) {
      double ex = double(cx) + rx * std::cos(ends[i]);
      double ey = double(cy) - ry * std::sin(ends[i]);
      if (radius[i]) {
        DrawClippedLine(cga, clip, double(cx), double(cy), ex, ey, colour);
      } else {
        PlotClipped(cga, clip, std::llround(std::nearbyint(ex)), std::llround(std::nearbyint(ey)), colour);
      }
    }
  }
  cga.MarkChanged();
}

}  // namespace pc
