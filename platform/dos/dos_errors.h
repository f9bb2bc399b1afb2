// The DOS error a search gives for the host's error that stopped it.
#pragma once

#include <cerrno>
#include <new>

#include "platform/platform.h"

namespace vantro::platform {

// `host_error` (an errno) as a DOS error: a want of descriptors or memory as such, a folder gone
// or no folder as a path not found, anything else as `otherwise`.
constexpr int dos_error_of(int host_error, int otherwise) {
    switch (host_error) {
    case EMFILE:
    case ENFILE: return dos_error::too_many_open_files;
    case ENOMEM: return dos_error::not_enough_memory;
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return dos_error::path_not_found;
    default: return otherwise;
    }
}

// One step of a search (its first or next entry): whatever cannot be had for it (its listing, a
// folder's status) ends the search as memory that ran short, never as the folder's end.
template <class Step, class Fail>
int dos_search_step(Step step, Fail fail) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
        return fail(dos_error::not_enough_memory);
    }
}

}  // namespace vantro::platform
