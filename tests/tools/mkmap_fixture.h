#pragma once
// terrix-tool mkmap run as a user runs it, in drive C: of a test machine, and
// its map read back with the program's own routines: the map selection's
// index, the picture loader and the calibration file's reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "calibration_in_state.h"
#include "formats/error_diffusion.h"
#include "maps/calibration_file.h"
#include "maps/map_selection.h"
#include "support/maps_fixture.h"
#include "maps/picture_loader.h"
#include "raster_files.h"
#include "state/shared_state.h"
#include "support/run_command.h"

namespace tools_testing {

// Lit (1) or dark (0) map pixels, row after row.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> lit;
  std::uint8_t at(int x, int y) const { return lit[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// A picture whose lightness changes everywhere, in steps that a dithering
// must follow: a gradient with noise.
inline std::vector<std::uint8_t> GreyPattern(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> grey(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int value = (x * 255) / std::max(1, width - 1) + int(random() % 61) - 30;
      grey[std::size_t(y) * std::size_t(width) + std::size_t(x)] = std::uint8_t(std::clamp(value, 0, 255));
    }
  }
  return grey;
}

// What mkmap must make of a grey picture: the dithered pixels, padded with
// paper to whole bytes and at least 640 pixels.
inline Bitmap Dithered(const std::vector<std::uint8_t>& grey, int width, int height, bool invert) {
  Bitmap map;
  map.width = std::max(640, (width + 7) / 8 * 8);
  map.height = height;
  map.lit.assign(std::size_t(map.width) * std::size_t(height), invert ? 0 : 1);
  formats::ErrorDiffusion diffusion(width);
  std::vector<float> lightness(static_cast<std::size_t>(width));
  std::vector<std::uint8_t> lit(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) lightness[std::size_t(x)] = grey[std::size_t(y) * std::size_t(width) + std::size_t(x)] / 255.0f;
    diffusion.DitherRow(lightness.data(), lit.data());
    for (int x = 0; x < width; ++x) {
      map.lit[std::size_t(y) * std::size_t(map.width) + std::size_t(x)] = std::uint8_t(lit[std::size_t(x)] ^ (invert ? 1 : 0));
    }
  }
  return map;
}

class MkmapTest : public maps_testing::MapsTest {
 protected:
  std::string Path(const std::string& name) const { return machine.temp.Path(name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

  // Runs terrix-tool in drive C:; its standard error goes to err.txt.
  int Tool(const std::string& arguments) const {
    std::string command = "cd '" + machine.folder.string() + "' && '" TERRIX_TOOL_BINARY "' " + arguments +
                          " >/dev/null 2>'" + Path("err.txt") + "'";
    return testing_support::ExitCodeOf(command);
  }
  std::string Errors() const { return machine.ReadFile("err.txt"); }
  // Names in drive C: other than err.txt and the inputs the test wrote, sorted.
  std::vector<std::string> FilesExcept(const std::vector<std::string>& inputs) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(machine.folder)) {
      std::string name = entry.path().filename().string();
      if (name != "err.txt" && std::find(inputs.begin(), inputs.end(), name) == inputs.end()) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Selects the map as menu 1A does and reads it back whole through the
  // picture loader, one screen window after another.
  Bitmap LoadWholeMap(const std::string& name) {
    shared.mapFileName = name;
    EXPECT_TRUE(IndexMapFile()) << name;
    Bitmap map;
    std::string file = machine.ReadFile(name);
    int height = std::stoi(file);
    int bytes = std::stoi(file.substr(file.find("\r\n") + 2));
    map.width = bytes * 8;
    map.height = height;
    map.lit.assign(std::size_t(map.width) * std::size_t(height), 2);
    for (int top = 0; top < height; top += kMapWindowRows) {
      int offset = std::min(top, std::max(0, height - kMapWindowRows));
      for (int column = 1;; column += kMapWindowBytes) {
        int first = std::min(column, bytes - kMapWindowBytes + 1);
        FillScreen(0x5A);
        LoadMapWindow(name, shared.mapLineIndex, first, offset, 0);
        for (int y = 0; y < std::min(kMapWindowRows, height - offset); ++y) {
          for (int b = 0; b < kMapWindowBytes; ++b) {
            std::uint8_t value = ScreenByte(y, b + 1);
            for (int bit = 0; bit < 8; ++bit) {
              int x = (first - 1 + b) * 8 + bit;
              map.lit[std::size_t(offset + y) * std::size_t(map.width) + std::size_t(x)] = (value >> (7 - bit)) & 1;
            }
          }
        }
        if (first == bytes - kMapWindowBytes + 1) break;
      }
    }
    return map;
  }

  // Takes the calibration file into the shared state as menu 2B does.
  void UseCalibration(const std::string& name) {
    CalibrationValues values;
    ASSERT_TRUE(ParseCalibrationText(machine.ReadFile(name), values)) << machine.ReadFile(name);
    tools_testing::UseCalibration(values);
  }
};

inline void ExpectSameBitmap(const Bitmap& actual, const Bitmap& expected) {
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      ASSERT_EQ(int(actual.at(x, y)), int(expected.at(x, y))) << "pixel (" << x << ", " << y << ")";
    }
  }
}

}  // namespace tools_testing
