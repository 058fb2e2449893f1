#pragma once
// The moving map on the real clock, headless, over the test map, with COM1
// connected to a real peer: how the live runs start TERRIX and read back
// what it traced.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/session.h"
#include "program/display_test_map.h"
#include "menu/startup.h"
#include "support/temp_folder.h"

namespace display_run_testing {

class LiveDisplayTest : public ::testing::Test {
 protected:
  explicit LiveDisplayTest(const std::string& folderPrefix) : folder_(folderPrefix) {}

  void SetUp() override {
    folder_.WriteFile("TEST.CGA", TestMapPicture());
    folder_.WriteFile("TEST.RES", TestMapCalibration());
  }

  // `keys` from the main menu on, with COM1 connected as TERRIX_COM1 says and
  // read with receivers_ (where "auto" looks, the talker setting); the
  // trace's lines are then in trace_.
  void RunWithKeys(const std::string& com1, const std::string& keys) {
    host::SessionOptions options;
    options.folder = folder_.path().string();
    options.video = host::SessionOptions::Video::kHeadless;
    options.virtualClock = false;
    options.keysText = keys;
    options.tracePath = folder_.Path("trace.txt");
    options.serial.backEnds[0] = com1;
    options.serial.receivers = receivers_;
    host::RunSession(options, [](const std::string& line) { RunTerrix(line); });
    std::ifstream trace(options.tracePath);
    for (std::string line; std::getline(trace, line);) trace_.push_back(line);
  }

  testing_support::TempFolder folder_;
  host::ReceiverSettings receivers_;
  std::vector<std::string> trace_;
};

}  // namespace display_run_testing
