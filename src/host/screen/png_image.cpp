#include "host/screen/png_image.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "host/output_file.h"

namespace host {
namespace {

// libpng hands the encoded bytes here, to be written as one output file.
void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void FlushNothing(png_structp) {}

// libpng reports errors by longjmp; nothing with a destructor may be created
// between setjmp and the calls that can fail, so the rows are prepared first.
bool EncodeRows(std::string& bytes, const std::vector<std::vector<png_byte>>& rows, int width, int height,
                int bitDepth, int colourType) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_const_bytep> rowPointers(rows.size());
  for (std::size_t y = 0; y < rows.size(); ++y) rowPointers[y] = rows[y].data();
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, AppendToString, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth,
               colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_rows(png, const_cast<png_bytepp>(rowPointers.data()), static_cast<png_uint_32>(height));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& pixels, int width, int height,
              std::string& error) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    error = path + ": the pixels do not match a " + std::to_string(width) + "x" + std::to_string(height) + " image";
    return false;
  }
  // One bit a pixel, leftmost pixel in the high bit, as the PNG format packs them.
  std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>((width + 7) / 8, 0));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (pixels[static_cast<std::size_t>(y) * width + x] != 0) {
        rows[y][x / 8] |= static_cast<png_byte>(0x80 >> (x % 8));
      }
    }
  }
  std::string bytes;
  if (!EncodeRows(bytes, rows, width, height, 1, PNG_COLOR_TYPE_GRAY)) {
    error = path + ": the image could not be encoded";
    return false;
  }
  // Written whole under a temporary name: a failed write never touches what
  // stood under path before.
  return WriteOutputFile(path, bytes, error);
}

bool WriteGreyAlphaPng(const std::string& path, const std::vector<std::uint8_t>& greyAlpha, int width, int height,
                       std::string& error) {
  if (width <= 0 || height <= 0 ||
      greyAlpha.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 2) {
    error = path + ": the pixels do not match a " + std::to_string(width) + "x" + std::to_string(height) + " image";
    return false;
  }
  std::vector<std::vector<png_byte>> rows(height);
  for (int y = 0; y < height; ++y) {
    rows[y].assign(greyAlpha.begin() + std::ptrdiff_t(y) * width * 2, greyAlpha.begin() + std::ptrdiff_t(y + 1) * width * 2);
  }
  std::string bytes;
  if (!EncodeRows(bytes, rows, width, height, 8, PNG_COLOR_TYPE_GRAY_ALPHA)) {
    error = path + ": the image could not be encoded";
    return false;
  }
  return WriteOutputFile(path, bytes, error);
}

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& pixels, int width, int height) {
  std::string ignored;
  return WritePng(path, pixels, width, height, ignored);
}

bool ReadPng(const std::string& path, std::vector<std::uint8_t>& pixels, int& width, int& height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Far larger than any screen: refuse rather than allocate gigabytes for a damaged header.
  if (static_cast<std::uint64_t>(image.width) * image.height > (1u << 26)) {
    png_image_free(&image);
    return false;
  }
  // Straight RGBA with 8-bit sRGB values: the library expands palettes, grey
  // and 16-bit samples, so one rule decides every kind of file.
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  std::vector<std::uint8_t> decoded(static_cast<std::size_t>(image.width) * image.height);
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    const png_byte* p = &rgba[i * 4];
    // Rec. 601 luma in thousandths, scaled by alpha (onto a black background).
    unsigned luma = (299u * p[0] + 587u * p[1] + 114u * p[2]) * p[3] / 255u;
    decoded[i] = luma >= 128u * 1000u ? 1 : 0;
  }
  pixels = std::move(decoded);
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

}  // namespace host
