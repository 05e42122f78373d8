/*
 * Serves the crawl's tick from an installable clock, falling back to a steady-clock one; the
 * atomic pointer lets a test swap clocks while other threads read.
 */
#include "site/model/Clock.h"

#include <atomic>
#include <chrono>

namespace {

class CSteadyClock : public IClock {
public:
    uint64_t NowMs() const override {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    }
};

CSteadyClock g_steadyClock;
std::atomic<IClock*> g_clock{nullptr};

} // namespace

IClock& Clock() {
    // Acquire pairs with SetClock's release, so a reader sees a fully built clock.
    IClock* const clock = g_clock.load(std::memory_order_acquire);
    return clock ? *clock : g_steadyClock;
}

void SetClock(IClock* clock) { g_clock.store(clock, std::memory_order_release); }
