/*
 * Converts 100 ns counts since 1601 to and from Unix seconds and writes them as HTTP, W3C and
 * strftime text. The two fixed-format writers share ToCivil, which splits a count into a UTC
 * calendar date with std::chrono arithmetic. FormatTime instead goes through Unix time and
 * localtime_r, so it follows the local zone. ExpireCachedText compares two such counts and frees a
 * cached string once it has aged.
 */
#include "foundation/DateTime.h"

#include <chrono>
#include <cstdio>
#include <limits>

namespace {

// FILETIME of 1 January 1970.
constexpr uint64_t kUnixEpochAsFileTime = 116'444'736'000'000'000;

// The UTC fields the date writers print: month minus one indexes kMonths, and weekday indexes
// kDays directly.
struct CivilTime {
    int year;
    unsigned month;   // 1-12
    unsigned day;     // 1-31
    unsigned weekday; // 0 Sunday
    unsigned hour, minute, second;
};

// Pure arithmetic, so that neither the time zone nor the range of the C
// library's time functions matters.
CivilTime ToCivil(uint64_t fileTime) {
    using namespace std::chrono;
    const int64_t secondsSince1601 = static_cast<int64_t>(fileTime / kFileTimeUnitsPerSecond);
    const int64_t daysSince1601 = secondsSince1601 / 86400;
    // Example: the count for 1970-01-01 00:00:01 gives 11,644,473,601 seconds, which is 134,774
    // whole days and second 1 of the day, so the day below is sys_days zero.
    const int64_t secondOfDay = secondsSince1601 % 86400;
    // 1601-01-01 is 134,774 days before 1970-01-01.
    const sys_days day{days{daysSince1601 - 134'774}};
    const year_month_day ymd{day};
    return {static_cast<int>(ymd.year()),
            static_cast<unsigned>(ymd.month()),
            static_cast<unsigned>(ymd.day()),
            weekday{day}.c_encoding(),
            static_cast<unsigned>(secondOfDay / 3600),
            static_cast<unsigned>(secondOfDay / 60 % 60),
            static_cast<unsigned>(secondOfDay % 60)};
}

} // namespace

uint64_t GetCurrentFileTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The nanoseconds are added in 100 ns units, so two stamps taken within the same second still
    // differ.
    return UnixTimeToFileTime(now.tv_sec) + static_cast<uint64_t>(now.tv_nsec) / 100;
}

int64_t FileTimeToUnixTime(uint64_t fileTime) {
    // Dividing before subtracting floors the result: half a second before 1970 gives -1, not 0.
    return static_cast<int64_t>(fileTime / kFileTimeUnitsPerSecond) -
           static_cast<int64_t>(kUnixEpochAsFileTime / kFileTimeUnitsPerSecond);
}

uint64_t UnixTimeToFileTime(int64_t unixTime) {
    constexpr int64_t epochSeconds = kUnixEpochAsFileTime / kFileTimeUnitsPerSecond;
    constexpr int64_t maxSeconds =
        static_cast<int64_t>(std::numeric_limits<uint64_t>::max() / kFileTimeUnitsPerSecond) -
        epochSeconds;
    // -epochSeconds is 1601-01-01 itself, which also maps to 0.
    if (unixTime <= -epochSeconds)
        return 0;
    // The clamp keeps the multiplication below from overflowing uint64.
    if (unixTime > maxSeconds)
        unixTime = maxSeconds;
    return static_cast<uint64_t>(unixTime + epochSeconds) * kFileTimeUnitsPerSecond;
}

std::string FileTimeToHttpDate(uint64_t fileTime) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const CivilTime t = ToCivil(fileTime);
    char text[48];
    // ToCivil gives weekday 0..6 and month 1..12, so both name tables are indexed in range, and 48
    // bytes leave room for five-digit years.
    std::snprintf(text, sizeof text, "%s, %02u %s %04d %02u:%02u:%02u GMT", kDays[t.weekday], t.day,
                  kMonths[t.month - 1], t.year, t.hour, t.minute, t.second);
    return text;
}

std::string FileTimeToW3CDate(uint64_t fileTime) {
    const CivilTime t = ToCivil(fileTime);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02u:%02u:%02u+00:00", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

std::string FormatTime(const char* format, uint64_t fileTime) {
    const time_t unixTime = static_cast<time_t>(FileTimeToUnixTime(fileTime));
    tm local{};
    // A null format, or a time localtime_r cannot represent, gives an empty string.
    if (!format || !localtime_r(&unixTime, &local))
        return {};
    char text[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // strftime returns 0 when the text would not fit in the 128 bytes, so an overlong result also
    // comes back empty.
    const std::size_t n = std::strftime(text, sizeof text, format, &local);
#pragma GCC diagnostic pop
    return std::string(text, n);
}

bool ExpireCachedText(std::string& text, uint64_t& stamp, unsigned seconds, uint64_t now) {
    // A stamp later than now counts as not expired, and this also keeps the unsigned subtraction
    // from wrapping. Example: with seconds 60, a stamp 600,000,000 units old has expired.
    if (now < stamp || now - stamp < seconds * kFileTimeUnitsPerSecond)
        return false;
    stamp = 0;
    // Swapping with an empty string releases the buffer, which clear() would keep.
    std::string().swap(text);
    return true;
}
