#pragma once
// Runs an operation and, when an error passes through it, logs the
// operation's failure line ("CXxx::Op failed\n") and passes the error on
// unchanged.
#include "foundation/Log.h"

template <class F>
void Traced(const char* failure, F&& f) {
    try {
        f();
    } catch (...) {
        g_theLog.Printf(LOG_ERROR, "%s", failure);
        throw;
    }
}
