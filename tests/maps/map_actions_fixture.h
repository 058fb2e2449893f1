#pragma once
// A test machine for the map menu actions: typed keys, the status messages
// shown, the text rows, and small pictures written as map files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/automation/key_script.h"
#include "maps/picture_encoder.h"
#include "support/maps_fixture.h"
#include "pc/bios/bios_keys.h"
#include "pc/machine.h"
#include "pc/trace_log.h"
#include "state/shared_state.h"
#include "support/trace_file.h"

namespace maps_testing {

class MapActionsTest : public MapsTest {
 protected:
  MapActionsTest() {
    tracePath = (machine.folder.parent_path() / (machine.folder.filename().string() + "-trace.txt")).string();
    EXPECT_TRUE(traceFile.Open(machine.machine->trace(), tracePath));
  }
  ~MapActionsTest() override {
    machine.machine->SetKeyFeeder(nullptr);
    std::remove(tracePath.c_str());
  }

  // Keys typed one after another, each when the program finds the keyboard
  // empty, as a typist would: \r is Enter, \x1b Escape; "\0K" and the other
  // cursor keys come as two characters. A screen that still waits for a key
  // when they are used up ends the run (pc::ProgramEnded).
  void Type(const std::string& keys) {
    std::vector<host::KeyScript::Key> script;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      std::uint16_t word = pc::KeyWordForCharacter(static_cast<unsigned char>(keys[i]));
      if (keys[i] == '\0' && i + 1 < keys.size()) word = std::uint16_t(static_cast<unsigned char>(keys[++i]) << 8);
      script.push_back({word, 0});
    }
    keyScript = std::make_unique<host::KeyScript>(*machine.machine, std::move(script));
    machine.machine->SetKeyFeeder(keyScript.get());
  }
  bool AllKeysTyped() const { return !keyScript || (keyScript->Exhausted() && machine.machine->KeyboardEmpty()); }

  // The messages ShowStatus has shown so far, without their trailing blanks.
  std::vector<std::string> StatusMessages() const { return testing_support::StatusMessagesIn(tracePath); }

  std::string Row(int row) { return cga().TextRow(row); }

  // A map file of the given size in map bytes across and pixel rows down,
  // dark but for a lit pixel at the left end of every eighth row, so that
  // each window's picture differs.
  std::string WriteMap(const std::string& name, int widthBytes, int rows) {
    std::vector<std::uint8_t> pixels(std::size_t(widthBytes) * 8 * rows, 0);
    for (int y = 0; y < rows; y += 8) pixels[std::size_t(y) * widthBytes * 8] = 1;
    std::string file = EncodePicture(pixels, widthBytes * 8, rows);
    machine.WriteFile(name, file);
    return file;
  }

  std::string tracePath;
  testing_support::TraceFile traceFile;
  std::unique_ptr<host::KeyScript> keyScript;
};

}  // namespace maps_testing
