#pragma once
// Scheduled updates of saved site files: each task runs the program on a
// site file with "/AUTOMAP" (and "/PUBLISH" with a publishing site) at the
// times of its trigger. The tasks are kept by the scheduler backend; the
// task list page is made from them through "Templates/_TaskList.htm.xsl".
#include "dialogs/SchedulerBackend.h"
#include "foundation/Global.h"
#include "shell/ScheduleCommands.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

class CXmlDoc;

// One scheduled crawl while it is created, read or edited.
class CScheduledTask {
public:
    // The task name is "Zelvaro - <file name>" without a ".site" extension.
    explicit CScheduledTask(std::string sitePath);
    virtual ~CScheduledTask() = default;

    // Whether the item is one of the program's ("/AUTOMAP" after the first
    // character of its parameters); then its site path, file name and
    // publish target are taken from them.
    bool ReadProperties(const TaskItem& item);
    // The program, folder and parameters the item runs with.
    void WriteProperties(TaskItem& item, const std::string& application) const;

    // "<site>" /AUTOMAP[ /PUBLISH "<target>"]
    std::string GetParameters() const;
    // The site path up to and including its last "/".
    std::string GetWorkingDirectory() const;

    std::string m_sitePath;
    std::string m_fileName;
    std::string m_taskName;
    std::string m_publishTarget;
};

// The next free name: "X", then "X 1", "X 2", ... (a trailing number is
// counted on). Nothing when no free name is found in a bounded number of
// tries.
std::optional<std::string> MakeUniqueTaskName(std::string name, const std::set<std::string>& taken);

class CScheduler final : public IScheduleCommands {
public:
    // The property sheet of a task: its caption, the task (whose publish
    // target it may change) and its trigger; true on OK.
    using EditSheet = std::function<bool(QWidget* owner, const std::string& caption,
                                         CScheduledTask& task, TaskTrigger& trigger)>;

    // Tasks run application. Nothing is asked of the system until the
    // first operation.
    CScheduler(TaskServiceConfig config, std::string application);

    // In place of the property sheet (tests).
    void SetEditSheet(EditSheet sheet) { m_editSheet = std::move(sheet); }

    // A task for the saved site file, with the default trigger, through its
    // property sheet: kept only on OK. Returns its name, nothing when the
    // sheet was cancelled. Throws CError (ERR_NEED_TASK_SCHEDULER without a
    // user manager).
    std::optional<std::string> CreateTask(const std::string& sitePath, QWidget* owner);
    // The property sheet of the program's own task of that name; true when
    // OK saved it. Cancel, a foreign and a missing task change nothing.
    bool EditTaskProperties(const std::string& name, QWidget* owner);
    void RenameTask(const std::string& from, const std::string& to);
    void DeleteTask(const std::string& name);

    // <tasks><task><name/><site-path/><site-file/><url/><trigger/></task>...</tasks>
    // of the program's own visible tasks; unreadable ones are logged and
    // left out.
    std::string GetTaskListXml();
    // Writes "tasks.htm" into folder from the list and the stylesheet;
    // returns its path. Throws CError.
    std::string WriteTaskList(const std::string& stylesheetPath, const std::string& folder,
                              const std::string& graphicsFolder, const std::string& siteFile,
                              bool newEnabled);

    // IScheduleCommands: errors are reported, not thrown.
    void ViewSchedule(CMapDoc& doc, QWidget* owner) override;
    void NewTask(CMapDoc& doc, QWidget* owner) override;
    void EditTask(CMapDoc& doc, const std::string& name, QWidget* owner) override;
    void TaskOptions(CMapDoc& doc, const std::string& name, const QRect& element,
                     QWidget* owner) override;

    CSchedulerBackend& Backend() { return m_backend; }

private:
    // Throws ERR_NEED_TASK_SCHEDULER when the user manager does not answer.
    void RequireService();
    // The program's own task of that name; foreign and missing ones are not.
    std::optional<TaskItem> FindOwnTask(const std::string& name);
    // Writes the task list page and shows it in the browser pane.
    void ShowTaskList(const CMapDoc& doc);

    CSchedulerBackend m_backend;
    std::string m_application;
    EditSheet m_editSheet;
};

extern CGlobal<CScheduler> g_theScheduler;
