#pragma once
// The crawl's millisecond tick: 64-bit and monotonic, so waits never wrap.
// Tests install a clock they move by hand.
#include <cstdint>

class IClock {
public:
    virtual ~IClock() = default;
    virtual uint64_t NowMs() const = 0;
};

// The clock in use (a steady clock until one is installed).
IClock& Clock();
// Installs a clock; null puts the steady clock back. The caller keeps it.
void SetClock(IClock* clock);
