/*
 * Turns stop signals into Qt events through a self-pipe. The handler records the first signal and
 * writes each signal's number to a non-blocking pipe. A socket notifier on the read end calls
 * Drain from the event loop, which hands each number to the callback. With the watchdog on, the
 * first signal also arms a 30-second alarm. If the program is still running then, the alarm
 * handler writes a stop line to stderr and exits with status 1.
 */
#include "shell/StopSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Long enough for a save under way to end, when nothing is stuck.
constexpr unsigned kWatchdogSeconds = 30;

// All a handler may touch.
int g_pipe[2] = {-1, -1};
// Stays 0 until the first stop signal, and later signals never overwrite it, so Received reports
// the first one.
volatile std::sig_atomic_t g_received = 0;
bool g_watchdog = false;
std::atomic<const char*> g_watchdogNote{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

void WriteAll(const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, size);
        if (written <= 0)
            return;
        text += written;
        size -= static_cast<std::size_t>(written);
    }
}

void OnWatchdog(int) {
    constexpr char kLine[] = "zelvaro: stopped by signal ";
    WriteAll(kLine, sizeof kLine - 1);
    const int signal = g_received;
    // Two digits cover these signal numbers: SIGTERM, 15, writes "15", while SIGINT, 2, writes
    // only "2", starting from the second character.
    const char digits[2] = {static_cast<char>('0' + signal / 10 % 10),
                            static_cast<char>('0' + signal % 10)};
    WriteAll(signal >= 10 ? digits : digits + 1, signal >= 10 ? 2 : 1);
    if (const char* note = g_watchdogNote.load())
        WriteAll(note, std::strlen(note));
    WriteAll("\n", 1);
    ::_exit(1);
}

void OnSignal(int signal) {
    // errno is saved and restored so the code the signal interrupted never sees a value left by
    // the write.
    const int saved = errno;
    if (g_received == 0) {
        g_received = signal;
        if (g_watchdog)
            ::alarm(kWatchdogSeconds);
    }
    const unsigned char number = static_cast<unsigned char>(signal);
    // On a full pipe the non-blocking write fails rather than blocking the handler; g_received
    // still holds the first signal.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = saved;
}

} // namespace

void CStopSignals::Install(bool watchdog) {
    // Once asked for, the watchdog stays on. The pipe and the handlers are set up only by the
    // first call whose pipe2 succeeds.
    g_watchdog = g_watchdog || watchdog;
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = OnWatchdog;
    ::sigaction(SIGALRM, &action, nullptr);
    action.sa_handler = OnSignal;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

int CStopSignals::Received() { return g_received; }

void CStopSignals::SetWatchdogNote(const char* note) { g_watchdogNote = note; }

CStopSignals::CStopSignals(std::function<void(int)> onStop) : m_onStop(std::move(onStop)) {
    Install(false);
    if (g_pipe[0] < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { Drain(); });
    // Signals received before the notifier existed are already in the pipe:
    // the notifier sees them at the next pump.
}

CStopSignals::~CStopSignals() = default;

void CStopSignals::Drain() {
    unsigned char number = 0;
    // The read end is non-blocking, so the loop ends once the pipe is empty instead of waiting.
    while (::read(g_pipe[0], &number, 1) == 1)
        if (m_onStop)
            m_onStop(number);
}
