#pragma once
// The account a scheduled task runs as, with its password typed twice. The
// systemd user units run as the user who made them and keep no account, so
// the program does not ask for one; a backend with accounts would.
#include "shell/DialogEx.h"

#include <string>

class QLineEdit;

// "host\user" of the effective user, "user" without a host name; empty
// when the user is unknown.
std::string CurrentAccountName();

class CPasswordDialog : public CDialogEx {
public:
    // Longest account or password; a longer one would be cut when stored.
    static constexpr int kMaxText = 256;

    // An empty account starts as the current user's.
    CPasswordDialog(const std::string& account, QWidget* parent);

    std::string GetAccount() const;
    std::string GetPassword() const;

    // A password that differs from its confirmation is reported and the
    // dialog stays open on it.
    void accept() override;

private:
    QLineEdit* m_account;
    QLineEdit* m_password;
    QLineEdit* m_confirm;
};
