/*
 * Repeats the console's wait until it returns a non-empty key.
 */
#include "screens/key_wait.h"

#include "console/console.h"

void WaitForKey() {
  while (console::WaitForKeyOr(console::NoDeadline).empty()) {
  }
}
