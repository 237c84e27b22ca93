// A dialog's recorded layout as text, for comparing whole layouts in tests.
#pragma once
#include <string>

#include "host/dialog.h"

namespace vtest {

// The gadgets below root, one line each and indented two spaces a level: kind, ID, text and
// every number the gadget was made with.
std::string LayoutText(const host::LayoutNode& root);

}  // namespace vtest
