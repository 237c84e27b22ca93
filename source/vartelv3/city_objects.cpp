// City markers, their layer and material, and group nulls.
#include "vartelv3/city_objects.h"

#include <cmath>

#include "host/dialog.h"
#include "host/feedback.h"
#include "vartelv3/geo_math.h"
#include "vartelv3/ids.h"
#include "vartelv3/main_dialog.h"

// GetOrCreateLayer compares a layer's name with kCityLayerName, so the city layer is made green
// and any other name red.
const char* const kCityLayerName = "CityLayer";
const char* const kConnectionLayerName = "ConnectionLayer";
const char* const kCityMaterialName = "vartel_city_material";

namespace {
constexpr Int32 kParamRadius = 1110;
constexpr Int32 kParamTextureMaterial = 1010;
constexpr Int32 kParamMaterialColor = 2100;
}  // namespace

host::Layer* GetOrCreateLayer(const String& name) {
  host::Document* doc = host::GetActiveDocument();
  const host::Vector color = name == kCityLayerName ? host::Vector(0, 255.0, 0) : host::Vector(255.0, 0, 0);

  host::LayerHead* head = doc->GetLayerHead();
  // The first layer of that name is returned, so repeated calls reuse one layer.
  for (host::Layer* layer = head->First(); layer; layer = layer->Next()) {
    if (layer->Name() == name) return layer;
  }
  host::Layer* layer = host::Layer::Alloc();
  if (!layer) return nullptr;
  layer->SetName(name);
  // The new layer's settings are read, given the colour and written back before the layer is
  // inserted.
  layer->SetBits(layer->Bits() | host::kBitActive);
  host::LayerSettings settings = layer->GetSettings(doc, 1);
  settings.color = color;
  layer->SetSettings(doc, settings);
  head->Insert(layer, nullptr, nullptr);
  return layer;
}

host::BaseObject* CreateGroupNull(const String& name) {
  host::BaseObject* group = host::BaseObject::Alloc(host::kTypeNull);
  if (!group) return nullptr;
  group->SetName(name);
  host::GetActiveDocument()->InsertObject(group, nullptr, nullptr);
  host::EventAdd();
  return group;
}

namespace {

// The object to clone from the "City Object" link box, or nullptr.
host::BaseObject* LinkedCityObject(host::CustomGadget* gadget, host::Document* doc) {
  // A gadget of another type, an empty link or a linked node that is not an object gives nullptr,
  // and the marker then falls back to a sphere or a null.
  if (!gadget || gadget->Type() != host::kCustomLinkBox) return nullptr;
  host::Node* node = static_cast<host::LinkBoxGadget*>(gadget)->GetLink(doc);
  return node && node->Kind() == host::NodeKind::kObject ? static_cast<host::BaseObject*>(node) : nullptr;
}

// The city material, made the first time a sphere needs it; nullptr when it cannot be made.
host::Material* CityMaterial(host::Document* doc) {
  // The material is searched by name first, so the spheres of a document share one material; if
  // that material has been renamed, a new one is made.
  host::Material* material = doc->SearchMaterial(kCityMaterialName);
  if (material) return material;
  material = host::Material::Alloc(host::kTypeMaterial);
  if (!material) return nullptr;
  material->SetName(kCityMaterialName);
  material->SetParameter(kParamMaterialColor, host::Vector(1.0, 0.0, 0.0));
  doc->InsertMaterial(material, nullptr);
  return material;
}

}  // namespace

bool CheckPlaceable(const String& country, const CityEntry& entry) {
  // A place passes only when both converted coordinates are finite; a NaN or an infinity in either
  // one rejects it.
  if (std::isfinite(DmsToDecimal(entry.latitude)) && std::isfinite(DmsToDecimal(entry.longitude))) return true;
  host::ConsoleLine("Coordinates out of range: " + country + " - " + entry.name);
  return false;
}

void MainDialog::CreateCityObject(const String& country, const CityEntry& entry, host::Float globeRadius,
                                  host::Float cityRadius, host::BaseObject* parent, bool globe,
                                  host::Float halfWidth, host::Float halfHeight) {
  const host::Float latitude = DmsToDecimal(entry.latitude);
  const host::Float longitude = DmsToDecimal(entry.longitude);
  host::Document* doc = host::GetActiveDocument();

  const String name = country + " - " + entry.name;
  // An object already named "country - city" is left as it is, so a city shared by several
  // connections is built once.
  if (doc->SearchObject(name)) return;
  if (!CheckPlaceable(country, entry)) return;

  host::Layer* layer = GetOrCreateLayer(kCityLayerName);

  // On the globe the point comes from LatLonToPoint. On the plane, longitude -180..180 spans x
  // over -halfWidth..halfWidth and latitude -90..90 spans z over -halfHeight..halfHeight; for
  // example, longitude 90 on a 400-wide plane gives x 100.
  const host::Vector position =
      globe ? LatLonToPoint(latitude, longitude, globeRadius)
            : host::Vector(longitude / 180.0 * halfWidth, 0.0, latitude / 90.0 * halfHeight);

  bool sphere = false;
  host::BaseObject* marker = nullptr;
  // The linked object is cloned and stays where it is; sphere stays false, so a clone gets no
  // material tag.
  if (host::BaseObject* linked = LinkedCityObject(cityObjectLink, doc)) {
    marker = linked->Clone(0);
  } else {
    GetBool(IDC_CITY_OBJECT_SPHERE, &sphere);
    marker = host::BaseObject::Alloc(sphere ? host::kTypeSphere : host::kTypeNull);
    if (marker) marker->SetParameter(kParamRadius, cityRadius);
  }
  if (!marker) return;

  marker->SetPosition(position);
  marker->SetName(name);
  marker->SetParameter(host::kParamLayer, host::Link{layer});
  doc->InsertObject(marker, parent, nullptr);

  if (sphere) {
    host::Material* material = CityMaterial(doc);
    // A missing material or tag leaves the sphere in place without a texture and skips EventAdd.
    if (!material) return;
    host::Tag* tag = marker->MakeTag(host::kTypeTextureTag, nullptr);
    if (!tag) return;
    tag->SetParameter(kParamTextureMaterial, host::Link{material});
  }
  host::EventAdd();
}

// Reads the globe radius, the marker radius, the projection and the plane size from the dialog,
// and halves the plane size for CreateCityObject's ± ranges; it returns true on every path.
bool MainDialog::PlaceCity(const String& country, const CityEntry& entry, host::BaseObject* parent) {
  Int32 radius = 0;
  host::Float cityRadius = 0.0, width = 0.0, height = 0.0;
  bool globe = false;
  GetInt32(IDC_GLOBE_RADIUS, &radius);
  GetFloat(IDC_CITY_SPHERE_RADIUS, &cityRadius);
  GetBool(IDC_PROJECTION_GLOBE, &globe);
  GetFloat(IDC_HORIZONTAL_WIDTH, &width);
  GetFloat(IDC_VERTICAL_HEIGHT, &height);
  CreateCityObject(country, entry, static_cast<host::Float>(radius), cityRadius, parent, globe, width * 0.5,
                   height * 0.5);
  return true;
}
