#include "foundation/WorkerThread.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/WaitPumping.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

std::atomic<int> g_runningWorkerCount{0};

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long a thread that ended a worker waits for the next one. A crawl runs
// two workers a page; starting a thread for each costs more than the parse
// of a small page.
constexpr milliseconds kParkTime{2000};

// How long a thread about to sleep first watches for what it waits for. A
// crawl's hand-offs on a near server come within a millisecond (a page's
// parse, its download), and a futex sleep and wake-up take about ten
// microseconds each on a virtual machine; with one processor the watching
// would only delay the other thread.
constexpr std::chrono::microseconds kSpinTime{1000};

// Whether the machine lacks a spare processor for each thread that a crawl
// keeps watching (the waiting thread, its partner and a server nearby), by
// the load average of the last minute and the kernel's count of threads
// running now ("0.52 0.58 0.59 3/467 12345" in /proc/loadavg); unknown
// counts as busy.
bool MachineIsBusy() {
    constexpr double kWatchingThreads = 3;
    static const unsigned processors = std::thread::hardware_concurrency();
    const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    char text[128];
    const ssize_t size = ::read(fd, text, sizeof text);
    ::close(fd);
    if (size <= 0)
        return true;
    // Read without the locale, whose decimal point may not be '.'.
    const char* const end = text + size;
    double load = 0;
    const auto [afterLoad, loadError] = std::from_chars(text, end, load);
    const char* const slash = std::find(afterLoad, end, '/');
    const char* running = slash;
    while (running > text && running[-1] >= '0' && running[-1] <= '9')
        --running;
    unsigned runnable = 0;
    if (loadError != std::errc() || slash == end ||
        std::from_chars(running, slash, runnable).ec != std::errc())
        return true;
    return runnable > processors || load + kWatchingThreads > processors;
}

// Waits for done() to hold, for at most kSpinTime, without sleeping; tells
// whether it holds.
template <class Done>
bool SpinFor(Done done) {
    static const bool worthIt = std::thread::hardware_concurrency() > 1;
    // A watch that ran out while threads queue for the processors means the
    // other thread likely had none, and watching only takes one from it: the
    // next waits of this thread sleep at once. With processors to spare the
    // other thread's work was merely long, and the next wait watches again.
    thread_local int skip = 0;
    if (!worthIt || skip > 0) {
        skip -= skip > 0;
        return done();
    }
    const Clock::time_point end = Clock::now() + kSpinTime;
    while (!done()) {
        if (Clock::now() >= end) {
            if (MachineIsBusy())
                skip = 16;
            return false;
        }
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    return true;
}

// A worker's work, and how its waiter learns that it ended.
struct ParkedJob {
    std::function<void()> work;
    std::function<void()> signalEnd;
};

// Threads waiting for their next worker.
class CParkedThreads {
public:
    // Hands the job to a waiting thread; false when none is free.
    bool Hand(ParkedJob& job) {
        {
            std::lock_guard lock(m_lock);
            if (m_idle <= m_jobs.size())
                return false;
            m_jobs.push_back(std::move(job));
            m_jobCount.store(m_jobs.size(), std::memory_order_release);
        }
        // Woken outside the lock, the thread need not wait for it again.
        m_jobWaiting.notify_one();
        return true;
    }

    // Runs the job on the calling thread, then every job handed to it until
    // none comes for kParkTime.
    void Serve(ParkedJob job) {
        for (;;) {
            job.work();
            // Free before the waiter hears of the end, so that its next
            // worker finds this thread waiting.
            {
                std::lock_guard lock(m_lock);
                ++m_idle;
            }
            job.signalEnd();
            job = {};
            SpinFor([this] { return m_jobCount.load(std::memory_order_acquire) != 0; });
            std::unique_lock lock(m_lock);
            const bool handed =
                m_jobWaiting.wait_for(lock, kParkTime, [this] { return !m_jobs.empty(); });
            --m_idle;
            if (!handed)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_jobCount.store(m_jobs.size(), std::memory_order_relaxed);
        }
    }

private:
    std::mutex m_lock;
    std::condition_variable m_jobWaiting;
    std::deque<ParkedJob> m_jobs;
    std::size_t m_idle = 0;
    // m_jobs.size(), read without the lock by threads about to wait.
    std::atomic<std::size_t> m_jobCount{0};
};

// Never destroyed: a parked thread may still wait in it while the program's
// statics go away at exit.
CParkedThreads& ParkedThreads() {
    static CParkedThreads* const threads = new CParkedThreads;
    return *threads;
}

} // namespace

// How a run's end reaches its waiter: a futex word, so that a worker that
// ends before its waiter sleeps makes no system call, and one that ends later
// makes one wake-up (a condition variable takes three). The job shares it:
// the waiter may destroy the worker object as soon as it sees the end, but
// not this.
struct CWorkerThread::Ending {
    enum : uint32_t { kRunning, kEnded, kWaiterAsleep };
    std::atomic<uint32_t> state{kRunning};
    std::exception_ptr error; // written before the end is signalled
    bool spun = false;        // the waiter's own

    void Signal() {
        if (state.exchange(kEnded, std::memory_order_acq_rel) == kWaiterAsleep)
            syscall(SYS_futex, &state, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
    }

    bool Wait(milliseconds step) {
        // Only before the first sleep: later steps come after the pump.
        if (!spun) {
            spun = true;
            if (SpinFor([this] { return state.load(std::memory_order_acquire) == kEnded; }))
                return true;
        }
        uint32_t seen = kRunning;
        if (!state.compare_exchange_strong(seen, kWaiterAsleep, std::memory_order_acq_rel) &&
            seen == kEnded)
            return true;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(step);
        const timespec timeout{static_cast<time_t>(seconds.count()),
                               static_cast<long>((step - seconds).count() * 1000000)};
        // Returns at the signal, at the time-out or spuriously: the state says.
        syscall(SYS_futex, &state, FUTEX_WAIT_PRIVATE, kWaiterAsleep, &timeout, nullptr, 0);
        return state.load(std::memory_order_acquire) == kEnded;
    }
};
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));

bool CWorkerThread::WaitForEnd(milliseconds step) { return m_ending->Wait(step); }

void CWorkerThread::CancelOnce() {
    if (m_cancelled)
        return;
    m_cancelled = true;
    Cancel();
}

void CWorkerThread::RunThread(int timeoutMs) {
    Start(timeoutMs);
    Wait();
}

void CWorkerThread::Start(int timeoutMs) {
    g_theLog.Printf(LOG_CRAWL, "CWorkerThread::RunThread IN\n");
    m_start = Clock::now();
    m_timeoutMs = timeoutMs;

    // Reserve a slot first, so that the limit holds against concurrent starts.
    if (g_runningWorkerCount.fetch_add(1) >= kMaxRunningWorkers) {
        --g_runningWorkerCount;
        throw CMemFullError::GetSafeError(ERR_HERE);
    }
    m_ending = std::make_shared<Ending>();
    m_cancelled = false;
    try {
        ParkedJob job;
        job.work = [this, ending = m_ending] { ending->error = ThreadProc(); };
        job.signalEnd = [ending = m_ending] { ending->Signal(); };
        if (!ParkedThreads().Hand(job))
            std::thread([job = std::move(job)]() mutable {
                ParkedThreads().Serve(std::move(job));
            }).detach();
    } catch (const std::system_error& e) {
        --g_runningWorkerCount;
        m_ending = nullptr;
        g_theLog.Printf(LOG_ERROR, "CWorkerThread::RunThread cannot start a thread: error %d\n",
                        e.code().value());
        throw CMemFullError::GetSafeError(ERR_HERE);
    }
}

void CWorkerThread::Wait() {
    // A failure of the pump must not unwind past a running worker: cancel
    // it, wait for its end and pass the failure on afterwards.
    const std::exception_ptr waitError =
        WaitPumping([this](milliseconds step) { return WaitForEnd(step); },
                    [&](bool pumpFailed) {
                        const auto elapsed =
                            std::chrono::duration_cast<milliseconds>(Clock::now() - m_start);
                        if (pumpFailed || IsAppStopping() ||
                            (m_timeoutMs != kNoTimeout && elapsed.count() > m_timeoutMs))
                            CancelOnce();
                    });
    --g_runningWorkerCount;

    const std::exception_ptr error = std::exchange(m_ending, nullptr)->error;
    if (waitError)
        std::rethrow_exception(waitError);
    if (error) {
        g_theLog.Printf(LOG_ERROR, "CWorkerThread::RunThread rethrowing exception\n");
        std::rethrow_exception(error);
    }
    g_theLog.Printf(LOG_CRAWL, "CWorkerThread::RunThread OUT\n");
}

std::exception_ptr CWorkerThread::ThreadProc() {
    g_theLog.Printf(LOG_CRAWL, "CWorkerThread::ThreadProc IN\n");
    std::exception_ptr error;
    try {
        Run();
    } catch (...) {
        g_theLog.Printf(LOG_ERROR, "CWorkerThread::ThreadProc: caught error\n");
        error = CurrentExceptionAsError(ERR_HERE);
    }
    g_theLog.Printf(LOG_CRAWL, "CWorkerThread::ThreadProc OUT\n");
    return error;
}
