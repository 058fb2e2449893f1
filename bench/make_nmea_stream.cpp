// Writes a recorded-looking NMEA0183 stream for timing decoders: epochs of
// $GPRMC, $GPGGA, $GPGSA and three $GPGSV from a receiver driving along, with
// a start before the first fix, an occasional other talker, and lines damaged
// as a noisy serial line damages them (a changed byte, a line cut short).
//
//   make_nmea_stream [--rmc-only] [COUNT [FILE]]
//     COUNT lines (default 1000000), stdout without FILE. --rmc-only keeps only
//     the $GPRMC of each epoch, so that nearly every line is a fix to decode.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "nmea/nmea_checksum.h"

namespace {

std::string WithChecksum(const std::string& body) { return nmea::WithChecksum("$" + body) + "\r\n"; }

// ddmm.mmmm or dddmm.mmmm of a coordinate's magnitude (degrees).
std::string DegreesMinutes(double degrees, int degreeDigits) {
  degrees = std::fabs(degrees);
  const int whole = static_cast<int>(degrees);
  char text[32];
  std::snprintf(text, sizeof text, "%0*d%07.4f", degreeDigits, whole, (degrees - whole) * 60.0);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const bool rmcOnly = argc > 1 && std::strcmp(argv[1], "--rmc-only") == 0;
  if (rmcOnly) {
    --argc;
    ++argv;
  }
  const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
  std::FILE* out = argc > 2 ? std::fopen(argv[2], "wb") : stdout;
  if (out == nullptr || count < 0) {
    std::fprintf(stderr, "usage: make_nmea_stream [--rmc-only] [COUNT [FILE]]\n");
    return 2;
  }
  std::mt19937 random(20240601);  // fixed, so every run writes the same stream
  std::uniform_real_distribution<double> unit(0.0, 1.0);

  double latitude = 48.1173;    // degrees, north positive
  double longitude = 11.516667;  // degrees, east positive
  double course = 84.4;          // degrees from true north
  double speed = 22.4;           // knots
  long written = 0;
  long second = 12 * 3600;
  std::string buffer;
  buffer.reserve(1 << 20);

  while (written < count) {
    const bool hasFix = written > 200;  // a receiver starts without a fix
    char time[16];
    std::snprintf(time, sizeof time, "%02ld%02ld%02ld.00", (second / 3600) % 24, (second / 60) % 60, second % 60);
    const std::string lat = DegreesMinutes(latitude, 2) + (latitude < 0 ? ",S" : ",N");
    const std::string lon = DegreesMinutes(longitude, 3) + (longitude < 0 ? ",W" : ",E");
    char number[96];

    std::string lines[7];
    std::snprintf(number, sizeof number, ",%05.1f,%05.1f,010624,,,A", speed, course);
    lines[0] = WithChecksum(std::string("GPRMC,") + time + (hasFix ? ",A," : ",V,") + lat + "," + lon + number);
    std::snprintf(number, sizeof number, ",%d,%02d,0.9,%.1f,M,46.9,M,,", hasFix ? 1 : 0, hasFix ? 8 : 0,
                  545.4 + 20.0 * std::sin(second / 300.0));
    lines[1] = WithChecksum(std::string("GPGGA,") + time + "," + lat + "," + lon + number);
    lines[2] = WithChecksum("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
    lines[3] = WithChecksum("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00");
    lines[4] = WithChecksum("GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00");
    lines[5] = WithChecksum("GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00,,,,");
    lines[6] = WithChecksum(std::string("GNRMC,") + time + ",A," + lat + "," + lon + ",022.4,084.4,010624,,,A");

    for (std::string& line : lines) {
      if (written >= count) break;
      if (rmcOnly && &line != &lines[0]) continue;
      if (&line == &lines[6] && unit(random) > 0.2) continue;  // another talker now and then
      const double damage = unit(random);
      if (damage < 0.02) {
        line[1 + random() % (line.size() - 5)] ^= 0x20;  // a changed byte: corrupted
      } else if (damage < 0.03) {
        line.resize(line.size() / 2);  // cut short: incomplete
        line += "\r\n";
      }
      buffer += line;
      ++written;
    }
    if (buffer.size() > (1 << 20) - 4096) {
      std::fwrite(buffer.data(), 1, buffer.size(), out);
      buffer.clear();
    }
    ++second;
    course = std::fmod(course + (unit(random) - 0.5) * 4.0 + 360.0, 360.0);
    speed = std::fabs(speed + (unit(random) - 0.5));
    latitude += std::cos(course * M_PI / 180.0) * speed / 3600.0 / 60.0;
    longitude += std::sin(course * M_PI / 180.0) * speed / 3600.0 / 60.0 / std::cos(latitude * M_PI / 180.0);
  }
  std::fwrite(buffer.data(), 1, buffer.size(), out);
  if (out != stdout) std::fclose(out);
  return 0;
}
