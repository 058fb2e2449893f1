// A key typed in the window and the same key written in a key script reach the
// program as the same BIOS key word.
#include <gtest/gtest.h>

#include "host/automation/key_script.h"
#include "pc/bios/bios_keys.h"

#ifdef TERRIX_WITH_SDL
#include "host/window/sdl_key_mapping.h"
#endif

namespace {

#ifdef TERRIX_WITH_SDL

// One key press as SDL reports it, in a key event and perhaps a text event, beside its spelling in
// a key script.
struct TypedKey {
  SDL_Scancode scancode;
  SDL_Keycode sym;
  Uint16 mod;
  const char* text;    // what SDL reports the press typed, or nullptr
  const char* script;  // the same key in a key script
};

SDL_Keysym KeysymOf(const TypedKey& typed) {
  // Value-initialised, so the field not filled in below is zero.
  SDL_Keysym key{};
  key.scancode = typed.scancode;
  key.sym = typed.sym;
  key.mod = typed.mod;
  return key;
}

// Follows SDL's order, the key press first and then the text it typed. Both append to the same
// list, so a key translated in both steps shows up as two words. The mapping is new for each
// press, so no state carries over.
std::vector<std::uint16_t> InWindow(const TypedKey& typed) {
  host::SdlKeyMapping mapping;
  std::vector<std::uint16_t> words;
  mapping.KeyDown(KeysymOf(typed), words);
  if (typed.text != nullptr) mapping.Text(typed.text, words);
  return words;
}

std::vector<std::uint16_t> InScript(const std::string& script) {
  std::vector<host::KeyScript::Key> keys;
  std::string error;
  // EXPECT, because ASSERT returns without a value and does not compile in a function that returns
  // one.
  EXPECT_TRUE(host::KeyScript::Parse(script, keys, error)) << error;
  std::vector<std::uint16_t> words;
  for (const auto& key : keys) words.push_back(key.word);
  return words;
}

TEST(WindowAndScriptKeys, GiveTheSameWord) {
  // In a script, \0 and a letter stand for a key without a character, the letter's code being the
  // scan code: \0H is 0x48, the word 0x4800. The degree sign is C2 B0 in SDL's UTF-8 text but F8
  // in the PC's character set.
  const TypedKey cases[] = {
      {SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LSHIFT, "+", "+"},
      {SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE, "-", "-"},
      {SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "a", "a"},
      {SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, "A", "A"},
      {SDL_SCANCODE_4, SDLK_4, KMOD_NONE, "4", "4"},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, " ", " "},
      {SDL_SCANCODE_COMMA, SDLK_COMMA, KMOD_LSHIFT, "<", "<"},
      {SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, KMOD_NONE, "\\", "\\\\"},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, nullptr, "\\r"},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, nullptr, "\\e"},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, nullptr, "\\b"},
      {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, nullptr, "\\0H"},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, nullptr, "\\0K"},
      {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, nullptr, "\\0Q"},
      {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, nullptr, "\\x03"},
      {SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, KMOD_NONE, "\xC2\xB0", "\\xF8"},  // the degree sign
  };
  for (const TypedKey& c : cases) {
    const std::vector<std::uint16_t> window = InWindow(c);
    // Two words would mean that the key event and the text both counted, none that the key was
    // lost.
    ASSERT_EQ(window.size(), 1u) << c.script;
    EXPECT_EQ(window, InScript(c.script)) << c.script;
  }
}

// Alt+Enter and F11 switch the window to full screen and back: the program
// never sees them, while Enter alone and the other function keys stay its own.
TEST(WindowKeys, FullScreenKeysBelongToTheWindow) {
  const TypedKey switching[] = {
      {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, nullptr, ""},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT, nullptr, ""},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_LALT, nullptr, ""},
      {SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, nullptr, ""},
      {SDL_SCANCODE_F11, SDLK_F11, KMOD_LSHIFT, nullptr, ""},
  };
  for (const TypedKey& c : switching) {
    EXPECT_TRUE(host::SdlKeyMapping::SwitchesFullScreen(KeysymOf(c))) << c.sym << " mod " << c.mod;
    // InWindow does not ask SwitchesFullScreen, so the mapping has to drop these keys by itself.
    EXPECT_TRUE(InWindow(c).empty()) << c.sym << " mod " << c.mod;
  }
  // Ctrl+Enter is expected to give the same word as Enter alone. For F10, D is 0x44, its scan
  // code.
  const TypedKey own[] = {
      {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, nullptr, "\\r"},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, nullptr, "\\r"},
      {SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, nullptr, "\\0D"},
  };
  for (const TypedKey& c : own) {
    EXPECT_FALSE(host::SdlKeyMapping::SwitchesFullScreen(KeysymOf(c))) << c.script;
    EXPECT_EQ(InWindow(c), InScript(c.script)) << c.script;
  }
}

TEST(WindowKeys, TheKeypadKeepsItsOwnScanCodes) {
  const TypedKey plus{SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NUM, "+", "+"};
  // The expected word is built from the keypad's scan code, as the script's "+" means the key in
  // the main block, 0x0D2B.
  EXPECT_EQ(InWindow(plus), std::vector<std::uint16_t>{pc::KeyWord(pc::scan::kKeypadPlus, '+')});
  // Without Num Lock the keypad's 8 is the Up key and types no text.
  const TypedKey up{SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, nullptr, ""};
  EXPECT_EQ(InWindow(up), std::vector<std::uint16_t>{pc::kKeyUp});
}

#endif

// The table's words are those of a PC keyboard with the US layout.
TEST(BiosKeys, WordsOfAPcKeyboard) {
  // The high byte is the scan code and the low byte the character: 'a' and 'A' share 0x1E, and 3
  // is Ctrl+C on the C key, 0x2E. 0xF8 has no key of its own, so its scan code is 0.
  const struct {
    unsigned char character;
    std::uint16_t word;
  } cases[] = {
      {'+', 0x0D2B}, {'=', 0x0D3D}, {'a', 0x1E61}, {'A', 0x1E41}, {'4', 0x0534}, {' ', 0x3920},
      {13, 0x1C0D},  {27, 0x011B},  {8, 0x0E08},   {9, 0x0F09},   {3, 0x2E03},   {0xF8, 0x00F8},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::KeyWordForCharacter(c.character), c.word) << int(c.character);
  EXPECT_EQ(pc::kKeyUp, 0x4800);
  EXPECT_EQ(pc::kKeyPageDown, 0x5100);
}

}  // namespace
