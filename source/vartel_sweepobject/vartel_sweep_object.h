// The animated sweep generator: sweeps a circle along a copy of its first child and grows
// the sweep from a start frame to an end frame.
#pragma once
#include "host/plugin.h"

namespace vartel {

constexpr host::Int32 ID_VARTELSWEEPOBJECT = 1038265;
constexpr host::Int32 VARTELSWEEP_START_FRAME = 1002;
constexpr host::Int32 VARTELSWEEP_END_FRAME = 1003;
constexpr host::Int32 VARTELSWEEP_RADIUS = 1004;

class VartelSweepObject : public host::ObjectData {
 public:
  static host::NodeData* Alloc();

  bool Initialise(host::Node* node) override;
  host::BaseObject* BuildGeneratedObject(host::BaseObject* op, const host::HierarchyHelp* hh) override;

  host::Int32 lastFrame = -9999;
};

// Growth of the sweep at a frame, 0.0 to 1.0.
host::Float SweepGrowth(host::Int32 frame, host::Int32 start, host::Int32 end);

bool RegisterVartelSweepObject();

}  // namespace vartel
