// The screenless host's two ways out.
#include "main/screenless_host.h"

#include <cstdio>
#include <cstdlib>

namespace vantro::main {

void ScreenlessHost::wait_for_key() {
    std::fputs("vantro: a key was asked for, but there is no screen\n", stderr);
    exit(1);
}

void ScreenlessHost::exit(int status) { std::exit(status); }

}  // namespace vantro::main
