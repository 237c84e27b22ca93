// The module entry: checks the host, keeps the module's path and forwards to the hooks.
#include "host/kit.h"

#include "host/plugin.h"
#include "host/resource.h"

namespace {
// Counts loads not yet matched by an end: only the first load checks the host and keeps the path,
// and only the last end tears down.
host::Int32 g_loads = 0;
host::Filename g_modulePath;
}  // namespace

namespace host {
Filename ModulePath() { return g_modulePath; }
Filename ModuleFolder() { return g_modulePath.Directory(); }
}  // namespace host

extern "C" __attribute__((visibility("default"))) host::Int32 c4d_main(host::Int32 action, void* p1, void* p2,
                                                                        void*) {
  using namespace host;
  switch (action) {
    case kActionLoad: {
      if (g_loads == 0) {
        const auto* version = static_cast<const Int32*>(p1);
        const auto* path = static_cast<const char*>(p2);
        // A refused first load leaves the count at 0, so a later load checks again.
        if (!version || *version < kKitApiVersion || !path || !*path) return kEntryRefused;
        g_modulePath = Filename(path);
      }
      ++g_loads;
      return 1;
    }
    case kActionStart:
      return ModuleStart() ? 1 : 0;
    case kActionMessage: {
      const auto* id = static_cast<const Int32*>(p1);
      return (id && ModuleMessage(*id, p2)) ? 1 : -1;
    }
    case kActionEnd:
      // An end with no load outstanding is answered 1 but changes nothing.
      if (g_loads > 0 && --g_loads == 0) {
        ModuleEnd();
        FreeResources();
        // Clears the path so that a fresh first load sets it again.
        g_modulePath = Filename();
      }
      return 1;
    case kActionVersion:
      return 5;
    default:
      return -1;
  }
}
