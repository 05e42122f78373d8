/*
 * Builds the slider panes of the grid, isometric, cloud and tree maps. Each slider starts at the
 * shown style's value and writes every change into the edited style through its lambda.
 */
#include "dialogs/SliderSheets.h"

#include "dialogs/StyleSheetModels.h"
#include "maps/CloudMapStyle.h"
#include "maps/IsoMapStyle.h"
#include "maps/TreeMapStyle.h"

#include <QFormLayout>

namespace {

// Range of the isometric shadow slider. The stored shadow is mapped to and from slider positions
// by IsoShadowToSlider and IsoSliderToShadow.
constexpr int kMinIsoShadowSlider = 0;
constexpr int kMaxIsoShadowSlider = 4;

} // namespace

CGridSheet::CGridSheet(CStyleDialogModel& model, Redraw redraw, QWidget* parent)
    : CStyleSheet(model, std::move(redraw), parent) {
    auto* form = new QFormLayout(this);
    const auto& style = Shown<CGridMapStyle>();
    AddSlider(*form, "&Border:", 0, CGridMapStyle::kMaxBorder, style.border,
              [this](int v) { Edit<CGridMapStyle>().border = v; });
    AddSlider(*form, "&Shadow:", 0, CGridMapStyle::kMaxShadow, style.shadow,
              [this](int v) { Edit<CGridMapStyle>().shadow = v; });
    // The spacing slider sets the column width, bounded by kMinColWidth and kMaxColWidth.
    AddSlider(*form, "S&pacing:", CGridMapStyle::kMinColWidth, CGridMapStyle::kMaxColWidth,
              style.colWidth, [this](int v) { Edit<CGridMapStyle>().colWidth = v; });
}

CIsoSheet::CIsoSheet(CStyleDialogModel& model, Redraw redraw, QWidget* parent)
    : CStyleSheet(model, std::move(redraw), parent) {
    auto* form = new QFormLayout(this);
    const auto& style = Shown<CIsoMapStyle>();
    // The isometric border takes its upper bound from CGridMapStyle::kMaxBorder, the same as the
    // grid pane.
    AddSlider(*form, "&Border:", 0, CGridMapStyle::kMaxBorder, style.border,
              [this](int v) { Edit<CIsoMapStyle>().border = v; });
    AddSlider(*form, "&Shadow:", kMinIsoShadowSlider, kMaxIsoShadowSlider,
              IsoShadowToSlider(style.shadow),
              [this](int v) { Edit<CIsoMapStyle>().shadow = IsoSliderToShadow(v); });
    // The spacing slider sets colSpacing within the isometric style's own bounds.
    AddSlider(*form, "S&pacing:", CIsoMapStyle::kMinColSpacing, CIsoMapStyle::kMaxColSpacing,
              style.colSpacing, [this](int v) { Edit<CIsoMapStyle>().colSpacing = v; });
}

CCloudSheet::CCloudSheet(CStyleDialogModel& model, Redraw redraw, QWidget* parent)
    : CStyleSheet(model, std::move(redraw), parent) {
    auto* form = new QFormLayout(this);
    AddSlider(*form, "S&pacing:", CCloudMapStyle::kMinColSpacing, CCloudMapStyle::kMaxColSpacing,
              Shown<CCloudMapStyle>().colSpacing,
              [this](int v) { Edit<CCloudMapStyle>().colSpacing = v; });
}

CTreeSheet::CTreeSheet(CStyleDialogModel& model, Redraw redraw, QWidget* parent)
    : CStyleSheet(model, std::move(redraw), parent) {
    auto* form = new QFormLayout(this);
    // A single slider sets how many levels the tree is expanded to, from kMinDepth to kMaxDepth.
    AddSlider(*form, "&Expand To:", kMinDepth, kMaxDepth, Shown<CTreeMapStyle>().expansionDepth,
              [this](int v) { Edit<CTreeMapStyle>().expansionDepth = v; });
}
