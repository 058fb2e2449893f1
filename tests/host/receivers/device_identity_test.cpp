/*
 * Takes the identity of files and terminals, by path or by open descriptor, and compares it before
 * and after use. Rewriting a file must change it; reading a file or passing data through a
 * terminal must not.
 */
#include "host/receivers/device_identity.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "support/temp_folder.h"

namespace host {
namespace {

TEST(DeviceIdentity, AFileWrittenAgainIsAnotherButOneReadIsNot) {
  testing_support::TempFolder folder{"terrix-identity"};
  folder.WriteFile("receiver.nmea", "$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n");
  const std::string path = folder.Path("receiver.nmea");
  const auto before = DeviceIdentity::OfPath(path);
  ASSERT_TRUE(before);
  EXPECT_EQ(folder.ReadFile("receiver.nmea").size(), 41u);
  EXPECT_EQ(DeviceIdentity::OfPath(path), before) << "read";
  // The same length again: only the times tell.
  folder.WriteFile("receiver.nmea", "$GPGLL,4916.46,N,12311.12,W,225445,A*33\r\n");
  EXPECT_NE(DeviceIdentity::OfPath(path), before) << "written again";
  // A path that does not exist gives no identity at all.
  EXPECT_FALSE(DeviceIdentity::OfPath(folder.Path("gone")));
}

TEST(DeviceIdentity, ATerminalThatCarriesDataKeepsItsIdentity) {
  int farEnd = -1, deviceEnd = -1;
  char name[128];
  ASSERT_EQ(::openpty(&farEnd, &deviceEnd, name, nullptr, nullptr), 0);
  const auto before = DeviceIdentity::OfPath(name);
  ASSERT_TRUE(before);
  // Path and descriptor of the same terminal must agree, so that one can be checked against the
  // other.
  EXPECT_EQ(DeviceIdentity::OfDescriptor(deviceEnd), before);
  // The line end matters: a terminal in its default line mode hands nothing to read until a line
  // is complete.
  ASSERT_EQ(::write(farEnd, "$GP\r\n", 5), 5);
  char buffer[16];
  EXPECT_GT(::read(deviceEnd, buffer, sizeof buffer), 0);
  EXPECT_EQ(DeviceIdentity::OfPath(name), before);
  int otherFar = -1, otherDevice = -1;
  ASSERT_EQ(::openpty(&otherFar, &otherDevice, nullptr, nullptr, nullptr), 0);
  EXPECT_NE(DeviceIdentity::OfDescriptor(otherDevice), before);
  for (int fd : {farEnd, deviceEnd, otherFar, otherDevice}) ::close(fd);
}

}  // namespace
}  // namespace host
