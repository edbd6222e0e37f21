// Where an audio device's samples fall on the console's clock, learnt from the moments at
// which it pulls them. A device pulls at uneven moments, sometimes several buffers at once,
// and its own clock may run a few per cent slow or fast. The pace is a straight line: its
// slope, the device's rate, is fitted by least squares over seconds of pulls, older ones
// weighing less, and kept when the device starts anew; the line lies through the earliest
// of the last second's pulls, so no pull came before the line says.
#pragma once

#include <cstdint>
#include <deque>

namespace console {

class DevicePace {
 public:
  explicit DevicePace(int sampleRate) : rate_(sampleRate) {}
  // The device has taken its samples up to (not including) `end` at `clock`.
  void Pulled(std::int64_t end, double clock);
  // The device counts from 0 again after it stopped pulling for a while: its rate is kept,
  // where it stands is learnt anew.
  void Restart();
  // The clock at which sample `n` is taken, on the line.
  double Clock(std::int64_t n) const;
  // How long the device takes for its samples `from` to `to` by its own rate.
  double Elapsed(std::int64_t from, std::int64_t to) const;
  // Whether the rate has been learnt; until then Elapsed assumes the nominal rate.
  bool RateKnown() const { return rateKnown_; }

 private:
  int rate_;
  // Weighted sums over the pulls since the start of x = end - lastEnd_ (samples) and of
  // y = clock - end / rate (seconds).
  double weight_ = 0, sumX_ = 0, sumXX_ = 0, sumY_ = 0, sumXY_ = 0;
  // The spread of x and its covariance with y from before the last restart.
  double earlierXX_ = 0, earlierXY_ = 0, earlierWeight_ = 0;
  std::int64_t lastEnd_ = 0;
  // The last second's pulls: end and y.
  struct Pull {
    std::int64_t end;
    double y;
  };
  std::deque<Pull> recent_;
  // The fitted line: y = level_ + slope_ * x.
  double level_ = 0, slope_ = 0;
  bool rateKnown_ = false;
};

}  // namespace console
