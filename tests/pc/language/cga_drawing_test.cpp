#include "pc/language/cga_drawing.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "pc/devices/cga.h"
#include "pc/memory.h"

namespace {

using Pixel = std::pair<int, int>;

class CgaDrawingTest : public ::testing::Test {
 protected:
  CgaDrawingTest() : cga(memory) { cga.SetMode(pc::ScreenMode::Graphics640x200); }

  std::set<Pixel> LitPixels() const {
    std::set<Pixel> lit;
    for (int y = 0; y < pc::kScreenHeight; ++y) {
      for (int x = 0; x < pc::kScreenWidth; ++x) {
        if (cga.PixelAt(x, y)) lit.insert({x, y});
      }
    }
    return lit;
  }

  // Every lit pixel reachable from any other through lit neighbours, corners
  // included: an outline without gaps.
  static bool EightConnected(const std::set<Pixel>& pixels) {
    if (pixels.empty()) return true;
    std::set<Pixel> seen{*pixels.begin()};
    std::vector<Pixel> todo{*pixels.begin()};
    while (!todo.empty()) {
      auto [x, y] = todo.back();
      todo.pop_back();
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          Pixel next{x + dx, y + dy};
          if (pixels.count(next) && seen.insert(next).second) todo.push_back(next);
        }
      }
    }
    return seen.size() == pixels.size();
  }

  pc::Memory memory;
  pc::Cga cga;
};

TEST_F(CgaDrawingTest, LineIncludesBothEndsAndStepsOnePixelAtATime) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {10, 10, 10, 10}, {10, 10, 50, 10},  {50, 10, 10, 10}, {10, 10, 10, 60},
      {10, 10, 50, 30}, {50, 30, 10, 10},  {10, 60, 20, 5},  {600, 5, 3, 190},
      {0, 0, 639, 199}, {100, 100, 101, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
    cga.Clear();
    pc::DrawLine(cga, c.x1, c.y1, c.x2, c.y2, 1);
    std::set<Pixel> lit = LitPixels();
    EXPECT_TRUE(lit.count({c.x1, c.y1}));
    EXPECT_TRUE(lit.count({c.x2, c.y2}));
    // One pixel per step of the longer axis: no gaps, no doubled pixels.
    int span = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
    EXPECT_EQ(lit.size(), std::size_t(span + 1));
    EXPECT_TRUE(EightConnected(lit));
    // Every pixel lies within half a pixel of the ideal line along the minor axis.
    for (auto [x, y] : lit) {
      double dx = c.x2 - c.x1;
      double dy = c.y2 - c.y1;
      if (std::abs(dx) >= std::abs(dy) && dx != 0) {
        EXPECT_LE(std::abs(c.y1 + dy * (x - c.x1) / dx - y), 0.5 + 1e-9);
      } else if (dy != 0) {
        EXPECT_LE(std::abs(c.x1 + dx * (y - c.y1) / dy - x), 0.5 + 1e-9);
      }
    }
  }
}

TEST_F(CgaDrawingTest, LinePixelsAreTheIdealLineRoundedWithHalvesAwayFromTheStart) {
  // Exact halves (the minor span half the major one, or a quarter), spans that
  // do not divide, and lines that start far off the screen, so that the walk
  // begins part-way along them.
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {0, 0, 4, 2},        {4, 2, 0, 0},         {10, 10, 18, 12},     {20, 30, 27, 35},   {5, 5, 6, 105},
      {300, 100, 0, 103},  {-5000, -7, 639, 150}, {-3001, 177, 900, 3}, {320, -999, 330, 500},
      {639, 0, -70001, 199}, {100, 199, 102, -30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
    cga.Clear();
    pc::DrawLine(cga, c.x1, c.y1, c.x2, c.y2, 1);
    std::set<Pixel> expected;
    const long long dx = c.x2 - c.x1, dy = c.y2 - c.y1;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long major = xMajor ? std::llabs(dx) : std::llabs(dy);
    const long long minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    for (long long k = 0; k <= major; ++k) {
      // The minor offset k * minor / major, a half going away from the start.
      const long long offset = major == 0 ? 0 : (2 * k * minor + major) / (2 * major);
      const long long x = xMajor ? c.x1 + (dx < 0 ? -k : k) : c.x1 + (dx < 0 ? -offset : offset);
      const long long y = xMajor ? c.y1 + (dy < 0 ? -offset : offset) : c.y1 + (dy < 0 ? -k : k);
      if (x >= 0 && x < pc::kScreenWidth && y >= 0 && y < pc::kScreenHeight) expected.insert({int(x), int(y)});
    }
    EXPECT_EQ(LitPixels(), expected);
  }
}

TEST_F(CgaDrawingTest, LineInColourZeroClearsPixels) {
  pc::DrawLine(cga, 0, 50, 639, 50, 1);
  pc::DrawLine(cga, 100, 50, 200, 50, 0);
  EXPECT_EQ(cga.PixelAt(99, 50), 1);
  EXPECT_EQ(cga.PixelAt(100, 50), 0);
  EXPECT_EQ(cga.PixelAt(200, 50), 0);
  EXPECT_EQ(cga.PixelAt(201, 50), 1);
}

TEST_F(CgaDrawingTest, LineWithFarEndsIsClippedToTheSamePixels) {
  // The part on the screen is the same as that of the line drawn pixel by pixel
  // from its true ends, even when they are far off the screen.
  pc::DrawLine(cga, -1000, -100, 1000, 300, 1);
  std::set<Pixel> lit = LitPixels();
  ASSERT_FALSE(lit.empty());
  for (auto [x, y] : lit) {
    double ideal = -100 + 400.0 * (x + 1000) / 2000.0;
    EXPECT_LE(std::abs(ideal - y), 0.5 + 1e-9);
  }
  EXPECT_TRUE(EightConnected(lit));
  cga.Clear();
  pc::DrawLine(cga, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1);  // the diagonal through (0,0)
  EXPECT_EQ(cga.PixelAt(0, 0), 1);
  EXPECT_EQ(cga.PixelAt(199, 199), 1);
  cga.Clear();
  pc::DrawLine(cga, -50, -50, -10, -300, 1);
  EXPECT_TRUE(LitPixels().empty());
}

TEST_F(CgaDrawingTest, CircleRadiusZeroPlotsTheCentre) {
  pc::DrawCircle(cga, 320, 100, 0, 1);
  EXPECT_EQ(LitPixels(), (std::set<Pixel>{{320, 100}}));
  cga.Clear();
  pc::DrawCircle(cga, 320, 100, -3, 1);
  EXPECT_TRUE(LitPixels().empty());
}

TEST_F(CgaDrawingTest, CircleHasItsRadiiAndNoGaps) {
  struct Case {
    int radius;
    double aspect;
  };
  const Case cases[] = {{1, 5.0 / 12.0}, {2, 5.0 / 12.0}, {5, 5.0 / 12.0},  {9, 5.0 / 12.0},
                        {40, 5.0 / 12.0}, {100, 5.0 / 12.0}, {30, 1.0}, {20, 2.5}, {50, 0.0}};
  const int cx = 320;
  const int cy = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "radius " << c.radius << " aspect " << c.aspect);
    cga.Clear();
    pc::DrawCircle(cga, cx, cy, c.radius, 1, c.aspect);
    std::set<Pixel> lit = LitPixels();
    int ry = int(std::lround(c.radius * c.aspect));
    EXPECT_TRUE(lit.count({cx - c.radius, cy}));
    EXPECT_TRUE(lit.count({cx + c.radius, cy}));
    EXPECT_TRUE(lit.count({cx, cy - ry}));
    EXPECT_TRUE(lit.count({cx, cy + ry}));
    EXPECT_TRUE(EightConnected(lit));
    for (auto [x, y] : lit) {
      EXPECT_LE(std::abs(x - cx), c.radius);
      EXPECT_LE(std::abs(y - cy), ry);
    }
    if (ry >= 2) {
      EXPECT_FALSE(lit.count({cx, cy}));  // an outline, not a disc
    }
  }
}

TEST_F(CgaDrawingTest, CirclePartlyOffTheScreenIsClipped) {
  pc::DrawCircle(cga, 0, 0, 30, 1);
  EXPECT_EQ(cga.PixelAt(30, 0), 1);
  EXPECT_EQ(cga.PixelAt(0, 13), 1);  // 30 * 5/12 = 12.5, rounded away from the centre
  pc::DrawCircle(cga, 100000, 100, 2000000000, 1);  // huge: only the part on screen is walked
  pc::DrawCircle(cga, -5000, -5000, 10, 1);
  pc::DrawCircle(cga, 320, 100, 10, 1, 1e300);
}

TEST_F(CgaDrawingTest, BlockRoundTripReplacesPixels) {
  // A pattern with both colours, copied to a buffer, then the screen changed and
  // the block put back: the block's pixels return, pixels around it stay.
  for (int y = 40; y < 60; ++y) {
    for (int x = 90; x < 120; ++x) cga.PlotPixel(x, y, (x * 7 + y * 3) % 5 == 0);
  }
  std::vector<std::uint8_t> saved;
  pc::GetBlock(cga, 110, 55, 93, 42, saved);  // corners in any order
  ASSERT_GE(saved.size(), std::size_t(pc::kBlockHeaderBytes));
  EXPECT_EQ(saved[0] | (saved[1] << 8), 18);
  EXPECT_EQ(saved[2] | (saved[3] << 8), 14);
  std::vector<std::uint8_t> before;
  cga.Render(before);

  for (int y = 30; y < 70; ++y) {
    for (int x = 80; x < 130; ++x) cga.PlotPixel(x, y, 1);
  }
  pc::PutBlock(cga, 93, 42, saved);
  for (int y = 30; y < 70; ++y) {
    for (int x = 80; x < 130; ++x) {
      bool inside = x >= 93 && x <= 110 && y >= 42 && y <= 55;
      int expected = inside ? before[y * pc::kScreenWidth + x] : 1;
      ASSERT_EQ(cga.PixelAt(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(CgaDrawingTest, BlockPartlyOffTheScreenComesBackInPlace) {
  for (int y = 0; y < 10; ++y) {
    for (int x = 630; x < 640; ++x) cga.PlotPixel(x, y, (x + y) & 1);
  }
  std::vector<std::uint8_t> before;
  cga.Render(before);
  std::vector<std::uint8_t> saved;
  pc::GetBlock(cga, 632, -4, 646, 10, saved);
  for (int y = 0; y < 12; ++y) {
    for (int x = 625; x < 640; ++x) cga.PlotPixel(x, y, 1);
  }
  pc::PutBlock(cga, 632, -4, saved);
  for (int y = 0; y <= 10; ++y) {
    for (int x = 632; x < 640; ++x) ASSERT_EQ(cga.PixelAt(x, y), before[y * 640 + x]) << x << "," << y;
  }
  EXPECT_EQ(cga.PixelAt(631, 0), 1);
  EXPECT_EQ(cga.PixelAt(632, 11), 1);
}

TEST_F(CgaDrawingTest, BrokenOrHugeBlocksAreHarmless) {
  std::vector<std::uint8_t> buffer;
  pc::GetBlock(cga, INT_MIN, INT_MIN, INT_MAX, INT_MAX, buffer);
  EXPECT_EQ(buffer.size(), std::size_t(pc::kBlockHeaderBytes));
  pc::PutBlock(cga, 0, 0, buffer);
  pc::PutBlock(cga, 0, 0, {});
  pc::PutBlock(cga, 0, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // header promises far more than it holds
  std::vector<std::uint8_t> lit = {8, 0, 1, 0, 0xFF};
  pc::PutBlock(cga, INT_MAX, INT_MAX, lit);
  pc::PutBlock(cga, INT_MIN, INT_MIN, lit);
  EXPECT_TRUE(LitPixels().empty());
  pc::PutBlock(cga, -4, 199, lit);
  EXPECT_EQ(LitPixels(), (std::set<Pixel>{{0, 199}, {1, 199}, {2, 199}, {3, 199}}));
}

TEST_F(CgaDrawingTest, DrawingMarksTheScreenChanged) {
  cga.TakeChanged();
  pc::DrawLine(cga, 0, 0, 5, 5, 1);
  EXPECT_TRUE(cga.TakeChanged());
  pc::DrawCircle(cga, 50, 50, 5, 1);
  EXPECT_TRUE(cga.TakeChanged());
  std::vector<std::uint8_t> buffer;
  pc::GetBlock(cga, 0, 0, 7, 7, buffer);
  pc::PutBlock(cga, 20, 20, buffer);
  EXPECT_TRUE(cga.TakeChanged());
}

}  // namespace
