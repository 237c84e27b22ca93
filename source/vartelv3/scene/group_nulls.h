// The group nulls of a batch run.
#pragma once
#include "host/object.h"
#include "host/string.h"

namespace vartel {

// A new null of that name at the top of the document; nullptr when it cannot be made.
host::BaseObject* CreateGroupNull(const host::String& name);

}  // namespace vartel
