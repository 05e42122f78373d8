// Triggers as systemd calendar lines and as text: each kind within its
// start and end dates, checked by systemd-analyze where it is installed.
#include "dialogs/TaskTrigger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// Builds a trigger firing at 14:05 on its dates; an empty end means the trigger never ends.
TaskTrigger Make(TaskTrigger::Kind kind, QDate start, std::optional<QDate> end = {}) {
    TaskTrigger t;
    t.kind = kind;
    t.startDate = start;
    t.endDate = end;
    t.start = QTime(14, 5);
    return t;
}

// The normalized form and next elapse systemd gives, or "" when it refuses.
std::string SystemdCalendar(const std::string& line) {
    // The line is single-quoted for the shell and stderr is merged into the pipe, so both
    // normalized output and refusal messages are read into out.
    const std::string command = "systemd-analyze calendar '" + line + "' 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        // A nonzero exit status means systemd-analyze refused the line, and the text read so far
        // is dropped. If popen fails, the result is also empty.
        if (::pclose(pipe) != 0)
            return {};
    }
    return out;
}

// The expected lines run from a partial first month to the rest of the first year, then whole
// years up to 2199 when the trigger has no end. For example, a daily trigger from 2027-06-01 gives
// June 1..30, then July to December, then 2028 onward. Every case has its time fixed at 14:05 by
// Make.
TEST(TaskTriggerTest, EachKindBecomesCalendarLinesWithinItsDates) {
    const QDate start(2026, 12, 15);
    TaskTrigger weekly = Make(TaskTrigger::Kind::Weekly, start);
    weekly.weekdays = 0b0000101; // Monday, Wednesday
    // Ending 2028-02-10 keeps only the 1st in February 2028, because the 15th and 20th fall after
    // the end. December 2026 is left out because it is not among the months.
    TaskTrigger byDate = Make(TaskTrigger::Kind::MonthlyDate, start, QDate(2028, 2, 10));
    byDate.monthDays = (1u << 0) | (1u << 14) | (1u << 19); // 1st, 15th, 20th
    byDate.months = 0b000000000111;                         // January to March
    // weekOfMonth 5 is read as the last such weekday. Starting on the 25th limits the first line
    // to 25..28. In the later lines, "~07/1" counts the month's final seven days, and combined
    // with "Mon" this picks the last Monday.
    TaskTrigger lastMonday = Make(TaskTrigger::Kind::MonthlyDow, QDate(2026, 2, 25));
    lastMonday.weekdays = 1;
    lastMonday.weekOfMonth = 5;
    // The start, 2026-12-15, is past December's first week, so the first Friday's lines begin in
    // January 2027. March, the month of the end date, gets its own line.
    TaskTrigger firstFriday = Make(TaskTrigger::Kind::MonthlyDow, start, QDate(2027, 3, 31));
    firstFriday.weekdays = 1 << 4;
    const struct {
        const char* name;
        TaskTrigger trigger;
        std::vector<std::string> lines;
    } cases[] = {
        {"once", Make(TaskTrigger::Kind::Once, start), {"2026-12-15 14:05:00"}},
        {"daily",
         Make(TaskTrigger::Kind::Daily, start),
         {"2026-12-15..31 14:05:00", "2027..2199-*-* 14:05:00"}},
        {"daily from the first of June",
         Make(TaskTrigger::Kind::Daily, QDate(2027, 6, 1)),
         {"2027-06-01..30 14:05:00", "2027-07..12-* 14:05:00", "2028..2199-*-* 14:05:00"}},
        {"daily within one month",
         Make(TaskTrigger::Kind::Daily, start, QDate(2026, 12, 20)),
         {"2026-12-15..20 14:05:00"}},
        {"weekly", weekly, {"Mon,Wed 2026-12-15..31 14:05:00", "Mon,Wed 2027..2199-*-* 14:05:00"}},
        {"days of some months, ending",
         byDate,
         {"2027-01..03-01,15,20 14:05:00", "2028-01-01,15,20 14:05:00", "2028-02-01 14:05:00"}},
        {"last Monday",
         lastMonday,
         {"Mon 2026-02-25..28 14:05:00", "Mon 2026-03..12~07/1 14:05:00",
          "Mon 2027..2199-*~07/1 14:05:00"}},
        {"first Friday, ending",
         firstFriday,
         {"Fri 2027-01,02-01..07 14:05:00", "Fri 2027-03-01..07 14:05:00"}},
    };
    // Without the tool, the expected lines are still compared; only systemd's check of each line
    // is left out.
    const bool oracle = ::access("/usr/bin/systemd-analyze", X_OK) == 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = OnCalendarLines(c.trigger);
        EXPECT_EQ(lines, c.lines);
        if (oracle) {
            for (const std::string& line : lines)
                EXPECT_NE(SystemdCalendar(line).find("Normalized form"), std::string::npos) << line;
        }
    }
    // The skip comes after the loop, so the comparisons above still run and any failure among them
    // still counts.
    if (!oracle)
        GTEST_SKIP() << "systemd-analyze is missing: the lines were not checked by systemd";
}

// The three triggers are a weekly one with no weekday set, a daily one whose end comes before its
// start, and one for the 31st within a window that holds only February 2027.
TEST(TaskTriggerTest, TriggersThatNeverFireGiveNoLines) {
    TaskTrigger noDays = Make(TaskTrigger::Kind::Weekly, QDate(2026, 12, 15));
    EXPECT_TRUE(OnCalendarLines(noDays).empty());
    EXPECT_TRUE(
        OnCalendarLines(Make(TaskTrigger::Kind::Daily, QDate(2026, 12, 15), QDate(2026, 12, 1)))
            .empty());
    TaskTrigger thirtyFirst =
        Make(TaskTrigger::Kind::MonthlyDate, QDate(2027, 2, 1), QDate(2027, 2, 28));
    // Bit 30 is the 31st, a day February never has.
    thirtyFirst.monthDays = 1u << 30;
    EXPECT_TRUE(OnCalendarLines(thirtyFirst).empty());
}

// The next run is the first firing strictly after the given time, or nullopt when none is left;
// the "at the time itself" case shows that an equal time does not count. The reference day
// 2026-12-16 is a Wednesday, so after 15:00 the weekly trigger's next run is Monday the 21st.
TEST(TaskTriggerTest, TheNextRunIsTheFirstFiringAfterATime) {
    const QDateTime after(QDate(2026, 12, 16), QTime(12, 0));
    const QDate start(2026, 12, 15);
    TaskTrigger weekly = Make(TaskTrigger::Kind::Weekly, start);
    weekly.weekdays = 0b0000101; // Monday, Wednesday
    // With only February and March selected, nothing fires in December 2026, so the next run is
    // 2027-02-01.
    TaskTrigger byDate = Make(TaskTrigger::Kind::MonthlyDate, start);
    byDate.monthDays = (1u << 0) | (1u << 14); // 1st, 15th
    byDate.months = 0b000000000110;            // February, March
    TaskTrigger lastMonday = Make(TaskTrigger::Kind::MonthlyDow, start);
    lastMonday.weekdays = 1;
    lastMonday.weekOfMonth = 5;
    // Bit 28 is the 29th and months 0b10 is February. Starting in March 2097, the years 2098 to
    // 2103 have no 29 February (2100 is not a leap year), so the next run is in 2104.
    TaskTrigger leapDay = Make(TaskTrigger::Kind::MonthlyDate, QDate(2097, 3, 1));
    leapDay.monthDays = 1u << 28;
    leapDay.months = 0b10;
    const struct {
        const char* name;
        TaskTrigger trigger;
        QDateTime after;
        std::optional<QDateTime> next;
    } cases[] = {
        {"once, past", Make(TaskTrigger::Kind::Once, start), after, std::nullopt},
        {"once, to come", Make(TaskTrigger::Kind::Once, QDate(2026, 12, 20)), after,
         QDateTime(QDate(2026, 12, 20), QTime(14, 5))},
        {"daily, later today", Make(TaskTrigger::Kind::Daily, start), after,
         QDateTime(QDate(2026, 12, 16), QTime(14, 5))},
        {"daily, at the time itself", Make(TaskTrigger::Kind::Daily, start),
         QDateTime(QDate(2026, 12, 16), QTime(14, 5)),
         QDateTime(QDate(2026, 12, 17), QTime(14, 5))},
        {"daily, ended", Make(TaskTrigger::Kind::Daily, start, QDate(2026, 12, 16)),
         QDateTime(QDate(2026, 12, 16), QTime(15, 0)), std::nullopt},
        {"weekly", weekly, QDateTime(QDate(2026, 12, 16), QTime(15, 0)),
         QDateTime(QDate(2026, 12, 21), QTime(14, 5))},
        {"days of some months", byDate, after, QDateTime(QDate(2027, 2, 1), QTime(14, 5))},
        {"last Monday", lastMonday, after, QDateTime(QDate(2026, 12, 28), QTime(14, 5))},
        {"the 29th of February past 2100", leapDay, QDateTime(QDate(2097, 3, 1), QTime(0, 0)),
         QDateTime(QDate(2104, 2, 29), QTime(14, 5))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextRun(c.trigger, c.after), c.next) << c.name;
}

// NextRun from now must equal the earliest "Next elapse" that systemd reports across all of the
// trigger's lines.
TEST(TaskTriggerTest, TheNextRunIsWhereSystemdWouldFireFirst) {
    if (::access("/usr/bin/systemd-analyze", X_OK) != 0)
        GTEST_SKIP() << "systemd-analyze is missing";
    // Starting in the future, so that systemd's next elapse from now is the
    // trigger's first run.
    const QDate start(2031, 3, 10);
    TaskTrigger weekly = Make(TaskTrigger::Kind::Weekly, start);
    weekly.weekdays = 0b1010000; // Friday, Sunday
    TaskTrigger byDate = Make(TaskTrigger::Kind::MonthlyDate, start);
    // In June and July, the 31st can only fire in July, since June has 30 days.
    byDate.monthDays = 1u << 30;
    byDate.months = 0b000001100000; // June, July
    TaskTrigger secondTuesday = Make(TaskTrigger::Kind::MonthlyDow, start);
    secondTuesday.weekdays = 0b10;
    secondTuesday.weekOfMonth = 2;
    TaskTrigger lastSaturday = Make(TaskTrigger::Kind::MonthlyDow, start);
    lastSaturday.weekdays = 0b100000;
    lastSaturday.weekOfMonth = 5;
    lastSaturday.months = 0b10;
    for (const TaskTrigger& t :
         {Make(TaskTrigger::Kind::Once, start), Make(TaskTrigger::Kind::Daily, start), weekly,
          byDate, secondTuesday, lastSaturday}) {
        std::optional<QDateTime> first;
        for (const std::string& line : OnCalendarLines(t)) {
            const std::string out = SystemdCalendar(line);
            const size_t at = out.find("Next elapse: ");
            ASSERT_NE(at, std::string::npos) << line << "\n" << out;
            // "Next elapse: Fri 2031-03-14 14:05:00 UTC"
            const QDateTime next = QDateTime::fromString(
                QString::fromStdString(out.substr(out.find(' ', at + 13) + 1, 19)),
                "yyyy-MM-dd HH:mm:ss");
            ASSERT_TRUE(next.isValid()) << out;
            // Keeps the earliest elapse over all of the trigger's lines.
            if (!first || next < *first)
                first = next;
        }
        EXPECT_EQ(NextRun(t, QDateTime::currentDateTime()), first) << TriggerText(t);
    }
}

// An empty problem means the trigger is kept; otherwise the problem text must contain the given
// word. A Once trigger in the past is accepted.
TEST(TaskTriggerTest, ASheetRefusesSchedulesThatCannotRun) {
    const QDate start(2026, 12, 15);
    TaskTrigger weekly = Make(TaskTrigger::Kind::Weekly, start);
    TaskTrigger byDate = Make(TaskTrigger::Kind::MonthlyDate, start);
    TaskTrigger noMonth = byDate;
    noMonth.monthDays = 1;
    noMonth.months = 0;
    TaskTrigger thirtieth = byDate;
    // Bit 29 is the 30th. In February only, it can never fire, while adding March (good) makes the
    // trigger valid.
    thirtieth.monthDays = 1u << 29;
    thirtieth.months = 0b10; // February only
    TaskTrigger good = thirtieth;
    good.months = 0b110;
    const struct {
        TaskTrigger trigger;
        const char* problem; // a word of it; "" when the trigger is kept
    } cases[] = {
        {Make(TaskTrigger::Kind::Daily, start), ""},
        {Make(TaskTrigger::Kind::Once, QDate(2001, 1, 1)), ""},
        {weekly, "week"},
        {byDate, "day of the month"},
        {noMonth, "month"},
        {Make(TaskTrigger::Kind::Daily, start, QDate(2026, 12, 14)), "end date"},
        {thirtieth, "never"},
        {good, ""},
    };
    for (const auto& c : cases) {
        const std::string problem = TriggerProblem(c.trigger);
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << TriggerText(c.trigger);
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos)
                << TriggerText(c.trigger) << ": " << problem;
    }
}

// At 23:30, the next hour wraps to 00:30, yet the start date stays on the same day and does not
// move to the next.
TEST(TaskTriggerTest, TheDefaultRunsDailyAtTheNextHour) {
    const TaskTrigger late = DefaultTrigger(QDateTime(QDate(2026, 12, 15), QTime(23, 30)));
    EXPECT_EQ(late.kind, TaskTrigger::Kind::Daily);
    EXPECT_EQ(late.start, QTime(0, 30));
    EXPECT_EQ(late.startDate, QDate(2026, 12, 15));
    EXPECT_FALSE(late.disabled);
    EXPECT_EQ(TriggerText(late), "At 00:30 every day, starting 2026-12-15");
}

TEST(TaskTriggerTest, TextsNameEveryPart) {
    TaskTrigger t = Make(TaskTrigger::Kind::MonthlyDow, QDate(2026, 12, 15), QDate(2027, 6, 1));
    // Bits 0 and 6 select Monday and Sunday, and weekOfMonth 2 reads "second". Month bits 0 and 11
    // select January and December.
    t.weekdays = 0b1000001;
    t.weekOfMonth = 2;
    t.months = 0b100000000001;
    t.disabled = true;
    EXPECT_EQ(TriggerText(t), "At 14:05 on the second Mon, Sun of Jan, Dec, starting 2026-12-15, "
                              "ending 2027-06-01 (disabled)");
    EXPECT_EQ(TriggerText(Make(TaskTrigger::Kind::Once, QDate(2026, 12, 15))),
              "At 14:05 on 2026-12-15");
}

TEST(TaskTriggerTest, TheStoredFormReadsBackAndRefusesDamage) {
    TaskTrigger t = Make(TaskTrigger::Kind::MonthlyDate, QDate(2026, 12, 15), QDate(2027, 1, 2));
    // Bits 0 and 30 are the 1st and 31st, and 0x801 selects January and December.
    t.monthDays = 0x40000001;
    t.months = 0x801;
    t.disabled = true;
    EXPECT_EQ(ParseTrigger(SerializeTrigger(t)), t);
    const TaskTrigger open = Make(TaskTrigger::Kind::Daily, QDate(2026, 12, 15));
    // A trigger with no end date also survives the round trip.
    EXPECT_EQ(ParseTrigger(SerializeTrigger(open)), open);
    const std::string good = SerializeTrigger(t);
    // Each damaged text must be refused: an empty text, the first six characters replaced by an
    // unknown kind, the text cut by two characters, a trailing key with no value, plain garbage,
    // and a start that is no real date or time.
    for (const std::string& bad :
         {std::string(), std::string("kind=9") + good.substr(6), good.substr(0, good.size() - 2),
          good + ";weekdays", std::string("garbage"),
          good.substr(0, good.find("start=")) + "start=2026-13-40T25:00" +
              good.substr(good.find(";end"))})
        EXPECT_FALSE(ParseTrigger(bad).has_value()) << bad;
}

} // namespace
