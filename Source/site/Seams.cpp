// The handles of the interfaces the model reaches out through.
#include "site/Clock.h"
#include "site/IBrowserControl.h"
#include "site/ICurrentMap.h"
#include "site/IPageChecker.h"
#include "site/IPageParser.h"

#include <atomic>
#include <chrono>

CGlobal<IBrowserControl> g_theBrowserControl;
CGlobal<IPageParser> g_thePageParser;
CGlobal<IPageChecker> g_thePageChecker;
CGlobal<ICurrentMap> g_theCurrentMap;

namespace {

class CSteadyClock : public IClock {
public:
    // Milliseconds since the steady clock's epoch. The value is monotonic, wall-clock changes do
    // not affect it, and it means something only as a difference.
    uint64_t NowMs() const override {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    }
};

CSteadyClock g_steadyClock;
// Null means no clock has been installed, and Clock() then falls back to the steady clock. The
// release store and acquire load let a clock installed on one thread be seen by another.
std::atomic<IClock*> g_clock{nullptr};

} // namespace

IClock& Clock() {
    IClock* const clock = g_clock.load(std::memory_order_acquire);
    return clock ? *clock : g_steadyClock;
}

// Passing null brings back the steady clock.
void SetClock(IClock* clock) { g_clock.store(clock, std::memory_order_release); }
