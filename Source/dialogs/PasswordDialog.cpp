/*
 * Asks for the account a scheduled task runs as and its password typed twice. The constructor
 * fills the account with the caller's value or, when that is empty, with the current user's name
 * from CurrentAccountName. All three fields are cut to kMaxText characters. accept keeps the
 * dialog open until the password and its confirmation match, and the getters then give the texts
 * as entered.
 */
#include "dialogs/PasswordDialog.h"

#include "foundation/AppHost.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <vector>

std::string CurrentAccountName() {
    passwd entry{};
    passwd* found = nullptr;
    // A fixed 16 KB buffer for the user record; when the lookup fails or the record or its name is
    // missing or empty, the result is the empty string.
    std::vector<char> buffer(16384);
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_name || !*found->pw_name)
        return {};
    // The buffer starts zeroed and gethostname may fill all but its last byte, so the name always
    // ends in a terminating zero.
    char host[HOST_NAME_MAX + 1] = {};
    // Without a host name the plain user name is returned.
    if (gethostname(host, sizeof host - 1) != 0 || !*host)
        return found->pw_name;
    return std::string(host) + "\\" + found->pw_name;
}

CPasswordDialog::CPasswordDialog(const std::string& account, QWidget* parent) : CDialogEx(parent) {
    setWindowTitle("Set Task Account Information");
    setObjectName("PasswordDialog");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto edit = [this](const char* name, bool password) {
        auto* line = new QLineEdit(this);
        line->setObjectName(name);
        line->setMaxLength(kMaxText);
        if (password)
            line->setEchoMode(QLineEdit::Password);
        return line;
    };
    m_account = edit("account", false);
    m_password = edit("password", true);
    m_confirm = edit("confirm", true);
    m_account->setText(
        QString::fromStdString(account.empty() ? CurrentAccountName() : account).left(kMaxText));
    form->addRow("R&un as:", m_account);
    form->addRow("&Password:", m_password);
    form->addRow("&Confirm password:", m_confirm);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::string CPasswordDialog::GetAccount() const { return m_account->text().toStdString(); }

std::string CPasswordDialog::GetPassword() const { return m_password->text().toStdString(); }

void CPasswordDialog::accept() {
    // On a mismatch the error is reported and the password is selected, so typing replaces it; the
    // confirmation keeps its text.
    if (m_password->text() != m_confirm->text()) {
        ReportErrorCode(MB_OK | MB_ICONWARNING, ERR_PASSWORD_MISMATCH);
        m_password->setFocus();
        m_password->selectAll();
        return;
    }
    QDialog::accept();
}
