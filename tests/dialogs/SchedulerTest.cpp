// Scheduled tasks over a temporary unit folder and a runner that records
// the systemctl verbs: exact unit texts, names that need escaping, the
// program's own tasks told from others, and the task list page.
#include "dialogs/Scheduler.h"
#include "dialogs/SystemdUnits.h"
#include "foundation/Error.h"
#include "harness/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class RecordingRunner final : public ISystemctlRunner {
public:
    // Joins the arguments with single spaces into one recorded line. "show-environment" returns 0
    // or 1 according to available; every other call returns status.
    int Run(const std::vector<std::string>& args) override {
        std::string line;
        for (const std::string& arg : args)
            line += (line.empty() ? "" : " ") + arg;
        calls.push_back(line);
        return line == "show-environment" ? (available ? 0 : 1) : status;
    }
    std::vector<std::string> calls;
    bool available = true;
    int status = 0;
};

// Answers every property sheet as told, recording its captions.
struct FakeSheet {
    // The caption is recorded even when cancelling. On OK the publish target is always replaced,
    // so an empty string clears it. The trigger is replaced only when newTrigger is set.
    bool operator()(QWidget*, const std::string& caption, CScheduledTask& task,
                    TaskTrigger& trigger) {
        captions->push_back(caption);
        if (!ok)
            return false;
        task.m_publishTarget = publishTarget;
        if (newTrigger)
            trigger = *newTrigger;
        return true;
    }
    std::vector<std::string>* captions;
    bool ok = true;
    std::string publishTarget;
    std::optional<TaskTrigger> newTrigger;
};

struct SchedulerWorld {
    // By default every sheet ends with OK, leaving the target empty and the trigger unchanged.
    SchedulerWorld() { Answer(true); }
    // The sheets from now on end with OK or Cancel and set these.
    void Answer(bool ok, std::string publishTarget = {},
                std::optional<TaskTrigger> trigger = std::nullopt) {
        // Each call replaces the sheet the scheduler will use for every later task.
        scheduler.SetEditSheet(FakeSheet{&captions, ok, std::move(publishTarget), trigger});
    }
    // A new task through an OK sheet.
    std::string New(const std::string& sitePath) {
        // An empty optional comes back as the text "(cancelled)", so a failed comparison prints a
        // readable value.
        return scheduler.CreateTask(sitePath, nullptr).value_or("(cancelled)");
    }

    TempDir dir;
    RecordingRunner runner;
    // Declared after dir and runner, which it is built from, so both already exist when it is
    // constructed.
    CScheduler scheduler{{dir.File("units"), &runner}, "/opt/zelvaro/bin/zelvaro"};
    std::vector<std::string> captions;

    std::string Unit(const std::string& name, const char* suffix) const {
        // Reads units/<UnitBase(name)><suffix>. Dereferencing the optional requires that name has
        // a unit base.
        return ReadFileBytes(dir.File("units/" + *CSchedulerBackend::UnitBase(name) + suffix));
    }
};

std::string RunToString(const std::string& command) {
    std::string out;
    // stderr is merged into the output. If popen fails, the result is empty. Output is read in
    // pieces of up to 511 characters and appended.
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

TEST(SchedulerTest, NoTestCanRunTheRealSystemctl) {
    ASSERT_NE(std::getenv("ZELVARO_TEST_NO_SYSTEMCTL"), nullptr) << "CTest sets it for every test";
    CSystemctlRunner real;
    // With the variable set, the real runner throws instead of starting systemctl.
    EXPECT_THROW(real.Run({"daemon-reload"}), CError);
}

TEST(SchedulerTest, UnitNamesAreEscapedAsSystemdDoes) {
    const struct {
        const char* name;
        const char* escaped;
    } cases[] = {
        {"Zelvaro - x", "Zelvaro\\x20\\x2d\\x20x"},
        {"a/b", "a-b"},
        {".hidden", "\\x2ehidden"},
        {"a.b_c:d", "a.b_c:d"},
        {"%$&<'\"", "\\x25\\x24\\x26\\x3c\\x27\\x22"},
        {"é", "\\xc3\\xa9"},
    };
    // When systemd-escape is installed, it checks each escaped form by unescaping it. Names that
    // start with '.' are not checked against it.
    const bool oracle = ::access("/usr/bin/systemd-escape", X_OK) == 0;
    for (const auto& c : cases) {
        EXPECT_EQ(units::Escape(c.name), c.escaped) << c.name;
        EXPECT_EQ(units::Unescape(c.escaped), c.name);
        if (oracle && c.name[0] != '.') {
            EXPECT_EQ(RunToString("systemd-escape -u -- '" + std::string(c.escaped) + "'"),
                      std::string(c.name) + "\n");
        }
    }
    // Unescape rejects escapes that the program itself would never write: uppercase hex digits, a
    // cut-off escape, non-hex digits, an unescaped space, and an escape of a character that needs
    // none.
    for (const char* foreign : {"\\x2D", "a\\x2", "a\\xZZ", "a b", "\\x61"})
        EXPECT_FALSE(units::Unescape(foreign).has_value()) << foreign;
    // A 300-character name is too long to have a unit base.
    EXPECT_FALSE(CSchedulerBackend::UnitBase(std::string(300, 'a')).has_value());
}

TEST(SchedulerTest, ArgumentsAreQuotedSoNothingExpands) {
    // '%' and '$' are doubled, the quote and backslash get a backslash each, and the whole
    // argument is wrapped in quotes. A newline cannot be quoted at all.
    EXPECT_EQ(units::QuoteArgument("/a b/100% \"x\" $HOME \\"),
              "\"/a b/100%% \\\"x\\\" $$HOME \\\\\"");
    EXPECT_FALSE(units::QuoteArgument("a\nb").has_value());
    EXPECT_FALSE(units::LiteralValue("ends in \\").has_value());
}

TEST(SchedulerTest, ANewTaskWritesTheUnitPairAndEnablesItsTimer) {
    SchedulerWorld w;
    // The ".SITE" suffix is removed despite its upper case, and the folder is dropped, giving
    // "Zelvaro - 100% $ure".
    const std::string name = w.New("/srv/my sites/100% $ure.SITE");
    EXPECT_EQ(name, "Zelvaro - 100% $ure");
    // In Description only '%' is doubled. X-Zelvaro-Parameters keeps the parameters as they are.
    // ExecStart quotes each argument, doubling both '%' and '$'. WorkingDirectory is the site's
    // folder, with a trailing slash.
    EXPECT_EQ(w.Unit(name, ".service"),
              "[Unit]\nDescription=Zelvaro - 100%% $ure\nX-Zelvaro-Comment=Created by Zelvaro\n"
              "X-Zelvaro-Creator=Tessarin\nX-Zelvaro-Flags=0\n"
              "X-Zelvaro-Parameters=\"/srv/my sites/100% $ure.SITE\" /AUTOMAP\n\n"
              "[Service]\nType=exec\nWorkingDirectory=/srv/my sites/\n"
              "ExecStart=\"/opt/zelvaro/bin/zelvaro\" \"/srv/my sites/100%% $$ure.SITE\" "
              "\"/AUTOMAP\"\nRuntimeMaxSec=72h\n");
    const std::string timer = w.Unit(name, ".timer");
    EXPECT_TRUE(timer.starts_with("[Unit]\nDescription=Zelvaro - 100%% $ure\n\n[Timer]\n"
                                  "OnCalendar="))
        << timer;
    // The default trigger is written with kind=1.
    EXPECT_NE(timer.find("\nPersistent=false\nX-Zelvaro-Trigger=kind=1;"), std::string::npos);
    EXPECT_TRUE(timer.ends_with("\n\n[Install]\nWantedBy=timers.target\n")) << timer;
    const std::string base = *CSchedulerBackend::UnitBase(name);
    // The order of calls is: the manager probe, then a reload so the new units are seen, then
    // enabling and starting the timer.
    EXPECT_EQ(w.runner.calls, (std::vector<std::string>{"show-environment", "daemon-reload",
                                                        "enable --now " + base + ".timer"}));

    // Two more sites with the same base name get " 1" and then " 2".
    const std::string second = w.New("/srv/other/100% $ure.site");
    EXPECT_EQ(second, "Zelvaro - 100% $ure 1");
    EXPECT_EQ(w.New("/x/100% $ure.site"), "Zelvaro - 100% $ure 2");
}

TEST(SchedulerTest, OnlyOkKeepsWhatTheSheetChose) {
    SchedulerWorld w;
    const std::string units = w.dir.File("units");
    w.Answer(false);
    // A cancelled sheet leaves the unit folder absent or empty, and only the probe has run.
    EXPECT_EQ(w.scheduler.CreateTask("/srv/x.site", nullptr), std::nullopt);
    EXPECT_TRUE(!fs::exists(units) || fs::is_empty(units));
    EXPECT_EQ(w.runner.calls, (std::vector<std::string>{"show-environment"}));

    TaskTrigger weekly = DefaultTrigger(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    weekly.kind = TaskTrigger::Kind::Weekly;
    // Bit 0 is Monday, which is why the calendar line below starts with "Mon".
    weekly.weekdays = 0b1;
    w.Answer(true, "Web Site 1", weekly);
    const std::string name = w.New("/srv/x.site");
    // There are two captions because the cancelled CreateTask above also opened a sheet.
    EXPECT_EQ(w.captions,
              (std::vector<std::string>{"Schedule update of x.site", "Schedule update of x.site"}));
    std::optional<TaskItem> item = w.scheduler.Backend().Read(name);
    ASSERT_TRUE(item);
    // The chosen target is appended as /PUBLISH with the target in quotes.
    EXPECT_EQ(item->parameters, "\"/srv/x.site\" /AUTOMAP /PUBLISH \"Web Site 1\"");
    EXPECT_EQ(item->trigger, weekly);
    EXPECT_NE(w.Unit(name, ".timer").find("OnCalendar=Mon 2026-12-15..31 10:00:00\n"),
              std::string::npos);

    // Cancel on an existing task writes nothing.
    const std::string service = w.Unit(name, ".service");
    const std::string timer = w.Unit(name, ".timer");
    w.runner.calls.clear();
    w.Answer(false);
    EXPECT_FALSE(w.scheduler.EditTaskProperties(name, nullptr));
    EXPECT_EQ(w.Unit(name, ".service"), service);
    EXPECT_EQ(w.Unit(name, ".timer"), timer);
    // Cancelling an existing task makes no systemctl call at all.
    EXPECT_EQ(w.runner.calls, std::vector<std::string>{});

    w.Answer(true, "");
    // OK with an empty target drops /PUBLISH from the parameters.
    EXPECT_TRUE(w.scheduler.EditTaskProperties(name, nullptr));
    // An existing task's sheet is captioned with its task name, while a new task's sheet uses the
    // site's file name.
    EXPECT_EQ(w.captions.back(), "Schedule update of " + name);
    EXPECT_EQ(w.scheduler.Backend().Read(name)->parameters, "\"/srv/x.site\" /AUTOMAP");

    // Another program's task is not the program's to edit.
    TaskItem foreign = *item;
    // The parameters no longer begin with a quoted site followed by /AUTOMAP, so the task is not
    // the program's own.
    foreign.parameters = "--run /AUTOMAP";
    w.scheduler.Backend().Write("Other", foreign, true);
    const size_t sheets = w.captions.size();
    EXPECT_FALSE(w.scheduler.EditTaskProperties("Other", nullptr));
    EXPECT_FALSE(w.scheduler.EditTaskProperties("Missing", nullptr));
    // Neither the foreign task nor the missing one opened a sheet.
    EXPECT_EQ(w.captions.size(), sheets);
}

TEST(SchedulerTest, TheUnitPairPassesSystemdsOwnCheck) {
    if (::access("/usr/bin/systemd-analyze", X_OK) != 0)
        GTEST_SKIP() << "systemd-analyze is missing";
    TempDir dir;
    RecordingRunner runner;
    // ExecStart must name a program that exists.
    CScheduler scheduler({dir.File("units"), &runner}, "/bin/true");
    std::vector<std::string> captions;
    scheduler.SetEditSheet(FakeSheet{&captions, true, {}, std::nullopt});
    // The file name holds a space, '&', an apostrophe and '%', each of which must survive the
    // unit's quoting.
    const std::string name = *scheduler.CreateTask(dir.File("a b&c'%.site"), nullptr);
    const std::string base = dir.File("units/" + *CSchedulerBackend::UnitBase(name));
    // The unit names hold backslashes, which the shell must not see.
    EXPECT_EQ(RunToString("systemd-analyze verify '" + base + ".timer' '" + base + ".service'"),
              "");
}

TEST(SchedulerTest, OnlyTheProgramsOwnVisibleTasksAreListed) {
    SchedulerWorld w;
    // The site name holds '&', '<' and '>', which the list must escape.
    w.New("/srv/a&b<c>.site");
    CSchedulerBackend& backend = w.scheduler.Backend();
    TaskItem foreign;
    foreign.application = "/usr/bin/other";
    foreign.parameters = "/AUTOMAP \"/x.site\"";
    foreign.trigger = DefaultTrigger(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    backend.Write("Other program", foreign, true);
    TaskItem noQuote = foreign;
    noQuote.parameters = "x /AUTOMAP";
    backend.Write("Hand made", noQuote, true);
    TaskItem hidden = foreign;
    hidden.parameters = "\"/h.site\" /AUTOMAP";
    hidden.flags = kTaskFlagHidden;
    backend.Write("Hidden", hidden, true);
    // Published copies its application from foreign, yet it is listed. Ownership is therefore read
    // from the parameters, not from the program path.
    TaskItem target = hidden;
    target.flags = 0;
    target.parameters = "\"/t.site\" /AUTOMAP /PUBLISH \"Web Site 1\"";
    backend.Write("Published", target, true);
    // These units are treated as broken: one pair holds only a [Unit] section, and one file name
    // has a cut-off escape.
    w.dir.Write("units/zelvaro-task-Broken.service", "[Unit]\n");
    w.dir.Write("units/zelvaro-task-Broken.timer", "[Unit]\n");
    w.dir.Write("units/zelvaro-task-x\\x2.service", "");

    const std::string xml = w.scheduler.GetTaskListXml();
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tasks><task>"
                                "<name>Published</name><site-path>/t.site</site-path>"
                                "<site-file>t.site</site-file><url>Web Site 1</url><trigger>At "))
        << xml;
    // '&', '<' and '>' are written as numeric character references in both the name and the site
    // path.
    EXPECT_NE(xml.find("<name>Zelvaro - a&#38;b&#60;c&#62;</name><site-path>/srv/a&#38;b&#60;c&#62;"
                       ".site</site-path>"),
              std::string::npos)
        << xml;
    for (const char* absent : {"Other program", "Hand made", "Hidden", "Broken"})
        EXPECT_EQ(xml.find(absent), std::string::npos) << absent;

    // Foreign tasks cannot be renamed or deleted from the program.
    EXPECT_THROW(w.scheduler.DeleteTask("Other program"), CError);
    EXPECT_TRUE(backend.Read("Other program").has_value());
}

TEST(SchedulerTest, RenameAndDeleteKeepOrDropTheWholePair) {
    SchedulerWorld w;
    const std::string first = w.New("/srv/a.site");
    const std::string second = w.New("/srv/b.site");
    const std::string units = w.dir.File("units");
    const auto count = [&] {
        return std::distance(fs::directory_iterator(units), fs::directory_iterator());
    };
    // Renaming onto a name that is already taken throws, and the first task is unchanged. Four
    // files remain: two unit pairs.
    EXPECT_THROW(w.scheduler.RenameTask(first, second), CError);
    EXPECT_EQ(w.scheduler.Backend().Read(first)->parameters, "\"/srv/a.site\" /AUTOMAP");
    EXPECT_EQ(count(), 4);

    w.runner.calls.clear();
    w.scheduler.RenameTask(first, "Renamed 'one'");
    EXPECT_EQ(w.scheduler.Backend().EnumNames(),
              (std::vector<std::string>{"Renamed 'one'", second}));
    const std::string oldBase = *CSchedulerBackend::UnitBase(first);
    const std::string newBase = *CSchedulerBackend::UnitBase("Renamed 'one'");
    // The new timer is enabled before the old one is disabled, and there is a reload on each side.
    EXPECT_EQ(w.runner.calls,
              (std::vector<std::string>{"daemon-reload", "enable --now " + newBase + ".timer",
                                        "disable --now " + oldBase + ".timer", "daemon-reload"}));
    w.scheduler.DeleteTask(second);
    w.scheduler.DeleteTask("Renamed 'one'");
    // Both deletes remove their service and timer, leaving the folder empty.
    EXPECT_EQ(count(), 0);
}

TEST(SchedulerTest, WithoutAUserManagerNothingIsWritten) {
    SchedulerWorld w;
    w.runner.available = false;
    try {
        // The probe fails, so creation throws ERR_NEED_TASK_SCHEDULER before the unit folder is
        // even created.
        w.New("/srv/a.site");
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(error.GetCode(), ERR_NEED_TASK_SCHEDULER);
    }
    EXPECT_FALSE(fs::exists(w.dir.File("units")));

    // A manager that refuses the timer makes the failure known.
    SchedulerWorld refusing;
    // The probe succeeds, but every other call returns 1, so enabling the timer fails and throws.
    refusing.runner.status = 1;
    EXPECT_THROW(refusing.New("/srv/a.site"), CError);
}

TEST(SchedulerTest, ParametersAreReadOnlyFromTheProgramsOwnForm) {
    // A task is the program's own only when a quoted site comes first and is followed by /AUTOMAP.
    // Per the cases, the site ends before the quote that comes ahead of " /AUTOMAP", not at the
    // first closing quote. A /PUBLISH with nothing after it gives an empty target, and an unclosed
    // target quote takes the rest of the text.
    const struct {
        const char* parameters;
        bool own;
        const char* site;
        const char* target;
    } cases[] = {
        {"\"/srv/x.site\" /AUTOMAP /PUBLISH \"Web Site 1\"", true, "/srv/x.site", "Web Site 1"},
        {"\"/srv/x.site\" /AUTOMAP", true, "/srv/x.site", ""},
        {"\"/srv/x.site\" /AUTOMAP /PUBLISH ", true, "/srv/x.site", ""},
        {"\"/srv/x.site\" /AUTOMAP /PUBLISH \"open", true, "/srv/x.site", "open"},
        {"\"/srv/unclosed /AUTOMAP", true, "/srv/unclosed /AUTOMAP", ""},
        {"/AUTOMAP \"/srv/x.site\"", false, "", ""},
        {"x /AUTOMAP", false, "", ""},
        {"\"/srv/x.site\"", false, "", ""},
        // Quotes are legal in Linux file names and site names.
        {"\"/srv/\"q\" /b.site\" /AUTOMAP /PUBLISH \"We \"b\" site\"", true, "/srv/\"q\" /b.site",
         "We \"b\" site"},
        {"\"/srv/x /PUBLISH \"y.site\" /AUTOMAP", true, "/srv/x /PUBLISH \"y.site", ""},
    };
    for (const auto& c : cases) {
        CScheduledTask task{std::string()};
        TaskItem item;
        item.parameters = c.parameters;
        EXPECT_EQ(task.ReadProperties(item), c.own) << c.parameters;
        if (!c.own)
            continue;
        EXPECT_EQ(task.m_sitePath, c.site) << c.parameters;
        EXPECT_EQ(task.m_publishTarget, c.target) << c.parameters;
    }
    // Round trips with quotes, apostrophes, '<', '&', and a path that itself contains " /AUTOMAP"
    // must read back exactly what was written.
    for (const char* site : {"/srv/it's \"<b>\" & 'x'.site", "/srv/\" /AUTOMAP.site"}) {
        CScheduledTask written(site);
        written.m_publishTarget = "Web \"Site\" 1";
        TaskItem item;
        written.WriteProperties(item, "/opt/zelvaro/bin/zelvaro");
        CScheduledTask read{std::string()};
        ASSERT_TRUE(read.ReadProperties(item)) << site;
        EXPECT_EQ(read.m_sitePath, written.m_sitePath);
        EXPECT_EQ(read.m_fileName, written.m_fileName);
        EXPECT_EQ(read.m_publishTarget, written.m_publishTarget);
    }
    CScheduledTask task("/srv/Sites/x.site");
    task.m_publishTarget = "Web Site 1";
    EXPECT_EQ(task.GetParameters(), "\"/srv/Sites/x.site\" /AUTOMAP /PUBLISH \"Web Site 1\"");
    EXPECT_EQ(task.GetWorkingDirectory(), "/srv/Sites/");
    // The ".site" suffix is removed, and the rest is prefixed with "Zelvaro - ".
    EXPECT_EQ(CScheduledTask("2019.site").m_taskName, "Zelvaro - 2019");
}

TEST(SchedulerTest, UniqueNamesCountOnFromATrailingNumber) {
    // A trailing number is counted on rather than given a new suffix: "Zelvaro - 2019" becomes
    // "Zelvaro - 2020". A number too big for the count ends as 18446744073709551615, the largest
    // 64-bit unsigned value.
    const struct {
        const char* name;
        std::set<std::string> taken;
        const char* unique;
    } cases[] = {
        {"X", {}, "X"},
        {"X", {"X"}, "X 1"},
        {"X", {"X", "X 1"}, "X 2"},
        {"Zelvaro - 2019", {"Zelvaro - 2019"}, "Zelvaro - 2020"},
        {"A 99999999999999999999999", {"A 99999999999999999999999"}, "A 18446744073709551615"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeUniqueTaskName(c.name, c.taken), c.unique) << c.name;
}

TEST(SchedulerTest, TheTaskListPageKeepsNamesOutOfItsScript) {
    SchedulerWorld w;
    const std::string name = w.New("/srv/it's \"<b>.site");
    const std::string page = ReadFileBytes(
        w.scheduler.WriteTaskList(std::string(ZELVARO_DATA_ROOT) + "/Templates/_TaskList.htm.xsl",
                                  w.dir.File(""), "/opt/z e/Graphics/", "/srv/it's.site", true));
    // The name appears inside the data-task attribute with its quote and angle brackets escaped,
    // and no raw "<b>" reaches the page.
    EXPECT_NE(page.find("data-task=\"Zelvaro - it's &quot;&lt;b&gt;\""), std::string::npos) << page;
    EXPECT_EQ(page.find("<b>"), std::string::npos) << page;
    EXPECT_NE(page.find("New scheduled update of /srv/it's.site"), std::string::npos) << page;
    EXPECT_EQ(page.find("disabled=\"disabled\""), std::string::npos);
}

} // namespace
