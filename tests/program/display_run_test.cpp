// The moving map as a user meets it: a log replayed over a calibrated map in
// 2B, the pointer moving, the window paging when the trip leaves it, the grid
// switched on by its key, Escape back to the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/display_test_map.h"
#include "program/program_run.h"
#include "state/shared_state.h"

namespace {

using program_testing::ProgramRun;
using namespace display_run_testing;

class DisplayRun : public ProgramRun {
 protected:
  void SetUp() override {
    WriteFile("TEST.CGA", TestMapPicture());
    WriteFile("TEST.RES", TestMapCalibration());
  }

  void WriteTrip() {
    std::string log;
    for (int i = 0; i < 16; ++i) log += TripRecord(i) + "\r\n";
    WriteFile("TRIP.LOG", log);
  }
};

TEST_F(DisplayRun, ReplayOverACalibratedMapPagesAndDrawsTheGrid) {
  WriteTrip();
  // 1D FILE and the log, 1A the map, 4C the trace with markers of radius 2,
  // 2B; G at the end of the first pass; the trip runs at 36 ticks a record
  // until Escape.
  Run("1DCA1AA4C2\\r2BG\\[560]\\e", "",
      "403:" + (folder_ / "grid-on.png").string() + ",583:" + (folder_ / "paged.png").string());
  const long start = TickOf("text 23 1 TEST MAP OF STRIPES");
  ASSERT_GE(start, 0) << "the display painted the map and its title";

  // Row 25: one fix summary a record, at the pace of the replay.
  std::vector<long> fixTicks;
  for (std::size_t i = IndexOf("text 23 1 TEST MAP"); i < Trace().size(); ++i) {
    const std::string& line = Trace()[i];
    if (line.find("text 25 1 ") != std::string::npos && line.find("| UTC: 1200") != std::string::npos) {
      fixTicks.push_back(std::stol(line));
    }
  }
  // The 16 records, then the log again from its start.
  ASSERT_GE(fixTicks.size(), 16u);
  for (std::size_t i = 1; i < 16; ++i) EXPECT_EQ(fixTicks[i] - fixTicks[i - 1], 36) << i;

  // The grid was switched on: repainted with its size at the end of row 23.
  const auto grid = TraceWith("(GRID SIZE:");
  ASSERT_FALSE(grid.empty());
  EXPECT_NE(grid.front().find("(GRID SIZE:     4.000 MILE(S))"), std::string::npos) << grid.front();

  // The window paged once: the title was written on the first paint, on the
  // grid's forced repaint and when the trip left the first window.
  EXPECT_EQ(TraceWith("text 23 1 TEST MAP OF STRIPES").size(), 3u);
  EXPECT_EQ(shared.mapColumn, 40);
  EXPECT_EQ(shared.mapLineOffset, 128);
  EXPECT_EQ(shared.gridShown, 1);
  EXPECT_EQ(Row(3), "         1. SELECT") << "Escape went back to the menu";

  // The pointer over the gridded first window, and over the window the trip
  // paged to, its trace of blinks left behind by the repaint.
  ExpectShotMatchesGolden("display-grid-on", "grid-on.png");
  ExpectShotMatchesGolden("display-paged", "paged.png");
}

class SerialDisplayRun : public ProgramRun {
 protected:
  void SetUp() override {
    WriteFile("TEST.CGA", TestMapPicture());
    WriteFile("TEST.RES", TestMapCalibration());
  }
  // COM1's receiver: one sentence every 18 ticks in [from, to).
  static std::string Feed(int from, int to, int& record) {
    std::string script;
    for (int tick = from; tick < to; tick += 18) script += std::to_string(tick) + " " + TripRecord(record++) + "\n";
    return script;
  }
};

TEST_F(SerialDisplayRun, ReceiverWithAPauseIsLoggedWithATypedNote) {
  int record = 0;
  std::string script = Feed(100, 300, record);
  script += Feed(420, 560, record);
  WriteFile("receiver.txt", script);
  serial_.backEnds[0] = "script:" + (folder_ / "receiver.txt").string();
  // 1E a log of every sentence, 1A the map, 2B; a note typed after a while.
  Run("1ETRIP\\r0\\r1AA2B\\[150]NAT THE BRIDGE\\r\\[450]\\e");

  // Row 24 says what the port does: receiving, waiting through the pause,
  // receiving again when the sentences come back, waiting after the last.
  std::vector<std::string> states;
  for (const std::string& line : TraceWith("text 24 1 ")) {
    std::string state = line.substr(std::string("text 24 1 ").size());
    if (state != "WAITING....." && state != "RECEIVING...") continue;
    if (states.empty() || states.back() != state) states.push_back(state);
  }
  const std::vector<std::string> expected = {"RECEIVING...", "WAITING.....", "RECEIVING...", "WAITING....."};
  EXPECT_EQ(states, expected);

  // Every sentence that came was logged, the note where it was typed.
  const std::string log = ReadFile("TRIP.LOG");
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "every record ends in CR LF";
    lines.push_back(log.substr(at, end - at));
    at = end + 2;
  }
  std::vector<std::string> sentences;
  int notes = 0;
  for (const std::string& line : lines) {
    if (line == "$NOTEAT THE BRIDGE") {
      ++notes;
      EXPECT_FALSE(sentences.empty()) << "the note comes after the first sentences";
    } else {
      sentences.push_back(line);
    }
  }
  EXPECT_EQ(notes, 1);
  ASSERT_EQ(int(sentences.size()), record);
  for (int i = 0; i < record; ++i) EXPECT_EQ(sentences[std::size_t(i)], TripRecord(i));
}

class PartialLineRun : public ProgramRun {};

TEST_F(PartialLineRun, LineCutShortByATimeOutIsDrawnWithRow25Cleared) {
  WriteFile("TEST.CGA", TestMapPicture());
  WriteFile("TEST.RES", TestMapCalibration());
  // The third sentence lacks its CR: it is all the port has when it times out.
  WriteFile("receiver.txt", "100 " + RmcAt(400, 175, 0) + "\n118 " + RmcAt(440, 175, 1) + "\n136 " +
                                RmcAt(480, 180, 2) + "\\c\n");
  serial_.backEnds[0] = "script:" + (folder_ / "receiver.txt").string();
  Run("1AA2B\\[200]\\e");
  std::vector<std::string> bottom;
  for (const std::string& line : TraceWith("text 25 1 ")) bottom.push_back(line.substr(10));
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < bottom.size(); ++i) {
    if (bottom[i].find("| UTC: ") != std::string::npos) shown.push_back("fix");
    else if (bottom[i].find_first_not_of(' ') == std::string::npos) shown.push_back("blank");
  }
  // Two summaries, then the cut-short fix clears row 25 instead of showing.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[0], "fix");
  EXPECT_EQ(shown[1], "fix");
  EXPECT_EQ(shown[2], "blank");
  EXPECT_EQ(shared.cursorX, 480) << "and its fix is still drawn";
  EXPECT_EQ(shared.cursorY, 180);
}

}  // namespace
