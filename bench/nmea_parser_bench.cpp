// Cost of decoding one sentence (the parser's core, which ParseNmeaSentence
// calls with the shared state's settings), by the kind of line a receiver sends.
#include <benchmark/benchmark.h>

#include <string>

#include "gps/nmea_parser.h"

namespace {

void ParseLine(benchmark::State& state, const std::string& line, int policy) {
  const FixTextUnits units;
  GpsFix fix;
  for (auto _ : state) {
    std::int16_t sentencePolicy = static_cast<std::int16_t>(policy);
    benchmark::DoNotOptimize(DecodeNmeaSentence(line, sentencePolicy, units, fix));
    benchmark::ClobberMemory();
  }
}

const std::string kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
const std::string kGsv = "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74";
// Same body as kRmc, with checksum 6B in place of 6A, so both lines have equal length and fields.
const std::string kCorrupted = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6B";

BENCHMARK_CAPTURE(ParseLine, RmcFix, kRmc, 1);
BENCHMARK_CAPTURE(ParseLine, GgaFix, kGga, 2);
BENCHMARK_CAPTURE(ParseLine, OtherSentenceIgnored, kGsv, 3);
BENCHMARK_CAPTURE(ParseLine, Corrupted, kCorrupted, 1);

}  // namespace

BENCHMARK_MAIN();
