// Addresses that gave a wrong join code too often: after TriesBeforeBar wrong codes an
// address is refused for BarSeconds, then starts afresh. A right code wipes its count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace console::net {

class WrongCodeBar {
 public:
  WrongCodeBar(int tries, double seconds) : tries_(tries), seconds_(seconds) {}
  bool Barred(std::uint32_t address, double now) const;
  // Counts a wrong code; true when it bars the address.
  bool WrongCode(std::uint32_t address, double now);
  void RightCode(std::uint32_t address) { addresses_.erase(address); }

 private:
  struct Record {
    int wrong = 0;
    double lastWrong = 0;
    double barredUntil = -1;
  };
  // Forgets addresses whose bar or count has run out, so a flood of addresses cannot
  // grow the table without end.
  void Forget(double now);

  int tries_;
  double seconds_;
  std::unordered_map<std::uint32_t, Record> addresses_;
};

}  // namespace console::net
