/*
 * Overrides QApplication::notify so an exception thrown while delivering any event is reported
 * through ReportCurrentException, and that event counts as not handled.
 */
#include "shell/QtApplication.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/ReportCurrentException.h"

CQtApplication::CQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CQtApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException(ERR_HERE);
        return false;
    }
}
