#include "name_index.h"

#include <utility>

namespace host {

const NameIndex::Slot* NameIndex::Find(std::size_t hash) const {
  if (slots_.empty()) return nullptr;
  const Slot& slot = slots_[SlotOf(hash)];
  return slot.first ? &slot : nullptr;
}

std::size_t NameIndex::SlotOf(std::size_t hash) const {
  std::size_t i = Home(hash);
  while (slots_[i].first && slots_[i].hash != hash) i = Next(i);
  return i;
}

std::size_t NameIndex::Add(BaseObject* op, std::size_t hash) {
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  Slot& slot = slots_[SlotOf(hash)];
  const std::size_t place = slot.Count();
  if (place == 0) {
    slot.hash = hash;
    slot.first = op;
    ++used_;
  } else if (place == 1) {
    slot.second = op;
  } else {
    if (!slot.more) slot.more = std::make_unique<std::vector<BaseObject*>>();
    slot.more->push_back(op);
  }
  return place;
}

void NameIndex::Remove(BaseObject* op, std::size_t hash, std::size_t place, BaseObject** moved,
                       std::size_t* movedPlace) {
  *moved = nullptr;
  if (slots_.empty()) return;
  const std::size_t at = SlotOf(hash);
  Slot& slot = slots_[at];
  const std::size_t count = slot.Count();
  if (place >= count || slot.At(place) != op) return;
  const std::size_t last = count - 1;
  if (last == 0) {
    Vacate(at);
    return;
  }
  // The order does not matter to searches, so the last object takes the removed one's place.
  slot.At(place) = slot.At(last);
  if (last == 1) {
    slot.second = nullptr;
  } else {
    slot.more->pop_back();
    if (slot.more->empty()) slot.more.reset();
  }
  if (place < last) {
    *moved = slot.At(place);
    *movedPlace = place;
  }
}

void NameIndex::Clear() {
  slots_.clear();
  used_ = 0;
}

void NameIndex::Grow() {
  std::vector<Slot> old(slots_.empty() ? 64 : slots_.size() * 2);
  old.swap(slots_);
  for (Slot& slot : old) {
    if (slot.first) slots_[SlotOf(slot.hash)] = std::move(slot);
  }
}

// Frees a slot; later slots of the same run move back into the hole unless that would put them
// before their home slot, so that every search still finds them.
void NameIndex::Vacate(std::size_t hole) {
  slots_[hole] = Slot();
  --used_;
  for (std::size_t i = Next(hole); slots_[i].first; i = Next(i)) {
    const std::size_t home = Home(slots_[i].hash);
    const bool stays = hole < i ? (home > hole && home <= i) : (home > hole || home <= i);
    if (stays) continue;
    slots_[hole] = std::move(slots_[i]);
    slots_[i] = Slot();
    hole = i;
  }
}

}  // namespace host
