// Whether a process and the processes it started have come to rest: nothing among them will write
// anything more until something from outside (a key, a signal, the test) wakes one of them. Read
// from /proc: each process's state and the system call it sleeps in.
#pragma once

#include <sys/types.h>

namespace vantro::e2e {

enum class ProcessRest {
    busy,     // running, or sleeping in a wait that ends by itself (a timeout, a disk, a pipe)
    waiting,  // each one waits with no deadline for input on a terminal or for a child, or is stopped
    ended,    // `pid` has exited (a zombie, or reaped)
};

// Only the main thread of each process is looked at.
ProcessRest process_rest(pid_t pid);

}  // namespace vantro::e2e
