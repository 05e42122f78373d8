// The export dialog's filter, suffixes and path fix, and which files count
// as export templates.
#include "shell/MapExport.h"
#include "foundation/PrefsFolders.h"
#include "harness/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Descriptions and patterns alternate with a bar and the list ends with two bars. HTML and Image
// always come first, with a trailing star in their patterns. Then each template follows in list
// order, named by the part before its first dot, with the next part as its format.
TEST(MapExportTest, TheFilterListsEachTemplateByNameAndFormat) {
    EXPECT_EQ(BuildExportFilter({"Report.csv.xsl", "Sitemap.xml.xsl"}),
              "HTML (*.htm)|*.htm*|Image (*.png)|*.png*|Report (*.csv)|*.csv|"
              "Sitemap (*.xml)|*.xml||");
    EXPECT_EQ(BuildExportFilter({}), "HTML (*.htm)|*.htm*|Image (*.png)|*.png*||");
    // Without a format part the stylesheet's own extension stands in.
    EXPECT_EQ(BuildExportFilter({"Report.xsl", "a.xslt"}),
              "HTML (*.htm)|*.htm*|Image (*.png)|*.png*|Report (*.xsl)|*.xsl|a (*.xslt)|*.xslt||");
}

// Indexes count from 1 in filter order: 1 and 2 are HTML and Image, 3 and 4 the two templates. 5,
// 0 and -1 give no suffix.
TEST(MapExportTest, ANameTypedWithoutExtensionGetsTheChosenFormats) {
    const std::vector<std::string> templates = {"Report.csv.xsl", "Sitemap.xml.xsl"};
    const struct {
        int index;
        const char* suffix;
    } cases[] = {{1, "htm"}, {2, "png"}, {3, "csv"}, {4, "xml"}, {5, ""}, {0, ""}, {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetExportSuffix(c.index, templates), c.suffix) << c.index;
}

// Only a run of dots in the file name directly before its extension becomes one dot. Dots in
// folder names, a ../ part, dots inside the stem and a name of just dots plus extension stay as
// typed.
TEST(MapExportTest, OnlyTheDotsBetweenNameAndExtensionAreMerged) {
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"/home/u/out..htm", "/home/u/out.htm"},      {"/home/u/out...csv", "/home/u/out.csv"},
        {"/home/a..b/out.htm", "/home/a..b/out.htm"}, {"/home/u/../out.htm", "/home/u/../out.htm"},
        {"/home/u/a..b.c.htm", "/home/u/a..b.c.htm"}, {"/home/u/..htm", "/home/u/..htm"},
        {"/home/u/noext", "/home/u/noext"},           {"/home/u.v/noext", "/home/u.v/noext"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixExportPath(c.chosen), c.written) << c.chosen;
}

// Only names ending in .xsl or .xslt count, in any case; backups and near misses are skipped. The
// list is sorted ignoring case, which is why a.xslt comes before Report and UPPER.
TEST(MapExportTest, TemplatesAreOnlyStylesheetFiles) {
    TempDir dir;
    for (const char* name :
         {"Report.csv.xsl", "a.xslt", "UPPER.XSL", "a.xsl.bak", "a.xsl~", "notes.txt", "b.xsltx"})
        dir.Write(name, "<x/>");
    EXPECT_EQ(ListXslFiles(dir.Path().string(), false),
              (std::vector<std::string>{"a.xslt", "Report.csv.xsl", "UPPER.XSL"}));
}

} // namespace
