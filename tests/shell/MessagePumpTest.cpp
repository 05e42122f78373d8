/*
 * Tests of PumpPendingMessages and WaitWithMessages, which both read the global g_appState. The
 * pump handles events already queued and returns, and handles none while stopping or exiting. The
 * wait ends at its time-out, when BeginStopState runs, when g_appState is written directly, and
 * also on a thread with no event loop. Each test makes its own ShellTestHost and sets g_appState
 * before calling. Times are measured with steady_clock and checked against loose bounds, and
 * processor time is compared with wall time.
 */
#include "shell/MessagePump.h"
#include "foundation/AppHost.h"
#include "shell/AppStateFunctions.h"
#include "support/ShellTestHost.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(MessagePumpTest, PumpHandlesWaitingEventsAndReturns) {
    ShellTestHost host;
    g_appState = kAppIdle;
    int handled = 0;
    // A zero-delay timer queues one event before the pump runs.
    QTimer::singleShot(0, [&] { ++handled; });
    const auto start = Clock::now();
    PumpPendingMessages(-1);
    EXPECT_EQ(handled, 1);
    EXPECT_LT(SecondsSince(start), 10.0);
    // The pump also updated the frame's command UI at least once.
    EXPECT_GE(host.frame.commandUiUpdates, 1);
}

TEST(MessagePumpTest, PumpWhileExitingOrStoppingHandlesNothing) {
    for (int state : {kAppStopping, kAppExiting}) {
        ShellTestHost host;
        g_appState = state;
        int handled = 0;
        QTimer::singleShot(0, [&] { ++handled; });
        PumpPendingMessages(-1);
        EXPECT_EQ(handled, 0) << state;
        g_appState = kAppIdle;
        // The lambda refers to this iteration's handled, so it is made to run here before handled
        // goes out of scope.
        QCoreApplication::processEvents();
    }
}

TEST(MessagePumpTest, WaitEndsAtItsTimeoutWithoutSpinning) {
    ShellTestHost host;
    g_appState = kAppCrawling;
    const auto start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    WaitWithMessages(500);
    const double wall = SecondsSince(start);
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    EXPECT_GE(wall, 0.45);
    EXPECT_LT(wall, 10.0);
    // Processor time under half the wall time shows the wait sleeps instead of polling in a tight
    // loop.
    EXPECT_LT(cpu, wall / 2) << "the wait kept a processor busy";
}

TEST(MessagePumpTest, WaitEndsWhenStopIsAskedForDuringIt) {
    ShellTestHost host;
    g_appState = kAppCrawling;
    QTimer::singleShot(50, [] { BeginStopState(); });
    const auto start = Clock::now();
    WaitWithMessages(30000);
    EXPECT_LT(SecondsSince(start), 10.0);
    EXPECT_EQ(g_appState, kAppStopping);
    EndWaitCursor();
}

TEST(MessagePumpTest, WaitEndsWhenTheStateIsWrittenDirectly) {
    ShellTestHost host;
    g_appState = kAppCrawling;
    QTimer::singleShot(50, [] { g_appState = kAppExiting; });
    const auto start = Clock::now();
    // With -1 the test relies on the state change alone to end the wait within 10 s.
    WaitWithMessages(-1);
    EXPECT_LT(SecondsSince(start), 10.0);
}

TEST(MessagePumpTest, WaitOffTheUiThreadEndsToo) {
    ShellTestHost host;
    g_appState = kAppCrawling;
    double waited = 0;
    // The worker runs no event loop, yet its 200 ms wait still ends close to its time.
    std::thread worker([&] {
        const auto start = Clock::now();
        WaitWithMessages(200);
        waited = SecondsSince(start);
    });
    worker.join();
    EXPECT_GE(waited, 0.15);
    EXPECT_LT(waited, 10.0);
}

} // namespace
