#include "util/short_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every length copies exactly its bytes and writes nothing beside them.
TEST(CopyShortTest, CopiesExactlyTheGivenBytes) {
  std::string source;
  for (int i = 0; i < 64; ++i) source += static_cast<char>('A' + i % 26);
  for (std::size_t count = 0; count <= 40; ++count) {
    std::string target(48, '.');
    CopyShort(target.data() + 4, source.data(), count);
    EXPECT_EQ(target, std::string(4, '.') + source.substr(0, count) + std::string(44 - count, '.')) << count;
  }
}

}  // namespace
