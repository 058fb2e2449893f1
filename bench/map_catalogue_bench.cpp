// The moving map's journey over many maps, on a folder of 200 calibrated maps
// (the demo's BALTIC.CGA and NORTH.CGA, each copied 100 times under names of
// their own, with their .RES files):
//   - CatalogueMaps, as 2B with "/A" runs it once at its start, against the
//     same on a folder of the 2 demo maps alone, and against one IndexMapFile
//     of NORTH.CGA (the scan a choice in 1A makes);
//   - a change of map in the display (ChangeMapForPosition for a fix north of
//     BALTIC.CGA: the choice among the 200, the index of the new map, its
//     window painted with title and grid) against IndexMapFile of the same
//     map, as 1A indexes it.
// Each comparison alternates the two ways and gives medians with quartiles;
// the files are in the page cache, as after the first run.
//
//   map_catalogue_bench [FOLDER]   default: a new folder in /tmp
#include <cstdio>
#include <filesystem>
#include <string>

#include "display/map_change.h"
#include "display/page_requests.h"
#include "host/clocks.h"
#include "host/screen/headless_frontend.h"
#include "interleaved_timing.h"
#include "maps/calibration_file.h"
#include "maps/map_catalogue.h"
#include "maps/map_geometry.h"
#include "maps/map_selection.h"
#include "maps/map_window.h"
#include "pc/bios/screen.h"
#include "pc/machine.h"
#include "state/shared_state.h"

namespace {

constexpr int kRuns = 25;
constexpr int kCopies = 100;  // of each demo map

namespace fs = std::filesystem;

fs::path DemoFolder() { return fs::path(TERRIX_SOURCE_DIR) / "data" / "demo"; }

void CopyMap(const std::string& name, const fs::path& folder, const std::string& as) {
  fs::copy_file(DemoFolder() / (name + ".CGA"), folder / (as + ".CGA"), fs::copy_options::overwrite_existing);
  fs::copy_file(DemoFolder() / (name + ".RES"), folder / (as + ".RES"), fs::copy_options::overwrite_existing);
}

// BALTIC.CGA selected and indexed, calibrated and shown, as 2B leaves it.
SharedState OnFirstMap(const std::string& name) {
  shared = SharedState();
  shared.autoMapChange = 1;
  shared.gridShown = 1;
  shared.mapFileName = name;
  IndexMapFile();
  shared.calibrationFileName = CalibrationFileNameOf(name);
  CalibrationValues values;
  if (!ReadCalibrationFile(shared.calibrationFileName, values)) std::fprintf(stderr, "%s refused\n", name.c_str());
  for (const CataloguedMap& map : CatalogueMaps().maps) {
    if (map.fileName.rfind(name, 0) == 0) shared.mapWidthBytes = std::int16_t(map.header.rowBytes);
  }
  TakeCalibration(values);
  shared.displayMode = kMapView;
  return shared;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "terrix-catalogue-bench";
  const fs::path many = folder / "many";
  const fs::path two = folder / "two";
  fs::create_directories(many);
  fs::create_directories(two);
  for (int i = 1; i <= kCopies; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "B%03d", i);
    CopyMap("BALTIC", many, name);
    std::snprintf(name, sizeof name, "N%03d", i);
    CopyMap("NORTH", many, name);
  }
  CopyMap("BALTIC", two, "BALTIC");
  CopyMap("NORTH", two, "NORTH");

  host::VirtualClock clock;
  host::HeadlessFrontend frontend;
  pc::Machine manyMachine(clock, frontend, many.string());
  pc::Machine twoMachine(clock, frontend, two.string());
  pc::SetCurrent(&manyMachine);
  manyMachine.cga().SetMode(pc::ScreenMode::Graphics640x200);

  std::size_t catalogued = 0;
  bench::Pair catalogue = bench::Interleaved(
      kRuns,
      [&] {
        pc::SetCurrent(&manyMachine);
        catalogued = CatalogueMaps().maps.size();
      },
      [&] {
        pc::SetCurrent(&twoMachine);
        CatalogueMaps();
      });
  pc::SetCurrent(&manyMachine);
  std::printf("CatalogueMaps of %zu calibrated maps: %s; of the 2 demo maps: %s\n", catalogued,
              catalogue.ours.Text("ms", 1e3).c_str(), catalogue.theirs.Text("ms", 1e3).c_str());

  bench::Pair againstIndex = bench::Interleaved(
      kRuns, [&] { CatalogueMaps(); },
      [&] {
        shared.mapFileName = "N001.CGA";
        IndexMapFile();
      });
  std::printf("CatalogueMaps of %zu maps: %s; IndexMapFile of NORTH.CGA (1A): %s: %s\n", catalogued,
              againstIndex.ours.Text("ms", 1e3).c_str(), againstIndex.theirs.Text("ms", 1e3).c_str(),
              againstIndex.RatioText().c_str());

  // The change: from B001 (BALTIC.CGA) for a fix north of it, which the 100
  // copies of NORTH.CGA hold alike; the first by name, N001, is taken.
  const SharedState first = OnFirstMap("B001.CGA");
  CatalogueMapsForRun();
  bool changed = true;
  bench::Pair change = bench::Interleaved(
      kRuns,
      [&] {
        shared = first;
        changed = changed && ChangeMapForPosition(58.3f, 11.7f) && shared.mapFileName == "N001.CGA    ";
      },
      [&] {
        shared = first;
        shared.mapFileName = "N001.CGA";
        IndexMapFile();
      });
  if (!changed) std::fprintf(stderr, "map_catalogue_bench: the display did not change to N001.CGA\n");
  std::printf("change of map to NORTH.CGA among %zu maps (choice, index, window painted): %s; "
              "IndexMapFile of the same map (1A): %s: %s\n",
              catalogued, change.ours.Text("ms", 1e3).c_str(), change.theirs.Text("ms", 1e3).c_str(),
              change.RatioText().c_str());

  // Its parts: the choice, and the window's paint (which every page of the
  // window costs as well), against the same index.
  const MapCatalogue& run = RunMapCatalogue();
  const CataloguedMap* chosen = nullptr;
  bench::Pair choice = bench::Interleaved(
      kRuns, [&] { chosen = BestMapHolding(run, 58.3f, 11.7f, "B001.CGA"); },
      [&] {
        shared.mapFileName = "N001.CGA";
        IndexMapFile();
      });
  shared = first;
  ChangeMapForPosition(58.3f, 11.7f);
  const SharedState second = shared;
  bench::Pair paint = bench::Interleaved(
      kRuns,
      [&] {
        shared.shownMapColumn = -1;
        shared.shownMapLineOffset = -1;
        RefreshMapWindow();
      },
      [&] {
        shared = second;
        IndexMapFile();
      });
  std::printf("of it: the choice among %zu maps %s (%s), the window painted with title and grid %s\n",
              run.maps.size(), choice.ours.Text("us", 1e6).c_str(), chosen != nullptr ? "found" : "none",
              paint.ours.Text("ms", 1e3).c_str());
  shared = SharedState();
  pc::SetCurrent(nullptr);
  return changed ? 0 : 1;
}
