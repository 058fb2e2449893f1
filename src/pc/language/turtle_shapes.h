#pragma once
#include <map>
#include <string>

#include "pc/devices/cga.h"

namespace pc {

// The turtle of the shape language: where the pen is (pixels, reals so that
// turned moves do not gather rounding), its colour, scale and turn angle. It
// keeps them from one shape to the next.
struct TurtleState {
  double x = 0.0;
  double y = 0.0;
  int colour = 1;
  int scale = 4;  // a unit is scale/4 pixels
  int angle = 0;  // degrees counterclockwise, -360 to 360
  // Vertical pixel size over horizontal of the screen. A turned move is turned
  // as it looks on the monitor, so a shape keeps its form at every angle; at
  // angle 0 a unit is scale/4 pixels both ways.
  double aspect = kPixelAspect;
};

// What a shape draws on.
class TurtleCanvas {
 public:
  virtual ~TurtleCanvas() = default;
  virtual void Line(double x1, double y1, double x2, double y2, int colour) = 0;
  virtual void Paint(double x, double y, int paint, int border) = 0;
};

// Named shapes that "X name;" may run.
using ShapeLibrary = std::map<std::string, std::string>;

enum class ShapeResult {
  kDone,
  kMalformed,  // an unknown command, a missing or out-of-range number, an unknown sub-shape
  kTooDeep,    // sub-shapes nested deeper than kMaxShapeDepth (a shape that runs itself)
  kTooLong,    // more than kMaxShapeCommands commands in all
};
inline constexpr int kMaxShapeDepth = 8;
inline constexpr long kMaxShapeCommands = 10000;  // each may be a fill of the whole screen

// Runs a shape, read from the left, letters in either case; blanks and ";"
// between commands are skipped:
//   U n, D n, L n, R n       move up, down, left, right by n units (1 when no n)
//   E n, F n, G n, H n       diagonally up-right, down-right, down-left, up-left
//   B                        the next move does not draw
//   C n                      colour n (0 or 1)
//   P f,b                    fill from the pen with colour f up to colour b
//   S n                      scale: a unit is n/4 pixels (1 to 255)
//   TA n                     every later move turned by n degrees counterclockwise (-360 to 360)
//   X name;                  runs the shape of that name from library
// Moves take an optional sign. A malformed command stops the shape there: what
// came before it stays drawn and the turtle keeps its state.
ShapeResult RunShape(const std::string& shape, TurtleState& turtle, TurtleCanvas& canvas,
                     const ShapeLibrary* library = nullptr);

}  // namespace pc
