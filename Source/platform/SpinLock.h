#pragma once
// A lock for critical sections of a few instructions, taken hundreds of
// thousands of times a second and almost never contended: taking it is one
// atomic exchange and leaving it a plain store, where a mutex takes an
// atomic operation for each. A waiter yields its processor, so that a holder
// that makes a system call inside does not leave it spinning.
#include <atomic>
#include <thread>

namespace sys {

class CSpinLock {
public:
    void lock() noexcept {
        while (m_held.exchange(true, std::memory_order_acquire))
            while (m_held.load(std::memory_order_relaxed))
                std::this_thread::yield();
    }
    void unlock() noexcept { m_held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_held{false};
};

} // namespace sys
