// A test's own time zone: TZ switched for one test, and the zone it found put back after it.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace vantro::test_support {

// Switches TZ for one test and puts back the zone it found.
class ZoneGuard {
public:
    ZoneGuard() {
        const char* zone = std::getenv("TZ");
        had_zone_ = zone != nullptr;
        if (had_zone_) old_zone_ = zone;
    }
    ~ZoneGuard() {
        if (had_zone_) {
            setenv("TZ", old_zone_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

    void use(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    bool had_zone_ = false;
    std::string old_zone_;
};

}  // namespace vantro::test_support
