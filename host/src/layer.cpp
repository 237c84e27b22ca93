// Document layers: a tree under the layer head, each with its settings record.
#include "host/layer.h"

#include <algorithm>

#include "host/faults.h"

namespace host {
namespace {

void EraseLayer(std::vector<Layer*>& list, Layer* layer) {
  auto it = std::find(list.begin(), list.end(), layer);
  if (it != list.end()) list.erase(it);
}

// Without pred, or with one that is not in the list: first.
void InsertLayerAfter(std::vector<Layer*>& list, Layer* layer, Layer* pred) {
  auto at = list.begin();
  if (pred) {
    auto it = std::find(list.begin(), list.end(), pred);
    if (it != list.end()) at = it + 1;
  }
  list.insert(at, layer);
}

}  // namespace

Layer* Layer::Alloc() {
  if (faults::ShouldFail(AllocKind::kLayer)) return nullptr;
  return new Layer();
}

void Layer::Free(Layer*& layer) {
  delete layer;
  layer = nullptr;
}

Layer::~Layer() {
  if (parent_) {
    EraseLayer(parent_->children_, this);
  } else if (head_) {
    EraseLayer(head_->layers_, this);
  }
  for (Layer* child : children_) {
    child->parent_ = nullptr;
    delete child;
  }
}

Layer* Layer::Next() const {
  const std::vector<Layer*>* list = parent_ ? &parent_->children_ : (head_ ? &head_->Layers() : nullptr);
  if (!list) return nullptr;
  auto it = std::find(list->begin(), list->end(), this);
  if (it == list->end() || it + 1 == list->end()) return nullptr;
  return *(it + 1);
}

LayerSettings Layer::GetSettings(Document* /*doc*/, Int32 /*raw*/) const { return settings_; }

void Layer::SetSettings(Document* /*doc*/, const LayerSettings& settings) { settings_ = settings; }

LayerHead::~LayerHead() {
  for (Layer* layer : layers_) {
    layer->head_ = nullptr;
    delete layer;
  }
}

void LayerHead::Insert(Layer* layer, Layer* parent, Layer* pred) {
  if (!layer) return;
  // A layer cannot go under itself or under one of its own descendants.
  for (const Layer* p = parent; p; p = p->parent_) {
    if (p == layer) return;
  }
  if (layer->parent_) {
    EraseLayer(layer->parent_->children_, layer);
  } else if (layer->head_) {
    EraseLayer(layer->head_->layers_, layer);
  }
  layer->parent_ = parent;
  layer->head_ = parent ? nullptr : this;
  InsertLayerAfter(parent ? parent->children_ : layers_, layer, pred);
}

}  // namespace host
