// The print loop on a recording target: sheets, header and footer, the
// page range, the busy state and the status bar, for a drawn, a text and
// an XSL map.
#include "dialogs/PrintLoop.h"

#include "dialogs/MapPrintView.h"
#include "foundation/AppHost.h"
#include "foundation/Prefs.h"
#include "foundation/Progress.h"
#include "maps/GridMap.h"
#include "maps/GridMapStyle.h"
#include "maps/MapFactories.h"
#include "maps/MapSaveFlags.h"
#include "maps/MapStyleId.h"
#include "maps/PrintInfo.h"
#include "maps/TocMap.h"
#include "maps/TocMapStyle.h"
#include "shell/OffscreenWebView.h"
#include "support/DrawnMapFixture.h"
#include "support/RecordingAppHost.h"
#include "support/RecordingPrintTarget.h"
#include "support/XslMapWorld.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Letter paper less a quarter inch all round, at 300 dots per inch.
constexpr int kDpi = 300;
// 8.5 by 11 inches less a quarter inch on each side is 8 by 10.5 inches, which is 2400 by 3150
// dots at 300 dpi.
const QSize kSheet(2400, 3150);
// A fixed time for options.clock, so every run prints the same header and footer.
constexpr std::time_t kNoon = 1'700'000'000;

// The bands use a 10-point font, which is dpi * 10 / 72 pixels: 41 at 300 dpi after integer
// division.
QFontMetrics HeaderMetrics(int dpi) {
    QFont font("Arial");
    font.setPixelSize(dpi * 10 / 72);
    return QFontMetrics(font);
}

// A line of the bands is the font's height and its leading, when positive:
// fonts such as the one Arial resolves to here have a negative leading.
int LineHeight(const QFontMetrics& metrics) {
    return metrics.height() + std::max(0, metrics.leading());
}

// Returns the first recorded text equal to text, or null when none is.
const RecordingPrintTarget::Text* FindText(const std::vector<RecordingPrintTarget::Text>& texts,
                                           const QString& text) {
    for (const auto& t : texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

// The smallest rectangle inside rect that holds every pixel that is not white.
QRect InkBounds(const QImage& image, const QRect& rect) {
    // A default QRect is empty and grows with each united pixel, so an all-white area gives an
    // empty result. The alpha byte is masked off before comparing with white.
    QRect bounds;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

class PrintLoopTest : public DrawnMapFixture {
protected:
    void SetUp() override {
        DrawnMapFixture::SetUp();
        g_appState = kAppIdle;
    }
    void TearDown() override { g_appState = m_state; }

    // Runs the job of map (all pages, or from..to) and keeps the sheets.
    bool Print(CSiteMap& map, RecordingPrintTarget& target, int from = 0, int to = 0,
               bool preview = false) {
        // from and to replace the page range PrepareJob chose. The fixed clock and the pageDone
        // callback record which pages the loop reported.
        info = CMapPrintView::PrepareJob(map, preview, "Our Site", "/maps/our.site");
        info.fromPage = from;
        info.toPage = to;
        PrintLoopOptions options;
        options.clock = [] { return kNoon; };
        options.pageDone = [this](int page, int, int) { printed.push_back(page); };
        const bool done = RunPrintLoop(map, target, info, options);
        target.Finish();
        return done;
    }

    // Only a has a sub-map drawn on a sheet of its own, so this map prints two sheets.
    std::unique_ptr<CGridMap> GridWithSubMaps() {
        Links("home", {"a", "b"});
        Links("a", {"c"});
        Links("c", {"e"});
        return NewMap<CGridMap>(NewStyle<CGridMapStyle>());
    }
    // Toc(n) adds n links from home, so the map has n + 1 lines.
    std::unique_ptr<CTocMap> Toc(int pages) {
        for (int i = 0; i < pages; ++i)
            Links("home", {"p" + std::to_string(i)});
        auto style = NewStyle<CTocMapStyle>();
        style->titleStyle = 4; // labels are the pages' addresses
        return NewMap<CTocMap>(std::move(style));
    }

    RecordingAppHost host;
    CPrintInfo info;
    std::vector<int> printed;

private:
    int m_state = g_appState;
};

} // namespace

TEST_F(PrintLoopTest, ADrawnMapPrintsEachSubMapOnASheetBetweenHeaderAndFooter) {
    auto map = GridWithSubMaps();
    RecordingPrintTarget target(kDpi, kSheet);
    ASSERT_TRUE(Print(*map, target));
    ASSERT_EQ(target.PageCount(), 2) << "the map and a's sub-map";
    EXPECT_EQ(printed, (std::vector<int>{1, 2}));

    // One band line at 300 dpi, measured the same way the loop's layout is checked.
    const int line = LineHeight(HeaderMetrics(kDpi));
    // The bottom loses the header's height twice.
    EXPECT_EQ(info.drawRect, (gfx::Rect{0, 2 * line, kSheet.width(), kSheet.height() - 4 * line}));
    for (int page = 0; page < 2; ++page) {
        const QImage sheet = target.Image(page);
        // The checked area stops two lines short of drawRect's bottom, clear of the footer.
        EXPECT_TRUE(HasInk(sheet, QRect(0, 2 * line, kSheet.width(), kSheet.height() - 6 * line)))
            << "the map on sheet " << page + 1;
        // The header's rule under its texts, across the sheet.
        const int rule = 3 * line / 2 + 12;
        EXPECT_TRUE(HasInk(sheet, QRect(0, rule, 1, 1)));
        EXPECT_TRUE(HasInk(sheet, QRect(kSheet.width() - 1, rule, 1, 1)));
        const auto texts = target.Texts(page);
        EXPECT_TRUE(FindText(texts, "Our Site"));
        EXPECT_TRUE(FindText(texts, "/maps/our.site"));
        EXPECT_TRUE(FindText(texts, QString("Page %1 of 2").arg(page + 1)));
    }
    // Printing says so in the status bar, and ends idle with "Done".
    const auto statuses = host.Statuses();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), std::make_pair(int(kPaneMessage), std::string("Printing....")));
    EXPECT_EQ(g_appState, kAppIdle);
    // The bar fills with the last sheet, and is cleared at the end.
    std::vector<int> positions;
    for (const auto& [position, page] : host.Progress())
        positions.push_back(position);
    // With two sheets the bar reaches 50 after the first and 100 after the second. The last report
    // returns it to 0.
    EXPECT_NE(std::find(positions.begin(), positions.end(), 50), positions.end());
    EXPECT_NE(std::find(positions.begin(), positions.end(), 100), positions.end());
    EXPECT_EQ(positions.back(), 0);
}

// Each built-in style is printed and previewed at 150 and 300 dpi. Every sheet must carry the map
// and its page number, and the map's ink on the first sheet, measured in inches, must agree across
// the two resolutions.
TEST_F(PrintLoopTest, EveryBuiltInStylePrintsAndPreviewsItsMapOnEachSheet) {
    Links("home", {"a", "b", "d"});
    Links("a", {"c", "f"});
    Links("c", {"e"});
    BuildTree();
    for (const int styleId :
         {kStyleNetMap, kStyleGridMap, kStyleIsoMap, kStyleTocMap, kStyleCloudMap, kStyleTreeMap,
          kStyleSimMap, kStyleTableMap, kStyleMcfMap}) {
        std::unique_ptr<CMapStyle> style = CreateMapStyle(styleId);
        style->SetTemplatePath(templatePath);
        style->titleStyle = 4; // labels are the pages' addresses
        std::unique_ptr<CSiteMap> map = CreateSiteMap(std::move(style));
        map->Create();
        // The same sheet at two resolutions: the map covers the same part
        // of the paper on both.
        QRectF inkInches[2];
        for (const int dpi : {kDpi / 2, kDpi}) {
            for (const bool preview : {false, true}) {
                SCOPED_TRACE(testing::Message() << "style " << styleId << " at " << dpi << " dpi"
                                                << (preview ? " preview" : ""));
                printed.clear();
                // At 150 dpi the sheet is 1200 by 1575 dots, the same paper at half the dots.
                const QSize sheet = kSheet * dpi / kDpi;
                RecordingPrintTarget target(dpi, sheet);
                ASSERT_TRUE(Print(*map, target, 0, 0, preview));
                ASSERT_GE(target.PageCount(), 1);
                EXPECT_EQ(target.PageCount(), info.maxPage);
                EXPECT_EQ(int(printed.size()), info.maxPage);
                const int line = LineHeight(HeaderMetrics(dpi));
                const QRect area(0, 2 * line, sheet.width(), sheet.height() - 6 * line);
                for (int page = 0; page < target.PageCount(); ++page) {
                    EXPECT_TRUE(HasInk(target.Image(page), area))
                        << "the map on sheet " << page + 1;
                    EXPECT_TRUE(FindText(target.Texts(page),
                                         QString("Page %1 of %2").arg(page + 1).arg(info.maxPage)));
                }
                const QRect ink = InkBounds(target.Image(0), area);
                // The index is 0 at 150 dpi and 1 at 300 dpi. The preview run comes after the
                // print run at the same resolution and overwrites it, so the comparison uses the
                // preview sheets.
                inkInches[dpi == kDpi] =
                    QRectF(ink.x() / double(dpi), ink.y() / double(dpi), ink.width() / double(dpi),
                           ink.height() / double(dpi));
                EXPECT_EQ(g_appState, kAppIdle);
            }
        }
        SCOPED_TRACE(testing::Message() << "style " << styleId);
        // The allowed difference is 10 percent of the 300 dpi size plus 0.05 inch.
        EXPECT_NEAR(inkInches[1].width(), inkInches[0].width(), 0.1 * inkInches[1].width() + 0.05);
        EXPECT_NEAR(inkInches[1].height(), inkInches[0].height(),
                    0.1 * inkInches[1].height() + 0.05);
    }
}

// The title begins 12 dots from the left, with its baseline 12 dots plus the font's ascent from
// the top. The page number ends 12 dots from the right. The path's baseline sits one line plus 12
// dots above the bottom, plus the ascent. All of this holds at 72, 300 and 600 dpi.
TEST_F(PrintLoopTest, HeaderAndFooterTextsStandTwelveDotsFromTheEdgesAtEveryResolution) {
    auto map = NewMap<CGridMap>(NewStyle<CGridMapStyle>());
    for (const int dpi : {72, 300, 600}) {
        const QSize sheet(dpi * 8, dpi * 10);
        RecordingPrintTarget target(dpi, sheet);
        ASSERT_TRUE(Print(*map, target));
        const QFontMetrics metrics = HeaderMetrics(dpi);
        const auto texts = target.Texts(0);
        const auto* title = FindText(texts, "Our Site");
        const auto* page = FindText(texts, "Page 1 of 1");
        const auto* path = FindText(texts, "/maps/our.site");
        ASSERT_TRUE(title && page && path) << dpi;
        EXPECT_EQ(title->baseline.x(), 12) << dpi;
        EXPECT_NEAR(title->baseline.y(), 12 + metrics.ascent(), 1) << dpi;
        EXPECT_NEAR(page->baseline.x() + metrics.horizontalAdvance("Page 1 of 1"),
                    sheet.width() - 12, 2)
            << dpi;
        EXPECT_NEAR(path->baseline.y(),
                    sheet.height() - LineHeight(metrics) - 12 + metrics.ascent(), 1)
            << dpi;
    }
}

// With every field set to none there are no bands: drawRect is the whole sheet and no text is
// drawn. The blank top 20 rows show that no rule is drawn either.
TEST_F(PrintLoopTest, FieldsSetToNoneLeaveTheMapTheWholeSheet) {
    auto map = NewMap<CGridMap>(NewStyle<CGridMapStyle>());
    map->GetPageSetup().fields.fill(CPageSetup::kFieldNone);
    RecordingPrintTarget target(kDpi, kSheet);
    ASSERT_TRUE(Print(*map, target));
    EXPECT_EQ(info.drawRect, (gfx::Rect{0, 0, kSheet.width(), kSheet.height()}));
    EXPECT_TRUE(target.Texts(0).empty());
    // Fit to page: the map reaches the sheet's sides, with no rule above it.
    const QImage sheet = target.Image(0);
    EXPECT_TRUE(HasInk(sheet, QRect(0, 0, kSheet.width(), kSheet.height())));
    EXPECT_FALSE(HasInk(sheet, QRect(0, 0, kSheet.width(), 20)));
}

TEST_F(PrintLoopTest, ATextMapPrintsTheRangeAskedClampedAndCountedToItsLastPage) {
    // 249 links plus home make 250 lines. The page count is the ceiling of 250 over the lines per
    // page.
    auto map = Toc(249);
    RecordingPrintTarget all(kDpi, kSheet);
    ASSERT_TRUE(Print(*map, all));
    const int pages = info.maxPage;
    ASSERT_GE(pages, 4) << "250 lines";
    EXPECT_EQ(all.PageCount(), pages);
    EXPECT_EQ(pages, (250 + map->GetLinesPerPage() - 1) / map->GetLinesPerPage());
    EXPECT_TRUE(FindText(all.Texts(0), "http://map.test/"));
    EXPECT_TRUE(FindText(all.Texts(pages - 1), "http://map.test/p248.htm"))
        << "the last line on the last sheet";

    printed.clear();
    RecordingPrintTarget two(kDpi, kSheet);
    // Printing pages 2 to 3 reports just those pages, and the count in "Page n of 3" stops at the
    // last page asked for.
    ASSERT_TRUE(Print(*map, two, 2, 3));
    EXPECT_EQ(printed, (std::vector<int>{2, 3}));
    ASSERT_EQ(two.PageCount(), 2);
    EXPECT_TRUE(FindText(two.Texts(0), "Page 2 of 3"));
    EXPECT_TRUE(FindText(two.Texts(1), "Page 3 of 3"));

    printed.clear();
    RecordingPrintTarget beyond(kDpi, kSheet);
    // A range end of 9999 is clamped to the last page, so the loop reports pages - 1 and pages,
    // and the total reads pages.
    ASSERT_TRUE(Print(*map, beyond, pages - 1, 9999));
    EXPECT_EQ(printed, (std::vector<int>{pages - 1, pages}));
    EXPECT_TRUE(FindText(beyond.Texts(1), QString("Page %1 of %1").arg(pages)));
}

TEST_F(PrintLoopTest, APreviewLeavesTheStatusBarAlone) {
    // Eleven lines fit on one sheet.
    auto map = Toc(10);
    RecordingPrintTarget target(kDpi, kSheet);
    ASSERT_TRUE(Print(*map, target, 0, 0, true));
    EXPECT_EQ(target.PageCount(), 1);
    for (const auto& [pane, text] : host.Statuses())
        EXPECT_NE(pane, int(kPaneMessage)) << text;
    EXPECT_EQ(g_appState, kAppIdle);
}

TEST_F(PrintLoopTest, AJobIsRefusedWhenBusyOrWhenTheSheetHasNoRoomForTheMap) {
    auto map = Toc(10);
    // While a crawl runs, the job is refused before anything is printed.
    g_appState = kAppCrawling;
    RecordingPrintTarget crawling(kDpi, kSheet);
    EXPECT_FALSE(Print(*map, crawling));
    EXPECT_EQ(g_appState, kAppCrawling) << "the crawl's state is left as it was";
    EXPECT_TRUE(printed.empty());

    // A label an inch high: header and footer take it all.
    g_appState = kAppIdle;
    // On a sheet 3 inches by 1 inch, the header and footer leave no room for the map. The job is
    // refused with one box that says so.
    RecordingPrintTarget label(kDpi, QSize(kDpi * 3, kDpi));
    EXPECT_FALSE(Print(*map, label));
    EXPECT_TRUE(printed.empty());
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_NE(host.Boxes()[0].text.find("too small"), std::string::npos);
    EXPECT_EQ(g_appState, kAppIdle);
}

namespace {

// The constructor body sets the state to idle only after m_state has captured the earlier value,
// and the destructor restores it. PageTimeout is set to 30000 for the rendering of the XSL page.
class XslPrintTest : public ::testing::Test, public XslMapWorld {
protected:
    XslPrintTest() {
        world.prefs.PageTimeout = 30000;
        g_appState = kAppIdle;
    }
    ~XslPrintTest() override { g_appState = m_state; }

    RecordingAppHost host;
    COffscreenViewMaker maker;
    CGlobalInstall<IOffscreenViewMaker> installMaker{g_offscreenViewMaker, maker};

private:
    int m_state = g_appState;
};

} // namespace

TEST_F(XslPrintTest, AnXslMapPrintsTilesOfItsRenderedPage) {
    SetTemplates({"A.xsl"});
    std::unique_ptr<CSiteMap> map = NewMap(kStyleFirstXsl);
    // The map is saved to a site file with its pages and pictures before its HTML is asked for.
    map->Save(world.dir.File("xsl.site"), kSavePages | kSavePictures, 0);
    std::string html;
    ASSERT_TRUE(map->GetHtml(html));
    EXPECT_NE(html.find("cols=4"), std::string::npos) << html;

    // Printed and previewed alike, tile by tile.
    for (const bool preview : {false, true}) {
        RecordingPrintTarget target(kDpi, kSheet);
        CPrintInfo info = CMapPrintView::PrepareJob(*map, preview, "XSL", "");
        ASSERT_TRUE(RunPrintLoop(*map, target, info));
        target.Finish();
        ASSERT_GE(target.PageCount(), 1);
        EXPECT_EQ(target.PageCount(), info.maxPage);
        // The band skips 200 dots at the top and at the bottom, where the header and footer lie.
        EXPECT_TRUE(HasInk(target.Image(0), QRect(0, 200, kSheet.width(), kSheet.height() - 400)))
            << "the rendered page on the first sheet" << (preview ? " of the preview" : "");
    }
}
