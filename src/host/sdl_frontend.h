#pragma once
#include <memory>
#include <string>

#include "pc/host_interfaces.h"

namespace host {

// The program in a desktop window: the 640x200 screen shown at 4:3 (so that
// circles drawn with the CGA aspect look round), keys as a PC keyboard gives
// them, the speaker as a square wave. Nothing (nullptr) when the program was
// built without SDL2 or no display can be opened; the caller then runs headless.
//
// SDL wants its video and events on the thread that opened them: create the
// window and call Present, PollInput and WaitForInput from the main thread only.
// Speaker and Wake may be called from any thread.
std::unique_ptr<pc::Frontend> MakeSdlFrontend(const std::string& title);

// The window module's one entry: a new window front end that the caller owns,
// or nullptr.
using WindowEntry = pc::Frontend* (*)(const char* title);
inline constexpr const char* kWindowEntryName = "TerrixOpenWindow";

}  // namespace host
