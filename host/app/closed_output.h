// Standard output that its reader has closed (`vartel-host ... | head -1`). vartel-host ignores
// SIGPIPE, so such a write fails instead of ending it; the failure is noted here, the run stops,
// the module ends, and the host then ends as SIGPIPE ends the Unix tools: without a word.
#pragma once

namespace app {

// Notes a write to standard output that failed with err; EPIPE, the reader gone, closes it.
void NoteFailedOutput(int err);
// True once standard output's reader has gone: no further line is printed or run.
bool OutputClosed();
// Ends the process by SIGPIPE, as a program ends that writes to a pipe nobody reads.
[[noreturn]] void EndAsClosedOutput();

}  // namespace app
