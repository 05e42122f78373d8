// What may be kept as a publishing site: a name, an address the program
// posts with, a folder on this computer for file:, and never a password.
#include "shell/PublishSites.h"

#include <gtest/gtest.h>

namespace {

TEST(PublishSitesTest, OnlyUsableSitesWithoutPasswordsAreKept) {
    struct Case {
        PublishSite site;
        const char* problem; // a word of the refusal; "" when accepted
    };
    const Case cases[] = {
        {{"Web", "sftp://host.example/var/www", "me", "/home/me/.ssh/id"}, ""},
        {{"Web", "SCP://host:2222/www", "", ""}, ""},
        {{"Web", "ftps://host/pub/", "", ""}, ""},
        {{"Web", "https://dav.example/site/", "", ""}, ""},
        {{"Web", "file:///srv/www/site", "", ""}, ""},
        {{"Web", "file://localhost/srv/www", "", ""}, ""},
        {{"", "sftp://host/www", "", ""}, "name"},
        {{"A\nB", "sftp://host/www", "", ""}, "name"},
        {{"Web", "", "", ""}, "begin with"},
        {{"Web", "host/www", "", ""}, "begin with"},
        {{"Web", "gopher://host/", "", ""}, "begin with"},
        {{"Web", "ftp://me:secret@host/pub", "", ""}, "password"},
        {{"Web", "file://server/share", "", ""}, "folder"},
        {{"Web", "sftp:///www", "", ""}, "server"},
        {{"Web", "sftp://host/www", "me\r", ""}, "control"},
    };
    for (const Case& c : cases) {
        const std::string problem = CheckPublishSite(c.site);
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << c.site.url;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos)
                << c.site.name << " " << c.site.url << ": " << problem;
    }
}

} // namespace
