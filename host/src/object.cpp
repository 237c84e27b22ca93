// Scene objects: the tree, placement, tags, copies, a generator's cache, and point splines.
#include "host/object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

#include "object_pool.h"
#include "host/document.h"
#include "host/faults.h"
#include "host/memory.h"
#include "host/plugin.h"

namespace host {
namespace {

// Puts item after pred; without pred, or with one that is not in the list, first.
template <typename T>
void InsertAfter(std::vector<T*>& list, T* item, T* pred) {
  auto at = list.begin();
  if (pred) {
    auto it = std::find(list.begin(), list.end(), pred);
    if (it != list.end()) at = it + 1;
  }
  list.insert(at, item);
}

// Room between the order keys of neighbours: many insertions between the same two siblings fit
// before the list has to be numbered afresh.
constexpr Int64 kOrderGap = Int64{1} << 20;

Vector Unit(const Vector& v) {
  const Float len = v.Length();
  return len > 0.0 ? v / len : v;
}

// Axes of R = Ry(heading) * Rx(pitch) * Rz(bank), each column scaled. Pitch turns the
// host's way: a negative quarter pitch lays local +y onto +z, so that a flat outline drawn
// with north up lies on the ground with north along +z, as the map's markers do.
Matrix Compose(const Vector& rotation, const Vector& scale, const Vector& offset) {
  const Float ch = std::cos(rotation.x), sh = std::sin(rotation.x);
  const Float cp = std::cos(rotation.y), sp = -std::sin(rotation.y);
  const Float cb = std::cos(rotation.z), sb = std::sin(rotation.z);
  Matrix m;
  m.off = offset;
  m.v1 = Vector(ch * cb + sh * sp * sb, cp * sb, -sh * cb + ch * sp * sb) * scale.x;
  m.v2 = Vector(-ch * sb + sh * sp * cb, cp * cb, sh * sb + ch * sp * cb) * scale.y;
  m.v3 = Vector(sh * cp, -sp, ch * cp) * scale.z;
  return m;
}

// Heading, pitch and bank of unit axes built by Compose; best effort for other frames.
Vector Decompose(const Vector& a1, const Vector& a2, const Vector& a3) {
  const Float pitch = std::asin(std::clamp(-a3.y, -1.0, 1.0));
  if (std::fabs(std::cos(pitch)) > 1e-12) {
    return Vector(std::atan2(a3.x, a3.z), -pitch, std::atan2(a1.y, a2.y));
  }
  // Pitch of a quarter turn: heading and bank turn about the same axis; put it all in heading.
  return Vector(std::atan2(-a1.z, a1.x), -pitch, 0.0);
}

}  // namespace

// ---- allocation ----

namespace {
// Under AddressSanitizer every object has a block of its own, so that a freed one stays poisoned.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

}  // namespace

// Never destroyed: objects may still be freed while other statics are torn down at exit.
BlockPool* ObjectPool() {
  static auto* pool = kPooled ? new BlockPool(sizeof(BaseObject)) : nullptr;
  return pool;
}

void* BaseObject::operator new(std::size_t size) {
  // Derived classes (splines) are larger and rare: they take ordinary blocks.
  if (kPooled && size == sizeof(BaseObject)) return ObjectPool()->Take();
  return ::operator new(size);
}

void BaseObject::operator delete(void* block, std::size_t size) {
  if (!block) return;
  if (kPooled && size == sizeof(BaseObject)) {
    ObjectPool()->Give(block);
  } else {
    ::operator delete(block);
  }
}

BaseObject* BaseObject::Alloc(Int32 type) {
  const PluginInfo* plugin = FindPlugin(type);
  const bool isPlugin = plugin && plugin->kind == PluginKind::kObject;
  if (!isPlugin && type == kTypeSpline) return SplineObject::Alloc(0, 0);
  if (faults::ShouldFail(AllocKind::kObject, type)) return nullptr;
  if (!isPlugin) return new BaseObject(type);

  auto* op = new BaseObject(type);
  op->data_ = plugin->alloc ? plugin->alloc() : nullptr;
  if (!op->data_) {
    delete op;
    return nullptr;
  }
  op->SetName(plugin->name);
  if (!op->data_->Initialise(op)) {
    delete op;
    return nullptr;
  }
  return op;
}

void BaseObject::Free(BaseObject*& op) {
  if (!op) return;
  op->Remove();
  delete op;
  op = nullptr;
}

BaseObject::~BaseObject() {
  if (parent_ || topLevel_ || document_) Remove();
  for (BaseObject* child = children_.first; child;) {
    BaseObject* next = child->next_;
    // Detach first so that the child does not try to leave this (half-destroyed) list.
    child->parent_ = nullptr;
    child->pred_ = child->next_ = nullptr;
    child->document_ = nullptr;
    delete child;
    child = next;
  }
  children_ = ObjectList();
  if (extras_) {
    for (Tag* tag : extras_->tags) delete tag;
    extras_->tags.clear();
  }
  BaseObject* cache = cache_;
  cache_ = nullptr;
  Free(cache);
  // Plug-in data comes from the module's allocation function, i.e. the host allocator.
  Delete(data_);
}

void BaseObject::SetName(const String& name) {
  if (document_) document_->IndexRemove(this);
  Node::SetName(name);
  if (document_) document_->IndexAdd(this);
}

// ---- tree ----

std::vector<BaseObject*> BaseObject::Children() const {
  std::vector<BaseObject*> list;
  for (BaseObject* op = children_.first; op; op = op->next_) list.push_back(op);
  return list;
}

BaseObject* BaseObject::NextInTree(const BaseObject* within) const {
  if (children_.first) return children_.first;
  for (const BaseObject* op = this; op && op != within; op = op->parent_) {
    if (op->next_) return op->next_;
  }
  return nullptr;
}

ObjectList* BaseObject::Siblings() const {
  if (parent_) return &parent_->children_;
  return topLevel_ && document_ ? &document_->objects_ : nullptr;
}

void BaseObject::LinkInto(ObjectList& list, BaseObject* pred) {
  if (pred && pred->Siblings() != &list) pred = nullptr;
  BaseObject* next = pred ? pred->next_ : list.first;
  // Keys stay apart by at least one; where there is no room left, the list is numbered afresh.
  const auto gap = [](const BaseObject* low, const BaseObject* high) {
    return static_cast<std::uint64_t>(high->order_) - static_cast<std::uint64_t>(low->order_);
  };
  const bool roomless = next ? (pred ? gap(pred, next) < 2 : next->order_ < std::numeric_limits<Int64>::min() + kOrderGap)
                             : (pred && pred->order_ > std::numeric_limits<Int64>::max() - kOrderGap);
  if (roomless) {
    Int64 key = 0;
    for (BaseObject* op = list.first; op; op = op->next_, key += kOrderGap) op->order_ = key;
  }
  if (pred && next) {
    order_ = pred->order_ + static_cast<Int64>(gap(pred, next) / 2);
  } else if (pred) {
    order_ = pred->order_ + kOrderGap;
  } else {
    order_ = next ? next->order_ - kOrderGap : 0;
  }
  pred_ = pred;
  next_ = next;
  (pred ? pred->next_ : list.first) = this;
  (next ? next->pred_ : list.last) = this;
}

void BaseObject::InsertUnder(BaseObject* parent, BaseObject* pred) {
  if (!parent) return;
  // An object cannot go under itself or under one of its own descendants.
  for (const BaseObject* p = parent; p; p = p->parent_) {
    if (p == this) return;
  }
  Unlink();
  LinkInto(parent->children_, pred);
  parent_ = parent;
  SetDocumentRecursive(parent->document_);
}

void BaseObject::Remove() {
  Unlink();
  SetDocumentRecursive(nullptr);
}

void BaseObject::Unlink() {
  if (ObjectList* list = Siblings()) {
    (pred_ ? pred_->next_ : list->first) = next_;
    (next_ ? next_->pred_ : list->last) = pred_;
  }
  pred_ = nullptr;
  next_ = nullptr;
  parent_ = nullptr;
  topLevel_ = false;
}

void BaseObject::SetDocumentRecursive(Document* doc) {
  // Objects of a subtree always share one document.
  if (document_ == doc) return;
  auto retarget = [doc](BaseObject* op) {
    if (op->document_) {
      op->document_->IndexRemove(op);
      op->document_->Forget(op);
    }
    op->document_ = doc;
    if (doc) doc->IndexAdd(op);
  };
  retarget(this);
  for (BaseObject* op = children_.first; op; op = op->NextInTree(this)) retarget(op);
}

// ---- placement ----

BaseObject::Extras& BaseObject::MadeExtras() {
  if (!extras_) extras_ = std::make_unique<Extras>();
  return *extras_;
}

const std::vector<Tag*>& BaseObject::Tags() const {
  static const std::vector<Tag*> none;
  return extras_ ? extras_->tags : none;
}

void BaseObject::KeepRotationAndScale(const Vector& rotation, const Vector& scale) {
  // Bit for bit: a rotation of -0 is kept as it came.
  const Vector noRotation;
  const Vector noScale(1, 1, 1);
  if (!extras_ && std::memcmp(&rotation, &noRotation, sizeof(Vector)) == 0 &&
      std::memcmp(&scale, &noScale, sizeof(Vector)) == 0) {
    return;
  }
  Extras& extras = MadeExtras();
  extras.rotation = rotation;
  extras.scale = scale;
}

void BaseObject::SetMatrix(const Matrix& m) {
  matrix_ = m;
  KeepRotationAndScale(Decompose(Unit(m.v1), Unit(m.v2), Unit(m.v3)),
                       Vector(m.v1.Length(), m.v2.Length(), m.v3.Length()));
}

Matrix BaseObject::GlobalMatrix() const {
  Matrix m = matrix_;
  for (const BaseObject* p = parent_; p; p = p->parent_) m = p->matrix_ * m;
  return m;
}

void BaseObject::SetRotation(const Vector& r) {
  KeepRotationAndScale(r, GetScale());
  matrix_ = Compose(GetRotation(), GetScale(), matrix_.off);
}

void BaseObject::SetScale(const Vector& s) {
  KeepRotationAndScale(GetRotation(), s);
  matrix_ = Compose(GetRotation(), GetScale(), matrix_.off);
}

void BaseObject::SetPlacement(const Matrix& m, const Vector& rotation, const Vector& scale) {
  matrix_ = m;
  KeepRotationAndScale(rotation, scale);
}

// ---- tags ----

Tag* BaseObject::MakeTag(Int32 type, Tag* pred) {
  if (faults::ShouldFail(AllocKind::kTag, type)) return nullptr;
  auto* tag = new Tag(type);
  InsertAfter(MadeExtras().tags, tag, pred);
  return tag;
}

// ---- copies ----

BaseObject* BaseObject::MakeEmptyCopy() const { return new BaseObject(Type()); }

void BaseObject::CopyInto(BaseObject* copy) const {
  copy->SetName(Name());
  copy->Parameters() = Parameters();
  copy->SetBits(Bits());
  copy->SetPlacement(matrix_, GetRotation(), GetScale());
  for (const Tag* tag : Tags()) {
    auto* t = new Tag(tag->Type());
    t->SetName(tag->Name());
    t->Parameters() = tag->Parameters();
    t->SetBits(tag->Bits());
    copy->MadeExtras().tags.push_back(t);
  }
}

BaseObject* BaseObject::Clone(Int32 /*flags*/) const {
  if (faults::ShouldFail(AllocKind::kClone)) return nullptr;
  // One injected failure stands for the whole copy, so the subtree is copied without further checks.
  std::function<BaseObject*(const BaseObject*)> copyTree = [&copyTree](const BaseObject* src) -> BaseObject* {
    BaseObject* copy = src->MakeEmptyCopy();
    if (src->data_) {
      // A plug-in object gets its own data, set up as new, before the parameters are copied over.
      const PluginInfo* plugin = FindPlugin(src->Type());
      if (!plugin || plugin->kind != PluginKind::kObject || !plugin->alloc) {
        delete copy;
        return nullptr;
      }
      copy->data_ = plugin->alloc();
      if (!copy->data_ || !copy->data_->Initialise(copy)) {
        delete copy;
        return nullptr;
      }
    }
    src->CopyInto(copy);
    for (const BaseObject* child = src->children_.first; child; child = child->next_) {
      BaseObject* childCopy = copyTree(child);
      if (!childCopy) {
        delete copy;
        return nullptr;
      }
      childCopy->LinkInto(copy->children_, copy->children_.last);
      childCopy->parent_ = copy;
    }
    return copy;
  };
  return copyTree(this);
}

// ---- generator cache and messages ----

BaseObject* BaseObject::GetCache(const HierarchyHelp* /*hh*/) const { return cache_; }

void BaseObject::SetCache(BaseObject* cache) {
  if (cache == cache_) return;
  // Owning an ancestor (or itself) would free the object from within.
  for (const BaseObject* p = this; p; p = p->parent_) {
    if (p == cache) return;
  }
  if (cache) cache->Remove();
  BaseObject* old = cache_;
  cache_ = cache;
  Free(old);
}

bool BaseObject::Message(Int32 type, void* /*data*/) {
  auto& messages = MadeExtras().messages;
  for (auto& entry : messages) {
    if (entry.first == type) {
      ++entry.second;
      return true;
    }
  }
  messages.emplace_back(type, 1);
  return true;
}

Int32 BaseObject::MessageCount(Int32 type) const {
  if (!extras_) return 0;
  for (const auto& entry : extras_->messages) {
    if (entry.first == type) return entry.second;
  }
  return 0;
}

// ---- splines ----

SplineObject::SplineObject(Int32 pointCount, Int32 splineType)
    : BaseObject(kTypeSpline), splineType_(splineType), points_(static_cast<std::size_t>(pointCount)) {}

SplineObject* SplineObject::Alloc(Int32 pointCount, Int32 splineType) {
  if (pointCount < 0) return nullptr;
  if (faults::ShouldFail(AllocKind::kObject, kTypeSpline)) return nullptr;
  try {
    return new SplineObject(pointCount, splineType);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

BaseObject* SplineObject::MakeEmptyCopy() const {
  auto* copy = new SplineObject(0, splineType_);
  copy->points_ = points_;
  copy->segments_ = segments_;
  return copy;
}

bool SplineObject::Resize(Int32 pointCount, Int32 segmentCount) {
  if (pointCount < 0 || segmentCount < 0) return false;
  try {
    // Reserve both first so that a failure leaves the spline as it was.
    points_.reserve(static_cast<std::size_t>(pointCount));
    segments_.reserve(static_cast<std::size_t>(segmentCount));
  } catch (const std::bad_alloc&) {
    return false;
  }
  points_.resize(static_cast<std::size_t>(pointCount));
  segments_.resize(static_cast<std::size_t>(segmentCount));
  return true;
}

}  // namespace host
