// Pictures of fewer than 8 bits a pixel, as scanners and `-monochrome`
// write them: their values run from 0 to 2^bits - 1, and white is the top
// of that range, not of a byte's.
#include <gdal.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "formats/gdal_setup.h"
#include "formats/georeferenced_picture.h"

namespace {

struct LowBitCase {
  const char* name;
  const char* driver;  // PNG, GTiff
  int bits;
  std::vector<int> values;                        // one row
  std::vector<std::array<short, 3>> palette;      // empty: grey
  std::vector<double> lightness;
};

// The row as a file in /vsimem/, written with GDAL's NBITS option.
std::string WriteLowBitRow(const LowBitCase& c) {
  formats::SetUpGdal();
  const int width = int(c.values.size());
  GDALDatasetH memory = GDALCreate(GDALGetDriverByName("MEM"), "", width, 1, 1, GDT_Byte, nullptr);
  GDALRasterBandH band = GDALGetRasterBand(memory, 1);
  std::vector<unsigned char> bytes(c.values.begin(), c.values.end());
  EXPECT_EQ(GDALRasterIO(band, GF_Write, 0, 0, width, 1, bytes.data(), width, 1, GDT_Byte, 0, 0), CE_None);
  if (!c.palette.empty()) {
    GDALColorTableH table = GDALCreateColorTable(GPI_RGB);
    for (std::size_t i = 0; i < c.palette.size(); ++i) {
      GDALColorEntry entry{c.palette[i][0], c.palette[i][1], c.palette[i][2], 255};
      GDALSetColorEntry(table, int(i), &entry);
    }
    GDALSetRasterColorTable(band, table);
    GDALDestroyColorTable(table);
  }
  const std::string path = std::string("/vsimem/low-bit-") + c.name + (std::string(c.driver) == "PNG" ? ".png" : ".tif");
  const std::string nbits = "NBITS=" + std::to_string(c.bits);
  char** options = CSLAddString(nullptr, nbits.c_str());
  if (std::string(c.driver) == "GTiff" && c.bits == 1) options = CSLAddString(options, "COMPRESS=CCITTFAX4");
  GDALDatasetH file = GDALCreateCopy(GDALGetDriverByName(c.driver), path.c_str(), memory, FALSE, options, nullptr, nullptr);
  CSLDestroy(options);
  EXPECT_NE(file, nullptr) << c.name;
  if (file != nullptr) GDALClose(file);
  GDALClose(memory);
  return path;
}

TEST(LowBitPicture, LightnessSpansTheValuesItsBitsHold) {
  const LowBitCase cases[] = {
      {"one-bit grey", "PNG", 1, {0, 1, 1, 0}, {}, {0, 1, 1, 0}},
      {"two-bit grey", "PNG", 2, {0, 1, 2, 3}, {}, {0, 1.0 / 3, 2.0 / 3, 1}},
      {"four-bit grey", "PNG", 4, {0, 5, 15, 10}, {}, {0, 1.0 / 3, 1, 2.0 / 3}},
      {"one-bit Group 4 TIFF", "GTiff", 1, {1, 0, 0, 1}, {}, {1, 0, 0, 1}},
      // Any two colours: each as light as it looks.
      {"one-bit palette", "PNG", 1, {0, 1, 1, 0}, {{0, 0, 128}, {255, 255, 0}},
       {0.114 * 128 / 255, 0.886, 0.886, 0.114 * 128 / 255}},
      {"one-bit palette, white first", "PNG", 1, {0, 1}, {{255, 255, 255}, {0, 0, 0}}, {1, 0}},
  };
  for (const LowBitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteLowBitRow(c);
    formats::GeoreferencedPicture picture;
    std::string error;
    ASSERT_TRUE(picture.Open(path, {}, error)) << error;
    std::vector<float> lightness;
    ASSERT_TRUE(picture.ReadLightness(0, 1, lightness, error)) << error;
    ASSERT_EQ(lightness.size(), c.lightness.size());
    for (std::size_t at = 0; at < lightness.size(); ++at) EXPECT_NEAR(lightness[at], c.lightness[at], 1e-3) << at;
    VSIUnlink(path.c_str());
  }
}

// Narrowed to the width asked for, as mkmap does for the screen, a one-bit
// picture keeps its white (half lit stays half lit), and gives the greys
// between its black and white as an 8-bit one does, not a rounded mean of
// its zeros and ones: thin lines stay.
TEST(LowBitPicture, NarrowedItKeepsItsWhiteAndItsGreys) {
  struct Case {
    LowBitCase picture;
    std::vector<float> lightness;  // of the 4 pixels the row becomes
    float tolerance;
  } cases[] = {
      {{"one-bit halves", "PNG", 1, {0, 0, 0, 0, 1, 1, 1, 1}, {}, {}}, {0, 0, 1, 1}, 0.0f},
      {{"one-bit stripes", "PNG", 1, {0, 1, 0, 1, 0, 1, 0, 1}, {}, {}}, {0.5f, 0.5f, 0.5f, 0.5f}, 0.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture.name);
    const std::string path = WriteLowBitRow(c.picture);
    formats::GeoreferencedPicture picture;
    formats::PictureRequest request;
    request.maxWidth = 4;
    std::string error;
    ASSERT_TRUE(picture.Open(path, request, error)) << error;
    ASSERT_EQ(picture.width(), 4);
    std::vector<float> lightness;
    ASSERT_TRUE(picture.ReadLightness(0, picture.height(), lightness, error)) << error;
    ASSERT_EQ(lightness.size(), c.lightness.size());
    for (std::size_t at = 0; at < lightness.size(); ++at) EXPECT_NEAR(lightness[at], c.lightness[at], c.tolerance) << at;
    VSIUnlink(path.c_str());
  }
}

}  // namespace
