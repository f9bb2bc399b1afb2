// Host paths and folder names on the command line, read as a Linux user means them.
#include "main/dir_argument.h"

#include <sys/stat.h>

#include "platform/dos/dos_control.h"

namespace vantro::entry {

namespace pf = vantro::platform;

namespace {

bool names_host_folder(const std::string& argument) {
    if (argument.find_first_of("\\:") != std::string::npos) return false;
    struct stat st {};
    return ::stat(argument.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string dir_argument_to_dos(const std::string& argument) {
    std::string host_path;
    if (pf::is_host_style_path(argument.c_str())) {
        host_path = argument;
    } else if (names_host_folder(argument)) {
        // Its DOS reading ("c" the drive) must not come back if the folder has no DOS form.
        host_path = "./" + argument;
    } else {
        return argument;
    }
    char dos_path[80];
    return pf::host_path_to_dos(host_path.c_str(), dos_path, sizeof dos_path) ? dos_path : host_path;
}

}  // namespace vantro::entry
