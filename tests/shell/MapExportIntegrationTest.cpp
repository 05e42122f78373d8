// Exports of a crawled map through the program's own templates: the output
// is written, and whether the transform succeeds or fails nothing else is
// left behind.
#include "foundation/Error.h"
#include "harness/TempDir.h"
#include "maps/MapFactories.h"
#include "maps/MapStyleId.h"
#include "maps/SiteMap.h"
#include "maps/SiteMaps.h"
#include "shell/MapExport.h"
#include "support/ProgramWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Stylesheets come from the program's data tree under Exports/Maps; the tests hand this same
// folder to ExportMap as its template folder.
const std::string kTemplates = std::string(ZELVARO_DATA_ROOT) + "/Exports/Maps/";

bool IsEmptyFolder(const fs::path& folder) { return fs::is_empty(folder); }

// Crawls a fixture site written to disk through a file address into a site file, which leaves the
// global site map set for export. The run folder is the working folder given to every export, and
// each test expects it empty afterwards. ok is false if the site file failed or no map exists, and
// every test stops on it.
struct ExportWorld {
    ExportWorld() {
        // The run folder is made up front because fs::is_empty throws on a path that does not
        // exist.
        fs::create_directories(temp.Path() / "run");
        const std::string start = WriteFixtureSite(home.Path() / "site");
        ok = world.MakeSiteFile("file://" + start, home.File("a.site")) && g_theSiteMap;
    }
    std::string RunFolder() const { return temp.File("run"); }

    TempDir home;
    TempDir temp;
    TempDir out;
    // world is declared after home, so home's folder already exists when it is passed in.
    ProgramWorld world{home.Path()};
    bool ok = false;
};

TEST(MapExportIntegrationTest, TheCsvReportHasOneLinePerPage) {
    ExportWorld w;
    ASSERT_TRUE(w.ok);
    const std::string dest = w.out.File("report.csv");
    XslExport(*g_theSiteMap, dest, kTemplates + "Report.csv.xsl", w.RunFolder());
    const std::string csv = ReadFileBytes(dest);
    EXPECT_TRUE(csv.starts_with("\"Address\",\"Title\",\"Status\"")) << csv;
    // One header line plus one line for each of the fixture's three pages, as the count of 1 + 3
    // newlines shows.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 3) << csv;
    EXPECT_NE(csv.find("a.htm\""), std::string::npos) << csv;
    EXPECT_TRUE(IsEmptyFolder(w.RunFolder()));
}

TEST(MapExportIntegrationTest, TheSitemapIsAUrlSet) {
    ExportWorld w;
    ASSERT_TRUE(w.ok);
    const std::string dest = w.out.File("sitemap.xml");
    // Going by the urlset check, index kExportFirstTemplate + 1 selects the second name in the
    // list, the sitemap, not the report.
    ExportMap(*g_theSiteMap, dest, kExportFirstTemplate + 1, {"Report.csv.xsl", "Sitemap.xml.xsl"},
              kTemplates, w.RunFolder());
    const std::string xml = ReadFileBytes(dest);
    EXPECT_NE(xml.find("<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\""),
              std::string::npos)
        << xml;
    EXPECT_TRUE(IsEmptyFolder(w.RunFolder()));
}

TEST(MapExportIntegrationTest, AFailedExportLeavesNoFileBehind) {
    ExportWorld w;
    ASSERT_TRUE(w.ok);
    // The only template ends the transform with a terminating message, so the export fails after
    // the transform has begun.
    const std::string broken = w.out.Write(
        "Broken.txt.xsl",
        "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
        "<xsl:template match='/'><xsl:message terminate='yes'>no</xsl:message>"
        "</xsl:template></xsl:stylesheet>");
    const std::string dest = w.out.File("out.txt");
    // The failure surfaces as a CError, and neither the destination nor anything in the run folder
    // is left.
    EXPECT_THROW(XslExport(*g_theSiteMap, dest, broken, w.RunFolder()), CError);
    EXPECT_FALSE(fs::exists(dest));
    EXPECT_TRUE(IsEmptyFolder(w.RunFolder()));
    // A format beyond the list is refused before anything is written.
    EXPECT_THROW(ExportMap(*g_theSiteMap, dest, kExportFirstTemplate + 1, {"Broken.txt.xsl"},
                           w.out.File(""), w.RunFolder()),
                 CError);
    // Only Broken.txt.xsl, written above, is in the out folder; the refused export made no
    // out.txt.
    EXPECT_EQ(std::distance(fs::directory_iterator(w.out.Path()), fs::directory_iterator()), 1);
}

TEST(MapExportIntegrationTest, APictureComesOnlyFromADrawnMap) {
    ExportWorld w;
    ASSERT_TRUE(w.ok);
    CSiteMap& drawn = *g_theSiteMap;
    // The crawled map's style can draw a picture, so both the image and an HTML page holding an
    // img tag are written.
    ASSERT_TRUE(drawn.CanSaveAsImage());
    ExportMap(drawn, w.out.File("picture.png"), kExportImage, {}, kTemplates, w.RunFolder());
    EXPECT_TRUE(ReadFileBytes(w.out.File("picture.png")).starts_with("\x89PNG\r\n"));
    ExportMap(drawn, w.out.File("pages.htm"), kExportHtml, {}, kTemplates, w.RunFolder());
    EXPECT_NE(ReadFileBytes(w.out.File("pages.htm")).find("<img"), std::string::npos);

    // A fresh table-of-contents map cannot be drawn. Its image export throws a CWarning carrying
    // ERR_STYLE_NOT_IMAGE and writes nothing to its own empty folder; ADD_FAILURE catches a run
    // that does not throw.
    std::unique_ptr<CSiteMap> toc = CreateSiteMap(CreateMapStyle(kStyleTocMap));
    toc->Create();
    const TempDir out;
    try {
        ExportMap(*toc, out.File("toc.png"), kExportImage, {}, kTemplates, w.RunFolder());
        ADD_FAILURE() << "a table of contents gave a picture";
    } catch (const CWarning& warning) {
        EXPECT_EQ(warning.GetCode(), uint32_t(ERR_STYLE_NOT_IMAGE));
    }
    EXPECT_TRUE(IsEmptyFolder(out.Path()));
    EXPECT_TRUE(IsEmptyFolder(w.RunFolder()));
}

} // namespace
