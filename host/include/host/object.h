// Scene objects, splines and tags.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "host/node.h"

namespace host {

class Document;
class BaseObject;
class NodeData;

// Host type numbers of the objects the module builds.
constexpr Int32 kTypeNull = 5140;
constexpr Int32 kTypeSphere = 5160;
constexpr Int32 kTypeExtrude = 5116;
constexpr Int32 kTypeSweep = 5118;
constexpr Int32 kTypeWrap = 5143;
constexpr Int32 kTypeCircle = 5181;
constexpr Int32 kTypeArc = 5182;
constexpr Int32 kTypeSpline = 5101;
constexpr Int32 kTypeTextureTag = 5616;
constexpr Int32 kTypeMaterial = 5703;
// Object parameter: link to the object's layer.
constexpr Int32 kParamLayer = 898;
// Object message: update.
constexpr Int32 kMessageUpdate = 5;

class Tag : public Node {
 public:
  explicit Tag(Int32 type) : Node(NodeKind::kTag, type) {}
};

// What the host hands a generator's build.
struct HierarchyHelp {
  Document* document = nullptr;
};

// Objects under one parent, or at the top of a document: linked, so that inserting first, last or
// after a given object takes constant time however many siblings there are.
struct ObjectList {
  BaseObject* first = nullptr;
  BaseObject* last = nullptr;
};

class BaseObject : public Node {
 public:
  // A new object of a host type number, or of a registered object plug-in's ID (its
  // Initialise has run); nullptr when the host cannot make it.
  static BaseObject* Alloc(Int32 type);
  // Removes the object from where it is and destroys it with its children, tags and cache.
  static void Free(BaseObject*& op);

  ~BaseObject() override;

  // Objects of this class come from a pool: a large scene makes hundreds of thousands of them.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size);

  void SetName(const String& name) override;

  // Tree.
  BaseObject* Up() const { return parent_; }
  BaseObject* Down() const { return children_.first; }
  BaseObject* Next() const { return next_; }
  BaseObject* Pred() const { return pred_; }
  // The children in order, as a copy; Down and Next walk them without one.
  std::vector<BaseObject*> Children() const;
  // The object after this one in tree order (its first child, else the next sibling of it or of
  // an ancestor), inside within's subtree (no within: the whole tree); nullptr at the end.
  BaseObject* NextInTree(const BaseObject* within = nullptr) const;
  Document* GetDocument() const { return document_; }
  // Puts the object under parent after pred (no pred: as first child). For objects that
  // belong to no document (a generator's result); Document::InsertObject for the rest.
  void InsertUnder(BaseObject* parent, BaseObject* pred = nullptr);
  // Takes the object (with its children) out of its document or parent.
  void Remove();

  // Placement: local matrix (relative to the parent), and its parts.
  const Matrix& GetMatrix() const { return matrix_; }
  void SetMatrix(const Matrix& m);
  Matrix GlobalMatrix() const;
  Vector GetPosition() const { return matrix_.off; }
  void SetPosition(const Vector& p) { matrix_.off = p; }
  // Rotation (heading about y, pitch about x, bank about z, radians) and scale set the axes.
  Vector GetRotation() const { return extras_ ? extras_->rotation : Vector(); }
  Vector GetScale() const { return extras_ ? extras_->scale : Vector(1, 1, 1); }
  void SetRotation(const Vector& r);
  void SetScale(const Vector& s);
  // Restores all placement values at once (used when a saved document is loaded).
  void SetPlacement(const Matrix& m, const Vector& rotation, const Vector& scale);

  // Tags: a new tag after pred (no pred: first); nullptr when the host cannot make it.
  Tag* MakeTag(Int32 type, Tag* pred = nullptr);
  const std::vector<Tag*>& Tags() const;

  // A copy with children and tags, belonging to no document; nullptr on failure.
  BaseObject* Clone(Int32 flags = 0) const;

  // Plug-in objects.
  NodeData* GetNodeData() const { return data_; }
  // The result of the last build, kept by the host.
  BaseObject* GetCache(const HierarchyHelp* hh = nullptr) const;
  void SetCache(BaseObject* cache);

  // Messages sent to the object; only counted.
  bool Message(Int32 type, void* data = nullptr);
  Int32 MessageCount(Int32 type) const;

  // Splines (point splines only) answer non-null.
  virtual class SplineObject* ToSpline() { return nullptr; }

 protected:
  explicit BaseObject(Int32 type) : Node(NodeKind::kObject, type) {}
  virtual BaseObject* MakeEmptyCopy() const;
  void CopyInto(BaseObject* copy) const;

 private:
  friend class Document;
  // The list the object is in: its parent's children or its document's top level; nullptr when none.
  ObjectList* Siblings() const;
  // Puts the object into list after pred; without pred, or with one not in list, first.
  void LinkInto(ObjectList& list, BaseObject* pred);
  void Unlink();
  void SetDocumentRecursive(Document* doc);

  // What few objects have: a rotation or scale other than none, tags, messages. Kept apart, so
  // that the many plain objects of a large scene stay small.
  struct Extras {
    Vector rotation;
    Vector scale{1, 1, 1};
    std::vector<Tag*> tags;
    std::vector<std::pair<Int32, Int32>> messages;
  };
  Extras& MadeExtras();
  // Keeps rotation and scale; a plain object stays without extras when they are exactly none.
  void KeepRotationAndScale(const Vector& rotation, const Vector& scale);

  BaseObject* parent_ = nullptr;
  ObjectList children_;
  BaseObject* pred_ = nullptr;
  BaseObject* next_ = nullptr;
  // Rises along a sibling list, so that tree order is found without walking the siblings.
  Int64 order_ = 0;
  Document* document_ = nullptr;
  std::uint32_t nameSlot_ = 0;  // its place in its document's list of objects of its name
  bool topLevel_ = false;       // in its document's top-level list
  Matrix matrix_;
  NodeData* data_ = nullptr;
  BaseObject* cache_ = nullptr;
  std::unique_ptr<Extras> extras_;
};

struct Segment {
  Int32 count = 0;
  bool closed = false;
};

class SplineObject : public BaseObject {
 public:
  // A point spline with pointCount points at the origin; nullptr on failure.
  static SplineObject* Alloc(Int32 pointCount, Int32 splineType);

  SplineObject* ToSpline() override { return this; }
  Int32 SplineType() const { return splineType_; }
  Int32 PointCount() const { return static_cast<Int32>(points_.size()); }
  Int32 SegmentCount() const { return static_cast<Int32>(segments_.size()); }
  Vector* PointData() { return points_.data(); }
  Segment* SegmentData() { return segments_.data(); }
  const std::vector<Vector>& Points() const { return points_; }
  const std::vector<Segment>& Segments() const { return segments_; }
  // Keeps existing points; new segments are empty and open. False for negative counts.
  bool Resize(Int32 pointCount, Int32 segmentCount);

 private:
  SplineObject(Int32 pointCount, Int32 splineType);
  BaseObject* MakeEmptyCopy() const override;
  Int32 splineType_;
  std::vector<Vector> points_;
  std::vector<Segment> segments_;
};

}  // namespace host
