#pragma once
// When a scheduled task runs: the trigger kinds of a task (once, daily,
// weekly, on days of the month, on a weekday of a week of the month),
// bounded by a start date and an optional end date, always at interval 1.
// It maps to systemd OnCalendar= lines and to the text the task list shows.
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TaskTrigger {
    enum class Kind { Once, Daily, Weekly, MonthlyDate, MonthlyDow };
    Kind kind = Kind::Daily;
    QDate startDate;
    std::optional<QDate> endDate;
    QTime start;
    uint8_t weekdays = 0;    // bit 0 Monday ... bit 6 Sunday
    uint16_t months = 0xFFF; // bit 0 January ... bit 11 December
    uint32_t monthDays = 0;  // bit 0 the 1st ... bit 30 the 31st
    int weekOfMonth = 1;     // 1 to 4, 5 the last
    bool disabled = false;

    bool operator==(const TaskTrigger&) const = default;
};

// Daily, from today, at the next hour (23 wraps to 0) and the current minute.
TaskTrigger DefaultTrigger(const QDateTime& now);

// The OnCalendar= values that fire exactly when the trigger does, within
// its start and end dates. Empty for a trigger that never fires.
std::vector<std::string> OnCalendarLines(const TaskTrigger& trigger);

// Why the trigger cannot be kept (no weekday, day or month chosen, an end
// before the start, or no time it would ever fire), or empty.
std::string TriggerProblem(const TaskTrigger& trigger);

// The first time after `after` at which the trigger fires, enabled or not;
// nothing when it never does again.
std::optional<QDateTime> NextRun(const TaskTrigger& trigger, const QDateTime& after);

// "At 14:05 every day, starting 2026-12-15" and the like.
std::string TriggerText(const TaskTrigger& trigger);

// A one-line form kept in the timer unit, and its reading; nothing for a
// text that is not one.
std::string SerializeTrigger(const TaskTrigger& trigger);
std::optional<TaskTrigger> ParseTrigger(std::string_view text);
