// Documents: the object tree with its name index, materials, time, evaluation and the
// active document.
#include "host/document.h"

#include <algorithm>

#include "host/plugin.h"
#include "name_index.h"

namespace host {
namespace {

Int32 Depth(const BaseObject* op) {
  Int32 depth = 0;
  for (const BaseObject* p = op->Up(); p; p = p->Up()) ++depth;
  return depth;
}

// Every object of the document in tree order.
std::vector<BaseObject*> TreeOrder(const Document& doc) {
  std::vector<BaseObject*> order;
  for (BaseObject* op = doc.FirstObject(); op; op = op->NextInTree()) order.push_back(op);
  return order;
}

std::unique_ptr<Document>& ActiveDocumentHolder() {
  static std::unique_ptr<Document> active;
  return active;
}

}  // namespace

Document::Document() : byName_(std::make_unique<NameIndex>()) {}

bool Document::ComesFirst(const BaseObject* a, const BaseObject* b) {
  // Up to the ancestors of both at the same depth, then to the two siblings where the paths part.
  const Int32 depthA = Depth(a), depthB = Depth(b);
  for (Int32 d = depthA; d > depthB; --d) a = a->parent_;
  for (Int32 d = depthB; d > depthA; --d) b = b->parent_;
  if (a == b) return depthA <= depthB;  // the same object, or a is an ancestor of b
  while (a->parent_ != b->parent_) {
    a = a->parent_;
    b = b->parent_;
  }
  return a->order_ < b->order_;
}

Document::~Document() {
  active_ = nullptr;
  byName_->Clear();
  // Detach the whole tree at once rather than removing object by object.
  for (BaseObject* op = objects_.first; op; op = op->NextInTree()) {
    op->document_ = nullptr;
    op->topLevel_ = false;
  }
  BaseObject* op = objects_.first;
  objects_ = ObjectList();
  while (op) {
    BaseObject* next = op->next_;
    op->pred_ = op->next_ = nullptr;
    delete op;
    op = next;
  }

  std::vector<Material*> materials;
  materials.swap(materials_);
  for (Material* mat : materials) {
    mat->document_ = nullptr;
    delete mat;
  }
}

// ---- objects ----

void Document::InsertObject(BaseObject* op, BaseObject* parent, BaseObject* pred) {
  if (!op) return;
  if (parent) {
    op->InsertUnder(parent, pred);
    return;
  }
  op->Unlink();
  op->LinkInto(objects_, pred);
  op->topLevel_ = true;
  op->SetDocumentRecursive(this);
}

std::vector<BaseObject*> Document::Objects() const {
  std::vector<BaseObject*> list;
  for (BaseObject* op = objects_.first; op; op = op->Next()) list.push_back(op);
  return list;
}

BaseObject* Document::SearchObject(const String& name) const {
  BaseObject* first = nullptr;
  byName_->ForEach(StringHash()(name), [&](BaseObject* op) {
    if (op->Name() == name && (!first || ComesFirst(op, first))) first = op;
  });
  return first;
}

BaseObject* Document::GetActiveObject() const { return active_; }

void Document::SetActiveObject(BaseObject* op) {
  // Only an object of this document can be its active object.
  if (op && op->GetDocument() != this) return;
  active_ = op;
}

void Document::IndexAdd(BaseObject* op) {
  op->nameSlot_ = static_cast<std::uint32_t>(byName_->Add(op, StringHash()(op->Name())));
}

void Document::IndexRemove(BaseObject* op) {
  BaseObject* moved = nullptr;
  std::size_t movedSlot = 0;
  byName_->Remove(op, StringHash()(op->Name()), op->nameSlot_, &moved, &movedSlot);
  if (moved) moved->nameSlot_ = static_cast<std::uint32_t>(movedSlot);
}

void Document::Forget(BaseObject* op) {
  if (active_ == op) active_ = nullptr;
}

// ---- materials ----

void Document::InsertMaterial(Material* mat, Material* pred) {
  if (!mat) return;
  if (mat->document_) {
    auto& old = mat->document_->materials_;
    auto it = std::find(old.begin(), old.end(), mat);
    if (it != old.end()) old.erase(it);
  }
  auto at = materials_.begin();
  if (pred) {
    auto it = std::find(materials_.begin(), materials_.end(), pred);
    if (it != materials_.end()) at = it + 1;
  }
  materials_.insert(at, mat);
  mat->document_ = this;
}

Material* Document::SearchMaterial(const String& name) const {
  for (Material* mat : materials_) {
    if (mat->Name() == name) return mat;
  }
  return nullptr;
}

// ---- time and evaluation ----

void Document::SetFrame(Int32 frame) { time_ = Time{static_cast<Float>(frame), static_cast<Float>(fps_)}; }

bool Document::GetParameter(Int32 id, Value* out) const {
  Value v;
  if (id == kDocTime) {
    v = time_;
  } else if (id == kDocFps) {
    v = fps_;
  } else {
    return false;
  }
  if (out) *out = v;
  return true;
}

void Document::Evaluate() {
  // A build may change the tree; work on a snapshot and skip what has gone meanwhile.
  for (BaseObject* op : TreeOrder(*this)) {
    if (!Node::IsAlive(op) || op->GetDocument() != this) continue;
    auto* data = dynamic_cast<ObjectData*>(op->GetNodeData());
    if (!data) continue;
    const PluginInfo* plugin = FindPlugin(op->Type());
    if (!plugin || plugin->kind != PluginKind::kObject || !(plugin->info & kObjectGenerator)) continue;
    HierarchyHelp hh{this};
    BaseObject* result = data->BuildGeneratedObject(op, &hh);
    if (result != op->GetCache()) op->SetCache(result);
  }
}

// ---- the active document ----

Document* GetActiveDocument() {
  auto& active = ActiveDocumentHolder();
  if (!active) active = std::make_unique<Document>();
  return active.get();
}

Document* ResetActiveDocument(std::unique_ptr<Document> doc) {
  auto& active = ActiveDocumentHolder();
  // The old document goes first, so that nothing of it outlives the switch.
  active.reset();
  active = doc ? std::move(doc) : std::make_unique<Document>();
  return active.get();
}

void AbandonActiveDocument() {
  // Still reachable from here, so that leak checkers see memory in use rather than lost.
  static auto* abandoned = new std::vector<Document*>();
  if (ActiveDocumentHolder()) abandoned->push_back(ActiveDocumentHolder().release());
}

void EventAdd(Int32 /*flags*/) { GetActiveDocument()->NotifyChange(); }

}  // namespace host
