/*
 * Checks the built-in pointer shapes and how one is drawn, blinked and taken off the 640 by 200
 * screen again. A bitmap is 225 characters, 15 rows of 15, in which a 0 paints a pixel and a 1 or
 * a 9 leaves it as it was. The tests put position, colour and mode into the shared state, run the
 * drawing calls and read the pixels back. The order of calls matters: saving the background also
 * turns the map cursor into the screen position, drawing uses that position, and restoring puts
 * the saved block back.
 */
#include "maps/pointer_sprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "maps/pointer_shapes.h"
#include "support/maps_fixture.h"
#include "pc/devices/cga.h"
#include "pc/language/cga_drawing.h"
#include "pc/memory.h"

namespace {

using Pixel = std::pair<int, int>;

// Rows count from 1, so row 10 starts at character 135. The size must be checked before the call,
// because substr throws when the start lies beyond the end of the string.
std::string Row(const std::string& bitmap, int row) {
  return bitmap.substr(std::size_t((row - 1) * kPointerSide), kPointerSide);
}

TEST(PointerShapesTest, HotSpotsAndRowsAreTheBuiltInOnes) {
  struct Case {
    int shape;
    int hotSpotColumn, hotSpotRow;
    int row;
    const char* rowText;
  };
  const Case cases[] = {
      {0, 5, 5, 1, "000000000911111"},   {0, 5, 5, 10, "911111111111111"},
      {1, 8, 8, 15, "000000000000000"},  {2, 6, 3, 5, "100111110091111"},
      {3, 8, 4, 4, "100000000000009"},   {4, 1, 1, 7, "001110009111111"},
      {5, 1, 1, 12, "011111110000091"},  {5, 1, 1, 15, "111111111110000"},
      {6, 7, 4, 8, "110000000009111"},   {7, 8, 5, 10, "111000000000911"},
      {8, 7, 5, 3, "111001110091111"},   {9, 8, 7, 10, "110000000000001"},
      {10, 7, 8, 3, "111100101110111"},  {10, 7, 8, 8, "000100001100000"},
      {11, 7, 8, 1, "911111111111111"},  {11, 7, 8, 3, "111111111100110"},
      {11, 7, 8, 15, "110911111111111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "shape " << c.shape << " row " << c.row);
    std::int16_t column = 0;
    std::int16_t row = 0;
    // The old text has to be replaced, not added to; the exact size check below would show
    // leftovers.
    std::string bitmap = "old";
    BuildPointerShape(column, row, bitmap, c.shape);
    ASSERT_EQ(bitmap.size(), 225u);
    EXPECT_EQ(column, c.hotSpotColumn);
    EXPECT_EQ(row, c.hotSpotRow);
    EXPECT_EQ(Row(bitmap, c.row), c.rowText);
    EXPECT_EQ(bitmap.find_first_not_of("019"), std::string::npos);
  }
}

TEST(PointerShapesTest, OtherNumbersGiveNoBitmapAndKeepTheHotSpot) {
  // Shapes are numbered 0 to 11, so -1 and 12 are the nearest misses on both sides. The hot spot
  // keeps its earlier value, which the invisible pointer test further down relies on.
  for (int shape : {-1, 12, 99, -32768}) {
    std::int16_t column = 3;
    std::int16_t row = 9;
    std::string bitmap = "leftover";
    BuildPointerShape(column, row, bitmap, shape);
    EXPECT_TRUE(bitmap.empty());
    EXPECT_EQ(column, 3);
    EXPECT_EQ(row, 9);
  }
}

class PointerSpriteTest : public maps_testing::MapsTest {
 protected:
  void UseShape(int shape) {
    BuildPointerShape(shared.hotSpotColumn, shared.hotSpotRow, shared.pointerBitmap, shape);
  }
  // Scans the whole screen, so a stray pixel far from the pointer counts too. Pairs sort by x and
  // then by y: the first element is the top pixel of the leftmost lit column, the last one the
  // bottom pixel of the rightmost.
  std::set<Pixel> LitPixels() {
    std::set<Pixel> lit;
    for (int y = 0; y < pc::kScreenHeight; ++y) {
      for (int x = 0; x < pc::kScreenWidth; ++x) {
        if (cga().PixelAt(x, y)) lit.insert({x, y});
      }
    }
    return lit;
  }
  // A background that shows every wrong pixel.
  void DrawCheckerboard() {
    for (int y = 0; y < pc::kScreenHeight; ++y) {
      for (int x = 0; x < pc::kScreenWidth; ++x) cga().PlotPixel(x, y, (x + y) % 2);
    }
  }
  // Must stay the same formula as in DrawCheckerboard, since the tests compare the screen with it
  // after drawing.
  static int Checker(int x, int y) { return (x + y) % 2; }
};

TEST_F(PointerSpriteTest, FullShapeCoversFifteenPixelsAroundItsHotSpot) {
  UseShape(1);
  shared.pointerScreenX = 100;
  shared.pointerScreenY = 100;
  shared.pointerDrawColour = 1;
  DrawPointerShape();
  std::set<Pixel> lit = LitPixels();
  EXPECT_EQ(lit.size(), 225u);
  // The hot spot of shape 1 is 8,8 counted from 1, so the left and top edges are at 100 - 8 + 1 =
  // 93 and the right and bottom ones at 93 + 14 = 107.
  EXPECT_EQ(*lit.begin(), Pixel(93, 93));
  EXPECT_EQ(*lit.rbegin(), Pixel(107, 107));
}

TEST_F(PointerSpriteTest, TopLeftHotSpotIsTheShapesTopLeftPixel) {
  // Hot spot 1,1 means no offset: the first cell lands on the pointer position itself.
  UseShape(4);
  shared.pointerScreenX = 200;
  shared.pointerScreenY = 50;
  shared.pointerDrawColour = 1;
  DrawPointerShape();
  std::set<Pixel> lit = LitPixels();
  ASSERT_FALSE(lit.empty());
  EXPECT_TRUE(lit.count({200, 50}));
  for (auto [x, y] : lit) {
    EXPECT_GE(x, 200);
    EXPECT_GE(y, 50);
  }
}

TEST_F(PointerSpriteTest, RowsBeginningWithNineAndTransparentCellsLeaveTheScreen) {
  DrawCheckerboard();
  UseShape(0);  // rows 10 to 15 begin with "9"
  shared.pointerScreenX = 300;
  shared.pointerScreenY = 80;
  shared.pointerDrawColour = 1;
  DrawPointerShape();
  // Cell (c, r) lies at (296 + c - 1, 76 + r - 1).
  for (int r = 1; r <= 15; ++r) {
    for (int c = 1; c <= 15; ++c) {
      int x = 296 + c - 1;
      int y = 76 + r - 1;
      // The painted cells of shape 0 form a square of nine rows by nine columns. The 9 in column
      // 10 and the ones behind it must let the checkerboard through.
      int expected = (r <= 9 && c <= 9) ? 1 : Checker(x, y);
      ASSERT_EQ(cga().PixelAt(x, y), expected) << "cell " << c << "," << r;
    }
  }
  cga().Clear();
  UseShape(11);  // row 1 is "911111111111111"
  shared.pointerScreenY = 80;
  DrawPointerShape();
  // The hot spot row is 8, so row 1 lies at 80 - 8 + 1 = 73, and nothing on that scan line may be
  // lit.
  for (int x = 0; x < pc::kScreenWidth; ++x) EXPECT_EQ(cga().PixelAt(x, 73), 0);
}

TEST_F(PointerSpriteTest, ShapeNearTheEdgeIsClipped) {
  UseShape(1);
  shared.pointerDrawColour = 1;
  shared.pointerScreenX = 2;
  shared.pointerScreenY = 198;
  DrawPointerShape();
  // Unclipped, the shape would span x -5 to 9 and y 191 to 205.
  EXPECT_EQ(LitPixels().size(), std::size_t(10 * 9));  // x 0..9, y 191..199
  // Nothing of the shape is on the screen here. The screen is not cleared afterwards, so the last
  // count, 93, would also give away pixels that wrapped round to another place.
  shared.pointerScreenX = -3000;
  DrawPointerShape();
  shared.pointerBitmap = "000";  // a short bitmap: the rest is transparent
  shared.pointerScreenX = 400;
  shared.pointerScreenY = 20;
  shared.hotSpotColumn = 1;
  shared.hotSpotRow = 1;
  DrawPointerShape();
  EXPECT_EQ(LitPixels().size(), std::size_t(10 * 9 + 3));
}

TEST_F(PointerSpriteTest, SaveAndRestorePutTheMapBackUnderThePointer) {
  DrawCheckerboard();
  UseShape(1);
  shared.mapColumn = 3;  // the window starts at map pixel 16
  shared.mapLineOffset = 40;
  // The cursor is in map pixels: 116 - 16 and 140 - 40 give the screen position 100,100.
  shared.cursorX = 116;
  shared.cursorY = 140;
  SavePointerBackground();
  EXPECT_EQ(shared.pointerScreenX, 100);
  EXPECT_EQ(shared.pointerScreenY, 100);
  DrawAndBlinkPointer();
  RestorePointerBackground();
  for (int y = 0; y < pc::kScreenHeight; ++y) {
    for (int x = 0; x < pc::kScreenWidth; ++x) ASSERT_EQ(cga().PixelAt(x, y), Checker(x, y)) << x << "," << y;
  }
}

TEST_F(PointerSpriteTest, InvisibleShapeStillSavesAndRestores) {
  DrawCheckerboard();
  // Shape 12 does not exist, so the bitmap becomes empty and the hot spot stays as it was. The
  // saved block is still 15 by 15: x 50 to 64, y 60 to 74.
  UseShape(12);
  shared.cursorX = 50;
  shared.cursorY = 60;
  SavePointerBackground();
  // Lighting the area after the save tells the two cases apart: what the restore writes is
  // checkerboard, what it leaves alone is solid.
  for (int y = 50; y < 80; ++y) {
    for (int x = 30; x < 80; ++x) cga().PlotPixel(x, y, 1);
  }
  DrawAndBlinkPointer();
  RestorePointerBackground();
  // The saved block (at the hot spot 1,1 the state had) is back; the rest stays lit.
  for (int y = 50; y < 80; ++y) {
    for (int x = 30; x < 80; ++x) {
      bool inBlock = x >= 50 && x < 65 && y >= 60 && y < 75;
      ASSERT_EQ(cga().PixelAt(x, y), inBlock ? Checker(x, y) : 1) << x << "," << y;
    }
  }
}

TEST_F(PointerSpriteTest, BlinkEndsInThePointersColourAfterTwoPauses) {
  struct Case {
    const char* what;
    std::int16_t replayActive;
    std::int16_t replayDelay;
    std::int16_t displayMode;
    std::int16_t pointerColour;
    std::uint32_t ticks;  // two pauses
    int finalColour;
  };
  // In replay a pause is a quarter of the delay, with halves rounded to the even tick: 10 / 4 =
  // 2.5 gives 2, so two pauses take 4 ticks, while 14 / 4 = 3.5 gives 4, so they take 8. Modes 1
  // and 2 end lit although the pointer colour is 0.
  const Case cases[] = {
      {"receiver: 8 ticks a pause", 0, 36, 0, 0, 16, 0},
      {"replay at delay 36: 9 ticks a pause", -1, 36, 0, 1, 18, 1},
      {"replay at delay 2: 0.5 goes to 0", -1, 2, 0, 1, 0, 1},
      {"replay at delay 10: 2.5 goes to 2", -1, 10, 0, 0, 4, 0},
      {"replay at delay 14: 3.5 goes to 4", -1, 14, 0, 0, 8, 0},
      {"compass view draws lit", 0, 36, 1, 0, 16, 1},
      {"airport view draws lit", 0, 36, 2, 0, 16, 1},
      {"coastline map keeps the colour", 0, 36, 3, 0, 16, 0},
  };
  UseShape(1);
  shared.pointerScreenX = 320;
  shared.pointerScreenY = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shared.replayActive = c.replayActive;
    shared.replayDelay = c.replayDelay;
    shared.displayMode = c.displayMode;
    shared.pointerColour = c.pointerColour;
    shared.blinkPhase = 0;
    // Without this, the lit pointer of an earlier case would let a later one pass without drawing.
    cga().Clear();
    std::uint32_t before = machine.Ticks();
    DrawAndBlinkPointer();
    EXPECT_EQ(machine.Ticks() - before, c.ticks);
    EXPECT_EQ(shared.blinkPhase, 0);
    EXPECT_EQ(shared.pointerDrawColour, c.finalColour);
    EXPECT_EQ(cga().PixelAt(320, 100), c.finalColour);
  }
}

TEST_F(PointerSpriteTest, NoBlinkPlotsOnceWithoutWaiting) {
  UseShape(1);
  shared.pointerScreenX = 320;
  shared.pointerScreenY = 100;
  shared.pointerColour = 1;
  shared.noBlink = -1;
  std::uint32_t before = machine.Ticks();
  DrawAndBlinkPointer();
  EXPECT_EQ(machine.Ticks(), before);
  EXPECT_EQ(LitPixels().size(), 225u);
  EXPECT_EQ(shared.blinkPhase, 0);
}

TEST_F(PointerSpriteTest, TraceMarkStaysWhereThePointerWas) {
  DrawCheckerboard();
  UseShape(1);
  shared.noBlink = -1;
  shared.traceShown = 1;
  shared.traceRadius = 4;
  shared.pointerColour = 1;
  shared.mapColumn = 1;
  shared.mapLineOffset = 0;
  const Pixel stops[] = {{200, 80}, {230, 90}, {260, 100}};
  for (const Pixel& stop : stops) {
    // There is nothing to restore at the first stop. Later the old block must go back before the
    // next save, which replaces both the saved pixels and the position.
    if (&stop != &stops[0]) RestorePointerBackground();
    shared.cursorX = std::int16_t(stop.first);
    shared.cursorY = std::int16_t(stop.second);
    SavePointerBackground();
    DrawAndBlinkPointer();
  }
  RestorePointerBackground();
  // What the screen must show: the map with a circle at every stop.
  pc::Memory memory;
  // Has its own memory, so building the expected picture leaves the screen under test alone. The
  // stops are 30 pixels apart and the circles reach 4 to either side, so they do not overlap.
  pc::Cga expected(memory);
  expected.SetMode(pc::ScreenMode::Graphics640x200);
  for (int y = 0; y < pc::kScreenHeight; ++y) {
    for (int x = 0; x < pc::kScreenWidth; ++x) expected.PlotPixel(x, y, Checker(x, y));
  }
  for (const Pixel& stop : stops) pc::DrawCircle(expected, stop.first, stop.second, 4, 1, 5.0 / 12.0);
  for (int y = 0; y < pc::kScreenHeight; ++y) {
    for (int x = 0; x < pc::kScreenWidth; ++x) {
      ASSERT_EQ(cga().PixelAt(x, y), expected.PixelAt(x, y)) << x << "," << y;
    }
  }
  // 204 + 80 is even, so the checkerboard is dark here and the lit pixel can come from the circle
  // alone.
  EXPECT_EQ(cga().PixelAt(204, 80), 1);  // the mark is drawn in the pointer's colour
}

}  // namespace
