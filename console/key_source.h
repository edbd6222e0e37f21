// A key source beside the keyboard, the pads and a network guest: something of the program's
// own that types keys on the console's clock (the computer opponent). It types with PushKey,
// the game's keys from the key table, so a key it types is any other key to the game.
#pragma once

namespace console {

struct KeySource {
  // The first clock reading at which it may want to type; a waiting poll rests no longer.
  // NoDeadline when it has nothing in view.
  double (*nextMoment)();
  // Called at every key poll, after the backend has taken in its events: types what it
  // means to by `now`.
  void (*typeDue)(double now);
};

// The program's one key source from now on (owned by the caller), or none for nullptr.
void UseKeySource(const KeySource* source);

}  // namespace console
