/*
 * Starts vartel-host from the build folder as a child process and collects how it ended. The
 * constructors build argv and an environment changed by ChangedEnvironment; Spawn forks a child
 * that takes input from /dev/null, sends output and errors to numbered files in the work folder or
 * output to a caller's descriptor, applies optional limits, folder and user, then execs. Wait
 * polls until the child ends or its time runs out and reads the files back; the destructor kills
 * and reaps a child never waited for.
 */
#include "support/host_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "support/module_fixture.h"

extern char** environ;

namespace vtest {

namespace {

// Starts program with argv, its standard streams redirected: standard output into outputFd,
// else into outFile. Between fork and exec only calls that are safe in the child of a threaded
// process.
pid_t Spawn(const std::string& program, const std::vector<char*>& argv, char* const* envp, const std::string& outFile,
            int outputFd, const std::string& errFile, long long fileSizeLimit, int userId, const char* startFolder) {
  // A failed fork returns -1, which lands in pid_ and makes Wait report that the program cannot
  // start.
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int in = open("/dev/null", O_RDONLY);
  // dup2 onto 1 gives the child a copy without close-on-exec, so a caller's close-on-exec pipe end
  // still reaches the program.
  const int out = outputFd >= 0 ? outputFd : open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Any failure before exec ends the child with 127, which Wait reports as its status.
  if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
  if (fileSizeLimit >= 0) {
    // Back to the default so that writing past the limit ends the child by SIGXFSZ rather than
    // failing the write, should the signal be ignored.
    signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
  }
  if (startFolder && chdir(startFolder) != 0) _exit(127);
  if (userId >= 0) {
    const auto id = static_cast<uid_t>(userId);
    // Groups and gid are dropped before uid, since after setuid leaves root those calls would be
    // refused.
    if (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(id)) != 0 || setuid(id) != 0) _exit(127);
  }
  execve(program.c_str(), argv.data(), envp);
  _exit(127);
}

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The environment with the changes made: entries "NAME=VALUE" or a bare "NAME" to remove.
std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool changed = false;
    // An entry named in any change is dropped, whether the change sets or removes it.
    for (const std::string& c : changes) changed = changed || NameOf(c) == NameOf(entry);
    if (!changed) entries.push_back(entry);
  }
  for (const std::string& c : changes) {
    // Only changes with '=' are added back, so a bare name stays removed.
    if (c.find('=') != std::string::npos) entries.push_back(c);
  }
  return entries;
}

}  // namespace

HostProcess::HostProcess(const std::vector<std::string>& args, const std::string& workDir, long long fileSizeLimit,
                         const std::vector<std::string>& environmentChanges, int userId, bool inWorkDir)
    : HostProcess(args, workDir, fileSizeLimit, environmentChanges, userId, inWorkDir, -1) {}

HostProcess::HostProcess(const std::vector<std::string>& args, const std::string& workDir, OutputInto output)
    : HostProcess(args, workDir, -1, {}, -1, false, output.fd) {}

HostProcess::HostProcess(const std::vector<std::string>& args, const std::string& workDir, long long fileSizeLimit,
                         const std::vector<std::string>& environmentChanges, int userId, bool inWorkDir,
                         int outputFd) {
  // Shared by all instances, numbering the files so runs in one folder do not overwrite each
  // other.
  static std::atomic<int> runs{0};
  program_ = std::string(VARTEL_BUILD_DIR) + "/vartel-host";
  const std::string n = std::to_string(++runs);
  // With a caller's descriptor outFile_ stays empty, and Wait leaves out unset.
  if (outputFd < 0) outFile_ = workDir + "/host-stdout-" + n;
  errFile_ = workDir + "/host-stderr-" + n;
  std::vector<char*> argv{const_cast<char*>(program_.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::vector<std::string> env = ChangedEnvironment(environmentChanges);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_ = Spawn(program_, argv, envp.data(), outFile_, outputFd, errFile_, fileSizeLimit, userId,
               inWorkDir ? workDir.c_str() : nullptr);
}

HostProcess::~HostProcess() {
  if (pid_ < 0) return;
  // Covers a test that ends before Wait: the child is killed and reaped, leaving no zombie.
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

HostRun HostProcess::Wait(int timeoutSeconds) {
  HostRun result;
  if (pid_ < 0) {
    result.err = "cannot start " + program_;
    return result;
  }
  int wstatus = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  // Polls every 5 ms rather than blocking, so the deadline can be checked.
  while (waitpid(pid_, &wstatus, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &wstatus, 0);
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Marks the child as reaped so the destructor does not signal a pid that may be reused.
  pid_ = -1;
  // A death by signal becomes 128 plus its number, so a SIGKILL at the deadline gives 137.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  if (!outFile_.empty()) result.out = ReadFile(outFile_);
  result.err = ReadFile(errFile_);
  return result;
}

HostRun RunHost(const std::vector<std::string>& args, const std::string& workDir, int timeoutSeconds,
                long long fileSizeLimit) {
  return HostProcess(args, workDir, fileSizeLimit).Wait(timeoutSeconds);
}

HostRun RunHostWithEnvironment(const std::vector<std::string>& args, const std::string& workDir,
                               const std::vector<std::string>& changes, int timeoutSeconds, int userId,
                               bool inWorkDir) {
  return HostProcess(args, workDir, -1, changes, userId, inWorkDir).Wait(timeoutSeconds);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops each '\n'; a final newline adds no empty line, but a '\r' would stay.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace vtest
