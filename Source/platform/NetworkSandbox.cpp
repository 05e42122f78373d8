/*
 * Runs a caller's work on a fresh thread after installing a seccomp filter on that thread that
 * makes socket, connect and io_uring_setup fail with EACCES. DenySockets builds and installs the
 * BPF program; RunWithoutNetwork starts the thread, waits for it, and reports whether the filter
 * went in, rethrowing any exception the work threw.
 */
#include "platform/NetworkSandbox.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <exception>
#include <thread>

namespace {

#if defined(__x86_64__)
constexpr unsigned kNativeArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kNativeArch = AUDIT_ARCH_AARCH64;
#else
#error "RunWithoutNetwork needs the audit architecture of this machine"
#endif

// Installs, on the calling thread only, a filter that fails socket creation
// and connection (and io_uring, which could open sockets on its own, and
// every call through another system-call table) with EACCES.
bool DenySockets() {
    // SECCOMP_RET_ERRNO hands back the low data bits as errno, so a blocked call fails with EACCES
    // instead of ending the thread.
    constexpr unsigned kDeny = SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA);
    // Each jump's true offset counts instructions to skip: a call from another architecture falls
    // into the first deny, each matched number skips to the last deny, and the aarch64 placeholder
    // keeps the same count so the offsets fit both builds.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kNativeArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, kDeny),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#if defined(__x86_64__)
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000, 4, 0), // the x32 table
#else
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0xFFFFFFFF, 4, 0), // keeps the offsets alike
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_connect, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_io_uring_setup, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, kDeny),
    };
    const sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    // The kernel accepts a filter from an unprivileged thread only once no_new_privs is set; with
    // no flags the filter covers just this thread.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

bool RunWithoutNetwork(const std::function<void()>& work) {
    bool restricted = false;
    std::exception_ptr failure;
    // Capturing by reference works because join() completes before restricted or failure is read.
    std::thread thread([&] {
        restricted = DenySockets();
        if (!restricted)
            return;
        try {
            work();
        } catch (...) {
            // An exception escaping a thread function would call std::terminate, so it is carried
            // back and rethrown on the caller's thread.
            failure = std::current_exception();
        }
    });
    thread.join();
    if (failure)
        std::rethrow_exception(failure);
    return restricted;
}
