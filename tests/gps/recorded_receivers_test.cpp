// Real receivers' recorded output sent down COM1 at 4800 baud and read line by
// line as the display reads it: every line arrives whole and in order, and the
// parser finds the same sentences in them as in the recording itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gps/data_sources.h"
#include "support/data_sources_fixture.h"
#include "gps/nmea_parser.h"

namespace {

class RecordedReceiverTest : public gps_testing::DataSourcesTest {
 protected:
  void SetUp() override {
    DataSourcesTest::SetUp();
    InstallCom1();
  }
};

// The recording's lines without comments, or nothing when it is not plain
// text (binary protocols, deliberately broken streams).
std::vector<std::string> TextLines(const std::filesystem::path& log) {
  std::ifstream in(log, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    bool text = line.size() <= 256 && std::all_of(line.begin(), line.end(), [](char c) {
                  return static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127;
                });
    if (!text) return {};
    lines.push_back(line);
  }
  return lines;
}

int Verified(const std::vector<std::string>& lines) {
  shared.sentencePolicy = 3;
  GpsFix fix;
  int count = 0;
  for (const std::string& line : lines) {
    SentenceResult result = ParseNmeaSentence(line, fix);
    if (result == SentenceResult::FixAccepted || result == SentenceResult::LocationInvalid) ++count;
  }
  return count;
}

TEST_F(RecordedReceiverTest, EveryLineArrivesWholeAtFortyEightHundredBaud) {
  int logsSent = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TERRIX_TEST_DATA_DIR) + "/nmea")) {
    if (entry.path().extension() != ".log") continue;
    std::vector<std::string> sent = TextLines(entry.path());
    if (sent.empty()) continue;
    ++logsSent;
    OpenGpsSession();
    receiver.Queue(gps_testing::CrLfLines(sent));
    std::vector<std::string> arrived;
    for (std::size_t reads = 0; arrived.size() < sent.size() && reads < 2 * sent.size() + 10; ++reads) {
      bool timedOut = false;
      std::string line = ReadGpsLine(timedOut);
      if (!timedOut) arrived.push_back(line);
    }
    CloseGpsSession();
    EXPECT_EQ(arrived, sent) << entry.path().filename();
    int expected = Verified(sent);
    EXPECT_EQ(Verified(arrived), expected) << entry.path().filename();
  }
  EXPECT_GT(logsSent, 20);
}

}  // namespace
