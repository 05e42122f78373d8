/*
 * Puts a CSchedulePageModel behind a combo box and an address label. The model supplies the items
 * and the first choice, and each change of the combo is passed back to it before the address is
 * refreshed. The object names let the widgets be found by name.
 */
#include "dialogs/SchedulePage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

CSchedulePage::CSchedulePage(const IPublishSites* sites, const std::string& publishTarget)
    : CPropPage("Publish"), m_model(sites, publishTarget) {
    setObjectName("PublishPage");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("After each update, publish the map to:", this));
    auto* form = new QFormLayout;
    m_sites = new QComboBox(this);
    m_sites->setObjectName("sites");
    for (const CSchedulePageModel::Item& item : m_model.GetItems())
        m_sites->addItem(QString::fromStdString(item.text), item.data);
    m_sites->setCurrentIndex(m_model.GetSelection());
    // Without a site source only "(None)" is listed, so the combo is disabled.
    m_sites->setEnabled(m_model.HasSiteSource());
    m_url = new QLabel(this);
    m_url->setObjectName("url");
    m_url->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow("&Publishing site:", m_sites);
    form->addRow("Address:", m_url);
    layout->addLayout(form);
    auto* note = new QLabel("Publishing needs a publishing site: set one up with File > Publish "
                            "to Web.",
                            this);
    note->setObjectName("note");
    note->setWordWrap(true);
    note->setVisible(!m_model.HasSiteSource());
    layout->addWidget(note);
    layout->addStretch(1);
    const auto update = [this] {
        m_model.Select(m_sites->currentIndex());
        m_url->setText(QString::fromStdString(m_model.GetUrl()));
    };
    connect(m_sites, &QComboBox::currentIndexChanged, this, update);
    // Run once so the address of the first choice shows before the user changes anything.
    update();
}
