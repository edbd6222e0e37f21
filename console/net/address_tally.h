// How often each address did something in the last stretch of time: the wrong join codes
// it gave, the connections it opened. An address that did it `most` times in the last
// `seconds` must wait until the oldest of those times is that far behind it; so it never
// does it more than `most` times in any such stretch, and one that stops is let in again
// soon after, however long it went on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace console::net {

class AddressTally {
 public:
  AddressTally(int most, double seconds) : most_(most), seconds_(seconds) {}
  // True while the address has used up its `most` times.
  bool Full(std::uint32_t address, double now) const;
  void Count(std::uint32_t address, double now);
  // How many addresses are remembered (bounded, whatever comes).
  std::size_t Remembered() const { return times_.size(); }

 private:
  // Forgets the times that have run out, so a flood of addresses cannot grow the table
  // without end.
  void Forget(double now);

  int most_;
  double seconds_;
  std::unordered_map<std::uint32_t, std::vector<double>> times_;  // the latest `most`, oldest first
};

}  // namespace console::net
