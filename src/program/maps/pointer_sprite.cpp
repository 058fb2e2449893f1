/*
 * Draws a small bitmap over the graphics screen and takes it away again by putting back the block
 * saved from beneath it. SavePointerBackground sets the screen position in the shared state, and
 * the drawing and the restore both work out the top left corner from that position and the hot
 * spot. A restore therefore has to come before either of them changes, or the block lands in the
 * wrong place.
 */
#include "maps/pointer_sprite.h"

#include <cstdint>

#include "maps/pointer_shapes.h"
#include "pc/devices/cga.h"
#include "pc/language/cga_drawing.h"
#include "pc/machine.h"
#include "pc/language/number_text.h"
#include "state/shared_state.h"
#include "util/keyboard_timer.h"
#include "util/text_routines.h"

namespace {

constexpr int kBlinkPauseTicks = 8;      // about 0.44 seconds
constexpr int kReplayPauseDivisor = 4;   // pause while replaying: replayDelay / 4 ticks

// The screen pixel of the pointer's top left cell.
int PointerLeft() { return shared.pointerScreenX - shared.hotSpotColumn + 1; }
// The hot spot counts from 1, hence the + 1: in row 8 with the pointer at y 100, the top row is
// 93.
int PointerTop() { return shared.pointerScreenY - shared.hotSpotRow + 1; }


void PauseBetweenBlinks() {
  if (shared.replayActive != 0) {
    // The division keeps its fraction until the rounding: a replayDelay of 7 gives 1.75, so 2
    // ticks.
    WaitTicks(pc::RoundToInt16(shared.replayDelay / double(kReplayPauseDivisor)));
  } else {
    WaitTicks(kBlinkPauseTicks);
  }
}

}  // namespace

void DrawPointerShape() {
  pc::Cga& cga = pc::Current().cga();
  const std::string& bitmap = shared.pointerBitmap;
  int left = PointerLeft();
  int top = PointerTop();
  for (int row = 0; row < kPointerSide; ++row) {
    for (int column = 0; column < kPointerSide; ++column) {
      std::size_t cell = std::size_t(row * kPointerSide + column);
      // Cells past the end of a short bitmap are transparent.
      char code = cell < bitmap.size() ? bitmap[cell] : '1';
      // This ends the row only. The next row starts at its own multiple of 15, so the cells after
      // a 9 still take up their places in the text.
      if (code == '9') break;
      if (code == '0') cga.PlotPixel(left + column, top + row, shared.pointerDrawColour);
    }
  }
}

void SavePointerBackground() {
  // mapColumn counts from 1 and spans 8 pixels: with mapColumn 11, cursorX 100 gives 100 - 88 + 8
  // = 20.
  shared.pointerScreenX = ClampToInt16(shared.cursorX - 8 * shared.mapColumn + 8);
  shared.pointerScreenY = ClampToInt16(shared.cursorY - shared.mapLineOffset);
  int left = PointerLeft();
  int top = PointerTop();
  pc::GetBlock(pc::Current().cga(), left, top, left + kPointerSide - 1, top + kPointerSide - 1,
               shared.pointerSaveBuffer);
}

void RestorePointerBackground() {
  pc::Cga& cga = pc::Current().cga();
  pc::PutBlock(cga, PointerLeft(), PointerTop(), shared.pointerSaveBuffer);
  if (shared.traceShown != 0) {
    pc::DrawCircle(cga, shared.pointerScreenX, shared.pointerScreenY, shared.traceRadius,
                   shared.pointerColour, pc::kPixelAspect);
  }
}

void DrawAndBlinkPointer() {
  shared.pointerDrawColour = shared.pointerColour;
  if (shared.displayMode == kCityView || shared.displayMode == kAirportView) shared.pointerDrawColour = 1;
  for (;;) {
    DrawPointerShape();
    if (shared.noBlink != 0) return;
    // blinkPhase counts the colour changes. From 0 the loop draws, swaps, draws, swaps back and
    // draws, then finds 2 here and stops with the pointer in its own colour.
    if (shared.blinkPhase != 0 && shared.blinkPhase != 1) {
      // Phase 2, or a phase no step sets: the sequence is over.
      shared.blinkPhase = 0;
      return;
    }
    PauseBetweenBlinks();
    shared.pointerDrawColour = std::int16_t(1 - shared.pointerDrawColour);
    ++shared.blinkPhase;
  }
}
