// The scene as text for `print scene`: the object tree (with each generator's cache,
// marked), then the layers, then the materials; written as it goes.
#pragma once
#include <ostream>

#include "host/document.h"

namespace app {

void DescribeScene(std::ostream& out, host::Document& doc);

}  // namespace app
