// Which connected pad plays which player. The first pad to come plays the first-pad player
// (2 unless the command line says 1), the second the other one. A pad that comes while
// both players have one waits. A pad that goes leaves every other pad where it is; its seat
// goes to the pad that has waited longest, else to the next pad that comes.
#pragma once

#include <array>
#include <deque>

namespace console {

class PadSeats {
 public:
  explicit PadSeats(int firstPadPlayer = 2);
  // A pad came (pads are named by numbers from 0, unique while connected). Returns the
  // player it plays, 0 while it waits for a seat.
  int Arrive(int pad);
  // A pad went. Returns the pad that took its seat, -1 when none did.
  int Leave(int pad);
  // The player the pad plays, 0 for none.
  int PlayerOf(int pad) const;
  // The pad that plays the player, -1 for none.
  int PadOf(int player) const;

 private:
  int SeatFor(int pad);

  std::array<int, 2> seatOrder_;
  std::array<int, 2> padOfPlayer_ = {-1, -1};
  std::deque<int> waiting_;
};

}  // namespace console
