/*
 * Dialog that lists the publishing sites kept in CPublishSites, lets the user add, edit or remove
 * one, and lets the user choose the site to publish to. m_list mirrors the store, and each list
 * row's index is that site's index in m_list, so GetSite reads the current row directly. Every
 * change is written to the store, after which Reload rebuilds both m_list and the list view and
 * picks the row. UpdateButtons follows the current row, so Edit, Remove and Publish are disabled
 * while no row is chosen.
 */
#include "shell/PublishSiteDlg.h"

#include "foundation/AppHost.h"
#include "platform/AsciiNoCase.h"
#include "platform/SystemError.h"
#include "shell/PublishSiteEditDlg.h"
#include "shell/Publisher.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void ReportKeepFailure(uint32_t code) {
    // Falls back to the numeric code when the system has no text for it.
    const char* text = sys::SystemText(code);
    ShowMessageBox(MB_OK | MB_ICONWARNING,
                   std::string("The publishing sites cannot be saved.\r\n") +
                       (text ? text : "Error " + std::to_string(code)));
}

} // namespace

CPublishSiteDlg::CPublishSiteDlg(CPublishSites& sites, QWidget* parent)
    : CDialogEx(parent), m_sites(sites) {
    setWindowTitle("Publish to Web");
    setObjectName("PublishSite");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("&Publish the map to:", this);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    m_view = new QListWidget(this);
    label->setBuddy(m_view);
    m_view->setObjectName("sites");
    m_view->setMinimumSize(420, 160);
    row->addWidget(m_view, 1);
    auto* side = new QVBoxLayout;
    auto* add = new QPushButton("&Add...", this);
    m_edit = new QPushButton("&Edit...", this);
    m_remove = new QPushButton("&Remove", this);
    // The side buttons are not auto-default, so Enter still presses Publish, the default button,
    // rather than a side button that has focus.
    for (QPushButton* button : {add, m_edit, m_remove}) {
        button->setAutoDefault(false);
        side->addWidget(button);
    }
    side->addStretch(1);
    row->addLayout(side);
    layout->addLayout(row);
    auto* note = new QLabel("No password is kept: logins come from ssh-agent, a key file or "
                            "~/.netrc.",
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_publish = buttons->addButton("Publish", QDialogButtonBox::AcceptRole);
    m_publish->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, [this] { RunHandler([this] { OnAdd(); }); });
    connect(m_edit, &QPushButton::clicked, this, [this] { RunHandler([this] { OnEdit(); }); });
    connect(m_remove, &QPushButton::clicked, this, [this] { RunHandler([this] { OnRemove(); }); });
    // A double-click publishes to that site at once.
    connect(m_view, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_view, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    // An empty name selects the first site, if there is one.
    Reload({});
}

const PublishSite& CPublishSiteDlg::GetSite() const {
    // With no current row, -1 becomes a huge index and at() throws. The Publish button is disabled
    // in that state.
    return m_list.at(static_cast<size_t>(m_view->currentRow()));
}

void CPublishSiteDlg::Reload(const std::string& select) {
    m_list = m_sites.List();
    m_view->clear();
    // Starts at the first row, and a site whose name matches select (ignoring case) replaces it.
    // With no sites the row is -1, and UpdateButtons then disables the buttons.
    int current = m_list.empty() ? -1 : 0;
    for (size_t i = 0; i < m_list.size(); ++i) {
        const PublishSite& site = m_list[i];
        m_view->addItem(
            QString::fromStdString(site.name + "  -  " + CPublisher::SafeUrl(site.url)));
        if (EqualNoCase(site.name, select))
            current = static_cast<int>(i);
    }
    m_view->setCurrentRow(current);
    UpdateButtons();
}

void CPublishSiteDlg::UpdateButtons() {
    const bool chosen = m_view->currentRow() >= 0;
    m_edit->setEnabled(chosen);
    m_remove->setEnabled(chosen);
    m_publish->setEnabled(chosen);
}

// Names are compared ignoring case, so "Site" also skips "SITE".
std::vector<std::string> CPublishSiteDlg::NamesBut(const std::string& skip) const {
    std::vector<std::string> names;
    for (const PublishSite& site : m_list)
        if (!EqualNoCase(site.name, skip))
            names.push_back(site.name);
    return names;
}

bool CPublishSiteDlg::KeepSite(const PublishSite& site, const std::string& oldName) {
    uint32_t error = m_sites.Save(site);
    // On a rename, the new entry is written first and the old one is removed only after that
    // succeeded, so a failed write leaves the old site in place. A change of letter case alone
    // removes nothing.
    if (error == 0 && !oldName.empty() && !EqualNoCase(oldName, site.name))
        error = m_sites.Remove(oldName);
    if (error != 0)
        ReportKeepFailure(error);
    // Reloads even after a failure, so the list shows what the store now holds.
    Reload(site.name);
    return error == 0;
}

void CPublishSiteDlg::OnAdd() {
    // A new site may not take any existing name.
    CPublishSiteEditDlg edit({}, NamesBut({}), this);
    if (edit.DoModal() == IDOK)
        KeepSite(edit.GetSite(), {});
}

void CPublishSiteDlg::OnEdit() {
    if (m_view->currentRow() < 0)
        return;
    const PublishSite old = GetSite();
    // The edited site may keep its own name but may not take another site's name.
    CPublishSiteEditDlg edit(old, NamesBut(old.name), this);
    if (edit.DoModal() == IDOK)
        KeepSite(edit.GetSite(), old.name);
}

void CPublishSiteDlg::OnRemove() {
    if (m_view->currentRow() < 0)
        return;
    const std::string name = GetSite().name;
    if (ShowMessageBox(MB_YESNO | MB_ICONQUESTION, "Remove the publishing site " + name + "?") !=
        IDYES)
        return;
    // The list is reloaded whether or not the removal succeeded.
    if (const uint32_t error = m_sites.Remove(name))
        ReportKeepFailure(error);
    Reload({});
}
