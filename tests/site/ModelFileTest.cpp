// The program's stored classes through the stream: a file written from a
// crawled model opens into an equal model, and a file that fails to open
// leaves the open model as it was.
#include "foundation/Error.h"
#include "site/ModelInvariants.h"
#include "support/ModelWorld.h"
#include "support/TempDir.h"
#include "site/TreeWebStruct.h"
#include "support/TestModelRoot.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<std::string> Urls(const CWeb& web) {
    std::vector<std::string> urls;
    web.ForEachPage([&](CPage& page) { urls.push_back(page.GetUrl().Str()); });
    return urls;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class ModelFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPersistentClasses(classes);
        classes.Register<CTestModelRoot>();
        CPage* home = world.Start("http://www.example.com/");
        CPage* about = world.Link(home, "/about.htm");
        world.Link(about, "/");
        world.Link(home, "http://elsewhere.example.org/x.htm");
        world.web.SetWebStruct(std::make_unique<CTreeWebStruct>(&world.web));
        world.web.GetWebStruct()->Build(0);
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
    opened.Clear();
}

TEST_F(ModelFileTest, FailedOpenLeavesTheOpenModel) {
    const std::vector<std::string> before = Urls(world.web);
    for (std::size_t size : {file.size() / 2, file.size() - 1}) {
        EXPECT_THROW(OpenModelFile(classes, std::vector<uint8_t>(file.begin(), file.begin() + std::ptrdiff_t(size)),
                                   world.web),
                     CError);
        EXPECT_EQ(Urls(world.web), before);
        EXPECT_TRUE(CheckModelInvariants(world.web).empty());
    }
}

} // namespace
