#pragma once
// View Schedule and what the task list page asks of the program. The
// scheduler lives above the shell (the dialogs), which installs it.
#include "foundation/Global.h"

#include <string>

class CMapDoc;
class QRect;
class QWidget;

class IScheduleCommands {
public:
    virtual ~IScheduleCommands() = default;

    // Shows the task list page in the browser pane.
    virtual void ViewSchedule(CMapDoc& doc, QWidget* owner) = 0;
    // Schedules updates of the document's site file (saved first when it
    // never was) through a new task's property sheet.
    virtual void NewTask(CMapDoc& doc, QWidget* owner) = 0;
    // The property sheet of the named task.
    virtual void EditTask(CMapDoc& doc, const std::string& name, QWidget* owner) = 0;
    // The named task's menu (Rename, Delete, Properties) by its element on
    // the page, whose rectangle is in global coordinates.
    virtual void TaskOptions(CMapDoc& doc, const std::string& name, const QRect& element,
                             QWidget* owner) = 0;
};

// Null where the program has no scheduler (tests of the shell).
extern CGlobal<IScheduleCommands> g_scheduleCommands;
