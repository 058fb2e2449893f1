// make-logo OUT: draws the start-up picture and writes it as a logo file.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "host/screen/psf_font.h"
#include "make_logo/compass_rose.h"
#include "maps/picture_encoder.h"
#include "maps/picture_format.h"
#include "maps/pointer_shapes.h"
#include "pc/devices/cga.h"
#include "pc/language/cga_drawing.h"
#include "pc/memory.h"
#include "tool_arguments.h"
#include "tool_commands.h"
#include "tool_output.h"

namespace {

const char kUsage[] = "make-logo OUT  (OUT \"-\": standard output)";
constexpr char kCommand[] = "make-logo";

constexpr int kLogoWidth = 8 * kMapWindowBytes;  // pixels
constexpr int kLogoHeight = kMapWindowRows;      // pixels
// The shapes are laid out in square units (one unit = one pixel across) and
// squeezed downwards by the height of a pixel, so that they look as drawn.
constexpr double kPixelHeight = 1.0 / pc::kPixelAspect;  // square units: 2.4

const char kTitle[] = "MOVING MAP FOR GPS RECEIVERS";
const char kTagline[] = "SCANNED MAPS  \xfa  COASTLINES  \xfa  CITIES  \xfa  AIRPORTS";

// A point in square units: u across, v down.
struct Point {
  double u;
  double v;
};

using Region = std::function<bool(Point)>;

// The logo is drawn into a screen of its own: the program's own primitives
// and its card's memory layout, with no machine around it.
class LogoScreen {
 public:
  LogoScreen() : cga_(memory_) { cga_.SetMode(pc::ScreenMode::Graphics640x200); }

  pc::Cga& cga() { return cga_; }

  // Calls paint for each pixel whose centre lies in the region, within the
  // box of pixel columns x0..x1 and rows y0..y1.
  void ForEachPixel(int x0, int y0, int x1, int y1, const Region& region,
                    const std::function<void(int, int)>& paint) {
    for (int y = std::max(0, y0); y <= std::min(kLogoHeight - 1, y1); ++y) {
      for (int x = std::max(0, x0); x <= std::min(kLogoWidth - 1, x1); ++x) {
        if (region(Point{x + 0.5, (y + 0.5) * kPixelHeight})) paint(x, y);
      }
    }
  }

  void Fill(const Region& region, int colour) {
    ForEachPixel(0, 0, kLogoWidth - 1, kLogoHeight - 1, region,
                 [&](int x, int y) { cga_.PlotPixel(x, y, colour); });
  }

  // Pixel coordinates of a point in square units.
  static int PixelX(double u) { return int(std::floor(u)); }
  static int PixelY(double v) { return int(std::floor(v / kPixelHeight)); }

  void Line(Point a, Point b, int colour) {
    pc::DrawLine(cga_, PixelX(a.u), PixelY(a.v), PixelX(b.u), PixelY(b.v), colour);
  }

  std::vector<std::uint8_t> Pixels() const {
    std::vector<std::uint8_t> screen;
    cga_.Render(screen);
    screen.resize(std::size_t(kLogoWidth) * kLogoHeight);
    return screen;
  }

 private:
  pc::Memory memory_;
  pc::Cga cga_;
};

// --- regions ---------------------------------------------------------------

Region Box(double u0, double v0, double u1, double v1) {
  return [=](Point p) { return p.u >= u0 && p.u < u1 && p.v >= v0 && p.v < v1; };
}

// A stroke of the given width along the segment from a to b, with flat ends.
Region Stroke(Point a, Point b, double width) {
  return [=](Point p) {
    double du = b.u - a.u;
    double dv = b.v - a.v;
    double length = std::hypot(du, dv);
    double along = ((p.u - a.u) * du + (p.v - a.v) * dv) / length;
    double across = std::fabs((p.u - a.u) * dv - (p.v - a.v) * du) / length;
    return along >= 0 && along <= length && across <= width / 2;
  };
}

// The right half of a ring about centre.
Region RightHalfRing(Point centre, double outer, double inner) {
  return [=](Point p) {
    double r = std::hypot(p.u - centre.u, p.v - centre.v);
    return p.u >= centre.u && r <= outer && r >= inner;
  };
}

Region Union(std::vector<Region> parts) {
  return [parts = std::move(parts)](Point p) {
    return std::any_of(parts.begin(), parts.end(), [&](const Region& part) { return part(p); });
  };
}

Region Within(Region region, Region clip) {
  return [=](Point p) { return clip(p) && region(p); };
}

Region Shifted(Region region, double du, double dv) {
  return [=](Point p) { return region(Point{p.u - du, p.v - dv}); };
}

bool InTriangle(Point p, Point a, Point b, Point c) {
  auto side = [](Point p1, Point p2, Point p3) {
    return (p1.u - p3.u) * (p2.v - p3.v) - (p2.u - p3.u) * (p1.v - p3.v);
  };
  double d1 = side(p, a, b);
  double d2 = side(p, b, c);
  double d3 = side(p, c, a);
  bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

// --- the title -------------------------------------------------------------

constexpr double kLetterHeight = 128;  // square units
constexpr double kLetterWidth = 70;
constexpr double kNarrowWidth = 38;    // the I
constexpr double kStrokeWidth = 21;
constexpr double kLetterGap = 12;

// One letter of the title in its own box, top left at (0, 0).
Region Letter(char letter) {
  const double w = kLetterWidth;
  const double h = kLetterHeight;
  const double t = kStrokeWidth;
  switch (letter) {
    case 'T':
      return Union({Box(0, 0, w, t), Box((w - t) / 2, 0, (w + t) / 2, h)});
    case 'E':
      return Union({Box(0, 0, t, h), Box(0, 0, w - 4, t), Box(0, (h - t) / 2, w - 14, (h + t) / 2),
                    Box(0, h - t, w - 4, h)});
    case 'R': {
      const double bowlBottom = h * 0.56;
      const double radius = bowlBottom / 2;
      const double bowlRight = w - radius;
      return Union({Box(0, 0, t, h), Box(0, 0, bowlRight, t), Box(0, bowlBottom - t, bowlRight, bowlBottom),
                    RightHalfRing(Point{bowlRight, radius}, radius, radius - t),
                    Within(Stroke(Point{bowlRight - 14, bowlBottom - t / 2}, Point{w - 6, h + 10}, t * 1.1),
                           Box(0, 0, w, h))});
    }
    case 'I':
      return Union({Box(0, 0, kNarrowWidth, t), Box(0, h - t, kNarrowWidth, h),
                    Box((kNarrowWidth - t) / 2, 0, (kNarrowWidth + t) / 2, h)});
    case 'X':
      return Within(Union({Stroke(Point{-4, -6}, Point{w + 4, h + 6}, t * 1.15),
                           Stroke(Point{w + 4, -6}, Point{-4, h + 6}, t * 1.15)}),
                    Box(0, 0, w, h));
    default:
      return [](Point) { return false; };
  }
}

double LetterWidth(char letter) { return letter == 'I' ? kNarrowWidth : kLetterWidth; }

double WordWidth(const std::string& word) {
  double width = 0;
  for (char letter : word) width += LetterWidth(letter) + kLetterGap;
  return width - kLetterGap;
}

// The title in solid letters over a dithered shadow, so that the letters seem
// to stand off the page.
void DrawTitle(LogoScreen& screen, const std::string& word, Point topLeft) {
  std::vector<Region> letters;
  double u = topLeft.u;
  for (char letter : word) {
    letters.push_back(Shifted(Letter(letter), u, topLeft.v));
    u += LetterWidth(letter) + kLetterGap;
  }
  Region title = Union(letters);
  Region shadow = Shifted(title, 7, 9);
  screen.ForEachPixel(0, 0, kLogoWidth - 1, kLogoHeight - 1, shadow, [&](int x, int y) {
    if ((x + y) % 2 == 0) screen.cga().PlotPixel(x, y, 1);
  });
  // A dark rim keeps each letter apart from its shadow.
  Region rim = Union({Shifted(title, -2, 0), Shifted(title, 2, 0), Shifted(title, 0, -3), Shifted(title, 0, 3)});
  screen.Fill(rim, 0);
  screen.Fill(title, 1);
}

// --- the compass rose ------------------------------------------------------

// A shape of the rose, whose centre is (0, 0), moved to `centre`.
Point Placed(Point centre, RosePoint point) { return Point{centre.u + point.u, centre.v + point.v}; }

void DrawRosePoint(LogoScreen& screen, Point centre, const RoseKite& kite) {
  Point tip = Placed(centre, kite.tip);
  Point left = Placed(centre, kite.left);
  Point right = Placed(centre, kite.right);
  screen.Fill([=](Point p) { return InTriangle(p, centre, left, tip); }, 1);
  screen.Fill([=](Point p) { return InTriangle(p, centre, right, tip); }, 0);
  screen.Line(centre, tip, 1);
  screen.Line(tip, right, 1);
  screen.Line(right, centre, 1);
  screen.Line(left, tip, 1);
}

void DrawCompassRose(LogoScreen& screen, Point centre, double radius) {
  pc::Cga& cga = screen.cga();
  int cx = LogoScreen::PixelX(centre.u);
  int cy = LogoScreen::PixelY(centre.v);
  const CompassRoseShape rose = CompassRose(radius);
  for (double ring : rose.rings) pc::DrawCircle(cga, cx, cy, int(ring), 1);
  for (const RoseTick& tick : rose.ticks) screen.Line(Placed(centre, tick.inner), Placed(centre, tick.outer), 1);
  for (const RoseKite& kite : rose.kites) DrawRosePoint(screen, centre, kite);
  pc::DrawCircle(cga, cx, cy, int(rose.hubRadius), 1);
  pc::DrawCircle(cga, cx, cy, int(rose.hubDotRadius), 0);
}

// --- text ------------------------------------------------------------------

// Writes PC text with the 8x8 screen font, each pixel `stretch` pixels wide,
// starting at pixel (x, y), one glyph every `advance` pixels.
void DrawText(LogoScreen& screen, const host::PcFont8x8& font, const std::string& text, int x, int y,
              int stretch, int advance) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto code = static_cast<unsigned char>(text[i]);
    for (int row = 0; row < 8; ++row) {
      std::uint8_t bits = font[code * 8 + row];
      for (int bit = 0; bit < 8; ++bit) {
        int colour = (bits >> (7 - bit)) & 1;
        for (int s = 0; s < stretch; ++s) {
          screen.cga().PlotPixel(x + int(i) * advance + bit * stretch + s, y + row, colour);
        }
      }
    }
  }
}

int TextWidth(const std::string& text, int stretch, int advance) {
  return text.empty() ? 0 : int(text.size() - 1) * advance + 8 * stretch;
}

// --- the trip --------------------------------------------------------------

// A dotted trip across the foot of the picture, with the trace marks the
// display leaves behind and the default pointer at its end.
void DrawTrip(LogoScreen& screen, int fromX, int toX, int baseY) {
  pc::Cga& cga = screen.cga();
  auto trackY = [&](double x) {
    double t = (x - fromX) / (toX - fromX);
    return baseY + 9.0 * std::sin(t * 2.2 * std::numbers::pi + 0.6) - 6.0 * t;
  };
  for (int x = fromX; x <= toX; x += 4) {
    cga.PlotPixel(x, int(std::lround(trackY(x))), 1);
    cga.PlotPixel(x + 1, int(std::lround(trackY(x + 1))), 1);
  }
  for (int x = fromX; x < toX - 20; x += 48) {
    pc::DrawCircle(cga, x, int(std::lround(trackY(x))), 3, 1);
  }
  std::int16_t hotSpotColumn = 1;
  std::int16_t hotSpotRow = 1;
  std::string bitmap;
  BuildPointerShape(hotSpotColumn, hotSpotRow, bitmap, 5);
  int left = toX - hotSpotColumn + 1;
  int top = int(std::lround(trackY(toX))) - hotSpotRow + 1;
  for (int row = 0; row < kPointerSide; ++row) {
    for (int column = 0; column < kPointerSide; ++column) {
      char cell = bitmap[std::size_t(row * kPointerSide + column)];
      if (cell == '9') break;
      if (cell == '0') cga.PlotPixel(left + column, top + row, 1);
    }
  }
}

// --- the whole picture -------------------------------------------------------

std::vector<std::uint8_t> DrawLogo(const host::PcFont8x8& font) {
  LogoScreen screen;
  const std::string word = "TERRIX";
  const int titleStretch = 2;
  const int titleAdvance = 16;
  int titleTextWidth = TextWidth(kTitle, titleStretch, titleAdvance);
  double wordWidth = WordWidth(word);
  double blockWidth = std::max<double>(wordWidth, titleTextWidth);
  double blockLeft = kLogoWidth - 18 - blockWidth;
  double wordLeft = blockLeft + (blockWidth - wordWidth) / 2;
  const double wordTop = 12 * kPixelHeight;

  DrawTitle(screen, word, Point{wordLeft, wordTop});
  int wordBottom = LogoScreen::PixelY(wordTop + kLetterHeight);
  int ruleY = wordBottom + 10;
  int blockX0 = int(blockLeft);
  int blockX1 = int(blockLeft + blockWidth);
  pc::DrawLine(screen.cga(), blockX0, ruleY, blockX1, ruleY, 1);
  pc::DrawLine(screen.cga(), blockX0, ruleY + 2, blockX1, ruleY + 2, 1);
  int titleX = blockX0 + (int(blockWidth) - titleTextWidth) / 2;
  DrawText(screen, font, kTitle, titleX, ruleY + 9, titleStretch, titleAdvance);
  int taglineWidth = TextWidth(kTagline, 1, 8);
  DrawText(screen, font, kTagline, blockX0 + (int(blockWidth) - taglineWidth) / 2, ruleY + 24, 1, 8);

  const double roseRadius = 82;  // square units across
  Point roseCentre{blockLeft / 2, (ruleY - 8) * kPixelHeight};
  DrawCompassRose(screen, roseCentre, roseRadius);
  int northX = LogoScreen::PixelX(roseCentre.u) - 3;
  int northY = LogoScreen::PixelY(roseCentre.v - roseRadius) - 11;
  DrawText(screen, font, "N", northX, northY, 1, 8);

  DrawTrip(screen, 40, kLogoWidth - 40, kLogoHeight - 30);
  return screen.Pixels();
}

}  // namespace

namespace {

// The command line: where the logo goes.
struct MakeLogoOptions {
  std::string output;
};

bool ParseMakeLogoOptions(int argc, char** argv, MakeLogoOptions& options, std::string& error) {
  tool_arguments::ArgumentReader arguments(argc, argv);
  bool haveOutput = false;
  while (arguments.Next()) {
    if (arguments.IsOperand() && !haveOutput) {
      options.output = arguments.Current();
      haveOutput = true;
    } else {
      arguments.Unknown();
    }
  }
  if (!arguments.failed() && !haveOutput) arguments.Fail("needs the logo file to write");
  return arguments.Finish(error);
}

}  // namespace

int RunMakeLogoCommand(int argc, char** argv) {
  MakeLogoOptions options;
  std::string error;
  if (!ParseMakeLogoOptions(argc, argv, options, error)) return tool_arguments::UsageError(kCommand, kUsage, error);
  std::string fontPath = host::FindDefaultFontPath();
  std::optional<host::PcFont8x8> font;
  if (!fontPath.empty()) font = host::LoadPcFont8x8(fontPath);
  if (!font) return tool_arguments::Failure(kCommand, "no 8x8 console font found (set TERRIX_FONT)");
  std::string text = EncodeLogo(DrawLogo(*font), kLogoWidth, kLogoHeight);
  return WriteToolOutput(kCommand, options.output.c_str(), text) ? tool_arguments::kSucceeded : tool_arguments::kFailed;
}

namespace {
// One line for each operand, in --help.
const char kArguments[] =
    "  OUT        the logo picture file to write (LOGO.SYS; \"-\": standard output), drawn with the\n"
    "             8x8 console font (TERRIX_FONT names another)\n";

const ToolCommandRegistration kMakeLogoRegistration{"make-logo", kUsage, RunMakeLogoCommand, kArguments};
}  // namespace
