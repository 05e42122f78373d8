#include "shell/MessagePump.h"

#include "foundation/AppHost.h"
#include "foundation/WaitPumping.h"
#include "shell/StatusFrame.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// The running wait loops, innermost last (user-interface thread only).
std::vector<QEventLoop*> g_waitLoops;

// How often a wait looks at the state even when nobody woke it, for a state
// written without the state functions.
constexpr int kStateCheckMs = 100;

bool OnAppThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

void PumpPendingMessages(int timeoutMs) {
    if (IsAppStopping() || !QCoreApplication::instance())
        return;
    if (timeoutMs < 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    else
        QCoreApplication::processEvents(QEventLoop::AllEvents, timeoutMs);
    if (OnAppThread() && !IsAppStopping())
        if (IStatusFrame* frame = StatusFrame())
            frame->UpdateCommandUi();
}

void WaitWithMessages(int timeoutMs) {
    if (IsAppStopping())
        return;
    if (!OnAppThread()) {
        // No window to keep alive here: the wait only looks at the state and
        // the time.
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        const auto over = [&] {
            return IsAppStopping() || (timeoutMs >= 0 && Clock::now() >= end);
        };
        WaitPumping([&](std::chrono::milliseconds step) {
            if (over())
                return true;
            if (timeoutMs >= 0)
                step = std::min(step, std::chrono::duration_cast<std::chrono::milliseconds>(
                                          end - Clock::now()));
            std::this_thread::sleep_for(step);
            return over();
        });
        return;
    }
    QEventLoop loop;
    QTimer stateCheck;
    QObject::connect(&stateCheck, &QTimer::timeout, &loop, [&loop] {
        if (IsAppStopping())
            loop.quit();
    });
    stateCheck.start(kStateCheckMs);
    if (timeoutMs >= 0)
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    g_waitLoops.push_back(&loop);
    loop.exec();
    g_waitLoops.erase(std::find(g_waitLoops.begin(), g_waitLoops.end(), &loop));
}

void WakeWaits() {
    if (!IsAppStopping())
        return;
    for (QEventLoop* loop : g_waitLoops)
        loop->quit();
}
