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
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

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

// Whether more threads are ready to run than the machine has processors, by
// the kernel's count of runnable threads ("0.52 0.58 0.59 3/467 12345" in
// /proc/loadavg); unknown counts as busy.
bool MachineIsBusy() {
    static const unsigned processors = std::thread::hardware_concurrency();
    const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    char text[128];
    const ssize_t size = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (size <= 0)
        return true;
    text[size] = '\0';
    unsigned running = 0;
    if (std::sscanf(text, "%*f %*f %*f %u/", &running) != 1)
        return true;
    return running > processors;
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
    const std::type_info* kind = nullptr; // the worker's class
};

timespec ToTimespec(Clock::duration span) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
    return {static_cast<time_t>(seconds.count()),
            static_cast<long>(std::chrono::nanoseconds(span - seconds).count())};
}

// Sleeps while word holds value, at most for timeout (null: no limit);
// returns at a wake-up, at the time-out or spuriously.
void FutexWait(std::atomic<uint32_t>& word, uint32_t value, const timespec* timeout) {
    syscall(SYS_futex, &word, FUTEX_WAIT_PRIVATE, value, timeout, nullptr, 0);
}

void FutexWake(std::atomic<uint32_t>& word) {
    syscall(SYS_futex, &word, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));

// Threads waiting for their next worker, each on a word of its own, so that
// a job wakes only the thread it is handed to.
class CParkedThreads {
public:
    // Hands the job to a waiting thread; false when none is free. A thread
    // still watching is preferred, and among those one that ran the same
    // kind of worker last, whose caches still hold that work.
    bool Hand(ParkedJob& job) {
        Parked* parked = nullptr;
        {
            std::lock_guard lock(m_lock);
            if (m_idle.empty())
                return false;
            auto best = m_idle.end();
            int bestScore = -1;
            for (auto it = m_idle.begin(); it != m_idle.end(); ++it) {
                const int score = 2 * ((*it)->state.load(std::memory_order_relaxed) == kWaiting) +
                                  ((*it)->lastKind == job.kind);
                if (score >= bestScore) {
                    best = it;
                    bestScore = score;
                }
            }
            parked = *best;
            parked->lastKind = job.kind;
            m_idle.erase(best);
        }
        parked->job = std::move(job);
        if (parked->state.exchange(kHanded, std::memory_order_acq_rel) == kAsleep)
            FutexWake(parked->state);
        return true;
    }

    // Runs the job on the calling thread, then every job handed to it until
    // none comes for kParkTime.
    void Serve(ParkedJob job) {
        Parked self;
        self.lastKind = job.kind;
        for (;;) {
            job.work();
            self.state.store(kWaiting, std::memory_order_relaxed);
            // Free before the waiter hears of the end, so that its next
            // worker finds this thread waiting.
            {
                std::lock_guard lock(m_lock);
                m_idle.push_back(&self);
            }
            job.signalEnd();
            job = {};
            if (!AwaitJob(self))
                return;
            job = std::move(self.job);
        }
    }

private:
    enum : uint32_t { kWaiting, kAsleep, kHanded };
    struct Parked {
        std::atomic<uint32_t> state{kWaiting};
        ParkedJob job;                            // set by Hand before the state says kHanded
        const std::type_info* lastKind = nullptr; // under m_lock while parked
    };

    // Waits for a job handed to self; false once none came within kParkTime
    // and self left the idle threads.
    bool AwaitJob(Parked& self) {
        if (SpinFor([&self] { return self.state.load(std::memory_order_acquire) == kHanded; }))
            return true;
        const Clock::time_point end = Clock::now() + kParkTime;
        // Taken by a Hand whose job is still on its way: no time limit.
        bool taken = false;
        for (;;) {
            uint32_t seen = kWaiting;
            if (!self.state.compare_exchange_strong(seen, kAsleep, std::memory_order_acq_rel) &&
                seen == kHanded)
                return true;
            const Clock::duration left = end - Clock::now();
            if (!taken && left <= Clock::duration::zero()) {
                std::lock_guard lock(m_lock);
                const auto it = std::find(m_idle.begin(), m_idle.end(), &self);
                if (it != m_idle.end()) {
                    m_idle.erase(it);
                    return false;
                }
                taken = true;
                continue;
            }
            const timespec timeout = ToTimespec(left);
            FutexWait(self.state, kAsleep, taken ? nullptr : &timeout);
        }
    }

    std::mutex m_lock;
    std::vector<Parked*> m_idle; // in the order they parked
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
            FutexWake(state);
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
        const timespec timeout = ToTimespec(step);
        FutexWait(state, kWaiterAsleep, &timeout);
        return state.load(std::memory_order_acquire) == kEnded;
    }
};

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
        job.kind = &typeid(*this);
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
