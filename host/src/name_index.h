// Objects by the hash of their name, in one open-addressed table: a search touches one slot
// and the objects of that hash, however many objects the document holds.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace host {

class BaseObject;

class NameIndex {
 public:
  // Adds op under hash and answers its place among the objects of that hash (for Remove).
  std::size_t Add(BaseObject* op, std::size_t hash);
  // Removes op, found at place under hash; the object that takes its place gets moved told
  // its new place. Nothing happens when op is not there.
  void Remove(BaseObject* op, std::size_t hash, std::size_t place, BaseObject** moved, std::size_t* movedPlace);
  // Calls visit(op) for each object under hash, in no particular order.
  template <typename Visit>
  void ForEach(std::size_t hash, Visit visit) const {
    const Slot* slot = Find(hash);
    if (!slot) return;
    visit(slot->first);
    if (slot->more) {
      for (BaseObject* op : *slot->more) visit(op);
    }
  }
  void Clear();

 private:
  // Objects of one hash: the first inline, the rare others in a list of their own.
  struct Slot {
    std::size_t hash = 0;
    BaseObject* first = nullptr;  // nullptr: the slot is free
    std::unique_ptr<std::vector<BaseObject*>> more;
  };
  std::size_t Home(std::size_t hash) const { return hash & (slots_.size() - 1); }
  std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }
  const Slot* Find(std::size_t hash) const;
  // The slot of hash, or the free slot where it would go.
  std::size_t SlotOf(std::size_t hash) const;
  void Grow();
  void Vacate(std::size_t hole);

  std::vector<Slot> slots_;  // a power of two long, at most half full
  std::size_t used_ = 0;
};

}  // namespace host
