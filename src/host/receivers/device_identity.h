#pragma once
#include <optional>
#include <string>
#include <sys/stat.h>

namespace host {

// What tells one device or file behind a path from another at the same path
// later: a device node made again (a receiver plugged in again, a new
// pseudo-terminal of the same number) or a file written again differs; a
// terminal that is only read and written keeps its identity, though the
// kernel moves its times as it carries data.
struct DeviceIdentity {
  dev_t fileSystem = 0;
  ino_t node = 0;
  dev_t device = 0;  // the device number of a device node
  timespec changed{};
  timespec modified{};  // files only
  off_t size = 0;       // files only

  // Of what the path names after its links; none when it names nothing.
  static std::optional<DeviceIdentity> OfPath(const std::string& path);
  static std::optional<DeviceIdentity> OfDescriptor(int fd);
  static DeviceIdentity Of(const struct stat& status);

  bool operator==(const DeviceIdentity& other) const;
  bool operator!=(const DeviceIdentity& other) const { return !(*this == other); }
};

}  // namespace host
