#include "maps/map_catalogue.h"

#include <cstddef>
#include <string>

#include "maps/map_selection.h"
#include "pc/dos/dos_files.h"
#include "pc/machine.h"
#include "util/file_channels.h"
#include "util/file_routines.h"
#include "util/text_routines.h"

namespace {

constexpr std::size_t kListedNameLength = 12;  // characters of a name in a folder listing
const char kMapPattern[] = "*.CGA";

// The map names of the folder in the order of their characters, as the map
// menu shows them.
std::vector<std::string> ListedMapNames() {
  const int count = CountFiles(kMapPattern);
  if (count <= 0) return {};
  std::vector<std::string> names(std::size_t(count) + 1, std::string(kListedNameLength, ' '));
  names[0] = kMapPattern;
  ListFiles(names);
  SortStrings(names, count, 0);
  names.erase(names.begin());
  return names;
}

// H as the index takes it, and W from line 2; the picture lines are not read.
bool ReadHeader(const std::string& name, PictureHeader& header, MapSkipCause& cause) {
  int lineCount = 0;
  const IndexFault fault = ReadMapLineCount(name, lineCount);
  if (fault == IndexFault::kNotReadable) {
    cause = MapSkipCause::kNotReadable;
    return false;
  }
  if (fault != IndexFault::kNone) {
    cause = MapSkipCause::kFirstLineRefused;
    return false;
  }
  pc::DosFileSystem& dos = pc::Current().dos();
  if (dos.OpenChannel(kWorkFileChannel, name, pc::ChannelMode::Input, pc::DosFileSystem::kDefaultChannelBuffer) != 0) {
    cause = MapSkipCause::kNotReadable;
    return false;
  }
  const bool read = ReadPictureHeader(dos, kWorkFileChannel, header);
  dos.CloseChannel(kWorkFileChannel);
  if (!read) {
    cause = MapSkipCause::kWidthRefused;
    return false;
  }
  header.lineCount = lineCount;
  // The window cannot be shown from a narrower picture, nor its pixel columns
  // counted on a wider one.
  if (header.rowBytes < kNarrowestMapBytes || header.rowBytes > kWidestMapBytes) {
    cause = MapSkipCause::kWidthRefused;
    return false;
  }
  return true;
}

bool ReadCalibration(const CataloguedMap& map, CalibrationValues& values, MapSkipCause& cause) {
  if (FileExists(map.calibrationFileName) == 0) {
    cause = MapSkipCause::kNotCalibrated;
    return false;
  }
  if (!ReadCalibrationFile(map.calibrationFileName, values)) {
    cause = MapSkipCause::kCalibrationRefused;
    return false;
  }
  // Two reference points on one pixel row or column put every position on it.
  if (values.pixelsPerDegreeLon == 0.0f || values.pixelsPerDegreeLat == 0.0f) {
    cause = MapSkipCause::kNoScale;
    return false;
  }
  return true;
}

}  // namespace

MapCatalogue CatalogueMaps() {
  MapCatalogue catalogue;
  for (const std::string& listed : ListedMapNames()) {
    CataloguedMap map;
    map.fileName = listed;
    map.calibrationFileName = CalibrationFileNameOf(listed);
    MapSkipCause cause = MapSkipCause::kNotReadable;
    if (ReadHeader(TrimBlanks(listed), map.header, cause) && ReadCalibration(map, map.calibration, cause)) {
      catalogue.maps.push_back(std::move(map));
    } else {
      catalogue.skipped.push_back({listed, cause});
    }
  }
  return catalogue;
}

MapPoint PositionOnMap(const CataloguedMap& map, float latitude, float longitude) {
  return MapPointOn(map.calibration, map.WidthPixels(), latitude, longitude);
}

const CataloguedMap* BestMapHolding(const MapCatalogue& catalogue, float latitude, float longitude,
                                    const std::string& shownFileName) {
  const std::string shown = TrimBlanks(shownFileName);
  const CataloguedMap* best = nullptr;
  for (const CataloguedMap& map : catalogue.maps) {
    if (TrimBlanks(map.fileName) == shown) continue;
    if (!PictureHolds(PositionOnMap(map, latitude, longitude), map.WidthPixels(), map.header.lineCount)) continue;
    if (best == nullptr || map.PixelsPerSquareDegree() > best->PixelsPerSquareDegree()) best = &map;
  }
  return best;
}
