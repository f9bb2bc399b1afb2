// Number and date texts for the list columns and the report.
#include "ui/format.h"

#include <cstring>

#include "platform/platform.h"
#include "ui/text.h"

namespace vantro::ui {

namespace {

void put_two_digits(char* at, int value) {
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
}

// Month and hour columns show a blank instead of a leading zero.
void put_blank_padded(char* at, int value) {
    at[0] = value < 10 ? ' ' : static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

char* format_thousands(int64_t value, char* buffer) {
    format_text(buffer, sizeof(NumberText), "%lld", static_cast<long long>(value));
    const int length = static_cast<int>(std::strlen(buffer));
    if (length <= 3) return buffer;
    const int digits = buffer[0] == '-' ? length - 1 : length;
    int commas = (digits - 1) / 3;

    // Shift right to left inside the one buffer; once the last comma is down, the leading digits
    // and the sign already stand where they belong.
    int src = length;
    int dst = length + commas;
    buffer[dst--] = buffer[src--];
    for (int copied = 0; commas > 0;) {
        buffer[dst--] = buffer[src--];
        if (++copied % 3 == 0) {
            buffer[dst--] = ',';
            --commas;
        }
    }
    return buffer;
}

int thousands_width(int64_t value) {
    NumberText text;
    return static_cast<int>(std::strlen(format_thousands(value, text)));
}

const char* format_date_time(uint16_t date, uint16_t time) {
    // Shared by every caller; each call rewrites it (see the header).
    static char text[] = " MM-DD-YY HH:MMa";

    const int day = date & 0x1F;
    const int month = (date >> 5) & 0x0F;
    const int year = ((date >> 9) + 80) % 100;
    const int minutes = (time >> 5) & 0x3F;
    const int hours = time >> 11;

    put_two_digits(&text[4], day);
    put_blank_padded(&text[1], month);
    put_two_digits(&text[7], year);
    put_two_digits(&text[13], minutes);
    text[15] = hours >= 12 ? 'p' : 'a';
    const int clock_hour = hours == 0 ? 12 : hours > 12 ? hours - 12 : hours;
    put_blank_padded(&text[10], clock_hour);
    return text;
}

const char* format_write_time(int64_t write_time) {
    // Shared by every caller; each call rewrites it (see the header).
    static char text[48];
    const platform::LocalStamp at = platform::lfn_local_time(write_time);
    format_text(text, sizeof text, "%04lld-%02u-%02u %02u:%02u", static_cast<long long>(at.year), at.month, at.day,
                at.hour, at.minute);
    return text;
}

}  // namespace vantro::ui
