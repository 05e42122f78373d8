// The Map Style dialog's work on the maps without its widgets: which map is
// current after OK and Cancel, what Cancel puts back, what OK hands over,
// and the panes' mappings of style values.
#include "dialogs/StyleDialogModel.h"
#include "dialogs/StyleSheetModels.h"
#include "foundation/Prefs.h"
#include "maps/GridMapStyle.h"
#include "maps/MapStyleId.h"
#include "maps/NetMapStyle.h"
#include "maps/SiteMap.h"
#include "support/TextMapWorld.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from a current grid map with shared style options and page setup set to
// non-default values. This lets the tests tell which options carry over to a new style and which
// survive OK.
class StyleDialogModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.model.web.LoadBitmaps();
        std::unique_ptr<CMapStyle> style = CreateMapStyle(kStyleGridMap);
        style->SetTemplatePath(world.templatePath);
        style->titleStyle = 2;
        style->mapFontName = "DejaVu Serif";
        style->mapFontPointSize = 11;
        std::unique_ptr<CSiteMap> map = CreateSiteMap(std::move(style));
        map->Create();
        map->GetPageSetup().scale = 50;
        map->GetPageSetup().hAlign = CPageSetup::kAlignEnd;
        current = map.get();
        // The style pointer is kept so later checks can tell the same object from a replacement.
        currentStyle = current->GetStyle();
        SetCurrentSiteMap(std::move(map));
    }

    TextMapWorld world;
    CSiteMap* current = nullptr;
    CMapStyle* currentStyle = nullptr;
};

TEST_F(StyleDialogModelTest, AnotherStyleThenCancelLeavesTheCurrentMapAsItWas) {
    {
        CStyleDialogModel model(*current);
        // When the dialog opens, the preview is the current map itself, flagged as a preview map
        // until the model closes.
        EXPECT_TRUE(model.IsPreviewCurrent());
        EXPECT_TRUE(current->IsPreviewMap()) << "layouts may stop early while previewed";
        // Choosing another style builds a separate preview map. The current map stays untouched
        // from here on.
        model.ChooseStyle(kStyleNetMap);
        ASSERT_FALSE(model.IsPreviewCurrent());
        EXPECT_TRUE(model.GetPreview().IsPreviewMap());
        // The new style takes the options every style shares.
        const CMapStyle& chosen = model.GetStyle();
        EXPECT_EQ(chosen.GetStyleId(), kStyleNetMap);
        EXPECT_EQ(chosen.titleStyle, 2);
        EXPECT_EQ(chosen.mapFontName.Get(), "DejaVu Serif");
        EXPECT_EQ(chosen.mapFontPointSize, 11);
        EXPECT_EQ(chosen.GetTemplatePath(), world.templatePath);
        // These edits touch only the preview map, so Cancel must leave every one of them behind.
        model.EditStyle().titleStyle = 4;
        model.Relayout();
        EXPECT_FALSE(model.DrawPreview({120, 90}).isNull());
        model.Cancel();
    }
    EXPECT_EQ(g_theSiteMap.Get(), current);
    EXPECT_EQ(current->GetStyle(), currentStyle);
    EXPECT_EQ(currentStyle->titleStyle, 2);
    // Cancel clears the preview flag it set on the current map, and nothing is sent to the
    // browser.
    EXPECT_FALSE(current->IsPreviewMap());
    EXPECT_TRUE(world.browser.shown.empty()) << "nothing was displayed";
}

// Options changed on the current map's own style are undone by Cancel, also
// when another style was chosen after them (the preview is then no longer
// the current map).
TEST_F(StyleDialogModelTest, CancelPutsBackTheTitlesChangedOnTheCurrentStyle) {
    for (const bool switchAfter : {false, true}) {
        SCOPED_TRACE(switchAfter ? "then another style" : "alone");
        CStyleDialogModel model(*current);
        // With the current map as preview, this edit lands on the current style at once. Cancel
        // therefore has to restore titleStyle 2 itself, even after a later style switch has moved
        // the preview elsewhere.
        model.EditStyle().titleStyle = 0;
        model.Relayout();
        EXPECT_EQ(current->GetStyle()->titleStyle, 0) << "the preview is the current map";
        if (switchAfter)
            model.ChooseStyle(kStyleCloudMap);
        model.Cancel();
        EXPECT_EQ(g_theSiteMap.Get(), current);
        EXPECT_EQ(current->GetStyle()->GetStyleId(), kStyleGridMap);
        EXPECT_EQ(current->GetStyle()->titleStyle, 2);
    }
}

TEST_F(StyleDialogModelTest, OkMakesTheChosenStyleCurrentAndTheDefault) {
    // One more than the stored value, so the test can see that Apply wrote it.
    const int days = g_thePrefs->NewPageDays + 1;
    CSiteMap* preview = nullptr;
    {
        CStyleDialogModel model(*current);
        model.ChooseStyle(kStyleNetMap);
        model.EditStyle().showWhatsNew = 3;
        // The pointer is taken while the model is alive. It stays valid only because OK hands this
        // map over as the current one.
        preview = &model.GetPreview();
        model.Apply(days);
        model.Cancel(); // after OK, nothing to undo
    }
    // After OK the preview map becomes current and loses its preview flag.
    ASSERT_EQ(g_theSiteMap.Get(), preview) << "the old map is gone, the preview kept";
    EXPECT_FALSE(preview->IsPreviewMap());
    EXPECT_EQ(preview->GetStyle()->showWhatsNew, 3);
    // The print choices the user saved with the site survive the new map.
    EXPECT_EQ(preview->GetPageSetup().scale, 50);
    EXPECT_EQ(preview->GetPageSetup().hAlign, CPageSetup::kAlignEnd);
    // Apply stores the days and the chosen style as defaults, plus a separate style copy holding
    // the edit.
    EXPECT_EQ(g_thePrefs->NewPageDays, days);
    EXPECT_EQ(g_thePrefs->DefaultStyle, kStyleNetMap);
    const auto* defaultStyle = dynamic_cast<const CMapStyle*>(g_thePrefs->GetCurrentStyle());
    ASSERT_NE(defaultStyle, nullptr);
    EXPECT_NE(defaultStyle, preview->GetStyle()) << "the settings keep a copy";
    EXPECT_EQ(defaultStyle->showWhatsNew, 3);
    EXPECT_EQ(world.browser.shown.size(), 1u) << "the new map is displayed";
}

// With no other style chosen, Apply keeps the same map and style object. The edit stays, and the
// default style stays grid.
TEST_F(StyleDialogModelTest, OkOnTheSameStyleKeepsTheCurrentMap) {
    {
        CStyleDialogModel model(*current);
        model.EditStyle().titleStyle = 1;
        model.Apply(g_thePrefs->NewPageDays);
    }
    EXPECT_EQ(g_theSiteMap.Get(), current);
    EXPECT_EQ(current->GetStyle(), currentStyle);
    EXPECT_EQ(currentStyle->titleStyle, 1);
    EXPECT_FALSE(current->IsPreviewMap());
    EXPECT_EQ(g_thePrefs->DefaultStyle, kStyleGridMap);
}

// Surrounding spaces are trimmed, but trailing letters, exponents, signs and values past int range
// are refused rather than cut short or wrapped.
TEST(StyleDialogDaysTest, OnlyWholeDaysFromOneToAYearAreTaken) {
    const struct {
        const char* text;
        std::optional<int> days;
    } cases[] = {{"1", 1},
                 {"365", 365},
                 {" 14 ", 14},
                 {"0", std::nullopt},
                 {"366", std::nullopt},
                 {"", std::nullopt},
                 {"-5", std::nullopt},
                 {"7d", std::nullopt},
                 {"1e2", std::nullopt},
                 {"99999999999", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(CStyleDialogModel::ParseDays(c.text), c.days) << '"' << c.text << '"';
    EXPECT_EQ(CStyleDialogModel::DaysRangeMessage(), "Please enter an integer between 1 and 365.");
}

// A user colour makes the whole button scheme: bevels 51 lighter and
// darker, kept in range, and white text on dark faces only.
TEST(StyleSheetModelsTest, AUserColourMakesTheButtonScheme) {
    // Light adds 51 per channel capped at 255, and shadow subtracts 51 floored at 0; for example,
    // 200,20,100 gives 251,71,151 and 149,0,49. The text cases fit white when r+2g+b is below 512:
    // 127,128,128 gives 511 (white) and 128,128,128 gives 512 (black).
    const struct {
        gfx::Rgb face, light, shadow, text;
    } cases[] = {
        {{0, 0, 0}, {51, 51, 51}, {0, 0, 0}, {255, 255, 255}},
        {{255, 255, 255}, {255, 255, 255}, {204, 204, 204}, {0, 0, 0}},
        {{10, 240, 30}, {61, 255, 81}, {0, 189, 0}, {0, 0, 0}},
        {{127, 128, 128}, {178, 179, 179}, {76, 77, 77}, {255, 255, 255}}, // 511
        {{128, 128, 128}, {179, 179, 179}, {77, 77, 77}, {0, 0, 0}},       // 512
        {{200, 20, 100}, {251, 71, 151}, {149, 0, 49}, {255, 255, 255}},
    };
    for (const auto& c : cases) {
        const CNetMapStyle::ColorScheme scheme = MakeButtonScheme(c.face);
        SCOPED_TRACE(testing::Message()
                     << int(c.face.r) << "," << int(c.face.g) << "," << int(c.face.b));
        EXPECT_EQ(scheme.face, c.face);
        EXPECT_EQ(scheme.light, c.light);
        EXPECT_EQ(scheme.shadow, c.shadow);
        EXPECT_EQ(scheme.text, c.text);
    }
}

TEST(StyleSheetModelsTest, UserSchemesAreKeptWhereTheMapReadsThem) {
    TextMapWorld world;
    const CNetMapStyle::ColorScheme scheme = MakeButtonScheme({10, 240, 30});
    // The scheme stored for custom slot 1 is read back as scheme 8, while scheme 7 keeps its
    // built-in face.
    StoreUserScheme(world.prefs, NetCustomScheme(1), scheme); // the column buttons
    const CNetMapStyle::ColorScheme read = CNetMapStyle::GetColorScheme(8);
    EXPECT_EQ(read.light, scheme.light);
    EXPECT_EQ(read.face, scheme.face);
    EXPECT_EQ(read.shadow, scheme.shadow);
    EXPECT_EQ(read.text, scheme.text);
    EXPECT_EQ(CNetMapStyle::GetColorScheme(7).face, gfx::FromColorRef(0x666666))
        << "row 1 as it was";

    // Schemes 0 to 6 are combo items of the same index. Every scheme from 7 up shows as the custom
    // item.
    for (int scheme = 0; scheme <= 10; ++scheme)
        EXPECT_EQ(NetColorItem(scheme), scheme < 7 ? scheme : kNetCustomItem) << scheme;
    // The slider runs one above the shadow value: -1 becomes 0, and slider 4 becomes shadow 3.
    EXPECT_EQ(IsoShadowToSlider(-1), 0);
    EXPECT_EQ(IsoSliderToShadow(4), 3);
}

TEST(StyleSheetModelsTest, OnlyDeclaredSlidersAndCheckBoxesGetControls) {
    CXmlMapParam param;
    // An unnamed parameter is a free slot and gets no control. A named one is a slider unless its
    // kind says checkbox, and any other kind is hidden.
    EXPECT_EQ(XslControlOf(param), XslControl::kHidden) << "a free slot";
    param.name = "cols";
    EXPECT_EQ(XslControlOf(param), XslControl::kSlider);
    param.kind = CXmlMapParam::kCheckbox;
    EXPECT_EQ(XslControlOf(param), XslControl::kCheckbox);
    param.kind = 7;
    EXPECT_EQ(XslControlOf(param), XslControl::kHidden);
}

} // namespace
