// Everything a document holds is a node: a type number, a name, bits and parameters by ID.
#pragma once
#include "host/container.h"

namespace host {

enum class NodeKind { kObject, kTag, kLayer, kMaterial };

class Node {
 public:
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  NodeKind Kind() const { return kind_; }
  Int32 Type() const { return type_; }
  const String& Name() const { return name_; }
  virtual void SetName(const String& name) { name_ = name; }

  // Parameters by description ID, each with its kind. flags are accepted and ignored.
  bool SetParameter(Int32 id, const Value& v, Int32 flags = 0);
  // std::monostate when the parameter was never set.
  Value GetParameter(Int32 id) const;
  const Container& Parameters() const { return params_; }
  Container& Parameters() { return params_; }

  Int32 Bits() const { return bits_; }
  void SetBits(Int32 bits) { bits_ = bits; }

  // True while a node of this address exists: links to freed nodes read as empty.
  static bool IsAlive(const Node* node);
  // How many nodes exist now, for leak checks in tests.
  static Int64 LiveCount();

 protected:
  Node(NodeKind kind, Int32 type);

 private:
  NodeKind kind_;
  Int32 type_;
  String name_;
  Int32 bits_ = 0;
  Container params_;
};

// Node bit that marks a node active (selected).
constexpr Int32 kBitActive = 2;

}  // namespace host
