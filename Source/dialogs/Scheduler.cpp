/*
 * Links the program's saved maps to tasks of the platform's task service. Each task runs the
 * application with parameters of the form "site path" /AUTOMAP, optionally followed by /PUBLISH
 * "target". CScheduledTask converts between those parameters and a site path, file name and
 * publish target. CScheduler reads, creates, edits, renames and deletes tasks through its backend,
 * and touches only tasks whose parameters parse. The menu commands wrap their work in Reported, so
 * a CError becomes a warning box, and most of them end by rebuilding the HTML task list from an
 * XML list through an XSL stylesheet.
 */
#include "dialogs/Scheduler.h"

#include "dialogs/EditNameDlg.h"
#include "dialogs/ScheduleSheet.h"
#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "foundation/ProductInfo.h"
#include "foundation/StringTable.h"
#include "foundation/XmlDoc.h"
#include "foundation/XmlEscape.h"
#include "foundation/XslTransform.h"
#include "platform/AsciiNoCase.h"
#include "shell/DialogEx.h"
#include "shell/MapDoc.h"
#include "shell/PublishSites.h"
#include "shell/ShellUi.h"

#include <QCursor>
#include <QDateTime>
#include <QMenu>
#include <QUrl>

#include <filesystem>

CGlobal<CScheduler> g_theScheduler;

namespace {

constexpr const char* kAutomap = "/AUTOMAP";
constexpr unsigned kIdsScheduleUpdate = 40150;
constexpr unsigned kIdsCreatedBy = 40151;
// The opening quote of the target is part of this text, so the target starts right after it.
constexpr const char* kPublish = "/PUBLISH \"";
constexpr int kMaxNameTries = 10000;
constexpr int kMaxTaskName = 255;

// Strips only spaces and tabs at both ends; all-blank input returns empty before the length
// arithmetic, e.g. " Map 2\t" gives "Map 2".
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The text is escaped but the tag name is not, so name must be a plain tag name.
std::string Element(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + XmlEscapeText(text) + "</" + name + ">";
}

// Where the quoted site path that opens at `open` ends. Quotes are legal in
// Linux file names and site names, so the path ends at the quote that the
// program's own form puts before " /AUTOMAP"; the next quote only for a
// form edited by hand.
size_t SitePathEnd(const std::string& parameters, size_t open) {
    const std::string last = std::string("\" ") + kAutomap;
    // The end must lie past the opening quote; otherwise the quote before " /AUTOMAP" would be the
    // opening one itself.
    if (parameters.ends_with(last) && parameters.size() - last.size() > open)
        return parameters.size() - last.size();
    // Tried in order: the form with a publish target, then the bare form, then any later quote;
    // npos means the path runs to the end of the parameters.
    for (const std::string& end : {last + " " + kPublish, last, std::string("\"")}) {
        const size_t at = parameters.find(end, open + 1);
        if (at != std::string::npos)
            return at;
    }
    return std::string::npos;
}

// The sheet of a task as the program shows it, with its Publish page when
// the publishing commands are shown.
bool RunScheduleSheet(QWidget* owner, const std::string& caption, CScheduledTask& task,
                      TaskTrigger& trigger) {
    // No dialog is shown in an unattended run, and the false result reads as a cancel to the
    // callers.
    if (IsUnattendedRun())
        return false;
    // The site list lives only for this call, and the sheet receives it only when the preference
    // shows the Publish menu.
    const CPublishSites sites;
    CScheduleSheet sheet(caption, trigger, g_thePrefs->ShowPublishMenu ? &sites : nullptr,
                         task.m_publishTarget, owner);
    if (sheet.DoModal() != IDOK)
        return false;
    // The trigger and the target change only on OK; a cancel leaves both as they were.
    trigger = sheet.GetTrigger();
    task.m_publishTarget = sheet.GetPublishTarget();
    return true;
}

// The new name of a task, nothing when cancelled.
std::optional<std::string> AskTaskName(const std::string& name, QWidget* owner) {
    if (IsUnattendedRun())
        return std::nullopt;
    CEditNameDlg dialog(owner);
    dialog.SetName(name);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    // An all-blank name counts as a cancel; otherwise the name is trimmed and cut to kMaxTaskName
    // QString characters, which are UTF-16 units.
    const QString text = QString::fromStdString(dialog.GetName()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text.left(kMaxTaskName).toStdString();
}

// Runs a command; its error is reported, as the page methods and menu
// commands that call it expect.
void Reported(const std::function<void()>& command) {
    // Only CError is caught; any other exception passes through to the caller.
    try {
        command();
    } catch (const CError& error) {
        error.Report(MB_ICONWARNING);
    }
}

} // namespace

// The task name is the product name, " - " and the file name minus a .site ending in any letter
// case, e.g. "/maps/Shop.SITE" gives the file "Shop.SITE" and the name ending in " - Shop".
CScheduledTask::CScheduledTask(std::string sitePath) : m_sitePath(std::move(sitePath)) {
    const size_t slash = m_sitePath.find_last_of('/');
    m_fileName = slash == std::string::npos ? m_sitePath : m_sitePath.substr(slash + 1);
    m_taskName = GetProductName() + " - " + m_fileName;
    if (EndsWithNoCase(m_taskName, ".site"))
        m_taskName.resize(m_taskName.size() - 5);
}

bool CScheduledTask::ReadProperties(const TaskItem& item) {
    const std::string& parameters = item.parameters;
    const size_t automap = parameters.find(kAutomap);
    const size_t open = parameters.find('"');
    // Another program's task, or one edited by hand beyond reading.
    if (automap == std::string::npos || automap == 0 || open == std::string::npos)
        return false;
    // e.g. for "/m/a.site" quoted and followed by /AUTOMAP, open is 0 and close is 10, so the path
    // is the 9 characters between the quotes.
    const size_t close = SitePathEnd(parameters, open);
    // With no closing quote found, the path runs to the end of the parameters.
    m_sitePath = parameters.substr(open + 1, close == std::string::npos ? std::string::npos
                                                                        : close - open - 1);
    const size_t slash = m_sitePath.find_last_of('/');
    m_fileName = slash == std::string::npos ? m_sitePath : m_sitePath.substr(slash + 1);
    // Cleared first, so a task without /PUBLISH never keeps a target from an earlier read.
    m_publishTarget.clear();
    const size_t publish =
        close == std::string::npos ? std::string::npos : parameters.find(kPublish, close + 1);
    if (publish != std::string::npos) {
        // The target runs to the last quote, keeping the quotes inside it.
        const size_t from = publish + std::string_view(kPublish).size();
        // e.g. a tail of /PUBLISH "My "X" site" gives My "X" site; when no quote follows the
        // target, it runs to the end.
        const size_t end = parameters.rfind('"');
        m_publishTarget = parameters.substr(
            from, end == std::string::npos || end < from ? std::string::npos : end - from);
    }
    return true;
}

void CScheduledTask::WriteProperties(TaskItem& item, const std::string& application) const {
    item.application = application;
    item.workingDirectory = GetWorkingDirectory();
    item.parameters = GetParameters();
}

// The path and target are quoted as they are, with no escaping, and SitePathEnd relies on exactly
// this form; an empty target leaves out /PUBLISH.
std::string CScheduledTask::GetParameters() const {
    std::string parameters = "\"" + m_sitePath + "\" " + kAutomap;
    if (!m_publishTarget.empty())
        parameters += std::string(" ") + kPublish + m_publishTarget + "\"";
    return parameters;
}

// The folder keeps its trailing slash, and a bare file name gives an empty working directory.
std::string CScheduledTask::GetWorkingDirectory() const {
    const size_t slash = m_sitePath.find_last_of('/');
    return slash == std::string::npos ? std::string() : m_sitePath.substr(0, slash + 1);
}

// A taken name is trimmed and its trailing number raised by one, or " 1" added when it has none:
// "Map" gives "Map 1", "Map 9" and "Map9" give "Map 10". After kMaxNameTries taken candidates,
// nothing is returned.
std::optional<std::string> MakeUniqueTaskName(std::string name,
                                              const std::set<std::string>& taken) {
    for (int tries = 0; tries < kMaxNameTries; ++tries) {
        if (!taken.contains(name))
            return name;
        name = Trim(name);
        size_t digits = name.size();
        while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
            --digits;
        uint64_t n = 0;
        std::string base = name;
        if (digits < name.size()) {
            // Saturates instead of wrapping on a long run of digits.
            for (size_t i = digits; i < name.size(); ++i)
                n = n > (UINT64_MAX - 9) / 10 ? UINT64_MAX - 1 : n * 10 + (name[i] - '0');
            base = Trim(name.substr(0, digits));
        }
        name = base + " " + std::to_string(n + 1);
    }
    return std::nullopt;
}

// The sheet runner is held in m_editSheet, set here to RunScheduleSheet, and both CreateTask and
// EditTaskProperties open their sheet through it.
CScheduler::CScheduler(TaskServiceConfig config, std::string application)
    : m_backend(std::move(config)), m_application(std::move(application)),
      m_editSheet(RunScheduleSheet) {}

void CScheduler::RequireService() {
    // Called first by CreateTask, EditTaskProperties, RenameTask, DeleteTask and ShowTaskList, so
    // an unavailable service surfaces as a CError.
    if (!m_backend.IsAvailable())
        throw CError(ERR_NEED_TASK_SCHEDULER, ERR_HERE);
}

std::optional<TaskItem> CScheduler::FindOwnTask(const std::string& name) {
    std::optional<TaskItem> item = m_backend.Read(name);
    // A throwaway task parses the item only to test it, so tasks of other programs read as
    // missing.
    if (item && CScheduledTask(std::string()).ReadProperties(*item))
        return item;
    return std::nullopt;
}

std::optional<std::string> CScheduler::CreateTask(const std::string& sitePath, QWidget* owner) {
    RequireService();
    CScheduledTask task(sitePath);
    const std::vector<std::string> names = m_backend.EnumNames();
    // The existing names are put into a set for lookups; when no free name is found, a write error
    // is thrown.
    const std::optional<std::string> name =
        MakeUniqueTaskName(task.m_taskName, std::set<std::string>(names.begin(), names.end()));
    if (!name)
        throw CWriteError(80, task.m_taskName, ERR_HERE);
    task.m_taskName = *name;
    TaskItem item;
    item.comment = LoadStringResource(kIdsCreatedBy);
    item.creator = "Tessarin";
    // The default trigger starts from the current time, and the sheet edits it in place.
    item.trigger = DefaultTrigger(QDateTime::currentDateTime());
    // Nothing exists until OK: a cancelled new task leaves no unit behind.
    if (!m_editSheet(owner, FormatResource(kIdsScheduleUpdate, task.m_fileName.c_str()), task,
                     item.trigger))
        return std::nullopt;
    task.WriteProperties(item, m_application);
    // The last argument is true here and false when EditTaskProperties rewrites an existing task.
    m_backend.Write(*name, item, true);
    return name;
}

bool CScheduler::EditTaskProperties(const std::string& name, QWidget* owner) {
    RequireService();
    std::optional<TaskItem> item = FindOwnTask(name);
    CScheduledTask task{std::string()};
    // FindOwnTask has already parsed the item; parsing it again into task fills the fields that
    // the sheet edits.
    if (!item || !task.ReadProperties(*item))
        return false;
    // The name comes from the caller, not from the parameters, and WriteProperties does not put it
    // back into the item.
    task.m_taskName = name;
    if (!m_editSheet(owner, FormatResource(kIdsScheduleUpdate, name.c_str()), task, item->trigger))
        return false;
    task.WriteProperties(*item, m_application);
    // Only the application, working directory, parameters and the trigger edited in place change;
    // the rest of the item is written back as it was read.
    m_backend.Write(name, *item, false);
    return true;
}

void CScheduler::RenameTask(const std::string& from, const std::string& to) {
    RequireService();
    // Only tasks this program can parse may be renamed or deleted; any other task is reported as
    // not found.
    if (!FindOwnTask(from))
        throw CFileNotFoundError(ERR_HERE);
    m_backend.Rename(from, to);
}

void CScheduler::DeleteTask(const std::string& name) {
    RequireService();
    if (!FindOwnTask(name))
        throw CFileNotFoundError(ERR_HERE);
    m_backend.Remove(name);
}

// Unreadable tasks are logged and skipped, while hidden tasks and those of other programs are left
// out silently. The url element carries the publish target, not an address.
std::string CScheduler::GetTaskListXml() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tasks>";
    for (const std::string& name : m_backend.EnumNames()) {
        const std::optional<TaskItem> item = m_backend.Read(name);
        if (!item) {
            g_theLog.Printf(LOG_ERROR, "CScheduler: the task %s cannot be read\n", name.c_str());
            continue;
        }
        CScheduledTask task{std::string()};
        if ((item->flags & kTaskFlagHidden) != 0 || !task.ReadProperties(*item))
            continue;
        xml += "<task>" + Element("name", name) + Element("site-path", task.m_sitePath) +
               Element("site-file", task.m_fileName) + Element("url", task.m_publishTarget) +
               Element("trigger", TriggerText(item->trigger)) + "</task>";
    }
    return xml + "</tasks>\n";
}

std::string CScheduler::WriteTaskList(const std::string& stylesheetPath, const std::string& folder,
                                      const std::string& graphicsFolder,
                                      const std::string& siteFile, bool newEnabled) {
    CXmlDoc list;
    list.LoadXml(GetTaskListXml());
    CXmlDoc stylesheet;
    stylesheet.Load(stylesheetPath);
    stylesheet.SetXslNamespace();
    XslTransformOptions options;
    // Given as strings, so quotes in paths cannot break the stylesheet.
    options.strings = {
        {"graphicsDirUrl", QUrl::fromLocalFile(QString::fromStdString(graphicsFolder))
                               .toString(QUrl::FullyEncoded)
                               .toStdString()},
        {"siteFile", siteFile}};
    // Passed as an expression rather than a string, so the stylesheet receives the value 1 or 0
    // itself.
    options.expressions = {{"newEnabled", newEnabled ? "1" : "0"}};
    // The page always goes to tasks.htm in the given folder, replacing the previous one, and its
    // path is returned.
    const std::string output = (std::filesystem::path(folder) / "tasks.htm").string();
    CXmlDoc::TransformToFile(output, stylesheet, list, options);
    return output;
}

void CScheduler::ShowTaskList(const CMapDoc& doc) {
    RequireService();
    const CPrefs& prefs = *g_thePrefs;
    const std::string page =
        WriteTaskList(prefs.GetTemplatesFolder() + "_TaskList.htm.xsl", prefs.GetTempFolder(),
                      prefs.GetGraphicsFolder(), doc.GetPathName(), doc.GetMaps().HasCurrentMap());
    // While the program is exiting, the page is still written but not shown.
    if (g_appState != kAppExiting)
        ShellUi().Navigate(
            QUrl::fromLocalFile(QString::fromStdString(page)).toString().toStdString(), 0);
}

void CScheduler::ViewSchedule(CMapDoc& doc, QWidget*) {
    Reported([&] { ShowTaskList(doc); });
}

void CScheduler::NewTask(CMapDoc& doc, QWidget* owner) {
    Reported([&] {
        RequireService();
        // An unsaved document is offered Save As first; saying no, or cancelling the save, leaves
        // the path empty and ends the command.
        if (doc.GetPathName().empty() &&
            ReportErrorCode(MB_YESNO | MB_ICONQUESTION, ERR_SAVE_BEFORE_SCHEDULE) == IDYES)
            doc.SaveAs();
        if (doc.GetPathName().empty())
            return;
        CreateTask(doc.GetPathName(), owner);
        // The list is shown again even when the new-task sheet was cancelled.
        ShowTaskList(doc);
    });
}

void CScheduler::EditTask(CMapDoc& doc, const std::string& name, QWidget* owner) {
    Reported([&] {
        if (EditTaskProperties(name, owner))
            ShowTaskList(doc);
    });
}

void CScheduler::TaskOptions(CMapDoc& doc, const std::string& name, const QRect& element,
                             QWidget* owner) {
    Reported([&] {
        RequireService();
        // A task that has vanished or belongs to another program gets no menu, and the list is not
        // refreshed.
        if (!FindOwnTask(name))
            return;
        QMenu menu(owner);
        QAction* rename = menu.addAction("&Rename...");
        QAction* remove = menu.addAction("&Delete");
        menu.addSeparator();
        QAction* properties = menu.addAction("&Properties...");
        menu.setDefaultAction(properties);
        // A keyboard call puts the menu at the element's corner.
        const QPoint cursor = QCursor::pos();
        // A cursor outside the element is taken as a keyboard call, while a mouse call keeps the
        // cursor position.
        QAction* chosen = menu.exec(element.contains(cursor) ? cursor : element.topLeft());
        if (chosen == rename) {
            const std::optional<std::string> newName = AskTaskName(name, owner);
            // An unchanged name, or a cancel or a blank entry, does nothing; any other name is
            // passed to the backend as it is.
            if (newName && *newName != name)
                RenameTask(name, *newName);
        } else if (chosen == remove) {
            DeleteTask(name);
        } else if (chosen == properties) {
            // Its result is ignored, because the list is rebuilt below whichever entry was chosen,
            // including none.
            EditTaskProperties(name, owner);
        }
        ShowTaskList(doc);
    });
}
