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

// Runs vartel-host with args; stdout and stderr go through files in workDir. Gives up after
// timeoutSeconds. With fileSizeLimit >= 0 no file of the run may grow beyond that many
// bytes, its output files included; SIGXFSZ keeps its default action (ending the process),
// as in a shell with `ulimit -f`, unless vartel-host ignores it.
HostRun RunHost(const std::vector<std::string>& args, const std::string& workDir, int timeoutSeconds = 60,
                long long fileSizeLimit = -1);

// As RunHost, with the test's environment changed for vartel-host alone: "NAME=VALUE" sets
// NAME, a bare "NAME" removes it. With userId >= 0 vartel-host runs as that user (and its
// group), which needs root; with inWorkDir it starts in workDir instead of the test's folder.
HostRun RunHostWithEnvironment(const std::vector<std::string>& args, const std::string& workDir,
                               const std::vector<std::string>& changes, int timeoutSeconds = 60, int userId = -1,
                               bool inWorkDir = false);

// Standard output into a descriptor of the test's own, such as a pipe's writing end, instead
// of a file. vartel-host inherits every descriptor of the test that is not close-on-exec: a
// pipe's reading end that it inherited would keep the pipe read for as long as it runs.
struct OutputInto {
  int fd;
};

// A vartel-host started in the background, for a test that acts while it runs; args, workDir
// and fileSizeLimit as for RunHost, the environment, user and folder as for
// RunHostWithEnvironment.
class HostProcess {
 public:
  HostProcess(const std::vector<std::string>& args, const std::string& workDir, long long fileSizeLimit = -1,
              const std::vector<std::string>& environmentChanges = {}, int userId = -1, bool inWorkDir = false);
  // Its standard output into output.fd, which stays the test's to close; Wait's out is empty.
  HostProcess(const std::vector<std::string>& args, const std::string& workDir, OutputInto output);
  // One not waited for is ended.
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;
  // Waits for the process as RunHost does, ending it after timeoutSeconds.
  HostRun Wait(int timeoutSeconds = 60);
  int Pid() const { return pid_; }

 private:
  HostProcess(const std::vector<std::string>& args, const std::string& workDir, long long fileSizeLimit,
              const std::vector<std::string>& environmentChanges, int userId, bool inWorkDir, int outputFd);

  int pid_ = -1;
  std::string program_;
  std::string outFile_;
  std::string errFile_;
};

std::vector<std::string> Lines(const std::string& text);

}  // namespace vtest
