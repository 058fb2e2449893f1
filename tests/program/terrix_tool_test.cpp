// terrix-tool as a user runs it: decode's CSV and log2gpx's GPX.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/refusing_folder.h"
#include "support/temp_folder.h"

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with a TempFolder of its
// own. Within one test each Tool call overwrites out.txt and err.txt, so read them before the next
// call.
class TerrixTool : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder.Path(name); }
  void WriteFile(const std::string& name, const std::string& text) const { folder.WriteFile(name, text); }
  std::string ReadFile(const std::string& name) const { return folder.ReadFile(name); }

  // Runs terrix-tool with these arguments; standard output goes to out.txt.
  int Tool(const std::string& arguments) const {
    // The arguments reach the shell unquoted, which lets a test pass several words or a "<"
    // redirection; a path put into them must therefore hold no spaces or shell characters.
    std::string command = std::string("'") + TERRIX_TOOL_BINARY + "' " + arguments + " >'" + Path("out.txt") +
                          "' 2>'" + Path("err.txt") + "'";
    int status = std::system(command.c_str());
    // std::system gives a wait status, not an exit code: on Linux exit code 1 arrives as 256, and
    // WEXITSTATUS turns it back into 1. An end by signal becomes -1, so it cannot pass for
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  testing_support::TempFolder folder{"terrix-tool"};
};

const char kRmc[] = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
const char kGga[] = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";

TEST_F(TerrixTool, DecodeWritesOneCsvLinePerInputLine) {
  WriteFile("in.nmea", std::string(kRmc) + "\r\n" +
                           "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74\n" +
                           "$GPRMC,123519,A,4807.038,N,01131.000,E*6A\r\n" +  // checksum of another text
                           "$GPRMC,123519,V,,,,,,,230394,,*33\n" +
                           "$GPRMC,1235" + "\n" + kGga);  // the last line has no line end
  ASSERT_EQ(Tool("decode " + Path("in.nmea")), 0) << ReadFile("err.txt");
  // The literals are split after \xB0 because a hex escape takes in every hex digit that follows,
  // here "07" and "31". The numbers come from kRmc: 48 + 7.038 / 60 is about 48.1173 degrees, the
  // minutes 07.038 are cut to 07.03, and 22.4 knots times 1.151 is 25.8, shown as 26.
  std::string expected =
      "fix,48.117298,11.516666,123519,\"N48\xC2\xB0" "07.03' E011\xC2\xB0" "31.00'| SPEED:   26 MPH | COURSE: "
      "084.4 DEG E OF N | UTC: 123519\"\n"
      "ignored,,,,\n"
      "corrupted,,,,\n"
      "invalid,,,,\n"
      "incomplete,,,,\n"  // long enough to be looked at, but without "*"
      "ignored,,,,\n";    // the policy locked to $GPRMC on the first fix
  EXPECT_EQ(ReadFile("out.txt"), expected);
}

// A log written with CR alone between its lines is read line by line, as the
// replay and log2gpx read it, not as one long line.
TEST_F(TerrixTool, DecodeEndsLinesAtCrLfOrEither) {
  const std::string lines[] = {kGga, "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74", kRmc};
  std::string expected;
  // The CR LF output becomes the yardstick for the other two endings. Three equally wrong outputs
  // would still agree, so the checks after the loop also want exactly three rows, the first of
  // them a fix.
  for (const char* ending : {"\r\n", "\r", "\n"}) {
    std::string text;
    for (const std::string& line : lines) text += line + ending;
    WriteFile("in.nmea", text);
    ASSERT_EQ(Tool("decode " + Path("in.nmea")), 0) << ReadFile("err.txt");
    const std::string out = ReadFile("out.txt");
    if (expected.empty()) expected = out;
    EXPECT_EQ(out, expected) << "lines ended by " << (ending[0] == '\r' ? ending[1] == '\n' ? "CR LF" : "CR" : "LF");
  }
  EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 3) << expected;
  EXPECT_EQ(expected.substr(0, 4), "fix,");
}

TEST_F(TerrixTool, DecodeTakesUnitsAndPolicyAndReadsStandardInput) {
  WriteFile("in.nmea", std::string(kGga) + "\n");
  // No file name is given, so decode reads standard input, which the shell connects to in.nmea.
  ASSERT_EQ(Tool("decode --units metric --policy 2 < " + Path("in.nmea")), 0) << ReadFile("err.txt");
  std::string out = ReadFile("out.txt");
  EXPECT_EQ(out.substr(0, 4), "fix,");
  EXPECT_NE(out.find("| ALTITUDE:   545.40 METER(S) | UTC: 123519\""), std::string::npos) << out;
  // The shell empties err.txt before this run, so the message checked next belongs to the refused
  // unit name.
  EXPECT_NE(Tool("decode --units imperial " + Path("in.nmea")), 0);
  EXPECT_FALSE(ReadFile("err.txt").empty());
}

TEST_F(TerrixTool, Log2gpxWritesATrackWithNoteWaypoints) {
  WriteFile("TRIP.LOG", std::string(kRmc) + "\r\n$NOTE BRIDGE & TOWER\r\n");
  ASSERT_EQ(Tool("log2gpx " + Path("TRIP.LOG") + " " + Path("trip.gpx")), 0) << ReadFile("err.txt");
  std::string gpx = ReadFile("trip.gpx");
  EXPECT_NE(gpx.find("<gpx"), std::string::npos);
  EXPECT_NE(gpx.find("<trkpt"), std::string::npos);
  EXPECT_NE(gpx.find("<wpt"), std::string::npos);
  EXPECT_NE(gpx.find("BRIDGE &amp; TOWER"), std::string::npos);
  // Where xmllint is installed it parses the whole file, which catches broken XML that the
  // searches for single tags would miss.
  if (std::filesystem::exists("/usr/bin/xmllint")) {
    EXPECT_EQ(std::system(("xmllint --noout '" + Path("trip.gpx") + "' 2>/dev/null").c_str()), 0);
  }
  EXPECT_NE(Tool("log2gpx " + Path("MISSING.LOG")), 0);
}

TEST_F(TerrixTool, Log2gpxThatCannotWriteSaysSoAndLeavesTheOldFile) {
  WriteFile("TRIP.LOG", std::string(kRmc) + "\r\n");
  std::filesystem::create_directory(folder.path() / "out");
  WriteFile("out/trip.gpx", "old");
  {
    testing_support::RefusingFolder refusing(folder.path() / "out");
    if (refusing.refused()) {
      EXPECT_NE(Tool("log2gpx " + Path("TRIP.LOG") + " " + Path("out/trip.gpx")), 0);
      EXPECT_NE(ReadFile("err.txt").find(Path("out/trip.gpx")), std::string::npos) << ReadFile("err.txt");
      // The failed run must not have emptied or replaced the earlier track.
      EXPECT_EQ(ReadFile("out/trip.gpx"), "old");
    }
  }
  // A device refusing every write, as a full disk does; a node of the test's
  // own where it may make one, so that no fault can remove /dev/full.
  std::string full = Path("full");
  // Major 1, minor 7 is /dev/full on Linux. Making a device node needs a privilege that ordinary
  // users lack; mknod then fails and the system's own device is used.
  if (::mknod(full.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) full = "/dev/full";
  if (!std::filesystem::is_character_file(full)) GTEST_SKIP() << "no /dev/full";
  EXPECT_NE(Tool("log2gpx " + Path("TRIP.LOG") + " " + full), 0);
  EXPECT_NE(ReadFile("err.txt").find(full + ": write failed"), std::string::npos) << ReadFile("err.txt");
  // A tool that deleted its failed output, or renamed a temporary file over it, would leave no
  // device here.
  EXPECT_TRUE(std::filesystem::is_character_file(full));
}

TEST_F(TerrixTool, DecodeOntoAFullDeviceSaysSo) {
  if (!std::filesystem::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
  WriteFile("in.nmea", std::string(kRmc) + "\r\n");
  // Tool always sends standard output to out.txt, so this test builds its own command. One short
  // row may sit in a buffer until the final flush, so the error may show up only there.
  const std::string command =
      std::string("'") + TERRIX_TOOL_BINARY + "' decode '" + Path("in.nmea") + "' >/dev/full 2>'" + Path("err.txt") + "'";
  const int status = std::system(command.c_str());
  EXPECT_NE(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
  EXPECT_NE(ReadFile("err.txt").find("cannot write standard output"), std::string::npos) << ReadFile("err.txt");
}

}  // namespace
