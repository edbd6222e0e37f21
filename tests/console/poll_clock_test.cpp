/*
 * Headless time is a double that gains PollSeconds with each poll, and a wait may jump over idle
 * polls. The tests hold such jumps to the exact bits of the repeated additions: first in the
 * arithmetic of AfterPolls and PollsToReach, then in scripted runs through WaitForKeyOr. Those
 * runs install their backend with UseBackend before any console call and take it out again before
 * it is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/headless/key_script.h"
#include "console/headless/poll_clock.h"

using namespace console;

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The reference for AfterPolls. Every addition rounds, so clock + polls * PollSeconds, which
// rounds only twice, can differ in the last bits.
double OneByOne(double clock, std::uint64_t polls) {
  for (std::uint64_t i = 0; i < polls; ++i) clock += PollSeconds;
  return clock;
}

}  // namespace

// The start of a run, a few clocks on the edge of a binade (where the step changes) and one
// a soak game starts from.
TEST(PollClock, AfterPollsIsTheSumOfSeparateAdditionsBitForBit) {
  const double starts[] = {0, PollSeconds, 0.999, 1.0, 1023.9995, 2047.9, 4096 - 3e-3, 87485.399, 1048575.5};
  for (const double start : starts) {
    double clock = start;
    for (std::uint64_t polls = 1; polls <= 2'500'000; ++polls) {
      clock += PollSeconds;
      if (polls % 9973 == 1 || polls == 2'500'000) {
        ASSERT_TRUE(SameBits(AfterPolls(start, polls), clock)) << "from " << start << " after " << polls;
      }
    }
  }
  std::mt19937_64 random(7);
  // Each start lies up to 0.5 below a power of two from 1 to 8192, so at 1 ms a poll some 500
  // polls are enough to cross into the next binade.
  for (int i = 0; i < 300; ++i) {
    const double start = std::ldexp(1.0, static_cast<int>(random() % 14)) -
                         std::uniform_real_distribution<double>(0, 0.5)(random);
    const std::uint64_t polls = random() % 600'000;
    ASSERT_TRUE(SameBits(AfterPolls(start, polls), OneByOne(start, polls))) << start << " " << polls;
  }
}

TEST(PollClock, PollsToReachIsTheFirstPollAtOrPastTheTarget) {
  struct Case {
    double clock, target;
  };
  const Case cases[] = {{0, 0}, {0, -1}, {0, PollSeconds}, {0, 0.0015}, {5, 5.5}, {5, 5.5 + 1e-12},
                        {1023.7, 1024.3}, {12.345, 1e7}, {0, std::nan("")}};
  for (const Case& c : cases) {
    const std::uint64_t polls = PollsToReach(c.clock, c.target);
    // At least one poll is due even when the target is already reached, as in {0, 0} and {0, -1}.
    ASSERT_GE(polls, 1u);
    // Comparisons with NaN are false, so only the minimum of one poll can be checked.
    if (std::isnan(c.target)) continue;
    EXPECT_GE(AfterPolls(c.clock, polls), c.target) << c.clock << " to " << c.target;
    if (polls > 1) {
      EXPECT_LT(AfterPolls(c.clock, polls - 1), c.target) << c.clock << " to " << c.target;
    }
  }
  // One poll brings the clock to 0.001, short of 0.0015; the second brings it to 0.002.
  EXPECT_EQ(PollsToReach(0, 0.0015), 2u);
}

namespace {

// A program that polls with a deadline and, whenever the deadline has come, notes the clock
// and sets the next one at an odd interval; it ends when the script runs out.
std::vector<double> DeadlinesSeen(const std::string& script, bool leap) {
  HeadlessSettings settings;
  std::string error;
  EXPECT_TRUE(ParseKeyScript(script, settings.script, error)) << error;
  settings.leapIdlePolls = leap;
  HeadlessBackend backend(std::move(settings));
  UseBackend(&backend);
  std::vector<double> seen;
  double deadline = 0.37;
  try {
    for (;;) {
      const std::string key = WaitForKeyOr(deadline);
      // The minus sign keeps a key from passing for a deadline when two runs are compared.
      if (!key.empty()) seen.push_back(-ClockSeconds());  // a key: noted with its clock
      if (ClockSeconds() >= deadline) {
        seen.push_back(ClockSeconds());
        // The interval runs from 0.4 to 0.406 and depends on how many readings came before, so a
        // missed or extra one also shifts the deadlines after it.
        deadline = ClockSeconds() + 0.4 + 0.001 * static_cast<double>(seen.size() % 7);
      }
    }
  } catch (const ProgramEnd&) {
  }
  seen.push_back(ClockSeconds());
  UseBackend(nullptr);
  return seen;
}

}  // namespace

TEST(HeadlessLeap, WaitsGiveTheClockReadingsOfEveryPollRunOneByOne) {
  // The waits add up to about 1433 s, which at some 0.403 s a deadline gives about 3500 readings.
  // The wait of 0.0005 is shorter than one poll.
  const std::string script = "wait 1000.25\nd\nwait 0.0005\nwait 333.3337\nx y\nwait 100\n";
  const std::vector<double> leapt = DeadlinesSeen(script, true);
  const std::vector<double> polled = DeadlinesSeen(script, false);
  ASSERT_EQ(leapt.size(), polled.size());
  EXPECT_GT(leapt.size(), 3000u);
  for (std::size_t i = 0; i < leapt.size(); ++i) {
    ASSERT_TRUE(SameBits(leapt[i], polled[i])) << "reading " << i << ": " << leapt[i] << " vs " << polled[i];
  }
}

TEST(HeadlessLeap, AKeyWaitLeapsToTheEndOfTheWaitAtOnce) {
  HeadlessSettings settings;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("wait 10000000\nq\n", settings.script, error));
  HeadlessBackend backend(std::move(settings));
  UseBackend(&backend);
  int polls = 0;
  std::string key;
  // Polled one by one, this wait would take about ten billion rounds at 1 ms each.
  while (key.empty()) {
    key = WaitForKeyOr(NoDeadline);
    ++polls;
  }
  EXPECT_EQ(key, "q");
  EXPECT_LE(polls, 4) << "the wait, the key line and the key";
  EXPECT_GE(ClockSeconds(), 10000000);
  EXPECT_LT(ClockSeconds(), 10000000.01);
  UseBackend(nullptr);
}

TEST(HeadlessLeap, PollKeyNeverLeaps) {
  HeadlessSettings settings;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("wait 5\n", settings.script, error));
  // Running out of script lines must not throw ProgramEnd here, or the clock would never be
  // compared.
  settings.endWhenScriptRunsOut = false;
  HeadlessBackend backend(std::move(settings));
  UseBackend(&backend);
  PollKey();
  PollKey();
  // Written as a sum to repeat the clock's own two additions; a leap would have put it near 5.
  EXPECT_TRUE(SameBits(ClockSeconds(), 0.001 + 0.001));
  UseBackend(nullptr);
}
