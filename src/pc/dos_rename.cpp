/*
 * Renames a DOS file over another through one host rename, so an existing target is replaced
 * without a separate delete.
 */
#include "pc/dos_rename.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>

#include "pc/dos_codes.h"
#include "pc/dos_host_io.h"

namespace pc {

int ReplaceDosFile(DosFileSystem& dos, const std::string& from, const std::string& to) {
  const std::string fromPath = dos.HostPathOf(from);
  const std::string toPath = dos.HostPathOf(to);
  if (fromPath.empty() || toPath.empty()) return dos_error::kPathNotFound;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // Follows links, so a dangling link counts as not found here, though rename would move the link
  // itself.
  if (!HostIdentity(fromPath, device, inode)) return dos_error::kFileNotFound;
  if (std::rename(fromPath.c_str(), toPath.c_str()) != 0) {
    // Everything but ENOENT folds into access denied, even EXDEV or ENOSPC.
    return errno == ENOENT ? dos_error::kFileNotFound : dos_error::kAccessDenied;
  }
  return 0;
}

}  // namespace pc
