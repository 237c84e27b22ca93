#include "support/scene_text.h"

#include "vartel_sweepobject/vartel_sweep_object.h"

namespace vtest {

std::string DescribeTree(const std::vector<host::BaseObject*>& objects, const char* separator) {
  std::string out;
  for (const host::BaseObject* o : objects) {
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

}  // namespace vtest
