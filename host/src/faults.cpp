// Failure injection: decides, allocation by allocation, whether the host must fail it.
#include "host/faults.h"

#include <mutex>
#include <set>

namespace host::faults {

namespace {

struct Armed {
  Int64 failIn = 0;  // the allocation counted down to 1 fails; 0: disarmed
  std::set<AllocKind> kinds;
  std::set<Int32> objectTypes;
  std::set<Int32> refusedPlugins;
  int lockAnswer = 0;
};

std::mutex g_mutex;

Armed& State() {
  static Armed armed;
  return armed;
}

}  // namespace

void FailNth(Int64 n) {
  std::lock_guard<std::mutex> lock(g_mutex);
  State().failIn = n > 0 ? n : 0;
}

bool NthPending() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return State().failIn > 0;
}

void FailAll(AllocKind kind) {
  std::lock_guard<std::mutex> lock(g_mutex);
  State().kinds.insert(kind);
}

void FailObjectType(Int32 type) {
  std::lock_guard<std::mutex> lock(g_mutex);
  State().objectTypes.insert(type);
}

void RefuseRegistration(Int32 pluginId) {
  std::lock_guard<std::mutex> lock(g_mutex);
  State().refusedPlugins.insert(pluginId);
}

void AnswerLocksWith(int err) {
  std::lock_guard<std::mutex> lock(g_mutex);
  State().lockAnswer = err;
}

void Reset() {
  std::lock_guard<std::mutex> lock(g_mutex);
  State() = Armed();
}

bool ShouldFail(AllocKind kind, Int32 type) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Armed& s = State();
  // The countdown runs on every attempt, also on those that fail for another reason.
  bool fail = false;
  if (s.failIn > 0 && --s.failIn == 0) fail = true;
  if (s.kinds.count(kind) != 0) fail = true;
  if (kind == AllocKind::kObject && s.objectTypes.count(type) != 0) fail = true;
  return fail;
}

bool RegistrationRefused(Int32 pluginId) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return State().refusedPlugins.count(pluginId) != 0;
}

int LockAnswer() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return State().lockAnswer;
}

}  // namespace host::faults
