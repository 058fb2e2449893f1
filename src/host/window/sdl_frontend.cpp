#include "host/window/sdl_frontend.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "host/window/sdl_key_mapping.h"
#include "pc/devices/cga.h"

namespace host {
namespace {

constexpr int kSampleRate = 44100;             // samples per second
constexpr std::int16_t kSpeakerLevel = 2500;   // of 32767: the speaker is a background beep
constexpr double kHighestAudibleHertz = 20000;
constexpr std::uint32_t kLitColour = 0xFFFFFFFF;   // ARGB
constexpr std::uint32_t kDarkColour = 0xFF000000;  // ARGB

class SdlFrontend : public pc::Frontend {
 public:
  static std::unique_ptr<SdlFrontend> Open(const std::string& title, bool fullScreen);
  ~SdlFrontend() override;

  void Present(const std::vector<std::uint8_t>& pixels) override;
  void Speaker(bool on, double hertz) override;
  void PollInput(std::vector<std::uint16_t>& keys, bool& closeRequested) override;
  void WaitForInput(int milliseconds) override;
  void Wake() override;

 private:
  SdlFrontend() = default;
  bool OpenWindow(const std::string& title, bool fullScreen);
  void SwitchFullScreen();
  void OpenAudio();
  bool OnMainThread();
  void HandleEvent(const SDL_Event& event);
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
  SdlKeyMapping keyMapping_;
  // One wake-up event in the queue is enough, however many threads call Wake.
  std::atomic<bool> wakePosted_{false};

  // Written by the program, read by the audio thread: one value, so the pitch and
  // whether it sounds can never be seen half-changed. 0 is silence.
  std::atomic<double> speakerHertz_{0};
  double phase_ = 0;  // audio thread only: position in the wave's period, 0 to 1
};

std::unique_ptr<SdlFrontend> SdlFrontend::Open(const std::string& title, bool fullScreen) {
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
  if (!frontend->OpenWindow(title, fullScreen)) {
    std::fprintf(stderr, "terrix: no window: %s\n", SDL_GetError());
    return nullptr;  // the destructor closes what was opened
  }
  frontend->OpenAudio();
  return frontend;
}

bool SdlFrontend::OpenWindow(const std::string& title, bool fullScreen) {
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
                             height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                 (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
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

// ALSA reports each step of a failed search for a sound card on standard
// error, eight lines where one would do: its reports go nowhere, and the
// window says once that the speaker is silent. The library is the one SDL2
// was linked with; where it is not loaded, there is nothing to quieten.
void IgnoreAlsaReport(const char*, int, const char*, int, const char*, ...) {}

void QuietenAlsa() {
  using ErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
  void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (alsa == nullptr) return;
  auto setHandler = reinterpret_cast<int (*)(ErrorHandler)>(::dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler != nullptr) setHandler(&IgnoreAlsaReport);
  ::dlclose(alsa);
}

void ReportSilentSpeaker() { std::fprintf(stderr, "terrix: no sound device; the speaker is silent\n"); }

void SdlFrontend::OpenAudio() {
  // A machine without sound still runs the program, only silently.
  QuietenAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ReportSilentSpeaker();
    return;
  }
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
    ReportSilentSpeaker();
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

// The desktop's own resolution, not a mode change: the 4:3 picture is drawn
// between black bars by Redraw, as in a window of any shape.
void SdlFrontend::SwitchFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Redraw();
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

void SdlFrontend::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closePending_ = true;
      break;
    case SDL_KEYDOWN:
      // A held key repeats; full screen switches once a press.
      if (SdlKeyMapping::SwitchesFullScreen(event.key.keysym)) {
        if (event.key.repeat == 0) SwitchFullScreen();
        break;
      }
      keyMapping_.KeyDown(event.key.keysym, pendingKeys_);
      break;
    case SDL_TEXTINPUT:
      keyMapping_.Text(event.text.text, pendingKeys_);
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

}  // namespace host

extern "C" __attribute__((visibility("default"))) pc::Frontend* TerrixOpenWindow(const char* title, int fullScreen) {
  return host::SdlFrontend::Open(title, fullScreen != 0).release();
}
