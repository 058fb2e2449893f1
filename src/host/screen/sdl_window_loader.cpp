// The window lives in a module of its own (with SDL2 and the libraries SDL2
// needs), loaded here when a window is to open: a headless run never loads it.
// A build without SDL2 has no module (no_window.cpp answers instead).
#ifdef TERRIX_WITH_SDL
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/window/sdl_frontend.h"

namespace host {

namespace {

// Beside the running executable first, as an installed program has it, then
// where the build put it.
void* LoadWindowModule(std::string& error) {
  std::error_code failed;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", failed);
  std::string candidates[] = {failed ? std::string() : (executable.parent_path() / TERRIX_WINDOW_MODULE).string(),
                              TERRIX_WINDOW_MODULE_PATH};
  for (const std::string& path : candidates) {
    if (path.empty() || ::access(path.c_str(), F_OK) != 0) continue;
    if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
    const char* why = ::dlerror();
    error = why ? why : path;
    return nullptr;
  }
  error = std::string(TERRIX_WINDOW_MODULE) + " is not beside the program";
  return nullptr;
}

}  // namespace

std::unique_ptr<pc::Frontend> MakeSdlFrontend(const std::string& title) {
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
  return std::unique_ptr<pc::Frontend>(open(title.c_str()));
}

}  // namespace host
#endif
