// The whole world drawn from WORLD.DAT (menu 2D, centre (0, 0), width 360)
// against the plain way a machine draws the same lines: the file read in one
// go, each group whose box meets the window walked, its points scaled to
// pixels and joined by Bresenham lines into a 640 by 200 bitmap. The drawing
// should stay within twice that.
//
//   world_draw_bench [--benchmark_...]   reads TERRIX_WORLD_DAT=path, or else
//   data/world-10m/WORLD.DAT (the Natural Earth 1:10m coastlines). Run it with
//   --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true
//   for the two alternated, with medians and quartiles (q1, q3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pc/dos/dos_files.h"
#include "pc/language/graphics_statements.h"
#include "pc/machine.h"
#include "state/shared_state.h"
#include "support/test_machine.h"
#include "world/coastline_drawing.h"

namespace {

std::unique_ptr<testing_support::TestMachine> machine;

void WholeWorld() {
  shared.coastCentreLat = 0.0f;
  shared.coastCentreLon = 0.0f;
  shared.coastWidth = 360.0f;
}

// The plain drawing: one read of the file, a bitmap of a byte a pixel.
class PlainDrawing {
 public:
  explicit PlainDrawing(const std::filesystem::path& file) {
    bytes_.resize(std::size_t(std::filesystem::file_size(file)));
    if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
      bytes_.resize(std::fread(bytes_.data(), 1, bytes_.size(), in));
      std::fclose(in);
    }
  }

  long Draw(const CoastWindow& window) {
    std::fill(std::begin(pixels_), std::end(pixels_), 0);
    const long records = long(bytes_.size() / 4);
    const double scaleX = (kRight - kLeft) / double(window.east - window.west);
    const double scaleY = (kBottom - kTop) / double(window.south - window.north);
    long points = 0;
    for (long k = 0; k + 3 <= records;) {
      const long n = Word(k, 1);
      const bool outside = Word(k + 2, 0) >= window.north || Word(k + 1, 0) <= window.south ||
                           Word(k + 2, 1) <= window.west || Word(k + 1, 1) >= window.east;
      k += 3;
      if (n < 0) break;
      if (outside) {
        k += n;
        continue;
      }
      const long end = std::min(records, k + n);
      long x0 = 0, y0 = 0;
      for (long i = k; i < end; ++i) {
        const long x = std::lrint(kLeft + (Word(i, 1) - window.west) * scaleX);
        const long y = std::lrint(kTop + (Word(i, 0) - window.north) * scaleY);
        if (i == k) {
          Plot(x, y);
        } else {
          Line(x0, y0, x, y);
        }
        x0 = x;
        y0 = y;
        ++points;
      }
      k += n;
    }
    return points;
  }

 private:
  static constexpr double kLeft = 1, kTop = 1, kRight = 638, kBottom = 173;

  std::int16_t Word(long record, int which) const {
    const std::size_t at = std::size_t(record) * 4 + std::size_t(which) * 2;
    return std::int16_t(std::uint8_t(bytes_[at]) | (std::uint8_t(bytes_[at + 1]) << 8));
  }
  void Plot(long x, long y) {
    if (x >= kLeft && x <= kRight && y >= kTop && y <= kBottom) pixels_[y * 640 + x] = 1;
  }
  void Line(long x0, long y0, long x1, long y1) {
    const long dx = std::labs(x1 - x0), dy = -std::labs(y1 - y0);
    const long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    for (long error = dx + dy;;) {
      Plot(x0, y0);
      if (x0 == x1 && y0 == y1) return;
      const long twice = 2 * error;
      if (twice >= dy) {
        error += dy;
        x0 += sx;
      }
      if (twice <= dx) {
        error += dx;
        y0 += sy;
      }
    }
  }

  std::string bytes_;
  std::uint8_t pixels_[640 * 200];
};

std::filesystem::path worldFile;

void PlainLineDrawing(benchmark::State& state) {
  WholeWorld();
  long points = 0;
  for (auto _ : state) {
    // Read anew each time, as the program reads the file at each drawing.
    PlainDrawing fresh(worldFile);
    points = fresh.Draw(CoastlineWindow());
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = double(points);
}

void DrawWholeWorld(benchmark::State& state) {
  pc::DosFileSystem& dos = machine->machine->dos();
  WholeWorld();
  for (auto _ : state) {
    if (!OpenWorldFile(dos)) {
      state.SkipWithError("WORLD.DAT cannot be opened");
      return;
    }
    DrawCoastlines(dos);
  }
}

// The spread of the repetitions, beside Google Benchmark's mean, median and
// standard deviation.
double Quartile(const std::vector<double>& values, double fraction) {
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  return sorted.empty() ? 0 : sorted[std::size_t(fraction * double(sorted.size() - 1) + 0.5)];
}
double LowerQuartile(const std::vector<double>& values) { return Quartile(values, 0.25); }
double UpperQuartile(const std::vector<double>& values) { return Quartile(values, 0.75); }

BENCHMARK(PlainLineDrawing)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("q1", LowerQuartile)
    ->ComputeStatistics("q3", UpperQuartile);
BENCHMARK(DrawWholeWorld)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("q1", LowerQuartile)
    ->ComputeStatistics("q3", UpperQuartile);

}  // namespace

int main(int argc, char** argv) {
  const char* given = std::getenv("TERRIX_WORLD_DAT");
  const std::filesystem::path& world = worldFile = given ? std::filesystem::path(given)
                                      : std::filesystem::path(TERRIX_SOURCE_DIR) / "data" / "world-10m" / "WORLD.DAT";
  if (!std::filesystem::exists(world)) {
    std::fprintf(stderr, "no coastline file at %s (set TERRIX_WORLD_DAT)\n", world.string().c_str());
    return 1;
  }
  machine = std::make_unique<testing_support::TestMachine>();
  std::filesystem::copy_file(world, machine->folder / "WORLD.DAT");
  std::fprintf(stderr, "%s: %lld bytes\n", world.string().c_str(),
               static_cast<long long>(std::filesystem::file_size(world)));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  machine.reset();
  return 0;
}
