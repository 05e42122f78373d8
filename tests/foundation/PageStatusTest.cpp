#include "foundation/PageStatus.h"

#include "foundation/StringTable.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(PageStatusTest, Lookup) {
    struct Case {
        int status;
        int icon;
        const char* summary;
        const char* shortText;
    };
    // The look-up rules, not the table again: a listed status finds its row,
    // several statuses may share texts, and an unlisted one finds the
    // default row, which carries status 500 too without hiding the listed one.
    const Case cases[] = {
        {200, 1, "No problems were found.", ""},
        {404, 6, "%d page(s) were not found (%d - %s)", "Not Found"},
        {401, 8, "%d page(s) required passwords or authentication (%d - %s)", "Unauthorized"},
        {407, 8, "%d page(s) required passwords or authentication (%d - %s)", "Unauthorized"},
        {500, 4, "%d page(s) caused HTTP errors (%d - %s)", "Cannot find server or DNS Error"},
        {302, 5, "%d page(s) caused HTTP errors (%d - %s)", "Cannot find server or DNS Error"},
        {-1, 4, "%d page(s) caused HTTP errors (%d - %s)", "Cannot find server or DNS Error"},
        {1000, 9, "%d page(s) were not visited", "Unvisited"},
    };
    for (const auto& c : cases) {
        const PageStatusInfo& row = LookupPageStatus(c.status);
        EXPECT_EQ(row.icon, c.icon) << c.status;
        EXPECT_STREQ(LoadStringResource(row.summaryId), c.summary) << c.status;
        EXPECT_STREQ(LoadStringResource(row.shortTextId), c.shortText) << c.status;
        EXPECT_EQ(GetPageStatusIconName(c.status), "errIcon" + std::to_string(c.icon));
    }
    EXPECT_EQ(FormatErrIconName(0), "errIcon0");
}

// Summaries are formatted with (count, status, short text): a format may use
// a prefix of those conversions only, or it reads an argument of the wrong
// type. Every row also needs its texts and an icon in range.
TEST(PageStatusTest, EveryRowHasTextsThatFitItsArguments) {
    ASSERT_EQ(g_pageStatusTable[g_pageStatusTableSize - 1].status, 200);
    for (std::size_t i = 0; i + 1 < g_pageStatusTableSize; ++i) {
        const PageStatusInfo& row = g_pageStatusTable[i];
        const std::string summary = LoadStringResource(row.summaryId);
        ASSERT_FALSE(summary.empty()) << row.status;
        EXPECT_TRUE(row.shortTextId == 0 || *LoadStringResource(row.shortTextId)) << row.status;
        EXPECT_TRUE(row.icon >= 1 && row.icon <= 9) << row.status;
        std::string conversions;
        for (std::size_t p = summary.find('%'); p != std::string::npos;
             p = summary.find('%', p + 2))
            conversions += summary[p + 1];
        EXPECT_EQ(std::string("dds").substr(0, conversions.size()), conversions) << summary;
    }
}

} // namespace
