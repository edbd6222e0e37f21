#include <cstdint>
#include <cstring>
#include <deque>

#include <vector>

#include "console/console.h"
#include "console/run_settings.h"

namespace console {
namespace {

// PCG-XSH-RR 64/32 (M. O'Neill): small, fast, well-distributed and fully reproducible.
constexpr std::uint64_t Multiplier = 6364136223846793005ULL;
constexpr std::uint64_t Increment = 1442695040888963407ULL;
std::uint64_t state = 0x853c49e6748fea9bULL;
std::deque<float> scripted;

std::uint32_t Next32() {
  const std::uint64_t old = state;
  state = old * Multiplier + Increment;
  const auto xorShifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
  const auto rotation = static_cast<std::uint32_t>(old >> 59);
  return (xorShifted >> rotation) | (xorShifted << ((32 - rotation) & 31));
}

}  // namespace

void SeedRandom(double seed) {
  scripted.clear();
  std::uint64_t bits = 0;
  std::memcpy(&bits, &seed, sizeof bits);
  // SplitMix64 spreads nearby seeds (1.0, 2.0 ...) over unrelated states.
  bits += 0x9e3779b97f4a7c15ULL;
  bits = (bits ^ (bits >> 30)) * 0xbf58476d1ce4e5b9ULL;
  bits = (bits ^ (bits >> 27)) * 0x94d049bb133111ebULL;
  state = bits ^ (bits >> 31);
  Next32();
}

void ScriptRandom(std::vector<float> values) { scripted.assign(values.begin(), values.end()); }

std::size_t ScriptedRandomLeft() { return scripted.size(); }

float Random() {
  if (!scripted.empty()) {
    const float value = scripted.front();
    scripted.pop_front();
    return value;
  }
  // 24 bits fit a float's mantissa exactly, so the value is never rounded up to 1.
  return static_cast<float>(Next32() >> 8) * (1.0f / 16777216.0f);
}

double StartingSeed(const RunSettings& settings) { return settings.seed ? *settings.seed : ClockSeconds(); }

}  // namespace console
