// GeoreferencedPicture over pictures made in memory: how each kind of raster
// becomes lightness, how georeferencing is brought to latitude/longitude or
// refused, and the size a request gives.
#include "formats/georeferenced_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "formats/picture_georeferencing.h"
#include "memory_picture.h"

namespace {

using formats::GeoreferencedPicture;
using formats::LatLonBounds;
using formats::PictureRequest;
using formats_testing::MemoryFile;
using formats_testing::MemoryPicture;

// NAN is a float constant. It is held as a double because pixel values, no-data values,
// geotransforms and expected lightness are lists of doubles. NaN never compares equal, even to
// itself, so tests have to ask std::isnan.
constexpr double kNaN = NAN;

// A north-up picture in latitude/longitude, a hundredth of a degree a pixel.
const std::vector<double> kNorthUp = {5, 0.01, 0, 46, 0, -0.01};

// Opens pictures made in memory, each kept until the next is opened.
class PictureTest : public ::testing::Test {
 protected:
  // False with `error` when the picture is refused.
  bool Open(const MemoryPicture& made, const PictureRequest& request = {}) {
    // The new file is written before the assignment destroys the old one. The two do not collide,
    // because MemoryFile puts a rising number into its name.
    file_ = std::make_unique<MemoryFile>(made);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function returning void. When
    // GDAL made no file, Open still goes on with an empty path.
    EXPECT_FALSE(file_->path().empty()) << "GDAL made no file of the picture";
    // Tables of cases run through the same `error`, so a message left by one case could otherwise
    // pass for the next one's.
    error.clear();
    return picture.Open(file_->path(), request, error);
  }

  // Shared by successive Open calls within one test, so a loop over cases also shows that nothing
  // of the previous picture lingers. gtest builds a fresh fixture for the next test.
  GeoreferencedPicture picture;
  std::string error;

 private:
  std::unique_ptr<MemoryFile> file_;
};

// Asks for the full height in one call. The result is row after row, so pixel (x, y) is at y *
// width + x, which the tests below use to find the middle. A failed read is reported, yet whatever
// `lightness` then holds is still returned.
std::vector<float> AllRows(GeoreferencedPicture& picture) {
  std::vector<float> lightness;
  std::string error;
  EXPECT_TRUE(picture.ReadLightness(0, picture.height(), lightness, error)) << error;
  return lightness;
}

// `lightness` has one entry for each pixel of the row, 0 for black and 1 for white or paper. NaN
// there means that the pixel must come out without lightness.
struct LightnessCase {
  const char* name;
  MemoryPicture picture;  // one row
  std::vector<double> lightness;
};

// Each band layout in one row of pixels, read as it is (no request to scale).
TEST_F(PictureTest, ReadsEachKindOfRasterAsLightness) {
  // Alpha 128 of 255 is about 0.502. The half transparent green pixel is therefore 0.587 * 0.502 +
  // 0.498, about 0.793: its own luma by its share of cover, and white paper for the rest.
  const double halfOpaque = 128.0 / 255.0;
  // Bytes are measured against 255 whatever the row holds: 102 gives 0.4 even where it is the
  // largest value. Wider types are stretched over the smallest and largest value present: 1500
  // between 1000 and 3000 gives 0.25, and 0 between -100 and 300 gives 100 / 400 = 0.25. No-data
  // and NaN must stay out of that range, or a -9999 would push the real values up towards white.
  const LightnessCase cases[] = {
      {"grey bytes", {.width = 4, .bands = {{0, 51, 204, 255}}}, {0, 0.2, 0.8, 1}},
      {"red, green, blue weighted by their luma",
       {.width = 4, .bands = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}},
       {0.299, 0.587, 0.114, 1}},
      {"grey with alpha: the transparent part is paper",
       {.width = 3, .bands = {{0, 0, 102}, {255, 0, 255}}, .lastBandIsAlpha = true},
       {0, 1, 0.4}},
      {"colour with alpha: half transparent green between green and paper",
       {.width = 2, .bands = {{0, 255}, {255, 0}, {0, 0}, {128, 255}}, .lastBandIsAlpha = true},
       {0.587 * halfOpaque + (1 - halfOpaque), 0.299}},
      {"palette entries as their colours, a transparent entry as paper",
       {.width = 4,
        .bands = {{0, 1, 2, 3}},
        .palette = {{255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 0}, {0, 0, 0, 255}},
        .driver = "PNG"},
       {0.299, 0.114, 1, 0}},
      {"16-bit values over their own range",
       {.width = 4, .type = GDT_UInt16, .bands = {{1000, 3000, 2000, 1500}}},
       {0, 1, 0.5, 0.25}},
      {"16-bit with declared no-data, left out of the range",
       {.width = 4, .type = GDT_UInt16, .bands = {{0, 1000, 3000, 2000}}, .noData = 0.0},
       {kNaN, 0, 1, 0.5}},
      {"floats: NaN and the declared no-data value have no lightness",
       {.width = 5, .type = GDT_Float32, .bands = {{0, 2.5, kNaN, -9999, 10}}, .noData = -9999.0},
       {0, 0.25, kNaN, kNaN, 1}},
      {"floats with a no-data value that only matches in single precision",
       {.width = 3, .type = GDT_Float32, .bands = {{-3.4e38, 1, 3}}, .noData = -3.4e38},
       {kNaN, 0, 1}},
      {"signed 16-bit elevations below the sea",
       {.width = 3, .type = GDT_Int16, .bands = {{-100, 0, 300}}},
       {0, 0.25, 1}},
      {"one value throughout: black, not a division by nothing",
       {.width = 2, .type = GDT_Float64, .bands = {{7, 7}}},
       {0, 0}},
  };
  for (const LightnessCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Open(c.picture)) << error;
    EXPECT_EQ(picture.width(), c.picture.width);
    EXPECT_EQ(picture.height(), 1);
    // An empty text means that the pixels were neither warped, turned nor scaled, so the values
    // below can be compared one to one with those put in.
    EXPECT_EQ(picture.changes(), "");
    EXPECT_FALSE(picture.georeferenced());
    std::vector<float> lightness = AllRows(picture);
    // Fatal, because the loop below indexes the expected values by the position in what was read.
    ASSERT_EQ(lightness.size(), c.lightness.size());
    for (std::size_t at = 0; at < lightness.size(); ++at) {
      // EXPECT_NEAR fails on NaN even when both sides are NaN, so missing pixels need a check of
      // their own.
      if (std::isnan(c.lightness[at])) {
        EXPECT_TRUE(std::isnan(lightness[at])) << "pixel " << at << ": " << lightness[at];
      } else {
        EXPECT_NEAR(lightness[at], c.lightness[at], 1e-5) << "pixel " << at;
      }
    }
  }
}

TEST_F(PictureTest, NorthUpDegreesAreTakenAsTheyAre) {
  MemoryPicture grey{
      .width = 40, .height = 20, .bands = {std::vector<double>(40 * 20, 128)}, .geoTransform = kNorthUp, .epsg = 4326};
  ASSERT_TRUE(Open(grey)) << error;
  EXPECT_EQ(picture.changes(), "");
  ASSERT_TRUE(picture.georeferenced());
  EXPECT_DOUBLE_EQ(picture.bounds().west, 5);
  EXPECT_DOUBLE_EQ(picture.bounds().north, 46);
  EXPECT_NEAR(picture.bounds().east, 5.4, 1e-12);
  EXPECT_NEAR(picture.bounds().south, 45.8, 1e-12);
}

// UTM zone 32N, 8 km square, centred on the zone's central meridian (9 E)
// at the northing of 50 N there.
MemoryPicture UtmSquare(std::vector<double> values) {
  // The origin is the north-west corner, 4 km west and north of the centre, and 8 pixels of 1000 m
  // span the square. `values` must hold 64 numbers, row after row, since MemoryFile makes no file
  // when the count differs from width times height.
  return MemoryPicture{.width = 8,
                       .height = 8,
                       .bands = {std::move(values)},
                       .geoTransform = {500000 - 4000, 1000, 0, 5538631 + 4000, 0, -1000},
                       .epsg = 32632};
}

TEST_F(PictureTest, UtmIsWarpedToLatitudeAndLongitude) {
  ASSERT_TRUE(Open(UtmSquare(std::vector<double>(64, 0)))) << error;
  EXPECT_EQ(picture.changes(), "warped from WGS 84 / UTM zone 32N to latitude/longitude");
  ASSERT_TRUE(picture.georeferenced());
  const LatLonBounds& b = picture.bounds();
  EXPECT_NEAR((b.west + b.east) / 2, 9.0, 0.005);
  EXPECT_NEAR((b.south + b.north) / 2, 50.0, 0.005);
  // 8 km: 0.072 degrees of latitude, 0.112 of longitude at 50 N, within the
  // whole pixel (square in degrees) that the warp rounds its edges out to.
  const double pixel = (b.east - b.west) / picture.width();
  EXPECT_NEAR(b.north - b.south, 0.072, pixel);
  EXPECT_NEAR(b.east - b.west, 0.112, pixel);
  std::vector<float> lightness = AllRows(picture);
  // The picture is black and paper is 1, so a 0 in the middle shows that the warp brought over
  // real pixels. The edges are left unchecked, as the warped square need not fill them.
  EXPECT_NEAR(lightness[std::size_t(picture.height() / 2 * picture.width() + picture.width() / 2)], 0, 1e-6);
}

TEST_F(PictureTest, RotatedDegreesAreTurnedNorthUpWithPaperAround) {
  // A square turned 45 degrees: the corners of what is read lie outside it.
  MemoryPicture turned{.width = 20,
                       .height = 20,
                       .bands = {std::vector<double>(400, 0)},
                       .geoTransform = {10, 0.007071, 0.007071, 50, 0.007071, -0.007071},
                       .epsg = 4326};
  ASSERT_TRUE(Open(turned)) << error;
  EXPECT_EQ(picture.changes(), "turned north-up");
  std::vector<float> lightness = AllRows(picture);
  const std::size_t width = std::size_t(picture.width());
  // The pixels are all 0, so a 1 can come from nothing but the paper filled in around the square.
  EXPECT_FLOAT_EQ(lightness.front(), 1) << "the top left corner";
  EXPECT_FLOAT_EQ(lightness.back(), 1) << "the bottom right corner";
  EXPECT_NEAR(lightness[std::size_t(picture.height() / 2) * width + width / 2], 0, 1e-6) << "the middle";
}

// A palette picture in UTM, scaled down: a palette expanded, a warp and a
// scaling, each over the one before; reading the rows goes through all three.
TEST_F(PictureTest, ReadsThroughEveryStageOfTheChain) {
  // Pixels all hold index 1, the palette's blue. Taken as a grey byte instead, 1 would give about
  // 0.004 and not 0.114, so the check at the end notices a palette that was not expanded.
  MemoryPicture utm = UtmSquare(std::vector<double>(64, 1));
  utm.palette = {{255, 255, 255, 255}, {0, 0, 255, 255}};
  PictureRequest request;
  request.maxWidth = 4;
  ASSERT_TRUE(Open(utm, request)) << error;
  EXPECT_EQ(picture.width(), 4);
  // rfind with position 0 tests for a prefix. The sizes that follow depend on how large GDAL makes
  // the warped picture, so they are not pinned down.
  EXPECT_EQ(picture.changes().rfind("warped from WGS 84 / UTM zone 32N to latitude/longitude, scaled from ", 0), 0u)
      << picture.changes();
  std::vector<float> lightness = AllRows(picture);
  EXPECT_NEAR(lightness[std::size_t(picture.height() / 2 * 4 + 2)], 0.114, 1e-3) << "blue, the palette's entry 1";
}

TEST_F(PictureTest, TheUsersEdgesTakeThePlaceOfTheFiles) {
  // Metres and no coordinate system: refused without the user's edges.
  MemoryPicture metres{
      .width = 10, .height = 10, .bands = {std::vector<double>(100, 0)}, .geoTransform = {500000, 30, 0, 5500000, 0, -30}};
  PictureRequest request;
  // In the order west, south, east, north. The edges cross the 180th meridian, and east must come
  // back as 181, not wrapped to -179.
  request.bounds = LatLonBounds{179, -10, 181, 10};
  // The same geotransform without a coordinate system is refused in RefusesWhatCannotBeAMap, so
  // success here rests on the request's edges.
  ASSERT_TRUE(Open(metres, request)) << error;
  ASSERT_TRUE(picture.georeferenced());
  EXPECT_EQ(picture.bounds().east, 181);
  EXPECT_EQ(picture.changes(), "");
}

// Without georeferencing the picture's own pixels count as square. On screen pixels twice as tall
// as wide, 40 rows need 40 / 2 = 20 to look the same height.
TEST_F(PictureTest, KeepsItsShapeOnTallPixels) {
  MemoryPicture square{.width = 40, .height = 40, .bands = {std::vector<double>(1600, 0)}};
  PictureRequest request;
  request.screenPixelHeight = 2.0;
  ASSERT_TRUE(Open(square, request)) << error;
  EXPECT_EQ(picture.width(), 40);
  EXPECT_EQ(picture.height(), 20);
  EXPECT_EQ(picture.changes(),
            "resampled from 40x40 to 40x20 pixels to keep its shape on a screen whose pixels are 2 times as tall as "
            "wide");
}

// An `epsg` of 0 leaves the file without a coordinate system. `error` is the complete message,
// compared word for word.
struct RefusalCase {
  const char* name;
  std::vector<double> geoTransform;
  int epsg;
  const char* error;
};

// Georeferencing that cannot be a map's, and files that are no picture:
// refused with the reason as the user reads it after the file's name.
TEST_F(PictureTest, RefusesWhatCannotBeAMap) {
  // The edges quoted in the messages come from the 4 by 4 picture made below: 500 + 4 * 1 = 504
  // east, 46 - 4 * 0.01 = 45.96 south. Pixels of no area have column and row steps along the same
  // line, so 0.01 * 0.01 - 0.01 * 0.01 = 0 although no step is zero.
  const RefusalCase cases[] = {
      {"a pixel size that is not a number", {5, kNaN, 0, 46, 0, -0.01}, 4326,
       "is georeferenced with a pixel size or origin that is not a finite number (NaN); give --bounds"},
      {"an infinite origin in UTM, before any warp", {-HUGE_VAL, 30, 0, 5500000, 0, -30}, 32632,
       "is georeferenced with a pixel size or origin that is not a finite number (-inf); give --bounds"},
      {"pixels of no area", {5, 0.01, 0.01, 46, 0.01, 0.01}, 4326,
       "is georeferenced with pixels of zero size; give --bounds"},
      {"metres without a coordinate system", {500000, 30, 0, 5500000, 0, -30}, 0,
       "is georeferenced without a coordinate system, in numbers that are not degrees; give --bounds"},
      {"beyond 180 degrees east", {500, 1, 0, 46, 0, -0.01}, 4326,
       "is georeferenced outside the earth's -180 to 180 degrees of longitude and -90 to 90 of latitude (west 500, "
       "south 45.96, east 504, north 46); give --bounds"},
      {"beyond the north pole", {5, 0.01, 0, 95, 0, -0.01}, 4326,
       "is georeferenced outside the earth's -180 to 180 degrees of longitude and -90 to 90 of latitude (west 5, "
       "south 94.96, east 5.04, north 95); give --bounds"},
      // 5 + 4e-150 is 5: the edges are one.
      {"pixels too small for the calibration", {5, 1e-150, 0, 46, 0, -1e-150}, 4326,
       "is georeferenced with pixels too small to measure (0 by 0 degrees in all); give --bounds"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPicture grey{
        .width = 4, .height = 4, .bands = {std::vector<double>(16, 100)}, .geoTransform = c.geoTransform, .epsg = c.epsg};
    EXPECT_FALSE(Open(grey));
    EXPECT_EQ(error, c.error);
  }
}

// Refused, and nothing kept of the picture opened before.
TEST_F(PictureTest, RefusesFilesThatAreNoPicture) {
  // A good picture comes first, so that the width of 0 and the failed read further down prove that
  // a refusal drops it.
  ASSERT_TRUE(Open(MemoryPicture{.width = 4, .bands = {{0, 0, 0, 0}}})) << error;
  EXPECT_FALSE(picture.Open("/vsimem/nothing-here.tif", PictureRequest{}, error));
  EXPECT_EQ(error, "no such file");
  // MemoryFile names these bytes .tif as well, so the refusal has to come from the content and not
  // from the extension.
  MemoryFile garbage(std::string("not a picture at all"));
  EXPECT_FALSE(picture.Open(garbage.path(), PictureRequest{}, error));
  EXPECT_EQ(error.rfind("not a picture that GDAL can read (", 0), 0u) << error;
  EXPECT_EQ(picture.width(), 0);
  EXPECT_FALSE(picture.georeferenced());
  std::vector<float> lightness;
  // Row 0 existed in the picture opened first. With that one gone, even a single row lies outside.
  EXPECT_FALSE(picture.ReadLightness(0, 1, lightness, error));
  EXPECT_EQ(error, "rows outside the picture");
}

TEST_F(PictureTest, TheUsersEdgesMustGiveAScaleToo) {
  // 400 pixels across 1e-40 degrees: more pixels a degree than a single holds.
  PictureRequest request;
  // 400 / 1e-40 is 4e42 pixels a degree, while a single ends near 3.4e38. The latitude axis is
  // fine, so one bad axis is enough to refuse.
  request.bounds = LatLonBounds{0, 0, 1e-40, 1};
  EXPECT_FALSE(Open(MemoryPicture{.width = 400, .bands = {std::vector<double>(400, 0)}}, request));
  EXPECT_EQ(error, "is georeferenced with pixels too small to measure (1e-40 by 1 degrees in all); give --bounds");
}

// Without `edges` the pixels count as square. With them, the shape follows from the degrees
// covered and the latitude.
struct SizeCase {
  const char* name;
  formats::PixelSize size;
  std::optional<LatLonBounds> edges;
  PictureRequest request;
  formats::PixelSize expected;
};

// Limits shrink both axes by one factor, 100 / 400 turning 400x100 into 100x25. An axis that would
// fall below one pixel stays at 1: 10x1000 under a height of 50 would be 0.5 wide.
TEST(SizeForRequest, FitsTheLimitsAndTheScreensPixels) {
  auto request = [](int maxWidth, int maxHeight, std::optional<double> screenPixelHeight) {
    PictureRequest r;
    r.maxWidth = maxWidth;
    r.maxHeight = maxHeight;
    r.screenPixelHeight = screenPixelHeight;
    return r;
  };
  // At the equator 40 pixels over 4 degrees are 10 a degree, so 2 degrees need 20 square rows, or
  // 10 of double height. At 60 N a degree of longitude is half as long, which doubles that to 20.
  // With 2.05 degrees of latitude the ideal is about 20.5 rows, so 21 is near enough to be left
  // alone.
  const SizeCase cases[] = {
      {"within the limits: kept", {40, 30}, std::nullopt, request(100, 100, std::nullopt), {40, 30}},
      {"too wide: both axes alike", {400, 100}, std::nullopt, request(100, 1000, std::nullopt), {100, 25}},
      {"too tall: both axes alike", {100, 400}, std::nullopt, request(1000, 100, std::nullopt), {25, 100}},
      {"square pixels on pixels twice as tall", {40, 40}, std::nullopt, request(100, 100, 2.0), {40, 20}},
      {"degrees at the equator on pixels twice as tall", {40, 20}, LatLonBounds{0, -1, 4, 1},
       request(100, 100, 2.0), {40, 10}},
      {"degrees at 60 N, already its shape there", {40, 20}, LatLonBounds{0, 59, 4, 61}, request(100, 100, 2.0),
       {40, 20}},
      {"within a row of its shape: not blurred", {40, 21}, LatLonBounds{0, 59, 4, 61.05}, request(100, 100, 2.0),
       {40, 21}},
      {"a sliver keeps a pixel", {1000, 1}, std::nullopt, request(10, 100, std::nullopt), {10, 1}},
      {"the tallest shape meets the height limit", {10, 1000}, std::nullopt, request(100, 50, 1.0), {1, 50}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    formats::PixelSize size = formats::SizeForRequest(c.size, c.edges, c.request);
    EXPECT_EQ(size.width, c.expected.width);
    EXPECT_EQ(size.height, c.expected.height);
  }
}

}  // namespace
