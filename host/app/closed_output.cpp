#include "closed_output.h"

#include <signal.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace app {

namespace {

bool closed = false;

}  // namespace

void NoteFailedOutput(int err) {
  if (err == EPIPE) closed = true;
}

bool OutputClosed() { return closed; }

void EndAsClosedOutput() {
  // The parent sees what it sees of `yes | head -1`.
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipeSignal, nullptr);
  std::raise(SIGPIPE);
  // Not reached unless the signal cannot end the process; still no word, and no success.
  std::_Exit(EXIT_FAILURE);
}

}  // namespace app
