// Every TERRIX_* setting is read by ReadEnvironment, once, into the options
// the session hands down; nothing below it looks at the environment.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "host/session.h"

namespace {

// Sets the variables for one test and takes them away again.
class EnvironmentSettings {
 public:
  // Takes the list by value and moves it into the member, so the names are still there when the
  // destructor needs them.
  explicit EnvironmentSettings(std::vector<std::pair<std::string, std::string>> settings)
      : settings_(std::move(settings)) {
    // The last argument lets a value replace one already in the environment.
    for (const auto& [name, value] : settings_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  // The variables are removed, not put back: a value that one of them had before the test is gone
  // afterwards.
  ~EnvironmentSettings() {
    for (const auto& [name, value] : settings_) ::unsetenv(name.c_str());
  }
  // A copy would unset the variables when it is destroyed, while the first object still counts on
  // them.
  EnvironmentSettings(const EnvironmentSettings&) = delete;
  EnvironmentSettings& operator=(const EnvironmentSettings&) = delete;

 private:
  std::vector<std::pair<std::string, std::string>> settings_;
};

TEST(ReadEnvironmentTest, ReadsEverySettingIntoTheOptions) {
  EnvironmentSettings settings({{"TERRIX_VIDEO", "headless"},
                                {"TERRIX_CLOCK", "virtual"},
                                {"TERRIX_FONT", "/somewhere/Mine.psf"},
                                {"TERRIX_COM1", "tcp:localhost:10110"},
                                {"TERRIX_COM2", "none"},
                                {"TERRIX_COM4", "auto"},
                                {"TERRIX_TALKER", "off"},
                                {"TERRIX_AUTO_GPSD", "none"},
                                {"TERRIX_AUTO_DEVICES", "/dev/ttyGPS* /dev/rfcomm0"}});
  host::SessionOptions options;
  std::string error;
  ASSERT_TRUE(host::ReadEnvironment(options, error)) << error;
  EXPECT_EQ(options.video, host::SessionOptions::Video::kHeadless);
  EXPECT_TRUE(options.virtualClock);
  EXPECT_EQ(options.fontPath, "/somewhere/Mine.psf");
  // The index is the port number less one. COM3 was not set and stays empty, which is distinct
  // from "none", kept here as the text given for COM2.
  EXPECT_EQ(options.serial.backEnds, (std::array<std::string, 4>{"tcp:localhost:10110", "none", "", "auto"}));
  EXPECT_EQ(options.serial.receivers.talker, "off");
  // Here "none" is not kept as text: it empties the host.
  EXPECT_EQ(options.serial.receivers.autoPlaces.gpsdHost, "");
  // The value is split at the blank, and the star stays in the pattern unexpanded.
  EXPECT_EQ(options.serial.receivers.autoPlaces.devicePatterns,
            (std::vector<std::string>{"/dev/ttyGPS*", "/dev/rfcomm0"}));
}

// Holds only if the environment the tests run in sets none of these variables itself, as nothing
// here clears them first.
TEST(ReadEnvironmentTest, UnsetSettingsKeepTheDefaults) {
  host::SessionOptions options;
  std::string error;
  ASSERT_TRUE(host::ReadEnvironment(options, error)) << error;
  EXPECT_EQ(options.fontPath, "");
  EXPECT_EQ(options.serial.receivers.talker, "");
  EXPECT_EQ(options.serial.receivers.autoPlaces.Describe(),
            "gpsd at localhost:2947, /dev/serial/by-id/*, /dev/ttyACM*, /dev/ttyUSB*");
}

TEST(ReadEnvironmentTest, ABadValueIsRefusedWithItsName) {
  EnvironmentSettings settings(std::vector<std::pair<std::string, std::string>>{{"TERRIX_CLOCK", "fast"}});
  host::SessionOptions options;
  std::string error;
  EXPECT_FALSE(host::ReadEnvironment(options, error));
  // The error must name the variable, so that the user knows which setting to correct.
  EXPECT_NE(error.find("TERRIX_CLOCK"), std::string::npos) << error;
}

}  // namespace
