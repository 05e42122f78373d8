#include "foundation/Log.h"
#include "harness/StubBrowserControl.h"
#include "harness/TempDir.h"
#include "platform/Url.h"
#include "site/crawl/AliasResolver.h"
#include "site/model/Clock.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>
#include <map>

namespace {

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = world.Start("http://www.example.com/");
        page = world.Link(home, "dir/page.htm");
        ASSERT_TRUE(page);
    }
    // Each link takes page as its source, so page's address is its base and page's depth is its
    // depth.
    std::unique_ptr<CLink> Make(const std::string& text, int type = kLinkAnchor) {
        return std::make_unique<CLink>(type, text, page);
    }

    ModelWorld world;
    CPage* home = nullptr;
    CPage* page = nullptr;
};

TEST_F(LinkTest, HrefsFoundOnAPage) {
    // The slash plus 2100 characters make a 2101-byte href, which the link is expected to keep
    // whole as its URL and not follow.
    const std::string longPath(2100, 'x');
    // Per href the table expects the following. The URL drops any fragment, strips surrounding
    // quotes, reads backslashes as slashes and lowercases scheme and host. A fragment alone stays
    // on the page with kLocalityFragment, and the start address gets kLocalityStart. A query with
    // a repeated name comes back sorted, keeping the name's first value, so b=2&a=1&b=3 becomes
    // a=1&b=2.
    const struct {
        std::string href;
        std::string url;
        int scheme;
        int locality;
        bool followable;
    } cases[] = {
        {"a.htm", "http://www.example.com/dir/a.htm", kSchemeHttp, kLocalitySameSite, true},
        {"./a.htm", "http://www.example.com/dir/a.htm", kSchemeHttp, kLocalitySameSite, true},
        {"\"a.htm\"", "http://www.example.com/dir/a.htm", kSchemeHttp, kLocalitySameSite, true},
        {"a.htm#part", "http://www.example.com/dir/a.htm", kSchemeHttp, kLocalitySameSite, true},
        {"#part", "http://www.example.com/dir/page.htm", kSchemeHttp, kLocalityFragment, true},
        {"", "http://www.example.com/dir/page.htm", kSchemeHttp, kLocalitySameSite, true},
        {"?q", "http://www.example.com/dir/page.htm?q", kSchemeHttp, kLocalitySameSite, true},
        {"..\\up.htm", "http://www.example.com/up.htm", kSchemeHttp, kLocalitySameSite, true},
        {"/", "http://www.example.com/", kSchemeHttp, kLocalityStart, true},
        {"HTTP://WWW.Example.COM", "http://www.example.com/", kSchemeHttp, kLocalityStart, true},
        {"https://www.example.com/s", "https://www.example.com/s", kSchemeHttp, kLocalitySameSite,
         true},
        {"//other.example.org/p", "http://other.example.org/p", kSchemeHttp, kLocalityOtherSite,
         true},
        {"s?b=2&a=1", "http://www.example.com/dir/s?b=2&a=1", kSchemeHttp, kLocalitySameSite, true},
        {"s?b=2&a=1&b=3", "http://www.example.com/dir/s?a=1&b=2", kSchemeHttp, kLocalitySameSite,
         true},
        // A name without a value is the parameter's own, not the next one's.
        {"s?a&b=1&a=2", "http://www.example.com/dir/s?a=&b=1", kSchemeHttp, kLocalitySameSite,
         true},
        {"javascript:void(0)", "javascript:void(0)", kSchemeOther, kLocalityUndecided, false},
        {"mailto:me@example.com", "mailto:me@example.com", kSchemeMailto, kLocalityUndecided,
         false},
        {"ftp://f.example.com/x", "ftp://f.example.com/x", kSchemeFtp, kLocalityUndecided, false},
        {"news:comp.lang", "news:comp.lang", kSchemeNews, kLocalityUndecided, false},
        {"http://bad:port/", "http://bad:port/", kSchemeOther, kLocalityUndecided, false},
        // Too long to normalise: kept whole, never cut into another address.
        {"/" + longPath, "/" + longPath, kSchemeOther, kLocalityUndecided, false},
    };
    for (const auto& c : cases) {
        const auto link = Make(c.href);
        EXPECT_EQ(link->GetUrl().View(), c.url) << c.href.substr(0, 40);
        // GetHref keeps the text exactly as written, quotes and fragment included, while GetUrl
        // holds the resolved form.
        EXPECT_EQ(link->GetHref().View(), c.href) << c.href.substr(0, 40);
        EXPECT_EQ(link->GetScheme(), c.scheme) << c.href.substr(0, 40);
        EXPECT_EQ(link->GetLocality(), c.locality) << c.href.substr(0, 40);
        EXPECT_EQ(link->IsFollowable(), c.followable) << c.href.substr(0, 40);
        EXPECT_EQ(link->GetDepth(), page->GetDepth());
    }
}

TEST_F(LinkTest, BaseElementChangesTheBase) {
    // A kLinkBase second link on the page replaces the page's own address as base, so even an
    // empty href resolves to the base rather than to dir/page.htm.
    page->SetAltLink(std::make_unique<CLink>(kLinkBase, "http://www.example.com/other/", page));
    EXPECT_EQ(Make("x.htm")->GetUrl().View(), "http://www.example.com/other/x.htm");
    EXPECT_EQ(Make("")->GetUrl().View(), "http://www.example.com/other/");
}

// References are resolved once per folder of their page: every page of the
// folder must still get its own answer where the rest of its address counts.
TEST_F(LinkTest, PagesOfOneFolderResolveAsTheirOwnAddressesSay) {
    // The query of other.htm?x=/y/z holds slashes that must not count as folders, and /x sits in
    // the root folder beside home.
    CPage* const other = world.Link(home, "other.htm?x=/y/z");
    CPage* const sibling = world.Link(page, "sibling.htm");
    CPage* const top = world.Link(page, "/x");
    ASSERT_TRUE(other && sibling && top);
    const std::string refs[] = {"a.htm",
                                "",
                                "?q",
                                "http:b.htm",
                                " a.htm",
                                "sub/../c.htm",
                                "//h.example.org/p",
                                "../d.htm",
                                "mailto:a@b",
                                "e.htm?x=1"};
    // Twice, so that the second round answers from what the first resolved.
    for (int round = 0; round < 2; ++round) {
        // page and sibling share the folder dir/, and page comes back at the end, so each round
        // asks the same folder for more than one page.
        for (CPage* source : {page, sibling, other, top, page}) {
            const std::string base(source->GetUrl().View());
            for (const std::string& ref : refs) {
                const CLink link(kLinkAnchor, ref, source);
                // url::combine gives the expected address; where it yields no value the link must
                // keep the href as written.
                EXPECT_EQ(link.GetUrl().View(), url::combine(base, ref).value_or(ref))
                    << base << " + '" << ref << "'";
                EXPECT_EQ(link.GetHref().View(), ref);
            }
        }
    }
}

TEST_F(LinkTest, UnexpectedSchemesAndLongHrefsAreLoggedOnce) {
    TempDir dir;
    // The log goes to a file in the temporary folder, and its path is reset to empty afterwards.
    g_theLog.SetFilePath(dir.File("Quorb.log"));
    g_theLog.StartLogging(LOG_TRACE | LOG_PARSE);
    Make("javascript:go()");
    Make("/" + std::string(3000, 'y'));
    g_theLog.StopLogging();
    g_theLog.SetFilePath({});
    const std::string log = ReadFileBytes(dir.File("Quorb.log"));
    EXPECT_NE(log.find("CLink::CLink unexpected protocol\n"), std::string::npos);
    EXPECT_NE(log.find("address of 3001 bytes not followed"), std::string::npos);
}

TEST_F(LinkTest, TypesDecideFollowingAndTheirOwnShape) {
    TempDir dir;
    const std::string file = dir.Write("local page.htm", "<html>");
    const CLink local(kLinkUndecided, file, nullptr);
    EXPECT_EQ(local.GetType(), kLinkLocalFile);
    EXPECT_EQ(local.GetScheme(), kSchemeFile);
    EXPECT_TRUE(local.HasFlag(kLinkExists));
    EXPECT_EQ(local.GetUrl().View(), "file://" + file);
    EXPECT_FALSE(local.IsFollowable());

    // A file URL given as an anchor is followable whether or not the file exists; kLinkExists only
    // reports whether it does.
    const CLink missingFile(kLinkAnchor, "file:///no/such/file.htm", nullptr);
    EXPECT_EQ(missingFile.GetScheme(), kSchemeFile);
    EXPECT_FALSE(missingFile.HasFlag(kLinkExists));
    EXPECT_TRUE(missingFile.IsFollowable());
    const CLink existingFile(kLinkAnchor, "file://" + file, nullptr);
    EXPECT_TRUE(existingFile.HasFlag(kLinkExists));

    const CLink address(kLinkUndecided, "http://www.example.com/x", nullptr);
    EXPECT_EQ(address.GetType(), kLinkAnchor);
    EXPECT_EQ(address.GetLocality(), kLocalityStart);

    // Patterns are kept exactly as given, letter case included, and are never followed.
    const CLink pattern(kLinkPattern, "*.PDF", nullptr);
    EXPECT_EQ(pattern.GetUrl().View(), "*.PDF");
    EXPECT_FALSE(pattern.IsFollowable());

    const CLink userPage(kLinkUserPage, "", nullptr);
    EXPECT_TRUE(userPage.IsFollowable());
    EXPECT_TRUE(userPage.GetUrl().empty());

    // Images are not followed, and rule-parse links do not count as followable in the mode, until
    // the web's traverse mode is kModeAllSites.
    const auto image = Make("pic.gif", kLinkImage);
    const auto ruleParse = Make("p.htm", kLinkRuleParse);
    EXPECT_FALSE(image->IsFollowable());
    EXPECT_TRUE(ruleParse->IsFollowable());
    EXPECT_FALSE(ruleParse->IsFollowableInMode());
    world.web.SetTraverseMode(kModeAllSites);
    EXPECT_TRUE(image->IsFollowable());
    EXPECT_TRUE(ruleParse->IsFollowableInMode());

    // Copying with a new type keeps the same pooled URL text and the same source page.
    const CLink copy(*ruleParse, kLinkOwn);
    EXPECT_EQ(copy.GetType(), kLinkOwn);
    EXPECT_EQ(copy.GetUrl(), ruleParse->GetUrl()); // the same pooled text
    EXPECT_EQ(copy.GetSourcePage(), page);
}

TEST_F(LinkTest, AddressParts) {
    const struct {
        const char* url;
        const char* root;
        const char* host;
        const char* path;
        const char* file;
        const char* extension;
    } cases[] = {
        {"http://www.example.com/a/b.htm?x=1", "http://www.example.com", "www.example.com",
         "/a/b.htm", "b.htm", "htm"},
        {"http://www.example.com:8080/a.b/c", "http://www.example.com:8080", "www.example.com",
         "/a.b/c", "c", ""},
        {"https://h.example.com/", "https://h.example.com", "h.example.com", "/", "", ""},
        {"file:///tmp/x.tar.gz", "file://", "", "/tmp/x.tar.gz", "x.tar.gz", "gz"},
    };
    for (const auto& c : cases) {
        const CLink link(kLinkAnchor, c.url, nullptr);
        EXPECT_EQ(link.GetRootUrl(), c.root) << c.url;
        EXPECT_EQ(link.GetHostName(), c.host) << c.url;
        EXPECT_EQ(link.GetPath(), c.path) << c.url;
        EXPECT_EQ(link.GetFileName(), c.file) << c.url;
        EXPECT_EQ(link.GetExtension(), c.extension) << c.url;
    }
}

// Two addresses are equal when they match after dropping a fragment and then at most one trailing
// slash, so b/ equals b but b// does not. Two empty strings are unequal, and letter case counts
// unless ignoreCase is set.
TEST(LinkCompare, CompareUrls) {
    const struct {
        const char* a;
        const char* b;
        bool ignoreCase;
        bool equal;
    } cases[] = {
        {"http://a/b/", "http://a/b", false, true},
        {"http://a/b/#x", "http://a/b", false, true}, // fragment first, then one "/"
        {"http://a/b#x", "http://a/b#y", false, true},
        {"http://a/b", "http://a/bc", false, false},
        {"http://a/b/", "http://a/bc", false, false},
        {"http://a/B", "http://a/b", false, false},
        {"http://a/B", "http://a/b", true, true},
        {"", "", false, false},
        {"/", "", false, false},
        {"http://a/b//", "http://a/b", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareUrls('/', c.a, c.b, c.ignoreCase), c.equal) << c.a << " | " << c.b;
        // A text compared with itself (one pooled address) answers as a copy of it would.
        EXPECT_EQ(CompareUrls('/', c.a, c.a, c.ignoreCase),
                  CompareUrls('/', c.a, std::string(c.a), c.ignoreCase))
            << c.a;
    }
}

TEST(LinkCompare, RegisteredDomains) {
    const struct {
        const char* host;
        const char* domain;
    } cases[] = {
        {"www.bbc.co.uk", "bbc.co.uk"},
        {"news.bbc.co.uk", "bbc.co.uk"},
        {"a.co.uk", "a.co.uk"},
        {"www.abc.io", "www.abc.io"},
        {"www.example.com", "example.com"},
        {"a.b.example.com", "example.com"},
        {"www.a.com", "www.a.com"},
        {"x.heise.de", "heise.de"},
        {"www.museum.aero", "museum.aero"},
        {"localhost", "localhost"},
        {"192.168.100.1", "192.168.100.1"},
        {"10.168.100.1", "10.168.100.1"},
        {"[::1]", "[::1]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetRegisteredDomain(c.host), c.domain) << c.host;
}

TEST(LinkCompare, Patterns) {
    const struct {
        const char* url;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"http://a/x", "", false},
        {"http://a/x", "*", true},
        {"http://A/X", "http://a/x", true},
        {"http://a/x/y", "http://a/x", false},
        {"http://a/private/x", "http://a/private*", true},
        {"http://b/http://a/private", "http://a/private*", false},
        {"http://www.zelvaro.com/file.z", "*.z", true}, // ".z" also occurs in the host
        {"http://a/file.Z", "*.z", true},
        {"http://a/doc.PDF", "*.pdf", true},
        {"http://a/doc.pdf.htm", "*.pdf", false},
        {"http://a/b/private/c", "*/private/*", true},
        {"http://a/b/public/c", "*/private/*", false},
        {"http://a/x/y/z.htm", "http://a/*/z.htm", true},
        {"http://a/z.htm", "http://a/*/z.htm", false},
        {"http://a/x.htm.htm", "http://a/*.htm", true},
        {"http://a/ab", "http://a/a*b*", true},
        {"http://a/ab", "*ab*b", false}, // one "b" cannot serve two pieces
        {"http://a/abxb", "*ab*b", true},
        {"http://a/q?x=1", "*?x=*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesUrlPattern(c.url, c.pattern), c.matches) << c.url << " ~ " << c.pattern;
}

TEST_F(LinkTest, SameUrlFollowsTheSitesLetterCase) {
    // The main site ignores letter case at first, so /About.htm on page matches about.htm. After
    // SetCaseInsensitive(false), a link whose source is page counts case, while a link with no
    // source page still ignores it.
    const auto lower = Make("/About.htm");
    const CLink upper(kLinkAnchor, "http://www.example.com/about.htm", nullptr);
    EXPECT_TRUE(lower->IsSameUrl(upper));
    world.web.SetCaseInsensitive(*world.web.GetMainSite(), false);
    EXPECT_FALSE(lower->IsSameUrl(upper));
    EXPECT_TRUE(upper.IsSameUrl(*lower)); // no source page: letter case ignored

    auto aliased = Make("/folder/index.htm");
    // An alias counts as the link's address too: the folder alias with its slash equals the
    // address without one, whichever side asks.
    aliased->SetAlias("http://www.example.com/folder/");
    const CLink folder(kLinkAnchor, "http://www.example.com/folder", nullptr);
    EXPECT_TRUE(aliased->IsSameUrl(folder));
    EXPECT_TRUE(folder.IsSameUrl(*aliased));
    const CLink mail(kLinkAnchor, "mailto:www.example.com", nullptr);
    EXPECT_FALSE(mail.IsSameUrl(folder)); // another scheme
}

TEST_F(LinkTest, InSite) {
    const CSite& main = *world.web.GetMainSite();
    auto in = [&](const char* url) { return CLink(kLinkAnchor, url, nullptr).IsInSite(main); };
    EXPECT_TRUE(in("http://www.example.com/x"));
    EXPECT_TRUE(in("http://WWW.EXAMPLE.COM/x"));
    EXPECT_FALSE(in("http://shop.example.com/x"));
    EXPECT_FALSE(in("ftp://www.example.com/x"));
    // The host lies after the last '@' of the authority, before its port.
    EXPECT_TRUE(in("http://user@www.example.com:8080/x"));
    EXPECT_TRUE(in("http://shop.example.com@www.example.com/x"));
    EXPECT_FALSE(in("http://www.example.com@shop.example.com/x"));
    EXPECT_TRUE(in("http://www.example.com/a@shop.example.com/"));
    EXPECT_TRUE(in("http://www.example.com?to=a@shop.example.com"));
    EXPECT_TRUE(in("http://www.example.com#a@shop.example.com"));
    // Hosts found for many addresses in turn stay each address's own.
    for (int i = 0; i < 300; ++i) {
        // Many different addresses in a row check that a host found for one address is not reused
        // for the next.
        const std::string path = "/p" + std::to_string(i);
        EXPECT_TRUE(in(("http://www.example.com" + path).c_str()));
        EXPECT_FALSE(in(("http://shop.example.com" + path).c_str()));
    }

    world.prefs.VisitSubDomains = 1;
    // With VisitSubDomains on, hosts sharing the registered domain example.com count, but other
    // domains still do not.
    EXPECT_TRUE(in("http://shop.example.com/x"));
    EXPECT_FALSE(in("http://www.other.com/x"));
    world.prefs.VisitSubDomains = 0;

    // Subsite entries may be a bare host or a full address in any letter case; the list is emptied
    // again afterwards.
    world.prefs.SubsiteUrlList.SetEntries({"cdn.example.net", "http://Files.Example.org/"});
    EXPECT_TRUE(in("http://cdn.example.net/a"));
    EXPECT_TRUE(in("http://files.example.org/a"));
    world.prefs.SubsiteUrlList.SetEntries({});

    EXPECT_TRUE(CLink(kLinkUserPage, "", nullptr).IsInSite(main));
}

TEST(LinkSite, UpwardLinksStayInTheStartFolder) {
    ModelWorld world;
    // UseDirPaths keeps the site to the start folder /dir: /dir itself counts, while /directory
    // does not, though it starts with the same letters.
    world.prefs.UseDirPaths = 1;
    world.Start("http://site.example.com/dir/index.htm");
    const CSite& main = *world.web.GetMainSite();
    auto in = [&](const char* url) { return CLink(kLinkAnchor, url, nullptr).IsInSite(main); };
    EXPECT_TRUE(in("http://site.example.com/dir/a.htm"));
    EXPECT_TRUE(in("http://site.example.com/dir"));
    EXPECT_FALSE(in("http://site.example.com/directory/a.htm"));
    EXPECT_FALSE(in("http://site.example.com/a.htm"));
}

TEST(LinkSite, LocalFileSitesTakeEveryFileUnlessUpwardLinksAreOff) {
    TempDir dir;
    const std::string start = dir.Write("index.htm", "x");
    ModelWorld world;
    world.Start("file://" + start);
    const CSite& main = *world.web.GetMainSite();
    // A local-file start accepts file URLs anywhere until UseDirPaths limits it to files below the
    // start's folder.
    EXPECT_TRUE(CLink(kLinkAnchor, "file:///elsewhere/x.htm", nullptr).IsInSite(main));
    world.prefs.UseDirPaths = 1;
    EXPECT_FALSE(CLink(kLinkAnchor, "file:///elsewhere/x.htm", nullptr).IsInSite(main));
    EXPECT_TRUE(CLink(kLinkAnchor, "file://" + dir.File("sub/y.htm"), nullptr).IsInSite(main));
}

// The download layer as alias resolution sees it: answers by URL.
class FakeBrowser : public StubBrowserControl {
public:
    CPageHeaders DownloadHeaders(const std::string& url) override {
        requests.push_back(url);
        const auto it = answers.find(url);
        // Unknown URLs get default-built headers, and each request is recorded, answered or not,
        // so tests can count downloads.
        return it == answers.end() ? CPageHeaders{} : it->second;
    }

    void Answer(const std::string& url, int status, int length, const char* etag) {
        CPageHeaders& h = answers[url];
        h.status = status;
        h.contentLength = length;
        h.etag.Assign(etag);
    }
    std::map<std::string, CPageHeaders> answers;
    std::vector<std::string> requests;
};

// Links as a walk finds them: made on the page, then resolved.
class AliasTest : public LinkTest {
protected:
    std::unique_ptr<CLink> Make(const std::string& text, int type = kLinkAnchor) {
        auto link = LinkTest::Make(text, type);
        // Resolving right after construction is what gives these links an alias; LinkTest::Make
        // alone never does.
        aliases.Resolve(*link);
        return link;
    }
    FakeBrowser browser;
    CAliasResolver aliases{world.web, &browser};
};

TEST_F(AliasTest, DefaultDocumentsAndFoldersAreOnePageWhenTheServerSaysSo) {
    browser.Answer("http://www.example.com/docs/", 200, 1234, "\"e1\"");
    // Folder and default document answer with the same status, length and entity tag, which lets
    // the resolver treat them as one page.
    browser.Answer("http://www.example.com/docs/index.html", 200, 1234, "\"e1\"");
    const auto link = Make("/docs/index.html");
    EXPECT_EQ(link->GetAlias().View(), "http://www.example.com/docs/");
    EXPECT_TRUE(world.web.GetMainSite()->AreAliasesConfirmed());
    // Confirming the alias took two header requests.
    EXPECT_EQ(browser.requests.size(), 2u);

    // Confirmed once: later default documents take their folder at once.
    EXPECT_EQ(Make("/news/default.asp")->GetAlias().View(), "http://www.example.com/news/");
    EXPECT_EQ(browser.requests.size(), 2u);
}

TEST_F(AliasTest, OnlyRealAnswersConfirmAnAlias) {
    const struct {
        int folderStatus;
        int length;
        const char* etag;
    } refusals[] = {
        {301, 10, "\"x\""}, // redirects look alike everywhere
        {404, 10, "\"x\""},
        {200, 0, ""}, // nothing to tell two documents apart
    };
    // Each refusal overwrites the answers for the same two addresses, and none of them confirms
    // the alias.
    for (const auto& r : refusals) {
        browser.Answer("http://www.example.com/a/", r.folderStatus, r.length, r.etag);
        browser.Answer("http://www.example.com/a/index.htm", r.folderStatus, r.length, r.etag);
        EXPECT_TRUE(Make("/a/index.htm")->GetAlias().empty()) << r.folderStatus;
    }
    EXPECT_FALSE(world.web.GetMainSite()->AreAliasesConfirmed());
}

TEST_F(AliasTest, CandidatesAreWholeNamesOrExtensionlessAddresses) {
    // With aliases already confirmed no header request is made, so only the address's shape
    // decides.
    world.web.GetMainSite()->SetAliasesConfirmed(true);
    // Default names such as index and home give their folder in any letter case. Names that merely
    // start with home, extra extensions, queries and a trailing slash give nothing. Another
    // extensionless name gets itself plus a slash.
    const struct {
        const char* href;
        const char* alias;
    } cases[] = {
        {"/x/index.htm", "http://www.example.com/x/"},
        {"/x/INDEX.HTM", "http://www.example.com/x/"},
        {"/x/main/home.aspx", "http://www.example.com/x/"},
        {"/x/home", "http://www.example.com/x/"},
        {"/homework/a.htm", ""},
        {"/homes/list.htm", ""},
        {"/x/index.htm.bak", ""},
        {"/x/about", "http://www.example.com/x/about/"},
        {"/x/about/", ""},
        {"/x/page.php?id=1", ""},
        {"pic.gif", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Make(c.href)->GetAlias().View(), c.alias) << c.href;
    EXPECT_TRUE(Make("/y/index.htm", kLinkImage)->GetAlias().empty());
    EXPECT_TRUE(browser.requests.empty());
}

TEST_F(AliasTest, LinksWithoutASourcePageAndOtherSitesResolveNothing) {
    world.web.GetMainSite()->SetAliasesConfirmed(true);
    EXPECT_TRUE(
        CLink(kLinkAnchor, "http://www.example.com/z/index.htm", nullptr).GetAlias().empty());
    // Another site's default document gets no alias even through the resolver.
    EXPECT_TRUE(Make("http://other.example.org/z/index.htm")->GetAlias().empty());
    // Outside a walk nothing resolves a link.
    EXPECT_TRUE(LinkTest::Make("/z/index.htm")->GetAlias().empty());
}

TEST_F(AliasTest, AKnownAddressTakesTheRegisteredLinksAlias) {
    CLink* own = page->GetOwnLink();
    own->SetAlias("http://www.example.com/dir/");
    world.web.RegisterLink(*own);
    // This address equals the alias registered for page's own link, so the new link takes that
    // link's URL, dir/page.htm, and its alias without a header request.
    const auto again = Make("http://www.example.com/dir/");
    EXPECT_EQ(again->GetUrl().View(), "http://www.example.com/dir/page.htm");
    EXPECT_EQ(again->GetAlias().View(), "http://www.example.com/dir/");
    EXPECT_TRUE(browser.requests.empty());
}

} // namespace
