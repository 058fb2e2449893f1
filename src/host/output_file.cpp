#include "host/output_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/leftover_temporaries.h"
#include "host/temporary_files.h"

namespace host {

namespace {

// Why writes to a file failed when the failure's own errno is lost (a write
// through the stream by a caller that did not keep it): a full disk or the
// file-size limit, which is what makes a write fail. 0 when neither holds.
int LikelyWriteFailure(std::FILE* stream) {
  const int fd = ::fileno(stream);
  struct statvfs disk{};
  if (::fstatvfs(fd, &disk) == 0 && disk.f_bavail == 0) return ENOSPC;
  struct rlimit limit{};
  struct stat file{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && ::fstat(fd, &file) == 0 &&
      rlim_t(file.st_size) >= limit.rlim_cur) {
    return EFBIG;
  }
  return 0;
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Write(const void* data, std::size_t size) {
  if (stream_ == nullptr) return false;
  if (std::fwrite(data, 1, size, stream_) == size) return true;
  if (writeError_ == 0) writeError_ = errno;
  return false;
}

void OutputFile::Fail(const std::string& what, int errorNumber) {
  error_ = path_ + ": " + what;
  if (errorNumber != 0) error_ += std::string(": ") + std::strerror(errorNumber);
}

void OutputFile::Discard() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporaryPath_.empty()) {
    ::unlink(temporaryPath_.c_str());
    ForgetTemporaryFile(temporaryPath_);
    temporaryPath_.clear();
  }
  ReleaseLock();
}

void OutputFile::ReleaseLock() {
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
}

bool OutputFile::Open(const std::string& path) {
  Discard();
  path_ = path;
  targetPath_ = path;
  error_.clear();
  writeError_ = 0;
  struct stat target{};
  const bool exists = ::stat(path.c_str(), &target) == 0;  // through any links
  if (exists && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      Fail("cannot write", errno);
      return false;
    }
    stream_ = ::fdopen(fd, "wb");
    if (stream_ == nullptr) {
      Fail("cannot write", errno);
      ::close(fd);
      return false;
    }
    return true;
  }
  // Renaming over a folder fails: better to say so before anything is written.
  if (exists && S_ISDIR(target.st_mode)) {
    Fail("a folder, not replaced", 0);
    return false;
  }
  struct stat link{};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char* resolved = exists ? ::realpath(path.c_str(), nullptr) : nullptr;
    if (resolved == nullptr) {
      Fail("a link to nothing, not replaced", exists ? errno : 0);
      return false;
    }
    targetPath_ = resolved;
    std::free(resolved);
  }

  RemoveOurLeftovers(targetPath_);
  std::vector<char> name(targetPath_.begin(), targetPath_.end());
  const char suffix[] = ".tmp-XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);  // with its NUL
  int fd = -1;
  {
    // A signal between making the file and remembering it would leave the
    // file behind, unknown to the handler that removes the others.
    SignalsHeld held;
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) {
      temporaryPath_ = name.data();
      RememberTemporaryFile(temporaryPath_);
    }
  }
  if (fd < 0) {
    Fail("cannot create a file in its folder", errno);
    return false;
  }
  lock_ = MarkTemporaryAsOurs(fd);
  // mkstemp makes the file private. A file replaced keeps its permissions; a
  // new one is as readable as any other.
  mode_t mode;
  if (exists && S_ISREG(target.st_mode)) {
    mode = target.st_mode & 07777;
  } else {
    mode = ::umask(0);
    ::umask(mode);
    mode = 0666 & ~mode;
  }
  ::fchmod(fd, mode);
  stream_ = ::fdopen(fd, "wb");
  if (stream_ == nullptr) {
    Fail("cannot write", errno);
    ::close(fd);
    Discard();
    return false;
  }
  return true;
}

bool OutputFile::Commit() { return Finish() && PutInPlace(); }

bool OutputFile::Finish() {
  if (stream_ == nullptr) {
    if (error_.empty()) error_ = path_ + ": not open";
    return false;
  }
  bool failed = std::ferror(stream_) != 0;
  int errorNumber = 0;
  if (failed) {
    // An earlier write failed; flushing what is left again tells why, if
    // anything is left. Otherwise the reason is no longer known.
    std::clearerr(stream_);
    if (std::fflush(stream_) != 0) errorNumber = errno;
    if (errorNumber == 0) errorNumber = writeError_;
    if (errorNumber == 0) errorNumber = LikelyWriteFailure(stream_);
  } else if (std::fflush(stream_) != 0) {
    failed = true;
    errorNumber = errno;
  }
  // A device (a terminal, /dev/null) may not know fsync; that is no failure.
  if (!failed && ::fsync(::fileno(stream_)) != 0 && errno != EINVAL && errno != ENOTSUP) {
    failed = true;
    errorNumber = errno;
  }
  std::FILE* stream = stream_;
  stream_ = nullptr;
  if (std::fclose(stream) != 0 && !failed) {
    failed = true;
    errorNumber = errno;
  }
  if (failed) {
    Fail("write failed", errorNumber);
    Discard();
    return false;
  }
  return true;
}

bool OutputFile::PutInPlace() {
  if (temporaryPath_.empty()) return error_.empty();  // a device, written directly
  UnmarkTemporary(temporaryPath_);
  if (::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
    Fail("cannot put the file in place", errno);
    Discard();
    return false;
  }
  ForgetTemporaryFile(temporaryPath_);
  temporaryPath_.clear();
  ReleaseLock();
  return true;
}

bool CommitTogether(OutputFile& first, OutputFile& second) {
  if (!first.Finish() || !second.Finish()) return false;
  if (first.temporaryPath_.empty()) return second.PutInPlace();  // a device: nothing to take back
  // Once exchanged, the first's temporary name holds the file that stood
  // there before: a signal must not take it between the renames.
  SignalsHeld held;
  // Exchanging the names keeps what stood under the first's name, under the
  // temporary name, until the second is in place.
  UnmarkTemporary(first.temporaryPath_);
  struct stat old{};
  bool replaces = ::lstat(first.targetPath_.c_str(), &old) == 0;
  bool exchanged = replaces && ::renameat2(AT_FDCWD, first.temporaryPath_.c_str(), AT_FDCWD,
                                           first.targetPath_.c_str(), RENAME_EXCHANGE) == 0;
  if (!exchanged) {
    // A new name, or a file system that cannot exchange: a plain rename, which
    // a failure of the second can take back only where nothing stood before.
    if (!first.PutInPlace()) return false;
  }
  if (second.PutInPlace()) {
    first.Discard();  // when exchanged: the file that stood there before
    return true;
  }
  if (exchanged) {
    // Should the way back fail too, both copies stay where they are.
    if (::renameat2(AT_FDCWD, first.temporaryPath_.c_str(), AT_FDCWD, first.targetPath_.c_str(),
                    RENAME_EXCHANGE) == 0) {
      first.Discard();
    } else {
      ForgetTemporaryFile(first.temporaryPath_);
      first.temporaryPath_.clear();
    }
  } else if (!replaces) {
    ::unlink(first.targetPath_.c_str());
  }
  return false;
}

bool WriteOutputFile(const std::string& path, const std::string& bytes, std::string& error) {
  OutputFile file;
  // A failed write still goes through Commit, which names its reason.
  bool written = file.Open(path) && file.Write(bytes.data(), bytes.size());
  written = file.stream() != nullptr && file.Commit() && written;
  if (!written) error = file.error().empty() ? path + ": write failed" : file.error();
  return written;
}

}  // namespace host
