/*
 * Checks HttpClient::ParseHttpDate against fixed values and against libcurl's curl_getdate. Where
 * a date is odd or out of range, such as second 60, hour 24, a 29 February in a common year or the
 * year 9999, the expected value is whatever curl_getdate gives. So the parser must agree with
 * libcurl, not with a rule of its own. Fixdate prints the usual form from separate fields, and the
 * second test feeds it every day number from 0 to 32 of each month over a spread of years.
 */
#include "platform/HttpClient.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

// libcurl's reading of a date, which every form must keep.
std::optional<int64_t> CurlReading(const std::string& text) {
    // curl_getdate returns -1 for text it cannot read. That becomes nullopt so it compares
    // directly with ParseHttpDate's optional.
    const time_t seconds = curl_getdate(text.c_str(), nullptr);
    return seconds == -1 ? std::nullopt : std::optional<int64_t>(seconds);
}

std::string Fixdate(const char* weekday, int day, const char* month, int year, int hour, int minute,
                    int second) {
    char text[64];
    // Values are printed as given, so day 0 or 32 and minute 60 make invalid dates on purpose; the
    // widest result stays well inside 64 bytes.
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", weekday, day, month,
                  year, hour, minute, second);
    return text;
}

} // namespace

// The three forms servers use all name the same instant, 784111777 seconds. A +0100 offset means
// one hour earlier in UTC: 784111777 − 3600 = 784108177.
TEST(HttpDateTest, ReadsTheFormsServersSend) {
    struct Case {
        const char* text;
        std::optional<int64_t> seconds;
    };
    const Case cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
        {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
        {"Sun Nov  6 08:49:37 1994", 784111777},
        {"sun, 06 nov 1994 08:49:37 gmt", 784111777},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
        {"Tue, 29 Feb 2000 23:59:59 GMT", 951868799},
        {"Fri, 31 Dec 9999 23:59:59 GMT", CurlReading("Fri, 31 Dec 9999 23:59:59 GMT")},
        // The weekday need not match the date.
        {"Mon, 06 Nov 1994 08:49:37 GMT", 784111777},
        {"Sun, 06 Nov 1994 08:49:37 +0100", 784108177},
        {"Sun, 06 Nov 1994 08:49:60 GMT", CurlReading("Sun, 06 Nov 1994 08:49:60 GMT")},
        {"Thu, 29 Feb 2001 00:00:00 GMT", CurlReading("Thu, 29 Feb 2001 00:00:00 GMT")},
        {"Wed, 31 Dec 1969 23:59:59 GMT", CurlReading("Wed, 31 Dec 1969 23:59:59 GMT")},
        {"Sun, 06 Nov 1994 24:00:00 GMT", CurlReading("Sun, 06 Nov 1994 24:00:00 GMT")},
        {"Sun, 00 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nox 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:4x:37 GMT", CurlReading("Sun, 06 Nov 1994 08:4x:37 GMT")},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HttpClient::ParseHttpDate(c.text), c.seconds);
    }
}

// Every day of several centuries at a few times of day, and each field at its
// bounds, reads as libcurl reads it.
TEST(HttpDateTest, TheUsualFormReadsAsLibcurlReadsIt) {
    // Weekdays are picked by day % 7 and seldom match the date, which the parser must ignore, as
    // the first test shows.
    static const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int checked = 0;
    // The years cover both sides of 1900, 1970 and 2000, plus 2038, 2100 (not a leap year) and
    // 2400 (a leap year); 13 years × 12 months × 33 days × 5 times gives 25740 dates.
    for (int year : {1899, 1900, 1969, 1970, 1971, 1999, 2000, 2023, 2024, 2038, 2100, 2400, 9999})
        for (int month = 0; month < 12; ++month)
            for (int day = 0; day <= 32; ++day)
                for (const auto& [hour, minute, second] :
                     {std::tuple{0, 0, 0}, std::tuple{23, 59, 59}, std::tuple{12, 7, 60},
                      std::tuple{24, 0, 0}, std::tuple{9, 60, 0}}) {
                    const std::string text = Fixdate(kWeekdays[day % 7], day, kMonths[month], year,
                                                     hour, minute, second);
                    // ASSERT stops at the first mismatch, and the text names the date that failed.
                    ASSERT_EQ(HttpClient::ParseHttpDate(text), CurlReading(text)) << text;
                    ++checked;
                }
    EXPECT_GT(checked, 0);
}
