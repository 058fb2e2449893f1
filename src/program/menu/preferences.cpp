/*
 * Carries out the preference entries of the menu, each of which changes the shared state and then
 * sets redrawMenu so that the menu is painted again. The two switches swap a field between 0 and
 * 1, while units and sentences are chosen from a list through OfferPicker. The list's answer comes
 * back in pickResult, where 0 or less changes nothing.
 */
#include "menu/preferences.h"

#include <string>

#include "maps/pointer_shapes.h"
#include "maps/pointer_sprite.h"
#include "pc/language/line_input.h"
#include "pc/language/number_text.h"
#include "pc/bios/screen.h"
#include "state/display_units.h"
#include "screen/list_picker.h"
#include "screen/screen_routines.h"
#include "state/shared_state.h"
#include "util/keyboard_timer.h"
#include "util/text_routines.h"

namespace {

// The order matters: sentencePolicy stores the place in this list counted from 1, so moving a text
// changes what a stored number means.
const char* const kSentencePolicies[] = {
    "ONLY $GPRMC",
    "ONLY $GPGGA",
    "$GPRMC IF POSSIBLE, ELSE $GPGGA",
    "$GPGGA IF POSSIBLE, ELSE $GPRMC",
};

// Items count from 1, so N texts need N + 1 places and item 0 stays blank. pickResult is cleared
// first, so that the answer to an earlier list cannot pass for one to this list.
template <std::size_t N>
void OfferPicker(const char* const (&texts)[N]) {
  shared.pickCount = std::int16_t(N);
  shared.pickItems.assign(N + 1, std::string());
  for (std::size_t i = 0; i < N; ++i) shared.pickItems[i + 1] = texts[i];
  shared.pickResult = 0;
  PickFromList();
  shared.pickItems.clear();
}

}  // namespace

void ApplyUnitsMode(int unitsMode) {
  // A mode out of range changes nothing, so the unit names and factors still belong together.
  if (unitsMode < 1 || unitsMode > kUnitsModeCount) return;
  const DisplayUnits& row = UnitsOfMode(unitsMode);
  shared.unitsMode = std::int16_t(unitsMode);
  shared.altitudeUnitName = row.altitudeUnitName;
  shared.distanceUnitName = row.distanceUnitName;
  shared.speedUnitName = row.speedUnitName;
  shared.altitudeFactor = row.altitudeFactor;
  shared.distanceFactor = row.distanceFactor;
  shared.speedFactor = row.speedFactor;
}

void ToggleMapInversion() {
  shared.mapInverted = std::int16_t(1 - shared.mapInverted);
  // The pointer changes colour with the map so that it keeps its contrast.
  shared.pointerColour = std::int16_t(1 - shared.pointerColour);
  ShowStatusMessage(shared.mapInverted == 1 ? "MAP WILL BE INVERTED" : "MAP WILL NOT BE INVERTED");
  shared.redrawMenu = -1;
}

void ChoosePointerShape() {
  pc::SetScreenMode(pc::ScreenMode::Graphics640x200);
  // DrawPointerShape takes its colour from the shared state, and the samples are drawn lit
  // whatever the map's colours are.
  shared.pointerDrawColour = 1;
  for (int k = 0; k <= 9; ++k) {
    BuildPointerShape(shared.hotSpotColumn, shared.hotSpotRow, shared.pointerBitmap, k);
    // Drawn from its top-left cell, each shape stands right of its letter.
    shared.hotSpotColumn = 1;
    shared.hotSpotRow = 1;
    // Text rows are 8 pixels high, so row 2k + 3 begins at pixel row 16k + 16, the same height as
    // the shape: for k = 9, row 21 and pixel 160.
    pc::WriteText(2 * k + 3, 12, std::string(1, char(65 + k)) + ".");
    shared.pointerScreenX = 130;
    shared.pointerScreenY = std::int16_t(16 * k + 16);
    DrawPointerShape();
  }
  std::string key = UpperCaseKey(WaitForKey());
  if (key != shared.keyEsc) {
    // C has code 67 and gives shape 2. Other keys are clamped too: the digit 1 (49) gives -16 and
    // so shape 0, while Z gives 25 and so shape 9.
    shared.pointerShape = std::int16_t(Clamp(static_cast<unsigned char>(key[0]) - 65, 0, 9));
  }
  // The samples overwrote the bitmap and the hot spot, so the shape in force is built again, after
  // Escape as well.
  BuildPointerShape(shared.hotSpotColumn, shared.hotSpotRow, shared.pointerBitmap, shared.pointerShape);
  pc::SetScreenMode(pc::ScreenMode::Text80x25);
  shared.redrawMenu = -1;
}

void ToggleTraceOfTrip() {
  shared.traceShown = std::int16_t(1 - shared.traceShown);
  ShowStatusMessage(shared.traceShown == 1 ? "TRACE OF TRIP IS SHOWN" : "TRACE OF TRIP IS NOT SHOWN");
  // The radius is asked for only when the trace has just been switched on.
  if (shared.traceShown == 1) {
    std::string answer = pc::InputLine(25, 1, "RADIUS OF TRACE MARKER: ", pc::LineInputKind::kText);
    // A line of blanks is as empty as no line: the radius stays.
    if (!TrimBlanks(answer).empty()) {
      // A text that is not a number has the value 0, which the clamp turns into 1.
      shared.traceRadius = std::int16_t(Clamp(pc::RoundToInt16(pc::NumericValue(answer)), 1, 9));
    }
  }
  shared.redrawMenu = -1;
}

void ChooseDisplayUnits() {
  const char* const texts[] = {kDisplayUnits[0].pickerText, kDisplayUnits[1].pickerText, kDisplayUnits[2].pickerText};
  OfferPicker(texts);
  if (shared.pickResult > 0) ApplyUnitsMode(shared.pickResult);
  shared.redrawMenu = -1;
}

void ChooseNmeaSentence() {
  OfferPicker(kSentencePolicies);
  if (shared.pickResult > 0) shared.sentencePolicy = shared.pickResult;
  shared.redrawMenu = -1;
}
