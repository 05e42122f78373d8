/*
 * Tests CSimMap, which lays the site's pages out as towers on plots and draws them into a bitmap,
 * saves HTML image maps and prints. SimMapTest builds maps through DrawnMapFixture, which provides
 * pages, links, a temporary directory and SavePages. Its helpers find a page's cell, count placed
 * cells and read a CSimMapStyle back from a hand-built site file. TextRecorder is a paint device
 * that only collects the strings drawn on it, so a Draw call can be checked for labels. The tests
 * cover cell placement, depth and spacing, sub-maps, size limits, escaping, stored style versions
 * and colour schemes.
 */
#include "maps/SimMap.h"

#include "maps/MapSaveFlags.h"
#include "maps/PrintInfo.h"
#include "platform/RegistryStore.h"
#include "platform/gfx/Dc.h"
#include "site/store/ObjIStream.h"
#include "support/DrawnMapFixture.h"
#include "support/HtmlElements.h"
#include "support/SiteFileBuilder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

class SimMapTest : public DrawnMapFixture {
protected:
    // A null style means a fresh default one from NewStyle.
    std::unique_ptr<CSimMap> Map(std::unique_ptr<CSimMapStyle> style = nullptr) {
        return NewMap<CSimMap>(style ? std::move(style) : NewStyle<CSimMapStyle>());
    }
    // This is a linear search. On a miss it records a failure and still returns the first cell, so
    // the map must have at least one cell.
    static const CSimCell& CellOf(const CSimMap& map, const CPage* page) {
        for (const CSimCell& cell : map.GetCells())
            if (cell.page == page)
                return cell;
        ADD_FAILURE() << "no cell";
        return map.GetCells().front();
    }
    static int CountPlaced(const CSimMap& map) {
        return static_cast<int>(std::count_if(map.GetCells().begin(), map.GetCells().end(),
                                              [](const CSimCell& cell) { return cell.placed; }));
    }
    // A style read from a body stored with version.
    static std::unique_ptr<CSimMapStyle> ReadStyle(uint16_t version, StreamBody body) {
        SiteFileBuilder file;
        file.Add(CSimMapStyle::kClassId, version, std::move(body));
        CObjIStream in(FourCC("QORB"), FourCC("Site"));
        in.OpenMemory(file.Build());
        // The style is read through the base class, as a site file holds it, and then downcast to
        // the Sim style.
        std::unique_ptr<CMapStyle> style = in.ReadRoot<CMapStyle>();
        in.Commit();
        return std::unique_ptr<CSimMapStyle>(dynamic_cast<CSimMapStyle*>(style.release()));
    }
};

// A paint device that keeps the texts drawn on it and draws nothing.
class TextRecorder : public QPaintDevice {
public:
    // The engine accepts every feature and ignores all drawing except text items, whose strings it
    // keeps in texts in drawing order.
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&,
                       Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override {
            texts.push_back(item.text().toStdString());
        }
        Type type() const override { return QPaintEngine::User; }
        std::vector<std::string> texts;
    };
    QPaintEngine* paintEngine() const override { return &engine; }
    // The device reports a 10000-pixel square at 96 dpi; 10000 / 96 * 25.4 gives the 2646 mm given
    // for its size.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight: return 10000;
        case PdmWidthMM:
        case PdmHeightMM: return 2646;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        case PdmDepth: return 32;
        default: return 1;
        }
    }
    // It is mutable because paintEngine is const but has to return a non-const engine.
    mutable Engine engine;
};

// The base part of a style of version 5 or 6: labels, addresses, icons, template.
StreamBody BasePart() { return StreamBody().U32(0).U32(0).U32(0).U32(1).Str("default"); }

// A colour as the style stores it: 0x00BBGGRR.
uint32_t ColorRef(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

} // namespace

TEST_F(SimMapTest, ASiteOfOnePageIsOneTowerWithItsRoofAsLink) {
    auto map = Map();
    ASSERT_EQ(map->GetCells().size(), 1u);
    const CSimCell& home = map->GetCells()[0];
    // A lone home tower has footprint 64 and height 128. The bitmap is 2 * 64 wide and 64 + 128
    // high, 128x192.
    EXPECT_EQ(home.footprint, 64);
    EXPECT_EQ(home.height, 128);
    EXPECT_EQ(map->GetBitmap().size(), QSize(128, 192));
    const std::string page = SavePages(*map);
    EXPECT_NE(page.find("<area shape=\"poly\" coords=\"0,32,64,0,128,32,64,64\" "
                        "href=\"http://map.test/\" alt=\"\" >\n"),
              std::string::npos)
        << page;
    EXPECT_EQ(HtmlElements(page, "img").at(0).at("alt"),
              "Graphical Site Map - click on buttons to visit pages.");
    // The page rectangle is the bounding box of the roof diamond in the area's coords, 0..128 by
    // 0..64.
    EXPECT_EQ(map->GetPageRect(*pages["home"]), (gfx::Rect{0, 0, 128, 64}));

    // The faces of scheme 0's first colour: the left face as it is, the
    // right one darker, the roof lighter.
    const QImage& image = map->GetBitmap();
    // The left face has the exact colour (0, 176, 59). The right face loses 51 per channel,
    // floored at 0, giving (0, 125, 8), and the roof gains 51, giving (51, 227, 110).
    EXPECT_EQ(image.pixel(20, 100) & 0xFFFFFF, qRgb(0, 176, 59) & 0xFFFFFFu);
    EXPECT_EQ(image.pixel(108, 100) & 0xFFFFFF, qRgb(0, 125, 8) & 0xFFFFFFu);
    EXPECT_EQ(image.pixel(64, 10) & 0xFFFFFF, qRgb(51, 227, 110) & 0xFFFFFFu);
}

TEST_F(SimMapTest, ChildrenFillTheirParentsBlockFromBothCursors) {
    Links("home", {"c1", "c2", "c3", "c4"});
    auto map = Map();
    struct Expected {
        const char* name;
        int a, b, side, labelRow;
    };
    // The children alternate between the two cursors. c1 and c4 take side 1 at a = 64, and c2 and
    // c3 take side 0 at b = 64. Each is 32 wide, half the home's footprint, with a second label
    // row for the second child on each side.
    for (const Expected& e : {Expected{"c1", 64, 0, 1, 0}, Expected{"c2", 0, 64, 0, 0},
                              Expected{"c3", 32, 64, 0, 1}, Expected{"c4", 64, 32, 1, 1}}) {
        const CSimCell& cell = CellOf(*map, pages[e.name]);
        EXPECT_TRUE(cell.placed) << e.name;
        EXPECT_EQ(cell.a, e.a) << e.name;
        EXPECT_EQ(cell.b, e.b) << e.name;
        EXPECT_EQ(cell.side, e.side) << e.name;
        EXPECT_EQ(cell.labelRow, e.labelRow) << e.name;
        EXPECT_EQ(cell.footprint, 32) << e.name;
        EXPECT_EQ(cell.height, 64) << e.name;
        EXPECT_EQ(cell.level, 1) << e.name;
    }
}

TEST_F(SimMapTest, TowersNeverShareGround) {
    // Blocks of different sizes: each pushes the cursors of the blocks above.
    Links("home", {"a", "b", "c", "d", "e"});
    Links("a", {"a1", "a2", "a3", "a4", "a5", "a6"});
    Links("c", {"c1", "c2", "c3"});
    Links("a1", {"a11", "a12", "a13"});
    Links("c2", {"c21", "c22"});
    Links("e", {"e1"});
    auto map = Map();
    const auto& cells = map->GetCells();
    ASSERT_EQ(CountPlaced(*map), static_cast<int>(cells.size())) << "depth 3 holds them all";
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            const CSimCell& p = cells[i];
            const CSimCell& q = cells[j];
            // Two square footprints share ground only if they overlap on both axes, so being apart
            // on either axis is enough.
            const bool apart = p.a + p.footprint <= q.a || q.a + q.footprint <= p.a ||
                               p.b + p.footprint <= q.b || q.b + q.footprint <= p.b;
            EXPECT_TRUE(apart) << i << " and " << j << " at (" << p.a << "," << p.b << ") and ("
                               << q.a << "," << q.b << ")";
        }
}

TEST_F(SimMapTest, TheDepthAndTheSpacingShapeTheCity) {
    Links("home", {"a"});
    Links("a", {"b"});
    auto style = NewStyle<CSimMapStyle>();
    style->depth = 1;
    auto map = Map(std::move(style));
    EXPECT_TRUE(CellOf(*map, pages["a"]).placed);
    // b still has a cell but lies at level 2, past depth 1, so it is not placed.
    EXPECT_FALSE(CellOf(*map, pages["b"]).placed) << "below the depth";
    EXPECT_EQ(CountPlaced(*map), 2);

    // The web is cleared down to a lone home page before the second map.
    world.web.Clear();
    pages["home"] = world.Start(std::string(kSite));
    style = NewStyle<CSimMapStyle>();
    style->spacing = 1;
    map = Map(std::move(style));
    // A footprint of 16 gives a bitmap 2 * 16 wide and 16 + 128 high, 32x144; the height stays at
    // its default.
    EXPECT_EQ(map->GetCells()[0].footprint, 16) << "a quarter of the plot's edge";
    EXPECT_EQ(map->GetBitmap().size(), QSize(32, 144));

    // Stored values beyond the sheet's ranges are used as its ends.
    style = NewStyle<CSimMapStyle>();
    // A spacing of 2^20 is used as the largest, footprint 64, and a drop height of -7 as the
    // smallest, height 16.
    style->spacing = 1 << 20;
    style->dropHeight = -7;
    map = Map(std::move(style));
    EXPECT_EQ(map->GetCells()[0].footprint, 64);
    EXPECT_EQ(map->GetCells()[0].height, 16);
}

TEST_F(SimMapTest, FirstLevelPagesWithGrandchildrenGetSubMapsThatLeadBack) {
    Links("home", {"a", "z"});
    Links("a", {"b"});
    Links("b", {"c"});
    auto map = Map();
    const CSimCell& a = CellOf(*map, pages["a"]);
    // a has a grandchild, c, so it gets sub-map 1. z has no children and gets none.
    EXPECT_EQ(a.subMap, 1);
    EXPECT_EQ(CellOf(*map, pages["z"]).subMap, 0);
    EXPECT_EQ(map->CountProgressSteps(), 4);
    const std::string root = SavePages(*map);
    // The root page links home, a, a's sub-map page and z, then b and c from a's block.
    EXPECT_EQ(Hrefs(root),
              (std::vector<std::string>{"http://map.test/", "http://map.test/a.htm", "site1.htm",
                                        "http://map.test/z.htm", "http://map.test/b.htm",
                                        "http://map.test/c.htm"}));
    // A tower with the icon: the roof's left, front and right corners, then
    // the diamond's right, bottom and left points, and no blank at the end.
    const std::array<QPoint, 4> roof = map->Roof(a);
    const gfx::Rect d = map->DiamondRect(a);
    // The diamond is 24 wide and 12 high and hangs from roof[1]. The area's coords trace the
    // roof's outer corners, then the diamond's right, bottom and left points.
    EXPECT_EQ(d, (gfx::Rect{roof[1].x() - 12, roof[1].y(), roof[1].x() + 12, roof[1].y() + 12}));
    std::string coords;
    for (const QPoint p : {roof[0], roof[3], roof[2], QPoint(d.right, d.top + 6),
                           QPoint(roof[1].x(), d.bottom), QPoint(d.left, d.top + 6)})
        coords += (coords.empty() ? "" : ",") + std::to_string(p.x()) + "," + std::to_string(p.y());
    EXPECT_NE(root.find("coords=\"" + coords + "\" href=\"http://map.test/a.htm\" alt=\"\">\n"),
              std::string::npos)
        << root;
    ASSERT_EQ(CountSubMapPages(), 1);
    // The sub-map page links a, then site.htm back to the root, then a's own pages.
    EXPECT_EQ(Hrefs(ReadFileBytes(dir.File("site1.htm"))),
              (std::vector<std::string>{"http://map.test/a.htm", "site.htm",
                                        "http://map.test/b.htm", "http://map.test/c.htm"}));

    CPrintInfo info;
    map->PreparePrinting(info);
    EXPECT_EQ(info.maxPage, 1);
}

// The square root of 6000 is about 77.5, so 77 plots of 64 pixels give about 4,900 pixels a side.
TEST_F(SimMapTest, ACityBeyondTheImageLimitsLeavesTowersOut) {
    // 6,000 children fill a block of about 77 plots a side: 4,900 pixels
    // wide, more than the largest picture's area allows.
    for (int i = 0; i < 6000; ++i)
        world.Link(pages["home"], "w" + std::to_string(i) + ".htm");
    auto map = Map();
    EXPECT_TRUE(map->ArePagesDropped());
    const int placed = CountPlaced(*map);
    EXPECT_GT(placed, 1000);
    EXPECT_LT(placed, 6001);
    const QImage& image = map->GetBitmap();
    // The product is widened to 64 bits before it is compared with the pixel-area cap.
    EXPECT_LE(static_cast<int64_t>(image.width()) * image.height(), 10485760);
    for (const CSimCell& cell : map->GetCells())
        if (cell.placed) {
            const gfx::Rect roof = map->GetPageRect(*cell.page);
            // Every placed tower's roof rectangle lies inside the bitmap that was actually made.
            ASSERT_TRUE(roof.left >= 0 && roof.top >= 0 && roof.right <= image.width() &&
                        roof.bottom <= image.height())
                << cell.a << "," << cell.b;
        }
}

// There are 1 + 150 + 15,000 = 15,151 pages, more than the 15,000 cells in the test's name. Cells
// 1 to 150 are the first-level pages, and parent holds a cell index. p0's children start at cell
// 151 with parent 1. Cell 149 is p148, which receives the final cells before the limit, and p149's
// children get none.
TEST_F(SimMapTest, OnlyTheFirstFifteenThousandPagesBreadthFirstGetCells) {
    // Two levels: the home page's 150 children hold 15,100 pages between them.
    for (int i = 0; i < 150; ++i) {
        const std::string parent = "p" + std::to_string(i);
        Links("home", {parent});
        for (int j = 0; j < 100; ++j)
            world.Link(pages[parent], parent + "-" + std::to_string(j) + ".htm");
    }
    auto style = NewStyle<CSimMapStyle>();
    style->depth = 1;
    auto map = Map(std::move(style));
    ASSERT_EQ(map->GetCells().size(), static_cast<std::size_t>(CSimMap::kMaxCells));
    EXPECT_TRUE(map->ArePagesDropped());
    EXPECT_EQ(map->GetCells()[150].parent, 0) << "every first-level page has its cell";
    EXPECT_EQ(map->GetCells()[151].parent, 1);
    EXPECT_EQ(map->GetCells().back().parent, 149) << "the last parent's pages are cut short";
}

TEST_F(SimMapTest, LabelsThatWouldRunDownwardBecomeAnEllipsis) {
    // Enough children that the label rows reach below the towers' top edge.
    for (int i = 0; i < 40; ++i) {
        Links("home", {"c" + std::to_string(i)});
        pages["c" + std::to_string(i)]->SetTitle("Child " + std::to_string(i));
    }
    auto map = Map();
    TextRecorder drawn;
    {
        QPainter painter(&drawn);
        gfx::Dc dc(painter, 96, 96);
        map->Draw(dc);
    }
    int ellipses = 0;
    int labels = 0;
    for (const std::string& text : drawn.engine.texts) {
        ellipses += text == "(...)";
        labels += text.starts_with("Child ");
    }
    const CSimCell& home = map->GetCells()[0];
    int placed = 0;
    // home.first to home.last is the index range of the home's children in the cell list.
    for (int i = home.first; i <= home.last; ++i)
        placed += map->GetCells()[static_cast<std::size_t>(i)].placed;
    EXPECT_GT(ellipses, 0) << "some rows lie too low for their leaders";
    EXPECT_GT(labels, 0);
    // Each placed child adds exactly one text, either its label or "(...)", so the two counts sum
    // to the number placed.
    EXPECT_EQ(ellipses + labels, placed) << "each child its label or the ellipsis, not both";
    // Every label rectangle stays inside the picture.
    EXPECT_GE(map->GetShift(), 0);
}

TEST_F(SimMapTest, HostileTitlesAndAddressesStayInsideTheirAttributes) {
    Links("home", {"a"});
    pages["a"]->SetTitle("x\" onmouseover=\"alert(1)' <b>&");
    world.Link(pages["home"], "q\"/onmouseover=\"alert(1)\".htm");
    auto map = Map();
    const std::string page = SavePages(*map);
    const auto areas = HtmlElements(page, "area");
    // The areas are the home, a, and the page whose address holds the quote.
    ASSERT_EQ(areas.size(), 3u) << page;
    for (const HtmlAttributes& area : areas)
        EXPECT_EQ(area.count("onmouseover"), 0u) << page;
    // The alt text comes back identical to the title, so it was escaped rather than stripped.
    EXPECT_EQ(areas[1].at("alt"), "x\" onmouseover=\"alert(1)' <b>&");
}

TEST_F(SimMapTest, StylesOfEveryStoredVersionKeepWhatTheyHold) {
    // Version 5: one value skipped, then drop height, drop size and spacing.
    auto v5 = ReadStyle(5, BasePart().U32(99).U32(6).U32(3).U32(2));
    EXPECT_EQ(v5->dropHeight, 6);
    EXPECT_EQ(v5->dropSize, 3);
    EXPECT_EQ(v5->spacing, 2);
    EXPECT_EQ(v5->towerColorScheme, 0);
    EXPECT_EQ(v5->depth, 3);
    // The colours default to scheme 0's, the same (0, 176, 59) seen on the first test's left face.
    EXPECT_EQ(v5->colors[0], ColorRef(0, 176, 59)) << "scheme 0's";

    // Version 6: the scheme and its six colours follow.
    StreamBody v6Body = BasePart().U32(5).U32(2).U32(3).U32(uint32_t(-1));
    for (uint32_t i = 0; i < 6; ++i)
        v6Body.U32(ColorRef(10 * i, 1, 2));
    auto v6 = ReadStyle(6, std::move(v6Body));
    EXPECT_EQ(v6->dropHeight, 5);
    EXPECT_EQ(v6->spacing, 3);
    EXPECT_EQ(v6->towerColorScheme, -1);
    EXPECT_EQ(v6->colors[5], ColorRef(50, 1, 2));
    EXPECT_EQ(v6->depth, 3);

    // Version 8: the depth last; stored values out of range are kept as read.
    StreamBody v8Body = StreamBody()
                            .U32(1)
                            .U32(0)
                            .U32(0)
                            .U32(1)
                            .Str("default")
                            .Str("Sans")
                            .U32(10)
                            .U32(0)
                            .U32(40000)
                            .U32(2)
                            .U32(uint32_t(-9))
                            .U32(2);
    for (uint32_t i = 0; i < 6; ++i)
        v8Body.U32(ColorRef(255, 255, 255));
    v8Body.U32(99);
    auto v8 = ReadStyle(8, std::move(v8Body));
    // The raw fields keep the stored values. The getters clamp them: 40000 to 8, -9 to 1 and 99 to
    // 12.
    EXPECT_EQ(v8->dropHeight, 40000);
    EXPECT_EQ(v8->GetDropHeight(), 8);
    EXPECT_EQ(v8->GetSpacing(), 1);
    EXPECT_EQ(v8->towerColorScheme, 2);
    EXPECT_EQ(v8->depth, 99);
    EXPECT_EQ(v8->GetDepth(), 12);

    // And a map of it round-trips through a site file.
    auto style = NewStyle<CSimMapStyle>();
    // SetColorScheme fills the colours, and towerColorScheme is set on its own. After saving and
    // reopening, colors[0] is scheme 3's first colour.
    style->SetColorScheme(3);
    style->towerColorScheme = 3;
    style->depth = 5;
    style->dropSize = 7;
    auto map = Map(std::move(style));
    const std::string path = dir.File("round.site");
    map->Save(path, kSaveSiteFile, 0);
    map.reset();
    auto* sim = dynamic_cast<CSimMap*>(CSiteMap::Open(path));
    ASSERT_TRUE(sim);
    const auto& read = dynamic_cast<const CSimMapStyle&>(*sim->GetStyle());
    EXPECT_EQ(read.towerColorScheme, 3);
    EXPECT_EQ(read.depth, 5);
    EXPECT_EQ(read.dropSize, 7);
    EXPECT_EQ(read.colors[0], ColorRef(204, 153, 204));
}

TEST_F(SimMapTest, ASchemeFromTheSettingsBringsItsColours) {
    RegistryStore store(dir.File("settings.reg"));
    const RegistryKey key = store.OpenOrCreate("Style").key;
    CSimMapStyle saved;
    saved.SetColorScheme(2);
    saved.towerColorScheme = 2;
    saved.depth = 7;
    // Only the scheme and depth are checked after loading: the colours come back as scheme 2's,
    // white through black.
    saved.SaveSettings(key);

    CSimMapStyle loaded;
    loaded.LoadSettings(key);
    EXPECT_EQ(loaded.depth, 7);
    EXPECT_EQ(loaded.colors[0], ColorRef(255, 255, 255)) << "Grays, not Aqua";
    EXPECT_EQ(loaded.colors[5], ColorRef(0, 0, 0));

    // Chosen one by one, or out of range: the colours stay.
    loaded.SetColorScheme(7);
    loaded.SetColorScheme(-1);
    EXPECT_EQ(loaded.colors[0], ColorRef(255, 255, 255));
    EXPECT_EQ(loaded.Clone()->GetClassId(), CSimMapStyle::kClassId);
    EXPECT_EQ(loaded.GetStyleId(), kStyleSimMap);
}
