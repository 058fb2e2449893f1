#include "display/gps_display.h"

#include <cstdint>
#include <string>

#include "display/compass_view.h"
#include "display/display_keys.h"
#include "display/map_change.h"
#include "display/page_requests.h"
#include "gps/data_sources.h"
#include "gps/nmea_parser.h"
#include "maps/map_geometry.h"
#include "maps/map_window.h"
#include "maps/pointer_sprite.h"
#include "pc/bios/screen.h"
#include "screen/screen_routines.h"
#include "state/shared_state.h"
#include "util/keyboard_timer.h"
#include "util/text_routines.h"

namespace {

constexpr int kMessageTicks = 18;  // a failure message stays about a second
constexpr int kSourceStateRow = 24;
const char kWaitingText[] = "WAITING.....";
const char kReceivingText[] = "RECEIVING...";

// The compass views have no picture: a large pretended one, so that the
// limits of ShowFix never bite; the coastline map is exactly one screen.
constexpr std::int16_t kCompassPictureBytes = 1000;
constexpr std::int16_t kCompassPictureLines = 1000;
constexpr std::int16_t kCoastlinePictureBytes = kMapWindowBytes;
constexpr std::int16_t kCoastlinePictureLines = kMapWindowRows;

bool IsCompassView() { return shared.displayMode == kCityView || shared.displayMode == kAirportView; }

// The window that puts the pointer where the pending request asks for it.
void PageMapWindow() {
  switch (shared.pageRequest) {
    case kCentreOnPosition:
      CentreMapWindow(shared.cursorX, shared.cursorY);
      break;
    case kPositionAtBottom:
      PlaceRowAtBottom(shared.cursorY);
      break;
    case kPositionAtTop:
      PlaceRowAtTop(shared.cursorY);
      break;
    case kPositionAtRight:
      PlaceColumnAtRight(shared.cursorX);
      break;
    case kPositionAtLeft:
      PlaceColumnAtLeft(shared.cursorX);
      break;
    default:  // a reload only
      ClampMapWindow();
      break;
  }
  RefreshMapWindow();
  shared.pageRequest = kNoPageRequest;
}

void PrepareBackground() {
  switch (shared.displayMode) {
    case kMapView:
      CentreMapWindow(shared.refX, shared.refY);
      break;
    case kCityView:
    case kAirportView:
      shared.mapColumn = 1;
      shared.mapLineOffset = 0;
      shared.mapLineCount = kCompassPictureLines;
      shared.mapWidthBytes = kCompassPictureBytes;
      DrawCompassRose();
      break;
    case kCoastlineView:
      shared.mapColumn = 1;
      shared.mapLineOffset = 0;
      shared.mapLineCount = kCoastlinePictureLines;
      shared.mapWidthBytes = kCoastlinePictureBytes;
      break;
    default:
      break;
  }
}

}  // namespace

void ShowFix(float latitude, float longitude, const std::string& courseText) {
  if (IsCompassView()) ShowPlaceDistance(latitude, longitude);
  // Off the picture, with "/A", the map that holds the position takes over.
  if (shared.displayMode == kMapView) ChangeMapForPosition(latitude, longitude);
  MapOffset offset = HeldToPicture(OffsetFromReference(latitude, longitude));
  if (IsCompassView()) {
    // The symbol stands on the side of the rose where the place lies, as seen
    // from the position.
    offset.x = -offset.x;
    offset.y = -offset.y;
    DrawCourseArrow(courseText);
  }
  const MapPoint step = RoundedOffset(offset);
  shared.cursorStepX = std::int16_t(step.x);
  shared.cursorStepY = std::int16_t(step.y);
  if (shared.cursorStepX == 0 && shared.cursorStepY == 0 && shared.firstFix == 0) return;

  if (!(IsCompassView() && shared.firstFix != 0)) RestorePointerBackground();
  shared.firstFix = 0;
  // Saturated: on a picture wider than 16-bit pixels can count, the sum may
  // not fit, and the window and the pointer are then held at the edge.
  shared.cursorX = ClampToInt16(shared.refX + shared.cursorStepX);
  shared.cursorY = ClampToInt16(shared.refY + shared.cursorStepY);

  // A position outside the window outweighs whatever a key asked for.
  if (PointerOutsideWindow()) shared.pageRequest = kCentreOnPosition;
  if (shared.displayMode == kMapView && shared.pageRequest != kNoPageRequest) PageMapWindow();
  // The coastline map never pages: there the pointer stops at the edge.
  if (shared.displayMode == kMapView || shared.displayMode == kCoastlineView) ClampCursor();

  SavePointerBackground();
  DrawAndBlinkPointer();
}

void RunDisplayPass() {
  // One fix record for the whole run: its texts keep their capacity.
  static GpsFix fix;
  static std::string line;
  bool timedOut = false;
  ReadGpsLine(line, timedOut);
  if (shared.replayActive == 0) pc::WriteText(kSourceStateRow, 1, timedOut ? kWaitingText : kReceivingText);

  const SentenceResult result = ParseNmeaSentence(line, fix);
  if (result == SentenceResult::LocationInvalid || result == SentenceResult::FixAccepted) {
    LogSentence(fix.rawSentence);
  }
  switch (result) {
    case SentenceResult::SentenceIgnored:
      break;
    case SentenceResult::SentenceIncomplete:
    case SentenceResult::SentenceCorrupted:
    case SentenceResult::LocationInvalid:
      shared.bottomMessage = FailureMessage(result);
      // While the port times out the message is not shown at all; otherwise
      // it stays about a second and then goes, leaving row 25 empty.
      if (!timedOut) {
        ShowBottomLines();
        WaitTicks(kMessageTicks);
      }
      ClearBottomRow();
      break;
    case SentenceResult::FixAccepted:
      shared.bottomMessage = fix.fixSummary;
      if (timedOut) {
        ClearBottomRow();
      } else {
        ShowBottomLines();
      }
      ShowFix(fix.latitude, fix.longitude, fix.courseText);
      break;
  }

  shared.lastKey = ReadKey();
  HandleDisplayKey(shared.lastKey);
}

void PrepareGpsDisplay() {
  PrepareBackground();

  // The first paint is made here, so no request is left for the first fix.
  shared.shownMapLineOffset = -1;
  shared.shownMapColumn = -1;
  RefreshMapWindow();
  shared.pageRequest = kNoPageRequest;

  shared.firstFix = -1;
  shared.cursorX = shared.refX;
  shared.cursorY = shared.refY;
  SavePointerBackground();
}

void StartGpsDisplay() {
  OpenGpsSession();
  PrepareGpsDisplay();
  shared.lastKey = std::string(1, '\0');
  shared.blinkPhase = 0;
  while (shared.lastKey != shared.keyEsc) RunDisplayPass();

  CloseGpsSession();
}
