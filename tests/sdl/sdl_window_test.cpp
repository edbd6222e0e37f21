// What only the SDL window does, under SDL's own dummy video driver (a window whose surface
// the test reads back) and disk audio driver (the speaker's samples written to a file): the
// window's size and least size, its title, the picture scaled into it in the right colours,
// the keyboard by physical key place, and the speaker's square wave, also after a silence
// long enough for the device to be held, and none with --mute.
//
// The machine may be loaded: the tests wait for what must come (a pixel, samples in the
// file), never for spans of real time, and give up only after PatienceSeconds.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/sdl/sdl_backend.h"
#include "support/square_wave.h"
#include "support/test_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double PatienceSeconds = 10;
constexpr int Red = 4, Blue = 1;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class SdlWindow : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    // SDL's own audio, even where a sound server answers.
    setenv("SNORVELS_AUDIO", "sdl", 1);
    setenv("SDL_DISKAUDIOFILE", audioFile_.c_str(), 1);
  }
  void TearDown() override { Close(); }

  // Opens the window; false (and the test skipped) when SDL's dummy driver is missing.
  bool Open(int scale, bool mute) {
    console::WindowSettings settings;
    settings.scale = scale;
    settings.mute = mute;
    backend_ = console::OpenSdlWindow(settings);
    if (!backend_) return false;
    console::UseBackend(backend_.get());
    console::SetGraphicsMode();
    return true;
  }
  // Closes the window and its speaker, which writes out the audio file.
  void Close() {
    console::UseBackend(nullptr);
    backend_.reset();
  }

  // The program's one window.
  static SDL_Window* Window() {
    for (Uint32 id = 1; id < 1000; ++id) {
      if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    }
    return nullptr;
  }

  // Polls the console until `done` holds; false after PatienceSeconds.
  static bool PollUntil(const std::function<bool()>& done) {
    for (const auto start = Clock::now(); SecondsSince(start) < PatienceSeconds;) {
      console::PollKey();
      if (done()) return true;
    }
    return false;
  }

  // The window surface's colour at a pixel, as 0xRRGGBB.
  static std::uint32_t ShownColour(int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(Window());
    if (surface == nullptr || x >= surface->w || y >= surface->h) return 0xFFFFFFFF;
    SDL_LockSurface(surface);
    Uint32 pixel = 0;
    std::memcpy(&pixel, static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch +
                            x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_UnlockSurface(surface);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return (static_cast<std::uint32_t>(r) << 16) | (g << 8) | b;
  }

  // The samples the speaker has written so far (mono 32-bit floats).
  std::vector<float> Samples() const {
    std::ifstream in(audioFile_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    // An empty file gives empty vectors, whose data() may be null: memcpy must not see them.
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
  }

  TestFolder folder_;
  std::string audioFile_ = folder_.File("speaker.raw");
  std::unique_ptr<console::Backend> backend_;
};

// SDL's dummy display is 1024 x 768: only scale 1 fits it.
TEST_F(SdlWindow, OpensNoSmallerThanThePictureWithItsNoteInTheTitle) {
  if (!Open(1, true)) GTEST_SKIP() << "SDL's dummy video driver is not available";
  SDL_Window* window = Window();
  ASSERT_NE(window, nullptr);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  SDL_GetWindowMinimumSize(window, &w, &h);
  EXPECT_EQ(w, 640) << "a smaller window would crop the picture";
  EXPECT_EQ(h, 480);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "SNORVELS 3 : The Long Chase");
  backend_->ShowInTitle("join code: K7MQ-2X9R-TB4W");
  EXPECT_STREQ(SDL_GetWindowTitle(window), "SNORVELS 3 : The Long Chase - join code: K7MQ-2X9R-TB4W");
}

// One pixel of the picture is scale x scale pixels of the window, in the palette's colours,
// centred in a window of another shape, at the largest whole scale that fits both ways.
TEST_F(SdlWindow, ShowsThePictureScaledInThePalettesColours) {
  if (!Open(1, true)) GTEST_SKIP() << "SDL's dummy video driver is not available";
  console::FillBox(0, 0, 0, 0, Blue);
  console::FillBox(10, 10, 10, 10, Red);
  ASSERT_TRUE(PollUntil([] { return ShownColour(10, 10) != 0; })) << "the picture never showed";
  EXPECT_EQ(ShownColour(0, 0), 0x0000AAu);
  EXPECT_EQ(ShownColour(10, 10), 0xAA0000u);
  EXPECT_EQ(ShownColour(11, 11), 0u);

  // Twice as large and 100 pixels wider: the picture at scale 2, 50 pixels from the left.
  SDL_SetWindowSize(Window(), 1380, 960);
  ASSERT_TRUE(PollUntil([] { return ShownColour(70, 20) != 0; })) << "the picture was not scaled to the window";
  const struct {
    int x, y;
    std::uint32_t colour;
  } cases[] = {
      {50, 0, 0x0000AA},  {51, 1, 0x0000AA},  {52, 2, 0},         {0, 0, 0},          {69, 19, 0},
      {70, 20, 0xAA0000}, {71, 20, 0xAA0000}, {70, 21, 0xAA0000}, {71, 21, 0xAA0000}, {72, 22, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownColour(c.x, c.y), c.colour) << "window pixel " << c.x << "," << c.y;
  }

  // A change drawn later goes out as a band of its own, scaled and placed as the whole was.
  console::FillBox(100, 30, 100, 30, Red);
  ASSERT_TRUE(PollUntil([] { return ShownColour(250, 60) != 0; })) << "the changed band was not shown in place";
  EXPECT_EQ(ShownColour(251, 61), 0xAA0000u);
  EXPECT_EQ(ShownColour(249, 60), 0u);
  EXPECT_EQ(ShownColour(252, 60), 0u);
  EXPECT_EQ(ShownColour(150, 60), 0u) << "the band's x was not scaled";

  // Wide and short: three pictures wide but not two high, so scale 1 and the picture whole,
  // centred both ways (640 pixels to each side, 60 above and below).
  SDL_SetWindowSize(Window(), 1920, 600);
  ASSERT_TRUE(PollUntil([] { return ShownColour(640, 60) == 0x0000AAu; })) << "the picture was not placed at scale 1";
  EXPECT_EQ(ShownColour(641, 61), 0u) << "not scale 1";
  EXPECT_EQ(ShownColour(650, 70), 0xAA0000u);
  EXPECT_EQ(ShownColour(740, 90), 0xAA0000u);
  console::FillBox(639, 479, 639, 479, Blue);
  ASSERT_TRUE(PollUntil([] { return ShownColour(1279, 539) != 0; })) << "the picture's last row or column is cropped";
  EXPECT_EQ(ShownColour(1279, 539), 0x0000AAu);
  EXPECT_EQ(ShownColour(1280, 540), 0u);
}

// Keys are read by their place on a US keyboard: letters with Shift and Caps Lock, the cursor
// block, the keypad with and without Num Lock, the keypad's Enter.
// A line of news shows over the picture in the window and goes again; the framebuffer, which
// is mirrored and shot, stays what the game drew.
TEST_F(SdlWindow, ShowsANoticeOverThePictureApartFromTheFramebuffer) {
  if (!Open(1, true)) GTEST_SKIP() << "SDL's dummy video driver is not available";
  console::FillBox(0, 0, 639, 479, Blue);
  ASSERT_TRUE(PollUntil([] { return ShownColour(320, 240) == 0x0000AAu; })) << "the picture never showed";
  backend_->ShowNotice("Speler 2 kwam niet terug");
  // The box's white edge at its corner and black inside, in the middle of the picture.
  const int left = (640 - (24 * 8 + 32)) / 2, top = (480 - 48) / 2;
  EXPECT_EQ(ShownColour(left, top), 0xFFFFFFu);
  EXPECT_EQ(ShownColour(left + 4, top + 4), 0u);
  EXPECT_EQ(ShownColour(left - 1, top), 0x0000AAu);
  EXPECT_EQ(console::PixelAt(left + 4, top + 4), Blue) << "the notice went into the framebuffer";
  backend_->ShowNotice("");
  EXPECT_EQ(ShownColour(left + 4, top + 4), 0x0000AAu) << "the notice stayed";
}

TEST_F(SdlWindow, TurnsKeyPressesIntoTheGamesKeys) {
  if (!Open(1, true)) GTEST_SKIP() << "SDL's dummy video driver is not available";
  using console::ExtendedKey;
  const struct {
    SDL_Scancode scancode;
    int modifiers;
    std::string key;
  } cases[] = {
      {SDL_SCANCODE_W, KMOD_NONE, "w"},
      {SDL_SCANCODE_W, KMOD_LSHIFT, "W"},
      {SDL_SCANCODE_W, KMOD_CAPS, "W"},
      {SDL_SCANCODE_W, KMOD_CAPS | KMOD_LSHIFT, "w"},
      {SDL_SCANCODE_GRAVE, KMOD_NONE, "`"},
      {SDL_SCANCODE_UP, KMOD_NONE, ExtendedKey(console::ScanUp)},
      {SDL_SCANCODE_DOWN, KMOD_NONE, ExtendedKey(console::ScanDown)},
      {SDL_SCANCODE_PAGEUP, KMOD_NONE, ExtendedKey(console::ScanPageUp)},
      {SDL_SCANCODE_INSERT, KMOD_NONE, ExtendedKey(console::ScanInsert)},
      {SDL_SCANCODE_RETURN, KMOD_NONE, std::string(1, console::KeyEnter)},
      {SDL_SCANCODE_KP_ENTER, KMOD_NONE, std::string(1, console::KeyEnter)},
      {SDL_SCANCODE_ESCAPE, KMOD_NONE, std::string(1, console::KeyEsc)},
      {SDL_SCANCODE_KP_8, KMOD_NONE, ExtendedKey(console::ScanUp)},
      {SDL_SCANCODE_KP_8, KMOD_NUM, "8"},
      {SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, ExtendedKey(console::ScanUp)},
      {SDL_SCANCODE_F1, KMOD_NONE, ExtendedKey(console::ScanOfFunctionKey(1))},
  };
  for (const auto& c : cases) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = c.scancode;
    event.key.keysym.mod = static_cast<Uint16>(c.modifiers);
    SDL_PushEvent(&event);
    std::string key;
    PollUntil([&] { return !(key = console::PollKey()).empty(); });
    EXPECT_EQ(key, c.key) << SDL_GetScancodeName(c.scancode) << " with modifiers " << c.modifiers;
  }
}

// Two tones with a silence between them long enough for the device to be held (a quarter of
// a second): the file holds both as square waves of the speaker's level.
TEST_F(SdlWindow, PlaysEachToneAsASquareWaveAlsoAfterASilence) {
  if (!Open(1, false)) GTEST_SKIP() << "SDL's dummy video driver is not available";
  const double ticks = 0.3 * console::TicksPerSecond;
  console::Tone(441, ticks);
  ASSERT_TRUE(PollUntil([&] { return HalfPeriodsNear(HalfPeriodsOf(Samples()), 441) >= 200; }))
      << "the first tone was not played whole";
  // A second of silence on the console's clock, polled as the game does.
  const double silentUntil = console::ClockSeconds() + 1;
  PollUntil([&] { return console::ClockSeconds() >= silentUntil; });
  console::Tone(882, ticks);
  ASSERT_TRUE(PollUntil([&] { return HalfPeriodsNear(HalfPeriodsOf(Samples()), 882) >= 450; }))
      << "the tone after the silence was not played whole";
  Close();
  const HalfPeriods runs = HalfPeriodsOf(Samples());
  for (float level : runs.levels) ASSERT_EQ(std::fabs(level), 0.12f) << "the speaker's level";
  // 0.3 s of each: 264.6 and 529.2 half periods, no more.
  EXPECT_LE(HalfPeriodsNear(runs, 441), 266);
  EXPECT_LE(HalfPeriodsNear(runs, 882), 531);
}

// The device takes its samples at its own pace, about real time for the disk driver: a tone
// of one second cannot be written out in much less (were the device opened for another
// layout than the samples are made for, they would go out faster, and sound lower). A loaded
// machine only makes it slower.
TEST_F(SdlWindow, ATonePlaysForItsLength) {
  if (!Open(1, false)) GTEST_SKIP() << "SDL's dummy video driver is not available";
  console::Tone(441, console::TicksPerSecond);
  ASSERT_TRUE(PollUntil([&] { return HalfPeriodsNear(HalfPeriodsOf(Samples()), 441) >= 1; }))
      << "the tone never started";
  const auto started = Clock::now();
  ASSERT_TRUE(PollUntil([&] { return HalfPeriodsNear(HalfPeriodsOf(Samples()), 441) >= 800; }))
      << "the tone was not played whole";
  EXPECT_GE(SecondsSince(started), 0.7) << "0.9 s of the tone went out in less than 0.7 s";
}

TEST_F(SdlWindow, PlaysNothingWhenMuted) {
  if (!Open(1, true)) GTEST_SKIP() << "SDL's dummy video driver is not available";
  console::Tone(441, 0.3 * console::TicksPerSecond);
  const double until = console::ClockSeconds() + 0.6;
  PollUntil([&] { return console::ClockSeconds() >= until; });
  Close();
  for (float sample : Samples()) ASSERT_EQ(sample, 0.0f) << "a muted window played a sample";
}

}  // namespace
