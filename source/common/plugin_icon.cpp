/*
 * Loads a plug-in's icon from the resource folder, hands it to the registration callback, frees it
 * afterwards, and reports the callback's answer on the console and to the caller.
 */
#include "common/plugin_icon.h"

#include "common/resource_path.h"
#include "host/feedback.h"

namespace vartel {

bool RegisterWithIcon(const host::String& name, const char* iconFile,
                      const std::function<bool(host::Bitmap* icon)>& registerPlugin) {
  host::Bitmap* icon = host::Bitmap::Alloc();
  if (icon && !icon->Init(ResourcePath(iconFile))) host::Bitmap::Free(icon);
  const bool ok = registerPlugin(icon);
  host::Bitmap::Free(icon);

  host::ConsoleLine(ok ? name + " initialized." : "Error initializing " + name);
  return ok;
}

}  // namespace vartel
