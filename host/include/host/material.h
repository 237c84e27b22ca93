// Materials.
#pragma once
#include "host/node.h"

namespace host {

class Document;

class Material : public Node {
 public:
  // nullptr when the host cannot make it.
  static Material* Alloc(Int32 type);
  static void Free(Material*& mat);
  // Leaves its document's material list.
  ~Material() override;

 private:
  friend class Document;
  explicit Material(Int32 type) : Node(NodeKind::kMaterial, type) {}
  Document* document_ = nullptr;
};

}  // namespace host
