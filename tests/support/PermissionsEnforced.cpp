/*
 * Work runs on a new thread that first drops the two capabilities letting root bypass file
 * permission checks. Any exception from work is caught on that thread and thrown again after join.
 */
#include "support/PermissionsEnforced.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <exception>
#include <thread>

namespace {

// The raw calls change only the calling thread.
void DropPermissionOverrides() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 splits each capability set over two 32-bit words. Both bits dropped here are below
    // 32, so only data[0] changes.
    __user_cap_data_struct data[2];
    ASSERT_EQ(syscall(SYS_capget, &header, data), 0);
    constexpr uint32_t kOverrides = 1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH;
    // Both sets: access() checks a root caller against the permitted one.
    data[0].effective &= ~kOverrides;
    data[0].permitted &= ~kOverrides;
    data[0].inheritable &= ~kOverrides;
    ASSERT_EQ(syscall(SYS_capset, &header, data), 0);
}

} // namespace

void RunWithPermissionsEnforced(const std::function<void()>& work) {
    std::exception_ptr error;
    std::thread([&] {
        try {
            DropPermissionOverrides();
            // A failed ASSERT only returns from DropPermissionOverrides. This check keeps work
            // from running with the capabilities still held.
            if (!testing::Test::HasFatalFailure())
                work();
        } catch (...) {
            error = std::current_exception();
        }
    }).join();
    if (error)
        std::rethrow_exception(error);
}
