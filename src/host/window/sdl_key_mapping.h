#pragma once
// The window's keyboard as BIOS key words: key presses and the text they type,
// as SDL reports them, become the words a PC keyboard gives (pc/bios_keys.h).
// Kept apart from the window so that a test can feed it events without one.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace host {

class SdlKeyMapping {
 public:
  // A key press: the keys that type no text (Enter, Escape, cursor and
  // function keys, Ctrl with a letter) are appended to `words` here.
  void KeyDown(const SDL_Keysym& key, std::vector<std::uint16_t>& words);
  // Alt+Enter (as DOS emulators have it) and F11 switch the window between
  // full screen and a window: they belong to the window, and KeyDown gives
  // the program no word for them.
  static bool SwitchesFullScreen(const SDL_Keysym& key);
  // The text typed by the last key press (UTF-8): one word per character that
  // the PC character set has.
  void Text(const char* utf8, std::vector<std::uint16_t>& words);

 private:
  // Remembered from the key press so that the text it types gets the keypad's scan code.
  SDL_Scancode lastPressed_ = SDL_SCANCODE_UNKNOWN;
};

}  // namespace host
