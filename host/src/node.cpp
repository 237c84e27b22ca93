// Nodes: the common part of objects, tags, layers and materials, and the set of live nodes
// that lets a link to a freed node read as empty.
#include "host/node.h"

#include <unordered_set>

namespace host {
namespace {

// Never destroyed: nodes may still be freed while other statics are torn down at exit.
std::unordered_set<const Node*>& LiveNodes() {
  static auto* nodes = new std::unordered_set<const Node*>();
  return *nodes;
}

}  // namespace

Node::Node(NodeKind kind, Int32 type) : kind_(kind), type_(type) { LiveNodes().insert(this); }

Node::~Node() { LiveNodes().erase(this); }

bool Node::IsAlive(const Node* node) { return node != nullptr && LiveNodes().count(node) != 0; }

Int64 Node::LiveCount() { return static_cast<Int64>(LiveNodes().size()); }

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
