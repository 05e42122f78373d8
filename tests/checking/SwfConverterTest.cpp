// The Flash converter: movies built here to the pages they become, and
// hostile movies that must end quickly, without a crash or a large
// allocation.
#include "checking/PageChecker.h"
#include "checking/Swf2HtmlConverter.h"
#include "checking/SwfValidator.h"
#include "harness/TempDir.h"
#include "support/CheckWorld.h"
#include "support/SwfBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace {

using namespace swf;

// What Convert returns: the converter's answer and whatever movie.htm holds afterwards.
struct Result {
    bool converted;
    std::string html;
};

// Writes the movie to movie.swf in dir and converts it to movie.htm beside it, with the same link
// settings as WhichStringsAreLinks. Every call reuses both names.
Result Convert(const std::string& movie, const TempDir& dir) {
    const std::string in = dir.Write("movie.swf", movie);
    const std::string out = (dir.Path() / "movie.htm").string();
    Swf2HtmlConverterStdioHook converter;
    converter.SetLinkSchemePrefix("file");
    converter.SetExtraLinkExtensions("asp|aspx|php|pdf|png");
    const bool converted = converter.Convert(in, out);
    std::ifstream file(out, std::ios::binary);
    std::ostringstream html;
    html << file.rdbuf();
    return {converted, html.str()};
}

// The page between "<body>\n" and "</body>".
std::string Body(const Result& result) {
    // 7 is the length of "<body>\n". Without both markers the whole page is returned after a mark,
    // so a failed comparison shows it.
    const std::size_t start = result.html.find("<body>\n");
    const std::size_t end = result.html.find("</body>");
    if (start == std::string::npos || end == std::string::npos)
        return "(no body) " + result.html;
    return result.html.substr(start + 7, end - start - 7);
}

class SwfConverterTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(SwfConverterTest, WhichStringsAreLinks) {
    struct Case {
        const char* text;
        bool link;
    };
    const Case cases[] = {
        {"javascript:x", false}, {"http://host", true},
        {"http://host/", false}, {"HTTP://host/a.htm", true},
        {"file://x", true},      {"mailto:a@b", false},
        {"a.php", false},        {"ab.php", true},
        {"ab.htm", true},        {".htm", false},
        {"ab.PDF", true},        {"ab.txt", false},
    };
    Swf2HtmlConverterStdioHook converter;
    converter.SetLinkSchemePrefix("file");
    converter.SetExtraLinkExtensions("asp|aspx|php|pdf|png");
    for (const Case& c : cases)
        EXPECT_EQ(converter.IsLink(c.text), c.link) << c.text;
    // With no scheme prefix, no other scheme passes.
    Swf2HtmlConverterStdioHook plain;
    EXPECT_FALSE(plain.IsLink("javascript:x"));
    // Without SetExtraLinkExtensions, ".php" is no link either.
    EXPECT_FALSE(plain.IsLink("ab.php"));
}

TEST_F(SwfConverterTest, MoviesBecomePages) {
    // The font's four glyphs are 'H', 'i', '!' and 0xE9. The text has two records, {0, 1} and {2,
    // 3, 9}, and glyph 9 lies outside the font.
    const std::string tags = DefineFont2(1, {'H', 'i', '!', 0xE9}) +
                             DefineText(2, 1, {{0, 1}, {2, 3, 9}}) +
                             Tag(12, Actions({GetUrl("http://host"), GetUrl("javascript:x"),
                                              PushStrings({"play", "Play", "ab.php"})}));
    const Result plain = Convert(Movie(6, tags), dir);
    ASSERT_TRUE(plain.converted);
    EXPECT_TRUE(
        plain.html.starts_with("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                               "\"http://www.w3.org/TR/html4/loose.dtd\">\n<html>\n<head>\n"));
    EXPECT_NE(plain.html.find(
                  "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"),
              std::string::npos);
    // Version 6 writes UTF-8, so 0xE9 comes out as C3 A9. The records are split by <br>, glyph 9
    // is left out, and the javascript: URL yields nothing.
    EXPECT_EQ(Body(plain),
              "<p>Hi<br>!\xC3\xA9</p>\n<a href=\"http://host\">http://host</a>\n"
              "<button type=\"button\" onclick=\"play\"></button><a href=\"ab.php\">ab.php</a>\n");
    // The compressed form of the same movie gives the same page.
    EXPECT_EQ(Convert(Movie(6, tags, true), dir).html, plain.html);

    // Version 5: bytes as they are, no charset.
    const Result old = Convert(Movie(5, tags), dir);
    EXPECT_EQ(old.html.find("<meta"), std::string::npos);
    EXPECT_NE(Body(old).find("<p>Hi<br>!\xE9</p>"), std::string::npos) << Body(old);
}

TEST_F(SwfConverterTest, EditTexts) {
    // id, bounds, flags (text, font / HTML), font and height, variable name, text
    const auto edit = [](int first, int second, const char* text) {
        return Tag(37, U16(3) + U8(0) + U8(first) + U8(second) + U16(1) + U16(240) + Str("v") +
                           Str(text));
    };
    const Result result =
        Convert(Movie(6, edit(0x81, 0x02, "<b>raw</b>") + edit(0x81, 0, "a<b & \"c\"") +
                             edit(0x91, 0, "secret")),
                dir);
    // The first edit text's HTML is copied as it is, and the second's plain text is escaped inside
    // <p>. The third, with its other first flag byte, does not appear.
    EXPECT_EQ(Body(result), "<b>raw</b>\n<p>a&lt;b &amp; &quot;c&quot;</p>\n");
}

TEST_F(SwfConverterTest, ActionsInButtonsSpritesAndPlacedObjects) {
    const std::string button2 = U16(5) + U8(0) + U16(3) + U8(0) /* no records */ + U16(0) + U16(0) +
                                Actions({GetUrl("http://b2")});
    const std::string place = U8(0x80 | 0x02) + U16(1) + U16(7) + U16(0) + U32(1) + U32(1) +
                              U32(static_cast<uint32_t>(Actions({GetUrl("http://clip")}).size())) +
                              Actions({GetUrl("http://clip")}) + U32(0);
    const std::string sprite =
        U16(9) + U16(1) + Tag(12, Actions({GetUrl("http://sprite")})) + Tag(0, "");
    // Links come out in tag order: the button action in tag 34, the clip action of the placed
    // object in tag 26, the action inside the sprite of tag 39, then the button of tag 7.
    const std::string tags = Tag(34, button2) + Tag(26, place) + Tag(39, sprite) +
                             Tag(7, U16(4) + U8(0) + Actions({GetUrl("http://b1")}));
    const Result result = Convert(Movie(6, tags), dir);
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(Body(result),
              "<a href=\"http://b2\">http://b2</a>\n<a href=\"http://clip\">http://clip</a>\n"
              "<a href=\"http://sprite\">http://sprite</a>\n<a href=\"http://b1\">http://b1</a>\n");
}

TEST_F(SwfConverterTest, BrokenAndHostileMoviesEndQuickly) {
    const std::string link = Tag(12, Actions({GetUrl("http://host")}));
    std::string nested = link;
    // Each pass wraps the movie so far in one more sprite, making 10000 levels around one link.
    for (int i = 0; i < 10000; ++i)
        nested = Tag(39, U16(i) + U16(1) + nested + Tag(0, ""), true);
    // 60 MB of zeros in 60 KB: inflated no further than a hundred times.
    const std::string bomb = "CWS" + U8(6) + U32(60u << 20) + Deflate(std::string(60u << 20, '\0'));
    struct Case {
        const char* name;
        std::string movie;
        bool converted;
    };
    // Refused cases: a bad signature, a header too short, a declared length far from the data, a
    // cut file and a tag length that wraps. The rest still convert.
    const Case cases[] = {
        {"bad signature", "XWS" + Movie(6, link).substr(3), false},
        {"length 7", Movie(6, link, false, 7), false},
        {"header only", "FWS" + U8(6), false},
        {"declared 4 GB", Movie(6, link, false, 0xFFFFFFFFll), false},
        {"declared 60 MB", Movie(6, link, false, 60 << 20), false},
        {"declared 4 GB compressed", Movie(6, link, true, 0xFFFFFFFFll), false},
        {"truncated", Movie(6, link).substr(0, 20), false},
        {"wrapping tag length", Movie(6, U16((12 << 6) | 0x3F) + U32(0xFFFFFFFF) + link), false},
        {"nested sprites", Movie(6, nested), true},
        {"glyph out of range", Movie(6, DefineFont2(1, {'a'}) + DefineText(2, 1, {{0, 200, 0}})),
         true},
        {"glyphs without a font", Movie(6, DefineText(2, 7, {{0, 1}})), true},
        {"unterminated string", Movie(6, Tag(12, U8(0x83) + U16(4) + "http") + link), true},
        {"compressed bomb", bomb, true},
        {"compressed body shorter than declared", Movie(6, link, true, 4000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        const Result result = Convert(c.movie, dir);
        EXPECT_EQ(result.converted, c.converted) << result.html;
        // Each case must finish within 20 seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    }
    // Of the glyph indexes 0, 200 and 0, only the two in range are written, giving "aa".
    EXPECT_EQ(Body(Convert(Movie(6, DefineFont2(1, {'a'}) + DefineText(2, 1, {{0, 200, 0}})), dir)),
              "<p>aa</p>\n");
    // The GetURL whose string lacks its end byte adds no link, and the link of the next tag still
    // comes out.
    EXPECT_EQ(Body(Convert(Movie(6, Tag(12, U8(0x83) + U16(4) + "http") + link), dir)),
              "<a href=\"http://host\">http://host</a>\n");
}

TEST_F(SwfConverterTest, MoviesAreCheckedAsPagesWithoutLitter) {
    CheckWorld world;
    CPageChecker registers;
    // A page with status 200 and the SWF content type; its body file is set next, inside a folder
    // of its own.
    CPage& page = world.MakePage(200, "application/x-shockwave-flash");
    const std::filesystem::path userFolder = dir.Path() / "user";
    std::filesystem::create_directories(userFolder);
    world.browser.fileName = (userFolder / "movie.swf").string();
    std::ofstream(world.browser.fileName, std::ios::binary)
        << Movie(6, Tag(12, Actions({GetUrl("http://host/a.htm")})));
    CValidator validator;
    // BuildPageDocument turns the movie into a tree of zvx-flash-* elements. Rules are then
    // skipped for it, and its kind is "swf".
    validator.BuildPageDocument(&page);
    EXPECT_NE(Tree(validator).find("zvx-flash-html[zvx-flash-head[zvx-flash-meta zvx-flash-title] "
                                   "zvx-flash-body[zvx-flash-a[\"http://host/a.htm\"]"),
              std::string::npos)
        << Tree(validator);
    EXPECT_EQ(validator.GetParsingAborted(), kRulesSkipped);
    EXPECT_EQ(validator.GetKind(), "swf");
    // Nothing beside the movie, whether it converts or not.
    std::ofstream(world.browser.fileName, std::ios::binary) << "not a movie";
    validator.BuildPageDocument(&page);
    // Listing the folder after both builds must find only movie.swf: no page or other file is left
    // beside it.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(userFolder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"movie.swf"});
}

} // namespace
