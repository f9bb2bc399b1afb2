// The child's argument and environment vectors.
#include "tests/support/pty/program_command.h"

#include <string_view>

// Builds argv and envp as pointers into strings the object owns. All text is settled first,
// because adding or erasing entries could move strings already pointed at.
extern char** environ;

namespace vantro::e2e {

namespace {

// NAME=value in place of any earlier NAME; a bare NAME only takes it away.
void set_entry(std::vector<std::string>& environment, std::string_view entry) {
    const std::size_t equals = entry.find('=');
    const std::string name(entry.substr(0, equals));
    // Matching includes the '=', so replacing TZ leaves TZDIR alone.
    std::erase_if(environment, [&](const std::string& e) { return e.starts_with(name + "="); });
    if (equals != std::string_view::npos) environment.emplace_back(entry);
}

}  // namespace

ProgramCommand::ProgramCommand(const std::vector<std::string>& args, const std::vector<std::string>& defaults,
                               const std::vector<std::string>& environment, const std::string& program) {
    arg_text_.emplace_back(program.empty() ? VANTRO_BINARY : program);
    arg_text_.insert(arg_text_.end(), args.begin(), args.end());
    for (char** e = environ; *e != nullptr; ++e) env_text_.emplace_back(*e);
    // Later lists win: a default TZ=UTC gives way to the caller's TZ=CET, and a bare TZ removes
    // it.
    for (const std::string& entry : defaults) set_entry(env_text_, entry);
    for (const std::string& entry : environment) set_entry(env_text_, entry);
    for (std::string& a : arg_text_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    for (std::string& e : env_text_) envp_.push_back(e.data());
    envp_.push_back(nullptr);
}

}  // namespace vantro::e2e
