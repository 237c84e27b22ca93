// Document layers: a tree of nodes under the document's layer head.
#pragma once
#include <vector>

#include "host/node.h"

namespace host {

class Document;
class LayerHead;

// A layer's settings record; the colour components are kept as given (0 to 255 scale here).
struct LayerSettings {
  Vector color;
  bool solo = false;
  bool view = true;
  bool render = true;
  bool manager = true;
  bool locked = false;
  bool generators = true;
  bool deformers = true;
  bool expressions = true;
  bool animation = true;
};

class Layer : public Node {
 public:
  // A new layer, or nullptr when the host cannot make it.
  static Layer* Alloc();
  static void Free(Layer*& layer);
  ~Layer() override;

  Layer* Up() const { return parent_; }
  Layer* Down() const { return children_.empty() ? nullptr : children_.front(); }
  Layer* Next() const;
  const std::vector<Layer*>& Children() const { return children_; }

  // raw: 1 gives the stored record as it is.
  LayerSettings GetSettings(Document* doc, Int32 raw = 1) const;
  void SetSettings(Document* doc, const LayerSettings& settings);

 private:
  friend class LayerHead;
  Layer() : Node(NodeKind::kLayer, 100004801) {}
  Layer* parent_ = nullptr;
  LayerHead* head_ = nullptr;  // set while the layer is at the top level of a head
  std::vector<Layer*> children_;
  LayerSettings settings_;
};

// The head of a document's layer list; owns the top-level layers.
class LayerHead {
 public:
  ~LayerHead();
  Layer* First() const { return layers_.empty() ? nullptr : layers_.front(); }
  const std::vector<Layer*>& Layers() const { return layers_; }
  // Inserts the layer under parent (none: top level) after pred (none: first).
  void Insert(Layer* layer, Layer* parent = nullptr, Layer* pred = nullptr);

 private:
  friend class Layer;
  std::vector<Layer*> layers_;
};

}  // namespace host
