/*
 * Seats up to two pads by number and queues the rest. Arrive gives a new pad the first free seat
 * in seatOrder_, else a place at the back of waiting_; Leave empties a seat and fills it from the
 * front of that queue. So pads wait only while both seats are taken.
 */
#include "console/pads/pad_seats.h"

#include <algorithm>

namespace console {

PadSeats::PadSeats(int firstPadPlayer) {
  const int first = firstPadPlayer == 1 ? 1 : 2;
  // 3 - first is the other player: 2 gives {2, 1}, 1 gives {1, 2}.
  seatOrder_ = {first, 3 - first};
}

int PadSeats::SeatFor(int pad) {
  for (const int player : seatOrder_) {
    if (padOfPlayer_[player - 1] == -1) {
      padOfPlayer_[player - 1] = pad;
      return player;
    }
  }
  return 0;
}

int PadSeats::Arrive(int pad) {
  if (pad < 0) return 0;
  if (const int player = PlayerOf(pad); player != 0) return player;
  if (std::find(waiting_.begin(), waiting_.end(), pad) != waiting_.end()) return 0;
  const int player = SeatFor(pad);
  if (player == 0) waiting_.push_back(pad);
  return player;
}

int PadSeats::Leave(int pad) {
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), pad), waiting_.end());
  const int player = PlayerOf(pad);
  if (player == 0) return -1;
  padOfPlayer_[player - 1] = -1;
  if (waiting_.empty()) return -1;
  const int next = waiting_.front();
  waiting_.pop_front();
  padOfPlayer_[player - 1] = next;
  return next;
}

int PadSeats::PlayerOf(int pad) const {
  // -1 marks an empty seat, so without this test a pad of -1 would seem to be seated.
  if (pad < 0) return 0;
  for (int player = 1; player <= 2; ++player) {
    if (padOfPlayer_[player - 1] == pad) return player;
  }
  return 0;
}

int PadSeats::PadOf(int player) const { return player == 1 || player == 2 ? padOfPlayer_[player - 1] : -1; }

}  // namespace console
