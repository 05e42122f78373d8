/*
 * Tests how CPageParser and CHtmlCompiler read a page's HTML into out-links, a title, a charset
 * and other page facts. The fixture builds a ModelWorld whose home page has kPageUrl. Most cases
 * make a fresh page linked from it, write the HTML to a file in a temp folder, parse it through
 * the world's walk, and read the links back as "type URL" strings. Further tests steer the parse
 * through prefs, robots meta tags, the parse log, the global app state, a failing input file, and
 * a stepping clock that drives the link progress messages.
 */
#include "foundation/AppHost.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "harness/TempDir.h"
#include "site/crawl/WebWalk.h"
#include "site/model/Clock.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"
#include "site/parse/HtmlCompiler.h"
#include "site/parse/PageParser.h"
#include "support/BytesFile.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// A macro rather than a constant so it can be pasted into the expected log literals; the "not
// HTML" case also uses it to stand for the parsed page's own address.
#define kPageUrl "http://example.test/dir/index.htm"

class HtmlLinkParserTest : public ::testing::Test {
protected:
    // StoppingCompiler sets g_appState to kAppStopping; putting it back here keeps a stop from
    // ending the parses of later tests.
    ~HtmlLinkParserTest() override { g_appState = kAppStarting; }

    // Every call overwrites the same page.htm and parses it into whichever page the member page
    // names.
    void Parse(const std::string& html) {
        CPageParser().ParseFile(*page, dir.Write("page.htm", html), world.walk);
    }

    // A fresh page of the site, found on the home page.
    CPage* NewPage(const std::string& href) { return world.Link(home, href); }

    // "type URL", and " nomap" for a link the page tree ignores.
    std::vector<std::string> OutLinks() const {
        // The type is the link type number: the cases give 1 for anchors, areas, params and
        // refresh, 2 for frames, and 4 for an anchor around an ismap image.
        std::vector<std::string> links;
        for (const auto& link : page->GetOutLinks())
            links.push_back(std::to_string(link->GetType()) + " " +
                            std::string(link->GetUrl().View()) +
                            (link->HasFlag(kLinkNoMap) ? " nomap" : ""));
        return links;
    }

    // Members are built in this order: home needs world, site needs home, and page starts as home.
    TempDir dir;
    ModelWorld world;
    CPage* const home = world.Start(kPageUrl);
    CSite* const site = home->GetSite();
    CPage* page = home;
};

using LinkList = std::vector<std::string>;

TEST_F(HtmlLinkParserTest, LinksAndTitles) {
    struct Case {
        const char* name;
        std::string html;
        LinkList links;
        std::optional<std::string> title;
    };
    // A title of std::nullopt leaves the title unchecked. Text that does not start with markup
    // yields no links, and its title falls back to the page's address. rel=nomap marks only its
    // own anchor, before or after href. Script content, character references and unterminated
    // comments or quoted values yield no anchors. Broken tags and attributes are skipped without
    // ending the parse, only the first title counts, and &#0; is kept as written.
    const Case cases[] = {
        {"not HTML", "hello <a href=a.htm>a</a>", {}, kPageUrl},
        {"anchors without their end tags",
         "<a href=a.htm>A<a href='b.htm'>B",
         {"1 http://example.test/dir/a.htm", "1 http://example.test/dir/b.htm"},
         kPageUrl},
        {"nomap after or before href, never on the anchor before",
         "<a href=a.htm rel=nomap>A</a><a href=b.htm>B <a rel=\"NoMap\" href=c.htm>C</a>",
         {"1 http://example.test/dir/a.htm nomap", "1 http://example.test/dir/b.htm",
          "1 http://example.test/dir/c.htm nomap"},
         std::nullopt},
        {"ismap image inside an anchor",
         "<a href=map.cgi><img src=m.gif ismap></a>",
         {"4 http://example.test/dir/map.cgi"},
         std::nullopt},
        {"frames and applets",
         "<frameset><FRAME SRC=\"top.htm\"><frame src=main.htm></frameset><applet code=x>",
         {"2 http://example.test/dir/top.htm", "2 http://example.test/dir/main.htm"},
         std::nullopt},
        {"refresh",
         "<meta http-equiv=\"Refresh\" content=\"5; URL=next.htm\">",
         {"1 http://example.test/dir/next.htm"},
         std::nullopt},
        {"what makes no link",
         "<img src=i.gif><link rel=stylesheet href=s.css><script src=s.js></script><iframe "
         "src=f.htm>",
         {},
         std::nullopt},
        {"a script's anchor",
         "<script>document.write('<a href=\"x.htm\">')</script><a href=y.htm>y</a>",
         {"1 http://example.test/dir/y.htm"},
         std::nullopt},
        {"an anchor written with references", "<p>&lt;a href=\"x.htm\"&gt;", {}, std::nullopt},
        {"upper case",
         "<HTML><A HREF=\"A.HTM\">x</A><AREA HREF=b.htm>",
         {"1 http://example.test/dir/A.HTM", "1 http://example.test/dir/b.htm"},
         std::nullopt},
        {"unquoted value at a CR LF line end",
         "<p>\r\n<a href=p.htm\r\n>p</a>",
         {"1 http://example.test/dir/p.htm"},
         std::nullopt},
        {"ampersands in a query",
         "<a href=\"q.php?a=1&amp;b=2&copy=3\">",
         {"1 http://example.test/dir/q.php?a=1&b=2&copy=3"},
         std::nullopt},
        {"an unterminated comment swallows the rest",
         "<a href=a.htm>a</a><!-- <a href=b.htm>",
         {"1 http://example.test/dir/a.htm"},
         std::nullopt},
        {"an unterminated value swallows the rest",
         "<a href=a.htm>a</a><a href=\"b.htm><a href=c.htm>",
         {"1 http://example.test/dir/a.htm"},
         std::nullopt},
        {"a broken tag does not end the parse",
         "<x=><a href=a.htm>a</a><y =><a href=b.htm>",
         {"1 http://example.test/dir/a.htm", "1 http://example.test/dir/b.htm"},
         std::nullopt},
        {"broken attributes are absorbed",
         "<p data-x=\"1\" 7=8><a href=><a href=a.htm><a href/><a href=b.htm>",
         {"1 http://example.test/dir/a.htm", "1 http://example.test/dir/b.htm"},
         std::nullopt},
        {"the first of two titles", "<title>One</title><title>Two</title>", {}, "One"},
        {"references in a title",
         "<title>a&amp;b &eacute &#233; &#8217;&#0;</title>",
         {},
         "a&b \xC3\xA9 \xC3\xA9 \xE2\x80\x99&#0;"},
        {"byte-order mark", "\xEF\xBB\xBF<title>T</title>", {}, "T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index names its page, so the third case parses into "case2.htm", a page no
        // other case has touched.
        page = NewPage(std::string("case") + std::to_string(&c - cases) + ".htm");
        ASSERT_NE(page, nullptr);
        Parse(c.html);
        EXPECT_EQ(OutLinks(), c.links);
        if (c.title) {
            // The kPageUrl marker stands for the case page's own address, which differs from
            // kPageUrl itself.
            const std::string expected =
                *c.title == kPageUrl ? std::string(page->GetUrl().View()) : *c.title;
            EXPECT_EQ(page->GetTitle().View(), expected);
        }
    }
}

TEST_F(HtmlLinkParserTest, LinksCarryTheirTokenPosition) {
    Parse("<html>\n<p>\n  <a href=a.htm\n     title=x>");
    ASSERT_EQ(page->GetOutLinks().size(), 1u);
    // Line and column are those of the last character of the href value: "  <a href=a.htm" puts
    // a.htm at columns 11 to 15, and the title on the next line moves nothing.
    EXPECT_EQ(page->GetOutLinks()[0]->GetLine(), 3);
    EXPECT_EQ(page->GetOutLinks()[0]->GetColumn(), 15);
}

TEST_F(HtmlLinkParserTest, MarkupProblemsAreLogged) {
    // The log goes to a file in the temp folder, and only the parse category is recorded; the path
    // is reset afterwards so later logging does not write there.
    g_theLog.SetFilePath(dir.File("Quorb.log"));
    g_theLog.StartLogging(LOG_PARSE);
    Parse("<x=><a href=a.htm><p data-x=1>");
    g_theLog.StopLogging();
    g_theLog.SetFilePath({});
    const std::string log = ReadFileBytes(dir.File("Quorb.log"));
    // Each message names the line and the token it stopped at, and ends with the page's address.
    for (const char* line : {
             "line 1: parse error, expecting `T_entity' or `T_integer' or `T_value' at <a " kPageUrl
             "\n",
             "line 1: unexpected markup after - " kPageUrl "\n",
         })
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin\n" << log;
}

// An anchor's attributes other than href, rev and rel never reach the
// grammar; attributes it would fault still do, so the links, their places and
// the messages stay as the grammar gives them.
TEST_F(HtmlLinkParserTest, AnchorAttributesAroundTheHref) {
    g_theLog.SetFilePath(dir.File("Quorb.log"));
    g_theLog.StartLogging(LOG_PARSE);
    Parse("<html><a class=\"x y\" id=i title='T' href=a.htm onclick=\"go()\" data-n 7=8>a</a>\n"
          "<a class=x = y href=b.htm>\n"
          "<a title href=c.htm>\n"
          "<a class= href=d.htm>\n"
          "<a href=e.htm x== class=c title=t rel=nomap>\n"
          "<a onclick href=f.htm><a name=n onclick=o>\n"
          "<a id=1 href=g.htm class");
    g_theLog.StopLogging();
    g_theLog.SetFilePath({});
    std::vector<std::string> links;
    for (const auto& link : page->GetOutLinks())
        links.push_back(std::string(link->GetHref().View()) + " " +
                        std::to_string(link->GetLine()) + ":" + std::to_string(link->GetColumn()) +
                        (link->HasFlag(kLinkNoMap) ? " nomap" : ""));
    EXPECT_EQ(links, (LinkList{"a.htm 1:46", "b.htm 2:25", "c.htm 3:19", "e.htm 5:13 nomap",
                               "f.htm 6:21", "g.htm 7:18"}));
    const std::string log = ReadFileBytes(dir.File("Quorb.log"));
    // The slice runs from the first parse message up to the "CPage:Parse filelen" line, so the
    // whole run of messages and its order are compared. The rel=nomap anchor is logged as ignored
    // yet still appears in the links, flagged nomap.
    const std::size_t first = log.find("line 1:");
    const std::size_t end = log.find("CPage:Parse filelen");
    ASSERT_TRUE(first != std::string::npos && end != std::string::npos) << log;
    EXPECT_EQ(log.substr(first, end - first),
              "line 1: unexpected markup after - " kPageUrl "\n"
              "line 1: parse error at 7 " kPageUrl "\n"
              "line 1: unexpected character after 7 " kPageUrl "\n"
              "line 1: unexpected character after 7 " kPageUrl "\n"
              "line 1: unexpected character after = " kPageUrl "\n"
              "line 2: parse error at = " kPageUrl "\n"
              "line 2: unexpected character after = " kPageUrl "\n"
              "line 2: unexpected character after = " kPageUrl "\n"
              "line 3: parse error, expecting `'='' at href " kPageUrl "\n"
              "line 3: unexpected character after href " kPageUrl "\n"
              "line 4: parse error at = " kPageUrl "\n"
              "line 4: unexpected character after = " kPageUrl "\n"
              "line 4: unexpected character after = " kPageUrl "\n"
              "line 5: unexpected character after = " kPageUrl "\n"
              "line 5: parse error at = " kPageUrl "\n"
              "line 5: unexpected character after = " kPageUrl "\n"
              "line 5: unexpected character after = " kPageUrl "\n"
              "line 6: parse error, expecting `'='' at href " kPageUrl "\n"
              "line 6: unexpected character after href " kPageUrl "\n"
              "AddMeta: ignoring link http://example.test/dir/e.htm due to rel=nomap tag\n");
}

TEST_F(HtmlLinkParserTest, SettingsDecideAreaAndParamLinks) {
    const std::string html =
        "<area href=a.htm><param name=movieURL value=\"m.swf|b\">"
        "<param name=other value=o.swf><meta http-equiv=refresh content=\"0;url=r.htm\">";
    // With both settings off, only the refresh link is collected.
    world.prefs.UseAreaTags = 0;
    world.prefs.UseParamTags = 0;
    Parse(html);
    EXPECT_EQ(OutLinks(), (LinkList{"1 http://example.test/dir/r.htm"}));

    page = NewPage("/2.htm");
    world.prefs.UseAreaTags = 1;
    world.prefs.UseParamTags = 1;
    Parse(html);
    EXPECT_EQ(OutLinks(), (LinkList{"1 http://example.test/a.htm", "1 http://example.test/m.swf",
                                    "1 http://example.test/r.htm"}));
}

TEST_F(HtmlLinkParserTest, RobotsMetaStopsCollectingAndBlocksTheHomePage) {
    // On the home page, a robots meta with nofollow stops link collection, so neither the anchor
    // nor the base after it is taken, and it blocks the whole site.
    Parse("<meta name=\"ROBOTS\" content=\"noindex,nofollow\"><a href=a.htm><base "
          "href=\"http://b.test/\">");
    EXPECT_TRUE(OutLinks().empty());
    EXPECT_FALSE(page->CollectsLinks());
    EXPECT_EQ(page->GetAltLink()->GetUrl().View(), kPageUrl); // BASE is a link too
    EXPECT_TRUE(site->IsBlocked());

    // Another page: the site is not blocked by it; without the setting nothing changes.
    site->SetBlocked(false);
    page = NewPage("/o.htm");
    // content=NONE also stops collection, but a page other than the home page leaves the site
    // unblocked.
    Parse("<meta name=robots content=NONE><a href=a.htm>");
    EXPECT_FALSE(page->CollectsLinks());
    EXPECT_FALSE(site->IsBlocked());
    // With UseRobotProtocol at 0, the robots meta is ignored and the anchor is kept.
    world.prefs.UseRobotProtocol = 0;
    page = NewPage("/p.htm");
    Parse("<meta name=robots content=nofollow><a href=a.htm>");
    EXPECT_EQ(OutLinks(), (LinkList{"1 http://example.test/a.htm"}));
}

TEST_F(HtmlLinkParserTest, PageFactsFromTheHead) {
    page = NewPage("facts.htm");
    CPage* const second = NewPage("16.htm");
    // The XML declaration sets kPageIsXml and the doctype is kept as written. The meta
    // Content-Type gives the charset, and base moves the later anchor to other.test. The two
    // applets are counted but make no links.
    Parse("<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">\n"
          "<html><head><meta name=generator content=\"Zelvaro 4.0\">"
          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
          "<base href=\"http://other.test/b/\"><title>Caf\xC3\xA9</title></head>"
          "<body><a href=x.htm>x</a><applet code=a></applet><applet code=b></applet>");
    EXPECT_TRUE(page->HasFlag(kPageIsXml));
    EXPECT_FALSE(page->HasFlag(kPagePlacesChildren));
    EXPECT_EQ(page->GetDocType().View(),
              "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">");
    EXPECT_EQ(page->GetCharset().View(), "utf-8");
    EXPECT_EQ(page->GetTitle().View(), "Caf\xC3\xA9");
    EXPECT_EQ(page->GetAltLink()->GetUrl().View(), "http://other.test/b/");
    EXPECT_EQ(OutLinks(), (LinkList{"1 http://other.test/b/x.htm"}));
    EXPECT_EQ(page->GetAppletCount(), 2);

    page = second;
    // A UTF-16 charset named in a meta is not taken, and an html tag with xmlns also marks the
    // page as XML.
    Parse("<meta http-equiv=content-type content=\"text/html; charset=UTF-16\"><html xmlns=\"x\">");
    EXPECT_NE(page->GetCharset().View(), "UTF-16");
    EXPECT_TRUE(page->HasFlag(kPageIsXml));
}

TEST_F(HtmlLinkParserTest, TextIsReadInThePagesCharset) {
    struct Case {
        const char* name;
        const char* contentType; // the response's header
        std::string html;
        std::string title;
        std::string charset; // the page's afterwards
        LinkList links;
    };
    // A meta charset overrides the header's, and a declaration naming UTF-16 is dropped, leaving
    // the charset empty. Undeclared text that is valid UTF-8 is kept, and other undeclared 8-bit
    // text still comes out as UTF-8. Numeric and named references give Unicode characters whatever
    // the charset, while &#0; and &#1; stay as written. URLs are read in the page's charset before
    // they are resolved, including ISO-2022 escape sequences.
    const Case cases[] = {
        {"header",
         "text/html; charset=UTF-8",
         "<title>Caf\xC3\xA9</title>",
         "Caf\xC3\xA9",
         "utf-8",
         {}},
        {"Latin-1 header",
         "text/html; charset=iso-8859-1",
         "<title>Caf\xE9</title>",
         "Caf\xC3\xA9",
         "iso-8859-1",
         {}},
        {"meta charset",
         "text/html",
         "<meta charset=\"windows-1251\" /><title>\xCF\xF0\xE8\xE2\xE5\xF2</title>",
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
         "windows-1251",
         {}},
        {"meta charset over the header",
         "text/html; charset=iso-8859-1",
         "<META CHARSET=UTF-8><title>\xE2\x80\x94</title>",
         "\xE2\x80\x94",
         "utf-8",
         {}},
        {"meta charset naming UTF-16 is ignored",
         "text/html",
         "<meta charset=utf-16><title>Caf\xE9</title>",
         "Caf\xC3\xA9",
         "",
         {}},
        {"Content-Type META",
         "text/html",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">"
         "<title>\xCD\xC9\xD2</title>",
         "\xD0\xBC\xD0\xB8\xD1\x80",
         "koi8-r",
         {}},
        {"undeclared UTF-8",
         "text/html",
         "<title>distutils \xE2\x80\x94 Building</title>",
         "distutils \xE2\x80\x94 Building",
         "",
         {}},
        {"undeclared 8-bit text",
         "text/html",
         "<title>\x93"
         "Caf\xE9\x94</title>",
         "\xE2\x80\x9C"
         "Caf\xC3\xA9\xE2\x80\x9D",
         "",
         {}},
        {"references name Unicode characters whatever the charset",
         "text/html; charset=windows-1251",
         "<title>&#233; &eacute; &#x2014; &mdash; &#8212;</title>",
         "\xC3\xA9 \xC3\xA9 \xE2\x80\x94 \xE2\x80\x94 \xE2\x80\x94",
         "windows-1251",
         {}},
        {"references in a UTF-8 title",
         "text/html; charset=utf-8",
         "<title>\xC3\xA9 &#8212; &lt;&amp;&gt;&#1;</title>",
         "\xC3\xA9 \xE2\x80\x94 <&>&#1;",
         "utf-8",
         {}},
        {"references in URLs",
         "text/html",
         "<a href=\"s&eacute;.htm?a=1&amp;b=&#x32;\">x</a>"
         "<meta http-equiv=refresh content=\"0; url=r.htm?x=1&amp;y=2\">",
         "",
         "",
         {"1 http://example.test/dir/s\xC3\xA9.htm?a=1&b=2",
          "1 http://example.test/dir/r.htm?x=1&y=2"}},
        {"8-bit URLs in the page's charset",
         "text/html; charset=iso-8859-1",
         "<a href=\"caf\xE9.htm\">x</a><frame src=\xE9t\xE9.htm>",
         "",
         "iso-8859-1",
         {"1 http://example.test/dir/caf\xC3\xA9.htm",
          "2 http://example.test/dir/\xC3\xA9t\xC3\xA9.htm"}},
        {"7-bit URLs that switch an ISO-2022 charset",
         "text/html; charset=iso-2022-jp",
         "<a href=\"abcdefgh/\x1B$B$$\x1B(B.htm\">x</a>",
         "",
         "iso-2022-jp",
         {"1 http://example.test/dir/abcdefgh/\xE3\x81\x84.htm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page = NewPage(std::string("text") + std::to_string(&c - cases) + ".htm");
        ASSERT_NE(page, nullptr);
        // The header's Content-Type is set before the parse, which takes its charset as the
        // starting one.
        page->GetHeaders().SetContentType(c.contentType);
        Parse(c.html);
        // An empty expected title leaves the title unchecked.
        if (!c.title.empty()) {
            EXPECT_EQ(page->GetTitle().View(), c.title);
        }
        EXPECT_EQ(page->GetCharset().View(), c.charset);
        EXPECT_EQ(OutLinks(), c.links);
    }
}

TEST_F(HtmlLinkParserTest, PageThatCollectsNoLinksStillGetsItsTitle) {
    page->SetCollectLinks(false);
    Parse("<title>T</title><a href=a.htm><frame src=f.htm>");
    EXPECT_TRUE(OutLinks().empty());
    EXPECT_EQ(page->GetTitle().View(), "T");
}

// What a parse finds joins the web of the walk that runs it, whether or not
// the program has a web: none is installed here.
TEST(HtmlLinkParserWalk, LinksJoinTheWebOfTheWalkThatParses) {
    RecordingAppHost host;
    CPrefs prefs{"parse-walk-test"};
    CGlobalInstall<CPrefs> installPrefs{g_thePrefs, prefs};
    // There is no global web here, so the links can only land in the local web given to the walk.
    ASSERT_FALSE(g_theWeb);
    TempDir dir;
    CWeb web;
    CWebWalk walk(web, nullptr);
    web.SetTraverseMode(kModeMainSite);
    web.BuildBlockedList();
    // The web adopts the start link and the walk adds its target page, which is the page parsed.
    CPage* home = walk.AddLinkTarget(
        web.AdoptStartLink(std::make_unique<CLink>(kLinkAnchor, kPageUrl, nullptr)));
    ASSERT_NE(home, nullptr);
    CPageParser().ParseFile(
        *home, dir.Write("page.htm", "<title>T</title><a href=a.htm>a</a> <a href=b.htm>b</a>"),
        walk);
    ASSERT_EQ(home->GetOutLinks().size(), 2u);
    CPage* a = web.FindExistingPage(*home->GetOutLinks()[0]);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetUrl().View(), "http://example.test/dir/a.htm");
    // Three pages: the start page and one each for a.htm and b.htm.
    EXPECT_EQ(web.CountPages(), 3);
    EXPECT_EQ(web.GetLinkCount(), 3); // the start link and the two found
}

TEST_F(HtmlLinkParserTest, MissingFileLeavesThePageAlone) {
    // Parsing a file that does not exist adds no links and leaves the title empty.
    CPageParser().ParseFile(*page, dir.File("missing.htm"), world.walk);
    EXPECT_TRUE(OutLinks().empty());
    EXPECT_TRUE(page->GetTitle().empty());
}

// Stops the program after the first href.
class StoppingCompiler : public CHtmlCompiler {
public:
    using CHtmlCompiler::CHtmlCompiler;
    // The base call records the link first and only then is the stop state set, so a.htm is
    // committed and the parse ends before b.htm.
    void AttrURL(std::string_view value, int linkType) override {
        CHtmlCompiler::AttrURL(value, linkType);
        g_appState = kAppStopping;
    }
};

TEST_F(HtmlLinkParserTest, StopEndsTheParseWithThePendingAnchorCommitted) {
    FilePtr file = OpenBytes("<a href=a.htm>a<a href=b.htm>b</a>");
    StoppingCompiler compiler(file.get(), *page, world.walk);
    compiler.Run();
    EXPECT_EQ(OutLinks(), (LinkList{"1 http://example.test/dir/a.htm"}));
}

TEST_F(HtmlLinkParserTest, ScannerFailureEndsTheParseWithThePendingAnchorCommitted) {
    FilePtr file = FailingFile("<title>T</title><a href=a.htm>a <a href=b.htm>b");
    CHtmlCompiler compiler(file.get(), *page, world.walk);
    compiler.Run();
    // Both anchors survive the failed read, including b.htm, which was still open when input
    // ended; the title read before it is kept too.
    EXPECT_EQ(OutLinks(),
              (LinkList{"1 http://example.test/dir/a.htm", "1 http://example.test/dir/b.htm"}));
    EXPECT_EQ(page->GetTitle().View(), "T");
}

class SteppingClock : public IClock {
public:
    // Each call advances 30 ms, so time moves only as the parser asks for it; mutable lets the
    // const NowMs move it.
    uint64_t NowMs() const override { return now += 30; }
    mutable uint64_t now = 0;
};

TEST_F(HtmlLinkParserTest, LinkProgressStartsAfterASecondAtMostTenASecond) {
    SteppingClock clock;
    // The clock is installed globally and cleared right after the parse, so later code reads real
    // time again.
    SetClock(&clock);
    std::string html;
    for (int i = 0; i < 100; ++i)
        html += "<a href=p" + std::to_string(i) + ".htm>";
    Parse(html);
    SetClock(nullptr);
    ASSERT_EQ(page->GetOutLinks().size(), 100u);
    // 100 links over 3 s of this clock: none in the first second, then at
    // most one each 100 ms.
    const auto statuses = world.host.Statuses();
    ASSERT_FALSE(statuses.empty());
    EXPECT_LE(statuses.size(), 21u);
    // The number after "Analyzing link " is the link index; the first status names link 30 or
    // later, so the first second passed without one.
    EXPECT_GE(std::stoi(statuses.front().second.substr(std::strlen("Analyzing link "))), 30);
    EXPECT_EQ(statuses.back().second.rfind("Analyzing link ", 0), 0u);
}

} // namespace
