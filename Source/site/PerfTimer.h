#pragma once
// A crawl timer: accumulates the time between Start and Stop, and runs only
// while the diagnostic log is on (the timings are only ever printed there).
#include "foundation/Log.h"

#include <chrono>
#include <cstdint>

class CPerfTimer {
public:
    void Start() {
        if (g_theLog.GetMask() != 0)
            m_start = Now();
    }
    void Stop() {
        if (m_start != 0) {
            m_total += Now() - m_start;
            m_start = 0;
        }
    }
    void Reset() { m_start = m_total = 0; }
    // Accumulated nanoseconds.
    uint64_t Total() const { return m_total; }

private:
    static uint64_t Now() {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count()) |
               1; // never 0, which marks a stopped timer
    }
    uint64_t m_start = 0;
    uint64_t m_total = 0;
};

// Starts a timer for the lifetime of a scope.
class CPerfTimerScope {
public:
    explicit CPerfTimerScope(CPerfTimer& timer) : m_timer(timer) { m_timer.Start(); }
    ~CPerfTimerScope() { m_timer.Stop(); }
    CPerfTimerScope(const CPerfTimerScope&) = delete;
    CPerfTimerScope& operator=(const CPerfTimerScope&) = delete;

private:
    CPerfTimer& m_timer;
};
