// mkmap IN OUT.CGA: turns a user's picture into a map picture file and, when
// the picture's place on the earth is known, the calibration file beside it.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "formats/error_diffusion.h"
#include "formats/georeferenced_picture.h"
#include "host/output_file.h"
#include "maps/calibration_file.h"
#include "maps/picture_encoder.h"
#include "maps/picture_format.h"
#include "mkmap/mkmap_input.h"
#include "mkmap/mkmap_options.h"
#include "mkmap/mkmap_usage.h"
#include "tool_arguments.h"
#include "tool_commands.h"

namespace {

const char* const kUsage = kMkmapUsage;
const char kAliasUsage[] = "png2cga IN OUT.CGA ...  (the same as mkmap)";

// Rows read from GDAL at a time: enough for its caches and warps to work in
// large pieces, few enough to keep memory small on wide pictures.
constexpr std::size_t kStripPixels = std::size_t(1) << 20;

// Failures read "terrix-tool mkmap: ..." under either of the converter's names.
constexpr char kFailureName[] = "mkmap";

// "DIR/NAME.CGA" gives "DIR/NAME.RES", as the program forms the name.
std::string CalibrationPathOf(const std::string& mapPath) {
  std::size_t slash = mapPath.rfind('/');
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  return mapPath.substr(0, nameStart) + CalibrationFileNameOf(mapPath.substr(nameStart));
}

// The reference point is the middle pixel, where the moving map opens its
// first window; a coordinate names a pixel's centre, so that the rounding of
// the mapping finds the pixel that holds it.
CalibrationValues CalibrationOf(const formats::LatLonBounds& bounds, int width, int height, const std::string& title) {
  CalibrationValues values;
  double degreesLon = (bounds.east - bounds.west) / width;
  double degreesLat = (bounds.north - bounds.south) / height;
  values.refX = width / 2;
  values.refY = height / 2;
  // A position has a longitude from -180 to 180, whichever side of the 180
  // degree meridian the map's middle lies.
  double refLon = std::fmod(bounds.west + (values.refX + 0.5) * degreesLon + 180.0, 360.0);
  values.refLon = float((refLon < 0 ? refLon + 360.0 : refLon) - 180.0);
  values.refLat = float(bounds.north - (values.refY + 0.5) * degreesLat);
  values.pixelsPerDegreeLon = float(1.0 / degreesLon);
  values.pixelsPerDegreeLat = float(1.0 / degreesLat);
  values.title = title;
  values.hasTitle = !title.empty();
  return values;
}

// Row counts on a terminal, a few times a second, for pictures that take a while.
class Progress {
 public:
  explicit Progress(int rows) : rows_(rows), shown_(::isatty(STDERR_FILENO) != 0), start_(Clock::now()) {}
  void At(int row) {
    if (!shown_) return;
    Clock::time_point now = Clock::now();
    if (now - start_ < std::chrono::milliseconds(500) || now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    std::fprintf(stderr, "\rterrix-tool mkmap: row %d of %d (%d%%)", row, rows_, int(100LL * row / rows_));
    written_ = true;
  }
  void Done() {
    if (written_) std::fprintf(stderr, "\rterrix-tool mkmap: %d rows%20s\n", rows_, "");
    written_ = false;
  }
  // A conversion that stops early ends the row count's line, so that the
  // reason stands on a line of its own.
  ~Progress() {
    if (written_) std::fprintf(stderr, "\n");
  }

 private:
  using Clock = std::chrono::steady_clock;
  int rows_;
  bool shown_;
  bool written_ = false;
  Clock::time_point start_;
  Clock::time_point last_{};
};

// Pads and codes dithered rows y to y+rows-1 (`width` bytes each) into the
// open file. False with the reason.
bool CodeRows(const std::uint8_t* dithered, int y, int rows, int width, bool invert, std::vector<std::uint8_t>& lit,
              std::string& line, std::FILE* out, std::string& error) {
  for (int row = 0; row < rows; ++row, dithered += width) {
    for (int x = 0; x < width; ++x) lit[std::size_t(x)] = dithered[x] ^ (invert ? 1 : 0);
    EncodePictureRow(lit.data(), int(lit.size()), line);
    if (line.size() > std::size_t(kLongestPictureLine)) {
      error = "row " + std::to_string(y + row + 1) + " codes to " + std::to_string(line.size()) +
              " bytes, more than the " + std::to_string(kLongestPictureLine) +
              " a map line may take; give a smaller --max-width";
      return false;
    }
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) {
      error = std::string("write failed: ") + std::strerror(errno);
      return false;
    }
  }
  return true;
}

// Dithers, pads and codes every row into the open file. False with the reason.
//
// Strips of rows go through three stages, each on a thread of its own and
// each about as long as the others: reading (GDAL's decoding and the
// lightness), dithering (one row after the other, by its nature), and coding
// and writing. Two strips of each kind are kept, the one a stage works on and
// the one the next stage works on.
bool WritePicture(formats::GeoreferencedPicture& picture, const MkmapOptions& options, std::FILE* out,
                  std::string& error) {
  int width = picture.width();
  int height = picture.height();
  int rowBytes = std::max(kNarrowestMapBytes, (width + 7) / 8);
  std::string header = PictureHeaderText({height, rowBytes});
  std::fwrite(header.data(), 1, header.size(), out);

  int stripRows = int(std::max<std::size_t>(1, kStripPixels / std::size_t(width)));
  auto rowsAt = [&](int y) { return std::min(stripRows, height - y); };
  struct Strip {
    std::vector<float> lightness;
    std::vector<std::uint8_t> dithered;
    std::string readError;
  };
  Strip strips[2];
  // Padding right of the picture is paper: lit as white is, dark when inverted.
  std::vector<std::uint8_t> lit(std::size_t(rowBytes) * 8, options.invert ? 0 : 1);
  std::string line;
  std::string codeError;
  formats::ErrorDiffusion diffusion(width);
  auto read = [&](int y, Strip& strip) { return picture.ReadLightness(y, rowsAt(y), strip.lightness, strip.readError); };
  auto code = [&](int y, const Strip& strip) {
    return CodeRows(strip.dithered.data(), y, rowsAt(y), width, options.invert, lit, line, out, codeError);
  };
  // Declared after everything they use, so that leaving early waits for them
  // before any of it goes.
  std::future<bool> reading = std::async(std::launch::async, read, 0, std::ref(strips[0]));
  std::future<bool> coding;
  Progress progress(height);
  for (int y = 0, k = 0; y < height; y += stripRows, ++k) {
    Strip& strip = strips[k % 2];
    if (!reading.get()) {
      error = strip.readError;
      return false;
    }
    if (y + stripRows < height) {
      reading = std::async(std::launch::async, read, y + stripRows, std::ref(strips[(k + 1) % 2]));
    }
    // The coder may still be at the strip before, which holds the other buffers.
    strip.dithered.resize(std::size_t(rowsAt(y)) * std::size_t(width));
    diffusion.DitherRows(strip.lightness.data(), strip.dithered.data(), rowsAt(y));
    if (coding.valid() && !coding.get()) {
      error = codeError;
      return false;
    }
    coding = std::async(std::launch::async, code, y, std::cref(strip));
    progress.At(y + rowsAt(y));
  }
  if (coding.valid() && !coding.get()) {
    error = codeError;
    return false;
  }
  progress.Done();
  return true;
}

int RunMkmap(const char* name, int argc, char** argv) {
  MkmapOptions options;
  std::string error;
  if (!ParseMkmapOptions(argc, argv, options, error) ||
      !tool_arguments::RefuseStandardOutput(options.output, "the calibration file is written beside the map", error)) {
    return tool_arguments::UsageError(name, kUsage, error);
  }
  if (!tool_arguments::CheckInput(options.input, error)) return tool_arguments::Failure(name, error);
  MkmapInput input;
  switch (input.Prepare(options, error)) {
    case MkmapInput::Outcome::kReady: break;
    case MkmapInput::Outcome::kBadUsage: return tool_arguments::UsageError(name, kUsage, error);
    case MkmapInput::Outcome::kFailed: return tool_arguments::Failure(kFailureName, error);
  }
  formats::GeoreferencedPicture picture;
  if (!picture.Open(input.picturePath(), input.request(), error)) {
    return tool_arguments::Failure(kFailureName, options.input + ": " + error);
  }
  if (!input.drawn().empty()) std::fprintf(stderr, "terrix-tool mkmap: %s drawn: %s\n", options.input.c_str(),
                                           input.drawn().c_str());
  std::string residuals;
  if (!input.ResidualReport(residuals, error)) return tool_arguments::Failure(kFailureName, options.input + ": " + error);
  std::fputs(residuals.c_str(), stdout);
  if (!picture.changes().empty()) std::fprintf(stderr, "terrix-tool mkmap: %s %s\n", options.input.c_str(),
                                               picture.changes().c_str());

  host::OutputFile map;
  if (!map.Open(options.output)) {
    return tool_arguments::Failure(kFailureName, map.error());
  }
  // The calibration goes beside a map file; a device or pipe has no beside.
  std::string calibrationPath = CalibrationPathOf(options.output);
  bool calibrated = picture.georeferenced() && !map.writesDirectly();
  host::OutputFile calibration;
  if (calibrated && !calibration.Open(calibrationPath)) {
    // The temporary copy goes with `map`.
    return tool_arguments::Failure(kFailureName, calibration.error() + "; " + options.output + " left as it was");
  }
  if (!WritePicture(picture, options, map.stream(), error)) {
    // The temporary copies go with `map` and `calibration`. A failed write is
    // the output's fault, worded as every command words it.
    const bool writeFailed = error.rfind("write failed", 0) == 0;
    return tool_arguments::Failure(kFailureName, writeFailed ? tool_arguments::CannotWrite(options.output + ": " + error)
                                                             : options.input + ": " + error);
  }
  if (!calibrated) {
    if (!map.Commit()) {
      return tool_arguments::Failure(kFailureName, map.error());
    }
    if (picture.georeferenced()) {
      std::fprintf(stderr, "terrix-tool mkmap: %s is not a regular file: no calibration file written beside it\n",
                   options.output.c_str());
    } else {
      std::fprintf(stderr, "terrix-tool mkmap: %s has no place on the earth: calibrate %s in menu 3A%s\n",
                   options.input.c_str(), options.output.c_str(),
                   ::access(calibrationPath.c_str(), F_OK) == 0 ? " (the calibration file beside it is older)" : "");
    }
    return 0;
  }
  CalibrationValues values = CalibrationOf(picture.bounds(), picture.width(), picture.height(), options.title);
  std::string text = CalibrationFileText(values);
  std::fwrite(text.data(), 1, text.size(), calibration.stream());
  if (!host::CommitTogether(map, calibration)) {
    return tool_arguments::Failure(kFailureName, (map.error().empty() ? calibration.error() : map.error()) +
                                                     "; neither " + options.output + " nor " + calibrationPath + " replaced");
  }
  return 0;
}

}  // namespace

int RunMkmapCommand(int argc, char** argv) { return RunMkmap("mkmap", argc, argv); }

namespace {
const ToolCommandRegistration kMkmapRegistration{"mkmap", kUsage, RunMkmapCommand};
// The converter's first name, kept for scripts that use it.
const ToolCommandRegistration kPng2CgaRegistration{"png2cga", kAliasUsage,
                                                   [](int argc, char** argv) { return RunMkmap("png2cga", argc, argv); }};
}  // namespace
