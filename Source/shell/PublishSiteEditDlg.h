#pragma once
// Defines or changes one publishing site: its name, address, user and, for
// sftp and scp, a key file. No password is asked for or kept.
#include "shell/DialogEx.h"
#include "shell/PublishSites.h"

#include <string>
#include <vector>

class QLineEdit;

class CPublishSiteEditDlg : public CDialogEx {
public:
    // takenNames: the other sites' names, which this one may not take.
    CPublishSiteEditDlg(const PublishSite& site, std::vector<std::string> takenNames,
                        QWidget* parent);

    PublishSite GetSite() const;

    // OK: an unfit site is reported and the dialog stays open.
    void accept() override;

private:
    std::vector<std::string> m_takenNames;
    QLineEdit* m_name;
    QLineEdit* m_url;
    QLineEdit* m_user;
    QLineEdit* m_keyFile;
};
