/*
 * Checks the texts the map uses to name a page, on a ModelWorld whose home page is kHome. It
 * covers the short name left after the home address or scheme is dropped, the label each title
 * style builds from title, display title, status and short name, and the address text, which is
 * relative only for URL style 1. A null page gives an empty string everywhere.
 */
#include "maps/PageLabels.h"

#include "support/ModelWorld.h"

#include <gtest/gtest.h>

namespace {

const std::string kHome = "http://x.test/";

} // namespace

TEST(PageLabels, ShortNamesDropTheHomeAddressAndTheScheme) {
    struct Case {
        std::string address;
        const char* shortName;
    };
    // From these cases: a plain file keeps only its last segment, with any query. Index and
    // default pages and bare directories keep the slash-led path.
    const Case cases[] = {
        {kHome + "dir/page.htm", "page.htm"},
        {kHome + "dir/index.htm", "/dir/index.htm"},
        {kHome + "dir/default.asp", "/dir/default.asp"},
        {kHome + "dir/", "/dir/"},
        {kHome + "list.asp?id=3", "list.asp?id=3"},
    };
    ModelWorld world;
    CPage* home = world.Start(kHome);
    for (const Case& c : cases) {
        CPage* page = world.Link(home, c.address);
        ASSERT_NE(page, nullptr) << c.address;
        EXPECT_EQ(GetPageShortName(*page), c.shortName) << c.address;
    }
    // A home page is never cut by its own address.
    for (const Case& c : {Case{"http://x.test/a/", "x.test/a/"}, Case{"https://x.test/", "x.test/"},
                          Case{"https://x.test/a/b.htm", "b.htm"}}) {
        ModelWorld other;
        EXPECT_EQ(GetPageShortName(*other.Start(c.address)), c.shortName) << c.address;
    }
}

TEST(PageLabels, EachTitleStyleLabelsAPage) {
    struct Case {
        int titleStyle;
        int status;
        const char* displayTitle;
        const char* label;
    };
    // Traced from the table: status 404 appends the short name under styles 0 and 1. Style 2 gives
    // the short name alone, and style 4 the full address. Style 3 and the unknown style 9 append
    // it unless one text already holds the other, with case counting, so "products" stays alone
    // but "Products" does not.
    const Case cases[] = {
        {0, 200, "Products", "Products"},
        {0, 404, "Products", "Products products.htm"},
        {1, 200, "Products", "Our products"},
        {1, 404, "Products", "Our products products.htm"},
        {2, 404, "Products", "products.htm"},
        {3, 200, "Products", "Products products.htm"},
        {3, 200, "products.htm", "products.htm"},
        {3, 200, "All products.htm pages", "All products.htm pages"},
        {3, 200, "products", "products"},
        {9, 200, "Products", "Products products.htm"},
        {4, 200, "Products", "http://x.test/products.htm"},
    };
    ModelWorld world;
    CPage* page = world.Link(world.Start(kHome), kHome + "products.htm");
    // The title differs from every display title, so the table can tell style 1, which uses the
    // title, from styles 0 and 3, which use the display title.
    page->SetTitle("Our products");
    for (const Case& c : cases) {
        page->SetStatus(c.status);
        page->SetDisplayTitle(c.displayTitle);
        EXPECT_EQ(GetPageLabel(page, c.titleStyle), c.label)
            << c.titleStyle << " " << c.status << " " << c.displayTitle;
    }
    EXPECT_EQ(GetPageLabel(nullptr, 0), "");
}

TEST(PageLabels, LinksAreRelativeOnlyWithUrlStyleOne) {
    ModelWorld world;
    CPage* page = world.Link(world.Start(kHome), kHome + "dir/p.htm");
    EXPECT_EQ(GetPageUrlText(page, 1), "dir/p.htm");
    EXPECT_EQ(GetPageUrlText(page, 0), kHome + "dir/p.htm");
    EXPECT_EQ(GetPageUrlText(nullptr, 1), "");
}
