// Dated fixture files: a host file's times set to a known moment, so that the date column the
// program shows for it is known. The tests run with TZ=UTC, where a UTC time shows as given.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

namespace vantro::test_support {

// Seconds since 1970 of the UTC date and time.
inline std::time_t utc_time(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    return timegm(&when);
}

// Sets the file's last access and last write to `when`; false when the host refuses.
inline bool set_file_time(const std::filesystem::path& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace vantro::test_support
