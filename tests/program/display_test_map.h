#pragma once
// The calibrated test map of the moving-map runs and NMEA sentences placed on
// it: 1280 by 350 pixels, 1024 pixels a degree both ways, reference point 1 at
// pixel (320, 175) = 50 N, 10 E; dark drawing on light paper (a frame, stripes
// and blocks that differ from window to window).
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "gps/nmea_parser.h"
#include "maps/calibration_file.h"
#include "maps/picture_encoder.h"

namespace display_run_testing {

inline constexpr int kMapWidth = 1280;
inline constexpr int kMapHeight = 350;
inline constexpr double kPixelsPerDegree = 1024.0;
inline constexpr int kRefX = 320;
inline constexpr int kRefY = 175;
inline constexpr char kMapTitle[] = "TEST MAP OF STRIPES";

inline std::string TestMapPicture() {
  std::vector<std::uint8_t> pixels(std::size_t(kMapWidth * kMapHeight), 0);
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      const bool frame = x < 3 || y < 3 || x >= kMapWidth - 3 || y >= kMapHeight - 3;
      const bool stripe = (x + 2 * y) % 64 < 3;
      const bool block = (x / 128 + y / 64) % 2 == 0 && x % 128 < 6 && y % 64 < 6;
      pixels[std::size_t(y * kMapWidth + x)] = !(frame || stripe || block);
    }
  }
  return EncodePicture(pixels, kMapWidth, kMapHeight);
}

inline std::string TestMapCalibration() {
  CalibrationValues values;
  values.refX = kRefX;
  values.refY = kRefY;
  values.refLon = 10.0f;
  values.refLat = 50.0f;
  values.pixelsPerDegreeLon = float(kPixelsPerDegree);
  values.pixelsPerDegreeLat = float(kPixelsPerDegree);
  values.hasTitle = true;
  values.title = kMapTitle;
  return CalibrationFileText(values);
}

// "$" + body + "*" + checksum.
inline std::string Sentence(const std::string& body) {
  const std::string unchecked = "$" + body + "*";
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", NmeaChecksum(unchecked, int(unchecked.size())));
  return unchecked + hex;
}

// NMEA's ddmm.mmmm (or dddmm.mmmm), a comma and the hemisphere letter, for
// signed degrees.
inline std::string NmeaAngle(double degrees, int degreeDigits, char positive, char negative) {
  const char hemisphere = degrees < 0 ? negative : positive;
  degrees = std::fabs(degrees);
  const int whole = int(degrees);
  char text[32];
  std::snprintf(text, sizeof text, "%0*d%07.4f,%c", degreeDigits, whole, (degrees - whole) * 60.0, hemisphere);
  return text;
}

// A valid "$GPRMC" (12 knots) and "$GPGGA" (545.4 m) at a position (degrees).
inline std::string Rmc(double latitude, double longitude, const std::string& time, const std::string& course = "078.0") {
  return Sentence("GPRMC," + time + ",A," + NmeaAngle(latitude, 2, 'N', 'S') + "," + NmeaAngle(longitude, 3, 'E', 'W') +
                  ",012.0," + course + ",221226,,");
}
inline std::string Gga(double latitude, double longitude, const std::string& time) {
  return Sentence("GPGGA," + time + "," + NmeaAngle(latitude, 2, 'N', 'S') + "," + NmeaAngle(longitude, 3, 'E', 'W') +
                  ",1,08,0.9,545.4,M,46.9,M,,");
}

// An "$GPRMC" at a map pixel of the test map, at 12:mm:ss given in seconds.
inline std::string RmcAt(int x, int y, int seconds) {
  char time[16];
  std::snprintf(time, sizeof time, "12%02d%02d", (seconds / 60) % 60, seconds % 60);
  return Rmc(50.0 - (y - kRefY) / kPixelsPerDegree, 10.0 + (x - kRefX) / kPixelsPerDegree, time);
}

// Record i of a trip from the reference point eastwards and a little south,
// 40 pixels a record: it leaves the first window at its ninth record.
inline std::string TripRecord(int i) { return RmcAt(kRefX + 40 * (i % 24), kRefY + 5 * (i % 24), i); }

// Writes bytes to fd as a 4800-baud line delivers them, 480 bytes a second,
// until they are written or stop is set.
inline void WriteAt4800Baud(int fd, const std::string& bytes, const std::atomic<bool>* stop = nullptr) {
  constexpr std::size_t kChunk = 24;  // 50 ms of the line
  for (std::size_t at = 0; at < bytes.size() && !(stop != nullptr && *stop); at += kChunk) {
    const std::string chunk = bytes.substr(at, kChunk);
    if (::write(fd, chunk.data(), chunk.size()) < 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace display_run_testing
