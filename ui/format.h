// Number and date texts for the columns of the lists and the report.
#pragma once

#include <cstdint>

namespace vantro::ui {

// Room for the longest text format_thousands makes and its zero byte.
using NumberText = char[27];

// Decimal with a comma between groups of three digits ("-9,223,372,036,854,775,808" at the
// longest), in `buffer` of at least sizeof(NumberText) bytes; returns buffer.
char* format_thousands(int64_t value, char* buffer);
// The characters format_thousands gives for `value`.
int thousands_width(int64_t value);
// " MM-DD-YY HH:MMa" from the DOS date and time words. Returns the one shared 16-character text,
// valid only until the next call.
const char* format_date_time(uint16_t date, uint16_t time);
// Linux mode's "2023-05-25 15:54" of a write time (seconds since 1970), in local time, any year
// (a year past 9999 or before 1 takes the digits it needs). Returns one shared text, valid only
// until the next call.
const char* format_write_time(int64_t write_time);

}  // namespace vantro::ui
