// What the module's three dialogs share in their layouts: the host's layout flags as the
// dialogs pass them, and the separator row.
#pragma once
#include "host/dialog.h"
#include "vartelv3/module/ids.h"

namespace vartel {

constexpr Int32 kFlagsCenter = 3;
constexpr Int32 kFlagsRadio = 2;
constexpr Int32 kFlagsLeft = 8;
constexpr Int32 kFlagsTopLeft = 24;
constexpr Int32 kFlagsFill = 56;
constexpr Int32 kFlagsFillAll = 63;

// A group titled "Seperator" that holds one horizontal separator.
inline void AddSeparatorRow(host::GeDialog& dialog) {
  dialog.BeginGroup(IDC_GROUP_SEPARATOR, kFlagsFill, 1, 0, "Seperator", 0);
  dialog.AddSeparator(80, kFlagsFill);
  dialog.EndGroup();
}

}  // namespace vartel
