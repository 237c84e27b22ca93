// The scene as text for `print scene`: the object tree (with each generator's cache,
// marked), then the layers, then the materials.
#pragma once
#include <string>

#include "host/document.h"

namespace app {

std::string DescribeScene(host::Document& doc);

}  // namespace app
