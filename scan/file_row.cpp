// One file's row: the name and extension padded to 8 and 4, the size right-aligned in 11, the
// date and time.
#include "scan/file_row.h"

#include "ui/text.h"

namespace vantro::scan {

char* format_file_row(const FileEntry& entry, char* buffer, std::size_t capacity) {
    ui::NumberText size;
    ui::format_text(buffer, capacity, "%-8s%-4s%11s%s", entry.name, entry.ext,
                    ui::format_thousands(entry.size, size), ui::format_date_time(entry.date, entry.time));
    return buffer;
}

}  // namespace vantro::scan
