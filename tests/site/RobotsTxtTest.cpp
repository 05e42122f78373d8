/*
 * Tests how robots.txt text becomes a site's exclusion patterns and its blocked mark. MakeSite
 * adds a site to the fixture's model world, and PatternsOf reads the site's rules back as URL
 * strings. The first two tests feed bytes straight to CRepCompiler. The rest go through
 * CPageParser::ReadRobotsTxt with a stub browser whose answer status and downloaded file the test
 * sets. They check which answers lead to the file being read, that the downloaded file is removed
 * afterwards, and that an unreadable file changes nothing.
 */
#include "foundation/Prefs.h"
#include "harness/StubBrowserControl.h"
#include "harness/TempDir.h"
#include "site/crawl/WebWalk.h"
#include "site/model/Link.h"
#include "site/model/Site.h"
#include "site/model/Web.h"
#include "site/parse/PageParser.h"
#include "site/parse/RepCompiler.h"
#include "support/BytesFile.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Patterns = std::vector<std::string>;

class RobotsTxtTest : public ::testing::Test {
protected:
    // The start URL is wrapped in an anchor link with no source page. Every case in a loop calls
    // this with the same URL and expects a site that holds no rules yet.
    CSite& MakeSite(const std::string& startUrl) {
        return *world.web.CreateSite(CLink(kLinkAnchor, startUrl, nullptr));
    }

    // Rules come back in the order the site holds them, and cases compare whole vectors, so the
    // order of Disallow lines matters: /x must come before /z.
    static Patterns PatternsOf(const CSite& site) {
        Patterns patterns;
        for (const auto& rule : site.GetRobotsRules())
            patterns.emplace_back(rule->GetUrl().View());
        return patterns;
    }

    // The temporary folder holds files that tests write for the stub browser to hand back, and the
    // model world holds the web that the sites belong to.
    TempDir dir;
    ModelWorld world;
};

TEST_F(RobotsTxtTest, RecordsThatApplyBecomePatterns) {
    struct Case {
        const char* name;
        std::string text;
        Patterns patterns;
        bool blocked;
    };
    const Case cases[] = {
        {"everyone shut out", "User-agent: *\nDisallow: /\n", {"http://example.test/*"}, true},
        {"our agent, any letter case",
         "user-AGENT: zelVARO\nDisallow: /private/ # not here\n",
         {"http://example.test/private/*"},
         false},
        {"agent names are not prefixes", "User-agent: Zelvaro-bot\nDisallow: /\n", {}, false},
        {"Allow unblocks nothing",
         "User-agent: *\nDisallow: /\nAllow: /\n",
         {"http://example.test/*"},
         true},
        {"agents form one record; records combine",
         "User-agent: a\nUser-agent: *\nDisallow: /x\n\nUser-agent: b\nDisallow: /y\n\n"
         "User-agent: Zelvaro\nDisallow: /z\n",
         {"http://example.test/x*", "http://example.test/z*"},
         false},
        {"an empty Disallow allows all",
         "User-agent: *\nDisallow:\n\nUser-agent: OtherBot\nDisallow: /\n",
         {},
         false},
        {"an empty Disallow with a comment",
         "User-agent: *\nDisallow: # nothing\nUser-agent: b\nDisallow: /\n",
         {},
         false},
        {"other directives anywhere",
         "Sitemap: http://example.test/s.xml\nHost: example.test\nUser-agent: *\nCrawl-delay: "
         "5\nDisallow: /a\n"
         "Sitemap: http://example.test/t.xml\nDisallow: /b\n",
         {"http://example.test/a*", "http://example.test/b*"},
         false},
        {"a stray rule line costs only itself",
         "Disallow: /stray\nUser-agent: *\nDisallow: /kept\n",
         {"http://example.test/kept*"},
         false},
        {"a broken record does not leak into the next",
         "User-agent: *\nDisallow: *\nDisallow: /lost\nUser-agent: other\nDisallow: /\n",
         {},
         false},
        {"agents without rules at the end",
         "User-agent: *\nDisallow: /a\nUser-agent: *\n",
         {"http://example.test/a*"},
         false},
        {"an HTML page", "<html><body>User-agent: *\nDisallow: /\n</body></html>", {}, false},
        {"byte-order mark and CR LF",
         "\xEF\xBB\xBFUser-agent: *\r\nDisallow: /c\r\n",
         {"http://example.test/c*"},
         false},
        {"empty", "", {}, false},
    };
    // SCOPED_TRACE puts the case name on each failure, because one loop runs every case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSite& site = MakeSite("http://example.test/");
        FilePtr file = OpenBytes(c.text);
        // The compiler reads the bytes of the open file and writes its rules and blocked mark into
        // the site it is given.
        CRepCompiler(file.get(), site).Parse();
        EXPECT_EQ(PatternsOf(site), c.patterns);
        // Only the cases with a matching "Disallow: /" expect true; a narrower path such as
        // /private/ adds a pattern and leaves the site open.
        EXPECT_EQ(site.IsBlocked(), c.blocked);
    }
}

TEST_F(RobotsTxtTest, PatternsKeepTheSitesPortAndFitAUrl) {
    CSite& site = MakeSite("http://example.test:8080/start.htm");
    FilePtr file =
        OpenBytes("User-agent: *\nDisallow: /p\nDisallow: /" + std::string(3000, 'x') + "\n");
    CRepCompiler(file.get(), site).Parse();
    const Patterns patterns = PatternsOf(site);
    ASSERT_EQ(patterns.size(), 2u);
    EXPECT_EQ(patterns[0], "http://example.test:8080/p*");
    EXPECT_EQ(patterns[1].size(), kMaxUrlLength);
    EXPECT_EQ(patterns[1].back(), '*');
}

// Every status except 401, 403 and 404 leads to the file being read, including 302, 500 and the
// out-of-range 900. Because the file disallows "/", all of those cases block the site. A 401 or
// 403 leaves no rules but blocks the site anyway, and a 404 leaves it open. Each case downloads
// once, hence seven downloads.
TEST_F(RobotsTxtTest, TheAnswerDecidesWhetherTheFileIsRead) {
    StubBrowserControl browser;
    CWebWalk walk(world.web, &browser);
    // All seven cases share this one file, which bars every agent from everything.
    browser.fileName = dir.Write("robots.txt", "User-agent: *\nDisallow: /\n");
    struct Case {
        int status;
        bool blocked;
    };
    const Case cases[] = {{200, true}, {302, true}, {500, true}, {900, true},
                          {401, true}, {403, true}, {404, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        CSite& site = MakeSite("http://example.test/");
        browser.status = c.status;
        CPageParser().ReadRobotsTxt(
            site, CLink(kLinkAnchor, "http://example.test/robots.txt", nullptr), walk);
        EXPECT_EQ(site.IsBlocked(), c.blocked);
        EXPECT_EQ(site.GetRobotsRules().empty(),
                  c.status == 401 || c.status == 403 || c.status == 404);
    }
    EXPECT_EQ(browser.downloads, 7);
}

// The run folder comes from the prefs installed for the duration of this test. After each call the
// downloaded body must be gone, also for 403 and 404, where it is never parsed.
TEST_F(RobotsTxtTest, NoAnswerLeavesItsBodyInTheRunFolder) {
    CPrefs runPrefs; // with a run folder of its own
    CGlobalInstall<CPrefs> prefsInstall(g_thePrefs, runPrefs);
    StubBrowserControl browser;
    CWebWalk walk(world.web, &browser);
    browser.fileName = runPrefs.GetTempFolder() + "robots.txt";
    for (const int status : {200, 403, 404}) {
        SCOPED_TRACE(status);
        // The file is written again on each pass because the previous call removed it.
        std::ofstream(browser.fileName) << "User-agent: *\nDisallow: /\n";
        browser.status = status;
        CPageParser().ReadRobotsTxt(MakeSite("http://example.test/"),
                                    CLink(kLinkAnchor, "http://example.test/robots.txt", nullptr),
                                    walk);
        EXPECT_FALSE(std::filesystem::exists(browser.fileName));
    }
}

// The stub hands back a path where nothing was written, and the site must stay open with no rules.
TEST_F(RobotsTxtTest, UnreadableFileChangesNothing) {
    StubBrowserControl browser;
    CWebWalk walk(world.web, &browser);
    browser.fileName = dir.File("missing.txt");
    CSite& site = MakeSite("http://example.test/");
    CPageParser().ReadRobotsTxt(site, CLink(kLinkAnchor, "http://example.test/robots.txt", nullptr),
                                walk);
    EXPECT_FALSE(site.IsBlocked());
    EXPECT_TRUE(site.GetRobotsRules().empty());
}

} // namespace
