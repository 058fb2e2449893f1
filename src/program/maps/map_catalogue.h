#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "maps/calibration_file.h"
#include "maps/map_geometry.h"
#include "maps/picture_format.h"

// The calibrated maps of drive C: as the moving-map display finds them when
// it starts: each "*.CGA" with a usable calibration file beside it, known by
// its two header lines and its calibration alone (the picture itself is read
// only when the display changes to the map), so that a folder of many maps
// costs the display's start little and a fix nothing but arithmetic.

struct CataloguedMap {
  std::string fileName;             // as the folder listing gives it, blank-padded to 12
  std::string calibrationFileName;  // its ".RES"
  PictureHeader header;             // H and W
  CalibrationValues calibration;

  int WidthPixels() const { return 8 * header.rowBytes; }
  // The map's detail: its pixels in a square degree.
  double PixelsPerSquareDegree() const {
    return std::fabs(double(calibration.pixelsPerDegreeLon) * double(calibration.pixelsPerDegreeLat));
  }
};

// Why a map of the folder is not in the catalogue.
enum class MapSkipCause {
  kNotCalibrated,       // no ".RES" beside it
  kCalibrationRefused,  // a ".RES" that cannot be read or whose values the display refuses
  kNoScale,             // a scale of 0: the calibration cannot tell which positions the map holds
  kFirstLineRefused,    // line 1 is not a line count the index takes
  kWidthRefused,        // line 2 is no width from one window to the widest picture
  kNotReadable,         // the picture file cannot be read
  kIndexRefused,        // the scan of its lines refused it when the display changed to it
};

struct SkippedMap {
  std::string fileName;
  MapSkipCause cause;
};

struct MapCatalogue {
  std::vector<CataloguedMap> maps;  // in the order of their names
  std::vector<SkippedMap> skipped;  // in the same order
};

// Reads the header lines and the calibration file of every "*.CGA" of the
// current directory. A map that cannot serve is skipped with its cause; none
// stops the reading.
MapCatalogue CatalogueMaps();

// The map of the catalogue that holds the position (degrees, north and east
// positive) with the most pixels in a square degree, the first by name among
// equals, leaving out the map named `shownFileName`; nullptr when none holds
// it.
const CataloguedMap* BestMapHolding(const MapCatalogue& catalogue, float latitude, float longitude,
                                    const std::string& shownFileName);

// Where the position falls on the map, in map pixels.
MapPoint PositionOnMap(const CataloguedMap& map, float latitude, float longitude);

