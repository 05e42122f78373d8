#include "shell/QtApplication.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"

CQtApplication::CQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CQtApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        try {
            std::rethrow_exception(CurrentExceptionAsError(ERR_HERE));
        } catch (const CError& error) {
            error.Report(MB_ICONERROR);
        }
        return false;
    }
}
