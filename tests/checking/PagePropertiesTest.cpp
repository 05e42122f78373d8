// The page properties on the document element and the header and link
// elements beside them.
#include "checking/Validator.h"
#include "checking/Whois.h"
#include "foundation/AppHost.h"
#include "support/CheckWorld.h"

#include <gtest/gtest.h>

namespace {

// Each Check makes a new validator, so Doc always reads the document of the latest check.
class PagePropertiesTest : public ::testing::Test {
protected:
    // Checks the page with a markup checker that writes what script says.
    void Check(CPage& page, ScriptedHtmlChecker::Script script = {}) {
        // An empty Script falls back to a checker that writes nothing, which leaves a document
        // holding the page properties only.
        ScriptedHtmlChecker scripted(
            script ? script : ScriptedHtmlChecker::Script([](CValidator&, std::string_view) {}));
        validator = std::make_unique<CValidator>();
        validator->CheckPage(&page);
    }
    // Reads an attribute of the document element, the one that carries the page properties.
    std::string Doc(const char* name) const { return Attr(*validator, "/doc", name); }

    CheckWorld world;
    std::unique_ptr<CValidator> validator;
};

TEST_F(PagePropertiesTest, PlainPageValues) {
    CPage& page = world.MakePage();
    page.GetHeaders().status = 304;
    // contentLength 1234 gives zvx-content-length and, with no out links, zvx-page-weight as well.
    // bytesReceived 99 gives zvx-uncompressed-length.
    page.GetHeaders().contentLength = 1234;
    page.GetHeaders().bytesReceived = 99;
    // 2999 comes out below as zvx-download-secs 2: it is cut down to whole seconds, not rounded up
    // to 3.
    page.GetHeaders().downloadTime = 2999;
    // The runs of spaces, CR LF and tab inside this doctype come out below as single spaces.
    page.SetDocType("<!DOCTYPE  html\r\n\tPUBLIC  \"x\">");
    world.prefs.MaxPageWeight = 5000;
    Check(page);
    const struct {
        const char* name;
        std::string value;
    } cases[] = {
        {"zvx-app-build", std::to_string(ZELVARO_BUILD_NUMBER)},
        {"zvx-doctype", "<!DOCTYPE html PUBLIC \"x\">"},
        {"zvx-fullurl", std::string(page.GetUrl().View())},
        {"zvx-host-name", "check.test"},
        {"zvx-page-depth", "1"},
        {"zvx-click-depth", "2147483647"},
        {"zvx-expected-mime-type", "*/*"},
        {"zvx-type", "html"},
        {"zvx-has-cookies", "0"},
        {"zvx-cookie-names", "Used in JavaScript"},
        // No crawl is running.
        {"zvx-domain-age-days", "10000"},
        {"zvx-domain-expiry-days", "10000"},
        {"zvx-download-secs", "2"},
        {"zvx-on-start-site", "1"},
        {"zvx-max-page-count", "1000"},
        {"zvx-max-page-weight", "5000"},
        {"zvx-charset", "iso-8859-1"},
        {"zvx-http-status", "200"},
        {"zvx-http-status-text", "OK"},
        {"zvx-content-length", "1234"},
        {"zvx-uncompressed-length", "99"},
        {"zvx-page-weight", "1234"},
        {"zvx-most_frequent_word1", ""},
        {"zvx-most-frequent-word4-count", "0"},
        {"zvx-most-frequent-word4-ratio", "0"},
        // Fewer than ten words.
        {"zvx-gunning-fog", "0"},
        {"zvx-flesch-reading-ease", "100"},
        {"zvx-issue-count", "0"},
    };
    // The name is streamed into each failure so a wrong case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(Doc(c.name), c.value) << c.name;
}

TEST_F(PagePropertiesTest, StatusCookiesAndKeywords) {
    CPage& page = world.MakePage(404);
    page.GetHeaders().statusText.Assign("Not Found");
    // Each cookie yields its text before the first semicolon, then a space, so "session=abc;
    // path=/" gives "session=abc ". The 40-byte cookie is cut to 30 bytes. The third is 2 + 29 =
    // 31 bytes: it keeps its two-byte character whole and loses one y, leaving 2 + 28.
    page.GetHeaders().cookies = {"session=abc; path=/", std::string(40, 'x'),
                                 "\xC3\xA9" + std::string(29, 'y')};
    // Keywords are lowered and their punctuation becomes spaces, so "Foo-Bar!" becomes "foo bar ".
    // The two-byte capitals of the second entry turn into their two-byte small forms.
    world.prefs.SeoKeywordList.SetEntries({"Foo-Bar!", "\xC3\x89T\xC3\x89"});
    // Likewise "Oops." becomes "oops ", with the full stop turned into a trailing space.
    world.prefs.ErrorKeywordList.SetEntries({"Oops."});
    Check(page);
    EXPECT_EQ(Doc("zvx-http-status"), "404");
    EXPECT_EQ(Doc("zvx-http-status-text"), "Not Found");
    EXPECT_EQ(Doc("zvx-has-cookies"), "1");
    // Cut to 30 bytes without splitting a character.
    EXPECT_EQ(Doc("zvx-cookie-names"),
              "session=abc " + std::string(30, 'x') + " \xC3\xA9" + std::string(28, 'y') + " ");
    EXPECT_EQ(Doc("zvx-key-phrase1"), "foo bar ");
    EXPECT_EQ(Doc("zvx-key-phrase2"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(Doc("zvx-err-phrase1"), "oops ");
}

TEST_F(PagePropertiesTest, MostFrequentWordsAndReadability) {
    CPage& page = world.MakePage();
    Check(page, [](CValidator& checker, std::string_view) {
        checker.OpenElement("p", 1, 1, kTextBlock);
        // "apples" appears three times in any case, more than "and" with two. The two full stops
        // give two sentences, and fifteen words are enough for a non-zero fog index.
        checker.AddData("Apples and apples and pears. Apples grow on trees in the orchard "
                        "every single year.");
        checker.CloseElement();
    });
    EXPECT_EQ(Doc("zvx-most_frequent_word1"), "apples");
    EXPECT_EQ(Doc("zvx-most-frequent-word1-count"), "3");
    EXPECT_NE(Doc("zvx-most-frequent-word1-ratio"), "0");
    EXPECT_EQ(Doc("zvx-sentence-count"), "2");
    EXPECT_NE(Doc("zvx-gunning-fog"), "0");
}

TEST_F(PagePropertiesTest, LinksInCarryBrokenAnchors) {
    CPage& page = world.MakePage();
    page.SetPageId(5);
    const struct {
        const char* href;
        const char* anchor;
        bool broken;
    } cases[] = {
        {"#intro", "intro", false},
        {"#Intro", "Intro", false}, // ids are case-folded tokens
        {"#Named", "Named", false},
        {"#named", "named", true}, // names keep their case
        {"#missing", "missing", true},
        {"#it's", "it's", true},
        {"#x' or 'a'='a", "x' or 'a'='a", true},
        {"#", "", false},
        {"", nullptr, false},
    };
    CPage& source = world.MakePage();
    source.SetPageId(8);
    std::vector<std::unique_ptr<CLink>> links;
    for (const auto& c : cases) {
        links.push_back(std::make_unique<CLink>(
            kLinkAnchor, std::string(page.GetUrl().View()) + c.href, &source));
        links.back()->SetSourcePosition(7, 3);
        page.AddInLink(links.back().get());
    }
    // The page holds one element with id "intro" and one with name "Named". Anchors that match
    // neither are broken, but an empty anchor is not.
    Check(page, [](CValidator& checker, std::string_view) {
        checker.OpenElement("h1", 1, 1, kTextOrdinary);
        checker.SetAttribute("id", "intro");
        checker.CloseElement();
        checker.OpenElement("a", 2, 1, kTextOrdinary);
        checker.SetAttribute("name", "Named");
        checker.CloseElement();
    });
    const auto links_in =
        validator->GetDocument().SelectNodes(nullptr, "/doc/zvx-linksin/zvx-link");
    // Asserted so that the loop below can index links_in by case.
    ASSERT_EQ(links_in.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].href);
        const xmlNode* link = links_in[i];
        EXPECT_EQ(GetAttributeText(link, "referrer-pageid"), "8");
        EXPECT_EQ(GetAttributeText(link, "zvx-line"), "7");
        EXPECT_EQ(GetAttributeText(link, "zvx-col"), "3");
        EXPECT_EQ(GetAttributeText(link, "anchor"), cases[i].anchor ? cases[i].anchor : "");
        // An href of "#" gives an anchor attribute holding nothing. An empty href gives no anchor
        // attribute at all.
        EXPECT_EQ(xmlHasProp(link, BAD_CAST "anchor") != nullptr, cases[i].anchor != nullptr);
        EXPECT_EQ(xmlHasProp(link, BAD_CAST "broken-anchor") != nullptr, cases[i].broken);
    }
    EXPECT_EQ(Doc("zvx-onsite-links-in"), std::to_string(std::size(cases)));
    // The page holds raw pointers to these links, so they are removed before `links` frees them at
    // the end of the test.
    for (const auto& link : links)
        page.RemoveInLink(link.get());
}

TEST_F(PagePropertiesTest, PageWeightCountsEachPartOnceAndStaysFinite) {
    // A page with an image it links to many times and that links back.
    CPage& page = world.MakePage();
    page.GetHeaders().contentLength = 1000;
    CPage& image = world.MakePage();
    image.GetHeaders().contentLength = 2000000000;
    for (int i = 0; i < 3; ++i) {
        // The same image is the target three times over.
        auto link = std::make_unique<CLink>(kLinkImage, std::string(image.GetUrl().View()), &page);
        link->SetTargetPage(&image);
        page.AppendOutLink(std::move(link));
    }
    // The back link and the self link form cycles, and GetPageWeight must still come back with a
    // value.
    auto back = std::make_unique<CLink>(kLinkRuleParse, std::string(page.GetUrl().View()), &image);
    back->SetTargetPage(&page);
    image.AppendOutLink(std::move(back));
    auto self = std::make_unique<CLink>(kLinkImage, std::string(page.GetUrl().View()), &page);
    self->SetTargetPage(&page);
    page.AppendOutLink(std::move(self));
    // Sums beyond 32 bits stay at the largest int.
    EXPECT_EQ(GetPageWeight(page), 2147483647);
    image.GetHeaders().contentLength = 10;
    EXPECT_GT(GetPageWeight(page), 1010);
    Check(page);
    EXPECT_EQ(Attr(*validator, "/doc/zvx-linksout/zvx-link[1]", "content-length"), "10");
    EXPECT_EQ(Attr(*validator, "/doc/zvx-linksout/zvx-link[1]", "link-type"), "3");
    // Four links go out: the three image links and the self link. The back link belongs to the
    // image.
    EXPECT_EQ(validator->GetDocument().SelectNodes(nullptr, "/doc/zvx-linksout/zvx-link").size(),
              4u);
}

TEST_F(PagePropertiesTest, DomainDatesComeFromWhoisWhileCrawling) {
    CWhois::Config config;
    config.servers = {};
    // The clock stands one hour past local midnight at the start of 2020. No server is listed, so
    // no lookup can answer.
    config.clock = [] { return LocalMidnight(2020, 1, 1) + 3600; };
    CWhois whois(config);
    // Makes `whois` the global instance for the rest of this scope.
    CGlobalInstall<CWhois> install(g_theWhois, whois);
    CPage& page = world.MakePage();
    // Outside a crawl the domain dates read 10000, as in PlainPageValues. exchange keeps the old
    // state so it can be put back right after the check.
    const int previous = g_appState.exchange(kAppCrawling);
    Check(page);
    g_appState = previous;
    // No server answers: the default dates, 1995 and 2200.
    const int age = std::stoi(Doc("zvx-domain-age-days"));
    const int expiry = std::stoi(Doc("zvx-domain-expiry-days"));
    // 9131 days is 25 years of 365 days plus the six leap days from 1996 to 2016. The expiry is
    // 180 years plus 44 leap days (2100 is not one), which gives 65744, inside the tolerance of
    // one.
    EXPECT_NEAR(age, 9131, 1);
    EXPECT_NEAR(expiry, 65743, 1);
}

} // namespace
