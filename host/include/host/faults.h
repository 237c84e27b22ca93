// Failure injection: lets tests and the host program make any host allocation fail, and a
// file system answer locks as one without them does.
#pragma once
#include "host/types.h"

namespace host {

// What an allocation is for.
enum class AllocKind : Int32 {
  kBlock,      // a memory block from Alloc or Realloc
  kObject,     // a scene object (of a host type number)
  kClone,      // a copy of a scene object
  kLayer,
  kMaterial,
  kTag,
  kPlainFile,
  kHyperFile,
  kBitmap,
  kDialog,
};

namespace faults {

// Fail the n-th allocation from now (1 = the next one), of any kind; 0 disarms.
void FailNth(Int64 n);
// True while the allocation armed by FailNth has not come yet: a sweep that fails the 1st,
// 2nd, ... allocation of a flow knows from it when the flow ran out of allocations.
bool NthPending();
// Fail every allocation of this kind from now on.
void FailAll(AllocKind kind);
// Fail every allocation of a scene object of this host type number from now on.
void FailObjectType(Int32 type);
// Refuse the registration of this plug-in ID.
void RefuseRegistration(Int32 pluginId);
// Answer every lock taken on a plain file with this errno from now on, as a file system
// without locks (ENOLCK) or one that refuses does; 0 gives back the file system's own answers.
void AnswerLocksWith(int err);
// Forget every armed failure.
void Reset();

// Called by the host before each allocation: true when this one must fail.
bool ShouldFail(AllocKind kind, Int32 type = 0);
bool RegistrationRefused(Int32 pluginId);
// Called by the host before each lock of a plain file: the errno to answer, 0 to lock.
int LockAnswer();

}  // namespace faults
}  // namespace host
