// Host paths and folder names on the command line, read as a Linux user means them.
#include "main/dir_argument.h"

#include <string_view>

#include "host/host_folders.h"
#include "platform/dos/dos_control.h"

namespace vantro::main {

namespace pf = vantro::platform;

namespace {

bool reads_as_dos(std::string_view argument) { return argument.find_first_of("\\:") != std::string_view::npos; }

// The DOS form of a host path, or empty when it has none.
std::string dos_form_of(const std::string& host_path) {
    char dos_path[80];
    return pf::host_path_to_dos(host_path.c_str(), dos_path, sizeof dos_path) ? dos_path : std::string();
}

// A host path whose last component holds wildcards, as the scan reads it: the folder before it
// in its DOS form, then the component as typed (the scan upper-cases it). Empty when the folder
// has no DOS form, or the whole would not fit the scan's text.
std::string wildcard_dos_form(std::string_view host_path) {
    while (host_path.size() > 1 && host_path.ends_with('/')) host_path.remove_suffix(1);
    const std::size_t slash = host_path.rfind('/');
    const std::string_view last = host_path.substr(slash == std::string_view::npos ? 0 : slash + 1);
    if (slash == std::string_view::npos || last.find_first_of("*?") == std::string_view::npos) return {};
    // "/." makes the folder part resolve only if it is a folder.
    std::string dos = dos_form_of(std::string(host_path.substr(0, slash)) + "/.");
    if (dos.empty()) return {};
    if (!dos.ends_with('\\')) dos += '\\';
    dos += last;
    return dos.size() < 80 ? dos : std::string();
}

}  // namespace

std::string dir_argument_to_dos(const std::string& argument) {
    std::string host_path;
    if (pf::is_host_style_path(argument.c_str())) {
        host_path = argument;
    } else if (!reads_as_dos(argument) && host::names_host_folder(argument)) {
        // Its DOS reading ("c" the drive) must not come back if the folder has no DOS form.
        host_path = "./" + argument;
    } else if (!reads_as_dos(argument) && argument.find('/') != std::string::npos) {
        // "doc/l*": a host reading only if it leads to a host folder.
        const std::string wildcards = wildcard_dos_form("./" + argument);
        return wildcards.empty() ? argument : wildcards;
    } else {
        return argument;
    }
    if (std::string dos = dos_form_of(host_path); !dos.empty()) return dos;
    // A folder named with a wildcard itself was taken as it is above.
    if (std::string dos = wildcard_dos_form(host_path); !dos.empty()) return dos;
    return host_path;
}

}  // namespace vantro::main
