// The map entries as a user meets them: 1A choosing a map, 3A calibrating it
// by two points, 2A paging through it, on the virtual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/data_sources_fixture.h"
#include "maps/picture_encoder.h"
#include "program/program_run.h"
#include "state/shared_state.h"

namespace {

using program_testing::ProgramRun;

// A map of 160 bytes (1280 pixels) by 400 rows: a frame, a diagonal and
// blocks whose size grows to the right and down, so each window looks
// different.
std::string TestMap() {
  const int width = 1280;
  const int height = 400;
  std::vector<std::uint8_t> pixels(std::size_t(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool frame = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
      const bool diagonal = (x / 3 - y) % 200 == 0;
      const int cell = 16 + x / 160 * 4 + y / 100 * 4;
      const bool block = (x / cell + y / cell) % 5 == 0 && x % cell > 2 && y % cell > 2;
      pixels[std::size_t(y) * width + x] = frame || diagonal || block;
    }
  }
  return EncodePicture(pixels, width, height);
}

const char kTrip[] =
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";

class MapMenuRun : public ProgramRun {
 protected:
  void SetUp() override {
    WriteFile("TRIP.LOG", kTrip);
    WriteFile("ALPS.CGA", TestMap());
  }
};

TEST_F(MapMenuRun, ReplayedLogAndMapAreChosen) {
  Run("1DCA1AA");
  EXPECT_EQ(shared.replayActive, -1);
  EXPECT_EQ(shared.replayFileName, "TRIP.LOG");
  EXPECT_EQ(shared.mapFileName, "ALPS.CGA    ");
  EXPECT_EQ(shared.mapLineCount, 400);
  EXPECT_EQ(shared.mapLineIndex.size(), 402u);
  EXPECT_EQ(TraceWith("text 3 10 A. ALPS.CGA").size(), 1u);
  EXPECT_EQ(TraceWith("text 25 1 --> INDEXING MAP FILE ...").size(), 1u);
  EXPECT_TRUE(StatusMessages().size() == 1u) << "only the scan's own line";
}

TEST_F(MapMenuRun, BrokenMapIsRefusedAndTheViewsSaySoLater) {
  WriteFile("ALPS.CGA", "3\r\n80\r\n  \r\n");
  Run("1AA2A3A2B");
  std::vector<std::string> shown;
  for (const std::string& message : StatusMessages()) {
    if (message.find("INDEXING") == std::string::npos) shown.push_back(message.substr(4, 56));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "MAP FILE REFUSED: FEWER PICTURE LINES THAN LINE 1 GIVES ",
                       "NO VALID MAP FILE SELECTED                              ",
                       "NO VALID MAP FILE SELECTED                              ",
                       "NO VALID MAP FILE SELECTED                              ",
                   }));
  EXPECT_EQ(shared.mapFileName, "");
}

TEST_F(MapMenuRun, CalibrationByTwoTypedPoints) {
  // Point 1 at the first pointer position, point 2 ten steps right and five
  // down (20 and 5 pixels), then a title.
  Run("1AA3A\\r47.5\\r11\\rrrrrrrrrrrddddd\\r47.25\\r11.5\\rALPS TEST\\r");
  EXPECT_EQ(TraceWith("text 25 1 INPUT LATITUDE OF 1. POINT IN DEGREES (-90 to +90): ").size(), 1u);
  EXPECT_EQ(TraceWith("text 25 1 INPUT LONGITUDE OF 1. POINT IN DEGREES (-180 to +180): ").size(), 1u);
  EXPECT_EQ(TraceWith("text 25 1 INPUT LATITUDE OF 2. POINT IN DEGREES (-90 TO +90): ").size(), 1u);
  EXPECT_EQ(TraceWith("text 25 1 INPUT LONGITUDE OF 2. POINT IN DEGREES (-180 TO +180): ").size(), 1u);
  EXPECT_EQ(TraceWith("text 25 1 INPUT OPTIONAL TITLE OF MAP: ").size(), 1u);
  EXPECT_FALSE(TraceWith("text 23 32 X=  320 Y=   88").empty());
  EXPECT_FALSE(TraceWith("text 23 32 X=  340 Y=   93").empty());
  EXPECT_EQ(ReadFile("ALPS.RES"), " 320           11 \r\n 88            47.5 \r\n 40 \r\n 20 \r\nALPS TEST\r\n");
  EXPECT_EQ(TextAt(5, 10, 14), "   B. CITY (0 ") << "back in the menu";
  EXPECT_TRUE(StatusMessages().size() == 1u);

  // Calibrating again warns first.
  Run("1AA3A\\e");
  EXPECT_EQ(TraceWith("text 25 1 --> WARNING: FILE IS CALIBRATED").size(), 1u);
}

TEST_F(MapMenuRun, CalibrationScreenShowsThePointerAndItsPosition) {
  // The run ends on the screen, with the pointer moved and the window paged.
  Run("1AA3AR\\0M\\0M\\0MP\\0P\\0P");  // P: a lit pointer on the dark map
  EXPECT_EQ(TextAt(23, 32, 15), "X=  958 Y=   90");
  EXPECT_EQ(shared.mapColumn, 80);  // W - 80
  ExpectScreenMatchesGolden("map-calibration");
}

TEST_F(MapMenuRun, ViewerPagesThroughTheMap) {
  Run("1AA2ADr");
  EXPECT_EQ(shared.mapColumn, 17);
  EXPECT_EQ(shared.mapLineOffset, 175);
  ExpectScreenMatchesGolden("map-viewer-paged");

  Run("1AA2ADDRRR\\e");
  EXPECT_EQ(shared.mapColumn, 80);        // W - 80
  EXPECT_EQ(shared.mapLineOffset, 224);   // H - 176
  EXPECT_EQ(TextAt(4, 10, 9), "   A. MAP") << "back in the menu";
}

TEST_F(MapMenuRun, CalibratedMapFollowsTheReplayWithTitleAndGrid) {
  // Reference point 1 at the first pointer position; 400 pixels a degree
  // east, 600 north. The trip runs east 6 minutes (40 pixels) a fix.
  WriteFile("ALPS.RES", " 320           11 \r\n 88            47.5 \r\n 400 \r\n 600 \r\nALPS TEST\r\n");
  std::vector<std::string> fixes;
  for (int k = 0; k < 25; ++k) {
    char longitude[16];
    std::snprintf(longitude, sizeof longitude, "0%02d%02d.000", 11 + k * 6 / 60, k * 6 % 60);
    char time[8];
    std::snprintf(time, sizeof time, "1200%02d", k);
    fixes.push_back(gps_testing::Rmc(time, "4730.000", longitude));
  }
  WriteFile("TRIP.LOG", gps_testing::CrLfLines(fixes));
  // The grid is switched on at once; after 700 ticks of the replay the space
  // bar halts the display, which then waits for a key the script does not have.
  Run("1DCA1AA2BG\\[700] ", "/P");  // /P: pointer and grid lit over the dark map
  EXPECT_EQ(TextAt(23, 1, 9), "ALPS TEST");
  // 600 / 60 * 0.87 pixels a statute mile, doubled twice: 34.8.
  EXPECT_EQ(TextAt(23, 50, 31), "(GRID SIZE:     4.000 MILE(S)) ");  // ends at column 79
  EXPECT_GT(shared.mapColumn, 1) << "the window paged east with the trip";
  ExpectScreenMatchesGolden("map-display-grid");
}

}  // namespace
