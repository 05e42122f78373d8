// One offscreen run each of the print preview, the page-setup dialog and
// its position grid.
#include "dialogs/AppPrinter.h"
#include "dialogs/MapPrintView.h"
#include "dialogs/PageSetupDlg.h"
#include "dialogs/PosGrid.h"
#include "dialogs/PrintPreview.h"
#include "foundation/AppHost.h"
#include "foundation/Progress.h"
#include "maps/GridMap.h"
#include "maps/GridMapStyle.h"
#include "maps/TocMap.h"
#include "maps/TocMapStyle.h"
#include "support/DrawnMapFixture.h"
#include "support/RecordingAppHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class PrintDialogsTest : public DrawnMapFixture {
protected:
    void SetUp() override {
        DrawnMapFixture::SetUp();
        g_appState = kAppIdle;
        // The printer writes PDF, so no physical printer is needed.
        ApplyPrinterSettings({}, printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
    }
    void TearDown() override { g_appState = m_state; }

    template <class Widget>
    static Widget* Child(QWidget& parent, const QString& text) {
        for (Widget* widget : parent.findChildren<Widget*>())
            if (widget->text() == text)
                return widget;
        return nullptr;
    }

    RecordingAppHost host;
    QPrinter printer{QPrinter::HighResolution};

private:
    int m_state = g_appState;
};

// Key sends only a key press, with no release, and delivers it synchronously.
void Key(QWidget& widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

} // namespace

TEST_F(PrintDialogsTest, ThePreviewDrawsEveryPageAndPagesThroughThem) {
    for (int i = 0; i < 200; ++i)
        Links("home", {"p" + std::to_string(i)});
    auto style = NewStyle<CTocMapStyle>();
    style->titleStyle = 4; // labels are the pages' addresses
    auto map = NewMap<CTocMap>(std::move(style));
    int jobs = 0, pages = 0;
    CPrintPreview::Actions actions;
    // The preview may call paint more than once. jobs counts the calls, and pages keeps the count
    // from the last one.
    actions.paint = [&](QPrinter& target) {
        CPrintInfo info = CMapPrintView::PrepareJob(*map, true, "Title", "");
        CMapPrintView::RunJob(*map, target, info);
        pages = info.maxPage;
        ++jobs;
    };
    CPrintPreview preview(printer, actions);
    preview.show();
    QApplication::processEvents();
    ASSERT_GE(jobs, 1);
    ASSERT_GE(pages, 2);
    EXPECT_EQ(preview.View().pageCount(), pages);
    EXPECT_EQ(preview.View().currentPage(), 1);
    preview.NextPage();
    EXPECT_EQ(preview.View().currentPage(), 2);
    preview.PrevPage();
    EXPECT_EQ(preview.View().currentPage(), 1);
    // Pane and text come from the recording host. A preview must leave the message pane untouched.
    for (const auto& [pane, text] : host.Statuses())
        EXPECT_NE(pane, int(kPaneMessage)) << text;
    EXPECT_EQ(g_appState, kAppIdle);
}

// The stored alignment, hAlign 0 and vAlign 2, shows as column 0, row 2. Fit to Page disables the
// grid and moves it to the centre, (1, 1). Switching back to a scale keeps the centre.
TEST_F(PrintDialogsTest, FitToPageCentresTheGridAndATextMapOffersNoScale) {
    auto grid = NewMap<CGridMap>(NewStyle<CGridMapStyle>());
    CPageSetup& setup = grid->GetPageSetup();
    setup.scale = 50;
    setup.hAlign = 0;
    setup.vAlign = 2;
    CPageSetupDlg dialog(setup, *grid, ReadPrinterSettings(printer));
    dialog.show();
    QRadioButton* fit = Child<QRadioButton>(dialog, "&Fit to Page");
    QRadioButton* scaled = Child<QRadioButton>(dialog, "&Scale and position:");
    ASSERT_TRUE(fit && scaled);
    EXPECT_TRUE(scaled->isChecked());
    EXPECT_TRUE(dialog.Grid().isEnabled());
    EXPECT_EQ(dialog.Grid().Column(), 0);
    EXPECT_EQ(dialog.Grid().Row(), 2);

    fit->click();
    EXPECT_FALSE(dialog.Grid().isEnabled());
    EXPECT_EQ(dialog.Grid().Column(), 1);
    EXPECT_EQ(dialog.Grid().Row(), 1);
    scaled->click();
    EXPECT_TRUE(dialog.Grid().isEnabled());
    EXPECT_EQ(dialog.Grid().Column(), 1) << "the centre stays until the user moves it";

    // An invalid scale keeps the dialog open with a message; a valid one is stored.
    QLineEdit* scale = dialog.findChild<QLineEdit*>();
    ASSERT_TRUE(scale);
    scale->setText("0");
    // A scale of 0 shows one message and leaves the result Rejected.
    dialog.accept();
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text,
              "Invalid scale value, please enter a number greater than zero.");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    scale->setText("250");
    dialog.accept();
    // The accepted scale lands in the dialog's own copy, not in the setup it was given.
    EXPECT_EQ(dialog.GetPageSetup().scale, 250);
    EXPECT_EQ(setup.scale, 50) << "the map's setup changes only through DoPageSetupDialog";
    dialog.grab(); // the sample draws the map

    auto toc = NewMap<CTocMap>(NewStyle<CTocMapStyle>());
    // A table of contents is a text map: the grid, both radios and the scale box are all disabled.
    CPageSetupDlg text(toc->GetPageSetup(), *toc, ReadPrinterSettings(printer));
    text.show();
    EXPECT_FALSE(text.Grid().isEnabled());
    EXPECT_FALSE(Child<QRadioButton>(text, "&Fit to Page")->isEnabled());
    EXPECT_FALSE(Child<QRadioButton>(text, "&Scale and position:")->isEnabled());
    EXPECT_FALSE(text.findChild<QLineEdit*>()->isEnabled());
    text.grab();
}

TEST_F(PrintDialogsTest, AnOldSiteFileAsksToBeSavedBeforeTheDialogShows) {
    auto grid = NewMap<CGridMap>(NewStyle<CGridMapStyle>());
    CPageSetup& setup = grid->GetPageSetup();
    // Clearing printArea sets up the case checked here: the question to save the site file comes
    // before the dialog.
    setup.printArea.reset();
    const CPageSetup before = setup;
    // The host answers No, so the save callback is never called, the call returns 0 and the setup
    // keeps its devMode and scale.
    host.answer = IDNO;
    bool saved = false;
    EXPECT_EQ(DoPageSetupDialog(
                  setup, *grid, printer, [&] { return saved = true; }, nullptr),
              0);
    EXPECT_FALSE(saved);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_NE(host.Boxes()[0].text.find("save the site file before printing"), std::string::npos);
    EXPECT_EQ(setup.devMode, before.devMode);
    EXPECT_EQ(setup.scale, before.scale);
}

// At 60 by 60 each cell is 20 pixels square. The first SetPosition(0, 0) counts as a change, so
// the grid did not start at (0, 0).
TEST_F(PrintDialogsTest, ThePositionGridMovesByArrowsWithWrapAndByClicks) {
    CPosGrid grid;
    grid.resize(60, 60);
    int changes = 0;
    grid.SetOnChanged([&] { ++changes; });
    grid.SetPosition(0, 0);
    EXPECT_EQ(changes, 1);
    grid.SetPosition(0, 0);
    EXPECT_EQ(changes, 1) << "the same position reports nothing";
    // From (0, 0): Left wraps the column to 2 and Up wraps the row to 2. Right and Down wrap both
    // back to 0, which makes five changes in all.
    Key(grid, Qt::Key_Left);
    EXPECT_EQ(grid.Column(), 2);
    Key(grid, Qt::Key_Up);
    EXPECT_EQ(grid.Row(), 2);
    Key(grid, Qt::Key_Right);
    Key(grid, Qt::Key_Down);
    EXPECT_EQ(grid.Column(), 0);
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_EQ(changes, 5);
    // The click at (45, 25) falls in column 45 / 20 = 2 and row 25 / 20 = 1.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(45, 25), QPointF(45, 25), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &click);
    EXPECT_EQ(grid.Column(), 2);
    EXPECT_EQ(grid.Row(), 1);
    grid.grab();
}
