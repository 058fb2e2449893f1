// The desktop entry's icon as it is delivered (packaging/icons) is what
// make-icon draws from the logo's compass rose today.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/screen/png_image.h"
#include "tool_folder.h"

namespace {

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class MakeIcon : public tools_testing::ToolFolderTest {};

TEST_F(MakeIcon, TheDeliveredIconsAreTheRoseAsDrawnNow) {
  ASSERT_EQ(Tool("make-icon terrix.svg terrix.png"), 0) << Err();
  const std::filesystem::path delivered = std::filesystem::path(TERRIX_SOURCE_DIR) / "packaging" / "icons";
  EXPECT_EQ(ReadFile("terrix.svg"), Bytes(delivered / "terrix.svg"))
      << "rebuild with: build/terrix-tool make-icon packaging/icons/terrix.svg packaging/icons/terrix.png";
  EXPECT_EQ(Bytes(Path("terrix.png")), Bytes(delivered / "terrix.png"));
  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(host::ReadPng(Path("terrix.png"), pixels, width, height));
  EXPECT_EQ(width, 256);
  EXPECT_EQ(height, 256);
  // The rose's hub is lit, the card dark between its outer ring and its rim,
  // the corners clear (dark when composited onto black).
  EXPECT_EQ(pixels[128 * 256 + 131], 1);
  EXPECT_EQ(pixels[6 * 256 + 128], 0);
  EXPECT_EQ(pixels[0], 0);
}

}  // namespace
