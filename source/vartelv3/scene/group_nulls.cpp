/*
 * Makes a named null at the top of the active document to hold the objects of a batch run, then
 * notifies the host.
 */
#include "vartelv3/scene/group_nulls.h"

#include "host/document.h"

namespace vartel {

host::BaseObject* CreateGroupNull(const host::String& name) {
  host::BaseObject* group = host::BaseObject::Alloc(host::kTypeNull);
  if (!group) return nullptr;
  group->SetName(name);
  host::GetActiveDocument()->InsertObject(group, nullptr, nullptr);
  host::EventAdd();
  return group;
}

}  // namespace vartel
