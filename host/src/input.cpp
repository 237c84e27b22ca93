// Input devices: the set of keys held down.
#include "host/input.h"

#include <set>
#include <utility>

namespace host {

namespace {
// Held keys as (device, channel) pairs; any device may be marked, though only the keyboard is
// queried.
std::set<std::pair<Int32, Int32>>& HeldKeys() {
  static std::set<std::pair<Int32, Int32>> held;
  return held;
}
}  // namespace

void SetKeyHeld(Int32 device, Int32 channel, bool held) {
  if (held) {
    HeldKeys().insert({device, channel});
  } else {
    HeldKeys().erase({device, channel});
  }
}

// False, leaving result untouched, for other devices or a null result; otherwise sets
// kInputValueKey to 1 or 0.
bool QueryInputState(Int32 device, Int32 channel, Container* result) {
  if (device != kDeviceKeyboard || !result) return false;
  const bool held = HeldKeys().count({device, channel}) != 0;
  result->SetInt32(kInputValueKey, held ? 1 : 0);
  return true;
}

}  // namespace host
