// The active document: objects, layers, materials, time and change notifications.
#pragma once
#include <memory>
#include <vector>

#include "host/filename.h"
#include "host/layer.h"
#include "host/material.h"
#include "host/object.h"

namespace host {

class NameIndex;

// Document parameters.
constexpr Int32 kDocTime = 1000;  // Time
constexpr Int32 kDocFps = 1001;   // Int32

class Document {
 public:
  Document();
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // The document's file name (for an unsaved one, its current name) and folder (empty until saved).
  Filename GetDocumentName() const { return name_; }
  Filename GetDocumentPath() const { return folder_; }
  void SetDocumentName(const Filename& name) { name_ = name; }
  void SetDocumentPath(const Filename& folder) { folder_ = folder; }

  // Objects. No parent: top level; no predecessor: first.
  void InsertObject(BaseObject* op, BaseObject* parent = nullptr, BaseObject* pred = nullptr);
  BaseObject* FirstObject() const { return objects_.first; }
  BaseObject* LastObject() const { return objects_.last; }
  // The top-level objects in order, as a copy; FirstObject and Next walk them without one.
  std::vector<BaseObject*> Objects() const;
  // The first object of that name in tree order, or nullptr. Its time grows with the number of
  // objects of that name, not with the size of the document.
  BaseObject* SearchObject(const String& name) const;
  BaseObject* GetActiveObject() const;
  void SetActiveObject(BaseObject* op);

  // Layers and materials.
  LayerHead* GetLayerHead() { return &layers_; }
  const LayerHead* GetLayerHead() const { return &layers_; }
  void InsertMaterial(Material* mat, Material* pred = nullptr);
  Material* SearchMaterial(const String& name) const;
  const std::vector<Material*>& Materials() const { return materials_; }

  // Time.
  Int32 GetFps() const { return fps_; }
  void SetFps(Int32 fps) { fps_ = fps; }
  Time GetTime() const { return time_; }
  void SetTime(const Time& t) { time_ = t; }
  // Sets the time to frame / fps.
  void SetFrame(Int32 frame);
  // kDocTime and kDocFps; false for other IDs.
  bool GetParameter(Int32 id, Value* out) const;

  // Calls each generator's build for the current time and keeps what it answers as its cache.
  void Evaluate();

  Int64 ChangeCount() const { return changes_; }
  void NotifyChange() { ++changes_; }

 private:
  friend class BaseObject;
  friend class Material;
  // Whether a comes before b in tree order (an object, then its children, then its next sibling).
  static bool ComesFirst(const BaseObject* a, const BaseObject* b);
  void IndexAdd(BaseObject* op);
  void IndexRemove(BaseObject* op);
  void Forget(BaseObject* op);

  Filename name_{"Untitled 1"};
  Filename folder_;
  ObjectList objects_;
  LayerHead layers_;
  std::vector<Material*> materials_;
  BaseObject* active_ = nullptr;
  Int32 fps_ = 30;
  Time time_;
  Int64 changes_ = 0;
  // Objects by the hash of their name: the index holds no copy of the names. The rare objects
  // of another name with the same hash share a slot; searches compare the names.
  std::unique_ptr<NameIndex> byName_;
};

Document* GetActiveDocument();
// Replaces the active document with a new empty one (or the given one) and returns it.
Document* ResetActiveDocument(std::unique_ptr<Document> doc = nullptr);
// At program exit: the active document is left whole to the operating system instead of being
// freed object by object; a later GetActiveDocument answers a new empty one.
void AbandonActiveDocument();
// The change notification: the active document counts it.
void EventAdd(Int32 flags = 0);

}  // namespace host
