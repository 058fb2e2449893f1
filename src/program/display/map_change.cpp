#include "display/map_change.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "display/page_requests.h"
#include "gps/data_sources.h"
#include "maps/map_geometry.h"
#include "maps/map_selection.h"
#include "maps/map_window.h"
#include "maps/pointer_sprite.h"
#include "pc/bios/screen.h"
#include "state/shared_state.h"
#include "util/text_routines.h"

namespace {

// Row 24 names the new map to the right of the serial source's state (columns
// 1 to 12). A replay blanks the note area (columns 1 to 60) before each
// record, so the name is written again with each fix for as long as the window
// the change painted stays; a note just shown is left to be read.
constexpr int kMapNameRow = 24;
constexpr int kMapNameColumn = 14;

MapCatalogue runCatalogue;

// The window painted by the last change of map, while its name is shown.
struct MapNameShown {
  bool due = false;
  std::int16_t mapColumn = 0;
  std::int16_t mapLineOffset = 0;
};
MapNameShown mapNameShown;

void WriteMapName() { pc::WriteText(kMapNameRow, kMapNameColumn, "MAP: " + TrimBlanks(shared.mapFileName)); }

void RenewMapName() {
  if (!mapNameShown.due) return;
  if (shared.mapColumn != mapNameShown.mapColumn || shared.mapLineOffset != mapNameShown.mapLineOffset) {
    mapNameShown.due = false;  // repainted elsewhere, which cleared row 24
    return;
  }
  if (shared.noteSeek != kNoteJustShown) WriteMapName();
}

// The map's index, size and calibration become the shown map's. A map without
// a title shows none rather than the last map's.
void TakeMap(const CataloguedMap& map, std::int16_t lineCount, std::vector<std::int32_t>&& index) {
  shared.mapFileName = map.fileName;
  shared.calibrationFileName = map.calibrationFileName;
  shared.mapLineCount = lineCount;
  shared.mapWidthBytes = static_cast<std::int16_t>(map.header.rowBytes);
  shared.mapLineIndex = std::move(index);
  TakeCalibration(map.calibration);
  shared.mapTitle = map.calibration.title;
}

// The best map that holds the position and whose lines the index takes, made
// the shown map; false when none. A map the index refuses is left out of the
// rest of the run, so that no later fix scans it again.
bool TakeBestMapHolding(float latitude, float longitude) {
  for (;;) {
    const CataloguedMap* best = BestMapHolding(runCatalogue, latitude, longitude, shared.mapFileName);
    if (best == nullptr) return false;
    std::int16_t lineCount = 0;
    std::vector<std::int32_t> index;
    if (IndexPictureLines(TrimBlanks(best->fileName), lineCount, index) == IndexFault::kNone) {
      TakeMap(*best, lineCount, std::move(index));
      return true;
    }
    runCatalogue.skipped.push_back({best->fileName, MapSkipCause::kIndexRefused});
    runCatalogue.maps.erase(runCatalogue.maps.begin() + (best - runCatalogue.maps.data()));
  }
}

// The window centred on the position and painted with its title and grid, and
// the pointer's background saved there, as a run's start leaves them at the
// reference point: the fix then draws the pointer as a run's first fix does.
void ShowNewMapAt(float latitude, float longitude) {
  const MapPoint position = MapPointFromLatLon(latitude, longitude);
  CentreMapWindow(position.x, position.y);
  shared.shownMapColumn = -1;
  shared.shownMapLineOffset = -1;
  RefreshMapWindow();
  shared.pageRequest = kNoPageRequest;
  WriteMapName();
  mapNameShown = {true, shared.mapColumn, shared.mapLineOffset};

  shared.firstFix = -1;
  shared.cursorX = ClampToInt16(position.x);
  shared.cursorY = ClampToInt16(position.y);
  SavePointerBackground();
}

}  // namespace

void CatalogueMapsForRun() {
  runCatalogue = shared.autoMapChange != 0 ? CatalogueMaps() : MapCatalogue{};
  mapNameShown = {};
}

const MapCatalogue& RunMapCatalogue() { return runCatalogue; }

bool ChangeMapForPosition(float latitude, float longitude) {
  if (shared.autoMapChange == 0 || shared.displayMode != kMapView) return false;
  const MapPoint shown = MapPointFromLatLon(latitude, longitude);
  if (PictureHolds(shown, 8 * shared.mapWidthBytes, shared.mapLineCount) || !TakeBestMapHolding(latitude, longitude)) {
    RenewMapName();
    return false;
  }
  ShowNewMapAt(latitude, longitude);
  return true;
}
