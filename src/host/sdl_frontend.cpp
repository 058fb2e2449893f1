#include "host/sdl_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "host/cp437.h"
#include "pc/cga.h"

namespace host {
namespace {

constexpr int kSampleRate = 44100;             // samples per second
constexpr std::int16_t kSpeakerLevel = 2500;   // of 32767: the speaker is a background beep
constexpr double kHighestAudibleHertz = 20000;
constexpr std::uint32_t kLitColour = 0xFFFFFFFF;   // ARGB
constexpr std::uint32_t kDarkColour = 0xFF000000;  // ARGB

// BIOS key words: scan code in the high byte, character in the low byte.
constexpr std::uint16_t KeyWord(int scanCode, int character) {
  return static_cast<std::uint16_t>((scanCode << 8) | (character & 0xFF));
}

// Scan codes of the US layout for the printable ASCII characters (0x20 to 0x7E),
// shifted characters sharing the code of their key.
constexpr std::uint8_t kUsScanCode[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

// The keypad's own scan codes, for the characters it types with Num Lock on.
int KeypadScanCode(SDL_Scancode key, char character) {
  struct Pad {
    SDL_Scancode key;
    char character;
    int scanCode;
  };
  static constexpr Pad kPads[] = {
      {SDL_SCANCODE_KP_7, '7', 0x47}, {SDL_SCANCODE_KP_8, '8', 0x48},
      {SDL_SCANCODE_KP_9, '9', 0x49}, {SDL_SCANCODE_KP_MINUS, '-', 0x4A},
      {SDL_SCANCODE_KP_4, '4', 0x4B}, {SDL_SCANCODE_KP_5, '5', 0x4C},
      {SDL_SCANCODE_KP_6, '6', 0x4D}, {SDL_SCANCODE_KP_PLUS, '+', 0x4E},
      {SDL_SCANCODE_KP_1, '1', 0x4F}, {SDL_SCANCODE_KP_2, '2', 0x50},
      {SDL_SCANCODE_KP_3, '3', 0x51}, {SDL_SCANCODE_KP_0, '0', 0x52},
      {SDL_SCANCODE_KP_PERIOD, '.', 0x53}, {SDL_SCANCODE_KP_MULTIPLY, '*', 0x37},
      {SDL_SCANCODE_KP_DIVIDE, '/', 0x35},
  };
  for (const Pad& pad : kPads) {
    if (pad.key == key && pad.character == character) return pad.scanCode;
  }
  return -1;
}

// The editing block and the keypad without Num Lock: extended keys, character 0.
int NavigationScanCode(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_UP: return 0x48;
    case SDLK_DOWN: return 0x50;
    case SDLK_LEFT: return 0x4B;
    case SDLK_RIGHT: return 0x4D;
    case SDLK_HOME: return 0x47;
    case SDLK_END: return 0x4F;
    case SDLK_PAGEUP: return 0x49;
    case SDLK_PAGEDOWN: return 0x51;
    case SDLK_INSERT: return 0x52;
    case SDLK_DELETE: return 0x53;
    default: break;
  }
  if (key.mod & KMOD_NUM) return -1;  // the keypad types digits instead
  switch (key.scancode) {
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    default: return -1;
  }
}

class SdlFrontend : public pc::Frontend {
 public:
  static std::unique_ptr<SdlFrontend> Open(const std::string& title);
  ~SdlFrontend() override;

  void Present(const std::vector<std::uint8_t>& pixels) override;
  void Speaker(bool on, double hertz) override;
  void PollInput(std::vector<std::uint16_t>& keys, bool& closeRequested) override;
  void WaitForInput(int milliseconds) override;
  void Wake() override;

 private:
  SdlFrontend() = default;
  bool OpenWindow(const std::string& title);
  void OpenAudio();
  bool OnMainThread();
  void HandleEvent(const SDL_Event& event);
  void HandleKeyDown(const SDL_Keysym& key);
  void HandleText(const char* utf8);
  void Redraw();
  static void FillAudio(void* self, Uint8* stream, int length);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_AudioDeviceID audio_ = 0;
  Uint32 wakeEventType_ = 0;
  std::thread::id mainThread_;
  bool warnedThread_ = false;

  std::vector<std::uint16_t> pendingKeys_;
  bool closePending_ = false;
  // Remembered from the key press so that the text it types gets the keypad's scan code.
  SDL_Scancode lastPressed_ = SDL_SCANCODE_UNKNOWN;
  // One wake-up event in the queue is enough, however many threads call Wake.
  std::atomic<bool> wakePosted_{false};

  // Written by the program, read by the audio thread: one value, so the pitch and
  // whether it sounds can never be seen half-changed. 0 is silence.
  std::atomic<double> speakerHertz_{0};
  double phase_ = 0;  // audio thread only: position in the wave's period, 0 to 1
};

std::unique_ptr<SdlFrontend> SdlFrontend::Open(const std::string& title) {
  // Without a display server SDL would try the console or an off-screen driver;
  // those are for whoever asks for them by name.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
      std::getenv("SDL_VIDEODRIVER") == nullptr) {
    return nullptr;
  }
  // Ctrl+C in the terminal should stop the program as usual, not become a
  // close request that a busy program might not see.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "terrix: no window: %s\n", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlFrontend> frontend(new SdlFrontend());
  frontend->mainThread_ = std::this_thread::get_id();
  if (!frontend->OpenWindow(title)) {
    std::fprintf(stderr, "terrix: no window: %s\n", SDL_GetError());
    return nullptr;  // the destructor closes what was opened
  }
  frontend->OpenAudio();
  return frontend;
}

bool SdlFrontend::OpenWindow(const std::string& title) {
  // Twice the width and 4.8 times the height: 640x200 at 4:3. A smaller desktop
  // gets the largest 4:3 window that fits.
  int width = 1280;
  int height = 960;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (width > 640 && (width > usable.w || height > usable.h - 40)) {
      width -= 160;
      height -= 120;
    }
  }
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) return false;
  SDL_SetWindowMinimumSize(window_, 320, 240);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) return false;
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               pc::kScreenWidth, pc::kScreenHeight);
  if (texture_ == nullptr) return false;
  // Blurred pixels would make the map and the 8x8 text hard to read.
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  wakeEventType_ = SDL_RegisterEvents(1);
  if (wakeEventType_ == static_cast<Uint32>(-1)) wakeEventType_ = SDL_USEREVENT;
  SDL_StartTextInput();
  // Start from a dark screen rather than whatever the window held.
  std::vector<std::uint8_t> dark(static_cast<std::size_t>(pc::kScreenWidth) * pc::kScreenHeight, 0);
  Present(dark);
  return true;
}

void SdlFrontend::OpenAudio() {
  // A machine without sound still runs the program, only silently.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 512;  // about 12 ms, short enough for one-tick notes
  wanted.callback = &SdlFrontend::FillAudio;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (audio_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_PauseAudioDevice(audio_, 0);
}

SdlFrontend::~SdlFrontend() {
  if (audio_ != 0) SDL_CloseAudioDevice(audio_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool SdlFrontend::OnMainThread() {
  if (std::this_thread::get_id() == mainThread_) return true;
  if (!warnedThread_) {
    warnedThread_ = true;
    std::fprintf(stderr, "terrix: window used from a second thread; ignored\n");
  }
  return false;
}

void SdlFrontend::Present(const std::vector<std::uint8_t>& pixels) {
  if (!OnMainThread()) return;
  if (pixels.size() != static_cast<std::size_t>(pc::kScreenWidth) * pc::kScreenHeight) return;
  void* target = nullptr;
  int pitch = 0;  // bytes per texture row
  if (SDL_LockTexture(texture_, nullptr, &target, &pitch) != 0) return;
  for (int y = 0; y < pc::kScreenHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target) + y * pitch);
    const std::uint8_t* source = &pixels[static_cast<std::size_t>(y) * pc::kScreenWidth];
    for (int x = 0; x < pc::kScreenWidth; ++x) row[x] = source[x] ? kLitColour : kDarkColour;
  }
  SDL_UnlockTexture(texture_);
  Redraw();
}

void SdlFrontend::Redraw() {
  int outputWidth = 0;
  int outputHeight = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0) return;
  // The largest 4:3 area that fits, centred, with black bars on the other sides.
  SDL_Rect area{0, 0, outputWidth, outputHeight};
  if (outputWidth * 3 > outputHeight * 4) {
    area.w = outputHeight * 4 / 3;
    area.x = (outputWidth - area.w) / 2;
  } else {
    area.h = outputWidth * 3 / 4;
    area.y = (outputHeight - area.h) / 2;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &area);
  SDL_RenderPresent(renderer_);
}

void SdlFrontend::Speaker(bool on, double hertz) {
  speakerHertz_.store(on && hertz > 0 && hertz <= kHighestAudibleHertz ? hertz : 0.0);
}

void SdlFrontend::FillAudio(void* self, Uint8* stream, int length) {
  auto* frontend = static_cast<SdlFrontend*>(self);
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  int count = length / static_cast<int>(sizeof(std::int16_t));
  double hertz = frontend->speakerHertz_.load();
  if (hertz <= 0) {
    frontend->phase_ = 0;
    std::fill(samples, samples + count, 0);
    return;
  }
  double step = hertz / kSampleRate;  // periods per sample
  double phase = frontend->phase_;
  for (int i = 0; i < count; ++i) {
    samples[i] = phase < 0.5 ? kSpeakerLevel : static_cast<std::int16_t>(-kSpeakerLevel);
    phase += step;
    phase -= std::floor(phase);
  }
  frontend->phase_ = phase;
}

void SdlFrontend::HandleKeyDown(const SDL_Keysym& key) {
  lastPressed_ = key.scancode;
  bool shift = (key.mod & KMOD_SHIFT) != 0;
  bool control = (key.mod & KMOD_CTRL) != 0;
  bool alt = (key.mod & KMOD_ALT) != 0;
  // Keys that type no text come from here; everything printable comes as text,
  // so no key is delivered twice.
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      pendingKeys_.push_back(KeyWord(0x1C, 0x0D));
      return;
    case SDLK_ESCAPE:
      pendingKeys_.push_back(KeyWord(0x01, 0x1B));
      return;
    case SDLK_BACKSPACE:
      pendingKeys_.push_back(KeyWord(0x0E, 0x08));
      return;
    case SDLK_TAB:
      pendingKeys_.push_back(shift ? KeyWord(0x0F, 0x00) : KeyWord(0x0F, 0x09));
      return;
    default:
      break;
  }
  if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) {
    int index = static_cast<int>(key.sym - SDLK_F1);
    // F1..F10, then the same keys with Shift, Ctrl and Alt, as the BIOS numbers them.
    int scanCode = alt ? 0x68 + index : control ? 0x5E + index : shift ? 0x54 + index : 0x3B + index;
    pendingKeys_.push_back(KeyWord(scanCode, 0));
    return;
  }
  if (int scanCode = NavigationScanCode(key); scanCode >= 0) {
    pendingKeys_.push_back(KeyWord(scanCode, 0));
    return;
  }
  // Ctrl with a letter types a control character and no text.
  if (control && !alt && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    int letter = static_cast<int>(key.sym - SDLK_a) + 'a';
    pendingKeys_.push_back(KeyWord(kUsScanCode[letter - 0x20], letter & 0x1F));
  }
}

void SdlFrontend::HandleText(const char* utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  const unsigned char* end = p + SDL_strlen(utf8);
  while (p < end) {
    char32_t codePoint = NextUtf8(p, end);
    if (codePoint >= 0x20 && codePoint < 0x7F) {
      int scanCode = KeypadScanCode(lastPressed_, static_cast<char>(codePoint));
      if (scanCode < 0) scanCode = kUsScanCode[codePoint - 0x20];
      pendingKeys_.push_back(KeyWord(scanCode, static_cast<int>(codePoint)));
      continue;
    }
    // A letter of another language that the PC set has (é, ü, °) arrives as
    // its PC code; the physical key is unknown, so the scan code is 0.
    int code = UnicodeToPcChar(codePoint);
    if (code >= 0x80) pendingKeys_.push_back(KeyWord(0, code));
  }
  lastPressed_ = SDL_SCANCODE_UNKNOWN;
}

void SdlFrontend::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closePending_ = true;
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key.keysym);
      break;
    case SDL_TEXTINPUT:
      HandleText(event.text.text);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Redraw();
      }
      break;
    default:
      if (event.type == wakeEventType_) wakePosted_.store(false);
      break;
  }
}

void SdlFrontend::PollInput(std::vector<std::uint16_t>& keys, bool& closeRequested) {
  keys.clear();
  closeRequested = false;
  if (!OnMainThread()) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  keys.swap(pendingKeys_);
  closeRequested = closePending_;
  closePending_ = false;
}

void SdlFrontend::WaitForInput(int milliseconds) {
  if (!OnMainThread()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(milliseconds, 0)));
    return;
  }
  if (!pendingKeys_.empty() || closePending_) return;
  SDL_Event event;
  // A negative time-out would mean "forever" to SDL.
  if (SDL_WaitEventTimeout(&event, std::max(milliseconds, 0)) == 1) HandleEvent(event);
}

void SdlFrontend::Wake() {
  if (wakePosted_.exchange(true)) return;
  SDL_Event event{};
  event.type = wakeEventType_;
  if (SDL_PushEvent(&event) != 1) wakePosted_.store(false);
}

}  // namespace

std::unique_ptr<pc::Frontend> MakeSdlFrontend(const std::string& title) {
  return SdlFrontend::Open(title);
}

}  // namespace host
