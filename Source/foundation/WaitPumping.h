#pragma once
// The one wait of the program for something to end while the window stays
// alive: the worker runner waits for its worker with it, the crawl's
// server-load delay for its time, and a wait off the user-interface thread
// for its time-out. On the user-interface thread pending events are handled
// between short steps; other threads only wait.
#include <chrono>
#include <exception>
#include <functional>

// How often a wait looks at its end, cancel and time-out, and, on the
// user-interface thread, the finer step at which it handles events.
inline constexpr std::chrono::milliseconds kWaitCheckStep{100};
inline constexpr std::chrono::milliseconds kWaitPumpStep{10};

// Calls waitStep(step) until it returns true; waitStep waits at most step
// for the end and tells whether it has come. The first step is a check step
// without pumping, so that a quick end costs no pump. After every step that
// did not end the wait, pending events are handled on the user-interface
// thread and betweenSteps (when given) runs with whether the pump has failed.
// A failing pump does not end the wait early: pumping stops, the steps
// become check steps, and the pump's error is returned as a CError.
std::exception_ptr WaitPumping(const std::function<bool(std::chrono::milliseconds)>& waitStep,
                               const std::function<void(bool pumpFailed)>& betweenSteps = {});
