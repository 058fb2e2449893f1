#include "host/receivers/device_identity.h"

namespace host {

namespace {

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

DeviceIdentity DeviceIdentity::Of(const struct stat& status) {
  DeviceIdentity identity;
  identity.fileSystem = status.st_dev;
  identity.node = status.st_ino;
  identity.device = status.st_rdev;
  identity.changed = status.st_ctim;
  // A terminal's modification time follows the data it carries; only a new
  // node (a new change time) makes it another device.
  if (!S_ISCHR(status.st_mode)) {
    identity.modified = status.st_mtim;
    identity.size = status.st_size;
  }
  return identity;
}

std::optional<DeviceIdentity> DeviceIdentity::OfPath(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return Of(status);
}

std::optional<DeviceIdentity> DeviceIdentity::OfDescriptor(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return std::nullopt;
  return Of(status);
}

bool DeviceIdentity::operator==(const DeviceIdentity& other) const {
  return fileSystem == other.fileSystem && node == other.node && device == other.device &&
         SameTime(changed, other.changed) && SameTime(modified, other.modified) && size == other.size;
}

}  // namespace host
