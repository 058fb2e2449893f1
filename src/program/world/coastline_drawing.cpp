#include "world/coastline_drawing.h"

#include <cstdint>
#include <vector>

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

// The file holds each coast once, between -180 and 180 degrees. A window that
// reaches past the 180 degree meridian (a centre near it, or a width that
// takes in more than the half turn on one side) shows the coasts beyond it a
// whole turn round, so that both sides of the meridian are drawn, not the
// half on the centre's side alone.
constexpr float kMeridianUnits = 180.0f * kLongitudeUnits;
constexpr float kTurnUnits = 360.0f * kLongitudeUnits;

// The shifts, in longitude units, at which the file's coasts fall into the
// window: none, and a turn east or west where the window reaches across.
std::vector<float> TurnsIntoWindow(const CoastWindow& window) {
  std::vector<float> shifts{0.0f};
  if (window.east > kMeridianUnits) shifts.push_back(kTurnUnits);
  if (window.west < -kMeridianUnits) shifts.push_back(-kTurnUnits);
  return shifts;
}

void MarkPlace(pc::Graphics& graphics, float latitude, float longitude, int colour, float shift) {
  for (int r = 1; r <= kMarkRadii; ++r) {
    graphics.Circle(double(longitude * kLongitudeUnits) + shift, latitude * kLatitudeUnits, r, colour,
                    shared.pixelAspect);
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
  const double x = double(longitude) + longitudeShift_;
  if (startsLine) {
    graphics_.PSet(x, latitude, colour_);
  } else {
    graphics_.LineTo(x, latitude, colour_);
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
  const std::vector<float> shifts = TurnsIntoWindow(window);
  for (float shift : shifts) {
    // The coasts a turn round are those that fall into the window moved the
    // other way: the same test of their boxes, then moved back as drawn.
    CoastWindow seen = window;
    seen.west -= shift;
    seen.east -= shift;
    CoastlinePlotter plotter(graphics, lineColour, shift);
    DrawCoastGroups(source, seen, plotter);
  }
  CloseWorldFile(dos);

  for (float shift : shifts) {
    if (!shared.city.name.empty()) MarkPlace(graphics, shared.city.latitude, shared.city.longitude, lineColour, shift);
    if (!shared.airport.location.empty()) {
      MarkPlace(graphics, shared.airport.latitude, shared.airport.longitude, lineColour, shift);
    }
  }
  graphics.ResetView();
  graphics.ResetWindow();
}
