/*
 * Builds one pane row per XSL parameter, up to kXslPaneParams, and shows for each either a slider
 * with its range labels or a check box, as XslControlOf decides. User changes write straight into
 * the edited style's parameter at the same index. Each row has both kinds of widget in the same
 * grid cells; visibility picks the one in use.
 */
#include "dialogs/XslSheet.h"

#include "maps/XmlMapStyle.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>

#include <algorithm>

CXslSheet::CXslSheet(CStyleDialogModel& model, Redraw redraw, QWidget* parent)
    : CStyleSheet(model, std::move(redraw), parent) {
    auto* grid = new QGridLayout(this);
    const XmlMapParams& params = Shown<CXmlMapStyle>().Params();
    for (int n = 0; n < kXslPaneParams; ++n) {
        const std::size_t i = std::size_t(n);
        const CXmlMapParam& param = params[i];
        // Any control other than slider or check box leaves every widget of the row hidden.
        const XslControl control = XslControlOf(param);
        Row& row = m_rows[i];
        row.label = new QLabel(QString::fromStdString(param.label + ":"), this);
        row.minLabel = new QLabel(QString::fromStdString(param.minLabel), this);
        row.slider = new QSlider(Qt::Horizontal, this);
        row.maxLabel = new QLabel(QString::fromStdString(param.maxLabel), this);
        row.check = new QCheckBox(QString::fromStdString(param.label), this);
        // Parameter n takes grid rows 2n (label) and 2n + 1 (min label, slider, max label).
        grid->addWidget(row.label, 2 * n, 0, 1, 3);
        grid->addWidget(row.minLabel, 2 * n + 1, 0);
        grid->addWidget(row.slider, 2 * n + 1, 1);
        grid->addWidget(row.maxLabel, 2 * n + 1, 2);
        // The check box spans both rows of the parameter, over the slider widgets, which are
        // hidden whenever it shows.
        grid->addWidget(row.check, 2 * n, 0, 2, 3);
        const bool slider = control == XslControl::kSlider;
        for (QWidget* widget :
             {static_cast<QWidget*>(row.label), static_cast<QWidget*>(row.minLabel),
              static_cast<QWidget*>(row.slider), static_cast<QWidget*>(row.maxLabel)})
            widget->setVisible(slider);
        row.check->setVisible(control == XslControl::kCheckbox);
        if (slider) {
            // A maximum below the minimum collapses the range to one value: min 5, max 3 gives
            // 5..5.
            row.slider->setRange(param.minValue, std::max(param.minValue, param.maxValue));
            row.slider->setValue(param.value);
            // i is captured by value so each slider writes its own parameter.
            WatchSlider(row.slider,
                        [this, i](int v) { Edit<CXmlMapStyle>().Params()[i].value = v; });
        } else if (control == XslControl::kCheckbox) {
            // setChecked does not emit clicked, so setting the start state writes nothing back.
            row.check->setChecked(param.value != 0);
            connect(row.check, &QCheckBox::clicked, this, [this, i](bool checked) {
                Edit<CXmlMapStyle>().Params()[i].value = checked ? 1 : 0;
                Changed();
            });
        }
    }
    // Stretch in the row after the last parameter keeps the rows packed at the top.
    grid->setRowStretch(2 * kXslPaneParams, 1);
}
