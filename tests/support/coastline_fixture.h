#pragma once
// Coastline files for tests: groups with their true bounding boxes, and the
// bytes of WORLD.DAT that hold them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "world/coastline_groups.h"

namespace world_testing {

// Header, north-west and south-east corners, then the points (latitude, longitude; file units).
inline std::vector<CoastRecord> CoastGroup(const std::vector<CoastRecord>& points) {
  std::int16_t north = INT16_MIN, south = INT16_MAX, west = INT16_MAX, east = INT16_MIN;
  for (const CoastRecord& p : points) {
    north = std::max(north, p.first);
    south = std::min(south, p.first);
    west = std::min(west, p.second);
    east = std::max(east, p.second);
  }
  std::vector<CoastRecord> group{{0, std::int16_t(points.size())}, {north, west}, {south, east}};
  group.insert(group.end(), points.begin(), points.end());
  return group;
}

// The 4-byte little-endian records as the file holds them.
inline std::string CoastBytes(const std::vector<CoastRecord>& records) {
  std::string bytes;
  for (const CoastRecord& r : records) {
    for (std::int16_t word : {r.first, r.second}) {
      bytes += char(std::uint16_t(word) & 0xFF);
      bytes += char(std::uint16_t(word) >> 8);
    }
  }
  return bytes;
}

inline std::string CoastGroupBytes(const std::vector<CoastRecord>& points) { return CoastBytes(CoastGroup(points)); }

// The records of a file held in memory, decoded as the program decodes what
// it reads from WORLD.DAT.
class CoastBytesSource : public CoastRecordSource {
 public:
  explicit CoastBytesSource(std::string bytes) : bytes_(std::move(bytes)) {}
  long RecordCount() const override { return CoastRecordCount(std::int64_t(bytes_.size())); }
  void Read(long first, long count, std::vector<CoastRecord>& records) override {
    const std::size_t from = std::size_t(first - 1) * kCoastRecordBytes;
    DecodeCoastRecords(bytes_.substr(std::min(from, bytes_.size()), std::size_t(count) * kCoastRecordBytes), count,
                       records);
  }

 private:
  std::string bytes_;
};

}  // namespace world_testing
