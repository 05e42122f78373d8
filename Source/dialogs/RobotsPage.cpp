/*
 * Builds the Advanced options page from a RobotsPageModel loaded from the preferences, and turns
 * the controls back into a model for checking and saving. The model holds the rules, such as
 * slider ranges, label text, validation and how values are applied; the page only moves values
 * between it and the widgets. The sheet calls OnKillActive on every page before any OnOK, so Apply
 * runs only on values that Validate has accepted.
 */
#include "dialogs/RobotsPage.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/UserAgent.h"
#include "shell/DialogEx.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

CRobotsPage::CRobotsPage(CPrefs& prefs) : CPropPage("Advanced"), m_prefs(prefs) {
    const RobotsPageModel model = RobotsPageModel::Load(prefs);
    auto* layout = new QVBoxLayout(this);
    // ---- server load and time-out
    auto* load = new QFormLayout;
    m_delay = AddSlider(RobotsPageModel::kMinDelaySlider, RobotsPageModel::kMaxDelaySlider,
                        model.delaySlider);
    m_delayLabel = new QLabel(this);
    m_timeout = AddSlider(RobotsPageModel::kMinTimeoutSlider, RobotsPageModel::kMaxTimeoutSlider,
                          model.timeoutSlider);
    m_timeoutLabel = new QLabel(this);
    // Both labels are rewritten whenever either slider moves, and the lambda is run once right
    // away so they show the loaded values before any change.
    const auto showLabels = [this] {
        m_delayLabel->setText(
            QString::fromStdString(RobotsPageModel::DelayLabel(m_delay->value())));
        m_timeoutLabel->setText(
            QString::fromStdString(RobotsPageModel::TimeoutLabel(m_timeout->value())));
    };
    showLabels();
    connect(m_delay, &QSlider::valueChanged, this, showLabels);
    connect(m_timeout, &QSlider::valueChanged, this, showLabels);
    load->addRow("&Server Load:", m_delay);
    load->addRow(QString(), m_delayLabel);
    load->addRow("&Page Timeout:", m_timeout);
    load->addRow(QString(), m_timeoutLabel);
    layout->addLayout(load);
    // ---- depth
    auto* depthBox = new QGroupBox(this);
    auto* depthLayout = new QVBoxLayout(depthBox);
    m_entire = new QRadioButton("&Explore entire site", depthBox);
    m_limited = new QRadioButton("&Only explore pages", depthBox);
    m_depth = new QLineEdit(QString::fromStdString(model.depthText), depthBox);
    // Wide enough for four digits plus a fixed margin for the frame.
    m_depth->setMaximumWidth(m_depth->fontMetrics().horizontalAdvance("0000") + 16);
    auto* limitedRow = new QHBoxLayout;
    limitedRow->addWidget(m_limited);
    limitedRow->addWidget(m_depth);
    limitedRow->addWidget(new QLabel("clicks from the start page", depthBox));
    limitedRow->addStretch(1);
    depthLayout->addWidget(m_entire);
    depthLayout->addLayout(limitedRow);
    (model.entireSite ? m_entire : m_limited)->setChecked(true);
    m_depth->setEnabled(!model.entireSite);
    connect(m_limited, &QRadioButton::toggled, m_depth, &QWidget::setEnabled);
    layout->addWidget(depthBox);
    // ---- user agent; a stored agent neither radio names leaves both clear
    auto* agentBox = new QGroupBox(this);
    auto* agentLayout = new QVBoxLayout(agentBox);
    m_agents = new QButtonGroup(this);
    // The button id is the mode passed to GetUserAgent, so checkedId hands the same mode back to
    // the model, and gives -1 when neither radio is checked.
    const char* formats[] = {"Compatible: %1", "Trackable: %1"};
    for (int mode = 0; mode < 2; ++mode) {
        auto* radio = new QRadioButton(
            QString(formats[mode]).arg(QString::fromStdString(GetUserAgent(mode))), agentBox);
        m_agents->addButton(radio, mode);
        agentLayout->addWidget(radio);
    }
    // An id that no radio has finds no button, so nothing is checked.
    if (QAbstractButton* chosen = m_agents->button(model.userAgent))
        chosen->setChecked(true);
    layout->addWidget(agentBox);
    layout->addStretch(1);
}

// The range is set before the value, so a value outside the slider's default range is not clamped
// on the way in.
QSlider* CRobotsPage::AddSlider(int minimum, int maximum, int value) {
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setRange(minimum, maximum);
    slider->setValue(value);
    return slider;
}

// Reads the controls as they stand, without checking them; the depth stays raw text and is judged
// only by Validate.
RobotsPageModel CRobotsPage::GetModel() const {
    RobotsPageModel model;
    model.delaySlider = m_delay->value();
    model.timeoutSlider = m_timeout->value();
    model.entireSite = m_entire->isChecked();
    model.depthText = m_depth->text().toStdString();
    model.userAgent = m_agents->checkedId();
    return model;
}

// Validate gives a message when the values fail and nothing when they pass; on failure the message
// is shown and the depth text is selected so it can be retyped at once.
bool CRobotsPage::OnKillActive() {
    const std::optional<std::string> problem = GetModel().Validate();
    if (!problem)
        return true;
    ShowMessageBox(MB_ICONWARNING, *problem);
    m_depth->setFocus();
    m_depth->selectAll();
    return false;
}

void CRobotsPage::OnOK() {
    // A true result from Apply is reported as the ERR_USER_AGENT_RESTART warning.
    if (GetModel().Apply(m_prefs))
        CWarning(ERR_USER_AGENT_RESTART, ERR_HERE).Report(MB_ICONWARNING);
}
