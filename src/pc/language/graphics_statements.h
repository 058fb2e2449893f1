#pragma once
#include <string>

#include "pc/devices/cga.h"
#include "pc/language/clip_rect.h"
#include "pc/language/ellipse_arc.h"
#include "pc/language/turtle_shapes.h"

namespace pc {

// The graphics statements of the 640x200 screen with the state they share: the
// drawing area (a viewport that clips everything drawn), a real-valued window
// mapped onto it, and the turtle, whose pen is also the last point a statement
// reached. Coordinates are the usual ones of these statements: without a window
// pixels of the drawing area (counted from its top left corner unless the area
// was set in screen coordinates), with a window the window's real values.
class Graphics {
 public:
  explicit Graphics(Cga& cga) : cga_(cga) {}

  Cga& cga() { return cga_; }

  // The drawing area between two pixel corners in any order (cut to the screen).
  // fill >= 0 paints it with that colour; border >= 0 draws a frame in that
  // colour just outside it, where the screen has room. With screenCoordinates,
  // coordinates stay screen pixels and the area only clips.
  void SetView(int x1, int y1, int x2, int y2, int fill = -1, int border = -1, bool screenCoordinates = false);
  // The whole screen, in screen pixels.
  void ResetView();
  const ClipRect& view() const { return view_; }

  // A window of real coordinates laid over the drawing area: x1..x2 across its
  // pixel columns, y1..y2 over its rows with the smaller y at the bottom (or at
  // the top with screenOrientation). Corners in any order; a window of no width
  // or height is refused (false) and the old one kept.
  bool SetWindow(double x1, double y1, double x2, double y2, bool screenOrientation = false);
  void ResetWindow() { windowed_ = false; }

  // A coordinate of the statements as a screen pixel (real; not rounded).
  void ToScreen(double x, double y, double& px, double& py) const {
    if (windowed_) {
      px = view_.left + (x - windowLeft_) * (view_.right - view_.left) / (windowRight_ - windowLeft_);
      py = view_.top + (y - windowTop_) * (view_.bottom - view_.top) / (windowBottom_ - windowTop_);
    } else if (viewRelative_) {
      px = view_.left + x;
      py = view_.top + y;
    } else {
      px = x;
      py = y;
    }
  }
  // Horizontal pixels per window unit (1 without a window).
  double PixelsPerUnitX() const;

  void PSet(double x, double y, int colour);
  // A line from the last point.
  void LineTo(double x, double y, int colour);
  void Line(double x1, double y1, double x2, double y2, int colour);
  // An ellipse of the given radius (window units along x) and aspect, or an arc
  // of it (span angles in radians).
  void Circle(double x, double y, double radius, int colour, double aspect = kPixelAspect,
              const ArcSpan& span = ArcSpan{});
  // Fills from (x, y) with paint up to the border colour, within the area.
  void Paint(double x, double y, int paint, int border);
  // Runs a shape of the turtle language from the last point, in screen pixels
  // held to the area.
  ShapeResult Draw(const std::string& shape, const ShapeLibrary* library = nullptr);

  TurtleState& turtle() { return turtle_; }

 private:
  Cga& cga_;
  ClipRect view_;
  bool viewRelative_ = false;
  bool windowed_ = false;
  double windowLeft_ = 0.0;
  double windowRight_ = 0.0;
  double windowTop_ = 0.0;     // the y at the area's top row
  double windowBottom_ = 0.0;  // the y at its bottom row
  TurtleState turtle_;
};

// The graphics statements of the current machine, made on first use and kept
// for the machine's life.
Graphics& CurrentGraphics();

}  // namespace pc
