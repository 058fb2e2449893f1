#include "maps/map_views.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "maps/calibration_file.h"
#include "maps/map_geometry.h"
#include "maps/picture_format.h"
#include "maps/picture_loader.h"
#include "maps/pointer_sprite.h"
#include "pc/dos/dos_files.h"
#include "pc/language/line_input.h"
#include "pc/machine.h"
#include "pc/language/number_text.h"
#include "pc/bios/screen.h"
#include "screen/screen_routines.h"
#include "state/shared_state.h"
#include "util/file_channels.h"
#include "util/file_routines.h"
#include "util/keyboard_timer.h"
#include "util/output_template.h"
#include "util/text_routines.h"

namespace {

// Rows below menuTop of the entries.
constexpr int kViewMapEntry = 7;
constexpr int kMapDisplayEntry = 8;
constexpr int kCalibrateEntry = 12;

constexpr int kPromptRow = 25;
constexpr int kCursorTextRow = 23;
constexpr int kCursorTextColumn = 32;
// Pixels: 8 * mapColumn + this (312) is the window's middle column, the
// window beginning at map pixel 8 * (mapColumn - 1).
constexpr int kMiddleColumnOffset = 8 * (kMapWindowBytes / 2) - 8;

// Paging steps of the viewer and the calibration screen.
constexpr int kStepBytes = 16;   // a fifth of a window across
constexpr int kStepRows = 35;    // a fifth of a window down
constexpr int kCursorStepX = 2;  // pixels a calibration cursor key moves the pointer
constexpr int kCursorStepY = 1;

// Every view needs a selected map.
bool MapSelected() {
  if (!shared.mapFileName.empty()) return true;
  ShowStatusMessage("NO VALID MAP FILE SELECTED");
  return false;
}

// H and W from the first two lines of the map file.
bool ReadMapSize() {
  pc::DosFileSystem& dos = pc::Current().dos();
  if (dos.OpenChannel(kWorkFileChannel, TrimBlanks(shared.mapFileName), pc::ChannelMode::Input,
                      pc::DosFileSystem::kDefaultChannelBuffer) != 0) {
    // Selected a while ago, gone since.
    ShowStatusMessage("NO VALID MAP FILE SELECTED");
    return false;
  }
  PictureHeader header;
  ReadPictureHeader(dos, kWorkFileChannel, header);
  dos.CloseChannel(kWorkFileChannel);
  shared.mapLineCount = static_cast<std::int16_t>(header.lineCount);
  shared.mapWidthBytes = static_cast<std::int16_t>(header.rowBytes);
  return true;
}

// Marks the menu entry (rows below menuTop) and reads the selected map's size;
// false, after a message, when there is no map to work on.
bool BeginMapAction(int entry) {
  shared.markRow = static_cast<std::int16_t>(shared.menuTop + entry);
  MarkMenuRow();
  return MapSelected() && ReadMapSize();
}

void StartAtTopLeft() {
  shared.mapColumn = 1;
  shared.mapLineOffset = 0;
  shared.shownMapColumn = -1;
  shared.shownMapLineOffset = -1;
}

bool WindowMoved() {
  return shared.mapColumn != shared.shownMapColumn || shared.mapLineOffset != shared.shownMapLineOffset;
}

void LoadWindow() {
  LoadMapWindow(shared.mapFileName, shared.mapLineIndex, shared.mapColumn, shared.mapLineOffset, shared.mapInverted);
  shared.shownMapColumn = shared.mapColumn;
  shared.shownMapLineOffset = shared.mapLineOffset;
}

void AddToColumn(int bytes) { shared.mapColumn = ClampToInt16(shared.mapColumn + bytes); }
void AddToLineOffset(int rows) { shared.mapLineOffset = ClampToInt16(shared.mapLineOffset + rows); }

// The keys both screens page the window with; true when the key was one.
bool ApplyPageKey(const std::string& key) {
  if (key == "L") AddToColumn(-kMapWindowBytes);
  else if (key == "R") AddToColumn(kMapWindowBytes);
  else if (key == "U") AddToLineOffset(-kMapWindowRows);
  else if (key == "D") AddToLineOffset(kMapWindowRows);
  else return false;
  return true;
}

// The next key; when none waits, the machine sleeps until a key or a clock
// tick, since nothing on these screens changes without a key.
std::string NextKey() {
  std::string key = ReadKey();
  if (key.empty()) pc::Current().IdleUntilKey();
  return key;
}

// --- the calibration screen ---

struct CalibrationPoint {
  float latitude = 0.0f;   // degrees
  float longitude = 0.0f;  // degrees
  int x = 0;               // map pixels
  int y = 0;
};

// The two points of the calibration screen; calibrationPoints tells how many
// of them the current calibration has entered.
CalibrationPoint calibrationPoint[2];
int calibrationPoints = 0;

float AskDegrees(const std::string& prompt) {
  const std::string typed = pc::InputLine(kPromptRow, 1, prompt, pc::LineInputKind::kNumber);
  ClearBottomRow();
  return pc::ToSingle(pc::NumericValue(typed));
}

bool WriteCalibration(const std::string& title) {
  const CalibrationPoint& first = calibrationPoint[0];
  const CalibrationPoint& second = calibrationPoint[1];
  CalibrationValues values;
  values.refX = first.x;
  values.refLon = first.longitude;
  values.refY = first.y;
  values.refLat = first.latitude;
  values.pixelsPerDegreeLon = std::fabs(float(second.x - first.x) / (second.longitude - first.longitude));
  values.pixelsPerDegreeLat = std::fabs(float(second.y - first.y) / (second.latitude - first.latitude));
  values.title = title;
  return WriteCalibrationFile(shared.calibrationFileName, values);
}

// Enter on the calibration screen: asks the coordinates of the next point.
// True when the second point completed the calibration.
bool EnterReferencePoint() {
  const int n = calibrationPoints;
  CalibrationPoint& point = calibrationPoint[n];
  const std::string number = n == 0 ? "1" : "2";
  const std::string to = n == 0 ? "to" : "TO";

  const float latitude = AskDegrees("INPUT LATITUDE OF " + number + ". POINT IN DEGREES (-90 " + to + " +90): ");
  const bool latitudeValid =
      !(latitude < -90.0f || latitude > 90.0f || (n == 1 && latitude == calibrationPoint[0].latitude));
  if (latitudeValid) {
    point.latitude = latitude;
    point.x = shared.cursorX;
    point.y = shared.cursorY;
  } else {
    ShowStatusMessage("INVALID INPUT");
  }

  const float longitude =
      AskDegrees("INPUT LONGITUDE OF " + number + ". POINT IN DEGREES (-180 " + to + " +180): ");
  const bool longitudeValid =
      !(longitude < -180.0f || longitude > 180.0f || (n == 1 && longitude == calibrationPoint[0].longitude));
  if (!longitudeValid) {
    ShowStatusMessage("INVALID INPUT");
    return false;
  }
  point.longitude = longitude;
  // A point counts only with both coordinates typed for it: with a refused
  // latitude it would take one the user never gave, and two equal latitudes
  // would divide by zero in the scale.
  if (!latitudeValid) return false;
  calibrationPoints = n + 1;
  if (calibrationPoints < 2) return false;

  const std::string title = TrimBlanks(
      pc::InputLine(kPromptRow, 1, "INPUT OPTIONAL TITLE OF MAP: ", pc::LineInputKind::kTextWithoutComma));
  ClearBottomRow();
  if (!WriteCalibration(title)) ShowStatusMessage("CALIBRATION FILE " + shared.calibrationFileName + " NOT WRITTEN");
  calibrationPoints = 0;
  return true;
}

// One key on the calibration screen; true when the screen ends.
bool ApplyCalibrationKey(const std::string& key) {
  if (key == shared.keyEsc) return true;
  if (ApplyPageKey(key)) return false;
  if (key == "l" || key == shared.keyLeft) shared.cursorStepX = -kCursorStepX;
  else if (key == "r" || key == shared.keyRight) shared.cursorStepX = kCursorStepX;
  else if (key == "u" || key == shared.keyUp) shared.cursorStepY = -kCursorStepY;
  else if (key == "d" || key == shared.keyDown) shared.cursorStepY = kCursorStepY;
  else if (key == "P" || key == "p") shared.pointerColour = static_cast<std::int16_t>(1 - shared.pointerColour);
  else if (key == shared.keyEnter && calibrationPoints < 2) return EnterReferencePoint();
  return false;
}

void RunCalibrationScreen() {
  for (;;) {
    if (WindowMoved()) {
      LoadWindow();
      shared.cursorX = ClampToInt16(8 * shared.mapColumn + kMiddleColumnOffset);
      shared.cursorY = static_cast<std::int16_t>(pc::RoundToInt16(shared.mapLineOffset + kHalfWindowRows));
      shared.cursorStepX = 0;
      shared.cursorStepY = 0;
      SavePointerBackground();
    }
    RestorePointerBackground();
    shared.cursorX = ClampToInt16(shared.cursorX + shared.cursorStepX);
    shared.cursorY = ClampToInt16(shared.cursorY + shared.cursorStepY);
    ClampCursor();
    SavePointerBackground();
    DrawAndBlinkPointer();
    shared.cursorStepX = 0;
    shared.cursorStepY = 0;
    pc::WriteText(kCursorTextRow, kCursorTextColumn, FillTemplate("X=##### Y=#####", {int(shared.cursorX), int(shared.cursorY)}));
    const std::string key = NextKey();
    const bool done = ApplyCalibrationKey(key);
    ClampMapWindow();
    if (done) return;
  }
}

}  // namespace

void ViewMap() {
  if (BeginMapAction(kViewMapEntry)) {
    StartAtTopLeft();
    pc::SetScreenMode(pc::ScreenMode::Graphics640x200);
    for (;;) {
      if (WindowMoved()) LoadWindow();
      const std::string key = NextKey();
      if (key == shared.keyEsc) break;
      if (!ApplyPageKey(key)) {
        if (key == "l" || key == shared.keyLeft) AddToColumn(-kStepBytes);
        else if (key == "r" || key == shared.keyRight) AddToColumn(kStepBytes);
        else if (key == "u" || key == shared.keyUp) AddToLineOffset(-kStepRows);
        else if (key == "d" || key == shared.keyDown) AddToLineOffset(kStepRows);
      }
      ClampMapWindow();
    }
  }
  shared.redrawMenu = -1;
}

void CalibrateMap() {
  if (BeginMapAction(kCalibrateEntry)) {
    shared.calibrationFileName = CalibrationFileNameOf(shared.mapFileName);
    // The file is replaced only when both points are entered.
    if (FileExists(shared.calibrationFileName) != 0) ShowStatusMessage("WARNING: FILE IS CALIBRATED");
    StartAtTopLeft();
    shared.displayMode = kMapView;
    calibrationPoints = 0;
    shared.noBlink = -1;
    shared.traceShown = 0;
    pc::SetScreenMode(pc::ScreenMode::Graphics640x200);
    RunCalibrationScreen();
  }
  shared.redrawMenu = -1;
}

bool SetUpMapDisplay() {
  if (!BeginMapAction(kMapDisplayEntry)) return false;
  shared.calibrationFileName = CalibrationFileNameOf(shared.mapFileName);
  CalibrationValues values;
  if (FileExists(shared.calibrationFileName) == 0) {
    ShowStatusMessage(shared.mapFileName + " IS NOT CALIBRATED");
    return false;
  }
  if (!ReadCalibrationFile(shared.calibrationFileName, values)) {
    // Nothing of a damaged file is taken: the display would place every
    // position by it.
    ShowStatusMessage(shared.calibrationFileName + " IS NOT A VALID CALIBRATION FILE");
    return false;
  }
  TakeCalibration(values);
  if (values.hasTitle) shared.mapTitle = values.title;
  pc::SetScreenMode(pc::ScreenMode::Graphics640x200);
  pc::ClearScreen();
  shared.displayMode = kMapView;
  shared.noBlink = 0;
  return true;
}
