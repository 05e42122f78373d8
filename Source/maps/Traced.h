#pragma once
// Map and style operations leave a line in the log when an error passes
// through them, then pass the error on unchanged.
#include "foundation/Log.h"

// Runs f; an exception that leaves it logs failure ("CXxx::Op failed\n")
// and is thrown again.
template <class F>
void Traced(const char* failure, F&& f) {
    try {
        f();
    } catch (...) {
        g_theLog.Printf(LOG_ERROR, "%s", failure);
        throw;
    }
}
