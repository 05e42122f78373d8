// Maps printed to the PDF printer, rendered back by pdftoppm: a sheet for
// every page of the job, each carrying the map.
#include "dialogs/AppPrinter.h"
#include "dialogs/MapPrintView.h"
#include "foundation/AppHost.h"
#include "maps/GridMap.h"
#include "maps/GridMapStyle.h"
#include "maps/TocMap.h"
#include "maps/TocMapStyle.h"
#include "support/DrawnMapFixture.h"
#include "support/RecordingAppHost.h"
#include "support/RecordingPrintTarget.h"

#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// m_state is captured when the fixture is built, before SetUp sets the global state to idle.
// TearDown puts that earlier value back.
class PdfPrintTest : public DrawnMapFixture {
protected:
    void SetUp() override {
        DrawnMapFixture::SetUp();
        g_appState = kAppIdle;
    }
    void TearDown() override { g_appState = m_state; }

    // Prints every page of map to a PDF file and renders it back at 20
    // dots per inch; the sheets, in order.
    std::vector<QImage> PrintAndRender(CSiteMap& map, const std::string& name, int& pages) {
        // The job goes through PrepareJob and RunJob to a high-resolution PDF file. pages is taken
        // from info.maxPage after the job, so callers can compare it with the number of sheets
        // rendered.
        QPrinter printer(QPrinter::HighResolution);
        ApplyPrinterSettings({}, printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = QString::fromStdString(dir.File(name + ".pdf"));
        printer.setOutputFileName(pdf);
        CPrintInfo info = CMapPrintView::PrepareJob(map, false, "Title", "");
        EXPECT_TRUE(CMapPrintView::RunJob(map, printer, info));
        pages = info.maxPage;
        const QString prefix = QString::fromStdString(dir.File(name));
        QProcess render;
        // pdftoppm writes each PDF page as a PNG named after the prefix, so the one-sheet-per-page
        // check depends on it being installed.
        render.start("pdftoppm", {"-r", "20", "-png", pdf, prefix});
        EXPECT_TRUE(render.waitForFinished(60000)) << "pdftoppm (poppler-utils) runs";
        EXPECT_EQ(render.exitCode(), 0);
        std::vector<QImage> sheets;
        // The sheets are the files in the test folder that match name-*.png, read in name order.
        const QStringList files =
            QDir(QString::fromStdString(dir.File("")))
                .entryList({QString::fromStdString(name) + "-*.png"}, QDir::Files, QDir::Name);
        for (const QString& file : files)
            sheets.emplace_back(QString::fromStdString(dir.File(file.toStdString())));
        return sheets;
    }

    RecordingAppHost host;

private:
    int m_state = g_appState;
};

} // namespace

TEST_F(PdfPrintTest, AGridMapPrintsItsMapAndSubMapsToPdf) {
    // home links to a and b, a to c and d, and c to e. The expected result is two pages.
    Links("home", {"a", "b"});
    Links("a", {"c", "d"});
    Links("c", {"e"});
    auto map = NewMap<CGridMap>(NewStyle<CGridMapStyle>());
    int pages = 0;
    const std::vector<QImage> sheets = PrintAndRender(*map, "grid", pages);
    EXPECT_EQ(pages, 2);
    ASSERT_EQ(int(sheets.size()), pages);
    for (const QImage& sheet : sheets) {
        // The middle three quarters skip the top and bottom eighths, where the header and footer
        // lie.
        const QRect middle(0, sheet.height() / 8, sheet.width(), sheet.height() * 3 / 4);
        EXPECT_TRUE(HasInk(sheet, middle)) << "the map between header and footer";
    }
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(PdfPrintTest, ATableOfContentsPrintsItsLinesOnAsManySheetsAsTheyNeed) {
    // Three hundred links plus home make 301 lines.
    for (int i = 0; i < 300; ++i)
        Links("home", {"p" + std::to_string(i)});
    auto style = NewStyle<CTocMapStyle>();
    style->titleStyle = 4; // labels are the pages' addresses
    auto map = NewMap<CTocMap>(std::move(style));
    int pages = 0;
    const std::vector<QImage> sheets = PrintAndRender(*map, "toc", pages);
    ASSERT_GE(pages, 3) << "301 lines";
    ASSERT_EQ(int(sheets.size()), pages);
    // The band checked is the left half, one eighth down, where the first lines fall below the
    // header.
    for (const QImage& sheet : sheets)
        EXPECT_TRUE(
            HasInk(sheet, QRect(0, sheet.height() / 8, sheet.width() / 2, sheet.height() / 8)))
            << "lines near the top of every sheet";
}
