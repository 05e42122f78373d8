#include "foundation/Utf8.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kHomeTitle = "Garden Tools - Welcome";

struct TitleCase {
    const char* url; // nullptr: the home page itself
    const char* title;
    const char* display;
};

// The home page is titled kHomeTitle and answered 200; each page answered
// 200 and then took its title.
const TitleCase kTitles[] = {
    {nullptr, kHomeTitle, "Garden Tools"},
    {"products.htm", "Garden Tools - Products", "Products"},
    {"products.htm", "Products | Garden Tools", "Products"},
    {"products.htm", "Home | Garden Tools", "Home"},
    {"products.htm", "Garden Tools Catalogue", "Tools Catalogue"},
    {"products.htm", "Well-being tips", "being tips"},
    {"products.htm", "The", "The"},
    {"products.htm", "The Catalogue", "Catalogue"},
    {"products.htm", "Prices and", "Prices"},
    {"products.htm", "Tips & Tricks", "Tips & Tricks"},
    {"products.htm", "\t", ""},
    {"products.htm", "- : |", ""},
    {"report.htm", "C:\\Docs\\Report.doc", "Report"},
    {"products.htm", "Supercalifragilisticexpialidociousnesses",
     "Supercalifragilisticexpialidociousnesses"},
    {"products.htm", "Annual report of the garden society for 2023", "Annual report of the garden"},
    {"products.htm", "Twenty five chars exactly", "Twenty five chars"},
    {"products.htm", "Abcdefghijklmnopqrstuvwxy z", "Abcdefghijklmnopqrstuvwxy"},
    {"products.htm", "Abcdefghijklmnopqrstuvwxyz0123456789",
     "Abcdefghijklmnopqrstuvwxyz0123456789"},
    {"reports/summary2023.htm", "Company Site Reports summary2023.htm final",
     "summary2023.htm final"},
    {"docs/", "A rather long title for a folder page", "A rather long title for a"},
    // Pages of other sites are named by their address where it has a
    // prefix to drop, else by their titles.
    {"http://www.other.org/", "Other", "other.org"},
    {"http://other.org/a/b.htm", "Other", "other.org/a/b.htm"},
    {"http://other.org/a/", "Other", "other.org/a/"},
    // (the page is the home page of its own site)
    {"https://secure.example.net/x", "Secure Site - Shop", "Secure Site"},
};

TEST(PageTitle, DisplayTitles) {
    for (const TitleCase& c : kTitles) {
        ModelWorld world;
        CPage* home = world.Start("http://www.example.com/", kModeAllSites);
        home->SetStatus(200);
        home->SetTitle(kHomeTitle);
        CPage* page = c.url ? world.Link(home, c.url) : home;
        ASSERT_TRUE(page) << c.url;
        page->SetStatus(200);
        page->SetTitle(c.title);
        EXPECT_EQ(page->GetDisplayTitle().View(), c.display) << c.title;
    }
}

TEST(PageTitle, SettingTitles) {
    ModelWorld world;
    CPage* home = world.Start("http://www.example.com/");
    CPage* page = world.Link(home, "a.htm");
    page->SetStatus(200);
    page->SetTitle("First");
    page->SetTitle("   "); // blanks only: ignored
    EXPECT_EQ(page->GetTitle().View(), "First");
    page->SetTitle("Second");
    EXPECT_EQ(page->GetDisplayTitle().View(), "First"); // an OK page keeps its display title

    // A page that did not answer derives it each time.
    page->SetStatus(404);
    page->SetTitle("Missing");
    EXPECT_EQ(page->GetDisplayTitle().View(), "Missing");

    // Long titles keep at most 255 bytes and whole characters.
    std::string accents;
    for (int i = 0; i < 200; ++i)
        accents += "\xC3\xA9";
    page->SetTitle(accents);
    EXPECT_EQ(page->GetTitle().size(), 254u);
    EXPECT_TRUE(IsValidUtf8(page->GetTitle().View()));
    EXPECT_LE(page->GetDisplayTitle().size(), 255u);
    EXPECT_TRUE(IsValidUtf8(page->GetDisplayTitle().View()));
    EXPECT_EQ(ClampTitle(std::string(300, 'x')).size(), 255u);
}

TEST(PageTitle, TitlesAreCountedOncePerPage) {
    ModelWorld world;
    CPage* home = world.Start("http://www.example.com/");
    CPage* a = world.Link(home, "a.htm");
    CPage* b = world.Link(home, "b.htm");
    CSite& site = *world.web.GetMainSite();
    a->SetTitle("Same");
    b->SetTitle("Same");
    TitleEntry entry = site.LookupTitle(*b);
    EXPECT_EQ(entry.count, 2);
    EXPECT_EQ(entry.firstPage, a);
    a->SetTitle("Same"); // again: still one page
    EXPECT_EQ(site.LookupTitle(*b).count, 2);
    a->SetTitle("Different");
    entry = site.LookupTitle(*b);
    EXPECT_EQ(entry.count, 1);
    EXPECT_EQ(entry.firstPage, b);
    EXPECT_EQ(site.LookupTitle(*a).count, 1);
    EXPECT_EQ(site.LookupTitle(*home).firstPage, nullptr);
    EXPECT_EQ(site.LookupTitle(*home).count, 0);
}

TEST(PageTitle, TextHelpers) {
    const struct {
        const char* words;
        const char* text;
        const char* result;
    } removals[] = {
        {"the", "The Garden", "Garden"},
        {"the", "Theory", "Theory"}, // not followed by white space
        {"the", "Into the", "Into"},
        {"the", "the middle the end", "middle the end"},
        {"", "Text", "Text"},
        {"at the of", "At the Shop",
         "the Shop"}, // the first occurrence of "the" is not at the start
    };
    for (const auto& r : removals) {
        std::string text = r.text;
        RemoveTitleWords(r.words, text);
        EXPECT_EQ(text, r.result) << r.words << " / " << r.text;
    }
    std::string trailing = "Name -:. ";
    TrimTrailingSeparators(trailing);
    EXPECT_EQ(trailing, "Name");
    std::string onlySeparators = "--";
    TrimTrailingSeparators(onlySeparators);
    EXPECT_EQ(onlySeparators, "-"); // never the first character

    EXPECT_EQ(ReplaceAllInText("a-b-c", "-", "--"), "a--b--c");
    EXPECT_EQ(ReplaceAllInText("aaa", "aa", "a"), "aa");
    EXPECT_EQ(ReplaceAllInText("text", "", "x"), "text");
}

} // namespace
