// libFuzzer target for the coastline reader: any file, any window. The reading
// must end, never read a record outside the file, hand over no more points
// than the file holds, and draw nothing outside the drawing area.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc/devices/cga.h"
#include "pc/language/graphics_statements.h"
#include "pc/memory.h"
#include "world/coastline_groups.h"

namespace {

class BytesRecords : public CoastRecordSource {
 public:
  explicit BytesRecords(const std::string& bytes) : bytes_(bytes), records_(CoastRecordCount(bytes.size())) {}
  long RecordCount() const override { return records_; }
  void Read(long first, long count, std::vector<CoastRecord>& records) override {
    if (first < 1 || count < 0 || first + count - 1 > records_) std::abort();
    std::size_t from = std::size_t(first - 1) * 4;
    DecodeCoastRecords(from < bytes_.size() ? bytes_.substr(from, std::size_t(count) * 4) : std::string(), count,
                       records);
    read += count;
  }
  long read = 0;

 private:
  std::string bytes_;
  long records_;
};

class Plotter : public CoastPointSink {
 public:
  explicit Plotter(pc::Graphics& graphics) : graphics_(graphics) {}
  void Point(std::int16_t latitude, std::int16_t longitude, bool startsLine) override {
    if (startsLine) {
      graphics_.PSet(longitude, latitude, 1);
    } else {
      graphics_.LineTo(longitude, latitude, 1);
    }
    ++points;
  }
  long points = 0;

 private:
  pc::Graphics& graphics_;
};

float FloatAt(const std::uint8_t* data) {
  float value = 0.0f;
  std::memcpy(&value, data, sizeof value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first 12 bytes: centre latitude, centre longitude and width (degrees),
  // as the questions of the coastline map could leave them; the rest is the file.
  if (size < 12) return 0;
  float centreLat = FloatAt(data);
  float centreLon = FloatAt(data + 4);
  float width = FloatAt(data + 8);
  if (!(centreLat >= -90.0f && centreLat <= 90.0f) || !(centreLon >= -180.0f && centreLon <= 180.0f)) return 0;
  if (!(width > 0.0f && width <= 360.0f)) width = 0.1f;
  std::string file(reinterpret_cast<const char*>(data + 12), size - 12);

  static pc::Memory memory;
  static pc::Cga cga(memory);
  cga.SetMode(pc::ScreenMode::Graphics640x200);
  pc::Graphics graphics(cga);
  float half = width * 91.02f;
  CoastWindow window{centreLon * 182.04f - half, centreLon * 182.04f + half, centreLat * 364.08f - half,
                     centreLat * 364.08f + half};
  graphics.SetView(1, 1, 638, 173, 0, -1);
  graphics.SetWindow(window.west, window.south, window.east, window.north);
  BytesRecords source(file);
  Plotter plotter(graphics);
  DrawCoastGroups(source, window, plotter);
  if (plotter.points > source.RecordCount()) std::abort();
  for (int y = 0; y < pc::kScreenHeight; ++y) {
    for (int x = 0; x < pc::kScreenWidth; ++x) {
      bool inside = x >= 1 && x <= 638 && y >= 1 && y <= 173;
      if (!inside && cga.PixelAt(x, y)) std::abort();
    }
  }
  return 0;
}
