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
    const std::size_t count = slot->Count();
    for (std::size_t place = 0; place < count; ++place) visit(slot->At(place));
  }
  void Clear();

 private:
  // Objects of one hash: two inline (a sweep and the arc inside it share their name), the rare
  // others in a list of their own. Places count from 0 in that order.
  struct Slot {
    std::size_t hash = 0;
    BaseObject* first = nullptr;   // nullptr: the slot is free
    BaseObject* second = nullptr;  // nullptr: only first
    std::unique_ptr<std::vector<BaseObject*>> more;

    std::size_t Count() const { return !first ? 0 : !second ? 1 : 2 + (more ? more->size() : 0); }
    BaseObject* const& At(std::size_t place) const {
      return place == 0 ? first : place == 1 ? second : (*more)[place - 2];
    }
    BaseObject*& At(std::size_t place) { return const_cast<BaseObject*&>(static_cast<const Slot*>(this)->At(place)); }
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
