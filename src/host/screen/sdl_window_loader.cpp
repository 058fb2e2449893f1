// The window lives in a module of its own (with SDL2 and the libraries SDL2
// needs), loaded here when a window is to open: a headless run never loads it.
// A build without SDL2 has no module (no_window.cpp answers instead).
#ifdef TERRIX_WITH_SDL
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "host/installed_parts.h"
#include "host/window/sdl_frontend.h"

namespace host {

namespace {

// In the private folder of an installed TERRIX, else beside the program, as
// the build folder has it.
void* LoadWindowModule(std::string& error) {
  const std::string path = FindInstalledPart(InstalledPart::kPrivateProgram, TERRIX_WINDOW_MODULE);
  if (path.empty()) {
    error = std::string(TERRIX_WINDOW_MODULE) + " is not installed with the program";
    return nullptr;
  }
  if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
  const char* why = ::dlerror();
  error = why ? why : path;
  return nullptr;
}

}  // namespace

std::unique_ptr<pc::Frontend> MakeSdlFrontend(const std::string& title, bool fullScreen) {
  std::string error;
  // Kept loaded for the rest of the run: the window's code is in it.
  static void* module = LoadWindowModule(error);
  if (module == nullptr) {
    if (!error.empty()) std::fprintf(stderr, "terrix: no window: %s\n", error.c_str());
    return nullptr;
  }
  auto open = reinterpret_cast<WindowEntry>(::dlsym(module, kWindowEntryName));
  if (open == nullptr) {
    std::fprintf(stderr, "terrix: no window: %s has no %s\n", TERRIX_WINDOW_MODULE, kWindowEntryName);
    return nullptr;
  }
  return std::unique_ptr<pc::Frontend>(open(title.c_str(), fullScreen ? 1 : 0));
}

}  // namespace host
#endif
