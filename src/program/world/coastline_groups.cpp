/*
 * Converts between file bytes and coast records, and walks the groups that the records form.
 * DrawCoastGroups pulls records by number from a source, tests each group's box against the window
 * and passes the points of those inside to a sink, so it depends on neither file nor screen. One
 * buffer serves headers and points in turn, so the header's values are taken out before any points
 * are read.
 */
#include "world/coastline_groups.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Points are read in pieces of this many records, so that a group of a
// million points needs no buffer of its size.
constexpr long kPointChunk = 4096;

bool OutsideWindow(const CoastRecord& northWest, const CoastRecord& southEast, const CoastWindow& window) {
  float greatestLat = northWest.first;
  float smallestLon = northWest.second;
  float smallestLat = southEast.first;
  float greatestLon = southEast.second;
  return smallestLat >= window.north || greatestLat <= window.south || greatestLon <= window.west ||
         smallestLon >= window.east;
}

}  // namespace

void CoastPointSink::Points(const CoastRecord* points, long count, bool startsLine) {
  for (long i = 0; i < count; ++i) Point(points[i].first, points[i].second, startsLine && i == 0);
}

void DecodeCoastRecords(const std::string& bytes, long count, std::vector<CoastRecord>& records) {
  // Zeroing everything first clears what an earlier read left in the buffer and supplies the
  // integers that bytes lacks.
  records.assign(std::size_t(std::max(0L, count)), CoastRecord{});
  auto word = [&bytes](std::size_t i) {
    return std::int16_t(std::uint8_t(bytes[2 * i]) | (std::uint8_t(bytes[2 * i + 1]) << 8));
  };
  const std::size_t words = std::min(bytes.size() / 2, records.size() * 2);
  const std::size_t whole = words / 2;
  if constexpr (std::endian::native == std::endian::little && sizeof(CoastRecord) == 4) {
    // A record is laid out as the file holds it: a whole chunk is one copy.
    std::memcpy(records.data(), bytes.data(), whole * sizeof(CoastRecord));
  } else {
    for (std::size_t r = 0; r < whole; ++r) {
      records[r].first = word(2 * r);
      records[r].second = word(2 * r + 1);
    }
  }
  // With 10 bytes for 3 records there are 5 integers: two whole records, then the first half of
  // the third, whose second stays 0.
  if (words % 2 == 1) records[whole].first = word(2 * whole);
}

void EncodeCoastRecord(const CoastRecord& record, std::string& bytes) {
  // Unsigned values make the shift split a negative number cleanly: -2 is 0xFFFE and is stored as
  // FE FF.
  const auto a = std::uint16_t(record.first), b = std::uint16_t(record.second);
  const char encoded[4] = {char(a & 0xFF), char(a >> 8), char(b & 0xFF), char(b >> 8)};
  bytes.append(encoded, 4);
}

long CoastRecordCount(std::int64_t lengthBytes) {
  if (lengthBytes <= 0) return 0;
  std::int64_t whole = lengthBytes / 4;
  std::int64_t rest = lengthBytes % 4;
  // 6 bytes (1.5 records) count as 2, and 10 bytes (2.5) also as 2.
  if (rest == 3 || (rest == 2 && whole % 2 == 1)) ++whole;
  return long(whole);
}

CoastDrawSummary DrawCoastGroups(CoastRecordSource& source, const CoastWindow& window, CoastPointSink& sink) {
  CoastDrawSummary summary;
  const long records = source.RecordCount();
  std::vector<CoastRecord> buffer;
  long k = 1;
  while (k < records) {
    // True when just two records are left; a single last record ends the loop instead, without
    // setting cutOff.
    if (k + kCoastHeaderRecords - 1 > records) {
      summary.cutOff = true;
      break;
    }
    source.Read(k, kCoastHeaderRecords, buffer);
    const long n = buffer[0].second;
    const CoastRecord northWest = buffer[1];
    const CoastRecord southEast = buffer[2];
    k += kCoastHeaderRecords;
    if (n < 0) {
      summary.cutOff = true;
      break;
    }
    if (OutsideWindow(northWest, southEast, window)) {
      ++summary.groupsSkipped;
      k += n;
      continue;
    }
    ++summary.groupsDrawn;
    // With 10 records, a group whose points start at 4 and number 9 gets 7. The lower bound of 0
    // covers a header that ends the file.
    long available = std::min(n, std::max(0L, records - k + 1));
    if (available < n) summary.cutOff = true;
    bool first = true;
    for (long done = 0; done < available;) {
      long count = std::min(kPointChunk, available - done);
      source.Read(k + done, count, buffer);
      // Only the first piece starts a line; a later one must join on, or a long coast would show a
      // gap every 4096 points.
      sink.Points(buffer.data(), long(buffer.size()), first);
      first = false;
      done += count;
      summary.pointsDrawn += count;
    }
    k += n;
  }
  return summary;
}
