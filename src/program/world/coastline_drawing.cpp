#include "world/coastline_drawing.h"

#include <cstdint>

#include "pc/bios/screen.h"
#include "state/shared_state.h"
#include "util/file_channels.h"

namespace {

constexpr int kWorldBuffer = 4096;  // bytes

// File units per degree, in single precision as the drawing computes.
constexpr float kLatitudeUnits = float(kCoastLatitudeUnits);
constexpr float kLongitudeUnits = float(kCoastLongitudeUnits);
// Half the window's width, per degree of its width, in longitude units.
constexpr float kHalfWidthUnits = float(kCoastLongitudeUnits / 2);

// The drawing area, pixels; the border stands just outside it.
constexpr int kAreaLeft = 1;
constexpr int kAreaTop = 1;
constexpr int kAreaRight = 638;
constexpr int kAreaBottom = 173;
constexpr int kMarkRadii = 20;  // window units along x: a small disc

void MarkPlace(pc::Graphics& graphics, float latitude, float longitude, int colour) {
  for (int r = 1; r <= kMarkRadii; ++r) {
    graphics.Circle(longitude * kLongitudeUnits, latitude * kLatitudeUnits, r, colour, shared.pixelAspect);
  }
}

}  // namespace

bool OpenWorldFile(pc::DosFileSystem& dos) {
  return dos.OpenChannel(kWorkFileChannel, kWorldFile, pc::ChannelMode::Binary, kWorldBuffer) == 0;
}

void CloseWorldFile(pc::DosFileSystem& dos) { dos.CloseChannel(kWorkFileChannel); }

WorldFileRecords::WorldFileRecords(pc::DosFileSystem& dos)
    : dos_(dos), records_(CoastRecordCount(dos.ChannelLength(kWorkFileChannel))) {}

void WorldFileRecords::Read(long first, long count, std::vector<CoastRecord>& records) {
  dos_.SeekChannel(kWorkFileChannel, std::int64_t(first - 1) * kCoastRecordBytes + 1);
  dos_.ReadBytes(kWorkFileChannel, int(count * kCoastRecordBytes), bytes_);
  DecodeCoastRecords(bytes_, count, records);
}

void CoastlinePlotter::Point(std::int16_t latitude, std::int16_t longitude, bool startsLine) {
  if (startsLine) {
    graphics_.PSet(longitude, latitude, colour_);
  } else {
    graphics_.LineTo(longitude, latitude, colour_);
  }
}

void CoastlinePlotter::Points(const CoastRecord* points, long count, bool startsLine) {
  for (long i = 0; i < count; ++i) CoastlinePlotter::Point(points[i].first, points[i].second, startsLine && i == 0);
}

CoastWindow CoastlineWindow() {
  const float half = shared.coastWidth * kHalfWidthUnits;
  const float centreX = shared.coastCentreLon * kLongitudeUnits;
  const float centreY = shared.coastCentreLat * kLatitudeUnits;
  return CoastWindow{centreX - half, centreX + half, centreY - half, centreY + half};
}

void DrawCoastlines(pc::DosFileSystem& dos) {
  const CoastWindow window = CoastlineWindow();
  pc::SetScreenMode(pc::ScreenMode::Graphics640x200);
  pc::WriteText(25, 1, "--> PLEASE WAIT...");
  pc::Graphics& graphics = pc::CurrentGraphics();
  const int lineColour = 1 - shared.mapInverted;
  graphics.SetView(kAreaLeft, kAreaTop, kAreaRight, kAreaBottom, shared.mapInverted, 1);
  graphics.SetWindow(window.west, window.south, window.east, window.north);

  WorldFileRecords source(dos);
  CoastlinePlotter plotter(graphics, lineColour);
  DrawCoastGroups(source, window, plotter);
  CloseWorldFile(dos);

  if (!shared.city.name.empty()) MarkPlace(graphics, shared.city.latitude, shared.city.longitude, lineColour);
  if (!shared.airport.location.empty()) {
    MarkPlace(graphics, shared.airport.latitude, shared.airport.longitude, lineColour);
  }
  graphics.ResetView();
  graphics.ResetWindow();
}
