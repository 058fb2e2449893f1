// The search of menu entry 1B as the menu runs it, for timing beside
// `terrix-tool search`: the same routine on the real clock, with Escape
// looked for before every line (no macro file plays), through the file
// buffer the program has (4096 bytes, 16384 with /L).
//
//   menu_search WORD [/L]   in a folder with CITIES.DAT; prints the count of matches (at most 99)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/clocks.h"
#include "host/screen/headless_frontend.h"
#include "pc/machine.h"
#include "places/place_search.h"
#include "state/shared_state.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: menu_search WORD [/L]\n");
    return 2;
  }
  host::RealClock clock;
  host::HeadlessFrontend frontend;
  pc::Machine machine(clock, frontend, ".");
  pc::SetCurrent(&machine);
  if (argc > 2 && std::strcmp(argv[2], "/L") == 0) shared.fileBufferSize = kLargeFileBufferBytes;
  int found = 0;
  const bool poll = std::getenv("NO_POLL") == nullptr;
  const bool escaped = SearchDatabase("CITIES.DAT", argv[1], 99, poll, [&](const std::string&) { ++found; });
  pc::SetCurrent(nullptr);
  std::printf("%d%s\n", found, escaped ? " (escaped)" : "");
  return found == 0 ? 1 : 0;
}
