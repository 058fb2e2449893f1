#pragma once
#include <string>
#include <vector>

#include "pc/dos/dos_files.h"
#include "pc/language/graphics_statements.h"
#include "world/coastline_groups.h"

// The drawing of the coastline map from WORLD.DAT, read through channel 1.

inline constexpr const char* kWorldFile = "WORLD.DAT";

// Opens WORLD.DAT on channel 1 for reading by record; false when it cannot.
bool OpenWorldFile(pc::DosFileSystem& dos);
void CloseWorldFile(pc::DosFileSystem& dos);

// The records of the open WORLD.DAT. A record that the file holds only in part
// (a length not a multiple of 4) reads its missing bytes as 0.
class WorldFileRecords : public CoastRecordSource {
 public:
  explicit WorldFileRecords(pc::DosFileSystem& dos);
  long RecordCount() const override { return records_; }
  void Read(long first, long count, std::vector<CoastRecord>& records) override;

 private:
  pc::DosFileSystem& dos_;
  long records_;
  std::string bytes_;  // kept between reads, so that its room is reused
};

// Plots each group as a line in window units (x the longitude moved by
// longitudeShift, y the latitude).
class CoastlinePlotter : public CoastPointSink {
 public:
  CoastlinePlotter(pc::Graphics& graphics, int colour, double longitudeShift = 0.0)
      : graphics_(graphics), colour_(colour), longitudeShift_(longitudeShift) {}
  void Point(std::int16_t latitude, std::int16_t longitude, bool startsLine) override;
  void Points(const CoastRecord* points, long count, bool startsLine) override;

 private:
  pc::Graphics& graphics_;
  int colour_;
  double longitudeShift_;  // longitude units
};

// The window in file units for coastCentreLat, coastCentreLon and coastWidth.
CoastWindow CoastlineWindow();

// Switches to the graphics screen, shows "--> PLEASE WAIT...", sets the drawing
// area with its border and the window, draws the groups of the open WORLD.DAT
// (and closes it), marks the selected city and airport, and gives the whole
// screen back in pixels. A window that reaches past the 180 degree meridian
// shows the coasts and places beyond it too.
void DrawCoastlines(pc::DosFileSystem& dos);
