#pragma once
// Chooses the publishing site a map is posted to, and adds, changes or
// removes the sites kept in the settings.
#include "shell/DialogEx.h"
#include "shell/PublishSites.h"

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

class CPublishSiteDlg : public CDialogEx {
public:
    CPublishSiteDlg(CPublishSites& sites, QWidget* parent);

    // The site chosen when the dialog ended with OK.
    const PublishSite& GetSite() const;

    // Keep the site (new, or in place of the one named oldName) and choose
    // it; a failed write is reported. Also what Add and Edit run.
    bool KeepSite(const PublishSite& site, const std::string& oldName);

private:
    void Reload(const std::string& select);
    void OnAdd();
    void OnEdit();
    void OnRemove();
    void UpdateButtons();
    // The names of the sites other than skip.
    std::vector<std::string> NamesBut(const std::string& skip) const;

    CPublishSites& m_sites;
    std::vector<PublishSite> m_list;
    QListWidget* m_view;
    QPushButton* m_edit;
    QPushButton* m_remove;
    QPushButton* m_publish;
};
