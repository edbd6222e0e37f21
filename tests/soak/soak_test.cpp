// Whole games under every row of the settings table, each a run of the program from the
// title to the closing screen with random keys of both players.
//
// The test suite plays a few short games per row. A longer soak is asked for with
//   SNORVELS_SOAK_GAMES=N    games per row (default 2)
//   SNORVELS_SOAK_KEYS=K     keys per game before the ESC (default 150)
//   SNORVELS_SOAK_SEED=S     the first game's seed (default 1); game i of a row plays S + i
// and prints its figures per row and in total.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "soak/soak_game.h"
#include "soak/soak_settings.h"

namespace {

long Setting(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' && value > 0 ? value : fallback;
}

struct Figures {
  long games = 0, keys = 0, polls = 0, lost = 0;
  double virtualSeconds = 0;
  void Add(const SoakGameResult& game) {
    ++games;
    keys += game.keys;
    polls += game.polls;
    lost += game.lost ? 1 : 0;
    virtualSeconds += game.virtualSeconds;
  }
};

Figures totals;

void Print(const std::string& what, const Figures& f) {
  std::printf("soak %s: %ld games (%ld lost, %ld ended by ESC), %ld game keys, %ld key polls, %.2f virtual hours\n",
              what.c_str(), f.games, f.lost, f.games - f.lost, f.keys, f.polls, f.virtualSeconds / 3600);
}

class SoakTotals : public testing::Environment {
 public:
  void TearDown() override {
    if (totals.games > 0) Print("total", totals);
  }
};

const testing::Environment* const registered = testing::AddGlobalTestEnvironment(new SoakTotals);

class WholeGames : public testing::TestWithParam<SoakSettings> {};

TEST_P(WholeGames, KeepTheWorldSoundAfterEveryKey) {
  const SoakSettings& settings = GetParam();
  const long games = Setting("SNORVELS_SOAK_GAMES", 2);
  const long keys = Setting("SNORVELS_SOAK_KEYS", 150);
  const long firstSeed = Setting("SNORVELS_SOAK_SEED", 1);
  Figures row;
  for (long i = 0; i < games; ++i) {
    const auto seed = static_cast<std::uint32_t>(firstSeed + i);
    const SoakGameResult game = PlaySoakGame(settings, seed, keys);
    row.Add(game);
    totals.Add(game);
    for (const std::string& fault : game.faults) ADD_FAILURE() << settings.name << ", seed " << seed << ": " << fault;
    if (!game.faults.empty()) break;
  }
  Print(settings.name, row);
}

INSTANTIATE_TEST_SUITE_P(Soak, WholeGames, testing::ValuesIn(SoakSettingsTable()),
                         [](const testing::TestParamInfo<SoakSettings>& row) { return row.param.name; });

}  // namespace
