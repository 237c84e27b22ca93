// Input devices: which keys are held.
#pragma once
#include "host/container.h"

namespace host {

constexpr Int32 kDeviceKeyboard = FourCC("keyb");
constexpr Int32 kInputValueKey = FourCC("ipva");
constexpr Int32 kQualifierKey = FourCC("ipqa");
// The channel of the key that the host program calls "logging".
constexpr Int32 kLoggingKeyChannel = 61458;

void SetKeyHeld(Int32 device, Int32 channel, bool held);
// Fills result's 'ipva' entry with 1 when the key is held, else 0; false for an unknown device.
bool QueryInputState(Int32 device, Int32 channel, Container* result);

}  // namespace host
