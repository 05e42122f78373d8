/*
 * Tests conversions between file times (100-nanosecond units since 1601-01-01 UTC) and Unix
 * seconds, the HTTP and W3C date texts in UTC, local formatting under a set TZ, and the expiry of
 * cached text against a stamp.
 */
#include "foundation/DateTime.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// 6 November 1994 08:49:37 UTC, the example date of HTTP.
constexpr uint64_t kSample = 124'285'853'770'000'000;
// This is the largest signed 64-bit value.
constexpr uint64_t kNoExpires = 0x7FFFFFFFFFFFFFFF;

TEST(DateTimeTest, DateTexts) {
    struct Case {
        uint64_t fileTime;
        const char* http;
        const char* w3c;
    };
    const Case cases[] = {
        {kSample, "Sun, 06 Nov 1994 08:49:37 GMT", "1994-11-06T08:49:37+00:00"},
        {0, "Mon, 01 Jan 1601 00:00:00 GMT", "1601-01-01T00:00:00+00:00"},
        {116'444'736'000'000'000, "Thu, 01 Jan 1970 00:00:00 GMT", "1970-01-01T00:00:00+00:00"},
        // 29 February of a leap year, a fraction of a second dropped.
        {UnixTimeToFileTime(951'868'799) + 9'999'999, "Tue, 29 Feb 2000 23:59:59 GMT",
         "2000-02-29T23:59:59+00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileTimeToHttpDate(c.fileTime), c.http);
        EXPECT_EQ(FileTimeToW3CDate(c.fileTime), c.w3c);
    }
    // The value of a response without Expires is far out but still a date.
    EXPECT_EQ(FileTimeToW3CDate(kNoExpires), "30828-09-14T02:48:05+00:00");
    EXPECT_EQ(FileTimeToHttpDate(kNoExpires), "Thu, 14 Sep 30828 02:48:05 GMT");
}

TEST(DateTimeTest, TextsInUtcDoNotDependOnTheTimeZone) {
    std::string inUtc, inTokyo;
    {
        ScopedEnv tz("TZ", "UTC");
        inUtc = FileTimeToW3CDate(kSample) + FileTimeToHttpDate(kSample);
    }
    {
        ScopedEnv tz("TZ", "Asia/Tokyo");
        inTokyo = FileTimeToW3CDate(kSample) + FileTimeToHttpDate(kSample);
        // FormatTime uses local time, so Tokyo's +9 hours turn 08:49 into 17:49.
        EXPECT_EQ(FormatTime("%Y-%m-%d %H:%M", kSample), "1994-11-06 17:49");
    }
    EXPECT_EQ(inUtc, inTokyo);
}

TEST(DateTimeTest, FormatTimeLimits) {
    ScopedEnv tz("TZ", "UTC");
    EXPECT_EQ(FormatTime("%d %b %Y, %H:%M", kSample), "06 Nov 1994, 08:49");
    const std::string longFormat(130, 'x');
    // A format too long for the output and a null format both give empty text.
    EXPECT_EQ(FormatTime(longFormat.c_str(), kSample), "");
    EXPECT_EQ(FormatTime(nullptr, kSample), "");
}

TEST(DateTimeTest, UnixConversions) {
    EXPECT_EQ(FileTimeToUnixTime(kSample), 784'111'777);
    EXPECT_EQ(UnixTimeToFileTime(784'111'777), kSample);
    EXPECT_EQ(FileTimeToUnixTime(0), -11'644'473'600);
    // One second before the 1601 epoch clamps to 0 instead of wrapping.
    EXPECT_EQ(UnixTimeToFileTime(-11'644'473'601), 0u);   // before 1601
    EXPECT_GT(UnixTimeToFileTime(INT64_MAX), kNoExpires); // saturates, no wrap
    const uint64_t now = GetCurrentFileTime();
    EXPECT_GT(now, UnixTimeToFileTime(1'600'000'000));
}

TEST(DateTimeTest, ExpireCachedText) {
    std::string text = "<page/>";
    uint64_t stamp = kSample;
    // The text and stamp are cleared once now reaches stamp + 60 seconds. At 59 seconds, or with
    // now earlier than the stamp, both are kept.
    EXPECT_FALSE(ExpireCachedText(text, stamp, 60, kSample + 59 * kFileTimeUnitsPerSecond));
    EXPECT_EQ(text, "<page/>");
    // A clock that went back keeps the text.
    EXPECT_FALSE(ExpireCachedText(text, stamp, 60, kSample - 1));
    EXPECT_TRUE(ExpireCachedText(text, stamp, 60, kSample + 60 * kFileTimeUnitsPerSecond));
    EXPECT_EQ(text, "");
    EXPECT_EQ(stamp, 0u);
}

} // namespace
