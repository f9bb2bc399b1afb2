// Host times to DOS date and time words in local time, with the few local days a folder's files
// share converted by arithmetic instead of one localtime_r each.
#include "platform/dos/dos_local_time.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/dos/dos_state.h"

namespace vantro::platform {

namespace {

constexpr uint64_t seconds_per_day = 86400;

bool reads(std::time_t when, const std::tm& date, int hour, int minute, int second) {
    std::tm local{};
    return localtime_r(&when, &local) != nullptr && local.tm_year == date.tm_year &&
           local.tm_mon == date.tm_mon && local.tm_mday == date.tm_mday &&
           local.tm_hour == hour && local.tm_min == minute && local.tm_sec == second;
}

// Every time but one of the day met last, kept out of line so that the common case stays short.
[[gnu::noinline]] void stamp_converted(LocalDays& days, std::time_t when, uint16_t& date, uint16_t& time) {
    std::tm local{};
    const bool known = days.convert(when, local);
    const int year = known ? local.tm_year + 1900 : (when < 0 ? 0 : 9999);
    if (year < 1980) {
        date = (1 << 5) | 1;
        time = 0;
    } else if (year > 2107) {
        date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    } else {
        date = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
        time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    }
}

}  // namespace

// Local time keeps its offset from UTC between the zone's transitions, at most a few a year
// and never two within a day, and a folder's files mostly share a few days. So a local day met
// a second time is checked once at its first and last second: when they read 00:00:00 and
// 23:59:59 of its date, no transition lies inside it and its times follow from its start by
// arithmetic. Any other day (a transition's, a leap second's) goes to localtime_r every time.
void LocalDays::follow_zone() {
    const char* zone = std::getenv("TZ");
    if ((zone != nullptr) == zone_set_ && (zone == nullptr || zone_ == zone)) return;
    zone_set_ = zone != nullptr;
    zone_ = zone_set_ ? zone : "";
    days_.fill(Day{});
}

bool LocalDays::convert(std::time_t when, std::tm& local) {
    // A folder's files mostly share the day met last, so it is tried first.
    Day* day = within(days_[last_], when) ? &days_[last_] : nullptr;
    for (std::size_t i = 0; day == nullptr && i < days_.size(); ++i) {
        if (within(days_[i], when)) {
            day = &days_[i];
            last_ = i;
        }
    }
    if (day != nullptr) {
        if (day->state == Day::State::seen) day->state = is_even(*day) ? Day::State::even : Day::State::uneven;
        if (day->state == Day::State::uneven) return localtime_r(&when, &local) != nullptr;
        const auto second = static_cast<uint64_t>(when - day->start);
        local = day->date;
        local.tm_hour = static_cast<int>(second / 3600);
        local.tm_min = static_cast<int>(second / 60 % 60);
        local.tm_sec = static_cast<int>(second % 60);
        return true;
    }
    if (localtime_r(&when, &local) == nullptr) return false;
    if (local.tm_sec < 60) {
        last_ = next_;
        Day& fresh = days_[next_];
        next_ = (next_ + 1) % days_.size();
        fresh.state = Day::State::seen;
        fresh.start = when - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
        fresh.date = local;
    }
    return true;
}

bool LocalDays::stamp_in_last_day(std::time_t when, uint16_t& date, uint16_t& time) const {
    const Day& day = days_[last_];
    if (day.state != Day::State::even || !within(day, when)) return false;
    const int year = day.date.tm_year + 1900;
    if (year < 1980 || year > 2107) return false;
    const auto second = static_cast<unsigned>(when - day.start);
    date = static_cast<uint16_t>(((year - 1980) << 9) | ((day.date.tm_mon + 1) << 5) | day.date.tm_mday);
    time = static_cast<uint16_t>((second / 3600) << 11 | (second / 60 % 60) << 5 | (second % 60) / 2);
    return true;
}

bool LocalDays::within(const Day& day, std::time_t when) {
    // Unsigned, so that a time before the start wraps past the day as well.
    return day.state != Day::State::empty &&
           static_cast<uint64_t>(when) - static_cast<uint64_t>(day.start) < seconds_per_day;
}

bool LocalDays::is_even(const Day& day) {
    return reads(day.start, day.date, 0, 0, 0) && reads(day.start + 86399, day.date, 23, 59, 59);
}

void dos_stamp_in(LocalDays& days, std::time_t when, uint16_t& date, uint16_t& time) {
    if (!days.stamp_in_last_day(when, date, time)) stamp_converted(days, when, date, time);
}

void dos_stamp_without_zone_check(std::time_t when, uint16_t& date, uint16_t& time) {
    dos_stamp_in(dos_state().local_days, when, date, time);
}

void dos_local_time_follow_zone() { dos_state().local_days.follow_zone(); }

void dos_stamp(std::time_t when, uint16_t& date, uint16_t& time) {
    dos_local_time_follow_zone();
    dos_stamp_without_zone_check(when, date, time);
}

}  // namespace vantro::platform
