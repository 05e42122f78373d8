/*
 * Keeps each scheduled task as a pair of systemd user unit files and drives the user manager
 * through systemctl. Write builds the service and timer texts, replaces each file through a
 * temporary copy, then reloads the manager and enables or disables the timer. Read parses both
 * files back into a TaskItem, taking the program from the first ExecStart argument and the trigger
 * from X-Zelvaro-Trigger. EnumNames lists only names whose service and timer both exist. Rename is
 * Read, then Write with createNew, then Remove. Every systemctl call goes through the configured
 * runner, and any nonzero status throws ERR_NEED_TASK_SCHEDULER.
 */
#include "dialogs/SchedulerBackend.h"

#include "dialogs/SystemdUnits.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "platform/SystemError.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

// Passed to posix_spawnp so that systemctl runs with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The longest allowed unit file name, suffix included; UnitBase refuses names that would be
// longer.
constexpr size_t kMaxUnitName = 255;

using UnitFields = std::map<std::string, std::string>;

// "Key=Value" lines of a unit file; sections and comments skipped.
std::optional<UnitFields> ReadUnit(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives nothing, which Read treats as a missing task.
    if (!in)
        return std::nullopt;
    UnitFields fields;
    std::string line;
    while (std::getline(in, line)) {
        // Section headers are skipped, so keys from [Unit] and [Service] share one map. A key
        // repeated in the file keeps its first value, because emplace does not overwrite.
        if (line.empty() || line[0] == '[' || line[0] == '#' || line[0] == ';')
            continue;
        // Only the first '=' splits the line, so a value may itself hold '=': "ExecStart=a=b"
        // gives key "ExecStart" and value "a=b". Spaces around the key are kept.
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            fields.emplace(line.substr(0, equals), line.substr(equals + 1));
    }
    return fields;
}

// Writes the text to "<path>.tmp" and renames that over path, so a reader sees either the old file
// or the whole new one. On failure the temporary file is removed and CWriteError names path.
void WriteAtomically(const std::string& path, const std::string& text) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushes before checking the stream, so a failed write of buffered text shows in its
        // state.
        out.flush();
        if (!out) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            // errno may be 0 after a stream failure; EIO is then reported.
            throw CWriteError(sys::Win32CodeFromErrno(errno ? errno : EIO), path, ERR_HERE);
        }
    }
    std::error_code error;
    // On the same filesystem, rename replaces an existing file at path in one step.
    fs::rename(temp, path, error);
    if (error) {
        fs::remove(temp, error);
        throw CWriteError(sys::Win32CodeFromErrno(error.value()), path, ERR_HERE);
    }
}

// The arguments of a parameter string: words, or texts in double quotes.
std::vector<std::string> SplitParameters(const std::string& parameters) {
    // For example, "\"/s/a b.site\" /AUTOMAP" gives "/s/a b.site" and "/AUTOMAP". Backslashes are
    // not escapes here, and a quote inside a word stays part of that word.
    std::vector<std::string> args;
    size_t i = 0;
    while (i < parameters.size()) {
        // Only a space separates arguments; a tab belongs to the word around it.
        if (parameters[i] == ' ') {
            ++i;
        } else if (parameters[i] == '"') {
            // An unclosed quote runs to the end of the string: end becomes size, and i becomes
            // size + 1, which ends the loop.
            const size_t close = parameters.find('"', i + 1);
            const size_t end = close == std::string::npos ? parameters.size() : close;
            args.push_back(parameters.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // find returns npos when no space follows; min clamps it to the string's end.
            const size_t end = std::min(parameters.find(' ', i), parameters.size());
            args.push_back(parameters.substr(i, end - i));
            i = end;
        }
    }
    return args;
}

// The first argument of an ExecStart= line, as QuoteArgument wrote it.
std::optional<std::string> FirstArgument(const std::string& line) {
    // The first argument must start with a double quote. Each backslash, '%' or '$' is dropped and
    // the character after it kept, so "\"/opt/a%%b\" x" gives "/opt/a%b".
    if (line.empty() || line[0] != '"')
        return std::nullopt;
    std::string out;
    for (size_t i = 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            return out;
        if ((c == '\\' || c == '%' || c == '$') && i + 1 < line.size()) {
            out += line[++i];
            continue;
        }
        out += c;
    }
    // A line with no closing quote gives nothing.
    return std::nullopt;
}

// Turns each "%%" into "%" and keeps everything else, so "/a%%b%c" becomes "/a%b%c". Read applies
// this to WorkingDirectory.
std::string Unliteral(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        out += value[i];
        if (value[i] == '%' && i + 1 < value.size() && value[i + 1] == '%')
            ++i;
    }
    return out;
}

} // namespace

int CSystemctlRunner::Run(const std::vector<std::string>& args) {
    if (std::getenv("ZELVARO_TEST_NO_SYSTEMCTL"))
        throw CMsgError(ERR_INTERNAL, "A test tried to run systemctl --user.", ERR_HERE);
    std::vector<std::string> argv = {"systemctl", "--user"};
    argv.insert(argv.end(), args.begin(), args.end());
    // posix_spawnp takes char pointers into argv, so argv must not change until the call returns.
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptors 1 and 2 go to /dev/null; the child inherits stdin.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, "systemctl", &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // 127 means systemctl could not be started. 128 means the wait failed or the child did not
    // exit normally, for example when a signal killed it.
    if (error != 0)
        return 127;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return 128;
    return WEXITSTATUS(status);
}

CSchedulerBackend::CSchedulerBackend(TaskServiceConfig config) : m_config(std::move(config)) {}

// An empty XDG_CONFIG_HOME counts as unset. XDG_CONFIG_HOME=/x gives "/x/systemd/user"; with
// neither variable set the result is "/.config/systemd/user".
std::string CSchedulerBackend::DefaultUnitDir() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const std::string base =
        config && *config ? config : std::string(home ? home : "") + "/.config";
    return base + "/systemd/user";
}

bool CSchedulerBackend::IsAvailable() {
    // The first answer is cached, a failed one too, so later calls do not run systemctl again.
    if (!m_available)
        m_available = m_config.runner->Run({"show-environment"}) == 0;
    return *m_available;
}

std::optional<std::string> CSchedulerBackend::UnitBase(const std::string& name) {
    if (name.empty())
        return std::nullopt;
    std::string base = kUnitPrefix + units::Escape(name);
    // The base plus ".service" (8 bytes) must fit in 255 bytes, so the base is at most 247 bytes.
    // The shorter ".timer" name then fits as well.
    if (base.size() + std::string_view(".service").size() > kMaxUnitName)
        return std::nullopt;
    return base;
}

std::string CSchedulerBackend::PathOf(const std::string& base, const char* suffix) const {
    return m_config.unitDir + "/" + base + suffix;
}

std::vector<std::string> CSchedulerBackend::EnumNames() const {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened or read ends the scan quietly, keeping the names found so
    // far.
    for (fs::directory_iterator it(m_config.unitDir, error), end; !error && it != end;
         it.increment(error)) {
        const std::string file = it->path().filename().string();
        if (!file.starts_with(kUnitPrefix) || !file.ends_with(".service"))
            continue;
        // 8 is the length of ".service".
        const std::string base = file.substr(0, file.size() - 8);
        std::error_code ignored;
        // A service without its timer is not listed as a task.
        if (!fs::exists(PathOf(base, ".timer"), ignored))
            continue;
        // A file name whose escaping cannot be undone is left out.
        if (std::optional<std::string> name = units::Unescape(
                std::string_view(base).substr(std::string_view(kUnitPrefix).size())))
            names.push_back(std::move(*name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<TaskItem> CSchedulerBackend::Read(const std::string& name) const {
    const std::optional<std::string> base = UnitBase(name);
    if (!base)
        return std::nullopt;
    const std::optional<UnitFields> service = ReadUnit(PathOf(*base, ".service"));
    const std::optional<UnitFields> timer = ReadUnit(PathOf(*base, ".timer"));
    // Both unit files must be readable, or the task counts as missing.
    if (!service || !timer)
        return std::nullopt;
    const auto field = [](const UnitFields& fields, const char* key) -> const std::string* {
        const auto it = fields.find(key);
        return it == fields.end() ? nullptr : &it->second;
    };
    const std::string* parameters = field(*service, "X-Zelvaro-Parameters");
    const std::string* exec = field(*service, "ExecStart");
    const std::string* trigger = field(*timer, "X-Zelvaro-Trigger");
    // The parameters, the ExecStart line and the trigger are all required; any one missing gives
    // nothing.
    if (!parameters || !exec || !trigger)
        return std::nullopt;
    TaskItem item;
    item.parameters = *parameters;
    // Only the program is taken from ExecStart. The parameters come back unchanged from
    // X-Zelvaro-Parameters, not from the rest of the line.
    const std::optional<std::string> application = FirstArgument(*exec);
    const std::optional<TaskTrigger> parsed = ParseTrigger(*trigger);
    if (!application || !parsed)
        return std::nullopt;
    item.application = *application;
    item.trigger = *parsed;
    if (const std::string* value = field(*service, "WorkingDirectory"))
        item.workingDirectory = Unliteral(*value);
    if (const std::string* value = field(*service, "X-Zelvaro-Comment"))
        item.comment = *value;
    if (const std::string* value = field(*service, "X-Zelvaro-Creator"))
        item.creator = *value;
    if (const std::string* value = field(*service, "X-Zelvaro-Flags"))
        item.flags = static_cast<uint32_t>(std::strtoul(value->c_str(), nullptr, 10));
    return item;
}

std::optional<std::string> CSchedulerBackend::ServiceText(const std::string& name,
                                                          const TaskItem& item) {
    // Every value is checked before any text is made. Values are written straight after "Key=",
    // and a line break would start a new key when ReadUnit reads the file back.
    const std::optional<std::string> description = units::LiteralValue(name);
    const std::optional<std::string> folder = units::LiteralValue(item.workingDirectory);
    std::optional<std::string> exec = units::QuoteArgument(item.application);
    if (!UnitBase(name) || !description || !folder || !exec || !units::IsOneLine(item.parameters) ||
        !units::IsOneLine(item.comment) || !units::IsOneLine(item.creator))
        return std::nullopt;
    // ExecStart gets the quoted program followed by each parameter argument quoted on its own.
    // X-Zelvaro-Parameters keeps the raw string for Read.
    for (const std::string& arg : SplitParameters(item.parameters)) {
        const std::optional<std::string> quoted = units::QuoteArgument(arg);
        if (!quoted)
            return std::nullopt;
        *exec += " " + *quoted;
    }
    std::ostringstream text;
    text << "[Unit]\nDescription=" << *description << "\nX-Zelvaro-Comment=" << item.comment
         << "\nX-Zelvaro-Creator=" << item.creator << "\nX-Zelvaro-Flags=" << item.flags
         << "\nX-Zelvaro-Parameters=" << item.parameters << "\n\n[Service]\nType=exec\n";
    // WorkingDirectory is written only when set, but folder was checked even when empty.
    if (!item.workingDirectory.empty())
        text << "WorkingDirectory=" << *folder << "\n";
    text << "ExecStart=" << *exec << "\nRuntimeMaxSec=" << kRuntimeMax << "\n";
    return text.str();
}

std::optional<std::string> CSchedulerBackend::TimerText(const std::string& name,
                                                        const TaskItem& item) {
    const std::optional<std::string> description = units::LiteralValue(name);
    if (!UnitBase(name) || !description)
        return std::nullopt;
    std::string text = "[Unit]\nDescription=" + *description + "\n\n[Timer]\n";
    // Adds one OnCalendar= line per calendar expression. With none, the timer has nothing to fire
    // on, and Write then disables it.
    for (const std::string& line : OnCalendarLines(item.trigger))
        text += "OnCalendar=" + line + "\n";
    // Missed runs are not made up for.
    text += "Persistent=false\nX-Zelvaro-Trigger=" + SerializeTrigger(item.trigger) +
            "\n\n[Install]\nWantedBy=timers.target\n";
    return text;
}

void CSchedulerBackend::Systemctl(const std::vector<std::string>& args) {
    const int status = m_config.runner->Run(args);
    // Any nonzero status is logged and thrown with the full command, for example "systemctl --user
    // daemon-reload failed with status 1.".
    if (status != 0) {
        std::string command = "systemctl --user";
        for (const std::string& arg : args)
            command += " " + arg;
        g_theLog.Printf(LOG_ERROR, "%s: status %d\n", command.c_str(), status);
        throw CMsgError(ERR_NEED_TASK_SCHEDULER,
                        command + " failed with status " + std::to_string(status) + ".\r\n",
                        ERR_HERE);
    }
}

void CSchedulerBackend::Write(const std::string& name, const TaskItem& item, bool createNew) {
    const std::optional<std::string> base = UnitBase(name);
    const std::optional<std::string> service = ServiceText(name, item);
    const std::optional<std::string> timer = TimerText(name, item);
    // Both texts are built before any file is touched, so a value a unit cannot hold throws
    // ERR_INTERNAL with nothing written.
    if (!base || !service || !timer)
        throw CMsgError(ERR_INTERNAL,
                        "The task \"" + name + "\" holds text a unit file cannot keep.\r\n",
                        ERR_HERE);
    const std::string servicePath = PathOf(*base, ".service");
    std::error_code error;
    // With createNew, an existing service file throws EEXIST; a leftover timer alone does not
    // block.
    if (createNew && fs::exists(servicePath, error))
        throw CWriteError(sys::Win32CodeFromErrno(EEXIST), servicePath, ERR_HERE);
    fs::create_directories(m_config.unitDir, error);
    if (error)
        throw CWriteError(sys::Win32CodeFromErrno(error.value()), m_config.unitDir, ERR_HERE);
    WriteAtomically(servicePath, *service);
    WriteAtomically(PathOf(*base, ".timer"), *timer);
    // Reloads so the manager reads the changed files before the timer is enabled or disabled.
    Systemctl({"daemon-reload"});
    // "--now" also starts or stops the timer. A disabled trigger, or one without calendar lines,
    // leaves the timer disabled and stopped.
    const bool enabled = !item.trigger.disabled && !OnCalendarLines(item.trigger).empty();
    Systemctl({enabled ? "enable" : "disable", "--now", *base + ".timer"});
}

void CSchedulerBackend::Remove(const std::string& name) {
    const std::optional<std::string> base = UnitBase(name);
    std::error_code error;
    // An empty name, a name too long for a unit, or a task with no service file throws
    // CFileNotFoundError.
    if (!base || !fs::exists(PathOf(*base, ".service"), error))
        throw CFileNotFoundError(ERR_HERE);
    // The timer is stopped and disabled before its files go; if systemctl fails here, the files
    // are kept. Errors while removing the files are ignored, and the final reload drops the units.
    Systemctl({"disable", "--now", *base + ".timer"});
    fs::remove(PathOf(*base, ".timer"), error);
    fs::remove(PathOf(*base, ".service"), error);
    Systemctl({"daemon-reload"});
}

// Write with createNew throws when the target's service exists, so Remove never runs and the old
// task stays. Renaming a task to its own name therefore fails with EEXIST.
void CSchedulerBackend::Rename(const std::string& from, const std::string& to) {
    const std::optional<TaskItem> item = Read(from);
    if (!item)
        throw CFileNotFoundError(ERR_HERE);
    Write(to, *item, true);
    Remove(from);
}
