// Without SDL2 there is no window; the host runs headless instead.
#ifndef TERRIX_WITH_SDL
#include "host/window/sdl_frontend.h"

namespace host {

std::unique_ptr<pc::Frontend> MakeSdlFrontend(const std::string&, bool) { return nullptr; }

}  // namespace host
#endif
