// The whole world drawn from WORLD.DAT (menu 2D, centre (0, 0), width 360)
// against the floor of that work: reading the same file through the same
// channel and plotting its points without lines. The drawing should stay
// within three times the floor.
//
//   world_draw_bench [--benchmark_...]   reads TERRIX_WORLD_DAT=path, or else
//   data/world-10m/WORLD.DAT (the Natural Earth 1:10m coastlines).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "pc/dos_files.h"
#include "pc/graphics_statements.h"
#include "pc/machine.h"
#include "shell/shared_state.h"
#include "support/test_machine.h"
#include "world/coastline_drawing.h"

namespace {

std::unique_ptr<testing_support::TestMachine> machine;

// Points only: each one plotted alone, none joined.
class PointPlotter : public CoastPointSink {
 public:
  explicit PointPlotter(pc::Graphics& graphics) : graphics_(graphics) {}
  void Point(std::int16_t latitude, std::int16_t longitude, bool) override {
    graphics_.PSet(longitude, latitude, 1);
    ++points;
  }
  long points = 0;

 private:
  pc::Graphics& graphics_;
};

void WholeWorld() {
  shared.coastCentreLat = 0.0f;
  shared.coastCentreLon = 0.0f;
  shared.coastWidth = 360.0f;
}

void ReadAndPlotPoints(benchmark::State& state) {
  pc::DosFileSystem& dos = machine->machine->dos();
  WholeWorld();
  long points = 0;
  for (auto _ : state) {
    if (!OpenWorldFile(dos)) {
      state.SkipWithError("WORLD.DAT cannot be opened");
      return;
    }
    pc::Graphics& graphics = pc::CurrentGraphics();
    CoastWindow window = CoastlineWindow();
    graphics.SetView(1, 1, 638, 173, 0, 1);
    graphics.SetWindow(window.west, window.south, window.east, window.north);
    WorldFileRecords source(dos);
    PointPlotter plotter(graphics);
    DrawCoastGroups(source, window, plotter);
    CloseWorldFile(dos);
    graphics.ResetView();
    graphics.ResetWindow();
    points = plotter.points;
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

BENCHMARK(ReadAndPlotPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawWholeWorld)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const char* given = std::getenv("TERRIX_WORLD_DAT");
  std::filesystem::path world = given ? std::filesystem::path(given)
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
