// Containers of values by ID.
#pragma once
#include <map>

#include "host/value.h"

namespace host {

class Container {
 public:
  Container() = default;
  explicit Container(Int32 id) : id_(id) {}

  Int32 Id() const { return id_; }
  void SetId(Int32 id) { id_ = id; }

  void Set(Int32 key, const Value& v) { values_[key] = v; }
  void SetInt32(Int32 key, Int32 v) { values_[key] = v; }
  void SetFloat(Int32 key, Float v) { values_[key] = v; }
  void SetVector(Int32 key, const Vector& v) { values_[key] = v; }
  void SetString(Int32 key, const String& v) { values_[key] = v; }
  void SetLink(Int32 key, Node* node) { values_[key] = Link{node}; }
  void SetTime(Int32 key, const Time& t) { values_[key] = t; }

  bool Has(Int32 key) const { return values_.count(key) != 0; }
  const Value* Find(Int32 key) const;
  // Missing entries, or entries of another kind, read as the default.
  Int32 GetInt32(Int32 key, Int32 def = 0) const;
  Float GetFloat(Int32 key, Float def = 0.0) const;
  Vector GetVector(Int32 key, const Vector& def = Vector()) const;
  String GetString(Int32 key, const String& def = String()) const;
  Node* GetLink(Int32 key) const;
  Time GetTime(Int32 key, const Time& def = Time()) const;

  const std::map<Int32, Value>& Values() const { return values_; }
  void Clear() { values_.clear(); }

 private:
  Int32 id_ = 0;
  std::map<Int32, Value> values_;
};

}  // namespace host
