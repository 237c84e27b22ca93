/*
 * Reads a scene for assertions: DescribeTree renders the object tree recursively as text, while
 * Linked and FloatParam read a parameter's value variant and answer a fallback when it holds
 * another alternative.
 */
#include "support/scene_text.h"

#include <cmath>

#include "vartel_sweepobject/vartel_sweep_object.h"

using namespace vartel;

namespace vtest {

std::string DescribeTree(const std::vector<host::BaseObject*>& objects, const char* separator) {
  std::string out;
  for (const host::BaseObject* o : objects) {
    // The separator goes only between siblings; nested levels always use a comma, giving for
    // example arc|generator{sweep,circle}.
    if (!out.empty()) out += separator;
    switch (o->Type()) {
      case host::kTypeArc:
        out += "arc";
        break;
      case host::kTypeSweep:
        out += "sweep";
        break;
      case host::kTypeCircle:
        out += "circle";
        break;
      case ID_VARTELSWEEPOBJECT:
        out += "generator";
        break;
      default:
        out += o->Name().ToUtf8();
    }
    if (!o->Children().empty()) out += "{" + DescribeTree(o->Children(), ",") + "}";
  }
  return out;
}

host::Node* Linked(const host::Node* node, host::Int32 id) {
  const host::Value v = node->GetParameter(id);
  const host::Link* link = std::get_if<host::Link>(&v);
  return link ? link->node : nullptr;
}

host::Float FloatParam(const host::Node* node, host::Int32 id) {
  const host::Value v = node->GetParameter(id);
  const host::Float* f = std::get_if<host::Float>(&v);
  // NaN never compares equal, so an expectation of any number fails when the parameter is not a
  // Float.
  return f ? *f : std::nan("");
}

}  // namespace vtest
