#include "host/leftover_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>

namespace host {

namespace {

constexpr char kMark[] = "user.terrix.temporary";
constexpr char kInfix[] = ".tmp-";
constexpr std::size_t kSuffixLength = 6;  // as mkstemp makes them

bool IsSuffixCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether `name` is `base` + ".tmp-" + six characters of mkstemp's.
bool HasTemporaryName(const std::string& name, const std::string& base) {
  const std::size_t prefix = base.size() + sizeof kInfix - 1;
  if (name.size() != prefix + kSuffixLength || name.compare(0, base.size(), base) != 0 ||
      name.compare(base.size(), sizeof kInfix - 1, kInfix) != 0) {
    return false;
  }
  for (std::size_t i = prefix; i < name.size(); ++i) {
    if (!IsSuffixCharacter(name[i])) return false;
  }
  return true;
}

// Removes the file when it is a marked copy that no run holds.
void RemoveWhenLeftOver(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct stat opened{};
  struct stat named{};
  char value[2];
  const bool ours = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                    ::fgetxattr(fd, kMark, value, sizeof value) == 1 && value[0] == '1';
  // The lock is free only when the run that made the copy has ended.
  if (ours && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
      named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
    ::unlink(path.c_str());
  }
  ::close(fd);
}

}  // namespace

int MarkTemporaryAsOurs(int fd) {
  const int lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (lock < 0) return -1;
  // Locked before it is marked: a marked copy is never seen unlocked while
  // its run lives.
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0 || ::fsetxattr(fd, kMark, "1", 1, 0) != 0) {
    ::close(lock);
    return -1;
  }
  return lock;
}

void UnmarkTemporary(const std::string& path) { ::removexattr(path.c_str(), kMark); }

void RemoveOurLeftovers(const std::string& targetPath) {
  const std::size_t slash = targetPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : targetPath.substr(0, slash);
  const std::string base = slash == std::string::npos ? targetPath : targetPath.substr(slash + 1);
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (HasTemporaryName(name, base)) RemoveWhenLeftOver(folder + "/" + name);
  }
  ::closedir(listing);
}

}  // namespace host
