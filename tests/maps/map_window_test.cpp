// The map window of the moving-map display: the picture, the title and the
// distance grid.
#include "maps/map_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "maps/picture_encoder.h"
#include "support/maps_fixture.h"
#include "pc/devices/cga.h"

namespace {

using maps_testing::IndexOf;

// Each test sets scales and switches in the shared state, calls RefreshMapWindow once or more and
// reads the CGA screen back. The map picture is dark throughout, so a lit pixel in rows 0 to 175
// can only come from the grid.
class DistanceGridTest : public maps_testing::MapsTest {
 protected:
  DistanceGridTest() {
    // A dark map of 80 bytes by 200 rows, so that every lit pixel is grid.
    const std::string file = EncodePicture(std::vector<std::uint8_t>(640 * 200, 0), 640, 200);
    machine.WriteFile("DARK.CGA", file);
    // The name is padded with blanks to twelve characters, while the file on disk is written
    // without them.
    shared.mapFileName = "DARK.CGA    ";
    shared.mapLineIndex = IndexOf(file);
    shared.mapLineCount = 200;
    shared.mapWidthBytes = 80;
    shared.displayMode = 0;
    // No window position is -1, so the first refresh counts as a move and paints. A test that
    // refreshes again with new values must set one of these two back to -1 first.
    shared.shownMapColumn = -1;
    shared.shownMapLineOffset = -1;
    shared.pointerDrawColour = 1;
    shared.gridShown = 1;
    shared.pageRequest = -1;
  }

  // Sets the scales and units but does not force a repaint by itself. The unit name only supplies
  // the title's text; the spacing follows unitsMode.
  void Scale(float lon, float lat, int unitsMode, const std::string& unitName) {
    shared.pixelsPerDegreeLon = lon;
    shared.pixelsPerDegreeLat = lat;
    shared.unitsMode = std::int16_t(unitsMode);
    shared.distanceUnitName = unitName;
  }

  bool Lit(int x, int y) { return cga().PixelAt(x, y) != 0; }

  // The screen rows 0 to 175 that are lit all across, and the columns 0 to 639
  // lit all down rows 0 to 175.
  std::vector<int> FullRows() {
    std::vector<int> rows;
    for (int y = 0; y <= 175; ++y) {
      bool full = true;
      // Stops at the first dark pixel, so a row that is merely crossed by column lines is not
      // counted.
      for (int x = 0; x < 640 && full; ++x) full = Lit(x, y);
      if (full) rows.push_back(y);
    }
    return rows;
  }
  std::vector<int> FullColumns() {
    std::vector<int> columns;
    for (int x = 0; x < 640; ++x) {
      bool full = true;
      for (int y = 0; y <= 175 && full; ++y) full = Lit(x, y);
      if (full) columns.push_back(x);
    }
    return columns;
  }
  // Counts single pixels, which also catches partial lines that FullRows and FullColumns would
  // pass over.
  int LitPixels() {
    int count = 0;
    for (int y = 0; y < 176; ++y) {
      for (int x = 0; x < 640; ++x) count += Lit(x, y) ? 1 : 0;
    }
    return count;
  }
};

// The multiples of step from 0 up to and including limit: Every(35, 175) ends with 175, Every(30,
// 175) with 150. The step must be above zero or the loop never ends.
std::vector<int> Every(int step, int limit) {
  std::vector<int> at;
  for (int k = 0; k <= limit; k += step) at.push_back(k);
  return at;
}

// Pixels per degree over 60 gives pixels per nautical mile, which the unit's factor then scales:
// 1800 / 60 = 30 is already wide enough, so the size stays 1.000. A longitude scale of zero keeps
// column lines out of the picture.
TEST_F(DistanceGridTest, SpacingIsAPowerOfTwoUnitsThirtyToSixtyPixelsApart) {
  struct Case {
    float pixelsPerDegreeLat;
    int unitsMode;
    const char* unitName;
    const char* sizeText;
    int step;
  } const cases[] = {
      {1800.0f, 3, "NAUTICAL MILE(S)", "    1.000", 30},
      {7200.0f, 3, "NAUTICAL MILE(S)", "    0.500", 60},  // 120 halved once; 60 is not above 60
      {60.0f, 1, "KILOMETER(S)", "   64.000", 35},      // 0.54 doubled six times: 34.56
      {3600.0f, 2, "MILE(S)", "    1.000", 52},         // 60 * 0.87 = 52.2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixelsPerDegreeLat);
    cga().Clear();  // row 175 lies below the picture: only a grid line there changes it
    shared.shownMapColumn = -1;
    Scale(0.0f, c.pixelsPerDegreeLat, c.unitsMode, c.unitName);
    RefreshMapWindow();
    EXPECT_EQ(FullRows(), Every(c.step, 175));
    EXPECT_TRUE(FullColumns().empty());
    const std::string text = std::string("(GRID SIZE: ") + c.sizeText + " " + c.unitName + ")";
    const std::string row = cga().TextRow(23);
    EXPECT_EQ(row.substr(79 - text.size(), text.size()), text);  // ends at column 79
    EXPECT_EQ(row.substr(79), " ");
    EXPECT_EQ(shared.pageRequest, -1) << "the display clears its own request";
  }
}

// At 1800 pixels per degree both ways a mile is 30 pixels in each direction, with no widening of
// the columns.
TEST_F(DistanceGridTest, EqualScalesGiveASquareGridOfPixels) {
  Scale(1800.0f, 1800.0f, 3, "NAUTICAL MILE(S)");
  RefreshMapWindow();
  EXPECT_EQ(FullRows(), Every(30, 175));
  EXPECT_EQ(FullColumns(), Every(30, 639));
}

// A column step of the stated size spans that many nautical miles at the
// latitude of the window's middle row: minutes of longitude shrink with its
// cosine, the rows do not.
TEST_F(DistanceGridTest, ColumnsWidenByTheCosineOfTheMiddleRowsLatitude) {
  struct Case {
    const char* what;
    float refLat;
    // The middle row's latitude is refLat - (lineOffset + 87.5 - refY) / lat. For the fifth case
    // that is 80 - 111.5 / 60 = 78.14, whose cosine is 0.2055; the row step of 32 pixels then
    // becomes 32 / 0.2055 = 156 for the columns.
    int refY, lineOffset;
    float lon, lat;  // pixels per degree
    int rowStep, columnStep;
  } const cases[] = {
      {"the equator", 0.0f, 87, 0, 1800.0f, 1800.0f, 30, 30},
      {"60N at the middle row", 60.0f, 87, 0, 1800.0f, 1800.0f, 30, 60},
      {"60S at the middle row", -60.0f, 87, 0, 1800.0f, 1800.0f, 30, 60},
      {"78.54N at row 87.5, not 80N at the top", 80.0f, 0, 0, 60.0f, 60.0f, 32, 161},
      {"78.14N: the window moved 24 rows south", 80.0f, 0, 24, 60.0f, 60.0f, 32, 156},
      {"72.86S below a reference further south", -76.0f, 300, 24, 60.0f, 60.0f, 32, 109},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cga().Clear();
    shared.shownMapColumn = -1;
    shared.refLat = c.refLat;
    shared.refY = std::int16_t(c.refY);
    shared.mapLineOffset = std::int16_t(c.lineOffset);
    Scale(c.lon, c.lat, 3, "NAUTICAL MILE(S)");
    RefreshMapWindow();
    EXPECT_EQ(FullRows(), Every(c.rowStep, 175));
    EXPECT_EQ(FullColumns(), Every(c.columnStep, 639));
  }
}

// With no latitude scale the middle row's latitude cannot be worked out, so refLat itself is used:
// 30 pixels / cos 60 = 60. The longitude scale then also decides the size in the title.
TEST_F(DistanceGridTest, RowsWithoutAScaleTakeTheReferenceLatitudeForTheColumns) {
  shared.refLat = 60.0f;
  Scale(1800.0f, 0.0f, 3, "NAUTICAL MILE(S)");
  RefreshMapWindow();
  EXPECT_TRUE(FullRows().empty());
  EXPECT_EQ(FullColumns(), Every(60, 639));
  EXPECT_NE(cga().TextRow(23).find("(GRID SIZE:     1.000 NAUTICAL MILE(S))"), std::string::npos);
}

// A usable latitude scale decides the size and the columns follow it. With 1e-30 against 1800 the
// size stays 1.000, and columns far less than a pixel apart are left out. If neither direction
// gives a spacing, the title carries no size either.
TEST_F(DistanceGridTest, ScalesThatCannotBeBroughtToThirtyPixelsDrawNoLinesThatWay) {
  struct Case {
    const char* what;
    float lon, lat;
    std::vector<int> rows, columns;
    bool sizeShown;
  };
  const float infinity = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"both zero", 0.0f, 0.0f, {}, {}, false},
      {"two reference points on one row", 1800.0f, 0.0f, {}, Every(30, 639), true},
      {"columns too close for one pixel", 1e-30f, 1800.0f, Every(30, 175), {}, true},
      {"negative scales", -1800.0f, -1800.0f, {}, {}, false},
      {"an infinite scale", infinity, 1800.0f, Every(30, 175), {}, true},
      {"not a number", std::nanf(""), std::nanf(""), {}, {}, false},
      {"the largest scales", 3.4e38f, 3.4e38f, Every(34, 175), Every(34, 639), true},   // halved 117 times
      {"tiny scales", 1e-30f, 1e-30f, Every(43, 175), Every(43, 639), true},             // doubled 111 times
      {"scales that vanish per minute", 1e-45f, 1e-45f, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cga().Clear();
    shared.shownMapColumn = -1;
    Scale(c.lon, c.lat, 3, "NAUTICAL MILE(S)");
    RefreshMapWindow();
    EXPECT_EQ(FullRows(), c.rows);
    EXPECT_EQ(FullColumns(), c.columns);
    EXPECT_EQ(cga().TextRow(23).find("GRID SIZE") != std::string::npos, c.sizeShown);
    // Empty lists alone would still allow broken lines, so the pixels are counted too.
    if (c.rows.empty() && c.columns.empty()) {
      EXPECT_EQ(LitPixels(), 0);
    }
    EXPECT_EQ(shared.pageRequest, -1) << "the display clears its own request";
  }
}

// The cut is written back to shared.mapTitle, not just made on the screen. Forty characters leave
// room for the size text, which starts at column 40 when the unit is NAUTICAL MILE(S).
TEST_F(DistanceGridTest, TitleIsCutToFortyCharactersAndKept) {
  shared.gridShown = 0;
  shared.mapTitle = std::string(40, 'T') + "0123456789";
  cga().Clear();
  RefreshMapWindow();
  EXPECT_EQ(shared.mapTitle, std::string(40, 'T'));
  EXPECT_EQ(cga().TextRow(23), std::string(40, 'T') + std::string(40, ' '));
  EXPECT_EQ(cga().TextRow(24), std::string(80, ' '));
  EXPECT_EQ(LitPixels(), 0);
}

// A refresh remembers the position it painted, and the next one paints nothing while that position
// is unchanged, even if the grid switch has changed.
TEST_F(DistanceGridTest, UnmovedWindowIsNotPaintedAgain) {
  Scale(1800.0f, 1800.0f, 3, "NAUTICAL MILE(S)");
  shared.gridShown = 0;
  RefreshMapWindow();
  EXPECT_EQ(LitPixels(), 0);
  // The grid switched on without a forced repaint shows nothing yet.
  shared.gridShown = 1;
  shared.pageRequest = -1;
  RefreshMapWindow();
  EXPECT_EQ(LitPixels(), 0);
  EXPECT_EQ(shared.pageRequest, -1) << "the display clears its own request";
  // One remembered value that differs is enough to force the repaint; shownMapColumn keeps its
  // value here.
  shared.shownMapLineOffset = -1;
  RefreshMapWindow();
  EXPECT_EQ(FullRows(), Every(30, 175));
}

// In display mode 3 the refresh writes neither picture nor title, and shownMapColumn stays at -1.
TEST_F(DistanceGridTest, OtherViewsAreLeftAlone) {
  shared.displayMode = 3;
  shared.mapTitle = "TITLE";
  RefreshMapWindow();
  EXPECT_EQ(shared.pageRequest, -1);
  EXPECT_EQ(shared.shownMapColumn, -1);
  EXPECT_EQ(cga().TextRow(23), std::string(80, ' '));
}

}  // namespace
