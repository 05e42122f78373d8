/*
 * Tests CPageSetup's defaults, how it is stored in site files, and the printing helpers that use
 * it. Read parses a lone root CPageSetup from bytes in memory. RoundTrip writes a setup to a
 * temporary site file and feeds the file's bytes back through Read. Fields builds the older body
 * layout, which SiteFileBuilder wraps into hand-made version 1 and 2 files. The PrintScale tests
 * run SetPrintScale and AlignPrintOrigin on a gfx::Dc over a QImage and check the mapping left on
 * it; FormatHeaderFooterField is checked for each field code.
 */
#include "maps/PageSetup.h"

#include "foundation/Error.h"
#include "harness/TempDir.h"
#include "maps/PrintInfo.h"
#include "maps/PrintScale.h"
#include "platform/gfx/Dc.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"
#include "support/GuiApplication.h"
#include "support/SiteFileBuilder.h"

#include <gtest/gtest.h>

namespace {

// The page setup stored alone as a file's root, read back.
std::unique_ptr<CPageSetup> Read(std::vector<uint8_t> bytes) {
    // Only CPageSetup is registered, so this stream can build no other class from a stored class
    // id.
    CPersistentClasses classes;
    classes.Register<CPageSetup>();
    CObjIStream in(FourCC("QORB"), FourCC("Site"), classes);
    in.OpenMemory(std::move(bytes));
    std::unique_ptr<CPageSetup> setup = in.ReadRoot<CPageSetup>();
    // Commit runs before the result is returned, so any error it raises reaches Read's caller; the
    // truncated-block test relies on that.
    in.Commit();
    return setup;
}

std::unique_ptr<CPageSetup> RoundTrip(const CPageSetup& setup) {
    TempDir dir;
    CObjOStream out(FourCC("QORB"), FourCC("Site"));
    // The writer is given a progress callback before Open, here one that ignores its counts.
    out.SetProgressCallback([](uint32_t, uint32_t) {});
    out.Open(dir.File("setup.site"), 1);
    out.WriteObject(&setup);
    out.Close();
    // The bytes on disk are parsed from memory, so one pass exercises both the writer's layout and
    // the reader.
    const std::string bytes = ReadFileBytes(dir.File("setup.site"));
    return Read({bytes.begin(), bytes.end()});
}

// The body of a page setup up to its print area.
StreamBody Fields(StreamBody body, int16_t scale) {
    // Two 16-bit alignments, then the scale widened to 32 bits with its sign, so a stored -1
    // becomes 0xFFFFFFFF.
    body.U16(2).U16(0).U32(uint32_t(int32_t(scale)));
    // Six 16-bit field codes in order; the old file reads them back as {3, 4, 5, 0, 1, 2}.
    for (uint16_t field : {3, 4, 5, 0, 1, 2})
        body.U16(field);
    // The print area as four 32-bit values, which the old file reads back as Rect{10, 20, 30, 40}.
    return body.U32(10).U32(20).U32(30).U32(40);
}

TEST(PageSetup, ANewSetupCentresAndFitsTheMap) {
    const CPageSetup setup;
    EXPECT_EQ(setup.hAlign, 1);
    EXPECT_EQ(setup.vAlign, 1);
    EXPECT_EQ(setup.scale, -1);
    EXPECT_EQ(setup.fields, (std::array<int, 6>{1, 0, 5, 2, 0, 4}));
    EXPECT_FALSE(setup.printArea);
}

TEST(PageSetup, StoredSetupsRoundTripAndOldOnesRead) {
    CPageSetup setup;
    setup.hAlign = 2;
    setup.scale = 250;
    setup.fields = {0, 1, 2, 3, 4, 5};
    setup.printArea = gfx::Rect{1, 2, 300, 400};
    setup.devMode = {9, 8, 7, 6};
    std::unique_ptr<CPageSetup> read = RoundTrip(setup);
    EXPECT_EQ(read->hAlign, 2);
    // vAlign was never set, so its default of 1 comes back.
    EXPECT_EQ(read->vAlign, 1);
    EXPECT_EQ(read->scale, 250);
    EXPECT_EQ(read->fields, setup.fields);
    EXPECT_EQ(read->printArea, setup.printArea);
    EXPECT_EQ(read->devMode, setup.devMode);
    EXPECT_TRUE(read->devNames.empty());
    // Without a print area the stored rectangle is empty, and read as one.
    EXPECT_EQ(RoundTrip(CPageSetup())->printArea, gfx::Rect{});

    SiteFileBuilder v1;
    v1.Add(CPageSetup::kClassId, 1,
           Fields(StreamBody().Str("printer").Str("driver").Str("port").U16(1).U16(2).U16(3).U16(4),
                  75));
    std::unique_ptr<CPageSetup> old = Read(v1.Build());
    EXPECT_EQ(old->hAlign, 2);
    EXPECT_EQ(old->vAlign, 0);
    EXPECT_EQ(old->scale, 75);
    EXPECT_EQ(old->fields, (std::array<int, 6>{3, 4, 5, 0, 1, 2}));
    EXPECT_EQ(old->printArea, (gfx::Rect{10, 20, 30, 40}));
    EXPECT_TRUE(old->devMode.empty());
}

TEST(PageSetup, StoredScalesAndBlocksAreChecked) {
    // From these pairs: 0 reads as 1 and 5000 as 1000, while -1, -30 and 80 come back unchanged.
    const std::pair<int16_t, int> scales[] = {{0, 1}, {5000, 1000}, {-1, -1}, {-30, -30}, {80, 80}};
    for (const auto& [stored, expected] : scales) {
        SiteFileBuilder file;
        // Version 2 adds two 32-bit block lengths after the print area, here both zero.
        file.Add(CPageSetup::kClassId, 2, Fields(StreamBody(), stored).U32(0).U32(0));
        EXPECT_EQ(Read(file.Build())->scale, expected) << stored;
    }
    // A block longer than what is left of the body.
    SiteFileBuilder truncated;
    // The first length claims 1000 bytes, but the body ends right after the second length, so Read
    // has to throw CError.
    truncated.Add(CPageSetup::kClassId, 2, Fields(StreamBody(), 100).U32(1000).U32(0));
    EXPECT_THROW(Read(truncated.Build()), CError);
}

TEST(PrintScale, ScaleAndFitBecomeAPrinterMapping) {
    EnsureGuiApplication();
    struct Case {
        const char* what;
        int dpi, scale;
        std::optional<gfx::Rect> area;
        QSize map;
        int viewport, effective;
    };
    // Logical units map at dpi/80 device pixels each at 100 %, so 1000 units become 7500 at 600
    // dpi, and 1875 at 300 dpi and 50 %. Fitting a 2000x1000 area into the 4000x3000 sheet takes
    // min(4000/2000, 3000/1000) = 2 pixels per unit, 2000 per 1000. The effective scale is 2/7.5 =
    // 26.7 %, cut to 26. A 1000x1000 map gives min(4, 3) = 3, so 3000 and 40 %. The map size is
    // ignored while an area is set.
    const Case cases[] = {
        {"100 % at 600 dpi", 600, 100, {}, {}, 7500, 100},
        {"50 % at 300 dpi", 300, 50, {}, {}, 1875, 50},
        {"scale 0 prints at 1 %", 600, 0, {}, {}, 75, 1},
        {"huge scales stop at 1000 %", 600, 5000, {}, {}, 75000, 1000},
        {"fit the print area", 600, -1, gfx::Rect{0, 0, 2000, 1000}, {9, 9}, 2000, 26},
        {"fit the map", 600, -1, {}, {2000, 1000}, 2000, 26},
        {"an empty area fits the map", 600, -1, gfx::Rect{}, {1000, 1000}, 3000, 40},
        {"nothing to fit prints at 100 %", 600, -1, gfx::Rect{}, {0, 0}, 7500, 100},
    };
    for (const Case& c : cases) {
        QImage sheet(100, 100, QImage::Format_RGB32);
        gfx::Dc dc(sheet, c.dpi);
        CPageSetup setup;
        setup.scale = c.scale;
        setup.printArea = c.area;
        EXPECT_EQ(SetPrintScale(setup, c.dpi, {0, 0, 4000, 3000}, c.map, dc), c.effective)
            << c.what;
        EXPECT_EQ(dc.GetMapMode(), gfx::MapMode::Isotropic) << c.what;
        EXPECT_EQ(dc.LpToDp(QSize(1000, 1000)), QSize(c.viewport, c.viewport)) << c.what;
    }
}

TEST(PrintScale, AlignmentsPlaceTheMapOnTheSheet) {
    EnsureGuiApplication();
    const gfx::Rect printable{10, 20, 410, 320};
    // The printable rectangle is 400x300 and the map 100x50. Centring gives 10 + 150 = 160 and 20
    // + 125 = 145, and the far edges give 410 - 100 = 310 and 320 - 50 = 270. Out-of-range codes,
    // 7 and -1, leave that axis at 0 rather than at the printable edge.
    const std::tuple<int, int, QPoint> cases[] = {
        {0, 0, {10, 20}}, {1, 1, {160, 145}}, {2, 2, {310, 270}},
        {7, 1, {0, 145}}, {1, -1, {160, 0}},
    };
    for (const auto& [h, v, origin] : cases) {
        QImage sheet(10, 10, QImage::Format_RGB32);
        gfx::Dc dc(sheet);
        AlignPrintOrigin({0, 0, 100, 50}, printable, dc, h, v);
        EXPECT_EQ(dc.GetViewportOrg(), origin) << h << " " << v;
    }
}

TEST(PrintScale, HeaderAndFooterFields) {
    CPrintInfo info;
    info.curPage = 3;
    info.maxPage = 7;
    info.title = "Shop";
    info.fileName = "/maps/shop.site";
    const std::time_t now = std::time(nullptr);
    // Field codes: 5 page of pages, 1 title, 2 file name, 3 date, 4 date and time. 0 and unknown
    // codes give nothing.
    EXPECT_EQ(FormatHeaderFooterField(info, 5, now), "Page 3 of 7");
    EXPECT_EQ(FormatHeaderFooterField(info, 1, now), "Shop");
    EXPECT_EQ(FormatHeaderFooterField(info, 2, now), "/maps/shop.site");
    EXPECT_EQ(FormatHeaderFooterField(info, 0, now), "");
    EXPECT_EQ(FormatHeaderFooterField(info, 42, now), "");
    // "10 Dec 2026" and "10 Dec 2026, 23:59", as the locale names the month.
    const std::string date = FormatHeaderFooterField(info, 3, now);
    const std::string dateTime = FormatHeaderFooterField(info, 4, now);
    // Month names depend on the locale, so only the shape is checked: two characters before the
    // first space. The time part adds exactly seven characters, ", " plus hours, a colon and
    // minutes.
    EXPECT_GE(date.size(), 10u);
    EXPECT_EQ(date[2], ' ');
    EXPECT_EQ(dateTime.substr(0, date.size()), date);
    EXPECT_EQ(dateTime.size(), date.size() + 7);
    EXPECT_EQ(dateTime.substr(date.size(), 2), ", ");
    EXPECT_EQ(dateTime[dateTime.size() - 3], ':');
}

} // namespace
