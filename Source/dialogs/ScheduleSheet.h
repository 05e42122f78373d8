#pragma once
// The property sheet of a scheduled task: its Schedule page and, when the
// publishing commands are shown, its Publish page. Nothing is kept until
// OK, which refuses a schedule that cannot run.
#include "dialogs/PropSheetEx.h"
#include "dialogs/TaskTrigger.h"

#include <string>

class CSchedulePage;
class CTaskSchedulePage;
class IPublishSites;

class CScheduleSheet final : public CPropSheetEx {
public:
    // sites: null leaves out the Publish page.
    CScheduleSheet(const std::string& caption, const TaskTrigger& trigger,
                   const IPublishSites* sites, const std::string& publishTarget, QWidget* parent);

    TaskTrigger GetTrigger() const;
    // The publish target chosen on the Publish page, else the one given.
    std::string GetPublishTarget() const;

private:
    CTaskSchedulePage* m_schedule;
    CSchedulePage* m_publish = nullptr;
    std::string m_publishTarget;
};
