// City markers, their material, and whether a place can have one.
#include "vartelv3/scene/city_markers.h"

#include <cmath>

#include "host/document.h"
#include "host/feedback.h"
#include "vartelv3/geo/degree_text.h"
#include "vartelv3/geo/globe_point.h"
#include "vartelv3/scene/layers.h"

namespace vartel {

using host::Int32;
using host::String;

// Looked up by this name, so every sphere marker shares one material across calls.
const char* const kCityMaterialName = "vartel_city_material";

namespace {

// Host parameter ids for the marker radius, a texture tag's material link and a material's color.
constexpr Int32 kParamRadius = 1110;
constexpr Int32 kParamTextureMaterial = 1010;
constexpr Int32 kParamMaterialColor = 2100;

// The city material, made the first time a sphere needs it; nullptr when it cannot be made.
host::Material* CityMaterial(host::Document* doc) {
  // An existing material of this name is reused, so repeated builds never duplicate it.
  host::Material* material = doc->SearchMaterial(kCityMaterialName);
  if (material) return material;
  material = host::Material::Alloc(host::kTypeMaterial);
  if (!material) return nullptr;
  material->SetName(kCityMaterialName);
  material->SetParameter(kParamMaterialColor, host::Vector(1.0, 0.0, 0.0));
  // Inserting before returning lets the next SearchMaterial find it.
  doc->InsertMaterial(material, nullptr);
  return material;
}

}  // namespace

PlaceDegrees ReadPlaceDegrees(const CityEntry& entry) {
  // PlaceDegrees holds latitude first, which is the reverse of CityEntry's text order.
  return {DmsToDecimal(entry.latitude), DmsToDecimal(entry.longitude)};
}

bool CheckPlaceable(const String& country, const CityEntry& entry, const PlaceDegrees& degrees) {
  // Not a number, infinite or past a pole: a marker there would stand at a place the text
  // does not name. A NaN fails both comparisons.
  const bool onEarth = std::fabs(degrees.latitude) <= kMaxLatitude && std::fabs(degrees.longitude) <= kMaxLongitude;
  // Both tests must pass: "+1e400:0:0" is a degree text but reads as infinite, so fabs exceeds the
  // limit and the place is refused.
  if (onEarth && IsDegreeText(entry.latitude) && IsDegreeText(entry.longitude)) return true;
  host::ConsoleLine("Coordinates out of range: " + country + " - " + entry.name);
  return false;
}

void BuildCityMarker(const String& country, const CityEntry& entry, const SceneSettings& settings,
                     host::BaseObject* parent) {
  // Reads the degrees and forwards them; BuildConnection calls the second form directly so each
  // text is read only once.
  BuildCityMarker(country, entry, ReadPlaceDegrees(entry), settings, parent);
}

void BuildCityMarker(const String& country, const CityEntry& entry, const PlaceDegrees& degrees,
                     const SceneSettings& settings, host::BaseObject* parent) {
  const host::Float latitude = degrees.latitude;
  const host::Float longitude = degrees.longitude;
  host::Document* doc = host::GetActiveDocument();

  const String name = country + " - " + entry.name;
  // This check comes before CheckPlaceable, so a name that is already present builds nothing and
  // prints no range message.
  if (doc->SearchObject(name)) return;
  if (!CheckPlaceable(country, entry, degrees)) return;

  host::Layer* layer = GetOrCreateLayer(kCityLayerName);

  // On the flat map, longitude -180..180 spans -halfWidth..halfWidth on x and latitude spans z:
  // with longitude 90 and halfWidth 100, x is 50; with latitude -45 and halfHeight 50, z is -25.
  const host::Vector position =
      settings.globe ? LatLonToPoint(latitude, longitude, settings.globeRadius)
                     : host::Vector(longitude / 180.0 * settings.halfWidth, 0.0, latitude / 90.0 * settings.halfHeight);

  bool sphere = false;
  host::BaseObject* marker = nullptr;
  // A clone of the linked object gets no radius and no material; only a newly made sphere is
  // textured.
  if (settings.cityObject) {
    marker = settings.cityObject->Clone(0);
  } else {
    sphere = settings.sphereMarker;
    marker = host::BaseObject::Alloc(sphere ? host::kTypeSphere : host::kTypeNull);
    // The radius is set on a null as well as on a sphere.
    if (marker) marker->SetParameter(kParamRadius, settings.citySphereRadius);
  }
  if (!marker) return;

  marker->SetPosition(position);
  marker->SetName(name);
  marker->SetParameter(host::kParamLayer, host::Link{layer});
  doc->InsertObject(marker, parent, nullptr);

  if (sphere) {
    host::Material* material = CityMaterial(doc);
    // If the material or the tag cannot be made, the marker stays in the document untextured and
    // EventAdd is not sent.
    if (!material) return;
    host::Tag* tag = marker->MakeTag(host::kTypeTextureTag, nullptr);
    if (!tag) return;
    tag->SetParameter(kParamTextureMaterial, host::Link{material});
  }
  host::EventAdd();
}

}  // namespace vartel
