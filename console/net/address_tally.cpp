/*
 * Keeps each address's latest times in order and judges by the oldest one kept, in a table of
 * bounded size.
 */
#include "console/net/address_tally.h"

#include <iterator>

namespace console::net {

constexpr std::size_t TableSize = 4096;

bool AddressTally::Full(std::uint32_t address, double now) const {
  const auto found = times_.find(address);
  if (found == times_.end()) return false;
  const std::vector<double>& times = found->second;
  // With most 3, 60 seconds and times 10, 20 and 30, the address is full until 70.
  return static_cast<int>(times.size()) >= most_ && now < times.front() + seconds_;
}

void AddressTally::Count(std::uint32_t address, double now) {
  // Only a new address can grow the table, so a known one never triggers the clearing.
  if (times_.size() >= TableSize && times_.find(address) == times_.end()) Forget(now);
  std::vector<double>& times = times_[address];
  times.push_back(now);
  if (static_cast<int>(times.size()) > most_) times.erase(times.begin());
}

void AddressTally::Forget(double now) {
  for (auto it = times_.begin(); it != times_.end();) {
    it = now >= it->second.back() + seconds_ ? times_.erase(it) : std::next(it);
  }
  // Still full of live counts (a flood of addresses): some go, so the table stays bounded.
  while (times_.size() >= TableSize) times_.erase(times_.begin());
}

}  // namespace console::net
