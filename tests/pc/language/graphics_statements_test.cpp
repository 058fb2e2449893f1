// The graphics statements beyond lines and circles: ellipses and arcs, flood
// fill, the turtle's shape language, the clipped drawing area and its window.
#include "pc/language/graphics_statements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pc/devices/cga.h"
#include "pc/language/ellipse_arc.h"
#include "pc/language/flood_fill.h"
#include "pc/memory.h"
#include "pc/language/turtle_shapes.h"

namespace {

using Pixel = std::pair<int, int>;
constexpr double kPi = 3.141592653589793;

// The base of the graphics tests. googletest builds a new fixture object for each test, so each
// one starts with its own memory, adapter and turtle, and nothing drawn in one test shows up in
// another.
class GraphicsTest : public ::testing::Test {
 protected:
  GraphicsTest() : cga(memory), graphics(cga) { cga.SetMode(pc::ScreenMode::Graphics640x200); }

  // Scans the whole screen through the adapter instead of asking the drawing code, so a stray
  // pixel anywhere is found. A set makes drawing order and double plotting irrelevant: two figures
  // are equal when they light the same pixels.
  std::set<Pixel> Lit() const {
    std::set<Pixel> lit;
    for (int y = 0; y < pc::kScreenHeight; ++y) {
      for (int x = 0; x < pc::kScreenWidth; ++x) {
        if (cga.PixelAt(x, y)) lit.insert({x, y});
      }
    }
    return lit;
  }
  // Lit pixels outside the rectangle (corners included).
  int LitOutside(int left, int top, int right, int bottom) const {
    int count = 0;
    for (const Pixel& p : Lit()) count += (p.first < left || p.first > right || p.second < top || p.second > bottom);
    return count;
  }
  // Only the first side names both its ends; each LineTo goes on from where the line before it
  // ended, so the order of the four calls matters. The last one returns to the first corner, which
  // closes the outline for the fill tests.
  void Rectangle(int left, int top, int right, int bottom, int colour) {
    graphics.Line(left, top, right, top, colour);
    graphics.LineTo(right, bottom, colour);
    graphics.LineTo(left, bottom, colour);
    graphics.LineTo(left, top, colour);
  }

  // The order of these three matters: members are constructed in the order of their declaration,
  // and cga is built on memory and graphics on cga.
  pc::Memory memory;
  pc::Cga cga;
  pc::Graphics graphics;
};

// --- ellipses and arcs ---

TEST_F(GraphicsTest, EllipseOutlineFollowsItsRadiiWithoutGaps) {
  pc::ClipRect screen;
  // The vertical radius is 40 * 5 / 12 = 16.67 rows, which looks like a circle on a screen whose
  // rows are 12/5 as tall as its columns are wide.
  pc::DrawEllipseArc(cga, screen, 300, 100, 40.0, 40.0 * 5.0 / 12.0, pc::ArcSpan{}, 1);
  std::set<Pixel> lit = Lit();
  ASSERT_FALSE(lit.empty());
  for (const Pixel& p : lit) {
    double dx = (p.first - 300) / 40.0;
    double dy = (p.second - 100) / (40.0 * 5.0 / 12.0);
    double radial = std::sqrt(dx * dx + dy * dy);
    // Each pixel is scaled back to the unit circle. The tolerance of 0.08 is 1.3 rows at the top
    // and 3.2 columns at the sides, room for rounding to whole pixels but not for a stray point.
    EXPECT_NEAR(radial, 1.0, 0.08) << p.first << "," << p.second;
  }
  // Every outline pixel touches another one (the walk leaves no gap).
  for (const Pixel& p : lit) {
    int neighbours = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      // The test (dx || dy) leaves out the pixel itself. In a closed outline each pixel has one
      // neighbour on either side, while a loose end would count only one.
      for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && lit.count({p.first + dx, p.second + dy});
    }
    EXPECT_GE(neighbours, 2) << p.first << "," << p.second;
  }
  // The extreme points after rounding: 300 - 40 and 300 + 40 across, 100 - 16.67 = 83.33 giving
  // row 83, and 100 + 16.67 = 116.67 giving row 117.
  EXPECT_TRUE(lit.count({340, 100}) && lit.count({260, 100}) && lit.count({300, 83}) && lit.count({300, 117}));
}

// Angles are in radians and run counterclockwise from the right: 0 is the right end, pi/2 the top,
// pi the left end and 1.5 pi the bottom.
struct ArcCase {
  const char* what;
  double start, end;
  bool right, top, left, bottom;  // which of the four extreme points the arc holds
};

class ArcTest : public GraphicsTest, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(ArcTest, DrawsOnlyItsPartOfTheEllipse) {
  const ArcCase& c = GetParam();
  pc::ArcSpan span;
  // A default ArcSpan stands for the whole ellipse, so this flag has to be cleared for start and
  // end to count.
  span.whole = false;
  span.start = c.start;
  span.end = c.end;
  pc::DrawEllipseArc(cga, pc::ClipRect{}, 300, 100, 60.0, 25.0, span, 1);
  // The extreme points lie at 300 +- 60 and 100 +- 25. The arc is drawn in colour 1, so a flag
  // turned into an int is the very pixel value expected there.
  EXPECT_EQ(cga.PixelAt(360, 100), int(c.right)) << c.what;
  EXPECT_EQ(cga.PixelAt(300, 75), int(c.top)) << c.what;
  EXPECT_EQ(cga.PixelAt(240, 100), int(c.left)) << c.what;
  EXPECT_EQ(cga.PixelAt(300, 125), int(c.bottom)) << c.what;
  EXPECT_EQ(cga.PixelAt(300, 100), 0) << c.what << ": no radius line was asked for";
}

// A start beyond the end means that the arc passes through angle 0: from 1.5 pi to 0.5 pi it goes
// bottom, right, top and leaves out the left. Equal angles give one point and not a full turn.
INSTANTIATE_TEST_SUITE_P(
    Spans, ArcTest,
    ::testing::Values(ArcCase{"first quarter", 0.0, kPi / 2, true, true, false, false},
                      ArcCase{"upper half", 0.0, kPi, true, true, true, false},
                      ArcCase{"through angle 0", 1.5 * kPi, 0.5 * kPi, true, true, false, true},
                      ArcCase{"a single point", kPi, kPi, false, false, true, false}));

// Both radius lines are asked for at the same angle, pi/2, so they fall on each other. What
// remains is one vertical line from the top of the ellipse at row 75 to the centre at row 100,
// both ends lit, 26 pixels in all.
TEST_F(GraphicsTest, RadiusLineOfAnArcOfNoLengthRunsFromTheCentre) {
  pc::ArcSpan cut;
  cut.whole = false;
  cut.start = cut.end = kPi / 2;
  cut.startRadius = cut.endRadius = true;
  pc::DrawEllipseArc(cga, pc::ClipRect{}, 300, 100, 60.0, 25.0, cut, 1);
  std::set<Pixel> lit = Lit();
  std::set<Pixel> expected;
  for (int y = 75; y <= 100; ++y) expected.insert({300, y});
  EXPECT_EQ(lit, expected);
}

// The top of the ellipse lies at 100 + 1e9 - (1e9 + 30) = row 70, inside the clip, and with so
// wide a radius the curve is practically flat there. Walking the outline from end to end would
// never finish in reasonable time.
TEST_F(GraphicsTest, HugeEllipseIsClippedAndCostsOnlyTheClip) {
  pc::ClipRect clip{100, 50, 200, 150};
  // A billion pixels across, centred far off: only its part in the clip is walked.
  pc::DrawEllipseArc(cga, clip, 150, 100 + 1000000000LL, 1e12, 1e9 + 30, pc::ArcSpan{}, 1);
  EXPECT_EQ(LitOutside(100, 50, 200, 150), 0);
  EXPECT_FALSE(Lit().empty());
  // A radius that is not a number or is negative must neither hang the walk nor light anything
  // outside the clip. What such a call does inside the clip is left open here.
  pc::DrawEllipseArc(cga, clip, 150, 100, std::nan(""), 10.0, pc::ArcSpan{}, 1);
  pc::DrawEllipseArc(cga, clip, 150, 100, -5.0, 10.0, pc::ArcSpan{}, 1);
  EXPECT_EQ(LitOutside(100, 50, 200, 150), 0);
}

// --- flood fill ---

TEST_F(GraphicsTest, FillStopsAtTheBorderColour) {
  Rectangle(100, 50, 140, 80, 1);
  pc::FloodFill(cga, pc::ClipRect{}, 120, 60, 1, 1);
  // Both edges count: columns 100 to 140 are 41 and rows 50 to 80 are 31. The border has the
  // fill's own colour, so it belongs to the lit block.
  EXPECT_EQ(int(Lit().size()), 41 * 31);
  EXPECT_EQ(LitOutside(100, 50, 140, 80), 0);
}

TEST_F(GraphicsTest, FillThroughAGapIsHeldToTheClip) {
  Rectangle(100, 50, 140, 80, 1);
  cga.PlotPixel(140, 60, 0);  // a gap in the right side
  pc::ClipRect clip{90, 40, 200, 90};
  pc::FloodFill(cga, clip, 120, 60, 1, 1);
  EXPECT_EQ(LitOutside(90, 40, 200, 90), 0);
  // The clip includes its own corner. To get there the fill has to leave through the gap and
  // spread around the outside of the rectangle, so this pixel proves that it did leak.
  EXPECT_EQ(cga.PixelAt(200, 90), 1);
  EXPECT_EQ(cga.PixelAt(201, 91), 0);
}

// Three starting points that must do nothing: a pixel of the border itself, a point inside the
// rectangle but outside the clip, and a point that is not on the screen at all.
TEST_F(GraphicsTest, FillStartingOnTheBorderOrOutsideTheClipPaintsNothing) {
  Rectangle(100, 50, 140, 80, 1);
  std::set<Pixel> before = Lit();
  pc::FloodFill(cga, pc::ClipRect{}, 100, 60, 1, 1);
  pc::FloodFill(cga, pc::ClipRect{0, 0, 50, 50}, 120, 60, 1, 1);
  pc::FloodFill(cga, pc::ClipRect{}, -5, 1000000, 1, 1);
  EXPECT_EQ(Lit(), before);
}

TEST_F(GraphicsTest, FillInTheBorderColourErasesALitArea) {
  // A lit block on a dark screen, painted dark up to dark: what erases a drawn arrow.
  for (int y = 60; y <= 70; ++y) graphics.Line(100, y, 130, y, 1);
  cga.PlotPixel(300, 100, 1);  // not connected: stays
  // Colour 0 is both paint and border here. The fill therefore runs over lit pixels and stops at
  // dark ones, and the dark gap keeps it from reaching the lone pixel at (300, 100).
  pc::FloodFill(cga, pc::ClipRect{}, 110, 65, 0, 0);
  EXPECT_EQ(Lit(), (std::set<Pixel>{{300, 100}}));
}

// --- the turtle ---

struct ShapeCase {
  const char* shape;
  std::vector<Pixel> lit;  // exactly these pixels, from a pen at (100, 100) at scale 4
  double endX, endY;
};

class ShapeTest : public GraphicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, DrawsItsMovesAndEndsWhereTheyLead) {
  const ShapeCase& c = GetParam();
  // Plotting in colour 0 puts the pen at the start without lighting anything, so every lit pixel
  // comes from the shape. It does not change the turtle's own colour: the shapes that set none
  // still draw lit lines.
  graphics.PSet(100, 100, 0);
  EXPECT_EQ(graphics.Draw(c.shape), pc::ShapeResult::kDone) << c.shape;
  EXPECT_EQ(Lit(), std::set<Pixel>(c.lit.begin(), c.lit.end())) << c.shape;
  EXPECT_NEAR(graphics.turtle().x, c.endX, 1e-9) << c.shape;
  EXPECT_NEAR(graphics.turtle().y, c.endY, 1e-9) << c.shape;
}

// A unit is scale / 4 pixels, so S8R1 goes two columns. A missing count means 1, a negative one
// goes backwards, and B moves without drawing. C0R5 draws unseen to 105, BR1 goes to 106, and only
// C1R1 shows. TA-90R2 turns right into down: two columns are 2 * 5 / 12 = 0.83 rows, so the turtle
// ends at 100.83 and the line is plotted down to row 101.
INSTANTIATE_TEST_SUITE_P(
    Moves, ShapeTest,
    ::testing::Values(
        ShapeCase{"R3", {{100, 100}, {101, 100}, {102, 100}, {103, 100}}, 103, 100},
        ShapeCase{"u2 l1", {{100, 100}, {100, 99}, {100, 98}, {99, 98}}, 99, 98},
        ShapeCase{"BD2R1", {{100, 102}, {101, 102}}, 101, 102},
        ShapeCase{"E2", {{100, 100}, {101, 99}, {102, 98}}, 102, 98},
        ShapeCase{"F1G1H1", {{100, 100}, {101, 101}, {100, 102}, {99, 101}}, 99, 101},
        ShapeCase{"S8R1", {{100, 100}, {101, 100}, {102, 100}}, 102, 100},
        ShapeCase{"C0R5BR1C1R1", {{106, 100}, {107, 100}}, 107, 100},
        ShapeCase{"R", {{100, 100}, {101, 100}}, 101, 100},
        ShapeCase{"R-2", {{100, 100}, {99, 100}, {98, 100}}, 98, 100},
        ShapeCase{"TA180U3", {{100, 100}, {100, 101}, {100, 102}, {100, 103}}, 100, 103},
        ShapeCase{"TA-90R2", {{100, 100}, {100, 101}}, 100, 100 + 2 * 5.0 / 12.0}));

TEST_F(GraphicsTest, TurnedMovesKeepTheirLengthAsTheyLook) {
  // Up by 10 turned a quarter counterclockwise goes left by 10 as it looks:
  // 24 pixel columns, as one row is 12/5 times as tall as a column is wide.
  graphics.PSet(300, 100, 0);
  graphics.Draw("TA90U10");
  EXPECT_NEAR(graphics.turtle().x, 276.0, 1e-9);
  EXPECT_NEAR(graphics.turtle().y, 100.0, 1e-9);
}

TEST_F(GraphicsTest, TurtleKeepsPositionAngleColourAndScaleBetweenShapes) {
  graphics.PSet(100, 100, 0);
  graphics.Draw("S8TA180C0");
  graphics.Draw("D2");
  EXPECT_NEAR(graphics.turtle().x, 100.0, 1e-9);
  // The second shape sets nothing itself. Scale 8 makes D2 four rows long and the half turn sends
  // it up, so it ends at 100 - 4 = 96.
  EXPECT_NEAR(graphics.turtle().y, 96.0, 1e-9);
  EXPECT_EQ(graphics.turtle().angle, 180);
  EXPECT_EQ(graphics.turtle().scale, 8);
  EXPECT_TRUE(Lit().empty()) << "drawn in colour 0";
}

TEST_F(GraphicsTest, PaintCommandFillsAClosedShape) {
  graphics.PSet(100, 100, 0);
  // The four sides come back to (100, 100), and BF2 then steps unseen to (102, 102). Without that
  // step the paint would start on the border and do nothing. The result is the full block from 100
  // to 110 each way.
  EXPECT_EQ(graphics.Draw("C1R10D10L10U10BF2P1,1"), pc::ShapeResult::kDone);
  EXPECT_EQ(int(Lit().size()), 11 * 11);
}

struct MalformedCase {
  const char* shape;
  pc::ShapeResult result;
};

class MalformedShapeTest : public GraphicsTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedShapeTest, StopsWhereTheShapeGoesWrongAndKeepsWhatCameBefore) {
  const MalformedCase& c = GetParam();
  // SELF runs itself, while TWICE and LOOP run each other two times over, so neither nesting has
  // an end. SELF draws R1 before it runs itself again, which is why even the case without a
  // leading R1 lights (101, 100).
  pc::ShapeLibrary library{{"BOX", "R2D2L2U2"}, {"SELF", "R1XSELF;"}, {"TWICE", "XLOOP;XLOOP;"},
                           {"LOOP", "XTWICE;XTWICE;"}};
  graphics.PSet(100, 100, 0);
  EXPECT_EQ(graphics.Draw(c.shape, &library), c.result) << c.shape;
  EXPECT_TRUE(Lit().count({101, 100})) << c.shape << ": the move before the fault stays";
  EXPECT_FALSE(Lit().count({100, 90})) << c.shape << ": nothing after it is drawn";
}

// In order: an unknown letter, a colour that two-colour mode lacks, a missing number, scales on
// either side of 1 to 255, an angle over 360, T without its A, a count that is too large, P
// without its second number, and a sub-shape with an unknown or empty name. The last two are well
// formed but never stop nesting, and so have a result of their own.
INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedShapeTest,
    ::testing::Values(MalformedCase{"R1QU10", pc::ShapeResult::kMalformed},
                      MalformedCase{"R1C2U10", pc::ShapeResult::kMalformed},
                      MalformedCase{"R1C", pc::ShapeResult::kMalformed},
                      MalformedCase{"R1S0U10", pc::ShapeResult::kMalformed},
                      MalformedCase{"R1S256U10", pc::ShapeResult::kMalformed},
                      MalformedCase{"R1TA361U10", pc::ShapeResult::kMalformed},
                      MalformedCase{"R1T90U10", pc::ShapeResult::kMalformed},
                      MalformedCase{"R1U99999", pc::ShapeResult::kMalformed},
                      MalformedCase{"R1P1U10", pc::ShapeResult::kMalformed},
                      MalformedCase{"R1P1,U10", pc::ShapeResult::kMalformed},
                      MalformedCase{"R1XNONE;U10", pc::ShapeResult::kMalformed},
                      MalformedCase{"R1X;U10", pc::ShapeResult::kMalformed},
                      MalformedCase{"XSELF;U10", pc::ShapeResult::kTooDeep},
                      MalformedCase{"R1XTWICE;U10", pc::ShapeResult::kTooDeep}));

TEST_F(GraphicsTest, SubShapeRunsFromThePenAndTheShapeGoesOnAfterIt) {
  pc::ShapeLibrary library{{"BOX", "R2D2L2U2"}};
  graphics.PSet(100, 100, 0);
  EXPECT_EQ(graphics.Draw("XBOX;BR5R1", &library), pc::ShapeResult::kDone);
  // The box ends where it began, at (100, 100), so BR5 leads to 105 and R1 lights 105 and 106.
  // With the eight pixels around the box that makes ten.
  EXPECT_EQ(Lit(), (std::set<Pixel>{{100, 100}, {101, 100}, {102, 100}, {102, 101}, {102, 102}, {101, 102},
                                    {100, 102}, {100, 101}, {105, 100}, {106, 100}}));
  EXPECT_EQ(graphics.Draw("XBOX"), pc::ShapeResult::kMalformed) << "no library, no sub-shapes";
}

TEST_F(GraphicsTest, ShapeThatBranchesWithoutEndIsCutOffByItsCommandCount) {
  // Each of seven levels runs the next eight times: 8^7 commands if nothing
  // stopped it, all within the nesting allowed.
  pc::ShapeLibrary library;
  // Builds L0 to L6, each holding eight calls of the next. With L7 at the bottom the nesting is
  // only eight deep, so the depth limit cannot be what stops it.
  for (int level = 0; level < 7; ++level) {
    std::string next = "L" + std::to_string(level + 1);
    std::string body;
    for (int i = 0; i < 8; ++i) body += "X" + next + ";";
    library["L" + std::to_string(level)] = body;
  }
  // The innermost shape does not move the pen, so the cut-off cannot come from a position that has
  // grown too large.
  library["L7"] = "R0";
  graphics.PSet(100, 100, 0);
  EXPECT_EQ(graphics.Draw("XL0;", &library), pc::ShapeResult::kTooLong);
}

TEST_F(GraphicsTest, MovesFarOffTheScreenAreClipped) {
  graphics.SetView(10, 10, 100, 100, -1, -1, true);
  graphics.PSet(50, 50, 0);
  // At scale 255 a unit is 63.75 pixels, so each straight move covers 32767 * 63.75, or about 2.09
  // million, pixels. The moves are valid and must succeed; only their plotting is clipped.
  EXPECT_EQ(graphics.Draw("S255R32767D32767L32767U32767E32767"), pc::ShapeResult::kDone);
  EXPECT_EQ(LitOutside(10, 10, 100, 100), 0);
  // The first move leaves to the right through the edge of the area, so its visible part has to be
  // drawn up to the last column.
  EXPECT_TRUE(cga.PixelAt(100, 50));
}

// --- drawing area and window ---

TEST_F(GraphicsTest, DrawingAreaIsFilledFramedAndClipsWhatIsDrawn) {
  graphics.SetView(10, 20, 30, 40, 0, 1);
  EXPECT_EQ(LitOutside(9, 19, 31, 41), 0);
  // The area is 21 by 21 pixels and the frame one pixel further out on each side, 23 by 23, which
  // makes 4 * 22 = 88 outline pixels.
  EXPECT_EQ(int(Lit().size()), 4 * 22) << "a frame just outside the area";
  // A colour of -1 means no frame, or no fill in the other place. The earlier frame lies outside
  // the new area and stays lit, hence the sum of 88 and 441.
  graphics.SetView(10, 20, 30, 40, 1, -1);
  EXPECT_EQ(int(Lit().size()), 4 * 22 + 21 * 21);
  // Coordinates count from the area's corner; a line across everything stays inside.
  graphics.SetView(10, 20, 30, 40, 0, -1);
  graphics.Line(-1000, 5, 100000, 5, 1);
  graphics.PSet(0, 0, 1);
  std::set<Pixel> inside;
  // The old frame is still lit, so only pixels within the area are counted: 21 of the line, on row
  // 20 + 5, and the single point at the area's corner.
  for (const Pixel& p : Lit()) {
    if (p.first >= 10 && p.first <= 30 && p.second >= 20 && p.second <= 40) inside.insert(p);
  }
  EXPECT_EQ(int(inside.size()), 21 + 1);
  EXPECT_TRUE(inside.count({10, 20}));
  EXPECT_TRUE(inside.count({30, 25}));
}

TEST_F(GraphicsTest, FrameOfAnAreaAtTheScreenEdgeIsLeftOutWhereThereIsNoRoom) {
  // The frame would need column -1 or 640 and row -1 or 200. With a dark fill as well, nothing at
  // all may be lit.
  graphics.SetView(0, 0, 639, 199, 0, 1);
  EXPECT_TRUE(Lit().empty());
}

TEST_F(GraphicsTest, WindowMapsItsCornersOntoTheAreasCorners) {
  graphics.SetView(1, 1, 638, 173, 0, 1);
  // By default the larger y is at the top, so (-100, 50) falls on the area's upper left corner.
  ASSERT_TRUE(graphics.SetWindow(-100.0, -50.0, 100.0, 50.0));
  double px = 0, py = 0;
  graphics.ToScreen(-100.0, 50.0, px, py);  // north-west
  EXPECT_DOUBLE_EQ(px, 1.0);
  EXPECT_DOUBLE_EQ(py, 1.0);
  graphics.ToScreen(100.0, -50.0, px, py);  // south-east
  EXPECT_DOUBLE_EQ(px, 638.0);
  EXPECT_DOUBLE_EQ(py, 173.0);
  graphics.ToScreen(0.0, 0.0, px, py);
  // The area is 637 steps wide and 172 high from its first pixel to its last, so the middle is 1 +
  // 318.5 = 319.5 and 1 + 86 = 87.
  EXPECT_DOUBLE_EQ(px, 319.5);
  EXPECT_DOUBLE_EQ(py, 87.0);
  // Half a pixel goes to the even neighbour.
  graphics.PSet(0.0, 0.0, 1);
  EXPECT_EQ(cga.PixelAt(320, 87), 1);
  // A radius in window units along x: 10 units are 31.85 pixels across.
  graphics.Circle(-50.0, 0.0, 10.0, 1);
  double centreX = 1.0 + 50.0 * 637.0 / 200.0;
  // The centre is at 1 + 50 * 3.185 = 160.25. Adding the radius of 31.85 gives 192.1, so column
  // 192 must be lit on the centre's row.
  EXPECT_EQ(cga.PixelAt(int(std::lround(centreX + 31.85)), 87), 1);
  EXPECT_FALSE(graphics.SetWindow(0.0, 0.0, 0.0, 10.0)) << "a window of no width";
  graphics.ToScreen(100.0, -50.0, px, py);
  EXPECT_DOUBLE_EQ(px, 638.0) << "the refused window leaves the old one";
}

TEST_F(GraphicsTest, AreaInScreenCoordinatesAndWindowInScreenOrientation) {
  // The area only clips: coordinates stay screen pixels.
  graphics.SetView(100, 50, 200, 150, -1, -1, true);
  graphics.PSet(120, 60, 1);
  graphics.PSet(20, 10, 1);  // outside the area: clipped
  EXPECT_EQ(Lit(), (std::set<Pixel>{{120, 60}}));
  // A window with the smaller y at the top.
  ASSERT_TRUE(graphics.SetWindow(0.0, 0.0, 10.0, 10.0, true));
  double px = 0, py = 0;
  graphics.ToScreen(0.0, 0.0, px, py);
  EXPECT_DOUBLE_EQ(px, 100.0);
  EXPECT_DOUBLE_EQ(py, 50.0);
  graphics.ToScreen(10.0, 10.0, px, py);
  EXPECT_DOUBLE_EQ(px, 200.0);
  EXPECT_DOUBLE_EQ(py, 150.0);
}

TEST_F(GraphicsTest, ResetGivesTheWholeScreenInPixels) {
  graphics.SetView(100, 100, 110, 110, -1, -1);
  graphics.SetWindow(0, 0, 1, 1);
  graphics.ResetView();
  graphics.ResetWindow();
  // This point and the end of the next line lie outside the old area, so they can only be lit
  // where expected if both the area and the window are gone.
  graphics.PSet(5, 6, 1);
  graphics.Line(600, 190, 639, 199, 1);
  EXPECT_EQ(cga.PixelAt(5, 6), 1);
  EXPECT_EQ(cga.PixelAt(639, 199), 1);
}

}  // namespace
