// The program's stored classes through the stream: a file written from a
// crawled model opens into an equal model, and a file that fails to open
// leaves the open model as it was.
#include "support/ModelFile.h"
#include "foundation/Error.h"
#include "harness/TempDir.h"
#include "site/model/ModelInvariants.h"
#include "site/model/Site.h"
#include "site/model/TreeWebStruct.h"
#include "support/ModelWorld.h"
#include "support/SiteFileBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<std::string> Urls(const CWeb& web) {
    std::vector<std::string> urls;
    web.ForEachPage([&](CPage& page) { urls.emplace_back(page.GetUrl().View()); });
    return urls;
}

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

class ModelFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterModelTestClasses(classes);
        CPage* home = world.Start("http://www.example.com/");
        CPage* about = world.Link(home, "/about.htm");
        world.Link(about, "/");
        world.Link(home, "http://elsewhere.example.org/x.htm");
        world.web.SetWebStruct(std::make_unique<CTreeWebStruct>(&world.web));
        world.web.BuildTree();
        WriteModelFile(dir.File("crawl.site"), world.web);
        file = Bytes(ReadFileBytes(dir.File("crawl.site")));
    }

    TempDir dir;
    ModelWorld world;
    CPersistentClasses classes;
    std::vector<uint8_t> file;
};

TEST_F(ModelFileTest, CrawlOpensIntoAnEqualModel) {
    CWeb opened;
    OpenModelFile(classes, file, opened);
    EXPECT_EQ(Urls(opened), Urls(world.web));
    int links = 0, storedLinks = 0;
    EXPECT_EQ(opened.CountPagesAndLinks(links), world.web.CountPagesAndLinks(storedLinks));
    EXPECT_EQ(links, storedLinks);
    EXPECT_TRUE(CheckModelInvariants(opened).empty());
    // An opened web shows placeholders without a crawl having loaded them.
    EXPECT_FALSE(opened.GetStatusBitmap(9).isNull());
    EXPECT_TRUE(opened.GetMimeBitmap("application/pdf"));
    opened.Clear();
}

TEST_F(ModelFileTest, FailedOpenLeavesTheOpenModel) {
    const std::vector<std::string> before = Urls(world.web);
    for (std::size_t size : {file.size() / 2, file.size() - 1}) {
        EXPECT_THROW(
            OpenModelFile(classes,
                          std::vector<uint8_t>(file.begin(), file.begin() + std::ptrdiff_t(size)),
                          world.web),
            CError);
        EXPECT_EQ(Urls(world.web), before);
        EXPECT_TRUE(CheckModelInvariants(world.web).empty());
    }
}

// Each word of the data overwritten in turn with the last index or a huge
// count: a file fails after reading as much as it can (the staged web's own
// fields included, for damage in its body), and the open model must come out
// with the same objects, contents and registry.
TEST_F(ModelFileTest, NoDamagedFileChangesTheOpenModel) {
    OpenModelFile(classes, file, world.web);
    std::vector<const CPage*> pages;
    std::string before;
    auto snapshot = [&] {
        pages.clear();
        world.web.ForEachPage([&](CPage& page) { pages.push_back(&page); });
        before = DescribeModel(world.web);
    };
    snapshot();
    const uint32_t count = GetU32(file, GetU32(file, 36));
    const uint32_t tocOffset = GetU32(file, 36);
    int failures = 0;
    for (std::size_t at = 132; at + 4 <= tocOffset; at += 4) {
        for (uint32_t value : {count - 1, 0xFFFFFFF0u}) {
            std::vector<uint8_t> damaged = file;
            for (std::size_t b = 0; b < 4; ++b)
                damaged[at + b] = uint8_t(value >> (8 * b));
            try {
                OpenModelFile(classes, std::move(damaged), world.web);
            } catch (const CError&) {
                ++failures;
                std::vector<const CPage*> now;
                world.web.ForEachPage([&](CPage& page) { now.push_back(&page); });
                ASSERT_EQ(now, pages) << "offset " << at << " value " << value;
                ASSERT_EQ(DescribeModel(world.web), before)
                    << "offset " << at << " value " << value;
                ASSERT_TRUE(CheckModelInvariants(world.web).empty())
                    << "offset " << at << " value " << value;
                continue;
            }
            EXPECT_TRUE(CheckModelInvariants(world.web).empty())
                << "offset " << at << " value " << value;
            OpenModelFile(classes, file, world.web);
            snapshot();
        }
    }
    EXPECT_GT(failures, 0);
}

// References the stream accepts but an update would leave dangling: a page
// that lists, as an in-link, a link the web or a page replaces on an update,
// or an issue whose referrer is a link an update may remove. The file is
// refused, and the open model stays as it was.
TEST_F(ModelFileTest, AFileWhosePagesListLinksTheyDoNotKeepIsRefused) {
    CPage* home = world.web.GetMainSite()->GetHomePage();
    CPage* about = world.web.GetMainSite()->GetPages()[1].get();
    world.web.AddBlockedPattern(std::make_unique<CLink>(kLinkPattern, "*.zip", nullptr));
    world.web.GetMainSite()->AddRobotsRule(
        std::make_unique<CLink>(kLinkPattern, "/private/*", nullptr));
    CLink* pattern = world.web.GetBlockedPatterns().back().get();
    CLink* rule = world.web.GetMainSite()->GetRobotsRules().back().get();
    CLink* found = home->GetOutLinks().front().get();
    const struct {
        const char* name;
        CLink* inLink;
        CLink* referrer;
        bool opens;
    } cases[] = {
        {"blocked pattern as in-link", pattern, nullptr, false},
        {"robots rule as in-link", rule, nullptr, false},
        {"a page's second link as in-link", home->GetAltLink(), nullptr, false},
        {"found link as referrer", nullptr, found, false},
        {"pattern as referrer", nullptr, pattern, false},
        {"own link as referrer", nullptr, home->GetOwnLink(), true},
    };
    CWeb opened;
    OpenModelFile(classes, file, opened);
    const std::string before = DescribeModel(opened);
    for (const auto& c : cases) {
        if (c.inLink)
            about->AddInLink(c.inLink);
        if (c.referrer) {
            CIssue issue;
            issue.SetReferrer(c.referrer);
            about->GetIssues().push_back(issue);
        }
        WriteModelFile(dir.File("damaged.site"), world.web);
        if (c.inLink)
            about->RemoveInLink(c.inLink);
        about->GetIssues().clear();
        const std::vector<uint8_t> damaged = Bytes(ReadFileBytes(dir.File("damaged.site")));
        if (c.opens) {
            CWeb fine;
            EXPECT_NO_THROW(OpenModelFile(classes, damaged, fine)) << c.name;
            fine.Clear();
            continue;
        }
        EXPECT_THROW(OpenModelFile(classes, damaged, opened), CError) << c.name;
        EXPECT_EQ(DescribeModel(opened), before) << c.name;
    }
    opened.Clear();
}

} // namespace
