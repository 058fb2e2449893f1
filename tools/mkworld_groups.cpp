/*
 * Packs polylines into the coastline file's bytes, which build up in memory. AddLine rounds and
 * thins a line and cuts it into groups; AddGroup sends three header records and then the points
 * through AddRecord, so the order of those calls is the file's layout.
 */
#include "mkworld_groups.h"

#include <algorithm>

#include "pc/number_text.h"
#include "world/coastline_groups.h"

namespace {
// The point count is a signed 16-bit integer.
constexpr std::size_t kMostPointsPerGroup = 32767;
}  // namespace

void WorldFileWriter::AddLine(const std::vector<LonLat>& points) {
  std::vector<FilePoint> line;
  line.reserve(points.size());
  for (const LonLat& point : points) {
    FilePoint rounded{std::int16_t(pc::RoundToInt16(point.lat * kCoastLatitudeUnits)),
                      std::int16_t(pc::RoundToInt16(point.lon * kCoastLongitudeUnits))};
    // Compared only with the last point kept: a point met again later in the line stays.
    if (line.empty() || !(line.back() == rounded)) line.push_back(rounded);
    else ++repeatsDropped_;
  }
  if (line.empty()) return;
  // Consecutive groups share a point, so the line is drawn without a gap.
  std::size_t start = 0;
  for (;;) {
    std::size_t count = std::min(kMostPointsPerGroup, line.size() - start);
    AddGroup(line.data() + start, count);
    if (start + count >= line.size()) break;
    // A line of 40000 points gives groups of 32767 and 7234: point 32766 stands in both and is
    // counted twice in points_.
    start += count - 1;
  }
}

void WorldFileWriter::AddGroup(const FilePoint* first, std::size_t count) {
  // The box starts from the first point, so count must be at least 1; AddLine returns early on an
  // empty line.
  std::int16_t north = first->lat, south = first->lat, west = first->lon, east = first->lon;
  for (const FilePoint* point = first; point != first + count; ++point) {
    north = std::max(north, point->lat);
    south = std::min(south, point->lat);
    west = std::min(west, point->lon);
    east = std::max(east, point->lon);
  }
  AddRecord(0, std::int16_t(count));  // the first integer of the header is not read
  AddRecord(north, west);
  AddRecord(south, east);
  for (const FilePoint* point = first; point != first + count; ++point) AddRecord(point->lat, point->lon);
  ++groups_;
  points_ += long(count);
}

void WorldFileWriter::AddRecord(std::int16_t first, std::int16_t second) {
  EncodeCoastRecord(CoastRecord{first, second}, bytes_);
}
