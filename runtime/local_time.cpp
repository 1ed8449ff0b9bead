/*
 * Reads the wall clock once and splits it into local hour, minute, second and hundredths, choosing
 * the platform's reentrant localtime variant at compile time.
 */
#include "runtime/local_time.h"

#include <chrono>
#include <ctime>

namespace rt {

TimeOfDay local_time_of_day() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second reads as 59
    // For example, 437 milliseconds give 43 hundredths.
    return TimeOfDay{local.tm_hour, local.tm_min, second, static_cast<int>(milliseconds / 10)};
}

}  // namespace rt
