// Containers of values by ID.
#pragma once
#include <utility>
#include <vector>

#include "host/value.h"

namespace host {

class Container {
 public:
  Container() = default;
  explicit Container(Int32 id) : id_(id) {}

  Int32 Id() const { return id_; }
  void SetId(Int32 id) { id_ = id; }

  void Set(Int32 key, const Value& v);
  void SetInt32(Int32 key, Int32 v) { Set(key, v); }
  void SetFloat(Int32 key, Float v) { Set(key, v); }
  void SetVector(Int32 key, const Vector& v) { Set(key, v); }
  void SetString(Int32 key, const String& v) { Set(key, v); }
  void SetLink(Int32 key, Node* node) { Set(key, Link{node}); }
  void SetTime(Int32 key, const Time& t) { Set(key, t); }

  bool Has(Int32 key) const { return Find(key) != nullptr; }
  const Value* Find(Int32 key) const;
  // Missing entries, or entries of another kind, read as the default.
  Int32 GetInt32(Int32 key, Int32 def = 0) const;
  Float GetFloat(Int32 key, Float def = 0.0) const;
  Vector GetVector(Int32 key, const Vector& def = Vector()) const;
  String GetString(Int32 key, const String& def = String()) const;
  Node* GetLink(Int32 key) const;
  Time GetTime(Int32 key, const Time& def = Time()) const;

  // Ordered by ID.
  const std::vector<std::pair<Int32, Value>>& Values() const { return values_; }
  void Clear() { values_.clear(); }

 private:
  Int32 id_ = 0;
  // Sorted by ID in one block: a scene object holds a handful of parameters, and hundreds of
  // thousands of objects would otherwise make a tree node for each.
  std::vector<std::pair<Int32, Value>> values_;
};

}  // namespace host
