// The map picture file at its largest, 16384 by 16384 pixels: one made by
// terrix-tool mkmap from a topographic-looking GeoTIFF this program writes,
// and one of random pixels (every nibble a run of its own, the longest lines
// the format allows at that width) written by the program's own encoder. Then
//   - mkmap's time and its own peak memory (measured by /usr/bin/time);
//   - IndexMapFile against the plain way to find the same line ends in the
//     same process: reading the file in large blocks and memchr;
//   - LoadMapWindow on windows across each map, the far right included,
//     against a plain C++ decode of the same 175 lines (one pread of their
//     bytes, every run of each line decoded, the window's bytes packed);
//   - resident memory while indexing and painting.
// Each comparison alternates the two ways and gives medians with quartiles.
//
//   map_file_bench [FOLDER [PIXELS]]   default: a new folder in /tmp, 16384
#include <fcntl.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_srs_api.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "interleaved_timing.h"
#include "plain_line_count.h"
#include "host/clocks.h"
#include "host/screen/headless_frontend.h"
#include "maps/map_selection.h"
#include "maps/picture_encoder.h"
#include "maps/picture_format.h"
#include "maps/picture_loader.h"
#include "pc/machine.h"
#include "state/shared_state.h"

namespace {

constexpr int kRuns = 15;

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// A topographic-looking picture: white paper, a graticule, roads, rings of
// contour lines and light grey lakes, so that rows code to realistic lengths.
std::uint8_t Lightness(int x, int y, int size) {
  int scale = std::max(1, size / 16);
  if (x % scale < 2 || y % scale < 2) return 0;                       // graticule
  if (std::abs((x + 2 * y) % (scale * 3)) < 2 || std::abs((3 * x - y) % (scale * 5)) < 2) return 0;  // roads
  int cx = (x / scale) * scale + scale / 2;
  int cy = (y / scale) * scale + scale / 2;
  double r = std::hypot(double(x - cx), double(y - cy));
  if (r < scale * 0.2) return 200;                                     // a lake
  if (int(r) % 37 == 0) return 0;                                     // contours
  return 255;
}

bool WriteGeoTiff(const std::string& path, int size) {
  GDALAllRegister();
  GDALDriverH driver = GDALGetDriverByName("GTiff");
  char** options = nullptr;
  options = CSLSetNameValue(options, "COMPRESS", "DEFLATE");
  options = CSLSetNameValue(options, "TILED", "YES");
  GDALDatasetH dataset = GDALCreate(driver, path.c_str(), size, size, 1, GDT_Byte, options);
  CSLDestroy(options);
  if (dataset == nullptr) return false;
  double transform[6] = {5.0, 10.0 / size, 0, 55.0, 0, -10.0 / size};
  GDALSetGeoTransform(dataset, transform);
  OGRSpatialReferenceH reference = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(reference, 4326);
  GDALSetSpatialRef(dataset, reference);
  OSRDestroySpatialReference(reference);
  const int strip = 256;
  std::vector<std::uint8_t> rows(std::size_t(size) * strip);
  bool ok = true;
  for (int y = 0; y < size && ok; y += strip) {
    int count = std::min(strip, size - y);
    for (int row = 0; row < count; ++row) {
      for (int x = 0; x < size; ++x) rows[std::size_t(row) * size + x] = Lightness(x, y + row, size);
    }
    ok = GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Write, 0, y, size, count, rows.data(), size, count, GDT_Byte,
                      0, 0) == CE_None;
  }
  GDALClose(dataset);
  return ok;
}

// Random pixels, written row by row by the program's own encoder.
bool WriteNoiseMap(const std::string& path, int size) {
  std::ofstream out(path, std::ios::binary);
  out << PictureHeaderText({size, size / 8});
  std::mt19937 random(11);
  std::vector<std::uint8_t> row(std::size_t(size), 0);
  for (int y = 0; y < size && out; ++y) {
    for (int x = 0; x < size; x += 32) {
      std::uint32_t bits = random();
      for (int bit = 0; bit < 32 && x + bit < size; ++bit) row[std::size_t(x + bit)] = (bits >> bit) & 1;
    }
    out << EncodePictureRow(row.data(), size);
  }
  return bool(out);
}

// The plain C++ decode of the window's lines: one pread of their bytes, every
// run of each line set into a byte per nibble, the window's 80 bytes of each
// row packed from them. What the loader does, without the machine.
struct PlainDecoder {
  std::vector<char> bytes;
  std::vector<std::uint8_t> nibbles;
  std::uint8_t window[kMapWindowRows][kMapWindowBytes];

  void Decode(int fd, const std::vector<std::int32_t>& index, int width, int mapColumn, int offset) {
    int height = int(index.size()) - 2;
    int last = std::min(offset + kMapWindowRows, height);
    std::size_t from = std::size_t(index[std::size_t(offset) + 1] - 1);
    std::size_t to = std::size_t(index[std::size_t(last) + 1] - 1);
    bytes.resize(to - from);
    if (::pread(fd, bytes.data(), bytes.size(), off_t(from)) != ssize_t(bytes.size())) return;
    nibbles.assign(std::size_t(2 * width + 1), 0);
    const char* at = bytes.data();
    const char* end = at + bytes.size();
    for (int y = 0; y < last - offset && at < end; ++y) {
      std::size_t pos = 1;
      for (; at < end && *at != '\r'; ++at) {
        int code = static_cast<unsigned char>(*at);
        int count = code / 16 - 1;
        if (count <= 0) continue;
        std::size_t stop = std::min(pos + std::size_t(count), nibbles.size());
        if (stop > pos) std::memset(&nibbles[pos], code % 16, stop - pos);
        pos += std::size_t(count);
      }
      at += 2;  // CR LF
      for (int column = 0; column < kMapWindowBytes; ++column) {
        std::size_t h = std::size_t(mapColumn + column);
        window[y][column] = h <= std::size_t(width) ? std::uint8_t(nibbles[2 * h - 1] * 16 + nibbles[2 * h]) : 0;
      }
    }
  }
};

int RowBytesOf(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  return std::atoi(line.c_str());
}

void Measure(const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name;
  host::VirtualClock clock;
  host::HeadlessFrontend frontend;
  pc::Machine machine(clock, frontend, folder);
  pc::SetCurrent(&machine);
  const int width = RowBytesOf(path);
  // The memory the program's own work takes, before the plain ways below add theirs.
  const long before = ResidentKilobytes();
  shared.mapFileName = name;
  IndexMapFile();
  for (int offset = 0; offset + kMapWindowRows < shared.mapLineCount; offset += shared.mapLineCount / 8) {
    LoadMapWindow(name, shared.mapLineIndex, std::max(1, width - 79), offset, 0);
  }
  const long growth = ResidentKilobytes() - before;

  long lineEnds = 0;  // kept, so that the compiler cannot drop the plain way's counting
  bench::Pair index = bench::Interleaved(
      kRuns,
      [&] {
        shared.mapFileName = name;
        if (!IndexMapFile()) std::fprintf(stderr, "map_file_bench: %s was refused\n", name.c_str());
      },
      [&] { lineEnds = bench::CountLineEnds(path); });
  // Every line of a map ends in CR LF: its two header lines and H picture lines.
  if (lineEnds != long(shared.mapLineIndex.size())) {
    std::fprintf(stderr, "map_file_bench: %s has %ld LF bytes for %zu lines\n", name.c_str(), lineEnds,
                 shared.mapLineIndex.size());
  }
  std::printf("%s: IndexMapFile %s, read and memchr %s: %s\n", name.c_str(), index.ours.Text("ms", 1e3).c_str(),
              index.theirs.Text("ms", 1e3).c_str(), index.RatioText().c_str());
  const long indexKilobytes = long(shared.mapLineIndex.size() * sizeof(std::int32_t) / 1024);

  const int height = shared.mapLineCount;
  // The corners, the middle, the far right at the top and bottom, and ten at random.
  std::vector<std::pair<int, int>> windows = {{1, 0}, {width - 79, 0}, {width / 2, height / 2},
                                              {width - 79, height - 176}, {1, height - 176}};
  std::mt19937 random(7);
  for (int i = 0; i < 10; ++i) {
    windows.push_back({1 + int(random() % unsigned(width - 79)), int(random() % unsigned(height - 175))});
  }
  int fd = ::open(path.c_str(), O_RDONLY);
  PlainDecoder plain;
  bench::Pair worst;
  std::pair<int, int> worstWindow;
  for (const auto& [column, offset] : windows) {
    bench::Pair load = bench::Interleaved(
        kRuns, [&] { LoadMapWindow(name, shared.mapLineIndex, column, offset, 0); },
        [&] { plain.Decode(fd, shared.mapLineIndex, width, column, offset); });
    if (load.Ratio() > worst.Ratio()) {
      worst = load;
      worstWindow = {column, offset};
    }
  }
  ::close(fd);
  std::printf("%s: LoadMapWindow, worst of %zu windows (map byte %d, line %d): %s, the plain decode %s: %s\n",
              name.c_str(), windows.size(), worstWindow.first, worstWindow.second, worst.ours.Text("ms", 1e3).c_str(),
              worst.theirs.Text("ms", 1e3).c_str(), worst.RatioText().c_str());
  std::printf("%s: resident memory grew %ld kB while indexing and painting (line index %ld kB)\n", name.c_str(),
              growth, indexKilobytes);
  shared = SharedState();
  pc::SetCurrent(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : (std::filesystem::temp_directory_path() / "terrix-map-bench").string();
  int size = argc > 2 ? std::atoi(argv[2]) : 16384;
  std::filesystem::create_directories(folder);

  std::printf("map_file_bench: maps of %d by %d pixels in %s\n", size, size, folder.c_str());
  struct Made {
    int pixels;
    std::string name;
  };
  const std::vector<Made> maps = {{2048, "SMALL.CGA"}, {size, "BENCH.CGA"}};
  for (const Made& map : maps) {
    std::string tiff = folder + "/" + std::to_string(map.pixels) + ".tif";
    if (!std::filesystem::exists(tiff) && !WriteGeoTiff(tiff, map.pixels)) {
      std::fprintf(stderr, "map_file_bench: cannot write %s\n", tiff.c_str());
      return 1;
    }
    const std::vector<std::string> mkmap = {TERRIX_TOOL_BINARY, "mkmap", tiff, folder + "/" + map.name};
    bench::ProcessCost cost = bench::RunProcess(mkmap);
    long peak = bench::PeakKilobytesOf(mkmap);
    if (!cost.ok || peak < 0) {
      std::fprintf(stderr, "map_file_bench: mkmap failed on %s\n", tiff.c_str());
      return 1;
    }
    std::printf("mkmap %5d x %5d: %.2f s, its peak resident memory %.1f MB, map file %.1f MB\n", map.pixels,
                map.pixels, cost.wallSeconds, peak / 1024.0,
                std::filesystem::file_size(folder + "/" + map.name) / 1048576.0);
  }
  const std::string noise = folder + "/NOISE.CGA";
  if (!std::filesystem::exists(noise) && !WriteNoiseMap(noise, size)) {
    std::fprintf(stderr, "map_file_bench: cannot write %s\n", noise.c_str());
    return 1;
  }
  std::printf("NOISE.CGA: random pixels, %.1f MB\n", std::filesystem::file_size(noise) / 1048576.0);
  for (const char* name : {"SMALL.CGA", "BENCH.CGA", "NOISE.CGA"}) Measure(folder, name);
  return 0;
}
