// decode with the talker adapter of the live receivers, and the one line it
// gives when a stream holds nothing it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tool_folder.h"

namespace {

using DecodeTalker = tools_testing::ToolFolderTest;

const char kGnRmc[] = "$GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*74";
const char kGnGsa[] = "$GNGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1*2B";

std::string Lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\r\n";
  return text;
}

TEST_F(DecodeTalker, TalkerGpReadsAGnssReceiverAsTheAdapterDoes) {
  folder.WriteFile("gn.nmea", std::string(kGnRmc) + "\r\n" + kGnGsa + "\r\n" +
                                  "$GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*75\r\n");
  ASSERT_EQ(Tool("decode --talker GP gn.nmea"), 0) << Err();
  EXPECT_EQ(Out().substr(0, 33), "fix,48.117298,11.516666,123519,\"N");
  EXPECT_NE(Out().find("\nignored,,,,\ncorrupted,,,,\n"), std::string::npos) << "a damaged one stays damaged: " << Out();
  EXPECT_EQ(Err(), "");
  EXPECT_EQ(Tool("decode --talker=GN gn.nmea"), 2);
}

// When every line is ignored, one line on standard error says why; the
// output is the same as ever and the status 0.
TEST_F(DecodeTalker, AStreamWhoseEveryLineIsIgnoredIsExplained) {
  const struct {
    std::string text;
    const char* options;
    const char* why;  // empty: nothing to say
  } cases[] = {
      {Lines(122, kGnRmc) + Lines(122, kGnGsa), "",
       "all 244 lines have the talker GN (--talker GP reads a GNSS receiver's RMC and GGA as $GPRMC and $GPGGA)"},
      {Lines(3, kGnGsa), "", "all 3 lines have the talker GN"},
      {Lines(2, kGnRmc) + Lines(1, "$GPGSV,3,1,11,03,03,111,00*4A"), "",
       "all 3 lines are ignored: 2 RMC and GGA sentences have a talker other than GP (--talker GP"},
      {Lines(1, "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A"), "--policy 2",
       "its one line is ignored: the sentence policy leaves out the type of 1 $GPRMC and $GPGGA sentences"},
      {"hello\n\nworld\n", "", "all 3 lines are ignored: none is a $GPRMC or $GPGGA sentence"},
      {"", "", "the input holds no lines"},
      {Lines(1, kGnRmc) + Lines(1, "$GPGGA,1235"), "", ""},  // an incomplete line is not ignored
      {Lines(2, kGnRmc), "--talker GP", ""},
  };
  for (const auto& c : cases) {
    folder.WriteFile("in.nmea", c.text);
    ASSERT_EQ(Tool(std::string("decode ") + c.options + " in.nmea"), 0) << c.why;
    if (*c.why == '\0') {
      EXPECT_EQ(Err(), "") << c.text;
    } else {
      EXPECT_EQ(Err().rfind(std::string("terrix-tool decode: in.nmea: ") + c.why, 0), 0u) << Err();
      const std::string errors = Err();
      EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
  }
}

}  // namespace
