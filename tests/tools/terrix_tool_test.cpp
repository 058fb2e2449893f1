// terrix-tool as a user runs it: decode's CSV and log2gpx's GPX.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <random>
#include <vector>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/data_sources_fixture.h"
#include "gps/nmea_parser.h"
#include "host/charset/cp437.h"
#include "menu/preferences.h"
#include "state/shared_state.h"
#include "support/peers.h"
#include "support/refusing_folder.h"
#include "support/run_command.h"
#include "tool_folder.h"
#include "util/text_routines.h"
#include "support/program_state.h"

namespace {

using TerrixTool = tools_testing::ToolFolderTest;

// No line end is included, so each test adds CR LF, LF or nothing itself. Both sentences carry the
// same time and place.
const char kRmc[] = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
const char kGga[] = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";

TEST_F(TerrixTool, DecodeWritesOneCsvLinePerInputLine) {
  // One input line for each outcome the CSV can name, plus a second ignored one at the end. The
  // final GGA line would decode, but comes after the policy has settled on the other type.
  WriteFile("in.nmea", std::string(kRmc) + "\r\n" +
                           "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74\n" +
                           "$GPRMC,123519,A,4807.038,N,01131.000,E*6A\r\n" +  // checksum of another text
                           "$GPRMC,123519,V,,,,,,,230394,,*33\n" +
                           "$GPRMC,1235" + "\n" + kGga);  // the last line has no line end
  ASSERT_EQ(Tool("decode " + Path("in.nmea")), 0) << ReadFile("err.txt");
  // 4807.038 is 48 degrees and 7.038 minutes, 48 + 7.038 / 60 = 48.1173; the nearest float prints
  // as 48.117298. The literals are split after \xB0 because a hex escape takes every hex digit
  // that follows, so "07" would become part of it.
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
  for (const char* ending : {"\r\n", "\r", "\n"}) {
    std::string text;
    for (const std::string& line : lines) text += line + ending;
    WriteFile("in.nmea", text);
    ASSERT_EQ(Tool("decode " + Path("in.nmea")), 0) << ReadFile("err.txt");
    const std::string out = ReadFile("out.txt");
    // The first run's output becomes the reference for the other two endings, so its own
    // comparison below passes trivially. The checks after the loop make sure the reference is not
    // empty or wrong in the same way for all three.
    if (expected.empty()) expected = out;
    EXPECT_EQ(out, expected) << "lines ended by " << (ending[0] == '\r' ? ending[1] == '\n' ? "CR LF" : "CR" : "LF");
  }
  EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 3) << expected;
  EXPECT_EQ(expected.substr(0, 4), "fix,");
}

// The CSV line of every kind of fix, written the plain way: the parser's
// result, the degrees as std::to_chars writes them with 6 decimals, the texts
// in UTF-8 with doubled quotes. decode writes its lines faster, but must
// write these bytes.
std::string PlainCsvLine(SentenceResult result, const GpsFix& fix) {
  // Quotes are put around the text when the caller asks or when it holds a quote itself: 12"519
  // becomes "12""519".
  auto field = [](const std::string& text, bool quoted) {
    quoted = quoted || text.find('"') != std::string::npos;
    std::string out = quoted ? "\"" : "";
    // Unsigned, since a signed char would make bytes from 0x80 up negative. They and the control
    // characters below 0x20 go to the PC character table; 0x7F is written as it is.
    for (unsigned char c : text) {
      if (c >= 0x20 && c < 0x80) {
        out += static_cast<char>(c);
        if (c == '"') out += '"';
      } else {
        out += host::PcCharToUtf8(c);
      }
    }
    return quoted ? out + "\"" : out;
  };
  // to_chars writes no terminating NUL, so the string is built from the range up to the returned
  // ptr. The largest float needs a sign, 39 digits, the point and 6 decimals, 47 characters, so 64
  // are enough.
  auto degrees = [](float value) {
    char digits[64];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                                             std::chars_format::fixed, 6).ptr);
  };
  // Indexed by the enum's number: the order here must be that of SentenceResult.
  const char* names[] = {"ignored", "incomplete", "corrupted", "invalid", "fix"};
  std::string line = names[static_cast<int>(result)];
  // The fix is not read for any other result, because the caller reuses one object and it may
  // still hold an earlier line's values.
  if (result != SentenceResult::FixAccepted) return line + ",,,,\n";
  return line + "," + degrees(fix.latitude) + "," + degrees(fix.longitude) + "," + field(fix.timeText, false) +
         "," + field(fix.fixSummary, true) + "\n";
}

// Runs the tool on thousands of generated sentences, then parses the same lines in this process
// and formats them with PlainCsvLine. The two texts must agree byte for byte under each tested
// policy and unit.
TEST_F(TerrixTool, DecodeWritesTheBytesOfThePlainCsvLine) {
  // A fixed seed, so that a failure comes back on the next run.
  std::mt19937 random(11);
  auto pick = [&random](std::initializer_list<const char*> choices) {
    return std::string(choices.begin()[random() % choices.size()]);
  };
  auto digits = [&random](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  std::vector<std::string> lines;
  for (int k = 0; k < 4000; ++k) {
    // Degrees and minutes of every size; exact halves of a millionth of a
    // degree (1/128 and 3/128 of a degree); zero in the south and west.
    const std::string latitude = pick({"", "4807.038", "0000.46875", "0001.40625", "0000.0000", "9999.9999"}) +
                                 (random() % 2 ? "" : digits(2) + digits(2) + "." + digits(1 + random() % 6));
    // Two in three are random, with minutes that may exceed 59; the rest are chosen edge values.
    const std::string longitude = random() % 3 ? "0" + digits(4) + "." + digits(1 + random() % 6)
                                               : pick({"18000.000", "00000.46875", "00000.0000", "99999.999"});
    const std::string north = pick({"N", "S"});
    const std::string east = pick({"E", "W"});
    // Texts the summary takes over as they are: quotes, control and PC characters.
    const std::string time = pick({"123519", "123519.50", "12\"519", "\x01\xF8", ""});
    const std::string course = pick({"084.4", "", "\"", "\xB0\xB1\xB2\xDB\xF8\x7F", "12345678"});
    const std::string speed = pick({"022.4", "", "-3", "99999", "0.05"});
    if (random() % 2) {
      lines.push_back(gps_testing::Sentence("GPRMC," + time + ",A," + latitude + "," + north + "," + longitude + "," + east + "," +
                              speed + "," + course + ",230394,003.1,W"));
    } else {
      // 1E400 is beyond the range of a double, and the empty altitude has nothing to convert.
      lines.push_back(gps_testing::Sentence("GPGGA," + time + "," + latitude + "," + north + "," + longitude + "," + east +
                              ",1,08,0.9," + pick({"545.4", "-12.5", "1E400", "123456789", ""}) + ",M,46.9,M,,"));
    }
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  WriteFile("in.nmea", text);
  for (const char* policy : {"3", "4"}) {
    for (int units : {1, 2, 3}) {
      // The empty first name lets units 1 to 3 index the array directly.
      const char* unitNames[] = {"", "metric", "statute", "nautical"};
      ASSERT_EQ(Tool(std::string("decode --policy ") + policy + " --units " + unitNames[units] + " " + Path("in.nmea")), 0)
          << ReadFile("err.txt");
      // The tool starts as a new process for each run, while the parser here works on this
      // process's shared state. Reset comes first, then units and policy, so that nothing from the
      // previous round is carried into this one.
      testing_support::ResetProgramState();
      ApplyUnitsMode(units);
      shared.sentencePolicy = static_cast<std::int16_t>(policy[0] - '0');
      std::string expected;
      GpsFix fix;
      for (const std::string& line : lines) {
        // The lines must be parsed in file order, since an accepted fix can decide which sentence
        // type is taken afterwards.
        const SentenceResult result = ParseNmeaSentence(line, fix);
        expected += PlainCsvLine(result, fix);
      }
      const std::string out = ReadFile("out.txt");
      // Has to stop the test on a difference: std::mismatch below is given no end for the second
      // text and would read past it if that were shorter.
      ASSERT_EQ(out.size(), expected.size()) << "policy " << policy << ", units " << units;
      // Compared as a bool, so that a failure prints an offset and not both texts in full.
      EXPECT_TRUE(out == expected) << "policy " << policy << ", units " << units << ": first difference at byte "
                                   << std::mismatch(out.begin(), out.end(), expected.begin()).first - out.begin();
      // 0000.46875 is 0.46875 / 60 = 0.0078125 degrees, which a float holds exactly. It lies
      // midway between 0.007812 and 0.007813, and the even last digit wins.
      EXPECT_NE(out.find("fix,0.007812,"), std::string::npos) << "a half rounds to the even neighbour";
    }
  }
  // Later tests in the same program must not inherit the last units and policy.
  testing_support::ResetProgramState();
}

TEST_F(TerrixTool, DecodeTakesUnitsAndPolicyAndReadsStandardInput) {
  WriteFile("in.nmea", std::string(kGga) + "\n");
  // No file is named; the "<" is handled by the shell that Tool runs the command in.
  ASSERT_EQ(Tool("decode --units metric --policy 2 < " + Path("in.nmea")), 0) << ReadFile("err.txt");
  std::string out = ReadFile("out.txt");
  EXPECT_EQ(out.substr(0, 4), "fix,");
  EXPECT_NE(out.find("| ALTITUDE:   545.40 METER(S) | UTC: 123519\""), std::string::npos) << out;
  // An unknown unit must fail and say why. Each run truncates err.txt, so text found there comes
  // from this one.
  EXPECT_NE(Tool("decode --units imperial " + Path("in.nmea")), 0);
  EXPECT_FALSE(ReadFile("err.txt").empty());
}

TEST_F(TerrixTool, Log2gpxWritesATrackWithNoteWaypoints) {
  // The ampersand is there because XML needs it escaped; the raw character would make the GPX
  // malformed.
  WriteFile("TRIP.LOG", std::string(kRmc) + "\r\n$NOTE BRIDGE & TOWER\r\n");
  ASSERT_EQ(Tool("log2gpx " + Path("TRIP.LOG") + " " + Path("trip.gpx")), 0) << ReadFile("err.txt");
  std::string gpx = ReadFile("trip.gpx");
  EXPECT_NE(gpx.find("<gpx"), std::string::npos);
  EXPECT_NE(gpx.find("<trkpt"), std::string::npos);
  EXPECT_NE(gpx.find("<wpt"), std::string::npos);
  EXPECT_NE(gpx.find("BRIDGE &amp; TOWER"), std::string::npos);
  // Only checks that the file is well-formed, and only where xmllint is installed; the text
  // searches above hold without it.
  if (testing_support::PeerPresent("xmllint")) {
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
    // These checks run only where the folder really refuses. The message must name the output
    // path, and the earlier file must keep its content. The block ends the refusal before the
    // device part begins.
    if (refusing.refused()) {
      EXPECT_NE(Tool("log2gpx " + Path("TRIP.LOG") + " " + Path("out/trip.gpx")), 0);
      EXPECT_NE(ReadFile("err.txt").find(Path("out/trip.gpx")), std::string::npos) << ReadFile("err.txt");
      EXPECT_EQ(ReadFile("out/trip.gpx"), "old");
    }
  }
  // A device refusing every write, as a full disk does; a node of the test's
  // own where it may make one, so that no fault can remove /dev/full.
  std::string full = Path("full");
  // Making a device node usually needs privileges; without them the system's own node is used.
  if (::mknod(full.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) full = "/dev/full";
  if (!std::filesystem::is_character_file(full)) GTEST_SKIP() << "no /dev/full";
  EXPECT_NE(Tool("log2gpx " + Path("TRIP.LOG") + " " + full), 0);
  EXPECT_NE(ReadFile("err.txt").find(full + ": write failed"), std::string::npos) << ReadFile("err.txt");
  // A tool that put a new file in the place of its target would leave a regular file here.
  EXPECT_TRUE(std::filesystem::is_character_file(full));
}

TEST_F(TerrixTool, DecodeOntoAFullDeviceSaysSo) {
  if (!std::filesystem::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
  WriteFile("in.nmea", std::string(kRmc) + "\r\n");
  // There is no cd in this command, unlike in Tool, so both files are given by their full paths.
  const std::string command =
      std::string("'") + TERRIX_TOOL_BINARY + "' decode '" + Path("in.nmea") + "' >/dev/full 2>'" + Path("err.txt") + "'";
  // One short CSV line can stay in a buffer until the program ends, so a failure at the last flush
  // has to reach the exit status too.
  EXPECT_NE(testing_support::ExitCodeOf(command), 0);
  EXPECT_NE(ReadFile("err.txt").find("cannot write standard output"), std::string::npos) << ReadFile("err.txt");
}

}  // namespace
