// Documents: the object tree with its name index, materials, time, evaluation and the
// active document.
#include "host/document.h"

#include <algorithm>

#include "host/plugin.h"

namespace host {
namespace {

// Whether a comes before b in tree order (an object, then its children, then its next sibling).
bool ComesFirst(const Document& doc, const BaseObject* a, const BaseObject* b) {
  std::vector<const BaseObject*> pathA, pathB;
  for (const BaseObject* p = a; p; p = p->Up()) pathA.push_back(p);
  for (const BaseObject* p = b; p; p = p->Up()) pathB.push_back(p);
  std::reverse(pathA.begin(), pathA.end());
  std::reverse(pathB.begin(), pathB.end());
  std::size_t depth = 0;
  while (depth < pathA.size() && depth < pathB.size() && pathA[depth] == pathB[depth]) ++depth;
  if (depth == pathA.size()) return true;   // a is b or one of its ancestors
  if (depth == pathB.size()) return false;  // b is an ancestor of a
  const auto& siblings = depth == 0 ? doc.Objects() : pathA[depth - 1]->Children();
  for (const BaseObject* op : siblings) {
    if (op == pathA[depth]) return true;
    if (op == pathB[depth]) return false;
  }
  return false;
}

// Every object of the document in tree order.
std::vector<BaseObject*> TreeOrder(const Document& doc) {
  std::vector<BaseObject*> order;
  std::vector<BaseObject*> pending(doc.Objects().rbegin(), doc.Objects().rend());
  while (!pending.empty()) {
    BaseObject* op = pending.back();
    pending.pop_back();
    order.push_back(op);
    pending.insert(pending.end(), op->Children().rbegin(), op->Children().rend());
  }
  return order;
}

std::unique_ptr<Document>& ActiveDocumentHolder() {
  static std::unique_ptr<Document> active;
  return active;
}

}  // namespace

Document::Document() = default;

Document::~Document() {
  active_ = nullptr;
  byName_.clear();
  std::vector<BaseObject*> top;
  top.swap(objects_);
  // Detach the whole tree at once rather than removing object by object.
  std::vector<BaseObject*> pending(top);
  while (!pending.empty()) {
    BaseObject* op = pending.back();
    pending.pop_back();
    op->document_ = nullptr;
    op->topLevel_ = false;
    pending.insert(pending.end(), op->children_.begin(), op->children_.end());
  }
  for (BaseObject* op : top) delete op;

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
  auto at = objects_.begin();
  if (pred) {
    auto it = std::find(objects_.begin(), objects_.end(), pred);
    if (it != objects_.end()) at = it + 1;
  }
  objects_.insert(at, op);
  op->topLevel_ = true;
  op->SetDocumentRecursive(this);
}

BaseObject* Document::SearchObject(const String& name) const {
  auto it = byName_.find(name);
  if (it == byName_.end() || it->second.empty()) return nullptr;
  BaseObject* first = it->second.front();
  for (BaseObject* op : it->second) {
    if (op != first && ComesFirst(*this, op, first)) first = op;
  }
  return first;
}

BaseObject* Document::GetActiveObject() const { return active_; }

void Document::SetActiveObject(BaseObject* op) {
  // Only an object of this document can be its active object.
  if (op && op->GetDocument() != this) return;
  active_ = op;
}

void Document::IndexAdd(BaseObject* op) { byName_[op->Name()].push_back(op); }

void Document::IndexRemove(BaseObject* op) {
  auto it = byName_.find(op->Name());
  if (it == byName_.end()) return;
  auto& list = it->second;
  auto pos = std::find(list.begin(), list.end(), op);
  if (pos != list.end()) list.erase(pos);
  if (list.empty()) byName_.erase(it);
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

void EventAdd(Int32 /*flags*/) { GetActiveDocument()->NotifyChange(); }

}  // namespace host
