// The built program's argument list and environment for a child process, made before the fork
// (the child may only call what is safe there).
#pragma once

#include <string>
#include <vector>

namespace vantro::e2e {

class ProgramCommand {
public:
    // The program's path (`program`, or the built program when empty), then `args`; this
    // process's environment with `defaults`, then `environment`, each NAME=value in place of an
    // earlier NAME (a bare NAME takes it away).
    ProgramCommand(const std::vector<std::string>& args, const std::vector<std::string>& defaults,
                   const std::vector<std::string>& environment, const std::string& program = {});
    ProgramCommand(const ProgramCommand&) = delete;
    ProgramCommand& operator=(const ProgramCommand&) = delete;

    // Null-terminated, for execve; valid while the object lives.
    char** argv() { return argv_.data(); }
    char** envp() { return envp_.data(); }

private:
    std::vector<std::string> arg_text_, env_text_;
    std::vector<char*> argv_, envp_;
};

}  // namespace vantro::e2e
