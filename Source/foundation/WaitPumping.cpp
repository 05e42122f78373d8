/*
 * Calls waitStep until it reports the end, pumping pending events between steps only on the
 * user-interface thread and only until a pump throws, and returns that pump's error wrapped as a
 * CError.
 */
#include "foundation/WaitPumping.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"

std::exception_ptr WaitPumping(const std::function<bool(std::chrono::milliseconds)>& waitStep,
                               const std::function<void(bool pumpFailed)>& betweenSteps) {
    IAppHost& host = AppHost();
    const bool onUiThread = host.IsUiThread();
    std::exception_ptr pumpError;
    bool ended = waitStep(kWaitCheckStep);
    while (!ended) {
        if (onUiThread && !pumpError) {
            try {
                host.PumpPending(static_cast<int>(kWaitPumpStep.count()));
            } catch (...) {
                pumpError = CurrentExceptionAsError(ERR_HERE);
            }
        }
        if (betweenSteps)
            betweenSteps(pumpError != nullptr);
        // Pumping threads wait in 10 ms steps; other threads, and any thread after a pump failure,
        // wait in 100 ms steps.
        ended = waitStep(onUiThread && !pumpError ? kWaitPumpStep : kWaitCheckStep);
    }
    return pumpError;
}
