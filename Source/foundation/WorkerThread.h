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

    // RunThread in two halves, for work that runs while its caller does
    // something else: Start() returns as soon as the worker runs (or throws
    // as RunThread would); Wait(), which must follow before the object goes,
    // waits for its end as RunThread does, with the time-out counted from
    // Start(), and throws the worker's error.
    void Start(int timeoutMs);
    void Wait();
    // Asks a started worker to end early, as a stop would (once at most).
    void CancelOnce();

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

    std::shared_ptr<Ending> m_ending;
    bool m_cancelled = false;
    std::chrono::steady_clock::time_point m_start;
    int m_timeoutMs = kNoTimeout;
};
