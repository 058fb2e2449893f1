#include "host/output_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace host {

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Fail(const std::string& what, int errorNumber) {
  error_ = path_ + ": " + what + ": " + std::strerror(errorNumber);
}

void OutputFile::Discard() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporaryPath_.empty()) {
    ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
  }
}

bool OutputFile::Open(const std::string& path) {
  Discard();
  path_ = path;
  error_.clear();
  std::vector<char> name(path.begin(), path.end());
  const char suffix[] = ".tmp-XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);  // with its NUL
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    Fail("cannot create a file in its folder", errno);
    return false;
  }
  temporaryPath_ = name.data();
  // mkstemp makes the file private; an output file is as readable as any other.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  stream_ = ::fdopen(fd, "wb");
  if (stream_ == nullptr) {
    Fail("cannot write", errno);
    ::close(fd);
    Discard();
    return false;
  }
  return true;
}

bool OutputFile::Commit() {
  if (stream_ == nullptr) {
    if (error_.empty()) error_ = path_ + ": not open";
    return false;
  }
  bool failed = std::ferror(stream_) != 0;
  int errorNumber = failed ? (errno != 0 ? errno : EIO) : 0;
  if (!failed && std::fflush(stream_) != 0) {
    failed = true;
    errorNumber = errno;
  }
  if (!failed && ::fsync(::fileno(stream_)) != 0 && errno != EINVAL) {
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
  if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
    Fail("cannot put the file in place", errno);
    Discard();
    return false;
  }
  temporaryPath_.clear();
  return true;
}

bool WriteOutputFile(const std::string& path, const std::string& bytes, std::string& error) {
  OutputFile file;
  bool written = file.Open(path) &&
                 std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) == bytes.size() &&
                 file.Commit();
  if (!written) error = file.error().empty() ? path + ": write failed" : file.error();
  return written;
}

}  // namespace host
