#pragma once
// Time values of the model are FILETIME-style: 100 ns units since
// 1 January 1601, UTC. These helpers convert them and write them as text.
#include <cstdint>
#include <ctime>
#include <string>

// 100 ns units per second and per day.
inline constexpr uint64_t kFileTimeUnitsPerSecond = 10'000'000;
inline constexpr uint64_t kFileTimeUnitsPerDay = 864'000'000'000;

uint64_t GetCurrentFileTime();

// Seconds since 1970 (negative before it); the fraction is dropped.
int64_t FileTimeToUnixTime(uint64_t fileTime);
// Times before 1601 give 0.
uint64_t UnixTimeToFileTime(int64_t unixTime);

// "Sun, 06 Nov 1994 08:49:37 GMT", English names whatever the locale.
std::string FileTimeToHttpDate(uint64_t fileTime);
// "1994-11-06T08:49:37+00:00" in UTC.
std::string FileTimeToW3CDate(uint64_t fileTime);

// The local time formatted by strftime into at most 127 bytes; "" when the
// time cannot be converted or the result does not fit.
std::string FormatTime(const char* format, uint64_t fileTime);

// When at least `seconds` have passed since `stamp`, empties `text` and
// clears the stamp; returns whether it did.
bool ExpireCachedText(std::string& text, uint64_t& stamp, unsigned seconds,
                      uint64_t now = GetCurrentFileTime());
