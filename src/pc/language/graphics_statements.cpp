/*
 * Places each statement's coordinates on the screen and passes them to the line, ellipse and fill
 * routines, clipped to the drawing area. For points, lines, circles and fills, ToScreen applies
 * window and area, the result becomes the last point in turtle_, and rounding waits until drawing.
 * Because turtle_ holds unrounded screen pixels, chained lines gather no rounding error, and
 * changing the area or window leaves the last point in place.
 */
#include "pc/language/graphics_statements.h"

#include <algorithm>
#include <cmath>

#include "pc/language/flood_fill.h"

namespace pc {

namespace {

// Pixel coordinates are held to this before they become integers: far beyond
// the screen, far inside a long long.
constexpr double kFarPixel = 1e12;

long long NearestPixel(double value) {
  // NaN fails value > 0 and so lands at the far negative side, off the screen.
  if (!std::isfinite(value)) return value > 0 ? (long long)kFarPixel : -(long long)kFarPixel;
  return std::llround(std::nearbyint(std::clamp(value, -kFarPixel, kFarPixel)));
}

// Draws the turtle's lines and fills in screen pixels, within the area.
class AreaCanvas : public TurtleCanvas {
 public:
  AreaCanvas(Cga& cga, const ClipRect& clip) : cga_(cga), clip_(clip) {}
  void Line(double x1, double y1, double x2, double y2, int colour) override {
    DrawClippedLine(cga_, clip_, x1, y1, x2, y2, colour);
  }
  void Paint(double x, double y, int paint, int border) override {
    FloodFill(cga_, clip_, NearestPixel(x), NearestPixel(y), paint, border);
  }

 private:
  Cga& cga_;
  // Refers to the caller's rectangle, which must outlive the canvas.
  const ClipRect& clip_;
};

}  // namespace

void Graphics::SetView(int x1, int y1, int x2, int y2, int fill, int border, bool screenCoordinates) {
  view_ = ScreenClip(x1, y1, x2, y2);
  viewRelative_ = !screenCoordinates;
  // An area wholly off the screen stays set but empty, so later drawing is clipped away.
  if (view_.Empty()) return;
  if (fill >= 0) {
    for (int y = view_.top; y <= view_.bottom; ++y) {
      for (int x = view_.left; x <= view_.right; ++x) cga_.PlotPixel(x, y, fill);
    }
  }
  if (border >= 0) {
    // The frame lies outside view_, so it is clipped to the whole screen instead; with the area's
    // left at 0, the left side falls at -1 and is dropped.
    ClipRect screen;
    int left = view_.left - 1;
    int right = view_.right + 1;
    int top = view_.top - 1;
    int bottom = view_.bottom + 1;
    DrawClippedLine(cga_, screen, left, top, right, top, border);
    DrawClippedLine(cga_, screen, left, bottom, right, bottom, border);
    DrawClippedLine(cga_, screen, left, top, left, bottom, border);
    DrawClippedLine(cga_, screen, right, top, right, bottom, border);
  }
  cga_.MarkChanged();
}

void Graphics::ResetView() {
  view_ = ClipRect{};
  viewRelative_ = false;
}

bool Graphics::SetWindow(double x1, double y1, double x2, double y2, bool screenOrientation) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
  // ToScreen divides by both differences, so neither may be zero.
  if (x1 == x2 || y1 == y2) return false;
  windowLeft_ = std::min(x1, x2);
  windowRight_ = std::max(x1, x2);
  // Corners at y 0 and 5 give top 5 and bottom 0, or the reverse with screenOrientation; ToScreen
  // then handles both directions with one formula.
  windowTop_ = screenOrientation ? std::min(y1, y2) : std::max(y1, y2);
  windowBottom_ = screenOrientation ? std::max(y1, y2) : std::min(y1, y2);
  windowed_ = true;
  return true;
}

double Graphics::PixelsPerUnitX() const {
  if (!windowed_) return 1.0;
  return (view_.right - view_.left) / (windowRight_ - windowLeft_);
}

void Graphics::PSet(double x, double y, int colour) {
  ToScreen(x, y, turtle_.x, turtle_.y);
  PlotClipped(cga_, view_, NearestPixel(turtle_.x), NearestPixel(turtle_.y), colour);
  cga_.MarkChanged();
}

void Graphics::LineTo(double x, double y, int colour) {
  double px = 0.0;
  double py = 0.0;
  ToScreen(x, y, px, py);
  // turtle_ is still the line's start here, so it moves only afterwards.
  DrawClippedLine(cga_, view_, turtle_.x, turtle_.y, px, py, colour);
  turtle_.x = px;
  turtle_.y = py;
}

void Graphics::Line(double x1, double y1, double x2, double y2, int colour) {
  ToScreen(x1, y1, turtle_.x, turtle_.y);
  LineTo(x2, y2, colour);
}

void Graphics::Circle(double x, double y, double radius, int colour, double aspect, const ArcSpan& span) {
  double px = 0.0;
  double py = 0.0;
  ToScreen(x, y, px, py);
  double rx = 0.0;
  double ry = 0.0;
  // Only the horizontal scale sizes the circle; the aspect then works on pixels, whatever the
  // window's vertical scale.
  RadiiFromAspect(radius * std::fabs(PixelsPerUnitX()), aspect, rx, ry);
  DrawEllipseArc(cga_, view_, NearestPixel(px), NearestPixel(py), rx, ry, span, colour);
  turtle_.x = px;
  turtle_.y = py;
}

void Graphics::Paint(double x, double y, int paint, int border) {
  ToScreen(x, y, turtle_.x, turtle_.y);
  FloodFill(cga_, view_, NearestPixel(turtle_.x), NearestPixel(turtle_.y), paint, border);
}

ShapeResult Graphics::Draw(const std::string& shape, const ShapeLibrary* library) {
  AreaCanvas canvas(cga_, view_);
  ShapeResult result = RunShape(shape, turtle_, canvas, library);
  cga_.MarkChanged();
  return result;
}

}  // namespace pc
