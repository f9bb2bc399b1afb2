// DOS 8.3 names for host names: which host names are already valid DOS names, the aliases the
// rest get, and DOS's wildcard match. Pure: no file system here.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantro::platform {

// A DOS name as a listing holds it, in place: up to 8 characters, a dot and up to 3, and a NUL.
struct DosName {
    std::array<char, 13> text{};
    uint8_t length = 0;

    std::string_view view() const { return {text.data(), length}; }
    // Pre: `name` fits (at most 12 characters).
    static DosName of(std::string_view name);
};

// True when `name`, once upper-cased, is a valid 8.3 name (base of 1-8 allowed characters,
// optionally a dot and an extension of 1-3).
bool dos_name_is_valid(std::string_view name);

// `name` with a to z upper-cased.
std::string dos_upper(std::string_view name);

// A host name and the DOS name it was given.
struct DosNamePair {
    std::string_view host;
    std::string_view dos;
};

// One DOS name per host name into `names` (as many as `host_names`). `host_names` must be in the
// order the folder's entries are named in (byte order), so that the result stays the same while
// the folder does. `before` holds the names of a folder named before (in byte order of their host
// names, gone entries included): a host name found there keeps its DOS name; any other takes its
// name by the usual rule, but never one that `before` holds, so that no name handed out once
// ever comes to mean another entry. Works in the DOS layer's naming tables, reused from one
// folder to the next.
void dos_name_folder(std::span<const std::string_view> host_names, std::span<const DosNamePair> before,
                     std::span<DosName> names);
// The same in tables of the caller's, for a thread that reads folders ahead of the walk.
struct NamingTables;
void dos_name_folder(NamingTables& tables, std::span<const std::string_view> host_names,
                     std::span<const DosNamePair> before, std::span<DosName> names);

// The same for a folder named for the first time, as strings.
std::vector<std::string> dos_names_for_folder(const std::vector<std::string_view>& host_names);

// A search pattern in the padded 8 + 3 form DOS compares, made once per search.
struct DosPattern {
    std::array<char, 11> form{};
    bool takes_all = false;  // every place is ?, as in "*.*"
};
DosPattern dos_pattern(std::string_view pattern);
bool dos_pattern_matches(const DosPattern& pattern, std::string_view dos_name);

// DOS's match of a search pattern (? and * allowed, case ignored) against a DOS name, field by
// field on the padded 8 + 3 form: ? takes any character or the padding, * fills the rest of its
// field with ?. "." and ".." match only patterns that take every name.
bool dos_name_matches(std::string_view pattern, std::string_view dos_name);

// Equality of DOS names, case ignored.
bool dos_names_equal(std::string_view a, std::string_view b);

}  // namespace vantro::platform
