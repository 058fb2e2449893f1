#include "mkmap_options.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "maps/picture_format.h"

namespace {

constexpr int kWidestPicture = kWidestMapBytes * 8;  // pixels

// A decimal number, as a user types degrees and pixels: an optional sign,
// digits with an optional point, an optional exponent. Hexadecimal ("0x10"),
// blanks, "inf" and "nan" are no numbers here.
bool ParseNumber(const std::string& text, double& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  if (first == last || *first == '+') return false;
  std::from_chars_result parsed = std::from_chars(first, last, value, std::chars_format::general);
  return parsed.ec == std::errc() && parsed.ptr == last && std::isfinite(value);
}

bool ParseBounds(const std::string& text, formats::LatLonBounds& bounds, std::string& error) {
  std::vector<double> numbers;
  std::size_t at = 0;
  while (true) {
    std::size_t comma = text.find(',', at);
    double value = 0;
    if (!ParseNumber(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at), value)) {
      error = "--bounds takes four decimal numbers WEST,SOUTH,EAST,NORTH in degrees";
      return false;
    }
    numbers.push_back(value);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  if (numbers.size() != 4) {
    error = "--bounds takes four decimal numbers WEST,SOUTH,EAST,NORTH in degrees";
    return false;
  }
  bounds = formats::LatLonBounds{numbers[0], numbers[1], numbers[2], numbers[3]};
  // A map across the 180 degree meridian has its west edge east of its east
  // edge (170 to -170): it ends 360 degrees further on, so that longitudes
  // grow across the picture as they do on any other map.
  bool acrossTheMeridian = bounds.west > bounds.east && bounds.west <= 180 && bounds.east >= -180;
  if (acrossTheMeridian) bounds.east += 360;
  if (!(bounds.west < bounds.east) || !(bounds.south < bounds.north) || bounds.south < -90 || bounds.north > 90 ||
      bounds.west < -360 || (!acrossTheMeridian && bounds.east > 360) || bounds.east - bounds.west > 360) {
    error = "--bounds needs SOUTH < NORTH within -90 to 90, and WEST < EAST, or WEST > EAST within -180 to 180 "
            "for a map across the 180 degree meridian";
    return false;
  }
  return true;
}

}  // namespace

bool ParseMkmapOptions(int argc, char** argv, MkmapOptions& options, std::string& error) {
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        error = word + " needs a value";
        return false;
      }
      into = argv[++i];
      return true;
    };
    std::string text;
    if (word == "--invert") {
      options.invert = true;
    } else if (word == "--keep-pixels") {
      options.keepPixels = true;
    } else if (word == "--bounds") {
      formats::LatLonBounds bounds;
      if (!value(text) || !ParseBounds(text, bounds, error)) return false;
      options.bounds = bounds;
    } else if (word == "--max-width") {
      double pixels = 0;
      if (!value(text)) return false;
      if (!ParseNumber(text, pixels) || pixels != std::floor(pixels) || pixels < 1 || pixels > kWidestPicture) {
        error = "--max-width takes a number of pixels from 1 to " + std::to_string(kWidestPicture);
        return false;
      }
      options.maxWidth = int(pixels);
    } else if (word == "--title") {
      if (!value(text)) return false;
      std::size_t first = text.find_first_not_of(' ');
      std::size_t last = text.find_last_not_of(' ');
      options.title = first == std::string::npos ? "" : text.substr(first, last - first + 1);
      // The calibration file reads its title up to the first comma.
      if (options.title.find(',') != std::string::npos) {
        error = "--title cannot hold a comma";
        return false;
      }
    } else if (word.size() > 1 && word[0] == '-') {
      error = "unknown option " + word;
      return false;
    } else {
      names.push_back(word);
    }
  }
  if (names.size() != 2) {
    error = "needs the input picture and the output map file";
    return false;
  }
  options.input = names[0];
  options.output = names[1];
  return true;
}
