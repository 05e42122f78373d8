#pragma once
// Runs work where file permissions bind even a process running as root: on
// a thread of its own that gives up the capabilities which let root read and
// write past them (capabilities belong to a thread, so the rest of the test
// keeps them). So a test of an unreadable file or an unwritable folder runs
// as root too. An exception from work is thrown again here.
#include <functional>

void RunWithPermissionsEnforced(const std::function<void()>& work);
