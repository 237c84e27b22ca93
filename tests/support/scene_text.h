// Reading scenes in tests: the object tree in one line, and parameters by kind.
#pragma once
#include <string>
#include <vector>

#include "host/object.h"

namespace vtest {

// Arcs, sweeps, circles and generators by kind, the rest by name; children in braces,
// separated by ",".
std::string DescribeTree(const std::vector<host::BaseObject*>& objects, const char* separator = "|");

// The node a link parameter holds, or nullptr.
host::Node* Linked(const host::Node* node, host::Int32 id);
// A Float parameter, or NaN when the parameter is not a Float.
host::Float FloatParam(const host::Node* node, host::Int32 id);

}  // namespace vtest
