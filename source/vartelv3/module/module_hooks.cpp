// The hooks through which the host starts, messages and ends the module.
#include "common/resource_path.h"
#include "host/kit.h"
#include "host/resource.h"
#include "vartel_sweepobject/vartel_sweep_object.h"
#include "vartelv3/module/command.h"

bool ModuleStart() {
  if (!vartel::RegisterVartelCommand()) return false;
  return vartel::RegisterVartelSweepObject();
}

bool ModuleMessage(host::Int32 id, void*) {
  switch (id) {
    case 0:
      return true;
    case 1:
      return host::LoadResources(vartel::ResourceFolder());
    default:
      return false;
  }
}

void ModuleEnd() {}
