// Menu entry 2D as a user meets it: the questions on row 25, the coastlines
// drawn for the window, the title, and the display over the drawing until
// Escape; a headless run on the virtual clock with a reviewed golden screen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include "program/program_run.h"
#include "support/coastline_fixture.h"

namespace {

using program_testing::ProgramRun;

// A group of points given in degrees (latitude, longitude), in file units.
std::string Group(const std::vector<std::pair<double, double>>& degrees) {
  std::vector<CoastRecord> points;
  for (auto [lat, lon] : degrees) {
    points.push_back({std::int16_t(std::lround(lat * 364.08)), std::int16_t(std::lround(lon * 182.04))});
  }
  return world_testing::CoastGroupBytes(points);
}

// Three islands and a coast: a square, a triangle, a ring of 24 points and a
// line across the window that runs off both sides.
std::string SmallWorld() {
  std::string file = Group({{10, -40}, {10, -20}, {-10, -20}, {-10, -40}, {10, -40}});
  file += Group({{20, 0}, {-5, 15}, {-5, -15}, {20, 0}});
  std::vector<std::pair<double, double>> ring;
  for (int i = 0; i <= 24; ++i) {
    double a = i * 2 * 3.141592653589793 / 24;
    ring.push_back({-5 + 12 * std::sin(a), 35 + 12 * std::cos(a)});
  }
  file += Group(ring);
  file += Group({{-30, -120}, {-25, -30}, {-28, 0}, {-22, 40}, {-30, 120}});
  file += Group({{70, 150}, {75, 170}});  // outside the window: skipped
  return file;
}

class CoastlineMapRun : public ProgramRun {};

TEST_F(CoastlineMapRun, DrawsTheWindowAsksOnRow25AndRunsTheDisplayUntilEscape) {
  WriteFile("WORLD.DAT", SmallWorld());
  // 2D, centre (0, 0), width 120 degrees; the display runs until Escape.
  auto result = Run("2D0\\r0\\r120\\r\\[100]\\e", "/N", "100:" + (folder_ / "COAST.png").string());
  EXPECT_FALSE(TraceWith("INPUT LATITUDE OF CENTER POINT IN DEGREES (-90 to +90): ").empty());
  EXPECT_FALSE(TraceWith("INPUT LONGITUDE OF CENTER POINT IN DEGREES (-180 to +180): ").empty());
  EXPECT_FALSE(TraceWith("INPUT WIDTH IN DEGREES (0 to 360): ").empty());
  EXPECT_FALSE(TraceWith("text 23 1 World Coastline Map (Width: 120 degrees)").empty());
  ExpectShotMatchesGolden("coastline-map-width-120", "COAST.png");
  // Escape returned to the menu, redrawn in text mode.
  std::size_t escape = IndexOf("key <esc>");
  ASSERT_LT(escape, Trace().size());
  EXPECT_LT(IndexOf("mode text", escape), Trace().size());
  EXPECT_EQ(result.status, 3);
}

TEST_F(CoastlineMapRun, DemoCoastlinesAroundTheBalticSea) {
  CopyDemo("WORLD.DAT");
  Run("2D57\\r18\\r30\\r\\[100]\\e", "/N", "100:" + (folder_ / "BALTIC.png").string());
  EXPECT_FALSE(TraceWith("text 23 1 World Coastline Map (Width: 30 degrees)").empty());
  ExpectShotMatchesGolden("coastline-map-demo-baltic", "BALTIC.png");
}

}  // namespace
