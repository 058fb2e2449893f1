// libFuzzer target for the turtle's shape language: any shape text, with a
// library of sub-shapes taken from the same bytes, must end (however it nests
// or repeats itself) and draw nothing outside the drawing area.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pc/devices/cga.h"
#include "pc/language/graphics_statements.h"
#include "pc/memory.h"
#include "pc/language/turtle_shapes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Up to three "|" split the input into the shape and the sub-shapes A, B and C.
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string parts[4];
  int part = 0;
  for (char c : text) {
    if (c == '|' && part < 3) {
      ++part;
    } else {
      parts[part] += c;
    }
  }
  pc::ShapeLibrary library{{"A", parts[1]}, {"B", parts[2]}, {"C", parts[3]}};

  static pc::Memory memory;
  static pc::Cga cga(memory);
  cga.SetMode(pc::ScreenMode::Graphics640x200);
  pc::Graphics graphics(cga);
  graphics.SetView(100, 40, 500, 160, -1, -1, true);
  graphics.PSet(300, 100, 0);
  graphics.Draw(parts[0], &library);
  graphics.Draw(parts[0], &library);  // from where the first run left the turtle
  for (int y = 0; y < pc::kScreenHeight; ++y) {
    for (int x = 0; x < pc::kScreenWidth; ++x) {
      bool inside = x >= 100 && x <= 500 && y >= 40 && y <= 160;
      if (!inside && cga.PixelAt(x, y)) std::abort();
    }
  }
  return 0;
}
