// A parameter value with its kind: what containers and scene parameters hold.
#pragma once
#include <variant>

#include "host/string.h"

namespace host {

class Node;

// A link to a host node (object, layer, material, tag); null when empty.
struct Link {
  Node* node = nullptr;
  bool operator==(const Link& o) const { return node == o.node; }
};

using Value = std::variant<std::monostate, Int32, Float, Vector, String, Link, Time>;

}  // namespace host
