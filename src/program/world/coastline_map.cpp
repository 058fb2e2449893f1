/*
 * Prompts for a map centre and a width, brings each into range, and has the coastlines drawn for
 * them. The answers stay in the shared state, so an empty answer reuses the value already there.
 * After the drawing, the same centre and width become the reference point and scales stored before
 * the GPS display starts. Without a usable world file there is only a message, and both paths end
 * by resetting the view and window and asking for the menu again.
 */
#include "world/coastline_map.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "display/gps_display.h"
#include "pc/language/graphics_statements.h"
#include "pc/language/line_input.h"
#include "pc/machine.h"
#include "pc/language/number_text.h"
#include "pc/bios/screen.h"
#include "screen/screen_routines.h"
#include "state/shared_state.h"
#include "util/file_routines.h"
#include "world/coastline_drawing.h"

namespace {

constexpr int kMenuEntry = 10;  // rows below menuTop
constexpr int kPromptRow = 25;

// Asks on row 25; a non-empty answer replaces value with the number it begins
// with (0 when it does not begin with one).
void AskDegrees(const std::string& prompt, float& value) {
  std::string typed = pc::InputLine(kPromptRow, 1, prompt, pc::LineInputKind::kText);
  if (!typed.empty()) value = pc::ToSingle(pc::NumericValue(typed));
}

}  // namespace

void ShowCoastlineMap() {
  shared.markRow = std::int16_t(shared.menuTop + kMenuEntry);
  MarkMenuRow();
  pc::DosFileSystem& dos = pc::Current().dos();
  // OpenWorldFile is tried only when the file exists; failure of either gives the same message.
  if (FileExists(kWorldFile) == 0 || !OpenWorldFile(dos)) {
    ShowStatusMessage("WORLD DATA FILE NOT FOUND");
  } else {
    AskDegrees("INPUT LATITUDE OF CENTER POINT IN DEGREES (-90 to +90): ", shared.coastCentreLat);
    shared.coastCentreLat = std::clamp(shared.coastCentreLat, -90.0f, 90.0f);
    ClearBottomRow();
    AskDegrees("INPUT LONGITUDE OF CENTER POINT IN DEGREES (-180 to +180): ", shared.coastCentreLon);
    shared.coastCentreLon = std::clamp(shared.coastCentreLon, -180.0f, 180.0f);
    ClearBottomRow();
    AskDegrees("INPUT WIDTH IN DEGREES (0 to 360): ", shared.coastWidth);
    // A width of 0 or less becomes 0.1, since the scales below divide by it.
    if (shared.coastWidth <= 0.0f) shared.coastWidth = 0.1f;
    if (shared.coastWidth > 360.0f) shared.coastWidth = 360.0f;

    DrawCoastlines(dos);

    shared.refX = 320;
    shared.refLon = shared.coastCentreLon;
    shared.refY = 88;
    shared.refLat = shared.coastCentreLat;
    // A width of 10 degrees gives 35 for latitude and 64 for longitude.
    shared.pixelsPerDegreeLat = 350.0f / shared.coastWidth;
    shared.pixelsPerDegreeLon = 640.0f / shared.coastWidth;
    pc::WriteText(23, 1,
                  "World Coastline Map (Width:" + pc::NumberText(pc::RoundToInt16(shared.coastWidth)) + " degrees)");
    shared.displayMode = kCoastlineView;
    shared.noBlink = 0;
    StartGpsDisplay();
  }
  pc::CurrentGraphics().ResetView();
  pc::CurrentGraphics().ResetWindow();
  shared.redrawMenu = -1;
}
