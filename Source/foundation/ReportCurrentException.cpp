/*
 * Turns the exception being handled into a CError, shows its report and, when a name is given,
 * logs it.
 */
#include "foundation/ReportCurrentException.h"

#include "foundation/AppHost.h"
#include "foundation/Log.h"

#include <algorithm>

namespace {

constexpr std::size_t kLoggedReportSize = 256;

} // namespace

int ReportCurrentException(const char* file, int line, const char* where,
                           const std::function<MessageInserts(const CError&)>& inserts) {
    try {
        // Rethrowing the converted exception lets one catch clause reach it as a CError, whatever
        // its first type was.
        std::rethrow_exception(CurrentExceptionAsError(file, line));
    } catch (const CError& error) {
        const int answer = error.Report(MB_ICONERROR, inserts ? inserts(error) : MessageInserts{});
        if (where) {
            const std::string text = error.GetReportText();
            // The %.*s precision caps the logged text at 256 bytes without copying it.
            g_theLog.Printf(LOG_ERROR, "%s caught CError %.*s ret=%d\n", where,
                            static_cast<int>(std::min(text.size(), kLoggedReportSize)),
                            text.c_str(), answer);
        }
        return answer;
    }
}
