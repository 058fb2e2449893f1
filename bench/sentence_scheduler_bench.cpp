// The sentence scheduler's work per byte of a flood that overloads the line,
// by how many kinds of position sentence it holds: RMC of one talker
// ("$GPRMC") against RMC of 9,000 talkers ("$0ARMC" ...), in reads of 64 KB
// as the stream back end hands them over, with the line taking a sentence
// between reads. The figure to compare is bytes a second: it should not fall
// with the number of kinds.
#include <benchmark/benchmark.h>

#include <string>

#include "host/receivers/sentence_scheduler.h"

namespace {

std::string Flood(int talkers) {
  std::string flood;
  for (int i = 0; flood.size() < 64 * 1024; ++i) {
    const int talker = i % talkers;
    std::string name = talkers == 1 ? "GP" : std::string{char('0' + talker / 94 % 94), char('!' + talker % 94)};
    std::string line = "$" + name + "RMC,120000.00,A,5500.0000,N,01500.0000,E,012.0,078.0,030127,,,A*00\r\n";
    flood += line;
  }
  return flood;
}

void FloodOfKinds(benchmark::State& state) {
  const std::string flood = Flood(int(state.range(0)));
  host::SentenceScheduler scheduler;
  double at = 0;
  for (auto _ : state) {
    scheduler.Add(flood.data(), flood.size(), at);
    for (int i = 0; i < 72 && scheduler.HasByte(); ++i) benchmark::DoNotOptimize(scheduler.TakeByte());
    at += 0.05;
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(flood.size()));
}
BENCHMARK(FloodOfKinds)->Arg(1)->Arg(9000);

}  // namespace

BENCHMARK_MAIN();
