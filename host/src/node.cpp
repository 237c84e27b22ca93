// Nodes: the common part of objects, tags, layers and materials, and the set of live nodes
// that lets a link to a freed node read as empty.
#include "host/node.h"

#include <cstdint>
#include <vector>

#include "linear_probing.h"
#include "object_pool.h"

namespace host {
namespace {

// Addresses in one table with linear probing: making and freeing a node, which a large scene
// does hundreds of thousands of times, allocates nothing but the table's growth.
class AddressSet {
 public:
  void Insert(const Node* node) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Place(node);
    ++count_;
  }

  std::size_t Size() const { return count_; }

  bool Contains(const Node* node) const { return !slots_.empty() && slots_[Slot(node)] == node; }

  void Erase(const Node* node) {
    if (slots_.empty()) return;
    std::size_t hole = Slot(node);
    if (slots_[hole] != node) return;
    slots_[hole] = nullptr;
    --count_;
    // Later entries of the same run move back into the hole unless that would put them
    // before their home slot.
    for (std::size_t i = Next(hole); slots_[i]; i = Next(i)) {
      if (StaysAfterHole(Home(slots_[i]), hole, i)) continue;
      slots_[hole] = slots_[i];
      slots_[i] = nullptr;
      hole = i;
    }
  }

 private:
  std::size_t Home(const Node* node) const {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(node);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return static_cast<std::size_t>(h) & (slots_.size() - 1);
  }
  std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }
  // The slot holding node, or the empty slot where it would go.
  std::size_t Slot(const Node* node) const {
    std::size_t i = Home(node);
    while (slots_[i] && slots_[i] != node) i = Next(i);
    return i;
  }
  void Place(const Node* node) { slots_[Slot(node)] = node; }
  void Grow() {
    std::vector<const Node*> old(slots_.empty() ? 64 : slots_.size() * 2, nullptr);
    old.swap(slots_);
    for (const Node* node : old) {
      if (node) Place(node);
    }
  }

  std::vector<const Node*> slots_;  // a power of two long, at most half full
  std::size_t count_ = 0;
};

// Never destroyed: nodes may still be freed while other statics are torn down at exit.
AddressSet& LiveNodes() {
  static auto* nodes = new AddressSet();
  return *nodes;
}

bool IsPooled(const Node* node) {
  const BlockPool* pool = ObjectPool();
  return pool && pool->Owns(node);
}

}  // namespace

// Pooled objects are known to their pool; every other node goes into the set of live nodes.
Node::Node(NodeKind kind, Int32 type) : kind_(kind), type_(type) {
  if (!IsPooled(this)) LiveNodes().Insert(this);
}

Node::~Node() {
  if (!IsPooled(this)) LiveNodes().Erase(this);
}

bool Node::IsAlive(const Node* node) {
  if (node == nullptr) return false;
  return IsPooled(node) ? ObjectPool()->IsTaken(node) : LiveNodes().Contains(node);
}

Int64 Node::LiveCount() {
  const BlockPool* pool = ObjectPool();
  return static_cast<Int64>(LiveNodes().Size() + (pool ? pool->TakenCount() : 0));
}

bool Node::SetParameter(Int32 id, const Value& v, Int32 /*flags*/) {
  params_.Set(id, v);
  return true;
}

Value Node::GetParameter(Int32 id) const {
  const Value* v = params_.Find(id);
  if (!v) return Value();
  if (const auto* link = std::get_if<Link>(v)) {
    if (!IsAlive(link->node)) return Link{};
  }
  return *v;
}

}  // namespace host
