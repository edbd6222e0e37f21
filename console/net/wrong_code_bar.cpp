#include "console/net/wrong_code_bar.h"

#include <iterator>

namespace console::net {

// A count of wrong codes is kept this long after the last one.
constexpr double CountSeconds = 600;
constexpr std::size_t TableSize = 4096;

bool WrongCodeBar::Barred(std::uint32_t address, double now) const {
  const auto found = addresses_.find(address);
  return found != addresses_.end() && now < found->second.barredUntil;
}

bool WrongCodeBar::WrongCode(std::uint32_t address, double now) {
  if (addresses_.size() >= TableSize) Forget(now);
  Record& record = addresses_[address];
  if (record.barredUntil >= 0 && now >= record.barredUntil) record = Record{};
  record.lastWrong = now;
  if (++record.wrong < tries_) return false;
  record.barredUntil = now + seconds_;
  return true;
}

void WrongCodeBar::Forget(double now) {
  for (auto it = addresses_.begin(); it != addresses_.end();) {
    const Record& record = it->second;
    const bool over = record.barredUntil >= 0 ? now >= record.barredUntil : now >= record.lastWrong + CountSeconds;
    it = over ? addresses_.erase(it) : std::next(it);
  }
  // Still full of live records (a flood of addresses): some go, so the table stays bounded.
  while (addresses_.size() >= TableSize) addresses_.erase(addresses_.begin());
}

}  // namespace console::net
