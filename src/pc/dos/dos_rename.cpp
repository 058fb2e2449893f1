/*
 * Renames one DOS file over another on the host and turns failures into DOS error numbers.
 */
#include "pc/dos/dos_rename.h"

#include <cerrno>
#include <cstdint>

#include "pc/dos/dos_codes.h"

namespace pc {

int ReplaceDosFile(DosFileSystem& dos, const std::string& from, const std::string& to) {
  const std::string fromPath = dos.HostPathOf(from);
  const std::string toPath = dos.HostPathOf(to);
  if (fromPath.empty() || toPath.empty()) return dos_error::kPathNotFound;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // Only the success of this lookup counts; the device and inode are discarded. It reports an
  // unusable source before any rename is tried.
  if (!dos.host().Identity(fromPath, device, inode)) return dos_error::kFileNotFound;
  if (int error = dos.host().Rename(fromPath, toPath)) {
    return error == ENOENT ? dos_error::kFileNotFound : dos_error::kAccessDenied;
  }
  return 0;
}

}  // namespace pc
