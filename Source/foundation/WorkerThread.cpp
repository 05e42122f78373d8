#include "foundation/WorkerThread.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

std::atomic<int> g_runningWorkerCount{0};

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The source the errors of this module name in the log.
constexpr const char* kThreadSource = "Source/foundation/Thread";

// How often the wait checks for cancel and time-out; on the user-interface
// thread it pumps events at the finer step so that the window stays alive.
constexpr milliseconds kCheckStep{100};
constexpr milliseconds kPumpStep{10};
// How long a thread that ended a worker waits for the next one. A crawl runs
// two workers a page; starting a thread for each costs more than the parse
// of a small page.
constexpr milliseconds kParkTime{2000};

// Threads waiting for their next worker.
class CParkedThreads {
public:
    // Hands the job to a waiting thread; false when none is free.
    bool Hand(std::function<void()>& job) {
        std::lock_guard lock(m_lock);
        if (m_idle <= m_jobs.size())
            return false;
        m_jobs.push_back(std::move(job));
        m_jobWaiting.notify_one();
        return true;
    }

    // Runs the job on the calling thread, then every job handed to it until
    // none comes for kParkTime.
    void Serve(std::function<void()> job) {
        for (;;) {
            job();
            std::unique_lock lock(m_lock);
            ++m_idle;
            const bool handed =
                m_jobWaiting.wait_for(lock, kParkTime, [this] { return !m_jobs.empty(); });
            --m_idle;
            if (!handed)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
    }

private:
    std::mutex m_lock;
    std::condition_variable m_jobWaiting;
    std::deque<std::function<void()>> m_jobs;
    std::size_t m_idle = 0;
};

// Never destroyed: a parked thread may still wait in it while the program's
// statics go away at exit.
CParkedThreads& ParkedThreads() {
    static CParkedThreads* const threads = new CParkedThreads;
    return *threads;
}

} // namespace

bool CWorkerThread::WaitForEnd(milliseconds step) {
    std::unique_lock lock(m_lock);
    return m_ended.wait_for(lock, step, [this] { return m_finished; });
}

void CWorkerThread::CancelOnce() {
    if (m_cancelled)
        return;
    m_cancelled = true;
    Cancel();
}

void CWorkerThread::RunThread(int timeoutMs) {
    g_theLog.Printf(LOG_CRAWL, "CWorkerThread::RunThread IN\n");
    const Clock::time_point start = Clock::now();

    // Reserve a slot first, so that the limit holds against concurrent starts.
    if (g_runningWorkerCount.fetch_add(1) >= kMaxRunningWorkers) {
        --g_runningWorkerCount;
        throw CMemFullError::GetSafeError(kThreadSource, 101);
    }
    m_pendingError = nullptr;
    m_finished = false;
    m_cancelled = false;
    try {
        std::function<void()> job = [this] { ThreadProc(); };
        if (!ParkedThreads().Hand(job))
            std::thread([job = std::move(job)] { ParkedThreads().Serve(job); }).detach();
    } catch (const std::system_error& e) {
        --g_runningWorkerCount;
        g_theLog.Printf(LOG_ERROR,
                        "CWorkerThread::RunThread AfxBeginThread failed GetLastError=%d\n",
                        e.code().value());
        throw CMemFullError::GetSafeError(kThreadSource, 137);
    }

    IAppHost& host = AppHost();
    const bool onUiThread = host.IsUiThread();
    // A failure of the pump must not unwind past a running worker: cancel
    // it, wait for its end and pass the failure on afterwards.
    std::exception_ptr waitError;
    bool ended = WaitForEnd(kCheckStep);
    while (!ended) {
        if (onUiThread && !waitError) {
            try {
                host.PumpPending(static_cast<int>(kPumpStep.count()));
            } catch (...) {
                waitError = CurrentExceptionAsError(kThreadSource, __LINE__);
            }
        }
        const auto elapsed = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
        if (waitError || IsAppStopping() ||
            (timeoutMs != kNoTimeout && elapsed.count() > timeoutMs))
            CancelOnce();
        ended = WaitForEnd(onUiThread && !waitError ? kPumpStep : kCheckStep);
    }
    --g_runningWorkerCount;

    if (waitError)
        std::rethrow_exception(waitError);
    if (m_pendingError) {
        g_theLog.Printf(LOG_ERROR, "CWorkerThread::RunThread rethrowing exception\n");
        std::rethrow_exception(std::exchange(m_pendingError, nullptr));
    }
    g_theLog.Printf(LOG_CRAWL, "CWorkerThread::RunThread OUT\n");
}

void CWorkerThread::ThreadProc() {
    g_theLog.Printf(LOG_CRAWL, "CWorkerThread::ThreadProc IN\n");
    std::exception_ptr error;
    try {
        try {
            Run();
        } catch (const CError&) {
            g_theLog.Printf(LOG_ERROR, "CWorkerThread::ThreadProc IN: caught error\n");
            error = std::current_exception();
        } catch (const std::bad_alloc&) {
            g_theLog.Printf(LOG_ERROR,
                            "CWorkerThread::ThreadProc IN: caught unexpected CMemoryException\n");
            error = CurrentExceptionAsError(kThreadSource, 217);
        } catch (int code) {
            g_theLog.Printf(LOG_ERROR, "CWorkerThread::ThreadProc IN: caught unexpected err\n");
            error =
                std::make_exception_ptr(CError(static_cast<uint32_t>(code), kThreadSource, 233));
        } catch (unsigned code) {
            g_theLog.Printf(LOG_ERROR, "CWorkerThread::ThreadProc IN: caught unexpected err\n");
            error = std::make_exception_ptr(CError(code, kThreadSource, 233));
        } catch (const char* text) {
            g_theLog.Printf(LOG_ERROR, "CWorkerThread::ThreadProc IN: caught unexpected err\n");
            error = std::make_exception_ptr(
                CMsgError(ERR_INTERNAL, text ? text : "", kThreadSource, 241));
        } catch (...) {
            // Any other type, standard exceptions included: the internal error.
            g_theLog.Printf(LOG_ERROR,
                            "CWorkerThread::ThreadProc IN: caught unexpected CException\n");
            error = CurrentExceptionAsError(kThreadSource, 225);
        }
    } catch (...) {
        // No memory even for the error: the pre-built one needs none.
        error = std::make_exception_ptr(CMemFullError::GetSafeErrorQuietly());
    }
    g_theLog.Printf(LOG_CRAWL, "CWorkerThread::ThreadProc OUT\n");
    std::lock_guard lock(m_lock);
    m_pendingError = std::move(error);
    m_finished = true;
    m_ended.notify_all();
}
