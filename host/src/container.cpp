// Containers of values by ID: typed reads with defaults.
#include "host/container.h"

#include <algorithm>
#include <iterator>

#include "host/node.h"

namespace host {

namespace {
using Entries = std::vector<std::pair<Int32, Value>>;

Entries::const_iterator LowerBound(const Entries& values, Int32 key) {
  return std::lower_bound(values.begin(), values.end(), key,
                          [](const std::pair<Int32, Value>& e, Int32 k) { return e.first < k; });
}

template <typename T>
const T* Entry(const Entries& values, Int32 key) {
  const auto it = LowerBound(values, key);
  return it == values.end() || it->first != key ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

const Value* Container::Find(Int32 key) const {
  const auto it = LowerBound(values_, key);
  return it == values_.end() || it->first != key ? nullptr : &it->second;
}

void Container::Set(Int32 key, const Value& v) {
  const auto at = values_.begin() + (LowerBound(values_, key) - values_.cbegin());
  if (at != values_.end() && at->first == key) {
    at->second = v;
  } else {
    // One more place at a time: an object holds a handful of parameters, and hundreds of
    // thousands of objects would otherwise keep room for twice as many.
    if (values_.size() == values_.capacity()) {
      Entries grown;
      grown.reserve(values_.size() + 1);
      grown.insert(grown.end(), values_.begin(), at);
      grown.emplace_back(key, v);
      grown.insert(grown.end(), std::make_move_iterator(at), std::make_move_iterator(values_.end()));
      values_.swap(grown);
      return;
    }
    // emplace copies v before it moves entries, so v may be one of this container's values.
    values_.emplace(at, key, v);
  }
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
