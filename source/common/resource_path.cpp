/*
 * Resource locations are built on every call by joining "res" onto the module's folder, and then a
 * file name onto that.
 */
#include "common/resource_path.h"

#include "host/kit.h"

namespace vartel {

host::Filename ResourceFolder() { return host::ModuleFolder() + host::Filename("res"); }

host::Filename ResourcePath(const char* name) { return ResourceFolder() + host::Filename(name); }

}  // namespace vartel
