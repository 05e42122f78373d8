// The Publish page of a scheduled task: which site is chosen for a task's
// target, and what OK gives back.
#include "dialogs/SchedulePageModel.h"
#include "shell/PublishSites.h"

#include <gtest/gtest.h>

namespace {

// Always reports itself available and returns a copy of whatever sites holds.
class FixedSites final : public IPublishSites {
public:
    bool IsAvailable() const override { return true; }
    std::vector<PublishSite> List() const override { return sites; }
    std::vector<PublishSite> sites;
};

TEST(SchedulePageModelTest, WithoutASiteSourceOnlyNoneIsOffered) {
    // With no site source, "(None)" is the only item, the URL reads "N/A" and there is no target.
    const CSchedulePageModel model(nullptr, "Web Site 1");
    ASSERT_EQ(model.GetItems().size(), 1u);
    EXPECT_EQ(model.GetItems()[0].text, "(None)");
    EXPECT_FALSE(model.HasSiteSource());
    EXPECT_EQ(model.GetUrl(), "N/A");
    EXPECT_EQ(model.GetPublishTarget(), "");
}

TEST(SchedulePageModelTest, TheTargetChoosesItsSiteWithoutRegardToCase) {
    FixedSites sites;
    // The first and third names differ only in case.
    sites.sites = {{"Web Site 1", "sftp://a/", "", ""},
                   {"Other", "file:///srv/www", "", ""},
                   {"WEB SITE 1", "ftp://b/", "", ""}};
    // Selection counts "(None)" as item 0, so the third site is item 3, and there are four items
    // in all. A target that matches no site selects 0 and gives back an empty target.
    const struct {
        const char* target;
        int selection;
        const char* url;
        const char* kept;
    } cases[] = {
        {"web site 1", 3, "ftp://b/", "WEB SITE 1"}, // the last equal name wins
        {"Other", 2, "file:///srv/www", "Other"},
        {"Gone", 0, "N/A", ""}, // a site that no longer exists: OK clears it
        {"", 0, "N/A", ""},
    };
    for (const auto& c : cases) {
        const CSchedulePageModel model(&sites, c.target);
        EXPECT_TRUE(model.HasSiteSource());
        EXPECT_EQ(model.GetItems().size(), 4u);
        EXPECT_EQ(model.GetSelection(), c.selection) << c.target;
        EXPECT_EQ(model.GetUrl(), c.url) << c.target;
        EXPECT_EQ(model.GetPublishTarget(), c.kept) << c.target;
    }
    CSchedulePageModel model(&sites, "");
    // Selecting item 2 makes "Other" the target.
    model.Select(2);
    EXPECT_EQ(model.GetPublishTarget(), "Other");
    // 9 is past the four items, so the selection stays at 2.
    model.Select(9);
    EXPECT_EQ(model.GetSelection(), 2);
}

} // namespace
