/*
 * Provides the shared base of the style panes: access to the model's shown and editable style, and
 * slider rows whose moves are stored and then redrawn through the dialog's Redraw callback. It
 * also holds the file and colour dialogs the panes use. CreateStyleSheet picks the pane class from
 * the kind of a style id.
 */
#include "dialogs/StyleSheet.h"

#include "dialogs/NetSheet.h"
#include "dialogs/SimSheet.h"
#include "dialogs/SliderSheets.h"
#include "dialogs/StyleDialogModel.h"
#include "dialogs/XslSheet.h"
#include "foundation/Prefs.h"
#include "maps/MapStyleId.h"
#include "shell/FileDialogs.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QSlider>

namespace {

// The filter the user chose last in the style dialog's file dialogs.
int g_styleFileFilter = 1;

} // namespace

CStyleSheet::CStyleSheet(CStyleDialogModel& model, Redraw redraw, QWidget* parent)
    : QWidget(parent), m_model(model), m_redraw(std::move(redraw)) {}

const CMapStyle& CStyleSheet::ShownStyle() const { return m_model.GetStyle(); }

CMapStyle& CStyleSheet::EditStyle() { return m_model.EditStyle(); }

QSlider* CStyleSheet::AddSlider(QFormLayout& form, const QString& label, int min, int max,
                                int value, std::function<void(int)> store) {
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setRange(min, max);
    // The value is set before WatchSlider connects, so the starting position neither stores nor
    // redraws.
    slider->setValue(value);
    // With a page step of 1, each page key or track click moves the slider one notch.
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    form.addRow(label, slider);
    WatchSlider(slider, std::move(store));
    return slider;
}

void CStyleSheet::WatchSlider(QSlider* slider, std::function<void(int)> store) {
    // store runs on every value change, drag included, so the style always matches the slider;
    // only the redraw waits for the release.
    connect(slider, &QSlider::valueChanged, this, [this, slider, store](int position) {
        store(position);
        if (!slider->isSliderDown())
            Changed();
    });
    connect(slider, &QSlider::sliderReleased, this, [this] { Changed(); });
}

std::optional<std::string> CStyleSheet::ChooseFile(QWidget* owner, const std::string& start,
                                                   const std::string& filter) {
    return ChooseFileToRead(owner, start, filter, g_styleFileFilter);
}

std::optional<gfx::Rgb> CStyleSheet::ChooseColor(QWidget* owner, gfx::Rgb initial) {
    CPrefsColors::Colors custom = g_thePrefs->CustomColors.GetColors();
    // In both directions, only as many slots are copied as both the dialog and the saved list
    // hold.
    const int count = std::min<int>(QColorDialog::customCount(), static_cast<int>(custom.size()));
    for (int i = 0; i < count; ++i)
        QColorDialog::setCustomColor(i, gfx::ToQRgb(gfx::FromColorRef(custom[std::size_t(i)])));
    const QColor chosen = QColorDialog::getColor(QColor(gfx::ToQRgb(initial)), owner);
    // The custom colours are read back and saved even when the dialog was cancelled.
    for (int i = 0; i < count; ++i)
        custom[std::size_t(i)] = gfx::ToColorRef(gfx::FromQRgb(QColorDialog::customColor(i).rgb()));
    g_thePrefs->CustomColors.SetColors(custom);
    // A cancelled dialog is recognised by its invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return gfx::FromQRgb(chosen.rgb());
}

CStyleSheet* CreateStyleSheet(int styleId, CStyleDialogModel& model, CStyleSheet::Redraw redraw,
                              QWidget* parent) {
    // The pane is chosen by the id's kind rather than the id itself, and kinds without a case get
    // no pane.
    switch (GetMapStyleKind(styleId)) {
    case kStyleNetMap: return new CNetSheet(model, std::move(redraw), parent);
    case kStyleGridMap: return new CGridSheet(model, std::move(redraw), parent);
    case kStyleIsoMap: return new CIsoSheet(model, std::move(redraw), parent);
    case kStyleCloudMap: return new CCloudSheet(model, std::move(redraw), parent);
    case kStyleTreeMap: return new CTreeSheet(model, std::move(redraw), parent);
    case kStyleSimMap: return new CSimSheet(model, std::move(redraw), parent);
    case kStyleFirstXsl: return new CXslSheet(model, std::move(redraw), parent);
    default: return nullptr;
    }
}
