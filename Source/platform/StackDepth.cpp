#include "platform/StackDepth.h"

#include <pthread.h>

#include <cstdint>
#include <limits>

namespace sys {

namespace {

// The low end of this thread's stack, looked up once per thread (for the
// main thread the lookup reads /proc, so it must not run per call).
uintptr_t StackLowEnd() {
    thread_local uintptr_t low = [] {
        uintptr_t result = 0;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* address = nullptr;
            std::size_t size = 0;
            if (pthread_attr_getstack(&attr, &address, &size) == 0)
                result = reinterpret_cast<uintptr_t>(address);
            pthread_attr_destroy(&attr);
        }
        return result;
    }();
    return low;
}

} // namespace

std::size_t StackBytesLeft() {
    const uintptr_t low = StackLowEnd();
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (low == 0 || here <= low)
        return low == 0 ? std::numeric_limits<std::size_t>::max() : 0;
    return here - low;
}

} // namespace sys
