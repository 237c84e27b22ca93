// Registering a plug-in with its icon from the resource folder.
#pragma once
#include <functional>

#include "host/resource.h"
#include "host/string.h"

namespace vartel {

// Loads the icon (none when the file cannot be read), hands it to registerPlugin, frees it,
// and says on the console whether name was registered; answers registerPlugin's answer.
bool RegisterWithIcon(const host::String& name, const char* iconFile,
                      const std::function<bool(host::Bitmap* icon)>& registerPlugin);

}  // namespace vartel
