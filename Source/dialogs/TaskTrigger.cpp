/*
 * Describes a TaskTrigger four ways: as systemd OnCalendar= expressions, as a sentence, as a
 * one-line key=value record that ParseTrigger reads back, and by its next run time.
 * OnCalendarLines cuts the span from start to end into a partial first month, blocks of whole
 * months and a partial last month, writing one line for each; an open end runs to kLastYear.
 * FiresOn tests a single date, and NextRun walks days with it. TriggerProblem calls NextRun from
 * just before the start date to reject triggers that never fire. DaysIn supplies the day list both
 * to the line builder and to the day test.
 */
#include "dialogs/TaskTrigger.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

namespace {

constexpr const char* kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kWeekNames[] = {"first", "second", "third", "fourth", "last"};
// systemd reads years up to 2199.
constexpr int kLastYear = 2199;

// Zero-pads to at least two digits: 5 gives "05" and 12 gives "12".
std::string Two(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// "01..07,15,20": runs of three or more as ranges.
std::string Ranges(const std::vector<int>& values) {
    // Expects ascending values; an empty list gives an empty text. Tracing 1..7, 15, 20: j climbs
    // from index 0 to 6, the run of seven becomes "01..07", and then 15 and 20 stand alone, giving
    // "01..07,15,20".
    std::string text;
    for (size_t i = 0; i < values.size();) {
        size_t j = i;
        while (j + 1 < values.size() && values[j + 1] == values[j] + 1)
            ++j;
        if (!text.empty())
            text += ',';
        // A run of exactly two, such as 3 and 4, stays a list, "03,04", rather than a range.
        if (j - i >= 2) {
            text += Two(values[i]) + ".." + Two(values[j]);
        } else {
            for (size_t k = i; k <= j; ++k)
                text += (k > i ? "," : "") + Two(values[k]);
        }
        i = j + 1;
    }
    return text;
}

std::string IsoDate(const QDate& date) { return date.toString(Qt::ISODate).toStdString(); }

// The trigger's days within [from, to] of a month of length monthLength.
std::vector<int> DaysIn(const TaskTrigger& t, int from, int to, int monthLength) {
    // Week n of a month covers days 7n - 6 to 7n, so the second week is 8..14. The last week is
    // the month's final seven days: 25..31 in a 31-day month and 22..28 in a 28-day February.
    int lo = 1, hi = monthLength;
    if (t.kind == TaskTrigger::Kind::MonthlyDow) {
        lo = t.weekOfMonth >= 5 ? monthLength - 6 : 7 * t.weekOfMonth - 6;
        hi = t.weekOfMonth >= 5 ? monthLength : 7 * t.weekOfMonth;
    }
    std::vector<int> days;
    // The bounds are also cut to 1..monthLength. Only MonthlyDate filters by its day bits; other
    // kinds keep every day in range, and the weekday is checked elsewhere.
    for (int d = std::max({lo, from, 1}); d <= std::min({hi, to, monthLength}); ++d)
        if (t.kind != TaskTrigger::Kind::MonthlyDate || (t.monthDays >> (d - 1) & 1))
            days.push_back(d);
    return days;
}

// The day part of a line over whole months: "-*", "-05,20", "-01..07", "~07/1".
std::string WholeMonthDays(const TaskTrigger& t) {
    // Gives the day part for lines that span whole months of varying length. The last week cannot
    // be a fixed range there, so it uses systemd's "~07/1", the seven last days of each month. The
    // first four weeks and chosen dates are listed as if the month had 31 days.
    switch (t.kind) {
    case TaskTrigger::Kind::MonthlyDate: return "-" + Ranges(DaysIn(t, 1, 31, 31));
    case TaskTrigger::Kind::MonthlyDow:
        return t.weekOfMonth >= 5 ? "~07/1" : "-" + Ranges(DaysIn(t, 1, 31, 31));
    default: return "-*";
    }
}

std::string MonthsIn(const TaskTrigger& t, int lo, int hi) {
    std::vector<int> months;
    for (int m = lo; m <= hi; ++m)
        if (t.months >> (m - 1) & 1)
            months.push_back(m);
    // Only a full year with every month chosen becomes "*". A partial span with all its months
    // chosen, such as March to December, is written as a range.
    if (lo == 1 && hi == 12 && months.size() == 12)
        return "*";
    return Ranges(months);
}

std::string Years(int from, int to) {
    return from == to ? std::to_string(from) : std::to_string(from) + ".." + std::to_string(to);
}

// Whether the trigger fires on date, its start and end dates aside.
bool FiresOn(const TaskTrigger& t, const QDate& date) {
    // QDate numbers Monday 1 to Sunday 7, so subtracting one gives the mask's bit.
    const bool weekday = t.weekdays >> (date.dayOfWeek() - 1) & 1;
    switch (t.kind) {
    case TaskTrigger::Kind::Once: return date == t.startDate;
    case TaskTrigger::Kind::Daily: return true;
    case TaskTrigger::Kind::Weekly: return weekday;
    case TaskTrigger::Kind::MonthlyDate:
    case TaskTrigger::Kind::MonthlyDow:
        return (t.months >> (date.month() - 1) & 1) &&
               (t.kind == TaskTrigger::Kind::MonthlyDate || weekday) &&
               !DaysIn(t, date.day(), date.day(), date.daysInMonth()).empty();
    }
    // Reached only for a kind outside the enum's five values.
    return false;
}

} // namespace

TaskTrigger DefaultTrigger(const QDateTime& now) {
    TaskTrigger trigger;
    trigger.kind = TaskTrigger::Kind::Daily;
    trigger.startDate = now.date();
    // Only the hour moves. At 23:40 the start becomes 00:40 on the same date, a time already past,
    // so the first run falls a day later.
    trigger.start = QTime((now.time().hour() + 1) % 24, now.time().minute());
    return trigger;
}

std::vector<std::string> OnCalendarLines(const TaskTrigger& t) {
    std::vector<std::string> lines;
    // An invalid start date or time yields no lines, the same result as a trigger that never
    // fires.
    if (!t.startDate.isValid() || !t.start.isValid())
        return lines;
    const std::string time = " " + Two(t.start.hour()) + ":" + Two(t.start.minute()) + ":00";
    // A Once trigger is a single full date and time; months, weekdays and the end date play no
    // part.
    if (t.kind == TaskTrigger::Kind::Once) {
        lines.push_back(IsoDate(t.startDate) + time);
        return lines;
    }
    std::string prefix;
    if (t.kind == TaskTrigger::Kind::Weekly || t.kind == TaskTrigger::Kind::MonthlyDow) {
        // Weekly and MonthlyDow lines begin with the chosen weekday names, for example "Mon,Wed "
        // for bits 0 and 2. With no weekday chosen, no line is written.
        for (int d = 0; d < 7; ++d)
            if (t.weekdays >> d & 1)
                prefix += std::string(prefix.empty() ? "" : ",") + kDayNames[d];
        if (prefix.empty())
            return lines;
        prefix += ' ';
    }
    const QDate first = t.startDate;
    const QDate last = t.endDate ? *t.endDate : QDate(kLastYear, 12, 31);
    if (last < first)
        return lines;

    // One month, cut to [from, to].
    const auto partMonth = [&](int year, int month, int from, int to) {
        if (!(t.months >> (month - 1) & 1))
            return;
        // The real month length is passed so that day ranges and the last week are cut to that
        // month.
        const std::vector<int> days = DaysIn(t, from, to, QDate(year, month, 1).daysInMonth());
        if (!days.empty())
            lines.push_back(prefix + std::to_string(year) + "-" + Two(month) + "-" + Ranges(days) +
                            time);
    };
    // Whole months lo..hi of the years.
    const auto wholeMonths = [&](int fromYear, int toYear, int lo, int hi) {
        // An empty block writes nothing. For instance, a start in December asks for months 13..12,
        // which do not exist.
        if (fromYear > toYear || lo > hi)
            return;
        const std::string months = MonthsIn(t, lo, hi);
        if (!months.empty())
            lines.push_back(prefix + Years(fromYear, toYear) + "-" + months + WholeMonthDays(t) +
                            time);
    };

    if (!t.endDate) {
        // An open end gives the rest of the start month, the rest of that year, then every year to
        // kLastYear: at most three lines.
        partMonth(first.year(), first.month(), first.day(), 31);
        wholeMonths(first.year(), first.year(), first.month() + 1, 12);
        wholeMonths(first.year() + 1, kLastYear, 1, 12);
        return lines;
    }
    if (first.year() == last.year() && first.month() == last.month()) {
        partMonth(first.year(), first.month(), first.day(), last.day());
        return lines;
    }
    partMonth(first.year(), first.month(), first.day(), 31);
    if (first.year() == last.year()) {
        // Within one year, the whole months lie strictly between the start and end months; an end
        // month right after the start month leaves this block empty.
        wholeMonths(first.year(), first.year(), first.month() + 1, last.month() - 1);
    } else {
        wholeMonths(first.year(), first.year(), first.month() + 1, 12);
        wholeMonths(first.year() + 1, last.year() - 1, 1, 12);
        wholeMonths(last.year(), last.year(), 1, last.month() - 1);
    }
    partMonth(last.year(), last.month(), 1, last.day());
    return lines;
}

std::string TriggerProblem(const TaskTrigger& t) {
    const bool monthly =
        t.kind == TaskTrigger::Kind::MonthlyDate || t.kind == TaskTrigger::Kind::MonthlyDow;
    // Each mask is checked only in its meaningful bits: seven weekdays, 31 days and twelve months.
    if ((t.kind == TaskTrigger::Kind::Weekly || t.kind == TaskTrigger::Kind::MonthlyDow) &&
        (t.weekdays & 0x7F) == 0)
        return "Choose at least one day of the week.";
    if (t.kind == TaskTrigger::Kind::MonthlyDate && (t.monthDays & 0x7FFFFFFF) == 0)
        return "Choose at least one day of the month.";
    if (monthly && (t.months & 0xFFF) == 0)
        return "Choose at least one month.";
    if (t.endDate && *t.endDate < t.startDate)
        return "The end date lies before the start date.";
    // Searching from one second before midnight on the start date lets a run at 00:00 on that date
    // count.
    if (!NextRun(t, QDateTime(t.startDate, QTime(0, 0)).addSecs(-1)))
        return "The task would never run: none of the chosen days lies between its start and "
               "end dates.";
    return {};
}

std::optional<QDateTime> NextRun(const TaskTrigger& t, const QDateTime& after) {
    if (!t.startDate.isValid() || !t.start.isValid())
        return std::nullopt;
    // Any day the trigger names comes round within eight years, the 29th of
    // February across a century's missing leap day included.
    const QDate last = std::min(t.endDate.value_or(QDate(kLastYear, 12, 31)),
                                std::max(after.date(), t.startDate).addYears(8));
    // Days are tried one by one from the later of after's date and the start date. A day counts
    // only when its run time lies strictly after `after`, so a run at exactly `after` moves on to
    // the next firing day.
    for (QDate date = std::max(after.date(), t.startDate); date <= last; date = date.addDays(1)) {
        const QDateTime at(date, t.start);
        if (at > after && FiresOn(t, date))
            return at;
    }
    return std::nullopt;
}

std::string TriggerText(const TaskTrigger& t) {
    std::string text = "At " + t.start.toString("HH:mm").toStdString();
    const auto list = [](uint32_t mask, const char* const* names, int count) {
        std::string out;
        for (int i = 0; i < count; ++i)
            if (mask >> i & 1)
                out += std::string(out.empty() ? "" : ", ") + names[i];
        return out;
    };
    const std::string months =
        (t.months & 0xFFF) == 0xFFF ? "every month" : list(t.months, kMonthNames, 12);
    switch (t.kind) {
    case TaskTrigger::Kind::Once: text += " on " + IsoDate(t.startDate); break;
    case TaskTrigger::Kind::Daily: text += " every day"; break;
    case TaskTrigger::Kind::Weekly: text += " every " + list(t.weekdays, kDayNames, 7); break;
    case TaskTrigger::Kind::MonthlyDate: {
        std::vector<int> days;
        for (int d = 1; d <= 31; ++d)
            if (t.monthDays >> (d - 1) & 1)
                days.push_back(d);
        std::string dayText;
        for (int d : days)
            dayText += (dayText.empty() ? "" : ", ") + std::to_string(d);
        text += " on day " + dayText + " of " + months;
        break;
    }
    case TaskTrigger::Kind::MonthlyDow:
        text += std::string(" on the ") + kWeekNames[std::clamp(t.weekOfMonth, 1, 5) - 1] + " " +
                list(t.weekdays, kDayNames, 7) + " of " + months;
        break;
    }
    // A Once trigger already shows its date, so start and end are added only to repeating kinds.
    if (t.kind != TaskTrigger::Kind::Once)
        text += ", starting " + IsoDate(t.startDate);
    if (t.endDate && t.kind != TaskTrigger::Kind::Once)
        text += ", ending " + IsoDate(*t.endDate);
    if (t.disabled)
        text += " (disabled)";
    return text;
}

std::string SerializeTrigger(const TaskTrigger& t) {
    // Fields are key=value pairs joined by ";". Start is an ISO date, "T" and HH:mm, and end is
    // left empty when there is no end date. Masks are written as decimal numbers, for example
    // months=4095 for all twelve.
    return "kind=" + std::to_string(static_cast<int>(t.kind)) + ";start=" + IsoDate(t.startDate) +
           "T" + t.start.toString("HH:mm").toStdString() +
           ";end=" + (t.endDate ? IsoDate(*t.endDate) : std::string()) +
           ";weekdays=" + std::to_string(t.weekdays) + ";months=" + std::to_string(t.months) +
           ";days=" + std::to_string(t.monthDays) + ";week=" + std::to_string(t.weekOfMonth) +
           ";disabled=" + (t.disabled ? "1" : "0");
}

std::optional<TaskTrigger> ParseTrigger(std::string_view text) {
    std::map<std::string, std::string, std::less<>> fields;
    while (!text.empty()) {
        // find gives npos on the last field, and min turns that into the remaining length.
        const size_t end = std::min(text.find(';'), text.size());
        const std::string_view field = text.substr(0, end);
        const size_t equals = field.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        // A repeated key keeps its last value; unknown keys are stored but never read.
        fields[std::string(field.substr(0, equals))] = std::string(field.substr(equals + 1));
        // end + 1 skips the ";". On the last field it would exceed the length, so it is cut to the
        // rest of the text, which ends the loop. An empty field, as in ";;", has no "=" and fails
        // the parse.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    const auto number = [&](const char* name, uint64_t max) -> std::optional<uint64_t> {
        const auto it = fields.find(name);
        if (it == fields.end())
            return std::nullopt;
        uint64_t value = 0;
        const char* last = it->second.data() + it->second.size();
        const auto [end, error] = std::from_chars(it->second.data(), last, value);
        // The whole value must be an unsigned decimal no greater than max, so "12x", an empty
        // value and "-1" all fail.
        if (error != std::errc() || end != last || value > max)
            return std::nullopt;
        return value;
    };
    const auto kind = number("kind", 4);
    const auto weekdays = number("weekdays", 0x7F);
    const auto months = number("months", 0xFFF);
    const auto days = number("days", 0x7FFFFFFF);
    const auto week = number("week", 5);
    const auto disabled = number("disabled", 1);
    const auto start = fields.find("start");
    const auto end = fields.find("end");
    // Both start and end must be present; end is present but empty when there is no end date.
    if (!kind || !weekdays || !months || !days || !week || *week < 1 || !disabled ||
        start == fields.end() || end == fields.end())
        return std::nullopt;
    const QDateTime startAt =
        QDateTime::fromString(QString::fromStdString(start->second), "yyyy-MM-ddTHH:mm");
    if (!startAt.isValid())
        return std::nullopt;
    TaskTrigger t;
    t.kind = static_cast<TaskTrigger::Kind>(*kind);
    t.startDate = startAt.date();
    t.start = startAt.time();
    if (!end->second.empty()) {
        const QDate endDate = QDate::fromString(QString::fromStdString(end->second), Qt::ISODate);
        // An end that is present but not a valid ISO date rejects the whole text rather than
        // dropping the end.
        if (!endDate.isValid())
            return std::nullopt;
        t.endDate = endDate;
    }
    t.weekdays = static_cast<uint8_t>(*weekdays);
    t.months = static_cast<uint16_t>(*months);
    t.monthDays = static_cast<uint32_t>(*days);
    t.weekOfMonth = static_cast<int>(*week);
    t.disabled = *disabled != 0;
    return t;
}
