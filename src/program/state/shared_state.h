#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/devices/cga.h"
#include "state/place_record_types.h"
#include "state/sentence_policies.h"
#include "state/display_units.h"

// File buffer lengths for the place databases, replay and the map index:
// normal, and with "/L".
inline constexpr std::int16_t kFileBufferBytes = 512;
inline constexpr std::int16_t kLargeFileBufferBytes = 16384;

// The views of the moving-map display (displayMode): over a calibrated map,
// the compass rose towards the selected city or airport, the coastlines.
inline constexpr std::int16_t kMapView = 0;
inline constexpr std::int16_t kCityView = 1;
inline constexpr std::int16_t kAirportView = 2;
inline constexpr std::int16_t kCoastlineView = 3;

// The one record of every setting and current value of TERRIX. Its member
// defaults are the values a run starts with (start-up changes only what the
// command line asks for); every subsystem reads and writes it directly.
// Flags toggled by menus and keys use 0/1; state flags use -1 for yes, 0 for no.
struct SharedState {
  // --- start-up settings ---
  std::int16_t fileBufferSize = kFileBufferBytes;  // bytes; kLargeFileBufferBytes with "/L"
  std::int16_t autoMapChange = 0;  // 1 with "/A": the map view changes to the map that holds the position
  float pixelAspect = float(pc::kPixelAspect);  // vertical over horizontal pixel scale of the 640x200 screen
  std::string arrowShapeErase = "C0BD1L1U2L1E2F2L1D2L1BU2P0,0";
  std::string arrowShapeDraw = "C1BD1L1U2L1E2F2L1D2L1BU2P1,1";
  std::string keyLeft = std::string("\0K", 2);
  std::string keyRight = std::string("\0M", 2);
  std::string keyUp = std::string("\0H", 2);
  std::string keyDown = std::string("\0P", 2);
  std::string keyEnter = "\r";
  std::string keyEsc = "\x1b";
  std::string degreeSign = "\xf8";

  // --- display units ---
  // The start-up row of the units table (display_units.h).
  std::int16_t unitsMode = kStartUnitsMode;  // 1 metric, 2 statute, 3 nautical
  std::string altitudeUnitName = UnitsOfMode(kStartUnitsMode).altitudeUnitName;
  std::string distanceUnitName = UnitsOfMode(kStartUnitsMode).distanceUnitName;
  std::string speedUnitName = UnitsOfMode(kStartUnitsMode).speedUnitName;
  double altitudeFactor = UnitsOfMode(kStartUnitsMode).altitudeFactor;  // times an altitude in feet
  double distanceFactor = UnitsOfMode(kStartUnitsMode).distanceFactor;  // times a distance in kilometres
  double speedFactor = UnitsOfMode(kStartUnitsMode).speedFactor;        // times a speed in knots

  // --- GPS input and logging ---
  std::int16_t logSkipCount = 0;
  std::int16_t logSkipCounter = 0;
  std::string gpsPort = "COM1";
  std::string mapFileName;
  std::string calibrationFileName;
  std::string logFileName;
  std::string replayFileName;  // the file being replayed, kept apart from the log dialog's name
  std::int16_t replayActive = 0;   // -1 while a log file is the source
  std::int16_t loggingActive = 0;  // -1 while a log file is written
  std::int16_t noteSeek = 0;       // 0 normal, -1 seek next note, -2 a note was just shown
  std::int16_t sentencePolicy = kRmcPreferredPolicy;
  std::int16_t replayDelay = 36;   // clock ticks per replayed record
  std::int16_t timeoutCount = 0;   // consecutive serial time-outs
  std::string noteText;

  // --- map and pointer ---
  std::int16_t gridShown = 0;
  std::int16_t mapInverted = 0;
  std::int16_t pointerColour = 0;
  std::int16_t pointerShape = 5;
  std::int16_t traceShown = 0;
  std::int16_t traceRadius = 1;  // pixels, 1 to 9
  std::string pointerBitmap;     // 225 cells, row by row; empty for no shape
  std::int16_t hotSpotColumn = 1;
  std::int16_t hotSpotRow = 1;
  std::int16_t pointerScreenX = 0;  // screen pixel of the hot spot
  std::int16_t pointerScreenY = 0;
  std::int16_t pointerDrawColour = 1;
  std::int16_t blinkPhase = 0;
  std::vector<std::uint8_t> pointerSaveBuffer;  // the 15x15 block under the pointer
  std::int16_t noBlink = 0;
  std::int16_t cursorX = 0;  // map pixel of the position
  std::int16_t cursorY = 0;
  std::int16_t mapColumn = 1;      // map byte shown at the left screen edge (1-based)
  std::int16_t mapLineOffset = 0;  // map pixel row shown on screen row 0
  std::int16_t displayMode = kMapView;
  std::vector<std::int32_t> mapLineIndex;  // 1-based byte positions of picture lines

  // --- maps: selection, window, calibration and grid ---
  std::int16_t mapLineCount = 0;         // H: picture lines (pixel rows) of the selected map
  std::int16_t mapWidthBytes = 0;        // W: bytes per picture line; 8*W pixels wide
  std::int16_t shownMapColumn = -1;      // window last painted; -1 forces the next paint
  std::int16_t shownMapLineOffset = -1;
  std::int16_t cursorStepX = 0;          // map pixels the pointer moves on the next pass
  std::int16_t cursorStepY = 0;
  std::int16_t refX = 0;                 // map pixel of reference point 1
  std::int16_t refY = 0;
  float refLon = 0.0f;                   // degrees, east positive, of reference point 1
  float refLat = 0.0f;                   // degrees, north positive
  float pixelsPerDegreeLon = 0.0f;       // map pixels per degree; never negative
  float pixelsPerDegreeLat = 0.0f;
  std::string mapTitle;                  // from the calibration file; may be empty

  // --- moving-map display loop ---
  std::int16_t pageRequest = 0;  // next fix: 0 nothing, -1 reload, -2 centre, -3 bottom, -4 top, -5 right, -6 left
  std::int16_t firstFix = -1;    // -1 until the first accepted fix of a run is drawn
  std::string lastKey;           // key read at the end of the previous display pass

  // --- menu and screen ---
  std::string bottomMessage;
  std::int16_t menuTop = 3;
  std::int16_t menuColumn = 10;
  std::int16_t macroActive = 0;  // -1 while a macro file is open
  std::vector<std::string> pickItems;  // 0..pickCount; element 0 is not shown
  std::int16_t pickCount = 0;
  std::int16_t pickResult = 0;
  std::vector<std::string> menuLines;  // 1..menuLineCount (element 0 unused)
  std::int16_t menuLineCount = 21;
  std::string statusLine = std::string("--> PLEASE WAIT ...").append(51, ' ');
  std::int16_t markedRow = 0;
  std::int16_t markRow = 0;
  std::int16_t redrawMenu = 0;

  // --- places: the selected city and airport ---
  CityRecord city;        // none while city.name is empty
  AirportRecord airport;  // none while airport.location is empty

  // --- compass view and coastline map ---
  std::int16_t distanceRow = 8;  // text row of the distance line; the bearing line is below it
  float coastCentreLat = 0.0f;   // degrees; an empty answer keeps the last value
  float coastCentreLon = 0.0f;   // degrees
  float coastWidth = 0.0f;       // degrees of longitude across the drawing
};

extern SharedState shared;

// Assigns a message to the status line, cut or padded to its 70 characters.
void SetStatusLine(const std::string& text);
