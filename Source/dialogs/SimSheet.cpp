/*
 * Builds the skyscrapers map pane: three sliders, then a choice between a preset scheme and custom
 * colours, with one button and one swatch per tower colour. Changes go into Edit<CSimMapStyle>(),
 * while the starting values and the swatch colours come from Shown<CSimMapStyle>(). PaintSwatches
 * repaints every swatch after a preset or colour change. towerColorScheme holds the preset index,
 * or kCustomScheme while colours are chosen one by one.
 */
#include "dialogs/SimSheet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Width and height in pixels of each colour swatch.
constexpr int kSwatchSize = 16;
// The towerColorScheme value for colours chosen one by one rather than taken from a preset.
constexpr int kCustomScheme = -1;

// Preset names in combo box order; the combo index is the scheme passed to SetColorScheme.
const char* const kPresetNames[CSimMapStyle::kSchemes] = {"Aqua", "Lava", "Grays", "Sunset",
                                                          "Islands"};

} // namespace

CSimSheet::CSimSheet(CStyleDialogModel& model, Redraw redraw, QWidget* parent)
    : CStyleSheet(model, std::move(redraw), parent) {
    auto* form = new QFormLayout(this);
    const auto& style = Shown<CSimMapStyle>();
    AddSlider(*form, "Tower &Height:", 1, CSimMapStyle::kMaxDropHeight, style.dropHeight,
              [this](int v) { Edit<CSimMapStyle>().dropHeight = v; });
    AddSlider(*form, "Tower S&pacing:", 1, CSimMapStyle::kMaxSpacing, style.spacing,
              [this](int v) { Edit<CSimMapStyle>().spacing = v; });
    AddSlider(*form, "Show &Levels:", 1, CSimMapStyle::kMaxDepth, style.depth,
              [this](int v) { Edit<CSimMapStyle>().depth = v; });

    m_preset = new QRadioButton("&Preset:", this);
    m_presets = new QComboBox(this);
    for (const char* name : kPresetNames)
        m_presets->addItem(name);
    form->addRow(m_preset, m_presets);
    m_custom = new QRadioButton("C&ustom:", this);
    auto* colors = new QGridLayout;
    for (int n = 0; n < CSimMapStyle::kColors; ++n) {
        // Labels "&1", "&2" and so on give each button a digit mnemonic.
        auto* button = new QPushButton(QString("&%1").arg(n + 1), this);
        // Narrow buttons, about four wide letters across.
        button->setMaximumWidth(button->fontMetrics().horizontalAdvance("MMMM"));
        auto* swatch = new QFrame(this);
        swatch->setFrameShape(QFrame::Box);
        swatch->setFixedSize(kSwatchSize, kSwatchSize);
        swatch->setAutoFillBackground(true);
        colors->addWidget(button, 0, n);
        colors->addWidget(swatch, 1, n, Qt::AlignHCenter);
        m_buttons[std::size_t(n)] = button;
        m_swatches[std::size_t(n)] = swatch;
        // n is captured by value, so each button opens the chooser for its own colour.
        connect(button, &QPushButton::clicked, this, [this, n] { ChooseColor(n); });
    }
    form->addRow(m_custom, colors);

    const bool custom = style.towerColorScheme == kCustomScheme;
    (custom ? m_custom : m_preset)->setChecked(true);
    // With custom colours, the combo still shows the first preset, so choosing Preset starts from
    // index 0.
    m_presets->setCurrentIndex(custom ? 0 : style.towerColorScheme.Get());
    EnableControls(custom);
    PaintSwatches();
    // Uses clicked and activated, which fire only on user action, so the setChecked and
    // setCurrentIndex calls above run no handler.
    connect(m_preset, &QRadioButton::clicked, this, [this] { UsePreset(); });
    connect(m_presets, &QComboBox::activated, this, [this] { UsePreset(); });
    connect(m_custom, &QRadioButton::clicked, this, [this] { UseCustom(); });
}

void CSimSheet::EnableControls(bool custom) {
    m_presets->setEnabled(!custom);
    for (QPushButton* button : m_buttons)
        button->setEnabled(custom);
}

void CSimSheet::PaintSwatches() {
    const auto& style = Shown<CSimMapStyle>();
    for (int n = 0; n < CSimMapStyle::kColors; ++n) {
        QPalette palette = m_swatches[std::size_t(n)]->palette();
        palette.setColor(QPalette::Window,
                         QColor(gfx::ToQRgb(gfx::FromColorRef(style.colors[std::size_t(n)]))));
        m_swatches[std::size_t(n)]->setPalette(palette);
    }
}

void CSimSheet::UsePreset() {
    EnableControls(false);
    const int scheme = m_presets->currentIndex();
    auto& style = Edit<CSimMapStyle>();
    style.towerColorScheme = scheme;
    // An index outside the presets (-1 for an empty combo) is stored, but no colours are loaded
    // for it.
    if (scheme >= 0 && scheme < CSimMapStyle::kSchemes)
        style.SetColorScheme(scheme);
    PaintSwatches();
    Changed();
}

void CSimSheet::UseCustom() {
    EnableControls(true);
    // The current colours stay as they are; only the scheme changes, and Changed is not called.
    Edit<CSimMapStyle>().towerColorScheme = kCustomScheme;
}

void CSimSheet::ChooseColor(int n) {
    const std::size_t i = std::size_t(n);
    // The chooser opens at the shown colour; cancelling gives nothing and leaves the style
    // untouched.
    const std::optional<gfx::Rgb> color =
        CStyleSheet::ChooseColor(this, gfx::FromColorRef(Shown<CSimMapStyle>().colors[i]));
    if (!color)
        return;
    Edit<CSimMapStyle>().colors[i] = gfx::ToColorRef(*color);
    PaintSwatches();
    Changed();
}
