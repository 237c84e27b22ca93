/*
 * Finds a layer by name among the active document's top-level layers, or makes, colors and inserts
 * one; city markers and connection arcs use it for their two layers.
 */
#include "vartelv3/scene/layers.h"

namespace vartel {

const char* const kCityLayerName = "CityLayer";
const char* const kConnectionLayerName = "ConnectionLayer";

host::Layer* GetOrCreateLayer(const host::String& name) {
  host::Document* doc = host::GetActiveDocument();
  // Only a newly made layer takes this color; any name other than the city layer's gets red.
  const host::Vector color = name == kCityLayerName ? host::Vector(0, 255.0, 0) : host::Vector(255.0, 0, 0);

  host::LayerHead* head = doc->GetLayerHead();
  for (host::Layer* layer = head->First(); layer; layer = layer->Next()) {
    if (layer->Name() == name) return layer;
  }
  host::Layer* layer = host::Layer::Alloc();
  if (!layer) return nullptr;
  layer->SetName(name);
  layer->SetBits(layer->Bits() | host::kBitActive);
  host::LayerSettings settings = layer->GetSettings(doc, 1);
  settings.color = color;
  layer->SetSettings(doc, settings);
  head->Insert(layer, nullptr, nullptr);
  return layer;
}

}  // namespace vartel
