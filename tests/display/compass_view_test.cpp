// The compass view: the rose, the distance and bearing rows with the compass
// scale that puts the place's symbol on the side where the place lies, and the
// course arrow turned to the course and erased again.
#include "display/compass_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/gps_display.h"
#include "support/display_fixture.h"
#include "pc/language/graphics_statements.h"
#include "state/shared_state.h"

namespace {

using display_testing::DisplayTest;

constexpr int kCentreX = 468;
constexpr int kCentreY = 100;
const std::string kNoCourse = "     ";

class CompassViewTest : public DisplayTest {
 protected:
  // A city compass view around the place (latitude, longitude), prepared as
  // the display does before its first pass.
  void StartAround(float latitude, float longitude) {
    shared.displayMode = 1;
    shared.refLat = latitude;
    shared.refLon = longitude;
    shared.distanceRow = 8;
    PrepareGpsDisplay();
  }

  // Inside the ring: an ellipse of 85 pixels across around the centre.
  bool InsideRing(int x, int y) const {
    double dx = (x - kCentreX) / 85.0;
    double dy = (y - kCentreY) / (85.0 * shared.pixelAspect);
    return dx * dx + dy * dy < 1.0;
  }
  int LitInsideRing() {
    int lit = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 380; x < 560; ++x) lit += InsideRing(x, y) && cga().PixelAt(x, y) ? 1 : 0;
    }
    return lit;
  }
  // The lit pixel inside the ring farthest from the centre as it looks on the
  // monitor (a pixel row is 12/5 as tall as a column is wide): the arrow's tip.
  void Tip(int& tipX, int& tipY) {
    double farthest = -1.0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 380; x < 560; ++x) {
        if (!InsideRing(x, y) || !cga().PixelAt(x, y)) continue;
        double dx = x - kCentreX;
        double dy = (y - kCentreY) / shared.pixelAspect;
        if (dx * dx + dy * dy > farthest) {
          farthest = dx * dx + dy * dy;
          tipX = x;
          tipY = y;
        }
      }
    }
  }
};

TEST_F(CompassViewTest, RoseIsARingCutEveryTenDegreesWithTheFourLetters) {
  DrawCompassRose();
  EXPECT_EQ(shared.refX, kCentreX);
  EXPECT_EQ(shared.refY, kCentreY);
  const double aspect = shared.pixelAspect;
  // Lit pixels among the point at this angle and radius and its neighbours
  // above and below (a cut's line may pass a row from the rounded point).
  auto ringLit = [&](double degrees, double radius) {
    double a = degrees * 3.141592653589793 / 180.0;
    int x = int(std::lround(kCentreX + radius * std::cos(a)));
    int y = int(std::lround(kCentreY - radius * aspect * std::sin(a)));
    return cga().PixelAt(x, y - 1) + cga().PixelAt(x, y) + cga().PixelAt(x, y + 1);
  };
  for (int degrees = 0; degrees < 360; degrees += 10) {
    EXPECT_EQ(ringLit(degrees + 5, 100), 3) << "middle of the segment after " << degrees;
    EXPECT_LT(ringLit(degrees, 100), 3) << "cut at " << degrees;
  }
  EXPECT_EQ(cga().PixelAt(kCentreX + 80, kCentreY + 3), 0);  // inside the ring
  EXPECT_EQ(cga().PixelAt(kCentreX + 120, kCentreY + 3), 0);  // outside it
  EXPECT_EQ(cga().CharAt(13, 44), 'W');
  EXPECT_EQ(cga().CharAt(13, 74), 'E');
  EXPECT_EQ(cga().CharAt(6, 59), 'N');
  EXPECT_EQ(cga().CharAt(20, 59), 'S');
}

struct ArrowCase {
  const char* course;
  int tipDx;  // pixels from the centre; the arrow is 3 units (30 pixels) long as it looks
  int tipDy;
};

class CourseArrowTest : public CompassViewTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(CourseArrowTest, PointsAlongTheCourseAndIsFilled) {
  const ArrowCase& c = GetParam();
  DrawCompassRose();
  DrawCourseArrow(c.course);
  int tipX = 0;
  int tipY = 0;
  Tip(tipX, tipY);
  EXPECT_NEAR(tipX - kCentreX, c.tipDx, 2) << c.course;
  EXPECT_NEAR(tipY - kCentreY, c.tipDy, 2) << c.course;
  // The fill starts one unit from the centre towards the tip: the shaft is solid there.
  EXPECT_EQ(cga().PixelAt(kCentreX + c.tipDx / 3, kCentreY + c.tipDy / 3), 1) << c.course;
}

INSTANTIATE_TEST_SUITE_P(FourCourses, CourseArrowTest,
                         ::testing::Values(ArrowCase{"000.0", 0, -30}, ArrowCase{"090.0", 72, 0},
                                           ArrowCase{"180.0", 0, 30}, ArrowCase{"270.0", -72, 0}));

TEST_F(CompassViewTest, EachArrowErasesThePreviousOneAndNoCourseLeavesTheCentreEmpty) {
  DrawCompassRose();
  DrawCourseArrow("000.0");
  int northLit = LitPixels(kCentreX - 3, kCentreY - 28, kCentreX + 3, kCentreY - 20);
  EXPECT_GT(northLit, 0);
  DrawCourseArrow("090.0");
  EXPECT_EQ(LitPixels(kCentreX - 3, kCentreY - 28, kCentreX + 3, kCentreY - 20), 0) << "old arrow left behind";
  EXPECT_EQ(pc::CurrentGraphics().turtle().angle, -90);
  DrawCourseArrow(kNoCourse);
  EXPECT_EQ(LitInsideRing(), 0);
  // The turn angle stays for the next fix, and the ring is intact.
  EXPECT_EQ(pc::CurrentGraphics().turtle().angle, -90);
  EXPECT_EQ(pc::CurrentGraphics().turtle().scale, 40);
  EXPECT_EQ(cga().PixelAt(kCentreX + 100, kCentreY - 4), 1);
}

TEST_F(CompassViewTest, PlaceDueWestPutsTheSymbol150PixelsLeftOfTheCentre) {
  StartAround(50.0f, 9.0f);
  ShowFix(50.0f, 10.0f, kNoCourse);
  EXPECT_EQ(shared.pixelsPerDegreeLon, 150.0f);
  EXPECT_EQ(shared.cursorX, 318);
  EXPECT_EQ(shared.cursorY, 100);
}

TEST_F(CompassViewTest, PlaceDueNorthPutsTheSymbol62PixelsAboveTheCentre) {
  StartAround(51.0f, 10.0f);
  ShowFix(50.0f, 10.0f, kNoCourse);
  // 62.5 pixels, the half going to the even neighbour.
  EXPECT_EQ(shared.cursorX, 468);
  EXPECT_EQ(shared.cursorY, 100 - 62);
  EXPECT_EQ(cga().TextRow(8).substr(0, 31), "DISTANCE..:      69.10 MILE(S) ");
  EXPECT_EQ(cga().TextRow(9).substr(0, 37), "BEARING...:       0.00 DEGREES E OF N");
}

TEST_F(CompassViewTest, PositionAtThePlaceShowsNoDistanceAndBearingMinusOne) {
  StartAround(50.0f, 10.0f);
  ShowFix(50.0f, 10.0f, kNoCourse);
  EXPECT_EQ(shared.pixelsPerDegreeLon, 0.0f);
  EXPECT_EQ(shared.pixelsPerDegreeLat, 0.0f);
  EXPECT_EQ(shared.cursorX, 468);
  EXPECT_EQ(shared.cursorY, 100);
  EXPECT_EQ(cga().TextRow(8).substr(0, 31), "DISTANCE..:       0.00 MILE(S) ");
  EXPECT_EQ(cga().TextRow(9).substr(0, 37), "BEARING...:      -1.00 DEGREES E OF N");
}

TEST_F(CompassViewTest, DistanceIsShownInTheUsersUnits) {
  shared.distanceFactor = 1.0;
  shared.distanceUnitName = "KILOMETER(S)";
  StartAround(0.0f, 1.0f);
  ShowFix(0.0f, 0.0f, kNoCourse);
  EXPECT_EQ(cga().TextRow(8).substr(0, 36), "DISTANCE..:     111.19 KILOMETER(S) ");
  EXPECT_EQ(cga().TextRow(9).substr(0, 37), "BEARING...:      90.00 DEGREES E OF N");
}

}  // namespace
