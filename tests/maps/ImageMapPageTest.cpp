/*
 * Checks the writer that turns a template with a marker comment into an HTML image-map page. Open
 * reads the template and starts the output file, AddArea writes one area for each rectangle, and
 * Close writes the image tag and the rest of the template, then closes the page. Crawled
 * addresses, titles and the image file name must come out as escaped attribute values. Template
 * problems must be reported before any file exists, and write failures must name the file.
 */
#include "maps/ImageMapPage.h"

#include "foundation/Error.h"
#include "harness/TempDir.h"
#include "maps/MapHref.h"
#include "platform/Url.h"
#include "support/HtmlElements.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The comment line marks where the map is written.
constexpr const char* kTemplate = "<html><head><title>t</title></head><body>\n"
                                  "<!--ZELVARO MAP-->\n</body></html>\n";

} // namespace

TEST(ImageMapPage, CrawledAddressesTitlesAndFileNamesStayInsideTheirAttributes) {
    TempDir dir;
    const std::string templatePath = dir.Write("t.htm", kTemplate);
    struct Link {
        std::string address;
        std::string title;
    };
    // The addresses and titles carry quotes, angle brackets, ampersands, existing escapes,
    // fragments, spaces, non-ASCII bytes and a backslash.
    const std::vector<Link> links = {
        {"http://h.test/a'onmouseover='alert(1)'", "plain"},
        {"http://h.test/q?a=1&b=2&lt;x;", "Bob's \"best\" <page> & more"},
        {"http://h.test/\"><script>x()</script>", "</title><script>x()</script>"},
        {"http://h.test/p%25q#frag ment", "a#b%c"},
        {"http://h.test/\xC3\xBC \xE6\x97\xA5/", "\xC3\xBC\xE6\x97\xA5 'quoted'"},
        {"http://h.test/back\\slash", ""},
    };
    const std::string imageName = "Bob's map #1 100%.png";
    const std::string pagePath = dir.File("map.htm");
    CImageMapPage page;
    page.Open(pagePath, templatePath);
    int x = 0;
    for (const Link& link : links) {
        // The areas sit side by side, 10 pixels wide, so area i spans i * 10 to i * 10 + 10.
        page.AddArea({x, 0, x + 10, 10}, EncodeMapHref(link.address), link.title);
        x += 10;
    }
    // A zero-width rectangle writes no area, which is why the area count below equals the link
    // count.
    page.AddArea({0, 0, 0, 10}, EncodeMapHref("http://h.test/empty"), "no area for an empty rect");
    page.Close(imageName, "Graphical 'map'", 60, 10);
    EXPECT_FALSE(page.IsOpen());

    const std::string html = ReadFileBytes(pagePath);
    const std::vector<HtmlAttributes> areas = HtmlElements(html, "area");
    ASSERT_EQ(areas.size(), links.size()) << html;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const HtmlAttributes& area = areas[i];
        // There are exactly four attributes: shape, coords, alt and href. Any more would mean text
        // had broken out of a value.
        EXPECT_EQ(area.size(), 4u) << html;
        EXPECT_EQ(area.at("shape"), "rect");
        EXPECT_EQ(area.at("coords"),
                  std::to_string(i * 10) + ",0," + std::to_string(i * 10 + 10) + ",10");
        EXPECT_EQ(area.at("alt"), links[i].title);
        // The address the browser follows is the page's, only escaped.
        const std::string expected =
            url::decode(url::canonicalize(links[i].address).value_or(links[i].address));
        EXPECT_EQ(url::decode(area.at("href")), expected) << area.at("href");
        // No raw space, quote or angle bracket may remain in the href.
        EXPECT_EQ(area.at("href").find_first_of(" \"'<>"), std::string::npos) << area.at("href");
    }
    const std::vector<HtmlAttributes> images = HtmlElements(html, "img");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].size(), 6u);
    EXPECT_EQ(url::decode(images[0].at("src")), imageName);
    // The first of #, %, space or quote in src must be a '%', so each of these appears only inside
    // a percent escape.
    EXPECT_EQ(images[0].at("src").find_first_of("#% '"), images[0].at("src").find('%'))
        << "only escapes: " << images[0].at("src");
    EXPECT_EQ(images[0].at("alt"), "Graphical 'map'");
    EXPECT_EQ(images[0].at("usemap"), "#SiteMap");
    EXPECT_EQ(HtmlElements(html, "script").size(), 0u);
    EXPECT_EQ(HtmlElements(html, "map").size(), 1u);
}

TEST(ImageMapPage, FileNameHrefsEscapeEverythingButUnreservedCharacters) {
    EXPECT_EQ(EncodeFileNameHref("map12.htm"), "map12.htm");
    // Reserved characters and UTF-8 bytes become percent escapes, while letters, digits and dots
    // pass through.
    EXPECT_EQ(EncodeFileNameHref("a b#c%d?e'f\"g&h.png"), "a%20b%23c%25d%3Fe%27f%22g%26h.png");
    EXPECT_EQ(EncodeFileNameHref("\xC3\xBC.png"), "%C3%BC.png");
}

TEST(ImageMapPage, TemplateProblemsAreFoundBeforeThePageIsWritten) {
    TempDir dir;
    const std::string pagePath = dir.File("map.htm");
    CImageMapPage page;
    try {
        // A missing template makes Open throw before the page is written.
        page.Open(pagePath, dir.File("missing.htm"));
        ADD_FAILURE();
    } catch (const CTemplateError& e) {
        EXPECT_EQ(e.GetCode(), ERR_TEMPLATE_MISSING);
    }
    try {
        // A template without the marker also makes Open throw.
        page.Open(pagePath, dir.Write("nomarker.htm", "<html><body>no marker</body></html>"));
        ADD_FAILURE();
    } catch (const CTemplateError& e) {
        EXPECT_EQ(e.GetCode(), ERR_TEMPLATE_SAVE);
    }
    // Neither failure leaves an output file behind or a page open.
    EXPECT_FALSE(std::filesystem::exists(pagePath));
    EXPECT_FALSE(page.IsOpen());
}

TEST(ImageMapPage, WriteFailuresNameThePage) {
    TempDir dir;
    const std::string templatePath = dir.Write("t.htm", kTemplate);
    // The path runs through a regular file, so the page cannot be created there.
    const std::string unwritable = dir.Write("file", "x") + "/map.htm";
    CImageMapPage page;
    try {
        page.Open(unwritable, templatePath);
        ADD_FAILURE();
    } catch (const CWriteError& e) {
        EXPECT_EQ(e.GetFileName(), unwritable);
        EXPECT_NE(e.GetCode(), 0u);
    }
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // A full disk shows when the page's tail is flushed: never a silent success.
    page.Open("/dev/full", templatePath);
    try {
        page.Close("map.png", "alt", 1, 1);
        ADD_FAILURE();
    } catch (const CWriteError& e) {
        EXPECT_EQ(e.GetFileName(), "/dev/full");
        EXPECT_EQ(e.GetCode(), 112u);
    }
    // Even a failed Close leaves the page closed.
    EXPECT_FALSE(page.IsOpen());
}
