#include "foundation/WorkerThread.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "support/RecordingAppHost.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A host whose pump can run test code, as a real event loop runs handlers.
class PumpHookHost : public RecordingAppHost {
public:
    void PumpPending(int timeoutMs) override {
        RecordingAppHost::PumpPending(timeoutMs);
        if (onPump)
            onPump();
    }
    std::function<void()> onPump;
};

class TestWorker : public CWorkerThread {
public:
    explicit TestWorker(std::function<void(TestWorker&)> work) : m_work(std::move(work)) {}

    // Blocks until Cancel() or the limit; true when cancelled.
    bool WaitForCancel(std::chrono::milliseconds limit = 30s) {
        const auto end = Clock::now() + limit;
        while (!cancelled && Clock::now() < end)
            std::this_thread::sleep_for(2ms);
        return cancelled;
    }

    std::atomic<int> cancelCount{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> ended{false};

protected:
    void Run() override {
        m_work(*this);
        ended = true;
    }
    void Cancel() override {
        ++cancelCount;
        cancelled = true;
    }

private:
    std::function<void(TestWorker&)> m_work;
};

class WorkerThreadTest : public ::testing::Test {
protected:
    ~WorkerThreadTest() override { g_appState = m_savedState; }
    PumpHookHost host;
    int m_savedState = g_appState.exchange(kAppIdle);
};

TEST_F(WorkerThreadTest, ErrorsReachTheCallerAsCErrors) {
    struct Case {
        const char* name;
        std::function<void()> thrower;
        uint32_t code;
        const char* text; // part of the report text
    };
    const Case cases[] = {
        {"number", [] { throw 5; }, 5, "Access is denied."},
        {"unsigned number", [] { throw 38u; }, 38, ""},
        {"error", [] { throw CReadError(ERR_FILE_CORRUPT, "f.site", ERR_HERE); }, ERR_FILE_CORRUPT,
         "Unable to open the file f.site."},
        {"std exception", [] { throw std::runtime_error("boom"); }, ERR_INTERNAL, "boom"},
        {"library exception", [] { (void)std::vector<int>().at(3); }, ERR_INTERNAL, ""},
        {"out of memory", [] { throw std::bad_alloc(); }, ERR_NO_MEMORY, ""},
        {"text", [] { throw "broken"; }, ERR_INTERNAL, "broken"},
        {"other type", [] { throw 1.5; }, ERR_INTERNAL, "internal error"},
    };
    for (const auto& c : cases) {
        TestWorker worker([&](TestWorker&) { c.thrower(); });
        try {
            worker.RunThread(CWorkerThread::kNoTimeout);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const CError& e) {
            EXPECT_EQ(e.GetCode(), c.code) << c.name;
            EXPECT_NE(e.GetReportText().find(c.text), std::string::npos) << c.name;
        }
        EXPECT_EQ(g_runningWorkerCount, 0) << c.name;
    }
}

TEST_F(WorkerThreadTest, AQuickWorkerIsWaitedForWithoutPumping) {
    int result = 0;
    TestWorker worker([&](TestWorker&) { result = 42; });
    const auto start = Clock::now();
    std::optional<Clock::duration> firstPump;
    host.onPump = [&] {
        if (!firstPump)
            firstPump = Clock::now() - start;
    };
    worker.RunThread(1000);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(worker.cancelCount, 0);
    // A loaded machine may start the thread late, so a pump may come; but
    // never before the first 100 ms check has passed.
    EXPECT_GE(firstPump.value_or(Clock::duration::max()), 90ms);
}

// Workers follow each other on the same parked threads, each destroyed as
// soon as its run returns: every caller gets its own worker's result and
// error, never a neighbour's, and no thread touches a worker after its end.
TEST_F(WorkerThreadTest, WorkersInQuickSuccessionEachEndTheirOwnRun) {
    for (int i = 0; i < 500; ++i) {
        int result = 0;
        auto worker = std::make_unique<TestWorker>([&result, i](TestWorker&) {
            result = i;
            if (i % 3 == 0)
                throw i;
        });
        try {
            worker->RunThread(CWorkerThread::kNoTimeout);
            EXPECT_NE(i % 3, 0) << i;
        } catch (const CError& e) {
            EXPECT_EQ(e.GetCode(), static_cast<uint32_t>(i)) << i;
        }
        worker.reset();
        EXPECT_EQ(result, i);
    }
    EXPECT_EQ(g_runningWorkerCount, 0);
}

// Callers on several threads at once, with workers of two kinds, share the
// parked threads: every job reaches a thread and every end its own caller.
TEST_F(WorkerThreadTest, WorkersStartedFromSeveralThreadsAtOnceEachEndTheirOwnRun) {
    class OtherWorker : public TestWorker {
    public:
        using TestWorker::TestWorker;
    };
    constexpr int kCallers = 4;
    constexpr int kRuns = 300;
    std::atomic<int> wrong{0};
    std::vector<std::thread> callers;
    for (int caller = 0; caller < kCallers; ++caller)
        callers.emplace_back([caller, &wrong] {
            for (int i = 0; i < kRuns; ++i) {
                const int expected = caller * kRuns + i;
                int result = -1;
                auto work = [&result, expected](TestWorker&) { result = expected; };
                std::unique_ptr<TestWorker> worker;
                if (i % 2 == 0)
                    worker = std::make_unique<TestWorker>(work);
                else
                    worker = std::make_unique<OtherWorker>(work);
                // Some callers go on while their worker runs, as a prefetch does.
                if (caller % 2 == 0) {
                    worker->RunThread(CWorkerThread::kNoTimeout);
                } else {
                    worker->Start(CWorkerThread::kNoTimeout);
                    worker->Wait();
                }
                wrong += result != expected || !worker->ended;
            }
        });
    for (auto& t : callers)
        t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(g_runningWorkerCount, 0);
}

TEST_F(WorkerThreadTest, TimeOutCancelsOnceAndWaitsForTheEnd) {
    TestWorker worker([](TestWorker& self) {
        self.WaitForCancel();
        std::this_thread::sleep_for(300ms); // keeps running after the cancel
    });
    const auto start = Clock::now();
    worker.RunThread(200);
    const auto elapsed = Clock::now() - start;
    EXPECT_TRUE(worker.ended);
    EXPECT_EQ(worker.cancelCount, 1);
    EXPECT_GE(elapsed, 500ms);
    EXPECT_LT(elapsed, 20s);
    EXPECT_GT(host.pumpCount, 0); // on the user-interface thread it pumps
}

TEST_F(WorkerThreadTest, StoppingCancelsEachNestedWorkerOnce) {
    TestWorker inner([](TestWorker& self) { self.WaitForCancel(); });
    TestWorker outer([](TestWorker& self) { self.WaitForCancel(); });
    int pumps = 0;
    host.onPump = [&] {
        // The first pump of the outer wait starts the inner worker, whose
        // own wait then sees the program stopping.
        if (++pumps == 1)
            inner.RunThread(CWorkerThread::kNoTimeout);
        else if (pumps == 3)
            g_appState = kAppStopping;
    };
    const auto start = Clock::now();
    outer.RunThread(CWorkerThread::kNoTimeout);
    EXPECT_LT(Clock::now() - start, 20s);
    EXPECT_EQ(inner.cancelCount, 1);
    EXPECT_EQ(outer.cancelCount, 1);
    EXPECT_TRUE(inner.ended && outer.ended);
    EXPECT_EQ(g_runningWorkerCount, 0);
}

TEST_F(WorkerThreadTest, AWaitOffTheUserInterfaceThreadNeverPumps) {
    host.uiThread = std::thread::id();
    TestWorker worker([](TestWorker&) { std::this_thread::sleep_for(300ms); });
    worker.RunThread(CWorkerThread::kNoTimeout);
    EXPECT_EQ(host.pumpCount, 0);
}

TEST_F(WorkerThreadTest, AFailingPumpStillWaitsForTheWorker) {
    host.onPump = [] { throw std::runtime_error("handler failed"); };
    TestWorker worker([](TestWorker& self) {
        self.WaitForCancel();
        std::this_thread::sleep_for(100ms);
    });
    try {
        worker.RunThread(CWorkerThread::kNoTimeout);
        ADD_FAILURE() << "no error";
    } catch (const CError& e) {
        EXPECT_EQ(e.GetCode(), ERR_INTERNAL);
    }
    EXPECT_TRUE(worker.ended);
    EXPECT_EQ(worker.cancelCount, 1);
    EXPECT_EQ(host.pumpCount, 1);
    EXPECT_EQ(g_runningWorkerCount, 0);
}

// A started worker counts as running until it is waited for; the wait
// passes its error on, and its time-out counts from the start, not from the
// wait, as does a cancel asked for before the wait.
TEST_F(WorkerThreadTest, AStartedWorkerIsWaitedForLaterAsRunThreadWould) {
    TestWorker failing([](TestWorker&) {
        std::this_thread::sleep_for(50ms);
        throw 7;
    });
    failing.Start(CWorkerThread::kNoTimeout);
    EXPECT_EQ(g_runningWorkerCount, 1);
    try {
        failing.Wait();
        ADD_FAILURE() << "no error";
    } catch (const CError& e) {
        EXPECT_EQ(e.GetCode(), 7u);
    }
    EXPECT_EQ(g_runningWorkerCount, 0);

    struct Case {
        const char* name;
        int timeoutMs;
        std::function<void(TestWorker&)> beforeWait;
    };
    const Case cases[] = {
        {"time-out passed before the wait", 200,
         [](TestWorker&) { std::this_thread::sleep_for(400ms); }},
        {"cancelled before the wait", CWorkerThread::kNoTimeout,
         [](TestWorker& worker) {
             worker.CancelOnce();
             g_appState = kAppStopping; // a second reason: still one cancel
         }},
    };
    for (const Case& c : cases) {
        TestWorker worker([](TestWorker& self) { self.WaitForCancel(); });
        worker.Start(c.timeoutMs);
        c.beforeWait(worker);
        const auto waitStart = Clock::now();
        worker.Wait();
        EXPECT_LT(Clock::now() - waitStart, 20s) << c.name;
        EXPECT_TRUE(worker.ended) << c.name;
        EXPECT_EQ(worker.cancelCount, 1) << c.name;
        g_appState = kAppIdle;
    }
    EXPECT_EQ(g_runningWorkerCount, 0);
}

TEST_F(WorkerThreadTest, AThirtyFirstWorkerIsRefusedAtOnce) {
    std::atomic<bool> release{false};
    std::vector<std::unique_ptr<TestWorker>> workers;
    std::vector<std::thread> waiters;
    for (int i = 0; i < CWorkerThread::kMaxRunningWorkers; ++i) {
        workers.push_back(std::make_unique<TestWorker>([&](TestWorker&) {
            while (!release)
                std::this_thread::sleep_for(2ms);
        }));
        waiters.emplace_back(
            [w = workers.back().get()] { w->RunThread(CWorkerThread::kNoTimeout); });
    }
    const auto deadline = Clock::now() + 20s;
    while (g_runningWorkerCount < CWorkerThread::kMaxRunningWorkers && Clock::now() < deadline)
        std::this_thread::sleep_for(2ms);

    bool ran = false;
    TestWorker extra([&](TestWorker&) { ran = true; });
    try {
        extra.RunThread(CWorkerThread::kNoTimeout);
        ADD_FAILURE() << "the 31st worker ran";
    } catch (const CError& e) {
        EXPECT_EQ(e.GetCode(), ERR_NO_MEMORY);
    }
    EXPECT_FALSE(ran);
    release = true;
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(g_runningWorkerCount, 0);
}

} // namespace
