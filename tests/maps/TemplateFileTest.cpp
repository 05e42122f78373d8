/*
 * Tests CTemplateScanner, which cuts template text into marker, head-tag, line-end and text
 * tokens, and CTemplateFile, which splits a template at its first map marker into a header and a
 * footer. Tokens, Template, Header and Footer reduce a scanner or a file to strings for
 * comparison. Title and version markers are replaced on both sides with the main site's escaped
 * display title and the product title, CR and CRLF become "\n", and CheckValid or RequireValid
 * refuse templates with no marker or with text the cases name as Latin-1 or UTF-16.
 */
#include "maps/TemplateFile.h"
#include "maps/TemplateScanner.h"

#include "foundation/Error.h"
#include "foundation/Prefs.h"
#include "foundation/ProductInfo.h"
#include "harness/TempDir.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The tokens of text, a run of text bytes written "t", any other token as
// its number.
std::string Tokens(std::string_view text) {
    CTemplateScanner scanner(text);
    std::string tokens;
    // Adjacent text tokens merge into one 't', so "t" stands for a whole run of text.
    for (int token; (token = scanner.Next()) != kTemplateEnd;) {
        if (token != kTemplateText)
            tokens += std::to_string(token);
        else if (tokens.empty() || tokens.back() != 't')
            tokens += 't';
    }
    return tokens;
}

CTemplateFile Template(std::string_view text) { return CTemplateFile("test.htm", text); }

std::string Header(const CTemplateFile& file) {
    std::ostringstream out;
    file.OutputHeader(out);
    return out.str();
}

std::string Footer(const CTemplateFile& file) {
    std::ostringstream out;
    file.OutputFooter(out);
    return out.str();
}

} // namespace

TEST(TemplateScanner, FindsMarkersByTheLongestMatch) {
    struct Case {
        const char* text;
        const char* tokens;
    };
    // Markers match in any case and with any whitespace, CR and LF included, between their words;
    // ZELVARO alone or run into MAP is still a map marker, while an extra word, a spaced close or
    // no close leaves plain text.
    const Case cases[] = {
        {"<!--ZELVARO MAP-->", "3"},
        {"<!--  zelvaro \t Map  -->", "3"},
        {"<!--\r\nZELVARO\nMAP\r-->", "3"},
        {"<!--ZELVARO-->", "3"},
        {"<!--ZELVAROMAP-->", "3"},
        {"<!-- ZELVARO MAP --->", "3"},
        {"<!--ZELVARO MAPS-->", "t"},
        {"<!--ZELVARO  MAP  -- >", "t"},
        {"<!--ZELVARO MAP", "t"},
        {"<<!--ZELVARO MAP-->x", "t3t"},
        {"<!--ZELVARO TITLE--><!-- zelvaro version -->", "46"},
        {"<!--ZELVARO TITLES-->", "t"},
        {"<HEAD><head \n>", "22"},
        {"<header><head lang=en>", "t"},
        {"a\r\nb\nc\rd", "t5t5t5t"},
        {"\r\r\n\n", "555"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(TemplateScanner, GivesEachTokensText) {
    CTemplateScanner scanner("<Head >\r\n<!-- Zelvaro Title -->");
    EXPECT_EQ(scanner.Next(), kTemplateHead);
    EXPECT_EQ(scanner.Text(), "<Head >");
    EXPECT_EQ(scanner.Next(), kTemplateLineEnd);
    EXPECT_EQ(scanner.Text(), "\r\n");
    EXPECT_EQ(scanner.Next(), kTemplateSiteTitle);
    EXPECT_EQ(scanner.Text(), "<!-- Zelvaro Title -->");
    EXPECT_EQ(scanner.Next(), kTemplateEnd);
    // Past the end, Next keeps returning kTemplateEnd.
    EXPECT_EQ(scanner.Next(), kTemplateEnd);
}

TEST(TemplateFile, SplitsAtTheFirstMarkerAndReplacesTitlesOnBothSides) {
    ModelWorld world;
    world.Start("http://example.test/")->SetDisplayTitle("</title><script>x('1')</script> & \"é\"");
    // Two map markers: only the first splits; the second is dropped from the footer, as the
    // expected footer shows.
    const CTemplateFile file = Template("<title><!--ZELVARO TITLE--></title>\r\n"
                                        "<!--ZELVARO MAP-->\r"
                                        "<h1><!--zelvaro title--></h1>\n"
                                        "<!--ZELVARO MAP-->by <!--ZELVARO VERSION-->");
    EXPECT_TRUE(file.CheckValid());
    // The title is escaped with numeric entities for <, >, ', & and ", and its other bytes are
    // kept.
    const std::string title = "&#60;/title&#62;&#60;script&#62;x(&#39;1&#39;)&#60;/script&#62; "
                              "&#38; &#34;é&#34;";
    EXPECT_EQ(Header(file), "<title>" + title + "</title>\n");
    EXPECT_EQ(Footer(file), "\n<h1>" + title + "</h1>\nby " + GetProductTitle());
}

TEST(TemplateFile, KeepsTheTitleCommentWithoutAMainSiteAndEmptiesItWithoutAHomeTitle) {
    const std::string text = "<!-- ZELVARO TITLE -->|<!--ZELVARO MAP-->";
    // With no main site the title marker stays as written.
    EXPECT_EQ(Header(Template(text)), "<!-- ZELVARO TITLE -->|");

    ModelWorld world;
    world.Start("http://example.test/")->SetDisplayTitle("");
    // With a main site whose home title is empty, the marker is replaced with nothing.
    EXPECT_EQ(Header(Template(text)), "|");
}

TEST(TemplateFile, TellsWhichTemplatesAreValid) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
        std::string header;
        std::string footer;
    };
    const Case cases[] = {
        {"no marker", "<p>map</p>\r\n", false, "<p>map</p>\n", ""},
        {"empty", "", false, "", ""},
        {"marker at the very end", "a<!--ZELVARO-->", true, "a", ""},
        {"byte order mark", "\xEF\xBB\xBF<!--ZELVARO MAP-->b", true, "\xEF\xBB\xBF", "b"},
        {"Latin-1 text", "caf\xE9<!--ZELVARO MAP-->", false, "caf\xE9", ""},
        {"UTF-16", std::string("\xFF\xFE<\0!\0", 6) + "<!--ZELVARO MAP-->", false,
         std::string("\xFF\xFE<\0!\0", 6), ""},
    };
    for (const Case& c : cases) {
        const CTemplateFile file = Template(c.text);
        EXPECT_EQ(file.CheckValid(), c.valid) << c.name;
        EXPECT_EQ(Header(file), c.header) << c.name;
        EXPECT_EQ(Footer(file), c.footer) << c.name;
        // RequireValid is checked only for invalid templates; it throws ERR_TEMPLATE_SAVE naming
        // the file given to Template.
        if (c.valid)
            continue;
        try {
            file.RequireValid();
            ADD_FAILURE() << c.name;
        } catch (const CTemplateError& e) {
            EXPECT_EQ(e.GetCode(), ERR_TEMPLATE_SAVE) << c.name;
            EXPECT_EQ(e.GetPath(), "test.htm") << c.name;
        }
    }
}

TEST(TemplateFile, AMissingTemplateOrAFolderIsNotFound) {
    TempDir dir;
    // Both a missing file and a directory path throw ERR_TEMPLATE_MISSING with the path as given.
    for (const std::string& path : {dir.File("missing.htm"), dir.Path().string()}) {
        try {
            CTemplateFile file(path);
            ADD_FAILURE() << path;
        } catch (const CTemplateError& e) {
            EXPECT_EQ(e.GetCode(), ERR_TEMPLATE_MISSING);
            EXPECT_EQ(e.GetPath(), path);
        }
    }
}

TEST(TemplateFile, TheShippedTemplateHoldsOneMarkerInAUtf8Page) {
    CPrefs prefs; // the program's folders
    prefs.SetWriteBack(false);
    // Installed as g_thePrefs so GetBuiltInTemplatePath finds the program's own template.
    CGlobalInstall<CPrefs> install(g_thePrefs, prefs);
    const CTemplateFile file(GetBuiltInTemplatePath());
    ASSERT_TRUE(file.CheckValid());
    const std::string header = Header(file);
    const std::string footer = Footer(file);
    EXPECT_NE(header.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(header.find("<title><!--ZELVARO TITLE--></title>"), std::string::npos)
        << "without a main site the title comment stays";
    EXPECT_NE(footer.find(GetProductTitle()), std::string::npos);
    // No map-marker token (3) in the footer, so the header split used the template's only marker.
    EXPECT_EQ(Tokens(footer).find('3'), std::string::npos) << "one map marker only";
}
