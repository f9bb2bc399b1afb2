// Number and date texts for the columns of the lists and the report.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace vantro::ui {

// Room for the longest text format_thousands makes and its zero byte.
using NumberText = char[27];

// Decimal with a comma between groups of three digits ("-9,223,372,036,854,775,808" at the
// longest), in `buffer` of at least sizeof(NumberText) bytes; returns buffer.
char* format_thousands(int64_t value, char* buffer);
// " MM-DD-YY HH:MMa" from the DOS date and time words. Returns the one shared 16-character text,
// valid only until the next call.
const char* format_date_time(uint16_t date, uint16_t time);

// Room for the longest text format_local_stamp makes and its zero byte.
using StampText = char[48];
// Linux mode's "2023-05-25 15:54", the year in as many digits as it has (at least four), in
// `buffer` of at least sizeof(StampText) bytes; returns buffer.
char* format_local_stamp(const platform::LocalStamp& stamp, char* buffer);

}  // namespace vantro::ui
