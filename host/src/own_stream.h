// The host's own open streams named as files: /dev/stdout, /dev/fd/N, /proc/self/fd/N and the
// like lead to a descriptor of this very process, which is no file to replace.
#pragma once
#include <filesystem>

namespace host {

// The descriptor that path names, or -1. It names one when its folder resolves to this
// process's descriptor folder (/proc/PID/fd, or /proc/PID/task/TID/fd of the calling thread),
// as /dev/fd, /proc/self/fd and /proc/thread-self/fd do, and its file name is the number of an
// open descriptor. A link that leads there (/dev/stdout) is not one itself: it is followed.
int OwnStreamDescriptor(const std::filesystem::path& path);

}  // namespace host
