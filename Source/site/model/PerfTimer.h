#pragma once
// A crawl timer: accumulates the time its scopes run, and counts only while
// the diagnostic log is on (the timings are only ever printed there).
#include "foundation/Log.h"

#include <atomic>
#include <chrono>
#include <cstdint>

// Scopes on different threads may run at once (a HEAD on the parse worker
// while a GET runs on the download worker): each times itself and adds its
// share atomically.
class CPerfTimer {
public:
    void Add(uint64_t nanoseconds) { m_total.fetch_add(nanoseconds, std::memory_order_relaxed); }
    void Reset() { m_total.store(0, std::memory_order_relaxed); }
    // Accumulated nanoseconds.
    uint64_t Total() const { return m_total.load(std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> m_total{0};
};

// Times the scope it lives in into a timer.
class CPerfTimerScope {
public:
    explicit CPerfTimerScope(CPerfTimer& timer) : m_timer(timer) {
        if (g_theLog.GetMask() != 0)
            m_start = Now();
    }
    ~CPerfTimerScope() {
        if (m_start != 0)
            m_timer.Add(Now() - m_start);
    }
    CPerfTimerScope(const CPerfTimerScope&) = delete;
    CPerfTimerScope& operator=(const CPerfTimerScope&) = delete;

private:
    static uint64_t Now() {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count()) |
               1; // never 0, which marks a scope begun with the log off
    }
    CPerfTimer& m_timer;
    uint64_t m_start = 0;
};
