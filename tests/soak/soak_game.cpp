#include "soak/soak_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/headless/key_script.h"
#include "game/program_flow.h"
#include "soak/world_invariants.h"
#include "game/play_state.h"
#include "world/world.h"

namespace {

// The status a run is ended with when the soak has seen a fault and stops it.
constexpr int SoakStopped = 3;
// Idle polls of the game between two checks while nobody presses a key (a poll that leaps
// over idle time counts once, so these follow the timed events), so that the
// Roamers and Tips are watched on their own as well.
constexpr long IdleChecks = 1000;
constexpr std::size_t RecentKeys = 12;
const std::string Enter{console::KeyEnter};
const std::string Escape{console::KeyEsc};
const std::string Space = " ";

struct WeightedKey {
  const char* token;
  int weight;
};

// Mostly the keys of the two players, letters of player 1 in both cases, and now and then a
// key of nobody. ESC comes only at the end.
constexpr WeightedKey GameKeys[] = {
    {"w", 6},    {"x", 6},    {"a", 6},     {"d", 6},     {"e", 3},    {"c", 3},   {"s", 4},
    {"`", 3},    {"TAB", 4},  {"W", 1},     {"X", 1},     {"A", 1},    {"D", 1},   {"S", 1},
    {"UP", 6},   {"DOWN", 6}, {"LEFT", 6},  {"RIGHT", 6}, {"PGUP", 3}, {"PGDN", 3},
    {"ENTER", 4}, {"INS", 3}, {"DEL", 4},   {"1", 1},     {"q", 1},    {"F1", 1},  {"SPACE", 1},
    {"~", 1},    {"HOME", 1},
};

struct KeyTable {
  std::vector<std::string> keys;
  std::vector<std::string> tokens;
  std::discrete_distribution<std::size_t> pick;
};

const KeyTable& TheKeyTable() {
  static const KeyTable table = [] {
    KeyTable made;
    std::vector<int> weights;
    for (const WeightedKey& entry : GameKeys) {
      std::string key;
      if (!console::KeyFromToken(entry.token, key)) ADD_FAILURE() << "no key " << entry.token;
      made.keys.push_back(key);
      made.tokens.push_back(entry.token);
      weights.push_back(entry.weight);
    }
    made.pick = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
    return made;
  }();
  return table;
}

bool SameOptions(const GameOptions& a, const GameOptions& b) {
  const auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-6f * std::max(1.0f, std::fabs(y)); };
  return near(a.turnChance, b.turnChance) && near(a.roamerStepSeconds, b.roamerStepSeconds) &&
         near(a.tipStepSeconds, b.tipStepSeconds) && a.randomItems == b.randomItems &&
         a.generateMaze == b.generateMaze && a.avoidDeadEnds == b.avoidDeadEnds &&
         near(a.passageChance, b.passageChance) && near(a.stairChance, b.stairChance) &&
         near(a.darkChance, b.darkChance);
}

std::string Described(const GameOptions& o) {
  char text[200];
  std::snprintf(text, sizeof text, "%g %g %g %d %d %d %g %g %g", o.turnChance, o.roamerStepSeconds,
                o.tipStepSeconds, o.randomItems, o.generateMaze, o.avoidDeadEnds, o.passageChance,
                o.stairChance, o.darkChance);
  return text;
}

// Each row of the table gets keys of its own from the same game seeds.
std::mt19937 KeyRandom(const SoakSettings& settings, std::uint32_t seed) {
  std::seed_seq seeds{seed, static_cast<std::uint32_t>(std::hash<std::string>{}(settings.name))};
  return std::mt19937(seeds);
}

class SoakBackend : public console::HeadlessBackend {
 public:
  SoakBackend(const SoakSettings& settings, std::uint32_t seed, long keysPerGame)
      : console::HeadlessBackend(console::HeadlessSettings{{}, false, "", {}}),
        random_(KeyRandom(settings, seed)),
        optionKeys_(OptionKeys(settings.changes)),
        expected_(ExpectedOptions(settings.changes)),
        keysPerGame_(keysPerGame),
        pick_(TheKeyTable().pick) {}

  void AtPoll(bool idle, double restUntil) override {
    console::HeadlessBackend::AtPoll(idle, restUntil);
    ++result.polls;
    if (!idle) return;
    const std::string_view screen = shownScreen;
    if (keyPending_) {
      keyPending_ = false;
      AfterGameKey(screen);
    }
    if (screen == "game") {
      GamePoll();
    } else if (screen == "closing") {
      ClosingPoll();
    } else if (screen == "options") {
      OptionsPoll();
    } else {
      Push(Enter);
    }
  }

  SoakGameResult result;
  double GameStart() const { return gameStart_; }

 protected:
  // In the game the soak's next key is its only business, so the idle polls before it may
  // be leapt over; every other screen gets a key at its next idle poll.
  double ScriptDueAt() const override {
    const bool typing = shownScreen == "game" && started_ && !keyPending_ && !escapeSent_;
    return typing ? nextKeyAt_ : -std::numeric_limits<double>::infinity();
  }

 private:
  void Push(const std::string& key) { console::PushKey(key); }

  [[noreturn]] void Stop(const std::string& fault) {
    std::string context = fault + "\n  after game key " + std::to_string(result.keys) + " at clock " +
                          std::to_string(Now()) + "; the last keys:";
    for (const std::string& token : recent_) context += " " + token;
    result.faults.push_back(context);
    throw console::ProgramEnd{SoakStopped};
  }

  void CheckWorld() {
    const std::vector<std::string> faults = WorldFaults(mazeAtStart_);
    if (faults.empty()) return;
    std::string all;
    for (const std::string& fault : faults) all += (all.empty() ? "" : "; ") + fault;
    Stop(all);
  }

  // The game loop polls again only once it has handled the key, its timed events, the end
  // test and the room checks.
  void AfterGameKey(std::string_view screen) {
    CheckWorld();
    const bool someoneLost = OutOfLives(1) || OutOfLives(2);
    if (screen == "game" && someoneLost) Stop("the game went on after a player's lives ran out");
    if (screen == "game" && escapeSent_) Stop("ESC did not end the game");
  }

  void StartOfGame() {
    started_ = true;
    std::memcpy(mazeAtStart_, world.maze, sizeof world.maze);
    gameStart_ = nextKeyAt_ = Now();
    if (!SameOptions(world.options, expected_)) {
      Stop("the game runs with the options " + Described(world.options) + ", not the ones typed, " +
           Described(expected_));
    }
    CheckWorld();
  }

  double NextGap() {
    const double roll = std::uniform_real_distribution<double>(0, 1)(random_);
    const auto between = [this](double low, double high) {
      return std::uniform_real_distribution<double>(low, high)(random_);
    };
    if (roll < 0.60) return 0;                 // typed in a burst
    if (roll < 0.85) return between(0.01, 0.6);
    if (roll < 0.975) return between(0.6, 5);
    return between(5, 75);                     // long enough for a supply drop
  }

  void GamePoll() {
    if (!started_) StartOfGame();
    if (++idlePolls_ % IdleChecks == 0) CheckWorld();
    if (Now() < nextKeyAt_ || escapeSent_) return;
    if (result.keys == keysPerGame_) {
      Remember("ESC");
      Push(Escape);
      escapeSent_ = true;
    } else {
      const KeyTable& table = TheKeyTable();
      const std::size_t k = pick_(random_);
      // Now and then the machine stalls for a while, as during a long tone, and every timer
      // falls far behind.
      if (std::uniform_int_distribution<int>(0, 199)(random_) == 0) {
        Advance(std::uniform_real_distribution<double>(1, 600)(random_));
      }
      Remember(table.tokens[k]);
      Push(table.keys[k]);
    }
    keyPending_ = true;
    ++result.keys;
    nextKeyAt_ = Now() + NextGap();
  }

  // The winner's fanfare sounds until a key; the farewell after ESC does not wait.
  void ClosingPoll() {
    if (closingKeySent_) Stop("the closing screen did not end at a key");
    if (escapeSent_) Stop("the farewell after ESC waits for a key");
    CheckWorld();
    Push(Space);
    closingKeySent_ = true;
  }

  void OptionsPoll() {
    if (nextOptionKey_ == optionKeys_.size()) Stop("the options screen did not start the game at ENTER");
    Push(optionKeys_[nextOptionKey_++]);
  }

  void Remember(const std::string& token) {
    recent_.push_back(token);
    if (recent_.size() > RecentKeys) recent_.pop_front();
  }

  std::mt19937 random_;
  std::vector<std::string> optionKeys_;
  std::size_t nextOptionKey_ = 0;
  GameOptions expected_;
  long keysPerGame_;
  bool started_ = false;
  bool keyPending_ = false;
  bool escapeSent_ = false;
  bool closingKeySent_ = false;
  long idlePolls_ = 0;
  double gameStart_ = 0;
  double nextKeyAt_ = 0;
  decltype(World::maze) mazeAtStart_ = {};
  std::deque<std::string> recent_;
  std::discrete_distribution<std::size_t> pick_;
};

}  // namespace

SoakGameResult PlaySoakGame(const SoakSettings& settings, std::uint32_t seed, long keysPerGame) {
  SoakBackend backend(settings, seed, keysPerGame);
  console::UseBackend(&backend);
  // The program seeds its random numbers from the clock, so where the clock starts makes
  // each game its own.
  backend.Advance(1000.0 + (seed % 86400) * 1.001);
  testing::internal::CaptureStderr();
  int status = 0;
  try {
    RunSnorvels({});
  } catch (const console::ProgramEnd& end) {
    status = end.status;
  }
  const std::string errors = testing::internal::GetCapturedStderr();
  console::UseBackend(nullptr);

  SoakGameResult result = backend.result;
  if (backend.GameStart() > 0) result.virtualSeconds = backend.Now() - backend.GameStart();
  if (status == SoakStopped) return result;
  if (status != 0) result.faults.push_back("the run stopped with status " + std::to_string(status) + ": " + errors);
  if (shownScreen != "closing") {
    result.faults.push_back("the run ended before the closing screen");
    return result;
  }
  result.lost = OutOfLives(1) || OutOfLives(2);
  return result;
}
