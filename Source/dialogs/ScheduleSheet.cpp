#include "dialogs/ScheduleSheet.h"

#include "dialogs/SchedulePage.h"
#include "dialogs/TaskSchedulePage.h"
#include "foundation/AppHost.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

CScheduleSheet::CScheduleSheet(const std::string& caption, const TaskTrigger& trigger,
                               const IPublishSites* sites, const std::string& publishTarget,
                               QWidget* parent)
    : CDialogEx(parent), m_publishTarget(publishTarget) {
    setWindowTitle(QString::fromStdString(caption));
    setObjectName("ScheduleSheet");
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    m_schedule = new CTaskSchedulePage(trigger, tabs);
    tabs->addTab(m_schedule, "Schedule");
    if (sites) {
        m_publish = new CSchedulePage(sites, publishTarget, tabs);
        tabs->addTab(m_publish, "Publish");
    }
    layout->addWidget(tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CScheduleSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TaskTrigger CScheduleSheet::GetTrigger() const { return m_schedule->GetTrigger(); }

std::string CScheduleSheet::GetPublishTarget() const {
    return m_publish ? m_publish->GetPublishTarget() : m_publishTarget;
}

void CScheduleSheet::accept() {
    const std::string problem = TriggerProblem(GetTrigger());
    if (!problem.empty()) {
        ShowMessageBox(MB_OK | MB_ICONWARNING, problem);
        return;
    }
    QDialog::accept();
}
