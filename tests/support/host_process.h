// Runs the built vartel-host as a process, as a user or a script would.
#pragma once
#include <string>
#include <vector>

namespace vtest {

struct HostRun {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out;
  std::string err;
  bool timedOut = false;
};

// What a write past the file size limit of a run does.
enum class PastTheLimit {
  kFails,   // the write fails with EFBIG, as on a full disk
  kKilled,  // the kernel ends the process there (SIGXFSZ), as kill -9 would in the middle of writing
};

// Runs vartel-host with args; stdout and stderr go through files in workDir. Gives up after
// timeoutSeconds. With fileSizeLimit >= 0 no file of the run may grow beyond that many
// bytes, its output files included; pastTheLimit says what happens to a write past it.
HostRun RunHost(const std::vector<std::string>& args, const std::string& workDir, int timeoutSeconds = 60,
                long long fileSizeLimit = -1, PastTheLimit pastTheLimit = PastTheLimit::kFails);

std::vector<std::string> Lines(const std::string& text);

}  // namespace vtest
