// The display parses a sentence every second for hours: once a GpsFix and the
// parser's own buffers have grown to a sentence's size, parsing more sentences
// of that size must not reach the allocator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "gps/nmea_parser.h"
#include "state/shared_state.h"
#include "util/text_routines.h"
#include "support/program_state.h"

namespace {
bool countingAllocations = false;
long allocationCount = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (countingAllocations) ++allocationCount;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(NmeaAllocationTest, SteadyStateParsingDoesNotAllocate) {
  testing_support::ResetProgramState();
  const std::string lines[] = {
      "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A",
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
      "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74",
      "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6B",
      "$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*7D",
  };
  GpsFix fix;
  auto parseAll = [&] {
    for (const std::string& line : lines) {
      shared.sentencePolicy = 3;
      ParseNmeaSentence(line, fix);
    }
  };
  parseAll();  // buffers grow to their size here
  allocationCount = 0;
  countingAllocations = true;
  {
    // The counter itself must see allocations, or the check below proves nothing.
    const std::string probe(100, 'x');
    EXPECT_EQ(probe.size(), 100u);
  }
  ASSERT_GE(allocationCount, 1);
  allocationCount = 0;
  for (int round = 0; round < 100; ++round) parseAll();
  countingAllocations = false;
  EXPECT_EQ(allocationCount, 0);
  EXPECT_EQ(fix.rawSentence, lines[4]);
}

}  // namespace
