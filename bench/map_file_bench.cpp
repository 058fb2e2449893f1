// The map picture file at its largest: a 16384 by 16384 pixel map made by
// terrix-tool mkmap from a GeoTIFF this program writes, then
//   - mkmap's time and peak memory;
//   - IndexMapFile against `wc -l` on the same file;
//   - LoadMapWindow on windows across the map, the far right included,
//     against just reading those 175 lines' bytes;
//   - resident memory while indexing and painting, against a small map.
// Best of several runs each, on a warm page cache.
//
//   map_file_bench [FOLDER [PIXELS]]   default: a new folder in /tmp, 16384
#include <fcntl.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_srs_api.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host/clocks.h"
#include "host/headless_frontend.h"
#include "maps/map_selection.h"
#include "maps/picture_loader.h"
#include "pc/dos_files.h"
#include "pc/machine.h"
#include "shell/shared_state.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 9;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double BestOf(int runs, const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    Clock::time_point start = Clock::now();
    work();
    best = std::min(best, Seconds(start));
  }
  return best;
}

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// Runs a program; its wall time and peak resident memory (kB). False when it failed.
bool RunProgram(const std::vector<std::string>& arguments, double& seconds, long& peakKilobytes) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  Clock::time_point start = Clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  seconds = Seconds(start);
  peakKilobytes = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

// Reads the bytes of picture lines first to first+174 from the file, as the
// cheapest painter could.
std::size_t ReadLines(const std::string& path, const std::vector<std::int32_t>& index, int offset) {
  int height = int(index.size()) - 2;
  int last = std::min(offset + kMapWindowRows, height);
  std::size_t from = std::size_t(index[std::size_t(offset) + 1] - 1);
  std::size_t to = std::size_t(index[std::size_t(last) + 1] - 1);
  std::vector<char> bytes(to - from);
  int fd = ::open(path.c_str(), O_RDONLY);
  ssize_t got = ::pread(fd, bytes.data(), bytes.size(), off_t(from));
  ::close(fd);
  return got > 0 ? std::size_t(got) : 0;
}

// The same lines read through the program's own file channel, line by line,
// without decoding: what the loader costs beyond its reading.
void ReadLinesThroughChannel(const std::string& name, const std::vector<std::int32_t>& index, int offset) {
  pc::DosFileSystem& dos = pc::Current().dos();
  if (dos.OpenChannel(1, name, pc::ChannelMode::Input, pc::DosFileSystem::kDefaultChannelBuffer) != 0) return;
  dos.SeekChannel(1, index[std::size_t(offset) + 1]);
  std::string line;
  for (int y = 0; y < kMapWindowRows && !dos.AtEnd(1); ++y) dos.ReadLine(1, line);
  dos.CloseChannel(1);
}

struct MapFigures {
  double indexSeconds = 0;
  double wcSeconds = 0;
  double worstLoadRatio = 0;
  double worstLoadSeconds = 0;
  double worstChannelRatio = 0;
  long residentGrowthKilobytes = 0;
  long indexKilobytes = 0;
};

MapFigures Measure(const std::string& folder, const std::string& name) {
  MapFigures figures;
  std::string path = folder + "/" + name;
  long peak = 0;
  figures.wcSeconds = BestOf(kRuns, [&] {
    double seconds = 0;
    RunProgram({"wc", "-l", path}, seconds, peak);
  });

  host::VirtualClock clock;
  host::HeadlessFrontend frontend;
  pc::Machine machine(clock, frontend, folder);
  pc::SetCurrent(&machine);
  long before = ResidentKilobytes();
  figures.indexSeconds = BestOf(kRuns, [&] {
    shared.mapFileName = name;
    if (!IndexMapFile()) std::fprintf(stderr, "map_file_bench: %s was refused\n", name.c_str());
  });
  figures.indexKilobytes = long(shared.mapLineIndex.size() * sizeof(std::int32_t) / 1024);
  int height = shared.mapLineCount;
  int bytes = 0;
  {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    bytes = std::atoi(line.c_str());
  }
  // The corners, the middle, the far right at every height, and random windows.
  std::vector<std::pair<int, int>> windows = {{1, 0}, {bytes - 79, 0}, {bytes / 2, height / 2},
                                              {bytes - 79, height - 176}, {1, height - 176}};
  std::mt19937 random(7);
  for (int i = 0; i < 10; ++i) {
    windows.push_back({1 + int(random() % unsigned(bytes - 79)), int(random() % unsigned(height - 175))});
  }
  for (const auto& window : windows) {
    const int column = window.first;
    const int offset = window.second;
    double load = BestOf(kRuns, [&] { LoadMapWindow(name, shared.mapLineIndex, column, offset, 0); });
    double read = BestOf(kRuns, [&] { ReadLines(path, shared.mapLineIndex, offset); });
    double channel = BestOf(kRuns, [&] { ReadLinesThroughChannel(name, shared.mapLineIndex, offset); });
    figures.worstChannelRatio = std::max(figures.worstChannelRatio, load / channel);
    if (load / read > figures.worstLoadRatio) {
      figures.worstLoadRatio = load / read;
      figures.worstLoadSeconds = load;
    }
  }
  figures.residentGrowthKilobytes = ResidentKilobytes() - before;
  shared = SharedState();
  pc::SetCurrent(nullptr);
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : (std::filesystem::temp_directory_path() / "terrix-map-bench").string();
  int size = argc > 2 ? std::atoi(argv[2]) : 16384;
  std::filesystem::create_directories(folder);

  std::printf("map_file_bench: a map of %d by %d pixels in %s\n", size, size, folder.c_str());
  struct Made {
    int pixels;
    std::string name;
  };
  std::vector<Made> maps = {{2048, "SMALL.CGA"}, {size, "BENCH.CGA"}};
  for (const Made& map : maps) {
    std::string tiff = folder + "/" + std::to_string(map.pixels) + ".tif";
    if (!std::filesystem::exists(tiff) && !WriteGeoTiff(tiff, map.pixels)) {
      std::fprintf(stderr, "map_file_bench: cannot write %s\n", tiff.c_str());
      return 1;
    }
    double seconds = 0;
    long peak = 0;
    if (!RunProgram({TERRIX_TOOL_BINARY, "mkmap", tiff, folder + "/" + map.name}, seconds, peak)) {
      std::fprintf(stderr, "map_file_bench: mkmap failed on %s\n", tiff.c_str());
      return 1;
    }
    std::printf("mkmap %5d x %5d: %.2f s, peak resident memory %ld MB, map file %.1f MB\n", map.pixels, map.pixels,
                seconds, peak / 1024, std::filesystem::file_size(folder + "/" + map.name) / 1048576.0);
  }
  for (const Made& map : maps) {
    MapFigures f = Measure(folder, map.name);
    std::printf("%s: IndexMapFile %.4f s, wc -l %.4f s (%.2f times); LoadMapWindow worst %.2f times reading the "
                "175 lines (%.5f s), %.2f times reading them through the file channel; resident memory grew %ld kB while indexing and painting (line index %ld kB)\n",
                map.name.c_str(), f.indexSeconds, f.wcSeconds, f.indexSeconds / f.wcSeconds, f.worstLoadRatio,
                f.worstLoadSeconds, f.worstChannelRatio, f.residentGrowthKilobytes, f.indexKilobytes);
  }
  return 0;
}
