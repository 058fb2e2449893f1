#pragma once
// A test machine in graphics mode, with a fresh shared state, and helpers for
// picture files and the interlaced screen banks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/devices/cga.h"
#include "pc/memory.h"
#include "state/shared_state.h"
#include "support/test_machine.h"

namespace maps_testing {

class MapsTest : public ::testing::Test {
 protected:
  MapsTest() {
    shared = SharedState();
    cga().SetMode(pc::ScreenMode::Graphics640x200);
  }
  ~MapsTest() override { shared = SharedState(); }

  pc::Cga& cga() { return machine.machine->cga(); }
  pc::Memory& memory() { return machine.machine->memory(); }

  // The byte at column 1..80 of screen pixel row y, read from its bank.
  std::uint8_t ScreenByte(int y, int column) {
    std::uint16_t segment = (y % 2 == 0) ? pc::kCgaSegment : pc::kCgaOddBankSegment;
    return memory().Read8(segment, std::uint16_t((y / 2) * 80 + column - 1));
  }
  std::vector<std::uint8_t> ScreenRow(int y) {
    std::vector<std::uint8_t> row;
    for (int column = 1; column <= 80; ++column) row.push_back(ScreenByte(y, column));
    return row;
  }
  void FillScreen(std::uint8_t value) {
    for (int y = 0; y < pc::kScreenHeight; ++y) {
      for (int column = 1; column <= 80; ++column) {
        std::uint16_t segment = (y % 2 == 0) ? pc::kCgaSegment : pc::kCgaOddBankSegment;
        memory().Write8(segment, std::uint16_t((y / 2) * 80 + column - 1), value);
      }
    }
  }

  testing_support::TestMachine machine;
};

// The 1-based byte positions of the lines after the two header lines, as the
// map selection records them: element k is where picture line k begins, and
// the last element is one past the last line's end. Element 0 is unused.
inline std::vector<std::int32_t> IndexOf(const std::string& file) {
  std::vector<std::int32_t> index{0};
  std::size_t at = 0;
  for (int header = 0; header < 2; ++header) {
    at = file.find("\r\n", at);
    if (at == std::string::npos) return index;
    at += 2;
  }
  while (at < file.size()) {
    index.push_back(std::int32_t(at + 1));
    std::size_t end = file.find("\r\n", at);
    if (end == std::string::npos) return index;
    at = end + 2;
  }
  index.push_back(std::int32_t(file.size() + 1));
  return index;
}

// A picture line of runs: each pair is (count 0 to 14, nibble value).
inline std::string Runs(const std::vector<std::pair<int, int>>& runs) {
  std::string line;
  for (auto [count, value] : runs) line += char((count + 1) * 16 + value);
  return line;
}

}  // namespace maps_testing
