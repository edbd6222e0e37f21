#include "console/sound/device_pace.h"

#include <algorithm>
#include <cmath>

namespace console {
namespace {

// A pull weighs half as much after this many samples (about 3 s at 44.1 kHz): long enough
// that the uneven moments of the pulls average out of the rate.
constexpr double HalfLifeSamples = 131072;
// The line's slope is fitted once the pulls spread over this much of the device's time (the
// spread of x, in seconds), and taken for the device's rate from the second spread on;
// until then the nominal rate stands for it.
constexpr double SlopeSpreadSeconds = 0.05;
constexpr double RateSpreadSeconds = 0.3;
// No device is this far off its rate: a wilder slope comes from too few pulls.
constexpr double MaxRateError = 0.1;

}  // namespace

void DevicePace::Pulled(std::int64_t end, double clock) {
  const double step = static_cast<double>(end - lastEnd_);
  // Move the origin of x to the new end and let the older pulls weigh less.
  const double decay = std::exp2(-step / HalfLifeSamples);
  sumXX_ = (sumXX_ - 2 * step * sumX_ + step * step * weight_) * decay;
  sumXY_ = (sumXY_ - step * sumY_) * decay;
  sumX_ = (sumX_ - step * weight_) * decay;
  weight_ *= decay;
  sumY_ *= decay;
  earlierXX_ *= decay;
  earlierXY_ *= decay;
  earlierWeight_ *= decay;
  // Each pull weighs as much as the time it covers; at x = 0 only the plain sums grow.
  const double w = std::max(step, 1.0);
  const double y = clock - static_cast<double>(end) / rate_;
  weight_ += w;
  sumY_ += w * y;
  lastEnd_ = end;

  const double meanX = sumX_ / weight_;
  const double spreadXX = earlierXX_ + sumXX_ - meanX * sumX_;
  const double spread = std::sqrt(std::max(spreadXX / (earlierWeight_ + weight_), 0.0)) / rate_;
  if (spread > SlopeSpreadSeconds) {
    const double limit = MaxRateError / rate_;
    slope_ = std::clamp((earlierXY_ + sumXY_ - meanX * sumY_) / spreadXX, -limit, limit);
  }
  if (spread > RateSpreadSeconds) rateKnown_ = true;

  recent_.push_back({end, y});
  while (recent_.front().end < end - rate_) recent_.pop_front();
  level_ = y;
  for (const Pull& pull : recent_) level_ = std::min(level_, pull.y - slope_ * static_cast<double>(pull.end - end));
}

void DevicePace::Restart() {
  if (weight_ > 0) {
    const double meanX = sumX_ / weight_;
    earlierXX_ += sumXX_ - meanX * sumX_;
    earlierXY_ += sumXY_ - meanX * sumY_;
    earlierWeight_ += weight_;
  }
  weight_ = sumX_ = sumXX_ = sumY_ = sumXY_ = 0;
  lastEnd_ = 0;
  recent_.clear();
  level_ = 0;
}

double DevicePace::Clock(std::int64_t n) const {
  return static_cast<double>(n) / rate_ + level_ + slope_ * static_cast<double>(n - lastEnd_);
}

double DevicePace::Elapsed(std::int64_t from, std::int64_t to) const {
  return static_cast<double>(to - from) * (1.0 / rate_ + slope_);
}

}  // namespace console
