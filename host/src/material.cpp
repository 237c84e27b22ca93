// Materials; a document keeps them in a list.
#include "host/material.h"

#include <algorithm>

#include "host/document.h"
#include "host/faults.h"

namespace host {

// Null when injected failures hit materials; the per-type fault list applies only to objects, so
// type does not matter here.
Material* Material::Alloc(Int32 type) {
  if (faults::ShouldFail(AllocKind::kMaterial, type)) return nullptr;
  return new Material(type);
}

void Material::Free(Material*& mat) {
  delete mat;
  mat = nullptr;
}

// Takes itself out of its document's material list, if it has a document.
Material::~Material() {
  if (!document_) return;
  auto& list = document_->materials_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) list.erase(it);
}

}  // namespace host
