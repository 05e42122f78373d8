// The Map Style dialog as the user drives it, offscreen: OK and Cancel from
// the window's command, the days check, the controls an XSL style leaves,
// and the net pane's user colours.
#include "dialogs/FrameDialogCommands.h"
#include "dialogs/NetSheet.h"
#include "dialogs/SliderSheets.h"
#include "dialogs/StyleDialog.h"
#include "dialogs/WhatsNewCombo.h"
#include "dialogs/XslSheet.h"
#include "foundation/Prefs.h"
#include "maps/MapKinds.h"
#include "maps/NetMapStyle.h"
#include "maps/RegisterPersistentClasses.h"
#include "maps/SiteMap.h"
#include "maps/XmlMapStyle.h"
#include "shell/CurrentDocumentMaps.h"
#include "shell/MapDoc.h"
#include "support/WhenModal.h"
#include "support/XslMapWorld.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Whether the picture holds anything but the window colour.
bool HasDrawing(const QImage& image) {
    // The 0xFFFFFF mask drops the alpha byte of each QRgb, so only pure white pixels count as
    // empty whatever their alpha. The scan returns at the first other pixel, and an image with no
    // rows returns false.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return true;
    return false;
}

// Each test gets an XslMapWorld holding two templates and the map kinds registered globally, then
// makes its own map current with MakeCurrent.
class StyleDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        CMapKinds kinds;
        RegisterMapKinds(kinds);
        // Every registered kind goes into g_mapKinds except the one whose styleId is
        // kStyleFirstXsl.
        for (const MapKind& kind : kinds.Kinds())
            if (kind.styleId != kStyleFirstXsl)
                g_mapKinds.Add(kind);
        // These two templates appear in the style combo by base name, as "A" and "B", after the
        // other kinds.
        xsl.SetTemplates({"A.xsl", "B.xsl"});
        // The built-in template every drawn map is written into.
        xsl.root.dir.Write("Templates/Template.htm",
                           "<html><body><!--ZELVARO MAP--></body></html>");
        xsl.world.model.web.LoadBitmaps();
    }

    // A map of the style made current.
    CSiteMap* MakeCurrent(std::unique_ptr<CMapStyle> style) {
        std::unique_ptr<CSiteMap> map = CreateSiteMap(std::move(style));
        map->Create();
        // The raw pointer is taken before the move because the unique_ptr is empty afterwards. It
        // stays valid only while the current map owns the object, and a later OK that swaps the
        // map would leave it dangling.
        CSiteMap* made = map.get();
        SetCurrentSiteMap(std::move(map));
        return made;
    }

    XslMapWorld xsl;
    // host refers into xsl, so it must stay declared after xsl: members are built in declaration
    // order.
    RecordingAppHost& host = xsl.world.model.host;
};

TEST_F(StyleDialogTest, TheStyleCommandEndsWithOkOrCancel) {
    CSiteMap* grid = MakeCurrent(CreateMapStyle(kStyleGridMap));
    CCurrentDocumentMaps maps;
    CMapDoc doc(maps, nullptr);
    CFrameDialogCommands commands;

    bool drawn = false;
    int sheetKind = -1;
    // WhenModal must be set up before the command runs, because MapStyle blocks in the modal loop.
    // The callback is what drives the dialog from inside that loop.
    WhenModal([&](QDialog& dialog) {
        auto& style = dynamic_cast<CStyleDialog&>(dialog);
        drawn = HasDrawing(style.GetPreviewImage());
        // setCurrentIndex does not emit activated, which Qt sends only for a user's pick. The next
        // line emits it by hand so the dialog follows the same path a click takes.
        style.GetStyleCombo()->setCurrentIndex(style.GetStyleCombo()->findText("Page Cloud"));
        emit style.GetStyleCombo()->activated(style.GetStyleCombo()->currentIndex());
        // This records kStyleCloudMap only if choosing "Page Cloud" swapped the pane for a
        // CCloudSheet; otherwise it stays -1.
        sheetKind = dynamic_cast<CCloudSheet*>(style.GetSheet()) ? kStyleCloudMap : -1;
        dialog.reject();
    });
    commands.MapStyle(doc, nullptr);
    EXPECT_TRUE(drawn) << "the preview shows the map";
    EXPECT_EQ(sheetKind, kStyleCloudMap);
    // After Cancel, the same map object is still current with its grid style, and the document is
    // not marked changed.
    EXPECT_EQ(g_theSiteMap.Get(), grid);
    EXPECT_EQ(grid->GetStyle()->GetStyleId(), kStyleGridMap);
    EXPECT_FALSE(doc.IsModified());

    WhenModal([&](QDialog& dialog) {
        auto& style = dynamic_cast<CStyleDialog&>(dialog);
        style.GetStyleCombo()->setCurrentIndex(style.GetStyleCombo()->findText("Skyscrapers"));
        emit style.GetStyleCombo()->activated(style.GetStyleCombo()->currentIndex());
        dialog.accept();
    });
    commands.MapStyle(doc, nullptr);
    // This is an ASSERT because the lines below dereference the current map.
    ASSERT_NE(g_theSiteMap.Get(), nullptr);
    EXPECT_EQ(g_theSiteMap->GetStyle()->GetStyleId(), kStyleSimMap);
    // OK also stores the chosen style id as the default in the prefs.
    EXPECT_EQ(g_thePrefs->DefaultStyle, kStyleSimMap);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(StyleDialogTest, DaysOutsideAYearKeepTheDialogOpen) {
    CSiteMap* grid = MakeCurrent(CreateMapStyle(kStyleGridMap));
    const int days = g_thePrefs->NewPageDays;
    CStyleDialog dialog(*grid, nullptr);
    EXPECT_EQ(dialog.GetDaysEdit()->text(), QString::number(days));
    // "0" and "366" lie just outside 1..365. Each refused accept shows one message box and leaves
    // the dialog unaccepted, which is why two boxes are expected.
    for (const char* text : {"0", "366"}) {
        dialog.GetDaysEdit()->setText(text);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << text;
    }
    ASSERT_EQ(host.Boxes().size(), 2u);
    EXPECT_EQ(host.Boxes()[1].text, "Please enter an integer between 1 and 365.");
    // Refused tries leave the stored day count untouched. Only the accepted "30" below reaches the
    // prefs.
    EXPECT_EQ(g_thePrefs->NewPageDays, days);
    dialog.GetDaysEdit()->setText("30");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(g_thePrefs->NewPageDays, 30);
}

TEST_F(StyleDialogTest, AnXslStyleLeavesOnlyItsParameters) {
    CSiteMap* grid = MakeCurrent(CreateMapStyle(kStyleGridMap));
    CStyleDialog dialog(*grid, nullptr);
    // Nine entries: the two templates sit at indexes 7 and 8, after seven others.
    ASSERT_EQ(dialog.GetStyleCombo()->count(), 9);
    EXPECT_EQ(dialog.GetStyleCombo()->itemText(7), "A") << "a template by its base name";
    // The item data is the style id the model takes on, as the check after choosing index 8 shows.
    EXPECT_EQ(dialog.GetStyleCombo()->itemData(8).toInt(), 101);
    EXPECT_TRUE(dialog.GetFontButton()->isEnabled());
    EXPECT_TRUE(dialog.GetWhatsNewCombo()->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.GetDaysEdit()->isVisibleTo(&dialog));

    dialog.GetStyleCombo()->setCurrentIndex(8);
    emit dialog.GetStyleCombo()->activated(8);
    EXPECT_EQ(dialog.GetModel().GetStyleId(), 101);
    // With an XSL style chosen, the font, template and errors controls are disabled. The
    // what's-new combo and days edit are hidden, not merely disabled.
    EXPECT_FALSE(dialog.GetFontButton()->isEnabled());
    EXPECT_FALSE(dialog.GetTemplateButton()->isEnabled());
    EXPECT_FALSE(dialog.GetErrorsCombo()->isEnabled());
    EXPECT_FALSE(dialog.GetWhatsNewCombo()->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.GetDaysEdit()->isVisibleTo(&dialog));

    auto* sheet = dynamic_cast<CXslSheet*>(dialog.GetSheet());
    ASSERT_NE(sheet, nullptr);
    const CXslSheet::Row& cols = sheet->GetRow(0);
    EXPECT_FALSE(cols.slider->isHidden());
    EXPECT_TRUE(cols.check->isHidden());
    EXPECT_EQ(cols.label->text(), "Columns:");
    EXPECT_EQ(cols.slider->minimum(), 1);
    EXPECT_EQ(cols.slider->maximum(), 9);
    EXPECT_EQ(cols.slider->value(), 4);
    const CXslSheet::Row& urls = sheet->GetRow(1);
    EXPECT_TRUE(urls.slider->isHidden());
    EXPECT_FALSE(urls.check->isHidden());
    EXPECT_FALSE(urls.check->isChecked()) << "a check box without a range is kept at 0";
    // The remaining rows up to kXslPaneParams have no declared parameter, so both of their
    // controls stay hidden.
    for (int n = 2; n < kXslPaneParams; ++n)
        EXPECT_TRUE(sheet->GetRow(n).slider->isHidden() && sheet->GetRow(n).check->isHidden()) << n;

    // Moving the slider and clicking the box write straight into the model's style parameters. The
    // slider sets 7, and the click takes the box from 0 to 1.
    cols.slider->setValue(7);
    urls.check->click();
    const auto& params = static_cast<const CXmlMapStyle&>(dialog.GetModel().GetStyle()).Params();
    EXPECT_EQ(params[0].value, 7);
    EXPECT_EQ(params[1].value, 1);
    dialog.reject();
    // Rejecting after the XSL edits still leaves the grid map current.
    EXPECT_EQ(g_theSiteMap.Get(), grid);
}

// A row set to a colour of the user's shows "Custom..." when the dialog
// opens again; a colour dialog cancelled leaves the row as it was.
TEST_F(StyleDialogTest, AUserButtonColourShowsAsCustom) {
    // Row 1 scheme 3 is the built-in the large row's combo names "Blue".
    auto style = std::make_unique<CNetMapStyle>();
    style->colorRow1 = 3;
    CSiteMap* net = MakeCurrent(std::move(style));
    // This reads the current map's style afresh on each call, so every check sees whichever map is
    // current at that moment.
    const auto netStyle = [] { return static_cast<const CNetMapStyle*>(g_theSiteMap->GetStyle()); };
    {
        CStyleDialog dialog(*net, nullptr);
        auto* sheet = dynamic_cast<CNetSheet*>(dialog.GetSheet());
        ASSERT_NE(sheet, nullptr);
        QComboBox* large = sheet->GetColorCombo(CNetSheet::kLargeRow);
        EXPECT_EQ(large->currentText(), "Blue");

        // A cancelled colour dialog puts the combo back on "Blue" and leaves colorRow1 at 3.
        WhenModal([](QDialog& colors) { colors.reject(); });
        large->setCurrentIndex(kNetCustomItem);
        emit large->activated(kNetCustomItem);
        EXPECT_EQ(large->currentText(), "Blue");
        EXPECT_EQ(netStyle()->colorRow1, 3);

        WhenModal([](QDialog& colors) {
            static_cast<QColorDialog&>(colors).setCurrentColor(QColor(10, 240, 30));
            colors.accept();
        });
        large->setCurrentIndex(kNetCustomItem);
        emit large->activated(kNetCustomItem);
        // The picked colour becomes user scheme 7. Its light bevel is the face plus 51 per
        // channel, capped: 10→61, 240→255, 30→81.
        EXPECT_EQ(netStyle()->colorRow1, 7);
        EXPECT_EQ(CNetMapStyle::GetColorScheme(7).light, (gfx::Rgb{61, 255, 81}));
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The first dialog was destroyed at the closing brace, so this is a fresh dialog reading the
    // stored row. Scheme 7 maps to kNetCustomItem and shows as "Custom...", while the column row
    // keeps its built-in "Red".
    CStyleDialog again(*g_theSiteMap.Get(), nullptr);
    auto* sheet = dynamic_cast<CNetSheet*>(again.GetSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetColorCombo(CNetSheet::kLargeRow)->currentText(), "Custom...");
    EXPECT_EQ(sheet->GetColorCombo(CNetSheet::kColumnRow)->currentText(), "Red");
    again.reject();
}

} // namespace
