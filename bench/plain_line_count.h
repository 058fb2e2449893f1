#pragma once
// The plain way to count the lines of a file in a process: large reads and
// memchr for the LF bytes. The floor for the program's own line scans.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace bench {

// The number of LF bytes in the file; -1 when it cannot be read. Keep the
// result: memchr has no side effects, so a count nobody reads lets the
// compiler drop the whole scan and leave only the reads.
inline long CountLineEnds(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return -1;
  static std::vector<char> block(1 << 20);
  long ends = 0;
  for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;) {
    const char* at = block.data();
    const char* end = at + got;
    while ((at = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)))) != nullptr) {
      ++ends;
      ++at;
    }
  }
  ::close(fd);
  return ends;
}

}  // namespace bench
