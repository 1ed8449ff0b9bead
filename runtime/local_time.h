// The local time of day, read once, for the clock seed.
#pragma once

namespace rt {

struct TimeOfDay {
    int hour;        // 0 to 23
    int minute;      // 0 to 59
    int second;      // 0 to 59
    int hundredths;  // 0 to 99: milliseconds within the second, divided by 10
};

TimeOfDay local_time_of_day();

}  // namespace rt
