#include "host/receivers/sentence_line_ends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

const std::string kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
// A u-blox binary frame (NAV-STATUS, shortened) and NUL padding as receivers
// put them between sentences.
const std::string kUbx = std::string("\xB5\x62\x01\x03\x10\x00\x24\x0A\x0D\x00", 10);
const std::string kNuls(6, '\0');

TEST(SentenceLineEnds, EverySentenceArrivesOnALineOfItsOwnEndedByCrLf) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"CR LF stays", kRmc + "\r\n" + kGga + "\r\n", kRmc + "\r\n" + kGga + "\r\n"},
      {"a CR alone stays", kRmc + "\r" + kGga + "\r", kRmc + "\r" + kGga + "\r"},
      {"LF alone gets its CR", kRmc + "\n" + kGga + "\n", kRmc + "\r\n" + kGga + "\r\n"},
      {"an empty LF line too", "\n\n", "\r\n\r\n"},
      {"binary before $ is dropped", kRmc + "\r\n" + kUbx + kGga + "\r\n",
       // (the frame's own "$", LF and CR count as bytes of those values)
       kRmc + "\r\n$\r\n\r" + kGga + "\r\n"},
      {"NUL padding before $", kNuls + kRmc + "\r\n", kRmc + "\r\n"},
      {"a line without $ stays", "hello\r\n" + kRmc + "\r\n", "hello\r\n" + kRmc + "\r\n"},
      {"a long one too", std::string(600, 'x') + kRmc + "\n", std::string(600, 'x') + "\r\n" + kRmc + "\r\n"},
      {"a sentence cut by the next", "$GPRMC,1235" + kGga + "\n", "$GPRMC,1235\r\n" + kGga + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SentenceLineEnds whole;
    std::string bytes = c.in;
    whole.Mend(bytes);
    EXPECT_EQ(bytes, c.out);
    // The same, a byte a read, as a slow device brings it.
    SentenceLineEnds split;
    std::string out;
    for (char byte : c.in) {
      std::string one(1, byte);
      split.Mend(one);
      out += one;
    }
    EXPECT_EQ(out, c.out);
  }
}

}  // namespace
}  // namespace host
