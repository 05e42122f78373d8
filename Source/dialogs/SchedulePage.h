#pragma once
// The Publish page of a scheduled task: the publishing site the task posts
// its map to after each run, or "(None)".
#include "dialogs/PropSheetEx.h"
#include "dialogs/SchedulePageModel.h"

class QComboBox;
class QLabel;

class CSchedulePage final : public CPropPage {
public:
    CSchedulePage(const IPublishSites* sites, const std::string& publishTarget);

    // What OK gives the task: the chosen site's name, empty for "(None)".
    std::string GetPublishTarget() const { return m_model.GetPublishTarget(); }

private:
    CSchedulePageModel m_model;
    QComboBox* m_sites;
    QLabel* m_url;
};
