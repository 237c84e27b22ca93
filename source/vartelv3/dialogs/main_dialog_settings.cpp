// The main dialog's settings read from its gadgets for the scene builders.
#include "host/document.h"
#include "vartelv3/dialogs/main_dialog.h"
#include "vartelv3/module/ids.h"

namespace vartel {

namespace {

// The object to clone from the "City Object" link box, or nullptr.
const host::BaseObject* LinkedCityObject(host::CustomGadget* gadget, host::Document* doc) {
  // nullptr unless the gadget is a link box that links an object node in the given document.
  if (!gadget || gadget->Type() != host::kCustomLinkBox) return nullptr;
  host::Node* node = static_cast<host::LinkBoxGadget*>(gadget)->GetLink(doc);
  return node && node->Kind() == host::NodeKind::kObject ? static_cast<host::BaseObject*>(node) : nullptr;
}

}  // namespace

void MainDialog::ReadCityObjectSettings(SceneSettings* settings) {
  settings->cityObject = LinkedCityObject(cityObjectLink, host::GetActiveDocument());
  // Reset first, so the sphere check box is read only when no object is linked; a linked object
  // always leaves sphereMarker false.
  settings->sphereMarker = false;
  if (!settings->cityObject) GetBool(IDC_CITY_OBJECT_SPHERE, &settings->sphereMarker);
}

SceneSettings MainDialog::ReadSceneSettings() {
  SceneSettings settings;
  Int32 radius = 0;
  host::Float width = 0.0, height = 0.0;
  // The radius is read as an integer and turned into a Float below.
  GetInt32(IDC_GLOBE_RADIUS, &radius);
  GetFloat(IDC_MID_POINT_HEIGHT, &settings.midPointHeight);
  GetFloat(IDC_CITY_SPHERE_RADIUS, &settings.citySphereRadius);
  GetBool(IDC_PROJECTION_GLOBE, &settings.globe);
  GetFloat(IDC_HORIZONTAL_WIDTH, &width);
  GetFloat(IDC_VERTICAL_HEIGHT, &height);
  GetInt32(IDC_SWEEP_MODE, &settings.sweepMode);
  GetFloat(IDC_SWEEP_RADIUS, &settings.sweepRadius);
  settings.globeRadius = static_cast<host::Float>(radius);
  // Half extents, for example a width of 200 gives a halfWidth of 100.
  settings.halfWidth = width * 0.5;
  settings.halfHeight = height * 0.5;
  // Runs last, after every plain gadget has been read.
  ReadCityObjectSettings(&settings);
  return settings;
}

}  // namespace vartel
