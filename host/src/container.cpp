// Containers of values by ID: typed reads with defaults.
#include "host/container.h"

#include "host/node.h"

namespace host {

namespace {
template <typename T>
const T* Entry(const std::map<Int32, Value>& values, Int32 key) {
  const auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

const Value* Container::Find(Int32 key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

Int32 Container::GetInt32(Int32 key, Int32 def) const {
  const Int32* v = Entry<Int32>(values_, key);
  return v ? *v : def;
}

Float Container::GetFloat(Int32 key, Float def) const {
  const Float* v = Entry<Float>(values_, key);
  return v ? *v : def;
}

Vector Container::GetVector(Int32 key, const Vector& def) const {
  const Vector* v = Entry<Vector>(values_, key);
  return v ? *v : def;
}

String Container::GetString(Int32 key, const String& def) const {
  const String* v = Entry<String>(values_, key);
  return v ? *v : def;
}

Node* Container::GetLink(Int32 key) const {
  const Link* v = Entry<Link>(values_, key);
  // A link outlives the node it names; a freed node reads as no link.
  return (v && Node::IsAlive(v->node)) ? v->node : nullptr;
}

Time Container::GetTime(Int32 key, const Time& def) const {
  const Time* v = Entry<Time>(values_, key);
  return v ? *v : def;
}

}  // namespace host
