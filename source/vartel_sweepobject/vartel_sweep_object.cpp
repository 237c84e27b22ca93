/*
 * Generates an animated sweep. Each build clones the generator's first child as the path and makes
 * a circle of the user's radius as the profile, and inserts both under a new sweep whose growth
 * comes from SweepGrowth for the current frame. CurrentFrame derives the frame from the document's
 * fps and time. lastFrame is shared between Initialise and BuildGeneratedObject: a build at an
 * unchanged frame returns the existing cache instead of rebuilding. Before insertion, each failed
 * allocation frees whatever was already allocated.
 */
#include "vartel_sweepobject/vartel_sweep_object.h"

#include <cmath>

#include "common/plugin_icon.h"
#include "host/kit.h"
#include "host/memory.h"

namespace vartel {

using host::Float;
using host::Int32;

namespace {
constexpr Int32 kCircleRadius = 2012;
constexpr Int32 kSweepGrowth = 1002;

// The document's current frame: floor(fps * numerator) / floor(denominator), truncated.
Int32 CurrentFrame(const host::Document* doc) {
  Int32 fps = 0;
  host::Time time{0.0, 1.0};
  host::Value v;
  if (doc && doc->GetParameter(host::kDocFps, &v) && std::holds_alternative<Int32>(v)) fps = std::get<Int32>(v);
  if (doc && doc->GetParameter(host::kDocTime, &v) && std::holds_alternative<host::Time>(v)) {
    time = std::get<host::Time>(v);
  }
  // Example: fps 30 with time 5/2 gives floor(75) / floor(2) = 37.5, which is truncated to frame
  // 37.
  const Float frame = std::floor(fps * time.num) / std::floor(time.den);
  // A zero denominator or a frame beyond the Int32 range has no meaningful frame number.
  if (!std::isfinite(frame) || std::fabs(frame) > 2147483647.0) return 0;
  return static_cast<Int32>(frame);
}
}  // namespace

host::NodeData* VartelSweepObject::Alloc() { return host::New<VartelSweepObject>(); }

bool VartelSweepObject::Initialise(host::Node* node) {
  host::Container& data = node->Parameters();
  data.SetFloat(VARTELSWEEP_RADIUS, 1.0);
  data.SetInt32(VARTELSWEEP_END_FRAME, 100);
  // A value no real frame takes, so the first build after initialisation never matches and always
  // builds.
  lastFrame = -9999;
  return true;
}

// Example: start 10, end 20, frame 15 gives 5 / 10 = 0.5. A frame at or before start gives 0.0. A
// frame at or after end gives 1.0, even when end is not after start. The differences are taken in
// 64 bits, so extreme frame values cannot overflow.
Float SweepGrowth(Int32 frame, Int32 start, Int32 end) {
  if (frame >= end) return 1.0;
  if (start < frame && frame < end) {
    return static_cast<Float>(static_cast<host::Int64>(frame) - start) /
           static_cast<Float>(static_cast<host::Int64>(end) - start);
  }
  return 0.0;
}

host::BaseObject* VartelSweepObject::BuildGeneratedObject(host::BaseObject* op, const host::HierarchyHelp* hh) {
  const host::Container& data = op->Parameters();
  const Int32 frame = CurrentFrame(op->GetDocument());

  host::BaseObject* child = op->Down();
  // Without a child there is no path to sweep, so nothing is generated.
  if (!child) return nullptr;
  // An unchanged frame reuses the cached result; lastFrame is only advanced when a rebuild is
  // attempted.
  if (frame == lastFrame) return op->GetCache(hh);
  lastFrame = frame;

  host::BaseObject* path = child->Clone(0);
  if (!path) return nullptr;
  host::BaseObject* circle = host::BaseObject::Alloc(host::kTypeCircle);
  if (!circle) {
    host::BaseObject::Free(path);
    return nullptr;
  }
  const Int32 start = data.GetInt32(VARTELSWEEP_START_FRAME, 0);
  const Int32 end = data.GetInt32(VARTELSWEEP_END_FRAME, 0);
  const Float radius = data.GetFloat(VARTELSWEEP_RADIUS, 0.0);
  circle->SetParameter(kCircleRadius, radius);

  host::BaseObject* sweep = host::BaseObject::Alloc(host::kTypeSweep);
  if (!sweep) {
    host::BaseObject::Free(path);
    host::BaseObject::Free(circle);
    return nullptr;
  }
  // The clone becomes the sweep's path and the circle its profile, and the returned sweep carries
  // both.
  path->InsertUnder(sweep);
  circle->InsertUnder(sweep);
  sweep->SetParameter(kSweepGrowth, SweepGrowth(frame, start, end));
  sweep->Message(host::kMessageUpdate);
  host::EventAdd();
  return sweep;
}

bool RegisterVartelSweepObject() {
  const host::String name = "Vartel SweepObject";
  const host::String description = "vartelsweep";
  return RegisterWithIcon(name, "vartelsweep.tif", [&](host::Bitmap* icon) {
    return host::RegisterDescription(ID_VARTELSWEEPOBJECT, description) &&
           host::RegisterObjectPlugin(ID_VARTELSWEEPOBJECT, name, 0x10000004, &VartelSweepObject::Alloc,
                                      description, icon, 0, host::kKitApiVersion);
  });
}

}  // namespace vartel
