// A journey over two maps: with "/A" the demo flight, leaving BALTIC.CGA to the
// north, goes on over NORTH.CGA by itself; without it the pointer stays at the
// first map's edge.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gps/nmea_parser.h"
#include "maps/calibration_file.h"
#include "maps/map_geometry.h"
#include "program_run.h"
#include "state/shared_state.h"

namespace {

using program_testing::DemoFolder;

// The demo log's records from the one after the note at Gothenburg (the last
// note on the first map) to the one before the note over the Oslofjord: the
// part of the flight that crosses from the first map to the second.
std::vector<std::string> CrossingRecords() {
  std::ifstream log(DemoFolder() / "BALTIC.LOG", std::ios::binary);
  std::vector<std::string> records;
  bool taking = false;
  for (std::string line; std::getline(log, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "$NOTEGOTHENBURG") {
      taking = true;
      continue;
    }
    if (line == "$NOTEOSLOFJORD") break;
    if (taking) records.push_back(line);
  }
  return records;
}

// The time field of a sentence ("102800"), empty for a note.
std::string TimeOf(const std::string& sentence) {
  const std::size_t comma = sentence.find(',');
  return comma == std::string::npos ? "" : sentence.substr(comma + 1, 6);
}

class MapChangeRun : public program_testing::ProgramRun {
 protected:
  void SetUp() override {
    for (const char* name : {"BALTIC.CGA", "BALTIC.RES", "NORTH.CGA", "NORTH.RES", "JOURNEY.INI"}) CopyDemo(name);
    records_ = CrossingRecords();
    std::string log;
    for (const std::string& record : records_) log += record + "\r\n";
    WriteFile("BALTIC.LOG", log);
  }

  // The fix summaries shown on row 25, in order, each with its tick.
  struct Shown {
    long tick;
    std::string time;  // hhmmss of "UTC: hhmmss"
  };
  std::vector<Shown> Summaries() const {
    std::vector<Shown> shown;
    for (const std::string& line : Trace()) {
      const std::size_t at = line.find("| UTC: ");
      if (line.find(" text 25 1 ") == std::string::npos || at == std::string::npos) continue;
      shown.push_back({std::stol(line), line.substr(at + 7, 6)});
    }
    return shown;
  }

  // The record of the log with this time.
  std::string RecordAt(const std::string& time) const {
    for (const std::string& record : records_) {
      if (TimeOf(record) == time) return record;
    }
    return "";
  }

  std::vector<std::string> records_;
};

TEST_F(MapChangeRun, FlightLeavingTheMapGoesOnOverTheMapNorthOfIt) {
  // A: the only macro file, which picks the log and the first map and starts
  // 2B with the trace and the grid; Escape after the crossing.
  // Screenshots at the last fix on the first map, at the first on the second
  // and a while later.
  Run("A\\[3200]\\e", "/A",
      "1520:" + (folder_ / "leaving.png").string() + ",1560:" + (folder_ / "arrived.png").string() + ",3000:" +
          (folder_ / "crossed.png").string());

  // Row 24 named the new map once, and the window was painted with its title.
  const long named = TickOf("text 24 14 MAP: NORTH.CGA");
  ASSERT_GE(named, 0) << "the display changed maps";
  for (const std::string& line : TraceWith("MAP: ")) EXPECT_EQ(line, "text 24 14 MAP: NORTH.CGA");
  EXPECT_LT(TickOf("text 23 1 WESTERN BALTIC"), named);
  EXPECT_GE(TickOf("text 23 1 SKAGERRAK AND OSLO - NATURAL EARTH 1:10M"), named);
  EXPECT_EQ(shared.mapFileName, "NORTH.CGA   ");
  EXPECT_EQ(shared.calibrationFileName, "NORTH.RES");
  EXPECT_EQ(shared.gridShown, 1) << "the grid stays on";
  EXPECT_EQ(shared.traceShown, 1) << "and the trace";

  // The pointer stands on the second map where the last fix shown lies.
  const std::vector<Shown> shown = Summaries();
  ASSERT_FALSE(shown.empty());
  GpsFix fix;
  ASSERT_EQ(ParseNmeaSentence(RecordAt(shown.back().time), fix), SentenceResult::FixAccepted);
  CalibrationValues north;
  ASSERT_TRUE(ParseCalibrationText(ReadFile("NORTH.RES"), north));
  const MapPoint expected = MapPointOn(north, 8 * shared.mapWidthBytes, fix.latitude, fix.longitude);
  EXPECT_EQ(shared.cursorX, expected.x);
  EXPECT_EQ(shared.cursorY, expected.y);
  EXPECT_GT(shared.cursorY, shared.refY) << "in the south of the second map, where the first one ends";

  // The log went on unbroken across the change: every position record, in
  // order, each shown a replay step after the one before.
  std::vector<std::string> times;
  for (const std::string& record : records_) {
    if (record.rfind("$GPRMC", 0) == 0) times.push_back(TimeOf(record));
  }
  ASSERT_GE(shown.size(), 20u);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("summary " + std::to_string(i));
    ASSERT_LT(i, times.size());
    EXPECT_EQ(shown[i].time, times[i]);
    if (i > 0) EXPECT_EQ(shown[i].tick - shown[i - 1].tick, shown[1].tick - shown[0].tick);
  }
  EXPECT_LT(shown.front().tick, named);
  EXPECT_GT(shown.back().tick, named);

  ExpectShotMatchesGolden("map-change-leaving", "leaving.png");
  ExpectShotMatchesGolden("map-change-arrived", "arrived.png");
  ExpectShotMatchesGolden("map-change-north", "crossed.png");
}

TEST_F(MapChangeRun, ReceiverLoggedAcrossTheChangeLosesNoSentence) {
  // The same records from a receiver on COM1, one every 18 ticks, logged
  // without skipping (1E, skip count 0) while the display changes maps.
  std::string script;
  int tick = 100;
  for (const std::string& record : records_) {
    script += std::to_string(tick) + " " + record + "\n";
    tick += 18;
  }
  WriteFile("receiver.txt", script);
  serial_.backEnds[0] = "script:" + (folder_ / "receiver.txt").string();
  Run("1ETRIP\\r0\\r1AA2B\\[" + std::to_string(tick + 200) + "]\\e", "/A /N");
  ASSERT_GE(TickOf("text 24 14 MAP: NORTH.CGA"), 0) << "the display changed maps";
  EXPECT_EQ(shared.mapFileName, "NORTH.CGA   ");

  // The policy that prefers $GPRMC logs every one of them, and the $GPGGA
  // sentences between them not at all, as the parser ignores those.
  ASSERT_EQ(records_.front().rfind("$GPRMC", 0), 0u);
  std::string expected;
  for (const std::string& record : records_) {
    if (record.rfind("$GPRMC", 0) == 0) expected += record + "\r\n";
  }
  EXPECT_EQ(ReadFile("TRIP.LOG"), expected);
}

TEST_F(MapChangeRun, WithoutTheSwitchThePointerStaysAtTheFirstMapsEdge) {
  Run("A\\[3200]\\e", "", "3000:" + (folder_ / "held.png").string());
  EXPECT_TRUE(TraceWith("MAP: ").empty());
  EXPECT_EQ(shared.mapFileName, "BALTIC.CGA  ");
  // Held at the top of the window, which stands at the top of the map.
  EXPECT_EQ(shared.mapLineOffset, 0);
  EXPECT_EQ(shared.cursorY, shared.hotSpotRow);
}

}  // namespace
