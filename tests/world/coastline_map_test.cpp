// Menu entry 2D on a machine: the three questions and their clamps, the
// window and what is drawn in it, the marks of the chosen places, and the
// reference values handed to the display.
#include "world/coastline_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/display_fixture.h"
#include "state/shared_state.h"
#include "support/coastline_fixture.h"

namespace {

using display_testing::DisplayTest;

using world_testing::CoastGroupBytes;

class CoastlineMapTest : public DisplayTest {
 protected:
  // Answers the three questions (each followed by Enter), then Escape ends the display.
  void Answer(const std::string& latitude, const std::string& longitude, const std::string& width) {
    for (const std::string& answer : {latitude, longitude, width}) {
      for (char c : answer) KeyAt(0, c);
      KeyAt(0, display_testing::kEnterWord);
    }
    KeyAt(400, display_testing::kEscapeWord);
  }
  void Show(const std::string& latitude, const std::string& longitude, const std::string& width) {
    Answer(latitude, longitude, width);
    ShowCoastlineMap();
  }
  std::string Row(int row) {
    std::string text = cga().TextRow(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
};

TEST_F(CoastlineMapTest, MissingWorldFileIsReportedAndNothingIsAsked) {
  ShowCoastlineMap();
  bool reported = false;
  for (const auto& [tick, text] : TextsAt(25, 1)) reported |= text == "--> WORLD DATA FILE NOT FOUND";
  EXPECT_TRUE(reported);
  EXPECT_EQ(shared.redrawMenu, -1);
  EXPECT_NE(shared.displayMode, 3);
}

TEST_F(CoastlineMapTest, WholeWorldReachesTheCornersOfTheArea) {
  temp.WriteFile("WORLD.DAT", CoastGroupBytes({{32767, -32767}, {-32767, 32767}}));
  Show("0", "0", "360");
  // The window is 360 * 91.02 = 32767.2 units each way: the corners of the data
  // fall on the area's corners, the line between them crosses its centre.
  EXPECT_EQ(cga().PixelAt(1, 1), 1);
  EXPECT_EQ(cga().PixelAt(638, 173), 1);
  EXPECT_EQ(cga().PixelAt(320, 87), 1);
  EXPECT_EQ(cga().PixelAt(638, 1), 0);
  // The border just outside the area, all around.
  EXPECT_EQ(LitPixels(0, 0, 639, 0), 640);
  EXPECT_EQ(LitPixels(0, 174, 639, 174), 640);
  EXPECT_EQ(LitPixels(0, 0, 0, 174), 175);
  EXPECT_EQ(LitPixels(639, 0, 639, 174), 175);
  EXPECT_EQ(Row(23), "World Coastline Map (Width: 360 degrees)");
  EXPECT_EQ(shared.displayMode, 3);
  EXPECT_EQ(shared.noBlink, 0);
  EXPECT_EQ(shared.refX, 320);
  EXPECT_EQ(shared.refY, 88);
  EXPECT_EQ(shared.refLat, 0.0f);
  EXPECT_EQ(shared.refLon, 0.0f);
  EXPECT_FLOAT_EQ(shared.pixelsPerDegreeLon, 640.0f / 360.0f);
  EXPECT_FLOAT_EQ(shared.pixelsPerDegreeLat, 350.0f / 360.0f);
  EXPECT_EQ(shared.redrawMenu, -1);
}

// A window across the 180 degree meridian, 178 E to 178 W: the coasts on
// both sides of it are drawn (Fiji, Chukotka and the Aleutians lie on the
// far side of it from a centre at 180 or at -180), each where its longitude
// falls in the window. Two short north-south lines at 179 E and 179 W, a
// quarter of the area from its left and its right edge.
struct MeridianCase {
  const char* centre;
  const char* width;
  int eastOfMeridianColumn;  // 179 W
  int westOfMeridianColumn;  // 179 E
};

class CoastlineAcrossTheMeridian : public CoastlineMapTest, public ::testing::WithParamInterface<MeridianCase> {};

TEST_P(CoastlineAcrossTheMeridian, DrawsBothSides) {
  const MeridianCase& c = GetParam();
  const auto lon = [](double degrees) { return std::int16_t(std::lround(degrees * 182.04)); };
  const auto lat = [](double degrees) { return std::int16_t(std::lround(degrees * 364.08)); };
  std::string world = CoastGroupBytes({{lat(-0.5), lon(179.0)}, {lat(0.5), lon(179.0)}});
  world += CoastGroupBytes({{lat(-0.5), lon(-179.0)}, {lat(0.5), lon(-179.0)}});
  temp.WriteFile("WORLD.DAT", world);
  Show("0", c.centre, c.width);
  EXPECT_GT(LitPixels(c.westOfMeridianColumn - 2, 60, c.westOfMeridianColumn + 2, 114), 20) << "179 E";
  EXPECT_GT(LitPixels(c.eastOfMeridianColumn - 2, 60, c.eastOfMeridianColumn + 2, 114), 20) << "179 W";
  // Nothing else: the lines are drawn once each.
  EXPECT_EQ(LitPixels(1, 1, 638, 173), LitPixels(c.westOfMeridianColumn - 2, 1, c.westOfMeridianColumn + 2, 173) +
                                           LitPixels(c.eastOfMeridianColumn - 2, 1, c.eastOfMeridianColumn + 2, 173));
}

INSTANTIATE_TEST_SUITE_P(Windows, CoastlineAcrossTheMeridian,
                         ::testing::Values(MeridianCase{"180", "4", 479, 160}, MeridianCase{"-180", "4", 479, 160},
                                           MeridianCase{"179.5", "4", 558, 240},
                                           MeridianCase{"-179.5", "4", 399, 81}),
                         [](const ::testing::TestParamInfo<MeridianCase>& info) {
                           std::string name = std::string("Centre") + info.param.centre + "Width" + info.param.width;
                           for (char& ch : name) ch = ch == '-' ? 'W' : (ch == '.' ? '_' : ch);
                           return name;
                         });

struct AnswerCase {
  const char* latitude;
  const char* longitude;
  const char* width;
  float centreLat, centreLon, coastWidth;
  const char* title;
};

class CoastlineAnswers : public CoastlineMapTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(CoastlineAnswers, AreClampedAndTitled) {
  const AnswerCase& c = GetParam();
  temp.WriteFile("WORLD.DAT", CoastGroupBytes({{0, 0}}));
  Show(c.latitude, c.longitude, c.width);
  EXPECT_EQ(shared.coastCentreLat, c.centreLat);
  EXPECT_EQ(shared.coastCentreLon, c.centreLon);
  EXPECT_EQ(shared.coastWidth, c.coastWidth);
  EXPECT_EQ(shared.refLat, c.centreLat);
  EXPECT_EQ(shared.refLon, c.centreLon);
  EXPECT_EQ(shared.pixelsPerDegreeLon, 640.0f / c.coastWidth);
  EXPECT_EQ(Row(23), c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CoastlineAnswers,
    ::testing::Values(
        AnswerCase{"95", "-200", "10", 90.0f, -180.0f, 10.0f, "World Coastline Map (Width: 10 degrees)"},
        AnswerCase{"-91", "180.5", "400", -90.0f, 180.0f, 360.0f, "World Coastline Map (Width: 360 degrees)"},
        AnswerCase{"", "", "", 0.0f, 0.0f, 0.1f, "World Coastline Map (Width: 0 degrees)"},
        AnswerCase{"N52", "13.4E", "0", 0.0f, 13.4f, 0.1f, "World Coastline Map (Width: 0 degrees)"},
        AnswerCase{"1", "2", "-5", 1.0f, 2.0f, 0.1f, "World Coastline Map (Width: 0 degrees)"},
        AnswerCase{"0", "0", "2.5", 0.0f, 0.0f, 2.5f, "World Coastline Map (Width: 2 degrees)"},
        AnswerCase{"0", "0", "3.5", 0.0f, 0.0f, 3.5f, "World Coastline Map (Width: 4 degrees)"}));

TEST_F(CoastlineMapTest, EmptyAnswersKeepTheLastValues) {
  temp.WriteFile("WORLD.DAT", CoastGroupBytes({{0, 0}}));
  shared.coastCentreLat = 12.5f;
  shared.coastCentreLon = -7.25f;
  shared.coastWidth = 30.0f;
  Show("", "", "");
  EXPECT_EQ(shared.coastCentreLat, 12.5f);
  EXPECT_EQ(shared.coastCentreLon, -7.25f);
  EXPECT_EQ(shared.coastWidth, 30.0f);
}

TEST_F(CoastlineMapTest, SinglePointGroupPlotsOnePixel) {
  // Width 36: 3276.72 units across 637 pixels; (364, 182) is 1 degree north
  // and east of the centre: x = 1 + (182 + 3276.72) * 637 / 6553.44 = 337.2,
  // y = 1 + (3276.72 - 364) * 172 / 6553.44 = 77.4.
  temp.WriteFile("WORLD.DAT", CoastGroupBytes({{364, 182}}));
  Show("0", "0", "36");
  EXPECT_EQ(LitPixels(1, 1, 638, 173), 1);
  EXPECT_EQ(cga().PixelAt(337, 77), 1);
}

TEST_F(CoastlineMapTest, InvertedMapHasALitAreaWithDarkLinesAndALitBorder) {
  shared.mapInverted = 1;
  temp.WriteFile("WORLD.DAT", CoastGroupBytes({{0, -16000}, {0, 16000}}));
  Show("0", "0", "360");
  EXPECT_EQ(cga().PixelAt(100, 40), 1);
  EXPECT_EQ(cga().PixelAt(200, 87), 0) << "the coastline is dark";
  EXPECT_EQ(cga().PixelAt(0, 100), 1);
  EXPECT_EQ(cga().PixelAt(639, 174), 1);
}

TEST_F(CoastlineMapTest, ChosenCityAndAirportAreMarkedByDiscs) {
  temp.WriteFile("WORLD.DAT", CoastGroupBytes({{0, 0}}));
  shared.city.name = "BERLIN";
  shared.city.latitude = 5.0f;
  shared.city.longitude = -10.0f;
  shared.airport.location = "NOWHERE";
  shared.airport.latitude = -5.0f;
  shared.airport.longitude = 10.0f;
  Show("0", "0", "90");
  // 20 window units along x at 637 pixels per 8191.8 units: a disc 1.56 pixels
  // across; its centre sits at the place.
  auto pixelX = [](float lon) { return int(std::lround(1 + (lon * 182.04f + 8191.8f) * 637.0 / 16383.6)); };
  auto pixelY = [](float lat) { return int(std::lround(1 + (8191.8f - lat * 364.08f) * 172.0 / 16383.6)); };
  EXPECT_EQ(cga().PixelAt(pixelX(-10.0f), pixelY(5.0f)), 1);
  EXPECT_EQ(cga().PixelAt(pixelX(10.0f), pixelY(-5.0f)), 1);
}

TEST_F(CoastlineMapTest, FileOf10BytesHoldsTwoRecordsAndDrawsNothing) {
  temp.WriteFile("WORLD.DAT", CoastGroupBytes({{0, 0}}).substr(0, 10));
  Show("0", "0", "360");
  EXPECT_EQ(LitPixels(1, 1, 638, 173), 0);
  EXPECT_EQ(shared.displayMode, 3);
}

TEST_F(CoastlineMapTest, FileOf14BytesEndsInAHalfRecordReadWithZeros) {
  // Four records: the header, then a point whose longitude the file no longer holds.
  temp.WriteFile("WORLD.DAT", CoastGroupBytes({{16000, 16000}}).substr(0, 14));
  Show("0", "0", "360");
  EXPECT_EQ(LitPixels(1, 1, 638, 173), 1);
  EXPECT_EQ(cga().PixelAt(320, int(std::lround(1 + (32767.2 - 16000) * 172.0 / 65534.4))), 1);
}

TEST_F(CoastlineMapTest, GroupsBeyondTheWindowAreSkippedAndLinesClipped) {
  std::string file = CoastGroupBytes({{0, 1000}, {0, 1100}});          // east of a window 10 degrees wide
  file += CoastGroupBytes({{200, -2000}, {200, 2000}});                 // across it, clipped at both sides
  temp.WriteFile("WORLD.DAT", file);
  Show("0", "0", "10");
  int y = int(std::lround(1 + (910.2 - 200) * 172.0 / 1820.4));
  EXPECT_EQ(LitPixels(1, y, 638, y), 638);
  EXPECT_EQ(LitPixels(1, 1, 638, 173), 638);
}

}  // namespace
