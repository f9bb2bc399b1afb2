// The directory given on the command line, made into the text the scan reads.
#pragma once

#include <string>

namespace vantro::main {

// A host path (/..., ./..., ../..., ~..., . or ..) or a name without a backslash and a colon
// that names a host folder below the working folder becomes its DOS form on drive C:; anything
// else keeps its DOS reading ("d", with no folder d, is drive D:). A last component with the
// wildcards ? or * is kept as typed behind its folder's DOS form ("/usr/include/l*" and
// "doc/l*" alike), where that folder exists. A host folder without a DOS form comes back in a
// host form, which the scan refuses as an invalid directory.
// Pre: the DOS layer has started on the host's root.
std::string dir_argument_to_dos(const std::string& argument);

}  // namespace vantro::main
