#include "host/window/sdl_key_mapping.h"

#include "host/charset/cp437.h"
#include "pc/bios/bios_keys.h"

namespace host {
namespace {

using pc::KeyWord;

// The keypad's own scan codes, for the characters it types with Num Lock on.
int KeypadScanCode(SDL_Scancode key, char character) {
  struct Pad {
    SDL_Scancode key;
    char character;
    int scanCode;
  };
  static const Pad kPads[] = {
      {SDL_SCANCODE_KP_7, '7', pc::scan::kHome},         {SDL_SCANCODE_KP_8, '8', pc::scan::kUp},
      {SDL_SCANCODE_KP_9, '9', pc::scan::kPageUp},       {SDL_SCANCODE_KP_MINUS, '-', pc::scan::kKeypadMinus},
      {SDL_SCANCODE_KP_4, '4', pc::scan::kLeft},         {SDL_SCANCODE_KP_5, '5', pc::scan::kKeypad5},
      {SDL_SCANCODE_KP_6, '6', pc::scan::kRight},        {SDL_SCANCODE_KP_PLUS, '+', pc::scan::kKeypadPlus},
      {SDL_SCANCODE_KP_1, '1', pc::scan::kEnd},          {SDL_SCANCODE_KP_2, '2', pc::scan::kDown},
      {SDL_SCANCODE_KP_3, '3', pc::scan::kPageDown},     {SDL_SCANCODE_KP_0, '0', pc::scan::kInsert},
      {SDL_SCANCODE_KP_PERIOD, '.', pc::scan::kDelete},  {SDL_SCANCODE_KP_MULTIPLY, '*', pc::scan::kKeypadMultiply},
      {SDL_SCANCODE_KP_DIVIDE, '/', pc::scan::kKeypadDivide},
  };
  for (const Pad& pad : kPads) {
    if (pad.key == key && pad.character == character) return pad.scanCode;
  }
  return -1;
}

// The editing block and the keypad without Num Lock: extended keys, character 0.
int NavigationScanCode(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_UP: return pc::scan::kUp;
    case SDLK_DOWN: return pc::scan::kDown;
    case SDLK_LEFT: return pc::scan::kLeft;
    case SDLK_RIGHT: return pc::scan::kRight;
    case SDLK_HOME: return pc::scan::kHome;
    case SDLK_END: return pc::scan::kEnd;
    case SDLK_PAGEUP: return pc::scan::kPageUp;
    case SDLK_PAGEDOWN: return pc::scan::kPageDown;
    case SDLK_INSERT: return pc::scan::kInsert;
    case SDLK_DELETE: return pc::scan::kDelete;
    default: break;
  }
  if (key.mod & KMOD_NUM) return -1;  // the keypad types digits instead
  switch (key.scancode) {
    case SDL_SCANCODE_KP_8: return pc::scan::kUp;
    case SDL_SCANCODE_KP_2: return pc::scan::kDown;
    case SDL_SCANCODE_KP_4: return pc::scan::kLeft;
    case SDL_SCANCODE_KP_6: return pc::scan::kRight;
    case SDL_SCANCODE_KP_7: return pc::scan::kHome;
    case SDL_SCANCODE_KP_1: return pc::scan::kEnd;
    case SDL_SCANCODE_KP_9: return pc::scan::kPageUp;
    case SDL_SCANCODE_KP_3: return pc::scan::kPageDown;
    case SDL_SCANCODE_KP_0: return pc::scan::kInsert;
    case SDL_SCANCODE_KP_PERIOD: return pc::scan::kDelete;
    default: return -1;
  }
}

}  // namespace

bool SdlKeyMapping::SwitchesFullScreen(const SDL_Keysym& key) {
  if (key.sym == SDLK_F11) return true;
  return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

void SdlKeyMapping::KeyDown(const SDL_Keysym& key, std::vector<std::uint16_t>& words) {
  lastPressed_ = key.scancode;
  if (SwitchesFullScreen(key)) return;
  bool shift = (key.mod & KMOD_SHIFT) != 0;
  bool control = (key.mod & KMOD_CTRL) != 0;
  bool alt = (key.mod & KMOD_ALT) != 0;
  // Keys that type no text come from here; everything printable comes as text,
  // so no key is delivered twice.
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      words.push_back(pc::kKeyEnter);
      return;
    case SDLK_ESCAPE:
      words.push_back(pc::kKeyEscape);
      return;
    case SDLK_BACKSPACE:
      words.push_back(pc::kKeyBackspace);
      return;
    case SDLK_TAB:
      words.push_back(shift ? pc::kKeyShiftTab : pc::kKeyTab);
      return;
    default:
      break;
  }
  if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) {
    int index = static_cast<int>(key.sym - SDLK_F1);
    // F1..F10, then the same keys with Shift, Ctrl and Alt, as the BIOS numbers them.
    int first = alt ? pc::scan::kAltF1 : control ? pc::scan::kCtrlF1 : shift ? pc::scan::kShiftF1 : pc::scan::kF1;
    words.push_back(pc::ExtendedKeyWord(first + index));
    return;
  }
  if (int scanCode = NavigationScanCode(key); scanCode >= 0) {
    words.push_back(pc::ExtendedKeyWord(scanCode));
    return;
  }
  // Ctrl with a letter types a control character and no text.
  if (control && !alt && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    // Its key's own scan code even for Ctrl+H, Ctrl+I and Ctrl+M, which type
    // the characters of Backspace, Tab and Enter.
    int letter = static_cast<int>(key.sym - SDLK_a) + 'a';
    words.push_back(KeyWord(pc::kUsScanCode[letter - 0x20], letter & 0x1F));
  }
}

void SdlKeyMapping::Text(const char* utf8, std::vector<std::uint16_t>& words) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  const unsigned char* end = p + SDL_strlen(utf8);
  while (p < end) {
    char32_t codePoint = NextUtf8(p, end);
    if (codePoint >= 0x20 && codePoint < 0x7F) {
      const auto character = static_cast<unsigned char>(codePoint);
      int scanCode = KeypadScanCode(lastPressed_, static_cast<char>(character));
      words.push_back(scanCode >= 0 ? KeyWord(scanCode, character) : pc::KeyWordForCharacter(character));
      continue;
    }
    // A letter of another language that the PC set has (é, ü, °) arrives as
    // its PC code; the physical key is unknown, so the scan code is 0.
    int code = UnicodeToPcChar(codePoint);
    if (code >= 0x80) words.push_back(pc::KeyWordForCharacter(static_cast<unsigned char>(code)));
  }
  lastPressed_ = SDL_SCANCODE_UNKNOWN;
}

}  // namespace host
