// The object tree in one line, for comparing scenes in tests: arcs, sweeps, circles and
// generators by kind, the rest by name; children in braces, separated by ",".
#pragma once
#include <string>
#include <vector>

#include "host/object.h"

namespace vtest {

std::string DescribeTree(const std::vector<host::BaseObject*>& objects, const char* separator = "|");

}  // namespace vtest
