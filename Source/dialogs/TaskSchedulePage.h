#pragma once
// The Schedule page of a scheduled task: when it runs (once, daily, weekly,
// on days of the month or on a weekday of a week of the month), its start
// and end, and whether it is enabled, with the trigger's text and its next
// run.
#include "dialogs/PropSheetEx.h"
#include "dialogs/TaskTrigger.h"

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QTimeEdit;
class QToolButton;

class CTaskSchedulePage final : public CPropPage {
public:
    explicit CTaskSchedulePage(const TaskTrigger& trigger);

    TaskTrigger GetTrigger() const;
    // A schedule that cannot run is reported and keeps the sheet open.
    bool OnKillActive() override;

private:
    void Update();

    QComboBox* m_kind;
    QTimeEdit* m_time;
    QDateEdit* m_startDate;
    QCheckBox* m_hasEnd;
    QDateEdit* m_endDate;
    QWidget* m_weekdayBox;
    std::array<QCheckBox*, 7> m_weekdays{};
    QWidget* m_weekBox;
    QComboBox* m_week;
    QWidget* m_dayBox;
    std::array<QToolButton*, 31> m_days{};
    QWidget* m_monthBox;
    std::array<QCheckBox*, 12> m_months{};
    QCheckBox* m_enabled;
    QLabel* m_summary;
};
