// The module's resource folder "res" beside the module file, and the files in it.
#pragma once
#include "host/filename.h"

namespace vartel {

host::Filename ResourceFolder();
// ResourceFolder() + name.
host::Filename ResourcePath(const char* name);

}  // namespace vartel
