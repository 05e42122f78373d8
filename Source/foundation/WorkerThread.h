#pragma once
// One-shot workers: a blocking operation runs on another thread (a new one,
// or one that ended a worker a moment ago and waits for the next) while the
// calling thread waits, keeps the window alive, honours Stop, closing and a
// time-out, and finally receives the worker's error as if it had run there.
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>

// Workers running now, across all threads.
extern std::atomic<int> g_runningWorkerCount;

class CWorkerThread {
public:
    static constexpr int kMaxRunningWorkers = 30;
    static constexpr int kNoTimeout = -1;

    CWorkerThread() = default;
    virtual ~CWorkerThread() = default;
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Runs Run() on a worker thread and returns once it has ended, whatever a
    // cancellation asked; then throws the worker's error, if any, as a
    // CError. Cancel() is called once when the program is stopping or
    // exiting or timeoutMs (kNoTimeout: none) has passed. A 31st running
    // worker is refused at once with the out-of-memory error.
    void RunThread(int timeoutMs);

protected:
    // The work, on the worker thread.
    virtual void Run() = 0;
    // Asks the work to end early; called on the waiting thread while Run()
    // still runs, so it must be safe against it.
    virtual void Cancel() = 0;

private:
    struct Ending;

    // Runs the work; returns its error, if any.
    std::exception_ptr ThreadProc();
    bool WaitForEnd(std::chrono::milliseconds step);
    void CancelOnce();

    std::shared_ptr<Ending> m_ending;
    bool m_cancelled = false;
};
