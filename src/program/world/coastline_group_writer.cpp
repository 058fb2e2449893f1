/*
 * Turns polylines into the bytes that DrawCoastGroups reads. AddLine rounds and thins the points,
 * then passes runs of them to AddGroup, which appends header, box and points to the same growing
 * buffer.
 */
#include <algorithm>

#include "pc/language/number_text.h"
#include "world/coastline_groups.h"

void WorldFileWriter::AddLine(const std::vector<LonLat>& points) {
  std::vector<CoastRecord> line;  // (latitude, longitude) in file units
  line.reserve(points.size());
  for (const LonLat& point : points) {
    CoastRecord rounded{std::int16_t(pc::RoundToInt16(point.lat * kCoastLatitudeUnits)),
                        std::int16_t(pc::RoundToInt16(point.lon * kCoastLongitudeUnits))};
    // Compared after rounding: latitudes 10.000 and 10.001 both become 3641, so at equal longitude
    // the second is dropped.
    if (line.empty() || !(line.back() == rounded)) line.push_back(rounded);
    else ++repeatsDropped_;
  }
  if (line.empty()) return;
  // Consecutive groups share a point, so the line is drawn without a gap.
  const auto most = std::size_t(kMostCoastGroupPoints);
  std::size_t start = 0;
  for (;;) {
    std::size_t count = std::min(most, line.size() - start);
    AddGroup(line.data() + start, count);
    if (start + count >= line.size()) break;
    // Steps back one point: 40000 points make groups of 32767 and 7234, the shared one counted in
    // both.
    start += count - 1;
  }
}

void WorldFileWriter::AddGroup(const CoastRecord* first, std::size_t count) {
  // The box starts from the first point, so count must be at least 1; AddLine returns early on an
  // empty line.
  std::int16_t north = first->first, south = first->first, west = first->second, east = first->second;
  for (const CoastRecord* point = first; point != first + count; ++point) {
    north = std::max(north, point->first);
    south = std::min(south, point->first);
    west = std::min(west, point->second);
    east = std::max(east, point->second);
  }
  EncodeCoastRecord(CoastRecord{0, std::int16_t(count)}, bytes_);  // the first integer of the header is not read
  EncodeCoastRecord(CoastRecord{north, west}, bytes_);
  EncodeCoastRecord(CoastRecord{south, east}, bytes_);
  for (const CoastRecord* point = first; point != first + count; ++point) EncodeCoastRecord(*point, bytes_);
  ++groups_;
  points_ += long(count);
}
