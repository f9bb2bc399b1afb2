// The scan's answer normalised, its start path found and checked, and the wildcard match.
#include "scan/scan_answer.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "scan/dir_table.h"
#include "scan/folder_search.h"
#include "scan/scan_mode.h"
#include "ui/text.h"

namespace vantro::scan {

namespace pf = vantro::platform;

namespace {

// The current drive's letter and colon.
void current_drive(char (&drive)[3]) {
    char current[80];
    pf::dos_get_current_dir(current);
    drive[0] = current[0];
    drive[1] = current[1];
    drive[2] = '\0';
}

// Text[1] is read only after text[0] is known not to be the zero byte, so an empty text simply
// names no drive.
bool names_drive(const char* text) { return text[0] != '\0' && text[1] == ':'; }

bool start_is_searchable(const char* start) {
    char pattern[host_text_size];
    const std::size_t capacity = path_text_capacity();
    if (!ui::copy_text(pattern, capacity, start) || !ui::append_text(pattern, capacity, "*.*")) return false;
    pf::FindRecord found;
    return pf::dos_find_first(pattern, pf::dos_attr::directory, found) == 0;
}

bool has_wildcard(const char* text, std::size_t length) {
    return std::find_if(text, text + length, [](char c) { return c == '*' || c == '?'; }) != text + length;
}

}  // namespace

bool normalise_host_spec(char* answer) {
    char full[host_text_size];
    if (!pf::lfn_full_path(answer, full, sizeof full)) return false;
    std::size_t length = std::strlen(full);
    // Dropping the closing slash makes the last component a name: "/src/lib/" gives "lib", not an
    // empty text. The root "/" keeps its only slash.
    if (length > 1 && full[length - 1] == '/') full[--length] = '\0';
    const char* last = std::strrchr(full, '/') + 1;
    const auto folder_length = static_cast<std::size_t>(last - full);
    if (has_wildcard(full, folder_length)) return false;
    char pattern[host_text_size];
    // Copied out before the cut below, which writes a zero byte over the first character `last`
    // points to.
    ui::copy_text(pattern, last);
    const bool filtered = has_wildcard(pattern, std::strlen(pattern));
    if (filtered) full[folder_length] = '\0';
    char real[host_text_size];
    if (!pf::lfn_real_folder(full, real, sizeof real)) return false;
    if (filtered && (!ui::append_text(real, pattern) || !ui::append_text(real, "/"))) return false;
    return ui::copy_text(answer, path_text_capacity(), real);
}

char* complete_path(char* buffer) {
    if (names_drive(buffer)) return buffer;
    const std::size_t length = std::strlen(buffer);
    // Two characters and the zero byte must fit as well: with a capacity of 80, a text of 77
    // characters is the longest accepted.
    if (length + 2 >= path_text_capacity()) return nullptr;
    char drive[3];
    current_drive(drive);
    // The ranges overlap, hence memmove; the extra byte carries the terminator along.
    std::memmove(buffer + 2, buffer, length + 1);
    buffer[0] = drive[0];
    buffer[1] = drive[1];
    return buffer;
}

bool normalise_scan_spec(char* answer) { return scan_mode().normalise(answer); }

bool normalise_dos_spec(char* answer) {
    ui::upper_text(answer);
    // A leading * counts as an empty answer, whatever follows it, and so becomes the current
    // drive.
    if (answer[0] == '*') answer[0] = '\0';
    if (answer[0] == '\0') {
        char drive[3];
        current_drive(drive);
        ui::copy_text(answer, path_text_capacity(), drive);
    }
    // A first character that is neither a backslash nor followed by a colon is a drive letter.
    if (answer[0] != '\\' && answer[1] != ':') {
        // Only the first character survives: "DATA" becomes "D:", and "D:\" below.
        answer[1] = ':';
        answer[2] = '\0';
    }
    const std::size_t length = std::strlen(answer);
    // The text has at least two characters by now, so length - 1 is a valid index.
    if (answer[length - 1] != '\\' && !ui::append_text(answer, path_text_capacity(), "\\")) return false;
    return complete_path(answer) != nullptr;
}

bool make_start_path(const char* answer, char* start, bool& filter) {
    ui::copy_text(start, path_text_capacity(), answer);
    // The first wildcard decides: "C:\A\B*\C\" is cut to "C:\A\B", then back to "C:\A\" at the
    // last separator.
    char* wildcard = std::strpbrk(start, "*?");
    filter = wildcard != nullptr;
    if (wildcard == nullptr) return true;
    *wildcard = '\0';
    if (char* last = std::strrchr(start, path_separator()); last != nullptr) {
        last[1] = '\0';
        return true;
    }
    // D:A* searches from drive D's current directory; a text with no drive left has no start.
    if (!names_drive(start)) return false;
    start[2] = '\0';
    return true;
}

bool find_scan_start(const char* answer, ScanStart& start) {
    // In Linux mode the answer's normalisation has found its folder already.
    return make_start_path(answer, start.path, start.filter) &&
           (!scan_mode().start_needs_an_entry || start_is_searchable(start.path));
}

// The pattern works as a prefix: once it or `count` runs out, a longer path still matches, so
// "C:\A?\" also takes "C:\AB\SUB\". A path that ends first does not match, not even against ?.
int16_t match_pattern(const char* pattern, const char* path, int32_t count) {
    for (int32_t i = 0; i < count && pattern[i] != '\0'; ++i) {
        // Nothing after the * is compared, so "C:\A*B\" accepts the same paths as "C:\A*".
        if (pattern[i] == '*') return 0;
        if (path[i] == '\0') return 1;
        if (pattern[i] != '?' && pattern[i] != path[i]) return 1;
    }
    return 0;
}

}  // namespace vantro::scan
