// Gamepads on the SDL window, with SDL's virtual controllers under the dummy video driver:
// controllers plugged in and pulled out while the program runs, their buttons and stick
// arriving as their player's keys, the rumble, and a game played from a pad alone.
//
// These tests run on a machine that may be loaded: any poll can come late by a second. So
// they wait for what SDL shows the console has taken in, not for spans of real time, and
// they bound timings on the console's clock from readings taken before the pad acts.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/gamepad.h"
#include "console/key_codes.h"
#include "console/sdl/sdl_backend.h"
#include "game/game_loop.h"
#include "game/play_state.h"
#include "game/player_actions.h"
#include "game/play_world.h"
#include "support/headless.h"
#include "world/item_ids.h"
#include "world/world.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a test waits for what must come. Only a broken program takes so long.
constexpr double PatienceSeconds = 10;

// A controller as SDL's virtual joystick API makes one: every button and axis of SDL's
// standard controller, so SDL maps it like a real pad; it notes the rumbles asked of it.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Virtual pad";
    desc.userdata = this;
    desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
      if (low != 0 || high != 0) ++static_cast<VirtualPad*>(self)->rumbles;
      return 0;
    };
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return;
    joystick_ = SDL_JoystickOpen(index);
    if (joystick_ != nullptr) id_ = SDL_JoystickInstanceID(joystick_);
  }
  ~VirtualPad() { Detach(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool attached() const { return joystick_ != nullptr; }
  // The controller the console opened for the pad; null until it has taken the pad in.
  SDL_GameController* Controller() const { return SDL_GameControllerFromInstanceID(id_); }
  // What SDL has read from the pad by now. A key poll hands the console every event of the
  // readings SDL makes in it, so once a poll has shown a change here, the console has it.
  bool Shows(SDL_GameControllerButton button, bool down) const {
    return Controller() != nullptr && (SDL_GameControllerGetButton(Controller(), button) == 1) == down;
  }
  bool ShowsStick(Sint16 x, Sint16 y) const {
    return Controller() != nullptr && SDL_GameControllerGetAxis(Controller(), SDL_CONTROLLER_AXIS_LEFTX) == x &&
           SDL_GameControllerGetAxis(Controller(), SDL_CONTROLLER_AXIS_LEFTY) == y;
  }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void Stick(Sint16 x, Sint16 y) {
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, y);
  }
  // Pulls the pad out. Device indices shift as pads come and go; the instance stays.
  void Detach() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
      if (SDL_JoystickGetDeviceInstanceID(index) == id_) SDL_JoystickDetachVirtual(index);
    }
  }

  int rumbles = 0;

 private:
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
};

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The next key, or "" when none comes within `seconds` (a short span, for a key that must
// not come, finds nothing on a loaded machine too).
std::string NextKey(double seconds = PatienceSeconds) {
  for (const auto start = Clock::now(); SecondsSince(start) < seconds;) {
    std::string key = console::PollKey();
    if (!key.empty()) return key;
  }
  return "";
}

// Polls until `taken` holds after a poll, then until the keyboard buffer is empty: every key
// typed meanwhile. A key typed for an event comes out at the poll after the one that took it.
std::vector<std::string> KeysUntil(const std::function<bool()>& taken, const char* what) {
  std::vector<std::string> keys;
  bool done = false;
  for (const auto start = Clock::now(); !done && SecondsSince(start) < PatienceSeconds;) {
    std::string key = console::PollKey();
    if (!key.empty()) keys.push_back(std::move(key));
    done = taken();
  }
  EXPECT_TRUE(done) << "the console never took in " << what;
  for (std::string key = console::PollKey(); !key.empty(); key = console::PollKey()) keys.push_back(std::move(key));
  return keys;
}

// A key table whose pads type the game's keys, on the SDL window under the dummy drivers.
class SdlPads : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy window never has the focus, without which SDL keeps pads to itself.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    Open(2);
    if (!window_) GTEST_SKIP() << "SDL's dummy video driver is not available";
  }
  void TearDown() override {
    pads_.clear();
    console::UseBackend(nullptr);
    window_.reset();
  }

  // Opens the window afresh, its first pad playing this player.
  void Open(int firstPadPlayer) {
    TearDown();
    console::WindowSettings settings;
    settings.scale = 1;
    settings.mute = true;
    settings.firstPadPlayer = firstPadPlayer;
    window_ = console::OpenSdlWindow(settings);
    if (!window_) return;
    console::UseBackend(window_.get());
    console::SetGraphicsMode();
    console::SetGameKeys(KeyTableAsData());
    console::SetPadMode(console::PadMode::Play);
  }

  // Plugs a pad in and waits for the console to take it in.
  VirtualPad& PlugIn() {
    pads_.push_back(std::make_unique<VirtualPad>());
    VirtualPad& pad = *pads_.back();
    EXPECT_TRUE(pad.attached()) << SDL_GetError();
    KeysUntil([&] { return pad.Controller() != nullptr; }, "the pad plugged in");
    return pad;
  }

  // A press and release, each waited for; the key it typed, "" for none.
  static std::string Tap(VirtualPad& pad, SDL_GameControllerButton button) {
    pad.Button(button, true);
    std::vector<std::string> keys = KeysUntil([&] { return pad.Shows(button, true); }, "the press");
    pad.Button(button, false);
    const std::vector<std::string> late = KeysUntil([&] { return pad.Shows(button, false); }, "the release");
    keys.insert(keys.end(), late.begin(), late.end());  // a held direction's repeats, on a slow poll
    return keys.empty() ? "" : keys.front();
  }

  std::unique_ptr<console::Backend> window_;

 private:
  std::vector<std::unique_ptr<VirtualPad>> pads_;
};

using console::ExtendedKey;

}  // namespace

TEST_F(SdlPads, TheFirstPadTypesPlayerTwosKeys) {
  VirtualPad& pad = PlugIn();
  struct Case {
    SDL_GameControllerButton button;
    std::string key;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, ExtendedKey(console::ScanUp)},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, ExtendedKey(console::ScanDown)},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, ExtendedKey(console::ScanLeft)},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, ExtendedKey(console::ScanRight)},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, ExtendedKey(console::ScanPageUp)},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ExtendedKey(console::ScanPageDown)},
      {SDL_CONTROLLER_BUTTON_A, std::string(1, console::KeyEnter)},
      {SDL_CONTROLLER_BUTTON_X, ExtendedKey(console::ScanInsert)},
      {SDL_CONTROLLER_BUTTON_B, ExtendedKey(console::ScanDelete)},
      {SDL_CONTROLLER_BUTTON_Y, ""},
      {SDL_CONTROLLER_BUTTON_START, ""},
      {SDL_CONTROLLER_BUTTON_BACK, ""},
      {SDL_CONTROLLER_BUTTON_GUIDE, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Tap(pad, c.button), c.key) << "button " << c.button;
}

TEST_F(SdlPads, TheStickHasADeadZoneAndRepeatsAHeldDirection) {
  VirtualPad& pad = PlugIn();
  pad.Stick(6000, -6000);  // a resting thumb
  EXPECT_TRUE(KeysUntil([&] { return pad.ShowsStick(6000, -6000); }, "the resting thumb").empty());

  // Held for at least 0.75 s on the console's clock, and until it has repeated once.
  const double movedBy = console::ClockSeconds();
  pad.Stick(30000, 2000);
  std::vector<std::string> held;
  double secondKeyAfter = 0, heldFor = 0;
  for (const auto start = Clock::now(); (held.size() < 2 || heldFor < 0.75) && SecondsSince(start) < PatienceSeconds;) {
    std::string key = console::PollKey();
    heldFor = console::ClockSeconds() - movedBy;
    if (key.empty()) continue;
    held.push_back(std::move(key));
    if (held.size() == 2) secondKeyAfter = heldFor;
  }
  pad.Stick(0, 0);
  ASSERT_GE(held.size(), 2u) << "pressed at once, then repeated";
  EXPECT_GE(secondKeyAfter, console::PadRepeatDelay) << "the first repeat waits for the delay";
  // The k-th repeat is due no sooner than the delay and k - 1 intervals after the move.
  const double repeatsDue = std::floor((heldFor - console::PadRepeatDelay) / console::PadRepeatInterval + 1e-6) + 1;
  EXPECT_LE(static_cast<double>(held.size()), 1 + repeatsDue) << "no faster than the repeat rate in " << heldFor << " s";
  for (const std::string& key : held) EXPECT_EQ(key, ExtendedKey(console::ScanRight));
  for (const std::string& key : KeysUntil([&] { return pad.ShowsStick(0, 0); }, "the centred stick")) {
    EXPECT_EQ(key, ExtendedKey(console::ScanRight)) << "a repeat typed before the stick was centred";
  }
  EXPECT_EQ(NextKey(0.6), "") << "a centred stick stops repeating";
  pad.Stick(0, -32768);
  EXPECT_EQ(NextKey(), ExtendedKey(console::ScanUp));
}

TEST_F(SdlPads, TheSecondPadPlaysPlayerOneAndTheFlagSwapsThem) {
  for (const int firstPadPlayer : {2, 1}) {
    Open(firstPadPlayer);
    ASSERT_TRUE(window_);
    VirtualPad& first = PlugIn();
    VirtualPad& second = PlugIn();
    const std::string player1Take = "S", player2Take = "\r";
    EXPECT_EQ(Tap(first, SDL_CONTROLLER_BUTTON_A), firstPadPlayer == 2 ? player2Take : player1Take);
    EXPECT_EQ(Tap(second, SDL_CONTROLLER_BUTTON_A), firstPadPlayer == 2 ? player1Take : player2Take);
  }
}

TEST_F(SdlPads, BackHeldASecondIsEscapeOnTheConsoleClockATapIsNothing) {
  VirtualPad& pad = PlugIn();
  EXPECT_EQ(Tap(pad, SDL_CONTROLLER_BUTTON_BACK), "");
  // Read before the press, so however late the console takes it, the hold is no shorter.
  const double pressedBy = console::ClockSeconds();
  pad.Button(SDL_CONTROLLER_BUTTON_BACK, true);
  const std::string key = NextKey();
  const double typed = console::ClockSeconds();
  EXPECT_EQ(key, "\x1b");
  EXPECT_GE(typed - pressedBy, console::PadHoldSeconds - 1e-6);
  EXPECT_EQ(NextKey(0.5), "") << "one escape per hold";
  pad.Button(SDL_CONTROLLER_BUTTON_BACK, false);
}

TEST_F(SdlPads, OnTheWaitsAnyButtonIsAKeyOnTheOptionsStartIsEnter) {
  VirtualPad& pad = PlugIn();
  console::SetPadMode(console::PadMode::Wait);
  EXPECT_EQ(Tap(pad, SDL_CONTROLLER_BUTTON_Y), " ");
  EXPECT_EQ(Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT), " ");
  console::SetPadMode(console::PadMode::Menu);
  EXPECT_EQ(Tap(pad, SDL_CONTROLLER_BUTTON_A), "");
  EXPECT_EQ(Tap(pad, SDL_CONTROLLER_BUTTON_START), "\r");
}

TEST_F(SdlPads, ARumbleGoesToThePadOfThePlayerWhoLostLives) {
  VirtualPad& player2 = PlugIn();
  VirtualPad& player1 = PlugIn();
  console::RumblePad(1);  // SDL hands a virtual pad its rumble in the call
  EXPECT_EQ(player1.rumbles, 1);
  EXPECT_EQ(player2.rumbles, 0);
}

namespace {

// Runs passes of the game loop until the condition holds (false when it never does).
bool PassUntil(const std::function<bool()>& condition) {
  for (const auto start = Clock::now(); SecondsSince(start) < PatienceSeconds;) {
    if (!RunGamePass()) return false;
    if (condition()) return true;
  }
  return false;
}

}  // namespace

TEST_F(SdlPads, PlayerTwoPlaysFromThePadAloneAndAPadPulledOutMidGameChangesNothingElse) {
  LoadGamePictures();
  EmptyWorld();
  // Player 2 stands on floor 2 with a stairwell up, a torch lies in the room to the west.
  Room(At(5, 5, 2), OpenWest | StairsUp);
  Room(At(4, 5, 2), OpenEast);
  Room(At(5, 5, 3), OpenNorth);
  ItemCell(At(4, 5, 2)) = Fakkel;
  world.players[2].position = At(5, 5, 2);
  // The loop rests until its next timed event; a Tip step in a building without Tips wakes
  // it often and changes nothing.
  world.options.tipStepSeconds = 0.05f;
  Room(At(1, 1, 3), OpenEast);
  Room(At(2, 1, 3), OpenWest);
  StartGame();

  VirtualPad& pad2 = PlugIn();
  VirtualPad& pad1 = PlugIn();
  const Player& blanko = world.players[2];
  const PlayerStatus& blankoPlay = play.status[2];

  pad2.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_TRUE(PassUntil([&] { return blanko.position == At(4, 5, 2); })) << "walks west";
  pad2.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  pad2.Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(PassUntil([&] { return blanko.inventory[1] == Fakkel; })) << "takes the torch";
  pad2.Button(SDL_CONTROLLER_BUTTON_A, false);
  pad2.Stick(32767, 0);
  EXPECT_TRUE(PassUntil([&] { return blanko.position == At(5, 5, 2); })) << "walks east by the stick";
  pad2.Stick(0, 0);
  pad2.Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  EXPECT_TRUE(PassUntil([&] { return blanko.position == At(5, 5, 3); })) << "climbs a floor";
  pad2.Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  pad2.Button(SDL_CONTROLLER_BUTTON_X, true);
  EXPECT_TRUE(PassUntil([&] { return blankoPlay.inventoryMode; })) << "opens the inventory";
  pad2.Button(SDL_CONTROLLER_BUTTON_X, false);
  pad2.Button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_TRUE(PassUntil([&] { return blanko.torchLit; })) << "lights the torch";
  pad2.Button(SDL_CONTROLLER_BUTTON_B, false);

  // Player 1's pad walks player 1; then player 2's pad is pulled out mid-game.
  pad1.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  EXPECT_TRUE(PassUntil([&] { return world.players[1].position == At(2, 1, 3); }));
  pad1.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  // Pulled out with Back held, and the hold's second over before the console looks again:
  // the removal and the due escape reach it at one poll, and the game goes on. Should the
  // machine stall for the whole second before the pull, the escape was rightly typed; the
  // pull is then tried again with another pad.
  const Player before = blanko;
  const PlayerStatus statusBefore = blankoPlay;
  bool pulledInTime = false;
  for (int attempt = 1; attempt <= 3 && !pulledInTime; ++attempt) {
    VirtualPad& pad = attempt == 1 ? pad2 : PlugIn();
    const double pressedBy = console::ClockSeconds();
    pad.Button(SDL_CONTROLLER_BUTTON_BACK, true);
    ASSERT_TRUE(PassUntil([&] { return pad.Shows(SDL_CONTROLLER_BUTTON_BACK, true); })) << "Back is held";
    const double takenBy = console::ClockSeconds();
    pulledInTime = takenBy - pressedBy < console::PadHoldSeconds;
    pad.Detach();
    while (console::ClockSeconds() < takenBy + console::PadHoldSeconds + 0.05) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The escape, had it been typed at the first poll, comes out at the second.
    for (int pass = 0; pass < 3; ++pass) {
      const bool goesOn = RunGamePass();
      if (pulledInTime) {
        ASSERT_TRUE(goesOn) << "the game goes on";
      }
    }
  }
  ASSERT_TRUE(pulledInTime) << "the machine stalled for a second at each of three pulls";
  EXPECT_EQ(blanko.position, before.position) << "nothing typed for the pad that went";
  EXPECT_EQ(blankoPlay.inventoryMode, statusBefore.inventoryMode);
  EXPECT_EQ(blankoPlay.selectedRow, statusBefore.selectedRow);
  EXPECT_EQ(world.players[1].lives, 6);
  EXPECT_EQ(blanko.lives, 6);

  // The keyboard still plays player 2, player 1's pad player 1, and a new pad takes the seat.
  console::PushKey("\r");  // ENTER leaves the inventory
  EXPECT_TRUE(PassUntil([&] { return !blankoPlay.inventoryMode; }));
  pad1.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_TRUE(PassUntil([&] { return world.players[1].position == At(1, 1, 3); }));
  pad1.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  VirtualPad& again = PlugIn();
  again.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_TRUE(PassUntil([&] { return blanko.position == At(5, 4, 3); })) << "the new pad plays player 2";
  again.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
}
