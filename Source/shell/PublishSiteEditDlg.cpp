/*
 * Dialog with name, address, user and key-file fields for one publishing site. GetSite returns the
 * trimmed text of the fields. The accept override keeps the dialog open while CheckPublishSite
 * reports a problem or while the name matches one of takenNames, ignoring case, and shows the
 * reason in a message box.
 */
#include "shell/PublishSiteEditDlg.h"

#include "foundation/AppHost.h"
#include "platform/AsciiNoCase.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CPublishSiteEditDlg::CPublishSiteEditDlg(const PublishSite& site,
                                         std::vector<std::string> takenNames, QWidget* parent)
    : CDialogEx(parent), m_takenNames(std::move(takenNames)) {
    // An empty name means a site is being added.
    setWindowTitle(site.name.empty() ? "Add Publishing Site" : "Edit Publishing Site");
    setObjectName("PublishSiteEdit");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(QString::fromStdString(site.name), this);
    m_name->setObjectName("name");
    m_url = new QLineEdit(QString::fromStdString(site.url), this);
    m_url->setObjectName("url");
    m_url->setPlaceholderText("sftp://host/var/www/site");
    m_url->setMinimumWidth(360);
    m_user = new QLineEdit(QString::fromStdString(site.user), this);
    m_user->setObjectName("user");
    m_keyFile = new QLineEdit(QString::fromStdString(site.keyFile), this);
    m_keyFile->setObjectName("keyFile");
    auto* browse = new QPushButton("B&rowse...", this);
    // The file chooser opens in ~/.ssh, and cancelling it leaves the field unchanged.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getOpenFileName(this, "Key File", QDir::homePath() + "/.ssh");
        if (!file.isEmpty())
            m_keyFile->setText(file);
    });
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(m_keyFile, 1);
    keyRow->addWidget(browse);
    form->addRow("&Name:", m_name);
    form->addRow("&Address:", m_url);
    form->addRow("&User:", m_user);
    auto* keyLabel = new QLabel("&Key file:", this);
    keyLabel->setBuddy(m_keyFile);
    form->addRow(keyLabel, keyRow);
    layout->addLayout(form);
    auto* note = new QLabel(
        "Addresses: sftp://, scp://, ftp://, ftps://, http:// or https:// (WebDAV), or file:// "
        "for a folder.\nNo password is kept: logins come from ssh-agent, the key file or "
        "~/.netrc.",
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Connected to the override rather than QDialog::accept, so the checks run before the dialog
    // can close.
    connect(buttons, &QDialogButtonBox::accepted, this, &CPublishSiteEditDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

PublishSite CPublishSiteEditDlg::GetSite() const {
    // Trimmed, so blanks typed around a value neither reach the store nor slip past the name
    // check; for example, " web " is kept as "web".
    return {m_name->text().trimmed().toStdString(), m_url->text().trimmed().toStdString(),
            m_user->text().trimmed().toStdString(), m_keyFile->text().trimmed().toStdString()};
}

void CPublishSiteEditDlg::accept() {
    const PublishSite site = GetSite();
    std::string problem = CheckPublishSite(site);
    // The duplicate check runs only when the site is otherwise fit, so only one problem is shown
    // at a time. For example, "Site" is refused when "site" is taken.
    if (problem.empty() &&
        std::any_of(m_takenNames.begin(), m_takenNames.end(),
                    [&site](const std::string& name) { return EqualNoCase(name, site.name); }))
        problem = "There is already a publishing site named " + site.name + ".";
    if (!problem.empty()) {
        ShowMessageBox(MB_OK | MB_ICONWARNING, problem);
        return;
    }
    // Only a site that passed both checks closes the dialog with OK.
    QDialog::accept();
}
