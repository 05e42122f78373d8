/*
 * Builds the task sheet from one or two pages. The sheet owns both pages, and the pointers kept
 * here serve only to read their values back after OK.
 */
#include "dialogs/ScheduleSheet.h"

#include "dialogs/SchedulePage.h"
#include "dialogs/TaskSchedulePage.h"

CScheduleSheet::CScheduleSheet(const std::string& caption, const TaskTrigger& trigger,
                               const IPublishSites* sites, const std::string& publishTarget,
                               QWidget* parent)
    : CPropSheetEx(QString::fromStdString(caption), parent), m_publishTarget(publishTarget) {
    setObjectName("ScheduleSheet");
    m_schedule = new CTaskSchedulePage(trigger);
    AddPage(m_schedule);
    // With no site source there is no Publish page, and m_publish stays null.
    if (sites) {
        m_publish = new CSchedulePage(sites, publishTarget);
        AddPage(m_publish);
    }
}

TaskTrigger CScheduleSheet::GetTrigger() const { return m_schedule->GetTrigger(); }

std::string CScheduleSheet::GetPublishTarget() const {
    // Without the Publish page, the target given at construction is returned unchanged.
    return m_publish ? m_publish->GetPublishTarget() : m_publishTarget;
}
