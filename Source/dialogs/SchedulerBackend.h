#pragma once
// The store of scheduled tasks: one systemd user unit pair per task,
// "zelvaro-task-<escaped name>.service" and ".timer" in the user unit
// folder. The unit files are the only store; systemctl --user is reached
// through a runner that tests replace.
#include "dialogs/TaskTrigger.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One task's fields, as the unit pair keeps them.
struct TaskItem {
    std::string application; // the absolute path of the program
    std::string parameters;  // "<site>" /AUTOMAP[ /PUBLISH "<target>"], kept unchanged
    std::string workingDirectory;
    std::string comment;
    std::string creator;
    uint32_t flags = 0; // kTaskFlagHidden
    TaskTrigger trigger;
};
constexpr uint32_t kTaskFlagHidden = 0x200;

class ISystemctlRunner {
public:
    virtual ~ISystemctlRunner() = default;
    // Runs "systemctl --user" with args; its exit status.
    virtual int Run(const std::vector<std::string>& args) = 0;
};

// The real one. It refuses to run, with a CError, while the environment
// holds ZELVARO_TEST_NO_SYSTEMCTL, so that no test reaches a real schedule.
class CSystemctlRunner final : public ISystemctlRunner {
public:
    int Run(const std::vector<std::string>& args) override;
};

struct TaskServiceConfig {
    std::string unitDir;
    ISystemctlRunner* runner;
};

class CSchedulerBackend {
public:
    static constexpr const char* kUnitPrefix = "zelvaro-task-";
    // A run that hangs is ended after this long.
    static constexpr const char* kRuntimeMax = "72h";

    explicit CSchedulerBackend(TaskServiceConfig config);
    // The user unit folder of $XDG_CONFIG_HOME (or ~/.config).
    static std::string DefaultUnitDir();

    // Whether the user manager answers; asked once, on first use.
    bool IsAvailable();
    // Names of the tasks whose unit pairs are present, sorted.
    std::vector<std::string> EnumNames() const;
    // Nothing when the task's units are missing or unreadable.
    std::optional<TaskItem> Read(const std::string& name) const;
    // Writes the unit pair (a new one only when createNew and none exists),
    // reloads the manager and enables or disables the timer. Throws CError.
    void Write(const std::string& name, const TaskItem& item, bool createNew);
    // Stops and removes the task's units. Throws CError.
    void Remove(const std::string& name);
    // A copy under the new name, then the old one removed; fails, keeping
    // the old task, when the new name is taken. Throws CError.
    void Rename(const std::string& from, const std::string& to);

    // The unit files' texts; nothing when a field cannot be written safely
    // (a control character, or a name too long for a unit name).
    static std::optional<std::string> ServiceText(const std::string& name, const TaskItem& item);
    static std::optional<std::string> TimerText(const std::string& name, const TaskItem& item);
    // "zelvaro-task-<escaped>" or nothing when longer than 255 bytes with
    // its suffix.
    static std::optional<std::string> UnitBase(const std::string& name);

private:
    void Systemctl(const std::vector<std::string>& args);
    std::string PathOf(const std::string& base, const char* suffix) const;

    TaskServiceConfig m_config;
    std::optional<bool> m_available;
};
