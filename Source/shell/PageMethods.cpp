/*
 * Exposes the program's actions to its own pages as invokable methods. Each call goes through
 * Queue, which checks the caller's trust, posts the action to the event loop on a zero-length
 * timer and answers at once; the action runs later only if the pane's page is still trusted then.
 */
#include "shell/PageMethods.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/ProductInfo.h"

#include <QTimer>

CPageMethods::CPageMethods(std::function<bool()> callerTrusted, QObject* parent)
    : QObject(parent), m_callerTrusted(std::move(callerTrusted)) {}

QString CPageMethods::Version() const { return QString::fromStdString(GetProductTitle()); }

// Without a trust test, or when it fails, the call is logged and refused; true only means the work
// was posted, not that it ran or succeeded.
bool CPageMethods::Queue(const char* method, std::function<void()> work) {
    if (!m_callerTrusted || !m_callerTrusted()) {
        g_theLog.Printf(LOG_ERROR, "Page method %s refused: the page is not the program's own\n",
                        method);
        return false;
    }
    QTimer::singleShot(0, this, [this, method, work = std::move(work)] {
        // The pane may have left the page meanwhile.
        if (!m_callerTrusted() || !work)
            return;
        // A CError is reported as a warning and anything else is logged with the method's name, so
        // no exception leaves the timer's slot.
        try {
            work();
        } catch (const CError& error) {
            error.Report(MB_ICONWARNING);
        } catch (...) {
            g_theLog.Printf(LOG_ERROR, "Page method %s failed\n", method);
        }
    });
    return true;
}

bool CPageMethods::ShowHelp() { return Queue("ShowHelp", m_actions.showHelp); }

bool CPageMethods::Print() { return Queue("Print", m_actions.print); }

bool CPageMethods::PageSetup() { return Queue("PageSetup", m_actions.pageSetup); }

// The action and the address are copied into the work now; with no action set, null work is queued
// and dropped when it comes due.
bool CPageMethods::NewMap(const QString& address) {
    auto& newMap = m_actions.newMap;
    return Queue("NewMap",
                 newMap ? std::function<void()>([newMap, a = address.toStdString()] { newMap(a); })
                        : nullptr);
}

bool CPageMethods::NewTask() { return Queue("NewTask", m_actions.newTask); }

bool CPageMethods::EditTask(const QString& name) {
    auto& editTask = m_actions.editTask;
    return Queue("EditTask", editTask ? std::function<void()>(
                                            [editTask, n = name.toStdString()] { editTask(n); })
                                      : nullptr);
}

// The four numbers become one rectangle: left 10, top 20, width 100 and height 30 give QRectF(10,
// 20, 100, 30).
bool CPageMethods::TaskOptions(const QString& name, double x, double y, double width,
                               double height) {
    auto& taskOptions = m_actions.taskOptions;
    return Queue("TaskOptions", taskOptions
                                    ? std::function<void()>(
                                          [taskOptions, n = name.toStdString(),
                                           r = QRectF(x, y, width, height)] { taskOptions(n, r); })
                                    : nullptr);
}
