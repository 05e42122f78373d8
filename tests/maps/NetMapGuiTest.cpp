/*
 * Checks CNetMapStyle and the drawn net map. For the style, it covers colour schemes, the
 * column-width bounds, default picture paths and reading older stream versions. For CNetMap, it
 * covers the layout of logo, large, column and small buttons, the pixels of its bitmap, the
 * image-map areas in saved pages, the size limit and the site-file round trip. NetMapTest builds
 * on DrawnMapFixture: Style points the logo and icon at files that are never written, Map lays out
 * and draws the site as it stands, and Node finds a page's record. Pixel checks read the bitmap
 * directly, while HTML checks parse attributes from the saved pages.
 */
#include "maps/NetMap.h"

#include "foundation/DateTime.h"
#include "foundation/Prefs.h"
#include "maps/PrintInfo.h"
#include "site/store/ObjIStream.h"
#include "support/DrawnMapFixture.h"
#include "support/SiteFileBuilder.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The Graphics folder of the source tree, holding the real Logo.bmp and Icon.bmp.
const std::string kGraphics = std::string(ZELVARO_TEST_SOURCE_DIR) + "/../../Graphics/";

class NetMapTest : public DrawnMapFixture {
protected:
    // A style without pictures unless a test names them.
    std::unique_ptr<CNetMapStyle> Style() {
        auto style = NewStyle<CNetMapStyle>();
        // These paths lie in the temp folder and are never written, so no logo or icon is drawn.
        style->logoPath = dir.File("no-logo.bmp");
        style->iconPath = dir.File("no-icon.bmp");
        return style;
    }

    // The map of the site as it is now, laid out and drawn.
    std::unique_ptr<CNetMap> Map(std::unique_ptr<CNetMapStyle> style = nullptr) {
        // A null style falls back to the picture-less Style().
        return NewMap<CNetMap>(style ? std::move(style) : Style());
    }

    const NetMapNode& Node(const CNetMap& map, const std::string& name) {
        for (const NetMapNode& node : map.GetNodes())
            if (node.page == pages.at(name))
                return node;
        // A static empty record lets the caller keep a reference after the failure is reported.
        static const NetMapNode none;
        ADD_FAILURE() << name << " has no record";
        return none;
    }

    // home: a (c (e), d), b. With the defaults e is below the column level.
    void SmallSite() {
        Links("home", {"a", "b"});
        Links("a", {"c", "d"});
        Links("c", {"e"});
    }
};

struct Expected {
    const char* page;
    int kind;
    int level;
    // cell is the page's whole slot in the layout; button is the clickable rectangle inside it.
    gfx::Rect cell; // in the picture
    gfx::Rect button;
};

} // namespace

TEST(NetMapStyle, SchemesGiveFourColoursAndUnknownNumbersAreGrey) {
    CPrefs prefs("net-style");
    CGlobalInstall<CPrefs> install(g_thePrefs, prefs);
    CPrefsColors::Colors custom = prefs.CustomColors.GetColors();
    // Custom colours are stored with red in the low byte: 0x0000FF becomes light {255, 0, 0} in
    // scheme 8 below.
    custom[4] = 0x0000FF; // row 2: light red, face green, shadow blue, text white
    custom[5] = 0x00FF00;
    custom[6] = 0xFF0000;
    custom[7] = 0xFFFFFF;
    prefs.CustomColors.SetColors(custom);
    using S = CNetMapStyle::ColorScheme;
    const S greys{{153, 153, 153}, {102, 102, 102}, {51, 51, 51}, {255, 255, 255}};
    // Schemes 0 to 5 are fixed, 8 reads custom row 2, and 6 and 7 give the greys here. Numbers
    // outside the known range, including negative and very large ones, also fall back to the
    // greys.
    const std::pair<int, S> cases[] = {
        {0, {{255, 102, 102}, {204, 0, 0}, {153, 0, 0}, {255, 255, 255}}},
        {1, {{255, 255, 102}, {255, 204, 0}, {204, 153, 51}, {0, 0, 0}}},
        {2, {{153, 204, 153}, {0, 153, 51}, {0, 102, 51}, {255, 255, 255}}},
        {3, {{153, 153, 255}, {102, 102, 255}, {51, 51, 102}, {0, 0, 0}}},
        {4, {{204, 153, 255}, {153, 51, 204}, {102, 0, 153}, {255, 255, 255}}},
        {5, {{255, 153, 51}, {255, 102, 0}, {153, 51, 0}, {0, 0, 0}}},
        {6, greys},
        {7, greys}, // row 1 keeps its default greys
        {8, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}},
        {11, greys},
        {-1, greys},
        {1 << 30, greys},
    };
    for (const auto& [number, expected] : cases) {
        const S scheme = CNetMapStyle::GetColorScheme(number);
        EXPECT_TRUE(scheme.light == expected.light && scheme.face == expected.face &&
                    scheme.shadow == expected.shadow && scheme.text == expected.text)
            << number;
    }

    CNetMapStyle style;
    EXPECT_EQ(style.logoPath.Get(), prefs.GetGraphicsFolder() + "Logo.bmp");
    EXPECT_EQ(style.iconPath.Get(), prefs.GetGraphicsFolder() + "Icon.bmp");
    EXPECT_EQ(style.GetColWidth(), 100);
    // Stored values of 0 or below give the default 100, 120 is used as is, and very large values
    // are capped at 140.
    for (const auto& [stored, used] : {std::pair{0, 100}, {-5, 100}, {120, 120}, {1 << 30, 140}}) {
        style.colWidth = stored;
        EXPECT_EQ(style.GetColWidth(), used) << stored;
    }
    EXPECT_EQ(style.GetStyleId(), kStyleNetMap);
    EXPECT_EQ(style.Clone()->GetClassId(), CNetMapStyle::kClassId);
}

TEST_F(NetMapTest, AHomePageWithoutLogoIsABlankLogoCellWithOneArea) {
    auto map = Map();
    ASSERT_EQ(map->GetNodes().size(), 1u);
    EXPECT_EQ(map->GetNodes()[0].kind, kNetLogo);
    const QImage& bitmap = map->GetBitmap();
    // Without a logo, the picture is just the empty 100 x 90 logo cell and every pixel stays
    // white.
    EXPECT_EQ(bitmap.size(), QSize(100, 90));
    int marked = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            marked += Rgb(bitmap, x, y) != 0xFFFFFF;
    EXPECT_EQ(marked, 0);
    const std::string page = SavePages(*map);
    // The whole logo cell is one clickable area.
    EXPECT_EQ(Attributes(page, "area", "coords"), std::vector<std::string>{"0,0,100,90"});
    EXPECT_EQ(Attributes(page, "img", "alt"),
              std::vector<std::string>{"Graphical Site Map - click on buttons to visit pages."});
    EXPECT_EQ(map->GetPageRect(*pages["home"]), (gfx::Rect{0, 0, 100, 90}));

    // A new home page makes room for its marker at the logo's top right.
    pages["home"]->GetHeaders().lastModified = GetCurrentFileTime();
    // The new-page marker widens the picture by 9 and heightens it by 5, from 100 x 90 to 109 x
    // 95.
    EXPECT_EQ(Map()->GetBitmap().size(), QSize(109, 95));
}

TEST_F(NetMapTest, TheLogoAndIconComeFromTheStylesPictures) {
    Links("home", {"a"});
    Links("a", {"b"}); // the home page links to a only: a is a large button
    auto style = Style();
    style->logoPath = kGraphics + "Logo.bmp";
    style->iconPath = kGraphics + "Icon.bmp";
    auto map = Map(std::move(style));
    const NetMapNode& logo = map->GetNodes().at(0);
    EXPECT_EQ(logo.button.Width(), 290) << "1:1, it fits 4 columns x 90";
    EXPECT_EQ(logo.button.Height(), 80);
    const QImage& bitmap = map->GetBitmap();
    int marked = 0;
    for (int y = logo.button.top; y < logo.button.bottom; ++y)
        for (int x = logo.button.left; x < logo.button.right; ++x)
            marked += Rgb(bitmap, x, y) != 0xFFFFFF;
    EXPECT_GT(marked, 100) << "the logo is drawn";
    // The icon (40 x 28) stands 8 pixels below the top of the large button,
    // centred, over the label.
    const gfx::Rect& b = Node(*map, "a").button;
    // Two pixels in from the corner lies inside the bevel, so this samples the button's face
    // colour.
    const uint32_t face = Rgb(bitmap, b.left + 2, b.top + 2);
    int icon = 0;
    // This scans the icon's 28 rows starting 8 below the top, 15 pixels in from each side, and
    // counts pixels that differ from the face.
    for (int y = b.top + 8; y < b.top + 36; ++y)
        for (int x = b.left + 15; x < b.right - 15; ++x)
            icon += Rgb(bitmap, x, y) != face;
    EXPECT_GT(icon, 40);
    // A file that is no picture, a folder or a missing file: no logo, no failure.
    for (const std::string& bad :
         {dir.Write("bad.bmp", "BM not a picture"), dir.Path().string(), dir.File("missing.bmp")}) {
        auto broken = Style();
        broken->logoPath = bad;
        auto drawn = Map(std::move(broken));
        EXPECT_EQ(drawn->GetNodes().at(0).button.Height(), 90) << bad;
    }
}

TEST_F(NetMapTest, ButtonsStandInColumnsUnderTheLogo) {
    SmallSite();
    auto map = Map();
    EXPECT_EQ(map->GetLevelLimit(), 13);
    EXPECT_EQ(map->GetCompactLevel(), 2);
    // Laid out from x 10, y 10: the picture starts there.
    const Expected expected[] = {
        {"home", kNetLogo, 0, {50, 0, 150, 90}, {50, 0, 150, 90}},
        {"a", kNetLargeButton, 1, {0, 90, 100, 160}, {15, 90, 85, 140}},
        {"c", kNetColumnButton, 2, {0, 160, 100, 190}, {12, 160, 87, 185}},
        {"e", kNetSmallButton, 3, {0, 190, 100, 210}, {12, 190, 87, 205}},
        {"d", kNetColumnButton, 2, {0, 220, 100, 250}, {12, 220, 87, 245}},
        {"b", kNetLargeButton, 1, {100, 90, 200, 160}, {115, 90, 185, 140}},
    };
    // The nodes come depth first: a, c, e, d, then b. The logo is centred over two 100-wide
    // columns at x 50 to 150. Large buttons are 70 high with 15 pixels of inset, column buttons 30
    // high, and the small e 20 high at level 3. A 10-pixel gap follows e before d.
    const std::vector<NetMapNode>& nodes = map->GetNodes();
    ASSERT_EQ(nodes.size(), std::size(expected));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(nodes[i].page, pages.at(e.page)) << i;
        EXPECT_EQ(nodes[i].kind, e.kind) << e.page;
        EXPECT_EQ(nodes[i].level, e.level) << e.page;
        EXPECT_EQ(nodes[i].cell, e.cell) << e.page;
        EXPECT_EQ(nodes[i].button, e.button) << e.page;
        EXPECT_TRUE(nodes[i].drawn) << e.page;
    }
    // Two columns of 100 give the width 200, and d's cell ends at y 250.
    EXPECT_EQ(map->GetBitmap().size(), QSize(200, 250));

    const std::string page = SavePages(*map);
    // Areas follow node order and use the button rectangles, except the logo, which uses its whole
    // cell.
    EXPECT_EQ(Attributes(page, "area", "coords"),
              (std::vector<std::string>{"50,0,150,90", "15,90,85,140", "12,160,87,185",
                                        "12,190,87,205", "12,220,87,245", "115,90,185,140"}));
    EXPECT_EQ(Attributes(page, "area", "href"),
              (std::vector<std::string>{"http://map.test/", "http://map.test/a.htm",
                                        "http://map.test/c.htm", "http://map.test/e.htm",
                                        "http://map.test/d.htm", "http://map.test/b.htm"}));
    CPrintInfo info;
    map->PreparePrinting(info);
    EXPECT_EQ(info.maxPage, 1) << "one sheet";
}

TEST_F(NetMapTest, AHomePageLinkingToOnePageCentresThatPageOverItsChildren) {
    Links("home", {"one"});
    Links("one", {"x", "y"});
    Links("x", {"z"});
    auto map = Map();
    EXPECT_EQ(map->GetLevelLimit(), 14);
    EXPECT_EQ(map->GetCompactLevel(), 3);
    // The picture starts at x 10, y 10 of the layout.
    EXPECT_EQ(Node(*map, "one").kind, kNetLargeButton);
    // With one child under home, that child becomes a large button centred over the two columns
    // that its own children head.
    EXPECT_EQ(Node(*map, "one").cell, (gfx::Rect{50, 90, 150, 160})) << "y 100, centred";
    EXPECT_EQ(Node(*map, "x").kind, kNetLargeButton) << "the column heads";
    EXPECT_EQ(Node(*map, "x").cell, (gfx::Rect{0, 160, 100, 230}));
    EXPECT_EQ(Node(*map, "y").cell, (gfx::Rect{100, 160, 200, 230}));
    EXPECT_EQ(Node(*map, "z").kind, kNetColumnButton);
}

TEST_F(NetMapTest, ButtonsBeyondTheSizeLimitAreNotDrawnButStillLinked) {
    for (int i = 0; i < 110; ++i)
        Links("home", {"p" + std::to_string(i)});
    // A hundred and ten pages directly below home are too wide to draw in full.
    auto map = Map();
    int drawn = 0;
    for (const NetMapNode& node : map->GetNodes())
        drawn += node.drawn;
    EXPECT_EQ(map->GetNodes().size(), 111u);
    EXPECT_LT(drawn, 111);
    EXPECT_TRUE(map->ArePagesDropped());
    EXPECT_LE(map->GetBitmap().width(), 10240);
    // Every page still gets an area, drawn or not.
    EXPECT_EQ(Attributes(SavePages(*map), "area", "href").size(), 111u);
}

TEST_F(NetMapTest, BevelsShowTheSchemesColours) {
    Links("home", {"a", "b"});
    Links("a", {"c"});
    for (const int scheme : {0, 1, 2, 3, 4, 5, 6, 11, -1}) {
        auto style = Style();
        style->colorRow1 = scheme;
        style->colorRow2 = scheme;
        auto map = Map(std::move(style));
        const CNetMapStyle::ColorScheme colors = CNetMapStyle::GetColorScheme(scheme);
        // This packs a scheme colour as 0xRRGGBB to compare with pixels read from the bitmap.
        const auto rgb = [](gfx::Rgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; };
        const QImage& bitmap = map->GetBitmap();
        for (const char* name : {"a", "c"}) {
            // The light colour is expected one pixel in on the left and on the top edge. The
            // shadow is expected on the two rightmost columns and on the second-last row. The face
            // is expected at (2, 2).
            const gfx::Rect& b = Node(*map, name).button;
            EXPECT_EQ(Rgb(bitmap, b.left + 1, b.top + 10), rgb(colors.light)) << scheme << name;
            EXPECT_EQ(Rgb(bitmap, b.left + 10, b.top), rgb(colors.light)) << scheme << name;
            EXPECT_EQ(Rgb(bitmap, b.left + 2, b.top + 2), rgb(colors.face)) << scheme << name;
            EXPECT_EQ(Rgb(bitmap, b.right - 1, b.top + 10), rgb(colors.shadow)) << scheme << name;
            EXPECT_EQ(Rgb(bitmap, b.right - 2, b.top + 10), rgb(colors.shadow)) << scheme << name;
            EXPECT_EQ(Rgb(bitmap, b.left + 10, b.bottom - 2), rgb(colors.shadow)) << scheme << name;
            // The corners: light above the shadow's start.
            EXPECT_EQ(Rgb(bitmap, b.right - 1, b.top), rgb(colors.light)) << scheme << name;
            // At the top-right corner the light edge is expected to be drawn over the start of the
            // shadow.
            EXPECT_EQ(Rgb(bitmap, b.right - 2, b.top + 1), rgb(colors.light)) << scheme << name;
        }
    }
}

TEST_F(NetMapTest, ConnectorsAreDotsAtLeastEightPixelsApartOnAFourPixelGrid) {
    SmallSite();
    Links("home", {"f"});
    Links("b", {"g", "h"});
    auto style = Style();
    style->colorRow1 = 0; // no scheme colour is the dots' grey
    style->colorRow2 = 2;
    auto map = Map(std::move(style));
    const QImage& bitmap = map->GetBitmap();
    // Dots are found as plus shapes of this grey, so single grey pixels at line ends are not
    // counted.
    constexpr uint32_t kDot = 0x333333;
    std::vector<QPoint> centres;
    // The loops leave out the picture's border so every neighbour read stays inside the bitmap.
    for (int y = 1; y + 1 < bitmap.height(); ++y)
        for (int x = 1; x + 1 < bitmap.width(); ++x)
            if (Rgb(bitmap, x, y) == kDot && Rgb(bitmap, x - 1, y) == kDot &&
                Rgb(bitmap, x + 1, y) == kDot && Rgb(bitmap, x, y - 1) == kDot &&
                Rgb(bitmap, x, y + 1) == kDot)
                centres.emplace_back(x, y);
    EXPECT_GT(centres.size(), 20u);
    // Each dot is compared with every earlier one, so any pair closer than 8 in Manhattan distance
    // fails.
    for (std::size_t i = 0; i < centres.size(); ++i) {
        // Each dot lies on a line that runs along multiples of 4.
        EXPECT_TRUE((centres[i].x() - 1) % 4 == 0 || (centres[i].y() - 1) % 4 == 0)
            << centres[i].x() << "," << centres[i].y();
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GE((centres[i] - centres[j]).manhattanLength(), 8);
    }
    // Drawing again draws the same dots.
    const QImage first = bitmap.copy();
    // Redraw must give the same image, so drawing depends only on the map's layout.
    map->Redraw();
    EXPECT_EQ(map->GetBitmap(), first);
}

TEST_F(NetMapTest, NewPagesGetTheStylesMarkerAndAnUnknownIconNone) {
    Links("home", {"a"});
    Links("a", {"b"});
    pages["a"]->GetHeaders().lastModified = GetCurrentFileTime();
    struct Case {
        int showWhatsNew;
        bool marked;
    };
    // Only showWhatsNew 1 draws the marker; 0 and the unknown values 9 and -3 draw nothing.
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{9, false}, Case{-3, false}}) {
        auto style = Style();
        style->showWhatsNew = c.showWhatsNew;
        auto map = Map(std::move(style));
        const gfx::Rect& b = Node(*map, "a").button;
        int marker = 0;
        // This scans the marker's place: the 5 rows above the button, from 16 pixels left of its
        // right edge to 8 beyond it.
        for (int y = b.top - 5; y < b.top; ++y)
            for (int x = b.right - 16; x < b.right + 9; ++x)
                marker += Rgb(map->GetBitmap(), x, y) != 0xFFFFFF;
        EXPECT_EQ(marker > 0, c.marked) << c.showWhatsNew;
    }
}

TEST_F(NetMapTest, HostileTitlesAndAddressesStayInsideTheirAttributes) {
    // The address carries a quote that would end a single-quoted attribute and start an event
    // handler.
    pages["evil"] = world.Link(pages["home"], "x'/onmouseover='alert(1)'.htm");
    Links("home", {"b"});
    const std::string title = "</title><script>x()</script> 'q' \"d\" & \xC3\xA9";
    pages["evil"]->SetTitle(title);
    pages["evil"]->SetDisplayTitle(title);
    auto map = Map();
    const std::string page = SavePages(*map);
    const std::vector<HtmlAttributes> areas = HtmlElements(page, "area");
    ASSERT_EQ(areas.size(), 3u) << page;
    // The second area must have exactly its four attributes, so no injected one was added.
    EXPECT_EQ(areas[1].size(), 4u) << page;
    // The alt text, once parsed, must read back as the title byte for byte.
    EXPECT_EQ(areas[1].at("alt"), title);
    EXPECT_EQ(areas[1].count("onmouseover"), 0u);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
}

TEST_F(NetMapTest, AMapWithoutAMainSiteWritesOnlyThePage) {
    world.web.Clear();
    auto map = Map();
    EXPECT_TRUE(map->GetNodes().empty());
    EXPECT_TRUE(HtmlElements(SavePages(*map), "area").empty());
    // With no pages, the saved picture is a 1 x 1 image.
    EXPECT_EQ(QImage(QString::fromStdString(dir.File("site.png"))).size(), QSize(1, 1));
}

TEST_F(NetMapTest, StyleAndLevelsSurviveTheSiteFile) {
    Links("home", {"a"});
    auto style = Style();
    style->logoPath = "/pictures/l\xC3\xB6go.png";
    style->iconPath = "/pictures/icon.gif";
    style->colorRow1 = 3;
    style->colorRow2 = 4;
    style->colorRowN = 5;
    style->colorLine = 8;
    style->colWidth = 140;
    style->colSpacing = 7;
    style->titleStyle = 2;
    auto map = Map(std::move(style));
    const std::string path = dir.File("round.site");
    // Every style field is set away from its default so that the round trip shows any field that
    // is lost.
    map->Save(path, kSaveSiteFile, 0);
    map.reset();

    auto* net = dynamic_cast<CNetMap*>(CSiteMap::Open(path));
    ASSERT_TRUE(net);
    const auto& read = dynamic_cast<const CNetMapStyle&>(*net->GetStyle());
    EXPECT_EQ(read.logoPath.Get(), "/pictures/l\xC3\xB6go.png");
    EXPECT_EQ(read.iconPath.Get(), "/pictures/icon.gif");
    EXPECT_EQ(read.colorRow1.Get(), 3);
    EXPECT_EQ(read.colorRow2.Get(), 4);
    EXPECT_EQ(read.colorRowN.Get(), 5);
    EXPECT_EQ(read.colorLine.Get(), 8);
    EXPECT_EQ(read.colWidth.Get(), 140);
    EXPECT_EQ(read.colSpacing.Get(), 7);
    EXPECT_EQ(read.titleStyle.Get(), 2);
    // The levels are not read from the style, but follow again from the saved site's shape.
    EXPECT_EQ(net->GetLevelLimit(), 14) << "the home page links to one page only";
    EXPECT_EQ(net->GetCompactLevel(), 3);
}

TEST_F(NetMapTest, OlderStylesKeepTheDefaultsOfLaterFields) {
    // The lambda writes a one-object site stream with the given class version, reads it back as
    // the root style, and commits the stream.
    const auto read = [](uint16_t version, StreamBody body) {
        SiteFileBuilder file;
        file.Add(CNetMapStyle::kClassId, version, std::move(body));
        CObjIStream in(FourCC("QORB"), FourCC("Site"));
        in.OpenMemory(file.Build());
        std::unique_ptr<CNetMapStyle> style = in.ReadRoot<CNetMapStyle>();
        in.Commit();
        return style;
    };
    // Version 1: the base's two values, then paths and three schemes.
    auto v1 = read(1, StreamBody().U32(1).U32(0).Str("l.bmp").Str("i.bmp").U32(2).U32(3).U32(4));
    EXPECT_EQ(v1->logoPath.Get(), "l.bmp");
    EXPECT_EQ(v1->colorRow1.Get(), 2);
    EXPECT_EQ(v1->colorRowN.Get(), 3);
    EXPECT_EQ(v1->colorLine.Get(), 4);
    EXPECT_EQ(v1->colorRow2.Get(), 0);
    EXPECT_EQ(v1->colWidth.Get(), 100);
    // Version 3: the base's four values, then ColorRow2 but no column values.
    auto v3 = read(
        3, StreamBody().U32(1).U32(0).U32(0).U32(1).Str("l").Str("i").U32(2).U32(3).U32(4).U32(5));
    EXPECT_EQ(v3->colorRow2.Get(), 5);
    EXPECT_EQ(v3->colWidth.Get(), 100);
    // Version 3 stores colorRow2 but neither column value, so colWidth stays 100 and colSpacing
    // stays 0.
    EXPECT_EQ(v3->colSpacing.Get(), 0);
}

TEST_F(NetMapTest, TheDeepestPagesAreSmallButtonsAndWideRowsStopAtTheSizeLimit) {
    // Twelve pages chained below home give levels 0 to 12, plus side, for 14 nodes.
    Chain("home", "p", 12); // as deep as links are followed
    Links("home", {"side"});
    auto map = Map();
    ASSERT_EQ(map->GetLevelLimit(), 13);
    EXPECT_EQ(map->GetNodes().size(), 14u) << "levels 0 to 12, and side";
    EXPECT_EQ(Node(*map, "p12").level, 12);
    EXPECT_EQ(Node(*map, "p12").kind, kNetSmallButton);
    const std::vector<std::string> hrefs = Attributes(SavePages(*map), "area", "href");
    // The deepest page appears once among the areas.
    EXPECT_EQ(std::count(hrefs.begin(), hrefs.end(), "http://map.test/p12.htm"), 1);

    for (int i = 0; i < 2000; ++i)
        Links("home", {"w" + std::to_string(i)});
    // Reassigning map drops the earlier one, and the new map sees the 2000 pages added below home.
    map = Map();
    EXPECT_EQ(map->GetNodes().size(), 14u + 2000u);
    EXPECT_TRUE(map->ArePagesDropped());
    // The picture's width is held at kMaxMapSide, with the rest reported through ArePagesDropped.
    EXPECT_LE(map->GetBitmap().width(), kMaxMapSide);
}
