// The program's stored classes through the stream: a file written from a
// crawled model opens into an equal model, and a file that fails to open
// leaves the open model as it was.
#include "support/ModelFile.h"
#include "foundation/Error.h"
#include "harness/TempDir.h"
#include "site/ModelInvariants.h"
#include "site/TreeWebStruct.h"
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

} // namespace
