// Nodes: the common part of objects, tags, layers and materials, and the set of live nodes
// that lets a link to a freed node read as empty.
#include "host/node.h"

#include <unordered_set>

#include "object_pool.h"

namespace host {
namespace {

// Never destroyed: nodes may still be freed while other statics are torn down at exit.
// Pooled objects are not in it (their pool knows them), so it holds the few other nodes.
std::unordered_set<const Node*>& LiveNodes() {
  static auto* nodes = new std::unordered_set<const Node*>();
  return *nodes;
}

bool IsPooled(const Node* node) {
  const BlockPool* pool = ObjectPool();
  return pool && pool->Owns(node);
}

}  // namespace

// Pooled objects are known to their pool; every other node goes into the set of live nodes.
Node::Node(NodeKind kind, Int32 type) : kind_(kind), type_(type) {
  if (!IsPooled(this)) LiveNodes().insert(this);
}

Node::~Node() {
  if (!IsPooled(this)) LiveNodes().erase(this);
}

bool Node::IsAlive(const Node* node) {
  if (node == nullptr) return false;
  return IsPooled(node) ? ObjectPool()->IsTaken(node) : LiveNodes().count(node) != 0;
}

Int64 Node::LiveCount() {
  const BlockPool* pool = ObjectPool();
  return static_cast<Int64>(LiveNodes().size() + (pool ? pool->TakenCount() : 0));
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
