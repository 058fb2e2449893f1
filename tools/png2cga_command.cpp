// png2cga IN.png OUT.CGA: turns a picture into a map picture file.
#include <cstdio>
#include <string>
#include <vector>

#include "host/png_image.h"
#include "maps/picture_encoder.h"
#include "tool_commands.h"
#include "tool_output.h"

namespace {
const char kUsage[] = "png2cga IN.png OUT.CGA";
// A picture must fill the screen's width. The map index reads a file in
// chunks of 4096 bytes and needs each line, CR LF included, to fit in one; a
// row of W bytes takes up to 2W run characters, so W stays at 2047 or less.
constexpr int kNarrowestPicture = 640;     // pixels
constexpr int kWidestPicture = 2047 * 8;   // pixels
constexpr int kTallestPicture = 32767;     // pixel rows, counted in 16 bits
}  // namespace

int RunPng2CgaCommand(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: terrix-tool %s\n", kUsage);
    return 2;
  }
  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;
  if (!host::ReadPng(argv[1], pixels, width, height)) {
    std::fprintf(stderr, "terrix-tool png2cga: cannot read %s as a PNG\n", argv[1]);
    return 1;
  }
  if (width < kNarrowestPicture || width > kWidestPicture) {
    std::fprintf(stderr, "terrix-tool png2cga: %s is %d pixels wide; a map needs %d to %d\n", argv[1], width,
                 kNarrowestPicture, kWidestPicture);
    return 1;
  }
  if (height > kTallestPicture) {
    std::fprintf(stderr, "terrix-tool png2cga: %s is %d pixels high; a map has at most %d\n", argv[1], height,
                 kTallestPicture);
    return 1;
  }
  if (!WriteToolOutput("png2cga", argv[2], EncodePicture(pixels, width, height))) return 1;
  return 0;
}

namespace {
const ToolCommandRegistration kPng2CgaRegistration{"png2cga", kUsage, RunPng2CgaCommand};
}  // namespace
