#pragma once
#include <memory>
#include <string>

#include "pc/host_interfaces.h"

namespace host {

// The program in a desktop window: the 640x200 screen shown at 4:3 (so that
// circles drawn with the CGA aspect look round), keys as a PC keyboard gives
// them, the speaker as a square wave. Nothing (nullptr) when the program was
// built without SDL2, its window module cannot be loaded or no display can be
// opened. `fullScreen` starts it filling the screen (Alt+Enter and F11 switch
// either way, the 4:3 picture between black bars). The window and SDL2 live
// in the module (terrix-window.so, installed with the program), loaded on the
// first call, so a run without a window never loads them.
//
// SDL wants its video and events on the thread that opened them: create the
// window and call Present, PollInput and WaitForInput from the main thread only.
// Speaker and Wake may be called from any thread.
std::unique_ptr<pc::Frontend> MakeSdlFrontend(const std::string& title, bool fullScreen);

// The window module's one entry: a new window front end that the caller owns,
// or nullptr.
using WindowEntry = pc::Frontend* (*)(const char* title, int fullScreen);
inline constexpr const char* kWindowEntryName = "TerrixOpenWindow";

}  // namespace host
