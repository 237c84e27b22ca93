/*
 * Builds one arc between two existing city markers, which are found by their "country - name"
 * names. Their world positions and a raised midpoint from RaisedMidPoint go through SolveArc,
 * which gives the arc's frame, radius and end angle. The sweep mode picks the wrapper: standard
 * mode puts the arc and a circle profile under a new sweep, Vartel mode puts the arc under a
 * generator made by the plugin's command, and any other mode puts it under parent. Every object
 * made here goes on the connection layer, so the markers must be built first.
 */
#include "vartelv3/scene/connection_arcs.h"

#include "host/document.h"
#include "host/plugin.h"
#include "vartelv3/geo/arc_circle.h"
#include "vartelv3/module/ids.h"
#include "vartelv3/scene/layers.h"

namespace vartel {

using host::Float;
using host::Int32;
using host::String;
using host::Vector;

namespace {
// Host parameter ids for the arc's radius and end angle and the circle's radius.
constexpr Int32 kArcRadius = 2001;
constexpr Int32 kArcEndAngle = 2006;
constexpr Int32 kCircleRadius = 2012;
}  // namespace

void BuildLineArc(const LineArc& line, const SceneSettings& settings, host::BaseObject* parent) {
  host::Document* doc = host::GetActiveDocument();
  const String startName = line.fromCountry + " - " + line.fromCity;
  const String endName = line.toCountry + " - " + line.toCity;
  // Both city objects must exist; without them there is nothing to join.
  const host::BaseObject* start = doc->SearchObject(startName);
  const host::BaseObject* finish = doc->SearchObject(endName);
  if (!start || !finish) return;
  // The global matrix offset is the world position, so markers nested under group nulls still give
  // world coordinates.
  const Vector a = start->GlobalMatrix().off;
  const Vector b = finish->GlobalMatrix().off;
  const Vector m =
      RaisedMidPoint(settings.globe, settings.globeRadius, line.midHeight, line.midLatitude, line.midLongitude, a, b);
  const ArcGeometry geometry = SolveArc(a, m, b);
  // The arc, and the sweep when there is one, share this name, which holds both city names and the
  // distance.
  const String name = startName + " - " + endName + " - " + String::FromFloat(line.distance);

  host::Layer* layer = GetOrCreateLayer(kConnectionLayerName);

  host::BaseObject* sweep = nullptr;
  host::BaseObject* circle = nullptr;
  host::BaseObject* generator = nullptr;
  if (settings.sweepMode == IDC_SWEEP_STANDARD) {
    sweep = host::BaseObject::Alloc(host::kTypeSweep);
    if (!sweep) return;
    sweep->SetName(name);
    sweep->SetParameter(host::kParamLayer, host::Link{layer});
    // The sweep is inserted at the top of the document before the circle is made, so a failed
    // circle allocation leaves an empty sweep behind.
    doc->InsertObject(sweep, nullptr, nullptr);
    circle = host::BaseObject::Alloc(host::kTypeCircle);
    if (!circle) return;
    circle->SetParameter(kCircleRadius, settings.sweepRadius);
  } else if (settings.sweepMode == IDC_SWEEP_VARTEL) {
    // The generator comes from the host's own command run, as a user would add it.
    if (!host::RunCommandById(ID_VARTELSWEEPOBJECT, 0)) return;
    // The command is expected to leave its new generator as the active object; the type check
    // stops the arc from going under some other selected object.
    generator = doc->GetActiveObject();
    if (!generator || generator->Type() != ID_VARTELSWEEPOBJECT) return;
    generator->SetParameter(host::kParamLayer, host::Link{layer});
  }

  host::BaseObject* arc = host::BaseObject::Alloc(host::kTypeArc);
  if (!arc) {
    // The circle was made but never inserted, so it is freed here; a sweep that was already
    // inserted stays.
    host::BaseObject::Free(circle);
    return;
  }
  arc->SetMatrix(geometry.frame);
  arc->SetParameter(kArcRadius, geometry.radius);
  arc->SetParameter(kArcEndAngle, geometry.endAngle);
  arc->SetParameter(host::kParamLayer, host::Link{layer});
  arc->SetName(name);

  // Only standard mode has both an arc and a circle under the sweep; generator mode adds just the
  // arc.
  if (sweep) {
    doc->InsertObject(arc, sweep, nullptr);
    doc->InsertObject(circle, sweep, nullptr);
  } else if (generator) {
    doc->InsertObject(arc, generator, nullptr);
  } else {
    doc->InsertObject(arc, parent, nullptr);
  }
  host::EventAdd();
}

}  // namespace vartel
