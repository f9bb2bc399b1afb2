// Host times as the DOS date and time words of their local time. A local day met before is
// converted by arithmetic, so a folder of files from a few days costs a few localtime_r calls.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

namespace vantro::platform {

// The DOS date and time words of a host time, in local time, clamped to 1980..2107.
void dos_stamp(std::time_t when, uint16_t& date, uint16_t& time);

// Forgets the local days met so far when TZ differs from the last check; tests switch zones.
void dos_local_time_follow_zone();
// dos_stamp without that check, for many times in a row after one dos_local_time_follow_zone.
void dos_stamp_without_zone_check(std::time_t when, uint16_t& date, uint16_t& time);

// The local days met last, each with what converts its times by arithmetic.
class LocalDays {
public:
    // Forgets every day when TZ differs from the last call's (tests switch zones with setenv
    // and tzset); the program's own zone never changes while it runs.
    void follow_zone();
    // Year (from 1900), month (0-11), day and time of day of `when` into `local`, exactly as
    // localtime_r gives them; false when it cannot convert `when`.
    bool convert(std::time_t when, std::tm& local);
    // The DOS words of `when` straight from the day met last, when `when` lies in it, its times
    // follow by arithmetic and its date is one DOS can hold; false otherwise.
    bool stamp_in_last_day(std::time_t when, uint16_t& date, uint16_t& time) const;

private:
    struct Day {
        enum class State : uint8_t { empty, seen, even, uneven };
        State state = State::empty;
        int64_t start = 0;  // the day's first second, if its offset is the one it was met with
        std::tm date{};     // year, month and day are the ones used
    };

    static bool within(const Day& day, std::time_t when);
    static bool is_even(const Day& day);

    std::array<Day, 8> days_{};
    std::size_t next_ = 0;
    std::size_t last_ = 0;  // the day met last
    std::string zone_;
    bool zone_set_ = false;
};

// dos_stamp without the zone check, from `days`: the DOS state's on the walk's thread, a
// worker's own off it (each converts exactly as localtime_r does, so both give the same words).
void dos_stamp_in(LocalDays& days, std::time_t when, uint16_t& date, uint16_t& time);

}  // namespace vantro::platform
