#pragma once
// The one way an event handler, a command or a crawl reports the exception
// that ended it.
#include "foundation/Error.h"

#include <functional>

// Inside a catch block: reports the exception being handled, made a CError
// by CurrentExceptionAsError, with the error icon, and returns the
// message-box answer. inserts gives the report's inserts for the error; with
// where, the report's text (its first 256 bytes) and the answer are logged
// under that name too.
int ReportCurrentException(const char* file, int line, const char* where = nullptr,
                           const std::function<MessageInserts(const CError&)>& inserts = {});
