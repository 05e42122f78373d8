// Triggers as systemd calendar lines and as text: each kind within its
// start and end dates, checked by systemd-analyze where it is installed.
#include "dialogs/TaskTrigger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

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
    const std::string command = "systemd-analyze calendar '" + line + "' 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        if (::pclose(pipe) != 0)
            return {};
    }
    return out;
}

TEST(TaskTriggerTest, EachKindBecomesCalendarLinesWithinItsDates) {
    const QDate start(2026, 12, 15);
    TaskTrigger weekly = Make(TaskTrigger::Kind::Weekly, start);
    weekly.weekdays = 0b0000101; // Monday, Wednesday
    TaskTrigger byDate = Make(TaskTrigger::Kind::MonthlyDate, start, QDate(2028, 2, 10));
    byDate.monthDays = (1u << 0) | (1u << 14) | (1u << 19); // 1st, 15th, 20th
    byDate.months = 0b000000000111;                         // January to March
    TaskTrigger lastMonday = Make(TaskTrigger::Kind::MonthlyDow, QDate(2026, 2, 25));
    lastMonday.weekdays = 1;
    lastMonday.weekOfMonth = 5;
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
    if (!oracle)
        GTEST_SKIP() << "systemd-analyze is missing: the lines were not checked by systemd";
}

TEST(TaskTriggerTest, TriggersThatNeverFireGiveNoLines) {
    TaskTrigger noDays = Make(TaskTrigger::Kind::Weekly, QDate(2026, 12, 15));
    EXPECT_TRUE(OnCalendarLines(noDays).empty());
    EXPECT_TRUE(
        OnCalendarLines(Make(TaskTrigger::Kind::Daily, QDate(2026, 12, 15), QDate(2026, 12, 1)))
            .empty());
    TaskTrigger thirtyFirst =
        Make(TaskTrigger::Kind::MonthlyDate, QDate(2027, 2, 1), QDate(2027, 2, 28));
    thirtyFirst.monthDays = 1u << 30;
    EXPECT_TRUE(OnCalendarLines(thirtyFirst).empty());
}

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
    t.monthDays = 0x40000001;
    t.months = 0x801;
    t.disabled = true;
    EXPECT_EQ(ParseTrigger(SerializeTrigger(t)), t);
    const TaskTrigger open = Make(TaskTrigger::Kind::Daily, QDate(2026, 12, 15));
    EXPECT_EQ(ParseTrigger(SerializeTrigger(open)), open);
    const std::string good = SerializeTrigger(t);
    for (const std::string& bad :
         {std::string(), std::string("kind=9") + good.substr(6), good.substr(0, good.size() - 2),
          good + ";weekdays", std::string("garbage"),
          good.substr(0, good.find("start=")) + "start=2026-13-40T25:00" +
              good.substr(good.find(";end"))})
        EXPECT_FALSE(ParseTrigger(bad).has_value()) << bad;
}

} // namespace
