#include "shell/MapCmdLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ArgvCase {
    std::vector<std::string> args;
    bool automap, publish, unitTest, restart, log;
    std::string file, site;
    bool unattended;
    bool problem;
};

TEST(MapCmdLineTest, ArgumentsBecomeFlagsFileAndSite) {
    const ArgvCase cases[] = {
        // The scheduler's own form.
        {{"/srv/a.site", "/AUTOMAP", "/PUBLISH", "Web Site 1"},
         true,
         true,
         false,
         false,
         false,
         "/srv/a.site",
         "Web Site 1",
         true,
         false},
        // The site name after /PUBLISH is never also the file name.
        {{"/PUBLISH", "Web Site 1", "/srv/a.site", "/AUTOMAP"},
         true,
         true,
         false,
         false,
         false,
         "/srv/a.site",
         "Web Site 1",
         true,
         false},
        // /AUTOMAP without a file is no unattended run to start.
        {{"/AUTOMAP"}, true, false, false, false, false, "", "", true, true},
        // UnitTest keeps /AUTOMAP from running: reports and dialogs behave as usual.
        {{"/srv/a.site", "/UnitTest", "/AUTOMAP"},
         true,
         false,
         true,
         false,
         false,
         "/srv/a.site",
         "",
         false,
         false},
        {{"/Restart"}, false, false, false, true, false, "", "", false, false},
        // An absolute path is a path, whatever its first letter.
        {{"/home/u/a.site"}, false, false, false, false, false, "/home/u/a.site", "", false, false},
        {{"/automap", "/x.site"}, true, false, false, false, false, "/x.site", "", true, false},
        {{"-AUTOMAP", "/x.site"}, true, false, false, false, false, "/x.site", "", true, false},
        {{"--automap", "/x.site"}, true, false, false, false, false, "/x.site", "", true, false},
        // A path holding "log" turns no logging on; the switch does in any case.
        {{"/var/log/x.site"},
         false,
         false,
         false,
         false,
         false,
         "/var/log/x.site",
         "",
         false,
         false},
        {{"/LoG"}, false, false, false, false, true, "", "", false, false},
        {{"--log"}, false, false, false, false, true, "", "", false, false},
        // /PUBLISH last, with no name.
        {{"/x.site", "/AUTOMAP", "/PUBLISH"},
         true,
         true,
         false,
         false,
         false,
         "/x.site",
         "",
         true,
         true},
        // A second file: the first is the file; an unattended run refuses.
        {{"/a.site", "/b.site"}, false, false, false, false, false, "/a.site", "", false, false},
        {{"/a.site", "/b.site", "/AUTOMAP"},
         true,
         false,
         false,
         false,
         false,
         "/a.site",
         "",
         true,
         true},
        // An unattended run updates site files only.
        {{"/a.htm", "/AUTOMAP"}, true, false, false, false, false, "/a.htm", "", true, true},
        // Addresses stay as typed.
        {{"http://example.com/"},
         false,
         false,
         false,
         false,
         false,
         "http://example.com/",
         "",
         false,
         false},
        {{"example.com"}, false, false, false, false, false, "example.com", "", false, false},
    };
    for (const ArgvCase& c : cases) {
        std::string joined;
        for (const auto& arg : c.args)
            joined += arg + ' ';
        SCOPED_TRACE(joined);
        CMapCmdLine line;
        line.Parse(c.args, "/work/start");
        EXPECT_EQ(line.m_bAutomap, c.automap);
        EXPECT_EQ(line.m_bPublish, c.publish);
        EXPECT_EQ(line.m_bUnitTest, c.unitTest);
        EXPECT_EQ(line.m_bRestart, c.restart);
        EXPECT_EQ(line.m_bLog, c.log);
        EXPECT_EQ(line.m_strFileName, c.file);
        EXPECT_EQ(line.m_strPublishSite, c.site);
        EXPECT_EQ(line.IsUnattended(), c.unattended);
        EXPECT_EQ(!line.GetUnattendedProblem().empty(), c.problem);
        EXPECT_EQ(CMapCmdLine::AsksForUnattendedRun(c.args), c.unattended);
    }
}

TEST(MapCmdLineTest, RelativeSiteFilesResolveAgainstTheStartFolder) {
    CMapCmdLine line;
    line.Parse({"maps/../a.site", "/AUTOMAP"}, "/work/start");
    EXPECT_EQ(line.m_strFileName, "/work/start/a.site");
    EXPECT_TRUE(line.GetUnattendedProblem().empty());
}

TEST(MapCmdLineTest, SiteFileExtensionsIgnoreCase) {
    EXPECT_TRUE(IsSiteFileExtension("/x/a.SIT"));
    EXPECT_TRUE(IsSiteFileExtension("a.Site"));
    EXPECT_FALSE(IsSiteFileExtension("a.site.bak"));
    EXPECT_FALSE(IsSiteFileExtension("/x.site/page"));
    EXPECT_FALSE(IsSiteFileExtension("site"));
}

} // namespace
